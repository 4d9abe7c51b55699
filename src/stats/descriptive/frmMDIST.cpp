#include "stats/descriptive/frmMDIST.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/OpMode.h"
#include "platform/Beep.h"
#include "platform/FileSharing.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "printing/PrintingState.h"
#include "printing/WindowPrint.h"
#include "speech/DialogPort.h"
#include "speech/MenuSpeech.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "stats/descriptive/GroupDistChart.h"
#include "stats/ResultsReading.h"
#include "stats/frmBMP.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

constexpr int kMaxWindowClasses = 30;  // the windows count classes 1..30
constexpr int kPictureHeightTw = 3612;

std::map<const Program*, GroupDistSet>& sets() {
  static std::map<const Program*, GroupDistSet> s;
  return s;
}

int whole(double v) { return static_cast<int>(std::nearbyint(v)); }

// "項目 3:" and the first 20 characters of the item's name.
void nameParent(Program& p, MDIForm1* m, double item) {
  const int i = whole(item);
  const ItemLayout& L = p.store.layout;
  const QString name = i >= 0 && i <= L.itemCount ? L.itemName[static_cast<size_t>(i)].left(20) : QString();
  m->setWindowTitle(QStringLiteral("項目") + numText(static_cast<long long>(i)) + u':' + name);
}

// Names the graph that became the active one, when the user made it so
// (Ctrl+Tab, a graph closed) in the active parent.
void sayActivated(Program& p, frmMDIST* w, QMdiSubWindow* sub) {
  MDIForm1* m = MDIForm1::current(p);
  if (!sub || sub->widget() != w || groupDistSet(p).drawing || !m || !m->isActiveWindow()) return;
  talkActive(p, w->windowTitle());
}

frmMDIST* newWindow(Program& p) {
  auto* w = new frmMDIST(p);
  MDIForm1* m = MDIForm1::instance(p);
  m->addChild(w);
  QObject::connect(m->area(), &QMdiArea::subWindowActivated, w, [&p, w](QMdiSubWindow* sub) { sayActivated(p, w, sub); });
  return w;
}

// While windows are made and drawn.
struct Drawing {
  explicit Drawing(Program& p) : s(groupDistSet(p)) { ++s.drawing; }
  ~Drawing() { --s.drawing; }
  GroupDistSet& s;
};

// The values of group k over the report's records and items.
std::optional<std::vector<double>> groupValues(Program& p, int k) {
  const std::array<double, 31>& d = groupDistSet(p).h.dblParm;
  return getGroupData(p, whole(d[6]), static_cast<int64_t>(d[7]), static_cast<int64_t>(d[8]), whole(d[3]), k);
}

// Group k's chart in n classes: bars by N, the report's N, mean and SD
// underneath.
GroupChart chartOf(const GroupHandOver& h, int k, int n, double f, const GroupClasses& c, double N, double xUnit) {
  const auto sk = static_cast<size_t>(k);
  GroupChart chart;
  chart.k = k;
  chart.classes = n;
  chart.f = f;
  chart.lowerEdge = c.lowerEdge;
  chart.width = c.width;
  chart.counts = c.count;
  chart.N = N;
  chart.xUnit = xUnit;
  chart.stats = {h.grpStat[2][sk], h.grpStat[1][sk], h.grpStat[3][sk]};
  return chart;
}

}  // namespace

GroupDistSet& groupDistSet(Program& p) { return sets()[&p]; }

void showGroupParent(Program& p) {
  MDIForm1* m = MDIForm1::instance(p);
  m->show();
}

void drawGroupDistributions(Program& p, const std::vector<GroupHandOver>& items) {
  GroupDistSet& s = groupDistSet(p);
  const Drawing drawing(p);
  for (const GroupHandOver& h : items) {
    MDIForm1* m = MDIForm1::instance(p);
    m->show();
    nameParent(p, m, h.dblParm[6]);
    s.h = h;
    const int last = whole(h.dblParm[0]);
    for (int g = 1; g <= last && g <= 30; ++g) {
      QPointer<frmMDIST>& w = s.distWin[static_cast<size_t>(g)];
      if (!w) w = newWindow(p);
      w->drawFirst(h, g);
    }
  }
}

void closeGroupDistributions(Program& p) {
  // The graphs that become active one by one as the others go are not
  // where the user is going: none is named.
  const Drawing closing(p);
  MDIForm1::closeOtherChildren(p);
}

void focusGroupDistributions(Program& p) {
  MDIForm1* m = MDIForm1::current(p);
  frmMDIST* first = nullptr;
  for (const QPointer<frmMDIST>& w : groupDistSet(p).distWin)
    if (w && !first) first = w;
  if (!m || !first) return;
  {
    const Drawing quiet(p);
    m->show();
    bringForward(m);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget())) m->area()->setActiveSubWindow(sub);
    first->setFocus();
  }
  talkMain(p, m->windowTitle() + p.talkTouten + first->windowTitle());
}

