// The waveform viewer by real events: preparing and drawing, screens, the
// header and disk messages, the parameter window's "設定" and its refusals,
// the baseline window with its marker, print and picture save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <deque>

#include "WaveformFixture.h"
#include "platform/Beep.h"
#include "platform/PictureBox.h"
#include "platform/PlainInput.h"
#include "platform/PlainMessage.h"
#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "waveform/FrmGSR.h"
#include "waveform/WaveformWindows.h"
#include "waveform/frmCAL.h"
#include "waveform/frmM.h"
#include "waveform/frmPARA.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

// Opens a real viewer whose outside world is replaced: beeps are counted, messages collected, and
// questions answered from queues that a test fills beforehand.
class Viewer : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  FrmGSR* w = nullptr;
  // Every call on the picture since the last clear(). It is attached at the end of SetUp, so
  // whatever was drawn while loading is not in it.
  std::vector<PictureCall> log;
  int beeps = 0;
  std::vector<std::pair<QString, QString>> messages;
  std::deque<AbortRetryIgnore> answers;
  std::vector<QString> asked;
  std::deque<QString> inputs;
  std::vector<QString> inputDefaults;

  void SetUp() override {
    // The replacements come before the viewer is opened, so that nothing it does while loading can
    // reach the real screen or speaker.
    fakeOutside(p).onBeep = [this] { ++beeps; };
    fakeOutside(p).onMessage = [this](const QString& t, const QString& title) { messages.emplace_back(t, title); };
    fakeOutside(p).abortRetryIgnore = [this](const QString& t, const QString&) {
      asked.push_back(t);
      // An empty queue answers Abort, so a test that scripts too few answers ends instead of
      // retrying for ever.
      const AbortRetryIgnore a = answers.empty() ? AbortRetryIgnore::Abort : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
    fakeOutside(p).input = [this](const QString&, const QString&, const QString& def) {
      inputDefaults.push_back(def);
      // With no answer left the input returns a null string, which is also how the tests cancel
      // it.
      const QString a = inputs.empty() ? QString() : inputs.front();
      if (!inputs.empty()) inputs.pop_front();
      return a;
    };
    showWaveformViewer(p);
    w = FrmGSR::existing(p);
    ASSERT_NE(w, nullptr);
    // Focus checks and typed keys depend on the window being active, so no test starts before
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    w->Picture1->setLog(&log);
  }
  void TearDown() override {
    // Detaches the log before the window is deleted. The pointer is null if SetUp failed early,
    // which the check and the delete both allow.
    if (w) w->Picture1->setLog(nullptr);
    delete w;
  }

  frmPARA* para() const { return w->para(); }
  // Calls without a name write to the same w.txt, so a later file replaces the earlier one.
  QString write(const std::string& bytes, const char* name = "w.txt") {
    const QString path = tp.path(QString::fromLatin1(name));
    writeBytes(path, bytes);
    return path;
  }
  // Types the file's name into the viewer and presses 表示.
  void show(const QString& path) {
    // The test may have left another window active. Selecting everything first makes the typed
    // path replace the old text instead of adding to it.
    w->activateWindow();
    w->Text1->setFocus();
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, path);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
  }
  // The curves and zero lines, drawn with the ordinary pen; the baseline marker uses the NotXor
  // pen and is left out.
  std::vector<PictureCall> lines() const {
    std::vector<PictureCall> out;
    for (const auto& c : log)
      if (c.kind == Kind::Line && c.pen == PenMode::Copy) out.push_back(c);
    return out;
  }
  // The y of the not-XOR lines drawn, in order.
  std::vector<double> markers() const {
    // A NotXor line drawn twice at the same place removes itself, so showing and hiding the marker
    // both appear here as one entry.
    std::vector<double> out;
    for (const auto& c : log)
      if (c.kind == Kind::Line && c.pen == PenMode::NotXor) out.push_back(c.from.y());
    return out;
  }
  void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // A cell without an item reads as empty text, the same as a blank one.
  QString cell(int r, int c) const {
    const QTableWidgetItem* it = para()->Grid1->item(r, c);
    return it ? it->text() : QString();
  }
};

