#include "platform/HeldInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <memory>
#include <vector>

// The toolkit's own route for a key press: the focused control may claim
// it first, else a shortcut takes it (true). Exported for its test library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace vok {

namespace {

bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// A modal box other than w (or one of w's own) keeps w from its input.
bool blocked(const QWindow* w) {
  const QWindow* modal = QGuiApplication::modalWindow();
  if (!modal || modal == w) return false;
  for (const QWindow* t = w->transientParent(); t; t = t->transientParent())
    if (t == modal) return false;
  return true;
}

// The platform hands a key or a click to the window that has the keyboard
// (or the pointer) first, before any control sees it: that is where it is
// taken while a wait runs.
class Keeper : public QObject {
 public:
  using QObject::QObject;
  int depth = 0;

  void release() {
    if (--depth == 0) due();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::ShortcutOverride) {
      // The one sent for a key given out now goes its way.
      if (ownOverride_) {
        ownOverride_ = false;
        return false;
      }
      // A shortcut waits with its key: claimed here, it does not run now.
      if (depth == 0 && !replayDue_) return false;
      e->accept();
      return true;
    }
    if (!isInput(t) || !o->isWindowType() || e == delivering_) return false;
    // Input that comes after a wait, before what the wait held is given
    // out, waits behind it.
    if (depth == 0 && !replayDue_) return false;
    held_.push_back({static_cast<QWindow*>(o), std::unique_ptr<QEvent>(e->clone())});
    return true;
  }

 private:
  struct Held {
    QPointer<QWindow> window;
    std::unique_ptr<QEvent> event;
  };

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
    for (size_t i = 0; i < now.size(); ++i) {
      Held& h = now[i];
      // A key whose window went meanwhile (closed by the key before it) acts
      // where the keyboard is now; a click there has nothing to click.
      QPointer<QWindow> to = h.window;
      if (!to || !to->isVisible()) {
        if (h.event->type() != QEvent::KeyPress && h.event->type() != QEvent::KeyRelease) continue;
        to = QGuiApplication::focusWindow();
        if (!to) continue;
      }
      if (blocked(to)) {
        // Kept, with all that came after it, until the box has gone.
        held_.insert(held_.begin(), std::make_move_iterator(now.begin() + static_cast<std::ptrdiff_t>(i)),
                     std::make_move_iterator(now.end()));
        waitForUnblock();
        return;
      }
      give(to, h.event.get());
    }
  }

  void give(QPointer<QWindow> to, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      QObject* focus = to->focusObject();
      ownOverride_ = true;
      const bool shortcut =
          qt_sendShortcutOverrideEvent(focus ? focus : to.data(), k->timestamp(), k->key(), k->modifiers(), k->text(),
                                       k->isAutoRepeat(), static_cast<ushort>(k->count()));
      ownOverride_ = false;
      if (shortcut || !to) return;
    }
    QEvent* before = delivering_;
    delivering_ = e;
    QCoreApplication::sendEvent(to, e);
    delivering_ = before;
  }

  void waitForUnblock() {
    if (unblockWatch_) return;
    unblockWatch_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
      disconnect(unblockWatch_);
      unblockWatch_ = {};
      due();
    });
  }

  std::vector<Held> held_;
  bool replayDue_ = false;
  bool ownOverride_ = false;
  QEvent* delivering_ = nullptr;
  QMetaObject::Connection unblockWatch_;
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

InputHold::InputHold() {
  if (Keeper* k = keeper()) ++k->depth;
}

InputHold::~InputHold() {
  if (Keeper* k = keeper()) k->release();
}

}  // namespace vok
