#pragma once
// The table designer's logic: the design table as the grid holds it (texts
// per cell), its defaults, the checks of a single cell and of the whole
// table, and the two commits (a new pair, or the open file's layout with its
// records rewritten). No widget is touched here.
#include <QDateTime>
#include <QString>
#include <string_view>
#include <vector>

#include "app/Program.h"

namespace vok {

// The highest item number a design may have (the count box and the keys
// that add rows keep to it).
constexpr int kMaxDesignItem = 2558;

// One grid row: the texts of the name, mark and width cells.
struct DesignRow {
  QString name, lr, width;
};

// The design in progress: items 0..itemCount, rows[i] describing item i.
struct DesignTable {
  int itemCount = 0;
  std::vector<DesignRow> rows;
  QString memo;
};

// "item." with the number blank-led: "item. 3".
QString defaultItemName(int i);
// A new file's defaults: the count from recLen, "ID No" of width 6, the
// numbered items of width 16, all "L", the memo with date and time.
DesignTable defaultDesign(int recLen, const QDateTime& now);
// The layout of the open file (widths as plain numbers).
DesignTable designFromLayout(const ItemLayout& L);

// Why a cell entry is refused.
enum class CellRefusal { None, NameTooLong, BadMark, WidthTooLong, WidthTooSmall };
// Checks an entry (trimmed) for the column (1 name, 2 mark, 3 width).
CellRefusal checkCell(int col, const QString& entry);
// The refusal's text: the move keys' family, or the shorter Enter family.
QString cellRefusalText(CellRefusal r, bool enterKey);
// True when the name, mark and width cells are all blank.
bool rowBlank(const DesignRow& r);
// The width cell's value: its leading number, 0 when there is none.
int widthValue(const QString& cell);
// Shift+Down's name for the next row: the last run of digits raised by one,
// written without leading zeros ("item.09" gives "item.10").
QString nextRowName(const QString& name);

// The whole table's check: message "" when valid, then recClass holds the
// design's record-length class; otherwise row and col name the cell where
// the check stopped.
struct TableCheck {
  QString message;
  int row = 1, col = 1;
  int recClass = 1;
};
TableCheck checkDesignTable(const DesignTable& t);

// The design as a layout (names trimmed, marks "L" or "R", widths rounded),
// with its item starts and memo.
ItemLayout takeDesign(const DesignTable& t, int& recClass);
// True when a width or a mark differs from the loaded layout (items added
// beyond it count as changed).
bool isDesignChanged(const DesignTable& t, const ItemLayout& loaded);

// One record rewritten from the loaded layout to the new one: old item i
// becomes new item i, justified under its new mark and cut to its new
// width without splitting a double-byte character; items past the loaded
// count start blank. The result holds 256 x newClass bytes, CR LF last.
Bytes rewriteRecord(std::string_view oldRec, const ItemLayout& loaded, const ItemLayout& newL, int newClass);

// How a commit ended.
enum class CommitEnd {
  Done,    // committed: the file is open with the new layout
  Held,    // the user cancelled a question; nothing changed
  Failed,  // refused or failed (the user was told); nothing changed
};

// A new data file of length 0 with the design's layout, written as one pair
// (an existing pair of that name is replaced only after the user agrees),
// then opened as the document in the sheet view at record 1, item 0.
CommitEnd commitNewDesign(Program& p, const QString& path, const ItemLayout& L, int recClass);

// The open file's layout changed. When widths or marks changed or the
// record class differs, the user is asked whether to rewrite the records;
// "いいえ" (keep the bytes) is offered only while the class stays. The
// rewrite replaces the data and layout files together; the document is then
// read again and redisplayed on its record and item.
CommitEnd commitOpenDesign(Program& p, const DesignTable& t);

}  // namespace vok
