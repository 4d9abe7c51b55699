#include "platform/KeyRoute.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/InputHold.h"
#include "platform/X11Windows.h"

// The toolkit's own route for a key press: the focused control may claim
// it first, else a shortcut takes it (true). Exported for its test library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace vok {

namespace {

// What the toolkit itself holds of a window, read off its own notices
// (WindowBlocked and WindowUnblocked), never worked out anew.
constexpr const char* kBlocked = "vokBlockedByBox";
// A window that follows a run (followsRun), and the server's time from which
// it takes keys: when it got the keyboard since it last came up (0: not yet).
constexpr const char* kFollowsRun = "vokFollowsRun";
constexpr const char* kRunSince = "vokRunSince";
// Shown, and has not had the keyboard since: its first arrival speaks its
// own opening.
constexpr const char* kFresh = "vokFresh";

// Whether the toolkit gives a key it routes to w to w's controls: w is shown
// and no box keeps it from its input (an open popup takes the keys of the
// window under it first).
bool takesKeys(const QWindow* w) {
  return w && w->isVisible() && (!coveredByBox(w) || QApplication::activePopupWidget());
}

// An open popup (a menu, a completion list) takes the keys the toolkit
// gives any window of the program; else w.
QWindow* popupOr(QWindow* w) {
  QWidget* popup = QApplication::activePopupWidget();
  return popup ? popup->windowHandle() : w;
}

// Whether the toolkit counts w as the window with the keyboard, as the
// input method follows it: a key handed on before it does would be composed
// for the window the toolkit had before. A popup takes the keys given to it.
bool toolkitHasKeyboard(const QWindow* w) { return isPopup(w) || QGuiApplication::focusWindow() == w; }

// What the toolkit counts as the user's input, by what it does once given:
// a key or input-method text, typed for a window; where the pointer is,
// stale once anything else has happened; a click, the wheel, a context-menu
// request, acting where it came.
enum class Kind { None, Key, Point, Press };

Kind kindOf(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      return Kind::Key;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::TabletMove:
    case QEvent::TouchUpdate:
      return Kind::Point;
    default:
      return e->isInputEvent() && e->type() != QEvent::ShortcutOverride ? Kind::Press : Kind::None;
  }
}

// The window manager's close: the toolkit sends it to the window's widget
// as a spontaneous close; the program's own close() sends a plain one.
bool isOutsideClose(QObject* o, const QEvent* e) {
  return e->type() == QEvent::Close && e->spontaneous() && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow();
}

QWindow* windowOf(QObject* o) {
  if (o->isWindowType()) return static_cast<QWindow*>(o);
  return o->isWidgetType() ? static_cast<QWidget*>(o)->window()->windowHandle() : nullptr;
}

// When the input came, as the X server's time (the window manager's close
// has the time of the input that asked for it).
ulong timeOfEvent(const QEvent* e) {
  if (e->type() == QEvent::Close) return outsideCloseTime();
  return e->isInputEvent() ? static_cast<const QInputEvent*>(e)->timestamp() : 0;
}

// One input in the queue: a key as the X server gave it (raw), or what the
// toolkit made of the user's input (event) and the object it went to.
struct Held {
  std::array<char, 32> raw{};
  std::unique_ptr<QEvent> event;
  QPointer<QObject> target;
  QPointer<QWindow> window;
  ulong time = 0;
  // Its place in the order the user's input came; whether it has reached
  // the toolkit, gone on.
  unsigned long long order = 0;
  bool reached = false;

  bool isX() const { return !event; }
  xcb_key_press_event_t* key() { return reinterpret_cast<xcb_key_press_event_t*>(raw.data()); }
  const xcb_key_press_event_t* key() const { return reinterpret_cast<const xcb_key_press_event_t*>(raw.data()); }
  bool press() const { return (key()->response_type & 0x7f) == XCB_KEY_PRESS; }
  // A key comes back from the server as it was sent, and from the toolkit
  // as its shortcut override and then as itself.
  bool same(const Held& o) const {
    return press() == o.press() && key()->detail == o.key()->detail && key()->time == o.key()->time &&
           key()->state == o.key()->state;
  }
  bool is(const QKeyEvent* e) const {
    return press() == (e->type() != QEvent::KeyRelease) && key()->detail == e->nativeScanCode() &&
           key()->time == e->timestamp();
  }
};

