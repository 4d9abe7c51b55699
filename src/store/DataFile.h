#pragma once
// Records by number and the record window around the cursor.
#include <cstdint>

#include "app/Program.h"

namespace vok {

// Reads record recNo of file f as one block of 256 * recClass bytes, CR LF
// included. Returns false when the read fails (no file, record below 1).
bool getREC(Program& p, const RecFile& f, int64_t recNo, Bytes& out);
// Record recNo of the current data file; a failed read gives blanks.
Bytes getREC(Program& p, int64_t recNo);
// The same into out, whose buffer a pass over the file reuses.
void getREC(Program& p, int64_t recNo, Bytes& out);

// Writes one block at recNo: byte i of text, 0x00 where text has none. A
// failure is reported here (read-only warning once, or the write error) and
// the record is not written. Returns whether it was written.
bool putREC(Program& p, RecFile& f, int64_t recNo, std::string_view text);
bool putREC(Program& p, int64_t recNo, std::string_view text);
// putREC without its report: false with errno set, EACCES when the file is
// write-protected. For a pass that reports a failure itself.
bool writeREC(Program& p, RecFile& f, int64_t recNo, std::string_view text);
// The record length putREC writes on f.
int recordLength(Program& p, const RecFile& f);
// The report of a failed record write: the read-only warning (once) or the
// write error.
void tellWriteFailure(Program& p, bool readOnly);

// Centres the window on record n and fills it from the file.
void loadWIN(Program& p, int64_t n);
// Moves the window up by one record.
void scrollWINup(Program& p);
// Writes the current row back unless it is an untouched new record.
void saveREC(Program& p);
// Loads record n into the working record and returns item i as text.
QString getItemW(Program& p, int64_t n, int i);

// Opens the data file dataPath as file 1 with the current layout's record
// length and fills the record window from record 1 (the file steps of the
// open sequence: item starts, cursor at record 1 item 0, window, a blank
// record 1 for an empty file). Returns false when the file cannot be opened.
bool openDataFileSteps(Program& p);

}  // namespace vok
