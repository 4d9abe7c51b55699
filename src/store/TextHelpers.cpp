#include "store/TextHelpers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include <QHash>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/InputHold.h"

namespace vok {

// How a piece of Shift-JIS bytes ends. The character boundary is found by
// walking the piece from its first byte: looking only at the last two or
// three bytes cannot tell a trail byte from a lead byte (the trail byte of
// ム is 0x80, of many kanji a value in the lead range), so runs of such
// characters used to be split.
//  1: the last byte is the first half of a cut-off double-byte character
//  2: the piece ends with a whole double-byte character
// -1: a control byte or a byte no character uses (0xFD..0xFF) at the end
//  0: a single-byte character at the end (also any piece of one byte)
int tailByteKind(std::string_view s) {
  const size_t n = s.size();
  if (n <= 1) return 0;
  size_t i = 0;
  for (;;) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (isLeadByte(b)) {
      if (i + 1 == n) return 1;
      if (i + 2 == n) return 2;
      i += 2;
    } else {
      if (i + 1 == n) return (b <= 0x1F || b >= 0xFD) ? -1 : 0;
      i += 1;
    }
  }
}

namespace {

QString mapChars(const QString& s, const QHash<QChar, QString>& table) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    auto it = table.constFind(c);
    if (it != table.constEnd())
      out += *it;
    else
      out += c;
  }
  return out;
}

// Pairs of equally long strings: character i of from maps to character i
// of to.
void addPairs(QHash<QChar, QString>& t, const char* fromUtf8, const char* toUtf8) {
  const QString from = QString::fromUtf8(fromUtf8), to = QString::fromUtf8(toUtf8);
  Q_ASSERT(from.size() == to.size());
  for (qsizetype i = 0; i < from.size(); ++i) t.insert(from[i], QString(to[i]));
}

const QHash<QChar, QString>& hankakuTable() {
  static const QHash<QChar, QString> t = [] {
    QHash<QChar, QString> m;
    for (char16_t c = u'0'; c <= u'9'; ++c) m.insert(QChar(c + 0xFEE0), QString(QChar(c)));
    for (char16_t c = u'A'; c <= u'Z'; ++c) m.insert(QChar(c + 0xFEE0), QString(QChar(c)));
    for (char16_t c = u'a'; c <= u'z'; ++c) m.insert(QChar(c + 0xFEE0), QString(QChar(c)));
    addPairs(m, "＞＜＝　／＋＊￥］［．＾＠｜－」「（）？！：；，、。＃％＆＿・",
             "><= /+*\\][.^@|-｣｢()?!:;,､｡#%&_･");
    return m;
  }();
  return t;
}

const QHash<QChar, QString>& zenkakuTable() {
  static const QHash<QChar, QString> t = [] {
    QHash<QChar, QString> m;
    for (char16_t c = u'0'; c <= u'9'; ++c) m.insert(QChar(c), QString(QChar(c + 0xFEE0)));
    for (char16_t c = u'A'; c <= u'Z'; ++c) m.insert(QChar(c), QString(QChar(c + 0xFEE0)));
    for (char16_t c = u'a'; c <= u'z'; ++c) m.insert(QChar(c), QString(QChar(c + 0xFEE0)));
    addPairs(m, "><=/+*\\][.^@|-｣｢?!:;,､｡#%&_･",
             "＞＜＝／＋＊￥］［．＾＠｜ー」「？！：；，、。＃％＆＿・");
    // A half-width blank is as wide as half a full-width one.
    m.insert(QChar(u' '), QStringLiteral("  "));
    return m;
  }();
  return t;
}

// Plain katakana, full-width and half-width, in the same order.
constexpr const char* kFullKana =
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    "ァィゥェォャュョッ";
constexpr const char* kHalfKana =
    "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ"
    "ｧｨｩｪｫｬｭｮｯ";

