// Automatic item widths (a whole-file rewrite) and the one-byte width steps
// of the width dialog (memory and screen only).
#include <gtest/gtest.h>

#include "restructure_fixture.h"
#include "store/Widths.h"

using namespace vok;
using vok::test::Doc;

namespace {

ItemLayout layout(std::vector<int> widths, std::vector<const char*> marks) {
  ItemLayout L;
  L.itemCount = static_cast<int>(widths.size()) - 1;
  for (size_t i = 0; i < widths.size(); ++i) {
    L.itemWidth[i] = widths[i];
    L.itemLR[i] = QString::fromUtf8(marks[i]);
  }
  L.computeStarts();
  return L;
}

TEST(AutoWidth, MeasuresTrimmedEntriesAndJustifiesEveryItemAgain) {
  Doc d({3, 6, 5, 4}, {{" x", "12", " ab", ""}, {"y", "1234", "c", ""}}, {"L", "R", "L", "L"});
  int a = 3, b = 1;  // reversed ends come back in order
  EXPECT_EQ(autoWidth(d.p, a, b, 4), AutoWidthEnd::Done);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  // Item 1: widest "1234" -> 8; item 2: "ab" without its blank -> 6; item 3
  // all blank -> the margin alone. Item 0 keeps its width but loses its
  // leading blank.
  const ItemLayout L = layout({3, 8, 6, 4}, {"L", "R", "L", "L"});
  const std::string expect = Doc::record(L, 256, {"x", "12", "ab", ""}) + Doc::record(L, 256, {"y", "1234", "c", ""});
  EXPECT_EQ(d.file(), expect);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 8);
  EXPECT_EQ(d.p.store.layout.itemStart[3], 18);
  EXPECT_TRUE(d.leftovers().isEmpty());
  // The layout file says the same.
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, d.data));
  EXPECT_EQ(fresh.store.layout.itemWidth[2], 6);
}

TEST(AutoWidth, ClassFollowsTheNewTotal) {
  struct Case {
    const char* entry;
    int recLen;
  } cases[] = {{"1234", 256}, {"12345", 512}};  // totals 254 and 255
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Doc d({250, 10}, {{std::string(250, 'a'), c.entry}});
    int a = 1, b = 1;
    autoWidth(d.p, a, b, 0);
    EXPECT_EQ(d.p.store.recLen, c.recLen);
    EXPECT_EQ(d.file().size(), static_cast<size_t>(c.recLen));
    EXPECT_EQ(d.file().substr(250, strlen(c.entry)), c.entry);
    EXPECT_EQ(d.file().substr(static_cast<size_t>(c.recLen) - 2), "\r\n");
  }
}

TEST(AutoWidth, RefusalsChangeNothing) {
  {
    Doc d({2490, 60}, {{std::string(2490, 'a'), std::string(60, 'b')}});
    const std::string before = d.file(), layout = d.layoutFile();
    int a = 1, b = 1;
    EXPECT_EQ(autoWidth(d.p, a, b, 10), AutoWidthEnd::Over);  // 2490 + 70 > 2558
    EXPECT_EQ(d.messages.back().first, QStringLiteral("1行2560byteの制限を越えました、項目幅は変更されません"));
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.layoutFile(), layout);
    EXPECT_EQ(d.p.store.recClass, 10);
  }
  {
    Doc d({2, 2}, {{"a", "b"}});
    const std::string before = d.file();
    int a = 0, b = 1000;
    autoWidth(d.p, a, b, 4);
    EXPECT_EQ(d.messages.back().first, QStringLiteral("項目数が多すぎるので実行できません"));
    EXPECT_EQ(d.file(), before);
  }
}

TEST(AutoWidth, WithoutAnOperationTheWindowIsRefilled) {
  Doc d({2, 6}, {{"a", "bb"}, {"c", "d"}});
  test::RecordingMainWindow* main = test::install(d.p.mainWindow, std::make_unique<test::RecordingMainWindow>(d.p));
  const QString& limit = main->limit.text;
  const QString& entry = main->entryLabel;
  d.p.store.curREC = 2;
  int a = 1, b = 1;
  autoWidth(d.p, a, b, 1);
  EXPECT_EQ(limit, QStringLiteral("字数制限:項目幅"));
  EXPECT_EQ(entry, QStringLiteral("全項目(0～ 1)"));
  EXPECT_EQ(d.p.store.recBuf(2).substr(0, 5), "c d  ");
  EXPECT_EQ(d.p.opMode, "");
}

