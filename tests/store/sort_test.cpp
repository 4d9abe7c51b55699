// The record sort: the key order (UTF-16 code units, blanks kept), ranges,
// direction, stops, and agreement with a plain sort of decoded keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "restructure_fixture.h"
#include "platform/EventPump.h"
#include "store/Sort.h"

using namespace vok;
using vok::test::Doc;
using vok::test::sj;

namespace {

// The key item (item 1) of every record, in file order, as stored.
std::vector<std::string> keys(const Doc& d, int width) {
  std::vector<std::string> out;
  for (const std::string& t : d.texts()) out.push_back(t.substr(2, static_cast<size_t>(width)));
  return out;
}

void sortAll(Doc& d, int order, int64_t lo = 1, int64_t hi = -1) {
  if (hi < 0) hi = d.p.store.recordCount();
  int key = 1;
  qSort(d.p, lo, hi, key, order);
}

TEST(Sort, RightJustifiedNumbersSortByValue) {
  Doc d({2, 2}, {{"a", "10"}, {"b", "9"}, {"c", "1"}}, {"L", "R"});
  sortAll(d, 1);
  EXPECT_EQ(keys(d, 2), (std::vector<std::string>{" 1", " 9", "10"}));
  // Whole records move with their keys.
  EXPECT_EQ(d.texts()[0].substr(0, 4), "c  1");
}

TEST(Sort, LeftJustifiedNumbersSortAsText) {
  Doc d({2, 2}, {{"a", "9"}, {"b", "10"}}, {"L", "L"});
  sortAll(d, 1);
  EXPECT_EQ(keys(d, 2), (std::vector<std::string>{"10", "9 "}));
}

TEST(Sort, HalfWidthKanaAfterKanjiAndFullWidthKana) {
  Doc d({2, 4}, {{"1", sj("ｱｲ")}, {"2", sj("漢字")}, {"3", sj("アイ")}, {"4", "AB"}});
  sortAll(d, 1);
  EXPECT_EQ(keys(d, 4), (std::vector<std::string>{"AB  ", sj("アイ"), sj("漢字"), sj("ｱｲ") + "  "}));
}

TEST(Sort, DescendingForEveryOrderButOne) {
  for (int order : {0, 2, -1}) {
    Doc d({2, 2}, {{"a", "1"}, {"b", "3"}, {"c", "2"}}, {"L", "R"});
    sortAll(d, order);
    EXPECT_EQ(keys(d, 2), (std::vector<std::string>{" 3", " 2", " 1"})) << order;
  }
}

TEST(Sort, SubRangeLeavesTheRestAlone) {
  Doc d({2, 2}, {{"a", "9"}, {"b", "8"}, {"c", "7"}, {"d", "6"}, {"e", "5"}, {"f", "4"}, {"g", "3"}}, {"L", "R"});
  test::writeBytes(d.data, d.file() + "tail");  // a partial last record is kept too
  sortAll(d, 1, 3, 6);
  EXPECT_EQ(keys(d, 2), (std::vector<std::string>{" 9", " 8", " 4", " 5", " 6", " 7", " 3"}));
  EXPECT_EQ(d.file().substr(d.file().size() - 4), "tail");
}

TEST(Sort, NothingToDo) {
  Doc d({2, 2}, {{"a", "2"}, {"b", "1"}, {"c", "1"}}, {"L", "R"});
  const std::string before = d.file();
  struct stat st0 {};
  ::stat(d.data.toStdString().c_str(), &st0);
  sortAll(d, 1, 2, 2);  // one record
  sortAll(d, 1, 3, 1);  // lo > hi
  sortAll(d, 1, 2, 3);  // equal keys stay as they are
  d.p.msgVar[0] = 1;    // a stop asked before the call
  sortAll(d, 1);
  EXPECT_EQ(d.file(), before);
  struct stat st1 {};
  ::stat(d.data.toStdString().c_str(), &st1);
  EXPECT_EQ(st0.st_ino, st1.st_ino);  // not even rewritten
  EXPECT_EQ(d.beeps, 0);
}

TEST(Sort, StopDuringTheSortLeavesEveryRecordOnce) {
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 20000; ++i) recs.push_back({"x", std::to_string((i * 7919) % 20000)});
  Doc d({2, 6}, recs, {"L", "R"});
  const std::string before = d.file();
  int calls = 0;
  d.events->step = [&] {
    if (++calls == 4) d.p.msgVar[0] = 1;
  };
  sortAll(d, 1);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_FALSE(d.p.busy);
}

