// Item insertion, deletion and move on real files, and the safety of the
// whole-file rewrite under them: a stop, a failure at every file step and a
// kill of the process in the middle leave a whole, matching pair.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include <QTemporaryDir>

#include "restructure_fixture.h"
#include "store/Restructure.h"

using namespace vok;
using vok::test::Doc;

namespace {

// One expected item after an operation. layoutOf turns a list of these into the layout that the
// results are compared with.
struct Item {
  int width;
  const char* mark;
  const char* name;
};

// One row of the table. widths, marks and records build the file through Doc, op runs on its
// Program, and expItems with expRecords describe the file and layout that must come out.
struct ItemCase {
  const char* label;
  std::vector<int> widths;
  std::vector<const char*> marks;
  std::vector<std::vector<std::string>> records;
  // The operations take the two ends of the item span by reference and may change them, so each
  // row keeps its own a and b as locals.
  std::function<void(Program&)> op;
  std::vector<Item> expItems;
  std::vector<std::vector<std::string>> expRecords;
};

ItemLayout layoutOf(const std::vector<Item>& items) {
  ItemLayout L;
  // itemCount is the index of the last item, not the number of items: three items give 2. Loops
  // over a layout therefore run to i <= itemCount.
  L.itemCount = static_cast<int>(items.size()) - 1;
  for (size_t i = 0; i < items.size(); ++i) {
    L.itemWidth[i] = items[i].width;
    L.itemLR[i] = QString::fromUtf8(items[i].mark);
    L.itemName[i] = QString::fromUtf8(items[i].name);
  }
  // Runs after the widths are filled in, since the start of an item follows from the widths in
  // front of it. Starts count from 1.
  L.computeStarts();
  return L;
}

const std::vector<ItemCase>& itemCases() {
  // Built on the first call, so the suite registration below can ask for the size without
  // depending on the order in which globals are initialized.
  static const std::vector<ItemCase> cases = {
      {"delete item 0",
       {3, 4, 5},
       {},
       {{"001", "abcd", "xyz"}, {"002", "ef", "q"}},
       [](Program& p) {
         // The items left keep their own names: item1 becomes the first item but is not renamed to
         // item0.
         int a = 0, b = 0;
         killItems(p, a, b);
       },
       {{4, "L", "item1"}, {5, "L", "item2"}},
       {{"abcd", "xyz"}, {"ef", "q"}}},
      {"delete with the ends reversed",
       {3, 4, 5, 6},
       {"L", "R", "L", "R"},
       {{"001", "ab", "xyz", "9"}},
       [](Program& p) {
         // The span is given from its far end. killItems puts the ends in order and hands them
         // back through a and b, so the caller sees 1 and 2.
         int a = 2, b = 1;
         killItems(p, a, b);
         EXPECT_EQ(a, 1);
         EXPECT_EQ(b, 2);
       },
       {{3, "L", "item0"}, {6, "R", "item3"}},
       {{"001", "9"}}},
      {"delete drops the class from 512 to 256",
       {6, 200, 100},
       {},
       {{"000001", "long text", "kept after"}, {"000002", "", "second"}},
       [](Program& p) {
         // The widths 6 + 200 + 100 = 306 need records of 512 bytes. Without the middle item 106
         // are left, which fit in 256, so each record has to shrink as well as lose an item.
         int a = 1, b = 1;
         killItems(p, a, b);
       },
       {{6, "L", "item0"}, {100, "L", "item2"}},
       {{"000001", "kept after"}, {"000002", "second"}}},
      {"insert two at 0: new names, marks kept",
       {3, 4},
       {"R", "L"},
       {{"1", "abcd"}, {"22", "ef"}},
       [](Program& p) {
         // The length of the span is the number of new items and its lower end their place: 1 and
         // 0 put two items at 0 and 1. Each new item is one wide, marked "L", blank in the records
         // and named after its index.
         int a = 1, b = 0;
         insItems(p, a, b);
       },
       {{1, "L", "追加項目0"}, {1, "L", "追加項目1"}, {3, "R", "item0"}, {4, "L", "item1"}},
       {{"", "", "1", "abcd"}, {"", "", "22", "ef"}}},
      {"insert one in the middle beside right-justified items",
       {3, 4},
       {"R", "R"},
       {{"1", "ab"}},
       [](Program& p) {
         // The old item 1 moves up to index 2 but keeps its name and its "R" mark. The new item
         // between them must not take over the mark of a neighbour.
         int a = 1, b = 1;
         insItems(p, a, b);
       },
       {{3, "R", "item0"}, {1, "L", "追加項目1"}, {4, "R", "item1"}},
       {{"1", "", "ab"}}},
      {"move 2..3 in front of item 0",
       {2, 3, 4, 5},
       {"L", "L", "R", "L"},
       {{"aa", "bbb", "cc", "ddddd"}, {"a", "b", "c", "d"}},
       [](Program& p) {
         // Width, mark and name travel with a moved item, and the moved items keep their order
         // among themselves.
         int a = 2, b = 3;
         moveItems(p, a, b, 0);
       },
       {{4, "R", "item2"}, {5, "L", "item3"}, {2, "L", "item0"}, {3, "L", "item1"}},
       {{"cc", "ddddd", "aa", "bbb"}, {"c", "d", "a", "b"}}},
      {"move marked from the end backwards into the middle",
       {2, 3, 4, 5},
       {},
       {{"aa", "bbb", "cccc", "ddddd"}},
       [](Program& p) {
         // Reversed ends again, now with a target inside the layout: items 2 and 3 land in front
         // of item 1, giving the order 0, 2, 3, 1.
         int a = 3, b = 2;
         moveItems(p, a, b, 1);
       },
       {{2, "L", "item0"}, {4, "L", "item2"}, {5, "L", "item3"}, {3, "L", "item1"}},
       {{"aa", "cccc", "ddddd", "bbb"}}},
  };
  return cases;
}

// The parameter is an index into itemCases(). The test adds the label of the case to its trace, so
// a failure can be told by more than a number.
class ItemOps : public ::testing::TestWithParam<size_t> {};

TEST_P(ItemOps, EveryRecordAndTheLayoutAreRewritten) {
  const ItemCase& c = itemCases()[GetParam()];
  SCOPED_TRACE(c.label);
  Doc d(c.widths, c.records, c.marks);
  c.op(d.p);
  const ItemLayout expL = layoutOf(c.expItems);
  // Taken from the expected widths and not from the program, so a wrong record class after the
  // operation shows up as a difference in the file and in recLen.
  const int expLen = 256 * recClassFor(expL.totalWidth());
  std::string expFile;
  // The static form of record pads to the new record length. The comparison below then covers the
  // blanks and the CR LF as well as the item texts.
  for (const auto& r : c.expRecords) expFile += Doc::record(expL, expLen, r);
  EXPECT_EQ(d.file(), expFile);
  EXPECT_EQ(d.p.store.recLen, expLen);
  // The layout in memory is the one on disk.
  Program fresh;
  // A second Program reads the layout back from disk, so a change made in memory but not saved, or
  // the reverse, fails one half of the loop below.
  ASSERT_TRUE(readKfile(fresh, d.data));
  for (const ItemLayout* L : {&d.p.store.layout, &fresh.store.layout}) {
    ASSERT_EQ(L->itemCount, expL.itemCount);
    for (int i = 0; i <= expL.itemCount; ++i) {
      size_t k = static_cast<size_t>(i);
      EXPECT_EQ(L->itemWidth[k], expL.itemWidth[k]) << i;
      EXPECT_EQ(L->itemLR[k], expL.itemLR[k]) << i;
      EXPECT_EQ(L->itemName[k], expL.itemName[k]) << i;
      EXPECT_EQ(L->itemStart[k], expL.itemStart[k]) << i;
      // The store holds a second set of widths, which has to follow the new layout too.
      EXPECT_EQ(d.p.store.itemWidth0[k], expL.itemWidth[k]) << i;
    }
  }
  EXPECT_EQ(d.p.store.recClass, fresh.store.recClass);
  EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(",").toStdString();
  // File 1 is open on the new file.
  Bytes r1;
  // A handle still on the replaced file would go on giving the old bytes, because a rename does
  // not touch files that are already open.
  ASSERT_TRUE(getREC(d.p, d.p.store.file1, 1, r1));
  EXPECT_EQ(r1, expFile.substr(0, static_cast<size_t>(expLen)));
}

INSTANTIATE_TEST_SUITE_P(Table, ItemOps, ::testing::Range<size_t>(0, itemCases().size()));

// The new item is one wide, and a record also needs one byte before its CR LF. With 252 that makes
// 252 + 1 + 1 + 2 = 256, which just fits; with 253 it makes 257 and is refused.
TEST(ItemInsert, RoomLimitCountsTheByteBeforeCrLf) {
  struct Room {
    int total;
    bool accepted;
  } rooms[] = {{252, true}, {253, false}};  // 256-byte records, one item inserted
  for (const Room& r : rooms) {
    SCOPED_TRACE(r.total);
    Doc d({4, r.total - 4}, {{"abcd", "x"}});
    const std::string before = d.file();
    int a = 1, b = 1;
    insItems(d.p, a, b);
    EXPECT_EQ(d.p.store.layout.itemCount, r.accepted ? 2 : 1);
    EXPECT_EQ(d.shown(QStringLiteral("項目挿入不可能")), !r.accepted);
    if (!r.accepted) {
      EXPECT_EQ(d.file(), before);
      EXPECT_EQ(d.messages.back().first, QStringLiteral("項目幅の合計が 256を越えるためこれ以上指定の項目を挿入できません"));
    }
  }
}

TEST(ItemDelete, AllItemsRefusedAndEntryMarksFollowTheirItems) {
  Doc d({2, 3, 4}, {{"aa", "bbb", "cccc"}});
  const std::string before = d.file();
  // The span covers all three items, which would leave a layout without items. The call beeps once
  // and writes nothing.
  int a = 0, b = 2;
  killItems(d.p, a, b);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.beeps, 1);

