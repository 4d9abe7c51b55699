/*
 * Replaces a postal code at the start of a text with its dictionary address. ZIP2AD checks the
 * code's form before the lookup, and on failure hands back the text as given.
 */
#include "postal/ZipToAddress.h"

#include <array>

#include "platform/PostalDictionary.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const std::array<const char16_t*, 47> kPrefectures = {
    u"北海道", u"青森県", u"岩手県", u"秋田県", u"宮城県", u"山形県", u"茨城県", u"福島県", u"新潟県", u"栃木県",
    u"群馬県", u"長野県", u"富山県", u"石川県", u"岐阜県", u"静岡県", u"神奈川県", u"千葉県", u"埼玉県", u"東京都",
    u"山梨県", u"愛知県", u"滋賀県", u"京都府", u"三重県", u"奈良県", u"和歌山県", u"大阪府", u"兵庫県", u"鳥取県",
    u"福井県", u"岡山県", u"島根県", u"広島県", u"山口県", u"香川県", u"愛媛県", u"徳島県", u"高知県", u"福岡県",
    u"大分県", u"宮崎県", u"熊本県", u"佐賀県", u"長崎県", u"鹿児島県", u"沖縄県"};

QString trimLeft(const QString& s) {
  qsizetype a = 0;
  while (a < s.size() && s[a] == u' ') ++a;
  return s.mid(a);
}

bool wellFormed(const QString& code) {
  // The length test guards code[3]. With at most eight characters, seven digits left after the
  // dashes go means a single dash: "123-456-" leaves six and fails.
  if (code.size() < 4 || code[3] != u'-') return false;
  const QString digits = delChar(code, QStringLiteral("-"));
  if (digits.size() != 7) return false;
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

bool startsWithPrefecture(const QString& address, QString* name) {
  for (const char16_t* p : kPrefectures) {
    const QString n = QString::fromUtf16(p);
    if (address.startsWith(n)) {
      if (name) *name = n;
      return true;
    }
  }
  return false;
}

ZipResult ZIP2AD(const QString& text, const ZipOptions& o, const PostalDictionary* dict) {
  ZipResult r;
  r.text = text;
  r.code = toHankaku(trimHalfBlanks(text)).left(8);
  if (!wellFormed(r.code)) return r;
  // Cut from the original text, so what follows the code keeps its width.
  const QString rest = trimLeft(text).mid(8);
  // Without a dictionary the outcome is NotFound, as for an unknown code.
  const auto address = dict ? dict->lookup(delChar(r.code, QStringLiteral("-")).toStdString()) : std::nullopt;
  if (!address) {
    r.outcome = ZipOutcome::NotFound;
    return r;
  }
  QString result = *address + rest;
  QString name;
  // Must precede the prefix below, since the prefecture is recognised only at the very start.
  if (o.dropPrefecture && startsWithPrefecture(result, &name)) result = result.mid(name.size());
  if (o.prefixCode) result = r.code + result;
  r.outcome = ZipOutcome::Converted;
  r.text = result;
  return r;
}

}  // namespace vok
