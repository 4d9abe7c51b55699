// Ordering by several keys: the key order, the runs of the later keys, the
// sort in place (only the stretch moves, every record once, a stop or a
// failure leaves the file) and the sorted copy into another file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>

#include "restructure_fixture.h"
#include "platform/EventPump.h"
#include "store/MultiSort.h"
#include "store/Sort.h"

using namespace vok;
using vok::test::Doc;
using vok::test::sj;

namespace {

// Item i of every record in file order, as stored.
std::vector<std::string> column(const Doc& d, int item) {
  const ItemLayout& L = d.layout0;
  std::vector<std::string> out;
  for (const std::string& t : d.texts())
    out.push_back(t.substr(static_cast<size_t>(L.itemStart[static_cast<size_t>(item)] - 1),
                           static_cast<size_t>(L.itemWidth[static_cast<size_t>(item)])));
  return out;
}

// Each record as "item0|item1|..." with the items trimmed.
std::vector<std::string> rows(const Doc& d, const std::string& file) { return vok::test::trimmedRows(d.layout0, d.recLen, file); }

std::vector<std::string> sortedCopy(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct KeyOrderCase {
  const char* name;
  int width;
  const char* mark;
  std::vector<std::string> values;
  bool ascending;
  std::vector<std::string> expected;  // the key texts as stored, in the new order
};

TEST(MultiSortKeys, OneKeyOrdersByCodeUnits) {
  const std::vector<KeyOrderCase> cases = {
      {"right-justified numbers by value", 3, "R", {"10", "9", "100", "1"}, true, {"  1", "  9", " 10", "100"}},
      {"left-justified numbers as text", 2, "L", {"9", "10"}, true, {"10", "9 "}},
      {"capitals before small letters", 2, "L", {"b", "B", "a", "A"}, true, {"A ", "B ", "a ", "b "}},
      {"half-width kana after kanji", 4, "L", {sj("ｱｲ"), sj("漢字"), "AB"}, true, {"AB  ", sj("漢字"), sj("ｱｲ") + "  "}},
      {"descending", 3, "R", {"2", "30", "4"}, false, {" 30", "  4", "  2"}},
      // The first eight characters are compared apart from the rest.
      {"past the eighth character", 10, "L", {"abcdefghiz", "abcdefghia", "abcdefgh"}, true,
       {"abcdefgh  ", "abcdefghia", "abcdefghiz"}},
      {"past the eighth, descending", 10, "L", {"abcdefgh", "abcdefghia"}, false, {"abcdefghia", "abcdefgh  "}},
  };
  for (const KeyOrderCase& c : cases) {
    std::vector<std::vector<std::string>> recs;
    for (size_t k = 0; k < c.values.size(); ++k) recs.push_back({std::to_string(k), c.values[k]});
    Doc d({2, c.width}, recs, {"L", c.mark});
    EXPECT_EQ(multiSortInPlace(d.p, 1, d.p.store.recordCount(), {{1, c.ascending}}), SortEnd::Sorted) << c.name;
    EXPECT_EQ(column(d, 1), c.expected) << c.name;
  }
}

struct MultiCase {
  const char* name;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> records;
  std::vector<SortKey> keys;
  std::vector<std::string> expected;  // rows() of the result
};

TEST(MultiSortKeys, LaterKeysOrderOnlyTheRunsOfTheEarlierOnes) {
  const std::vector<MultiCase> cases = {
      {"the example", {2, 2}, {{"b", "1"}, {"a", "1"}, {"b", "2"}}, {{0, true}, {1, false}}, {"a|1", "b|2", "b|1"}},
      {"descending groups, ascending inside",
       {2, 2},
       {{"x", "3"}, {"y", "2"}, {"x", "1"}, {"y", "1"}},
       {{0, false}, {1, true}},
       {"y|1", "y|2", "x|1", "x|3"}},
      // Key 2 is the same everywhere, so its one long run would cross the
      // boundary of key 1: key 3 may only order within both.
      {"three keys",
       {2, 2, 2},
       {{"b", "m", "2"}, {"a", "m", "3"}, {"b", "m", "1"}, {"a", "m", "1"}},
       {{0, true}, {1, true}, {2, true}},
       {"a|m|1", "a|m|3", "b|m|1", "b|m|2"}},
      // " a" sorts before "a " but both are the same group for key 2.
      {"leading blanks apart for the sort, equal for the runs",
       {3, 2},
       {{"a", "2"}, {" a", "3"}, {"a", "1"}},
       {{0, true}, {1, true}},
       {"a|1", "a|2", "a|3"}},
      {"long keys the same without their blanks",
       {12, 2},
       {{"abcdefghik", "0"}, {"abcdefghij", "1"}, {"  abcdefghij", "2"}},
       {{0, true}, {1, true}},
       {"abcdefghij|1", "abcdefghij|2", "abcdefghik|0"}},
      {"one key row", {2, 2}, {{"c", "1"}, {"a", "2"}, {"b", "3"}}, {{0, true}}, {"a|2", "b|3", "c|1"}},
      {"the same item twice", {2, 2}, {{"b", "1"}, {"a", "2"}}, {{0, true}, {0, false}}, {"a|2", "b|1"}},
  };
  for (const MultiCase& c : cases) {
    Doc d(c.widths, c.records);
    std::vector<int64_t> order;
    EXPECT_EQ(multiKeyOrder(d.p, 1, d.p.store.recordCount(), c.keys, order), SortEnd::Sorted) << c.name;
    EXPECT_EQ(multiSortInPlace(d.p, 1, d.p.store.recordCount(), c.keys), SortEnd::Sorted) << c.name;
    EXPECT_EQ(rows(d, d.file()), c.expected) << c.name;
  }
}

// Both ways of writing: the records held in memory, or read again in runs
// of one or two records when they do not fit the budget.
class MultiSortInPlace : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override { setSortMemoryBudget(GetParam()); }
  void TearDown() override {
    setSortMemoryBudget(0);
    setRewriteFaultHook(nullptr);
  }
};

TEST_P(MultiSortInPlace, OnlyTheStretchMovesWhicheverWayItIsGiven) {
  for (auto [a, b] : {std::pair<int64_t, int64_t>{2, 5}, {5, 2}}) {
    Doc d({2, 2}, {{"1", "f"}, {"2", "e"}, {"3", "d"}, {"4", "c"}, {"5", "b"}, {"6", "a"}});
    test::writeBytes(d.data, d.file() + "tail");  // bytes that are no whole record stay at the end
    d.open();
    const std::vector<std::string> before = rows(d, d.file());
    EXPECT_EQ(multiSortInPlace(d.p, a, b, {{1, true}}), SortEnd::Sorted);
    const std::string after = d.file();
    EXPECT_EQ(rows(d, after), (std::vector<std::string>{"1|f", "5|b", "4|c", "3|d", "2|e", "6|a"}));
    EXPECT_EQ(sortedCopy(rows(d, after)), sortedCopy(before));
    EXPECT_EQ(after.substr(after.size() - 4), "tail");
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
}

TEST_P(MultiSortInPlace, StopFailureOrNothingToDoLeaveTheFile) {
  Doc d({2, 2}, {{"1", "c"}, {"2", "a"}, {"3", "b"}});
  const std::string before = d.file();
  // Already in order.
  EXPECT_EQ(multiSortInPlace(d.p, 2, 3, {{0, true}}), SortEnd::Unchanged);
  EXPECT_EQ(multiSortInPlace(d.p, 2, 2, {{1, true}}), SortEnd::Unchanged);
  // A stop while it runs.
  d.events->step = [&] { d.p.msgVar[0] = 1; };
  EXPECT_EQ(multiSortInPlace(d.p, 1, 3, {{1, true}}), SortEnd::Stopped);
  d.events->step = nullptr;
  d.p.msgVar[0] = 0;
  // The new file cannot be written.
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Write || s == RewriteStep::Flush ? EIO : 0; });
  EXPECT_EQ(multiSortInPlace(d.p, 1, 3, {{1, true}}), SortEnd::Failed);
  setRewriteFaultHook(nullptr);
  EXPECT_FALSE(d.messages.empty());
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
  // And then it works.
  EXPECT_EQ(multiSortInPlace(d.p, 1, 3, {{1, true}}), SortEnd::Sorted);
  EXPECT_EQ(rows(d, d.file()), (std::vector<std::string>{"2|a", "3|b", "1|c"}));
}

