/*
 * Composes the main window's caption and label texts from the record store, and works out the
 * width of its edit box. The functions only read the Program they are given and return a value, so
 * they can be called in any order. limitLabel reuses limitLabelText unless the user has just
 * switched the limit.
 */
#include "mainwindow/Status.h"

#include "store/TextHelpers.h"

namespace vok {

QString titleText(const Program& p) {
  const RecordStore& s = p.store;
  // POSIX paths carry no drive: the path stands alone.
  QString where = s.dataDrive.isEmpty() ? s.dataPath : s.dataDrive + u':' + s.dataPath;
  return QStringLiteral("vokカルク ") + u'(' + where + QStringLiteral("/記録数:") +
         numText(static_cast<long long>(s.recordCount())) + u')';
}

QString entryItemsText(const Program& p) {
  const RecordStore& s = p.store;
  if (s.allItemEntry != 0) return QStringLiteral("全項目");
  QString t;
  // itemCount is itself a valid item number: a count of 4 visits items 0 to 4, unless kMaxItems
  // ends the loop sooner.
  for (int k = 0; k <= s.layout.itemCount && k < kMaxItems; ++k)
    if (s.entryItem[static_cast<size_t>(k)] != 0) t += QString::number(k) + u',';
  return t;
}

QString limitLabelText(const Program& p) {
  if (p.store.inputLimit != 0)
    return QStringLiteral("制限字数:") + numText(static_cast<long long>(p.store.inputLimit));
  return QStringLiteral("字数制限:項目幅");
}

LimitLabel limitLabel(const Program& p, bool switched) {
  const int n = p.store.inputLimit;
  if (!switched) return {limitLabelText(p), n != 0};
  return {n != 0 ? QStringLiteral("入力字数制限:") + numText(static_cast<long long>(n)) : QStringLiteral("入力字数制限:項目幅"),
          n != 0};
}

QString allItemsText(const Program& p) {
  return QStringLiteral("全項目(0～") + numText(static_cast<long long>(p.store.layout.itemCount)) + u')';
}

QString alwaysShownCaption(const Program& p, int item) {
  const ItemLayout& L = p.store.layout;
  // A number outside 0 to itemCount gets an empty name instead of indexing the array.
  const QString name = item >= 0 && item <= L.itemCount ? L.itemName[static_cast<size_t>(item)] : QString();
  return QStringLiteral("項目") + numText(static_cast<long long>(item)) + u':' + trimHalfBlanks(name.left(40));
}

int inputBoxWidthTwips(int itemWidth, int boxCharW, int formWidthTwips, int boxLeftTwips) {
  int wanted = itemWidth * boxCharW;
  // With 1200 wanted, a form of 2000 and a left edge at 900, room is 900 and wins.
  int room = formWidthTwips - boxLeftTwips - 200;
  return room > wanted ? wanted : room;
}

}  // namespace vok
