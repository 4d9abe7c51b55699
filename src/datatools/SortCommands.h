#pragma once
// The sorts of the data menus: by one key in the file itself or into a new
// file, by the order in which another file lists its keys, and the runs of
// the multi-key sort (in place and into a new file).
#include <functional>
#include <vector>

#include "app/Program.h"
#include "files/FilesPort.h"
#include "mainwindow/MenuCommands.h"
#include "store/MultiSort.h"

namespace vok {

// "記録並べかえ": all records or the marked records by one key item, after a
// confirmation, the key's number and its direction.
void mnuSORT_Click(Program& p);
// "並べかえﾌｧｲﾙ作成(&S)": the output-file window, whose 実行 runs
// runSortFile.
void mnuSORTF_Click(Program& p);
// The single-key sort into the session's file: the same questions, then
// every record written there with the range sorted; the open file stays.
void runSortFile(Program& p, OutputSession& out);

// "他ﾌｧｲﾙ項目ﾃﾞｰﾀ順に並べかえ": guards, then otherFoder.
void IDSORT_Click(Program& p);
// Reorders the records (or the marked stretch) by the current item in the
// order that a chosen item of another file lists the keys.
void otherFoder(Program& p);

// "多重記録並べかえ" and "多重並べかえﾌｧｲﾙ作成(&N)": the multi-key sort window.
void mnuMSORT_Click(Program& p);
void mnuMSORTF_Click(Program& p);
// The records the multi-key sort orders: the marked records, else all.
void multiSortStretch(const Program& p, int64_t& first, int64_t& last);
// The in-place multi-key sort with its progress and the redisplay after it.
// False when it could not start (busy).
bool runMultiSort(Program& p, const std::vector<SortKey>& keys);
// The multi-key sort into the session's file, the question whether to stay
// with the open file and the switch. done runs once the output is written
// (the key window closes then).
void runMultiSortFile(Program& p, OutputSession& out, const std::vector<SortKey>& keys,
                      const std::function<void()>& done);

void wireSortMenus(MenuCommands& m, Program& p);

}  // namespace vok