  // Of the three slots just the one of item 2 is set. Once item 1 is gone, that item has index 1,
  // and its mark must have moved down with it.
  d.p.store.entryItem[0] = 0;
  d.p.store.entryItem[1] = 0;
  d.p.store.entryItem[2] = 1;
  d.p.store.curItem = 2;
  a = 1;
  b = 1;
  killItems(d.p, a, b);
  EXPECT_EQ(d.p.store.entryItem[1], 1);
  EXPECT_EQ(d.p.store.curItem, 1);  // lowered to the new last item
}

TEST(ItemDelete, EmptyFileAndPartialTail) {
  {
    Doc d({2, 3}, {});
    int a = 0, b = 0;
    killItems(d.p, a, b);
    EXPECT_EQ(d.file(), "");
    // An itemCount of 0 means that one item is left, not none.
    EXPECT_EQ(d.p.store.layout.itemCount, 0);
  }
  {
    // Bytes that are no whole record stay at the end, uncounted.
    Doc d({2, 3}, {{"aa", "bbb"}});
    test::writeBytes(d.data, d.file() + "partial");
    int a = 0, b = 0;
    killItems(d.p, a, b);
    // One record of 256 bytes and the seven bytes of "partial". The tail is carried over as it is,
    // with no item cut out of it.
    EXPECT_EQ(d.file().size(), 256u + 7);
    EXPECT_EQ(d.file().substr(0, 3), "bbb");
    EXPECT_EQ(d.file().substr(256), "partial");
    EXPECT_EQ(d.p.store.recordCount(), 1);
  }
}

