/*
 * Works out which records a run covers, writes an address into one of them and words the closing
 * message.
 */
#include "postal/AddressRun.h"

#include <algorithm>

#include "store/DataFile.h"
#include "store/Items.h"

namespace vok {

RunRecords runRecords(const RecordStore& s) {
  const int64_t count = s.recordCount();
  RunRecords r{1, count};
  if (s.rangeMode != 0) {
    // The marks may stand in either order: 9 and 4 in a file of 6 records give 4 to 6. Marks
    // wholly past the end leave first above last, an empty run.
    r.first = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
    r.last = std::min(count, std::max(s.rangeFirstREC, s.rangeLastREC));
  }
  return r;
}

void writeAddress(Program& p, int64_t r, int item, const QString& text) {
  RecordStore& s = p.store;
  setItem(p, text, item);
  // The last two bytes of recLen are the line end.
  Bytes row = s.recBuf(0).substr(0, static_cast<size_t>(s.recLen - 2));
  row.append("\r\n", 2);
  putREC(p, r, row);
  s.recBuf(0) = getREC(p, r);
  loadWIN(p, r);
}

QString runEndText(int notFound) {
  QString t = QStringLiteral("編集終わりました");
  if (notFound > 0) t += QStringLiteral("（辞書にない郵便番号 %1件）").arg(notFound);
  return t;
}

}  // namespace vok
