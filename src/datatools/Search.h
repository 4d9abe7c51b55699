#pragma once
// Finding a text in the cells of the open data file, cell after cell and
// record after record, wrapping at the ends of the file. A cycle is armed at
// the cell the cursor stands on and ends when every cell has been looked at
// once since then, so that repeated searches cover the file once.
#include <QString>
#include <cstdint>
#include <functional>

#include "app/Program.h"

namespace vok {

// What a search compares; read again whenever the event loop has run, so
// that a change made while a search runs takes effect at once.
struct SearchConditions {
  bool allItems = true;        // otherwise only the chosen item
  bool equals = false;         // the whole (trimmed) cell, not a part of it
  bool caseSensitive = false;  // otherwise case is ignored
  int item = 0;                // the item searched when not all items
  bool operator==(const SearchConditions&) const = default;
};

// Whether a cell matches: half-width blanks trimmed off the cell (full-width
// ones stay); an empty text finds any non-empty cell, or, with equals, an
// empty one.
bool searchCellMatches(const QString& cell, const QString& text, const SearchConditions& c);

// The state of the cycle and what the last search ended with.
struct SearchCycle {
  bool armed = false;
  int64_t firstRec = 0;
  int firstItem = 0;
  int64_t visited = 0;  // cells looked at without a hit since arming

  // The last search: its text, conditions, direction, file and the cell
  // it left the cursor on. A difference in any of them arms afresh.
  bool haveLast = false;
  QString text, file;
  SearchConditions cond;
  bool backward = false;
  int64_t leftRec = 0;
  int leftItem = 0;

  void disarm() {
    armed = false;
    visited = 0;
  }
};

// Drops the cycle when it no longer belongs to this search (another text,
// other conditions or direction, another file, the cursor moved since, or
// an armed start that is no cell of the file now).
void checkSearchCycle(Program& p, SearchCycle& c, const QString& text, const SearchConditions& cond, bool backward);

// How a search ended.
enum class SearchEnd {
  Hit,      // store.curREC / curItem name the cell found
  Done,     // the cycle is complete: the cursor is on the cell where it ended
  Stopped,  // the stop was asked for
  Invalid   // the item to search is no item of the file; nothing was searched
};

struct SearchRun {
  // The conditions now (check boxes read afresh after each turn of the
  // event loop, where the user can change them).
  std::function<SearchConditions()> conditions;
  // Asked after each turn of the event loop, where the stop is asked for;
  // a stop ends the search at the record it is on.
  std::function<bool()> stopRequested;
  // Called as records go by, with the record and the record count, just
  // before the event loop runs (at most every few hundredths of a second).
  std::function<void(int64_t, int64_t)> progress;
};

// One press of the search button: steps away from the cursor's cell and
// looks at cells until a hit, the end of the cycle or a stop. The cursor
// (store.curREC, curItem) is left on the cell where it ended; the record
// window is not reloaded. The direction is fixed for the whole search.
SearchEnd runSearch(Program& p, SearchCycle& c, const QString& text, bool backward, const SearchRun& run);

// The end message of a complete cycle ("｢後方検索終了｣..." / "｢前方検索終了｣...").
QString searchEndMessage(bool backward, bool allItems, int item);

}  // namespace vok