TEST_F(Viewer, LoadingShowsTheParameterWindowAndFocusesTheFileName) {
  EXPECT_TRUE(para()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w->Text1);
  EXPECT_EQ(w->Text1->text(), QStringLiteral("Text1"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("波形表示"));
  EXPECT_EQ(para()->label2->text(), QStringLiteral("表示先頭点"));
}

TEST_F(Viewer, TheFirstDisplayPreparesAndDrawsTheFile) {
  // The value depends on the sample number i and the channel k, both counted from 1.
  show(write(waveFile(2, 1000, [](int i, int k) { return k * 0.001 * i; })));
  EXPECT_EQ(w->gsr.ready, 1);
  EXPECT_EQ(para()->lblINTERVAL->text(), QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞ間隔: .001 sec"));
  EXPECT_EQ(para()->lblSIGS->text(), QStringLiteral("信号数: 2"));
  EXPECT_EQ(para()->lblRANGE->text(), QStringLiteral("ﾋﾟｰｸtoﾋﾟｰｸﾞ: 5 mV"));
  EXPECT_EQ(para()->lblSUMPLES->text(), QStringLiteral("ｻﾝﾌﾟﾙ数: 1000点"));
  EXPECT_EQ(para()->lblFILE->text(), QStringLiteral("ﾌｧｲﾙ名:") + tp.path(QStringLiteral("w.txt")));
  EXPECT_EQ(para()->lblSW->text(), QStringLiteral("横表示単位(twip)"));
  EXPECT_EQ(para()->txtSW->text(), QStringLiteral(" 1"));
  EXPECT_EQ(para()->Grid1->rowCount(), 3);
  EXPECT_EQ(cell(0, 1), QStringLiteral("倍率"));
  EXPECT_EQ(cell(2, 0), QStringLiteral("信号 2"));
  // Row 0 and column 0 hold headings, so row 2 is channel 2: its magnification, the position of
  // its zero line and its smoothing.
  EXPECT_EQ(cell(2, 1), QStringLiteral(" 505"));
  EXPECT_EQ(cell(2, 2), QStringLiteral(" 3790"));
  EXPECT_EQ(cell(2, 3), QStringLiteral(" 1"));
  EXPECT_EQ(para()->lblHW->text(), QStringLiteral(" 1"));
  EXPECT_EQ(para()->lblTEXT3->text(), QStringLiteral(" 1000"));
  // All 1000 samples fit on one screen, so there is no next screen to offer and no working window.
  EXPECT_FALSE(w->Command16->isEnabled());
  EXPECT_FALSE(w->working()->isVisible());
  // One line for each sample of each channel, 2 x 1000, and two more lines for each channel.
  EXPECT_EQ(lines().size(), 2000u + 4u);
}

TEST_F(Viewer, ASecondDisplayDrawsTheSameOverTheFirstNumberedFromTheStartBox) {
  show(write(waveFile(1, 50, [](int i, int) { return i % 7; })));
  // Copied now, because the log is cleared before the second display.
  const auto first = lines();
  log.clear();
  typeInto(para()->Text2, QStringLiteral("3"));
  // The label repeats the typed text as it stands; once drawn it shows the number with its leading
  // space.
  EXPECT_EQ(para()->lblHW->text(), QStringLiteral("3"));
  QTest::mouseClick(w->Command5, Qt::LeftButton);
  // Pressing the display button again draws over the old picture, unlike the next-screen button,
  // which clears it first.
  EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const PictureCall& c) { return c.kind == Kind::Clear; }));
  const auto second = lines();
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].to, first[i].to) << i;
  EXPECT_EQ(para()->lblHW->text(), QStringLiteral(" 3"));
  // The start box changes the numbering but not the samples drawn: 50 samples counted from 3 end
  // at 3 + 50 - 1 = 52.
  EXPECT_EQ(para()->lblTEXT3->text(), QStringLiteral(" 52"));
}

