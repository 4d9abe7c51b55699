#include "platform/InputHold.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Foreground.h"
#include "platform/KeyRoute.h"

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

// The platform hands the user's input to the window it is for first, before
// any control sees it: that is where it is taken while a wait runs.
class Keeper : public QObject {
 public:
  explicit Keeper(QObject* parent) : QObject(parent) {}
  int depth = 0;

  void release() {
    if (--depth == 0) due();
  }

  ulong heldSince() const {
    ulong oldest = 0;
    auto among = [&oldest](const std::vector<Held>& held) {
      for (const Held& h : held)
        if (h.event && kindOf(h.event->type()) == Kind::Key && (oldest == 0 || h.time < oldest)) oldest = h.time;
    };
    among(held_);
    for (const std::vector<Held>* now : giving_) among(*now);
    return oldest;
  }

  bool replayDue() const { return replayDue_; }

  // Input goes its way as it comes: no wait runs, and none of what a wait
  // held is still to be given out.
  bool live() const { return depth == 0 && !replayDue_; }

  // The time of the innermost of the user's inputs whose handling is under
  // way (0: none).
  ulong underWay() {
    while (!under_.empty() && !under_.back().marker) under_.pop_back();
    return under_.empty() ? 0 : under_.back().time;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    // What a wait held for a window waited for the box over it to go.
    if (t == QEvent::WindowUnblocked && o->isWindowType()) {
      due();
      return false;
    }
    if (t == QEvent::ShortcutOverride) {
      // The one sent for a key given out now goes its way.
      if (ownOverride_) {
        ownOverride_ = false;
        return false;
      }
      // A shortcut waits with its key: claimed here, it does not run now.
      if (live()) {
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
      if (live()) {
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
    if (live()) {
      if (kind != Kind::Point && o->isWindowType()) beginLive(e);
      return false;
    }
    hold(o, windowOf(o), e);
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

  struct Under {
    QPointer<QObject> marker;
    // The time of the input.
    ulong time = 0;
  };

  static ulong timestampOf(const QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return static_cast<const QInputEvent*>(e)->timestamp();
      case QEvent::Close:
        return outsideCloseTime();
      default:
        return 0;
    }
  }

  void hold(QObject* target, QWindow* window, QEvent* e) {
    held_.push_back({target, window, window, std::unique_ptr<QEvent>(e->clone()), timeOf(e)});
  }

  // When the input came: its own time, else that of the latest input.
  ulong timeOf(const QEvent* e) {
    const ulong t = timestampOf(e);
    if (t == 0) return latest_;
    latest_ = std::max(latest_, t);
    return t;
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
    // Still held while they are given out (a handler among them may wait).
    giving_.push_back(&now);
    const auto given = qScopeGuard([this] { giving_.pop_back(); });
    for (size_t i = 0; i < now.size(); ++i) {
      Held& h = now[i];
      const Kind kind = kindOf(h.event->type());
      QPointer<QObject> to = h.target;
      const bool gone = !to || (h.window ? !h.window->isVisible() : h.windowId != nullptr);
      if (h.event->type() == QEvent::Close) {
        if (gone) continue;
        // The toolkit never closes a window that a box covers: the close
        // waits with what came after it until the box has gone.
        if (coveredByBox(h.window)) {
          keep(now, i);
          break;
        }
        giveClose(h.window, h.event.get());
        continue;
      }
      if (kind == Kind::Key) {
        // The route's answer, now that the inputs before it have acted: the
        // window a key (or text) typed after a window opened, or after its
        // own window went, goes to.
        QWindow* at = windowForKey(h.time, h.window);
        if (!at) {
          keep(now, i);
          break;
        }
        if (at != h.window || gone)
          to = h.event->type() == QEvent::InputMethod ? at->focusObject() : static_cast<QObject*>(at);
        if (!to) continue;
      } else if (gone) {
        // A click whose window went has nothing to click.
        continue;
      }
      if (coveredByBox(windowOf(to))) {
        if (kind == Kind::Point) continue;
        // Kept, with all that came after it, until the box has gone.
        keep(now, i);
        break;
      }
      give(to, h.event.get());
    }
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

  std::vector<Held> held_;
  std::vector<const std::vector<Held>*> giving_;
  std::vector<Under> under_;
  // The time of the latest input that carried one.
  ulong latest_ = 0;
  bool replayDue_ = false;
  bool ownOverride_ = false;
  QEvent* delivering_ = nullptr;
  QWindow* givingClose_ = nullptr;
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

void followUserInput() {
  keeper();
  routeKeys();
}

unsigned long inputUnderWay() {
  Keeper* k = keeper();
  return k ? k->underWay() : 0;
}

unsigned long heldSince() {
  Keeper* k = keeper();
  return k ? k->heldSince() : 0;
}

bool heldInputDue() {
  Keeper* k = keeper();
  return k && k->replayDue();
}

InputHold::InputHold() {
  if (Keeper* k = keeper()) ++k->depth;
}

InputHold::~InputHold() {
  if (Keeper* k = keeper()) k->release();
}

}  // namespace vok
