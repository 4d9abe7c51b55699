/*
 * Works out where a pending move, or the point of a copy, goes when a key is pressed. targetFrame
 * reads block, cursor and limits from the program, and stepTarget turns them and the key into an
 * outcome without touching the program, apart from beeps and the jump question. moveTarget alone
 * applies the outcome: it stores the point, moves the cursor and then redraws. The block's own
 * zone is what the steps have to get past, and a free copy or move switches that zone off.
 */
#include "views/TargetStep.h"

#include <algorithm>

#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "platform/KeyCodes.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Jump.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

TargetOutcome published(int64_t cursor, int64_t dest) { return {TargetOutcome::Published, cursor, dest}; }
TargetOutcome refused() { return {TargetOutcome::Refused, 0, 0}; }

const QString kItemQuestion =
    QStringLiteral("第何項目に飛びますか？（なお、＋－付きで数値を指定すると、今の項目からの相対指定になります");
const QString kRecordQuestion =
    QStringLiteral("第何記録に飛びますか？（なお、＋－付きで数値を指定すると、今の記録からの相対指定になります");

// Items: the zone is first..last + 1, the points that leave the block where
// it is. Item 0 is the lowest point, itemCount the highest.
TargetOutcome itemStep(const TargetFrame& f, int key, int shift,
                       const std::function<QString(const QString&, const QString&)>& ask) {
  // With items 3 to 5 marked the zone is 3 to 6, since putting them before item 6 leaves them in
  // place. Single steps use this wide test; the jumps use the narrower inBlock.
  const auto inZone = [&](int64_t x) { return !f.free && x >= f.first && x <= f.last + 1; };
  const auto inBlock = [&](int64_t x) { return !f.free && x >= f.first && x <= f.last; };
  const bool ctrl = shift == 2;
  if (key == kLeft && !ctrl) {
    int64_t d = f.cursor - 1;
    if (d < 0) return refused();
    // From 7 with block 3 to 5 the step passes 6, 5, 4 and 3 and lands on 2. With block 0 to 2 and
    // the cursor on 4 there is nothing to the left, so the point returns to 4 with a beep but
    // still counts as published.
    while (inZone(d)) {
      d -= 1;
      if (d < 0) {
        // Nothing left of the block: the first point after it.
        beep();
        d = f.last + 2;
        break;
      }
    }
    return published(d, d);
  }
  if (key == kRight && !ctrl) {
    int64_t d = f.cursor + 1;
    if (d > f.end) return refused();
    // The test matters only when the step enters the zone. Past it, last + 2 is below the end, so
    // the loop cannot run beyond the last item.
    while (inZone(d)) {
      if (f.last >= f.end - 2) return refused();
      d += 1;
    }
    return published(d, d);
  }
  // If the block covers the last item, the point goes just before the block: items 4 to 10 of 10
  // give 3. When that leaves 0 or less, the move is given up.
  if (key == kRight && ctrl) {
    int64_t c = f.end;
    if (inBlock(c)) c = f.first - 1;
    if (c > 0 || f.free) return published(c, c);
    return {TargetOutcome::Cancel, f.cursor, f.dest};
  }
  // The mirror case: block 0 to 2 gives 3, and a block that leaves no point below the last item
  // cancels.
  if (key == kLeft && ctrl) {
    int64_t c = 0;
    if (inBlock(c)) c = f.last + 1;
    if (c < f.end || f.free) return published(c, c);
    return {TargetOutcome::Cancel, f.cursor, f.dest};
  }
  if (key == kH && ctrl) {
    int64_t t = readJump(ask(kItemQuestion, QStringLiteral("指定項目へ移動")), f.cursor);
    // Limited first and tested afterwards, so an answer beyond the end counts as the last item and
    // is refused if the block covers it.
    t = std::clamp<int64_t>(t, 0, f.end);
    if (inBlock(t)) return refused();
    return published(t, t);
  }
  // An outcome of None, which lets moveTarget try the other axis.
  return {};
}

// Records: the zone is first..last + 1; record 1 is the lowest point, the
// new record after the last (end + 1) the highest.
TargetOutcome recordStep(const TargetFrame& f, int key, int shift,
                         const std::function<QString(const QString&, const QString&)>& ask) {
  const auto inZone = [&](int64_t x) { return !f.free && x >= f.first && x <= f.last + 1; };
  const auto inBlock = [&](int64_t x) { return !f.free && x >= f.first && x <= f.last; };
  const bool ctrl = shift == 2;
  const int64_t n = f.end;
  if (key == kUp && !ctrl) {
    int64_t d = f.cursor - 1;
    if (d < 1) return refused();
    while (inZone(d)) {
      d -= 1;
      if (d < 1) {
        beep();
        d = f.last + 2;
        break;
      }
    }
    return published(d, d);
  }
  if (key == kDown && !ctrl) {
    if (f.cursor >= n) return refused();
    int64_t d = f.cursor + 1;
    // The walk may end on the new record: with 10 records and block 7 to 9, a step down from 6
    // passes 7 to 10 and lands on 11. A block that includes the last record has no such point and
    // is refused.
    while (inZone(d)) {
      if (f.last >= n) return refused();
      d += 1;
    }
    return published(d, d);
  }
  if (key == kUp && ctrl) {
    if (f.first == 0 && !f.free) return refused();
    if (inZone(1)) return refused();
    return published(1, 1);
  }
  if (key == kDown && ctrl) {
    // Gives None instead of a refusal, so there is no beep and moveTarget reports the key as
    // unused.
    if (f.last >= n && !f.free) return {};
    if (inZone(n)) return refused();
    return published(n, n);
  }
  // A page is not carried over the block: landing on it is refused. From record 90 of 100 with a
  // page of 29 the result is 100.
  if ((key == kPageUp || key == kPageDown) && shift == 0) {
    const int64_t t = key == kPageUp ? std::max<int64_t>(1, f.cursor - f.page)
                                     : std::min<int64_t>(std::max<int64_t>(n, 1), f.cursor + f.page);
    if (inBlock(t)) return refused();
    return published(t, t);
  }
  if (key == kJ && ctrl) {
    int64_t t = readJump(ask(kRecordQuestion, QStringLiteral("指定記録へ移動")), f.cursor);
    // The upper limit is kept at 1 or more because std::clamp needs it not to be below the lower
    // one, even in an empty file.
    t = std::clamp<int64_t>(t, 1, std::max<int64_t>(n, 1));
    if (inBlock(t)) return refused();
    return published(t, t);
  }
  return {};
}

}  // namespace

