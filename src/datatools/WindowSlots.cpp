/*
 * Hands out one lasting QPointer slot for each pair of Program address and kind string.
 */
#include "datatools/WindowSlots.h"

#include <map>
#include <string>
#include <utility>

namespace vok {

QPointer<QWidget>& dataWindowSlot(const Program& p, const char* kind) {
  static std::map<std::pair<const Program*, std::string>, QPointer<QWidget>> windowSlots;
  return windowSlots[{&p, kind}];
}

}  // namespace vok
