#include "datatools/StringExtract.h"

#include <QFileInfo>

#include <string_view>

#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/EventPump.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/RecordWriter.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

}  // namespace

QString matchForm(const QString& text, bool caseSensitive) {
  QString t = trimHalfBlanks(text);
  return caseSensitive ? t : t.toUpper();
}

int findInRecord(const Program& p, const Bytes& rec, const QString& needle, int from, const MatchOptions& o) {
  const int last = o.allItems ? p.store.layout.itemCount : from;
  for (int i = std::max(from, 0); i <= last; ++i) {
    const QString t = matchForm(itemText(p, rec, i), o.caseSensitive);
    // An empty string is contained in every text: it finds the items that
    // hold anything.
    const bool hit = o.equals ? t == needle : (needle.isEmpty() ? !t.isEmpty() : t.contains(needle));
    if (hit) return i;
  }
  return -1;
}

bool openExtractOutput(Program& p, StringExtraction& x, const QString& path, bool keepLayout) {
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  x.out.close();
  x.outPath = path;
  if (!x.out.open(path.toStdString()) || !x.out.writable()) {
    x.out.close();
    p.msgOK(QStringLiteral("出力ﾌｧｲﾙが開けません,再度ﾌｧｲﾙ設定をチェｯｸして下さい"), QStringLiteral("出力ﾌｧｲﾙ異常"));
    return false;
  }
  const bool keep = keepLayout && x.out.size() > 0 && QFileInfo::exists(kFileNameForRead(path));
  if (!keep && !writeKfile(p, path)) {
    s.kfileFailed = false;
    x.out.close();
    p.msgOK(QStringLiteral("出力ﾌｧｲﾙが開けません,再度ﾌｧｲﾙ設定をチェｯｸして下さい"), QStringLiteral("出力ﾌｧｲﾙ異常"));
    return false;
  }
  x.outREC = outputCount(p, x) + 1;
  x.extCount = 0;
  x.workCnt = 0;
  x.found.clear();
  return true;
}

int64_t outputCount(const Program& p, const StringExtraction& x) {
  const int64_t len = x.out.size();
  return len <= 0 ? 0 : len / p.store.recLen;
}

bool writeFound(Program& p, StringExtraction& x, RecordWriter* w) {
  const int recLen = p.store.recLen;
  Bytes rec = x.found;
  rec.resize(static_cast<size_t>(recLen - 2), ' ');
  rec += "\r\n";
  if (!(w ? w->put(x.outREC, rec) : putREC(p, x.out, x.outREC, rec))) return false;
  ++x.outREC;
  ++x.extCount;
  x.found.clear();
  return true;
}

Advance takeFound(Program& p, StringExtraction& x, bool write) {
  RecordStore& s = p.store;
  saveREC(p);
  if (x.found.empty()) return Advance::Stay;
  if (!write) x.found.clear();
  else if (!writeFound(p, x)) return Advance::WriteFailed;
  placeCursor(p, s.curREC + 1, RecordRule::AtLeastFirst);
  return s.curREC > s.recordCount() ? Advance::EndOfFile : Advance::Next;
}

void showStopped(Program& p) {
  beep();
  loadWIN(p, p.store.curREC);
  SpeechOff quiet(p);
  p.dispREC(p.store.curItem);
  p.dispItemInfo();
}

PassEnd extractPass(Program& p, StringExtraction& x, const RecordTest& test, bool automatic, const PassHooks& h) {
  RecordStore& s = p.store;
  x.found.clear();
  // Found records go out a block at a time; a stop, a pause or the end
  // writes what was gathered before the pass returns.
  RecordWriter out(p, x.out);
  bool putFailed = false;
  auto finish = [&](PassEnd e) {
    if (out.flush() && !putFailed) return e;
    // Records counted as written that never reached the file are taken back.
    const int64_t counted = out.lost() - (putFailed ? 1 : 0);
    x.outREC -= counted;
    x.extCount -= counted;
    return PassEnd::WriteFailed;
  };
  // The count is taken anew when the pass reaches it: the file may grow
  // meanwhile.
  int64_t count = s.recordCount();
  while (s.curREC <= count || (out.flush(), s.curREC <= (count = s.recordCount()))) {
    p.events->poll();
    if (s.curREC % 10 == 0 && h.counter) h.counter(s.curREC);
    if (h.stop ? h.stop() : p.msgVar[0].toInt() == 1) {
      if (!h.stop) p.msgVar[0] = 0;
      return finish(PassEnd::Stopped);
    }
    Bytes& rec = s.recBuf(0);
    getREC(p, s.curREC, rec);
    const int item = test(rec);
    if (item >= 0) {
      s.curItem = item;
      ++x.workCnt;
      x.found = rec;
      if (h.hit) h.hit();
      if (!automatic) return finish(PassEnd::Hit);
      if (!writeFound(p, x, &out)) {
        putFailed = true;
        return finish(PassEnd::WriteFailed);
      }
      if (h.written) h.written();
    }
    placeCursor(p, s.curREC + 1, RecordRule::AtLeastFirst);
  }
  return finish(PassEnd::EndOfFile);
}

