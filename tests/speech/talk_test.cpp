// The speak routine, its guard, the clipboard bookkeeping, the control
// descriptions and the reading menu.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "SpeechFixture.h"
#include "speech/Talk.h"
#include "speech/frmAGENT.h"

namespace vok::test {
namespace {

using TalkMainTest = SpeechTest;

// 。 is looked for first and ､ after it, each taken off at most once. "。､abc" therefore loses both,
// "､。abc" keeps its 。 because that step is already past, and "。。abc" loses one. The caller's
// string is changed in place and the clipboard gets the same text.
TEST_F(TalkMainTest, DropsLeadingMarksInOrderAndTrimsTrailingBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"。abc", "abc"},           {"､abc", "abc"},
      {"。､abc", "abc"},          {"､。abc", "。abc"},  // only the one order is handled
      {"。。abc", "。abc"},       {"abc   ", "abc"},
      {"abc　", "abc　"},         // a full-width blank stays
      {"ﾊﾝｶｸ 感嘆符 ", "ﾊﾝｶｸ 感嘆符"}, {"。､", ""},
  };
  for (const Case& c : cases) {
    QString t = QString::fromUtf8(c.in);
    talkMain(p, t);
    EXPECT_EQ(t, QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(clip(), QString::fromUtf8(c.out)) << c.in;
  }
}

// With level 0 talkMain leaves before its first step: the marks and blanks stay in the caller's
// string, and neither the clipboard nor userClip changes.
TEST_F(TalkMainTest, LevelZeroTouchesNothing) {
  clipSetText(QStringLiteral("user text"));
  p.userClip = QStringLiteral("old");
  p.talkLevel = 0;
  QString t = QStringLiteral("。hello  ");
  talkMain(p, t);
  EXPECT_EQ(t, QStringLiteral("。hello  "));
  EXPECT_EQ(clip(), QStringLiteral("user text"));
  EXPECT_EQ(p.userClip, QStringLiteral("old"));
  // The character route is shut off in the same way: no call reaches the engine and the
  // character's window is not opened.
  p.talkOut = 1;
  talkMain(p, QStringLiteral("x"));
  EXPECT_TRUE(engine->calls.isEmpty());
  EXPECT_FALSE(p.agentWindow);
}

TEST_F(TalkMainTest, CharacterRouteCutsLongTextsClipboardRouteDoesNot) {
  const QString long400 = QString(400, QChar(u'あ'));
  QString t = long400;
  talkMain(p, t);
  EXPECT_EQ(clip(), long400);

  // From here the text goes to the engine and no longer to the clipboard, and only this route has
  // the length limit.
  p.talkOut = 1;
  t = long400;
  talkMain(p, t);
  // 400 characters become the first 356 plus a blank and the four characters of the remark, 361 in
  // all. The caller's string is cut too.
  const QString cut = QString(356, QChar(u'あ')) + QStringLiteral(" 以下省略");
  EXPECT_EQ(t, cut);
  ASSERT_EQ(engine->spoken.size(), 1);
  EXPECT_EQ(engine->spoken[0], cut);
  EXPECT_EQ(engine->spoken[0].size(), 361);
  // Exactly 356 characters go out whole.
  talkMain(p, QString(356, QChar(u'x')));
  EXPECT_EQ(engine->spoken.last(), QString(356, QChar(u'x')));
}

TEST_F(TalkMainTest, ClipSuffixFollowsTheText) {
  p.clipSuffix = QStringLiteral("!");
  talkMain(p, QStringLiteral("abc"));
  EXPECT_EQ(clip(), QStringLiteral("abc!"));
}

// The guard lets an announcement through only when the clock has moved on from lastTalkTime by
// more than talkInterval. With the interval still 0, an equal reading is already enough to drop
// the second text.
TEST_F(TalkMainTest, GuardDropsSecondAnnouncementOnEqualReadingButNotTalkMain) {
  talkTimed(p, QStringLiteral("one"));
  talkTimed(p, QStringLiteral("two"));  // same clock reading: dropped
  EXPECT_EQ(clip(), QStringLiteral("one"));
  // talkMain neither asks the guard nor moves its reading, so lastTalkTime stays at the 1000 that
  // "one" left.
  talkMain(p, QStringLiteral("three"));  // no guard
  EXPECT_EQ(clip(), QStringLiteral("three"));
  EXPECT_EQ(p.lastTalkTime, 1000);

  p.talkInterval = 0.5;
  // 1000.5 is exactly 1000 plus the interval and is refused. A refusal leaves lastTalkTime alone,
  // so the next try at 1000.51 is still measured from 1000, passes, and becomes the new reading.
  now += 0.5;  // not strictly greater
  talkTimed(p, QStringLiteral("four"));
  EXPECT_EQ(clip(), QStringLiteral("three"));
  EXPECT_EQ(p.lastTalkTime, 1000);
  now += 0.01;
  talkTimed(p, QStringLiteral("five"));
  EXPECT_EQ(clip(), QStringLiteral("five"));
  EXPECT_DOUBLE_EQ(p.lastTalkTime, 1000.51);

  // Level 0 makes the guard refuse however much time has passed, and the reading stays as it was.
  p.talkLevel = 0;
  now += 10;
  EXPECT_FALSE(talkGuard(p));
  EXPECT_DOUBLE_EQ(p.lastTalkTime, 1000.51);
}

TEST_F(TalkMainTest, OwnAnnouncementIsNeverTakenForTheUsersClipboardText) {
  // talkMain looks at the clipboard before overwriting it and keeps what it finds in userClip,
  // unless that is the text it put there itself.
  clipSetText(QStringLiteral("the user's text"));
  talkMain(p, QStringLiteral("first"));
  EXPECT_EQ(p.userClip, QStringLiteral("the user's text"));
  talkMain(p, QStringLiteral("second"));  // the clipboard holds "first", ours
  EXPECT_EQ(p.userClip, QStringLiteral("the user's text"));
  // The user copies something new: it is kept at the next announcement.
  clipSetText(QStringLiteral("copied later"));
  talkMain(p, QStringLiteral("third"));
  EXPECT_EQ(p.userClip, QStringLiteral("copied later"));
  // A text ending with the three stops is not kept.
  clipSetText(QStringLiteral("marked。｡."));
  talkMain(p, QStringLiteral("fourth"));
  EXPECT_EQ(p.userClip, QStringLiteral("copied later"));
}

TEST_F(TalkMainTest, TalkEndGivesTheUsersTextBack) {
  // The test clock has to run on by itself here; if it stood still, the wait inside talkEnd could
  // not end.
  tick = 0.25;
  clipSetText(QStringLiteral("mine"));
  talkMain(p, QStringLiteral("an announcement"));
  const double before = now;
  talkEnd(p);
  EXPECT_GE(now - before, 6.0);  // waited for the farewell to be heard
  // The farewell overwrites the clipboard as well, so the text kept by talkMain is put back after
  // it and after the wait.
  EXPECT_EQ(clip(), QStringLiteral("mine"));
}

TEST_F(TalkMainTest, TalkEndIsSilentInTheHandOverRunAndWithSpeechOff) {
  tick = 0.25;
  // Each round has just one reason for silence: first hgRun with speech on, then level 0 without
  // hgRun. Either must be enough to skip both the farewell and the wait.
  for (int variant = 0; variant < 2; ++variant) {
    clipSetText(QStringLiteral("untouched"));
    p.hgRun = variant == 0;
    p.talkLevel = variant == 0 ? 1 : 0;
    const double before = now;
    talkEnd(p);
    EXPECT_EQ(clip(), QStringLiteral("untouched"));
    EXPECT_LT(now - before, 1.0) << "no wait";
  }
}

TEST_F(TalkMainTest, TalkRepeatPutsTheSameTextBackOnlyOnTheClipboardRoute) {
  talkMain(p, QStringLiteral("again"));
  talkRepeat(p);
  EXPECT_EQ(clip(), QStringLiteral("again"));
  // On the character route talkRepeat does nothing at all: the clipboard keeps the foreign text,
  // and the engine is not asked to say the last one again.
  p.talkOut = 1;
  clipSetText(QStringLiteral("other"));
  talkRepeat(p);
  EXPECT_EQ(clip(), QStringLiteral("other"));
  EXPECT_TRUE(engine->spoken.isEmpty());
}

// A window with one control of each kind the descriptions know.
class DescribeTest : public SpeechTest {
 protected:
  // Has to stay the first member: the initialisers below take its address as parent, and as the
  // parent it deletes the controls.
  QWidget window;
  QLineEdit* edit = new QLineEdit(QStringLiteral("abc"), &window);
  QPushButton* button = new QPushButton(QStringLiteral("OK(CR)"), &window);
  QCheckBox* check = new QCheckBox(QStringLiteral("新規"), &window);
  QRadioButton* option = new QRadioButton(QStringLiteral("前方"), &window);
  void SetUp() override {
    SpeechTest::SetUp();
    check->setTristate(true);
    auto* l = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button),
                       static_cast<QWidget*>(check), static_cast<QWidget*>(option)})
      l->addWidget(w);
  }
  // Moves the clock past the guard and puts a marker on the clipboard, so that silence can be told
  // from speech. talkS gets the window, not the control, and finds the control by the window's
  // focus; hence setFocus() before the call.
  QString say(QWidget* focus, const QString& kind, const TalkSOptions& o = {}) {
    now += 1;
    focus->setFocus();
    clipSetText(QStringLiteral("<nothing>"));
    talkS(p, &window, kind, o);
    return clip();
  }
};

