/*
 * Builds the percentage text that ProgressPort::update hands to line().
 */
#include "speech/ProgressPort.h"

#include "store/TextHelpers.h"

namespace vok {

QString ProgressPort::percentText(int percent) {
  return numText(static_cast<long long>(percent)) + QStringLiteral("%完了");
}

}  // namespace vok
