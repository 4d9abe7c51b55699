#include "mainwindow/EndOnSignal.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/WindowOf.h"
#include "mainwindow/Form1.h"
#include "platform/ProgramStart.h"
#include "platform/TermSignals.h"

namespace vok {

void endOnTermSignals(Program& p) {
  if (TermSignals* t = TermSignals::install())
    QObject::connect(t, &TermSignals::received, t, [&p](int) { endOnRequest(p); });
}

void endOnRequest(Program& p) {
  if (p.busy) {
    // The operation owns the data file until it returns: stop it, then end.
    p.msgVar[0] = 1;
    QTimer::singleShot(50, QCoreApplication::instance(), [&p] { endOnRequest(p); });
    return;
  }
  if (Form1* f = existingWindow<Form1>(p)) {
    f->endProgram();
    return;
  }
  // No document window yet: nothing to keep.
  quitProgram(0);
}

}  // namespace vok
