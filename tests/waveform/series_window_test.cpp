// The series graph window and its result window by real events: the
// opening from the menu command, the Fourier entry, the result window's
// magnification buttons, the closing keys, and closing during the reading.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QStyle>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "platform/PictureBox.h"
#include "speech/WindowRelease.h"
#include "mainwindow/MenuCommands.h"
#include "store/restructure_fixture.h"
#include "waveform/FrmFrir.h"
#include "waveform/SeriesGraphMenus.h"
#include "waveform/frmHOKAN.h"

namespace vok::test {
namespace {

constexpr double kWindowPi = 3.141592653589793;

// Opens the graph the way the menu command does and looks the window up afterwards. The document d
// must outlive its windows, so TearDown unloads them first.
class SeriesWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;

  // Item 1 holds the cells; the cursor stands on it.
  void openDoc(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> recs;
    for (size_t i = 0; i < cells.size(); ++i) recs.push_back({std::to_string(i + 1), cells[i]});
    d.reset();  // its beep hook goes before the next one is set
    d = std::make_unique<Doc>(std::vector<int>{6, 12}, recs);
    p = &d->p;
    p->store.curItem = 1;
  }
  // Eight samples of a sine of amplitude 2 with two periods.
  void openSine() {
    // With two periods in eight samples the values run 0, 2, 0, -2 and again. Both the range of 4
    // and the single spectral line at index 2 follow from this.
    std::vector<std::string> cells;
    for (int i = 0; i < 8; ++i) {
      char buf[32];
      // The zero crossings come out as tiny values such as -2.4e-16, which would print as
      // "-0.000000000". They are replaced by a plain zero to keep all eight samples present.
      const double v = 2 * std::sin(2 * kWindowPi * 2 * i / 8.0);
      // A signed zero is a missing sample.
      std::snprintf(buf, sizeof buf, "%.9f", std::fabs(v) < 1e-9 ? 0.0 : v);
      cells.push_back(buf);
    }
    openDoc(cells);
  }
  void TearDown() override {
    if (p)
      if (FrmFrir* w = FrmFrir::existing(*p)) w->unload();
    // Unloading leaves the object waiting for its deferred delete. It is delivered here, while the
    // document still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gives null when the opening was refused, so callers check it before they use the window.
  FrmFrir* open() {
    showSeriesGraph(*p);
    return FrmFrir::existing(*p);
  }
  static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

// The main window's entries as the wiring leaves them.
struct Entries : MenuCommands {
  // Keeps the commands by name, so a test can run an entry without a main window. Setting a name
  // twice keeps the later command.
  std::map<QString, std::function<void()>> commands;
  void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
  QAction* menuAction(const QString&) const override { return nullptr; }
};

TEST_F(SeriesWindow, TheMenuEntryOpensAFreshWindowEachTime) {
  openSine();
  Entries m;
  wireSeriesGraphMenus(m, *p);
  ASSERT_EQ(m.commands.count(QStringLiteral("mnuFR")), 1u);
  m.commands[QStringLiteral("mnuFR")]();
  FrmFrir* first = FrmFrir::existing(*p);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  m.commands[QStringLiteral("mnuFR")]();
  // The first window is unloaded but not yet destroyed, as its deferred delete is still pending.
  // Its address can therefore not be reused, and comparing the pointers is reliable.
  EXPECT_NE(FrmFrir::existing(*p), first);
  EXPECT_TRUE(isUnloaded(first));
}

TEST_F(SeriesWindow, OpensOnTheCurrentItemFittedToTheHeight) {
  openSine();
  // The name must be in the layout before the window opens, which puts it into Label28 behind the
  // item number.
  p->store.layout.itemName[1] = QStringLiteral("電圧");
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("行が時系列データのグラフ"));
  EXPECT_EQ(w->Text3->text(), QStringLiteral(" 8"));
  EXPECT_EQ(w->Text2->text(), QStringLiteral(" 8"));
  // No sampling rate is known at the opening, and the box says so with "?".
  EXPECT_EQ(w->Text7->text(), QStringLiteral("?"));
  EXPECT_EQ(w->Label28->text(), QStringLiteral(" 1:電圧"));
  EXPECT_EQ(w->Label22->text(), QStringLiteral("+"));
  const SeriesState& s = w->state();
  EXPECT_EQ(s.count, 8);
  EXPECT_NEAR(s.vScale, w->Picture1->scaleHeight() / 4.0, 1e-6);  // -2..2 fills the height
  EXPECT_EQ(d->progress->closed, 1);
  // There is no result yet to put into the records. The entry becomes available once an analysis
  // has run.
  EXPECT_FALSE(w->mnuP->isEnabled());
  EXPECT_FALSE(w->mnuX->isVisible());
}

TEST_F(SeriesWindow, TheFourierEntryShowsTheSpectrumUnderTheGraph) {
  openSine();
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  w->mnuFrir->trigger();
  frmHOKAN* h = w->resultWindow();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->isVisible());
  EXPECT_EQ(h->windowTitle(), QStringLiteral("フーリエ変換"));
  // Two periods in the eight samples fall exactly on index 2, and the entry there is the sine's
  // amplitude of 2.
  EXPECT_NEAR(w->state().waveSpec[2], 2.0, 1e-8);
  // The result window starts with the magnification and step of the graph window. Its own buttons
  // work on these copies.
  EXPECT_EQ(h->Label1->text(), w->Label14->text());
  EXPECT_EQ(h->Label2->text(), w->Label17->text());
  for (QPushButton* b : {h->Command1, h->Command2, h->Command3, h->Command4}) EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(h->Frame1->isVisible());
  EXPECT_FALSE(h->VScroll1->isEnabled());
  EXPECT_TRUE(w->mnuP->isEnabled());
  // Under the graph, moved up over it as far as keeps it on the screen.
  const QRect screen = w->screen()->availableGeometry();
  EXPECT_EQ(h->frameGeometry().left(), w->frameGeometry().left());
  // bottom() is the last row inside the rectangle, so the row just below the graph is bottom() +
  // 1. A smaller top is fine when the screen has no room for that.
  EXPECT_LE(h->frameGeometry().top(), w->frameGeometry().bottom() + 1);
  EXPECT_GE(h->frameGeometry().top(), screen.top());
  EXPECT_LE(h->frameGeometry().bottom(), screen.bottom());
}

TEST_F(SeriesWindow, TheSpectrumIsReadUnderTheMouse) {
  openSine();
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  w->mnuFrir->trigger();
  frmHOKAN* h = w->resultWindow();
  ASSERT_NE(h, nullptr);
  // The window must really be on the screen before mouse moves are sent to it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h, test::kWaitMs));
  // The graph out from under the mouse: on this screen the result window
  // stands partly over it.
  w->move(h->frameGeometry().right() + 1, 0);
  h->Label1->setText(QStringLiteral("1"));
  // A step of 30 gives 60 twips for each index of the spectrum. The 37.5 that results below is cut
  // to 37, not rounded.
  h->Label2->setText(QStringLiteral("30"));
  // x 150 px = 2250 twips: index 2250 / 60 = 37; 8 samples without a rate.
  QTest::mouseMove(h->Picture1, QPoint(150 + h->Picture1->borderPx(), 20));
  EXPECT_TRUE(h->Label5->isVisible());
  EXPECT_EQ(h->Text1->text(), QStringLiteral(" 37"));
  EXPECT_FALSE(h->Text2->text().isEmpty());
  // A step of 0 reads no frequency.
  h->Label2->setText(QStringLiteral("0"));
  // Moves to another pixel so that the window gets a new move. The step of 0 would otherwise be a
  // divisor, and the index box is emptied instead.
  QTest::mouseMove(h->Picture1, QPoint(160 + h->Picture1->borderPx(), 20));
  EXPECT_TRUE(h->Text1->text().isEmpty());
}

TEST_F(SeriesWindow, TheResultWindowsMagnificationLimits) {
  openSine();
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  w->mnuFrir->trigger();
  frmHOKAN* h = w->resultWindow();
  ASSERT_NE(h, nullptr);
  // The label's text is itself the value the buttons work on, so a case sets it and reads it back.
  // New numbers are written with a space for the sign and up to 15 digits: 1E-07 / 1.5 becomes "
  // 6.66666666666667E-08".
  struct Case {
    QPushButton* button;
    QLabel* label;
    const char* before;
    const char* after;  // nullptr: a beep, nothing changes
  } cases[] = {
      {h->Command1, h->Label1, "1000000", " 1500000"},
      {h->Command1, h->Label1, "1000001", nullptr},
      {h->Command2, h->Label1, "1E-07", " 6.66666666666667E-08"},
      {h->Command2, h->Label1, "9E-08", nullptr},
      {h->Command3, h->Label2, "2", " 1"},
      {h->Command3, h->Label2, "1", " 0"},
      {h->Command3, h->Label2, ".5", nullptr},
      {h->Command4, h->Label2, "0", " 1"},
  };
  // The step may go down to 0 but not below: "1" becomes " 0", while ".5" would give -.5 and is
  // refused. A refused text stays exactly as it was typed, without the leading space.
  for (const Case& c : cases) {
    c.label->setText(QString::fromLatin1(c.before));
    const int beeps = d->beeps;
    click(c.button);
    EXPECT_EQ(c.label->text(), QString::fromLatin1(c.after ? c.after : c.before)) << c.before;
    EXPECT_EQ(d->beeps, beeps + (c.after ? 0 : 1)) << c.before;
  }
}

TEST_F(SeriesWindow, FrequencyLabelsFollowTheExpandedSamplesAfterACut) {
  std::vector<std::string> cells;
  for (int i = 1; i <= 24; ++i) cells.push_back(std::to_string(i % 3));
  openDoc(cells);
  auto* w = new FrmFrir(*p);
  // The limit must be set before load(), which reads the 24 records and keeps 20 of them.
  w->setCutLimit(20);
  w->show();
  w->load();
  // The count shown is the one after the cut, and the user has been told of it in a message.
  EXPECT_EQ(w->Text3->text(), QStringLiteral(" 20"));
  EXPECT_EQ(d->messages.at(0).second, QStringLiteral("注意"));
  // The frequencies need a rate, so it is entered before the spectrum is made.
  w->Text7->setText(QStringLiteral("1000"));
  w->mnuFrirClick();
  frmHOKAN* h = w->resultWindow();
  ASSERT_NE(h, nullptr);
  // The box may say anything; the labels take the 20 samples expanded.
  w->Text3->setText(QStringLiteral("24"));
  std::vector<PictureCall> log;
  h->Picture1->setLog(&log);
  h->Label1->setText(QStringLiteral("1"));
  // Pressing the button redraws the spectrum while the log is attached, which is how the labels
  // are caught.
  click(h->Command1);
  h->Picture1->setLog(nullptr);
  QStringList texts;
  for (const PictureCall& c : log)
    if (c.kind == PictureCall::Kind::Text) texts << c.text;
  ASSERT_FALSE(texts.isEmpty());
  // Dividing 1000 by the 20 samples gives 50.0. Taking the 24 from the box would give about 41.7.
  EXPECT_EQ(texts[0], QStringLiteral("50.0"));  // index 1 of 20 samples at 1000 Hz
  w->unload();
}

TEST_F(SeriesWindow, EscapeClosesBothWindowsAndTheMenuCommandStartsAfresh) {
  openSine();
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  w->mnuFrir->trigger();
  QPointer<frmHOKAN> h = w->resultWindow();
  ASSERT_TRUE(h);
  // Opened while the graph and its spectrum are both still up. The old pair must go together, and
  // the new window must start without a result.
  FrmFrir* again = open();
  EXPECT_NE(again, w);
  EXPECT_TRUE(isUnloaded(w));
  EXPECT_TRUE(isUnloaded(h));
  EXPECT_EQ(again->state().resultKind, 0);
  // The key is sent to a button, not to the window, so closing must work wherever the focus is
  // among the controls.
  QTest::keyClick(again->Command3, Qt::Key_Escape);
  EXPECT_TRUE(isUnloaded(again));
  // The window is no longer found as soon as it is unloaded, even though its object is destroyed
  // later.
  EXPECT_EQ(FrmFrir::existing(*p), nullptr);
}

TEST_F(SeriesWindow, ClosingDuringTheReadingStopsIt) {
  std::vector<std::string> cells(300, "1");
  openDoc(cells);
  bool closed = false;
  // Closes the window from inside its own load(), at the line that reports 50 percent. The flag
  // keeps this to one time, as after the close there is no window left to look up.
  d->progress->onLine = [&](const QString& line) {
    if (!closed && line.trimmed() == QStringLiteral("50%完了")) {
      closed = true;
      FrmFrir::existing(*p)->close();
    }
  };
  auto* w = new FrmFrir(*p);
  // Becomes null when the object is destroyed, which tells an unloaded window from a deleted one.
  QPointer<FrmFrir> alive = w;
  w->setPumpEveryMs(0);
  w->show();
  w->load();
  EXPECT_TRUE(closed);
  // The window is unloaded but must still exist here, because load() was running on it when it was
  // closed. The raw pointer may be used until the deferred delete is delivered below.
  EXPECT_TRUE(isUnloaded(w));
  EXPECT_FALSE(w->isVisible());
  // The stopped reading must still tidy up: the progress window is closed once, the last
  // percentage is below 100, and the program is no longer busy.
  EXPECT_EQ(d->progress->closed, 1);
  EXPECT_LT(d->percents.back(), 100);
  EXPECT_FALSE(p->busy);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
}

TEST_F(SeriesWindow, RefusalsAreHeard) {
  // A document without records has nothing to draw. The refusal is a single message, and no window
  // stays behind.
  openDoc({});
  EXPECT_EQ(open(), nullptr);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].second, QStringLiteral("作業不能"));

  // A missing sample does not prevent the graph, but it does prevent the Fourier transform, which
  // needs every sample of the span.
  openDoc({"1", "", "3", "4"});
  FrmFrir* w = open();
  ASSERT_NE(w, nullptr);
  w->mnuFrir->trigger();
  EXPECT_EQ(d->messages.back().first, QStringLiteral("欠測値があるため計算できません"));
  EXPECT_EQ(w->resultWindow(), nullptr);
}

}  // namespace
}  // namespace vok::test
namespace vok::test {
namespace {

// Where a label's glyphs are drawn (clipped to the label), in the window.
QRect glyphs(QWidget* window, QLabel* l) {
  // Measures the text itself, not the label, since labels may overlap where they are blank.
  const QRect text = l->fontMetrics().boundingRect(l->text());
  // Places the text in the label as its alignment does when it is drawn. The cut to the label's
  // area below matters for texts longer than their label.
  const QRect in = QStyle::alignedRect(l->layoutDirection(), l->alignment(), text.size(), l->contentsRect());
  return QRect(l->mapTo(window, in.topLeft()), in.size())
      .intersected(QRect(l->mapTo(window, QPoint(0, 0)), l->size()));
}

TEST_F(SeriesWindow, LabelsAroundTheGraphNeverPrintOverOneAnother) {
  // The cells decide where the fitted zero line falls, and the labels beside it move along. From
  // -2 to 2 it is in the middle, while values that are all positive push it to the edge.
  struct Case {
    const char* name;
    std::vector<std::string> cells;
  } cases[] = {
      {"zero line on the centre line", {"1", "-1", "2", "-2", "1", "-1", "2", "-2"}},
      {"zero line just above the centre line", {"1", "-0.9", "2", "-1.9", "1", "-0.9", "2", "-1.9"}},
      {"zero line at the bottom", {"1", "3", "2", "4", "1", "3", "2", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openDoc(c.cells);
    FrmFrir* w = open();
    ASSERT_NE(w, nullptr);
    // Lets pending layout and paint events run, so that the positions measured are the final ones.
    QApplication::processEvents();
    std::vector<std::pair<QLabel*, QRect>> texts;
    // Hidden and blank labels print nothing and are left out.
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().trimmed().isEmpty()) texts.emplace_back(l, glyphs(w, l));
    for (const auto& [l, r] : texts) {
      EXPECT_TRUE(w->rect().contains(r)) << l->text().toStdString();
      for (const auto& [o, q] : texts)
        if (o != l) {
          EXPECT_FALSE(r.intersects(q)) << l->text().toStdString() << " / " << o->text().toStdString();
        }
      // A button is compared with the labels that share its parent. Both rectangles are mapped to
      // the window first, so they are in the same coordinates.
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->parentWidget() == l->parentWidget()) {
          EXPECT_FALSE(r.intersects(QRect(b->mapTo(w, QPoint(0, 0)), b->size())))
              << l->text().toStdString() << " / " << b->text().toStdString();
        }
    }
    // The next round replaces the document, so this window must be unloaded and destroyed before
    // that.
    w->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The menu "pop" is the only way to the analyses: each entry is heard as
// the arrows reach it, in the submenus too, at every opening of the window.
TEST_F(SeriesWindow, ThePopMenuIsHeardAsTheArrowsMove) {
  openSine();
  p->talkLevel = 1;
  p->talkOut = 0;
  // With these settings what is spoken arrives on the clipboard, and each change is noted here in
  // order.
  QStringList heard;
  // The connection ends with this object. It is declared after the list, so it is destroyed first
  // and no late change can reach a list that is gone.
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&heard] {
    // Emptying the clipboard is also a change, and it is not speech.
    if (const QString t = QGuiApplication::clipboard()->text(); !t.isEmpty()) heard << t;
  });
  // The second round uses a fresh window with fresh menus, so it fails if the menus are connected
  // just once.
  for (int opening = 1; opening <= 2; ++opening) {
    FrmFrir* w = open();
    ASSERT_NE(w, nullptr);
    // Keys go to the active window, so striking them earlier could lose them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs)) << "opening " << opening;
    settle();
    // Drops whatever was spoken while the window opened, which leaves the menu's own words.
    heard.clear();
    strike(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->pop1->isVisible(); }, test::kWaitMs)) << "opening " << opening;
    // The first Down reaches the first entry, the second Down the next one, and Right opens its
    // submenu on the first entry there. With the menu's own name at the opening, that makes four
    // texts.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) strike(k);
    settle();
    EXPECT_EQ(heard, (QStringList{"popトップメニュー", "欠損ﾃﾞｰﾀ補完", "平滑化", "移動平均"})) << "opening " << opening;
    // The first Escape closes the submenu and the second the menu itself.
    for (int i = 0; i < 2; ++i) strike(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->pop1->isVisible(); }, test::kWaitMs)) << "opening " << opening;
    w->unload();
  }
}

}  // namespace
}  // namespace vok::test
