// The group distribution charts: their drawing on a recording picture, and
// the windows inside the parent beside reference windows: the menus' state
// changes, the common scale, save, print, the results file and the close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "editing/MDIForm1.h"
#include "editing/RefData.h"
#include "files/Chooser.h"
#include "platform/PictureBox.h"
#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "stats/descriptive/GroupDistChart.h"
#include "stats/descriptive/GroupMeans.h"
#include "stats/descriptive/frmMDIST.h"
#include "stats/frmBMP.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

struct TextAt {
  QString text;
  double x, y;
  bool operator==(const TextAt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TextAt& t) {
  return os << '"' << t.text.toStdString() << "\" at " << t.x << ',' << t.y;
}

std::vector<TextAt> textsOf(const std::vector<PictureCall>& calls) {
  std::vector<TextAt> out;
  for (const PictureCall& c : calls)
    if (c.kind == Kind::Text) out.push_back({c.text, c.from.x(), c.from.y()});
  return out;
}
std::vector<PictureCall> callsOf(const std::vector<PictureCall>& calls, Kind k) {
  std::vector<PictureCall> out;
  for (const PictureCall& c : calls)
    if (c.kind == k) out.push_back(c);
  return out;
}
std::pair<QPointF, QPointF> span(const PictureCall& c) { return {c.from, c.to}; }
std::pair<QPointF, QPointF> span(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

// Group 1 of one tally item: values 3, 3, 17 and one outside the range,
// classes of width 1 from 2.5 (centres 3 .. 17); N 4, mean 2.5, SD 1.25.
GroupHandOver oneGroup(double valuesCount) {
  GroupHandOver h;
  h.dblParm[0] = 1;
  h.dblParm[4] = 15;
  h.dblParm[5] = 1;
  h.grpStat[2][1] = valuesCount;
  h.grpStat[1][1] = valuesCount ? 2.5 : 0;
  h.grpStat[3][1] = valuesCount ? 1.25 : 0;
  h.values.resize(2);
  h.values[1].assign(static_cast<size_t>(valuesCount), 3);
  h.classes.resize(2);
  GroupClasses& c = h.classes[1];
  c.lowerEdge = 2.5;
  c.width = 1;
  c.count.assign(16, 0);
  if (valuesCount) c.count[0] = 1, c.count[1] = 2, c.count[15] = 1;
  return h;
}

GroupChart chartOf(const GroupHandOver& h, double f = 1) {
  GroupChart c;
  c.k = 1;
  c.classes = 15;
  c.f = f;
  c.lowerEdge = h.classes[1].lowerEdge;
  c.width = h.classes[1].width;
  c.counts = h.classes[1].count;
  c.N = h.grpStat[2][1];
  c.stats = {h.grpStat[2][1], h.grpStat[1][1], h.grpStat[3][1]};
  return c;
}

// On a picture 3612 twips high the base is ((3612 \ 10) x 8) \ 15 = 192
// steps, y 2880; 15 classes are 32 steps wide, centres at 132 .. 580. The
// statistics line asked for at 3612 - 270 lands on the pixel at 3345.
TEST(GroupDistChart, Drawings) {
  struct Case {
    const char* name;
    double N;
    std::function<void(PictureCanvas&, const GroupHandOver&)> draw;
    bool cleared;
    std::vector<TextAt> texts;
  };
  const Case cases[] = {
      {"report", 4, [](PictureCanvas& pic, const GroupHandOver& h) { drawGroupDist(pic, h, 1); }, false,
       {{"3", 1320, 2985}, {"17", 5800, 2985}, {"100%", 420, 1230}, {"0%", 650, 2760}, {"N=4  m=2.5  SD=1.25", 0, 3345}}},
      {"report, no values", 0, [](PictureCanvas& pic, const GroupHandOver& h) { drawGroupDist(pic, h, 1); }, false,
       {{"3", 1320, 2985}, {"17", 5800, 2985}, {"100%", 420, 1230}, {"0%", 650, 2760}, {"N=0  m=0  SD=0", 0, 3345}}},
      {"redraw", 4,
       [](PictureCanvas& pic, const GroupHandOver& h) { drawGroupChart(pic, chartOf(h), ChartDraw::Redraw); }, true,
       {{"3.", 1320, 2985}, {"17.", 5800, 2985}, {"100%", 10, 1230}, {"  0%", 10, 2760}, {"N=4  m=2.5  SD=1.25", 0, 3345}}},
      {"redraw, no values", 0,
       [](PictureCanvas& pic, const GroupHandOver& h) { drawGroupChart(pic, chartOf(h), ChartDraw::Redraw); }, true,
       {{"3.", 1320, 2985}, {"17.", 5800, 2985}, {"100%", 10, 1230}, {"  0%", 10, 2760}, {"N=  m=.  SD=.", 0, 3345}}},
      {"new window", 4,
       [](PictureCanvas& pic, const GroupHandOver& h) { drawGroupChart(pic, chartOf(h), ChartDraw::NewWindow); }, false,
       {{"3.", 1320, 2985}, {"17.", 5800, 2985}, {"100%", 10, 1230}, {"  0%", 10, 2760}, {"N=4  m=2.5  SD=1.25", 0, 3345}}},
  };
  for (const Case& c : cases) {
    RecordingPicture pic(6930, 3612);
    const GroupHandOver h = oneGroup(c.N);
    c.draw(pic, h);
    EXPECT_EQ(chartBase(pic), 192);
    EXPECT_EQ(!pic.callsOf(Kind::Clear).empty(), c.cleared) << c.name;
    if (c.cleared) {
      EXPECT_EQ(pic.calls.front().kind, Kind::Clear) << c.name;
    }
    EXPECT_EQ(textsOf(pic.calls), c.texts) << c.name;
    const std::vector<PictureCall> lines = pic.callsOf(Kind::Line);
    ASSERT_EQ(lines.size(), 27u) << c.name;  // two axes, 15 class ticks, 10 per-cent ticks
    EXPECT_EQ(span(lines[0]), span(1000, 2880, 1000, 1380)) << c.name;  // 100 % 1500 twips up
    EXPECT_EQ(span(lines[1]), span(1000, 2880, 6130, 2880)) << c.name;
    EXPECT_EQ(span(lines[2]), span(1320, 2880, 1320, 2940)) << c.name;
    EXPECT_EQ(span(lines[16]), span(5800, 2880, 5800, 2940)) << c.name;
    EXPECT_EQ(span(lines[17]), span(1000, 2730, 1040, 2730)) << c.name;
    EXPECT_EQ(span(lines[26]), span(1000, 1380, 1040, 1380)) << c.name;
    const std::vector<PictureCall> boxes = pic.callsOf(Kind::FilledBox);
    if (c.N == 0) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(boxes.size(), 15u) << c.name;
    // 2 of 4 values: 50 % is 750 twips; the value outside is not drawn.
    EXPECT_EQ(span(boxes[0]), span(1160, 2880, 1480, 2130)) << c.name;
    EXPECT_EQ(span(boxes[14]), span(5640, 2880, 5960, 2505)) << c.name;
    EXPECT_EQ(span(boxes[7]), span(3400, 2880, 3720, 2880)) << c.name;  // empty class 8
    EXPECT_EQ(boxes[0].color, 7u) << c.name;
  }
}

TEST(GroupDistChart, ScalesAndEdges) {
  const GroupHandOver h = oneGroup(4);
  // A factor of 1.8 puts "100%" above the top: a redraw leaves it out, a
  // window of a common scale prints it all the same.
  RecordingPicture redrawn(6930, 3612), fresh(6930, 3612);
  drawGroupChart(redrawn, chartOf(h, 1.8), ChartDraw::Redraw);
  drawGroupChart(fresh, chartOf(h, 1.8), ChartDraw::NewWindow);
  EXPECT_FALSE(redrawn.texts().contains(QStringLiteral("100%")));
  ASSERT_TRUE(fresh.texts().contains(QStringLiteral("100%")));
  EXPECT_EQ(textsOf(fresh.calls)[2], (TextAt{QStringLiteral("100%"), 10, -90}));
  GroupHandOver tall = h;
  tall.dblParm[5] = 1.8;
  RecordingPicture report(6930, 3612);
  drawGroupDist(report, tall, 1);
  EXPECT_FALSE(report.texts().contains(QStringLiteral("100%")));

  // One class: one bar 256 steps wide centred 356 steps in, one label;
  // xUnit 20 doubles every horizontal position.
  GroupChart one = chartOf(h);
  one.classes = 1;
  one.xUnit = 20;
  one.counts = {0, 3};
  RecordingPicture pic(6930, 3612);
  drawGroupChart(pic, one, ChartDraw::Redraw);
  const std::vector<PictureCall> boxes = pic.callsOf(Kind::FilledBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(span(boxes[0]), span(20 * 228, 2880, 20 * 484, 2880 - 1125));  // 3 of N 4
  EXPECT_EQ(textsOf(pic.calls)[0], (TextAt{QStringLiteral("3."), 20 * 356, 2985}));
  EXPECT_EQ(span(pic.callsOf(Kind::Line)[1]), span(2000, 2880, 12260, 2880));

  // Class centres through "#.###".
  one.lowerEdge = 0;
  one.width = 0.5;
  RecordingPicture frac(6930, 3612);
  drawGroupChart(frac, one, ChartDraw::Redraw);
  EXPECT_EQ(frac.texts().front(), QStringLiteral(".25"));

  EXPECT_EQ(groupDistCaption(1), QStringLiteral("群 1の分布"));
  EXPECT_EQ(groupDistLabel(12), QStringLiteral("群 12"));
}

// The windows after a report of item 2 grouped by item 1: group 1 holds
// 1, 2, 3, 4, group 2 holds 3 and 5 (records 5 and 6).
class GroupDistWindows : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  RecordingMainWindow* main = nullptr;
  RecordingWindows* windows = nullptr;
  std::vector<PictureCall> log;
  double now = 1000;

  void SetUp() override { open({{"1", "1", "1"}, {"2", "1", "2"}, {"3", "1", "3"}, {"4", "1", "4"}, {"5", "2", "3"}, {"6", "2", "5"}}); }
  void open(std::vector<std::vector<std::string>> recs) {
    d = std::make_unique<Doc>(std::vector<int>{4, 4, 6}, std::move(recs));
    p = &d->p;
    p->store.curItem = 2;
    main = install(p->mainWindow, std::make_unique<RecordingMainWindow>(*p));
    windows = installRecordingWindows(*p);
  }
  void TearDown() override {
    guard.reset();
    MDIForm1::unload(*p, true);
    settle();
    delete frmBMP::existing(*p);
    groupDistSet(*p) = {};
  }
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void report() {
    GroupMeansRequest r = groupMeansRange(*p);
    r.grpItem = 1;
    r.folder = d->dir.path();
    r.fresh = true;
    const GroupMeansRun run = groupMeans(*p, r, {});
    ASSERT_EQ(run.end, AnalysisEnd::Done);
    drawGroupDistributions(*p, run.handOvers);
  }
  frmMDIST* win(int g) const { return groupDistSet(*p).distWin[static_cast<size_t>(g)]; }
  std::vector<frmMDIST*> charts() const {
    std::vector<frmMDIST*> out;
    if (MDIForm1* m = MDIForm1::current(*p))
      for (QMdiSubWindow* s : m->area()->subWindowList())
        if (auto* w = dynamic_cast<frmMDIST*>(s->widget())) out.push_back(w);
    return out;
  }
  std::array<double, 31>& parm() const { return groupDistSet(*p).h.dblParm; }
  // What is said from here on, in spoken.
  void listen() {
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }
  QStringList spoken;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
};

TEST_F(GroupDistWindows, TheReportsWindows) {
  report();
  MDIForm1* m = MDIForm1::current(*p);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral("項目 2:item2"));
  ASSERT_EQ(charts().size(), 2u);
  EXPECT_EQ(win(1)->windowTitle(), QStringLiteral("群 1の分布"));
  EXPECT_EQ(win(2)->windowTitle(), QStringLiteral("群 2の分布"));
  EXPECT_EQ(win(2)->Label1->text(), QStringLiteral("群 2"));
  EXPECT_EQ(win(2)->group(), 2);
  // Each chart's title bar shows its title and no logo of the toolkit: its
  // icon is there and empty.
  for (QMdiSubWindow* s : m->area()->subWindowList()) {
    const QImage icon = s->windowIcon().pixmap(16, 16).toImage();
    ASSERT_FALSE(icon.isNull()) << s->windowTitle().toStdString();
    bool blank = true;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) blank = blank && qAlpha(icon.pixel(x, y)) == 0;
    EXPECT_TRUE(blank) << s->windowTitle().toStdString();
  }
  // The active chart's menus stand in the parent's menu bar.
  m->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(win(1)->parentWidget()));
  EXPECT_EQ(m->menuBar()->actions(), win(1)->menuBarActions());
  EXPECT_EQ(m->menuBar()->actions().last()->text(), QStringLiteral("終了(&E)"));

  // A second report draws over the same windows.
  win(1)->Picture1->setLog(&log);
  report();
  EXPECT_EQ(charts().size(), 2u);
  EXPECT_TRUE(callsOf(log, Kind::Clear).empty());
  EXPECT_EQ(textsOf(log).back().text, QStringLiteral("N=4  m=2.5  SD=1.11803398874989"));
}

