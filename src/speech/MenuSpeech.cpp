#include "speech/MenuSpeech.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/WindowOf.h"
#include "speech/Talk.h"

namespace vok {

namespace {

// The titles of the menu bars, compared exactly as they stand.
const QStringList& topMenuTitles() {
  static const QStringList t{
      // The main window.
      QStringLiteral("他ﾌｧｲﾙ参照(&B)"), QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("項目移動(&J)"),
      QStringLiteral("ｸﾘｯﾌﾟ操作(&Y)"), QStringLiteral("表ﾃﾞｻﾞｲﾝ変更(&K)"), QStringLiteral("編集1(&H)"),
      QStringLiteral("編集2(&E)"), QStringLiteral("統計処理(&S)"), QStringLiteral("時系列ﾃﾞｰﾀ処理(&W)"),
      QStringLiteral("その他ﾃﾞｰﾀ利用(&P)"), QStringLiteral("ﾊﾞﾘｴｰｼｮﾝﾌｧｲﾙ作成(&O)"), QStringLiteral("電話(&T)"),
      QStringLiteral("読み上(&R)"), QStringLiteral("ｷｰ操作一覧等(&L)"), QStringLiteral("ﾍﾙﾌﾟ(&Z)"),
      // The print layout designer.
      QStringLiteral("ファイル(&f)"), QStringLiteral("対象項目ラベル(&O)"), QStringLiteral("追加ラベル(&a)"),
      // The U-test window and the series graph window.
      QStringLiteral("pop"),
      // The start window.
      QStringLiteral("ファイル"), QStringLiteral("モデルファイル"), QStringLiteral("記入済みファイル例"),
      QStringLiteral("ヘルプ")};
  return t;
}

}  // namespace

QString menuSpeechText(const QString& itemText) {
  // Spoken as the user sees it, without the access-key markers.
  QString s = shownCaption(itemText);
  if (topMenuTitles().contains(itemText)) s += QStringLiteral("トップメニュー");
  if (itemText == QStringLiteral("分散分析")) s += QStringLiteral("右メニューあり");
  return s;
}

MenuSpeech::MenuSpeech(Program& p, QWidget* window) : QObject(window), p_(p), window_(window) {
  window->installEventFilter(this);
}

MenuSpeech::~MenuSpeech() { remove(); }

void MenuSpeech::install() {
  remove();
  closed();
  for (QMenuBar* bar : window_->findChildren<QMenuBar*>()) {
    connections_.push_back(connect(bar, &QMenuBar::hovered, this, &MenuSpeech::hovered));
    // Leaving the menu bar (Esc, a click elsewhere) closes the menu too.
    bar->installEventFilter(this);
    watched_.emplace_back(bar);
  }
  for (QMenu* menu : window_->findChildren<QMenu*>()) {
    connections_.push_back(connect(menu, &QMenu::hovered, this, &MenuSpeech::hovered));
    // A menu opened from the menu bar highlights its title, also where the
    // bar reports no hover (a menu opened by its access key).
    connections_.push_back(connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      for (QMenuBar* bar : window_->findChildren<QMenuBar*>())
        if (bar->actions().contains(menu->menuAction())) speakItem(menu->menuAction());
    }));
    // Looked at once the menu has gone: a move to the next title hides one
    // menu and shows the next.
    connections_.push_back(connect(menu, &QMenu::aboutToHide, this,
                                   [this] { QTimer::singleShot(0, this, &MenuSpeech::checkClosed); }));
  }
  // A window without menus has nothing to hear; it still counts as the
  // window of the program's last installation.
  keepWindow(p_, this);
}

void MenuSpeech::remove() {
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  for (const QPointer<QObject>& o : watched_)
    if (o) o->removeEventFilter(this);
  watched_.clear();
  forgetWindow(p_, this);
}

void MenuSpeech::checkClosed() {
  for (QMenuBar* bar : window_->findChildren<QMenuBar*>())
    if (bar->activeAction()) return;
  for (QMenu* menu : window_->findChildren<QMenu*>())
    if (menu->isVisible()) return;
  closed();
}

void MenuSpeech::closed() {
  held_.clear();
  lastAction_ = nullptr;
}

void MenuSpeech::rearm() {
  remove();
  activated_ = false;
}

void MenuSpeech::hovered(QAction* a) {
  // A menu's hover is passed on to the menus and the menu bar above it:
  // only the menu that holds the item speaks.
  auto* from = qobject_cast<QWidget*>(sender());
  if (!from || !from->actions().contains(a)) return;
  speakItem(a);
}

void MenuSpeech::speakItem(QAction* a) {
  if (!a || a->isSeparator()) return;
  // The same highlight reported again (also through the menu bar's
  // overflow menu) is not a move.
  if (a == lastAction_) return;
  lastAction_ = a;
  held_ = a->text();
  talkActive(p_, menuSpeechText(held_));
}

bool MenuSpeech::eventFilter(QObject* o, QEvent* e) {
  if (o == window_ && e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    install();
  } else if (o != window_ && (e->type() == QEvent::FocusOut || e->type() == QEvent::KeyRelease)) {
    // The menu bar has let go of its highlight (Esc, the focus elsewhere):
    // the menu is closed.
    if (qobject_cast<QMenuBar*>(o)) checkClosed();
  }
  return false;
}

void removeMenuSpeech(const Program& p) {
  if (MenuSpeech* m = existingWindow<MenuSpeech>(p)) m->remove();
}

}  // namespace vok
