#pragma once
// The windows of the views subsystem that other subsystems open or redraw.
// A window that is not built yet refuses with a beep.
#include <QString>
#include <cstdint>

namespace vok {

// The range window: its caption and colour, which boxes are usable, the
// proposed range.
struct RangeWindowRequest {
  QString caption;
  int color = 0xC0C0FF;  // 0xBBGGRR
  bool recBoxes = true;
  bool itemBoxes = true;
  int64_t firstREC = 0, lastREC = 0;
  int firstItem = 0, lastItem = 0;
};

class ViewsPort {
 public:
  virtual ~ViewsPort() = default;
  virtual void showRangeWindow(const RangeWindowRequest& r) = 0;
  // The always-shown item window (spItem).
  virtual void showAlwaysShownItem() = 0;
  // The grid view's columns and rows laid out anew after a layout change.
  virtual void gridLayout() = 0;
  // The marked range drawn on the current view.
  virtual void showSelection() = 0;
};

class NoViews : public ViewsPort {
 public:
  void showRangeWindow(const RangeWindowRequest&) override {}
  void showAlwaysShownItem() override {}
  void gridLayout() override {}
  void showSelection() override {}
};

}  // namespace vok
