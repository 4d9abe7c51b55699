#include "editing/MDIForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QTableView>

#include "app/WindowOf.h"
#include "editing/RefData.h"
#include "editing/frmREF.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/MenuSpeech.h"
#include "speech/Talk.h"
#include "speech/WindowRelease.h"

namespace vok {
namespace {

// The main window's 表示 entry, held for its program by a marker object
// that the entry owns: the hold goes with the entry.
class ShownEntry : public QObject {
 public:
  explicit ShownEntry(QAction* entry) : QObject(entry) {}
  QAction* entry() const { return static_cast<QAction*>(parent()); }
};

// A child's title bar carries its title alone: a child without an icon of
// its own would show the toolkit's logo beside it.
void plainTitleBar(QMdiSubWindow* sub) {
  QPixmap none(16, 16);
  none.fill(Qt::transparent);
  sub->setWindowIcon(QIcon(none));
}

// Takes a child window out of the area; it is deleted once the running
// command has returned.
void dropSubWindow(QMdiArea* area, QMdiSubWindow* s) {
  area->removeSubWindow(s);
  s->hide();
  s->deleteLater();
}

// A reference window has no close box: it ends through its own commands.
constexpr Qt::WindowFlags kChildFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

void setReferenceShownAction(const Program& p, QAction* a) {
  ShownEntry* held = existingWindow<ShownEntry>(p);
  if (held && held->entry() == a) return;
  delete held;
  if (a) keepWindow(p, new ShownEntry(a));
}
void setReferenceShown(const Program& p, bool shown) {
  if (ShownEntry* held = existingWindow<ShownEntry>(p)) held->entry()->setChecked(shown);
}

MDIForm1* MDIForm1::instance(Program& p) { return windowOf<MDIForm1>(p); }

MDIForm1* MDIForm1::current(const Program& p) { return existingWindow<MDIForm1>(p); }

MDIForm1::MDIForm1(Program& p) : QMainWindow(nullptr), p_(p) {
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(QStringLiteral("参照ファイル"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("area"));
  setCentralWidget(area_);
  buildMenus();
  refMenus_ = menuBar()->actions();
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) { showMenusOf(s); });
  // The menu bar holds the active window's menus; each of its entries is
  // spoken as the highlight reaches it, so the bar can be walked by ear.
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* a) {
    if (a && !a->isSeparator() && menuBar()->actions().contains(a)) talkActive(p_, menuSpeechText(a->text()));
  });
  resize(900, 600);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::buildMenus() {
  auto entry = [this](QMenu* m, const QString& name, const QString& caption, void (frmREF::*handler)()) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] {
      if (frmREF* w = activeRef())
        (w->*handler)();
      else
        beep();
    });
  };
  QMenu* place = menuBar()->addMenu(QStringLiteral("配置"));
  place->setObjectName(QStringLiteral("mnuHAICHI"));
  const char* names[] = {"mnuCASCADE", "mnuTILEH", "mnuTILEV"};
  const QString captions[] = {QStringLiteral("重ねて"), QStringLiteral("横割表示"), QStringLiteral("縦割り表示")};
  for (int how = 0; how < 3; ++how) {
    QAction* a = place->addAction(captions[how]);
    a->setObjectName(QString::fromLatin1(names[how]));
    connect(a, &QAction::triggered, this, [this, how] { arrange(how); });
  }
  QMenu* pop = menuBar()->addMenu(QStringLiteral("pop"));
  pop->setObjectName(QStringLiteral("mnuPOP"));
  entry(pop, QStringLiteral("mnuGRID"), QStringLiteral("ｸﾞﾘｯﾄﾞ表示切替"), &frmREF::switchLayout);
  pop->addSeparator();
  entry(pop, QStringLiteral("mnuREFADD"), QStringLiteral("参照ﾌｧｲﾙ追加"), &frmREF::add);
  entry(pop, QStringLiteral("mnuREFDEL"), QStringLiteral("参照ﾌｧｲﾙ削除"), &frmREF::release);
  pop->addSeparator();
  entry(pop, QStringLiteral("mnuCLIP"), QStringLiteral("ｸﾞﾘｯﾄﾞﾃﾞｰﾀｸﾘｯﾌﾟ(ｸﾘｯﾌﾟﾌｧｲﾙ作成)"), &frmREF::gridClip);
  entry(pop, QStringLiteral("mnuPASTE"), QStringLiteral("ｸﾞﾘｯﾄﾞﾃﾞｰﾀ転記"), &frmREF::gridPaste);
  pop->addSeparator();
  entry(pop, QStringLiteral("mnuSEARCH"), QStringLiteral("検索"), &frmREF::search);
  entry(pop, QStringLiteral("mnuBACK"), QStringLiteral("ﾃﾞｰﾀ入力ﾌｫｰﾑに戻る"), &frmREF::goBack);
  QAction* x = menuBar()->addAction(QStringLiteral("参照終了"));
  x->setObjectName(QStringLiteral("mnuX"));
  connect(x, &QAction::triggered, this, [this] { unloadAll(p_); });
}

QAction* MDIForm1::menuAction(const QString& name) const { return findChild<QAction*>(name); }

void MDIForm1::showMenusOf(QMdiSubWindow* s) {
  if (!s) return;
  auto* child = dynamic_cast<MdiChild*>(s->widget());
  const QList<QAction*> want = child ? child->menuBarActions() : refMenus_;
  QMenuBar* bar = menuBar();
  if (bar->actions() == want) return;
  // Removed, not cleared: the actions belong to their windows.
  for (QAction* a : bar->actions()) bar->removeAction(a);
  bar->addActions(want);
}

