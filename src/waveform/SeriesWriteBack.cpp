/*
 * Takes a series' computed values back to the records it was read from, stored into an item by
 * writeBack or set out as text by rawListing. Both pass sameSource first, because a sample is
 * found again by its record number alone, and in another file that number would name a different
 * record. writeBack works in two passes: it collects and measures the texts, then rewrites the
 * records, so a too narrow item is refused before a value is stored.
 */
#include "waveform/SeriesWriteBack.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/Program.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RecordWriter.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Compared as plain text with SeriesState::file, case included. Drive "D" and path "\a.dat" give
// "D:\a.dat".
QString openFile(const Program& p) {
  return p.store.dataDrive.isEmpty() ? p.store.dataPath : p.store.dataDrive + u':' + p.store.dataPath;
}

void refuseOtherFile(Program& p) {
  beep();
  p.msgOK(QStringLiteral("グラフのﾃﾞｰﾀを読んだ時とﾌｧｲﾙまたはﾚｺｰﾄﾞ数が変わったため作業できません。グラフを作り直してください"),
          QStringLiteral("作業不能"));
}

// The records still those the series was read from: the same file, open,
// with the same number of records once the record being typed is in it.
bool sameSource(Program& p, const SeriesState& s, bool writes) {
  // The item number is held to the layout here because rawListing indexes itemWidth with it.
  if (!p.store.file1.isOpen() || openFile(p) != s.file || s.item > p.store.layout.itemCount) {
    refuseOtherFile(p);
    return false;
  }
  if (writes && !checkWritable(p, false)) return false;
  // Must precede recordCount(): counted before the save, a newly typed record would escape the
  // comparison.
  saveREC(p);
  if (p.store.recordCount() != s.fileRecords) {
    refuseOtherFile(p);
    return false;
  }
  return true;
}

// R(w, t): t right-aligned in w characters, a longer t keeping its end.
QString rightIn(int w, const QString& t) { return (QString(w, u' ') + t).right(w); }

// The span of the result (the view for kind 0, which has none).
std::pair<int64_t, int64_t> resultSpan(const SeriesState& s) {
  if (s.resultKind == 0) return {s.viewFirst, s.viewLast};
  return {s.spanFirst, s.spanLast};
}

// One value ready to store, made in writeBack's first pass and used in its second.
struct Entry {
  int64_t rec;
  QString text;
};

// The item number the values go into (kinds 2 to 4); 0 when cancelled.
int askTarget(Program& p, const SeriesState& s) {
  for (;;) {
    p.dlgCode = 99;  // the item list answers into the question (Ctrl+L)
    const QString answer = p.inputTin(
        QStringLiteral("計算ﾃﾞｰﾀを記入します。記入項目を指定してください。ctrl+Lで項目参照できます。なお、項目幅､十分大きくしてください(｢表ﾃﾞｻﾞｲﾝ変更｣-｢項目幅変更｣で調整可)｡"),
        QStringLiteral("記入項目番号の指定"), numText(static_cast<long long>(p.store.curItem)));
    p.dlgCode = 0;
    if (answer.trimmed().isEmpty()) return 0;
    const double v = Val(answer);
    // Tested before rounding, so 0.6 is refused and not taken as 1. The negated form also turns
    // away a NaN.
    if (!(v >= 1 && v <= p.store.layout.itemCount)) {
      beep();
      continue;
    }
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives item 2. Declining
    // the overwrite below asks for an item again and does not cancel.
    const int t = static_cast<int>(std::nearbyint(v));
    // The series' own item, however its number is written.
    if (t == s.item &&
        p.msgOKCAN(QStringLiteral("現データ上に上書きします。元に戻す事はできません"), QStringLiteral("上書きの確認")) != 1)
      continue;
    return t;
  }
}

}  // namespace

