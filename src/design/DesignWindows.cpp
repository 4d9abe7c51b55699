#include "design/DesignWindows.h"

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "design/Form5.h"
#include "design/frmDESIGN.h"
#include "design/frmFLN.h"
#include "design/frmFileNo.h"
#include "design/frmSPLIT.h"
#include "design/frmItemList.h"
#include "platform/Beep.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep.
class DesignWindows : public DesignPort {
 public:
  explicit DesignWindows(Program& p) : p_(p) {}
  bool showDesigner(const DesignerRequest& r) override {
    if (!r.newFile) {
      // The open file's layout: only with a document, no operation under
      // way, and a file that may be written.
      if (p_.store.dataPath.isEmpty() || !p_.opMode.isEmpty() || !mayStartWholeFileOp(p_)) {
        beep();
        return false;
      }
      if (!checkWritable(p_)) return false;
      p_.opMode = OpMode::tdesign;
    } else if (p_.opMode != OpMode::SVCread) {
      p_.opMode.clear();
    }
    frmDESIGN::instance(p_)->open();
    return true;
  }
  void showItemList(const ItemListRequest& r) override { frmItemList::instance(p_)->openList(r); }
  void closeItemList() override {
    if (frmItemList* w = existingWindow<frmItemList>(p_)) w->unload();
  }
  bool showEntryItemWindow() override {
    Form5::instance(p_)->open();
    return true;
  }
  void showWidthWindow(const WidthWindowRequest& r) override { frmFLN::instance(p_)->openFor(r); }
  void showSplitWindow() override { openSplitWindow(p_); }

  int showFileNoPicker(const FileNoRequest&) override {
    frmFileNo w(p_);
    return w.run();
  }


 private:
  Program& p_;
};

}  // namespace

void installDesignWindows(Program& p) { p.design.install(std::make_unique<DesignWindows>(p)); }

}  // namespace vok
