/*
 * Turns text into the characters used for vertical setting, replacing them in a widened copy.
 */
#include "postal/VerticalText.h"

#include "speech/TextForms.h"

namespace vok {

QString kansuji(const QString& text) {
  QString t = wideForm(text);
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (u >= u'１' && u <= u'９') {
      static const char16_t kDigits[] = u"一二三四五六七八九";
      // The full-width digits are consecutive, so the distance from １ is the index: ３ gives 2,
      // which is 三.
      c = QChar(kDigits[u - u'１']);
    } else if (u == u'０') {
      c = QChar(u'〇');
    } else if (u == u'ー' || u == u'－' || u == u'‐') {
      c = QChar(u'丨');
    } else if (u == u'（' || u == u'［') {
      c = QChar(u'「');
    } else if (u == u'）' || u == u'］') {
      c = QChar(u'」');
    }
  }
  return t;
}

QString CoMark(const QString& text) {
  QString t = wideForm(text);
  t.replace(QStringLiteral("（有）"), QStringLiteral("㈲"));
  t.replace(QStringLiteral("（株）"), QStringLiteral("㈱"));
  t.replace(QStringLiteral("（代）"), QStringLiteral("㈹"));
  return t;
}

}  // namespace vok
