#include "editing/ClipFile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "speech/frmAGENT.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// A number line of the clip file: one blank before and one after.
Bytes numLine(int64_t n) {
  Bytes s(1, ' ');
  s += std::to_string(n);
  s += " \r\n";
  return s;
}

// The speech and clipboard texts stop growing here: a copy of a whole large
// file would otherwise hold hundreds of megabytes twice over.
constexpr qsizetype kTextCap = 4'000'000;

void clearRange(Program& p) {
  RecordStore& s = p.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
}

void setClipboard(const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace

QString clipFilePath(const Program& p) { return p.appDir + QStringLiteral("VOKCLip"); }

void makeClipFile(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  BusyScope busy(p);
  makeClipFileCore(p);
}

void makeClipFileCore(Program& p) {
  RecordStore& s = p.store;
  if (s.rangeMode == 0) {
    p.msgOK(QStringLiteral("Alt+矢印またはshift+矢印でClip範囲を指定した上で本ﾒﾆｭｰを選択して下さい."),
            QStringLiteral("ｸﾘｯﾌﾟ範囲の指定"));
    return;
  }
  const int64_t firstRec = s.rangeFirstREC, lastRec = s.rangeLastREC;
  const int firstItem = std::max(0, s.rangeFirstItem);
  const int lastItem = std::min(s.rangeLastItem, s.layout.itemCount);
  QString spoken, table;

  showProgress(p, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ作成中"));
  FileRewrite out(clipFilePath(p), QString());
  bool ok = out.begin();
  bool stopped = false;
  if (ok) {
    Bytes head = numLine(lastRec >= firstRec ? lastRec - firstRec + 1 : 0);
    for (int64_t r = firstRec; r <= lastRec; ++r) head += numLine(r);
    head += numLine(lastItem >= firstItem ? lastItem - firstItem + 1 : 0);
    for (int i = firstItem; i <= lastItem; ++i) head += numLine(i);
    ok = out.append(head);
  }
  Bytes rec, line;
  for (int64_t r = firstRec; ok && r <= lastRec; ++r) {
    if (r % 10 == 0) p.progress->line(QStringLiteral("行") + numText(static_cast<long long>(r)));
    if (r % 10 == 0 || r == firstRec) p.processEvents();
    if (stopRequested(p)) {
      stopped = true;
      break;
    }
    rec = getREC(p, r);
    for (int i = firstItem; i <= lastItem; ++i) {
      Bytes cell = itemBytes(p, rec, i);
      // One cell is one line.
      std::replace(cell.begin(), cell.end(), '\r', ' ');
      std::replace(cell.begin(), cell.end(), '\n', ' ');
      line = "\"" + cell + "\"\r\n";
      ok = out.append(line);
      if (spoken.size() < kTextCap) {
        QString t = sjisToText(cell);
        spoken += t;
        table += t;
      }
    }
    if (table.size() < kTextCap) table += QStringLiteral("\r\n");
  }
  // A stopped copy keeps what it holds, as the counts say more than that.
  ok = ok && out.commit();
  closeProgress(p);
  if (!ok) reportRewriteFailure(p, out.error());
  keepUserClip(p);
  if (!stopped && ok) talkMain(p, spoken);
  clearRange(p);
  p.dispREC(s.curItem);
  if (p.talkLevel == 0 && ok) {
    if (p.talkOut == 1)
      agentSetText(p, table);
    else
      setClipboard(table);
  }
  // A copy that could not be written must stop the callers that would
  // remove the cells next.
  if (!ok) p.msgVar[0] = 1;
}

bool readClipFile(const QString& path, ClipBlock& out) {
  out = ClipBlock();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = f.readAll();
  std::vector<std::string_view> lines;
  std::string_view rest(all.constData(), static_cast<size_t>(all.size()));
  while (!rest.empty()) {
    size_t e = rest.find('\n');
    std::string_view l = rest.substr(0, e);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back(l);
    if (e == std::string_view::npos) break;
    rest.remove_prefix(e + 1);
  }
  size_t k = 0;
  auto number = [&](int64_t& v) {
    if (k >= lines.size()) return false;
    std::string t(lines[k++]);
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return false;
    char* end = nullptr;
    v = std::strtoll(t.c_str() + a, &end, 10);
    return end != t.c_str() + a;
  };
  int64_t v = 0;
  if (!number(v) || v < 0) return false;
  out.rows = v;
  for (int64_t r = 0; r < out.rows; ++r) {
    if (!number(v)) return false;
    out.recNos.push_back(v);
  }
  if (!number(v) || v < 0 || v > kMaxItems) return false;
  out.cols = static_cast<int>(v);
  for (int c = 0; c < out.cols; ++c) {
    if (!number(v)) return false;
    out.itemNos.push_back(static_cast<int>(v));
  }
  const size_t want = static_cast<size_t>(out.rows) * static_cast<size_t>(out.cols);
  while (out.cells.size() < want && k < lines.size()) {
    std::string_view l = lines[k++];
    size_t a = l.find('"');
    size_t b = l.rfind('"');
    if (a == std::string_view::npos)
      out.cells.emplace_back(l);
    else if (b == a)
      out.cells.emplace_back(l.substr(a + 1));
    else
      out.cells.emplace_back(l.substr(a + 1, b - a - 1));
  }
  out.complete = out.cells.size() == want;
  if (!out.complete && out.cols > 0) out.cells.resize(out.cells.size() / static_cast<size_t>(out.cols) * static_cast<size_t>(out.cols));
  return true;
}

}  // namespace vok
