#pragma once
// The formula evaluator: a short arithmetic text over numbers and cells of
// the open data file ("@5+@*12", "125_6", "(1+2)*3") turned into a number.
//
// The evaluation rewrites the text: cell references become the cells'
// numbers, then the innermost parenthesised group is worked out operator
// class by operator class ("^"; "*", "/" and "\"; "+" and "-"), each step
// computed in single precision and written back as text, and the group's
// text replaces the group. The texts written back (NumberText.h) therefore
// decide the results: "2*3" passes through "6.", and a sum of 10 000 000 or
// more is written "1E+07", whose "+" reads as an operator without its left
// operand, so such a formula fails.
#include <QString>
#include <cstdint>
#include <optional>

namespace vok {

struct Program;

// What the references of a formula read. The program's own source reads the
// open data file; tests and the fuzz target give cells of their own.
class FormulaCells {
 public:
  virtual ~FormulaCells() = default;
  virtual int64_t recordCount() = 0;
  virtual int itemCount() = 0;
  virtual int64_t curREC() = 0;
  virtual int curItem() = 0;
  // Item of record rec as the data file holds it ("#" and "_" references).
  virtual QString recordItem(int64_t rec, int item) = 0;
  // Item of the current record as the data file holds it, not as edited
  // and not yet written ("@" references).
  virtual QString currentItem(int item) = 0;
  // A reference out of range: the user is told, and the evaluation goes on
  // with the current record or item.
  virtual void message(const QString& text) = 0;
};

// The texts by which an out-of-range reference is reported.
extern const QString kFormulaRecPartMsg;   // "125_6": the record part
extern const QString kFormulaItemPartMsg;  // "125_6": the item part
extern const QString kFormulaAtMsg;        // "@n"
extern const QString kFormulaHashMsg;      // "#n"

// The value of the formula, or none on a formula error, in which case the
// text itself becomes "error" (callers test for that word). A formula error
// is a ")" without its "(", a "(" without its ")", an operator without an
// operand (a blank beside an operator counts as a missing operand), and
// every arithmetic fault: division by 0, a "\" divisor that rounds to 0,
// rounding for "\" beyond the 32-bit range, a result beyond the
// single-precision range, a negative base with a fractional power, and a
// final number beyond the double-precision range. An empty formula is 0; a
// text without operators reads as a number ("abc" is 0).
std::optional<double> calcFormula(FormulaCells& cells, QString& formula);
// The same over the open data file of the program; the messages are shown
// with msgOK. "@" reads the current record afresh from the file into the
// working record.
std::optional<double> calcFormula(Program& p, QString& formula);

}  // namespace vok