TEST_F(GroupDistWindows, KeysAndTheMenuBarByKeyboard) {
  report();
  MDIForm1* m = MDIForm1::current(*p);
  listen();
  p->talkLevel = 1;
  m->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  m->area()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(win(2)->parentWidget()));
  win(2)->Picture1->setFocus();
  spoken.clear();
  QTest::keyClick(win(2)->Picture1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(std::any_of(spoken.begin(), spoken.end(), [](const QString& t) { return t.endsWith(QStringLiteral("群 2の分布")); }))
      << spoken.join(u'|').toStdString();
  // Alt reaches the chart's menus in the parent's bar.
  QTest::keyPress(win(2)->Picture1, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(win(2)->Picture1, Qt::Key_Alt, Qt::NoModifier);
  ASSERT_TRUE(m->menuBar()->activeAction());
  EXPECT_EQ(m->menuBar()->activeAction(), win(2)->mnuWIND->menuAction());
}

// After the report the graphs are the keyboard's: their parent comes
// forward naming the first graph, Ctrl+Tab names the next, the menu bar is
// heard as the arrows walk it, ｸﾞﾗﾌ保存 saves the picture and says so, and
// Esc ends the graphs.
TEST_F(GroupDistWindows, TheGraphsByKeyboard) {
  report();
  MDIForm1* m = MDIForm1::current(*p);
  listen();
  fakeOutside(*p).clock = [this] { return now += 1; };
  p->talkLevel = 1;
  focusGroupDistributions(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  EXPECT_EQ(spoken.join(u'|'), QStringLiteral("項目 2:item2､群 1の分布"));
  EXPECT_EQ(QApplication::focusWidget(), win(1)->Picture1);

  spoken.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->area()->activeSubWindow()->widget() == win(2); }, test::kWaitMs));
  EXPECT_EQ(spoken.join(u'|'), QStringLiteral("群 2の分布"));

  // Alt, then Right to ｸﾞﾗﾌ保存, each entry heard; Enter opens the save window.
  spoken.clear();
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
  for (int i = 0; i < 7; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(spoken.join(u'|'), QStringLiteral("ｳｲﾝﾄﾞｳ|縮尺率統一|縦拡|縦縮|横縮|横拡|横分割数|ｸﾞﾗﾌ保存"));
  const QString path = d->dir.path() + QStringLiteral("/chart.bmp");
  QTimer::singleShot(0, [&] {
    frmBMP* b = frmBMP::existing(*p);
    ASSERT_TRUE(b);
    ASSERT_TRUE(QTest::qWaitForWindowActive(b, test::kWaitMs));
    for (int i = 0; i < 6 && QApplication::focusWidget() != b->Text1; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), b->Text1);
    QTest::keyClicks(b->Text1, path);
    QTest::keyClick(b->Text1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  spoken.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32),
            win(2)->Picture1->image().convertToFormat(QImage::Format_RGB32));
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("chart.bmpを保存しました､群 2の分布"));

  // Back in the graph (the window manager's return of the activation).
  m->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  QTest::keyClick(win(2)->Picture1, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(MDIForm1::current(*p));
  EXPECT_EQ(main->refreshes, std::vector<int>{0});
}