QMdiSubWindow* MDIForm1::addChild(QWidget* w) {
  QMdiSubWindow* sub = area_->addSubWindow(w);
  plainTitleBar(sub);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->adjustSize();
  sub->show();
  showMenusOf(sub);
  return sub;
}

void MDIForm1::closeOtherChildren(Program& p) {
  MDIForm1* w = current(p);
  if (!w) return;
  for (QMdiSubWindow* s : w->area_->subWindowList()) {
    if (dynamic_cast<MdiChild*>(s->widget())) dropSubWindow(w->area_, s);
  }
  if (p.refs.refCount == 0) {
    w->dispose();
    return;
  }
  w->setWindowTitle(QStringLiteral("参照ファイル"));
  w->showMenusOf(w->area_->activeSubWindow() ? w->area_->activeSubWindow() : w->area_->subWindowList().value(0));
}

frmREF* MDIForm1::activeRef() const {
  if (QMdiSubWindow* s = area_->activeSubWindow()) return qobject_cast<frmREF*>(s->widget());
  for (int k = p_.refs.refCount; k >= 1; --k)
    if (frmREF* w = refForm_[static_cast<size_t>(k)]) return w;
  return nullptr;
}

void MDIForm1::addReference(bool fromMain) {
  setReferenceShown(p_, true);
  show();
  const RefAdd r = addRefFile(p_);
  if (r == RefAdd::Limit) return;
  if (r == RefAdd::Cancelled) {
    if (fromMain && p_.refs.refCount == 0) unloadAll(p_);
    return;
  }
  setWindowTitle(QStringLiteral("参照ファイル"));
  const int k = p_.refs.refCount;
  auto* w = new frmREF(p_, k);
  refForm_[static_cast<size_t>(k)] = w;
  QMdiSubWindow* sub = area_->addSubWindow(w, kChildFlags);
  plainTitleBar(sub);
  w->loadRefFiles();
  sub->show();
  area_->setActiveSubWindow(sub);
  bringForward(this);
  w->Grid1->setFocus();
  // A parent that is active already gives a new child no activation of its
  // own: the child's opening is announced all the same.
  if (isActiveWindow()) {
    QEvent opened(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &opened);
  }
}

void MDIForm1::closeReference(int k) {
  const int count = p_.refs.refCount;
  if (k < 1 || k > count) {
    beep();
    return;
  }
  frmREF* gone = refForm_[static_cast<size_t>(k)];
  if (gone) gone->detach();
  closeRefFile(p_, k);
  for (int i = k; i < count; ++i) {
    refForm_[static_cast<size_t>(i)] = refForm_[static_cast<size_t>(i + 1)];
    if (refForm_[static_cast<size_t>(i)]) refForm_[static_cast<size_t>(i)]->setFileNumber(i);
  }
  refForm_[static_cast<size_t>(count)] = nullptr;
  if (gone) {
    // The window may be the one whose button runs this.
    QWidget* sub = gone->parentWidget();
    if (auto* s = qobject_cast<QMdiSubWindow*>(sub)) {
      dropSubWindow(area_, s);
    } else {
      gone->hide();
      gone->deleteLater();
    }
  }
  if (p_.refs.refCount == 0) unloadAll(p_);
}

void MDIForm1::unloadAll(Program& p) { unload(p, false); }

void MDIForm1::unload(Program& p, bool everything) {
  MDIForm1* w = current(p);
  if (w)
    for (frmREF* r : w->refForm_)
      if (r) r->detach();
  clearRefFiles(p);
  if (w && !everything) {
    // Other children stay with their parent; only the reference windows go.
    bool others = false;
    for (QMdiSubWindow* s : w->area_->subWindowList()) {
      if (dynamic_cast<MdiChild*>(s->widget())) {
        others = true;
        continue;
      }
      dropSubWindow(w->area_, s);
    }
    if (others) {
      w->refForm_.fill(nullptr);
      p.mainWindow->focusInputBox();
      return;
    }
  }
  if (w) w->dispose();
  p.mainWindow->focusInputBox();
}

void MDIForm1::dispose() {
  if (unloading_) return;
  unloading_ = true;
  refForm_.fill(nullptr);
  hide();
  forgetWindow(p_, this);
  deleteLater();
}

void MDIForm1::arrange(int how) {
  const QList<QMdiSubWindow*> subs = area_->subWindowList();
  if (how == 3) {
    // The minimised windows side by side along the bottom edge.
    const QRect r = area_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* s : subs) {
      if (!s->isMinimized()) continue;
      const QSize size = s->size();
      s->move(x, r.height() - size.height());
      x += size.width();
    }
    return;
  }
  if (how == 0 || subs.isEmpty()) {
    area_->cascadeSubWindows();
    return;
  }
  const int n = static_cast<int>(subs.size());
  const QRect r = area_->viewport()->rect();
  for (int i = 0; i < n; ++i) {
    if (how == 1) {
      const int h = r.height() / n;
      subs[i]->setGeometry(0, i * h, r.width(), h);
    } else {
      const int wd = r.width() / n;
      subs[i]->setGeometry(i * wd, 0, wd, r.height());
    }
  }
}

void MDIForm1::closeEvent(QCloseEvent* e) {
  e->ignore();
  // A copy out of a reference file lets the event loop run while it reads
  // the files the unload would clear: the close is refused until it ends.
  if (handlerRunning(this)) {
    beep();
    return;
  }
  // The parent's own close box closes every child with it.
  unload(p_, true);
}

}  // namespace vok
