#include "platform/Foreground.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/KeyRoute.h"

namespace vok {

namespace {

// The toolkit maps a window with this set with a user time of 0: the window
// manager does not give it the keyboard as it appears.
constexpr const char* kWithoutActivating = "_q_showWithoutActivating";

// A window's transient parent set here (not by the toolkit).
constexpr const char* kBelongs = "vokBelongsToWindowComingBack";

// WM_HINTS: its first two fields, and the bit that says the second counts.
constexpr size_t kHintFields = 9;
constexpr uint32_t kInputHint = 1;

class Front : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Front(QObject* parent) : QObject(parent) {
    // (The offscreen platform may offer the interface too, with no server.)
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x && x->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
      x11_ = x->connection();
      protocols_ = atom("WM_PROTOCOLS");
      takeFocus_ = atom("WM_TAKE_FOCUS");
      deleteWindow_ = atom("WM_DELETE_WINDOW");
      activeWindow_ = atom("_NET_ACTIVE_WINDOW");
      qGuiApp->installNativeEventFilter(this);
      // The window that waited has the keyboard, or its box has; or the
      // keyboard went elsewhere once the user was back.
      connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (!w || !waiting_ || held_.size() > 0) return;
        if (w == waiting_->windowHandle() || w == QGuiApplication::modalWindow() || redirected_) waiting_ = nullptr;
      });
    }
  }

  void bring(QWidget* w) {
    if (x11_ && keyboardElsewhere()) {
      waiting_ = w->window();
      redirected_ = false;
      return;
    }
    w->raise();
    w->activateWindow();
  }

  QWidget* waiting() const { return waiting_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType() || e->spontaneous()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return false;
    if (e->type() == QEvent::Show) belongToWindowComingBack(w);
    else if (e->type() == QEvent::Hide) handChildrenOn(w);
    if (!x11_) return false;
    if (e->type() == QEvent::Show && asksForKeyboard(w) && keyboardElsewhere()) hold(w);
    else if (e->type() == QEvent::Hide) letGo(w, true);
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t rt = g->response_type & 0x7f;
    if (rt == XCB_CLIENT_MESSAGE) {
      // The window manager's close comes with the time of the user's input
      // that asked for it; the toolkit's close event carries none.
      const auto* c = static_cast<const xcb_client_message_event_t*>(message);
      if (c->format == 32 && c->type == protocols_ && c->data.data32[0] == deleteWindow_)
        closeTime_ = c->data.data32[1];
      // The toolkit's own request that a window it shows as a box take the
      // keyboard comes back to it through the root, and it takes that as the
      // keyboard come: a window held has not got it.
      return c->type == activeWindow_ && std::any_of(held_.begin(), held_.end(), [c](const Held& h) {
               return h.id == c->window;
             });
    }
    // The keyboard comes to one of the program's windows: the user is back.
    if (rt != XCB_FOCUS_IN || (held_.empty() && !waiting_)) return false;
    const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
    if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
        f->detail == XCB_NOTIFY_DETAIL_NONE)
      return false;
    cameBack(f->event);
    return false;
  }

 public:
  unsigned long closeTime() const { return closeTime_; }


 private:
  // A window the program showed while another program had the keyboard:
  // neither the window manager nor an activation can give it the keyboard
  // (it takes no input and asks for no focus) until the user is back.
  struct Held {
    QPointer<QWidget> window;
    xcb_window_t id = 0;
    std::vector<xcb_atom_t> protocols;  // as the toolkit set them
    bool withoutActivating = false;     // the toolkit's own setting before
  };

  // A window of the program opened from another belongs to it as a
  // transient window does: the window it came from is the one the keyboard
  // comes back to as it goes (KeyRoute.h), and the window manager hands the
  // keyboard back there too when it closes the window (of a box, at least).
  // Set as it is shown, before the window manager sees it; a window with a
  // parent of its own is the toolkit's.
  static void belongToWindowComingBack(QWidget* w) {
    QWindow* h = w->windowHandle();
    const Qt::WindowType t = w->windowType();
    if (!h || w->parentWidget() || t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen || t == Qt::Desktop)
      return;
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
    if (!h) return;
    for (QWindow* c : QGuiApplication::topLevelWindows())
      if (c->transientParent() == h && c->property(kBelongs).toBool()) {
        c->setTransientParent(h->transientParent());
        c->setProperty(kBelongs, h->transientParent() != nullptr);
      }
  }

  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(x11_, xcb_intern_atom(x11_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
  }

  // A window that would take the keyboard as it appears.
  static bool asksForKeyboard(const QWidget* w) {
    const Qt::WindowType t = w->windowType();
    return w->windowHandle() && t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && t != Qt::Desktop &&
           !w->testAttribute(Qt::WA_ShowWithoutActivating) && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
           !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  }

  std::vector<xcb_atom_t> readProtocols(xcb_window_t id) const {
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(x11_, xcb_get_property(x11_, 0, id, protocols_, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (r && r->format == 32) {
      const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      atoms.assign(a, a + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return atoms;
  }

  void setProtocols(xcb_window_t id, const std::vector<xcb_atom_t>& atoms) const {
    xcb_change_property(x11_, XCB_PROP_MODE_REPLACE, id, protocols_, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
  }

  void setInput(xcb_window_t id, bool input) const {
    std::array<uint32_t, kHintFields> hints{};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x11_, xcb_get_property(x11_, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields), nullptr);
    if (r && r->format == 32)
      std::memcpy(hints.data(), xcb_get_property_value(r),
                  std::min<size_t>(static_cast<size_t>(xcb_get_property_value_length(r)), sizeof(hints)));
    free(r);
    hints[0] |= kInputHint;
    hints[1] = input ? 1 : 0;
    xcb_change_property(x11_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                        hints.data());
  }

  void hold(QWidget* w) {
    letGo(w, false);
    QWindow* h = w->windowHandle();
    const auto id = static_cast<xcb_window_t>(h->winId());
    Held held{w, id, readProtocols(id), h->property(kWithoutActivating).toBool()};
    std::vector<xcb_atom_t> without = held.protocols;
    std::erase(without, takeFocus_);
    setProtocols(held.id, without);
    setInput(held.id, false);
    xcb_flush(x11_);
    h->setProperty(kWithoutActivating, true);
    held_.push_back(std::move(held));
    waiting_ = w;
    redirected_ = false;
  }

  // As the toolkit made it: the window takes the keyboard again.
  void release(const Held& held) {
    setProtocols(held.id, held.protocols);
    setInput(held.id, true);
    xcb_flush(x11_);
    if (QWidget* w = held.window; w && w->windowHandle())
      w->windowHandle()->setProperty(kWithoutActivating, held.withoutActivating);
  }

  void letGo(const QWidget* w, bool gone) {
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->window == w) {
        release(*it);
        held_.erase(it);
        break;
      }
    if (gone && waiting_ == w) waiting_ = nullptr;
  }

  // Back in the program: the windows held take the keyboard again, and the
  // one that waits for the user gets it, wherever the window manager gave
  // it first. A focus still queued from before the user went is no return.
  void cameBack(xcb_window_t at) {
    if (keyboardElsewhere()) return;
    for (const Held& h : held_) release(h);
    held_.clear();
    const QPointer<QWidget> to = waiting_;
    if (!to || !to->isVisible() || (to->windowHandle() && to->windowHandle()->winId() == at)) return;
    redirected_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, to] {
          if (!to || !to->isVisible() || to->isActiveWindow()) {
            waiting_ = nullptr;
            return;
          }
          // A box over it gets the keyboard instead: the toolkit hands it on.
          to->raise();
          to->activateWindow();
        },
        Qt::QueuedConnection);
  }

  xcb_connection_t* x11_ = nullptr;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t takeFocus_ = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
  xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
  unsigned long closeTime_ = 0;
  std::vector<Held> held_;
  QPointer<QWidget> waiting_;
  // The keyboard was sent on to the window that waited: the next window to
  // get it ends the wait, whichever it is.
  bool redirected_ = false;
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
  if (!w) return;
  if (Front* f = front()) {
    f->bring(w);
    return;
  }
  w->raise();
  w->activateWindow();
}

unsigned long outsideCloseTime() {
  Front* f = front();
  return f ? f->closeTime() : 0;
}

QWidget* windowWaitingForUser() {
  Front* f = front();
  return f ? f->waiting() : nullptr;
}

}  // namespace vok
