// The records a pass writes a block at a time: runs across a block, a stop
// or a failure in the middle of a gathered block, a file that changed size
// under the pass, and a kill at any moment leaving whole records only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "datatools/Conversion.h"
#include "datatools/StringExtract.h"
#include "restructure_fixture.h"
#include "store/RecordWriter.h"

using namespace vok;
using vok::test::Doc;
using vok::test::grid;

namespace {

// A record block of 64 KiB holds 256 records of 256 bytes.
constexpr int kPerBlock = 256;

std::vector<std::string> records(const Doc& d) {
  std::vector<std::string> out;
  const std::string f = d.file();
  for (size_t k = 0; k + 256 <= f.size(); k += 256) out.push_back(f.substr(k, 256));
  return out;
}

// The record with its first item upper-cased ("a7" -> "A7").
std::string upper(std::string r) {
  r[0] = 'A';
  return r;
}

struct FaultHook {
  explicit FaultHook(std::function<int(RewriteStep)> h) { setRewriteFaultHook(std::move(h)); }
  ~FaultHook() { setRewriteFaultHook(nullptr); }
};

int errorsShown(const Doc& d) {
  int n = 0;
  for (const auto& m : d.messages)
    if (m.second == QStringLiteral("書き込みエラー")) ++n;
  return n;
}

ConvertEnd upperFirstItem(Doc& d) {
  d.p.store.curREC = 1;
  d.p.store.curItem = 0;
  ConvertOptions o;
  o.upper = true;
  return runConversion(d.p, o, false, true);
}

TEST(RecordWriter, RunsOfChangedRecordsAcrossBlocksLandWhereTheyBelong) {
  // Records 100..500 changed (one run longer than a block), 520 and 522
  // apart, and the last record; the others as they were.
  const int n = 3 * kPerBlock;
  Doc d({8, 8, 8}, grid(n));
  const auto before = records(d);
  std::vector<int64_t> changed;
  for (int64_t r = 100; r <= 500; ++r) changed.push_back(r);
  changed.insert(changed.end(), {520, 522, n});
  int writes = 0;
  FaultHook hook([&](RewriteStep s) {
    if (s == RewriteStep::InPlace) ++writes;
    return 0;
  });
  {
    RecordWriter w(d.p, d.p.store.file1);
    for (int64_t r : changed) ASSERT_TRUE(w.put(r, upper(before[static_cast<size_t>(r - 1)])));
    // A record put twice before its block went out keeps the last text.
    ASSERT_TRUE(w.put(n, upper(before[static_cast<size_t>(n - 1)]).replace(1, 1, "Z")));
  }
  auto want = before;
  for (int64_t r : changed) want[static_cast<size_t>(r - 1)] = upper(want[static_cast<size_t>(r - 1)]);
  want[static_cast<size_t>(n - 1)].replace(1, 1, "Z");
  EXPECT_EQ(records(d), want);
  // 100..355, 356..500, 520, 522, the last.
  EXPECT_EQ(writes, 5);
  // Reading after the writes sees them (the read-ahead was kept current).
  EXPECT_EQ(getREC(d.p, 300), want[299]);
}

TEST(RecordWriter, AWriteFailureInTheMiddleIsToldOnceAndLeavesWholeRecords) {
  const int n = 3 * kPerBlock;
  Doc d({8, 8, 8}, grid(n));
  const auto before = records(d);
  int writes = 0;
  FaultHook hook([&](RewriteStep s) { return s == RewriteStep::InPlace && ++writes == 2 ? ENOSPC : 0; });
  EXPECT_EQ(upperFirstItem(d), ConvertEnd::WriteFailed);
  EXPECT_EQ(errorsShown(d), 1);
  const auto after = records(d);
  ASSERT_EQ(after.size(), before.size());
  // The first block went out; the failed one and everything after it not.
  for (size_t k = 0; k < after.size(); ++k)
    EXPECT_EQ(after[k], k < kPerBlock ? upper(before[k]) : before[k]) << "record " << k + 1;
}

TEST(RecordWriter, AFileCutShortUnderThePassGetsNoHoleAndTheFailureIsTold) {
  Doc d({8, 8, 8}, grid(20));
  const auto before = records(d);
  RecordWriter w(d.p, d.p.store.file1);
  for (int64_t r = 10; r <= 15; ++r) ASSERT_TRUE(w.put(r, upper(before[static_cast<size_t>(r - 1)])));
  // Another program cuts the file to five records.
  ASSERT_EQ(::truncate(d.data.toLocal8Bit().constData(), 5 * 256), 0);
  EXPECT_FALSE(w.flush());
  EXPECT_TRUE(w.failed());
  EXPECT_EQ(w.lost(), 6);
  EXPECT_EQ(d.file().size(), 5u * 256);
  EXPECT_EQ(errorsShown(d), 1);
  // Nothing more is written or told.
  EXPECT_FALSE(w.put(1, upper(before[0])));
  EXPECT_FALSE(w.flush());
  EXPECT_EQ(errorsShown(d), 1);
  EXPECT_EQ(records(d)[0], before[0]);
}

TEST(RecordWriter, AFileGrownUnderThePassAndAPartialTailKeepTheirBytes) {
  Doc d({8, 8, 8}, grid(4));
  const auto before = records(d);
  // Bytes that are no whole record at the end stay behind the records, as
  // putREC keeps them; an appended record goes before them.
  vok::test::writeBytes(d.data, d.file() + "tail!");
  d.open();
  {
    RecordWriter w(d.p, d.p.store.file1);
    ASSERT_TRUE(w.put(3, upper(before[2])));
    ASSERT_TRUE(w.put(4, upper(before[3])));
    ASSERT_TRUE(w.put(5, upper(before[0])));
  }
  EXPECT_EQ(d.file(), before[0] + before[1] + upper(before[2]) + upper(before[3]) + upper(before[0]) + "tail!");
}

TEST(RecordWriter, AStopInTheMiddleOfAGatheredBlockWritesWhatWasFoundBeforeIt) {
  // Every record is found; the stop comes before record 100 is tested, in
  // the middle of the first block of the output.
  Doc d({8, 8, 8}, grid(3 * kPerBlock));
  const auto before = records(d);
  StringExtraction x;
  ASSERT_TRUE(openExtractOutput(d.p, x, d.path(QStringLiteral("out.txt"))));
  d.p.store.curREC = 1;
  int64_t tested = 0;
  PassHooks h;
  h.stop = [&] { return ++tested == 100; };
  const RecordTest all = [](const Bytes&) { return 0; };
  EXPECT_EQ(extractPass(d.p, x, all, true, h), PassEnd::Stopped);
  EXPECT_EQ(d.p.store.curREC, 100);
  EXPECT_EQ(x.extCount, 99);
  x.out.close();
  std::string want;
  for (size_t k = 0; k < 99; ++k) want += before[k];
  EXPECT_EQ(vok::test::readBytes(d.path(QStringLiteral("out.txt"))), want);
}

TEST(RecordWriter, AFailedOutputBlockIsNotCounted) {
  Doc d({8, 8, 8}, grid(3 * kPerBlock));
  StringExtraction x;
  ASSERT_TRUE(openExtractOutput(d.p, x, d.path(QStringLiteral("out.txt"))));
  d.p.store.curREC = 1;
  int writes = 0;
  FaultHook hook([&](RewriteStep s) { return s == RewriteStep::InPlace && ++writes == 2 ? EIO : 0; });
  const RecordTest all = [](const Bytes&) { return 0; };
  EXPECT_EQ(extractPass(d.p, x, all, true, {}), PassEnd::WriteFailed);
  EXPECT_EQ(errorsShown(d), 1);
  EXPECT_EQ(x.extCount, kPerBlock);
  EXPECT_EQ(x.outREC, kPerBlock + 1);
  EXPECT_EQ(outputCount(d.p, x), kPerBlock);
}

// A pass killed at any moment: every record is the old one or the new one,
// and the new ones come first.
class InPlaceKill : public ::testing::TestWithParam<int> {};

TEST_P(InPlaceKill, LeavesWholeRecordsOnly) {
  const int n = 40000;
  Doc d({8, 8, 8}, grid(n));
  // The file read once before and once after, its records looked at where
  // they lie: forty thousand records copied out one by one, and the file
  // read again for each look, were most of the test's time.
  const std::string before = d.file();
  fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int writes = 0;
    const int at = GetParam();
    setRewriteFaultHook([&](RewriteStep s) {
      if (at > 0 && s == RewriteStep::InPlace && ++writes == at) raise(SIGKILL);
      return 0;
    });
    upperFirstItem(d);
    _exit(0);
  }
  if (GetParam() < 0) {
    usleep(static_cast<useconds_t>(-GetParam()) * 1000);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (GetParam() > 0) {
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  const std::string after = d.file();
  ASSERT_EQ(after.size() % 256, 0u);
  ASSERT_EQ(after.size(), before.size());
  const auto record = [](const std::string& f, size_t k) { return std::string_view(f).substr(k * 256, 256); };
  const size_t count = after.size() / 256;
  size_t k = 0;
  // upper() without a copy: the first item's first letter A, the rest alike.
  const auto upperOf = [](std::string_view a, std::string_view b) { return a[0] == 'A' && a.substr(1) == b.substr(1); };
  while (k < count && upperOf(record(after, k), record(before, k))) ++k;
  if (GetParam() > 0) {
    EXPECT_EQ(k, static_cast<size_t>(GetParam() - 1) * kPerBlock);
  }
  for (; k < count; ++k) ASSERT_EQ(record(after, k), record(before, k)) << "record " << k + 1;
}

// Positive: killed before that block is written; negative: killed after so
// many milliseconds, wherever the pass is.
INSTANTIATE_TEST_SUITE_P(Points, InPlaceKill, ::testing::Values(1, 2, 50, -5, -20, -60),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return i.param > 0 ? "Block" + std::to_string(i.param)
                                              : "Timer" + std::to_string(-i.param) + "ms";
                         });

}  // namespace
