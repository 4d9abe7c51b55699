#include "views/ViewsWindows.h"

#include "platform/Beep.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep. The grid and the range marks have nothing to draw
// yet.
class ViewsWindows : public ViewsPort {
 public:
  void showRangeWindow(const RangeWindowRequest&) override { beep(); }
  void showAlwaysShownItem() override { beep(); }
  void gridLayout() override {}
  void showSelection() override {}
};

}  // namespace

void installViewsWindows(Program& p) { p.views.install(std::make_unique<ViewsWindows>()); }

}  // namespace vok
