/*
 * Works out what the card view shows and asks from plain numbers, the layout and the clip file,
 * without touching a window. Nothing is kept between calls, so the caller brings the cursor, the
 * counts and the record last drawn.
 */
#include "views/CardLogic.h"

#include <algorithm>
#include <cmath>

#include "editing/ClipFile.h"
#include "platform/Codec.h"
#include "store/TextHelpers.h"

namespace vok {

CardPicture cardPicture(int64_t n, int64_t cur, int64_t lastDrawn) {
  CardPicture c;
  // One record or none gives a bare card. With n 10 and cur 8 the pile is thick and two bar levels
  // remain; on the new record n - cur is -1 and clamps to 0.
  if (n > 1) {
    c.pileTop = cur > 1;
    c.pileThick = cur > 4;
    c.barLevels = static_cast<int>(std::clamp<int64_t>(n - cur, 0, 4));
  }
  if (lastDrawn < cur) c.turn = PageTurn::Forwards;
  if (lastDrawn > cur) c.turn = PageTurn::Backwards;
  return c;
}

QString cardCaption(int64_t curREC) {
  return QStringLiteral("記録") + numText(static_cast<long long>(curREC)) + QStringLiteral("  vokカルクカード形式表示");
}

QString cardLabel(const Program& p) {
  const RecordStore& s = p.store;
  const QString mark = s.curREC > s.recordCount() ? QStringLiteral("新規!!") : QString();
  return mark + QStringLiteral("記録") + numText(static_cast<long long>(s.curREC)) + QLatin1Char(' ') +
         s.layout.itemName[0];
}

int cardTopRow(int curItem, int top, int itemCount) {
  // Item 10 with top 1 gives top 6, four rows above it. From item 16 of 20 on, the top stays at
  // 16.
  if (curItem > top + 4) top = curItem < itemCount - 4 ? curItem - 4 : itemCount - 4;
  if (curItem < top) top = std::max(1, curItem - 4);
  return std::max(1, top);
}

std::optional<int64_t> cardJumpTarget(const QString& answer, int64_t curREC, int64_t recordCount) {
  const QString a = toHankaku(answer).trimmed();
  double target = Val(a);
  if (a.startsWith(QLatin1Char('+')) || a.startsWith(QLatin1Char('-'))) target += static_cast<double>(curREC);
  if (!(target > 0)) return std::nullopt;
  // Halves go to the even neighbour, as the platform rounds.
  const double r = std::nearbyint(target);
  // Compared as a double before the cast, so a huge answer cannot overflow int64_t.
  if (r > static_cast<double>(recordCount)) return recordCount;
  return static_cast<int64_t>(r);
}

QString cardSpanText(const QString& word, int64_t first, int64_t last) {
  const QString a = word + numText(static_cast<long long>(first));
  if (first == last) return a;
  return a + QStringLiteral("から") + word + numText(static_cast<long long>(last)) + QStringLiteral("の範囲");
}

QString cardEraseQuestion(int64_t rec, int firstItem, int lastItem) {
  return cardSpanText(QStringLiteral("記録"), rec, rec) + QStringLiteral("に於ける、") +
         cardSpanText(QStringLiteral("項目"), firstItem, lastItem) +
         QStringLiteral(" のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります");
}

QString cardDeleteQuestion(int64_t rec) {
  return cardSpanText(QStringLiteral("記録"), rec, rec) +
         QStringLiteral("を　削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。");
}

bool cardClipText(const Program& p, QString& text) {
  ClipBlock b;
  if (readClip(clipFilePath(p), b) != ClipRead::Whole) return false;
  Bytes out;
  const size_t cols = static_cast<size_t>(b.cols);
  for (int64_t r = 0; r < b.rows; ++r) {
    // Cells lie row by row: with 3 columns, row 2 and column 1 (both from 0) are cell 7.
    for (size_t c = 0; c < cols; ++c) out += b.cells[static_cast<size_t>(r) * cols + c];
    out += "\r\n";
  }
  text = sjisToText(out);
  return true;
}

}  // namespace vok
