/*
 * Lets the keyboard mark a range: keys move the cursor, and the far end of the range follows it.
 * rangeWindowKeyDown only moves the cursor and returns a RangeKey telling its caller what
 * happened; rangeFollow then sets the end from the cursor and redraws. The first corner stays
 * fixed meanwhile, so the stored bounds may run backwards until confirmRangeBounds orders them,
 * and code that reads them must allow for that. The remaining functions build the texts for
 * status, reading and guidance.
 */
#include "views/RangeWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "platform/Codec.h"
#include "platform/KeyCodes.h"
#include "speech/CellSpeech.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Jump.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString num(long long n) { return QString::number(n); }

// At least 1 even for an empty file, so that clamping to 1..lastRecord always has a valid
// interval.
int64_t lastRecord(const Program& p) { return std::max<int64_t>(p.store.recordCount(), 1); }

// The current cell's text for the readings, "ブランク" when blank.
QString cellText(Program& p) {
  const RecordStore& s = p.store;
  // The record's place in the loaded window, counted from 1: with winTop 101 and curREC 105 it is
  // 5. Outside 1..300 the cell is not read and counts as blank.
  const int64_t k = s.curREC - s.winTop + 1;
  QString d;
  if (k >= 1 && k <= 300 && s.curItem >= 0 && s.curItem <= s.layout.itemCount) d = getItemC(p, s.curItem).trimmed();
  return d.isEmpty() ? QStringLiteral("ブランク") : d;
}

QString ask(Program& p, bool items) {
  return items ? p.inputTin(QStringLiteral("第何項目に飛びますか？（なお、＋－付きで数値を指定すると、今の項目からの相対指定になります"),
                            QStringLiteral("指定項目へ移動"), QString())
               : p.inputTin(QStringLiteral("第何記録に飛びますか？（なお、＋－付きで数値を指定すると、今の記録からの相対指定になります"),
                            QStringLiteral("指定記録へ移動"), QString());
}

}  // namespace

void rangeFollow(Program& p) {
  RecordStore& s = p.store;
  loadWIN(p, s.curREC);
  {
    // The guard lasts only to the end of this block, so showSelection below runs outside it.
    SpeechOff quiet(p);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.dispREC(s.curItem);
  }
  // The cursor may stand past the last record, but the range may not: with 20 records and the
  // cursor on 21, the corner is 20.
  const int64_t corner = std::clamp<int64_t>(s.curREC, 1, lastRecord(p));
  if (s.rangeMode == 1) {
    s.rangeLastREC = corner;
    s.rangeLastItem = s.curItem;
  } else if (s.rangeMode == 2) {
    s.rangeLastREC = corner;
  } else {
    // Reached for every mode but 1 and 2, so the caller must have set rangeMode before calling.
    // Only the last item moves here; the record bounds stay as they are.
    s.rangeLastItem = s.curItem;
  }
  showSelection(p, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem, rangeColour(s.rangeMode));
  {
    SpeechOff quiet(p);
    p.dispItemInfo(s.curREC, s.curItem, QString());
    p.dispREC(s.curItem);
  }
}

