// The point keys of the move-point window on the program: where the point
// goes, what the window's point line says and when a key beeps, for every
// pending operation.
#include <gtest/gtest.h>

#include "app/OpMode.h"
#include "store/restructure_fixture.h"
#include "views/TargetStep.h"

namespace vok::test {
namespace {

// Presses one key per table row on a fresh document and compares the outcome with the row. The
// loop sets the pending operation, the marked block, the cursor and the destination, calls
// moveTarget once, then checks cursor, destination, beep count, last recorded point line and
// operation mode. An item move steps along the items, the other operations along the records, and
// that choice decides which cursor field is set and checked.
constexpr int kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kH = 72, kJ = 74;

struct KeyCase {
  const char* name;
  // Held by reference, so the string it is bound to must outlive the table.
  const QString& op;
  int64_t first, last;  // the block: items, or records for a record move (copies: records 1..2 x these items)
  int64_t point;        // the point before the key (item or record)
  int key, shift;
  const char* answer;   // to the jump question
  int64_t after;        // the point afterwards
  const char* text;     // the point line afterwards ("" when unchanged)
  int beeps;
};

// Eleven items (0..10), fifty records.
TEST(PointKeys, EveryOperationsPointSteps) {
  // Left from 7 with block 3-5 lands on 2, skipping 6 as well, since "before item 6" is where the
  // block already stands. Jumps in a copy are held to the record range: 10-20 gives 1 and 999
  // gives 50.
  const KeyCase cases[] = {
      {"items 3-5 from 7: left passes the block", OpMode::moveitem, 3, 5, 7, kLeft, 0, "", 2,
       "移動項目：項目 3～ 5 を　項目 2の前に", 0},
      {"items 3-5 from 1: left", OpMode::moveitem, 3, 5, 1, kLeft, 0, "", 0, "移動項目：項目 3～ 5 を　項目 0の前に", 0},
      {"items 3-5 at 0: left beeps", OpMode::moveitem, 3, 5, 0, kLeft, 0, "", 0, "", 1},
      {"items 0-2 from 4: left wraps to 4", OpMode::moveitem, 0, 2, 4, kLeft, 0, "", 4,
       "移動項目：項目 0～ 2 を　項目 4の前に", 1},
      {"items 7-9 of 10 from 6: right beeps", OpMode::moveitem, 7, 9, 6, kRight, 0, "", 6, "", 1},
      // The point shown is the point Enter takes.
      {"items 0-2: ctrl+left after the block", OpMode::moveitem, 0, 2, 5, kLeft, 2, "", 3,
       "移動項目：項目 0～ 2 を　項目 3の前に", 0},
      {"items 3-5: ctrl+h onto the block refused", OpMode::moveitem, 3, 5, 8, kH, 2, "4", 8, "", 1},
      {"items 3-5: ctrl+h full-width", OpMode::moveitem, 3, 5, 8, kH, 2, "１", 1,
       "移動項目：項目 3～ 5 を　項目 1の前に", 0},
      {"item move: up does nothing", OpMode::moveitem, 3, 5, 8, kUp, 0, "", 8, "", 0},
      {"item move: ctrl+j does nothing", OpMode::moveitem, 3, 5, 8, kJ, 2, "1", 8, "", 0},
      {"records 49-50: down before the block beeps", OpMode::moverecord, 49, 50, 48, kDown, 0, "", 48, "", 1},
      {"records 49-50: ctrl+down does nothing", OpMode::moverecord, 49, 50, 48, kDown, 2, "", 48, "", 0},
      {"records 20-22: pagedown onto the block", OpMode::moverecord, 20, 22, 2, kPageDown, 0, "", 2, "", 1},
      {"records 10-12: pageup stops at 1", OpMode::moverecord, 10, 12, 14, kPageUp, 0, "", 1,
       "移動記録：記録 10～ 12 を　記録 1の前に", 0},
      {"record move: left does nothing", OpMode::moverecord, 10, 12, 14, kLeft, 0, "", 14, "", 0},
      {"copy: ctrl+j +3", OpMode::copy, 1, 2, 10, kJ, 2, "+3", 13, "ﾃﾞｰﾀｺﾋﾟｰ：行/列:1・1を13・1にｺﾋﾟｰ", 0},
      {"copy: ctrl+j -20", OpMode::copy, 1, 2, 10, kJ, 2, "-20", 1, "ﾃﾞｰﾀｺﾋﾟｰ：行/列:1・1を1・1にｺﾋﾟｰ", 0},
      {"copy: ctrl+j 999", OpMode::copy, 1, 2, 10, kJ, 2, "999", 50, "ﾃﾞｰﾀｺﾋﾟｰ：行/列:1・1を50・1にｺﾋﾟｰ", 0},
      {"copy: ctrl+j blank", OpMode::copy, 1, 2, 10, kJ, 2, "", 1, "ﾃﾞｰﾀｺﾋﾟｰ：行/列:1・1を1・1にｺﾋﾟｰ", 0},
      {"copy: down onto the block", OpMode::copy, 1, 2, 1, kDown, 0, "", 2, "ﾃﾞｰﾀｺﾋﾟｰ：行/列:1・1を2・1にｺﾋﾟｰ", 0},
      {"copy: down at the last record", OpMode::copy, 1, 2, 50, kDown, 0, "", 50, "", 1},
      {"move: pagedown", OpMode::move, 1, 2, 40, kPageDown, 0, "", 50, "ﾃﾞｰﾀ移動：行/列:1・1を50・1に移動", 0},
  };
  const QString kNone = QString();
  for (const KeyCase& c : cases) {
    Doc d(std::vector<int>(11, 1), std::vector<std::vector<std::string>>(50, std::vector<std::string>(11, "x")));
    RecordingWindows* w = installRecordingWindows(d.p);
    RecordStore& s = d.p.store;
    // The page rows rest on this height: 2+20 is 22, inside block 20-22, so that key is refused,
    // while 40+20 is held at 50 and 14-20 at 1.
    s.winSize = 20;
    d.p.opMode = c.op;
    const bool records = c.op != OpMode::moveitem;
    const bool block = c.op == OpMode::copy || c.op == OpMode::move;
    if (block) {
      s.rangeMode = 1;
      // Copy and move rows take this fixed block, records 1 to 2 of item 1, and not the row's
      // first and last.
      s.rangeFirstREC = 1;
      s.rangeLastREC = 2;
      s.rangeFirstItem = s.rangeLastItem = 1;
      s.curREC = c.point;
      s.curItem = 1;
    } else if (records) {
      s.rangeMode = 2;
      s.rangeFirstREC = c.first;
      s.rangeLastREC = c.last;
      s.curREC = c.point;
    } else {
      s.rangeMode = 3;
      s.rangeFirstItem = static_cast<int>(c.first);
      s.rangeLastItem = static_cast<int>(c.last);
      s.curItem = static_cast<int>(c.point);
    }
    // The destination starts level with the cursor, and it holds an item number during an item
    // move.
    s.destREC = c.point;
    // Queued even where no question is expected: the ctrl+j item row supplies "1" and must still
    // stay at 8.
    d.tinAnswers.push_back(QString::fromUtf8(c.answer));
    // Cleared last, so that only beeps of the key itself are counted.
    d.beeps = 0;
    moveTarget(d.p, c.key, c.shift);
    const int64_t point = records ? s.curREC : s.curItem;
    EXPECT_EQ(point, c.after) << c.name;
    EXPECT_EQ(s.destREC, c.after) << c.name;
    EXPECT_EQ(d.beeps, c.beeps) << c.name;
    if (*c.text) {
      // back() on an empty list is undefined, so this has to be an ASSERT; a failure also ends the
      // test before the remaining rows.
      ASSERT_FALSE(w->movePointTexts.empty()) << c.name;
      EXPECT_EQ(w->movePointTexts.back(), QString::fromUtf8(c.text)) << c.name;
    } else {
      // An empty text demands that no point line was sent at all, not that a blank one was.
      EXPECT_TRUE(w->movePointTexts.empty()) << c.name;
    }
    EXPECT_EQ(d.p.opMode, c.op) << c.name;
  }
}

}  // namespace
}  // namespace vok::test