TEST(Sort, ReadOnlyFileRefused) {
  Doc d({2, 2}, {{"a", "2"}, {"b", "1"}}, {"L", "R"});
  const std::string before = d.file();
  QFile::setPermissions(d.data, QFile::ReadOwner);
  sortAll(d, 1);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意")));
}

// Random keys of single-byte, double-byte, half-width kana and bytes that are
// no characters: the order must be that of the decoded keys compared as
// UTF-16, with equal keys in their old order.
// The same with the memory budget of the default, of runs merged in one
// pass, and of runs merged in two steps (more runs than one pass takes).
class SortBudget : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override { setSortMemoryBudget(GetParam()); }
  void TearDown() override { setSortMemoryBudget(0); }
};

TEST_P(SortBudget, AgreesWithComparingDecodedKeys) {
  std::mt19937 rng(7);
  const std::vector<std::string> pieces = {" ",      "0",      "9",      "A",      "a",       "~",     sj("ｱ"),
                                           sj("ﾝ"),  sj("あ"), sj("ア"), sj("漢"), sj("ー"),  sj("①"), "\x80",
                                           "\xA0",   "\xFD",   "\x82",   std::string(1, '\0'), sj("Ａ"), sj("￥")};
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 3000; ++i) {
    std::string k;
    while (k.size() < 6) k += pieces[rng() % pieces.size()];
    k.resize(6);  // may cut a character in two
    recs.push_back({std::to_string(i % 100), k});
  }
  for (int order : {1, 0}) {
    Doc d({2, 6}, recs);
    std::vector<std::string> texts = d.texts();
    std::vector<size_t> idx(texts.size());
    for (size_t k = 0; k < idx.size(); ++k) idx[k] = k;
    // Each key decoded once, not at every comparison: the decoding was
    // most of the test's time.
    std::vector<QString> keys(texts.size());
    for (size_t k = 0; k < keys.size(); ++k) keys[k] = sjisToText(std::string_view(texts[k]).substr(2, 6));
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
      int c = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
      return order == 1 ? c < 0 : c > 0;
    });
    sortAll(d, order);
    std::vector<std::string> got = d.texts();
    ASSERT_EQ(got.size(), texts.size());
    for (size_t k = 0; k < idx.size(); ++k) ASSERT_EQ(got[k], texts[idx[k]]) << "position " << k << " order " << order;
  }
}

// 3000 records of 256 bytes: 20,000 bytes give runs of 66 records (46
// runs, two merge steps), 200,000 bytes runs of 664 (5 runs, one step).
INSTANTIATE_TEST_SUITE_P(Budgets, SortBudget, ::testing::Values(size_t{0}, size_t{200000}, size_t{20000}));

TEST(Sort, RunsAndMergesKeepTheRestStopCleanlyAndLeaveNoWorkFile) {
  setSortMemoryBudget(20000);
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 2000; ++i) recs.push_back({"x", std::to_string((i * 7919) % 2000)});
  {
    // A stop during the merge: the file as it was.
    Doc d({2, 6}, recs, {"L", "R"});
    test::writeBytes(d.data, d.file() + "tail");
    const std::string before = d.file();
    int calls = 0;
    d.events->step = [&] {
      // The 4096th step: past the runs (1998 reads, 1998 writes), in the
      // first merge step.
      if (++calls == 2) d.p.msgVar[0] = 1;
    };
    sortAll(d, 1, 2, 1999);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(d.file(), before);
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
  {
    Doc d({2, 6}, recs, {"L", "R"});
    test::writeBytes(d.data, d.file() + "tail");
    const std::vector<std::string> old = d.texts();
    sortAll(d, 1, 2, 1999);
    const std::vector<std::string> got = d.texts();
    EXPECT_EQ(got.front(), old.front());
    EXPECT_EQ(got.back(), old.back());
    for (size_t k = 2; k < 1999; ++k) ASSERT_LE(got[k - 1].substr(2, 6), got[k].substr(2, 6)) << k;
    EXPECT_EQ(d.file().substr(d.file().size() - 4), "tail");
    EXPECT_TRUE(d.leftovers().isEmpty());
    QDir dir(d.dir.path());
    EXPECT_TRUE(dir.entryList({QStringLiteral("*.SRT")}, QDir::Files | QDir::Hidden).isEmpty());
  }
  {
    // The disk full while the runs are written: told, the file as it was.
    Doc d({2, 6}, recs, {"L", "R"});
    const std::string before = d.file();
    setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Write ? ENOSPC : 0; });
    sortAll(d, 1, 2, 1999);
    setRewriteFaultHook(nullptr);
    EXPECT_FALSE(d.messages.empty());
    EXPECT_EQ(d.file(), before);
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
  setSortMemoryBudget(0);
}

}  // namespace