RangeKey rangeWindowKeyDown(Program& p, int key, int shift) {
  RecordStore& s = p.store;
  // An exact match: Ctrl with another modifier does not count as ctrl, and a combination such as
  // shift == 3 is tested by itself.
  const bool ctrl = shift == 2;
  // Counted before any key is handled, so a move that changes the record count does not shift the
  // limit used below.
  const int64_t n = lastRecord(p);
  if ((key == kS && shift == 3) || (key == kPageDown && shift == 1)) return RangeKey::Nothing;
  if (key == kInsert && ctrl) return RangeKey::ClipAndClear;
  if (key >= 96 && key <= 105 && ctrl) return RangeKey::Totals;
  switch (key) {
    case kDown:
      if (ctrl) {
        placeCursor(p, n, RecordRule::Existing);
      } else {
        nextREC(p, s.curItem);
        // No further than the last record as counted before the move.
        placeCursor(p, std::min(s.curREC, n), RecordRule::Existing);
      }
      return RangeKey::Moved;
    case kUp:
      if (ctrl) {
        s.idAuto = 0;
        moveToRecord(p, 1, RecordRule::Existing, SaveFirst::No);
      } else {
        prevREC(p, s.curItem);
      }
      return RangeKey::Moved;
    case kRight:
      if (ctrl)
        s.curItem = s.layout.itemCount;
      else
        nextItem(p);
      return RangeKey::Moved;
    case kLeft:
      if (ctrl)
        s.curItem = std::min(1, s.layout.itemCount);  // item 1, where the file has one
      else
        prevItem(p);
      return RangeKey::Moved;
    case kH:
      // Without Ctrl the key leaves the switch and ends as ClearBox, like any key that is not
      // handled.
      if (!ctrl) break;
      // The current item is passed as the base for signed answers, and the result is held to
      // 0..itemCount.
      s.curItem = static_cast<int>(std::clamp<int64_t>(readJump(ask(p, true), s.curItem), 0, s.layout.itemCount));
      return RangeKey::Jumped;
    case kJ: {
      if (!ctrl) break;
      const int64_t t = readJump(ask(p, false), s.curREC);
      // No record named: the cursor stays.
      if (t > 0) placeCursor(p, t, RecordRule::Existing);
      return RangeKey::Jumped;
    }
    case kT:
      if (shift != 3) break;
      // From item 3 this gives -2, which beeps and stops at item 0; from item 5 it lands on 0
      // without a beep.
      s.curItem -= 5;
      if (s.curItem < 0) {
        beep();
        s.curItem = 0;
      }
      return RangeKey::Moved;
    case kPageUp:
      if (shift != 0) break;
      // The beep is only a signal and the move is still requested. With winSize 25 the step is 12,
      // so from record 10 it beeps and asks for -2.
      if (s.curREC - s.winSize / 2 < 1) beep();
      placeCursor(p, s.curREC - s.winSize / 2, RecordRule::WithNewRecord);
      return RangeKey::Moved;
    case kPageDown: {
      if (shift != 0) break;
      int64_t to = s.curREC + s.winSize / 2;
      // A record range stops two short of the last record.
      if (s.rangeMode == 2) to = std::min(to, n - 2);
      placeCursor(p, to, RecordRule::Existing);
      return RangeKey::Moved;
    }
    default:
      break;
  }
  return RangeKey::ClearBox;
}

QString rangeStatusText(Program& p) {
  const RecordStore& s = p.store;
  const QString d = QStringLiteral("．今のセルデータは") + cellText(p);
  // Bounds are spoken as stored, so a range drawn upwards reads from the higher number to the
  // lower. A mode other than 1 to 3 gives an empty text.
  switch (s.rangeMode) {
    case 1:
      return QStringLiteral("ｷﾞｮｳ") + num(s.curREC) + QStringLiteral(" ｺｳﾓｸ") + num(s.curItem) + QStringLiteral(" ") +
             QStringLiteral(".ﾀｲｶｸ") + QStringLiteral("ﾊﾝｲ指定中") + d + QStringLiteral("．ｷﾞｮｳ") + num(s.rangeFirstREC) +
             QStringLiteral("から") + num(s.rangeLastREC) + QStringLiteral(" および") + QStringLiteral(".ｺｳﾓｸ") +
             num(s.rangeFirstItem) + QStringLiteral("から") + num(s.rangeLastItem) + QStringLiteral("のﾀｲｶｸﾊﾝｲ指定ずみ");
    case 2:
      return QStringLiteral("ｷﾞｮｳ") + num(s.curREC) + QStringLiteral(".ｷﾞｮｳ") + QStringLiteral("ﾊﾝｲ指定中") + d +
             QStringLiteral("．ｷﾞｮｳ") + num(s.rangeFirstREC) + QStringLiteral("から") + num(s.rangeLastREC) +
             QStringLiteral("指定ずみ");
    case 3:
      return QStringLiteral("ｺｳﾓｸ") + num(s.curItem) + QStringLiteral(".ｺｳﾓｸ") + QStringLiteral("ﾊﾝｲ指定中") + d +
             QStringLiteral("．ｺｳﾓｸ") + num(s.rangeFirstItem) + QStringLiteral("から") + num(s.rangeLastItem) +
             QStringLiteral("指定ずみ");
    default:
      return QString();
  }
}