// A screen holds 11055 samples at the starting width, so 11060 samples leave five for the second
// screen, numbered 11056 to 11060.
TEST_F(Viewer, ScreenAfterScreenToTheFilesEnd) {
  show(write(waveFile(1, 11060, [](int, int) { return 0.0; })));
  EXPECT_EQ(para()->lblTEXT3->text(), QStringLiteral(" 11055"));
  EXPECT_TRUE(w->Command16->isEnabled());
  // The focus waits on the next-screen button, so Return alone leads through the file.
  EXPECT_EQ(QApplication::focusWidget(), w->Command16);
  EXPECT_TRUE(w->working()->isVisible());
  log.clear();
  QTest::keyClick(w->Command16, Qt::Key_Return);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().kind, Kind::Clear);
  EXPECT_EQ(para()->lblHW->text(), QStringLiteral(" 11056"));
  EXPECT_EQ(para()->lblTEXT3->text(), QStringLiteral(" 11060"));
  EXPECT_FALSE(w->Command16->isEnabled());
  EXPECT_FALSE(w->working()->isVisible());
  // Five remaining samples, and the two further lines of the single channel.
  EXPECT_EQ(lines().size(), 5u + 2u);
}

TEST_F(Viewer, TheWorkingWindowsButtonHandsTheFocusToTheParameters) {
  show(write(waveFile(1, 11060, [](int, int) { return 0.0; })));
  frmM* m = w->working();
  ASSERT_TRUE(m->isVisible());
  m->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  // Escape on the button closes the working window just as pressing it would, and the focus must
  // land on the parameter window's button, not back in the viewer.
  QTest::keyClick(m->Command1, Qt::Key_Escape);
  EXPECT_FALSE(m->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowActive(para(), test::kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), para()->Command1);
}

TEST_F(Viewer, AFileThatCannotBeDrawnIsRefused) {
  struct Case {
    std::string bytes;  // empty: no file at all
    std::deque<AbortRetryIgnore> answers;
    // How often the header question appears. Retry reads the file again, so the first answer of
    // the second case leads to a second question.
    int asked;
    bool message;  // the disk error
  };
  // In turn: no file at all, a header without counts, a file whose DATA line never comes, and a
  // header naming 17 signals. The last is refused even though the header is complete.
  const Case cases[] = {
      {"", {}, 0, true},
      {waveLines({"DATA", "1 2"}), {AbortRetryIgnore::Retry, AbortRetryIgnore::Abort}, 2, false},
      {waveLines({"NUM_SIGS 2", "NUM_SAMPS 5", "1 2 3"}), {AbortRetryIgnore::Abort}, 1, false},
      {waveLines({"NUM_SIGS 17", "NUM_SAMPS 5", "DATA"}), {AbortRetryIgnore::Ignore}, 1, false},
  };
  for (const Case& c : cases) {
    const QString path = c.bytes.empty() ? tp.path(QStringLiteral("missing")) : write(c.bytes);
    answers = c.answers;
    asked.clear();
    messages.clear();
    log.clear();
    // Hidden beforehand, so that finding it visible afterwards proves the viewer brought it up;
    // this happens on Ignore but not on Abort or a disk error.
    para()->hide();
    show(path);
    EXPECT_EQ(static_cast<int>(asked.size()), c.asked);
    if (c.asked) {
      EXPECT_EQ(asked[0], QStringLiteral("ﾃﾞｰﾀ数、ｻﾝﾌﾟﾘﾝｸﾞｲﾝﾀｰﾊﾞﾙ等を記述したﾍｯﾀﾞｰﾌｧｲﾙがありません"));
    }
    ASSERT_EQ(messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(messages[0].first, QStringLiteral("ディスクエラー"));
    }
    EXPECT_EQ(w->gsr.ready, 0);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(para()->isVisible(), c.answers.size() == 1 && c.answers[0] == AbortRetryIgnore::Ignore);
    if (!para()->isVisible()) {
      // The name can be corrected at once when the parameter window does not take over.
      EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    }
  }
}

