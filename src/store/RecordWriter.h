#pragma once
// The records a pass over a data file changes or appends, written a block at
// a time: adjacent records gathered into one write of up to 64 KiB, the
// write bit and the file's size looked at once per block, not per record.
// What was put before a stop, a failure or the end of the pass is on the
// file once flush() (or the destructor) has run; each write covers whole
// records only, so a kill leaves every record either as it was or new.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Program.h"

namespace vok {

class RecordWriter {
 public:
  // f: the data file (file 1) or an output file of the pass; its records
  // have the length getREC and putREC give them.
  RecordWriter(Program& p, RecFile& f);
  ~RecordWriter() { flush(); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Record recNo (from 1) becomes text's bytes, 0x00 where text has none,
  // as putREC writes it. A record put again before its block went out is
  // overwritten in the block. False once a write failed: the failure is
  // told once (as putREC tells it) and nothing is written after it.
  bool put(int64_t recNo, std::string_view text);
  // Writes what was gathered. False when it (or an earlier block) failed.
  bool flush();
  bool failed() const { return failed_; }
  // Records put that never reached the file (a failed block and what was
  // refused after it).
  int64_t lost() const { return lost_; }

 private:
  bool writeRun();
  bool fail(int err, bool readOnly);

  Program& p_;
  RecFile& f_;
  int recLen_;
  size_t blockCap_;
  std::string run_;
  int64_t runFirst_ = 0;  // the first record of run_ (0: none gathered)
  bool failed_ = false;
  int64_t lost_ = 0;
};

}  // namespace vok
