// The reformatting window by real keys from the main window: the menu's
// refusals, the live example and its speech, the example list, OK on an
// invalid pattern, an empty pattern, the help text, the rewrite and the
// cancel.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "datatools/frmFMT.h"
#include "mainwindow/form1_fixture_test.h"
#include "speech/TextViewer.h"

namespace vok::test {
namespace {

// Drives the window as a user would, through keys sent from the main window, and judges it by the
// file, the messages, the beeps and the spoken text that the base fixture collects.
class FormatWindow : public MainWindowTest {
 protected:
  // The times at which each announcement reached the clipboard.
  std::vector<double> spokenAt;
  // Context object of the clipboard connection. Destroying it disconnects the lambda, which holds
  // a pointer to the fixture.
  std::unique_ptr<QObject> timeGuard = std::make_unique<QObject>();

  void SetUp() override {
    MainWindowTest::SetUp();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, timeGuard.get(), [this] {
      // A change that leaves the clipboard empty is no announcement and gets no time.
      if (!QGuiApplication::clipboard()->text().isEmpty()) spokenAt.push_back(now);
    });
  }
  void TearDown() override {
    // Disconnected first, so clipboard changes during the closing of the windows are no longer
    // recorded.
    timeGuard.reset();
    delete existingWindow<frmFMT>(p);
    delete frmHelp::loaded(p);
    MainWindowTest::TearDown();
  }

  // Item 0 the number (2 bytes), item 1 eight bytes, item 2 ten bytes.
  void openFour() {
    // Blanks fill each item to its width: in the first record "1 ", then "12.3" with four blanks,
    // then "yamada".
    open({2, 8, 10}, {"1 12.3    yamada", "2 abc     2024/3/5", "3 -0.5    Suzuki", "4 7       x"});
  }
  // The cursor on a cell, a block marked, speech on the clipboard.
  void markAt(int64_t rec, int item, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem) {
    // Records count from 1 and items from 0. The first record may be greater than the last, as for
    // a block marked upwards.
    RecordStore& s = p.store;
    s.curREC = rec;
    s.curItem = item;
    s.rangeMode = 1;
    s.rangeFirstREC = firstREC;
    s.rangeLastREC = lastREC;
    s.rangeFirstItem = firstItem;
    s.rangeLastItem = lastItem;
    // The store was set directly, so the main window has to be redrawn from it before any key is
    // sent.
    p.refreshALL(1);
    QApplication::processEvents();
    // Speech is turned on after the redraw, and the lists are emptied, so a test hears only what
    // its own steps cause.
    p.talkLevel = 1;
    spoken.clear();
    beeps = 0;
  }
  // Ctrl+F from the input box; the window becomes the active one.
  void openWindow() {
    key(Qt::Key_F, Qt::ControlModifier);
    // A failed ASSERT in a helper leaves the helper, not the test that called it.
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  }
  frmFMT* w() const { return existingWindow<frmFMT>(p); }
  bool shown() const { return w() && w()->isVisible(); }
  void typeIn(QWidget* box, const QString& text) { type(text, box); }
  void press(QWidget* button) { QTest::keyClick(button, Qt::Key_Return); }
  void choose(QRadioButton* o) {
    // Focus alone does not choose an option; the space key does.
    o->setFocus();
    QTest::keyClick(o, Qt::Key_Space);
  }
  QStringList listed() const {
    QStringList out;
    for (int i = 0; i < w()->Combo1->count(); ++i) out << w()->Combo1->itemText(i);
    return out;
  }
  static std::string rec(const char* text) { return MainWindowTest::rec(text); }
  // Must stay in step with the rows in openFour, since tests compare the whole file with it.
  std::string original() const {
    return rec("1 12.3    yamada") + rec("2 abc     2024/3/5") + rec("3 -0.5    Suzuki") + rec("4 7       x");
  }
};

TEST_F(FormatWindow, MenuOpensTheWindowOnlyForAMarkedRangeOfAWritableFile) {
  openFour();
  key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("範囲指定の上このメニュ－を選択して下さい。"),
                                               QStringLiteral("範囲の指定")));
  EXPECT_FALSE(shown());

  markAt(1, 1, 1, 4, 1, 1);
  // Write permission is taken away for this one key press and given back at once, so that the same
  // marked block can open the window below.
  QFile::setPermissions(data, QFile::ReadOwner);
  key(Qt::Key_F, Qt::ControlModifier);
  QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  EXPECT_FALSE(shown());

  openWindow();
  EXPECT_EQ(w()->windowTitle(), QStringLiteral("データフォーマットの取得"));
  EXPECT_EQ(QApplication::focusWidget(), w()->Text1);
  EXPECT_EQ(w()->Text1->text(), QString());
  EXPECT_EQ(w()->Text2->text(), QStringLiteral("12.3"));  // the current cell, trimmed
  // With no pattern the example shows the sample unchanged.
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("12.3"));
  EXPECT_TRUE(w()->Option1->isChecked());
  EXPECT_FALSE(w()->Combo1->isVisible());
  // The description points to ヘルプ for the pattern rules.
  EXPECT_TRUE(w()->Label1->text().contains(QStringLiteral("｢ヘルプ｣で説明")));
  ASSERT_FALSE(spoken.isEmpty());
  // The announcement starts with the text in the box. An empty pattern leaves only the separator
  // in front of the prompt.
  EXPECT_EQ(spoken.last(), QStringLiteral(" ､。ﾌｫｰﾏｯﾄ文字列を入れてください。ﾃｷｽﾄﾎﾞｯｸｽ"));
}