// Esc in the first graph ends them all: none of the graphs that become
// active one by one as the others go is named on the way out.
TEST_F(GroupDistWindows, EscNamesNoClosingGraph) {
  report();
  MDIForm1* m = MDIForm1::current(*p);
  listen();
  fakeOutside(*p).clock = [this] { return now += 1; };
  p->talkLevel = 1;
  focusGroupDistributions(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  ASSERT_EQ(QApplication::focusWidget(), win(1)->Picture1);
  spoken.clear();
  QTest::keyClick(win(1)->Picture1, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(MDIForm1::current(*p));
  for (const QString& s : spoken) EXPECT_FALSE(s.contains(QStringLiteral("の分布"))) << s.toStdString();
}

// ｸﾞﾗﾌ保存 chosen from the menu bar by its keys opens the save window over
// the bar: whether the user saves or cancels, the return is heard by the
// graph's name, and the keys after it act in the graph at once, heard: no
// Tab first to win the keyboard back from the bar.
TEST_F(GroupDistWindows, AfterTheSaveWindowTheKeysActInTheGraph) {
  const QString path = d->dir.path() + QStringLiteral("/chart.bmp");
  struct Case {
    const char* name;
    bool save;
    QString heard;  // the return
  } cases[] = {
      {"Esc", false, QStringLiteral("群 2の分布")},
      {"ｷｬﾝｾﾙ", false, QStringLiteral("群 2の分布")},
      {"実行", true, QStringLiteral("chart.bmpを保存しました､群 2の分布")},
  };
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    report();
    MDIForm1* m = MDIForm1::current(*p);
    p->talkLevel = 1;
    p->talkInterval = 0;
    focusGroupDistributions(*p);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
    strike(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->area()->activeSubWindow()->widget() == win(2); }, test::kWaitMs));
    // Alt, Right to ｸﾞﾗﾌ保存, Enter: the save window, modal, from inside the bar.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::NoModifier);
    for (int i = 0; i < 7; ++i) strike(Qt::Key_Right);
    ASSERT_EQ(m->menuBar()->activeAction(), win(2)->mnuBSAVE);
    bool answered = false;
    QTimer::singleShot(0, [&] {
      frmBMP* b = frmBMP::existing(*p);
      ASSERT_TRUE(b);
      ASSERT_TRUE(QTest::qWaitForWindowActive(b, test::kWaitMs));
      answered = true;
      if (c.save) b->Text1->setText(path);
      if (std::string(c.name) != "Esc") (c.save ? b->Command1 : b->Command2)->setFocus(Qt::TabFocusReason);
      // The key closes the save window; the window manager hands the
      // keyboard back to the graphs, where the key comes up.
      const Qt::Key k = std::string(c.name) == "Esc" ? Qt::Key_Escape : Qt::Key_Return;
      QTest::keyPress(QApplication::focusWidget(), k);
      ASSERT_FALSE(b->isVisible());
      if (!m->isActiveWindow()) m->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
      QTest::keyRelease(QApplication::focusWidget(), k);
    });
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(answered);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QFile::exists(path), c.save);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), win(2)->Picture1)
        << QApplication::focusWidget()->metaObject()->className();
    ASSERT_FALSE(spoken.isEmpty());
    EXPECT_EQ(spoken.last(), c.heard);
    // Each key after the return acts in the graph, heard.
    spoken.clear();
    strike(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    settle();
    EXPECT_EQ(spoken.join(u'|'), QStringLiteral("群 2の分布"));
    spoken.clear();
    strike(Qt::Key_Tab);
    settle();
    EXPECT_EQ(m->area()->activeSubWindow()->widget(), win(1));
    EXPECT_EQ(spoken.join(u'|'), QStringLiteral("群 1の分布"));
    // Esc ends the graphs (no window of the program is left for its release).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(MDIForm1::current(*p));
    QFile::remove(path);
    spoken.clear();
    groupDistSet(*p) = {};
  }
}

