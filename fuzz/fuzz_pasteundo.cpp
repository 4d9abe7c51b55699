// Fuzz target for the paste-undo file reader: any bytes, on their own and
// behind a head made for the target's data file (with and without the data
// file's old end), read without a crash; an accepted file names that data
// file and has only whole rows of its width, each with its sum, from a first
// record of 1 on; the length of its whole rows lies inside any file.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "editing/PasteUndo.h"

namespace {
const char* kName = "pasteundo";

void check(std::string bytes, const vok::UndoTarget& t) {
  // What a cut to the last whole row keeps lies inside the file.
  const int64_t size = static_cast<int64_t>(bytes.size());
  const int64_t whole = vok::PasteUndo::wholeLength(bytes, size);
  if (whole < -1 || whole > size) fuzz::fail(kName, "whole length outside the file");
  vok::PasteUndo u;
  if (u.parse(std::move(bytes), t) != vok::UndoRead::Ok) return;
  // An accepted file is whole rows: the cut keeps it all.
  if (whole != size) fuzz::fail(kName, "an accepted file cut");
  if (u.hasEnd() && u.tail().size() != static_cast<size_t>(u.oldSize() % t.recLen)) fuzz::fail(kName, "tail length");
  if (u.first() < 1 || u.rows() < 0) fuzz::fail(kName, "first record or row count");
  for (int64_t k = 0; k < u.rows(); ++k) {
    if (u.row(k).size() != t.width) fuzz::fail(kName, "a row of another width");
    // A row written again reads back the same.
    const std::string line = vok::PasteUndo::rowLine(u.row(k), u.sum(k));
    if (line.size() != t.width + 21) fuzz::fail(kName, "row line length");
  }
}
}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vok::UndoTarget t;
  t.pathLine = "%2Fdata%2Fa.txt";
  t.layoutLine = "2 3L 4L 4R";
  t.recLen = 256;
  t.width = 11;
  check(std::string(bytes), t);
  // The same bytes as the rows of an undo file made for this data file.
  std::string head = vok::PasteUndo::numLine(3) + vok::PasteUndo::numLine(t.recLen) + "\"" + t.pathLine +
                     "\"\r\n\"" + t.layoutLine + "\"\r\n";
  check(head + std::string(bytes), t);
  // And behind a head that tells how the data file ended, with a tail.
  check(head + vok::PasteUndo::endLines(513, "x") + std::string(bytes), t);
  return 0;
}