const QHash<QChar, QString>& kanaHanTable() {
  static const QHash<QChar, QString> t = [] {
    QHash<QChar, QString> m;
    addPairs(m, kFullKana, kHalfKana);
    // Voiced and semi-voiced kana: the base kana and a separate mark.
    auto addMarked = [&m](const char* marked, const char* base, char16_t mark) {
      const QString a = QString::fromUtf8(marked), b = QString::fromUtf8(base);
      for (qsizetype i = 0; i < a.size(); ++i) m.insert(a[i], m.value(b[i]) + QChar(mark));
    };
    addMarked("ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ",
              "カキクケコサシスセソタチツテトハヒフヘホウ", 0xFF9E);
    addMarked("パピプペポ", "ハヒフヘホ", 0xFF9F);
    return m;
  }();
  return t;
}

const QHash<QChar, QString>& kanaZenTable() {
  static const QHash<QChar, QString> t = [] {
    QHash<QChar, QString> m;
    addPairs(m, kHalfKana, kFullKana);
    return m;
  }();
  return t;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Position (1-based) of the first occurrence of sub at or after from
// (1-based); 0 when none or when sub is blank.
int findFrom(const QString& s, const QString& sub, int from) {
  if (sub.isEmpty() || from < 1 || from > s.size()) return 0;
  return static_cast<int>(s.indexOf(sub, from - 1)) + 1;
}

}  // namespace

QString toHankaku(const QString& s) { return mapChars(s, hankakuTable()); }
QString toZenkaku(const QString& s) { return mapChars(s, zenkakuTable()); }
// A half-width kana followed by a voiced mark stays two characters: the
// conversion goes one character at a time.
QString kanaToHan(const QString& s) { return mapChars(s, kanaHanTable()); }
QString kanaToZen(const QString& s) { return mapChars(s, kanaZenTable()); }

int lastNumberPos(const QString& s) {
  int pos = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (isAsciiDigit(s[i]) && (i == 0 || !isAsciiDigit(s[i - 1]))) pos = static_cast<int>(i) + 1;
  return pos;
}

QString lastNumber(const QString& s) {
  const int pos = lastNumberPos(s);
  if (pos == 0) return {};
  qsizetype end = pos - 1;
  while (end < s.size() && isAsciiDigit(s[end])) ++end;
  return s.mid(pos - 1, end - (pos - 1));
}

QString delChar(const QString& s, const QString& c) {
  if (c.size() != 1) return s;
  QString out = s;
  out.remove(c[0]);
  return out;
}

// Blank substrings are never found by the searches below: they would
// otherwise match everywhere (and make countStr loop for ever).
int rinstr(const QString& s, const QString& sub) {
  if (s.isEmpty() || sub.isEmpty()) return 0;
  return static_cast<int>(s.lastIndexOf(sub)) + 1;
}

int rinstrFrom(const QString& s, const QString& sub, int low) {
  for (int i = static_cast<int>(s.size()) - 1; i >= low; --i) {
    if (i == 0) return 0;
    if (int pos = findFrom(s, sub, i)) return pos;
  }
  return 0;
}

int nthPos(const QString& s, int n, const QString& sub) {
  if (n <= 0) return 0;
  int pos = 0;
  for (int k = 0; k < n; ++k) {
    pos = findFrom(s, sub, pos + 1);
    if (pos == 0) return 0;
  }
  return pos;
}

int countStr(const QString& s, const QString& sub, int& start) {
  if (start == 0) start = 1;
  if (sub.isEmpty()) return 0;
  int count = 0;
  int pos = findFrom(s, sub, start < 1 ? 1 : start);
  while (pos != 0) {
    ++count;
    pos = findFrom(s, sub, pos + static_cast<int>(sub.size()));
  }
  return count;
}

QString delSpace(QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  s = s.mid(b, e - b);
  QString out = s;
  out.remove(QChar(u' '));
  out.remove(QChar(0x3000));
  return out;
}

