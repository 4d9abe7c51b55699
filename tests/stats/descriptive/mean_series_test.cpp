// The mean series of the line graph: their results-file entries byte for
// byte, what they draw, their refusals and limits, and a stop.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>

#include "app/OpMode.h"
#include "platform/PictureCanvas.h"
#include "stats/descriptive/MeanSeries.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

// Runs the four mean series straight on a recording picture, without a window, and compares the
// results file, the drawn calls and the SeriesEnd returned. Series holds the plot L over pic and
// g, and open gives it new records and a fresh scale while pic keeps its calls, so a test that
// draws twice must clear them itself. The file is read as raw bytes and compared with sj texts,
// with line ends spelled out because some entries run on without one.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Series : ::testing::Test {
  std::unique_ptr<Doc> d;
  // pic and g are declared before L because members are built in this order and L is made from
  // them; the tests read its results back from g.
  RecordingPicture pic{10590, 5952, 2};
  LineGraph g;
  LinePlot L{pic, g, 120, 240, {}};

  // Item 0 the ID, then `items` items of width 6.
  void open(const std::vector<std::vector<std::string>>& recs, int items) {
    d = std::make_unique<Doc>(std::vector<int>(static_cast<size_t>(items) + 1, 6), recs);
    // Margins, p1 and scale are set by hand, as no window does it here; the same g serves every
    // open, so each one starts from these values again.
    g.marginX = 1200;
    g.marginY = 720;
    g.p1 = 500;
    fitScale(g, 20, 0, 3000);
  }
  void range(int64_t firstRec, int64_t lastRec, int firstItem, int lastItem) {
    RecordStore& s = d->p.store;
    s.rangeMode = 1;
    s.rangeFirstREC = firstRec;
    s.rangeLastREC = lastRec;
    s.rangeFirstItem = firstItem;
    s.rangeLastItem = lastItem;
  }
  QString path() const { return d->path(QStringLiteral("KEKKA.TXT")); }
  SeriesOutput out() const { return {path(), false}; }
  std::string file() const { return readBytes(path()); }
  // Picks out a mean line by its width, which separates it from the axes and bars: 5 for the
  // series over all records, 2 for the group lines.
  std::vector<PictureCall> linesOfWidth(int w) const {
    std::vector<PictureCall> v;
    for (const PictureCall& c : pic.callsOf(Kind::Line))
      if (c.width == w) v.push_back(c);
    return v;
  }
};

std::vector<std::vector<std::string>> numbered(int count, int items) {
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= count; ++r) {
    std::vector<std::string> rec{"r" + std::to_string(r)};
    // Each value is r * i, so an item's mean is its number times the mean of the record numbers:
    // records 1, 2, 3 and 10 average 4, which gives item 5 a mean of 20.
    for (int i = 1; i <= items; ++i) rec.push_back(std::to_string(r * i));
    recs.push_back(rec);
  }
  return recs;
}

