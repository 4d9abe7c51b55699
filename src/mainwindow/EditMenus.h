#pragma once
// The main window's editing commands: inserting and deleting records and
// items, blanking a marked block, shifting the current record's data by one
// item, and starting the move or copy of a marked block. Each refuses a
// change of a read-only file before it asks anything.
#include <QString>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

// The largest count of blank records one insertion by count adds.
constexpr int64_t kMaxInsertCount = 100000;

void insertOneRecord(Program& p);           // １記録挿入
void insertRecordsByCount(Program& p);      // 複数記録挿入
void insertMarkedItems(Program& p);         // 項目挿入
void deleteCurrentRecord(Program& p);       // １記録削除
void deleteMarkedItems(Program& p);         // 項目の削除
void eraseMarkedBlock(Program& p);          // 範囲ﾃﾞｰﾀ消去
void shiftDataRight(Program& p);            // ﾃﾞｰﾀ右へｼﾌﾄ
void shiftDataLeft(Program& p);             // ﾃﾞｰﾀ左ｼﾌﾄ
// The start of a block move (move) or copy of the marked block: the
// move-point window takes over. Without a marked block a beep and the
// message.
void startBlockMove(Program& p, bool move);

// The question of an item insertion of count items at position.
QString insertItemsQuestion(int position, int count);

void wireEditMenus(MenuCommands& m, Program& p);

}  // namespace vok
