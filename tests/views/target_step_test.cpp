// The point of a pending item or record move stepped by key: the rules as
// one table, and what a step leaves in the program.
#include <gtest/gtest.h>

#include <deque>

#include "TestSupport.h"
#include "app/OpMode.h"
#include "platform/Beep.h"
#include "store/restructure_fixture.h"
#include "views/TargetStep.h"

namespace vok::test {
namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kH = 72, kJ = 74;

struct StepCase {
  const char* name;
  bool items;
  int64_t first, last, cursor, end;
  int key, shift;
  const char* answer;  // to the jump question
  TargetOutcome::Kind kind;
  int64_t point;       // the point after a published step
  int beeps;
};

TEST(TargetStep, TheRulesOfThePoint) {
  const StepCase cases[] = {
      // Items 2..4 from item 6: the zone 2..5 is passed over; then 0; then a beep at 0.
      {"items 2-4 left from 6", true, 2, 4, 6, 9, kLeft, 0, "", TargetOutcome::Published, 1, 0},
      {"items 2-4 left from 1", true, 2, 4, 1, 9, kLeft, 0, "", TargetOutcome::Published, 0, 0},
      {"items 2-4 left from 0", true, 2, 4, 0, 9, kLeft, 0, "", TargetOutcome::Refused, 0, 0},
      // Items 0..2 from 4: through the zone past item 0, a beep, and item 4.
      {"items 0-2 left from 4", true, 0, 2, 4, 9, kLeft, 0, "", TargetOutcome::Published, 4, 1},
      {"items 2-4 right from 1", true, 2, 4, 1, 9, kRight, 0, "", TargetOutcome::Published, 6, 0},
      {"right at the last item", true, 2, 4, 9, 9, kRight, 0, "", TargetOutcome::Refused, 0, 0},
      // No point after the block: refused, the point stays where it was.
      {"items 7-9 of 10 right from 6", true, 7, 9, 6, 10, kRight, 0, "", TargetOutcome::Refused, 0, 0},
      {"ctrl+left, items 0-2 of 9", true, 0, 2, 5, 9, kLeft, 2, "", TargetOutcome::Published, 3, 0},
      {"ctrl+left, items 0-9 of 9", true, 0, 9, 5, 9, kLeft, 2, "", TargetOutcome::Cancel, 0, 0},
      {"ctrl+right, items 1-9 of 9", true, 1, 9, 5, 9, kRight, 2, "", TargetOutcome::Cancel, 0, 0},
      {"ctrl+right, items 2-4 of 9", true, 2, 4, 5, 9, kRight, 2, "", TargetOutcome::Published, 9, 0},
      {"ctrl+h -2 from item 1", true, 5, 6, 1, 9, kH, 2, "-2", TargetOutcome::Published, 0, 0},
      {"ctrl+h into the block", true, 5, 6, 1, 9, kH, 2, "6", TargetOutcome::Refused, 0, 0},
      {"ctrl+h after the block", true, 5, 6, 1, 9, kH, 2, "7", TargetOutcome::Published, 7, 0},
      {"ctrl+h past the last", true, 5, 6, 1, 9, kH, 2, "99", TargetOutcome::Published, 9, 0},
      {"item keys: up means nothing", true, 2, 4, 6, 9, kUp, 0, "", TargetOutcome::None, 0, 0},
      // Records 3..5 of 10 from 2: 3..6 are passed over.
      {"records 3-5 down from 2", false, 3, 5, 2, 10, kDown, 0, "", TargetOutcome::Published, 7, 0},
      {"down from the last record", false, 3, 5, 10, 10, kDown, 0, "", TargetOutcome::Refused, 0, 0},
      {"down to the new record", false, 3, 9, 2, 10, kDown, 0, "", TargetOutcome::Published, 11, 0},
      {"down, block ends at the last", false, 9, 10, 8, 10, kDown, 0, "", TargetOutcome::Refused, 0, 0},
      {"up, records 1-2 from 4", false, 1, 2, 4, 10, kUp, 0, "", TargetOutcome::Published, 4, 1},
      {"up from record 1", false, 3, 5, 1, 10, kUp, 0, "", TargetOutcome::Refused, 0, 0},
      {"ctrl+up", false, 3, 5, 8, 10, kUp, 2, "", TargetOutcome::Published, 1, 0},
      // The candidate itself is tested, not the point as it stood.
      {"ctrl+up, record 1 on the block", false, 1, 3, 8, 10, kUp, 2, "", TargetOutcome::Refused, 0, 0},
      {"ctrl+down", false, 3, 5, 1, 10, kDown, 2, "", TargetOutcome::Published, 10, 0},
      {"ctrl+down, the last just after the block", false, 7, 9, 1, 10, kDown, 2, "", TargetOutcome::Refused, 0, 0},
      {"ctrl+down, the block reaches the last", false, 8, 10, 1, 10, kDown, 2, "", TargetOutcome::None, 0, 0},
      {"ctrl+j +3 from 4", false, 8, 9, 4, 20, kJ, 2, "+3", TargetOutcome::Published, 7, 0},
      {"ctrl+j 0", false, 8, 9, 4, 20, kJ, 2, "0", TargetOutcome::Published, 1, 0},
      {"ctrl+j 99 of 20", false, 8, 9, 4, 20, kJ, 2, "99", TargetOutcome::Published, 20, 0},
      {"ctrl+j into the block", false, 3, 5, 8, 20, kJ, 2, "4", TargetOutcome::Refused, 0, 0},
      {"record keys: left means nothing", false, 3, 5, 8, 20, kLeft, 0, "", TargetOutcome::None, 0, 0},
  };
  for (const StepCase& c : cases) {
    resetBeepCount();
    TargetFrame f;
    f.items = c.items;
    f.first = c.first;
    f.last = c.last;
    f.cursor = f.dest = c.cursor;
    f.end = c.end;
    QString asked;
    const TargetOutcome o = stepTarget(f, c.key, c.shift, [&](const QString&, const QString& title) {
      asked = title;
      return QString::fromUtf8(c.answer);
    });
    EXPECT_EQ(o.kind, c.kind) << c.name;
    if (c.kind == TargetOutcome::Published) {
      EXPECT_EQ(o.cursor, c.point) << c.name;
      EXPECT_EQ(o.dest, c.point) << c.name;
    }
    EXPECT_EQ(beepCount(), c.beeps) << c.name;
    if (c.key == kH) {
      EXPECT_EQ(asked, QStringLiteral("指定項目へ移動")) << c.name;
    } else if (c.key == kJ) {
      EXPECT_EQ(asked, QStringLiteral("指定記録へ移動")) << c.name;
    }
  }
}

// A step carried out on the program: the point, its description and the
// move-point window's key box; a refused step changes none of them.
TEST(TargetStep, PublishedAndRefusedStepsOnTheProgram) {
  Doc d({2, 2}, grid(8));
  RecordingWindows* w = installRecordingWindows(d.p);
  RecordStore& s = d.p.store;
  d.p.opMode = OpMode::moverecord;
  s.rangeMode = 2;
  s.rangeFirstREC = 2;
  s.rangeLastREC = 4;
  s.curREC = s.destREC = 5;
  loadWIN(d.p, 5);

  ASSERT_TRUE(moveTarget(d.p, kDown, 0));
  EXPECT_EQ(s.curREC, 6);
  EXPECT_EQ(s.destREC, 6);
  ASSERT_EQ(w->movePointTexts.size(), 1u);
  EXPECT_EQ(w->movePointTexts.back(), QStringLiteral("移動記録：記録 2～ 4 を　記録 6の前に"));
  EXPECT_EQ(w->movePointFocus, 1);

  // Up passes over the zone 2..5 to record 1.
  moveTarget(d.p, kUp, 0);
  EXPECT_EQ(s.destREC, 1);
  EXPECT_EQ(s.curREC, 1);
  const size_t texts = w->movePointTexts.size();
  d.beeps = 0;
  moveTarget(d.p, kUp, 0);  // refused at record 1
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(s.destREC, 1);
  EXPECT_EQ(w->movePointTexts.size(), texts);

  // Item keys do nothing in a record move.
  EXPECT_FALSE(moveTarget(d.p, kLeft, 0));

  // Ctrl+Left with no item left cancels the pending move and the range.
  d.p.opMode = OpMode::moveitem;
  s.rangeMode = 3;
  s.rangeFirstItem = 0;
  s.rangeLastItem = 1;
  s.curItem = 1;
  s.destREC = 1;
  ASSERT_TRUE(moveTarget(d.p, kLeft, 2));
  EXPECT_TRUE(d.p.opMode.isEmpty());
  EXPECT_EQ(s.rangeMode, 0);
  EXPECT_EQ(w->movePointClosed, 1);
}

}  // namespace
}  // namespace vok::test
