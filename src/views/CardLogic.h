#pragma once
// What the card view shows and asks, computed without its window: the card
// picture for a record count and cursor, the card's texts, its scroll rule,
// the jump answer and the texts of its record commands.
#include <QString>
#include <cstdint>
#include <optional>

#include "app/Program.h"

namespace vok {

// The picture around the card: the pile of turned pages in front (its top
// face and its thickness), the bar levels behind it (the records after the
// current one, at most four), and the page turn since the last drawing.
enum class PageTurn { None, Forwards, Backwards };
struct CardPicture {
  bool pileTop = false;
  bool pileThick = false;
  int barLevels = 0;
  PageTurn turn = PageTurn::None;
};
CardPicture cardPicture(int64_t recordCount, int64_t curREC, int64_t lastDrawnREC);

// "記録 12  vokカルクカード形式表示"
QString cardCaption(int64_t curREC);
// "記録 12 ID", or "新規!!記録 13 ID" on the new record.
QString cardLabel(const Program& p);
// The card grid's top row that keeps the current item four rows below it
// where the list allows.
int cardTopRow(int curItem, int topRow, int itemCount);

// The record a jump answer names, or nullopt for a beep (0 or less, or no
// number). "+n" and "-n" count from the current record; a target beyond
// the last record is the last record.
std::optional<int64_t> cardJumpTarget(const QString& answer, int64_t curREC, int64_t recordCount);

// "記録 5" and "記録 5から記録 9の範囲"; the same with "項目".
QString cardSpanText(const QString& word, int64_t first, int64_t last);
QString cardEraseQuestion(int64_t rec, int firstItem, int lastItem);
QString cardDeleteQuestion(int64_t rec);

// The clip file's rows as text: each row's cells run together as stored,
// CR LF after each row. False (nothing) when the file is missing,
// unreadable or incomplete.
bool cardClipText(const Program& p, QString& text);


}  // namespace vok
