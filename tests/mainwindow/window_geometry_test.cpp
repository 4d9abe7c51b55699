// Every window the main window's menus open, and the windows those windows
// open, looked at as a person sees it on a 1024 x 768 screen: the window
// fits the screen and stands on it, each visible control lies inside the
// window's client area, and no two controls side by side cover one another
// (a control standing on another one, such as a label on a picture, lies
// wholly inside it). Pictures of the windows are kept as
// test artefacts for a reviewer.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTableView>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "datatools/DataWindows.h"
#include "design/DesignWindows.h"
#include "editing/EditingWindows.h"
#include "editing/MDIForm1.h"
#include "files/FilesWindows.h"
#include "form1_fixture_test.h"
#include "mainwindow/Menu.h"
#include "root/Composition.h"
#include "platform/Codec.h"
#include "postal/FrmHAGAKItate.h"
#include "postal/PostalMenus.h"
#include "postal/postal_fixture.h"
#include "postal/frmHAGAKI.h"
#include "printing/PrintingState.h"
#include "scoring/ScoringMenus.h"
#include "stats/StatsMenus.h"
#include "stats/StatsPort.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/descriptive/frmMDIST.h"
#include "stats/frmKEKKA.h"
#include "stats/frmOUTF.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "stats/multivariate/frmFDSP.h"
#include "views/ViewsWindows.h"
#include "waveform/FrmFrir.h"
#include "waveform/frmHOKAN.h"

namespace vok::test {
namespace {

constexpr int kGeometryScreenW = 1024, kGeometryScreenH = 768;
// The window manager's title bar above a window's client area.
constexpr int kGeometryTitleBar = 30;
constexpr int kTouch = 2;

// Controls placed as they are by design.
struct ByDesign {
  const char* window;   // its name or its caption
  const char* control;  // a prefix of the name, or the class
  const char* why;
};
const ByDesign kGeometryByDesign[] = {
    {"frmDISK", "Text1", "below the client area until the user enlarges the window"},
    {"frmDISK", "cmdNOTVOK", "below the client area until the user enlarges the window"},
    {"frmDISK", "Command2", "below the client area until the user enlarges the window"},
    {"frmLAYOUT", "Shape", "the paper outlines of the layout, drawn across one another"},
    {"frmLAYOUT", "Command3", "the previous and next record buttons stand half over each other"},
    {"記入項目の指定", "QTableWidget", "the item names run on to the right of the view"},
    {"frmDISP", "Grid1", "the item names' column is a hundred characters wide, run on to the right of the view"},
};

bool byDesign(const QWidget* window, const QWidget* w) {
  for (const ByDesign& d : kGeometryByDesign)
    if ((window->objectName() == QString::fromUtf8(d.window) || window->windowTitle() == QString::fromUtf8(d.window)) &&
        (w->objectName().startsWith(QLatin1String(d.control)) ||
         QLatin1String(w->metaObject()->className()) == QLatin1String(d.control)))
      return true;
  return false;
}

// A widget that only holds other controls: its children are looked at.
bool isContainer(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w) ||
      qobject_cast<const QTabWidget*>(w))
    return true;
  const char* cls = w->metaObject()->className();
  return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0;
}

// The visible controls under parent, as rectangles in window coordinates,
// grouped by the container that holds them.
void collect(QWidget* window, QWidget* parent, std::vector<std::vector<QWidget*>>& groups) {
  std::vector<QWidget*> here;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || !w->isVisible() || w->size().isEmpty()) continue;
    // Qt's own parts.
    if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QSizeGrip*>(w)) continue;
    if (byDesign(window, w)) continue;
    here.push_back(w);
    if (isContainer(w)) collect(window, w, groups);
  }
  if (!here.empty()) groups.push_back(std::move(here));
}

QRect inWindow(QWidget* window, QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

QString geometryNameOf(const QWidget* w) {
  QString s = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) s += QLatin1Char(' ') + b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) s += QLatin1Char(' ') + l->text().left(12);
  return s;
}

