/*
 * Checks a formula's text, tests one condition on one record, and matches text against wildcard
 * patterns. parseCond sends numeric and text comparisons through one operator table and hands "|"
 * to matchPattern, which first turns the pattern into tokens and then runs them over the text. No
 * state is kept between calls; parseCond does write trimmed texts back into its arguments.
 */
#include "editing/Condition.h"
#include "store/TextHelpers.h"

#include <limits>
#include <vector>

#include "editing/NumberText.h"
#include "platform/Beep.h"

namespace vok {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Blanks at both ends removed; other white space stays.
// The comparisons both modes share; cmp is item against value (<0, 0, >0).
int compareOp(const QString& op, int cmp) {
  if (op == u">") return cmp > 0;
  if (op == u"<") return cmp < 0;
  if (op == u">=" || op == u"=>") return cmp >= 0;
  if (op == u"<=" || op == u"=<") return cmp <= 0;
  if (op == u"=") return cmp == 0;
  // Kept apart from 0 so that parseCond can tell an unknown operator from a comparison that does
  // not hold.
  return -1;
}

struct Token {
  enum Kind { Char, AnyOne, Digit, Set, AnyRun } kind = Char;
  QChar ch;
  bool negated = false;
  std::vector<std::pair<QChar, QChar>> ranges;  // of a set; empty: "[]"
  bool matches(QChar c) const {
    switch (kind) {
      case Char: return c == ch;
      case AnyOne: return true;
      case Digit: return isDigit(c);
      case Set: {
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        // With no ranges "in" stays false, so "[!]" takes any one character, while "[]" is caught
        // earlier by empty().
        return in != negated;
      }
      case AnyRun: return true;
    }
    return false;
  }
  // "[]" stands for no character at all.
  bool empty() const { return kind == Set && ranges.empty() && !negated; }
};

bool parsePattern(const QString& p, std::vector<Token>& out) {
  for (qsizetype i = 0; i < p.size(); ++i) {
    Token t;
    const QChar c = p[i];
    if (c == u'*') {
      t.kind = Token::AnyRun;
    } else if (c == u'?') {
      t.kind = Token::AnyOne;
    } else if (c == u'#') {
      t.kind = Token::Digit;
    } else if (c == u'[') {
      t.kind = Token::Set;
      // The search starts right after "[", so a "]" can never be a member of the list.
      const qsizetype close = p.indexOf(u']', i + 1);
      if (close < 0) return false;
      qsizetype j = i + 1;
      if (j < close && p[j] == u'!') {
        t.negated = true;
        ++j;
      }
      const qsizetype first = j;
      while (j < close) {
        const QChar lo = p[j];
        // A "-" between two characters makes a range; first or last it is
        // itself.
        if (lo != u'-' || j == first || j + 1 == close) {
          // In "[a-c]" the "-" has a character on both sides before the "]", giving the range a to
          // c; in "[a-]" it has none after it, so "a" and "-" are taken singly.
          if (j + 2 < close && p[j + 1] == u'-') {
            const QChar hi = p[j + 2];
            if (hi < lo) return false;
            t.ranges.emplace_back(lo, hi);
            j += 3;
            continue;
          }
          t.ranges.emplace_back(lo, lo);
          ++j;
          continue;
        }
        return false;  // a "-" that joins nothing, as in "[a--]"
      }
      // The loop's own ++i then steps past the "]".
      i = close;
    } else {
      t.ch = c;
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace

QString checkFormula(const QString& formula, int itemCount) {
  static const QString allowed = QStringLiteral("0123456789-+*/\\@()^.|");
  for (QChar c : formula)
    if (!allowed.contains(c))
      return QStringLiteral("許されない文字[") + c + QStringLiteral("]が使われています");
  for (qsizetype at = formula.indexOf(u'@'); at >= 0; at = formula.indexOf(u'@', at + 1)) {
    if (at + 1 == formula.size()) return QStringLiteral("@後の項目番号がありません");
    qsizetype e = at + 1;
    long long n = 0;
    while (e < formula.size() && isDigit(formula[e])) {
      // Digits stop counting once n exceeds itemCount, so a long number cannot overflow and still
      // fails the range check below.
      if (n <= itemCount) n = n * 10 + (formula[e].unicode() - u'0');
      ++e;
    }
    if (e == at + 1 || n < 1 || n > itemCount) return QStringLiteral("@後の項目番号が不正です");
  }
  QString rest = formula;
  // The last "(" and the first ")" after it form an innermost pair. The ")" is removed first, so
  // that open still points at its "(". For "())" one ")" is left over for the check after the
  // loop.
  for (qsizetype open; (open = rest.lastIndexOf(u'(')) >= 0;) {
    const qsizetype close = rest.indexOf(u')', open);
    if (close < 0) return QStringLiteral("括弧の数、向きが合いません");
    rest.remove(close, 1);
    rest.remove(open, 1);
  }
  if (rest.contains(u')')) return QStringLiteral("括弧の数又は向きが合いません");
  return {};
}

int parseCond(QString& item, QString& op, QString& value, int mode) {
  op = trimHalfBlanks(op);
  int r = -1;
  if (mode == 0) {
    const double a = Val(item), b = Val(value);
    r = compareOp(op, a < b ? -1 : a > b ? 1 : 0);
  } else {
    item = trimHalfBlanks(item);
    value = trimHalfBlanks(value);
    if (op == u"[") r = item.contains(value);
    else if (op == u"]") r = !item.contains(value);
    else if (op == u"|") r = matchPattern(item, value);
    else r = compareOp(op, item.compare(value));
  }
  // A malformed pattern gives 0, not -1, so it does not beep.
  if (r < 0) beep();
  return r;
}

bool matchPattern(const QString& text, const QString& pattern) {
  std::vector<Token> tokens;
  if (!parsePattern(pattern, tokens)) return false;
  // can[j]: the tokens so far match the first j characters.
  const size_t n = static_cast<size_t>(text.size());
  // For "abc" against "a*c", can goes from 1000 to 0100 after "a", 0111 after "*" and 0001 after
  // "c"; the last place is set, so the whole text matches.
  std::vector<char> can(n + 1, 0), next(n + 1);
  can[0] = 1;
  for (const Token& t : tokens) {
    std::fill(next.begin(), next.end(), 0);
    if (t.kind == Token::AnyRun) {
      bool any = false;
      // Once one prefix is reachable, every longer one is too, since the run may be empty or of
      // any length.
      for (size_t j = 0; j <= n; ++j) next[j] = any = any || can[j];
    } else if (t.empty()) {
      // "[]" uses up no text, so "a[]b" matches "ab".
      next = can;
    } else {
      for (size_t j = 0; j < n; ++j)
        if (can[j] && t.matches(text[static_cast<qsizetype>(j)])) next[j + 1] = 1;
    }
    can.swap(next);
  }
  return can[n] != 0;
}

}  // namespace vok
