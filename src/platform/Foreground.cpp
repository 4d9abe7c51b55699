#include "platform/Foreground.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/KeyRoute.h"
#include "platform/X11Windows.h"

namespace vok {

namespace {

// The toolkit maps a window with this set with a user time of 0: the window
// manager does not give it the keyboard as it appears.
constexpr const char* kWithoutActivating = "_q_showWithoutActivating";

// Set on a window shown while another program had the keyboard.
constexpr const char* kShownAway = "vokShownWhileAway";

// A window's transient parent set here (not by the toolkit).
constexpr const char* kBelongs = "vokBelongsToWindowComingBack";

class Front : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Front(QObject* parent) : QObject(parent) {
    // (The offscreen platform may offer the interface too, with no server.)
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x && x->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
      x11_ = x->connection();
      protocols_ = internAtom(x11_, "WM_PROTOCOLS");
      deleteWindow_ = internAtom(x11_, "WM_DELETE_WINDOW");
      qGuiApp->installNativeEventFilter(this);
    }
  }

  unsigned long closeTime() const { return closeTime_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType() || e->spontaneous()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow() || !w->windowHandle()) return false;
    if (e->type() == QEvent::Show) {
      belongToWindowComingBack(w);
      if (x11_ && takesKeyboard(w->windowHandle())) showAs(w);
    } else if (e->type() == QEvent::Hide) {
      handChildrenOn(w);
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    switch (g->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        // The window manager's close comes with the time of the user's
        // input that asked for it; the toolkit's close event carries none.
        const auto* c = static_cast<const xcb_client_message_event_t*>(message);
        if (c->type == protocols_ && c->data.data32[0] == deleteWindow_)
          closeTime_ = c->data.data32[1];
        return false;
      }
      case XCB_MAP_NOTIFY:
        return mapped(*static_cast<const xcb_map_notify_event_t*>(message));
      case XCB_FOCUS_IN:
        // The keyboard is with the program again.
        if (static_cast<const xcb_focus_in_event_t*>(message)->detail != XCB_NOTIFY_DETAIL_POINTER) mapAgain();
        return false;
      default:
        return false;
    }
  }

 private:
  // A window the program shows while another program has the keyboard is
  // not to be activated as it maps; the program's first window answers
  // the user's start, and is shown as any program's is.
  void showAs(QWidget* w) {
    QWindow* h = w->windowHandle();
    const bool away = started_ && keyboardElsewhere();
    started_ = true;
    h->setProperty(kWithoutActivating, away);
    h->setProperty(kShownAway, away);
  }

  // The toolkit asks the window manager to give a box the keyboard as soon
  // as it knows the box is mapped, and a window manager may give it. A box
  // shown while another program has the keyboard is known to the toolkit as
  // mapped only once the keyboard is back with the program (it is drawn
  // then too).
  bool mapped(const xcb_map_notify_event_t& m) {
    QWindow* w = windowWithId(m.window);
    if (!shownWhileAway(w) || QGuiApplication::modalWindow() != w || !keyboardElsewhere()) return false;
    unmapped_.push_back({w, m});
    return true;
  }

  void mapAgain() {
    for (const Unmapped& u : std::exchange(unmapped_, {}))
      if (u.window && u.window->isVisible())
        xcb_send_event(x11_, 0, u.event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&u.event));
    xcb_flush(x11_);
  }

  // A window of the program opened from another belongs to it as a
  // transient window does: the window it came from is the one the keyboard
  // comes back to as it goes (KeyRoute.h), and the window manager hands the
  // keyboard back there too when it closes the window (of a box, at least).
  // Set as it is shown, before the window manager sees it; a window with a
  // parent of its own is the toolkit's.
  static void belongToWindowComingBack(QWidget* w) {
    QWindow* h = w->windowHandle();
    if (w->parentWidget() || isPopup(h)) return;
    if (h->transientParent() && !h->property(kBelongs).toBool()) return;
    QWindow* from = windowComingBack(h);
    for (QWindow* up = from; up; up = up->transientParent())
      if (up == h) return;
    h->setTransientParent(from);
    h->setProperty(kBelongs, from != nullptr);
  }

  // The windows that belong to a window that goes outlive it: they belong
  // to the window it came from instead.
  static void handChildrenOn(const QWidget* w) {
    QWindow* h = w->windowHandle();
    for (QWindow* c : QGuiApplication::topLevelWindows())
      if (c->transientParent() == h && c->property(kBelongs).toBool()) {
        c->setTransientParent(h->transientParent());
        c->setProperty(kBelongs, h->transientParent() != nullptr);
      }
  }

  xcb_connection_t* x11_ = nullptr;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
  unsigned long closeTime_ = 0;
  // Boxes mapped while another program had the keyboard, not yet known so
  // to the toolkit.
  struct Unmapped {
    QPointer<QWindow> window;
    xcb_map_notify_event_t event;
  };
  std::vector<Unmapped> unmapped_;
  // A window of the program has been shown to take the keyboard.
  bool started_ = false;
};

QPointer<Front>& front() {
  static QPointer<Front> f;
  return f;
}

}  // namespace

void followForeground() {
  QPointer<Front>& f = front();
  if (!f && qGuiApp) {
    f = new Front(qGuiApp);
    qGuiApp->installEventFilter(f);
  }
}

void bringForward(QWidget* w) {
  if (!w || keyboardElsewhere()) return;
  keyboardAsked(w->windowHandle());
  w->raise();
  w->activateWindow();
}

bool shownWhileAway(const QWindow* w) { return w && w->property(kShownAway).toBool(); }

// A window the program shows without activating it on its own (the toolkit
// marks it so) never asks for the keyboard; one shown so here, while another
// program had the keyboard, waits for the user.
bool takesKeyboard(const QWindow* w) {
  return w->isTopLevel() && !isPopup(w) && !(w->flags() & Qt::WindowDoesNotAcceptFocus) &&
         (!w->property(kWithoutActivating).toBool() || shownWhileAway(w));
}

unsigned long outsideCloseTime() {
  Front* f = front();
  return f ? f->closeTime() : 0;
}

}  // namespace vok