INSTANTIATE_TEST_SUITE_P(Budgets, MultiSortInPlace, ::testing::Values(size_t{0}, size_t{1}, size_t{600}));

// Runs of several records, merged: the same file as the sort in memory,
// for the sort in place and into another file.
TEST(MultiSortRuns, GiveTheOrderOfTheSortInMemory) {
  std::vector<std::vector<std::string>> recs;
  const char* names[] = {"b", " b", "a", "b ", "  a", "c"};
  for (int k = 0; k < 40; ++k)
    recs.push_back({std::to_string(k), names[(k * 7) % 6], std::to_string((k * 5) % 3), std::to_string(k % 4)});
  const std::vector<SortKey> keys = {{1, true}, {2, false}, {3, true}};
  auto sortedWith = [&](size_t budget, bool toFile) {
    Doc d({3, 3, 2, 2}, recs);
    setSortMemoryBudget(budget);
    const QString out = d.path(QStringLiteral("out.txt"));
    const SortEnd e = toFile ? multiSortToFile(d.p, 3, 38, keys, out) : multiSortInPlace(d.p, 3, 38, keys);
    setSortMemoryBudget(0);
    EXPECT_EQ(e, SortEnd::Sorted) << budget;
    EXPECT_TRUE(d.leftovers().isEmpty()) << budget;
    return toFile ? test::readBytes(out) : d.file();
  };
  for (bool toFile : {false, true}) {
    const std::string inMemory = sortedWith(0, toFile);
    for (size_t budget : {size_t{1}, size_t{600}, size_t{256 * 7}})
      EXPECT_EQ(sortedWith(budget, toFile), inMemory) << budget << (toFile ? " into a file" : " in place");
  }
}

