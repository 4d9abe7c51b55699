// The clip file written from a marked range, read back, and its place in
// front of the operations that remove cells.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "editing/ClipFile.h"
#include "restructure_fixture.h"
#include "speech/ProgressPort.h"
#include "store/RecordOps.h"

using namespace vok;
using vok::test::Doc;
using vok::test::grid;

namespace {

void mark(Doc& d, int64_t r1, int64_t r2, int i1, int i2) {
  d.p.store.rangeMode = 1;
  d.p.store.rangeFirstREC = r1;
  d.p.store.rangeLastREC = r2;
  d.p.store.rangeFirstItem = i1;
  d.p.store.rangeLastItem = i2;
}

TEST(ClipFile, FormatAndClipboardTable) {
  Doc d({3, 3, 3}, grid(5), {"L", "R", "L"});
  mark(d, 3, 4, 1, 2);
  d.p.talkLevel = 0;
  d.p.talkOut = 0;
  makeClipFile(d.p);
  EXPECT_EQ(test::readBytes(clipFilePath(d.p)),
            " 2 \r\n 3 \r\n 4 \r\n 2 \r\n 1 \r\n 2 \r\n\" b3\"\r\n\"c3 \"\r\n\" b4\"\r\n\"c4 \"\r\n");
  EXPECT_EQ(d.p.store.rangeMode, 0);
  EXPECT_EQ(d.p.store.rangeFirstREC, 0);
  // With speech off the clipboard holds the block as lines of text.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" b3c3 \r\n b4c4 \r\n"));
}

TEST(ClipFile, CellsComeBackByteForByte) {
  Doc d({4, 4}, {{"a\"b", test::sj("漢字")}, {"x\ry", "z"}});
  mark(d, 1, 2, 0, 1);
  makeClipFile(d.p);
  ClipBlock clip;
  ASSERT_TRUE(readClipFile(clipFilePath(d.p), clip));
  EXPECT_TRUE(clip.complete);
  EXPECT_EQ(clip.rows, 2);
  EXPECT_EQ(clip.itemNos, (std::vector<int>{0, 1}));
  // A quote survives; a line break inside a cell is written as a blank.
  EXPECT_EQ(clip.cells, (std::vector<Bytes>{"a\"b ", test::sj("漢字"), "x y ", "z   "}));
}

TEST(ClipFile, NoRangeAndStop) {
  Doc d({3, 3}, {{"a", "b"}});
  makeClipFile(d.p);
  EXPECT_TRUE(d.shown(QStringLiteral("ｸﾘｯﾌﾟ範囲の指定")));
  EXPECT_FALSE(QFileInfo::exists(clipFilePath(d.p)));

  Doc e({3, 3}, grid(30));
  mark(e, 1, 30, 0, 1);
  e.progress->onLine = [&](const QString& l) {
    if (l == QStringLiteral("行 20")) e.p.msgVar[0] = 1;
  };
  makeClipFile(e.p);
  ClipBlock clip;
  ASSERT_TRUE(readClipFile(clipFilePath(e.p), clip));
  EXPECT_EQ(clip.rows, 30);
  EXPECT_FALSE(clip.complete);
  EXPECT_EQ(clip.cells.size(), 19u * 2);  // rows 1..19 were copied
  EXPECT_EQ(e.p.msgVar[0].toInt(), 1);
  EXPECT_EQ(e.p.store.rangeMode, 0);
}

TEST(ClipFile, NoDeletionWithoutItsCopy) {
  Doc d({3, 3}, grid(4));
  const std::string before = d.file();
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Flush ? ENOSPC : 0; });
  int64_t a = 2, b = 3;
  EXPECT_FALSE(killRECs(d.p, a, b));
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込みエラー")));
}

}  // namespace