// What is wrong with a window's geometry, one line per fault.
QStringList geometryFaults(QWidget* window) {
  QStringList faults;
  QSize frame = window->frameGeometry().size();
  if (frame == window->size()) frame.rheight() += kGeometryTitleBar;  // no window manager here
  if (frame.width() > kGeometryScreenW || frame.height() > kGeometryScreenH)
    faults << QStringLiteral("window %1x%2 larger than the screen").arg(frame.width()).arg(frame.height());
  // Where it stands: above the screen's bottom edge and not off its top or
  // left (the test's screen may be narrower than the one the sizes are for).
  const QRect at = window->frameGeometry();
  if (window->isWindow() && window->screen()) {
    const QRect screen = window->screen()->availableGeometry();
    if (at.top() < screen.top() || at.left() < screen.left() || at.bottom() > screen.bottom())
      faults << QStringLiteral("window at %1,%2 %3x%4 off the screen %5x%6")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(at.width())
                    .arg(at.height())
                    .arg(screen.width())
                    .arg(screen.height());
  }
  std::vector<std::vector<QWidget*>> groups;
  collect(window, window, groups);
  const QRect client = window->rect();
  for (const auto& g : groups) {
    for (QWidget* w : g) {
      const QRect r = inWindow(window, w);
      if (!client.contains(r))
        faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the window")
                      .arg(geometryNameOf(w))
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(r.height());
      for (QWidget* o : g) {
        if (o <= w) continue;
        const QRect q = inWindow(window, o);
        // Edges that touch by a pixel or two (positions rounded from
        // twips) draw nothing over one another.
        const QRect both = r.intersected(q);
        if (both.width() > kTouch && both.height() > kTouch && !r.contains(q) && !q.contains(r))
          faults << QStringLiteral("%1 and %2 overlap").arg(geometryNameOf(w), geometryNameOf(o));
      }
    }
  }
  // A table of a few columns shows them all, none scrolled out of view.
  for (QTableView* t : window->findChildren<QTableView*>())
    if (t->isVisible() && !byDesign(window, t) && t->model() && t->model()->columnCount() <= 6 &&
        t->horizontalScrollBar()->maximum() > 0)
      faults << QStringLiteral("%1 does not show all its columns").arg(geometryNameOf(t));
  return faults;
}

class WindowGeometry : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installSubsystemWindows(p);
  }

  // The top-level windows on the screen, but the main window and its view.
  QSet<QWidget*> shownWindows() const {
    QSet<QWidget*> s;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != f && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
          w->objectName() != QLatin1String("frmSHEET"))
        s.insert(w);
    return s;
  }
};

// Entries left out of the walk, and why.
const char* const kNotWalked[] = {
    "mnuEND",      // ends the program
    "mnuDel",      // deletes the open file
    "mnuDiscard",  // puts the backup in place of the file
    "makeSC",      // writes a shortcut on the desktop
    "mnuenddoc",   // feeds the printer
    "mnuFbt",      // makes the file read-only, and every later command refuses
};

// Whether the walk chooses the entry: a command the user can choose, not
// left out above.
bool walked(const MenuEntry& m) {
  if (m.flags & (kMenuSeparator | kMenuSubmenu | kMenuHidden | kMenuNoCommand)) return false;
  if (!*m.parent && !(m.flags & kMenuTopCommand)) return false;
  return std::none_of(std::begin(kNotWalked), std::end(kNotWalked),
                      [&](const char* n) { return qstrcmp(m.name, n) == 0; });
}

// The walk runs an entry at a time, each in a test of its own (a menu's
// windows together took several CPU-seconds under the sanitizers): the
// entries the walk chooses, in the bar's order.
std::vector<std::string> walkedEntries() {
  std::vector<std::string> out;
  for (const MenuEntry& m : mainMenuTree())
    if (walked(m)) out.push_back(m.name);
  return out;
}

