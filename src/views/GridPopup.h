#pragma once
// The commands of the grid view's popup menu, as functions the grid window
// calls: which entries the marked range allows, the edit of a clicked
// cell, the cell cut, the width window, the pastes, the block erase, the
// deletion of the marked records or items, the jumps, the item list and
// the always-shown item. The entries that only start a clip-file routine
// (makeClipFile, showClipFile, clipFileToText) call it directly.
#include <QString>
#include <cstdint>
#include <optional>

#include "app/Program.h"

namespace vok {

// Whether entry (its name, "dmD" .. "mnuY") is enabled for rangeMode;
// nothing when that rangeMode leaves the entry as it was.
std::optional<bool> gridEntryEnabled(const QString& entry, int rangeMode);

// "ﾃﾞｰﾀ入力(既存ﾃﾞｰﾀ編集)" on the cell of record rec, item item: the cursor
// goes there (the record it leaves written), and the cell's whole text is
// offered in the input box for Enter to store.
void gridEditCell(Program& p, int64_t rec, int item);
// "ｾﾙﾃﾞｰﾀ消去" (Ctrl+D).
void gridCutCell(Program& p);
// "ｶｰﾄﾞ表示" after the grid window has put itself away: with a range the
// range is dropped and the view stays; the card view itself comes with its
// own window.
void gridCardView(Program& p);
// "項目幅変更".
void gridItemWidth(Program& p);
// "ｸﾘｯﾌﾟﾌｧｲﾙをｸﾞﾘｯﾄﾞに上書き" and "…挿入".
void gridPaste(Program& p, bool insert);
// "範囲内消去".
void gridEraseBlock(Program& p);
// "記録/項目削除".
void gridDeleteRange(Program& p);
// "記録ｼﾞｬﾝﾌﾟ" (Ctrl+J), "項目ｼﾞｬﾝﾌﾟ" (Ctrl+H).
void gridRecordJump(Program& p);
void gridItemJump(Program& p);
// "先頭行へｼﾞｬﾝﾌﾟ", "最終行へｼﾞｬﾝﾌﾟ".
void gridFirstRecord(Program& p);
void gridLastRecord(Program& p);
// "項目一覧".
void gridItemList(Program& p);
// "常時表示項目指定": off when shown, otherwise asked for.
void gridAlwaysShown(Program& p);
// "縦合計" and "横合計": the totals come with the formula keys.
void gridTotals(Program& p, bool down);

}  // namespace vok