QString zeroSup(const QString& s) {
  QString out = s;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out[i];
    if ((c >= u'1' && c <= u'9') || c == u'.') break;
    if (c == u'0') out[i] = u' ';
  }
  return out;
}

namespace {
int waitDepth = 0;
// What waits for no wait to run, in the order it came.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterWaits;
}  // namespace

bool waiting() { return waitDepth > 0; }

void whenNotWaiting(QObject* context, std::function<void()> f) {
  if (waitDepth == 0) {
    f();
    return;
  }
  afterWaits.emplace_back(context, std::move(f));
}

void waitSec(double seconds) {
  const double start = clockSeconds();
  ++waitDepth;
  struct Done {
    ~Done() {
      if (--waitDepth != 0 || afterWaits.empty()) return;
      // Their turn comes once the step that waited has gone on from its
      // wait: from the event loop, in their order.
      auto due = std::move(afterWaits);
      afterWaits.clear();
      for (auto& d : due) {
        QObject* context = d.first;
        if (context)
          QMetaObject::invokeMethod(
              context, [context, f = std::move(d.second)] { whenNotWaiting(context, f); }, Qt::QueuedConnection);
      }
    }
  } done;
  // The user's input waits until the wait is over, each key for the window
  // it was typed into: taken in as it comes, in its order with the
  // activations, never left to the platform to hand to whichever window
  // has the keyboard when the wait ends.
  InputHold hold;
  // Woken by the time left, or by an event: the event loop keeps running
  // (the window is redrawn, the clipboard's readers are answered while an
  // announcement is heard) without spinning.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  // The event loop turns at least once, however short the wait.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  for (;;) {
    const double left = seconds - (clockSeconds() - start);
    // The negated test also ends a wait of NaN seconds.
    if (!(left > 0)) return;
    const auto ms = std::chrono::milliseconds(static_cast<long long>(std::ceil(realSecondsFor(left) * 1000)));
    if (!QCoreApplication::instance()) {
      std::this_thread::sleep_for(ms);
      continue;
    }
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

QString numText(long long n) {
  return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

// Up to digits significant digits without trailing zeros, exponent form
// below 1E-4 and from 10^digits on, no "0" before the point of a fraction.
QString numText(double v, int digits) {
  // An overflow is never printed as a figure ("INF", "NAN" read as words
  // or run into the next number).
  if (!std::isfinite(v)) return QStringLiteral(" ---");
  if (v == 0) v = 0;  // no "-0"
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  QString t = QString::fromLatin1(buf);
  if (t.startsWith(QLatin1String("0.")))
    t.remove(0, 1);
  else if (t.startsWith(QLatin1String("-0.")))
    t.remove(1, 1);
  return (std::signbit(v) ? QString() : QStringLiteral(" ")) + t;
}

namespace {
bool isValBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool isValDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "&H" and "&O" numbers: the hexadecimal or octal digits from i on (blanks
// skipped as elsewhere), a whole number that never turns negative.
double radixVal(QStringView text, qsizetype i, int radix) {
  double v = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isValBlank(c)) continue;
    int d = -1;
    if (isValDigit(c)) d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
    if (d < 0 || d >= radix) break;
    v = v * radix + d;
  }
  return v;
}
}  // namespace

double Val(QStringView text, bool* overflow) {
  if (overflow) *overflow = false;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skip = [&] {
    while (i < n && isValBlank(text[i])) ++i;
  };
  std::string s;
  skip();
  if (i + 1 < n && text[i] == u'&') {
    const QChar k = text[i + 1].toUpper();
    if (k == u'H' || k == u'O') return radixVal(text, i + 2, k == u'H' ? 16 : 8);
  }
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') s += '-';
    ++i;
  }
  bool point = false;
  int mantDigits = 0;
  bool nonZero = false;
  int intDigits = 0, fracZeros = 0;
  for (skip(); i < n; ++i, skip()) {
    const QChar c = text[i];
    if (isValDigit(c)) {
      ++mantDigits;
      if (c != u'0') nonZero = true;
      if (!point && nonZero) ++intDigits;
      if (point && !nonZero) ++fracZeros;
      s += static_cast<char>(c.unicode());
    } else if (c == u'.' && !point) {
      point = true;
      s += '.';
    } else {
      break;
    }
  }
  if (mantDigits == 0 || !nonZero) return 0;
  // Where the first non-zero digit stands relative to the point: tells an
  // overflow from an underflow when the value does not fit.
  const int lead = intDigits > 0 ? intDigits : -fracZeros;
  long long exp = 0;
  if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    qsizetype j = i + 1;
    while (j < n && isValBlank(text[j])) ++j;
    std::string es = "e";
    if (j < n && (text[j] == u'+' || text[j] == u'-')) {
      if (text[j] == u'-') es += '-';
      ++j;
    }
    bool any = false;
    bool negExp = es.size() > 1;
    for (; j < n; ++j) {
      while (j < n && isValBlank(text[j])) ++j;
      if (j >= n || !isValDigit(text[j])) break;
      any = true;
      es += static_cast<char>(text[j].unicode());
      if (exp < 100000000) exp = exp * 10 + (text[j].unicode() - u'0');
    }
    if (any) {
      s += es;
      if (negExp) exp = -exp;
    }
  }
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    const bool neg = !s.empty() && s[0] == '-';
    if (lead + exp > 0) {
      if (overflow) *overflow = true;
      return neg ? -HUGE_VAL : HUGE_VAL;
    }
    return neg ? -0.0 : 0.0;
  }
  if (res.ec != std::errc()) return 0;
  return v;
}

