#pragma once
// Ordering records by several keys, each with its own direction: the first
// key orders the stretch; every further key orders only the runs of
// records whose earlier keys agree. Keys compare as the record sort compares
// them (store/Sort.h: every blank kept), while the runs compare the key
// texts without their leading and trailing blanks. Records that tie keep
// their order.
//
// The order is computed from the keys alone and then written in one pass:
// into the open data file through the safe rewrite, or into another data
// file, so a stop or a failure leaves every file as it was. Records that do
// not fit the memory budget are read again in order, in runs that are
// sorted into work files and merged (store/SortRuns.h).
#include <QString>
#include <cstdint>
#include <vector>

#include "app/Program.h"

namespace vok {

struct SortKey {
  int item = 0;
  bool ascending = true;
};

enum class SortEnd {
  Sorted,     // written
  Unchanged,  // already in order: nothing written (in place only)
  Stopped,    // the user stopped: nothing written
  Failed      // reported to the user: nothing written
};

// The record numbers of first..last of the open data file in the keys'
// order. Stopped when the stop flag rose meanwhile; Failed when a record
// could not be read (not reported).
SortEnd multiKeyOrder(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys,
                      std::vector<int64_t>& order);

// Puts records first..last of the open data file in the keys' order (the
// bounds in either order, cut to the file). The caller holds the busy flag.
SortEnd multiSortInPlace(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys);

// Writes every record of the open data file into out, records first..last
// in the keys' order; the open file stays as it is. out is a new data file
// (its layout file written from the open file's layout) or an existing one
// of the same record shape, whose records and layout file are kept and
// followed by the new records.
SortEnd multiSortToFile(Program& p, int64_t first, int64_t last, const std::vector<SortKey>& keys,
                        const QString& out);

}  // namespace vok
