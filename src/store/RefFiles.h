#pragma once
// The reference files: up to ten other data files open read-only beside the
// open document, each with its own layout and record length.
#include <QString>
#include <array>
#include <memory>

#include "store/RecFile.h"
#include "store/RecordStore.h"

namespace vok {

struct RefFile {
  QString name;       // the data file's full path
  ItemLayout layout;  // its items with their starts, and its memo
  int recClass = 1, recLen = 256;
  RecFile file;       // open read-only
};

struct RefFiles {
  static constexpr int kMax = 10;
  // The slot of the file being added is counted before the chooser opens:
  // slots 1..refCount are in use.
  int refCount = 0;
  // "tyusi" after the chooser was left without a reference file.
  QString refStatus;
  std::array<std::unique_ptr<RefFile>, kMax + 2> slot;  // 0..11
};

}  // namespace vok
