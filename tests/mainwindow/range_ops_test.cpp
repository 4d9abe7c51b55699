// The keys on a marked range: the questions with their exact texts, what
// OK and Cancel leave in the file, the set-ups of the moves and copies with
// their points and refusals, and the read-only refusal before any question.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "app/OpMode.h"
#include "editing/EditingPort.h"
#include "mainwindow/RangeOps.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Windows virtual-key codes passed as plain ints, not Qt::Key values, because rangeOperationStep
// takes the key in that form.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;

// A document of the given item widths filled by grid(), with recording windows in place of the
// real ones, so a move's set-up can be read back from movePoints. The base is built before the
// member initialiser runs, so p is ready when installRecordingWindows uses it.
struct OpsDoc : Doc {
  RecordingWindows* windows = installRecordingWindows(p);
  OpsDoc(std::vector<int> widths, int records) : Doc(std::move(widths), grid(records)) {}
  // Writes the range straight into the store, bounds unsorted, so a test can pass 5, 3 to stand
  // for a range marked upwards. Mode 1 is a block of records by items, 2 is whole records, 3 is
  // whole items.
  void mark(int mode, int64_t f, int64_t l, int fi, int li) {
    RecordStore& s = p.store;
    s.rangeMode = mode;
    s.rangeFirstREC = f;
    s.rangeLastREC = l;
    s.rangeFirstItem = fi;
    s.rangeLastItem = li;
  }
  // Returns what the step returns: true when the key was taken, even if it ended in a refusal or a
  // Cancel, false when it is left to the caller. shift is a modifier mask, in which 2 is Ctrl.
  bool key(int k, int shift = 0, const QString& box = QString()) {
    return rangeOperationStep(p, k, shift, RangeFront::InputBox, box);
  }
  // Checks the four bounds as well as the mode, so bounds left over from an earlier range count as
  // not cleared. The operation mode is not part of it.
  bool cleared() const {
    const RecordStore& s = p.store;
    return s.rangeMode == 0 && s.rangeFirstREC == 0 && s.rangeLastREC == 0 && s.rangeFirstItem == 0 &&
           s.rangeLastItem == 0;
  }
};

TEST(RangeOps, QuestionsAndTheirTexts) {
  struct Case {
    const char* name;
    int mode;
    int64_t f, l;
    int fi, li;
    int key;
    const char* question;
  } cases[] = {
      {"record 5 alone", 2, 5, 5, 0, 2, kDelete,
       "記録 5を　削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。"},
      {"records 3 to 7", 2, 3, 7, 0, 2, kDelete,
       "記録 3から記録 7の範囲の記録を　削除し、以後のﾃﾞｰﾀを前に詰めます。削除部はクリップファイルになります｡なお記録数の多い場合は時間がかかります。"},
      {"block 3-7 by item 2", 1, 3, 7, 2, 2, kDelete,
       "記録 3から記録 7の範囲に於ける、項目 2 のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります"},
      {"items 1 to 2", 3, 1, 8, 1, 2, kDelete, "項目 1から項目 2の範囲の項目　を　削除します。復活はできません。"},
      {"items 6..4 inserted", 3, 1, 8, 6, 4, kInsert,
       "項目番号 4の位置に、 3 項目、挿入します。挿入項目の項目幅は１、左詰め、項目名は適当な名前が付けられます。操作終了後ﾒﾆｭｰのﾋｮｳﾃﾞｻﾞｲﾝ項目幅の変更等の機能で必要に応じて変更して下さい。"},
  };
  // A fresh document for each case, since a step clears the range and may change the file. Seven
  // widths give items 0 to 6, so the backwards range 6..4 is valid and asks for 6 - 4 + 1 = 3
  // items at position 4.
  for (const Case& c : cases) {
    OpsDoc d({2, 2, 2, 2, 2, 2, 2}, 8);
    const std::string before = d.file();
    d.mark(c.mode, c.f, c.l, c.fi, c.li);
    // The answer has to be queued before the key, because the question is asked and answered
    // inside the step.
    d.okcanAnswers.push_back(2);  // Cancel
    EXPECT_TRUE(d.key(c.key)) << c.name;
    ASSERT_EQ(d.okcanAsked.size(), 1u) << c.name;
    EXPECT_EQ(d.okcanAsked[0], QString::fromUtf8(c.question)) << c.name;
    // Cancel changes no byte, and the range is gone all the same.
    EXPECT_EQ(d.file(), before) << c.name;
    EXPECT_TRUE(d.cleared()) << c.name;
    EXPECT_TRUE(d.p.opMode.isEmpty()) << c.name;
  }
}