class Route : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Route(QObject* parent) : QObject(parent) {
    // (The offscreen platform may offer the interface too, with no server.)
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x && x->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
      x11_ = x->connection();
      makeStampWindow();
      qGuiApp->installNativeEventFilter(this);
    }
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
      noteActive(w);
      // Elsewhere the toolkit's focus is the keyboard's; on X the server
      // tells first (below).
      if (!x11_ && w) keyboardCame(w);
      release();
    });
  }

  int depth = 0;

  void holdEnds() {
    if (--depth == 0) release();
  }
  // Input held is still to be given out, or the input gone on last has not
  // acted yet.
  bool releaseDue() const { return due_ || onWay_; }

  QWindow* windowForNow() const { return awaited_ ? awaited_.data() : keyWindow(); }

  QWindow* comingBack(const QWindow* gone) const {
    auto usable = [gone](const QWindow* w) { return w && w != gone && w->isVisible(); };
    if (QWindow* box = QGuiApplication::modalWindow(); usable(box)) return box;
    // A box that starts to go still covers the windows under it.
    const bool boxGoes = gone && gone == QGuiApplication::modalWindow();
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
      if (usable(*it) && (boxGoes || !coveredByBox(*it))) return *it;
    return nullptr;
  }

  unsigned long arrivals() const { return arrivals_; }
  void asked(QWindow* w) { asked_ = w; }

  // The time of the innermost of the user's inputs whose handling is under
  // way (0: none).
  ulong underWay() {
    while (!under_.empty() && !under_.back().marker) under_.pop_back();
    return under_.empty() ? 0 : under_.back().time;
  }

  bool keyboardElsewhere() const {
    if (!x11_) return false;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x11_, xcb_get_input_focus(x11_), nullptr);
    if (!f) return false;
    const xcb_window_t at = f->focus;
    free(f);
    if (at == XCB_NONE || at == XCB_INPUT_FOCUS_POINTER_ROOT || windowWithId(at)) return false;
    // The program's windows are on the first screen.
    const xcb_setup_t* setup = xcb_get_setup(x11_);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    return at != root && !windowManagerOwns(root, at, setup->resource_id_mask);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (o->isWindowType()) windowEvent(static_cast<QWindow*>(o), t);
    // The one sent for a key given out now goes its way.
    if (t == QEvent::ShortcutOverride && ownOverride_) return false;
    // The key on its way goes on once no wait runs, whatever waits behind
    // it; the rest as it comes only while nothing is held.
    const bool key = t == QEvent::ShortcutOverride || t == QEvent::KeyPress || t == QEvent::KeyRelease;
    const bool onItsWay = key && inFlight_ && inFlight_->is(static_cast<QKeyEvent*>(e));
    const bool goes = onItsWay ? depth == 0 : live();
    if (t == QEvent::ShortcutOverride) {
      // The shortcut's command runs from here, before the key reaches the
      // window (and the key may never come as itself).
      if (goes) {
        if (o->isWindowType()) beginLive(e);
        if (onItsWay) inFlight_->reached = true;
        return false;
      }
      // A shortcut waits with its key: claimed here, it does not run now.
      e->accept();
      return true;
    }
    if (isOutsideClose(o, e)) {
      // (A close given on comes back to the widget as the window manager's.)
      if (static_cast<QWidget*>(o)->windowHandle() == givingClose_) return false;
      if (live()) {
        beginLive(e);
        return false;
      }
      // The window stays as it is until the close's turn has come.
      hold(static_cast<QWidget*>(o)->windowHandle(), e);
      e->ignore();
      return true;
    }
    const Kind kind = kindOf(e);
    const bool input = t == QEvent::InputMethod || o->isWindowType();
    if (kind == Kind::None || e == delivering_ || !input) return false;
    if (goes) {
      // A key that reaches a window a box covers, or one gone, would be
      // dropped: it waits for the window the keyboard is in.
      if (x11_ && key && !takesKeys(static_cast<QWindow*>(o))) {
        hold(o, e);
        e->accept();
        return true;
      }
      if (onItsWay) inFlight_->reached = true;
      if (kind != Kind::Point && o->isWindowType()) beginLive(e);
      return false;
    }
    // Where the pointer was is stale once the input before it has acted.
    if (kind != Kind::Point) hold(o, e);
    return true;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t rt = g->response_type & 0x7f;
    // The server's time, as its events tell it.
    if (rt >= XCB_KEY_PRESS && rt <= XCB_LEAVE_NOTIFY)
      xtime_ = std::max<ulong>(xtime_, reinterpret_cast<const xcb_key_press_event_t*>(g)->time);
    switch (rt) {
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        // As the toolkit follows the keyboard: a focus that is only the
        // pointer's says nothing of it, and a grab (the window manager's
        // Alt+F4, a menu's) takes it for a moment only.
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->mode == XCB_NOTIFY_MODE_GRAB) return false;
        xfocus_ = rt == XCB_FOCUS_IN ? windowWithId(f->event) : nullptr;
        // The user leaves for another program (asked as it is seen).
        if (rt == XCB_FOCUS_OUT) {
          away_ = away_ || keyboardElsewhere();
          left_ = true;
        } else if (xfocus_) {
          keyboardCame(xfocus_);
        }
        release();
        return false;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
        return fromServer(message);
      case XCB_PROPERTY_NOTIFY: {
        const auto* n = static_cast<const xcb_property_notify_event_t*>(message);
        xtime_ = std::max<ulong>(xtime_, n->time);
        // A stamp asked for: the events before it have been handled.
        if (n->window != stampWindow_) return false;
        if (!stamps_.empty()) {
          const std::function<void(ulong)> then = std::move(stamps_.front());
          stamps_.pop_front();
          then(n->time);
        }
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // A box, a window shown or gone, an exposed window the program waits for.
  void windowEvent(QWindow* w, QEvent::Type t) {
    switch (t) {
      case QEvent::Show:
        shown(w);
        break;
      case QEvent::Expose:
        if (w == awaited_ && w->isExposed()) handOver(w, awaitedAt_);
        break;
      case QEvent::WindowBlocked:
        w->setProperty(kBlocked, true);
        // The toolkit drops a key it has for a window a box now covers.
        if (inFlight_ && !inFlight_->reached && inFlight_->window == w) {
          inFlight_->order = 0;
          queue_.push_front(std::move(*inFlight_));
          inFlight_.reset();
        }
        break;
      case QEvent::WindowUnblocked:
        w->setProperty(kBlocked, false);
        release();
        break;
      default:
        break;
    }
  }

  // A key from the server goes its way at once when nothing waits before
  // it and it may go; a key sent on comes back through here too.
  bool fromServer(const void* message) {
    Held k;
    std::memcpy(k.raw.data(), message, sizeof(xcb_key_press_event_t));
    k.time = k.key()->time;
    // A key sent on comes back as sent. One another client sends to a
    // window of the program while none of them has the keyboard goes as that
    // client sent it.
    if ((k.key()->response_type & 0x80) && ((inFlight_ && inFlight_->same(k)) || !xfocus_)) return false;
    k.order = ++seen_;
    QWindow* to = keyWindow();
    k.window = to;
    if (queue_.empty() && live() && !onWay_ && mayGo(k, to)) {
      inFlight_ = std::move(k);
      actOn();
      return false;
    }
    keep(std::move(k));
    release();
    return true;
  }

  // Input comes to the program while it is to wait: it joins the queue in
  // its order (a key on its way when the wait began keeps its place before
  // the keys that came after it).
  void hold(QObject* o, QEvent* e) {
    Held h;
    h.window = windowOf(o);
    h.time = timeOfEvent(e);
    const bool xkey = x11_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease);
    const auto* k = xkey ? static_cast<const QKeyEvent*>(e) : nullptr;
    if (xkey) {
      xcb_key_press_event_t* x = h.key();
      x->response_type = e->type() == QEvent::KeyRelease ? XCB_KEY_RELEASE : XCB_KEY_PRESS;
      x->detail = static_cast<xcb_keycode_t>(k->nativeScanCode());
      x->time = static_cast<xcb_timestamp_t>(k->timestamp());
      x->root = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data->root;
      x->state = static_cast<uint16_t>(k->nativeModifiers());
      x->same_screen = 1;
    } else {
      h.event.reset(e->clone());
      h.target = o;
    }
    const bool ofKeyOnItsWay = inFlight_ && (xkey ? inFlight_->is(k) : e->type() == QEvent::InputMethod);
    h.order = ofKeyOnItsWay ? inFlight_->order : ++seen_;
    if (xkey && ofKeyOnItsWay) inFlight_->reached = true;
    keep(std::move(h));
  }

  // Keeps an input until it can go on, in the order it came; what is kept
  // has a bound, and a key beyond it is beeped.
  void keep(Held&& h) {
    if (queue_.size() >= kMost) {
      beep();
      return;
    }
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), h.order,
                                     [](unsigned long long o, const Held& q) { return o < q.order; });
    queue_.insert(at, std::move(h));
  }

  // Input goes its way as it comes: no wait runs, and none of what a wait
  // held is still to be given out.
  bool live() const {
    return depth == 0 && !due_ &&
           std::none_of(queue_.begin(), queue_.end(), [](const Held& h) { return !h.isX(); });
  }

  // Where a held input goes: a click or a close where it came; a key (or
  // text) to the window with the keyboard.
  QWindow* target(const Held& h) const {
    return h.isX() || kindOf(h.event.get()) == Kind::Key ? keyWindow() : h.window.data();
  }

  // A key typed before the run's window that is up had the keyboard waits
  // while it is up (not one for a box).
  bool runHolds(const Held& h) const {
    if (!x11_ || !(h.isX() || kindOf(h.event.get()) == Kind::Key)) return false;
    const QWindow* to = keyWindow();
    if (to && to->modality() != Qt::NonModal) return false;
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w->isVisible() && w->property(kFollowsRun).toBool()) {
        const ulong since = w->property(kRunSince).value<ulong>();
        return since == 0 || h.time < since;
      }
    return false;
  }

  bool mayGo(const Held& h, QWindow* to) const {
    if (!h.isX() && kindOf(h.event.get()) != Kind::Key) return to && !coveredByBox(to);
    return takesKeys(to) && (!awaited_ || awaited_ == to) && toolkitHasKeyboard(to) && !runHolds(h);
  }

  // The queue is given out from the event loop itself, never inside one of
  // the toolkit's own notices nor inside the handler that waited.
  void release() {
    if (queue_.empty() || due_) return;
    due_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          due_ = false;
          giveOut();
        },
        Qt::QueuedConnection);
  }

  // The queue's first input that may go, once nothing before it is still
  // under way: one at a time, each after the one before has acted.
  void giveOut() {
    while (depth == 0 && !onWay_) {
      auto it = std::find_if(queue_.begin(), queue_.end(), [this](const Held& h) { return !runHolds(h); });
      if (it == queue_.end()) return;
      QWindow* to = target(*it);
      // A click or a close whose window went has nothing to act on.
      if (!it->isX() && kindOf(it->event.get()) != Kind::Key && (!to || !to->isVisible())) {
        queue_.erase(it);
        continue;
      }
      if (!mayGo(*it, to)) return;
      Held h = std::move(*it);
      queue_.erase(it);
      // (The stamp asked after the key sent: back only once the key is.)
      if (h.isX()) {
        send(std::move(h), to);
        actOn();
      } else {
        actOn();
        give(h, to);
      }
    }
  }

  // Sends a key back through the X server to the window with the keyboard:
  // it comes back as the server's own keys do, through the input method. A
  // key the server refuses (its window destroyed or made anew) is beeped.
  void send(Held&& h, QWindow* to) {
    h.key()->event = static_cast<xcb_window_t>(to->winId());
    h.window = to;
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(x11_, 0, h.key()->event, XCB_EVENT_MASK_NO_EVENT, h.raw.data());
    inFlight_ = std::move(h);
    if (xcb_generic_error_t* refused = xcb_request_check(x11_, cookie)) {
      free(refused);
      inFlight_.reset();
      beep();
    }
  }

  // Gives what the toolkit made of an input to where it goes now; its
  // handling is the user's input under way while it runs.
  void give(Held& h, QWindow* to) {
    QEvent* e = h.event.get();
    QPointer<QObject> at = h.target;
    if (kindOf(e) == Kind::Key && to != h.window)
      at = e->type() == QEvent::InputMethod ? to->focusObject() : static_cast<QObject*>(to);
    if (!at) return;
    QObject marker;
    under_.push_back({&marker, h.time});
    if (e->type() == QEvent::Close) {
      QWindow* before = givingClose_;
      givingClose_ = to;
      e->setAccepted(true);
      QCoreApplication::sendEvent(at, e);
      givingClose_ = before;
      return;
    }
    if (e->type() == QEvent::KeyPress && at->isWindowType()) {
      auto* k = static_cast<QKeyEvent*>(e);
      QObject* focus = static_cast<QWindow*>(at.data())->focusObject();
      ownOverride_ = true;
      const bool shortcut =
          qt_sendShortcutOverrideEvent(focus ? focus : at.data(), k->timestamp(), k->key(), k->modifiers(),
                                       k->text(), k->isAutoRepeat(), static_cast<ushort>(k->count()));
      ownOverride_ = false;
      if (shortcut || !at) return;
    }
    QEvent* before = delivering_;
    delivering_ = e;
    QCoreApplication::sendEvent(at, e);
    delivering_ = before;
  }

  // An input has gone on: the next waits until it has acted, what the
  // input method answered to it (sent as the key was handled) included. The
  // stamp comes back once the server's events before it have been handled;
  // a turn of the event loop later, what was posted meanwhile has been
  // delivered.
  void actOn() {
    onWay_ = true;
    stamp([this](ulong) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            onWay_ = false;
            inFlight_.reset();
            giveOut();
          },
          Qt::QueuedConnection);
    });
  }

  // Asks the server for its time: `then` gets it once the events the server
  // gave before it have been handled. Elsewhere at once.
  void stamp(std::function<void(ulong)> then) {
    if (!x11_) {
      then(0);
      return;
    }
    stamps_.push_back(std::move(then));
    xcb_change_property(x11_, XCB_PROP_MODE_APPEND, stampWindow_, stampAtom_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(x11_);
  }

  // A window of the route's own, never shown, whose property changes carry
  // the stamps.
  void makeStampWindow() {
    stampAtom_ = internAtom(x11_, "_VOK_KEY_ROUTE_STAMP");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data;
    stampWindow_ = xcb_generate_id(x11_);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x11_, 0, stampWindow_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x11_);
  }

  // The window that has the keyboard: on X, the one the server gave it to
  // last (the toolkit's own focus window may be ahead of the server's, or
  // behind).
  QWindow* keyWindow() const { return popupOr(x11_ ? xfocus_.data() : QGuiApplication::focusWindow()); }

  // A window shown to take the keyboard is the latest the user went to;
  // shown under the user's input, the keys typed after that input wait for
  // it to have the keyboard. A run's window takes no key typed ahead.
  void shown(QWindow* w) {
    connect(w, &QWindow::visibleChanged, this, &Route::visibilityChanged, Qt::UniqueConnection);
    if (!takesKeyboard(w)) return;
    noteActive(w);
    w->setProperty(kFresh, true);
    if (w->property(kFollowsRun).toBool()) {
      w->setProperty(kRunSince, QVariant::fromValue(0UL));
      awaited_ = nullptr;
    } else if (const ulong at = underWay()) {
      awaited_ = w;
      awaitedAt_ = at;
      asked_ = w;
    }
  }

  void visibilityChanged(bool on) {
    if (!on) went(static_cast<QWindow*>(sender()));
  }

  // A window goes, as it starts to: before the server unmaps it (unmapped,
  // the server gives the keyboard to the window manager's frame, and a key
  // typed then is lost there). When it had the keyboard, or the program
  // waited for it to, and it goes under the user's input (a key that closes
  // it, the window manager's close), the keyboard goes to the window it
  // comes back to with that input's time, and the keys after it wait for it
  // there; left to the window manager, it is nowhere for a moment. A window
  // that goes with no input of the user's under way leaves the choice to
  // the window manager.
  void went(QWindow* w) {
    const bool hadKeys = w == keyWindow() || w == awaited_;
    if (w == awaited_) awaited_ = nullptr;
    const ulong at = underWay();
    if (at && hadKeys && !isPopup(w))
      if (QWindow* next = comingBack(w)) {
        awaited_ = next;
        asked_ = next;
        handOver(next, at);
      }
    release();
  }

  // Asks the server to give w the keyboard with the time of the input that
  // opened it (or the time the keyboard last came, for input typed ahead of
  // that): refused once the keyboard has moved since. Failing that (the
  // window manager changed the keyboard as it showed the window), once the
  // events before now have been handled, with the server's time, unless the
  // keyboard is with another program by then.
  void handOver(QWindow* w, ulong at) {
    if (keyWindow() == w) {
      awaited_ = nullptr;
      return;
    }
    if (!x11_) {
      w->requestActivate();
      return;
    }
    if (!w->isExposed()) return;
    giveKeyboard(w, std::max(at, keyboardSince_));
    stamp([this, w = QPointer<QWindow>(w)](ulong now) {
      if (w && w == awaited_ && keyWindow() != w && w->isExposed() && !keyboardElsewhere()) giveKeyboard(w, now);
    });
  }

  void giveKeyboard(const QWindow* w, ulong at) {
    xcb_set_input_focus(x11_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(w->winId()),
                        static_cast<xcb_timestamp_t>(at));
    xcb_flush(x11_);
  }

  // The keyboard has come to w. The user brought it there when it came
  // back from another program, or from another window of the program that
  // is still up, or back to the window it left (however short its stay
  // with another program or the window manager), where the program did not
  // ask for it and the window is not new. Back from another program,
  // wherever it came is where the user is; to a window a box covers, the
  // box is, and it takes the keyboard. A run's window has it, its words
  // said: it takes the keys typed from the server's time of this moment on
  // (the keys before it were typed without knowing of it).
  void keyboardCame(QWindow* w) {
    keyboardSince_ = xtime_;
    const bool fresh = w->property(kFresh).toBool();
    w->setProperty(kFresh, false);
    const bool left = std::exchange(left_, false);
    if (x11_ && (away_ || (!fresh && w != asked_ && last_ && (last_ == w ? left : last_->isVisible())))) {
      ++arrivals_;
      // Back before the toolkit saw the keyboard go (it waits a moment for
      // a focus to come back before it tells a window it lost it): the
      // window is left and activated again, as on any other return.
      if (QGuiApplication::focusWindow() == w) activateAgain(w);
    }
    if (away_ || w == awaited_) awaited_ = nullptr;
    if (w == asked_) asked_ = nullptr;
    away_ = false;
    last_ = w;
    QWindow* box = QGuiApplication::modalWindow();
    if (x11_ && box && box != w && coveredByBox(w) && !QApplication::activePopupWidget()) {
      awaited_ = box;
      awaitedAt_ = 0;
      asked_ = box;
      handOver(box, 0);
    }
    if (!w->property(kFollowsRun).toBool()) return;
    stamp([this, run = QPointer<QWindow>(w)](ulong now) {
      if (!run || !run->isVisible() || run->property(kRunSince).value<ulong>() != 0) return;
      run->setProperty(kRunSince, QVariant::fromValue(now));
      release();
    });
  }

  void activateAgain(QWindow* w) {
    QMetaObject::invokeMethod(
        this,
        [w = QPointer<QWindow>(w)] {
          QWidget* window = QApplication::activeWindow();
          if (!w || QGuiApplication::focusWindow() != w || !window || window->windowHandle() != w) return;
          QApplication::setActiveWindow(nullptr);
          QApplication::setActiveWindow(window);
        },
        Qt::QueuedConnection);
  }

  // Whether the window manager made window w: the keyboard falls back to
  // its frame as a window goes, and rests on a window of its own while it
  // gives the keyboard to none. Its windows share the client bits of the
  // window it names on the root as its own.
  bool windowManagerOwns(xcb_window_t root, xcb_window_t w, uint32_t mask) const {
    const xcb_atom_t check = internAtom(x11_, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(x11_, xcb_get_property(x11_, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t wm = XCB_NONE;
    if (r && xcb_get_property_value_length(r) >= 4)
      wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    free(r);
    return wm != XCB_NONE && (wm & ~mask) == (w & ~mask);
  }

  // An input given to the program now, outside any wait: its handling runs
  // until the event loop that delivered it has it again and has run what
  // the handling put off to then (a box shown from there is still its
  // result), which is when its marker goes.
  void beginLive(const QEvent* e) {
    auto* marker = new QObject(this);
    marker->deleteLater();
    auto* end = new QObject(this);
    connect(marker, &QObject::destroyed, end, [end] { end->deleteLater(); });
    under_.push_back({end, timeOfEvent(e)});
  }

  void noteActive(QWindow* w) {
    if (!w || isPopup(w)) return;
    std::erase_if(recent_, [w](const QPointer<QWindow>& r) { return !r || r == w; });
    recent_.emplace_back(w);
  }

  // The most inputs kept (a press and its release are two: about 32
  // keystrokes).
  static constexpr size_t kMost = 64;

  struct Under {
    QPointer<QObject> marker;
    ulong time = 0;
  };

  // The one queue: input that waits, in the order it came.
  std::deque<Held> queue_;
  // The input gone on last has not acted yet: what comes after it waits.
  bool onWay_ = false;
  // A key gone on to the toolkit, until it is delivered.
  std::optional<Held> inFlight_;
  bool due_ = false;
  // The window the program waits to have the keyboard (its input opened it,
  // or handed the keyboard to it), and that input's time.
  QPointer<QWindow> awaited_;
  ulong awaitedAt_ = 0;
  // The window the program last asked the keyboard for; the window that
  // had it last, and the server's time it came.
  QPointer<QWindow> asked_;
  QPointer<QWindow> last_;
  bool left_ = false;  // the keyboard left last_ and has come to none since
  ulong keyboardSince_ = 0;
  std::vector<Under> under_;
  // The windows that had the keyboard, the latest last.
  std::vector<QPointer<QWindow>> recent_;
  // The window the toolkit routes the server's keys to, as it follows the
  // server's focus.
  QPointer<QWindow> xfocus_;
  // How many inputs have come; the server's latest time seen.
  unsigned long long seen_ = 0;
  ulong xtime_ = 0;
  // The keyboard went to another program; how many times the user brought
  // it to a window of the program.
  bool away_ = false;
  unsigned long arrivals_ = 0;
  // What to do as each stamp asked for comes back, in the order asked.
  std::deque<std::function<void(ulong)>> stamps_;
  xcb_window_t stampWindow_ = XCB_NONE;
  xcb_atom_t stampAtom_ = XCB_ATOM_NONE;
  bool ownOverride_ = false;
  QEvent* delivering_ = nullptr;
  QWindow* givingClose_ = nullptr;
  xcb_connection_t* x11_ = nullptr;
};

Route* route() {
  static QPointer<Route> r;
  if (!r && qGuiApp) {
    r = new Route(qGuiApp);
    qGuiApp->installEventFilter(r);
  }
  return r;
}

}  // namespace

void followUserInput() { route(); }
unsigned long inputUnderWay() { return route() ? route()->underWay() : 0; }
bool heldInputDue() { return route() && route()->releaseDue(); }
InputHold::InputHold() { if (route()) ++route()->depth; }
InputHold::~InputHold() { if (route()) route()->holdEnds(); }
QWindow* windowForKeyNow() { return route() ? route()->windowForNow() : QGuiApplication::focusWindow(); }
QWindow* windowComingBack(const QWindow* gone) { return route() ? route()->comingBack(gone) : nullptr; }
bool keyboardElsewhere() { return route() && route()->keyboardElsewhere(); }
unsigned long arrivalsByUser() { return route() ? route()->arrivals() : 0; }
void keyboardAsked(QWindow* w) { if (route()) route()->asked(w); }
bool coveredByBox(const QWindow* w) { return w && w->property(kBlocked).toBool(); }
void followsRun(QWindow* w) { if (w) w->setProperty(kFollowsRun, true); }

}  // namespace vok
