// The item tally: texts to listed lines, the figures of a line, and whole
// runs into the results file (head, blocks, refusal, stop).
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "stats/descriptive/Tally.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

TEST(Tally, CountsEveryTextInUtf16Order) {
  // Cells of 5 bytes as the records hold them; the order is the texts'.
  const std::vector<std::string> cells = {
      "b    ", sj("ﾟ") + "    ", "a    ", sj("￥100"), "b    ", "\x01    ", "     ", sj("ﾟ") + "    ",
      "B    ", sj("ｂ") + "   ",
      // Bytes that do not decode both read as U+FFFD: one text, counted once.
      "\xfd    ", "\xfe    ",
  };
  struct Want {
    std::string field;  // the listed 10 bytes
    int64_t count;
  };
  const std::vector<Want> want = {
      {"\x01         ", 1}, {"          ", 1}, {"B         ", 1}, {"a         ", 1}, {"b         ", 2},
      {sj("ｂ") + "        ", 1}, {sj("ﾟ") + "         ", 2}, {sj("￥100") + "     ", 1}, {"?         ", 2},
  };
  std::string all;
  for (const std::string& c : cells) all += c;
  const auto got = countCells(all, 5);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(tallyCellBytes(got[i].cell), want[i].field) << i;
    EXPECT_EQ(got[i].count, want[i].count) << i;
  }
  // Cells of ASCII only keep the order of their bytes; no 16-bit limit on a
  // count.
  std::string ascii;
  for (int k = 0; k < 40000; ++k) ascii += "x ";
  ascii += "~ \\ A ";
  const auto many = countCells(ascii, 2);
  ASSERT_EQ(many.size(), 4u);
  EXPECT_EQ(many[0].cell, "A ");
  EXPECT_EQ(many[1].cell, "\\ ");
  EXPECT_EQ(many[2].cell, "x ");
  EXPECT_EQ(many[2].count, 40000);
  EXPECT_EQ(many[3].cell, "~ ");
}

TEST(Tally, LineFields) {
  struct Case {
    const char* text;
    const char* bytes;  // Shift-JIS of the 10-byte field
  };
  const Case texts[] = {
      {"ab", "ab        "},
      {"", "          "},
      {"1234567890AB", "1234567890"},
  };
  for (const Case& c : texts) EXPECT_EQ(tallyTextBytes(QString::fromUtf8(c.text)), c.bytes) << c.text;
  // A double-byte character cut at the 10th byte stays cut.
  EXPECT_EQ(tallyTextBytes(QStringLiteral("123456789漢")), "123456789" + sj("漢").substr(0, 1));

  struct Figures {
    int64_t count, n;
    const char* want;
  };
  const Figures figures[] = {
      {1, 200, "         1         .50%        "},
      {1, 80, "         1        1.25%        "},
      {3, 80, "         3        3.75%        ++"},
      {5, 5, "         5      100.00%        ++++++++++++++++++++++++++++++++++++++++"},
      {12345, 20000, "     12345       61.73%        +++++++++++++++++++++++++"},
  };
  for (const Figures& f : figures)
    EXPECT_EQ(tallyFigures(f.count, f.n).toStdString(), f.want) << f.count << "/" << f.n;
}

struct TallyRun {
  AnalysisRun run;
  std::string file;
  QString shown;
};

TallyRun tally(Doc& d, std::vector<int> items, int stopAtRecord = -1) {
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  TallyRun t;
  int records = 0;
  AnalysisHooks h;
  h.progress = [&](const QString&) { ++records; };
  h.tell = [&](const QString& shown, const QString&) { t.shown = shown; };
  h.stop = [&] { return records == stopAtRecord; };
  t.run = runTally(d.p, ItemTallyRequest{std::move(items)}, d.dir.path(), true, h);
  t.file = readBytes(t.run.path);
  return t;
}

std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += sj(l) + "\r\n";
  return out;
}

TEST(Tally, BlockByteForByte) {
  Doc d({3, 4}, {{"1", sj("男")}, {"2", sj("女")}, {"3", sj("男")}, {"4", ""}});
  d.p.store.layout.itemName[1] = QStringLiteral("性別");
  const TallyRun t = tally(d, {1});
  EXPECT_EQ(t.run.end, AnalysisEnd::Done);
  const std::string path = d.data.toStdString();
  EXPECT_EQ(t.file, lines({"ﾃﾞｰﾀ頻度集計"}) + sj("ﾌｧｲﾙ名:") + path + "\r\n" +
                        "01-02-2026    03:04:05\r\n/Access File(A) Name:" + path + "/Record: 1  ----  4 \r\n" +
                        lines({" 1:性別", "----------------------------------------",
                               "  ﾃﾞｰﾀ種類        頻度  ﾊﾟｰｾﾝﾄ(* =2.5%)", "----------------------------------------",
                               "[          ]         1       25.00%        ++++++++++",
                               "[女        ]         1       25.00%        ++++++++++",
                               "[男        ]         2       50.00%        ++++++++++++++++++++",
                               "----------------------------------------"}));
  EXPECT_TRUE(t.shown.startsWith(QStringLiteral("/Access File(A) Name:") + d.data + QStringLiteral("/Record: 1 ---- 4\r\n01-02-2026 03:04:05\r\n")))
      << t.shown.toStdString();
  EXPECT_TRUE(t.shown.contains(QStringLiteral("頻度\u3000ﾊﾟｰｾﾝﾄ")));
  EXPECT_TRUE(t.shown.contains(QStringLiteral("\r\n男                 2       50.00%")));
}

TEST(Tally, NoItemStopAndRefusal) {
  Doc d({3, 4}, {{"1", "a"}, {"2", "b"}, {"3", "a"}});
  // No item marked: the head and the record line only.
  TallyRun none = tally(d, {});
  EXPECT_EQ(none.run.end, AnalysisEnd::Done);
  EXPECT_EQ(std::count(none.file.begin(), none.file.end(), '\n'), 4);
  // A stop at the second record: the heading, then the stop line.
  TallyRun stopped = tally(d, {0, 1}, 2);
  EXPECT_EQ(stopped.run.end, AnalysisEnd::Stopped);
  EXPECT_TRUE(stopped.file.ends_with(sj("----------------------------------------\r\n強制終了!!\r\n")));
  EXPECT_EQ(stopped.file.find("[a"), std::string::npos);
  // Past the record limit: a beep and nothing written.
  QFile::remove(stopped.run.path);
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 1;
  d.p.store.rangeLastREC = kTallyMaxRecords + 1;
  const int beeps = d.beeps;
  TallyRun refused = tally(d, {1});
  EXPECT_EQ(refused.run.end, AnalysisEnd::Refused);
  EXPECT_EQ(d.beeps, beeps + 1);
  EXPECT_FALSE(QFile::exists(refused.run.path));
}

}  // namespace
}  // namespace vok::test
