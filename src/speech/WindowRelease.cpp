#include "speech/WindowRelease.h"

#include <QVariant>

namespace vok {

namespace {
constexpr const char* kRuns = "vokHandlerRuns";
constexpr const char* kUnloaded = "vokUnloaded";

int runs(const QWidget* w) { return w->property(kRuns).toInt(); }
}  // namespace

HandlerRun::HandlerRun(QWidget* window) : w_(window) {
  if (w_) w_->setProperty(kRuns, runs(w_) + 1);
}

HandlerRun::~HandlerRun() {
  if (!w_) return;
  const int n = runs(w_) - 1;
  w_->setProperty(kRuns, n);
  // Posted from inside the handler, the release waits until the event loop
  // that delivered the handler's event has it again.
  if (n == 0 && isUnloaded(w_)) w_->deleteLater();
}

void unloadWindow(QWidget* w) {
  if (!w || isUnloaded(w)) return;
  w->setProperty(kUnloaded, true);
  w->hide();
  if (runs(w) == 0) w->deleteLater();
}

bool isUnloaded(const QWidget* w) { return w && w->property(kUnloaded).toBool(); }

bool handlerRunning(const QWidget* w) { return w && runs(w) > 0; }

void releaseAfterRuns(QWidget* w) {
  if (!w || runs(w) == 0) return;
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setProperty(kUnloaded, true);
}

}  // namespace vok