TEST_F(FormatWindow, TypingAPatternUpdatesTheExampleAndAnInvalidOneIsSpokenAfterTheInterval) {
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  typeIn(w()->Text1, QStringLiteral("00000.00"));
  // Five whole digits and two decimals turn 12.3 into 00012.30.
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("00012.30"));
  EXPECT_EQ(spoken.last(), QStringLiteral("00000.00 ､。ﾌｫｰﾏｯﾄ文字列を入れてください。ﾃｷｽﾄﾎﾞｯｸｽ"));

  p.talkInterval = 3;
  // Clears the time of the last speech, so the interval applies between the two announcements that
  // follow.
  p.lastTalkTime = 0;
  spoken.clear();
  // Emptied together with the spoken list, so that the same index means the same announcement in
  // both.
  spokenAt.clear();
  typeIn(w()->Text1, QStringLiteral("x"));  // a letter in a number pattern
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("invalid!!"));
  // The typed text is spoken first and the warning has to wait for the interval, so it arrives
  // later through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return spoken.size() >= 2; }, test::kWaitMs));
  ASSERT_EQ(spoken.size(), 2);
  EXPECT_EQ(spoken[0], QStringLiteral("00000.00x ､。ﾌｫｰﾏｯﾄ文字列を入れてください。ﾃｷｽﾄﾎﾞｯｸｽ"));
  EXPECT_EQ(spoken[1], QStringLiteral("フォーマット文字列が不適当です！！"));
  EXPECT_GT(spokenAt[1] - spokenAt[0], 3);

  // Ctrl+PageDown reads the example.
  p.talkInterval = 0;
  key(Qt::Key_PageDown, Qt::ControlModifier, w()->Text1);
  EXPECT_EQ(spoken.last(), QStringLiteral("invalid!!。ﾌｫｰﾏｯﾄに従った原稿を読みました。"));
}

TEST_F(FormatWindow, ANewSampleIsReadForTheChosenTypeWithoutSpeech) {
  openFour();
  markAt(2, 2, 1, 4, 2, 2);
  openWindow();
  EXPECT_EQ(w()->Text2->text(), QStringLiteral("2024/3/5"));
  // The number type takes the digits in front of the first slash.
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("2024"));  // read as a number at first
  choose(w()->Option3);
  EXPECT_TRUE(w()->Option3->isChecked());
  typeIn(w()->Text1, QStringLiteral("ggg e年m月d日 aaaa"));
  // Year 2024 is the sixth of the 令和 era, hence 6 for e.
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("令和 6年3月5日 火曜日"));

  const qsizetype before = spoken.size();
  w()->Text2->clear();
  // The last day of 平成, one day before 令和 begins, so the era must come from the full date and not
  // from the year alone.
  typeIn(w()->Text2, QStringLiteral("2019/4/30"));
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("平成 31年4月30日 火曜日"));
  typeIn(w()->Text2, QStringLiteral("x"));  // no longer a date
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("invalid!!"));
  // Taken after the pattern was typed: changes of the sample stay silent, even when they make the
  // example invalid.
  EXPECT_EQ(spoken.size(), before);

  // The text type reads the sample as it stands.
  choose(w()->Option2);
  w()->Text1->clear();
  typeIn(w()->Text1, QStringLiteral(">"));
  w()->Text2->setText(QStringLiteral("  Suzuki "));
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("SUZUKI"));
}

