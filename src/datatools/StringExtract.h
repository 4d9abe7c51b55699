#pragma once
// Extraction of the records that hold a search string: the match test of a
// record, the pass over the data file, the writing of found records into
// the output data file, the end message and the switch to the output file.
#include <QString>
#include <cstdint>
#include <functional>

#include "app/Program.h"

namespace vok {

class RecordWriter;

struct MatchOptions {
  bool allItems = false;       // every item from the start item on, else that item only
  bool equals = false;         // the item equals the string, else contains it
  bool caseSensitive = false;  // else both sides in upper case
};

// Item text and search string as they are compared: blanks at the ends
// removed; upper case unless case counts.
QString matchForm(const QString& text, bool caseSensitive);

// The first item of rec from item from (only that item unless allItems)
// that matches needle (already in matchForm); -1 when none does.
int findInRecord(const Program& p, const Bytes& rec, const QString& needle, int from, const MatchOptions& o);

// The work of one extraction into one output file.
struct StringExtraction {
  QString outPath;
  RecFile out;
  int64_t outREC = 1, extCount = 0, workCnt = 0;
  int64_t savREC = 1;
  int savItem = 0;
  // The record found at the cursor, waiting for the user's choice; empty
  // when the work was stopped before a record was tested.
  Bytes found;
};

// Opens the output data file (created when missing) and writes its layout
// file with the open file's layout; the counts start, outREC after the
// records already there. False when either cannot be written (told).
// keepLayout: an existing output keeps its own layout file (the output
// window made sure it fits).
bool openExtractOutput(Program& p, StringExtraction& x, const QString& path, bool keepLayout = false);
// The output file's record count.
int64_t outputCount(const Program& p, const StringExtraction& x);
// Writes the found record as record outREC (all its bytes but the last two,
// then CR LF). False when the write failed (told); nothing is counted then.
bool writeFound(Program& p, StringExtraction& x, RecordWriter* w = nullptr);

// The step of 抽出 (write) and SKIP after a pause: the record found is
// written or dropped and the cursor goes to the next record. After a stop
// nothing was found and the cursor stays on the untested record.
enum class Advance { Stay, Next, EndOfFile, WriteFailed };
Advance takeFound(Program& p, StringExtraction& x, bool write);
// A stopped pass: beeps and shows the record the cursor stands on, quietly.
void showStopped(Program& p);

enum class PassEnd {
  Hit,          // one by one: stopped at a found record (x.found holds it)
  Stopped,      // the stop request: record curREC not yet tested
  EndOfFile,    // past the last record
  WriteFailed,  // automatic: the found record could not be written (x.found holds it)
};

struct PassHooks {
  std::function<void(int64_t)> counter;  // curREC, at every tenth record
  std::function<void()> hit;             // a record found, the cursor on its item
  std::function<void()> written;         // a record written automatically
  // The stop request, tested (and cleared) before each record; unset: msgVar(0) = 1.
  std::function<bool()> stop;
};

// The test of one record: the item it was found at, or -1.
using RecordTest = std::function<int(const Bytes& rec)>;

// The pass of either extraction from record curREC on: the event loop runs
// before each record, then the stop request ends the pass there; a record
// that passes the test is reported and, automatic, written and the pass
// goes on. A file without records tests nothing.
PassEnd extractPass(Program& p, StringExtraction& x, const RecordTest& test, bool automatic, const PassHooks& h);

// Searches from record curREC on (curItem the item searched, or the first
// item when all are). The event loop runs before each record; msgVar(0) = 1
// stops the pass there (cleared). automatic: every found record is written
// and the pass goes on.
PassEnd searchPass(Program& p, StringExtraction& x, const QString& needle, const MatchOptions& o, bool automatic,
                   const PassHooks& h);

// The end message of the work, and its search and result parts.
QString endSearchPart(const Program& p, bool allItems);
QString endResultPart(const StringExtraction& x);
QString endMessage(const Program& p, const StringExtraction& x, bool allItems);

// Makes the output data file the open one: its layout file is read first,
// and only when that succeeds is the open data file closed (the reference
// files stay open). False when the source stays open (the user was told).
bool switchToOutput(Program& p, const QString& path);

}  // namespace vok
