#pragma once
// The computations behind the total and formula keys (Ctrl with a keypad
// digit): which cells a total adds, the text of the result, whether it fits
// the current item, and the question to ask. The key routine asks, beeps and
// puts the text into the input box or on the clipboard; nothing here writes
// a cell.
#include <QString>

#include "app/Program.h"

namespace vok {

// A total to offer. toClipboard: the caller works on a marked range and
// offers the clipboard instead of the current cell.
struct TotalOutcome {
  bool refused = false;  // nothing to total (vertical on record 1) or no finite sum: beep
  double sum = 0;
  QString resultText;    // the sum's general number text
  QString title;         // "横合計" or "縦合計", the question's title
  QString question;      // asked with msgOKCAN
  bool tooWide = false;  // longer than the current item's width
  // What OK hands over: to the clipboard the whole result text; to the input
  // box the result text, or "%" and its start when it is too wide.
  QString okText;
};

// The items left of the cursor (1 .. curItem - 1) of the current record as
// the record window holds it, or the marked items (rangeMode not 0).
TotalOutcome horizontalTotal(Program& p, bool toClipboard);
// The current item over the records above the cursor (1 .. curREC - 1), or
// over the marked records, read from the data file after the current
// record is written, so that its committed cells count. The working record
// is left holding the last record read.
TotalOutcome verticalTotal(Program& p, bool toClipboard);

// The result of a user formula for the current cell.
struct FormulaKeyOutcome {
  enum Kind { Blank, Error, Fits, TooWide } kind = Blank;
  QString resultText;  // the value's general number text
  QString question;    // TooWide: asked with msgOKCAN, titled kTooWideTitle
  QString okText;      // Fits: the result text; TooWide: what OK puts into the box
};
// Blank (nothing but blanks): the caller beeps. Otherwise the current record is
// written and the formula evaluated as it stands; Error: the caller shows
// kFormulaErrorText titled kFormulaErrorTitle. A result is too wide when it
// is at least as long as the current item's width.
FormulaKeyOutcome formulaKeyValue(Program& p, const QString& formula);

extern const QString kFormulaErrorText;   // "式値入力記述式に誤りがあります"
extern const QString kFormulaErrorTitle;  // "error in atai"
extern const QString kTooWideTitle;       // "表示巾超過"

// "%" followed by the first width - 1 characters of text: a result cut to
// an item of that width, marked as cut.
QString cutToWidth(const QString& text, int width);

}  // namespace vok