TEST(RangeOps, OkCarriesTheOperationsOut) {
  {
    // Records 3 to 5 of 8 go, leaving five, and the old record 6 closes up to third place, which
    // is index 2 in texts().
    OpsDoc d({2, 2, 2}, 8);
    d.mark(2, 5, 3, 0, 2);  // marked upwards
    d.okcanAnswers.push_back(1);
    d.key(kDelete);
    ASSERT_EQ(d.texts().size(), 5u);
    EXPECT_EQ(d.texts()[2].substr(0, 2), "a6");
    EXPECT_TRUE(d.cleared());
  }
  {
    // Deleting a block blanks its cells and closes nothing up: record 2 keeps item 0 and loses the
    // four bytes of items 1 and 2, while record 4 stays fourth and whole.
    OpsDoc d({2, 2, 2}, 8);
    d.mark(1, 2, 3, 1, 2);
    d.okcanAnswers.push_back(1);
    d.key(kDelete);
    EXPECT_EQ(d.texts()[1].substr(0, 6), "a2    ");
    EXPECT_EQ(d.texts()[3].substr(0, 6), "a4b4c4");
  }
}

// The range gives only the number of records, and the cursor gives the place. 7..3 means five
// blanks, put before record 2 where the cursor stands, so 8 + 5 = 13 and the old record 2 moves to
// index 6. The insertion also turns idAuto from 1 to 0.
TEST(RangeOps, RecordsInsertedWithoutAQuestion) {
  OpsDoc d({2, 2, 2}, 8);
  d.p.store.curREC = 2;
  d.p.store.idAuto = 1;
  d.mark(2, 7, 3, 0, 2);
  d.key(kInsert);
  EXPECT_TRUE(d.okcanAsked.empty());
  ASSERT_EQ(d.texts().size(), 13u);
  EXPECT_EQ(d.texts()[0].substr(0, 2), "a1");
  EXPECT_EQ(d.texts()[1], std::string(254, ' '));
  EXPECT_EQ(d.texts()[5], std::string(254, ' '));
  EXPECT_EQ(d.texts()[6].substr(0, 2), "a2");
  EXPECT_EQ(d.p.store.idAuto, 0);
  EXPECT_TRUE(d.cleared());
}

TEST(RangeOps, ItemDeletionWithoutItemsOnlyBeeps) {
  // A single width leaves only item 0, the one that item deletion cannot take, so the step beeps
  // and drops the range without asking.
  OpsDoc d({4}, 3);
  d.mark(3, 1, 3, 0, 0);
  d.key(kDelete);
  EXPECT_EQ(d.beeps, 1);
  EXPECT_TRUE(d.okcanAsked.empty());
  EXPECT_TRUE(d.cleared());
}

// A read-only file is refused before any question, and nothing is written.
TEST(RangeOps, ReadOnlyFileRefusedBeforeTheQuestion) {
  for (int k : {kDelete, kInsert}) {
    for (int mode : {1, 2, 3}) {
      // Insert on a block is left to the caller, so that pair has no refusal to test.
      if (k == kInsert && mode == 1) continue;
      OpsDoc d({2, 2, 2}, 5);
      ::chmod(d.data.toLocal8Bit().constData(), 0444);
      const std::string before = d.file();
      d.mark(mode, 2, 3, 1, 2);
      // An OK is waiting, so if the question did come up the operation would go on and the checks
      // below would fail.
      d.okcanAnswers.push_back(1);
      EXPECT_TRUE(d.key(k));
      EXPECT_TRUE(d.okcanAsked.empty()) << k << " " << mode;
      EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意"))) << k << " " << mode;
      EXPECT_EQ(d.file(), before);
      ::chmod(d.data.toLocal8Bit().constData(), 0644);
    }
  }
}

