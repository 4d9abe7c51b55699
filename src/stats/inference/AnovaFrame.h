#pragma once
// What the analysis-of-variance windows share: the data region of a run
// and its row limit, the cells of the region read by position, the report
// of a bad cell, the texts of a table, and the block of the results file
// with its head and its folder choice.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "stats/ResultsFile.h"

namespace vok {

// Records firstRec..lastRec and items firstItem..lastItem of the open file.
struct AnovaRegion {
  int64_t firstRec = 1, lastRec = 0;
  int firstItem = 1, lastItem = 0;
  int64_t rows() const { return lastRec - firstRec + 1; }
  int columns() const { return lastItem - firstItem + 1; }
};

// The marked range (any kind), else every record and items
// defaultFirst..defaultLast.
AnovaRegion anovaRegion(const Program& p, int defaultFirst, int defaultLast);

// More than this many records are refused.
constexpr int64_t kAnovaMaxRows = 600;
// True (after the message, the range cleared) when the region is too long.
bool anovaTooManyRows(Program& p, const AnovaRegion& r);

// The texts of the region's cells: cells[row][column], row 0 the first
// record, column 0 the first item.
using AnovaCells = std::vector<std::vector<QString>>;
AnovaCells readAnovaCells(Program& p, const AnovaRegion& r);

// A cell that fails a check: its place in the region and the message start.
struct AnovaCellError {
  int64_t row = 0;
  int column = 0;
  QString start;
};
// The first cell, record by record and item by item, that is not a number
// (a blank included) or whose value is out of range (valueInRange).
std::optional<AnovaCellError> anovaFirstNonNumber(const AnovaCells& c);
// The first cell whose leading number is out of range, a text or a blank
// passing.
std::optional<AnovaCellError> anovaFirstOutOfRange(const AnovaCells& c);
QString anovaNotNumberStart();
// start, record, "記録", item, "項目" and ending (numbers as number text).
QString anovaCellMessage(const QString& start, int64_t rec, int item, const QString& ending);
// The bad cell shown: the message, the current record written, the cursor
// on the cell, window closed, the main window redisplayed with the range
// kept.
void anovaDataError(Program& p, QWidget* window, const QString& message, const QString& title, int64_t rec,
                    int item);

// A table of sources: row 0 the headings, column 0 the source.
using AnovaRow = std::array<QString, 5>;
using AnovaTable = std::vector<AnovaRow>;

// Trimmed number text of a value and of a whole number.
QString anovaNum(double v);
QString anovaNum(long long v);
// The mean square cell "ss/df=ms" (blank when df is 0) and the F cell
// "ms/msDen=F" ("検定できない" when either mean square cannot be formed or
// the denominator is 0), without blanks; quotientFirst gives "ms=ss/df" and
// "F=ms/msDen". ms is set to the mean square, or left empty.
QString anovaMsCell(double ss, long long df, std::optional<double>& ms, bool quotientFirst = false);
QString anovaFCell(const std::optional<double>& ms, const std::optional<double>& den, bool quotientFirst = false);

// t left-justified in width characters: padded, never cut.
QString anovaField(const QString& t, int width);

// The results block: the folder chosen while opMode is "BUNSAN" (anew or
// appended), else the program folder, appended; the head (rule, title with
// date and time, rule, "ファイル" and the data file), body, the closing
// message; then opMode cleared and the folder window unloaded. False when
// the file could not be opened or written (already reported; the choice of
// folder then stays).
// keepChoice (a run that writes several blocks): the folder choice stays
// for the next block, which is appended.
bool writeAnovaBlock(Program& p, const QString& title, const std::function<void(ResultsFile&)>& body,
                     bool keepChoice = false);
// The head of a block: the title (date and time follow it), the lines
// between the title and the second rule, and the rules' width.
struct AnovaHead {
  QString title;
  QStringList notes;
  int rule = 48;
};
bool writeAnovaBlock(Program& p, const AnovaHead& head, const std::function<void(ResultsFile&)>& body,
                     bool keepChoice = false);

// An item number asked until refusal gives no text for it (each refusal
// beeped and shown, then the same question again); 0 when the answer is
// left blank or the box cancelled. The answer is read as its leading
// number, rounded halves to even.
int anovaAskItem(Program& p, const QString& message, const QString& title, const QString& def,
                 const std::function<QString(int)>& refusal);

}  // namespace vok