TargetOutcome stepTarget(const TargetFrame& f, int key, int shift,
                         const std::function<QString(const QString&, const QString&)>& ask) {
  return f.items ? itemStep(f, key, shift, ask) : recordStep(f, key, shift, ask);
}

// itemAxis counts only for a free copy or move. Otherwise opMode picks the axis, and anything but
// moveitem is read as records.
TargetFrame targetFrame(const Program& p, bool itemAxis) {
  const RecordStore& s = p.store;
  TargetFrame f;
  f.free = p.opMode == OpMode::copy || p.opMode == OpMode::move;
  f.items = f.free ? itemAxis : p.opMode == OpMode::moveitem;
  f.page = s.winSize;
  if (f.items) {
    f.first = s.rangeFirstItem;
    f.last = s.rangeLastItem;
    f.cursor = s.curItem;
    f.end = s.layout.itemCount;
  } else {
    f.first = s.rangeFirstREC;
    f.last = s.rangeLastREC;
    f.cursor = s.curREC;
    f.end = s.recordCount();
  }
  f.dest = s.destREC;
  return f;
}

QString targetText(const Program& p, int64_t point) {
  const RecordStore& s = p.store;
  // The point passed in is not used here; the text takes the cursor instead, so the cursor must
  // already be moved.
  if (p.opMode == OpMode::copy || p.opMode == OpMode::move) {
    const bool move = p.opMode == OpMode::move;
    return (move ? QStringLiteral("ﾃﾞｰﾀ移動：行/列:") : QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:")) +
           QString::number(s.rangeFirstREC) + u'・' + QString::number(s.rangeFirstItem) + u'を' +
           QString::number(s.curREC) + u'・' + QString::number(s.curItem) +
           (move ? QStringLiteral("に移動") : QStringLiteral("にｺﾋﾟｰ"));
  }
  if (p.opMode == OpMode::moveitem)
    return QStringLiteral("移動項目：項目") + numText(static_cast<long long>(s.rangeFirstItem)) + QStringLiteral("～") +
           numText(static_cast<long long>(s.rangeLastItem)) + QStringLiteral(" を　項目") +
           numText(static_cast<long long>(point)) + QStringLiteral("の前に");
  return QStringLiteral("移動記録：記録") + numText(static_cast<long long>(s.rangeFirstREC)) + QStringLiteral("～") +
         numText(static_cast<long long>(s.rangeLastREC)) + QStringLiteral(" を　記録") +
         numText(static_cast<long long>(point)) + QStringLiteral("の前に");
}

bool moveTarget(Program& p, int key, int shift) {
  const bool block = p.opMode == OpMode::copy || p.opMode == OpMode::move;
  if (p.opMode != OpMode::moveitem && p.opMode != OpMode::moverecord && !block) return false;
  RecordStore& s = p.store;
  const auto ask = [&p](const QString& message, const QString& title) {
    return p.inputTin(message, title, QString());
  };
  TargetFrame f = targetFrame(p, true);
  TargetOutcome o = stepTarget(f, key, shift, ask);
  // A copy or move point takes the keys of both axes.
  if (block && o.kind == TargetOutcome::None) {
    f = targetFrame(p, false);
    o = stepTarget(f, key, shift, ask);
  }
  switch (o.kind) {
    case TargetOutcome::None:
      return false;
    case TargetOutcome::Refused:
      beep();
      return true;
    case TargetOutcome::Cancel:
      cancelRange(p);
      return true;
    case TargetOutcome::Published:
      break;
  }
  s.destREC = o.dest;
  if (f.items) {
    s.curItem = static_cast<int>(o.cursor);
  } else {
    // The record is saved before the cursor leaves it. An item step stays in the same record and
    // needs neither this nor the reload below.
    saveREC(p);
    // A record move point may stand past the new record.
    placeCursor(p, o.cursor, RecordRule::AtLeastFirst);
  }
  p.editing->setMovePointText(targetText(p, o.dest));
  if (!f.items) loadWIN(p, s.curREC);
  // Marks are drawn after the reload, so they match the rows now in the window, and the focus is
  // set last.
  rangeOp(p);
  p.editing->focusMovePoint();
  return true;
}

}  // namespace vok