TEST(ItemMove, OldZeroPaddedRecordsReadAndComeOutBlankPadded) {
  Doc d({3, 4}, {});
  // Written by an earlier version: text, CR LF, then 0x00 to the record end.
  std::string old = std::string("abcdefg\r\n") + std::string(247, '\0');
  test::writeBytes(d.data, old + old);
  int a = 1, b = 1;
  moveItems(d.p, a, b, 0);
  // Item 1 ("defg") now stands in front of item 0 ("abc"). The CR LF moves to the last two bytes
  // of the record, and blanks take the place of the zero bytes.
  const std::string expect = std::string("defgabc") + std::string(247, ' ') + "\r\n";
  EXPECT_EQ(d.file(), expect + expect);
}

TEST(ItemMove, StopAtHalfLeavesTheOldPairAndNoWorkFile) {
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 20; ++i) recs.push_back({std::to_string(i), "x"});
  Doc d({4, 4}, recs);
  // An item range is marked beforehand, so the check of rangeMode below shows that it is cleared
  // even though the move was stopped.
  d.p.store.rangeMode = 3;
  d.p.store.rangeFirstItem = d.p.store.rangeLastItem = 1;
  const std::string data = d.file(), layout = d.layoutFile();
  d.stopAt = 50;
  int a = 1, b = 1;
  moveItems(d.p, a, b, 0);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_EQ(d.p.store.rangeMode, 0);
  EXPECT_EQ(d.p.opMode, "");
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
  // The layout in memory must stay the old one too, or the program would cut the unchanged file at
  // the wrong places.
  EXPECT_EQ(d.p.store.layout.itemName[0], "item0");
  EXPECT_FALSE(d.p.busy);
}

