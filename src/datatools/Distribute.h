#pragma once
// Distributing the records of the open data file over up to 25 files in
// one pass: each pair names a string and a file; a record that holds the
// string (or, on request, does not) is written to the pair's file, as a
// record of a data file (with a copy of the layout file) or as a text line.
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/Program.h"

namespace vok {

inline constexpr int kDistributePairs = 25;

struct DistributePair {
  QString find;  // as typed; trimmed of half-width blanks when used
  QString name;  // file name without folder and extension
};

enum class DistributeItems { All, Current, AllButId };

struct DistributeRequest {
  std::vector<DistributePair> pairs;  // used up to the first blank string
  QString folder;                     // the output folder
  DistributeItems items = DistributeItems::All;
  bool exclude = false;      // records that do not hold the string
  bool onlyItems5and6 = false;
  bool append = false;       // add to existing files, else new files
  bool text = false;         // text lines, else data-file records
};

struct DistributeOutcome {
  enum class Kind {
    Done,
    NoName,   // a pair with a string has no file name (pair tells which)
    Refused,  // a target name or path was refused before anything was written
    Failed    // a copy, open or write failed; what was opened is closed
  } kind = Kind::Done;
  int pair = -1;
  QString message, title;
  std::vector<int64_t> counts;  // records written per pair in use
};

// The number of pairs in use: those before the first blank string.
int distributePairsInUse(const std::vector<DistributePair>& pairs);

// The line of a record in text output: up to the end of the last item,
// trailing blanks removed, ended by CR LF.
std::string distributeLine(const ItemLayout& L, std::string_view record);

// The run. Writes the working record first; the targets are checked before
// anything is written. step(r, n) is called now and then while records are
// read (r of n, the records written per pair so far) so that the window can
// show progress and let events in.
using DistributeStep = std::function<void(int64_t, int64_t, const std::vector<int64_t>&)>;
DistributeOutcome distribute(Program& p, const DistributeRequest& r, const DistributeStep& step = {});

}  // namespace vok