// Right proposes the last item + 2, as last + 1 would put the block back where it is: items 1-3
// give 5. Left proposes the first item - 1 but not below 1: 6..4 gives 3, 1-3 gives 1. With items
// up to 10, a block ending at 9 would need point 11 and is refused. A refusal beeps, and only the
// 0 to itemCount-2 case also clears the range.
TEST(RangeOps, ItemMoveSetUp) {
  struct Case {
    const char* name;
    int fi, li, key;
    bool refused, cleared;
    int point;
  } cases[] = {
      {"right, items 1-3 of 10", 1, 3, kRight, false, false, 5},
      {"left, items 1-3", 1, 3, kLeft, false, false, 1},
      {"left, items 6-4 marked backwards", 6, 4, kLeft, false, false, 3},
      {"right, items 0 to itemCount-2", 0, 8, kRight, true, true, 0},
      {"left from item 0", 0, 3, kLeft, true, false, 0},
      {"right, one item after the block", 1, 9, kRight, true, false, 0},
  };
  for (const Case& c : cases) {
    OpsDoc d({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3);
    d.mark(3, 1, 3, c.fi, c.li);
    EXPECT_TRUE(d.key(c.key)) << c.name;
    EXPECT_EQ(d.beeps, c.refused ? 1 : 0) << c.name;
    EXPECT_EQ(d.cleared(), c.cleared) << c.name;
    if (c.refused) {
      EXPECT_TRUE(d.windows->movePoints.empty()) << c.name;
      EXPECT_NE(d.p.opMode, OpMode::moveitem) << c.name;
      continue;
    }
    EXPECT_EQ(d.p.opMode, OpMode::moveitem) << c.name;
    // In an item move destREC holds an item number, not a record number, and the cursor's item is
    // set to the same point.
    EXPECT_EQ(d.p.store.destREC, c.point) << c.name;
    EXPECT_EQ(d.p.store.curItem, c.point) << c.name;
    ASSERT_EQ(d.windows->movePoints.size(), 1u) << c.name;
    const MovePointRequest& r = d.windows->movePoints[0];
    EXPECT_EQ(r.caption, QStringLiteral("項目の移動"));
    EXPECT_EQ(r.executeCaption, QStringLiteral("項目移動実行\rCR"));
    EXPECT_EQ(r.cancelCaption, QStringLiteral("中止(ESC)"));
    EXPECT_TRUE(r.instruction.startsWith(QStringLiteral("一連の項目（マスク範囲の項目）を移動します。")));
    EXPECT_EQ(d.windows->movePointFocus, 1);
  }
  OpsDoc d({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3);
  d.mark(3, 1, 3, 1, 3);
  d.key(kRight);
  EXPECT_EQ(d.windows->movePoints[0].description, QStringLiteral("移動項目：項目 1～　項目 3 を　項目 5の前に"));
}

// The record move puts its bounds in order before its refusals and its
// point: a range marked upwards behaves as the same range marked downwards.
TEST(RangeOps, RecordMoveSetUp) {
  // Down proposes the last record + 2, so 2-4 gives 6, meaning in front of record 6; up proposes
  // the first - 1, so 3-5 gives 2. Of six records, 2-5 down is refused with the range kept, while
  // 1-4 down is refused and the range cleared. The point of a refused case is not read.
  struct Case {
    const char* name;
    int64_t f, l;
    int key;
    bool refused, cleared;
    int64_t point;
  } cases[] = {
      {"down, records 2-4 of 6", 2, 4, kDown, false, false, 6},
      {"down, records 4..2 marked upwards", 4, 2, kDown, false, false, 6},
      {"down, records 2-5 of 6", 2, 5, kDown, true, false, 0},
      {"down, records 5..2 marked upwards", 5, 2, kDown, true, false, 0},
      {"up, records 3-5", 3, 5, kUp, false, false, 2},
      {"up, records 5..3 marked upwards", 5, 3, kUp, false, false, 2},
      {"up, records 2-3", 2, 3, kUp, false, false, 1},
      {"up from record 1", 1, 2, kUp, true, false, 0},
      {"down, records 1 to count-2", 1, 4, kDown, true, true, 0},
  };
  for (const Case& c : cases) {
    OpsDoc d({2, 2}, 6);
    d.mark(2, c.f, c.l, 0, 1);
    EXPECT_TRUE(d.key(c.key)) << c.name;
    EXPECT_EQ(d.beeps, c.refused ? 1 : 0) << c.name;
    EXPECT_EQ(d.cleared(), c.cleared) << c.name;
    if (c.refused) {
      EXPECT_TRUE(d.windows->movePoints.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(d.p.opMode, OpMode::moverecord) << c.name;
    EXPECT_EQ(d.p.store.destREC, c.point) << c.name;
    EXPECT_EQ(d.p.store.curREC, c.point) << c.name;
    // Never a point inside the block or two records past the end.
    EXPECT_TRUE(c.point < std::min(c.f, c.l) || c.point > std::max(c.f, c.l) + 1) << c.name;
    EXPECT_LE(c.point, 7) << c.name;
    ASSERT_EQ(d.windows->movePoints.size(), 1u);
    EXPECT_EQ(d.windows->movePoints[0].executeCaption, QStringLiteral("記録移動実行CR"));
  }
  OpsDoc d({2, 2}, 6);
  d.mark(2, 4, 2, 0, 1);
  d.key(kDown);
  EXPECT_EQ(d.windows->movePoints[0].description, QStringLiteral("移動記録：記録 2～ 4 を　記録 6の前に"));
}

// A block's point starts on the block's own top left cell, after both pairs of bounds are sorted:
// 5..3 by 3..1 becomes record 3, item 1. The description therefore names the same cell as source
// and target until the user steps the point.
TEST(RangeOps, BlockCopyAndMoveSetUp) {
  OpsDoc d({2, 2, 2, 2}, 8);
  d.mark(1, 5, 3, 3, 1);  // marked upwards and leftwards
  d.key(kRight, 0);
  EXPECT_EQ(d.p.opMode, OpMode::copy);
  EXPECT_EQ(d.p.store.curREC, 3);
  EXPECT_EQ(d.p.store.curItem, 1);
  EXPECT_EQ(d.p.store.destREC, 3);
  ASSERT_EQ(d.windows->movePoints.size(), 1u);
  const MovePointRequest& r = d.windows->movePoints[0];
  EXPECT_EQ(r.caption, QStringLiteral("ﾃﾞｰﾀｺﾋﾟ-"));
  EXPECT_EQ(r.description, QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:3・1を3・1にｺﾋﾟ-"));
  EXPECT_TRUE(r.instruction.startsWith(QStringLiteral("記録 3から記録 5　の範囲の、項目 1から 3（マスク範囲）の項目ﾃﾞｰﾀをｺﾋﾟｰします。")));

  OpsDoc m({2, 2, 2, 2}, 8);
  m.mark(1, 2, 4, 0, 1);
  m.key(kDown, 2);  // Ctrl with an arrow moves the block
  EXPECT_EQ(m.p.opMode, OpMode::move);
  EXPECT_EQ(m.windows->movePoints[0].caption, QStringLiteral("ﾃﾞｰﾀ移動"));
  EXPECT_EQ(m.windows->movePoints[0].description, QStringLiteral("ﾃﾞｰﾀ移動：行/列:2・0を2・0に移動"));

  // The sheet's buttons have no modifiers: a block always starts a copy.
  OpsDoc s({2, 2, 2, 2}, 8);
  s.mark(1, 2, 4, 0, 1);
  afterH(s.p, kDown, QString());
  EXPECT_EQ(s.p.opMode, OpMode::copy);
}

// False means the key has no meaning for that kind of range, so the caller may use it for
// something else.
TEST(RangeOps, KeysLeftToTheCaller) {
  OpsDoc d({2, 2, 2}, 5);
  d.mark(1, 2, 3, 0, 1);
  EXPECT_FALSE(d.key(kInsert));  // Insert on a block
  d.mark(2, 2, 3, 0, 2);
  EXPECT_FALSE(d.key(kLeft));  // Left on records
  EXPECT_FALSE(d.key(65));
  // The sheet clears the range for a key the step leaves.
  d.mark(3, 1, 5, 1, 1);
  afterH(d.p, kDown, QString());
  EXPECT_TRUE(d.cleared());
  // While a move waits for its point, every key is taken and does nothing.
  d.mark(2, 2, 3, 0, 2);
  // With the mode set by hand, Delete would otherwise ask its question on the marked records. The
  // range has to survive the key, since it still names the records the waiting move is about.
  d.p.opMode = OpMode::moverecord;
  EXPECT_TRUE(d.key(kDelete));
  EXPECT_TRUE(d.okcanAsked.empty());
  EXPECT_EQ(d.p.store.rangeMode, 2);
}

}  // namespace
}  // namespace vok::test
