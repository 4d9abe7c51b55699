/*
 * Correlates two groups of items by rank and writes one report entry per item pair. rsItems orders
 * the typed bounds, then hands runAnalysis two callbacks: a check that refuses bounds outside the
 * item list, and a block that reads the needed columns into memory and walks the pairs. Each pair
 * goes to writePair, which leaves the arithmetic to spearmanPair and lays out its lines. Both
 * callbacks work on rsItems' own locals by reference, so they must not outlive that call.
 */
#include "stats/correlation/SpearmanItems.h"

#include <cfloat>
#include <cmath>

#include "platform/Beep.h"
#include "stats/correlation/Spearman.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kItemsReadError =
    QStringLiteral("エラーが発生しました、数値以外のデータｃｆ.25％などが入っていないかなど確認してください");

// The values of items first..last in records range.first..range.last, one
// column per item, read once as single precision; false when one lies
// beyond it.
bool readColumns(Program& p, const RecordRange& range, int first, int last, std::vector<std::vector<double>>& cols) {
  // Column 0 belongs to item first, so item i sits at i - first: with items 3..7 read, item 5 is
  // column 2. Records form the outer loop, so each is fetched once and index j means the same
  // record in all columns.
  cols.assign(static_cast<size_t>(last - first + 1), {});
  for (int64_t rec = range.first; rec <= range.last; ++rec) {
    const Bytes row = getREC(p, rec);
    for (int i = first; i <= last; ++i) {
      bool overflow = false;
      // A cell that yields no number counts as 0 and so falls under the zero rule of the pair.
      const double v = cellNumber(itemText(p, row, i), &overflow).value_or(0);
      // The limit is tested before the narrowing, because converting a double beyond the float
      // range is undefined in C++.
      if (overflow || std::fabs(v) > FLT_MAX) return false;
      // Values that differ only beyond single precision become equal here and are ranked as ties.
      cols[static_cast<size_t>(i - first)].push_back(static_cast<double>(static_cast<float>(v)));
    }
  }
  return true;
}

// One item pair: the records left out for a 0, then the coefficients, n
// and CR, with t and p from 20 pairs on; every line ends.
void writePair(ResultsFile& out, const std::vector<double>& x, const std::vector<double>& y, bool useZeros) {
  // The listed number is the place within the range, counted from 1: in a run over records 11..20,
  // a 0 in record 13 is listed as 3. The list is written even when the pair is refused afterwards.
  if (!useZeros) {
    for (size_t j = 0; j < x.size(); ++j) {
      if (x[j] == 0 || y[j] == 0)
        out.print({ResultsFile::text(QStringLiteral("     Invalid (A) [0] Data Nr=")),
                   ResultsFile::num(static_cast<double>(j + 1))});
    }
  }
  // The columns go in unfiltered: spearmanPair drops the pairs with a 0 itself, according to
  // useZeros.
  const SpearmanPair s = spearmanPair(x, y, useZeros);
  if (!s.refusal.isEmpty()) {
    out.line(s.refusal);
    return;
  }
  out.print({ResultsFile::text(QStringLiteral("   Rs=")), ResultsFile::num(s.rs1),
             ResultsFile::text(QStringLiteral("  CONSISTENCY    ")), ResultsFile::text(QStringLiteral("     Rs=")),
             ResultsFile::num(s.rs2), ResultsFile::text(QStringLiteral("  CORRECTNESS"))});
  out.print({ResultsFile::text(QStringLiteral("   n=")), ResultsFile::num(s.n)});
  out.print({ResultsFile::text(QStringLiteral("  CR=")), ResultsFile::num(s.cr), ResultsFile::semi()});
  // Each of the three cases ends the entry with one out.line: empty below 20 pairs, t and p when
  // hasT is set, dashes when rs1 is exactly +-1 and t would be infinite.
  if (s.n < 20) {
    out.line(QString());
  } else if (s.hasT) {
    out.line(QStringLiteral(" t=") + withPoint(s.t, QStringLiteral("###0.#####")) + QStringLiteral(" p=") +
             withPoint(s.p, QStringLiteral("0.########")));
  } else {
    out.line(QStringLiteral(" t=---------- p=----------"));
  }
}

}  // namespace