TEST_F(GroupDistWindows, MenusChangeTheScales) {
  report();
  frmMDIST* w = win(1);
  struct Case {
    const char* name;
    QAction* frmMDIST::*entry;
    double n, f, xUnit;           // before
    double wantN, wantF, wantX;  // after
    int beeps;
  };
  const Case cases[] = {
      {"縦拡", &frmMDIST::mnuML, 15, 1, 10, 15, 1.2, 10, 0},
      {"縦縮", &frmMDIST::mnuMD, 15, 1, 10, 15, 0.8, 10, 0},
      {"縦縮 to 0.2 after steps", &frmMDIST::mnuMD, 15, 1 - 0.2 - 0.2 - 0.2, 10, 15, 0.2, 10, 1},
      {"縦縮 below 0.2", &frmMDIST::mnuMD, 15, 0.2, 10, 15, 0.2, 10, 1},
      {"横縮", &frmMDIST::mnuYS, 15, 1, 10, 15, 1, 9, 0},
      {"横縮 at 1", &frmMDIST::mnuYS, 15, 1, 1, 15, 1, 1, 0},
      {"横拡", &frmMDIST::mnuYK, 15, 1, 10, 15, 1, 11, 0},
      {"横拡 at 100", &frmMDIST::mnuYK, 15, 1, 100, 15, 1, 100, 0},
      {"増加", &frmMDIST::mnuDUP, 15, 1, 10, 16, 1.2, 10, 0},
      {"増加 at 30", &frmMDIST::mnuDUP, 30, 1, 10, 30, 1.2, 10, 1},
      {"減少", &frmMDIST::mnuDDN, 15, 1, 10, 14, 1.2, 10, 0},
      {"減少 at 2", &frmMDIST::mnuDDN, 2, 1, 10, 2, 1.2, 10, 1},
  };
  for (const Case& c : cases) {
    parm()[4] = c.n;
    parm()[5] = c.f;
    w->xUnit = c.xUnit;
    log.clear();
    w->Picture1->setLog(&log);
    d->beeps = 0;
    (w->*c.entry)->trigger();
    EXPECT_EQ(parm()[4], c.wantN) << c.name;
    EXPECT_DOUBLE_EQ(parm()[5], c.wantF) << c.name;
    EXPECT_EQ(w->xUnit, c.wantX) << c.name;
    EXPECT_EQ(d->beeps, c.beeps) << c.name;
    // Redrawn with what was set: a class tick each, the axis in xUnit.
    ASSERT_FALSE(log.empty()) << c.name;
    EXPECT_EQ(log.front().kind, Kind::Clear) << c.name;
    const std::vector<PictureCall> lines = callsOf(log, Kind::Line);
    EXPECT_EQ(lines.size(), static_cast<size_t>(c.wantN) + 12) << c.name;
    EXPECT_DOUBLE_EQ(lines.at(1).to.x(), 613 * c.wantX) << c.name;
  }
  EXPECT_EQ(win(2)->xUnit, 10);  // xUnit is the window's own
  // n and f are shared: the other window's next redraw uses them.
  parm()[4] = 20;
  log.clear();
  win(2)->Picture1->setLog(&log);
  win(2)->mnuML->trigger();
  EXPECT_EQ(callsOf(log, Kind::Line).size(), 32u);
}

