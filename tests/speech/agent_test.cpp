// The speaking character window and the speech tags.
#include "SpeechFixture.h"
#include "platform/Clipboard.h"
#include "platform/SpeechEngine.h"
#include "speech/Talk.h"
#include "speech/frmAGENT.h"

namespace vok::test {
namespace {

// Drives the speaking character through talkMain and the window's own controls, then compares what
// reached the recording engine: its ordered call list or the spoken texts. While the engine is
// starting or failing, the text is looked for on the clipboard instead, and message boxes are
// counted only after processEvents has run. The fixture switches the speech output to the
// character; the tag parser is tested without any program.
class AgentTest : public SpeechTest {
 protected:
  void SetUp() override {
    // Has to run first: the base sets talkOut to 0 and would overwrite the 1 that selects the
    // character.
    SpeechTest::SetUp();
    p.talkOut = 1;
  }
};

TEST_F(AgentTest, LoadingShowsTheGenieInJapanese) {
  loadAgent(p);
  EXPECT_EQ(engine->calls,
            (QStringList{"load Genie genie.acs", "language 1041", "show"}));
  EXPECT_FALSE(agentWindow(p, false)->isVisible());
}

TEST_F(AgentTest, EveryAnnouncementStopsTheRunningOneAndEqualTextsAreSpokenAgain) {
  talkMain(p, QStringLiteral("同じ"));
  talkMain(p, QStringLiteral("同じ"));
  // No window was loaded beforehand, so the first talkMain loads it and its three loading calls
  // lead the list.
  engine->calls.removeFirst();  // load
  engine->calls.removeFirst();  // language
  engine->calls.removeFirst();  // show
  EXPECT_EQ(engine->calls, (QStringList{"stop", "speak 同じ", "stop", "stop", "speak 同じ"}));
}

TEST_F(AgentTest, BlankAnnouncementStopsAndSpeaksNothing) {
  talkMain(p, QStringLiteral("abc"));
  engine->clear();
  // A lone full stop counts as blank: the running speech is still stopped, but no speak call
  // follows.
  talkMain(p, QStringLiteral("。"));
  EXPECT_EQ(engine->calls, QStringList{"stop"});
}

TEST_F(AgentTest, OnlyTheLastSpeedOrPitchTagPrecedesTheAnnouncements) {
  frmAGENT* a = agentWindow(p, true);
  // The choices count from 0 and their spoken labels from 1, so index 1 announces 高さ2. Each choice
  // is itself spoken behind its new tag.
  a->choosePitch(1);
  a->chooseSpeed(2);
  EXPECT_EQ(engine->spoken,
            (QStringList{"\\PIT=60000\\高さ2", "\\Spd=1500\\スピード3"}));
  talkMain(p, QStringLiteral("こんにちは"));
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("\\Spd=1500\\こんにちは"));
  // A reloaded window speaks with the character's own voice again.
  unloadAgent(p);
  talkMain(p, QStringLiteral("x"));
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("x"));
}

TEST_F(AgentTest, RepeatSpeaksTheBoxWithoutTagAndHidesTheCharacter) {
  frmAGENT* a = agentWindow(p, true);
  // Sets a tag on purpose; without one, the untagged repeat expected below would prove nothing.
  a->chooseSpeed(0);
  talkMain(p, QStringLiteral("もう一度"));
  engine->clear();
  a->Command1->click();
  EXPECT_EQ(engine->calls, (QStringList{"show", "speak もう一度", "hide"}));
}

TEST_F(AgentTest, OtherCharacterIsStillAddressedAsGenie) {
  frmAGENT* a = agentWindow(p, true);
  engine->clear();
  // Only the file changes to Merlin.acs; unload and load both keep the name Genie.
  a->Option1[3]->click();
  EXPECT_EQ(engine->calls,
            (QStringList{"unload Genie", "load Genie Merlin.acs", "language 1041", "show"}));
}