// ---- Failures at each file step ----

struct FailCase {
  RewriteStep step;
  int err;
  bool pair;  // the layout changes too
};

// "RenameLayout_errno5", "..._dataOnly": a failing case can be run by name.
std::string failCaseName(const ::testing::TestParamInfo<FailCase>& i) {
  // Indexed by the value of the step, so the order here must be that of RewriteStep.
  static const char* const steps[] = {"Create", "Write", "Flush", "Journal", "RenameData", "RenameLayout", "Finish"};
  const FailCase& c = i.param;
  // The suffix keeps the names apart: two cases fail RenameLayout with the same errno, and test
  // names within a suite must differ.
  return std::string(steps[static_cast<int>(c.step)]) + "_errno" + std::to_string(c.err) + (c.pair ? "" : "_dataOnly");
}

class RewriteFailure : public ::testing::TestWithParam<FailCase> {
 protected:
  // The hook outlives the test that set it and refers to that test's locals. Clearing it here
  // covers a body that leaves early.
  void TearDown() override { setRewriteFaultHook(nullptr); }
};

TEST_P(RewriteFailure, OldPairStaysWholeAndFileOneOpen) {
  const FailCase c = GetParam();
  Doc d({3, 4, 5}, {{"001", "abcd", "xyz"}, {"002", "ef", "q"}});
  const std::string data = d.file(), layout = d.layoutFile();
  // A result of 0 lets the step go on, and an errno makes it fail. At RenameLayout the new data
  // file already has its final name, so getting the old pair back means undoing that rename.
  setRewriteFaultHook([&](RewriteStep s) { return s == c.step ? c.err : 0; });
  if (c.pair) {
    int a = 1, b = 1;
    killItems(d.p, a, b);
  } else {
    int a = 2, b = 2;
    moveItems(d.p, a, b, 0);  // a move rewrites the pair as well
  }
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(",").toStdString();
  EXPECT_TRUE(d.shown(QStringLiteral("書き込みエラー")));
  EXPECT_EQ(d.p.store.layout.itemCount, 2);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 4);
  Bytes r2;
  // Record 2 starts at byte 256. Reading it through file 1 shows that the document is still usable
  // after the failed rewrite.
  ASSERT_TRUE(getREC(d.p, d.p.store.file1, 2, r2));
  EXPECT_EQ(r2, data.substr(256, 256));
  EXPECT_FALSE(d.p.busy);
}

INSTANTIATE_TEST_SUITE_P(Steps, RewriteFailure,
                         ::testing::Values(FailCase{RewriteStep::Create, EACCES, true},
                                           FailCase{RewriteStep::Write, ENOSPC, true},
                                           FailCase{RewriteStep::Flush, EIO, true},
                                           FailCase{RewriteStep::Journal, ENOSPC, true},
                                           FailCase{RewriteStep::RenameData, EXDEV, true},
                                           FailCase{RewriteStep::RenameLayout, EIO, true},
                                           FailCase{RewriteStep::RenameLayout, EIO, false}),
                         failCaseName);

TEST(RewriteFailureAfterRenames, CountsAsDone) {
  Doc d({3, 4}, {{"001", "abcd"}});
  // Finish comes after both renames, when the new pair is already in place. An error there must
  // not be reported as a failed write, or the user would believe that the old file was still
  // there.
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Finish ? EIO : 0; });
  int a = 0, b = 0;
  killItems(d.p, a, b);
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file().substr(0, 4), "abcd");
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_FALSE(d.shown(QStringLiteral("書き込みエラー")));
}

TEST(ReadOnly, ItemOperationsRefuse) {
  Doc d({3, 4}, {{"001", "abcd"}});
  const std::string before = d.file();
  QFile::setPermissions(d.data, QFile::ReadOwner | QFile::ReadGroup);
  int a = 0, b = 0;
  killItems(d.p, a, b);
  // Set again because the call before may have changed them.
  a = b = 1;
  moveItems(d.p, a, b, 0);
  insItems(d.p, a, b);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.beeps, 3);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意")));
}