TEST_F(GroupDistWindows, ARedrawShowsEditsButKeepsTheReportsStatistics) {
  report();
  // Record 4 moves from 4 to 1 in the working record: the redraw writes
  // it and reads it back.
  loadWIN(*p, 4);
  p->store.curREC = 4;
  storeItemBytes(*p, p->store.curRow(), 2, "1");
  frmMDIST* w = win(1);
  w->Picture1->setLog(&log);
  w->mnuML->trigger();
  EXPECT_EQ(itemText(*p, getREC(*p, 4), 2).trimmed(), QStringLiteral("1"));
  const std::vector<PictureCall> boxes = callsOf(log, Kind::FilledBox);
  ASSERT_EQ(boxes.size(), 15u);
  // Range 1..5 in 15 classes: 1 now twice (50 % of the report's N 4, at f
  // 1.2), 4 gone from class 12.
  const double base = chartBase(*w->Picture1) * 15.0;
  EXPECT_DOUBLE_EQ(boxes[0].from.y() - boxes[0].to.y(), 1.2 * 750);
  EXPECT_DOUBLE_EQ(boxes[11].from.y() - boxes[11].to.y(), 0);
  EXPECT_DOUBLE_EQ(boxes[0].from.y(), base);
  EXPECT_EQ(textsOf(log).back().text, QStringLiteral("N=4  m=2.5  SD=1.118034"));
}

