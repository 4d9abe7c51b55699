#include "platform/HeldInput.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Beep.h"

// The toolkit's own route for a key press: the focused control may claim
// it first, else a shortcut takes it (true). Exported for its test library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace vok {

namespace {

// What the toolkit counts as the user's input, by what it does once given.
enum class Kind {
  None,
  Key,    // a key, or text from the input method: typed for a window
  Point,  // where the pointer is: stale once anything else has happened
  Press,  // a click, the wheel, a context-menu request: acts where it came
};

Kind kindOf(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      return Kind::Key;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::TabletMove:
    case QEvent::TouchUpdate:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
      return Kind::Point;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
      return Kind::Press;
    default:
      return Kind::None;
  }
}

// The platform hands each input to the window it is for, except the tablet's
// coming and going (to the application) and input-method text (to the
// control with the keyboard).
bool isInputFor(QObject* o, QEvent::Type t) {
  if (t == QEvent::InputMethod) return true;
  if (t == QEvent::TabletEnterProximity || t == QEvent::TabletLeaveProximity) return o == QCoreApplication::instance();
  return o->isWindowType();
}

// The window manager's close: the toolkit sends it to the window's widget
// as a spontaneous close; the program's own close() sends a plain one.
bool isOutsideClose(QObject* o, const QEvent* e) {
  return e->type() == QEvent::Close && e->spontaneous() && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow();
}

QWindow* windowOf(QObject* o) {
  if (!o) return nullptr;
  if (o->isWindowType()) return static_cast<QWindow*>(o);
  if (o->isWidgetType()) return static_cast<QWidget*>(o)->window()->windowHandle();
  return nullptr;
}

// What the toolkit itself holds of a window: a modal box keeps it from
// its input. Read off the toolkit's own notices (WindowBlocked and
// WindowUnblocked), never worked out anew: a popup, a box's own windows and
// a box's transient children are not kept from it, by the toolkit's rules.
constexpr const char* kBlocked = "vokBlockedByBox";

bool blocked(const QWindow* w) { return w && w->property(kBlocked).toBool(); }

// Whether the toolkit gives a key it routes to w to w's controls: w is shown
// and no box keeps it from its input (an open popup takes the keys of the
// window under it first).
bool takesKeys(const QWindow* w) { return w && w->isVisible() && (!blocked(w) || QApplication::activePopupWidget()); }

bool isPopup(const QWindow* w) { return w->type() == Qt::Popup || w->type() == Qt::ToolTip; }

// The time of the user's input under whose handling a window came up (0:
// none, the program put it up on its own).
constexpr const char* kShownAfter = "vokShownAfter";

ulong shownAfter(const QWindow* w) { return w ? w->property(kShownAfter).value<ulong>() : 0; }

// A key typed at `time` was typed ahead for the box that now covers the
// windows: the box came up as the result of an input typed no later. A box
// the program puts up on its own is no place for a key typed before it.
bool typedAheadFor(ulong time) {
  const ulong after = shownAfter(QGuiApplication::modalWindow());
  return after != 0 && time >= after;
}