TEST(ItemDelete, DataFileReachedThroughALink) {
  Doc d({3, 4}, {{"001", "abcd"}});
  QDir(d.dir.path()).mkdir("real");
  const QString real = d.path("real/data.txt");
  ASSERT_TRUE(QFile::rename(d.data, real));
  ASSERT_TRUE(QFile::link(real, d.data));
  d.open();
  int a = 0, b = 0;
  killItems(d.p, a, b);
  // A rename onto the link's own name would have put a plain file in its place. The new file has
  // to replace the target instead.
  EXPECT_TRUE(QFileInfo(d.data).isSymLink());
  EXPECT_EQ(test::readBytes(real).substr(0, 5), "abcd ");
  EXPECT_TRUE(d.leftovers().isEmpty());
  // The data file alone: hidden files are listed too, so a work file left in the target's folder
  // would be counted.
  EXPECT_TRUE(QDir(d.path("real")).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

// A commit record is a file in the data file's folder, which others may
// write: one that names files elsewhere moves nothing.
TEST(RewriteRecovery, ACommitRecordNamingFilesElsewhereMovesNothing) {
  Doc d({4, 3}, {{"r1", "x"}});
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.path() + QStringLiteral("/precious");
  test::writeBytes(victim, "precious");
  struct stat st {};
  ASSERT_EQ(::stat(victim.toStdString().c_str(), &st), 0);
  // The records carry the victim's real inode number, so they cannot be turned down merely for a
  // number that does not match.
  const std::string ino = std::to_string(static_cast<unsigned long long>(st.st_ino));
  const std::string folder = d.dir.path().toStdString() + "/";
  const std::string journal = folder + ".vokcommit-data.txt";
  const std::string before = d.file();
  // The victim named as a work file, then as the layout's target.
  const std::string records[] = {
      "vok-commit 1\n" + victim.toStdString() + "\n" + folder + "data.txt\n" + ino + "\n" + folder +
          ".KWORK-1-a.QQQ\n" + folder + "Kdata.txt\n1\n",
      "vok-commit 1\n" + folder + ".WORK-1-a.QQQ\n" + folder + "data.txt\n1\n" + victim.toStdString() + "\n" +
          elsewhere.path().toStdString() + "/moved\n" + ino + "\n",
  };
  for (const std::string& r : records) {
    test::writeBytes(QString::fromStdString(journal), r);
    recoverRewrite(d.data);
    EXPECT_EQ(test::readBytes(victim), "precious");
    EXPECT_EQ(d.file(), before);
    // The refused record is removed as well, so the next opening does not meet it again.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(journal)));
  }
}

// ---- A kill in the middle ----

// A large file: many records of 512 bytes, items 0..3.
std::vector<std::vector<std::string>> bigRecords(int n) {
  // The number of the record is in items 0 and 3, so a lost, doubled or swapped record changes the
  // bytes.
  std::vector<std::vector<std::string>> recs;
  recs.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    recs.push_back({std::to_string(i), std::string(150, static_cast<char>('a' + i % 26)), "mid", std::to_string(i * 7)});
  return recs;
}

enum class KillAt { Timer, Block, BeforeJournal, BeforeRenames, BetweenRenames, AfterRenames };

struct KillCase {
  KillAt at;
  int delayMs;  // Timer: kill after this long; Block: at this written block
};

// "Timer15ms", "Block2", "BetweenRenames".
std::string killCaseName(const ::testing::TestParamInfo<KillCase>& i) {
  // In the order of KillAt, whose value is the index.
  static const char* const at[] = {"Timer", "Block", "BeforeJournal", "BeforeRenames", "BetweenRenames", "AfterRenames"};
  const KillCase& c = i.param;
  std::string n = at[static_cast<int>(c.at)];
  if (c.at == KillAt::Timer) n += std::to_string(c.delayMs) + "ms";
  if (c.at == KillAt::Block) n += std::to_string(c.delayMs);
  return n;
}

class RewriteKill : public ::testing::TestWithParam<KillCase> {};

TEST_P(RewriteKill, LeavesTheOldOrTheNewPairWhole) {
  const KillCase c = GetParam();
  // The new file (records of 256 bytes once the wide item is gone) just
  // over 4 MiB: a piece of the rewrite and part of a second.
  const int n = 17000;
  // The widths add up to 318, so the old records take 512 bytes. Without item 1 they add up to
  // 118, and 17000 records of 256 bytes make 4,352,000, a little over the 4,194,304 of 4 MiB.
  Doc d({8, 200, 100, 10}, bigRecords(n));
  const std::string oldData = d.file(), oldLayout = d.layoutFile();
  // The expected new pair, from the same operation run to its end on a
  // copy of the file (its records made once: made record by record, each
  // big file took a fifth of the test's time).
  Doc ref({8, 200, 100, 10}, {});
  test::writeBytes(ref.data, oldData);
  ref.open();
  ASSERT_EQ(ref.layoutFile(), oldLayout);
  {
    int a = 1, b = 1;
    killItems(ref.p, a, b);
  }
  const std::string newData = ref.file(), newLayout = ref.layoutFile();
  // If both were the same, the check for the old or the new pair could not tell them apart.
  ASSERT_NE(oldData, newData);
  // Text still buffered would be copied into the child and could be printed twice.
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int blocks = 0;
    setRewriteFaultHook([&](RewriteStep s) {
      // The hook runs ahead of its step, so dying at Journal means that no commit record exists
      // yet. blocks is counted just in the Block cases, as the tests before it stop the
      // expression: with 2, the child dies when the second block is due.
      bool die = (c.at == KillAt::Block && s == RewriteStep::Write && ++blocks == c.delayMs) ||
                 (c.at == KillAt::BeforeJournal && s == RewriteStep::Journal) ||
                 (c.at == KillAt::BeforeRenames && s == RewriteStep::RenameData) ||
                 (c.at == KillAt::BetweenRenames && s == RewriteStep::RenameLayout) ||
                 (c.at == KillAt::AfterRenames && s == RewriteStep::Finish);
      // SIGKILL cannot be caught, so no destructor or cleanup runs, as in a real kill.
      if (die) raise(SIGKILL);
      return 0;
    });
    int a = 1, b = 1;
    killItems(d.p, a, b);
    // The child holds a copy of the whole test run. It must neither go on to the checks below nor
    // run destructors on things the parent still uses.
    _exit(0);
  }
  if (c.at == KillAt::Timer) {
    usleep(static_cast<useconds_t>(c.delayMs) * 1000);
    // A child that has already ended keeps its process id until waitpid, so the signal cannot
    // reach another process.
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // With a timer the child may have finished before the signal, so a normal end is accepted there.
  if (c.at != KillAt::Timer) {
    ASSERT_TRUE(WIFSIGNALED(status));
  }

  // What the next open finds.
  recoverRewrite(d.data);
  const std::string data = d.file(), layout = d.layoutFile();
  // Both halves must come from the same side: new data with the old layout counts as neither.
  const bool old = data == oldData && layout == oldLayout;
  const bool fresh = data == newData && layout == newLayout;
  EXPECT_TRUE(old || fresh) << "data " << data.size() << " bytes, layout " << layout.size() << " bytes";
  // Without a complete commit record there is nothing to carry on from, so the old pair has to
  // stay.
  if (c.at == KillAt::Block || c.at == KillAt::BeforeJournal) {
    EXPECT_TRUE(old);
  }
  // From the commit record on, recovery goes forward: even with neither rename done it completes
  // both.
  if (c.at == KillAt::BeforeRenames || c.at == KillAt::BetweenRenames || c.at == KillAt::AfterRenames) {
    EXPECT_TRUE(fresh);
  }
  EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(",").toStdString();
}

// The timed kills land at a different point on each machine, so they demand no more than a whole
// pair. The named points also fix which pair it is.
INSTANTIATE_TEST_SUITE_P(Points, RewriteKill,
                         ::testing::Values(KillCase{KillAt::Block, 2}, KillCase{KillAt::BeforeJournal, 0},
                                           KillCase{KillAt::BeforeRenames, 0}, KillCase{KillAt::BetweenRenames, 0},
                                           KillCase{KillAt::AfterRenames, 0}, KillCase{KillAt::Timer, 1},
                                           KillCase{KillAt::Timer, 15}, KillCase{KillAt::Timer, 40},
                                           KillCase{KillAt::Timer, 90}, KillCase{KillAt::Timer, 200}),
                         killCaseName);

}  // namespace