// Whether the picture is drawn at x on the base line (pixels are the point
// here: the windows of a common scale are drawn as they are made).
bool inkedOnBase(frmMDIST* w, double x) {
  PictureBox& pic = *w->Picture1;
  const double y = chartBase(pic) * 15.0;
  return pic.point(x, y) != pic.point(x, y - 600);
}

TEST_F(GroupDistWindows, CommonScale) {
  report();
  // The axis of xUnit 10 ends at 6130 twips; of 12 at 7356.
  EXPECT_TRUE(inkedOnBase(win(1), 6000));
  EXPECT_FALSE(inkedOnBase(win(1), 6500));
  win(1)->xUnit = 12;
  win(2)->xUnit = 30;
  parm()[4] = 10;
  parm()[5] = 1.4;
  QPointer<frmMDIST> old1 = win(1), old2 = win(2);
  old1->mnuNX->trigger();
  settle();
  EXPECT_FALSE(old1);
  EXPECT_FALSE(old2);
  MDIForm1* m = MDIForm1::current(*p);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->windowTitle(), QStringLiteral("項目 2:item2"));
  const std::vector<frmMDIST*> now = charts();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0]->windowTitle(), QStringLiteral("群 1の分布"));
  EXPECT_EQ(now[1]->windowTitle(), QStringLiteral("群 2の分布"));
  for (frmMDIST* w : now) {
    EXPECT_EQ(w->xUnit, 10);  // their own unit starts afresh
    EXPECT_TRUE(inkedOnBase(w, 6500)) << w->windowTitle().toStdString();
  }
  // n and f stay as they were chosen.
  EXPECT_EQ(parm()[4], 10);
  EXPECT_EQ(parm()[5], 1.4);
  // Tiled one above the other.
  const QRect a = now[0]->parentWidget()->geometry(), b = now[1]->parentWidget()->geometry();
  EXPECT_EQ(a.top(), 0);
  EXPECT_GT(b.top(), a.top());
  EXPECT_EQ(a.width(), b.width());
  // A new window zooms on its own from 10.
  now[0]->mnuYK->trigger();
  EXPECT_EQ(now[0]->xUnit, 11);
}