TEST_F(Series, MeanAllEntriesFollowEachOtherWithoutALineEnd) {
  open({{"a", "10", ""}, {"b", "15", "x"}, {"c", "10", ""}, {"d", "15", "-"}}, 2);
  ASSERT_EQ(meanAll(d->p, L, out()), SeriesEnd::Done);
  const std::string f = file();
  // rfind with position 0 tests the start of the file only. No range is set, so the header shows
  // all 4 records and both items.
  EXPECT_EQ(f.rfind(sj("\r\n各項目平均値：全体（項目推移グラフ時における）\r\nﾌｧｲﾙ名:"), 0), 0u);
  EXPECT_NE(f.find(sj("\r\n記録範囲 1～ 4\r\n項目範囲 1～ 2\r\n#項目")), std::string::npos);
  // An item without numbers: all 0, every record deleted.
  EXPECT_TRUE(endsWith(f, sj("\r\n#項目 1M= 12.5SD= 2.5SDu =  2.88675134594813; N =  4削除ﾃﾞｰﾀ=  0"
                             "#項目 2M= 0SD= 0SDu =  0; N =  0削除ﾃﾞｰﾀ=  4")));
  // The point at the exact mean with its bar; the line in width 5.
  ASSERT_EQ(g.point.size(), 3u);
  EXPECT_DOUBLE_EQ(g.point[1], 12.5);
  EXPECT_EQ(g.count, 2);
  const auto thick = linesOfWidth(5);
  ASSERT_EQ(thick.size(), 1u);
  EXPECT_DOUBLE_EQ(thick[0].from.y(), yPos(g, pic, 12.5));
  // The width of 5 must be put back after the line, or later drawing would come out thick.
  EXPECT_EQ(pic.drawWidth(), 1);
  const auto bars = pic.callsOf(Kind::Line);
  // The bar starts at the x of item 1 and ends at 15, the mean 12.5 plus the SD 2.5.
  const auto bar = std::find_if(bars.begin(), bars.end(), [&](const PictureCall& c) {
    return c.from.x() == xPos(g, 1) && c.to.y() == yPos(g, pic, 15);
  });
  EXPECT_NE(bar, bars.end());

  // A second run appends, and its blank line ends the open line.
  open({{"a", "10"}, {"b", "15"}}, 1);
  // "old" has no line end; the header's leading blank line closes it, giving "old\r\n". With 10
  // and 15, SD divides by 2 and SDu by 1: 2.5 and 3.5355.
  writeBytes(path(), "old");
  ASSERT_EQ(meanAll(d->p, L, out()), SeriesEnd::Done);
  EXPECT_EQ(file().rfind("old\r\n", 0), 0u);
  EXPECT_TRUE(endsWith(file(), sj("#項目 1M= 12.5SD= 2.5SDu =  3.53553390593274; N =  2削除ﾃﾞｰﾀ=  0")));
}

TEST_F(Series, MeanAllStoppedAfterTheFirstItem) {
  open(numbered(12, 2), 2);
  int pumps = 0;
  d->events->step = [&] {
    if (++pumps == 2) d->p.opMode = OpMode::BREAK;
  };
  d->p.opMode = OpMode::MLINE0;
  EXPECT_EQ(meanAll(d->p, L, out()), SeriesEnd::Stopped);
  const std::string f = file();
  // The stop mark follows the finished entry of item 1 directly, with no line end between them,
  // and no mean line is drawn.
  EXPECT_TRUE(endsWith(f, sj("削除ﾃﾞｰﾀ=  0BREAK\r\n")));
  EXPECT_EQ(f.find(sj("#項目 2")), std::string::npos);
  EXPECT_TRUE(linesOfWidth(5).empty());
}

TEST_F(Series, MeanGroupByGroupValues) {
  // Group item 3: 1, 1, 2, 2.5 (no group), 0 and blank (deleted in both).
  open({{"a", "1", "2", "1"},
        {"b", "3", "6", "1"},
        {"c", "5", "10", "2"},
        {"d", "7", "14", "2.5"},
        {"e", "9", "18", "0"},
        {"f", "11", "22", ""}},
       3);
  // Items 1 and 2 are averaged while item 3 only sorts the records, so it stays outside the range.
  // Records 5 and 6 make up the 2 deleted in every entry, and record 4 is counted nowhere.
  range(1, 6, 1, 2);
  ASSERT_EQ(meanGroup(d->p, L, out(), 3), SeriesEnd::Done);
  const std::string f = file();
  EXPECT_NE(f.find(sj("\r\n群分け項目番号： 3 \r\n")), std::string::npos);
  // Group 1 averages 1 and 3 to 2. Group 2 has one record, where SDu is written as 0 rather than
  // divided by N - 1 = 0. SDu 1.4142135623731 is the root of 2 at 15 digits with the final zero
  // dropped.
  EXPECT_TRUE(endsWith(f, sj("\r\n#項目 1 M= 2SD= 1SDu =  1.4142135623731N =  2削除ﾃﾞｰﾀ 2\r\n"
                             "#項目 2 M= 4SD= 2SDu =  2.82842712474619N =  2削除ﾃﾞｰﾀ 2\r\n"
                             "#項目 1 M= 5SD= 0SDu =  0N =  1削除ﾃﾞｰﾀ 2\r\n"
                             "#項目 2 M= 10SD= 0SDu =  0N =  1削除ﾃﾞｰﾀ 2\r\n")));
  // One line of width 2 per group, in the group's colour, and its label.
  const auto lines = linesOfWidth(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, 0u);
  EXPECT_EQ(lines[1].color, 12000u);
  const QStringList texts = pic.texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("群 1(n=2)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("群 2(n=1)")));

  // A group value above 30 is refused after the header.
  open({{"a", "1", "31"}, {"b", "2", "1"}}, 2);
  range(1, 2, 1, 1);
  EXPECT_EQ(meanGroup(d->p, L, out(), 2), SeriesEnd::Refused);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first, QStringLiteral("群分け項目ﾃﾞｰﾀが不適当です"));
  EXPECT_EQ(file().find(sj("#項目")), std::string::npos);
}

