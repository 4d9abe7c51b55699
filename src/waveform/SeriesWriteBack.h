#pragma once
// The series analyses' values taken back to the data: written into an item
// of the records they came from, each marked with "*", or listed beside
// the item's text for the results viewer.
#include <QString>
#include <optional>

#include "waveform/SeriesData.h"

namespace vok {

struct Program;

enum class WriteBackEnd { Written, Cancelled, Refused, Nothing };

// The result's values into the file the series was read from: kind 1 the
// completed samples into the series' own item, kinds 2 to 4 every value
// (the moving average's ends excepted) into an item the user names. The
// record being typed goes to the file first. Refused, with a message and
// nothing written: another file open or its record count changed since the
// series was read, a read-only file, a value text (with its "*") wider
// than the item. Nothing: no result that can be written (kinds 0 and 5).
WriteBackEnd writeBack(Program& p, const SeriesState& s);

// The listing of the result's span: each row's record number, the item
// text and the computed value, under the heading of the kind. nullopt for
// kinds outside 0..4 (nothing is shown) and when refused (told) as the
// write-back refuses another file.
std::optional<QString> rawListing(Program& p, const SeriesState& s);

}  // namespace vok
