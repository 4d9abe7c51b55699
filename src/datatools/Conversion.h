#pragma once
// Character conversion of cells in place: blanks removed, case, width of
// letters, digits and symbols, width of katakana; on the cursor's item or
// every item, over all records or the marked range, asking at each cell or
// not.
#include <QString>
#include <cstdint>

#include "app/Program.h"

namespace vok {

struct ConvertOptions {
  bool delSpace = false;  // "ｽﾍﾟｰｽ削除"
  bool toHan = false;     // letters, digits and symbols to half width
  bool toZen = false;     // ... to full width
  bool kanaHan = false;   // katakana to half width
  bool kanaZen = false;   // katakana to full width
  bool lower = false;
  bool upper = false;
  bool any() const { return delSpace || toHan || toZen || kanaHan || kanaZen || lower || upper; }
};

// The text through the chosen options, in their fixed order: blanks, lower
// case, upper case, to full width, to half width, kana to full width, kana
// to half width.
QString convertText(const QString& text, const ConvertOptions& o);

// The cells a run covers.
struct ConvertScope {
  int64_t firstREC = 1, lastREC = 0;
  int firstItem = 0, lastItem = 0;
};
// allItems: every item (of the marked range, else 1 to itemCount), else the
// cursor's item; the records of the marked range, else all.
ConvertScope conversionScope(const Program& p, bool allItems);

enum class ConvertEnd {
  NothingChosen,  // no option: told
  Refused,        // busy or read-only: told
  NoRecords,      // told
  Completed,      // told "編集終わりました"
  Cancelled,      // ｷｬﾝｾﾙ at a question: the cursor on that cell
  WriteFailed,    // a cell could not be written: told, the run stopped there
};

// The run: continuous converts every changing cell without asking;
// otherwise each proposal is shown in the input box (never committed from
// there) and asked.
ConvertEnd runConversion(Program& p, const ConvertOptions& o, bool allItems, bool continuous);

}  // namespace vok
