#include "datatools/ReformatRange.h"

#include <algorithm>

#include "platform/Codec.h"
#include "store/DataFile.h"
#include "store/RecordWriter.h"
#include "store/Items.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

// True when the text survives Shift-JIS unchanged: the encoder writes "?"
// for a character it has no code for (and a cell's undecodable byte reads
// as U+FFFD, which has none), so the "?" bytes must all be the text's own.
bool encodable(const QString& text, const Bytes& bytes) {
  return std::count(bytes.begin(), bytes.end(), '?') == text.count(u'?');
}

}  // namespace

ReformatResult reformatRange(Program& p, FormatKind kind, const QString& pattern) {
  ReformatResult res;
  if (!mayStartWholeFileOp(p)) return res;
  if (!checkWritable(p, false)) return res;  // rewritten in place
  saveREC(p);
  const CompiledPattern compiled(kind, pattern);
  if (pattern.isEmpty() || !compiled.valid()) return res;
  RecordStore& s = p.store;
  if (s.rangeMode == 0) {  // dropped while the window was open
    p.msgOK(QStringLiteral("範囲指定の上このメニュ－を選択して下さい。"), QStringLiteral("範囲の指定"));
    return res;
  }
  BusyScope busy(p);

  // A range marked upwards or leftwards is the same block.
  const int64_t first = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
  const int64_t last = std::min(std::max(s.rangeFirstREC, s.rangeLastREC), s.recordCount());
  const int firstItem = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
  const int lastItem = std::min(s.layout.itemCount, std::max(s.rangeFirstItem, s.rangeLastItem));
  res.ran = true;

  Bytes& row = s.recBuf(0);  // the working record
  RecordWriter written(p, s.file1);
  for (int64_t r = first; r <= last; ++r) {
    if (!getREC(p, s.file1, r, row)) break;
    bool changed = false;
    for (int i = firstItem; i <= lastItem; ++i) {
      const FormatOutcome out = compiled.formatCell(getItem1(p, i));
      if (out.status != FormatStatus::Ok) {
        ++res.notConvertible;
        continue;
      }
      const Bytes bytes = textToSjis(out.text);
      if (!encodable(out.text, bytes)) {
        ++res.unencodable;
        continue;
      }
      // A number or date cut short would be a different value.
      if (kind != FormatKind::Text && static_cast<int64_t>(bytes.size()) > s.layout.itemWidth[static_cast<size_t>(i)]) {
        ++res.tooLong;
        continue;
      }
      const Bytes before = itemBytes(p, row, i);
      setItem(p, out.text, i);
      ++res.rewritten;
      if (itemBytes(p, row, i) != before) changed = true;
    }
    if (!changed) continue;
    const size_t text = static_cast<size_t>(s.recLen - 2);
    Bytes rec = row.substr(0, text);
    rec.resize(text, ' ');
    rec += "\r\n";
    if (!written.put(r, rec)) break;  // the writer has told the user
  }
  written.flush();
  const QString kept = reformatKeptMessage(res);
  if (!kept.isEmpty()) p.msgOK(kept, QStringLiteral("データフォーマットの取得"));
  return res;
}

QString reformatKeptMessage(const ReformatResult& r) {
  QStringList lines;
  if (r.tooLong > 0)
    lines << QStringLiteral("書式に従った結果が項目幅を超えるため、%1個のセルを元のままにしました。").arg(r.tooLong);
  if (r.unencodable > 0)
    lines << QStringLiteral("シフトJISで表せない文字を含むため、%1個のセルを元のままにしました。").arg(r.unencodable);
  return lines.join(u'\r');
}

}  // namespace vok
