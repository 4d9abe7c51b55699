/*
 * Turns one character into words that can be spoken. charYomi first looks it up in a table of
 * whole readings, then tries the ranges of letters, digits and katakana, where a prefix is joined
 * to a letter's name or to the character itself. What neither covers, such as hiragana, kanji and
 * half-width digits, comes back as it is.
 */
#include "speech/Readings.h"

#include <QHash>

namespace vok {

namespace {

// Readings stored whole, by code point.
const QHash<char16_t, QString>& wholeReadings() {
  // Built at the first call and kept for the program's life, so the reference returned stays
  // valid.
  static const QHash<char16_t, QString> table = [] {
    struct Entry {
      char16_t c;
      const char* reading;
    };
    static const Entry entries[] = {
        // Half-width symbols.
        {u' ', "ﾊﾝｶｸ ｽﾍﾟｰｽ"}, {u'!', "ﾊﾝｶｸ 感嘆符 "}, {u'"', "ﾊﾝｶｸ ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ"},
        {u'#', "ﾊﾝｶｸ ｼｬｰﾌﾟ"}, {u'$', "ﾊﾝｶｸ ﾄﾞﾙ"}, {u'%', "ﾊﾝｶｸ ﾊﾟｰｾﾝﾄ"},
        {u'&', "ﾊﾝｶｸ ｱﾝﾄﾞ"}, {u'\'', "ﾊﾝｶｸ ｼﾝｸﾞﾙｺｰﾃｰｼｮﾝ"}, {u'(', "ﾊﾝｶｸ ｶｯｺﾊｼﾞﾒ"},
        {u')', "ﾊﾝｶｸ ｶｯｺﾄｼﾞ"}, {u'*', "ﾊﾝｶｸ ｱｽﾀ"}, {u'+', "ﾊﾝｶｸ ﾌﾟﾗｽ"},
        {u',', "ﾊﾝｶｸ ｺﾝﾏ"}, {u'-', "ﾊﾝｶｸ ﾏｲﾅｽ"}, {u'.', "ﾊﾝｶｸ ﾋﾟﾘｵﾄﾞ"},
        {u'/', "ﾊﾝｶｸ ｽﾗｰ"}, {u':', "ﾊﾝｶｸ ｺﾛﾝ"}, {u';', "ﾊﾝｶｸ ｾﾐｺﾛﾝ"},
        {u'<', "ﾊﾝｶｸ ｼｮｳﾅﾘ"}, {u'=', "ﾊﾝｶｸ ｲｺｰﾙ"}, {u'>', "ﾊﾝｶｸ ﾀﾞｲﾅﾘ"},
        {u'?', "ﾊﾝｶｸ ｷﾞﾓﾝﾌ"}, {u'@', "ﾊﾝｶｸ ｱｯﾄﾏｰｸ"}, {u'[', "ﾊﾝｶｸ ｶｸｶｯｺﾊｼﾞﾒ"},
        {u'\\', "ﾊﾝｶｸ ｴﾝ"}, {u']', "ﾊﾝｶｸ ｶｸｶｯｺﾄｼﾞ"}, {u'^', "ﾊﾝｶｸ ﾍﾞｷｼﾞｮｳ"},
        {u'_', "ﾊﾝｶｸ ｱﾝﾀﾞｰﾊﾞ"}, {u'`', "ﾊﾝｶｸ ｱｸｾﾝﾄﾏｰｸ"}, {u'{', "ﾊﾝｶｸ ﾀﾞｲｶｯｺﾊｼﾞﾒ"},
        {u'|', "ﾊﾝｶｸ ﾀﾃｾﾝ"}, {u'}', "ﾊﾝｶｸ ﾀﾞｲｶｯｺﾄｼﾞ"}, {u'~', "ﾊﾝｶｸ ﾅｶﾃﾝ"},
        // Half-width katakana signs and small letters.
        {u'｡', "ﾊﾝｶｸﾏﾙ"}, {u'｢', "ﾊﾝｶｸｶｷﾞｶｯｺﾊｼﾞﾒ"}, {u'｣', "ﾊﾝｶｸｶｷﾞｶｯｺﾄｼﾞ"},
        {u'､', "ﾊﾝｶｸﾃﾝ"}, {u'ｧ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ｱ"}, {u'ｨ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ｲ"},
        {u'ｩ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ｳ"}, {u'ｪ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ｴ"}, {u'ｫ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ｵ"},
        {u'ｬ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ﾔ"}, {u'ｭ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ﾕ"}, {u'ｮ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ﾖ"},
        {u'ｯ', "ﾊﾝｶｸｶﾀｶﾅﾁｲｻｲ ﾂ"}, {u'ｰ', "ﾊﾝｶｸﾁｮｳｵﾝｷｺﾞｳ"}, {u'ﾞ', "ﾊﾝｶｸﾀﾞｸﾃﾝ"},
        {u'ﾟ', "ﾊﾝｶｸﾊﾝﾀﾞｸﾃﾝ"},
        // Full-width small katakana.
        {u'ァ', "ｶﾀｶﾅﾁｲｻｲ ｱ"}, {u'ィ', "ｶﾀｶﾅﾁｲｻｲ ｲ"}, {u'ゥ', "ｶﾀｶﾅﾁｲｻｲ ｳ"},
        {u'ェ', "ｶﾀｶﾅﾁｲｻｲ ｴ"}, {u'ォ', "ｶﾀｶﾅﾁｲｻｲ ｵ"}, {u'ッ', "ｶﾀｶﾅﾁｲｻｲ ﾂ"},
        {u'ャ', "ｶﾀｶﾅﾁｲｻｲ ﾔ"}, {u'ュ', "ｶﾀｶﾅﾁｲｻｲ ﾕ"}, {u'ョ', "ｶﾀｶﾅﾁｲｻｲ ﾖ"},
        // Full-width symbols and punctuation.
        {u'―', "ﾏｲﾅｽ"}, {u'\u3000', "ｾﾞﾝｶｸｽﾍﾟｰｽ"}, {u'、', "ﾃﾝ"}, {u'。', "ﾏﾙ"},
        {u'「', "ｶｯｺﾊｼﾞﾒ"}, {u'」', "ｶｯｺﾄｼﾞ"}, {u'・', "ﾅｶﾃﾝ"}, {u'ー', "ﾁｮｳｵﾝｷｺﾞｳ"},
        {u'！', "ｶﾝﾀﾝﾌ"}, {u'＃', "ｲｹﾞﾀ"}, {u'％', "ﾊﾟｰｾﾝﾄ"}, {u'＆', "ｱﾝﾄﾞ"},
        {u'（', "ｶｯｺﾊｼﾞﾒ"}, {u'）', "ｶｯｺﾄｼﾞ"}, {u'＊', "ｱｽﾀﾘｽｸ"}, {u'＋', "ﾌﾟﾗｽ"},
        {u'，', "ｺﾝﾏ"}, {u'．', "ﾋﾟﾘｵﾄﾞ"}, {u'／', "ｽﾗｯｼｭ"}, {u'：', "ｺﾛﾝ"},
        {u'；', "ｾﾐｺﾛﾝ"}, {u'＜', "ｼｮｳﾅﾘ"}, {u'＝', "ｲｺｰﾙ"}, {u'＞', "ﾀﾞｲﾅﾘ"},
        {u'？', "ｷﾞﾓﾝﾌ"}, {u'＠', "ｱｯﾄﾏｰｸ"}, {u'［', "ｶｸｶｯｺﾊｼﾞﾒ"}, {u'］', "ｶｸｶｯｺﾄｼﾞ"},
        {u'｛', "ﾀﾞｲｶｯｺﾊｼﾞﾒ"}, {u'｜', "ﾀﾃｾﾝ"}, {u'｝', "ﾀﾞｲｶｯｺﾄｼﾞ"}, {u'～', "ﾅﾐｾﾝのｶﾗ"},
        {u'￥', "ｴﾝ"},
    };
    QHash<char16_t, QString> t;
    for (const Entry& e : entries) t.insert(e.c, QString::fromUtf8(e.reading));
    return t;
  }();
  return table;
}

// Indexed by the distance from A, so the order must stay alphabetical: 0 gives ｴｰ, 25 gives ｾﾞｯﾄ.
const char* const kLetterNames[26] = {
    "ｴｰ", "ﾋﾞｰ", "ｼｰ", "ﾃﾞｨｰ", "ｲｰ", "ｴﾌ", "ｼﾞｰ", "ｴｯﾁ", "ｱｲ", "ｼﾞｪｲ", "ｹｰ", "ｴﾙ", "ｴﾑ",
    "ｴﾇ", "ｵｰ", "ﾋﾟｰ", "ｷｭｳ", "ｱｰﾙ", "ｴｽ", "ﾃｨｰ", "ﾕｰ", "ﾌﾞｨ", "ﾀﾞﾌﾞﾘｭｰ", "ｴｯｸｽ", "ﾜｲ", "ｾﾞｯﾄ"};

// The index must be 0 to 25 and is not checked here; the range tests in charYomi see to it.
QString letter(const char* prefix, int index) {
  return QString::fromUtf8(prefix) + QString::fromUtf8(kLetterNames[index]);
}

}  // namespace

QString charYomi(const QString& text) {
  if (text.isEmpty()) return QString();
  // A character outside the basic plane takes two UTF-16 units; both are kept, so that it comes
  // back whole and not as half a pair.
  const QString c = text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
  const char16_t u = text.at(0).unicode();
  const auto& whole = wholeReadings();
  // The table must come before the ranges: small ィ lies between ア and ン in code order and would
  // otherwise be read as an ordinary katakana letter.
  if (auto it = whole.constFind(u); it != whole.constEnd()) return *it;
  // For "C" the index is 2, which gives ｵｵﾓｼﾞｼｰ.
  if (u >= u'A' && u <= u'Z') return letter("ｵｵﾓｼﾞ", u - u'A');
  if (u >= u'a' && u <= u'z') return letter("ｺﾓｼﾞ", u - u'a');
  if (u >= u'Ａ' && u <= u'Ｚ') return letter("ｾﾞﾝｶｸｵｵﾓｼﾞ", u - u'Ａ');
  if (u >= u'ａ' && u <= u'ｚ') return letter("ｾﾞﾝｶｸｺﾓｼﾞ", u - u'ａ');
  if (u >= u'０' && u <= u'９') return QStringLiteral("ｾﾞﾝｶｸ ") + c;
  // ｦ needs a test of its own: in code order the small letters and ｰ stand between it and ｱ.
  if (u == u'ｦ' || (u >= u'ｱ' && u <= u'ﾝ')) return QStringLiteral("ﾊﾝｶｸｶﾀｶﾅ") + c;
  if (u >= u'ア' && u <= u'ン') return QStringLiteral("ｶﾀｶﾅ ") + c;
  return c;
}

}  // namespace vok
