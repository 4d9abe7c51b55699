#pragma once
// The cursor's jumps by command: to a record or an item given by number
// (absolute, or relative with a sign), to the ends of the file and of the
// record, to the new record and to the first cell. The record and item
// jumps are shared by the main window's menu, the sheet's R and i buttons
// and the grid's popup; each front end adds its own ending.
#include <QString>
#include <cstdint>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

inline const QString kRecordJumpQuestion = QStringLiteral(
    "第なん記録に飛びますか？（なお、＋－付きで数値を指定すると、今の記録からの相対指定になります");
inline const QString kRecordJumpTitle = QStringLiteral("指定記録へ移動");
inline const QString kItemJumpQuestion = QStringLiteral(
    "どの項目に飛びますか？項目番号を!なお、ﾌﾟﾗｽまたはﾏｲﾅｽ符号付きで数値を指定すると、今の項目からの相対指定になります");
inline const QString kItemJumpTitle = QStringLiteral("指定項目へ移動");

enum class JumpEnd {
  Refused,   // a beep: no record named; the cursor stayed
  Moved,     // the cursor is on the record (window loaded, ID numbering off)
  PointSet,  // a record move waits: only its point and description changed
};

// The record an answer names, taken as a jump: a target below 1 beeps; one
// past the last record goes to the last (record 1 in a file without
// records). The record left is written first. While a record move waits,
// the answer sets the move's point instead and the cursor stays.
JumpEnd jumpToRecord(Program& p, const QString& answer);
// The item an answer names, pulled into 0..itemCount; nothing is written.
void jumpToItem(Program& p, const QString& answer);

// The menu's (and the grid's) record jump: asks, jumps, then drops any
// pending copy or move (unless the jump set a record move's point) and
// redisplays with the input box emptied.
void recordJump(Program& p);
// The menu's (and the grid's) item jump.
void itemJump(Program& p);
// To the new record after the last one.
void toNewRecord(Program& p);
// To record 1, item 1 (item 0 where the file has no other).
void toHome(Program& p);
// To the last record (record 1 in a file without records) or the first;
// the box committed and the record written first.
void toLastRecord(Program& p);
void toFirstRecord(Program& p);
// To the last item or item 1 of the record, the box committed first.
void toLastItem(Program& p);
void toFirstItem(Program& p);

void wireJumpMenus(MenuCommands& m, Program& p);

}  // namespace vok