TEST_F(Series, MeanBlockOverListedRecordsAndItems) {
  open(numbered(10, 6), 6);
  // In both lists "/" separates and "-" spans: records 1, 2, 3 and 10, items 2, 5 and 6. Item 2
  // then holds 2, 4, 6 and 20, mean 8.
  ASSERT_EQ(meanBlock(d->p, L, out(), 255, QStringLiteral("1-3/10"), QStringLiteral("2/5-6")), SeriesEnd::Done);
  // No header: the entries alone, on one line.
  EXPECT_EQ(file(), sj("#項目 2M= 8SD= 7.07106781186548SDu =  8.16496580927726; N =  4削除ﾃﾞｰﾀ=  0"
                       "#項目 5M= 20SD= 17.6776695296637SDu =  20.4124145231932; N =  4削除ﾃﾞｰﾀ=  0"
                       "#項目 6M= 24SD= 21.2132034355964SDu =  24.4948974278318; N =  4削除ﾃﾞｰﾀ=  0"));
  EXPECT_EQ(g.count, 3);
  EXPECT_EQ(g.point, (std::vector<double>{0, 8, 20, 24}));
  // The items at points 1 to 3, labelled from the list; the line red and
  // dashed.
  EXPECT_EQ(pic.texts().mid(11), QStringList({"2", "5", "6"}));
  std::vector<PictureCall> red;
  for (const PictureCall& c : pic.callsOf(Kind::Line))
    if (c.color == 255) red.push_back(c);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[0].style, LineStyle::Dash);
  EXPECT_DOUBLE_EQ(red[1].to.x(), xPos(g, 3));
}

TEST_F(Series, MeanSearchOverFoundRecords) {
  // The two 100s belong to records that must not match, "zzz" and the too short "ab"; counting
  // either would move the mean well away from 6.
  open({{"a", "xABCx", "4"}, {"b", "abc", "8"}, {"c", "zzz", "100"}, {"d", "ab", "100"}}, 2);
  range(1, 4, 2, 2);
  SearchRequest s;
  // The search looks in item 1, outside the averaged range of item 2 alone. The header keeps the
  // text as typed, while the label and msgVar hold it in capitals.
  s.text = QStringLiteral("abc");
  s.cond.allItems = false;
  s.cond.item = 1;
  ASSERT_EQ(meanSearch(d->p, L, out(), s), SeriesEnd::Done);
  const std::string f = file();
  EXPECT_NE(f.find(sj("\r\n検索文字列：abc\r\n検索条件包含大小文字区別しない\r\n検索範囲： 1\r\n")), std::string::npos);
  EXPECT_TRUE(endsWith(f, sj("\r\n･項目 2M= 6SD= 2SDu =  2.82842712474619 N =  2")));
  EXPECT_EQ(pic.texts().mid(pic.texts().size() - 2), QStringList({"項目 1[ABC]検索", "(n=2)"}));
  EXPECT_EQ(d->p.msgVar[0].toString(), QStringLiteral("ABC"));

  // Nothing matches: the message after the header, nothing drawn.
  pic.calls.clear();
  s.text = QStringLiteral("none");
  EXPECT_EQ(meanSearch(d->p, L, out(), s), SeriesEnd::Refused);
  ASSERT_FALSE(d->messages.empty());
  EXPECT_EQ(d->messages.back(), std::make_pair(QStringLiteral("該当記録ありません"), QStringLiteral("該当記録無し")));
  EXPECT_TRUE(pic.callsOf(Kind::Circle).empty());
  EXPECT_EQ(pic.texts().filter(QStringLiteral("検索")).size(), 0);
}

