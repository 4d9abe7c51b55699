#include "platform/HeldInput.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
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

// The modal box `modal` (other than w or one of w's own) keeps w from its
// input.
bool blockedBy(const QWindow* w, const QWindow* modal) {
  if (!w || !modal || modal == w) return false;
  for (const QWindow* t = w->transientParent(); t; t = t->transientParent())
    if (t == modal) return false;
  return true;
}

bool blocked(const QWindow* w) { return blockedBy(w, QGuiApplication::modalWindow()); }

// The user's input under whose handling a window came up.
constexpr const char* kShownDuring = "vokShownDuring";

quint64 shownDuring(const QWindow* w) { return w ? w->property(kShownDuring).toULongLong() : 0; }

// The platform hands the user's input to the window it is for first, before
// any control sees it: that is where it is taken while a wait runs.
class Keeper : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit Keeper(QObject* parent) : QObject(parent) {
    if (auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      x11_ = x->connection();
      qGuiApp->installNativeEventFilter(this);
      connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { sendCovered(); });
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
      o->setProperty(kShownDuring, QVariant::fromValue(underWay()));
      if (static_cast<QWindow*>(o)->modality() != Qt::NonModal) coverPending(static_cast<QWindow*>(o));
      return false;
    }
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
        if (o->isWindowType()) beginLive(static_cast<QInputEvent*>(e)->timestamp());
        return false;
      }
      e->accept();
      return true;
    }
    if (isOutsideClose(o, e)) {
      QWindow* w = static_cast<QWidget*>(o)->windowHandle();
      if (!w || w == givingClose_) return false;
      if (depth == 0 && !replayDue_) {
        beginLive(0);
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
      if (kind != Kind::Point && o->isWindowType()) beginLive(timestampOf(e));
      return false;
    }
    hold(o, windowOf(o), e);
    return true;
  }

  // Keys the X server gave to a window that a box covers already, before
  // the box had the keyboard: the toolkit drops a key for a covered window.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t rt = g->response_type & 0x7f;
    if (rt != XCB_KEY_PRESS && rt != XCB_KEY_RELEASE) return false;
    const auto* k = static_cast<const xcb_key_press_event_t*>(message);
    QWindow* to = QGuiApplication::focusWindow();
    if (!to) to = windowWithId(k->event);
    if (!to) return false;
    Native n;
    std::memcpy(n.raw.data(), message, sizeof(xcb_key_press_event_t));
    n.window = to;
    if (!blocked(to)) {
      // On its way to the window: the toolkit gives it out in its turn.
      n.since.start();
      pending_.push_back(n);
      if (pending_.size() > kMostPending) pending_.erase(pending_.begin());
      return false;
    }
    covered_.push_back({n, resultOfInput(underWay())});
    return true;
  }

 private:
  struct Held {
    QPointer<QObject> target;
    QPointer<QWindow> window;
    // The window's identity, kept for comparison once it may be gone.
    const void* windowId = nullptr;
    std::unique_ptr<QEvent> event;
    // The user's input whose handling was under way when it came.
    quint64 during = 0;
  };

  // A key as the X server gave it.
  struct Native {
    std::array<char, 32> raw{};
    QPointer<QWindow> window;
    QElapsedTimer since;
    const xcb_key_press_event_t* key() const { return reinterpret_cast<const xcb_key_press_event_t*>(raw.data()); }
  };

  struct Covered {
    Native key;
    bool toBox = false;
  };

  struct Under {
    quint64 serial;
    QPointer<QObject> marker;
    // The X server's time of the input (0: none).
    ulong time = 0;
  };

  static constexpr size_t kMostPending = 64;
  // Longer than any key waits in the toolkit's queue while the event loop
  // runs: an older one went another way (an input method took it).
  static constexpr qint64 kPendingMs = 10000;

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

  // A box is coming up over the windows: the keys still in the toolkit's
  // queue for a window it will cover would be dropped. Typed after the
  // user's input that brings the box up, they are for the box; otherwise
  // they go to their window once the box has gone.
  void coverPending(QWindow* box) {
    const quint64 during = underWay();
    ulong after = 0;
    for (const Under& u : under_)
      if (u.serial == during) after = u.time;
    std::vector<Native> still;
    for (Native& n : pending_) {
      if (n.since.elapsed() > kPendingMs) continue;
      if (!blockedBy(n.window, box)) {
        still.push_back(n);
        continue;
      }
      covered_.push_back({n, during != 0 && n.key()->time >= after});
    }
    pending_.swap(still);
  }

  void hold(QObject* target, QWindow* window, QEvent* e) {
    if (e->type() == QEvent::Close) closed_.push_back(window);
    held_.push_back({target, window, window, std::unique_ptr<QEvent>(e->clone()), underWay()});
  }

  // An input given to the program now, outside any wait: its handling runs
  // until the event loop that delivered it has it again, which is when its
  // marker goes.
  void beginLive(ulong time) {
    auto* marker = new QObject(this);
    marker->deleteLater();
    under_.push_back({++serial_, marker, time});
  }

  // The innermost of the user's inputs whose handling is under way (0: none).
  quint64 underWay() {
    while (!under_.empty() && !under_.back().marker) under_.pop_back();
    return under_.empty() ? 0 : under_.back().serial;
  }

  // The box that now covers the windows came up as the result of the user's
  // input under way at `during`: a key typed meanwhile was typed ahead for
  // it. A box the program puts up on its own is no place for such a key.
  static bool resultOfInput(quint64 during) {
    return during != 0 && shownDuring(QGuiApplication::modalWindow()) == during;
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
        // The toolkit never closes a window that a box covers.
        if (gone || blocked(h.window)) continue;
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
        if (kind == Kind::Key && resultOfInput(h.during)) {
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
    under_.push_back({++serial_, &marker, timestampOf(e)});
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
    under_.push_back({++serial_, &marker, 0});
    QWindow* before = givingClose_;
    givingClose_ = w;
    e->setAccepted(true);
    QCoreApplication::sendEvent(w, e);
    givingClose_ = before;
  }

  // Keeps now[i] and all after it until the keyboard goes to another window.
  void keep(std::vector<Held>& now, size_t i) {
    held_.insert(held_.begin(), std::make_move_iterator(now.begin() + static_cast<std::ptrdiff_t>(i)),
                 std::make_move_iterator(now.end()));
    if (focusWatch_) return;
    focusWatch_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
      disconnect(focusWatch_);
      focusWatch_ = {};
      due();
    });
  }

  // Sends the covered keys back through the X server once a window they are
  // for has the keyboard: typed ahead for the box, to the box (or whatever
  // has the keyboard once it has gone); otherwise to their own window, once
  // no box covers it any more. They come back as the server's own keys do.
  void sendCovered() {
    bool sent = false;
    while (!covered_.empty()) {
      QWindow* f = QGuiApplication::focusWindow();
      if (!f || blocked(f)) break;
      Covered& c = covered_.front();
      QWindow* own = c.key.window;
      if (!c.toBox && own && own->isVisible() && own != f) break;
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
  // The press whose shortcut override was the last key out of the queue.
  std::optional<std::pair<quint32, ulong>> overridden_;
  quint64 serial_ = 0;
  bool replayDue_ = false;
  bool ownOverride_ = false;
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