// The parts come in a fixed order: the state for a check box, then the control's text, then the
// kind word.
TEST_F(DescribeTest, ComposesTheFocusedControlsDescription) {
  EXPECT_EQ(say(edit, kTextBoxWord), QStringLiteral("abc､ﾃｷｽﾄﾎﾞｯｸｽ"));
  EXPECT_EQ(say(button, kButtonWord), QStringLiteral("OK(CR)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  check->setCheckState(Qt::Checked);
  EXPECT_EQ(say(check, kCheckBoxWord), QStringLiteral("チェック､新規ﾁｪｯｸﾎﾞｯｸｽ"));
  check->setCheckState(Qt::Unchecked);
  EXPECT_EQ(say(check, kCheckBoxWord), QStringLiteral("ノーチェック､新規ﾁｪｯｸﾎﾞｯｸｽ"));
  // Only a full tick counts as checked; the third state is read like an empty box.
  check->setCheckState(Qt::PartiallyChecked);
  EXPECT_EQ(say(check, kCheckBoxWord), QStringLiteral("ノーチェック､新規ﾁｪｯｸﾎﾞｯｸｽ"));
  // A ready text that happens to hold a kind word describes the control.
  EXPECT_EQ(say(button, QStringLiteral("はい(Y)ｺﾏﾝﾄﾞﾎﾞﾀﾝ")),
            QStringLiteral("OK(CR)はい(Y)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  // Without a kind word in it the text is spoken as it is, and nothing is taken from the control.
  EXPECT_EQ(say(edit, QStringLiteral("ただの文")), QStringLiteral("ただの文"));
}

TEST_F(DescribeTest, ControlWithoutWhatTheKindAsksForSpeaksNothingButKeepsTheReading) {
  EXPECT_EQ(say(button, kTextBoxWord), QStringLiteral("<nothing>"));
  // The guard is passed before the control is looked at, so a description that comes to nothing
  // still uses up the reading: another timed announcement at the same moment would be dropped.
  EXPECT_EQ(p.lastTalkTime, now);
  EXPECT_EQ(say(edit, kCheckBoxWord), QStringLiteral("<nothing>"));
}

TEST_F(DescribeTest, WindowVariants) {
  // Option buttons are described only when the caller sets optionButtons; otherwise their kind
  // word is treated as plain text.
  EXPECT_EQ(say(option, kOptionWord), kOptionWord);  // unknown word: read as it stands
  TalkSOptions ref;
  ref.optionButtons = true;
  EXPECT_EQ(say(option, kOptionWord, ref), QStringLiteral("前方ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
  TalkSOptions fmt;
  // With this option "  x  " is read as "x" and a single blank before the kind word.
  fmt.trimTextBox = true;
  edit->setText(QStringLiteral("  x  "));
  EXPECT_EQ(say(edit, kTextBoxWord, fmt), QStringLiteral("x ､ﾃｷｽﾄﾎﾞｯｸｽ"));
  TalkSOptions tie;
  // Switching text boxes off makes their kind word plain text too, so the content "  x  " is not
  // read.
  tie.textBoxes = false;
  EXPECT_EQ(say(edit, kTextBoxWord, tie), kTextBoxWord);
}

TEST_F(DescribeTest, SpeechOffOrTooSoonSaysNothing) {
  p.talkLevel = 0;
  EXPECT_EQ(say(edit, kTextBoxWord), QStringLiteral("<nothing>"));
  p.talkLevel = 1;
  p.talkInterval = 2;
  // When talkS asks the guard, the clock equals lastTalkTime. No time has passed where more than 2
  // seconds are needed.
  p.lastTalkTime = now + 1;  // say() moves the clock on by 1
  EXPECT_EQ(say(edit, kTextBoxWord), QStringLiteral("<nothing>"));
}

using ReadingMenuTest = SpeechTest;

// The answer is read as the number it starts with and then held between 0.1 and 1: "5" gives 1,
// "0" and "abc" give 0.1, and "0.7秒" gives 0.7 because reading stops at the first character that
// is no part of a number.
TEST_F(ReadingMenuTest, SuppressionIntervalAnswers) {
  struct Case {
    const char* answer;
    double interval;
  // Blanks are an answer (no number); only an empty one cancels.
  } cases[] = {{"5", 1}, {"0", 0.1}, {"abc", 0.1}, {"0.25", 0.25}, {"   ", 0.1}, {".5", 0.5}, {"0.7秒", 0.7}};
  ScriptedDialogs* d = install(p.dialogs, std::make_unique<ScriptedDialogs>());
  for (const Case& c : cases) {
    d->tinAnswers = {QString::fromUtf8(c.answer)};
    mnuINH_Click(p);
    EXPECT_EQ(d->tinTitles.back(), QStringLiteral("読み上げ禁止時間の設定"));
    EXPECT_DOUBLE_EQ(p.talkInterval, c.interval) << c.answer;
  }
  EXPECT_EQ(d->tinDefaults.back(), QStringLiteral(".5"));  // the value before: no zero before the point
}

TEST_F(ReadingMenuTest, SuppressionIntervalCancelBeepsAndKeepsTheValue) {
  ScriptedDialogs* d = install(p.dialogs, std::make_unique<ScriptedDialogs>());
  d->tinAnswers = {QString()};
  mnuINH_Click(p);
  EXPECT_EQ(d->tinDefaults.back(), QStringLiteral("0"));
  // Still 0 means that nothing was stored, since even the answer "0" would have set 0.1.
  EXPECT_EQ(p.talkInterval, 0);
  EXPECT_EQ(beepCount(), 1);
}

TEST_F(ReadingMenuTest, OnAndOffSwitchLevelRouteCharacterAndMarks) {
  // A reference into the window that p.mainWindow now owns, so it follows the count through all
  // the clicks below.
  const int& shown = install(p.mainWindow, std::make_unique<RecordingMainWindow>(p))->readingMenus;
  p.talkLevel = 0;
  mnuDTKN_Click(p);
  EXPECT_EQ(p.talkLevel, 1);
  EXPECT_EQ(p.talkOut, 1);
  EXPECT_TRUE(p.agentWindow);
  EXPECT_TRUE(p.readingMenu.dtkn && !p.readingMenu.dtkex && !p.readingMenu.dtkoff);
  EXPECT_TRUE(p.readingMenu.jyEnabled && p.readingMenu.speekLabel);
  EXPECT_EQ(engine->spoken, QStringList{QStringLiteral("データのみ読み上げ")});

  // Without this step the guard would see an equal reading and drop the announcement of the next
  // click.
  now += 1;
  mnuDTKEX_Click(p);
  EXPECT_EQ(p.talkLevel, 2);
  EXPECT_TRUE(!p.readingMenu.dtkn && p.readingMenu.dtkex);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("行、項目番号付き読み上げ"));

  now += 1;
  mnuJY_Click(p);
  EXPECT_EQ(p.spItemTalk, 1);
  EXPECT_TRUE(p.readingMenu.jyChecked);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("常時表示項目自動読み上げオン"));
  now += 1;
  mnuJY_Click(p);
  EXPECT_EQ(p.spItemTalk, 0);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("常時表示項目自動読み上げオフ"));

  now += 1;
  // The off entry waits on the clock, which has to move by itself for the wait to end.
  tick = 0.1;
  const double before = now;
  mnuDTKOFF_Click(p);
  EXPECT_GE(now - before, 1.8);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("読み上げｵﾌ"));  // said before going off
  EXPECT_EQ(p.talkLevel, 0);
  EXPECT_EQ(p.talkOut, 0);
  EXPECT_FALSE(p.agentWindow);
  // The unloading comes last: the farewell needs the character still loaded, and the wait gives it
  // time to be heard.
  EXPECT_EQ(engine->calls.last(), QStringLiteral("unload Genie"));
  EXPECT_TRUE(p.readingMenu.dtkoff && !p.readingMenu.jyEnabled && !p.readingMenu.speekLabel);
  // One refresh for each of the five clicks: data only, with numbers, the automatic reading on and
  // off, and speech off.
  EXPECT_EQ(shown, 5);
}

TEST_F(ReadingMenuTest, OffWhileAlreadyOffSpeaksNothingButStillWaits) {
  p.talkLevel = 0;
  tick = 0.1;
  const double before = now;
  mnuDTKOFF_Click(p);
  // The wait does not depend on whether a farewell was spoken, so callers meet the same delay with
  // speech already off.
  EXPECT_GE(now - before, 1.8);
  EXPECT_EQ(clip(), QStringLiteral("<no text>"));
}

TEST_F(ReadingMenuTest, HiddenCharacterEntrySwitchesTheRoute) {
  p.talkLevel = 0;
  mnuAGENT_Click(p);  // on: speech comes on too, on the character route
  EXPECT_TRUE(p.readingMenu.agent);
  EXPECT_EQ(p.talkLevel, 1);
  EXPECT_EQ(p.talkOut, 1);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("データのみ読み上げ"));
  now += 1;
  tick = 0.1;
  // Here the route goes back to the clipboard before the farewell, so the farewell is found there.
  // With mnuDTKOFF_Click the engine still speaks it.
  mnuAGENT_Click(p);  // off: the farewell goes to the clipboard, then speech ends
  EXPECT_FALSE(p.readingMenu.agent);
  EXPECT_EQ(clip(), QStringLiteral("読み上げｵﾌ"));
  EXPECT_EQ(p.talkLevel, 0);
  EXPECT_FALSE(p.agentWindow);
}

TEST_F(ReadingMenuTest, SpeedCycleStartsAtOneAndWrapsAtTen) {
  QStringList said;
  // Eleven rounds show the whole cycle and its wrap: 1 to 9, then 0 in the tenth place, then 1
  // again.
  for (int i = 0; i < 11; ++i) {
    now += 1;
    talkTimed(p, QString());  // keeps the guard's reading moving
    now += 1;
    speedCycle(p);
    said << clip();
  }
  EXPECT_EQ(said[0], QStringLiteral("＜速さ１＞速度調整1"));
  EXPECT_EQ(said[8], QStringLiteral("＜速さ９＞速度調整9"));
  EXPECT_EQ(said[9], QStringLiteral("＜速さ０＞速度調整0"));
  EXPECT_EQ(said[10], QStringLiteral("＜速さ１＞速度調整1"));
}

}  // namespace
}  // namespace vok::test