TEST_F(GroupDistWindows, Arrangement) {
  report();
  MDIForm1* m = MDIForm1::current(*p);
  m->resize(900, 600);
  QMdiSubWindow* a = dynamic_cast<QMdiSubWindow*>(win(1)->parentWidget());
  QMdiSubWindow* b = dynamic_cast<QMdiSubWindow*>(win(2)->parentWidget());
  win(1)->mnuVD->trigger();  // side by side
  EXPECT_EQ(a->geometry().top(), b->geometry().top());
  EXPECT_GT(b->geometry().left(), a->geometry().left());
  // アイコンの整列: the minimised windows in a row along the bottom.
  a->showMinimized();
  b->showMinimized();
  a->move(300, 40);
  b->move(10, 200);
  win(2)->mnuICON->trigger();
  const int bottom = m->area()->viewport()->height();
  EXPECT_EQ(a->geometry().bottom() + 1, bottom);
  EXPECT_EQ(b->geometry().bottom() + 1, bottom);
  EXPECT_EQ(a->geometry().left(), 0);
  EXPECT_EQ(b->geometry().left(), a->geometry().right() + 1);
}

TEST_F(GroupDistWindows, CommonScaleBeyondSixteenBits) {
  open({{"1", "1", "40000"}, {"2", "1", "0"}, {"3", "2", "-40000"}});
  report();
  EXPECT_EQ(parm()[1], 40000);
  EXPECT_EQ(parm()[2], -40000);
  win(1)->mnuNX->trigger();
  settle();
  EXPECT_EQ(groupDistSet(*p).h.lgDataMax, 40000);
  EXPECT_EQ(groupDistSet(*p).h.lgDataMin, -40000);
  EXPECT_TRUE(d->tinAsked.empty());
  // A redraw keeps the range too: the first and last class centres lie
  // 80000 / 15 / 30 inside the extremes.
  frmMDIST* w = charts().at(0);
  w->Picture1->setLog(&log);
  w->mnuML->trigger();
  const std::vector<TextAt> t = textsOf(log);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0].text, QStringLiteral("-39822.222"));
  EXPECT_EQ(t[1].text, QStringLiteral("39822.222"));
}

