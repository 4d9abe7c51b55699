#include "design/DesignWindows.h"

#include "design/frmFLN.h"
#include "design/frmItemList.h"
#include "platform/Beep.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep.
class DesignWindows : public DesignPort {
 public:
  explicit DesignWindows(Program& p) : p_(p) {}
  bool showDesigner(const DesignerRequest&) override {
    beep();
    return false;
  }
  void showItemList(const ItemListRequest& r) override { frmItemList::instance(p_)->openList(r); }
  void closeItemList() override {
    if (p_.win.itemList) p_.win.itemList->unload();
  }
  bool showEntryItemWindow() override {
    beep();
    return false;
  }
  void showWidthWindow(const WidthWindowRequest& r) override { frmFLN::instance(p_)->openFor(r); }

 private:
  Program& p_;
};

}  // namespace

void installDesignWindows(Program& p) { p.design.install(std::make_unique<DesignWindows>(p)); }

}  // namespace vok
