#pragma once
// The open data file written out as CSV text or as running text for a word
// processor, beside the data file. The data file itself is only read.
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/Program.h"

namespace vok {

// The export's name: the data file's name with its extension (from the last
// "." of the file name, not of a folder) replaced by ext, or with ext
// appended when the name has none.
QString exportName(const QString& dataPath, const QString& ext);

// One CSV line: every item 0..itemCount as stored (its filler blanks kept),
// each in double quotes with a double quote inside written twice, each
// followed by a comma; then CR LF.
Bytes csvLine(std::string_view record, const ItemLayout& L);

// The word-processor options: line ends as the record says (two trailing
// blanks end a line), never (Check1), or after every record (Check2).
enum class LineEnds { ByRecord, Never, Always };
// One record as running text: its bytes up to the end of its last item with
// the trailing blanks cut, then CR LF when the option asks for it.
Bytes wpcText(std::string_view record, const ItemLayout& L, LineEnds ends);

enum class ExportEnd { Written, Stopped, Failed };
// Writes records first..last of the open file through line into out, which
// replaces an older file of that name only when complete. step(r) runs
// before record r (the window shows r and lets events run) and answers
// false to stop: nothing is left of this run then. A failure is told.
ExportEnd writeExport(Program& p, const QString& out, int64_t first, int64_t last,
                      const std::function<Bytes(std::string_view)>& line, const std::function<bool(int64_t)>& step);

}  // namespace vok
