// The range marks as numbers: the outline of a block on the sheet, the
// bounds the views are given, and what a drawing leaves in the range.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/OpMode.h"
#include "mainwindow/RangeMarks.h"
#include "store/restructure_fixture.h"
#include "views/ViewsPort.h"
#include "views/frmSHEETDraw.h"

namespace vok::test {
namespace {

// Thirty records of items 2, 3 and 4 bytes wide (starts 1, 3, 6); one byte
// 90 twips, one row 180; the window shows records 5..14.
struct MarksDoc : Doc {
  RecordingWindows* windows = installRecordingWindows(p);
  MarksDoc() : Doc({2, 3, 4}, grid(30)) {
    p.charW = 90;
    p.rowH = 180;
    p.store.winTop = 5;
    p.store.winSize = 10;
  }
};

TEST(RangeMarks, OutlineOnTheSheet) {
  MarksDoc d;
  struct Case {
    const char* name;
    int64_t first, last;
    int firstItem, lastItem;
    OutlineKind kind;
    int rangeMode;
    bool drawn;
    SheetRect r;
  } cases[] = {
      {"inside the window", 6, 8, 1, 2, OutlineKind::Source, 1, true, {180, 180, 640, 540}},
      {"from above the window into it", 2, 7, 0, 0, OutlineKind::Source, 1, true, {0, 0, 190, 540}},
      {"from inside past the bottom, not cut", 12, 20, 0, 0, OutlineKind::Source, 1, true, {0, 1260, 190, 1620}},
      {"over the whole window", 1, 20, 0, 0, OutlineKind::Source, 1, true, {0, 0, 190, 1800}},
      {"wholly above the window", 1, 3, 0, 0, OutlineKind::Source, 1, true, {0, 0, 190, 0}},
      {"starting below the window", 15, 16, 0, 0, OutlineKind::Source, 1, false, {}},
      {"a copy's landing block", 9, 9, 2, 2, OutlineKind::Target, 1, true, {450, 720, 370, 180}},
      {"a record move's bar", 6, 6, 0, 2, OutlineKind::Move, 2, true, {20, 200, 820, 30}},
      {"an item move's bar", 1, 30, 1, 1, OutlineKind::Move, 3, true, {200, 20, 30, 1800}},
  };
  for (const Case& c : cases) {
    d.p.store.rangeMode = c.rangeMode;
    MarkRequest m;
    m.firstREC = c.first;
    m.lastREC = c.last;
    m.firstItem = c.firstItem;
    m.lastItem = c.lastItem;
    const std::optional<SheetRect> r = sheetOutline(d.p, m, c.kind);
    ASSERT_EQ(r.has_value(), c.drawn) << c.name;
    if (!r) continue;
    EXPECT_EQ(r->left, c.r.left) << c.name;
    EXPECT_EQ(r->top, c.r.top) << c.name;
    EXPECT_EQ(r->width, c.r.width) << c.name;
    EXPECT_EQ(r->height, c.r.height) << c.name;
  }
}

TEST(RangeMarks, BoundsTheViewsAreGiven) {
  MarksDoc d;
  struct Case {
    int64_t first, last;
    int firstItem, lastItem;
    int64_t f, l;
    int fi, li;
  } cases[] = {
      {8, 6, 2, 1, 6, 8, 1, 2},    // each pair in order
      {0, 5, 0, 1, 1, 1, 0, 1},    // a first record of 0 outlines record 1 only
      {3, 40, 1, 9, 3, 30, 1, 2},  // the last record and item cut to the file's
  };
  for (const Case& c : cases) {
    const MarkRequest m = markBounds(d.p, c.first, c.last, c.firstItem, c.lastItem);
    EXPECT_EQ(m.firstREC, c.f);
    EXPECT_EQ(m.lastREC, c.l);
    EXPECT_EQ(m.firstItem, c.fi);
    EXPECT_EQ(m.lastItem, c.li);
  }
}

// A marking made upwards stays so while it is drawn on the sheet; where
// nothing is drawn the range takes the corrected order.
TEST(RangeMarks, WhatADrawingLeavesInTheRange) {
  MarksDoc d;
  RecordStore& s = d.p.store;
  auto mark = [&](int64_t f, int64_t l) {
    s.rangeMode = 1;
    s.rangeFirstREC = f;
    s.rangeLastREC = l;
    s.rangeFirstItem = 2;
    s.rangeLastItem = 0;
    showSelection(d.p, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem, kBlockColour);
  };
  mark(8, 6);
  EXPECT_EQ(s.rangeFirstREC, 8);
  EXPECT_EQ(s.rangeLastREC, 6);
  EXPECT_EQ(s.rangeFirstItem, 2);
  ASSERT_FALSE(d.windows->marks.empty());
  EXPECT_EQ(d.windows->marks.back().kind, QStringLiteral("show"));
  EXPECT_EQ(d.windows->marks.back().m.firstREC, 6);
  EXPECT_EQ(d.windows->marks.back().m.colour, 0xC0C0FFu);

  mark(20, 16);  // below the window
  EXPECT_EQ(s.rangeFirstREC, 16);
  EXPECT_EQ(s.rangeLastREC, 20);
  EXPECT_EQ(s.rangeFirstItem, 0);

  d.p.dispMode = 2;  // another view
  mark(8, 6);
  EXPECT_EQ(s.rangeFirstREC, 6);
  EXPECT_EQ(s.rangeLastREC, 8);
}

TEST(RangeMarks, RangeOpDrawsTheBlockAndThePoint) {
  MarksDoc d;
  RecordStore& s = d.p.store;
  auto& marks = d.windows->marks;
  // A block of 2 records x 2 items pending a copy: its landing block starts
  // at the cursor and has its size.
  d.p.opMode = OpMode::copy;
  s.rangeMode = 1;
  s.rangeFirstREC = 6;
  s.rangeLastREC = 7;
  s.rangeFirstItem = 0;
  s.rangeLastItem = 1;
  s.curREC = 9;
  s.curItem = 1;
  rangeOp(d.p);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].kind, QStringLiteral("show"));
  EXPECT_EQ(marks[1].kind, QStringLiteral("target"));
  EXPECT_EQ(marks[1].m.firstREC, 9);
  EXPECT_EQ(marks[1].m.lastREC, 10);
  EXPECT_EQ(marks[1].m.firstItem, 1);
  EXPECT_EQ(marks[1].m.lastItem, 2);
  EXPECT_EQ(marks[1].m.colour, 0x80FF80u);

