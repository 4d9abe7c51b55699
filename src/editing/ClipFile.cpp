#include "editing/ClipFile.h"

#include <QFile>

#include <algorithm>

#include "platform/Beep.h"
#include "speech/ProgressPort.h"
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
  // A range marked upwards or leftwards copies the same block.
  const int64_t firstRec = std::min(s.rangeFirstREC, s.rangeLastREC);
  const int64_t lastRec = std::max(s.rangeFirstREC, s.rangeLastREC);
  const int firstItem = std::max(0, std::min(s.rangeFirstItem, s.rangeLastItem));
  const int lastItem = std::min(std::max(s.rangeFirstItem, s.rangeLastItem), s.layout.itemCount);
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
    // The current record as the window holds it, with the cells committed
    // into it but not yet written.
    const int64_t k = s.curREC - s.winTop + 1;
    rec = r == s.curREC && k >= 1 && k <= 300 ? s.recBuf(static_cast<int>(k)) : getREC(p, r);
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
  else tellUnsyncedRewrite(p, clipFilePath(p));
  keepUserClip(p);
  if (!stopped && ok) talkMain(p, spoken);
  clearRange(p);
  p.dispREC(s.curItem);
  if (p.talkLevel == 0 && ok) {
    if (p.talkOut == 1)
      agentSetText(p, table);
    else
      copyToClipboard(p, table);
  }
  // A copy that could not be written must stop the callers that would
  // remove the cells next.
  if (!ok) p.msgVar[0] = 1;
}

namespace {

std::string_view trimBlanksAndTabs(std::string_view l) {
  while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
  while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
  return l;
}

// A number line: blanks, an optional minus sign, digits, blanks; nothing
// else.
bool numberLine(std::string_view l, int64_t& v) {
  l = trimBlanksAndTabs(l);
  bool neg = false;
  if (!l.empty() && l.front() == '-') {
    neg = true;
    l.remove_prefix(1);
  }
  if (l.empty() || l.size() > 18) return false;
  int64_t n = 0;
  for (char c : l) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  v = neg ? -n : n;
  return true;
}

// A cell line: a quoted text, blanks around it allowed. The cell is what
// lies between the first and the last quote.
bool cellLine(std::string_view l, std::string_view& cell) {
  l = trimBlanksAndTabs(l);
  if (l.size() < 2 || l.front() != '"' || l.back() != '"') return false;
  cell = l.substr(1, l.size() - 2);
  return true;
}

}  // namespace

ClipRead readClip(const QString& path, ClipBlock& out) {
  out = ClipBlock();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return ClipRead::Missing;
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
  auto number = [&](int64_t& v) { return k < lines.size() && numberLine(lines[k++], v); };
  auto bad = [&] {
    out = ClipBlock();
    return ClipRead::BadHeader;
  };
  int64_t v = 0;
  // The record numbers are one line each, so more rows than lines cannot be.
  if (!number(v) || v < 0 || static_cast<uint64_t>(v) > lines.size()) return bad();
  out.rows = v;
  for (int64_t r = 0; r < out.rows; ++r) {
    if (!number(v)) return bad();
    out.recNos.push_back(v);
  }
  if (!number(v) || v < 0 || v > kMaxItems) return bad();
  out.cols = static_cast<int>(v);
  for (int c = 0; c < out.cols; ++c) {
    if (!number(v)) return bad();
    out.itemNos.push_back(static_cast<int>(v));
  }
  const size_t want = static_cast<size_t>(out.rows) * static_cast<size_t>(out.cols);
  ClipRead result = ClipRead::Whole;
  std::string_view cell;
  while (out.cells.size() < want && k < lines.size()) {
    if (!cellLine(lines[k++], cell)) {
      result = ClipRead::BadCells;
      break;
    }
    out.cells.emplace_back(cell);
  }
  // After the last cell only empty lines may follow.
  if (result == ClipRead::Whole)
    for (; k < lines.size(); ++k)
      if (!trimBlanksAndTabs(lines[k]).empty()) {
        result = ClipRead::BadCells;
        break;
      }
  if (result == ClipRead::Whole && out.cells.size() < want) result = ClipRead::Short;
  out.complete = out.cells.size() == want;
  if (!out.complete && out.cols > 0)
    out.cells.resize(out.cells.size() / static_cast<size_t>(out.cols) * static_cast<size_t>(out.cols));
  return result;
}

bool readClipFile(const QString& path, ClipBlock& out) {
  const ClipRead r = readClip(path, out);
  return r != ClipRead::Missing && r != ClipRead::BadHeader;
}

}  // namespace vok
