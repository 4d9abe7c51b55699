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
#include <optional>
#include <utility>
#include <vector>

#include "platform/Beep.h"
#include "platform/InputHold.h"

// How many of the platform's events (keys among them) wait for the toolkit
// to hand them out. Exported by the toolkit's library.
QT_BEGIN_NAMESPACE
class QWindowSystemInterface {
 public:
  Q_GUI_EXPORT static int windowSystemEventsQueued();
};
QT_END_NAMESPACE

namespace vok {

namespace {

// What the toolkit itself holds of a window, read off its own notices
// (WindowBlocked and WindowUnblocked), never worked out anew.
constexpr const char* kBlocked = "vokBlockedByBox";
// Whether the route follows a window's going.
constexpr const char* kFollowed = "vokGoingFollowed";

// Whether the toolkit gives a key it routes to w to w's controls: w is shown
// and no box keeps it from its input (an open popup takes the keys of the
// window under it first).
bool takesKeys(const QWindow* w) {
  return w && w->isVisible() && (!coveredByBox(w) || QApplication::activePopupWidget());
}

bool isPopup(const QWindow* w) { return w->type() == Qt::Popup || w->type() == Qt::ToolTip; }

class Route : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Route(QObject* parent) : QObject(parent) {
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      x11_ = x->connection();
      qGuiApp->installNativeEventFilter(this);
      connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        noteActive(w);
        sendCovered();
      });
    }
  }

  QWindow* comingBack(const QWindow* gone) const {
    auto usable = [gone](const QWindow* w) { return w && w != gone && w->isVisible() && !isPopup(w); };
    if (QWindow* box = QGuiApplication::modalWindow(); usable(box)) return box;
    // A box that starts to go still covers the windows under it.
    const bool boxGoes = gone && gone == QGuiApplication::modalWindow();
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
      if (usable(*it) && (boxGoes || !coveredByBox(*it))) return *it;
    return nullptr;
  }


  bool keyboardElsewhere() const {
    if (!x11_) return false;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(x11_, xcb_get_input_focus(x11_), nullptr);
    if (!f) return false;
    const xcb_window_t at = f->focus;
    free(f);
    if (at == XCB_NONE || at == XCB_INPUT_FOCUS_POINTER_ROOT || windowWithId(at)) return false;
    const xcb_setup_t* setup = xcb_get_setup(x11_);
    for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it))
      if (it.data->root == at || windowManagerOwns(it.data->root, at, setup->resource_id_mask)) return false;
    return true;
  }

  // Whether the window manager made window w: the keyboard falls back to
  // its frame as a window goes, and rests on a window of its own while it
  // gives the keyboard to none. Its windows share the client bits of the
  // window it names on the root as its own.
  bool windowManagerOwns(xcb_window_t root, xcb_window_t w, uint32_t mask) const {
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(x11_, xcb_intern_atom(x11_, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t check = a ? a->atom : XCB_ATOM_NONE;
    free(a);
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(x11_, xcb_get_property(x11_, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t wm = XCB_NONE;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
      wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    free(r);
    return wm != XCB_NONE && (wm & ~mask) == (w & ~mask);
  }

 protected:
  // Sees each event before the wait's hold may take it, and takes none.
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (!o->isWindowType()) return false;
    auto* w = static_cast<QWindow*>(o);
    switch (t) {
      case QEvent::Show:
        // A window shown to take the keyboard is the latest the user went
        // to, though the window manager has not handed it the keyboard yet.
        if (!(w->flags() & Qt::WindowDoesNotAcceptFocus) && !w->property("_q_showWithoutActivating").toBool())
          noteActive(w);
        // The keyboard is handed over as the window starts to go, before
        // the server unmaps it: once unmapped, the server gives the keyboard
        // to the window manager's frame, and keys typed before the
        // hand-over are lost there.
        if (!w->property(kFollowed).toBool()) {
          w->setProperty(kFollowed, true);
          connect(w, &QWindow::visibleChanged, this, [this, w](bool shown) {
            if (!shown && w == xfocus_) handOver(w);
          });
        }
        break;
      case QEvent::WindowBlocked:
        w->setProperty(kBlocked, true);
        coverPending(w);
        break;
      case QEvent::WindowUnblocked:
        w->setProperty(kBlocked, false);
        sendCovered();
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        // The toolkit hands a key still in its queue to the window it was
        // typed into, though that window has gone meanwhile (closed by the
        // key before it): it goes on to where the keyboard goes instead.
        if (!w->isVisible()) return takeBack(static_cast<QKeyEvent*>(e));
        arrived(static_cast<QKeyEvent*>(e));
        break;
      default:
        break;
    }
    return false;
  }

  // The toolkit sends a key to the window that had the keyboard last (else
  // to the one the server named). A key it would give to a window that
  // takes keys goes its way; the others are taken, and so is every key typed
  // after one still waiting to go to the window with the keyboard.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t rt = g->response_type & 0x7f;
    if (rt == XCB_FOCUS_IN || rt == XCB_FOCUS_OUT) {
      // As the toolkit follows the keyboard: a focus that is only the
      // pointer's says nothing of it.
      const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
      if (f->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
      xfocus_ = rt == XCB_FOCUS_IN ? windowWithId(f->event) : nullptr;
      // The keys taken meanwhile go on to the window the server gives the
      // keyboard now: the toolkit may count it as active already, and so
      // tell of no change. Sent from here, they come after this event.
      if (rt == XCB_FOCUS_IN) sendCovered();
      return false;
    }
    if (rt == XCB_MAP_NOTIFY) {
      // A box that comes up under the user's input gets the keyboard with
      // that input's time: a hand-over made under the same input a moment
      // before (the box it follows went) would make the server refuse the
      // window manager's own, older-stamped one.
      const auto* m = static_cast<const xcb_map_notify_event_t*>(message);
      QWindow* w = windowWithId(m->window);
      const unsigned long at = shownUnderInput(w);
      if (w && at != 0 && w == QGuiApplication::modalWindow()) {
        xcb_set_input_focus(x11_, XCB_INPUT_FOCUS_PARENT, m->window, static_cast<xcb_timestamp_t>(at));
        xcb_flush(x11_);
      }
      return false;
    }
    if (rt != XCB_KEY_PRESS && rt != XCB_KEY_RELEASE) return false;
    const auto* k = static_cast<const xcb_key_press_event_t*>(message);
    // None: typed into a window that is gone for good (a box deleted once
    // answered), which the toolkit would drop; it goes on to the keyboard.
    QWindow* to = xfocus_ ? xfocus_.data() : windowWithId(k->event);
    Native n;
    std::memcpy(n.raw.data(), message, sizeof(xcb_key_press_event_t));
    n.window = to;
    // A key sent on to a window gone for good never comes back.
    std::erase_if(sent_, [](const Native& s) { return !s.window; });
    if (cameBack(n)) {
      // A key sent on is back through the server, behind none typed after
      // it: it goes its way (else first in line), and those typed after it
      // go on once none is on its way back.
      const bool goesItsWay = takesKeys(to);
      if (goesItsWay) {
        pending_.push_back(n);
        forgetPendingLater();
      } else {
        covered_.insert(covered_.begin(), {n, Goes::OnToKeyboard});
      }
      if (sent_.empty()) sendCovered();
      return !goesItsWay;
    }
    if (takesKeys(to) && !goingOn(to)) {
      // On its way to the window: the toolkit gives it out in its turn.
      pending_.push_back(n);
      forgetPendingLater();
      return false;
    }
    take(n);
    return true;
  }

 private:
  // A key as the X server gave it.
  struct Native {
    std::array<char, 32> raw{};
    QPointer<QWindow> window;
    const xcb_key_press_event_t* key() const { return reinterpret_cast<const xcb_key_press_event_t*>(raw.data()); }
  };

  // Where a key taken from the toolkit goes.
  enum class Goes {
    // Typed ahead for the box that the input before it brought up: to the
    // box, or whatever has the keyboard once it has gone.
    ToBox,
    // Typed for a window that a box the program put up on its own covers:
    // to that window once the box has gone and it has the keyboard again
    // (to whatever has it, when the window has gone too).
    ToOwn,
    // Typed after the input that closed its window, or after keys still
    // waiting to be sent on: to the window that has the keyboard next.
    OnToKeyboard,
  };

  struct Covered {
    Native key;
    Goes goes;
  };

  // The most keys kept, on their way or waiting to be sent on.
  static constexpr size_t kMostKept = 64;

  static bool same(const Native& n, const QKeyEvent* e) {
    const xcb_key_press_event_t* k = n.key();
    const bool press = e->type() != QEvent::KeyRelease;
    return ((k->response_type & 0x7f) == XCB_KEY_PRESS) == press && k->detail == e->nativeScanCode() &&
           k->time == e->timestamp();
  }

  static QWindow* windowWithId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == id) return w;
    return nullptr;
  }

  // Keys on their way to a window wait to be sent on behind those taken
  // before them that go to the window with the keyboard, or to that window,
  // and behind those sent on and not yet back through the server (the
  // server hands out the keys it has queued first).
  bool goingOn(const QWindow* to) const {
    return !sent_.empty() || std::any_of(covered_.begin(), covered_.end(), [to](const Covered& c) {
      return c.goes != Goes::ToOwn || c.key.window == to;
    });
  }

  // Whether n is a key sent on, come back: it and any sent before it are
  // no longer on their way.
  bool cameBack(const Native& n) {
    if (!(n.key()->response_type & 0x80)) return false;
    auto it = std::find_if(sent_.begin(), sent_.end(), [&n](const Native& s) {
      return (s.key()->response_type & 0x7f) == (n.key()->response_type & 0x7f) && s.key()->detail == n.key()->detail &&
             s.key()->time == n.key()->time && s.key()->state == n.key()->state;
    });
    if (it == sent_.end()) return false;
    sent_.erase(sent_.begin(), it + 1);
    return true;
  }

  // The toolkit has had its turn with the keys it was given once it holds
  // none of the platform's events any more: one it did not deliver went
  // another way (an input method took it), and is never sent again. A box's
  // own event loop, begun by the key before, may come round before the
  // toolkit has handed out the keys behind that key.
  void forgetPendingLater() {
    if (pending_.size() > kMostKept) pending_.erase(pending_.begin());
    if (forgetDue_) return;
    forgetDue_ = true;
    QMetaObject::invokeMethod(this, [this] { forgetPending(); }, Qt::QueuedConnection);
  }

  void forgetPending() {
    if (QWindowSystemInterface::windowSystemEventsQueued() > 0) {
      QMetaObject::invokeMethod(this, [this] { forgetPending(); }, Qt::QueuedConnection);
      return;
    }
    forgetDue_ = false;
    pending_.clear();
  }

  // The toolkit gave a key out: it and any before it left the queue. A
  // press comes as its shortcut override and then as itself, and keys
  // typed at once share their time: the press after its override is the
  // same key, not the next one. One taken as covered by a box that went
  // again before the toolkit reached it was not dropped after all: it is
  // not sent a second time.
  void arrived(const QKeyEvent* e) {
    if (e->type() == QEvent::KeyPress && overridden_ && overridden_->first == e->nativeScanCode() &&
        overridden_->second == e->timestamp()) {
      overridden_.reset();
      return;
    }
    overridden_.reset();
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (same(*it, e)) {
        pending_.erase(pending_.begin(), it + 1);
        if (e->type() == QEvent::ShortcutOverride) overridden_.emplace(e->nativeScanCode(), e->timestamp());
        break;
      }
    std::erase_if(covered_, [&](const Covered& c) { return same(c.key, e); });
  }

  // A box has come up over window w: the keys still in the toolkit's queue
  // for it would be dropped. Typed after the user's input that brings the
  // box up, they are for the box; otherwise they go to their window once
  // the box has gone.
  void coverPending(const QWindow* w) {
    std::vector<Native> still;
    for (Native& n : pending_) {
      if (n.window != w) {
        still.push_back(n);
        continue;
      }
      take(n);
    }
    pending_.swap(still);
  }

  void noteActive(QWindow* w) {
    if (!w || isPopup(w) || !w->isTopLevel()) return;
    std::erase_if(recent_, [w](const QPointer<QWindow>& r) { return !r || r == w; });
    recent_.emplace_back(w);
  }

  // The window that has the keyboard goes under the user's input (a key
  // that closes it): the keyboard goes at once to the window the user comes
  // back to, as on a desktop that hands it over itself. Left to the window
  // manager, it is nowhere for a moment, and a key typed then is lost, or
  // reaches the window that went. The hand-over carries the time of that
  // input, so the server refuses it once the user or the window manager has
  // moved the keyboard since (to another program, say, while a long step
  // ran). A window that goes with no input of the user's under way leaves
  // the choice to the window manager.
  void handOver(const QWindow* gone) {
    const unsigned long at = inputUnderWay();
    if (!x11_ || isPopup(gone) || at == 0) return;
    QWindow* next = comingBack(gone);
    if (!next) return;
    xcb_set_input_focus(x11_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(next->winId()),
                        static_cast<xcb_timestamp_t>(at));
    xcb_flush(x11_);
  }

  // The window the toolkit hands the server's next key to: the one the
  // server gave the keyboard last, as the toolkit follows it (its own focus
  // window may be ahead of the server's, or behind); with none, the one the
  // key names.
  QWindow* keyWindow() const { return xfocus_ ? xfocus_.data() : QGuiApplication::focusWindow(); }

  // Keeps a key taken from the toolkit until it can be sent on; what is
  // kept has a bound, and a key beyond it is beeped rather than kept. A key
  // for a window a box covers goes to the box when the input that brought
  // the box up came before it, else to its window once the box has gone; a
  // key for a window that has gone, or typed behind keys still waiting, to
  // the window that has the keyboard next.
  void take(const Native& n) {
    if (covered_.size() >= kMostKept) {
      beep();
      return;
    }
    const QWindow* to = n.window;
    const Goes goes = to && to->isVisible() && !takesKeys(to)
                          ? (typedAheadForBox(n.key()->time) ? Goes::ToBox : Goes::ToOwn)
                          : Goes::OnToKeyboard;
    covered_.push_back({n, goes});
  }

  // A key the toolkit hands to a window that has gone: one it had from the
  // server is taken back (with its shortcut override, the press after it),
  // and the toolkit's delivery goes nowhere.
  bool takeBack(const QKeyEvent* e) {
    if (std::any_of(covered_.begin(), covered_.end(), [e](const Covered& c) { return same(c.key, e); })) return true;
    auto it = std::find_if(pending_.begin(), pending_.end(), [e](const Native& n) { return same(n, e); });
    if (it == pending_.end()) return false;
    const Native n = *it;
    pending_.erase(pending_.begin(), it + 1);
    take(n);
    sendCovered();
    return true;
  }

  // Sends the keys taken from the toolkit back through the X server once
  // the window they go to has the keyboard and takes keys, in the order
  // they came. They come back as the server's own keys do. A key kept for
  // a window that a box covers waits for that window, and holds back no
  // key for the window with the keyboard.
  void sendCovered() {
    QWindow* f = keyWindow();
    if (!x11_ || !f || !takesKeys(f)) return;
    bool sent = false;
    for (auto it = covered_.begin(); it != covered_.end();) {
      QWindow* own = it->key.window;
      if (it->goes == Goes::ToOwn && own && own->isVisible() && own != f) {
        ++it;
        continue;
      }
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(it->key.raw.data());
      k->event = static_cast<xcb_window_t>(f->winId());
      xcb_send_event(x11_, 0, k->event, XCB_EVENT_MASK_NO_EVENT, it->key.raw.data());
      sent_.push_back({it->key.raw, f});
      it = covered_.erase(it);
      sent = true;
    }
    if (sent) xcb_flush(x11_);
  }

  std::vector<Covered> covered_;
  std::vector<Native> pending_;
  // Keys sent on through the server, not yet back: keys typed after them
  // wait behind them.
  std::vector<Native> sent_;
  // The windows that had the keyboard, the latest last.
  std::vector<QPointer<QWindow>> recent_;
  // The window the toolkit routes the server's keys to, as it follows the
  // server's focus.
  QPointer<QWindow> xfocus_;
  // The press whose shortcut override was the last key out of the queue.
  std::optional<std::pair<quint32, ulong>> overridden_;
  bool forgetDue_ = false;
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

QWindow* windowComingBack(const QWindow* gone) {
  Route* r = route();
  return r ? r->comingBack(gone) : nullptr;
}

bool keyboardElsewhere() {
  Route* r = route();
  return r && r->keyboardElsewhere();
}

bool coveredByBox(const QWindow* w) { return w && w->property(kBlocked).toBool(); }

}  // namespace vok
