#include "design/DesignWindows.h"

#include "platform/Beep.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep.
class DesignWindows : public DesignPort {
 public:
  void showDesigner(const DesignerRequest&) override { beep(); }
  void showItemList(const ItemListRequest&) override { beep(); }
  bool showEntryItemWindow() override {
    beep();
    return false;
  }
  void showWidthWindow(const WidthWindowRequest&) override { beep(); }
};

}  // namespace

void installDesignWindows(Program& p) { p.design.install(std::make_unique<DesignWindows>()); }

}  // namespace vok