TEST_F(AgentTest, AnEngineThatCanNotSpeakIsReportedOnceAndTheClipboardSpeaks) {
  engine->failureText = QStringLiteral("no speech server");
  talkMain(p, QStringLiteral("one"));
  talkMain(p, QStringLiteral("two"));
  EXPECT_TRUE(tp.messages.empty()) << "told after the handler, not inside it";
  // The report is queued, so it arrives only when events run. Two failed announcements must leave
  // one message, and the third adds none.
  QCoreApplication::processEvents();
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("no speech server"));
  talkMain(p, QStringLiteral("three"));
  QCoreApplication::processEvents();
  EXPECT_EQ(tp.messages.size(), 1u);
  EXPECT_TRUE(engine->spoken.isEmpty());
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("three")));
}

// A box opened by the waits of the program's end would hold the end until
// answered: at the end the failure is no longer shown, whether it was found
// before or at the farewell.
TEST_F(AgentTest, AtTheEndAnEngineFailureOpensNoBox) {
  // A starting engine hides the failure from the first announcement, so the second one finds it.
  // agentEnding must come before processEvents, or the queued box would still appear.
  engine->starting = true;
  talkMain(p, QStringLiteral("one"));
  engine->starting = false;
  engine->failureText = QStringLiteral("no speech server");
  talkMain(p, QStringLiteral("two"));  // found: the box is pending
  agentEnding(p);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tp.messages.empty());
  talkMain(p, QStringLiteral("ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tp.messages.empty());
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ")));
}

TEST_F(AgentTest, WhileTheEngineStartsTheClipboardSpeaksAndSaysSoOnce) {
  engine->starting = true;
  talkMain(p, QStringLiteral("one"));
  const QString first = clipText().value_or(QString());
  EXPECT_TRUE(first.startsWith(QStringLiteral("音声合成サーバーの準備中です。"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("one")));
  talkMain(p, QStringLiteral("two"));
  // The text now begins with "two" itself, so the notice is not repeated and the clipboard was
  // replaced, not extended.
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("two")));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tp.messages.empty());
  EXPECT_TRUE(engine->spoken.isEmpty());
  // Started: the character speaks.
  engine->starting = false;
  talkMain(p, QStringLiteral("three"));
  // Texts announced during the start are not spoken later; only "three" reaches the engine.
  EXPECT_EQ(engine->spoken, QStringList{"three"});
}

TEST(SpeechTags, ParsedOffAndMappedMonotonically) {
  const SpeechTags none = parseSpeechTags(QStringLiteral("abc"));
  EXPECT_FALSE(none.rate || none.pitch);
  EXPECT_EQ(none.body, QStringLiteral("abc"));

  // Lies below the permitted range of -1 to 1, so the first rate passes the strict comparison even
  // if it is exactly -1.
  double last = -2;
  for (const char* t : {"\\Spd=0\\", "\\Spd=500\\", "\\Spd=1500\\", "\\Spd=6000\\"}) {
    const SpeechTags s = parseSpeechTags(QString::fromUtf8(t) + QStringLiteral("x"));
    ASSERT_TRUE(s.rate) << t;
    // Strictly greater: clamping both 1500 and 6000 to 1 would fail here.
    EXPECT_GT(*s.rate, last) << t;
    EXPECT_GE(*s.rate, -1.0);
    EXPECT_LE(*s.rate, 1.0);
    EXPECT_EQ(s.body, QStringLiteral("x"));
    last = *s.rate;
  }
  const SpeechTags low = parseSpeechTags(QStringLiteral("\\PIT=0\\x"));
  const SpeechTags high = parseSpeechTags(QStringLiteral("\\PIT=60000\\x"));
  ASSERT_TRUE(low.pitch && high.pitch);
  EXPECT_LT(*low.pitch, *high.pitch);
  EXPECT_FALSE(low.rate);

  // A tag without a number is no tag: it stays in the body as ordinary text and sets no rate.
  const SpeechTags broken = parseSpeechTags(QStringLiteral("\\Spd=fast\\x"));
  EXPECT_FALSE(broken.rate);
  EXPECT_EQ(broken.body, QStringLiteral("\\Spd=fast\\x"));
}

}  // namespace
}  // namespace vok::test
