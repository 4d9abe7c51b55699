// The place-name tools: the reading reductions, the reduced copy of
// KEN.txt written whole beside it, and the per-prefecture counts as blocks
// of KEKKA.TXT.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "TestSupport.h"
#include "../store/restructure_fixture.h"
#include "platform/Codec.h"
#include "platform/PlainMessage.h"
#include "postal/PlaceNames.h"
#include "stats/StatsPort.h"

namespace vok::test {
namespace {

TEST(PlaceReadings, MarksEndingsAndCountyWords) {
  const struct {
    QString (*f)(const QString&);
    const char *in, *out;
  } cases[] = {
      {delDAK, "ｶﾞｯｺｳ", "ｶｯｺｳ"},
      {delDAK, "ﾊﾟﾝ", "ﾊﾝ"},
      {delDAK, " ｱｲ ", " ｱｲ "},
      {delGUNTYOU, "ｱｲｳｸ", "ｱｲｳ"},
      {delGUNTYOU, "ｱｲｳｼ", "ｱｲｳ"},
      {delGUNTYOU, "ｱｲﾑﾗ", "ｱｲ"},
      {delGUNTYOU, "ｱｲﾏﾁ", "ｱｲ"},
      {delGUNTYOU, "ｱｲｿﾝ", "ｱｲ"},
      {delGUNTYOU, "ｱｲﾁﾖｳ", "ｱｲ"},
      {delGUNTYOU, "ｱｲｸﾞﾝｳｴﾑﾗ", "ｱｲ*ｳｴ"},
      {delGUNTYOU, "ｸﾞﾝｱｸﾞﾝｲ", "ｸﾞﾝｱ*ｲ"},
      {delGUNTYOU, "ｼﾏﾁ", "ｼ"},  // one ending only
      {delGUNTYOU, "ｸ", ""},
      {delGUNTYOU, "  ｱｲ  ", "ｱｲ"},
      {delGUNTYOU, "ｱｸﾞ", "ｱｸﾞ"},  // a voiced ending is no ending
      {delGUNTYOUrev, "ｱｲｳｼ", "ｱｲｳｼ"},
      {delGUNTYOUrev, "ｱｲﾑﾗ", "ｱｲ"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.f(u(c.in)), u(c.out)) << c.in;
}

TEST(PlaceReadings, StringsOfEachCount) {
  const auto kana = countedStrings(PlaceCount::Kana);
  ASSERT_EQ(kana.size(), 2162u);
  EXPECT_EQ(kana[0].text, u("ｱ"));
  EXPECT_EQ(kana[45].text, u("ｦ"));
  EXPECT_EQ(kana[46].text, u("ｱｱ"));
  EXPECT_EQ(kana.back().text, u("ｦｦ"));
  const auto kasi = countedStrings(PlaceCount::Kasi);
  ASSERT_EQ(kasi.size(), 94u);
  EXPECT_TRUE(kasi[1].reduced);
  EXPECT_EQ(kasi[3].text, u("ｱｼ"));
  EXPECT_FALSE(kasi[3].reduced);
}

// Items 0..15 of KEN.txt: 5 and 6 readings, 8 and 9 names, 15 the prefecture.
std::vector<int> kenWidths() { return {4, 2, 2, 2, 2, 20, 20, 2, 12, 12, 2, 2, 2, 2, 2, 4}; }
std::vector<std::string> ken(const char* r5, const char* r6, const char* n8, const char* pref) {
  return {"1", "", "", "", "", sj(r5), sj(r6), "", sj(n8), "", "", "", "", "", "", pref};
}

QString readSjis(const QString& path) { return sjisToText(readBytes(path)); }

TEST(ReducedFile, WrittenWholeFromTheChosenFile) {
  Doc d(kenWidths(), {ken("ｱｲｸﾞﾝｳｴﾑﾗ", "ｶﾞｯｺｳﾁﾖｳ", "東", "13"), ken("ﾊﾟﾝｼ", "ﾊﾟﾝｼ", "西", "1")},
        {}, QStringLiteral("KEN.txt"));
  QStringList plain;
  fakeOutside(d.p).onMessage = [&plain](const QString& t, const QString&) { plain << t; };
  const QString out = d.path(u("KEN郡市町濁音抜クシ配慮.txt"));
  // An older, longer copy and a part record at the end of KEN.txt.
  writeBytes(out, std::string(4096, 'x'));
  writeBytes(d.data, readBytes(d.data) + std::string(200, ' '));
  ASSERT_TRUE(makeReducedFile(d.p, d.data));
  const std::string bytes = readBytes(out);
  ASSERT_EQ(bytes.size(), 2u * 256);
  const QString text = sjisToText(bytes);
  EXPECT_TRUE(text.contains(u("ｱｲ*ｳｴ"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("ｶｯｺｳ ")));
  EXPECT_TRUE(text.contains(u("ﾊﾝ ")));  // item 5: ending, then marks
  EXPECT_TRUE(text.contains(u("ﾊﾝｼ ")));  // item 6 keeps its ｼ
  EXPECT_EQ(bytes.substr(254, 2), "\r\n");
  EXPECT_EQ(readBytes(d.path(u("KKEN郡市町濁音抜クシ配慮.txt"))), readBytes(d.path(u("KKEN.txt"))));
  EXPECT_TRUE(plain.isEmpty());
  // Without KKEN.txt nothing is written and the user hears why.
  QFile::remove(d.path(u("KKEN.txt")));
  QFile::remove(out);
  EXPECT_FALSE(makeReducedFile(d.p, d.data));
  EXPECT_EQ(plain.size(), 1);
  EXPECT_FALSE(QFile::exists(out));
  fakeOutside(d.p).onMessage = nullptr;
}

// A place-name file of every postal code is more than a whole-file read
// takes: it is read a run of records at a time, and no record is lost or
// left unreduced where one run ends and the next begins.
TEST(ReducedFile, ReadARunOfRecordsAtATime) {
  constexpr size_t kRecords = 4097;  // a run of 1 MiB, then one record
  std::vector<std::vector<std::string>> recs(kRecords, ken("ｱｲｸﾞﾝｳｴﾑﾗ", "ｶﾞｯｺｳﾁﾖｳ", "東", "13"));
  recs.back() = ken("ﾊﾟﾝｼ", "ﾊﾟﾝｼ", "西", "1");
  Doc d(kenWidths(), recs, {}, QStringLiteral("KEN.txt"));
  ASSERT_TRUE(makeReducedFile(d.p, d.data));
  const std::string bytes = readBytes(d.path(u("KEN郡市町濁音抜クシ配慮.txt")));
  ASSERT_EQ(bytes.size(), kRecords * 256);
  for (const size_t r : {size_t{0}, kRecords - 2, kRecords - 1}) {
    const QString rec = sjisToText(bytes.substr(r * 256, 256));
    const bool last = r == kRecords - 1;
    EXPECT_TRUE(rec.contains(last ? u("ﾊﾝｼ ") : u("ｱｲ*ｳｴ"))) << r << ": " << rec.toStdString();
    EXPECT_TRUE(rec.contains(last ? u("西") : u("東"))) << r;
    EXPECT_TRUE(rec.endsWith(u("\r\n"))) << r;
  }
}

struct CountDoc : Doc {
  explicit CountDoc(std::vector<std::vector<std::string>> recs) : Doc(kenWidths(), std::move(recs), {}, u("KEN.txt")) {
    installStatsWindows(p);
  }
  bool run(PlaceCount kind, bool fresh = true, const QString& kanji = {}) {
    PlaceCountRun r;
    r.kind = kind;
    r.kanji = kanji;
    r.folder = dir.path();
    r.fresh = fresh;
    r.viewer = [this](const QString& t) { viewer << t; };
    read.reset();
    return runPlaceCount(p, r);
  }
  // The results file as the last run left it, read once: a count writes
  // thousands of blocks.
  const QString& results() const {
    if (!read) read = readSjis(path(u("KEKKA.TXT")));
    return *read;
  }
  // The block of a string: its four table lines.
  QStringList block(const QString& c) const {
    const QString& all = results();
    const QString head = u("「") + c + u("」を含むZIP地名数\r\n\r\n");
    qsizetype at = all.indexOf(head);
    if (at < 0) return {};
    at += head.size();
    QStringList lines;
    while (lines.size() < 4) {
      const qsizetype end = all.indexOf(u("\r\n"), at);
      lines << all.mid(at, end < 0 ? -1 : end - at);
      if (end < 0) break;
      at = end + 2;
    }
    return lines;
  }
  QStringList viewer;
  mutable std::optional<QString> read;
};

// The column of prefecture code k in a table line (each column is its
// text and one blank; those before it width wide, it len long).
QString column(const QString& line, int k, int width, int len = 0) {
  return line.mid((k - 1) * (width + 1), len ? len : width);
}

TEST(PlaceCounts, KanaBlocksCountRecordsPerPrefecture) {
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 123; ++i) recs.push_back(ken("ｱｶﾞｼ", "ｱｶﾞｼ", "", "14"));
  recs.push_back(ken("ｲｼ", "", "", "1"));
  recs.push_back(ken("ｲﾏ", "", "", "0"));   // counted nowhere
  recs.push_back(ken("ｲﾏ", "", "", "48"));
  recs.push_back(ken("ｲﾏ", "", "", ""));
  CountDoc d(recs);
  d.p.msgVar[0] = 1;  // left by another window: no stop
  ASSERT_TRUE(d.run(PlaceCount::Kana));
  const QStringList a = d.block(u("ｱ"));
  ASSERT_EQ(a.size(), 4);
  EXPECT_EQ(column(a[0], 14, 3), u("神奈川"));
  EXPECT_EQ(column(a[1], 14, 6), u(" 00123"));
  EXPECT_EQ(column(a[2], 14, 6), u(" 00123"));
  EXPECT_EQ(column(a[3], 14, 6, 7), u(" 100.00"));
  EXPECT_EQ(column(a[3], 2, 6), u(" 00.00"));  // no record at all
  EXPECT_EQ(column(a[1], 1, 6), u(" 00001"));
  EXPECT_EQ(column(a[3], 1, 6), u(" 00.00"));  // records, no hit
  // Reduced: the voiced ｶﾞ is ｶ, the ending ｼ is gone.
  EXPECT_EQ(column(d.block(u("ｶ"))[2], 14, 6), u(" 00123"));
  EXPECT_EQ(column(d.block(u("ｼ"))[2], 14, 6), u(" 00000"));
  EXPECT_EQ(column(d.block(u("ｱｶ"))[2], 14, 6), u(" 00123"));
  EXPECT_EQ(column(d.block(u("ｲ"))[1], 1, 6), u(" 00001"));
  const QString all = d.results();
  EXPECT_TRUE(all.startsWith(u("特定のひらがな2文字の組み合わせを含むZIPﾃﾞｰﾀ頻度集計\r\nﾌｧｲﾙ名:"))) << all.left(80).toStdString();
  EXPECT_TRUE(all.contains(u("/Record: 0  ---- \r\n")));
  EXPECT_EQ(all.count(u("を含むZIP地名数")), 2162);
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
  EXPECT_EQ(d.viewer.back(), QString());
  EXPECT_TRUE(d.viewer.contains(d.viewer[0] + u("100")));
}

TEST(PlaceCounts, KasiPairsSearchTheReadingsAsStored) {
  CountDoc d({ken("ｱｼ", "ｸﾞｳｸ", "", "5"), ken("ｱｼ", "", "", "5")});
  ASSERT_TRUE(d.run(PlaceCount::Kasi));
  EXPECT_EQ(column(d.block(u("ｼ"))[2], 5, 6), u(" 00000"));
  EXPECT_EQ(column(d.block(u("ｱｼ"))[2], 5, 6), u(" 00002"));
  EXPECT_EQ(column(d.block(u("ｳｸ"))[2], 5, 6), u(" 00001"));
  EXPECT_EQ(column(d.block(u("ｱｼ"))[3], 5, 6, 7), u(" 100.00"));
}

TEST(PlaceCounts, KanjiCountAppendsItsBlock) {
  std::vector<std::vector<std::string>> recs;
  for (int i = 0; i < 12; ++i) recs.push_back(ken("", "", "大川村", "47"));
  recs.push_back(ken("", "", "山村", "47"));
  CountDoc d(recs);
  writeBytes(d.path(u("KEKKA.TXT")), "before\r\n");
  ASSERT_TRUE(d.run(PlaceCount::Kanji, true, u("川")));  // always appends
  const QString all = d.results();
  EXPECT_TRUE(all.startsWith(u("before\r\n川を含むZIPﾃﾞｰﾀ頻度集計\r\n")));
  const QStringList b = d.block(u("川"));
  EXPECT_EQ(column(b[1], 47, 6), u(" 00013"));
  EXPECT_EQ(column(b[2], 47, 7), u("0012.00"));
  EXPECT_EQ(b[3], QString());  // no rate line
}

TEST(PlaceCounts, AStopWritesNoBlockAndClearsTheFlag) {
  CountDoc d({ken("ｱ", "", "", "1"), ken("ｱ", "", "", "1"), ken("ｱ", "", "", "1")});
  int turns = 0;
  d.events->step = [&] {
    if (++turns == 2) d.p.msgVar[0] = 1;
  };
  ASSERT_TRUE(d.run(PlaceCount::Kasi));
  EXPECT_FALSE(d.results().contains(u("を含むZIP地名数")));
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
}

}  // namespace
}  // namespace vok::test
