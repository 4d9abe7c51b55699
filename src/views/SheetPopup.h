#pragma once
// The sheet's popup menu: commands on the current cell, record and item
// (copies to the clipboard, the cell cut, records and items inserted and
// deleted, the item's width).
#include "app/Program.h"

namespace vok {

class frmSHEET;

// The entries of the sheet's popup menu made and connected.
void buildSheetPopup(frmSHEET& sheet, Program& p);

// The commands behind the entries that are more than a call.
void insertItemAtCursor(Program& p);   // 項目挿入
void deleteItemAtCursor(Program& p);   // 項目削除
void changeItemWidth(Program& p);      // 項目幅変更
void fitItemWidths(Program& p);        // 項目幅自動調整

}  // namespace vok
