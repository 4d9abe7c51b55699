/*
 * Computes row totals, column totals and formula values for the current cell, and prepares the
 * text and question for the caller, who does the asking and writing. Both totals gather a sum and
 * a span and then share report, which decides whether the result fits the item. The formula key
 * makes its own width decision. Widths are compared in Shift-JIS bytes.
 */
#include "editing/Totals.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "editing/Formula.h"
#include "editing/NumberText.h"
#include "platform/Codec.h"
#include "store/DataFile.h"
#include "store/Items.h"

namespace vok {

const QString kFormulaErrorText = QStringLiteral("式値入力記述式に誤りがあります");
const QString kFormulaErrorTitle = QStringLiteral("error in atai");
const QString kTooWideTitle = QStringLiteral("表示巾超過");

namespace {

// curItem must be a valid item number here; it is not checked.
int curWidth(const Program& p) { return p.store.layout.itemWidth[static_cast<size_t>(p.store.curItem)]; }

// The question and what OK hands over, once the sum and the span are known.
void report(Program& p, TotalOutcome& t, const QString& span, bool toClipboard) {
  // An infinite or NaN sum is refused before any text is made.
  if (!std::isfinite(t.sum)) {
    t.refused = true;
    return;
  }
  t.resultText = generalTextDouble(t.sum);
  const int width = curWidth(p);
  t.tooWide = sjisLen(t.resultText) > width;
  const QString sumLine = u'\r' + QStringLiteral("合計=") + t.resultText;
  const QString done = t.title + QStringLiteral("計算しました。");
  if (!t.tooWide)
    t.question = span + done +
                 (toClipboard ? QStringLiteral("クリップボードにコピーしますか？") : QStringLiteral("今のセルに記入しますか?")) +
                 sumLine;
  else
    t.question = done +
                 (toClipboard ? QStringLiteral("クリップボードへコピーしますか？")
                              : QStringLiteral("結果は規定の表示巾を越しています。今のセルに記入しますか?")) +
                 sumLine;
  // The clipboard gets the full number even when it is too wide; only the cell gets the cut form.
  t.okText = toClipboard || !t.tooWide ? t.resultText : cutToWidth(t.resultText, width);
}

template <class T>
std::pair<T, T> ordered(T a, T b) {
  return a > b ? std::pair<T, T>(b, a) : std::pair<T, T>(a, b);
}

}  // namespace

// The leading % marks a cut number and takes one place of the width: 123456 in width 4 becomes
// %123. A width of 0 still gives the % alone.
QString cutToWidth(const QString& text, int width) { return u'%' + text.left(std::max(0, width - 1)); }

TotalOutcome horizontalTotal(Program& p, bool toClipboard) {
  const RecordStore& s = p.store;
  TotalOutcome t;
  t.title = QStringLiteral("横合計");
  // Without a range the sum covers the items from 1 up to the one before the current; item 0
  // counts only when a range includes it.
  int first = 1, last = s.curItem - 1;
  QString span;
  if (s.rangeMode != 0) {
    std::tie(first, last) = ordered(s.rangeFirstItem, s.rangeLastItem);
    span = QStringLiteral("指定項目範囲(%1～ %2)の").arg(first).arg(last);
  } else {
    span = QStringLiteral("項目1～%1").arg(last);
  }
  for (int i = std::max(0, first); i <= std::min(last, s.layout.itemCount); ++i) t.sum += readNumber(getItemC(p, i));
  report(p, t, span, toClipboard);
  return t;
}

TotalOutcome verticalTotal(Program& p, bool toClipboard) {
  RecordStore& s = p.store;
  TotalOutcome t;
  t.title = QStringLiteral("縦合計");
  // Row 1 has no rows above it, and it is refused even when a range is set.
  if (s.curREC < 2) {
    t.refused = true;
    return t;
  }
  int64_t first = 1, last = s.curREC - 1;
  QString span;
  if (s.rangeMode != 0) {
    std::tie(first, last) = ordered(s.rangeFirstREC, s.rangeLastREC);
    span = QStringLiteral("指定行範囲(%1～ %2)の").arg(first).arg(last);
  } else {
    span = QStringLiteral("行1～%1").arg(last);
  }
  // Must come before the loop, which overwrites recBuf(0) with each row it reads.
  saveREC(p);
  last = std::min(last, s.recordCount());
  for (int64_t r = std::max<int64_t>(1, first); r <= last; ++r) {
    s.recBuf(0) = getREC(p, r);
    t.sum += readNumber(getItem1(p, s.curItem));
  }
  report(p, t, span, toClipboard);
  return t;
}

FormulaKeyOutcome formulaKeyValue(Program& p, const QString& formula) {
  FormulaKeyOutcome r;
  // True for an empty formula too, as 0 equals 0; the outcome then keeps its default kind.
  if (formula.count(u' ') == formula.size()) return r;
  saveREC(p);
  QString text = formula;
  const auto v = calcFormula(p, text);
  if (!v) {
    r.kind = FormulaKeyOutcome::Error;
    return r;
  }
  r.resultText = generalTextDouble(*v);
  const int width = curWidth(p);
  // The test is strict: a result of exactly the item's width counts as too wide, so 12345 in width
  // 5 is offered as %1234. The totals let such a result fit.
  if (sjisLen(r.resultText) < width) {
    r.kind = FormulaKeyOutcome::Fits;
    r.okText = r.resultText;
  } else {
    r.kind = FormulaKeyOutcome::TooWide;
    r.question = QStringLiteral("計算結果は規定の表示巾を越しています") + u'\r' + QStringLiteral("Sum=") + r.resultText;
    r.okText = cutToWidth(r.resultText, width);
  }
  return r;
}

}  // namespace vok