TEST(MultiSortToFile, NewFileGetsEveryRecordAndTheLayoutWhileTheOpenFileStays) {
  Doc d({2, 2}, {{"1", "e"}, {"2", "d"}, {"3", "c"}, {"4", "b"}, {"5", "a"}});
  const std::string before = d.file(), layout = d.layoutFile();
  const QString out = d.path(QStringLiteral("out.txt"));
  EXPECT_EQ(multiSortToFile(d.p, 3, 5, {{1, true}}, out), SortEnd::Sorted);
  EXPECT_EQ(rows(d, test::readBytes(out)), (std::vector<std::string>{"1|e", "2|d", "5|a", "4|b", "3|c"}));
  EXPECT_EQ(test::readBytes(kFileName(out)), layout);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.layoutFile(), layout);
}

TEST(MultiSortToFile, ExistingDataFileKeepsItsRecordsAndLayout) {
  Doc d({2, 2}, {{"1", "b"}, {"2", "a"}});
  const QString out = d.path(QStringLiteral("old.txt"));
  test::writeDataFile(out, d.layout0, d.record({"9", "z"}), QStringLiteral("its own memo"));
  const std::string oldLayout = test::readBytes(kFileName(out));
  EXPECT_EQ(multiSortToFile(d.p, 1, 2, {{1, true}}, out), SortEnd::Sorted);
  EXPECT_EQ(rows(d, test::readBytes(out)), (std::vector<std::string>{"9|z", "2|a", "1|b"}));
  EXPECT_EQ(test::readBytes(kFileName(out)), oldLayout);
}

TEST(MultiSortToFile, StopOrFailureWritesNothing) {
  Doc d({2, 2}, {{"1", "b"}, {"2", "a"}});
  const std::string before = d.file();
  const QString fresh = d.path(QStringLiteral("new.txt")), old = d.path(QStringLiteral("old.txt"));
  test::writeDataFile(old, d.layout0, d.record({"9", "z"}));
  const std::string oldBytes = test::readBytes(old);

  d.events->step = [&] { d.p.msgVar[0] = 1; };
  EXPECT_EQ(multiSortToFile(d.p, 1, 2, {{1, true}}, fresh), SortEnd::Stopped);
  EXPECT_EQ(multiSortToFile(d.p, 1, 2, {{1, true}}, old), SortEnd::Stopped);
  d.events->step = nullptr;
  d.p.msgVar[0] = 0;
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameData ? EACCES : 0; });
  EXPECT_EQ(multiSortToFile(d.p, 1, 2, {{1, true}}, fresh), SortEnd::Failed);
  EXPECT_EQ(multiSortToFile(d.p, 1, 2, {{1, true}}, old), SortEnd::Failed);
  setRewriteFaultHook(nullptr);

  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_FALSE(QFileInfo::exists(kFileName(fresh)));
  EXPECT_EQ(test::readBytes(old), oldBytes);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
}

}  // namespace
