#include "platform/EventPump.h"

#include <QCoreApplication>

namespace vok {

void QtEventPump::processEvents() { QCoreApplication::processEvents(); }

}  // namespace vok