PassEnd searchPass(Program& p, StringExtraction& x, const QString& needle, const MatchOptions& o, bool automatic,
                   const PassHooks& h) {
  RecordStore& s = p.store;
  // A record whose bytes do not hold the string's bytes has no item that
  // holds it: such records are passed over without reading their items.
  // (Not when case is ignored and the string has letters, whose other case
  // has other bytes.)
  const Bytes bytes = textToSjis(needle);
  const bool prefilter = !bytes.empty() && (o.caseSensitive || needle.toLower() == needle);
  const RecordTest test = [&](const Bytes& rec) {
    if (prefilter && std::string_view(rec).substr(0, rec.size() >= 2 ? rec.size() - 2 : 0).find(bytes) == std::string_view::npos)
      return -1;
    // Every record is searched from its first item when all items are.
    return findInRecord(p, rec, needle, o.allItems ? 0 : s.curItem, o);
  };
  return extractPass(p, x, test, automatic, h);
}

QString endSearchPart(const Program& p, bool allItems) {
  return allItems ? QStringLiteral("全項目についての検索\n")
                  : QStringLiteral("項目") + numText(static_cast<long long>(p.store.curItem)) + QStringLiteral("の検索\n");
}

QString endResultPart(const StringExtraction& x) {
  if (x.workCnt == 0) return QStringLiteral("該当ありませんでした!");
  return numText(static_cast<long long>(x.workCnt)) + QStringLiteral("件あり、") +
         numText(static_cast<long long>(x.extCount)) + QStringLiteral("記録抽出しました");
}

QString endMessage(const Program& p, const StringExtraction& x, bool allItems) {
  return endSearchPart(p, allItems) + QStringLiteral("終了しました!\n") + endResultPart(x) +
         QStringLiteral("\n元のﾌｧｲﾙで作業しますか、抽出ﾌｧｲﾙにいきますか。元のﾌｧｲﾙの場合　はい　、抽出ﾌｧｲﾙの場合 いいえ "
                        "再検索の場合「ｷｬﾝｾﾙ」を押して下さい。\n<<<<<元のﾌｧｲﾙで作業しますか>>>>?");
}

bool switchToOutput(Program& p, const QString& path) {
  RecordStore& s = p.store;
  ParsedLayout parsed;
  // The layout first: when it cannot be read, nothing has been closed yet.
  if (!readKfileInto(p, path, parsed)) return false;
  const QString oldPath = s.dataPath, oldDrive = s.dataDrive;
  const ItemLayout oldLayout = s.layout;
  const std::vector<int> oldWidth0 = s.itemWidth0;
  const int oldClass = s.recClass;
  const int64_t oldREC = s.curREC;
  const int oldItem = s.curItem;
  const bool oldReadOnly = p.readOnlyShown;

  p.setReadOnlyLabel(false);
  s.layout = parsed.layout;
  for (int i = 0; i <= s.layout.itemCount; ++i) s.itemWidth0[static_cast<size_t>(i)] = s.layout.itemWidth[static_cast<size_t>(i)];
  s.recClass = parsed.recClass;
  s.recLen = 256 * s.recClass;
  s.dataPath = path;
  s.dataDrive.clear();
  if (!openDataFileSteps(p)) {
    // Back to the file that was open, as it was.
    s.dataPath = oldPath;
    s.dataDrive = oldDrive;
    s.layout = oldLayout;
    s.itemWidth0 = oldWidth0;
    s.recClass = oldClass;
    s.recLen = 256 * oldClass;
    openDataFileSteps(p);
    p.setReadOnlyLabel(oldReadOnly || s.file1.lockedElsewhere());
    s.curItem = oldItem;
    moveToRecord(p, oldREC, RecordRule::WithNewRecord, SaveFirst::No);
    p.msgOK(QStringLiteral("出力ﾌｧｲﾙが開けません,再度ﾌｧｲﾙ設定をチェｯｸして下さい"), QStringLiteral("出力ﾌｧｲﾙ異常"));
    return false;
  }
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  loadWIN(p, s.curREC);
  p.mainWindow->layoutChanged();
  p.setTitle();
  p.dispItemInfo();
  p.dispREC(s.curItem);
  return true;
}

}  // namespace vok