QString blockReadingText(Program& p) {
  RecordStore& s = p.store;
  // The bounds are sorted locally and the store's range is left alone. An unset range of 0 to 0
  // gives first 1 and last 0, so the loop does not run and the text is empty.
  const int64_t first = std::max<int64_t>(std::min(s.rangeFirstREC, s.rangeLastREC), 1);
  const int64_t last = std::max(s.rangeFirstREC, s.rangeLastREC);
  const int lo = std::clamp(std::min(s.rangeFirstItem, s.rangeLastItem), 0, s.layout.itemCount);
  const int hi = std::clamp(std::max(s.rangeFirstItem, s.rangeLastItem), 0, s.layout.itemCount);
  const ItemLayout& L = s.layout;
  const size_t start = static_cast<size_t>(std::max(0, L.itemStart[static_cast<size_t>(lo)] - 1));
  // One byte span covers everything from the first item's start to the last item's end. If the
  // first starts at 11 and the last starts at 21 with width 4, the offset is 10 and the length 21
  // + 4 - 11 = 14.
  const int len = L.itemStart[static_cast<size_t>(hi)] + L.itemWidth[static_cast<size_t>(hi)] - L.itemStart[static_cast<size_t>(lo)];
  Bytes out;
  for (int64_t r = first; r <= last; ++r) {
    // Uses the store's buffer -1 as working space, so whatever it held before is overwritten.
    s.recBuf(-1) = getREC(p, r);
    const Bytes& rec = s.recBuf(-1);
    out += textToSjis(QStringLiteral(" ｷﾞｮｳ") + num(r) + u' ');
    // A record that ends before the span adds only its row label; one that ends inside it adds the
    // bytes it has.
    if (start < rec.size() && len > 0) out += rec.substr(start, static_cast<size_t>(len));
    // Past the reading limit the reading ends, with the message once.
    if (out.size() > static_cast<size_t>(kReadingLimit)) return sjisToText(out) + kReadingOverflow;
  }
  return sjisToText(out);
}

QString rangeGuideText(const QString& caption) {
  return caption + QStringLiteral("。") +
         QStringLiteral("矢印操作、ctrl+矢印操作やctrl+Jなどの、ジャンプ操作で、範囲を指定ｼﾃｸﾀﾞｻｲ。");
}

bool confirmRangeBounds(Program& p, const std::array<QString, 4>& boxes) {
  RecordStore& s = p.store;
  std::array<double, 4> v{};
  // All four boxes are checked before the range is written, so a false return leaves the old
  // bounds in place. Boxes 0 and 1 are records, 2 and 3 items.
  for (size_t i = 0; i < 4; ++i) {
    bool overflow = false;
    v[i] = std::nearbyint(Val(boxes[i], &overflow));
    const double limit = i < 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int16_t>::max();
    // Tested after rounding, so 32767.4 passes as an item and 32768 does not. Refusing infinite
    // and oversized values here also keeps the integer casts below defined.
    if (overflow || !std::isfinite(v[i]) || std::fabs(v[i]) > limit) return false;
  }
  const int64_t n = lastRecord(p);
  auto rec = [&](double x) { return std::clamp<int64_t>(static_cast<int64_t>(x), 1, n); };
  auto item = [&](double x) { return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(x), 0, s.layout.itemCount)); };
  // Numbers within the limits but outside the file are clamped, not refused: with 20 records, 25
  // and 3 become 20 and 3, stored as 3 to 20.
  const int64_t a = rec(v[0]), b = rec(v[1]);
  const int c = item(v[2]), d = item(v[3]);
  s.rangeFirstREC = std::min(a, b);
  s.rangeLastREC = std::max(a, b);
  s.rangeFirstItem = std::min(c, d);
  s.rangeLastItem = std::max(c, d);
  return true;
}

}  // namespace vok