// With three channels the starting magnification is 337, so 674 doubles the height: a value of 1
// moves from 842 - 337 = 505 to 842 - 674 = 168.
TEST_F(Viewer, SettingAMagnificationRedrawsTheChannelHigher) {
  show(write(waveFile(3, 20, [](int i, int k) { return k == 1 ? 0.1 * i : 0.0; })));
  const auto before = lines();
  log.clear();
  para()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(para(), test::kWaitMs));
  para()->Grid1->setFocus();
  // The text box edits whichever cell is current, so the cell has to be chosen before typing; this
  // one is the magnification of channel 1.
  para()->Grid1->setCurrentCell(1, 1);
  typeInto(para()->Text1, QStringLiteral("674"));
  // The grid follows the typing, but the picture changes only when the button below is pressed.
  EXPECT_EQ(cell(1, 1), QStringLiteral("674"));
  QTest::mouseClick(para()->Command1, Qt::LeftButton);
  const auto after = lines();
  ASSERT_EQ(after.size(), before.size());
  // Channel 1's lines are every third; its zero line stays at 842.
  for (size_t i = 0; i < 60; i += 3) EXPECT_NEAR(842 - after[i].to.y(), 2 * (842 - before[i].to.y()), 1e-9) << i;
  // Channel 2's first line must not move when channel 1 is magnified.
  EXPECT_EQ(after[1].to, before[1].to);
  EXPECT_EQ(w->gsr.scale[1], 674);
}

TEST_F(Viewer, ParametersOutOfTheirRangesAreRefused) {
  show(write(waveFile(2, 20, [](int, int) { return 0.0; })));
  struct Case {
    int row, col;  // a grid cell, or row 0 for a box
    // A pointer to member, so the table can name a box before any window exists; null means the
    // grid cell given by row and col.
    QLineEdit* frmPARA::*box;
    const char* text;
  };
  // Zero or negative sizes, and numbers too large to store: 40000 and -32769 lie outside a signed
  // 16-bit integer, 3000000000 outside a signed 32-bit one.
  const Case cases[] = {
      {2, 3, nullptr, "0"},        {1, 1, nullptr, "40000"},   {1, 2, nullptr, "-32769"},
      {0, 0, &frmPARA::txtSW, "0"}, {0, 0, &frmPARA::txtSH, "-1"}, {0, 0, &frmPARA::txtSW, "3000000000"},
      {0, 0, &frmPARA::Text2, "9e99"},
  };
  for (const Case& c : cases) {
    w->initialState();  // a fresh preparation puts every value back
    // Cleared after the new preparation, so that nothing it drew or sounded is counted against the
    // refusal.
    log.clear();
    beeps = 0;
    if (c.box) {
      typeInto(para()->*c.box, QString::fromLatin1(c.text));
    } else {
      para()->Grid1->setCurrentCell(c.row, c.col);
      typeInto(para()->Text1, QString::fromLatin1(c.text));
    }
    QTest::mouseClick(para()->Command1, Qt::LeftButton);
    EXPECT_EQ(beeps, 1) << c.text;
    EXPECT_TRUE(lines().empty()) << c.text;
    // The refused text may stay in its box, but the values used for drawing must still be the
    // starting ones.
    EXPECT_EQ(w->gsr.twipX, 1);
    EXPECT_EQ(w->gsr.smooth[2], 1);
  }
}

