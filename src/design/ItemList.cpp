#include "design/ItemList.h"

#include "platform/Codec.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString fourWide(long long n) { return numText(n).leftJustified(4, u' ', true); }

}  // namespace

QString itemListLine(int i, const QString& name, int width, const QString& mark) {
  Bytes b = textToSjis(name);
  // A double-byte character that does not fit whole gives its place to a
  // blank.
  b.resize(static_cast<size_t>(sjisFitLen(b, 30)));
  b.resize(30, ' ');
  return fourWide(i) + sjisToText(b) + fourWide(width) + mark + u' ';
}

bool isItemListCaller(int code) { return (code >= 84 && code <= 90) || (code >= 93 && code <= 99); }

QString itemListApplied(int code, const QString& boxText, int item) {
  const QString n = QString::number(item);
  return code == 93 ? boxText + u'@' + n : n;
}

}  // namespace vok