// A value out of range (record 2, item 2) refuses each series before its
// file is written or anything drawn, naming the cell.
TEST_F(Series, AValueOutOfRangeRefusesEverySeries) {
  // 1e999 is beyond the largest double, so it cannot be taken as a number at all.
  open({{"a", "1", "4"}, {"b", "2", "1e999"}, {"c", "1", "9"}}, 2);
  range(1, 3, 2, 2);
  SearchRequest s;
  // "a" occurs in record 1 only, yet the search series must refuse too: the range is checked as a
  // whole, not just the records found.
  s.text = QStringLiteral("a");
  const std::function<SeriesEnd()> runs[] = {
      [&] { return meanAll(d->p, L, out()); },
      [&] { return meanGroup(d->p, L, out(), 1); },
      [&] { return meanBlock(d->p, L, out(), 255, QStringLiteral("1-3"), QStringLiteral("1-2")); },
      [&] { return meanSearch(d->p, L, out(), s); },
  };
  for (size_t k = 0; k < std::size(runs); ++k) {
    SCOPED_TRACE(k);
    d->messages.clear();
    EXPECT_EQ(runs[k](), SeriesEnd::Refused);
    ASSERT_EQ(d->messages.size(), 1u);
    EXPECT_TRUE(d->messages[0].first.endsWith(QStringLiteral("( 2記録 2項目)"))) << d->messages[0].first.toStdString();
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(pic.calls.empty());
  }
}

// 2000 records are taken and 2001 refused by the series over the range,
// leaving the file untouched; the block and search series take any number.
TEST_F(Series, RecordLimits) {
  // One record more than the limit, so the range alone decides between 2000 and 2001.
  open(numbered(2001, 1), 1);
  range(1, 2000, 1, 1);
  EXPECT_EQ(meanAll(d->p, L, out()), SeriesEnd::Done);
  EXPECT_TRUE(endsWith(file(), sj("N =  2000削除ﾃﾞｰﾀ=  0")));
  // Taken away so that the refusals below can be checked by the file not coming back.
  QFile::remove(path());
  for (int groupSeries = 0; groupSeries < 2; ++groupSeries) {
    range(1, 2001, 1, 1);
    const SeriesEnd e = groupSeries ? meanGroup(d->p, L, out(), 1) : meanAll(d->p, L, out());
    EXPECT_EQ(e, SeriesEnd::Refused);
    EXPECT_EQ(d->messages.back().first, QStringLiteral("記録数が多くて作業出来ません２０００以下に押さえて下さい"));
    EXPECT_FALSE(QFile::exists(path()));
  }
  // The numbers 1 to 2001 have the mean 1001, and N shows that none was dropped.
  EXPECT_EQ(meanBlock(d->p, L, out(), 255, QStringLiteral("1-2001"), QStringLiteral("1")), SeriesEnd::Done);
  EXPECT_TRUE(endsWith(file(), sj("M= 1001SD= 577.638872191499SDu =  577.783263862843; N =  2001削除ﾃﾞｰﾀ=  0")));
  SearchRequest s;
  // Every ID begins with "r", so all 2001 records are found in the range the loop left set.
  s.text = QStringLiteral("r");
  EXPECT_EQ(meanSearch(d->p, L, out(), s), SeriesEnd::Done);
  EXPECT_TRUE(endsWith(file(), sj(" N =  2001")));
}

}  // namespace
}  // namespace vok::test
