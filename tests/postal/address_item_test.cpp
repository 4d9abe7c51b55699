// Room for the addresses: the code's item widened to 50 bytes or a new item
// inserted after it, the bytes each leaves in the data file, and the old
// pair left whole when the rewrite is refused or fails.
#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>

#include "postal/AddressItem.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Runs each change on a small real data file and compares the result byte for byte with text built
// here by pad, which fills with blanks on the right, or on the left for an R item. Both operations
// go through apply with a width of 50, so one table or one parameter serves them alike. A success
// is checked in the data file, in the program's memory and in a second program that opens the same
// files. A refusal or failure must leave both files and the layout in memory as they were, and
// records must still be readable.
std::string pad(std::string s, size_t n, bool right = false) {
  std::string b(n > s.size() ? n - s.size() : 0, ' ');
  return right ? b + s : s + b;
}

enum class Op { Widen, Insert };

// The position means something different for each operation: changeF widens the item at that
// index, while insF puts the new item at that index and moves the later ones up. An index one past
// the last item therefore appends.
AddressItemEnd apply(Program& p, Op op, int at) { return op == Op::Widen ? changeF(p, at, 50) : insF(p, at, 50); }

TEST(AddressItem, RecordsInTheNewShape) {
  struct Case {
    const char* name;
    // Widths start with item 0, so {4, 10, 6} has its item 1 at byte 4 of the record and its item
    // 2 at byte 14.
    std::vector<int> widths;
    std::vector<const char*> marks;
    std::vector<std::vector<std::string>> records;
    Op op;
    int at;
    std::vector<int> newWidths;
    std::vector<std::string> texts;  // each record's items in the new shape
  } cases[] = {
      {"R item widened, later items as they stand",
       {4, 10, 6},
       {"L", "R", "L"},
       {{"0001", "ABC", "  xy"}, {"0002", "12", "z"}},
       Op::Widen,
       1,
       {4, 50, 6},
       {"0001" + pad("ABC", 50, true) + "  xy  ", "0002" + pad("12", 50, true) + "z     "}},
      {"L item widened",
       {4, 10},
       {},
       {{"0001", "Tokyo"}},
       Op::Widen,
       1,
       {4, 50},
       {"0001" + pad("Tokyo", 50)}},
      {"inserted after the last item",
       {4, 6},
       {},
       {{"0001", "abc"}, {"0002", ""}},
       Op::Insert,
       2,
       {4, 6, 50},
       {"0001abc   " + std::string(50, ' '), "0002      " + std::string(50, ' ')}},
      {"inserted between numbers",
       {4, 8, 5},
       {"L", "R", "R"},
       {{"0001", "12", "7"}},
       Op::Insert,
       1,
       {4, 50, 8, 5},
       {"0001" + std::string(50, ' ') + "      12    7"}},
      {"a wider record class",
       {3, 230, 10},
       {},
       {{"001", "x", "z"}, {"002", "y", ""}},
       Op::Widen,
       2,
       {3, 230, 50},
       {"001" + pad("x", 230) + pad("z", 50), "002" + pad("y", 230) + std::string(50, ' ')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d(c.widths, c.records, c.marks);
    // The checks below slice the file by the new record length, so they mean nothing unless the
    // change was done.
    ASSERT_EQ(apply(d.p, c.op, c.at), AddressItemEnd::Done);
    int total = 0;
    for (int w : c.newWidths) total += w;
    // Records come in multiples of 256 bytes. In the last case the items grow from 243 to 283
    // bytes, which no longer fit one such block, so the whole file has to be laid out with longer
    // records.
    const size_t recLen = static_cast<size_t>(256 * recClassFor(total));
    const std::string f = d.file();
    // Checked before slicing, because substr throws when its start lies past the end of the file.
    ASSERT_EQ(f.size(), c.texts.size() * recLen);
    for (size_t k = 0; k < c.texts.size(); ++k)
      EXPECT_EQ(f.substr(k * recLen, recLen), pad(c.texts[k], recLen - 2) + "\r\n") << "record " << k + 1;
    // The layout file and the memory agree with the new shape.
    TestProgram again;
    // A second program knows only what is on disk, so it shows whether the layout file was written
    // and not just the memory changed.
    openDoc(again.p, d.data);
    for (const ItemLayout* L : {&d.p.store.layout, &again.p.store.layout}) {
      // itemCount is the index of the last item, one less than the number of widths, since item 0
      // is not counted.
      ASSERT_EQ(L->itemCount + 1, static_cast<int>(c.newWidths.size()));
      for (size_t i = 0; i < c.newWidths.size(); ++i) EXPECT_EQ(L->itemWidth[i], c.newWidths[i]) << "item " << i;
    }
    EXPECT_EQ(d.p.store.recLen, static_cast<int>(recLen));
    if (c.op == Op::Insert) {
      EXPECT_EQ(again.p.store.layout.itemName[static_cast<size_t>(c.at)], kAddressItemName);
      EXPECT_EQ(again.p.store.layout.itemLR[static_cast<size_t>(c.at)], QStringLiteral("L"));
    }
    EXPECT_TRUE(d.leftovers().isEmpty());
    EXPECT_TRUE(d.messages.empty());
    EXPECT_FALSE(d.p.busy);
  }
}

// The 58 letters and "bc" fill all 60 bytes, so cutting the item to 50 would lose the end of the
// text. The call still answers Done, and neither file changes by a byte.
TEST(AddressItem, AWiderItemKeepsItsWidth) {
  Doc d({4, 60}, {{"0001", std::string(58, 'a') + "bc"}});
  const std::string data = d.file(), layout = d.layoutFile();
  EXPECT_EQ(changeF(d.p, 1, 50), AddressItemEnd::Done);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 60);
}

// With no records there is nothing to rewrite, yet the layout must still gain item 2. The data
// file stays at zero bytes, without even an empty record.
TEST(AddressItem, EmptyFileGetsTheNewLayout) {
  Doc d({4, 6}, {});
  ASSERT_EQ(insF(d.p, 2, 50), AddressItemEnd::Done);
  EXPECT_EQ(d.file().size(), 0u);
  TestProgram again;
  openDoc(again.p, d.data);
  EXPECT_EQ(again.p.store.layout.itemCount, 2);
  EXPECT_EQ(again.p.store.layout.itemWidth[2], 50);
}

TEST(AddressItem, PastTheRecordLimitNothingChanges) {
  for (Op op : {Op::Widen, Op::Insert}) {
    SCOPED_TRACE(op == Op::Widen ? "widen" : "insert");
    // The items take 2540 bytes of a 2560-byte record. Widening item 0 from 20 to 50 would need
    // 2570 and inserting 50 would need 2590, so both go past the limit.
    Doc d({20, 2520}, {{"a", "b"}, {"c", "d"}});
    const std::string data = d.file(), layout = d.layoutFile();
    EXPECT_EQ(apply(d.p, op, 0), AddressItemEnd::Over);
    EXPECT_EQ(d.p.dlgResult, QStringLiteral("over"));
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, kRecordLimitText);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("警告"));
    EXPECT_EQ(d.file(), data);
    EXPECT_EQ(d.layoutFile(), layout);
    EXPECT_EQ(d.p.store.layout.itemCount, 1);
    EXPECT_EQ(d.p.store.layout.itemWidth[0], 20);
    EXPECT_EQ(d.p.store.recClass, 10);
    // Records still read and write in the old shape.
    d.p.store.recBuf(0) = getREC(d.p, 2);
    // Records count from 1, so record 2 starts at byte 2560.
    EXPECT_EQ(d.p.store.recBuf(0), data.substr(2560, 2560));
    setItem(d.p, QStringLiteral("e"), 0);
    ASSERT_TRUE(putREC(d.p, 2, d.p.store.recBuf(0)));
    EXPECT_EQ(d.file().substr(2560, 20), pad("e", 20));
    EXPECT_EQ(d.file().size(), data.size());
  }
}

