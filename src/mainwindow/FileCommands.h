#pragma once
// The main window's file menu commands.
#include <QString>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

namespace vok {

void wireFileMenus(MenuCommands& m, Program& p);

// 新規作成: the current record written, the document closed and the table
// designer opened for a new file (which reopens the document on cancel).
void newFile(Program& p);
// 読み込み: as newFile, with the file chooser.
void readFile(Program& p);
// 別の名前で保存: the output-file window in mode "saveas".
void saveAs(Program& p);
// 他ﾌｧｲﾙ読み込み: the chooser for a text file to convert, after the question.
void importText(Program& p);
// ﾌｧｲﾙ削除: the chooser in its deletion mode.
void deleteFile(Program& p);
// 書き込み禁止/解除設定: asks, then marks or unmarks the open data file
// read-only; file 1 stays open and "ReadOnly!" shows the file's state.
void toggleWriteProtect(Program& p);
// ワープロ風編集: the records of a file without item breaks, as running text
// in the word-processor editor.
void wordEdit(Program& p);
// The text wordEdit hands to the editor: each record right-trimmed, CR LF
// after each. False when the user stopped the reading.
bool collectWordText(Program& p, QString& text);
// ﾃﾞｽｸﾄｯﾌﾟにｼｮｰﾄｶｯﾄ作成: a launcher of this program with the open file.
void makeShortcut(Program& p);

}  // namespace vok
