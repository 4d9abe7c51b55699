/*
 * Turns a formula text into a number by rewriting the text until one number is left. evaluate
 * first has resolveRef put numbers in for the references, then works out the last "(" group until
 * none remains; evalInner picks the operators by precedence and operate replaces one operation
 * with its result. The steps hand on only text, so an operand is parsed again from what the step
 * before wrote. Failure travels up as false or an empty optional, and calcFormula turns it into
 * the word "error".
 */
#include "editing/Formula.h"
#include "store/TextHelpers.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "app/Program.h"
#include "editing/NumberText.h"
#include "store/DataFile.h"
#include "store/Items.h"

namespace vok {

const QString kFormulaRecPartMsg = QStringLiteral(
    "記録番号指定部（??_**の??部)が不適切。1より小さいか、総記録数より多い。今の記録番号に置き換えて計算を続けます");
const QString kFormulaItemPartMsg = QStringLiteral(
    "項目番号指定部（??_**の**部)が不適切。0より小さいか、総記項目数より多い。今の綱目番号に置き換えて計算を続けます");
const QString kFormulaAtMsg = QStringLiteral(
    "項目番号指定項（@）に誤りがあります。＠が全角、指定する項目番号がないなど｡今の綱目番号に置き換えて計算を続けます");
const QString kFormulaHashMsg = QStringLiteral(
    "記録番号指定項（#）に誤りがあります。#が全角、指定する記録番号がないなど。今の記録番号に置き換えて計算を続けます");

namespace {

bool isFormulaDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNumChar(QChar c) { return isFormulaDigit(c) || c == u'.'; }

// A run of digits as a number; runs too long for any record or item number
// give a value beyond every range.
int64_t runValue(QStringView run) {
  int64_t v = 0;
  for (QChar c : run) {
    // Tested before the multiplication: v is at most 2^40 there, so v * 10 + 9 stays far inside 64
    // bits. The maximum returned for a longer run exceeds the record and item counts, so the
    // callers report it as out of range.
    if (v > (int64_t{1} << 40)) return std::numeric_limits<int64_t>::max();
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

// The text that replaces a reference: the cell's number. A cell beyond the
// double-precision range fails the formula rather than become "inf".
bool cellNumber(const QString& cell, QString& out) {
  bool overflow = false;
  const double v = Val(cell, &overflow);
  if (overflow) return false;
  out = generalTextDouble(v);
  return true;
}

// "rec_item" references, each part defaulting to the current one.
bool itemRef(FormulaCells& c, QString& t) {
  // Takes the first "_" with the digits touching it on both sides: in "2*125_6" the reference is
  // "125_6" and "2*" stays. A bare "_" is the current item of the current record.
  for (qsizetype u; (u = t.indexOf(u'_')) >= 0;) {
    qsizetype a = u;
    while (a > 0 && isFormulaDigit(t[a - 1])) --a;
    qsizetype b = u + 1;
    while (b < t.size() && isFormulaDigit(t[b])) ++b;
    int64_t rec = c.curREC();
    int item = c.curItem();
    if (a < u) {
      const int64_t n = runValue(QStringView(t).mid(a, u - a));
      if (n < 1 || n > c.recordCount()) c.message(kFormulaRecPartMsg);
      else rec = n;
    }
    if (b > u + 1) {
      const int64_t n = runValue(QStringView(t).mid(u + 1, b - u - 1));
      // Item 0 is passed on as it is, unlike record 0. The 64-bit comparison comes before the
      // cast, so the narrowing cannot lose digits.
      if (n > c.itemCount()) c.message(kFormulaItemPartMsg);
      else item = static_cast<int>(n);
    }
    QString v;
    if (!cellNumber(c.recordItem(rec, item), v)) return false;
    t.replace(a, b - a, v);
  }
  return true;
}

// "@item" and "#record" references, all "@" before any "#".
bool resolveRef(FormulaCells& c, QString& t) {
  if (!itemRef(c, t)) return false;
  for (;;) {
    qsizetype m = t.indexOf(u'@');
    // With "@" resolved first, its number can serve a "#": when item 2 holds 7, "#@2" becomes "#7"
    // and then reads record 7.
    if (m < 0) m = t.indexOf(u'#');
    if (m < 0) return true;
    qsizetype b = m + 1;
    while (b < t.size() && isFormulaDigit(t[b])) ++b;
    const bool hasNumber = b > m + 1;
    const int64_t n = hasNumber ? runValue(QStringView(t).mid(m + 1, b - m - 1)) : 0;
    QString cell;
    if (t[m] == u'@') {
      int item = c.curItem();
      if (hasNumber) {
        if (n > c.itemCount()) c.message(kFormulaAtMsg);
        else item = static_cast<int>(n);
      }
      cell = c.currentItem(item);
    } else {
      int64_t rec = c.curREC();
      if (hasNumber) {
        if (n < 1 || n > c.recordCount()) c.message(kFormulaHashMsg);
        else rec = n;
      }
      cell = c.recordItem(rec, c.curItem());
    }
    QString v;
    if (!cellNumber(cell, v)) return false;
    t.replace(m, b - m, v);
  }
}

// An operand as a single-precision number; none beyond that range.
std::optional<float> operand(const QString& text) {
  bool overflow = false;
  const double v = Val(text, &overflow);
  if (overflow || std::fabs(v) > FLT_MAX) return std::nullopt;
  return static_cast<float>(v);
}

// Nearest whole number, halves to the even neighbour, whatever the
// floating-point rounding mode is.
double roundHalfEven(double x) {
  const double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  // 2.5 gives 2 and 3.5 gives 4. For -2.5, f is -3 and fmod gives -1, not 0, so the result is -2.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

std::optional<float> applyOp(const QString& left, QChar op, const QString& right) {
  const auto l = operand(left), r = operand(right);
  if (!l || !r) return std::nullopt;
  float res = 0;
  switch (op.unicode()) {
    case u'+': res = *l + *r; break;
    case u'-': res = *l - *r; break;
    case u'*': res = *l * *r; break;
    case u'/':
      if (*r == 0) return std::nullopt;
      res = *l / *r;
      break;
    case u'\\': {
      // Both sides are rounded before the division, which then drops the fraction: "7.5\2" is 8 by
      // 2, 4, and "2.5\2" is 2 by 2, 1. The divisor is tested after rounding, so ".5" counts as 0.
      // The division runs in 64 bits because -2147483648 by -1 does not fit in 32.
      const double a = roundHalfEven(*l), b = roundHalfEven(*r);
      constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      if (a < lo || a > hi || b < lo || b > hi || b == 0) return std::nullopt;
      res = static_cast<float>(static_cast<int64_t>(a) / static_cast<int64_t>(b));
      break;
    }
    case u'^': {
      if (*l < 0 && std::trunc(*r) != *r) return std::nullopt;
      if (*l == 0 && *r < 0) return std::nullopt;
      const double v = std::pow(static_cast<double>(*l), static_cast<double>(*r));
      if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
      res = static_cast<float>(v);
      break;
    }
    default: return std::nullopt;
  }
  if (!std::isfinite(res)) return std::nullopt;
  return res;
}

// A negative result written after a sign: the sign takes the minus.
void foldSign(QString& s, qsizetype before, QString& result) {
  // In "5-(2-4)" the group gives "-2" after a "-", which turns into "+", leaving "5+2". After "*"
  // or at the start of the text the minus stays and is later read as the operand's sign.
  if (before < 0 || !result.startsWith(u'-')) return;
  if (s[before] == u'-') s[before] = u'+';
  else if (s[before] == u'+') s[before] = u'-';
  else return;
  result.remove(0, 1);
}

// One operation at position k of s, replaced by the text of its result.
bool operate(QString& s, qsizetype k) {
  qsizetype a = k;
  while (a > 0 && isNumChar(s[a - 1])) --a;
  if (a == k) return false;
  if (a == 1) a = 0;  // the first character belongs to the operand: a sign
  qsizetype b = k + 1;
  // A sign right after the operator belongs to the right operand, as when a negative cell was put
  // in: "5--3" is 5 minus -3, 8.
  if (b < s.size() && (s[b] == u'+' || s[b] == u'-')) ++b;
  qsizetype e = b;
  while (e < s.size() && isNumChar(s[e])) ++e;
  if (e == b) return false;
  const QChar op = s[k];
  const auto r = applyOp(s.mid(a, k - a), op, s.mid(k + 1, e - k - 1));
  if (!r) return false;
  QString text = op == u'^' || op == u'+' || op == u'-' ? generalTextSingle(*r) : fixedDecimalsText(*r);
  const QString opText = s.mid(a, e - a);
  // The first match is the one at a: an earlier one would hold an operator that evalInner,
  // scanning from the left, would have taken first.
  const qsizetype at = s.indexOf(opText);
  foldSign(s, at - 1, text);
  s.replace(at, opText.size(), text);
  return true;
}

qsizetype firstOf(const QString& s, QStringView ops, qsizetype from) {
  for (qsizetype i = from; i < s.size(); ++i)
    if (ops.contains(s[i])) return i;
  return -1;
}

// Works out a text without parentheses, leaving the text of its value.
bool evalInner(QString& s) {
  // The leftmost "^" goes first, so "2^3^2" is 8^2, 64.
  for (qsizetype k; (k = s.indexOf(u'^')) >= 0;)
    if (!operate(s, k)) return false;
  for (qsizetype k; (k = firstOf(s, u"*/\\", 0)) >= 0;)
    if (!operate(s, k)) return false;
  // Starts at 1 so that a leading sign is not taken for an operator: "-5+3" becomes "-2" and the
  // loop ends.
  for (qsizetype k; (k = firstOf(s, u"+-", 1)) >= 0;)
    if (!operate(s, k)) return false;
  return true;
}

std::optional<double> evaluate(FormulaCells& c, QString t) {
  if (!resolveRef(c, t)) return std::nullopt;
  for (;;) {
    // No "(" follows the last one, so the next ")" closes a group without inner parentheses.
    // "(1+2)*3" becomes "3*3", then "9.", read as 9.
    const qsizetype open = t.lastIndexOf(u'(');
    if (open < 0) {
      if (t.contains(u')') || !evalInner(t)) return std::nullopt;
      bool overflow = false;
      const double v = Val(t, &overflow);
      if (overflow) return std::nullopt;
      return v;
    }
    const qsizetype close = t.indexOf(u')', open);
    if (close < 0) return std::nullopt;
    QString inner = t.mid(open + 1, close - open - 1);
    if (!evalInner(inner)) return std::nullopt;
    foldSign(t, open - 1, inner);
    t = t.left(open) + inner + t.mid(close + 1);
  }
}

class ProgramCells : public FormulaCells {
 public:
  explicit ProgramCells(Program& p) : p_(p) {}
  int64_t recordCount() override { return p_.store.recordCount(); }
  int itemCount() override { return p_.store.layout.itemCount; }
  int64_t curREC() override { return p_.store.curREC; }
  int curItem() override { return p_.store.curItem; }
  QString recordItem(int64_t rec, int item) override { return getItemR(p_, rec, item); }
  QString currentItem(int item) override {
    // Overwrites the working record, so evaluating an "@" changes state shared with the rest of
    // the program.
    p_.store.recBuf(0) = getREC(p_, p_.store.curREC);
    return getItem1(p_, item);
  }
  void message(const QString& text) override { p_.msgOK(text, QString()); }

 private:
  Program& p_;
};

}  // namespace

std::optional<double> calcFormula(FormulaCells& cells, QString& formula) {
  // evaluate works on its own copy, so on success the caller's formula stays as it was passed in.
  auto v = evaluate(cells, formula);
  if (!v) formula = QStringLiteral("error");
  return v;
}

std::optional<double> calcFormula(Program& p, QString& formula) {
  ProgramCells cells(p);
  return calcFormula(cells, formula);
}

}  // namespace vok
