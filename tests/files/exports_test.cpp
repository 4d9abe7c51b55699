// The CSV and word-processor exports: their names, their bytes, and a stop
// that leaves nothing behind.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "files/Exports.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The extension is cut at the last dot of the file name, so a.b.txt becomes a.b.csv. A dot in a
// folder's name does not count, and a name without an extension gets one added.
TEST(ExportName, OnlyTheFileNamesExtensionIsReplaced) {
  struct Case {
    const char* data;
    const char* want;
  } cases[] = {
      {"/d/list.txt", "/d/list.csv"},
      {"/d.old/list.txt", "/d.old/list.csv"},
      {"/d.old/list", "/d.old/list.csv"},
      {"/d/a.b.txt", "/d/a.b.csv"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exportName(QString::fromUtf8(c.data), QStringLiteral(".csv")), QString::fromUtf8(c.want)) << c.data;
}

// Items go out at full width with their blanks, so an empty item of width 6 is six blanks in
// quotes. A doubled quote makes the text longer than the item: 1"2 and its blank take five bytes.
TEST(CsvLine, ItemsAsStoredInQuotesEachWithAComma) {
  const ItemLayout L = makeLayout({4, 6, 3}, {"L", "L", "R"});
  struct Case {
    std::vector<std::string> items;
    const char* want;
  } cases[] = {
      {{"12", "abc", "x"}, "\"12  \",\"abc   \",\"  x\",\r\n"},
      {{"1\"2", "", "q"}, "\"1\"\"2 \",\"      \",\"  q\",\r\n"},
  };
  for (const Case& c : cases) {
    std::string rec = recordBytes(L, c.items);
    EXPECT_EQ(csvLine(rec, L), c.want);
  }
}

TEST(WpcText, LineEndsByRecordNeverOrAlways) {
  const ItemLayout L = makeLayout({4, 6});
  // Bytes after the last item never reach the text.
  auto rec = [&](const std::string& t) { return recordText(L, t).substr(0, 10) + "ZZZZ"; };
  const std::string recs[] = {rec("ab        "), rec("cdefghij  "), rec("klmnopqrst")};
  struct Case {
    LineEnds ends;
    const char* want;
  } cases[] = {
      {LineEnds::ByRecord, "ab\r\ncdefghij\r\nklmnopqrst"},
      {LineEnds::Always, "ab\r\ncdefghij\r\nklmnopqrst\r\n"},
      {LineEnds::Never, "abcdefghijklmnopqrst"},
  };
  // The records are joined because the line ends matter between them. By record, the full third
  // one gets no line end, while the two shorter ones lose their trailing blanks and get one.
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& r : recs) all += wpcText(r, L, c.ends);
    EXPECT_EQ(all, c.want);
  }
  // Only the blanks at the end go; the five between "abc" and "x" stay.
  EXPECT_EQ(wpcText(rec("abc       ").replace(8, 2, "x "), L, LineEnds::ByRecord), "abc     x");
}

TEST(WriteExport, WritesTheRangeAndAStopLeavesNothing) {
  Doc t({4, 6, 3}, grid(4));
  const QString out = t.path(QStringLiteral("data.csv"));
  const auto line = [&](std::string_view r) { return csvLine(r, t.p.store.layout); };
  std::vector<int64_t> steps;
  // Both ends of the range belong to it, and the step function receives the record's number.
  EXPECT_EQ(writeExport(t.p, out, 2, 3, line, [&](int64_t r) { steps.push_back(r); return true; }), ExportEnd::Written);
  EXPECT_EQ(steps, (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(readBytes(out), "\"a2  \",\"b2    \",\"c2 \",\r\n\"a3  \",\"b3    \",\"c3 \",\r\n");
  // A stop at the second record: the earlier export stays as it was.
  const std::string before = readBytes(out), open = t.file();
  // The step function agrees to record 1 and refuses record 2, so the stop comes after the export
  // has begun.
  EXPECT_EQ(writeExport(t.p, out, 1, 4, line, [](int64_t r) { return r < 2; }), ExportEnd::Stopped);
  EXPECT_EQ(readBytes(out), before);
  // Hidden files are counted too, so a leftover whose name starts with a dot would show.
  EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // data, layout, csv
  EXPECT_EQ(t.file(), open);
}

TEST(WriteExport, NoRecordsGivesAnEmptyFile) {
  Doc t({4}, {});
  const QString out = t.path(QStringLiteral("data.doc"));
  // A range from 1 to 0 holds no record. The file is still made, and the "x" of the line function
  // does not reach it.
  EXPECT_EQ(writeExport(
                t.p, out, 1, 0, [](std::string_view) { return Bytes("x"); }, [](int64_t) { return true; }),
            ExportEnd::Written);
  EXPECT_TRUE(QFileInfo::exists(out));
  EXPECT_EQ(readBytes(out), "");
}

}  // namespace
}  // namespace vok::test