WriteBackEnd writeBack(Program& p, const SeriesState& s) {
  if (s.resultKind < 1 || s.resultKind > 4) return WriteBackEnd::Nothing;
  // Asked before sameSource, which already saves the record being typed.
  if (!mayStartWholeFileOp(p)) return WriteBackEnd::Refused;
  if (!sameSource(p, s, true)) return WriteBackEnd::Refused;
  const auto [first, last] = resultSpan(s);
  int target = s.item;
  if (s.resultKind == 1) {
    if (p.msgOKCAN(QStringLiteral("計算ﾃﾞｰﾀを記入します。倍精度記述のため､項目幅､十分大きくしてください(｢表ﾃﾞｻﾞｲﾝ変更｣-｢項目幅変更｣で調整可)｡なお記入数値である事示すため右端に*が付加されます"),
                   QStringLiteral("注意")) != 1)
      return WriteBackEnd::Cancelled;
  } else {
    target = askTarget(p, s);
    if (target == 0) return WriteBackEnd::Cancelled;
  }

  std::vector<Entry> entries;
  int need = 0;
  // i counts samples of the series, while spec counts from 1 at the start of the span: with first
  // = 101, sample 101 has spec(1).
  for (int64_t i = first; i <= last; ++i) {
    const double v = s.spec(i - first + 1);
    // Only the completed samples; no value where the result has none.
    if ((s.resultKind == 1 && s.present(i)) || isMissing(v)) continue;
    // With rowBase 10, sample 3 goes to record 13. The "*" is part of the measured text, so "1.5*"
    // needs a width of 4.
    Entry e{s.rowBase + i, numText(v).trimmed() + u'*'};
    need = std::max(need, sjisLen(e.text));
    entries.push_back(std::move(e));
  }
  const int width = p.store.layout.itemWidth[static_cast<size_t>(target)];
  // The widest text decides: lengths 4 and 7 against a width of 6 refuse the whole operation, and
  // the message names 7.
  if (need > width) {
    beep();
    p.msgOK(QStringLiteral("記入する値が項目幅に入りません。項目") + numText(static_cast<long long>(target)) +
                QStringLiteral("の幅を") + numText(static_cast<long long>(need)) +
                QStringLiteral("以上にしてから記入してください"),
            QStringLiteral("項目幅不足"));
    return WriteBackEnd::Refused;
  }
  {
    // The inner block has the writer destroyed first and the busy scope after it, both before
    // refreshALL runs.
    BusyScope busy(p);
    RecordWriter out(p, p.store.file1);
    Bytes row;
    for (const Entry& e : entries) {
      if (!getREC(p, p.store.file1, e.rec, row)) break;
      storeItemBytes(p, row, target, textToSjis(e.text));
      if (!out.put(e.rec, row)) break;
    }
  }
  p.refreshALL(1);
  return WriteBackEnd::Written;
}

std::optional<QString> rawListing(Program& p, const SeriesState& s) {
  const int kind = s.resultKind;
  if (kind < 0 || kind > 4) return std::nullopt;
  // A listing passes false and so skips the writable check, but sameSource still saves the record
  // being typed.
  if (refuseWhenBusy(p) || !sameSource(p, s, false)) return std::nullopt;
  const int W = p.store.layout.itemWidth[static_cast<size_t>(s.item)];
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  switch (kind) {
    case 0:
      text = QStringLiteral("行番号 ") + rightIn(W, QStringLiteral("data")) + u' ' + crlf;
      break;
    case 1:
      text = QStringLiteral("行番号 ") + rightIn(W, QStringLiteral("data")) + u' ' + QStringLiteral("補完値") + crlf;
      break;
    case 2:
      text = QStringLiteral("移動平均 w=") + s.resultSuffix + crlf + QStringLiteral("  行番号 ") +
             rightIn(W, QStringLiteral(" data")) + u' ' + QStringLiteral("  修正値 ") + crlf;
      break;
    case 3:
      text = QStringLiteral("スムージング") + s.resultSuffix + crlf + QStringLiteral("行番号 ") +
             rightIn(W, QStringLiteral("  data")) + u' ' + QStringLiteral("  修正値 ") + crlf;
      break;
    default:
      text = QStringLiteral("スムージング") + s.resultSuffix + crlf + QStringLiteral("　行番号 ") +
             rightIn(W, QStringLiteral(" data")) + u' ' + QStringLiteral(" 修正値 ") + crlf;
      break;
  }
  const auto [first, last] = resultSpan(s);
  Bytes row;
  for (int64_t i = first; i <= last; ++i) {
    const int64_t j = i - first + 1, r = s.rowBase + i;
    // A position past the end of waveData counts as 0.0 and is not read.
    const double data = j < static_cast<int64_t>(s.waveData.size()) ? s.waveData[static_cast<size_t>(j)] : 0.0;
    const double spec = s.spec(j);
    // Kinds 0 and 1 show a value just where the data is missing, kind 2 where both data and result
    // exist, kinds 3 and 4 on every row.
    bool shown = false;
    if (kind <= 1)
      shown = isMissing(data);
    else if (kind == 2)
      shown = !isMissing(data) && !isMissing(spec);
    else
      shown = true;
    getREC(p, r, row);
    // The record number takes 6 places: 42 gets four blanks before it, and 1234567 keeps its end,
    // 234567.
    text += rightIn(6, numText(static_cast<long long>(r)).trimmed()) + QStringLiteral("  ") +
            rightIn(W, trimHalfBlanks(itemText(p, row, s.item))) + QStringLiteral("  ") +
            (shown ? numText(spec) : QString()) + crlf;
  }
  return text;
}

}  // namespace vok