  // A record move whose records lie more than half a window below the
  // point: the bar at the point, the records' outline hidden.
  marks.clear();
  d.p.opMode = OpMode::moverecord;
  s.rangeMode = 2;
  s.rangeFirstREC = 20;
  s.rangeLastREC = 22;
  s.destREC = s.curREC = 9;
  rangeOp(d.p);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].kind, QStringLiteral("move"));
  EXPECT_EQ(marks[0].m.firstREC, 9);
  EXPECT_EQ(marks[0].m.lastItem, 2);
  EXPECT_EQ(marks[0].m.colour, 0x00FF00u);
  EXPECT_EQ(marks[1].kind, QStringLiteral("hide"));

  // Closer: the records are outlined in red.
  marks.clear();
  s.rangeFirstREC = 12;
  s.rangeLastREC = 13;
  rangeOp(d.p);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].kind, QStringLiteral("show"));
  EXPECT_EQ(marks[1].m.colour, 0x0000FFu);
}

TEST(RangeMarks, CancelRangeDropsEverything) {
  MarksDoc d;
  RecordStore& s = d.p.store;
  d.p.opMode = OpMode::moveitem;
  s.rangeMode = 3;
  s.rangeFirstREC = 1;
  s.rangeLastREC = 30;
  s.rangeFirstItem = s.rangeLastItem = 1;
  cancelRange(d.p);
  EXPECT_TRUE(d.p.opMode.isEmpty());
  EXPECT_EQ(s.rangeMode, 0);
  EXPECT_EQ(s.rangeFirstREC, 0);
  EXPECT_EQ(s.rangeLastREC, 0);
  EXPECT_EQ(s.rangeLastItem, 0);
  EXPECT_EQ(d.windows->movePointClosed, 1);
  ASSERT_FALSE(d.windows->marks.empty());
  EXPECT_EQ(d.windows->marks.front().kind, QStringLiteral("hideAll"));
}

}  // namespace
}  // namespace vok::test
