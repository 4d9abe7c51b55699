#pragma once
// The output data file of the commands that write a new data file from the
// open one: the checks of its name and of what lies there already, and the
// writer that appends records to it. The open data file is never written.
#include <QString>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "store/Rewrite.h"

namespace vok {

// 実行's check of the typed name. NoName: nothing after the last "/" (a
// folder alone, or a blank box). ExtensionAdded: ".txt" was appended to
// name (the user confirms with a second press). Ready: name ends in ".txt"
// in any case.
enum class OutputName { Ready, NoName, ExtensionAdded };
OutputName checkOutputName(QString& name);

// What lies at the output name.
enum class TargetState {
  New,           // nothing there: the data file and its layout file are made
  Existing,      // a data file of the open file's item count and widths
  OpenFile,      // the open data file or its layout file (by path or inode)
  Incompatible,  // any other existing file, or a folder
};
struct TargetCheck {
  TargetState state = TargetState::New;
  int64_t records = 0;  // records already in an existing target
};
// True when a and b name the same file: the same cleaned path, or the same
// device and inode.
bool sameOutputFile(const QString& a, const QString& b);
// out as an output of the open document (its layout p.store.layout).
TargetCheck checkOutputTarget(const Program& p, const QString& out);
// The refusal of an OpenFile or Incompatible target (beep and message);
// false for the others.
bool refuseTarget(Program& p, const TargetCheck& c);
// Both checks at once: true when out may be written; a refusal was heard.
bool acceptTarget(Program& p, const QString& out, TargetCheck* check = nullptr);

// Writes whole records of the open file's record length to an output data
// file, through the one writer (store/Rewrite.h): a new target with the
// open file's layout file, an existing one with its own records first and
// its own layout file kept. Nothing is under the name until finish(): a
// failure, a stop or a kill leaves the target as it was, and discard() (or
// the destructor) drops what was written.
class OutputWriter {
 public:
  OutputWriter(Program& p, const QString& path);
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Checks the target (the user hears a refusal) and begins the new file;
  // false when it may not or cannot be written. Nothing is left behind
  // then.
  bool open();
  // Records in the target now (those there before included).
  int64_t records() const { return before_ + written_; }
  int64_t recordsBefore() const { return before_; }
  // Appends one record: its first recLen bytes, zero bytes where shorter.
  bool append(std::string_view record);
  // Puts the whole target under its name, flushed; false on a failure
  // (the target then as it was, error() telling why).
  bool finish();
  void discard();
  bool cannotCreate() const { return cannotCreate_; }
  // The errno of the failure (platform/FileCause.h), 0 before one.
  int error() const { return rw_ ? rw_->error() : err_; }

 private:
  bool copyExisting();
  Program& p_;
  QString path_;
  std::unique_ptr<FileRewrite> rw_;
  int recLen_ = 256;
  bool finished_ = false, cannotCreate_ = false;
  int64_t before_ = 0, written_ = 0;
  int err_ = 0;
};

// n record numbers drawn from first..last without repeats, in the order
// drawn, each uniform over those not drawn yet. n must not exceed the
// number of records.
std::vector<int64_t> drawRecords(int64_t first, int64_t last, int64_t n, std::mt19937_64& rng);

}  // namespace vok
