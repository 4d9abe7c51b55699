#pragma once
// Scoring a test and writing standard scores: the check of what the scoring
// board holds, the run over the record range (raw scores, Z, z and the five
// levels), the texts the run writes and prints, and what the statistics
// window shows. The scoring board window only reads its controls, calls
// these and shows the outcome.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/Program.h"

namespace vok {

// SIKISYORI runs as HENSA; only its opening differs.
enum class ScoringMode { Saiten, Hensa, Sikisyori };
ScoringMode scoringModeOf(const QString& opMode);

// The texts of the result boxes Text2 (raw score), Text3 (Z), Text4 (z) and
// Text5 (five levels).
struct ResultBoxes {
  QString raw, bigZ, z, level;
};
// One question row of the board: grid columns 1 (item), 2 (its name),
// 3 (correct answer) and 4 (points).
struct BoardRow {
  QString item, name, answer, points;
  bool blank() const;  // columns 1 to 4 all blank
};

// Where a refusal puts the focus: a result box or a cell of the grid.
enum class BoardFocus { None, Text2, Text3, Text4, Text5, Grid };

struct BoardCheck {
  QString message;  // empty: in order
  QString title;
  BoardFocus focus = BoardFocus::None;
  int row = 0, col = 0;  // the grid cell the focus goes to (rows from 1)
  bool beep = false;
  int questions = 0;  // q: the rows that are scored
  // The grid's row count (heading row included) once the blank rows at its
  // end are taken away; never fewer than two rows.
  int gridRows = 0;
  bool ok() const { return message.isEmpty(); }
};

// The run button's checks, in the order the user hears them: in SAITEN the
// board check first (boxes, equal boxes, the questions), then the boxes'
// ranges and the blank raw-score box. In every mode an item a result is
// written into may be neither the ID item nor the item of another filled
// box or of a question, judged on the item numbers the run will use.
// optionChosen: Option1 or Option2 is selected.
BoardCheck checkScoring(ScoringMode mode, const ResultBoxes& boxes, const std::vector<BoardRow>& rows, int itemCount,
                        bool optionChosen = true);

// The item numbers the run uses: the raw-score item and the questions' items
// rounded to the nearest whole number (halves to the even one), the other
// result items cut to their whole part; -1 for a blank box.
int rawItemOf(const QString& box);
int resultItemOf(const QString& box);
int questionItemOf(const QString& cell);

// The standard-score texts.
QString zText(double z);       // four decimals cut, never in exponent form
double bigZOf(double z);       // floor(10z + 50)
QString levelOf(double z);     // "1" to "5"
// A printed number: the number text and one blank.
QString printedNumber(double v);
// The two lines printed for a person.
QStringList personLines(int64_t rec, const QString& idText, double bigZ, double z, const QString& level);

struct ScoreQuestion {
  int item = 0;
  QString answer;  // trimmed
  double points = 0;
};

struct ScoringRequest {
  ScoringMode mode = ScoringMode::Saiten;
  int rawItem = 0;
  int bigZItem = -1, zItem = -1, levelItem = -1;  // -1: not written
  std::vector<ScoreQuestion> questions;           // SAITEN
  bool showStats = true;  // Option1: fill the statistics window
  bool printOut = false;  // Option2: two lines per person
  int64_t first = 1, last = 0;
};
// The questions of the checked board's first q rows.
std::vector<ScoreQuestion> scoreQuestions(const std::vector<BoardRow>& rows, int q);
// The records a run covers: the marked records, else the whole file.
void scoringRange(const Program& p, int64_t& first, int64_t& last);

struct ScoringStats {
  int64_t first = 1, last = 0, n = 0;
  int item = 0;
  QString itemName;
  double total = 0, mean = 0, sd = 0, sd1 = 0, max = 0, min = 0;
  bool hensa = false;  // a standard-score run
};

enum class ScoringEnd {
  Done,        // statistics computed and standard scores written
  NoneCounted, // nobody counted: only the raw scores (SAITEN) were written
  Refused,     // nothing was written (the user was told why)
  WriteFailed  // a record could not be written (told); the run stopped there
};
struct ScoringResult {
  ScoringEnd end = ScoringEnd::Refused;
  ScoringStats stats;
  bool printFailed = false;  // the printer failed during the print-out (said)
};

struct ScoringHooks {
  // Each person scored in SAITEN: record, ID text (trimmed), score.
  std::function<void(int64_t, const QString&, double)> scored;
};

// The run. Raw scores first (SAITEN), refused without writing anything when
// one does not fit the raw-score item; then M, SS, SD over the persons the
// first pass counted, and Z, z and the level written for each of them ("*"
// for everybody else, and for everybody when SD is 0). The print-out goes
// to the program's printer, which the caller has checked for; a failure of
// it is reported at the end, and the records are written all the same.
ScoringResult calcScores(Program& p, const ScoringRequest& r, const ScoringHooks& hooks = {});

// What the statistics window shows, control by control.
struct MeanTexts {
  QString Text1, Text2, Text3;  // first record, last record, item
  QString Label25;              // the item's name
  QString Label13, Label14, Label15, Label16, Label17, Label23;  // total, M, SD, SD1, N, not counted
  QString Label18, Label19, Label20, Label21;  // max --- min, M +- .5, 1, 1.5 SD
  QString Label12;  // the kind of run
};
MeanTexts meanTexts(const ScoringStats& s);

}  // namespace vok