// The windows of the main window's menus, looked at as they open, a modal
// one from inside its own wait, and closed again. Each window is looked at
// once, and a picture of it kept.
class WindowGeometryWalk : public WindowGeometry {
 protected:
  // The tests' small postal dictionary: the address window looks the same
  // with it, and reading the installed one (4 MB) took most of its look
  // under the sanitizers.
  UsePostalFixture smallPostalDictionary;
  QStringList faults;
  QSet<QString> looked;
  QString entry;  // how the windows now looked at were opened

  void SetUp() override {
    WindowGeometry::SetUp();
    open({4, 6, 4, 4, 4, 4}, {"0001alpha  12  15  11  13", "0002beta   14  16  12  15", "0003gamma  11  18  10  14",
                              "0004delta  17  13  16  12"});
    // The character sizes the running program has: measured on the sheet's font.
    existingWindow<frmSHEET>(p)->measure(p.charW, p.rowH);
    fakeOutside(p).onQuit = [](int) {};
    QDir().mkpath(shots);
    QObject::connect(&modal, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == f) return;
      look(m);
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    });
    modal.start(5);
    initial = QApplication::topLevelWidgets();
  }
  void TearDown() override {
    modal.stop();
    // The speech window goes as the program lets it go, not twice.
    p.agentWindow.reset();
    // The windows the walk made go with it.
    QList<QPointer<QWidget>> made;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!initial.contains(w)) made << w;
    for (const QPointer<QWidget>& w : made) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowGeometry::TearDown();
  }

  void look(QWidget* w) {
    const QString key = w->objectName() + w->windowTitle();
    if (looked.contains(key)) return;
    looked.insert(key);
    QApplication::processEvents();
    for (const QString& fault : geometryFaults(w))
      faults << entry + QStringLiteral(": ") + w->objectName() + QStringLiteral(" ") + w->windowTitle() +
                    QStringLiteral(": ") + fault;
    w->grab().save(shots + QLatin1Char('/') + entry + QLatin1Char('_') + w->objectName() + QStringLiteral(".png"));
  }

 private:
  const QString shots = QStringLiteral(VOK_ARTIFACT_DIR) + QStringLiteral("/windows");
  QTimer modal;
  QWidgetList initial;
};

class WindowGeometryOfAnEntry : public WindowGeometryWalk, public ::testing::WithParamInterface<std::string> {};