TEST_F(FormatWindow, AnExampleFromTheListFillsThePatternSilentlyAndIsSpoken) {
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  w()->Command4->setFocus();
  press(w()->Command4);
  EXPECT_TRUE(w()->Combo1->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w()->Combo1);
  EXPECT_EQ(spoken.last(), QStringLiteral("書式コンボボックス"));
  // No entry is chosen yet, so the first Down key lands on the first one.
  EXPECT_EQ(w()->Combo1->currentIndex(), -1);
  EXPECT_EQ(w()->Combo1->placeholderText(), QStringLiteral("書式例一覧"));

  spoken.clear();
  key(Qt::Key_Down, Qt::NoModifier, w()->Combo1);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("Currency"));
  // Currency shows no decimals here: 12.3 becomes 12 behind the yen sign, which is a backslash in
  // this text.
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("\\12"));
  key(Qt::Key_Down, Qt::NoModifier, w()->Combo1);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("Fixed"));
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("12.30"));
  EXPECT_EQ(spoken, (QStringList{"Currency", "Fixed"}));  // the pattern box itself is not spoken

  // The list follows the type, in its order, and reads "書式例一覧" again.
  struct Case {
    QRadioButton* option;
    qsizetype count;
    const char* first;
    const char* last;
  } cases[] = {
      {w()->Option2, 10, "&      &", "<"},
      {w()->Option3, 17, "General Date", "d-mmmm h:mm"},
      {w()->Option1, 12, "Currency", "\\\\##0.00"},
  };
  // The number type is checked at the start, so it comes last; each step is then a real change of
  // type that refills the list.
  for (const Case& c : cases) {
    choose(c.option);
    const QStringList l = listed();
    ASSERT_EQ(l.size(), c.count) << c.first;
    EXPECT_EQ(l.first(), QString::fromUtf8(c.first));
    EXPECT_EQ(l.last(), QString::fromUtf8(c.last));
    EXPECT_EQ(w()->Combo1->currentIndex(), -1) << c.first;
  }
}

TEST_F(FormatWindow, OkOnAnInvalidPatternBeepsAndEmptiesIt) {
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  struct Case {
    const char* pattern;
    // Changing the type after typing makes a pattern invalid without touching its text, so OK has
    // to judge it by the type chosen at that moment.
    QRadioButton* option;  // chosen after the pattern was typed
  } cases[] = {
      {"0x", nullptr},               // the example shows "invalid!!"
      {"00.00", w()->Option3},       // valid for numbers, not for dates
  };
  for (const Case& c : cases) {
    w()->Text1->setFocus();
    // Typing adds to what the box holds. The second pattern starts clean because the refused OK
    // before it emptied the box.
    typeIn(w()->Text1, QString::fromUtf8(c.pattern));
    if (c.option) choose(c.option);
    beeps = 0;
    w()->Command1->setFocus();
    press(w()->Command1);
    EXPECT_EQ(beeps, 1) << c.pattern;
    EXPECT_EQ(w()->Text1->text(), QString()) << c.pattern;
    EXPECT_EQ(QApplication::focusWidget(), w()->Text1) << c.pattern;
    EXPECT_TRUE(shown()) << c.pattern;
    EXPECT_EQ(file(), original()) << c.pattern;
  }
}

TEST_F(FormatWindow, AnEmptyPatternOnlyCommitsTheCurrentRecord) {
  openFour();
  // The cursor is on item 2 of record 4, outside the marked item 1, so a change there can come
  // only from writing the current record.
  markAt(4, 2, 1, 4, 1, 1);
  openWindow();
  storeItemBytes(p, p.store.curRow(), 2, "zz");  // changed, not yet written
  w()->Command1->setFocus();
  press(w()->Command1);
  EXPECT_EQ(file(), rec("1 12.3    yamada") + rec("2 abc     2024/3/5") + rec("3 -0.5    Suzuki") +
                        rec("4 7       zz"));
  EXPECT_TRUE(shown());
  // With nothing to format, the window stays open and the block stays marked, ready for a pattern.
  EXPECT_EQ(p.store.rangeMode, 1);
  EXPECT_EQ(beeps, 0);
}