TEST(WidthSteps, WidenAddsABlankOnTheJustifiedSide) {
  Doc d({3, 3, 2}, {{"abc", "de", "zz"}}, {"L", "R", "L"});
  int i = 0;
  changeWidth(d.p, i);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 9), "abc  dezz");
  i = 1;
  changeWidth(d.p, i);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 10), "abc   dezz");
  // Row 2 lies past the end of the file: its "/" line stays.
  EXPECT_EQ(d.p.store.recBuf(2).substr(0, 10), "//////////");
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 4);
  EXPECT_EQ(d.p.store.layout.itemStart[2], 9);
  EXPECT_TRUE(d.p.store.widthChangePending);
  // The file keeps its old shape until the dialog commits.
  EXPECT_EQ(d.file(), d.record({"abc", "de", "zz"}));
}

TEST(WidthSteps, NarrowKeepsTheJustifiedEnd) {
  Doc d({3, 3}, {{"ABC", "ABC"}}, {"R", "L"});
  int i = 0;
  applyWidth(d.p, i);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 5), "BCABC");
  i = 1;
  applyWidth(d.p, i);
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 4), "BCAB");
  EXPECT_EQ(d.p.store.recBuf(1).substr(252, 4), "  \r\n");
  // Width 1 cannot narrow.
  Doc e({1}, {{"a"}});
  i = 0;
  applyWidth(e.p, i);
  EXPECT_EQ(e.beeps, 1);
  EXPECT_EQ(e.p.store.layout.itemWidth[0], 1);
}

TEST(WidthSteps, ClassAtTheBoundary) {
  Doc d({4, 249}, {{"a", "b"}});  // total 253
  int i = 1;
  changeWidth(d.p, i);  // 254: no room left for one more byte before CR LF
  EXPECT_EQ(d.p.store.recClass, 2);
  changeWidth(d.p, i);  // 255
  applyWidth(d.p, i);   // back to 254: narrowing computes the exact class
  EXPECT_EQ(d.p.store.recClass, 1);
  // No width may pass 2558 bytes.
  Doc e({2558}, {{"x"}});
  i = 0;
  changeWidth(e.p, i);
  EXPECT_EQ(e.beeps, 1);
  EXPECT_EQ(e.p.store.layout.itemWidth[0], 2558);
}

// While a widening is previewed the layout's record length is the new one
// (the label shows it) and the file keeps its own: a reload reads whole old
// records and shows them in the new shape; nothing is written.
TEST(WidthSteps, APreviewReadsTheFileInItsOwnShape) {
  Doc d({4, 249}, {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}, {"a4", "b4"}}, {"R", "L"});  // 253 bytes
  const std::string before = d.file();
  int i = 0;
  changeWidth(d.p, i);  // 254: class 2
  changeWidth(d.p, i);
  RecordStore& s = d.p.store;
  EXPECT_EQ(s.recClass, 2);
  EXPECT_EQ(s.recLen, 512);
  EXPECT_EQ(s.recordCount(), 4);
  loadWIN(d.p, 1);
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(s.recBuf(k).substr(0, 8), "    a" + n + "b" + n) << k;
    EXPECT_EQ(s.recBuf(k).size(), 512u);
    EXPECT_EQ(s.recBuf(k).substr(510), "\r\n");
  }
  EXPECT_EQ(s.recBuf(5).substr(0, 4), "////");
  // A narrowing after the widening: the reload shows the file's bytes at the
  // width now shown.
  i = 1;
  applyWidth(d.p, i);
  loadWIN(d.p, 3);
  ASSERT_EQ(s.winTop, 1);
  EXPECT_EQ(s.recBuf(3).substr(0, 8), "    a3b3");
  EXPECT_EQ(s.recLen, 256);
  EXPECT_FALSE(putREC(d.p, 1, s.recBuf(1)));
  saveREC(d.p);
  EXPECT_EQ(d.file(), before);
}

}  // namespace
