#pragma once
// A file written whole and put under its name only once it is complete and
// on the disk: the old file, or the whole new one, whatever stops the
// writer. The program's one writer of files (store/Rewrite.h,
// openWholeFile) makes it; the parts below that writer that write a file
// of the user's (the printer's PDF) are given a maker.
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace vok {

class WholeFile {
 public:
  virtual ~WholeFile() = default;  // a file not committed leaves nothing behind
  // Appends bytes; false once a write has failed (error() tells why).
  virtual bool append(std::string_view bytes) = 0;
  // Flushes the file and puts it under its name; false with error() set,
  // the old file then as it was.
  virtual bool commit() = 0;
  // The errno of the failure (platform/FileCause.h says it), 0 before one.
  virtual int error() const = 0;
  // After a commit: false when the name may not outlast a power cut (its
  // folder did not reach the disk, folderError() telling why).
  virtual bool namedOnDisk() const = 0;
  virtual int folderError() const = 0;
};

// Makes the whole file for path, begun: its error() is set when it cannot
// be written at all.
using WholeFileMaker = std::function<std::unique_ptr<WholeFile>(const QString& path)>;

}  // namespace vok
