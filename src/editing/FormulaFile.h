#pragma once
// Formula files ("*.sik"): the seven user formulas of Ctrl+keypad 3 to 9,
// one per line, Shift-JIS with CR LF. Each line is one whole formula, so a
// file reads back exactly as it was saved.
#include <QString>
#include <array>

namespace vok {

struct Program;

using FormulaRows = std::array<QString, 7>;

// The name first offered for a formula file: the data file's path with the
// extension of its file name (if any) replaced by ".sik"; the folders are
// kept as they are, dots and all.
QString proposedFormulaFileName(const QString& dataPath);
// A name the formula window accepts: not blank, ending in ".sik" in any case.
bool formulaFileNameOk(const QString& name);

// Writes the formulas, each trimmed, one line each, as a whole file
// (store/Rewrite.h, writeWholeFile): 0, or the errno of the failure.
int saveFormulaFile(Program& p, const QString& path, const FormulaRows& formulas);
// Reads up to seven lines into rows, in order, and gives how many were
// read. False when the file cannot be read (errno then says why) or holds
// fewer than seven lines (errno 0); the rows read before stay in rows.
bool loadFormulaFile(const QString& path, FormulaRows& rows, int& read);

}  // namespace vok
