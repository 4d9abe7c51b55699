#pragma once
// Block extraction: chosen items of chosen records, in the order given,
// into a new data file with its own layout file.
#include <QString>

#include "app/Program.h"

namespace vok {

// Checks a block text ("1-5/8/10-12"); kind 1 record numbers, otherwise
// item numbers. A "/" is appended to spec when it does not end in one.
// errText "" when valid, else the message.
void checkBlock(Program& p, QString& spec, QString& errText, int kind);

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
