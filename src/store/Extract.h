#pragma once
// Block extraction: chosen items of chosen records, in the order given,
// into a new data file with its own layout file.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/Program.h"

namespace vok {

// Checks a block text ("1-5/8/10-12"); kind 1 record numbers, otherwise
// item numbers. A "/" is appended to spec when it does not end in one.
// errText "" when valid, else the message.
void checkBlock(Program& p, QString& spec, QString& errText, int kind);

// What a block extraction writes: the items in the order given, the record
// groups in the order given, the new layout and its record class and memo.
struct BlockPlan {
  std::vector<int> items;
  std::vector<std::pair<int64_t, int64_t>> records;
  ItemLayout layout;
  int recClass = 1;
  QString memo;
};
struct BlockRefusal {
  QString message, title;
};
// Plans the extraction of checked block texts from the open file; false
// with the refusal's message and title when it cannot be done.
bool planBlockExtract(const Program& p, const QString& recSpec, const QString& itemSpec, BlockPlan& plan,
                      BlockRefusal& why);
enum class BlockWrite { Written, CannotCreate, ReadFailed, CommitFailed };
// Writes the planned file pair at out (replaced only when complete); err
// receives why it could not (the rewrite's error).
BlockWrite writeBlockExtract(Program& p, const BlockPlan& plan, const QString& out, int& err);

enum class ExtractEnd {
  Cancelled,  // no file name given
  Failed,     // reported; the open file is as it was
  Stayed,     // written; the user stays with the open file
  Switched,   // written; the new file is now the open one
  Written     // written; the final question was answered otherwise
};
// Extracts the items of itemSpec of the records of recSpec (both checked
// with checkBlock) into a file the user names; outPath receives its path.
ExtractEnd extractBlock(Program& p, const QString& recSpec, const QString& itemSpec, QString* outPath = nullptr);

}  // namespace vok