RsItemsRun rsItems(Program& p, const RsItemsRequest& r, const AnalysisHooks& hooks) {
  RsItemsRun run;
  // Stored before the check, so the caller gets the ordered bounds even when the run is refused.
  run.bounds = orderedBounds(r.bounds);
  const int itemCount = p.store.layout.itemCount;
  const int64_t a = run.bounds[0], b = run.bounds[1], c = run.bounds[2], d = run.bounds[3];

  Analysis an;
  an.title = QStringLiteral("ｽﾍﾟｱﾏﾝ順位関係数");
  an.trailer = false;
  an.check = [&](const RecordRange& range) -> std::optional<AnalysisRefusal> {
    // The box numbers refer to the ordered bounds: 9 and 2 typed for group 1 become 2 and 9, and
    // with 5 items box 1 is refused, not box 0. The first bound out of range ends the test.
    for (int k = 0; k < 4; ++k) {
      const int64_t v = run.bounds[static_cast<size_t>(k)];
      if (v < 1 || v > itemCount) {
        run.refused = k;
        return AnalysisRefusal{QStringLiteral("1～") + QString::number(itemCount) +
                                   QStringLiteral("の範囲の項目番号を入力してください"),
                               QStringLiteral("不適当な項目番号です")};
      }
    }
    // The casts fit, since the loop above has limited the bounds to 1..itemCount. Overlapping
    // groups put an item into the list twice.
    std::vector<int> items;
    for (int64_t i = a; i <= b; ++i) items.push_back(static_cast<int>(i));
    for (int64_t i = c; i <= d; ++i) items.push_back(static_cast<int>(i));
    return valueRangeRefusal(p, items, range.first, range.last);
  };
  an.block = [&](ResultsFile& out, const RecordRange& range) {
    const RecordStore& s = p.store;
    out.print({ResultsFile::text(QStringLiteral("/Access File(A) Name:") + s.dataPath + QStringLiteral("/Record:")),
               ResultsFile::num(static_cast<double>(range.first)), ResultsFile::text(QStringLiteral(" ---- ")),
               ResultsFile::num(static_cast<double>(range.last))});
    out.line(QStringLiteral("/Access Item "));
    out.line(numberList(a, b));
    out.line(QStringLiteral("/Access another Item "));
    out.line(numberList(c, d));
    out.line(r.useZeros ? QStringLiteral("/Not Omissio 0") : QStringLiteral("/Omission 0 "));
    // Each column is read once; a group-2 item is read with group 1's
    // when the groups overlap.
    const int lo = static_cast<int>(std::min(a, c)), hi = static_cast<int>(std::max(b, d));
    // The span covers both groups and whatever lies between them: groups 1..2 and 8..9 read items
    // 1..9, and a value beyond range in item 5 ends the run too.
    std::vector<std::vector<double>> cols;
    if (!readColumns(p, range, lo, hi, cols)) {
      p.msgOK(kItemsReadError, QStringLiteral("エラー"));
      return AnalysisEnd::Failed;
    }
    const auto itemLine = [&](int64_t i) {
      out.print({ResultsFile::text(QStringLiteral("/ITEM ")), ResultsFile::num(static_cast<double>(i)),
                 ResultsFile::text(u':' + s.layout.itemName[static_cast<size_t>(i)])});
    };
    for (int64_t i = a; i <= b; ++i) {
      // Overlapping groups are not thinned out: 1..3 against 2..4 gives nine pairs, among them
      // item 2 with itself and both 2 with 3 and 3 with 2.
      for (int64_t k = c; k <= d; ++k) {
        // The pump goes first so that a stop requested since the last pair can be noticed before
        // the next one is computed.
        if (hooks.pump) hooks.pump();
        if (hooks.stopped()) {
          beep();
          return AnalysisEnd::Stopped;
        }
        if (hooks.tell)
          hooks.tell(QStringLiteral("/ITEM ") + QString::number(i) + u':' + s.layout.itemName[static_cast<size_t>(i)] +
                         QStringLiteral("/ITEM ") + QString::number(k) + u':' +
                         s.layout.itemName[static_cast<size_t>(k)] + QStringLiteral("　計算中．．．"),
                     QString());
        out.line(QString());
        itemLine(i);
        itemLine(k);
        writePair(out, cols[static_cast<size_t>(i - lo)], cols[static_cast<size_t>(k - lo)], r.useZeros);
        if (!out.ok()) return AnalysisEnd::Failed;
      }
    }
    return AnalysisEnd::Done;
  };
  const AnalysisRun done = runAnalysis(p, an, r.folder, r.fresh);
  run.end = done.end;
  run.path = done.path;
  // The mode is left as it was after a refusal, a stop or a failure.
  if (run.end == AnalysisEnd::Done) p.opMode.clear();
  return run;
}

}  // namespace vok