TEST_F(Viewer, SettingBeforeAnyPreparationBeeps) {
  // No file has been shown yet, so there is nothing to redraw; the refusal is a beep without a
  // message.
  QTest::mouseClick(para()->Command1, Qt::LeftButton);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(Viewer, TheChannelLabelAndTheBaselineBoxFollowEachOther) {
  show(write(waveFile(3, 5, [](int, int) { return 0.0; })));
  QTest::mouseClick(w->lblCH, Qt::LeftButton);
  EXPECT_EQ(w->lblCH->text(), QStringLiteral(" 1"));
  frmCAL* c = w->cal(false);
  // The click has already made the baseline window, so that its channel box can follow the label,
  // but has not shown it.
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(c->txtCH->text(), QStringLiteral(" 1"));
  // After the last of the three channels the count wraps round to 1.
  for (const char* next : {" 2", " 3", " 1"}) {
    QTest::mouseClick(w->lblCH, Qt::LeftButton);
    EXPECT_EQ(w->lblCH->text(), QString::fromLatin1(next));
  }
  QTest::mouseClick(para()->cmdCAL, Qt::LeftButton);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(c->txtCH->text(), QStringLiteral(" 1"));
  // The other direction: typing in the box changes the label, which takes the text as typed,
  // without a leading space.
  typeInto(c->txtCH, QStringLiteral("2"));
  EXPECT_EQ(w->lblCH->text(), QStringLiteral("2"));
}

class Baseline : public Viewer {
 protected:
  frmCAL* c = nullptr;
  // Viewer's SetUp comes first because it makes the window used here. The log is cleared last, so
  // the markers found later come from the baseline window's own steps.
  void SetUp() override {
    Viewer::SetUp();
    // Channel 2's values are the sample numbers; channel 1 is .25 throughout.
    show(write(waveFile(3, 300, [](int i, int k) { return k == 2 ? i : 0.25; })));
    QTest::mouseClick(para()->cmdCAL, Qt::LeftButton);
    c = w->cal(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(c, test::kWaitMs));
    log.clear();
  }
  // Works through one measurement as a user would: channel, first and last sample, then the
  // calculation.
  void range(const char* channel, const char* a, const char* b) {
    typeInto(c->txtCH, QString::fromLatin1(channel));
    // Reaching this button by Tab passes the focus on to the first range box. That box is disabled
    // after a result, so this step is also what opens it again for the next range.
    c->Command1->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), c->Text2);
    typeInto(c->Text2, QString::fromLatin1(a));
    typeInto(c->Text3, QString::fromLatin1(b));
    QTest::mouseClick(c->Command2, Qt::LeftButton);
  }
};

TEST_F(Baseline, TheMeanOfTheChannelOverTheRange) {
  struct Case {
    const char *channel, *a, *b;
    bool valueUnit;
    const char *text, *unit;
  };
  // The twip result is the y on the picture, zero line minus magnification times mean: channel 1
  // gives 842 - 337 x .25 = 757.75.
  const Case cases[] = {
      {"1", "1", "300", true, " .25", " mV"},
      {"1", "1", "300", false, " 757.75", "twips"},
      {"2", "5", "5", false, " 842", "twips"},  // 2527 - 337 x 5
  };
  for (const Case& k : cases) {
    w->Check2->setChecked(k.valueUnit);
    range(k.channel, k.a, k.b);
    EXPECT_EQ(c->Text1->text(), QString::fromLatin1(k.text));
    EXPECT_EQ(c->Label12->text(), QString::fromLatin1(k.unit));
    // A finished measurement locks its range, so the result and the range beside it keep belonging
    // together.
    EXPECT_FALSE(c->Text2->isEnabled());
    EXPECT_FALSE(c->Text3->isEnabled());
  }
  w->Check2->setChecked(true);
  range("2", "101", "200");
  // The samples 101 to 200 average (101 + 200) / 2 = 150.5.
  EXPECT_EQ(c->Text1->text(), QStringLiteral(" 150.5"));
  // The reader stands after sample 200: the next screen starts at 201.
  QString next;
  ASSERT_TRUE(w->reader.readLine(next));
  EXPECT_TRUE(next.startsWith(QStringLiteral("201 ")));
  // The file ends at sample 300, so a range that runs past it is cut there: (290 + 300) / 2 = 295.
  range("2", "290", "900");
  EXPECT_EQ(c->Text1->text(), QStringLiteral(" 295."));  // the pattern always writes its point
}