// An entry the walk chooses, and every window it opens.
TEST_P(WindowGeometryOfAnEntry, EveryWindowFitsTheScreenAndKeepsItsControlsApart) {
  const QSet<QWidget*> before = shownWindows();
  entry = QString::fromStdString(GetParam());
  QAction* a = f->menuAction(entry);
  ASSERT_TRUE(a) << "no entry " << GetParam();
  if (!a->isEnabled() || f->menuWiring(entry) != Form1::Wiring::Command) GTEST_SKIP() << "not a command with a file open";
  a->trigger();
  QApplication::processEvents();
  for (QWidget* w : shownWindows()) {
    if (before.contains(w)) continue;
    look(w);
    w->close();
    if (w->isVisible()) w->hide();
  }
  EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
  RecordProperty("looked", QStringList(looked.values()).join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(TheMainMenus, WindowGeometryOfAnEntry, ::testing::ValuesIn(walkedEntries()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The main window, and windows that other windows open: the postcard
// windows of the label run, the vertical one by the horizontal one's switch.
TEST_F(WindowGeometryWalk, TheMainWindowAndThePostcardsFitTheScreenAndKeepTheirControlsApart) {
  entry = QStringLiteral("main");
  look(f);
  entry = QStringLiteral("postcards");
  p.postal->showPostcards({1, 1, 1, 0});
  QApplication::processEvents();
  if (frmHAGAKI* h = frmHAGAKI::existing(p); h && h->isVisible()) {
    look(h);
    h->Command1->click();
    QApplication::processEvents();
  }
  FrmHAGAKItate* v = FrmHAGAKItate::existing(p);
  ASSERT_TRUE(v && v->isVisible());
  look(v);
  v->close();
  EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}

// A results file holding a factor analysis of three labelled variables.
std::string factorReport() {
  const Table A(3, std::vector<double>{0.5, -0.25});
  RowForm form;
  for (int i = 1; i <= 3; ++i) form.labels.push_back(QStringLiteral("r%1").arg(i).leftJustified(10, u'_'));
  QStringList L{QStringLiteral("Non-iterated estimates of factor loadings")};
  L << printLoadings(A, std::vector<double>(3, 0.3), form);
  return textToSjis(L.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The windows that other windows open: the series window's results, the
// factor plot with its table in the results viewer, and the group means'
// distribution graphs. Each fits the screen, keeps its controls apart and
// stands on the screen, also where it opens directly under a window that
// reaches down to the screen's bottom edge.
TEST_F(WindowGeometry, WindowsOpenedFromOtherWindowsFitAndStayOnTheScreen) {
  open({4, 4, 6}, {"0001   1  12.5", "0002   1  14.0", "0003   2  11.0", "0004   2  17.5", "0005   1  13.0",
                   "0006   2  15.5", "0007   1  12.0", "0008   2  16.0"});
  QStringList faults;
  auto look = [&](QWidget* w, const QString& what) {
    ASSERT_TRUE(w && w->isVisible()) << what.toStdString();
    QApplication::processEvents();
    for (const QString& fault : geometryFaults(w)) faults << what + QStringLiteral(": ") + fault;
  };
  const QRect screen = f->screen()->availableGeometry();

  // The series window low on the screen, as a window manager may open it;
  // each result window opens under it.
  p.store.curItem = 2;
  f->menuAction(QStringLiteral("mnuFR"))->trigger();
  FrmFrir* series = FrmFrir::existing(p);
  ASSERT_TRUE(series);
  series->move(0, screen.bottom() - series->frameGeometry().height() - 10);
  look(series, QStringLiteral("series"));
  struct Result {
    QAction* entry;
    const char* answer;
    const char* what;
  } results[] = {{series->mnuIH, "3", "moving average"}, {series->mnuFrir, "", "Fourier"}};
  for (const Result& r : results) {
    if (*r.answer) tp.dialogs->tinAnswers.push_back(QString::fromUtf8(r.answer));
    r.entry->trigger();
    frmHOKAN* h = series->resultWindow();
    look(h, QString::fromUtf8(r.what));
    if (h) {
      EXPECT_EQ(h->frameGeometry().left(), series->frameGeometry().left()) << r.what;
    }
  }
  series->unload();

  // The factor plot draws a results file and shows its table in the viewer.
  const QString kekka = tp.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(kekka, factorReport());
  frmFDSP* plot = frmFDSP::instance(p);
  plot->show();
  plot->Text1->setText(kekka);
  plot->Command1->click();
  look(plot, QStringLiteral("factor plot"));
  look(frmKEKKA::existing(p), QStringLiteral("factor table"));
  plot->close();

  // The group means report leaves a graph per group (speech off).
  mnuGMEAN_Click(p);
  frmOUTF::instance(p)->setFolder(tp.dir.path());
  tp.dialogs->tinAnswers.push_back(QStringLiteral("1"));
  frmCDMES::existing(p)->Command3->click();
  MDIForm1* graphs = MDIForm1::current(p);
  look(graphs, QStringLiteral("group graphs"));
  if (graphs) {
    for (QMdiSubWindow* sub : graphs->area()->subWindowList()) look(sub->widget(), sub->widget()->windowTitle());
  }
  MDIForm1::unload(p, true);
  delete frmCDMES::existing(p);
  delete frmOUTF::existing(p);
  delete frmKEKKA::existing(p);
  groupDistSet(p) = {};
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
}  // namespace vok::test