// The platform hands the user's input to the window it is for first, before
// any control sees it: that is where it is taken while a wait runs.
class Keeper : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Keeper(QObject* parent) : QObject(parent) {
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      x11_ = x->connection();
      qGuiApp->installNativeEventFilter(this);
      connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        noteActive(w);
        sendCovered();
      });
    }
  }
  int depth = 0;

  void release() {
    if (--depth == 0) due();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::Show && o->isWindowType()) {
      o->setProperty(kShownAfter, QVariant::fromValue(underWay()));
      // A window shown to take the keyboard is the latest the user went
      // to, though the window manager has not handed it the keyboard yet.
      auto* w = static_cast<QWindow*>(o);
      if (!(w->flags() & Qt::WindowDoesNotAcceptFocus) && !w->property("_q_showWithoutActivating").toBool())
        noteActive(w);
      return false;
    }
    if ((t == QEvent::WindowBlocked || t == QEvent::WindowUnblocked) && o->isWindowType()) {
      o->setProperty(kBlocked, t == QEvent::WindowBlocked);
      if (t == QEvent::WindowBlocked) {
        coverPending(static_cast<QWindow*>(o));
      } else {
        sendCovered();
        // What a wait held for the window waited for the box to go.
        due();
      }
      return false;
    }
    if (t == QEvent::Hide && o->isWindowType() && o == xfocus_) handOver(static_cast<QWindow*>(o));
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride) && o->isWindowType())
      arrived(static_cast<QKeyEvent*>(e));
    if (t == QEvent::ShortcutOverride) {
      // The one sent for a key given out now goes its way.
      if (ownOverride_) {
        ownOverride_ = false;
        return false;
      }
      // A shortcut waits with its key: claimed here, it does not run now.
      if (depth == 0 && !replayDue_) {
        // The shortcut's command runs from here, before the key reaches
        // the window.
        if (o->isWindowType()) beginLive(e);
        return false;
      }
      e->accept();
      return true;
    }
    if (isOutsideClose(o, e)) {
      QWindow* w = static_cast<QWidget*>(o)->windowHandle();
      if (!w || w == givingClose_) return false;
      if (depth == 0 && !replayDue_) {
        beginLive(e);
        return false;
      }
      // The window stays as it is until the close's turn has come.
      hold(w, w, e);
      e->ignore();
      return true;
    }
    const Kind kind = kindOf(t);
    if (kind == Kind::None || e == delivering_ || !isInputFor(o, t)) return false;
    // Input that comes after a wait, before what the wait held is given
    // out, waits behind it.
    if (depth == 0 && !replayDue_) {
      if (kind != Kind::Point && o->isWindowType()) beginLive(e);
      return false;
    }
    hold(o, windowOf(o), e);
    return true;
  }

  // Keys as the X server gives them, before the toolkit routes them. The
  // toolkit sends a key to the window that had the keyboard last (else to
  // the one the server named) and drops it there when a box keeps that
  // window from its input; it also hands a key to a window that has just
  // gone, whose controls must not act on it any more. Such keys are taken
  // here and sent again to the window that has the keyboard once it can take
  // them (see sendCovered), each after the keys taken before it.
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
    if (rt != XCB_KEY_PRESS && rt != XCB_KEY_RELEASE) return false;
    const auto* k = static_cast<const xcb_key_press_event_t*>(message);
    QWindow* to = xfocus_ ? xfocus_.data() : windowWithId(k->event);
    if (!to) return false;
    Native n;
    std::memcpy(n.raw.data(), message, sizeof(xcb_key_press_event_t));
    n.window = to;
    if (takesKeys(to) && !goingOn()) {
      // On its way to the window: the toolkit gives it out in its turn.
      pending_.push_back(n);
      forgetPendingLater();
      return false;
    }
    // A key typed after others still waiting to be sent on goes with them.
    const Goes goes = !takesKeys(to) && to->isVisible() ? (typedAheadFor(k->time) ? Goes::ToBox : Goes::ToOwn)
                                                        : Goes::OnToKeyboard;
    covered_.push_back({n, goes});
    return true;
  }

 private:
  struct Held {
    QPointer<QObject> target;
    QPointer<QWindow> window;
    // The window's identity, kept for comparison once it may be gone.
    const void* windowId = nullptr;
    std::unique_ptr<QEvent> event;
    // When it was typed (the time of the latest input, for one without a
    // time of its own).
    ulong time = 0;
  };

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

  struct Under {
    QPointer<QObject> marker;
    // The time of the input.
    ulong time = 0;
  };

  static constexpr size_t kMostPending = 64;

  static ulong timestampOf(const QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return static_cast<const QInputEvent*>(e)->timestamp();
      default:
        return 0;
    }
  }

  static bool same(const Native& n, const QKeyEvent* e) {
    const xcb_key_press_event_t* k = n.key();
    const bool press = e->type() != QEvent::KeyRelease;
    return ((k->response_type & 0x7f) == XCB_KEY_PRESS) == press && k->detail == e->nativeScanCode() &&
           k->time == e->timestamp();
  }

  // Keys on their way to a window wait to be sent on behind those taken
  // before them that go to the window with the keyboard.
  bool goingOn() const {
    return std::any_of(covered_.begin(), covered_.end(), [](const Covered& c) { return c.goes != Goes::ToOwn; });
  }

  // The toolkit has had its turn with the keys it was given by the time
  // the event loop comes round again: one it did not deliver went another
  // way (an input method took it), and is never sent again.
  void forgetPendingLater() {
    if (pending_.size() > kMostPending) pending_.erase(pending_.begin());
    if (forgetDue_) return;
    forgetDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          forgetDue_ = false;
          pending_.clear();
        },
        Qt::QueuedConnection);
  }

  // The toolkit gave a key out: it and any before it left the queue. A
  // press comes as its shortcut override and then as itself, and keys
  // typed at once share their time: the press after its override is the
  // same key, not the next one. One taken as covered by a box that went
  // again before the toolkit reached it was not dropped after all: it is
  // not sent a second time.
  void arrived(const QKeyEvent* e) {
    if (e->type() == QEvent::KeyPress && overridden_ &&
        overridden_->first == e->nativeScanCode() && overridden_->second == e->timestamp()) {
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
      covered_.push_back({n, typedAheadFor(n.key()->time) ? Goes::ToBox : Goes::ToOwn});
    }
    pending_.swap(still);
  }

  void noteActive(QWindow* w) {
    if (!w || isPopup(w) || !w->isTopLevel()) return;
    std::erase_if(recent_, [w](const QPointer<QWindow>& r) { return !r || r == w; });
    recent_.emplace_back(w);
  }

  // The window that has the keyboard goes: the keyboard goes at once to
  // the window the user comes back to, as on a desktop that hands it over
  // itself. Left to the window manager, it is nowhere for a moment, and a
  // key typed then is lost, or reaches the window that went.
  void handOver(const QWindow* gone) {
    if (!x11_ || isPopup(gone)) return;
    QWindow* next = nullptr;
    auto usable = [gone](const QWindow* w) { return w && w != gone && w->isVisible() && !isPopup(w); };
    if (QWindow* box = QGuiApplication::modalWindow(); usable(box)) next = box;
    for (auto it = recent_.rbegin(); !next && it != recent_.rend(); ++it)
      if (usable(*it) && !blocked(*it)) next = *it;
    if (!next) return;
    xcb_set_input_focus(x11_, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(next->winId()), XCB_CURRENT_TIME);
    xcb_flush(x11_);
  }

  void hold(QObject* target, QWindow* window, QEvent* e) {
    if (e->type() == QEvent::Close) closed_.push_back(window);
    held_.push_back({target, window, window, std::unique_ptr<QEvent>(e->clone()), timeOf(e)});
  }

  // When the input came: its own time, else that of the latest input.
  ulong timeOf(const QEvent* e) {
    if (const ulong t = timestampOf(e)) latest_ = std::max(latest_, t);
    return timestampOf(e) ? timestampOf(e) : latest_;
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
    under_.push_back({end, timeOf(e)});
  }

  // The time of the innermost of the user's inputs whose handling is under
  // way (0: none).
  ulong underWay() {
    while (!under_.empty() && !under_.back().marker) under_.pop_back();
    return under_.empty() ? 0 : under_.back().time;
  }

  static QWindow* windowWithId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && w->winId() == id) return w;
    return nullptr;
  }

  // What the waits held is given out from the event loop, once the
  // handler that waited has come back to it.
  void due() {
    if (held_.empty() || replayDue_) return;
    replayDue_ = true;
    QMetaObject::invokeMethod(this, [this] { replay(); }, Qt::QueuedConnection);
  }

  void replay() {
    replayDue_ = false;
    // Posted events run inside a later wait as well: that wait gives out.
    if (depth > 0) return;
    std::vector<Held> now;
    now.swap(held_);
    bool lost = false;
    for (size_t i = 0; i < now.size(); ++i) {
      Held& h = now[i];
      const Kind kind = kindOf(h.event->type());
      QPointer<QObject> to = h.target;
      const bool gone = !to || (h.window ? !h.window->isVisible() : h.windowId != nullptr);
      if (h.event->type() == QEvent::Close) {
        if (gone) continue;
        // The toolkit never closes a window that a box covers: the close
        // waits with what came after it until the box has gone.
        if (blocked(h.window)) {
          keep(now, i);
          break;
        }
        giveClose(h.window, h.event.get());
        continue;
      }
      if (gone) {
        // A key whose window went meanwhile (closed by the key before it)
        // acts where the keyboard is now; a click there has nothing to click.
        if (kind != Kind::Key) continue;
        // A window the user closed from outside: what was typed for it
        // never acts elsewhere (in the main window's cells).
        if (std::find(closed_.begin(), closed_.end(), h.windowId) != closed_.end()) {
          lost = true;
          continue;
        }
        // The keyboard goes to the next window as the toolkit hears of it,
        // after the window went: the key waits for it.
        QWindow* next = QGuiApplication::focusWindow();
        if (!next || !next->isVisible()) {
          keep(now, i);
          break;
        }
        to = h.event->type() == QEvent::InputMethod ? QGuiApplication::focusObject() : static_cast<QObject*>(next);
        if (!to) continue;
      }
      if (blocked(windowOf(to))) {
        if (kind == Kind::Key && typedAheadFor(h.time)) {
          QWindow* box = QGuiApplication::modalWindow();
          to = h.event->type() == QEvent::InputMethod ? box->focusObject() : static_cast<QObject*>(box);
          if (!to) continue;
        } else if (kind == Kind::Point) {
          continue;
        } else {
          // Kept, with all that came after it, until the box has gone.
          keep(now, i);
          break;
        }
      }
      give(to, h.event.get());
    }
    if (held_.empty()) closed_.clear();
    if (lost) beep();
  }

  void give(QPointer<QObject> to, QEvent* e) {
    // Its handling is the user's input under way while it runs.
    QObject marker;
    under_.push_back({&marker, timeOf(e)});
    if (e->type() == QEvent::KeyPress && to->isWindowType()) {
      auto* k = static_cast<QKeyEvent*>(e);
      auto* w = static_cast<QWindow*>(to.data());
      QObject* focus = w->focusObject();
      ownOverride_ = true;
      const bool shortcut =
          qt_sendShortcutOverrideEvent(focus ? focus : w, k->timestamp(), k->key(), k->modifiers(), k->text(),
                                       k->isAutoRepeat(), static_cast<ushort>(k->count()));
      ownOverride_ = false;
      if (shortcut || !to) return;
    }
    QEvent* before = delivering_;
    delivering_ = e;
    QCoreApplication::sendEvent(to, e);
    delivering_ = before;
  }

  // As the window manager's close reaches a window: the window's own close
  // handling runs as for a close from outside.
  void giveClose(QWindow* w, QEvent* e) {
    QObject marker;
    under_.push_back({&marker, timeOf(e)});
    QWindow* before = givingClose_;
    givingClose_ = w;
    e->setAccepted(true);
    QCoreApplication::sendEvent(w, e);
    givingClose_ = before;
  }

  // Keeps now[i] and all after it until the keyboard goes to another window
  // or a box goes.
  void keep(std::vector<Held>& now, size_t i) {
    held_.insert(held_.begin(), std::make_move_iterator(now.begin() + static_cast<std::ptrdiff_t>(i)),
                 std::make_move_iterator(now.end()));
    if (focusWatch_) return;
    auto again = [this] {
      disconnect(focusWatch_);
      focusWatch_ = {};
      due();
    };
    focusWatch_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, again);
  }

  // The window the toolkit hands the server's next key to: the one the
  // server gave the keyboard last, as the toolkit follows it (its own focus
  // window may be ahead of the server's, or behind); with none, the one the
  // key names.
  QWindow* keyWindow() const { return xfocus_ ? xfocus_.data() : QGuiApplication::focusWindow(); }

  // Sends the keys taken from the toolkit back through the X server once
  // the window they go to has the keyboard and takes keys, in the order
  // they came. They come back as the server's own keys do.
  void sendCovered() {
    bool sent = false;
    while (!covered_.empty()) {
      QWindow* f = keyWindow();
      if (!f || !takesKeys(f)) break;
      Covered& c = covered_.front();
      QWindow* own = c.key.window;
      if (c.goes == Goes::ToOwn && own && own->isVisible() && own != f) break;
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(c.key.raw.data());
      k->event = static_cast<xcb_window_t>(f->winId());
      xcb_send_event(x11_, 0, k->event, XCB_EVENT_MASK_NO_EVENT, c.key.raw.data());
      covered_.erase(covered_.begin());
      sent = true;
    }
    if (sent) xcb_flush(x11_);
  }

  std::vector<Held> held_;
  // The windows of the closes from outside among what is held.
  std::vector<const void*> closed_;
  std::vector<Under> under_;
  std::vector<Covered> covered_;
  std::vector<Native> pending_;
  // The windows that had the keyboard, the latest last.
  std::vector<QPointer<QWindow>> recent_;
  // The window the toolkit routes the server's keys to, as it follows the
  // server's focus.
  QPointer<QWindow> xfocus_;
  // The press whose shortcut override was the last key out of the queue.
  std::optional<std::pair<quint32, ulong>> overridden_;
  // The time of the latest input that carried one.
  ulong latest_ = 0;
  bool replayDue_ = false;
  bool ownOverride_ = false;
  bool forgetDue_ = false;
  QEvent* delivering_ = nullptr;
  QWindow* givingClose_ = nullptr;
  xcb_connection_t* x11_ = nullptr;
  QMetaObject::Connection focusWatch_;
};

Keeper* keeper() {
  static QPointer<Keeper> k;
  if (!k && qGuiApp) {
    k = new Keeper(qGuiApp);
    qGuiApp->installEventFilter(k);
  }
  return k;
}

}  // namespace

void followUserInput() { keeper(); }

InputHold::InputHold() {
  if (Keeper* k = keeper()) ++k->depth;
}

InputHold::~InputHold() {
  if (Keeper* k = keeper()) k->release();
}

}  // namespace vok