TEST_F(Baseline, TheMarkerTogglesAsTheFocusMoves) {
  // In twips the results are y positions on the picture, which is what the log records.
  w->Check2->setChecked(false);
  range("1", "1", "10");   // shows a line at the top, takes it away, marks 757.75
  range("2", "5", "5");    // hides 757.75 and shows it again, marks 842
  c->Text1->setFocus(Qt::TabFocusReason);  // hides 842
  // An even number of entries at one height leaves no line there and an odd number leaves one: 0
  // and 842 occur twice, 757.75 three times.
  const std::vector<double> expected = {0, 0, 757.75, 757.75, 757.75, 842, 842};
  EXPECT_EQ(markers(), expected);
  // The flag is set while the result box has the focus and falls back to 0 when the focus leaves
  // it.
  EXPECT_EQ(w->gsr.calFocus1, 1);
  c->Text4->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w->gsr.calFocus1, 0);
}

TEST_F(Baseline, RangesWithoutSamplesAndUnknownChannelsAreRefused) {
  struct Case {
    const char *channel, *a, *b;
    bool message;
  };
  // The file has channels 1 to 3 and samples 1 to 300. A range that holds no sample gets a
  // message, an unknown channel a beep, and no case gets both.
  const Case cases[] = {
      {"2", "7", "6", true}, {"2", "301", "310", true}, {"2", "1", "0", true},
      {"0", "1", "5", false}, {"4", "1", "5", false},   {"17", "1", "5", false},
  };
  for (const Case& k : cases) {
    // A known text in the result box shows that a refusal leaves the previous result alone.
    c->Text1->setText(QStringLiteral("kept"));
    messages.clear();
    beeps = 0;
    range(k.channel, k.a, k.b);
    EXPECT_EQ(c->Text1->text(), QStringLiteral("kept")) << k.channel << k.a << k.b;
    EXPECT_EQ(messages.size(), k.message ? 1u : 0u);
    EXPECT_EQ(beeps, k.message ? 0 : 1);
    // The range stays open for correction, in contrast to a finished measurement.
    EXPECT_TRUE(c->Text2->isEnabled());
  }
}

TEST_F(Viewer, PrintSendsTheWindowAsOneDocument) {
  // The test keeps its own share of the backend, so it can read the documents and make the printer
  // unavailable between the two clicks.
  auto rec = std::make_shared<RecordingPrintBackend>();
  setPrintBackend(p, rec);
  show(write(waveFile(1, 5, [](int, int) { return 0.0; })));
  QTest::mouseClick(w->Command6, Qt::LeftButton);
  ASSERT_EQ(rec->docs.size(), 1u);
  EXPECT_TRUE(rec->docs[0].ended);
  EXPECT_TRUE(messages.empty());
  rec->unavailableText = QStringLiteral("no printer");
  QTest::mouseClick(w->Command6, Qt::LeftButton);
  // The failed attempt must not leave a second, empty document behind.
  EXPECT_EQ(rec->docs.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, QStringLiteral("印刷できませんでした"));
}

TEST_F(Viewer, SaveWritesTheTypedNameAsBmp) {
  p.store.dataPath = QStringLiteral("/data/sample.txt");
  show(write(waveFile(1, 5, [](int, int) { return 0.0; })));
  // One answer for each of the three clicks below: a good name, a cancelled box and a path through
  // a missing folder.
  inputs = {tp.path(QStringLiteral("pic")), QString(), tp.path(QStringLiteral("none/pic"))};
  QTest::mouseClick(w->Command13, Qt::LeftButton);
  EXPECT_EQ(inputDefaults.at(0), QStringLiteral("/data/sample.txt"));
  // The name was typed without an extension, so the viewer added .bmp itself.
  const std::string bytes = readBytes(tp.path(QStringLiteral("pic.bmp")));
  ASSERT_GE(bytes.size(), 2u);
  // BM is the signature at the start of a BMP file, so the content is a bitmap and not just the
  // name.
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  QTest::mouseClick(w->Command13, Qt::LeftButton);  // cancelled
  EXPECT_TRUE(messages.empty());
  QTest::mouseClick(w->Command13, Qt::LeftButton);  // a folder that does not exist
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, QStringLiteral("画像を保存できませんでした。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"));
}

}  // namespace
}  // namespace vok::test
