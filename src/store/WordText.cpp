/*
 * Turns the open file into plain text, a line per record, by cutting item 0 out of the raw bytes
 * and decoding it; a stopped load leaves the text empty.
 */
#include "store/WordText.h"

#include <algorithm>
#include <string_view>

#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

bool loadWordText(Program& p, QString& text) {
  RecordStore& s = p.store;
  saveREC(p);
  text.clear();
  // itemStart counts from 1: start 3 and width 10 give from 2 and len 10.
  const int from = std::max(0, s.layout.itemStart[0] - 1);
  const int len = std::max(0, s.layout.itemStart[0] + s.layout.itemWidth[0] - 1 - from);
  showProgress(p, QStringLiteral("ﾌｧｲﾙ読み込み中"));
  QString all;
  bool stopped = false;
  {
    RecordReader rd(s.file1, s.recLen);
    StepProgress steps(p, rd.count());
    int64_t done = 0;
    while (const char* rec = rd.next()) {
      if (!steps.step(++done)) {
        stopped = true;
        break;
      }
      std::string_view item(rec, static_cast<size_t>(s.recLen));
      // substr throws when its start lies past the end, hence the min.
      item = item.substr(std::min(item.size(), static_cast<size_t>(from)), static_cast<size_t>(len));
      while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
      all += sjisToText(item);
      all += QStringLiteral("\r\n");
    }
  }
  closeProgress(p);
  if (stopped) {
    p.msgVar[0] = 0;
    return false;
  }
  text = all;
  return true;
}

}  // namespace vok
