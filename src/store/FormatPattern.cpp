/*
 * Turns numbers, texts and dates into display text by a pattern, and reads cell texts back into
 * numbers and dates. Each kind works in two steps: a compile function splits the pattern into
 * tokens or refuses it with an empty optional, and an apply function walks the tokens with a
 * value. The free functions compile at each call, while CompiledPattern keeps the compiled form
 * for use on many cells. formatCell first reads the cell text with readNumber or readDate, so it
 * can tell a bad pattern from a cell that does not convert.
 */
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace vok {
namespace {

// ---------------------------------------------------------------- lexing

// Length of the character at i in UTF-16 units (a surrogate pair is one).
qsizetype charLen(const QString& s, qsizetype i) {
  // A surrogate without its partner counts as one unit, so loops that advance by this length
  // always move on and stay inside the text.
  return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

bool isAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

char16_t lowerAscii(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 32) : u;
}

// True when s continues at i with word, letters compared without case.
bool matchAt(const QString& s, qsizetype i, const char* word) {
  // Only s is folded, so word has to be given in lower case.
  const qsizetype n = static_cast<qsizetype>(std::strlen(word));
  if (i + n > s.size()) return false;
  for (qsizetype k = 0; k < n; ++k)
    if (lowerAscii(s[i + k]) != static_cast<char16_t>(word[k])) return false;
  return true;
}

// Splits a pattern into its sections at ";" outside quotes and escapes.
// False for a quote left open or a "\" at the very end.
bool splitSections(const QString& pat, QStringList& out) {
  out.clear();
  QString cur;
  qsizetype i = 0;
  const qsizetype n = pat.size();
  while (i < n) {
    const QChar c = pat[i];
    if (c == u'"') {
      const qsizetype j = pat.indexOf(u'"', i + 1);
      if (j < 0) return false;
      // Quotes and backslashes stay in the section text, because takeLiteral needs them later to
      // tell literals from marks.
      cur += pat.mid(i, j - i + 1);
      i = j + 1;
    } else if (c == u'\\') {
      if (i + 1 >= n) return false;
      // An escaped character outside the basic plane is kept whole, both halves of its pair.
      const qsizetype l = charLen(pat, i + 1);
      cur += pat.mid(i, 1 + l);
      i += 1 + l;
    } else if (c == u';') {
      out << cur;
      cur.clear();
      ++i;
    } else {
      cur += c;
      ++i;
    }
  }
  // The last section is added even when empty, so out holds at least one entry and callers may use
  // the first without a test. "0;" gives "0" and "".
  out << cur;
  return true;
}

// Reads a quoted text or an escaped character at i (sections are already
// known to be well formed). Returns false when neither stands at i.
bool takeLiteral(const QString& s, qsizetype& i, QString& lit) {
  // i must be inside s. An empty pair of quotes counts as a literal with no text, and i is left
  // behind the closing quote.
  if (s[i] == u'"') {
    const qsizetype j = s.indexOf(u'"', i + 1);
    lit = s.mid(i + 1, j - i - 1);
    i = j + 1;
    return true;
  }
  if (s[i] == u'\\') {
    const qsizetype l = charLen(s, i + 1);
    lit = s.mid(i + 1, l);
    i += 1 + l;
    return true;
  }
  return false;
}

bool sameName(const QString& pattern, const char* name) {
  return pattern.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------- numbers

// A non-negative number as decimal digits: value = 0.digits x 10^point.
// No leading or trailing zero digits; no digits at all for zero.
struct Decimal {
  // 123.45 is held as "12345" with point 3, and 0.05 as "5" with point -1.
  std::string digits;
  int64_t point = 0;
  bool zero() const { return digits.empty(); }
  char at(int64_t k) const {
    // Places outside the stored digits read as '0', so callers can ask for places on either side
    // without padding first.
    return k >= 0 && k < static_cast<int64_t>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
  }
};

void stripZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero has one form only, no digits and point 0, which zero() and the sign test in
  // formatNumSection rely on.
  if (d.digits.empty()) d.point = 0;
}

// The number to 15 significant digits, as far as a double carries them.
Decimal toDecimal(double a) {
  Decimal d;
  if (a == 0) return d;
  char buf[48];
  // One digit before the point and 14 after it: 1234.5 prints as 1.23450000000000e+03, which
  // becomes "12345" with point 4. The cut to 15 digits also restores decimal halves: 2.675 is
  // stored slightly below its value, but becomes "2675" here and rounds to 2.68.
  std::snprintf(buf, sizeof buf, "%.14e", a);
  const char* e = std::strchr(buf, 'e');
  d.digits.push_back(buf[0]);
  for (const char* q = buf + 2; q < e; ++q) d.digits.push_back(*q);
  // printf puts one digit before the point while Decimal puts none, hence the + 1.
  d.point = std::atoi(e + 1) + 1;
  stripZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundKeep(Decimal& d, int64_t keep) {
  if (d.zero() || keep >= static_cast<int64_t>(d.digits.size())) return;
  // The number is below a tenth of the last kept place, so it cannot round up. With keep 0 it
  // still can: 0.6 to no places has keep 0 and becomes 1.
  if (keep < 0) {
    d = Decimal();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // The carry runs left through the nines. 9.99 to one place keeps "99", which turns to "00",
    // gets a 1 in front and point 2, and ends as "1" with point 2, that is 10.
    int64_t i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.point += 1;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  stripZeros(d);
}

// Comma is a passing state: parseNumSection turns each one into Group, Scale or Lit before it
// returns true.
enum class NT { Zero, Hash, Point, Comma, Group, Scale, Percent, Exp, Lit };
struct NumTok {
  NT kind;
  QString text;  // a literal's text; for Exp its letter and sign mark
};

// One section of a number pattern, with the counts that formatNumSection needs. The first and last
// zero fields count placeholders within their own part, not tokens, and are -1 when the part has
// no "0". For "#,##0.00" intPlaces is 4, firstZeroInt 3, fracPlaces 2 and lastZeroFrac 1.
struct NumSection {
  std::vector<NumTok> toks;
  size_t intEnd = 0;   // tokens [0, intEnd) are the integer part
  size_t fracEnd = 0;  // (intEnd, fracEnd) the fraction when there is a point
  bool point = false, exp = false, expPlus = false;
  int intPlaces = 0, fracPlaces = 0, expPlaces = 0;
  int firstZeroInt = -1, lastZeroFrac = -1, firstZeroExp = -1;
  bool grouping = false;
  int64_t scale = 0, percents = 0;
  bool hasDigits() const { return intPlaces + fracPlaces > 0; }
};

bool isDigitTok(const NumTok& t) { return t.kind == NT::Zero || t.kind == NT::Hash; }

// Works in three passes: marks into tokens, then the placeholders of each part counted, then the
// commas given their meaning, which depends on where the first and last integer placeholders
// stand. An empty section is valid and has no digits.
bool parseNumSection(const QString& s, NumSection& sec) {
  sec = NumSection();
  auto& toks = sec.toks;
  qsizetype i = 0;
  int pointAt = -1, expAt = -1;
  while (i < s.size()) {
    QString lit;
    if (takeLiteral(s, i, lit)) {
      toks.push_back({NT::Lit, lit});
      continue;
    }
    const QChar c = s[i];
    const char16_t u = c.unicode();
    if (u == '0' || u == '#') {
      toks.push_back({u == '0' ? NT::Zero : NT::Hash, QString()});
    } else if (u == '.') {
      // The first point before an exponent splits the number; later ones are plain text.
      if (pointAt < 0 && expAt < 0) {
        pointAt = static_cast<int>(toks.size());
        toks.push_back({NT::Point, QString()});
      } else {
        toks.push_back({NT::Lit, QStringLiteral(".")});
      }
    } else if (u == ',') {
      toks.push_back({NT::Comma, QString()});
    } else if (u == '%') {
      toks.push_back({NT::Percent, QString()});
      // Each "%" outside quotes multiplies the value by 100; a quoted one is only shown.
      ++sec.percents;
    } else if ((u == 'E' || u == 'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
      // An "E" is an exponent mark only with a sign behind it, and a section may have just one.
      // Without the sign it falls to the letter test below and the pattern is refused.
      if (expAt >= 0) return false;
      expAt = static_cast<int>(toks.size());
      sec.expPlus = s[i + 1] == u'+';
      toks.push_back({NT::Exp, QString(c)});
      i += 2;
      continue;
    } else if (isAsciiLetter(c) || u == '@' || u == '&' || u == '<' || u == '>' || u == '!') {
      // Letters and the marks of text patterns need quotes or a backslash: 0"kg" is valid, 0kg is
      // not.
      return false;
    } else {
      const qsizetype l = charLen(s, i);
      toks.push_back({NT::Lit, s.mid(i, l)});
      i += l;
      continue;
    }
    ++i;
  }
  sec.point = pointAt >= 0;
  sec.exp = expAt >= 0;
  const size_t n = toks.size();
  // The integer part ends at the point, else at the exponent mark, else at the end. "#,##0.00" has
  // its point at token 5, so intEnd is 5 and fracEnd 8.
  sec.intEnd = sec.point ? static_cast<size_t>(pointAt) : sec.exp ? static_cast<size_t>(expAt) : n;
  sec.fracEnd = sec.exp ? static_cast<size_t>(expAt) : n;

  int firstD = -1, lastD = -1;
  for (size_t k = 0; k < n; ++k) {
    if (!isDigitTok(toks[k])) continue;
    const bool zero = toks[k].kind == NT::Zero;
    if (k < sec.intEnd) {
      // Placeholders from the first "0" on show a digit even when the number is shorter; those
      // before it may stay empty.
      if (zero && sec.firstZeroInt < 0) sec.firstZeroInt = sec.intPlaces;
      ++sec.intPlaces;
      if (firstD < 0) firstD = static_cast<int>(k);
      lastD = static_cast<int>(k);
    } else if (sec.exp && k > static_cast<size_t>(expAt)) {
      if (zero && sec.firstZeroExp < 0) sec.firstZeroExp = sec.expPlaces;
      ++sec.expPlaces;
    } else {
      // Overwritten at each "0", so it ends as the last one.
      if (zero) sec.lastZeroFrac = sec.fracPlaces;
      ++sec.fracPlaces;
    }
  }
  // An exponent needs placeholders on both sides of its mark.
  if (sec.exp && (!sec.hasDigits() || sec.expPlaces == 0)) return false;

  // Commas: grouping between integer placeholders, scaling right after the
  // last one, literal anywhere else.
  for (size_t k = 0; k < n; ++k) {
    if (toks[k].kind != NT::Comma) continue;
    const int ik = static_cast<int>(k);
    bool scaling = false;
    // Only commas may stand between the last placeholder and this one. Those already passed have
    // become Scale, so both kinds are accepted. "#,##0,," divides by 1000 twice: 12345678 shows as
    // 12.
    if (k < sec.intEnd && lastD >= 0 && ik > lastD) {
      scaling = true;
      for (int j = lastD + 1; j < ik; ++j)
        if (toks[static_cast<size_t>(j)].kind != NT::Comma && toks[static_cast<size_t>(j)].kind != NT::Scale)
          scaling = false;
    }
    // One such comma turns on grouping for the whole integer part; its position does not matter,
    // since placeFromRight counts by threes itself.
    if (k < sec.intEnd && firstD >= 0 && ik > firstD && ik < lastD) {
      toks[k].kind = NT::Group;
      sec.grouping = true;
    } else if (scaling) {
      toks[k].kind = NT::Scale;
      ++sec.scale;
    } else {
      toks[k] = {NT::Lit, QStringLiteral(",")};
    }
  }
  return true;
}

// The literal output of a token that is not a digit placeholder.
QString tokText(const NumTok& t) {
  // Group and Scale marks give no text, as their effect is in the digits. Exp gives none either,
  // because formatNumSection writes the letter and sign itself.
  switch (t.kind) {
    case NT::Lit: return t.text;
    case NT::Percent: return QStringLiteral("%");
    case NT::Point: return QStringLiteral(".");
    default: return QString();
  }
}

// Places digits into the placeholders of toks[from, to) from the right:
// placeholders without a digit show nothing, except that at least `shown`
// digits (zeros in front) appear; digits beyond the placeholders stand
// before the first one (or after everything when there is no placeholder).
QString placeFromRight(const std::vector<NumTok>& toks, size_t from, size_t to, std::string digits, int places,
                       int shown, bool grouping) {
  if (static_cast<int64_t>(digits.size()) < shown) digits.insert(0, static_cast<size_t>(shown) - digits.size(), '0');
  // Written right to left, each piece's characters reversed, and turned
  // round at the end: a table of numbers makes no string per digit.
  QString rev;
  rev.reserve(static_cast<qsizetype>(digits.size() + to - from) + 8);
  size_t pos = digits.size();
  int64_t emitted = 0;
  auto putDigit = [&](char ch) {
    // The separator goes in before every fourth, seventh and later digit counted from the right,
    // so the text reads correctly once turned round.
    if (grouping && emitted > 0 && emitted % 3 == 0) rev += u',';
    rev += QChar(static_cast<char16_t>(ch));
    ++emitted;
  };
  // With no placeholder the digits come first in the reversed text and so last in the result: 12.5
  // with ".00" gives "12.50".
  if (places == 0)
    while (pos > 0) putDigit(digits[--pos]);
  int seen = 0;
  for (size_t k = to; k-- > from;) {
    const NumTok& t = toks[k];
    if (isDigitTok(t)) {
      if (pos > 0) putDigit(digits[--pos]);
      // At the leftmost placeholder all remaining digits are written, so a number is never cut:
      // 1234 with "0-0" gives "123-4".
      if (++seen == places)
        while (pos > 0) putDigit(digits[--pos]);
    } else {
      const QString piece = tokText(t);
      // Reversed by UTF-16 unit; the final turn puts the halves of a surrogate pair back in order.
      std::copy(piece.crbegin(), piece.crend(), std::back_inserter(rev));
    }
  }
  std::reverse(rev.begin(), rev.end());
  return rev;
}

// The fraction placeholders of toks[from, to), left to right; a "#" after
// the last "0" is left out when it and all digits after it are zero.
QString placeFraction(const std::vector<NumTok>& toks, size_t from, size_t to, const std::string& frac,
                      int lastZero) {
  // frac must hold one digit for each placeholder between from and to, since fi runs through both
  // together.
  QString out;
  int fi = 0;
  for (size_t k = from; k < to; ++k) {
    const NumTok& t = toks[k];
    if (!isDigitTok(t)) {
      out += tokText(t);
      continue;
    }
    bool show = true;
    // Looks ahead through the remaining digits. With "0.0##", 1.25 has the fraction "250" and
    // shows "1.25", and 1 shows "1.0"; with "0.###", 1.205 keeps its inner zero.
    if (t.kind == NT::Hash && fi > lastZero) {
      show = false;
      for (size_t j = static_cast<size_t>(fi); j < frac.size(); ++j)
        if (frac[j] != '0') show = true;
    }
    if (show) out += QChar(static_cast<char16_t>(frac[static_cast<size_t>(fi)]));
    ++fi;
  }
  return out;
}

// One section applied to a non-negative value; minus: put "-" in front
// unless the shown value is zero.
QString formatNumSection(const NumSection& sec, double a, bool minus) {
  const auto& toks = sec.toks;
  // A section without placeholders shows only its literal text, neither the value nor a minus.
  if (!sec.hasDigits()) {
    QString out;
    for (const NumTok& t : toks) out += tokText(t);
    return out;
  }
  Decimal d = toDecimal(a);
  // Percent and scaling only move the point, so no binary error comes in: 0.256 with one "%" goes
  // from point 0 to 2 and reads 25.6. Zero is left out to keep its single form.
  if (!d.zero()) d.point += 2 * sec.percents - 3 * sec.scale;

  std::string intDigits, frac;
  QString expText;
  if (sec.exp) {
    const int64_t total = sec.intPlaces + sec.fracPlaces;
    int64_t e = 0;
    if (!d.zero()) {
      // Rounding comes before the exponent is taken, so that a carry reaches it. With "0.00E+00",
      // 12345 keeps "123" and gives 1.23E+04, and 9.999 rounds up to 1.00E+01.
      roundKeep(d, total);
      e = d.point - sec.intPlaces;
    }
    for (int64_t k = 0; k < total; ++k) (k < sec.intPlaces ? intDigits : frac).push_back(d.at(k));
    const size_t expAt = sec.fracEnd;
    const std::string ed = std::to_string(e < 0 ? -e : e);
    const int shown = sec.firstZeroExp < 0 ? 0 : sec.expPlaces - sec.firstZeroExp;
    // "E+" writes a sign for any exponent, "E-" only for a negative one.
    expText = toks[expAt].text + (e < 0 ? QStringLiteral("-") : sec.expPlus ? QStringLiteral("+") : QString()) +
              placeFromRight(toks, expAt + 1, toks.size(), ed, sec.expPlaces, shown, false);
  } else {
    // Rounds to the visible places after percent and scaling: 123.456 with two places keeps 3 + 2
    // digits, "12346". The loops below read d.point again because a carry may have raised it.
    roundKeep(d, d.point + sec.fracPlaces);
    for (int64_t k = 0; k < d.point; ++k) intDigits.push_back(d.at(k));
    // Also right for a negative point: 0.05 has point -1, so place -1 reads '0' and place 0 reads
    // '5', giving "05".
    for (int64_t k = 0; k < sec.fracPlaces; ++k) frac.push_back(d.at(d.point + k));
  }
  // With an exponent all integer places are filled, since the mantissa was cut to exactly that
  // many digits.
  const int shownInt = sec.exp ? sec.intPlaces : sec.firstZeroInt < 0 ? 0 : sec.intPlaces - sec.firstZeroInt;
  QString out = placeFromRight(toks, 0, sec.intEnd, intDigits, sec.intPlaces, shownInt, sec.grouping);
  if (sec.point) out += u'.' + placeFraction(toks, sec.intEnd + 1, sec.fracEnd, frac, sec.lastZeroFrac);
  out += expText;
  // d is already rounded here, so -0.001 with "0.00" shows "0.00" and not "-0.00".
  if (minus && !d.zero()) out.prepend(u'-');
  return out;
}

QString generalNumber(double v) {
  if (v == 0) v = 0;  // no "-0"
  char buf[48];
  // Up to 15 significant digits without trailing zeros; very large or small values change to an
  // exponent, as 1E+20.
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return QString::fromLatin1(buf);
}

// A compiled number pattern. raw runs parallel to secs and keeps the section texts, because
// applyNumber treats an empty section as not given. yes and no are used by Words alone.
struct NumPattern {
  enum Kind { General, Words, Custom } kind = General;
  QString yes, no;
  std::vector<NumSection> secs;
  QStringList raw;
};

std::optional<NumPattern> compileNumber(const QString& pattern) {
  NumPattern np;
  // An empty pattern is valid and means the general form.
  if (pattern.isEmpty() || sameName(pattern, "General Number")) return np;
  static const std::array<std::array<const char*, 3>, 3> words = {{
      {"Yes/No", "Yes", "No"}, {"True/False", "True", "False"}, {"On/Off", "On", "Off"}}};
  for (const auto& w : words)
    if (sameName(pattern, w[0])) {
      np.kind = NumPattern::Words;
      np.yes = QLatin1String(w[1]);
      np.no = QLatin1String(w[2]);
      return np;
    }
  QString custom = pattern;
  // The names stand for ordinary patterns and take the same path as a typed one. Currency starts
  // with an escaped backslash, so that character is shown in front of the figure.
  if (sameName(pattern, "Currency"))
    custom = QStringLiteral("\\\\#,##0");
  else if (sameName(pattern, "Fixed"))
    custom = QStringLiteral("0.00");
  else if (sameName(pattern, "Standard"))
    custom = QStringLiteral("#,##0.00");
  else if (sameName(pattern, "Percent"))
    custom = QStringLiteral("0.00%");
  else if (sameName(pattern, "Scientific"))
    custom = QStringLiteral("0.00E+00");
  np.kind = NumPattern::Custom;
  if (!splitSections(custom, np.raw) || np.raw.size() > 4) return std::nullopt;
  for (const QString& s : np.raw) {
    NumSection sec;
    if (!parseNumSection(s, sec)) return std::nullopt;
    np.secs.push_back(std::move(sec));
  }
  // The first section must be able to show the number. Later ones may be text alone, as in
  // 0;;"none", which shows none for zero.
  if (!np.secs[0].hasDigits()) return std::nullopt;
  return np;
}

QString applyNumber(const NumPattern& np, double v) {
  switch (np.kind) {
    case NumPattern::General: return generalNumber(v);
    case NumPattern::Words: return v != 0 ? np.yes : np.no;
    case NumPattern::Custom: break;
  }
  auto usable = [&](qsizetype k) { return np.raw.size() > k && !np.raw[k].isEmpty(); };
  // A section written for negative values gets the amount without its sign and has to show the
  // minus itself; without one, the first section is used and a minus put in front.
  if (v < 0) {
    if (usable(1)) return formatNumSection(np.secs[1], -v, false);
    return formatNumSection(np.secs[0], -v, true);
  }
  // Chosen by the value before rounding: 0.001 takes the first section even if it then shows as
  // 0.00.
  if (v == 0 && usable(2)) return formatNumSection(np.secs[2], 0, false);
  return formatNumSection(np.secs[0], v, false);
}

// ---------------------------------------------------------------- texts

enum class TT { At, Amp, Lower, Upper, Bang, Lit };
struct TextTok {
  TT kind;
  QString text;
};
// One section of a text pattern. places counts the "@" and "&" marks, fromLeft is set by "!", and
// the last "<" or ">" decides caseMode.
struct TextSection {
  std::vector<TextTok> toks;
  int places = 0;
  bool fromLeft = false;
  int caseMode = 0;  // 0 as it is, 1 lower, 2 upper
};

// Cannot fail: any character that is not a mark becomes a literal, and splitSections has already
// checked quotes and escapes.
TextSection parseTextSection(const QString& s) {
  TextSection sec;
  qsizetype i = 0;
  while (i < s.size()) {
    QString lit;
    if (takeLiteral(s, i, lit)) {
      sec.toks.push_back({TT::Lit, lit});
      continue;
    }
    const char16_t u = s[i].unicode();
    switch (u) {
      case '@': sec.toks.push_back({TT::At, {}}); ++sec.places; break;
      case '&': sec.toks.push_back({TT::Amp, {}}); ++sec.places; break;
      case '<': sec.toks.push_back({TT::Lower, {}}); sec.caseMode = 1; break;
      case '>': sec.toks.push_back({TT::Upper, {}}); sec.caseMode = 2; break;
      case '!': sec.toks.push_back({TT::Bang, {}}); sec.fromLeft = true; break;
      default: {
        const qsizetype l = charLen(s, i);
        sec.toks.push_back({TT::Lit, s.mid(i, l)});
        i += l;
        continue;
      }
    }
    ++i;
  }
  return sec;
}

// A section without any mark would never show the cell's text.
bool hasMark(const TextSection& sec) { return sec.places > 0 || sec.caseMode != 0; }

QString applyTextSection(const TextSection& sec, const QString& text) {
  // The case applies to the whole text, wherever its mark stands.
  const QString t = sec.caseMode == 1 ? text.toLower() : sec.caseMode == 2 ? text.toUpper() : text;
  QString out;
  // Without places the text goes in once, at the first "<" or ">". A section of literals alone
  // shows just those.
  if (sec.places == 0) {
    bool placed = false;
    for (const TextTok& k : sec.toks) {
      if (k.kind == TT::Lit) out += k.text;
      if ((k.kind == TT::Lower || k.kind == TT::Upper) && !placed) {
        out += t;
        placed = true;
      }
    }
    return out;
  }
  // Split by character, so that a surrogate pair fills one place instead of two.
  std::vector<QString> chars;
  for (qsizetype i = 0; i < t.size();) {
    const qsizetype l = charLen(t, i);
    chars.push_back(t.mid(i, l));
    i += l;
  }
  const size_t places = static_cast<size_t>(sec.places);
  std::vector<QString> filled(places);
  std::vector<bool> got(places, false);
  QString extra;
  // "!" fills from the left: "ab" gives "ab " with "!@@@" but " ab" with "@@@".
  if (sec.fromLeft) {
    size_t ci = 0;
    for (size_t p = 0; p < places && ci < chars.size(); ++p, ++ci) {
      filled[p] = chars[ci];
      got[p] = true;
    }
    for (; ci < chars.size(); ++ci) extra += chars[ci];
  } else {
    size_t ci = chars.size();
    for (size_t p = places; p-- > 0 && ci > 0;) {
      filled[p] = chars[--ci];
      got[p] = true;
    }
    for (size_t k = 0; k < ci; ++k) extra += chars[k];
  }
  size_t p = 0;
  for (const TextTok& k : sec.toks) {
    if (k.kind == TT::Lit) {
      out += k.text;
    } else if (k.kind == TT::At || k.kind == TT::Amp) {
      // Text beyond the places is kept, next to the end where filling stopped: "abcd" gives
      // "abc-d" with "@-@" and "a-bcd" with "!@-@".
      if (p == 0 && !sec.fromLeft) out += extra;
      // A place without a character shows a blank for "@" and nothing for "&".
      out += got[p] ? filled[p] : (k.kind == TT::At ? QStringLiteral(" ") : QString());
      if (p == places - 1 && sec.fromLeft) out += extra;
      ++p;
    }
  }
  return out;
}

std::optional<std::vector<TextSection>> compileText(const QString& pattern) {
  std::vector<TextSection> secs;
  // An empty list is a valid pattern that leaves the text as it is; applyText tests for it. A
  // refusal is the empty optional.
  if (pattern.isEmpty()) return secs;
  QStringList raw;
  if (!splitSections(pattern, raw) || raw.size() > 2) return std::nullopt;
  for (const QString& s : raw) secs.push_back(parseTextSection(s));
  if (!hasMark(secs[0])) return std::nullopt;
  return secs;
}

QString applyText(const std::vector<TextSection>& secs, const QString& text) {
  if (secs.empty()) return text;
  // The second section serves only an empty text.
  if (text.isEmpty() && secs.size() == 2) return applyTextSection(secs[1], text);
  return applyTextSection(secs[0], text);
}

// ---------------------------------------------------------------- dates

enum class DT {
  Lit, Day, Day2, DayAbbr, DayName, ShortDate, LongDate, General, Weekday, Week, Month, Month2,
  MonthAbbr, MonthName, Minute, Minute2, Quarter, DayOfYear, Year2, Year4, Hour, Hour2, Second,
  Second2, LongTime, AmPm, AP, AmPmLocale, Era1, Era2, Era3, EraYear, EraYear2, WeekdayJa,
  WeekdayJaFull
};
// One part of a date pattern. upper tells whether its first letter was a capital, which matters
// for the am/pm marks alone.
struct DateTok {
  DT kind;
  QString text;
  bool upper = false;
};
// twelve is set by an am/pm mark anywhere in the pattern and puts all its hour parts on the
// 12-hour clock.
struct DatePattern {
  std::vector<DateTok> toks;
  bool twelve = false;
};

struct Era {
  QDate start;
  const char* letter;
  const char* initial;
  const char* name;
};
// Must stay in ascending order of start, because eraOf searches from the end and takes the first
// era that has begun.
const std::array<Era, 5>& eras() {
  static const std::array<Era, 5> list = {{
      {QDate(1868, 1, 1), "M", "明", "明治"},
      {QDate(1912, 7, 30), "T", "大", "大正"},
      {QDate(1926, 12, 25), "S", "昭", "昭和"},
      {QDate(1989, 1, 8), "H", "平", "平成"},
      {QDate(2019, 5, 1), "R", "令", "令和"},
  }};
  return list;
}

// 1989-01-07 is still 昭和, the next day 平成. Dates before the first start have no era and give null.
const Era* eraOf(const QDate& d) {
  const auto& list = eras();
  for (size_t k = list.size(); k-- > 0;)
    if (d >= list[k].start) return &list[k];
  return nullptr;
}

// The weekday tables begin with Sunday, to match wd in applyDate.
const char* const kDayAbbr[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayName[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthName[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const kDayJa[] = {"日", "月", "火", "水", "木", "金", "土"};


// Replaces a named format by its pattern and an empty one by "c". Other patterns pass unchanged.
QString namedDate(const QString& pattern) {
  static const std::array<std::array<const char*, 2>, 7> names = {{
      {"General Date", "c"},
      {"Long Date", "yyyy\"年\"m\"月\"d\"日\""},
      {"Medium Date", "yy-mm-dd"},
      {"Short Date", "yyyy/mm/dd"},
      {"Long Time", "h:nn:ss"},
      {"Medium Time", "hh:nn AMPM"},
      {"Short Time", "hh:nn"},
  }};
  if (pattern.isEmpty()) return QStringLiteral("c");
  for (const auto& n : names)
    if (sameName(pattern, n[0])) return QString::fromUtf8(n[1]);
  return pattern;
}

std::optional<DatePattern> compileDate(const QString& given) {
  const QString s = namedDate(given);
  QStringList raw;
  // A date has a single section. The split also checks the quotes and escapes, which takeLiteral
  // depends on in the loop below.
  if (!splitSections(s, raw) || raw.size() > 1) return std::nullopt;
  DatePattern dp;
  auto& toks = dp.toks;
  qsizetype i = 0;
  bool anyPart = false;
  while (i < s.size()) {
    QString lit;
    if (takeLiteral(s, i, lit)) {
      toks.push_back({DT::Lit, lit});
      continue;
    }
    const QChar c = s[i];
    // Digits, signs and Japanese characters stand for themselves; only ASCII letters have to be
    // known parts.
    if (!isAsciiLetter(c)) {
      const qsizetype l = charLen(s, i);
      toks.push_back({DT::Lit, s.mid(i, l)});
      i += l;
      continue;
    }
    const char16_t lc = lowerAscii(c);
    const bool upper = lc != c.unicode();
    // A run counts capitals and small letters alike. When a part uses fewer letters than the run
    // has, the rest is read as a new part: "yyy" is a two-digit year and then the day of the year.
    qsizetype run = 1;
    while (i + run < s.size() && lowerAscii(s[i + run]) == lc) ++run;
    auto add = [&](DT k, qsizetype used) {
      toks.push_back({k, QString(), upper});
      i += used;
    };
    anyPart = true;
    switch (lc) {
      case 'a':
        // Longer marks are tested first. If "am/p" came before "am/pm", the last "m" would be left
        // over and read as a month.
        if (matchAt(s, i, "am/pm")) add(DT::AmPm, 5);
        else if (matchAt(s, i, "ampm")) add(DT::AmPmLocale, 4);
        else if (matchAt(s, i, "am/p")) add(DT::AmPm, 4);
        else if (matchAt(s, i, "a/p")) add(DT::AP, 3);
        else if (run >= 4) add(DT::WeekdayJaFull, 4);
        else if (run == 3) add(DT::WeekdayJa, 3);
        else return std::nullopt;
        break;
      case 'c': add(DT::General, 1); break;
      case 'd': {
        static const DT ds[] = {DT::Day, DT::Day2, DT::DayAbbr, DT::DayName, DT::ShortDate, DT::LongDate};
        const qsizetype k = std::min<qsizetype>(run, 6);
        add(ds[k - 1], k);
        break;
      }
      case 'w': add(run >= 2 ? DT::Week : DT::Weekday, std::min<qsizetype>(run, 2)); break;
      case 'm': {
        static const DT ms[] = {DT::Month, DT::Month2, DT::MonthAbbr, DT::MonthName};
        const qsizetype k = std::min<qsizetype>(run, 4);
        add(ms[k - 1], k);
        break;
      }
      case 'q': add(DT::Quarter, 1); break;
      case 'y':
        if (run >= 4) add(DT::Year4, 4);
        else if (run >= 2) add(DT::Year2, 2);
        else add(DT::DayOfYear, 1);
        break;
      case 'h': add(run >= 2 ? DT::Hour2 : DT::Hour, std::min<qsizetype>(run, 2)); break;
      case 'n': add(run >= 2 ? DT::Minute2 : DT::Minute, std::min<qsizetype>(run, 2)); break;
      case 's': add(run >= 2 ? DT::Second2 : DT::Second, std::min<qsizetype>(run, 2)); break;
      case 't':
        // Five letters are needed for the long time; a shorter run refuses the pattern.
        if (run < 5) return std::nullopt;
        add(DT::LongTime, 5);
        break;
      case 'g': {
        static const DT gs[] = {DT::Era1, DT::Era2, DT::Era3};
        const qsizetype k = std::min<qsizetype>(run, 3);
        add(gs[k - 1], k);
        break;
      }
      case 'e': add(run >= 2 ? DT::EraYear2 : DT::EraYear, std::min<qsizetype>(run, 2)); break;
      default: return std::nullopt;
    }
  }
  // A pattern of literals alone would show the same text for every date and is refused.
  if (!anyPart) return std::nullopt;
  // "m" right after an hour part is the minute.
  DT prev = DT::Lit;
  for (DateTok& t : toks) {
    // Literals are passed over, so the colon in "h:mm" does not separate the two. In "m/d h:m" the
    // first "m" stays the month and the second becomes the minute.
    if (t.kind == DT::Lit) continue;
    if (prev == DT::Hour || prev == DT::Hour2) {
      if (t.kind == DT::Month) t.kind = DT::Minute;
      else if (t.kind == DT::Month2) t.kind = DT::Minute2;
    }
    if (t.kind == DT::AmPm || t.kind == DT::AP || t.kind == DT::AmPmLocale) dp.twelve = true;
    prev = t.kind;
  }
  return dp;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString shortDate(const QDate& d) { return QString::number(d.year()) + u'/' + two(d.month()) + u'/' + two(d.day()); }
QString longTime(const QTime& t) { return QString::number(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second()); }

std::optional<QString> applyDate(const DatePattern& dp, const DateTimeValue& v) {
  const QDate& d = v.date;
  const QTime& t = v.time;
  // A pattern can show years 1 to 9999 only; anything else counts as not convertible.
  if (!d.isValid() || !t.isValid() || d.year() < 1 || d.year() > 9999) return std::nullopt;
  // Qt numbers Monday to Sunday 1 to 7, and the remainder turns Sunday into 0.
  const int wd = d.dayOfWeek() % 7;  // 0 Sunday
  // Hours 0 and 12 both show as 12.
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  const int hour = dp.twelve ? hour12 : t.hour();
  const bool pm = t.hour() >= 12;
  QString out;
  for (const DateTok& k : dp.toks) {
    switch (k.kind) {
      case DT::Lit: out += k.text; break;
      case DT::Day: out += QString::number(d.day()); break;
      case DT::Day2: out += two(d.day()); break;
      case DT::DayAbbr: out += QLatin1String(kDayAbbr[wd]); break;
      case DT::DayName: out += QLatin1String(kDayName[wd]); break;
      case DT::ShortDate: out += shortDate(d); break;
      case DT::LongDate:
        out += QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月' + QString::number(d.day()) + u'日';
        break;
      case DT::General: {
        // 1899-12-30 stands for "no date", as readDate sets it for a time alone. It is tested
        // first, so that date at midnight shows 0:00:00.
        const bool noDate = d == QDate(1899, 12, 30), noTime = t == QTime(0, 0);
        if (noDate) out += longTime(t);
        else if (noTime) out += shortDate(d);
        else out += shortDate(d) + u' ' + longTime(t);
        break;
      }
      case DT::Weekday: out += QString::number(wd + 1); break;
      case DT::Week: {
        // Weeks begin on Sunday and week 1 holds January 1. 2024 began on a Monday, so first is 1:
        // January 6 gives 6 / 7 + 1 = 1 and January 7 gives 7 / 7 + 1 = 2.
        const int first = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        out += QString::number((d.dayOfYear() - 1 + first) / 7 + 1);
        break;
      }
      case DT::Month: out += QString::number(d.month()); break;
      case DT::Month2: out += two(d.month()); break;
      case DT::MonthAbbr: out += QLatin1String(kMonthAbbr[d.month() - 1]); break;
      case DT::MonthName: out += QLatin1String(kMonthName[d.month() - 1]); break;
      case DT::Minute: out += QString::number(t.minute()); break;
      case DT::Minute2: out += two(t.minute()); break;
      case DT::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
      case DT::DayOfYear: out += QString::number(d.dayOfYear()); break;
      case DT::Year2: out += two(d.year() % 100); break;
      case DT::Year4: out += QString::number(d.year()); break;
      case DT::Hour: out += QString::number(hour); break;
      case DT::Hour2: out += two(hour); break;
      case DT::Second: out += QString::number(t.second()); break;
      case DT::Second2: out += two(t.second()); break;
      // Stays on the 24-hour clock even when an am/pm mark is present.
      case DT::LongTime: out += longTime(t); break;
      case DT::AmPm: out += k.upper ? (pm ? "PM" : "AM") : (pm ? "pm" : "am"); break;
      case DT::AP: out += k.upper ? (pm ? "P" : "A") : (pm ? "p" : "a"); break;
      case DT::AmPmLocale: out += pm ? QStringLiteral("午後") : QStringLiteral("午前"); break;
      case DT::Era1:
      case DT::Era2:
      case DT::Era3:
      case DT::EraYear:
      case DT::EraYear2: {
        const Era* e = eraOf(d);
        if (!e) return std::nullopt;
        // The year in which an era starts is its year 1, so 2024 in 令和 is 2024 - 2019 + 1 = 6.
        const int y = d.year() - e->start.year() + 1;
        if (k.kind == DT::Era1) out += QLatin1String(e->letter);
        else if (k.kind == DT::Era2) out += QString::fromUtf8(e->initial);
        else if (k.kind == DT::Era3) out += QString::fromUtf8(e->name);
        else if (k.kind == DT::EraYear) out += QString::number(y);
        else out += two(y);
        break;
      }
      case DT::WeekdayJa: out += QString::fromUtf8(kDayJa[wd]); break;
      case DT::WeekdayJaFull: out += QString::fromUtf8(kDayJa[wd]) + QStringLiteral("曜日"); break;
    }
  }
  return out;
}

// ---------------------------------------------------------------- reading dates

// Full-width ASCII and the full-width blank as their half-width forms.
QString foldWidth(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // The full-width forms lie 0xFEE0 above ASCII: 0xFF11 becomes 0x31, "1". The length does not
    // change.
    if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(static_cast<char16_t>(u - 0xFEE0));
    else if (u == 0x3000) c = QChar(u' ');
  }
  return out;
}

// A reading position in a text. s is a reference, so the text must outlive the scanner. A take
// that does not match leaves i where it was, and peek gives a null character at the end.
struct Scan {
  const QString& s;
  qsizetype i = 0;
  bool end() const { return i >= s.size(); }
  QChar peek() const { return end() ? QChar() : s[i]; }
  bool take(QChar c) {
    if (peek() != c) return false;
    ++i;
    return true;
  }
  bool take(const QString& w) {
    if (s.mid(i, w.size()) != w) return false;
    i += w.size();
    return true;
  }
  bool blanks() {
    const qsizetype from = i;
    while (!end() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    return i > from;
  }
  // 1 to maxLen ASCII digits; count receives how many were read.
  std::optional<int> number(int maxLen, int* count = nullptr) {
    int v = 0, n = 0;
    while (!end() && s[i] >= u'0' && s[i] <= u'9') {
      // Too many digits is a failure, not a cut, and i has moved by then; the callers give up in
      // that case. The small limits also keep v from overflowing.
      if (++n > maxLen) return std::nullopt;
      v = v * 10 + (s[i].unicode() - u'0');
      ++i;
    }
    if (n == 0) return std::nullopt;
    if (count) *count = n;
    return v;
  }
};

// An era at the scanner: its full name, or its letter when a year follows.
const Era* readEra(Scan& sc) {
  for (const Era& e : eras())
    if (sc.take(QString::fromUtf8(e.name))) return &e;
  if (sc.end()) return nullptr;
  const char16_t lc = lowerAscii(sc.peek());
  for (const Era& e : eras()) {
    if (lc != static_cast<char16_t>(e.letter[0] + 32)) continue;
    // Looks ahead with a second scanner, so that sc moves only when a year really follows. Then
    // just the letter is consumed; the caller skips the blanks.
    Scan look{sc.s, sc.i + 1};
    look.blanks();
    const QChar next = look.peek();
    if ((next >= u'0' && next <= u'9') || next == u'元') {
      ++sc.i;
      return &e;
    }
  }
  return nullptr;
}

std::optional<QDate> readDatePart(Scan& sc) {
  int year = 0;
  if (const Era* era = readEra(sc)) {
    sc.blanks();
    // 元 is written for the first year of an era.
    if (sc.take(u'元')) {
      year = 1;
    } else {
      auto y = sc.number(2);
      if (!y || *y < 1) return std::nullopt;
      year = *y;
    }
    // 令和 6 gives 6 + 2019 - 1 = 2024.
    year += era->start.year() - 1;
  } else {
    int len = 0;
    auto y = sc.number(4, &len);
    if (!y) return std::nullopt;
    year = *y;
    // One or two digits mean 1930 to 2029: 29 is 2029 and 30 is 1930. Longer forms with a value
    // below 100, such as "0024", are refused.
    if (len <= 2) year += year < 30 ? 2000 : 1900;
    else if (year < 100) return std::nullopt;
  }
  const QChar sep = sc.peek();
  std::optional<int> month, day;
  if (sep == u'年') {
    ++sc.i;
    month = sc.number(2);
    // 月 is required, while 日 may be left out.
    if (!month || !sc.take(u'月')) return std::nullopt;
    day = sc.number(2);
    if (!day) return std::nullopt;
    sc.take(u'日');
  } else if (sep == u'/' || sep == u'-' || sep == u'.') {
    ++sc.i;
    month = sc.number(2);
    // Both separators must be the same: 2024/5/1 is read, 2024/5-1 is not.
    if (!month || !sc.take(sep)) return std::nullopt;
    day = sc.number(2);
    if (!day) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const QDate d(year, *month, *day);
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<QTime> readTimePart(Scan& sc) {
  int marker = 0;  // 1 before noon, 2 after
  if (sc.take(QStringLiteral("午前"))) marker = 1;
  else if (sc.take(QStringLiteral("午後"))) marker = 2;
  if (marker) sc.blanks();
  auto h = sc.number(2);
  if (!h) return std::nullopt;
  // Only the seconds start at 0, as they may be missing; each accepted form has to supply the
  // minutes.
  std::optional<int> m, s = 0;
  if (sc.take(u':')) {
    m = sc.number(2);
    if (!m) return std::nullopt;
    if (sc.take(u':')) {
      s = sc.number(2);
      if (!s) return std::nullopt;
    }
  } else if (sc.take(u'時')) {
    m = sc.number(2);
    if (!m || !sc.take(u'分')) return std::nullopt;
    // After 分 either the text ends, a blank follows, or seconds with their 秒 must come.
    if (!sc.end() && sc.peek() != u' ' && sc.peek() != u'\t') {
      s = sc.number(2);
      if (!s || !sc.take(u'秒')) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // A mark behind the time is looked for only when none stood in front. It must reach the end of
  // the text, so testing "am" before "a" causes no mix-up.
  if (!marker) {
    Scan look{sc.s, sc.i};
    look.blanks();
    static const std::array<std::pair<const char*, int>, 4> marks = {{{"am", 1}, {"pm", 2}, {"a", 1}, {"p", 2}}};
    for (const auto& mk : marks)
      if (matchAt(look.s, look.i, mk.first) && look.i + static_cast<qsizetype>(std::strlen(mk.first)) == look.s.size()) {
        marker = mk.second;
        sc.i = look.s.size();
        break;
      }
  }
  int hour = *h;
  if (marker) {
    if (hour > 12) return std::nullopt;
    // 12 becomes 0 before noon and stays 12 after it; 3 after noon becomes 15.
    hour = hour % 12 + (marker == 2 ? 12 : 0);
  }
  if (hour > 23 || *m > 59 || *s > 59) return std::nullopt;
  return QTime(hour, *m, *s);
}

}  // namespace

bool isValidPattern(FormatKind kind, const QString& pattern) {
  switch (kind) {
    case FormatKind::Number: return compileNumber(pattern).has_value();
    case FormatKind::Text: return compileText(pattern).has_value();
    case FormatKind::Date: return compileDate(pattern).has_value();
  }
  return false;
}

std::optional<QString> formatNumber(double value, const QString& pattern) {
  // Infinity and NaN print without an exponent, so toDecimal would find no "e" in them; they have
  // to stop here.
  if (!std::isfinite(value)) return std::nullopt;
  const auto np = compileNumber(pattern);
  if (!np) return std::nullopt;
  return applyNumber(*np, value);
}

std::optional<QString> formatText(const QString& text, const QString& pattern) {
  const auto secs = compileText(pattern);
  if (!secs) return std::nullopt;
  return applyText(*secs, text);
}

std::optional<QString> formatDate(const DateTimeValue& value, const QString& pattern) {
  const auto dp = compileDate(pattern);
  if (!dp) return std::nullopt;
  return applyDate(*dp, value);
}

// Always gives a text: a refused pattern falls back to the general form.
QString fmt(double x, const QString& pattern) {
  if (auto r = formatNumber(x, pattern)) return *r;
  // An overflow keeps its place in a row of figures but is no figure.
  return std::isfinite(x) ? generalNumber(x) : QStringLiteral("---");
}

std::optional<double> readNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto digitAt = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  // A digit, or a point with a digit behind it, must follow the optional sign. A blank cell, "abc"
  // or "-" is refused here and never reaches Val. Only this beginning is checked.
  if (!digitAt(i) && !(i < n && text[i] == u'.' && digitAt(i + 1))) return std::nullopt;
  // An exponent past the double's range is no number: the cell keeps its text.
  const double v = Val(text);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<DateTimeValue> readDate(const QString& text) {
  const QString s = foldWidth(text).trimmed();
  if (s.isEmpty()) return std::nullopt;
  Scan sc{s};
  // A date is tried first, alone or followed by blanks and a time, and nothing may be left over.
  if (auto d = readDatePart(sc)) {
    if (sc.end()) return DateTimeValue{*d, QTime(0, 0)};
    if (!sc.blanks()) return std::nullopt;
    auto t = readTimePart(sc);
    if (!t || !sc.end()) return std::nullopt;
    return DateTimeValue{*d, *t};
  }
  // Starts again from the beginning, because the failed attempt has moved sc: in "10:30" it reads
  // 10 as a year before it stops at the colon.
  Scan ts{s};
  auto t = readTimePart(ts);
  if (!t || !ts.end()) return std::nullopt;
  return DateTimeValue{QDate(1899, 12, 30), *t};
}

// Holds the compiled form of one pattern. Only the member that belongs to kind can be filled, and
// an empty one means that the pattern was refused.
struct CompiledPattern::Parts {
  FormatKind kind;
  std::optional<NumPattern> number;
  std::optional<std::vector<TextSection>> text;
  std::optional<DatePattern> date;
};

CompiledPattern::CompiledPattern(FormatKind kind, const QString& pattern) : parts_(std::make_unique<Parts>()) {
  parts_->kind = kind;
  switch (kind) {
    case FormatKind::Number: parts_->number = compileNumber(pattern); break;
    case FormatKind::Text: parts_->text = compileText(pattern); break;
    case FormatKind::Date: parts_->date = compileDate(pattern); break;
  }
}

// Defined here because Parts is complete only in this file, and destroying parts_ needs the whole
// type.
CompiledPattern::~CompiledPattern() = default;

bool CompiledPattern::valid() const {
  return parts_->number.has_value() || parts_->text.has_value() || parts_->date.has_value();
}

FormatOutcome CompiledPattern::formatCell(const QString& cellText) const {
  if (!valid()) return {FormatStatus::InvalidPattern, {}};
  // Stays empty when the cell cannot be read or the date cannot be shown, as with an era part and
  // a date before the first era. Both end as NotConvertible.
  std::optional<QString> r;
  switch (parts_->kind) {
    case FormatKind::Number:
      if (auto n = readNumber(cellText)) r = applyNumber(*parts_->number, *n);
      break;
    case FormatKind::Text: {
      // Only the fill blanks go; a full-width blank is part of the text.
      qsizetype a = 0, b = cellText.size();
      while (a < b && cellText[a] == u' ') ++a;
      while (b > a && cellText[b - 1] == u' ') --b;
      r = applyText(*parts_->text, cellText.mid(a, b - a));
      break;
    }
    case FormatKind::Date:
      if (auto d = readDate(cellText)) r = applyDate(*parts_->date, *d);
      break;
  }
  if (!r) return {FormatStatus::NotConvertible, {}};
  return {FormatStatus::Ok, *r};
}

std::optional<QString> CompiledPattern::formatNumber(double value) const {
  // Also empty for a pattern of another kind, since its number part was never filled.
  if (!parts_->number || !std::isfinite(value)) return std::nullopt;
  return applyNumber(*parts_->number, value);
}

FormatOutcome formatCell(FormatKind kind, const QString& cellText, const QString& pattern) {
  // Compiles the pattern for this one cell; a loop over many cells should keep a CompiledPattern
  // instead.
  return CompiledPattern(kind, pattern).formatCell(cellText);
}

const QStringList& examplePatterns(FormatKind kind) {
  // The lists are built once and live until the program ends, so the returned reference stays
  // valid.
  static const QStringList number = {
      QStringLiteral("Currency"), QStringLiteral("Fixed"),      QStringLiteral("Standard"),
      QStringLiteral("Percent"),  QStringLiteral("Scientific"), QStringLiteral("Yes/No"),
      QStringLiteral("True/False"), QStringLiteral("On/Off"),   QStringLiteral("00000.00"),
      QStringLiteral("#####.##"), QStringLiteral("##,##0.00"),  QStringLiteral("\\\\##0.00")};
  static const QStringList text = {
      QStringLiteral("&      &"), QStringLiteral("&     &"), QStringLiteral("&    &"),
      QStringLiteral("&   &"),    QStringLiteral("&  &"),    QStringLiteral("& &"),
      QStringLiteral("@ @ @ @ @ @ @ @ @"), QStringLiteral("@@ @@ @@ @@"), QStringLiteral(">"),
      QStringLiteral("<")};
  static const QStringList date = {
      QStringLiteral("General Date"), QStringLiteral("Long Date"),  QStringLiteral("Medium Date"),
      QStringLiteral("Short Date"),   QStringLiteral("Long Time"),  QStringLiteral("Medium Time"),
      QStringLiteral("Short Time"),   QStringLiteral("yy/mm/dd"),   QStringLiteral("g ee/mm/dd"),
      QStringLiteral("ggg e年m月d日 aaaa"), QStringLiteral("m/d/yy"), QStringLiteral("dddd, mmmm dd, yyyy"),
      QStringLiteral("d-mmm"),        QStringLiteral("mmmm-yy"),    QStringLiteral("hh:mm AM/P"),
      QStringLiteral("h:mm:ss a/p"),  QStringLiteral("d-mmmm h:mm")};
  switch (kind) {
    case FormatKind::Number: return number;
    case FormatKind::Text: return text;
    case FormatKind::Date: break;
  }
  return date;
}

}  // namespace vok
