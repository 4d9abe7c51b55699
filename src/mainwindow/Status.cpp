#include "mainwindow/Status.h"

#include "mainwindow/Form1.h"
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
  for (int k = 0; k <= s.layout.itemCount && k < kMaxItems; ++k)
    if (s.entryItem[static_cast<size_t>(k)] != 0) t += QString::number(k) + u',';
  return t;
}

QString limitLabelText(const Program& p) {
  if (p.store.inputLimit != 0)
    return QStringLiteral("制限字数:") + numText(static_cast<long long>(p.store.inputLimit));
  return QStringLiteral("字数制限:項目幅");
}

int inputBoxWidthTwips(int itemWidth, int boxCharW, int formWidthTwips, int boxLeftTwips) {
  int wanted = itemWidth * boxCharW;
  int room = formWidthTwips - boxLeftTwips - 200;
  return room > wanted ? wanted : room;
}

QString trimBlanks(const QString& s) {
  int a = 0, b = static_cast<int>(s.size());
  while (a < b && s.at(a) == u' ') ++a;
  while (b > a && s.at(b - 1) == u' ') --b;
  return s.mid(a, b - a);
}

void dispItemInfo(Program& p, int64_t rec, int item, const QString& boxText) {
  Form1::instance(p)->dispItemInfo(rec, item, boxText);
}
void setTitle(Program& p) { Form1::instance(p)->setTitle(); }
void dispStatus(Program& p) { Form1::instance(p)->dispStatus(); }
void refreshALL(Program& p, int keep) { Form1::instance(p)->refreshALL(keep); }

}  // namespace vok