TEST_F(FormatWindow, HelpShowsTheHelpText) {
  const QString name = QStringLiteral("formatヘルプ.txt");
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  w()->Command3->setFocus();
  press(w()->Command3);
  EXPECT_EQ(beeps, 1);  // no help file in the program folder
  // The viewer may not have been created at all, or may exist unseen; both are accepted.
  EXPECT_TRUE(!frmHelp::loaded(p) || !frmHelp::loaded(p)->isVisible());

  // The help file is looked up at the time of the click, so placing it now is enough for the
  // second press.
  writeBytes(p.appDir + name, readBytes(QStringLiteral(VOK_RESOURCE_DIR) + "/" + name));
  press(w()->Command3);
  frmHelp* v = frmHelp::loaded(p);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  // The user can read the help and go on typing the pattern, so the window below must not be
  // blocked.
  EXPECT_FALSE(v->isModal());
  EXPECT_EQ(v->windowTitle(), name);
  EXPECT_TRUE(v->text().startsWith(QStringLiteral("書式による書き換えの説明\r\n")));
  EXPECT_TRUE(shown());
}

TEST_F(FormatWindow, OkRewritesTheRangeClosesAndDropsTheRange) {
  openFour();
  // The first record is 4 and the last is 1, yet records 1 to 4 must all be visited.
  markAt(1, 1, 4, 1, 1, 1);  // marked upwards
  openWindow();
  typeIn(w()->Text1, QStringLiteral("00000.00"));
  w()->Command1->setFocus();
  press(w()->Command1);
  // abc holds no number; -00000.50 is wider than the item: both kept.
  EXPECT_EQ(file(), rec("1 00012.30yamada") + rec("2 abc     2024/3/5") + rec("3 -0.5    Suzuki") +
                        rec("4 00007.00x"));
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_TRUE(tp.messages.back().first.contains(QStringLiteral("1個のセルを元のままにしました")));
  EXPECT_FALSE(shown());
  EXPECT_EQ(p.store.rangeMode, 0);
  // The current record is also held in memory. It has to show the new value as well, or the screen
  // would differ from the file.
  EXPECT_EQ(getItemC(p, 1), QStringLiteral("00012.30"));
}

TEST_F(FormatWindow, EscapeClosesWithoutRewritingAndKeepsTheRange) {
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  typeIn(w()->Text1, QStringLiteral("00000.00"));
  key(Qt::Key_Escape, Qt::NoModifier, w()->Text1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(file(), original());
  EXPECT_EQ(p.store.rangeMode, 1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  // Focus returns to the input box, so the user can go on typing where the window was called.
  EXPECT_EQ(QApplication::focusWidget(), box());

  // Opened again, it starts afresh.
  openWindow();
  // The block is still marked, so no new marking was needed, but the pattern typed before Esc is
  // gone.
  EXPECT_EQ(w()->Text1->text(), QString());
  EXPECT_EQ(w()->Label3->text(), QStringLiteral("12.3"));
}

TEST_F(FormatWindow, ControlsAndTheWindowDescribeThemselves) {
  openFour();
  markAt(1, 1, 1, 4, 1, 1);
  openWindow();
  // The key is sent to a button, to show that the description of the window is available away from
  // the pattern box.
  key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, w()->Command2);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.last().startsWith(QStringLiteral("データフォーマットの取得。指定範囲のﾃﾞｰﾀを"))) << spoken.last().toStdString();
  EXPECT_TRUE(spoken.last().endsWith(QStringLiteral("。なお、ctrl+pageDownで指定ﾌｫｰﾏｯﾄの例を読みます")));

  struct Case {
    QWidget* control;
    // For an option the on or off state comes first. Option2 is heard as off although it has the
    // focus, since focus does not check it.
    const char* heard;
  } cases[] = {
      {w()->Option1, "オン､数値型書式ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"},
      {w()->Option2, "オフ､文字型書式ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"},
      {w()->Command1, "OKｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
      {w()->Command2, "中止(ESC)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
      {w()->Command3, "ヘルプｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
  };
  for (const Case& c : cases) {
    c.control->setFocus();
    EXPECT_EQ(spoken.last(), QString::fromUtf8(c.heard));
    // Emptied between the two, so the sentence after Shift+PageDown is a fresh one and not the one
    // spoken on focus.
    spoken.clear();
    key(Qt::Key_PageDown, Qt::ShiftModifier, c.control);
    ASSERT_FALSE(spoken.isEmpty()) << c.heard;
    EXPECT_EQ(spoken.last(), QString::fromUtf8(c.heard));
  }
}

}  // namespace
}  // namespace vok::test