frmMDIST::frmMDIST(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmMDIST"));
  setWindowTitle(QStringLiteral("群１の分布"));
  Label1 = new QLabel(this);
  Label1->hide();
  Picture1 = new PictureBox(this, 6930, kPictureHeightTw);
  Picture1->setBackColor(SysColor::Window);
  Picture1->setForeColor(SysColor::WindowText);
  Picture1->cls();
  Picture1->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(Picture1);

  const auto action = [this](QObject* owner, const char* name, const QString& caption, auto handler) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  const auto arrangeBy = [this](int how) {
    return [this, how] {
      if (MDIForm1* m = MDIForm1::current(p_)) m->arrange(how);
    };
  };
  mnuWIND = new QMenu(QStringLiteral("ｳｲﾝﾄﾞｳ"), this);
  mnuWIND->setObjectName(QStringLiteral("mnuWIND"));
  mnuCASC = action(mnuWIND, "mnuCASC", QStringLiteral("重ねて表示"), arrangeBy(0));
  mnuHD = action(mnuWIND, "mnuHD", QStringLiteral("横割り表示"), arrangeBy(1));
  mnuVD = action(mnuWIND, "mnuVD", QStringLiteral("縦割り表示"), arrangeBy(2));
  mnuICON = action(mnuWIND, "mnuICON", QStringLiteral("アイコンの整列"), arrangeBy(3));
  mnuWIND->addActions({mnuCASC, mnuHD, mnuVD, mnuICON});
  mnuNX = action(this, "mnuNX", QStringLiteral("縮尺率統一"), [this] { unifyScale(); });
  mnuML = action(this, "mnuML", QStringLiteral("縦拡"), [this] { redraw(Change::Taller); });
  mnuMD = action(this, "mnuMD", QStringLiteral("縦縮"), [this] { redraw(Change::Shorter); });
  mnuYS = action(this, "mnuYS", QStringLiteral("横縮"), [this] { redraw(Change::Narrower); });
  mnuYK = action(this, "mnuYK", QStringLiteral("横拡"), [this] { redraw(Change::Wider); });
  mnuDV = new QMenu(QStringLiteral("横分割数"), this);
  mnuDV->setObjectName(QStringLiteral("mnuDV"));
  mnuDUP = action(mnuDV, "mnuDUP", QStringLiteral("増加"), [this] { redraw(Change::MoreClasses); });
  mnuDDN = action(mnuDV, "mnuDDN", QStringLiteral("減少"), [this] { redraw(Change::FewerClasses); });
  mnuDV->addActions({mnuDUP, mnuDDN});
  mnuBSAVE = action(this, "mnuBSAVE", QStringLiteral("ｸﾞﾗﾌ保存"), [this] { saveGraph(); });
  mnuP = action(this, "mnuP", QStringLiteral("印刷"), [this] { printGraph(); });
  mnuKEKKA = action(this, "mnuKEKKA", QStringLiteral("KEKKA.TXT表示"), [this] { showResults(); });
  mnuESC = action(this, "mnuESC", QStringLiteral("終了(&E)"), [this] { finish(); });

  // Its menus are heard as the highlight moves through them.
  for (QMenu* m : {mnuWIND, mnuDV})
    connect(m, &QMenu::hovered, this, [this](QAction* a) { talkActive(p_, menuSpeechText(a->text())); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  // Back from a window over the graphs (the save window), the graph the
  // keyboard is in is named, as Tab and Ctrl+Tab name it.
  speaking_->returned = [this](QWidget*) { talkActive(p_, windowTitle()); };
  // Esc ends the graphs as 終了 does.
  speaking_->escCloses([this] { finish(); });
  // A graph holds one picture: Tab and Shift+Tab go on to the next graph
  // and back, as Ctrl+Tab does, each heard by its name.
  speaking_->keyPress = [this, esc = speaking_->keyPress](QWidget* w, QKeyEvent* k) {
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    if (tab && (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
      if (MDIForm1* m = MDIForm1::current(p_)) {
        if (k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier))
          m->area()->activatePreviousSubWindow();
        else
          m->area()->activateNextSubWindow();
      }
      return true;
    }
    return esc && esc(w, k);
  };
  speaking_->watchAll();
  resize(sizeHint());
}

frmMDIST::~frmMDIST() = default;

QList<QAction*> frmMDIST::menuBarActions() const {
  return {mnuWIND->menuAction(), mnuNX, mnuML, mnuMD, mnuYS, mnuYK, mnuDV->menuAction(),
          mnuBSAVE, mnuP, mnuKEKKA, mnuESC};
}

// The client area the window opens with.
QSize frmMDIST::sizeHint() const { return {twipsToPx(6930), twipsToPx(3660)}; }

void frmMDIST::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The picture keeps its height at the bottom edge, as wide as the window.
  const int h = twipsToPx(kPictureHeightTw);
  Picture1->setGeometry(0, height() - h, width(), h);
}

int frmMDIST::group() const { return whole(Val(windowTitle().mid(2).trimmed())); }

void frmMDIST::name(int k) {
  setWindowTitle(groupDistCaption(k));
  Label1->setText(groupDistLabel(k));
}

void frmMDIST::drawFirst(const GroupHandOver& h, int k) {
  drawGroupDist(*Picture1, h, k);
  name(k);
}

void frmMDIST::redraw(Change change) {
  const int k = group();
  if (k < 1 || k > 30) {
    beep();
    return;
  }
  // A value just typed counts.
  saveREC(p_);
  GroupDistSet& s = groupDistSet(p_);
  std::array<double, 31>& d = s.h.dblParm;
  const std::optional<std::vector<double>> values = groupValues(p_, k);
  if (!values) return;
  if (change == Change::MoreClasses && ++d[4] > kMaxWindowClasses) {
    beep();
    d[4] = kMaxWindowClasses;
  }
  if (change == Change::FewerClasses && --d[4] < 2) {
    beep();
    d[4] = 2;
  }
  const GroupClasses c = classifyGroup(p_, d[1], d[2], *values, whole(d[4]));
  // A range answered now holds for the later drawings.
  d[1] = c.hi;
  d[2] = c.lo;
  double& f = d[5];
  switch (change) {
    case Change::Taller:
    case Change::MoreClasses:
    case Change::FewerClasses:
      f += 0.2;
      break;
    case Change::Shorter:
      f -= 0.2;
      // Steps of 0.2 reach 0.2 only within rounding.
      if (f <= 0.2 + 1e-9) {
        beep();
        f = 0.2;
      }
      break;
    case Change::Wider:
      xUnit = std::min(100.0, xUnit + 1);
      break;
    case Change::Narrower:
      xUnit = std::max(1.0, xUnit - 1);
      break;
  }
  // The bars divide by the report's N of the group.
  drawGroupChart(*Picture1, chartOf(s.h, k, whole(d[4]), f, c, s.h.grpStat[2][static_cast<size_t>(k)], xUnit),
                 ChartDraw::Redraw);
  name(k);
}

void frmMDIST::unifyScale() {
  // A value just typed counts.
  saveREC(p_);
  GroupDistSet& s = groupDistSet(p_);
  const std::array<double, 31> d = s.h.dblParm;
  const int n = whole(d[4]);
  const double f = d[5];
  s.h.lgDataMax = std::nearbyint(d[1]);
  s.h.lgDataMin = std::nearbyint(d[2]);
  // This window goes with the others; it is deleted once this returns.
  const Drawing drawing(p_);
  closeGroupDistributions(p_);
  MDIForm1* m = MDIForm1::instance(p_);
  m->show();
  nameParent(p_, m, d[6]);
  for (int k = 1; k <= whole(d[0]) && k <= 30; ++k) {
    const std::optional<std::vector<double>> values = groupValues(p_, k);
    if (!values) break;
    const GroupClasses c = classifyGroup(p_, s.h.lgDataMax, s.h.lgDataMin, *values, n);
    s.h.lgDataMax = std::nearbyint(c.hi);
    s.h.lgDataMin = std::nearbyint(c.lo);
    // Here the bars divide by the N just counted.
    drawGroupWin(k, n, f, c, static_cast<double>(values->size()));
  }
  m->arrange(1);
  // This window has gone: the graph that has the focus now is named.
  if (QMdiSubWindow* active = m->area()->activeSubWindow()) talkActive(p_, active->widget()->windowTitle());
}

void frmMDIST::drawGroupWin(int k, int n, double f, const GroupClasses& c, double N) {
  QPointer<frmMDIST>& w = grpWin_[static_cast<size_t>(k)];
  if (!w) w = newWindow(p_);
  drawGroupChart(*w->Picture1, chartOf(groupDistSet(p_).h, k, n, f, c, N, xUnit), ChartDraw::NewWindow);
  w->name(k);
}

void frmMDIST::saveGraph() {
  p_.opMode = OpMode::MDIST;
  QPointer<frmMDIST> self(this);
  const QString name = frmBMP::askName(p_);
  if (name == QStringLiteral("cancel") || !self) return;
  if (const int err = frmBMP::writePicture(p_, Picture1->image(), name)) {
    beep();
    // Another user's file is refused in words; any other failure is the
    // beep it was.
    if (err == kOwnerNotKept) p_.msgOK(frmBMP::pictureFailure(err), QStringLiteral("ﾃﾞｨｽｸｴﾗｰ"));
    return;
  }
  // The graph the keyboard is back in is named with the file: among the
  // graphs alike, the user hears where the keys now go.
  frmBMP::sayPictureSaved(p_, name, windowTitle());
}

void frmMDIST::printGraph() {
  Picture1->setPicture(Picture1->image());
  if (!printWindow(p_, this)) {
    // The copy stays behind the later drawings of this window.
    beep();
    p_.msgOK(printerErrorWords(p_, QStringLiteral("プリンタエラーです。プリンタをチェックしてください")),
             QStringLiteral("プリンタエラー"));
    return;
  }
  Picture1->clearPicture();
  p_.dialogs->announceResult(p_, p_.talkKuten + kPrintedWords);
}

void frmMDIST::showResults() {
  p_.opMode = OpMode::MDIST;
  showResultsModal(p_, p_.store.outPath);
}

void frmMDIST::finish() {
  closeGroupDistributions(p_);
  p_.refreshALL(0);
}

}  // namespace vok