TEST(AddressItem, ReadOnlyFileRefused) {
  Doc d({4, 10}, {{"0001", "x"}});
  const std::string data = d.file();
  QFile::setPermissions(d.data, QFileDevice::ReadOwner);
  EXPECT_EQ(insF(d.p, 2, 50), AddressItemEnd::Refused);
  // Write permission is given back before the checks, so the file is not left locked whatever they
  // find.
  QFile::setPermissions(d.data, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意")));
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.p.store.layout.itemCount, 1);
}

class AddressItemFailure : public ::testing::TestWithParam<std::tuple<Op, RewriteStep>> {
 protected:
  // The hook is set for the whole process, not for one program, so it is cleared here as well in
  // case a test ends before its own reset.
  void TearDown() override { setRewriteFaultHook(nullptr); }
};

TEST_P(AddressItemFailure, OldPairWholeAndReported) {
  const auto [op, step] = GetParam();
  Doc d({4, 10, 3}, {{"0001", "abc", "x"}, {"0002", "de", "y"}});
  const std::string data = d.file(), layout = d.layoutFile();
  // The hook is asked at each step with the step's name: a nonzero answer is the error that step
  // reports, and 0 lets it go on. Only the step under test fails, so the steps before it really
  // run.
  setRewriteFaultHook([step = step](RewriteStep s) { return s == step ? EIO : 0; });
  EXPECT_EQ(apply(d.p, op, 1), AddressItemEnd::Failed);
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_TRUE(d.shown(QStringLiteral("書き込みエラー")));
  // Memory still describes the file, which still reads and writes.
  EXPECT_EQ(d.p.store.layout.itemCount, 2);
  // Either operation would have made item 1 50 bytes wide, so a width of 10 shows that the new
  // layout did not stay in memory.
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 10);
  EXPECT_EQ(d.p.store.recLen, 256);
  EXPECT_FALSE(d.p.busy);
  EXPECT_EQ(getREC(d.p, 2), data.substr(256, 256));
}

// Two operations by six steps give twelve tests. The rename steps matter most: by then the new
// contents have been prepared, and still both files must show their old bytes.
INSTANTIATE_TEST_SUITE_P(Steps, AddressItemFailure,
                         ::testing::Combine(::testing::Values(Op::Widen, Op::Insert),
                                            ::testing::Values(RewriteStep::Create, RewriteStep::Write,
                                                              RewriteStep::Flush, RewriteStep::Journal,
                                                              RewriteStep::RenameData, RewriteStep::RenameLayout)));

}  // namespace
}  // namespace vok::test
