#pragma once
// The record sort: records lo..hi of the open data file ordered by the text
// of one key item, ascending (order 1) or descending (any other order).
//
// Keys compare as UTF-16 texts by code unit (no collation; a text that is a
// prefix of another sorts first), every blank kept, so right-justified
// numbers of one width sort numerically and half-width kana sort after
// kanji. The keys are read into memory, ordered, and the records written
// once through the safe whole-file rewrite: a stop leaves the file as it
// was, every record present exactly once. Equal keys keep their order.
#include <cstdint>

#include "app/Program.h"

namespace vok {

void qSort(Program& p, int64_t& lo, int64_t& hi, int& key, int& order);

}  // namespace vok
