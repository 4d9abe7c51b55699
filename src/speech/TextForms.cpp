/*
 * Converts words between letter cases, character widths and kana kinds, and finds a word in a text
 * under any of these spellings. The width conversions share one table of half-width kana, read
 * directly towards full width and through a hash built from it towards half width. findWordForms
 * tries the conversions one after another and reports the length of the spelling that matched,
 * because a width change can alter the number of characters.
 */
#include "speech/TextForms.h"

#include <QHash>

namespace vok {

namespace {

// Half-width kana U+FF61..U+FF9F and their full-width forms.
constexpr char16_t kHalfToFull[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ',
    u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ',
    u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ',
    u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ',
    u'ン', u'゛', u'゜'};
constexpr char16_t kHalfFirst = 0xFF61, kHalfVoiced = 0xFF9E, kHalfSemi = 0xFF9F;
// The table is indexed by distance from U+FF61, so its order is that of the code points: ｶ
// (U+FF76) is entry 21, カ. A missing or extra entry stops the build here.
static_assert(sizeof(kHalfToFull) / sizeof(kHalfToFull[0]) == 0xFF9F - 0xFF61 + 1);

bool isHalfKana(QChar c) { return c.unicode() >= kHalfFirst && c.unicode() <= kHalfSemi; }
// Only for characters that pass isHalfKana; others would index outside the table.
char16_t fullOf(QChar half) { return kHalfToFull[half.unicode() - kHalfFirst]; }

// The voiced (mark ﾞ) and semi-voiced (mark ﾟ) form of a plain full-width
// kana, or 0. Each voiced kana follows its plain one; ハ行 has its
// semi-voiced kana next.
char16_t voiced(char16_t k) {
  static const QString bases = QStringLiteral("カキクケコサシスセソタチツテトハヒフヘホ");
  if (bases.contains(QChar(k))) return k + 1;
  // ヴ does not follow ウ in Unicode, so the step of one does not serve here.
  if (k == u'ウ') return u'ヴ';
  return 0;
}
// The five plain kana stand three apart, each followed by its voiced and semi-voiced form: ハ + 2
// is パ, while バ is at distance 1 and gives 0.
char16_t semiVoiced(char16_t k) { return k >= u'ハ' && k <= u'ホ' && (k - u'ハ') % 3 == 0 ? k + 2 : 0; }

// Full-width kana and signs to their half-width spelling (one or two
// characters).
const QHash<char16_t, QString>& fullToHalf() {
  // Built once, at the first call. Voiced kana get two-character entries: ｶ adds both カ to "ｶ" and
  // ガ to "ｶﾞ".
  static const QHash<char16_t, QString> t = [] {
    QHash<char16_t, QString> m;
    for (char16_t h = kHalfFirst; h <= kHalfSemi; ++h) {
      const char16_t f = kHalfToFull[h - kHalfFirst];
      m.insert(f, QString(QChar(h)));
      if (char16_t v = voiced(f)) m.insert(v, QString(QChar(h)) + QChar(kHalfVoiced));
      if (char16_t s = semiVoiced(f)) m.insert(s, QString(QChar(h)) + QChar(kHalfSemi));
    }
    return m;
  }();
  return t;
}

bool isWordBreak(QChar c) { return c.isSpace(); }

}  // namespace

QString upperForm(const QString& s) { return s.toUpper(); }
QString lowerForm(const QString& s) { return s.toLower(); }

// Everything is lowered first, then the first character after a blank is raised: "abc DEF" becomes
// "Abc Def".
QString properForm(const QString& s) {
  QString out = s.toLower();
  bool start = true;
  for (qsizetype i = 0; i < out.size(); ++i) {
    if (isWordBreak(out[i])) {
      start = true;
    } else if (start) {
      out[i] = out[i].toUpper();
      start = false;
    }
  }
  return out;
}

QString wideForm(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const char16_t u = c.unicode();
    // The blank needs its own case: adding 0xFEE0 would give U+FF00, not the full-width blank
    // U+3000.
    if (u == u' ') {
      out += QChar(0x3000);
    } else if (u >= 0x21 && u <= 0x7E) {
      out += QChar(char16_t(u + 0xFEE0));
    } else if (isHalfKana(c)) {
      const char16_t f = fullOf(c);
      const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
      char16_t joined = 0;
      // A mark joins only a kana that has such a form: "ｶﾞ" becomes "ガ" and the mark is skipped,
      // while "ｱﾞ" becomes "ア゛", the mark converted on the next round.
      if (next.unicode() == kHalfVoiced) joined = voiced(f);
      else if (next.unicode() == kHalfSemi) joined = semiVoiced(f);
      if (joined) {
        out += QChar(joined);
        ++i;
      } else {
        out += QChar(f);
      }
    } else {
      out += c;
    }
  }
  return out;
}

QString narrowForm(const QString& s) {
  QString out;
  out.reserve(s.size());
  const QHash<char16_t, QString>& kana = fullToHalf();
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u == 0x3000) {
      out += u' ';
    } else if (u >= 0xFF01 && u <= 0xFF5E) {
      out += QChar(char16_t(u - 0xFEE0));
    } else if (auto it = kana.constFind(u); it != kana.constEnd()) {
      // May add two characters for one, so the result can be longer than s. Hiragana is not in the
      // table and stays as it is.
      out += *it;
    } else {
      out += c;
    }
  }
  return out;
}

QString katakanaForm(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // Hiragana and katakana lie 0x60 apart, the iteration marks ゝ and ゞ included, so the length
    // never changes.
    if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E) c = QChar(char16_t(u + 0x60));
  }
  return out;
}

QString hiraganaForm(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // The long-vowel mark ー lies outside these ranges and stays.
    if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE) c = QChar(char16_t(u - 0x60));
  }
  return out;
}

WordHit findWordForms(const QString& text, const QString& w, int from) {
  if (from < 1) from = 1;
  if (text.isEmpty() || from > text.size()) return {};
  if (w.isEmpty()) return {from, 0};
  using Form = QString (*)(const QString&);
  static constexpr Form forms[] = {nullptr,     upperForm,  lowerForm,    properForm,
                                   wideForm,    narrowForm, katakanaForm, hiraganaForm};
  // The order of forms outranks the place in the text: "ABC" sought in "abc ABC" from 1 gives
  // position 5, the exact form, although "abc" stands earlier.
  for (Form f : forms) {
    const QString form = f ? f(w) : w;
    // An empty form would match at once at from, ending the search with a false hit.
    if (form.isEmpty()) continue;
    const qsizetype at = text.indexOf(form, from - 1);
    // The form's own length goes back, as the viewer selects by it and continues after it: "ガ"
    // sought in "xｶﾞ" is found in its half-width form, at position 2 with length 2.
    if (at >= 0) return {static_cast<int>(at) + 1, static_cast<int>(form.size())};
  }
  return {};
}

}  // namespace vok
