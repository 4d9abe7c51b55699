// Fuzz target for the scoring-board file reader: any bytes read without a
// crash into a board or a refusal, and a board read is written back as a
// board of as many questions.
#include <string>

#include "FuzzSupport.h"
#include "scoring/BoardFile.h"

namespace {
const char* kName = "board";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto board = vok::parseBoard(bytes);
  if (!board) return 0;
  const auto again = vok::parseBoard(vok::boardFileBytes(*board));
  if (!again || again->questions.size() != board->questions.size()) fuzz::fail(kName, "a board read is not written back");
  return 0;
}
