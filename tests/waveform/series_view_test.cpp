// The series graph window's controls by real events: the magnification,
// zero-line and step buttons with the keys held, the fitting, the polarity,
// the range drag with either button, the read-out under the mouse, the
// analysis entries, saving the pictures and printing the windows.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "platform/PictureBox.h"
#include "platform/PlainInput.h"
#include "platform/PlainMessage.h"
#include "printing/PrintFixture.h"
#include "speech/WindowRelease.h"
#include "stats/frmKEKKA.h"
#include "waveform/FrmFrir.h"
#include "waveform/SeriesView.h"
#include "waveform/frmHOKAN.h"

namespace vok::test {
namespace {

// Pairs each cell with its record number, counted from 1, to fill the two fields of width 6 and 12
// that open() lays out. An empty cell still gets a record, so {"5", "5", "", "5"} keeps its last
// value at row 4 and the gap at row 3.
std::vector<std::vector<std::string>> numberedRows(const std::vector<std::string>& cells) {
  std::vector<std::vector<std::string>> recs;
  for (size_t i = 0; i < cells.size(); ++i) recs.push_back({std::to_string(i + 1), cells[i]});
  return recs;
}

// Sample i has the value i, so a span or a missing sample is easy to recognise. The series is
// complete, which the Fourier entry needs.
std::vector<std::string> counting(int n) {
  std::vector<std::string> cells;
  for (int i = 1; i <= n; ++i) cells.push_back(std::to_string(i));
  return cells;
}

// Holds one program and the graph window open on it. The pointers p and w own nothing: p points
// into d, and both go stale when open() is called again, so a test must not keep a window across
// two calls.
class SeriesView : public ::testing::Test {
 protected:
  std::unique_ptr<PrintDoc> d;
  Program* p = nullptr;
  FrmFrir* w = nullptr;