TEST_F(GroupDistWindows, SaveWritesThisWindowsPicture) {
  report();
  frmMDIST* w = win(2);
  const QString path = d->dir.path() + QStringLiteral("/chart.bmp");
  struct Case {
    const char* name;
    bool save;
  } cases[] = {{"ｷｬﾝｾﾙ", false}, {"close box", false}, {"実行", true}};
  for (const Case& c : cases) {
    QTimer::singleShot(0, [&] {
      frmBMP* b = frmBMP::existing(*p);
      ASSERT_TRUE(b);
      ASSERT_TRUE(QTest::qWaitForWindowActive(b, test::kWaitMs));
      if (!c.save) {
        if (std::string(c.name) == "close box")
          b->close();
        else
          QTest::keyClick(b->Command2, Qt::Key_Return);
        return;
      }
      b->Text1->setText(path);
      QTest::keyClick(b->Command1, Qt::Key_Return);
    });
    w->mnuBSAVE->trigger();
    EXPECT_EQ(p->opMode, QStringLiteral("MDIST")) << c.name;
    EXPECT_EQ(QFile::exists(path), c.save) << c.name;
  }
  const QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w->Picture1->image().convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(saved.convertToFormat(QImage::Format_RGB32), win(1)->Picture1->image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(GroupDistWindows, PrintAndItsFailure) {
  report();
  auto rec = std::make_shared<RecordingPrintBackend>();
  setPrintBackend(*p, rec);
  frmMDIST* w = win(1);
  p->talkLevel = 1;
  listen();
  w->mnuP->trigger();
  ASSERT_EQ(rec->printed().size(), 1u);
  // The end of the print is heard.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spoken.contains(QStringLiteral("印刷終了しました")); }, test::kWaitMs))
      << spoken.join(u'|').toStdString();
  EXPECT_EQ(rec->printed()[0]->pages, 1);
  ASSERT_EQ(rec->printed()[0]->items.size(), 1u);
  EXPECT_EQ(rec->printed()[0]->items[0].kind, RecordingPrintBackend::Item::Kind::Image);
  EXPECT_TRUE(w->Picture1->picture().isNull());
  EXPECT_TRUE(d->messages.empty());

  rec->failAtCall = rec->calls + 1;
  d->beeps = 0;
  spoken.clear();
  w->mnuP->trigger();
  EXPECT_EQ(rec->printed().size(), 1u);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0], std::make_pair(QStringLiteral("プリンタエラーです。プリンタをチェックしてください"),
                                           QStringLiteral("プリンタエラー")));
  EXPECT_EQ(d->beeps, 1);
  EXPECT_FALSE(w->Picture1->picture().isNull());  // the copy stays behind
  test::settle();
  EXPECT_FALSE(spoken.contains(QStringLiteral("印刷終了しました"))) << "a failed print was heard as ended";
}

TEST_F(GroupDistWindows, ResultsFileAndFinish) {
  report();
  const QString path = d->dir.path() + QStringLiteral("/KEKKA.TXT");
  p->store.outPath = d->dir.path() + QStringLiteral("/none.txt");
  win(1)->mnuKEKKA->trigger();
  EXPECT_EQ(p->opMode, QStringLiteral("MDIST"));
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first, p->store.outPath + QStringLiteral(" を開けません。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"));

  win(2)->mnuESC->trigger();
  settle();
  EXPECT_EQ(main->refreshes, std::vector<int>{0});
  EXPECT_FALSE(MDIForm1::current(*p));
  EXPECT_FALSE(win(1));
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(GroupDistWindows, ClosingTheChartsKeepsTheReferenceFiles) {
  const QString ref = d->path(QStringLiteral("ref.txt"));
  const ItemLayout L = makeLayout({4, 6});
  writeDataFile(ref, L, recordBytes(L, {"1", "abc"}));
  windows->onChooser = [&](const ChooserRequest&) {
    if (refFileacs(*p, ref) != RefResult::Added) p->refs.refStatus = QStringLiteral("tyusi");
  };
  MDIForm1::instance(*p)->addReference(false);
  ASSERT_EQ(p->refs.refCount, 1);
  report();
  ASSERT_EQ(charts().size(), 2u);
  // 終了 closes the charts only.
  win(1)->mnuESC->trigger();
  settle();
  MDIForm1* m = MDIForm1::current(*p);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isVisible());
  EXPECT_TRUE(charts().empty());
  EXPECT_EQ(p->refs.refCount, 1);
  ASSERT_TRUE(m->refForm(1));
  EXPECT_EQ(m->area()->subWindowList().size(), 1);
  EXPECT_EQ(m->windowTitle(), QStringLiteral("参照ファイル"));
  EXPECT_EQ(m->menuBar()->actions().last()->text(), QStringLiteral("参照終了"));

  // And the other way round: closing the reference files leaves the charts.
  report();
  MDIForm1::unloadAll(*p);
  settle();
  EXPECT_EQ(p->refs.refCount, 0);
  ASSERT_TRUE(MDIForm1::current(*p));
  EXPECT_EQ(charts().size(), 2u);
  EXPECT_EQ(MDIForm1::current(*p)->area()->subWindowList().size(), 2);
}

}  // namespace
}  // namespace vok::test
