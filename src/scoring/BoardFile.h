#pragma once
// The scoring-board file: a board's name, its four result items and its
// questions (item, correct answer, points), one value a line in Shift-JIS
// with CR LF, kept beside the data file as <base>.000 to <base>.999.
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Codec.h"
#include "scoring/ScoringRun.h"

namespace vok {

struct BoardQuestion {
  QString item, answer, points;
};
struct Board {
  QString name, raw, bigZ, z, level;  // Text6, Text2 to Text5
  std::vector<BoardQuestion> questions;
};

// The questions of the grid's rows: every row with its item, answer or
// points filled, in grid order; rows with all three blank are left out
// (also those between questions).
std::vector<BoardQuestion> boardQuestions(const std::vector<BoardRow>& rows);

// The file's bytes: every value trimmed, each line ended by CR LF.
Bytes boardFileBytes(const Board& b);
// The board in the bytes, or nothing when they are not a whole board: fewer
// than the five heading lines, a question cut short, or a question's item
// number outside 0 to 2560.
std::optional<Board> parseBoard(std::string_view bytes);
// The item number a question's item text stands for (the number at its
// start, halves to the even one); the parse refuses numbers outside 0..2560.
int boardItemNumber(const QString& itemText);

// Reads the file; nothing when it cannot be read or is no whole board.
std::optional<Board> readBoardFile(const QString& path);
// Writes the board as a whole file (store/Rewrite.h, writeWholeFile): 0,
// or the errno of the failure, the old file, if any, as it was.
int writeBoardFile(Program& p, const QString& path, const Board& b);

// Three half-width digits, the extension of a board file.
bool isBoardDigits(const QString& digits);
// folder, "/" unless the folder ends with one, base and ".".
QString boardNameStem(const QString& folder, const QString& base);

}  // namespace vok