  // Item 1 holds the cells; the window is open on it.
  FrmFrir* open(const std::vector<std::string>& cells) {
    closeAll();  // the windows go before their program
    d.reset();
    d = std::make_unique<PrintDoc>(std::vector<int>{6, 12}, numberedRows(cells));
    p = &d->p;
    p->store.curItem = 1;
    w = new FrmFrir(*p);
    w->setPumpEveryMs(0);
    w->show();
    w->load();
    return w;
  }
  // Does nothing before the first open(), when p is still null. Afterwards it must run while d is
  // alive, because both lookups go through *p. Deleting the null that the second lookup may give
  // is harmless.
  void closeAll() {
    if (!p) return;
    if (FrmFrir* f = FrmFrir::existing(*p)) f->unload();
    delete frmKEKKA::existing(*p);
    // A deferred delete normally waits for the event loop, which these tests do not return to
    // here. Delivering it by hand destroys the windows before the program they refer to is
    // released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override { closeAll(); }
  SeriesState& s() { return w->state(); }
  // The pixel of the picture at x twips.
  QPoint at(double xTw, double yTw = 300) const {
    // A pixel is 15 twips, so the default height of 300 twips is 20 pixels down. The border is
    // added because mouse positions count from the corner of the widget. Values outside the
    // picture are allowed: -3000 twips gives 200 pixels to the left of it.
    return QPoint(static_cast<int>(xTw / 15) + w->Picture1->borderPx(), static_cast<int>(yTw / 15) + w->Picture1->borderPx());
  }
  // The pixel in the middle of sample i's step.
  QPoint sampleAt(int64_t i) const {
    const SeriesState& st = w->state();
    // The first visible sample begins one whole step in from the left, so its middle lies at 1.5
    // steps. With viewFirst 1, sample 4 is hit at 4.5 steps. Aiming at the middle keeps the cut to
    // whole pixels from landing on a neighbour.
    return at(st.twipsPerSample * (static_cast<double>(i - st.viewFirst) + 1.5));
  }
  // The move between press and release is what makes the window draw its band. With from equal to
  // to, this is a plain click in the same place.
  void drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(w->Picture1, b, {}, from);
    QTest::mouseMove(w->Picture1, to);
    QTest::mouseRelease(w->Picture1, b, {}, to);
  }
  static void click(QWidget* b, Qt::KeyboardModifiers keys = {}) { QTest::mouseClick(b, Qt::LeftButton, keys); }
};

TEST_F(SeriesView, ViewButtons) {
  open(counting(20));
  ASSERT_NE(w, nullptr);
  // Each case writes the state directly, presses one button and checks the state and the number of
  // beeps. The pairs sit on either side of a limit: 1000000 may still grow to 1500000, while
  // 1000001 is refused with a beep and left unchanged.
  struct Case {
    const char* name;
    std::function<void(SeriesState&)> before;
    std::function<void()> act;
    std::function<bool(const SeriesState&)> after;
    int beeps;
  } cases[] = {
      {"▲ at 1000000", [](SeriesState& s) { s.vScale = 1000000; }, [&] { click(w->Command3); },
       [](const SeriesState& s) { return s.vScale == 1500000; }, 0},
      {"▲ above", [](SeriesState& s) { s.vScale = 1000001; }, [&] { click(w->Command3); },
       [](const SeriesState& s) { return s.vScale == 1000001; }, 1},
      {"▼ at 1e-7", [](SeriesState& s) { s.vScale = 1e-7; }, [&] { click(w->Command4); },
       [](const SeriesState& s) { return s.vScale == 1e-7 / 1.5; }, 0},
      {"▼ below", [](SeriesState& s) { s.vScale = 9e-8; }, [&] { click(w->Command4); },
       [](const SeriesState& s) { return s.vScale == 9e-8; }, 1},
      {"×1", [](SeriesState& s) { s.vScale = 7; }, [&] { click(w->Command5); },
       [](const SeriesState& s) { return s.vScale == 1; }, 0},
      {"← at 3", [](SeriesState& s) { s.twipsPerSample = 3; }, [&] { click(w->Command8); },
       [](const SeriesState& s) { return s.twipsPerSample == 2; }, 0},
      {"← at 2", [](SeriesState& s) { s.twipsPerSample = 2; }, [&] { click(w->Command8); },
       [](const SeriesState& s) { return s.twipsPerSample == 2; }, 1},
      {"← at 2.5", [](SeriesState& s) { s.twipsPerSample = 2.5; }, [&] { click(w->Command8); },
       [](const SeriesState& s) { return s.twipsPerSample == 1.5; }, 0},
      {"← at 1.8", [](SeriesState& s) { s.twipsPerSample = 1.8; }, [&] { click(w->Command8); },
       [](const SeriesState& s) { return s.twipsPerSample == 1.8; }, 1},
      {"→", [](SeriesState& s) { s.twipsPerSample = 3; }, [&] { click(w->Command9); },
       [](const SeriesState& s) { return s.twipsPerSample == 4; }, 0},
  };
  // The left-arrow cases pin the rule on the result, not on the starting value: 2.5 may go to 1.5,
  // but 2 would reach 1 and 1.8 would reach 0.8, so both are refused.
  for (const Case& c : cases) {
    c.before(s());
    // The beep counter runs on through the whole test, so each case compares the difference.
    const int beeps = d->beeps;
    c.act();
    EXPECT_TRUE(c.after(s())) << c.name;
    EXPECT_EQ(d->beeps - beeps, c.beeps) << c.name;
  }
}

TEST_F(SeriesView, TheZeroLineStepFollowsTheKeysHeldAtTheRelease) {
  open(counting(20));
  // The steps are chosen by the exact combination and do not add up: Shift gives 200 and Control
  // 2000, but both together give 20000. Shift with Alt has no step of its own and falls back to
  // 10.
  struct Case {
    Qt::KeyboardModifiers keys;
    double step;
  } cases[] = {
      {Qt::NoModifier, 10},
      {Qt::ShiftModifier, 200},
      {Qt::ControlModifier, 2000},
      {Qt::ShiftModifier | Qt::ControlModifier, 20000},
      {Qt::AltModifier, 200000},
      {Qt::ShiftModifier | Qt::AltModifier, 10},
  };
  for (const Case& c : cases) {
    // Starting again from 1000 keeps one failing case from spoiling the next. Command6 adds the
    // step and Command7 takes the same step off, so each round must end where it began.
    s().zeroLineY = 1000;
    click(w->Command6, c.keys);
    EXPECT_EQ(s().zeroLineY, 1000 + c.step) << c.keys;
    click(w->Command7, c.keys);
    EXPECT_EQ(s().zeroLineY, 1000) << c.keys;
  }
  // From the keyboard too.
  w->Command6->setFocus();
  // The loop left the line at 1000, so Space with Shift held must add the same 200 as a mouse
  // click does.
  QTest::keyClick(w->Command6, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(s().zeroLineY, 1200);
  // The line in the middle by its label.
  click(w->Label15);
  // The label sets the line outright instead of stepping it, so the 1200 from before has no
  // influence.
  EXPECT_EQ(s().zeroLineY, w->Picture1->scaleHeight() / 2);
}

TEST_F(SeriesView, FittingAndPolarity) {
  // The values present are all 5, so the range to fit is zero and no magnification can be worked
  // out from it. The third sample is missing and must not count as a 0, which would give a range
  // of 5.
  open({"5", "5", "", "5"});
  // Both values are set to something the press can be measured against: the magnification must
  // stay at 3, while the polarity must change to -1.
  s().polarity = 1;
  s().vScale = 3;
  click(w->Command13);
  EXPECT_EQ(s().zeroLineY, 0);
  EXPECT_EQ(s().vScale, 3);
  EXPECT_EQ(s().polarity, -1);

  // The same state is drawn before and after two turns of the polarity, and the two logs must
  // match. The log is taken off before the clicks so that drawing caused by them is not mixed in.
  std::vector<PictureCall> first, second;
  w->Picture1->setLog(&first);
  w->ReDraw();
  w->Picture1->setLog(nullptr);
  click(w->Label22);
  EXPECT_EQ(s().polarity, 1);
  // The sign on the label is the opposite of the stored number: polarity 1 reads "-" and polarity
  // -1 reads "+".
  EXPECT_EQ(w->Label22->text(), QStringLiteral("-"));
  click(w->Label22);
  w->Picture1->setLog(&second);
  w->ReDraw();
  w->Picture1->setLog(nullptr);
  EXPECT_EQ(w->Label22->text(), QStringLiteral("+"));
  // Reduces a log to the kind and the end points of each call, which is what the polarity could
  // move. Colours and texts stay out of the comparison.
  auto shape = [](const std::vector<PictureCall>& log) {
    std::vector<std::tuple<int, QPointF, QPointF>> out;
    for (const PictureCall& c : log) out.emplace_back(static_cast<int>(c.kind), c.from, c.to);
    return out;
  };
  // Two empty logs would also be equal, so this makes sure that something was drawn.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(shape(first), shape(second));
}

TEST_F(SeriesView, ADragNarrowsTheSpan) {
  // The span includes both ends, and the direction of the drag does not matter: 4 to 12 and 12 to
  // 4 both give 4..12. A drag from 4 to 6 is refused like a click, with a beep and the span left
  // at 1..20.
  struct Case {
    const char* name;
    int64_t from, to;  // samples under the press and the release
    Qt::MouseButton button;
    int64_t first, last;
    int beeps;
  } cases[] = {
      {"left to right", 4, 12, Qt::LeftButton, 4, 12, 0},
      {"right to left", 12, 4, Qt::LeftButton, 4, 12, 0},
      {"under three samples", 4, 6, Qt::LeftButton, 1, 20, 1},
      {"a click", 4, 4, Qt::LeftButton, 1, 20, 1},
      {"right button", 4, 12, Qt::RightButton, 4, 12, 0},
      {"right click", 4, 4, Qt::RightButton, 1, 20, 1},
  };
  for (const Case& c : cases) {
    // Every case needs the full span of 1..20 again, since the one before may have narrowed it.
    open(counting(20));
    p->store.curItem = 1;
    // The answer must be queued before the entry is triggered, because the question is asked and
    // answered inside that call.
    d->tinAnswers = {QStringLiteral("3")};
    w->mnuIH->trigger();  // a result that the narrowing drops
    ASSERT_EQ(s().resultKind, 2) << c.name;
    const int beeps = d->beeps;
    drag(sampleAt(c.from), sampleAt(c.to), c.button);
    EXPECT_EQ(s().viewFirst, c.first) << c.name;
    EXPECT_EQ(s().viewLast, c.last) << c.name;
    EXPECT_EQ(d->beeps - beeps, c.beeps) << c.name;
    // The right button opens the menu at the release whether or not the drag was long enough, so a
    // refused right click both beeps and shows it.
    EXPECT_EQ(w->pop1->isVisible(), c.button == Qt::RightButton) << c.name;
    const bool narrowed = c.beeps == 0;
    EXPECT_EQ(s().resultKind, narrowed ? 0 : 2) << c.name;
    EXPECT_EQ(w->resultShown(), !narrowed) << c.name;
    if (narrowed) {
      // Samples 4 to 12 are 9 samples. The leading space is the place of the sign in the number's
      // text.
      EXPECT_EQ(w->Text3->text(), QStringLiteral(" 9")) << c.name;
      // The narrowed span is stretched over the full width, so each of the 9 samples gets a ninth
      // of it.
      EXPECT_DOUBLE_EQ(s().twipsPerSample, w->Picture1->scaleWidth() / 9) << c.name;
    }
    // A right-button case leaves the menu open, and it must be gone before the next case closes
    // and reopens the window.
    w->pop1->hide();
  }
}

TEST_F(SeriesView, ADragPastTheEdgesStaysWithinTheSeries) {
  open(counting(20));
  // The release is 3000 twips, or 200 pixels, beyond the right edge, and the end of the span is
  // held at the last sample.
  drag(sampleAt(15), at(w->Picture1->scaleWidth() + 3000));
  EXPECT_EQ(s().viewFirst, 15);
  EXPECT_EQ(s().viewLast, 20);
  // The results are indexed from 1 with entry 0 in front, so 20 samples need 21 entries. The size
  // follows the whole series, not the six samples now in view.
  EXPECT_EQ(s().waveSpec.size(), 21u);
  // Brings back the full span. With viewFirst still at 15, sample 5 would be 8.5 steps left of the
  // picture and could not be pressed.
  w->init();
  drag(sampleAt(5), at(-3000));
  EXPECT_EQ(s().viewFirst, 1);
  EXPECT_EQ(s().viewLast, 5);
}

TEST_F(SeriesView, TheBandFollowsTheDrag) {
  open(counting(20));
  QTest::mousePress(w->Picture1, Qt::LeftButton, {}, sampleAt(4));
  // The log is attached after the press, so it holds the drawing of this single move, which must
  // contain exactly one band.
  std::vector<PictureCall> log;
  w->Picture1->setLog(&log);
  QTest::mouseMove(w->Picture1, sampleAt(12));
  w->Picture1->setLog(nullptr);
  int bands = 0;
  for (const PictureCall& c : log)
    if (c.kind == PictureCall::Kind::FilledBox && c.color == 0x808000) ++bands;
  EXPECT_EQ(bands, 1);
  EXPECT_TRUE(w->Label20->isVisible());
  EXPECT_EQ(w->Label20->text(), QStringLiteral("ｻﾝﾌﾟﾙ 4"));
  EXPECT_EQ(w->Label21->text(), QStringLiteral("ｻﾝﾌﾟﾙ 12"));
  QTest::mouseRelease(w->Picture1, Qt::LeftButton, {}, sampleAt(12));
  EXPECT_FALSE(w->Label20->isVisible());
}

TEST_F(SeriesView, TheReadOutNamesTheRowAndItsTime) {
  // The read-out is worked out from a state alone, so this half needs no window. With 100 twips a
  // sample, x 100 is sample 1 and x 200 is sample 2.
  SeriesState st;
  st.count = 10;
  st.viewFirst = 1;
  st.viewLast = 10;
  st.twipsPerSample = 100;
  st.vScale = 2;
  st.zeroLineY = 1000;
  // The row is rowBase plus the sample, and the time is (row - 1) / rate: base 100 and sample 1
  // give row 101 and 100 / 1000 = .1. A rate of 0 gives "?" instead of a division. At x 1200 the
  // sample would be 12 of 10, so row and time are empty.
  struct Case {
    int64_t rowBase;
    double X, rate;
    const char* row;
    const char* time;
  } cases[] = {
      {0, 100, 1000, " 1", "."},     // sample 1: time 0
      {0, 200, 1000, " 2", ".001"},  // one frame later
      {100, 100, 1000, " 101", ".1"},
      {0, 200, 0, " 2", "?"},
      {0, 1200, 1000, "", ""},  // past the series
  };
  for (const Case& c : cases) {
    st.rowBase = c.rowBase;
    const GraphReadOut r = graphReadOut(st, c.X, 600, c.rate);
    EXPECT_EQ(r.row, QString::fromUtf8(c.row)) << c.X;
    EXPECT_EQ(r.time, QString::fromUtf8(c.time)) << c.X;
    // The height is read as (1000 - 600) / 2 = 200. It does not depend on the sample, so it is
    // there even past the end of the series.
    EXPECT_EQ(r.value, QStringLiteral("200.")) << c.X;  // 400 twips above the zero line
  }
  // The window shows it under the mouse.
  open(counting(20));
  // The rate is taken from this box, so it must be filled in before the mouse moves.
  w->Text7->setText(QStringLiteral("1000"));
  QTest::mouseMove(w->Picture1, sampleAt(2));
  EXPECT_EQ(w->Text5->text(), QStringLiteral(" 2"));
  EXPECT_TRUE(w->Text8->text().startsWith(QStringLiteral(".001"))) << w->Text8->text().toStdString();
}

TEST_F(SeriesView, TheAnalysisEntriesShowTheirResults) {
  // The squares of 1 to 5 with the third missing. A polynomial through the other four points is x
  // squared itself, so the gap must come out as 9 apart from rounding.
  open({"1", "4", "", "16", "25"});
  w->mnuLG->trigger();
  frmHOKAN* h = w->resultWindow();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->windowTitle(), QStringLiteral("ラグランジェ補完グラフ"));
  EXPECT_NEAR(s().waveSpec[3], 9, 1e-12);
  EXPECT_TRUE(w->mnuRGman->isEnabled());
  EXPECT_TRUE(w->mnuP->isEnabled());
  d->tinAnswers = {QStringLiteral("3")};
  w->mnuRGman->trigger();
  EXPECT_EQ(d->messages.back().first, QStringLiteral("X= 3の推定値は 9"));
  w->mnuRAW->trigger();
  frmKEKKA* k = frmKEKKA::existing(*p);
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->isVisible());
  EXPECT_TRUE(k->text().startsWith(QStringLiteral("行番号 ")));
  // The row number is set right in 6 places and the value right in the next 18, which makes 17
  // spaces before the 9.
  EXPECT_TRUE(k->text().contains(QStringLiteral("     3") + QString(17, u' ') + QStringLiteral("9\r\n")));
  w->mnuP->trigger();
  // Record 3 has index 2, and its data field starts after the 6 characters of the number. The
  // value put in is marked with "*" and filled with spaces to the field's 12.
  EXPECT_EQ(d->texts()[2].substr(6, 12), std::string("9*          "));
  // The least squares and the smoothings run only on a complete span.
  d->messages.clear();
  // Putting the 9 into the record does not fill the gap in the series this window has loaded, so
  // the calculation is still refused.
  w->mnuM2->trigger();
  EXPECT_EQ(d->messages.back().first, QStringLiteral("欠測値があるため計算できません"));
}

TEST_F(SeriesView, SavingWritesBothPicturesUnderTheDataFilesName) {
  open(counting(8));
  d->tinAnswers = {QStringLiteral("3")};
  w->mnuIH->trigger();
  ASSERT_TRUE(w->resultShown());
  std::vector<std::pair<QString, QString>> asked;  // (prompt, default)
  // Accepts every suggested name and notes it, so the test sees both the order of the questions
  // and the defaults. The graph comes first, then the result with "fig" added.
  fakeOutside(d->p).input = [&](const QString& prompt, const QString&, const QString& def) {
    asked.emplace_back(prompt, def);
    return def;
  };
  click(w->Command11);
  const QString base = d->path(QStringLiteral("data"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].second, base);
  EXPECT_EQ(asked[1].second, base + QStringLiteral("fig"));
  EXPECT_TRUE(asked[0].first.contains(QStringLiteral("画像編集ソフト")));
  for (const QString& f : {base + QStringLiteral(".bmp"), base + QStringLiteral("fig.bmp")}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    // A bitmap file begins with the letters BM, which shows that a picture was written and not
    // just an empty file.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
  }
  // A name in a folder that is not there: told, for each picture.
  QStringList told;
  fakeOutside(d->p).onMessage = [&](const QString& text, const QString&) { told << text; };
  // The folder "none" does not exist and opening a file does not create it, so both saves fail.
  // The second picture is still tried after the first failure, hence two messages.
  fakeOutside(d->p).input = [&](const QString&, const QString&, const QString&) { return d->path(QStringLiteral("none/x")); };
  click(w->Command11);
  fakeOutside(d->p) = FakeOutside();  // the boxes counted on this test's locals
  EXPECT_EQ(told, QStringList(2, QStringLiteral("画像を保存できませんでした。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。")));
}

// A test of its own for each answer: each opens the window anew.
struct PrintChoice {
  const char* name;
  bool result;
  // Must hold exactly as many answers as questions are expected, since the test compares the two
  // counts. A wrong answer is followed by another question.
  std::vector<const char*> answers;
  std::vector<bool> graphFirst;  // per document: the graph window (else the result)
  int beeps;
};
class SeriesViewPrinting : public SeriesView, public ::testing::WithParamInterface<PrintChoice> {};

TEST_P(SeriesViewPrinting, PrintingAsksWhichWindowsWhileAResultShows) {
  const PrintChoice& c = GetParam();
  open(counting(8));
  if (c.result) {
    d->tinAnswers = {QStringLiteral("3")};
    w->mnuIH->trigger();
  }
  // Opening the result has already asked one question, which must not count among those of the
  // printing.
  d->tinAsked.clear();
  for (const char* a : c.answers) d->tinAnswers.push_back(QString::fromUtf8(a));
  // This case is picked out by its name, so renaming it in the list below would leave the printer
  // available.
  if (c.name == std::string("NoPrinter")) d->rec->unavailableText = QStringLiteral("none");
  d->messages.clear();
  const int beeps = d->beeps;
  click(w->Command12);
  const bool fails = !d->rec->unavailableText.isEmpty();
  EXPECT_EQ(d->messageTexts(), fails ? QStringList{QStringLiteral("印刷できませんでした")} : QStringList());
  EXPECT_EQ(d->tinAsked.size(), c.answers.size());
  EXPECT_EQ(d->beeps - beeps, c.beeps);
  const auto docs = d->rec->printed();
  // Must stop here on a mismatch, because the loop indexes graphFirst by document.
  ASSERT_EQ(docs.size(), c.graphFirst.size());
  for (size_t k = 0; k < docs.size(); ++k) {
    QWidget* win = c.graphFirst[k] ? static_cast<QWidget*>(w) : w->resultWindow();
    ASSERT_EQ(docs[k]->items.size(), 1u);
    // The picture's size tells which window was printed, as each document holds one image as large
    // as its window.
    EXPECT_EQ(docs[k]->items[0].image.size(), win->grab().size()) << k;
  }
}

// "1" prints both windows, "2" the graph, "3" the result, and an empty answer prints nothing. The
// names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(SeriesView, SeriesViewPrinting,
                         ::testing::Values(PrintChoice{"NoResult", false, {}, {true}, 0},
                                           PrintChoice{"Both", true, {"1"}, {true, false}, 0},
                                           PrintChoice{"TheGraph", true, {"2"}, {true}, 0},
                                           PrintChoice{"TheResultAfterAWrongAnswer", true, {"4", "3"}, {false}, 1},
                                           PrintChoice{"Cancelled", true, {""}, {}, 0},
                                           PrintChoice{"NoPrinter", false, {}, {}, 0}),
                         [](const ::testing::TestParamInfo<PrintChoice>& i) { return std::string(i.param.name); });

TEST_F(SeriesView, ResizingSetsThePictureHeightButNeverBelowOneTwip) {
  open(counting(8));
  const double h0 = w->Picture1->outerHeight();
  w->resize(w->width(), w->height() + 100);
  // 100 pixels more are 1500 twips, and all of them go to the picture.
  EXPECT_EQ(w->Picture1->outerHeight(), h0 + 1500);
  w->resize(w->width(), 20);
  // At 20 pixels nothing would be left for the picture. It keeps its last height instead of
  // shrinking to the limit.
  EXPECT_EQ(w->Picture1->outerHeight(), h0 + 1500);
  // The spectrum keeps it.
  w->resize(w->width(), w->height() + 200);
  // Measured before the spectrum is shown, so a later change in the window's height must leave
  // this value alone.
  const double h1 = w->Picture1->outerHeight();
  w->mnuFrir->trigger();
  w->resize(w->width(), w->height() + 100);
  EXPECT_EQ(w->Picture1->outerHeight(), h1);
}

}  // namespace
}  // namespace vok::test
