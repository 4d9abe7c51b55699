// The one rewrite loop: a transform applied to every record into a new
// pair, and what a stop or a failure at any step leaves (the old pair, byte
// for byte, no work file, the failure told once).
#include <gtest/gtest.h>

#include <cerrno>

#include "restructure_fixture.h"
#include "platform/FdWrite.h"
#include "store/Rewrite.h"
#include "store/RewritePass.h"

using namespace vok;
using vok::test::Doc;
using vok::test::grid;

namespace {

int failuresTold(const Doc& d) {
  int n = 0;
  for (const auto& m : d.messages)
    if (m.second == QStringLiteral("書き込みエラー")) ++n;
  return n;
}

// Item 0 upper-cased ("a7" -> "A7"), the rest as it was.
void upperFirst(const char* rec, Bytes& out) {
  out.assign(rec, 254);
  out[0] = 'A';
}

// The rewrite of upperFirst; seen counts the records transformed.
RewriteEnd rewriteCounting(Doc& d, const RewriteSpec& spec, int64_t& seen) {
  seen = 0;
  return rewriteFile1(d.p, spec, [&](const char* rec, Bytes& out) {
    ++seen;
    upperFirst(rec, out);
  });
}

TEST(RewriteLoop, TransformsEveryRecordKeepsTheTailAndWritesTheLayout) {
  Doc d({4, 4, 4}, grid(3));
  const std::string before = d.file();
  vok::test::writeBytes(d.data, before + "tail");
  d.open();
  ItemLayout newL = d.p.store.layout;
  newL.itemName[1] = QStringLiteral("renamed");
  RewriteSpec spec;
  spec.layout = &newL;
  ASSERT_EQ(rewriteFile1(d.p, spec, upperFirst), RewriteEnd::Done);
  std::string want = before;
  for (size_t k = 0; k < 3; ++k) want[k * 256] = 'A';
  EXPECT_EQ(d.file(), want + "tail");
  EXPECT_NE(d.layoutFile().find(textToSjis(QStringLiteral("renamed"))), std::string::npos);
  EXPECT_TRUE(d.leftovers().isEmpty());
}

TEST(RewriteLoop, RecordsOfTheirOwnLengthGoAsTheyAreOthersArePaddedOrCut) {
  Doc d({4, 4, 4}, grid(4));
  const std::string before = d.file();
  int64_t n = 0;
  RewriteSpec spec;
  // Record 1 dropped, 2 kept whole (its own line end "\0\0"), 3 short, 4 too long.
  const RewriteEnd end = rewriteFile1(d.p, spec, [&](const char* rec, Bytes& out) {
    switch (++n) {
      case 1:
        return false;
      case 2:
        out.assign(rec, 254);
        out += std::string(2, '\0');
        break;
      case 3:
        out = "short";
        break;
      default:
        out.assign(300, 'x');
    }
    return true;
  });
  ASSERT_EQ(end, RewriteEnd::Done);
  const std::string short3 = "short" + std::string(249, ' ') + "\r\n";
  EXPECT_EQ(d.file(), before.substr(256, 254) + std::string(2, '\0') + short3 + std::string(254, 'x') + "\r\n");
}

TEST(RewriteLoop, AStopLeavesTheOldPair) {
  Doc d({4, 4, 4}, grid(400));
  const std::string data = d.file(), layout = d.layoutFile();
  ItemLayout newL = d.p.store.layout;
  RewriteSpec spec;
  spec.layout = &newL;
  spec.progressMessage = QStringLiteral("work");
  d.stopAt = 50;
  int64_t seen = 0;
  EXPECT_EQ(rewriteCounting(d, spec, seen), RewriteEnd::Stopped);
  EXPECT_GT(seen, 0);
  EXPECT_LT(seen, 400);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_EQ(failuresTold(d), 0);
  EXPECT_EQ(d.progress->closed, static_cast<int>(d.progress->shown.size()));
}

TEST(RewriteLoop, AStopAskedWithoutAProgressWindowComesEvery256Records) {
  Doc d({4, 4, 4}, grid(600));
  const std::string data = d.file();
  RewriteSpec spec;
  int asked = 0;
  spec.stop = [&] { return ++asked == 2; };
  int64_t seen = 0;
  EXPECT_EQ(rewriteCounting(d, spec, seen), RewriteEnd::Stopped);
  EXPECT_EQ(seen, 256);
  EXPECT_EQ(d.file(), data);
  EXPECT_TRUE(d.leftovers().isEmpty());
}

class RewriteLoopFailure : public ::testing::TestWithParam<RewriteStep> {
 protected:
  void TearDown() override { setRewriteFaultHook(nullptr); }
};

TEST_P(RewriteLoopFailure, LeavesTheOldPairAndIsToldOnce) {
  Doc d({4, 4, 4}, grid(400));
  const std::string data = d.file(), layout = d.layoutFile();
  const RewriteStep at = GetParam();
  setRewriteFaultHook([at](RewriteStep s) { return s == at ? ENOSPC : 0; });
  ItemLayout newL = d.p.store.layout;
  RewriteSpec spec;
  spec.layout = &newL;
  spec.progressMessage = QStringLiteral("work");
  EXPECT_EQ(rewriteFile1(d.p, spec, upperFirst), RewriteEnd::Failed);
  EXPECT_EQ(failuresTold(d), 1);
  EXPECT_TRUE(d.messages.back().first.contains(QStringLiteral("ディスクの空きが足りません")));
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(",").toStdString();
  EXPECT_EQ(d.progress->closed, static_cast<int>(d.progress->shown.size()));
}

// The folder synced after a rename: one that fails after the commit
// record's fails the rewrite before anything is renamed, the old pair
// kept; one that fails after the renames leaves the new pair, and the
// reopening says so, with what a power cut may do.
TEST(RewriteLoop, AFolderThatDoesNotReachTheDiskIsTheRewritesFailure) {
  struct Case {
    const char* name;
    int nth;  // the folder sync that fails
    RewriteEnd end;
    const char* said;
  };
  const Case cases[] = {
      {"after the commit record", 1, RewriteEnd::Failed,
       "ﾌｧｲﾙの書き換えができませんでした。ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。元のﾌｧｲﾙはそのままです。"},
      {"after the renames", 2, RewriteEnd::Done,
       "ﾌｧｲﾙは書き換えましたが、ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。"
       "停電などで電源が切れると、書き換える前のﾌｧｲﾙに戻ることがあります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d({4, 4, 4}, grid(3));
    const std::string data = d.file();
    int n = 0;
    setFlushFaultHook([&](Flush what, const char*) { return what == Flush::Folder && ++n == c.nth ? EIO : 0; });
    ItemLayout newL = d.p.store.layout;
    RewriteSpec spec;
    spec.layout = &newL;
    const RewriteEnd end = rewriteFile1(d.p, spec, upperFirst);
    if (end == RewriteEnd::Done) reopenFile1(d.p);
    setFlushFaultHook(nullptr);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(failuresTold(d), 1);
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages.back().first, QString::fromUtf8(c.said));
    EXPECT_EQ(d.file() == data, c.end == RewriteEnd::Failed);
    EXPECT_TRUE(d.leftovers().isEmpty()) << d.leftovers().join(",").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, RewriteLoopFailure,
                         ::testing::Values(RewriteStep::Create, RewriteStep::Write, RewriteStep::Flush,
                                           RewriteStep::Journal, RewriteStep::RenameData, RewriteStep::RenameLayout));

}  // namespace
