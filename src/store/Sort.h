#pragma once
// The record sort: records lo..hi of the open data file ordered by the text
// of one key item, ascending (order 1) or descending (any other order).
//
// Keys compare as UTF-16 texts by code unit (no collation; a text that is a
// prefix of another sorts first), every blank kept, so right-justified
// numbers of one width sort numerically and half-width kana sort after
// kanji. Equal keys keep their order.
//
// Memory stays within a fixed budget whatever the file's size: a range
// that fits is sorted in memory; a larger one is cut into sorted runs that
// fit, kept in unnamed work files beside the data file, and merged. Either
// way the records reach the file once, through the safe whole-file rewrite:
// a stop leaves the file as it was, every record present exactly once.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Program.h"

namespace vok {

void qSort(Program& p, int64_t& lo, int64_t& hi, int& key, int& order);

// A key's bytes as the sort compares them: UTF-16 code units into out (room
// for one unit per byte); returns how many.
size_t sortKeyUnits(std::string_view bytes, uint16_t* out, size_t width);

// The memory budget of the sort in bytes (0 gives back the default). Tests
// lower it to take the path of runs and merges on small files.
void setSortMemoryBudget(size_t bytes);
size_t sortMemoryBudget();

}  // namespace vok
