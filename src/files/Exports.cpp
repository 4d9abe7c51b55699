/*
 * Turns stored records into export text and writes them to a file beside the data file. csvLine
 * and wpcText each convert one record by the item layout, while writeExport saves the pending
 * edit, reads the range in order, passes each record through the caller's line function and
 * commits at the end. Until that commit, a stop or an error abandons the new output.
 */
#include "files/Exports.h"

#include "platform/Beep.h"
#include "platform/FileCause.h"
#include "platform/Paths.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"

namespace vok {

QString exportName(const QString& dataPath, const QString& ext) {
  const QString folder = folderOf(dataPath);
  QString name = fileNameOf(dataPath);
  const int dot = name.lastIndexOf(u'.');
  // Only a dot after the first character starts an extension: with ".csv", "a.b.txt" becomes
  // "a.b.csv" and ".txt" becomes ".txt.csv".
  if (dot > 0) name = name.left(dot);
  return folder + name + ext;
}

// For widths 2 and 3, the record 7 a"b gives "7 ","a""b", and CR LF.
Bytes csvLine(std::string_view record, const ItemLayout& L) {
  Bytes out;
  out.reserve(record.size() + static_cast<size_t>(L.itemCount + 1) * 3 + 2);
  for (int i = 0; i <= L.itemCount; ++i) {
    // itemStart counts from 1, string positions from 0.
    const size_t start = static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1);
    const size_t width = static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]);
    std::string_view item = start < record.size() ? record.substr(start, width) : std::string_view();
    out += '"';
    // 0x22 is never the second byte of a double-byte character.
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    // A record that ends early is padded, so the field keeps its stored width. Doubled quotes do
    // not count towards it.
    if (item.size() < width) out.append(width - item.size(), ' ');
    out += "\",";
  }
  out += "\r\n";
  return out;
}

Bytes wpcText(std::string_view record, const ItemLayout& L, LineEnds ends) {
  const size_t end = static_cast<size_t>(L.itemStart[static_cast<size_t>(L.itemCount)] - 1 +
                                         L.itemWidth[static_cast<size_t>(L.itemCount)]);
  Bytes text(record.substr(0, std::min(end, record.size())));
  if (text.size() < end) text.append(end - text.size(), ' ');
  // This has to be tested before the cut below removes the blanks. With 6 bytes, "AB    " becomes
  // "AB" and CR LF, while "ABCDE " becomes "ABCDE" and the next record follows on the same line.
  const bool twoBlanks = text.size() >= 2 && text[text.size() - 1] == ' ' && text[text.size() - 2] == ' ';
  const size_t last = text.find_last_not_of(' ');
  text.resize(last == Bytes::npos ? 0 : last + 1);
  if (ends == LineEnds::Always || (ends == LineEnds::ByRecord && twoBlanks)) text += "\r\n";
  return text;
}

ExportEnd writeExport(Program& p, const QString& out, int64_t first, int64_t last,
                      const std::function<Bytes(std::string_view)>& line, const std::function<bool(int64_t)>& step) {
  RecordStore& s = p.store;
  saveREC(p);  // the export holds the last edit
  BusyScope busy(p);
  FileRewrite rw(out, QString());
  if (!rw.begin()) {
    beep();
    p.msgOK(outputRefusalWords(rw.error(), otherNameWords()), QStringLiteral("出力ﾌｧｲﾙが開けない"));
    return ExportEnd::Failed;
  }
  bool ok = true;
  // An empty range skips the loop but is still committed, giving a file without records.
  if (first <= last) {
    RecordReader rd(s.file1, s.recLen, first);
    for (int64_t r = first; r <= last && ok; ++r) {
      if (!step(r)) {
        rw.abandon();
        return ExportEnd::Stopped;
      }
      const char* rec = rd.next();
      ok = rec && rw.append(line(std::string_view(rec, static_cast<size_t>(s.recLen))));
    }
  }
  if (ok) ok = rw.commit();
  if (!ok) {
    // The error is taken before abandon(), so the message does not depend on what that call leaves
    // behind; 0 adds no cause.
    const int err = rw.error();
    rw.abandon();
    beep();
    p.msgOK(QStringLiteral("書き込み時にエラーが出ました。") + (err ? fileCause(err) : QString()),
            QStringLiteral("書き込みエラー"));
    return ExportEnd::Failed;
  }
  tellUnsyncedRewrite(p, out);
  return ExportEnd::Written;
}

}  // namespace vok
