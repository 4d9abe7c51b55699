#include "platform/KeyRoute.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/InputHold.h"
#include "platform/X11Windows.h"

namespace vok {

namespace {

// What the toolkit itself holds of a window, read off its own notices
// (WindowBlocked and WindowUnblocked), never worked out anew.
constexpr const char* kBlocked = "vokBlockedByBox";
// The server's time when a window got the keyboard, as far as the program
// has seen it.
constexpr const char* kKeyboardSince = "vokKeyboardSince";
// A window that follows a run (followsRun), and the server's time from which
// it takes keys: when it got the keyboard since it last came up (0: not yet).
constexpr const char* kFollowsRun = "vokFollowsRun";
constexpr const char* kRunSince = "vokRunSince";

// Whether the toolkit gives a key it routes to w to w's controls: w is shown
// and no box keeps it from its input (an open popup takes the keys of the
// window under it first).
bool takesKeys(const QWindow* w) {
  return w && w->isVisible() && (!coveredByBox(w) || QApplication::activePopupWidget());
}

// The window that follows a run and is up, if any.
QWindow* runWindowUp() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && w->property(kFollowsRun).toBool()) return w;
  return nullptr;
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

class Route : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Route(QObject* parent) : QObject(parent) {
    // (The offscreen platform may offer the interface too, with no server.)
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x && x->connection()) {
      x11_ = x->connection();
      makeStampWindow();
      qGuiApp->installNativeEventFilter(this);
    }
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
      noteActive(w);
      // Elsewhere the toolkit's focus is the keyboard's; on X the server
      // tells first (below).
      if (!x11_ && w) keyboardCame(w);
      sendKept();
    });
  }

  // The one rule: the window of the latest turn the key was typed in, else
  // the window it was given to; a window that has gone gives way to the
  // window the keyboard comes back to. A key typed before the run's window
  // that is up had the keyboard waits (nullptr), unless a box takes it.
  QWindow* windowFor(ulong time, QWindow* into) const {
    // One typed before the popup opened is its too.
    if (QApplication::activePopupWidget()) return popupOr(into);
    QWindow* w = into;
    for (auto it = turns_.rbegin(); it != turns_.rend(); ++it)
      if (it->covers(time)) {
        w = it->window;
        break;
      }
    if (!w || !w->isVisible()) w = comingBack(w);
    if (w && w->modality() == Qt::NonModal)
      if (const QWindow* run = runWindowUp()) {
        const ulong since = run->property(kRunSince).value<ulong>();
        if (since == 0 || time < since) return nullptr;
      }
    return w;
  }

  QWindow* windowForNow() const { return windowFor(std::numeric_limits<ulong>::max(), keyWindow()); }

  QWindow* comingBack(const QWindow* gone) const {
    auto usable = [gone](const QWindow* w) { return w && w != gone && w->isVisible(); };
    if (QWindow* box = QGuiApplication::modalWindow(); usable(box)) return box;
    // A box that starts to go still covers the windows under it.
    const bool boxGoes = gone && gone == QGuiApplication::modalWindow();
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
      if (usable(*it) && (boxGoes || !coveredByBox(*it))) return *it;
    return nullptr;
  }

  unsigned long returns() const { return returns_; }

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

 protected:
  // Sees each event before the wait's hold may take it.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWindowType()) return false;
    auto* w = static_cast<QWindow*>(o);
    switch (e->type()) {
      case QEvent::Show:
        shown(w);
        break;
      case QEvent::WindowBlocked:
        w->setProperty(kBlocked, true);
        blocked(w);
        break;
      case QEvent::WindowUnblocked:
        w->setProperty(kBlocked, false);
        sendKept();
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        // The platform's own; what the wait's hold gives out again is not.
        if (e->spontaneous()) return given(w, static_cast<QKeyEvent*>(e));
        break;
      default:
        break;
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t rt = g->response_type & 0x7f;
    noteTime(g, rt);
    switch (rt) {
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        // As the toolkit follows the keyboard: a focus that is only the
        // pointer's says nothing of it.
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
        xfocus_ = rt == XCB_FOCUS_IN ? windowWithId(f->event) : nullptr;
        if (rt != XCB_FOCUS_IN) {
          // The user leaves for another program (asked as it is seen).
          away_ = away_ || keyboardElsewhere();
          return false;
        }
        // A grab (a menu's) moves the keyboard for a moment only.
        if (xfocus_ && f->mode == XCB_NOTIFY_MODE_NORMAL) {
          // No later than the server's time seen by now.
          xfocus_->setProperty(kKeyboardSince, QVariant::fromValue(xtime_));
          keyboardCame(xfocus_);
          if (coveredByBox(xfocus_)) toBox(xfocus_);
        }
        // Back from another program: wherever the window manager gave the
        // keyboard is where the user is.
        if (xfocus_ && std::exchange(away_, false)) ++returns_;
        // Sent from here, the keys kept come after this event: the toolkit
        // may count the window as active already, and tell of no change.
        sendKept();
        return false;
      }
      case XCB_MAP_NOTIFY: {
        // A window shown under the user's input takes the keyboard with
        // that input's time: a hand-over made under the same input a moment
        // before (a window it follows went) would make the server refuse
        // the window manager's own, older-stamped one.
        QWindow* w = windowWithId(static_cast<const xcb_map_notify_event_t*>(message)->window);
        if (w && !turns_.empty() && !turns_.back().until && turns_.back().window == w)
          giveKeyboard(w, std::max(turns_.back().from, handedOver_));
        return false;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
        return fromServer(message);
      case XCB_PROPERTY_NOTIFY: {
        // A stamp asked for: the events before it have been handled.
        const auto* n = static_cast<const xcb_property_notify_event_t*>(message);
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
  // A key as the X server gave it, and the window it was given to.
  struct Key {
    std::array<char, 32> raw{};
    QPointer<QWindow> into;
    // Its place among the keys the server gave, kept as it is sent on.
    unsigned long long order = 0;
    xcb_key_press_event_t* key() { return reinterpret_cast<xcb_key_press_event_t*>(raw.data()); }
    const xcb_key_press_event_t* key() const { return reinterpret_cast<const xcb_key_press_event_t*>(raw.data()); }
    ulong time() const { return key()->time; }
    bool press() const { return (key()->response_type & 0x7f) == XCB_KEY_PRESS; }
    // A press comes from the toolkit as its shortcut override and then as
    // itself.
    bool is(const QKeyEvent* e) const {
      return press() == (e->type() != QEvent::KeyRelease) && key()->detail == e->nativeScanCode() &&
             time() == e->timestamp();
    }
  };

  // The user's input at `from` opened `window`, or went back to it: keys
  // typed since are for it, until the keyboard has come to a window of the
  // program (the keys seen by then are the last it takes).
  struct Turn {
    ulong from = 0;
    std::optional<ulong> until;
    QPointer<QWindow> window;
    bool covers(ulong t) const { return t >= from && (!until || t <= *until); }
  };

  // The most key events kept (a press and its release are two: about 32
  // keystrokes), and the most handed to the toolkit that are remembered.
  static constexpr size_t kMostKept = 64;

  // A key from the server. It goes its way when the toolkit gives it to
  // the window it is for, that window takes keys (where the server gave it
  // the keyboard, the toolkit too counts it as having it; a key sent to it
  // while the keyboard is elsewhere is not typed into the input method's
  // control), no key is still acting and no key for it is kept before it;
  // otherwise it is taken and kept.
  bool fromServer(const void* message) {
    Key k;
    std::memcpy(k.raw.data(), message, sizeof(xcb_key_press_event_t));
    // The toolkit gives a key to the window that had the keyboard last (as
    // it follows the server), else to the one the key names; it drops one
    // whose named window is gone (a box deleted once answered).
    QWindow* named = windowWithId(k.key()->event);
    k.into = popupOr(xfocus_ ? xfocus_.data() : named);
    const bool back = cameBack(k);
    if (!back) {
      latest_ = std::max(latest_, k.time());
      k.order = ++seen_;
    }
    QWindow* to = windowFor(k.time(), k.into);
    if (named && to == k.into && takesKeys(to) && (!xfocus_ || toolkitHasKeyboard(to)) && (back || !acting_) &&
        !keptBefore(to, k)) {
      handed_.push_back(k);
      if (handed_.size() > kMostKept) handed_.erase(handed_.begin());
      // A key sent on has its stamp behind it already.
      if (!back) actOn();
      return false;
    }
    keep(k);
    sendKept();
    return true;
  }

  // Whether a key for `to` that came before k is kept.
  bool keptBefore(QWindow* to, const Key& k) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const Key& c) { return c.order < k.order && windowFor(c.time(), c.into) == to; });
  }

  // Whether k is a key sent on, come back: it and any sent before it are no
  // longer on their way.
  bool cameBack(Key& k) {
    if (!(k.key()->response_type & 0x80)) return false;
    auto it = std::find_if(sent_.begin(), sent_.end(), [&k](const Key& s) {
      return s.press() == k.press() && s.key()->detail == k.key()->detail && s.time() == k.time() &&
             s.key()->state == k.key()->state;
    });
    if (it == sent_.end()) return false;
    k.order = it->order;
    sent_.erase(sent_.begin(), it + 1);
    return true;
  }

  // The toolkit gives a key to w. It goes its way when it is for w and w
  // takes keys; otherwise it is taken and kept for the window it is for.
  bool given(QWindow* w, QKeyEvent* e) {
    const ulong t = e->timestamp();
    if (!x11_) {
      latest_ = std::max(latest_, t);
      forgetTurns(t);
      return false;
    }
    // A press and its shortcut override are one key, decided once.
    if (e->type() == QEvent::KeyPress && overridden_ == std::make_pair(e->nativeScanCode(), t)) {
      overridden_.reset();
      return false;
    }
    overridden_.reset();
    const auto same = [e](const Key& k) { return k.is(e); };
    if (std::any_of(kept_.begin(), kept_.end(), same) || std::any_of(sent_.begin(), sent_.end(), same)) {
      e->accept();
      return true;
    }
    const unsigned long long order = givenOut(e);
    if (windowFor(t, w) == popupOr(w) && takesKeys(w)) {
      if (e->type() == QEvent::ShortcutOverride) overridden_.emplace(e->nativeScanCode(), t);
      forgetTurns(t);
      return false;
    }
    Key k = fromToolkit(e, w);
    k.order = order ? order : ++seen_;
    keep(k);
    // Taken as its shortcut override, its shortcut does not run.
    e->accept();
    sendKept();
    return true;
  }

  // The toolkit gave out a key: it and the keys handed before it have left
  // its queue (one of those it did not give out went to the input method).
  // Its place among the server's keys, or none when the toolkit had it
  // otherwise (from the input method).
  unsigned long long givenOut(const QKeyEvent* e) {
    auto it = std::find_if(handed_.begin(), handed_.end(), [e](const Key& k) { return k.is(e); });
    if (it == handed_.end()) return 0;
    const unsigned long long order = it->order;
    handed_.erase(handed_.begin(), it + 1);
    return order;
  }

  // A box has come up over w: the toolkit drops the keys it still has for
  // w. They are taken instead, for the window they are for.
  void blocked(const QWindow* w) {
    std::vector<Key> still;
    for (const Key& k : handed_) {
      if (k.into == w)
        keep(k);
      else
        still.push_back(k);
    }
    handed_.swap(still);
    sendKept();
  }

  // The key as the server gave it, from what the toolkit made of it.
  Key fromToolkit(const QKeyEvent* e, QWindow* w) const {
    Key k;
    xcb_key_press_event_t* x = k.key();
    x->response_type = e->type() == QEvent::KeyRelease ? XCB_KEY_RELEASE : XCB_KEY_PRESS;
    x->detail = static_cast<xcb_keycode_t>(e->nativeScanCode());
    x->time = static_cast<xcb_timestamp_t>(e->timestamp());
    x->root = xcb_setup_roots_iterator(xcb_get_setup(x11_)).data->root;
    x->event = static_cast<xcb_window_t>(w->winId());
    x->state = static_cast<uint16_t>(e->nativeModifiers());
    x->same_screen = 1;
    k.into = w;
    return k;
  }

  // Keeps a key until it can be sent on, in the order typed; what is kept
  // has a bound, and a key beyond it is beeped.
  void keep(const Key& k) {
    if (kept_.size() >= kMostKept) {
      beep();
      return;
    }
    kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), k,
                                  [](const Key& a, const Key& b) { return a.order < b.order; }),
                 k);
  }

  // Sends the first key kept for the window that has the keyboard, once it
  // takes keys and the toolkit counts it as having the keyboard, back
  // through the X server; it comes back as the server's own keys do,
  // through the input method, and the next follows once it has acted. A
  // key kept for another window waits for it and holds back none of these.
  // A key that the server refuses (its window destroyed or made anew) never
  // comes back: it is beeped.
  void sendKept() {
    // (Off X no key is ever kept.)
    if (acting_) return;
    QWindow* f = keyWindow();
    if (!takesKeys(f) || !toolkitHasKeyboard(f)) return;
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [this, f](const Key& k) { return windowFor(k.time(), k.into) == f; });
    if (it == kept_.end()) return;
    Key k = *it;
    kept_.erase(it);
    k.key()->event = static_cast<xcb_window_t>(f->winId());
    k.into = f;
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(x11_, 0, k.key()->event, XCB_EVENT_MASK_NO_EVENT, k.raw.data());
    sent_.push_back(k);
    actOn();
    if (xcb_generic_error_t* refused = xcb_request_check(x11_, cookie)) {
      free(refused);
      std::erase_if(sent_, [&k](const Key& s) { return s.raw == k.raw; });
      beep();
    }
  }

  // A key has gone to the toolkit: the next waits until it has acted, what
  // the input method answered to it (sent as the key was handled) included.
  // The stamp comes back once the server's events before it have been
  // handled, the key among them; a turn of the event loop later, what was
  // posted meanwhile has been delivered.
  void actOn() {
    acting_ = true;
    stamp([this](ulong) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            acting_ = false;
            sendKept();
          },
          Qt::QueuedConnection);
    });
  }

  // Asks the server for its time: `then` gets it once the events the server
  // gave before it have been handled. Elsewhere at once, with the time just
  // after the latest key.
  void stamp(std::function<void(ulong)> then) {
    if (!x11_) {
      then(latest_ + 1);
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

  // The window the toolkit hands the server's next key to: the one the
  // server gave the keyboard last, as the toolkit follows it (its own focus
  // window may be ahead of the server's, or behind).
  QWindow* keyWindow() const { return popupOr(xfocus_ ? xfocus_.data() : QGuiApplication::focusWindow()); }

  // A window shown to take the keyboard is the latest the user went to,
  // though the window manager has not handed it the keyboard yet; shown
  // under the user's input, it is that input's turn.
  void shown(QWindow* w) {
    connect(w, &QWindow::visibleChanged, this, &Route::visibilityChanged, Qt::UniqueConnection);
    if (!takesKeyboard(w)) return;
    noteActive(w);
    // A run's window takes no key typed ahead: its turn opens once it has
    // the keyboard.
    if (w->property(kFollowsRun).toBool()) {
      w->setProperty(kRunSince, QVariant::fromValue(0UL));
      return;
    }
    if (const ulong at = inputUnderWay()) turns_.push_back({at, std::nullopt, w});
  }

  void visibilityChanged(bool on) {
    if (!on) went(static_cast<QWindow*>(sender()));
  }

  // A window goes, as it starts to: before the server unmaps it (unmapped,
  // the server gives the keyboard to the window manager's frame, and a key
  // typed then is lost there). When it had the keyboard, or the keys were
  // going to it, and it goes under the user's input (a key that closes it,
  // the window manager's close), the keys typed after that input go to the
  // window the keyboard comes back to, and the keyboard goes there at once
  // with that input's time: left to the window manager, it is nowhere for a
  // moment. The server refuses it once the keyboard has moved since (to
  // another program, while a long step ran). A window that goes with no
  // input of the user's under way leaves the choice to the window manager.
  void went(QWindow* w) {
    const bool hadKeys = w == keyWindow() || w == goingTo();
    for (Turn& t : turns_)
      if (!t.until && t.window == w) t.until = latest_;
    const ulong at = inputUnderWay();
    if (at != 0 && hadKeys && !isPopup(w))
      if (QWindow* next = comingBack(w)) {
        turns_.push_back({at, std::nullopt, next});
        // A key typed ahead acts once its window has the keyboard, later
        // than the key was typed: the hand-over is as late as that.
        handedOver_ = std::max(at, w->property(kKeyboardSince).value<ulong>());
        giveKeyboard(next, handedOver_);
      }
    sendKept();
  }

  // The keyboard has come to w. A run's window has it, its words said: it
  // takes the keys typed from the server's time of this moment on (the keys
  // before it were typed without knowing of it).
  // Only a run's window asks the server for the moment.
  void runHeard(QWindow* w) {
    if (!w->property(kFollowsRun).toBool()) return;
    stamp([this, run = QPointer<QWindow>(w)](ulong at) {
      if (!run || !run->isVisible() || run->property(kRunSince).value<ulong>() != 0) return;
      run->setProperty(kRunSince, QVariant::fromValue(at));
      turns_.push_back({at, std::nullopt, run});
      sendKept();
    });
  }

  // The server's time, as its events tell it.
  void noteTime(const xcb_generic_event_t* g, uint8_t rt) {
    switch (rt) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE:
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE:
      case XCB_MOTION_NOTIFY:
      case XCB_ENTER_NOTIFY:
      case XCB_LEAVE_NOTIFY:
        xtime_ = std::max<ulong>(xtime_, reinterpret_cast<const xcb_key_press_event_t*>(g)->time);
        break;
      case XCB_PROPERTY_NOTIFY:
        xtime_ = std::max<ulong>(xtime_, reinterpret_cast<const xcb_property_notify_event_t*>(g)->time);
        break;
      default:
        break;
    }
  }

  // The window manager gave the keyboard to `at`, which a box covers (by
  // Alt+Tab, a task bar, a click; from another program or not): the box is
  // where the user is, as the toolkit's modality has it. The keys typed from
  // now on are the box's, and the box takes the keyboard with the server's
  // time of this moment: refused if the user has gone on since.
  void toBox(QWindow* at) {
    QWindow* box = QGuiApplication::modalWindow();
    turns_.push_back({xtime_, std::nullopt, box});
    stamp([this, at = QPointer<QWindow>(at), box = QPointer<QWindow>(box)](ulong now) {
      if (box && box->isVisible() && at && xfocus_ == at) giveKeyboard(box, now);
    });
  }

  // The window of the latest turn still open.
  QWindow* goingTo() const {
    for (auto it = turns_.rbegin(); it != turns_.rend(); ++it)
      if (!it->until) return it->window;
    return nullptr;
  }

  void giveKeyboard(const QWindow* w, ulong at) {
    if (!x11_ || !w->handle()) return;
    xcb_set_input_focus(x11_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(w->winId()),
                        static_cast<xcb_timestamp_t>(at));
    xcb_flush(x11_);
  }

  // The keyboard has come to w: its turn ends, and every turn before it;
  // come to a window of no open turn (the user went there), every turn
  // ends. A turn made after w's stays: its window is still on its way.
  void keyboardCame(QWindow* w) {
    auto own = std::find_if(turns_.rbegin(), turns_.rend(), [w](const Turn& t) { return !t.until && t.window == w; });
    const auto last = own == turns_.rend() ? turns_.end() : own.base();
    for (auto it = turns_.begin(); it != last; ++it)
      if (!it->until) it->until = latest_;
    runHeard(w);
  }

  // A key typed at t went its way: a turn that ended before it answers no
  // key still to come, once none kept, on its way, handed out or held by a
  // wait falls in it.
  void forgetTurns(ulong t) {
    auto within = [](const std::vector<Key>& keys, const Turn& turn) {
      return std::any_of(keys.begin(), keys.end(), [&turn](const Key& k) { return turn.covers(k.time()); });
    };
    const ulong held = heldSince();
    std::erase_if(turns_, [&](const Turn& turn) {
      return turn.until && *turn.until < t && (held == 0 || held > *turn.until) && !within(kept_, turn) &&
             !within(sent_, turn) && !within(handed_, turn);
    });
  }

  void noteActive(QWindow* w) {
    if (!w || isPopup(w)) return;
    std::erase_if(recent_, [w](const QPointer<QWindow>& r) { return !r || r == w; });
    recent_.emplace_back(w);
  }

  // Keys taken from the toolkit, waiting to be sent on, in the order typed.
  std::vector<Key> kept_;
  // Keys sent on through the server, not yet back.
  std::vector<Key> sent_;
  // A key has gone to the toolkit and has not acted yet: the keys after it
  // wait.
  bool acting_ = false;
  // What to do as each stamp asked for comes back, in the order asked.
  std::deque<std::function<void(ulong)>> stamps_;
  xcb_window_t stampWindow_ = XCB_NONE;
  xcb_atom_t stampAtom_ = XCB_ATOM_NONE;
  // Keys the toolkit has from the server and has not given out yet.
  std::vector<Key> handed_;
  std::vector<Turn> turns_;
  // The windows that had the keyboard, the latest last.
  std::vector<QPointer<QWindow>> recent_;
  // The window the toolkit routes the server's keys to, as it follows the
  // server's focus.
  QPointer<QWindow> xfocus_;
  // The time of the latest key the server gave, and how many it gave.
  ulong latest_ = 0;
  unsigned long long seen_ = 0;
  // The server's latest time seen, and the time of the latest hand-over.
  ulong xtime_ = 0;
  ulong handedOver_ = 0;
  // The press whose shortcut override went its way.
  std::optional<std::pair<quint32, ulong>> overridden_;
  // The keyboard went to another program; how many times it came back.
  bool away_ = false;
  unsigned long returns_ = 0;
  xcb_connection_t* x11_ = nullptr;
};

QPointer<Route>& route() {
  static QPointer<Route> r;
  return r;
}

}  // namespace

void routeKeys() {
  QPointer<Route>& r = route();
  if (!r && qGuiApp) {
    r = new Route(qGuiApp);
    // Installed after the wait's hold: it sees each event first.
    qGuiApp->installEventFilter(r);
  }
}

QWindow* windowForKey(unsigned long time, QWindow* into) {
  Route* r = route();
  return r ? r->windowFor(time, into) : into;
}

QWindow* windowForKeyNow() {
  Route* r = route();
  return r ? r->windowForNow() : QGuiApplication::focusWindow();
}

QWindow* windowComingBack(const QWindow* gone) {
  Route* r = route();
  return r ? r->comingBack(gone) : nullptr;
}

bool keyboardElsewhere() {
  Route* r = route();
  return r && r->keyboardElsewhere();
}

unsigned long returnsFromElsewhere() {
  Route* r = route();
  return r ? r->returns() : 0;
}

bool coveredByBox(const QWindow* w) { return w && w->property(kBlocked).toBool(); }

void followsRun(QWindow* w) {
  if (w) w->setProperty(kFollowsRun, true);
}

}  // namespace vok
