#pragma once
// The data tools' windows as lower subsystems open them. A window that is
// not there refuses with a beep.
#include "platform/Beep.h"

namespace vok {

class DataToolsPort {
 public:
  virtual ~DataToolsPort() = default;
  // The search window opened from a view (the card's "検索"): the new
  // record untouched is refused, a typed one written first; the range
  // marks go before the window shows.
  virtual void showSearchFromView() = 0;
};

class NoDataTools : public DataToolsPort {
 public:
  void showSearchFromView() override { beep(); }
};

}  // namespace vok
