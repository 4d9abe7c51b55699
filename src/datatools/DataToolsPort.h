#pragma once
// The data tools' windows as lower subsystems open them. A window that is
// not there refuses with a beep.
#include <QString>

#include "platform/Beep.h"

class QWidget;

namespace vok {

class DataToolsPort {
 public:
  virtual ~DataToolsPort() = default;
  // The search window opened from a view (the card's "検索"): the new
  // record untouched is refused, a typed one written first; the range
  // marks go before the window shows.
  virtual void showSearchFromView() = 0;
  // The block window in "PRINT" mode for the print window's 多範囲ﾌﾞﾛｯｸ印字:
  // it shows the instruction, takes the focus and hands it back to
  // `handBackTo` after a sound block check.
  virtual void showPrintBlocks(const QString& instruction, QWidget* handBackTo) = 0;
  // Closes the block window if it is open.
  virtual void closePrintBlocks() = 0;
};

class NoDataTools : public DataToolsPort {
 public:
  void showSearchFromView() override { beep(); }
  void showPrintBlocks(const QString&, QWidget*) override { beep(); }
  void closePrintBlocks() override {}
};

}  // namespace vok
