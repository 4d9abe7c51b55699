#pragma once
// The item mean series of the line graph: item by item the mean and spread
// of the item's numbers over a set of records (all of the range, each group
// of a group item, the records of a block list, the records a search
// finds), one entry per item in "KEKKA.TXT", and over the graph in view a
// bar of one SD around each mean and a line through the means.
//
// Each series owns its results file: it is opened only when the series
// has something to write, so a refusal leaves the file untouched, and a
// stop writes "BREAK" into it (ending an open line of entries).
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "datatools/Search.h"
#include "stats/descriptive/LineGraph.h"

namespace vok {

// One item's numbers: mean, SD with divisor N, SD with divisor N - 1 (0 for
// one value), and the records without a number.
struct ItemStats {
  double n = 0, mean = 0, sd = 0, u = 0, deleted = 0;
};
ItemStats itemStats(const std::vector<double>& values, double deleted);

// The entries: over all records and over blocks (no line end follows), by
// group (a line each), and over found records.
QString meanEntry(int item, const ItemStats& s);
QString searchEntry(int item, const ItemStats& s);

// The results file of a series.
struct SeriesOutput {
  QString path;
  bool fresh = false;
};

enum class SeriesEnd { Done, Stopped, Refused };

// The records and items of the range; refused beyond 2000 records.
SeriesEnd meanAll(Program& p, LinePlot& L, const SeriesOutput& out);
// One series per group 1..(largest value, at most 30) of groupItem.
SeriesEnd meanGroup(Program& p, LinePlot& L, const SeriesOutput& out, double groupItem);
// The records of recordList over the items of itemList ("1-3/10"), the
// line in color; no header.
SeriesEnd meanBlock(Program& p, LinePlot& L, const SeriesOutput& out, uint32_t color, const QString& recordList,
                    const QString& itemList);

// What the search window handed over.
struct SearchRequest {
  QString text;
  SearchConditions cond;
};
// What the search window left in msgVar(0..3) and srchItem; nullopt when
// it was closed without searching (msgVar(0) left without a value).
std::optional<SearchRequest> handedSearch(const Program& p);
// Whether record row matches: the first of the items tried that does.
bool recordMatches(const Program& p, const Bytes& row, const SearchRequest& s);
// The records of the range that match, over the items of the range.
SeriesEnd meanSearch(Program& p, LinePlot& L, const SeriesOutput& out, const SearchRequest& s);

}  // namespace vok