namespace {

// isNum of a text whose leading number is 0: where the text stops being a
// zero written in digits, with one point and a sign in front allowed.
int zeroTextEnd(QStringView t0) {
  qsizetype a = 0, b = t0.size();
  while (a < b && t0[a] == u' ') ++a;
  while (b > a && t0[b - 1] == u' ') --b;
  const QStringView t = t0.mid(a, b - a);
  bool point = false;
  // A sign before a zero ("-0", "+0.0") is still the number 0.
  const qsizetype sign = t.size() > 1 && (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
  for (qsizetype i = sign; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    if (c < u'0' || c > u'9') return static_cast<int>(i + 1);
  }
  return t.isEmpty() ? -1 : 0;
}

}  // namespace

int isNum(QStringView t) { return Val(t) != 0 ? 0 : zeroTextEnd(t); }

std::optional<double> cellNumber(QStringView cell, bool* overflow) {
  const double v = Val(cell, overflow);
  if (v != 0) return v;
  if (zeroTextEnd(cell) != 0) return std::nullopt;
  return 0.0;
}

QString trimHalfBlanks(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return s.mid(a, b - a);
}

bool holdsWhole(std::string_view item, std::string_view needle, bool foldAscii) {
  if (needle.empty() || needle.size() > item.size()) return false;
  auto step = [&item](size_t at) { return at + (isLeadByte(static_cast<unsigned char>(item[at])) ? 2 : 1); };
  if (foldAscii) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t at = 0; at + needle.size() <= item.size(); at = step(at)) {
      size_t k = 0;
      while (k < needle.size() && fold(item[at + k]) == fold(needle[k])) ++k;
      if (k == needle.size()) return true;
    }
    return false;
  }
  size_t boundary = 0;  // the character start at or after which the scan stands
  size_t from = 0;
  while (true) {
    const size_t at = item.find(needle, from);
    if (at == std::string_view::npos) return false;
    while (boundary < at) boundary = step(boundary);
    if (boundary == at) return true;
    from = boundary;  // the hit began on a second byte: go on from the next character
  }
}

std::string asciiNeedle(const QString& text) {
  const std::string b = textToSjis(text);
  if (b.empty() || sjisToText(b) != text) return {};
  for (char c : b)
    if (c < 0x20 || c > 0x7E) return {};
  return b;
}

}  // namespace vok
