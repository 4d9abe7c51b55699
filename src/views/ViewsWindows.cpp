#include "views/ViewsWindows.h"

#include "platform/Beep.h"
#include "views/frmSPITEM.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep. The grid and the range marks have nothing to draw
// yet.
class ViewsWindows : public ViewsPort {
 public:
  explicit ViewsWindows(Program& p) : p_(p) {}
  void showRangeWindow(const RangeWindowRequest&) override { beep(); }
  void showAlwaysShownItem() override { frmSPITEM::instance(p_)->open(); }
  void gridLayout() override {}
  void showSelection() override {}

 private:
  Program& p_;
};

}  // namespace

void installViewsWindows(Program& p) { p.views.install(std::make_unique<ViewsWindows>(p)); }

}  // namespace vok
