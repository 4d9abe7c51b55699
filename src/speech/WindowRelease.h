#pragma once
// Unloading a window whose handler may still be running. A handler that lets
// the event loop run (a long run, a modal box) holds a HandlerRun on its
// window; unloadWindow then only hides the window, and the window object is
// released once the last run has ended, from the event loop. A window with
// no run under way is hidden and released from the event loop as well, so
// that the handler that unloads it may go on touching it.
#include <QPointer>
#include <QWidget>

namespace vok {

class HandlerRun {
 public:
  explicit HandlerRun(QWidget* window);
  ~HandlerRun();
  HandlerRun(const HandlerRun&) = delete;
  HandlerRun& operator=(const HandlerRun&) = delete;

 private:
  QPointer<QWidget> w_;
};

// Hides w now and releases it when no HandlerRun holds it any more. Null
// and an already unloaded window are ignored.
void unloadWindow(QWidget* w);
// True once unloadWindow was called for w.
bool isUnloaded(const QWidget* w);
// True while a HandlerRun holds w.
bool handlerRunning(const QWidget* w);
// For a window deleted on close (Qt::WA_DeleteOnClose), called as it accepts
// a close: while a HandlerRun holds it, the close only hides it, as
// unloadWindow does, and the window is released when the last run has ended.
void releaseAfterRuns(QWidget* w);

}  // namespace vok
