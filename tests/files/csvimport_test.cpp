// CSV files made data: the one field splitter, the new file of the start
// window's import, and the reading into the open file's layout.
#include <unistd.h>

#include <QDir>

#include "ImportFixture.h"
#include "files/CsvImport.h"
#include "store/DataFile.h"

namespace vok::test {
namespace {

// Copies the fields out as strings after one split, so the table can compare whole lists with ==.
// An empty line still yields one empty field, not an empty list.
std::vector<std::string> fieldsOf(const std::string& line) {
  CsvFields f;
  f.split(line);
  std::vector<std::string> out;
  for (size_t i = 0; i < f.size(); ++i) out.emplace_back(f[i]);
  return out;
}

TEST(CsvFields, OneSplitterForEveryLine) {
  struct Case {
    const char* label;
    std::string line;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"plain", "a,b,c", {"a", "b", "c"}},
      {"blanks around, quotes", "x, y ,\"z\"", {"x", "y", "z"}},
      {"comma inside quotes", "\"1,5\",x", {"1,5", "x"}},
      {"doubled quote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"blanks inside quotes stay", "  \" q \"  ,r", {" q ", "r"}},
      {"quote in an unquoted field stays", "ab\"c,d", {"ab\"c", "d"}},
      {"text after the closing quote", "\"ab\"cd ,e", {"abcd", "e"}},
      {"unclosed quote runs to the end", "\"open, still", {"open, still"}},
      {"trailing comma: an empty last field", "a,", {"a", ""}},
      {"empty line", "", {""}},
      {"blanks only", "   ", {""}},
      {"empty quoted", "\"\",\"\"", {"", ""}},
      // Second bytes of double-byte characters may look like "\" or "|";
      // never like a comma or a quote.
      {"double-byte text", sj("ソ表,能"), {sj("ソ表"), sj("能")}},
  };
  // EXPECT, not ASSERT, so that a failing row still lets the later rows run; the label tells which
  // one failed.
  for (const Case& c : cases) EXPECT_EQ(fieldsOf(c.line), c.fields) << c.label;
  // The index counts from 0, so 3 is the fourth field, "d". An index past the last field or below
  // 0 gives empty text.
  EXPECT_EQ(getSVCdata("a,b,c,d", 3), "d");
  EXPECT_EQ(getSVCdata("a,b,c,d", 4), "");
  EXPECT_EQ(getSVCdata("a,b", -1), "");
}

class CsvImport : public ImportTest {
 public:
  // Makes the folder before the file, since the default name lies in a subfolder. That folder has
  // a dot in its own name, which a cut at the wrong dot would show.
  QString csv(const std::string& bytes, const QString& name = QStringLiteral("in.dir/data.csv")) {
    QDir(tp.dir.path()).mkpath(QFileInfo(at(name)).path());
    put(name, bytes);
    return at(name);
  }
  // The new file goes into the program folder under the CSV's base name, not beside the CSV:
  // in.dir/data.csv gives data.Txt.
  QString target() const { return at(QStringLiteral("data.Txt")); }
  std::vector<std::string> recs() const { return records(target(), p.store.recLen); }
  // Runs up to and including itemCount, because that count leaves out item 0, the line number. A
  // CSV of three columns therefore gives four widths.
  std::vector<int> widths() const {
    std::vector<int> w;
    for (int i = 0; i <= p.store.layout.itemCount; ++i) w.push_back(p.store.layout.itemWidth[static_cast<size_t>(i)]);
    return w;
  }
};

TEST_F(CsvImport, LineOneNamesTheItemsAndEveryLineIsARecord) {
  const QString src = csv("a,b,c\r\nx, y ,\"z\"\r\n");
  ASSERT_EQ(csvImport(p, src), ImportResult::Opened);
  // Named after the CSV's file name (not the folder's "."), in the program
  // folder, and open as the document; the start window is gone.
  EXPECT_EQ(p.store.dataPath, target());
  EXPECT_FALSE(lunchStands());
  const ItemLayout& L = p.store.layout;
  ASSERT_EQ(L.itemCount, 3);
  EXPECT_EQ(L.itemName[0], QStringLiteral("行番号"));
  EXPECT_EQ(L.itemName[1], "a");
  EXPECT_EQ(L.itemName[3], "c");
  // Item 0 has 6 bytes. A column is as wide as its longest data field plus 2: the longest here is
  // 1 byte, so 1 + 2 = 3.
  EXPECT_EQ(widths(), (std::vector<int>{6, 3, 3, 3}));
  // The memo starts with the path of the CSV and ends with fixed words; what stands between them
  // is not compared.
  EXPECT_TRUE(p.store.layout.memo.startsWith(src + QStringLiteral("より")));
  EXPECT_TRUE(p.store.layout.memo.endsWith(QStringLiteral("作成.")));
  const auto r = recs();
  ASSERT_EQ(r.size(), 2u);
  // 6 + 3 * 3 = 15 bytes: six blanks for the line number, then each value padded with two blanks
  // to its width of 3. The blanks around y and the quotes around z are gone.
  EXPECT_EQ(r[0].substr(0, 15), "      a  b  c  ");
  EXPECT_EQ(r[1].substr(0, 15), "      x  y  z  ");
  // The rest of the record is blank up to 254 bytes, after which comes the line end.
  EXPECT_EQ(r[1].substr(15), std::string(254 - 15, ' '));
  // Read from the raw file, because records() hands the records over without their line ends.
  EXPECT_EQ(readBytes(target()).substr(254, 2), "\r\n");
  EXPECT_TRUE(messages().empty());
}

// A test of its own for each shape of CSV: each imports into a start
// window of its own.
struct CsvWidths {
  const char* label;
  std::string text;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> items;  // items 1.. of each record
};
class CsvImportWidths : public CsvImport, public ::testing::WithParamInterface<CsvWidths> {};

// One CSV for each parameter: the widths it gives the layout, then the contents of the records,
// line one included.
TEST_P(CsvImportWidths, WidthsComeFromTheDataLinesColumnByColumn) {
  const CsvWidths& c = GetParam();
  ASSERT_EQ(csvImport(p, csv(c.text)), ImportResult::Opened);
  EXPECT_EQ(widths(), c.widths);
  const auto r = recs();
  // ASSERT, because the loop below uses k as an index into both lists.
  ASSERT_EQ(r.size(), c.items.size());
  for (size_t k = 0; k < r.size(); ++k) {
    EXPECT_EQ(item(r[k], 0), "") << k;
    // Column i of the CSV is item i + 1, since item 0 holds the line number, which the import
    // leaves blank.
    for (size_t i = 0; i < c.items[k].size(); ++i) EXPECT_EQ(item(r[k], static_cast<int>(i + 1)), c.items[k][i]) << k;
  }
}

// With no data line the longest field counts as 0, so the width is 0 + 2 = 2 and "name1" is cut to
// "na". Five double-byte characters are 10 bytes, which gives 12. In the case of missing and extra
// fields the fourth field "s" has no item, as line one names three.
INSTANTIATE_TEST_SUITE_P(
    CsvImport, CsvImportWidths,
    ::testing::Values(
        CsvWidths{"LineOneOnlyWidths2NamesCut", sj("name1,名前\r\n"), {6, 2, 2}, {{"na", sj("名")}}},
        CsvWidths{"FiveDoubleByteCharacters", sj("a\r\nあいうえお\r\n"), {6, 12}, {{"a"}, {sj("あいうえお")}}},
        CsvWidths{"QuotedCommaIsOneField", "a,b\r\n\"1,5\",x\r\n", {6, 5, 3}, {{"a", "b"}, {"1,5", "x"}}},
        CsvWidths{"MissingFieldsBlankExtraDroppedNoShift", "a,b,c\np\np,q,r,s\n", {6, 3, 3, 3},
                  {{"a", "b", "c"}, {"p", "", ""}, {"p", "q", "r"}}},
        CsvWidths{"ABlankLineIsABlankRecord", "a\n\nbb\n", {6, 4}, {{"a"}, {""}, {"bb"}}},
        CsvWidths{"LastLineWithoutItsEndLoneCREnds", "a,b\rx,y", {6, 3, 3}, {{"a", "b"}, {"x", "y"}}}),
    [](const ::testing::TestParamInfo<CsvWidths>& i) { return std::string(i.param.label); });

// A test of its own for each refusal: each starts from a start window of
// its own.
struct CsvRefusal {
  const char* label;
  std::string text;  // empty: no such file
  const char* title;
  off_t length = 0;  // made this long, sparse: one line of zeros with no end in sight
};
class CsvImportRefusal : public CsvImport, public ::testing::WithParamInterface<CsvRefusal> {};

// A refusal must leave the folder, the start window and the store as they were, and tell its
// reason in one message.
TEST_P(CsvImportRefusal, RefusedBeforeAnythingIsWritten) {
  const CsvRefusal& c = GetParam();
  // For an empty text nothing is put, so the path handed over names a file that does not exist.
  const QString src = c.text.empty() ? at(QStringLiteral("nosuch.csv")) : csv(c.text);
  // Enlarges the one-byte file without writing data. The added part reads as zeros, so no line end
  // is ever found in it.
  if (c.length) ASSERT_EQ(::truncate(src.toLocal8Bit().constData(), c.length), 0);
  // Taken after the source is put and enlarged, so that a difference can come from the import
  // alone.
  const auto before = snapshot();
  EXPECT_EQ(csvImport(p, src), ImportResult::Refused);
  EXPECT_EQ(snapshot(), before);
  // Checked with ASSERT before the first message is looked at.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, QString::fromUtf8(c.title));
  EXPECT_GE(beepCount(), 1);
  EXPECT_TRUE(lunchStands());
  EXPECT_TRUE(p.store.dataPath.isEmpty());
}

// 1301 columns on a single line. Even at the narrowest width of 2 they need 6 + 1301 * 2 = 2608
// bytes, more than the 2558 a record can hold.
std::string manyColumns() {
  std::string out = "a";
  for (int k = 0; k < 1300; ++k) out += ",a";
  return out + "\n";
}

// The 64 is an off_t before it is shifted, because 64 << 30 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    CsvImport, CsvImportRefusal,
    ::testing::Values(CsvRefusal{"ARecordTooWide", "a\n" + std::string(2551, 'w') + "\n",  // 6 + 2553 > 2558
                                 "ﾌｧｲﾙ長エラー"},
                      CsvRefusal{"TooManyColumns", manyColumns(), "ﾌｧｲﾙ長エラー"},
                      CsvRefusal{"NoSuchFile", "", "入力ﾌｧｲﾙが開けない"},
                      CsvRefusal{"AFileOf64GiB", "a", "入力ﾌｧｲﾙが開けない", off_t{64} << 30}),
    [](const ::testing::TestParamInfo<CsvRefusal>& i) { return std::string(i.param.label); });

// The widest record that fits is taken.
TEST_F(CsvImport, TheWidestRecordThatFitsIsTaken) {
  // The field takes 2550 + 2 = 2552 bytes and with the 6 of item 0 just reaches 2558. The line end
  // makes it the 2560 expected below; one byte more is the refused case above.
  ASSERT_EQ(csvImport(p, csv("a\n" + std::string(2550, 'w') + "\n")), ImportResult::Opened);
  EXPECT_EQ(p.store.recLen, 2560);
}

TEST_F(CsvImport, AnExistingFileIsReplacedOnlyAfterTheQuestionAndThenAnew) {
  // An older file of the new name, longer than the new one.
  put(QStringLiteral("data.Txt"), std::string(256 * 5, 'o'));
  put(QStringLiteral("Kdata.Txt"), "old layout");
  const QString src = csv("a\nb\n");
  const auto before = snapshot();
  // This answer makes the import end as Cancelled. It must be set before the call, which asks the
  // question while it runs.
  answers = {2};
  EXPECT_EQ(csvImport(p, src), ImportResult::Cancelled);
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QStringLiteral("すでに") + target() + QStringLiteral("があります。既存ﾌｧｲﾙを削除後､新ﾃﾞｰﾀで再作成します"));
  EXPECT_TRUE(lunchStands());

  // The same call again, from the state the cancel left behind, must now go through.
  ASSERT_EQ(csvImport(p, src), ImportResult::Opened);
  EXPECT_EQ(recs().size(), 2u);  // nothing of the older file remains
  // Two records of 256 bytes, as line one is a record too. The older file had 1280 bytes, so
  // writing over its start without cutting it would show here.
  EXPECT_EQ(readBytes(target()).size(), 512u);
}

TEST_F(CsvImport, AStopKeepsAnOlderFileAndTheStartWindow) {
  put(QStringLiteral("data.Txt"), "old data");
  put(QStringLiteral("kdata.Txt"), "old layout");
  std::string text = "a,b\n";
  // Long enough that the progress, counted in 128-byte blocks, shows 50%.
  for (int k = 0; k < 200; ++k) text += "line" + std::to_string(k) + "," + std::string(60, 'x') + "\n";
  const QString src = csv(text);
  const auto before = snapshot();
  // Set before the import, because the progress runs inside that call. The text is about 13,700
  // bytes, or 107 blocks, so a block is less than 1% and the count does not jump past 50.
  stopAt(50);
  EXPECT_EQ(csvImport(p, src), ImportResult::Stopped);
  // Neither a half-written new file nor a change to the two older ones may remain after the stop.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(p.msgVar[0].toInt(), 0);
  EXPECT_TRUE(lunchStands());
  EXPECT_TRUE(p.store.dataPath.isEmpty());
}

class CsvRead : public ImportTest {
 public:
  // Empty until openLayout sets it, so recs() needs an openLayout before it.
  QString data;
  // A document of items 0..2, widths 4, 6, 3, item 1 right-justified.
  void openLayout(const std::string& records = {}) {
    data = at(QStringLiteral("doc.txt"));
    writeDataFile(data, makeLayout({4, 6, 3}, {"L", "R", "L"}), records);
    openDoc(p, data);
  }
  // 256 is the 254 bytes of a record and its CR LF.
  std::vector<std::string> recs() const { return records(data, 256); }
};

TEST_F(CsvRead, FieldsGoIntoTheItemsOfTheOpenLayout) {
  std::string old;
  for (int k = 0; k < 3; ++k) old += std::string(254, 'o') + "\r\n";
  openLayout(old);
  put(QStringLiteral("in.csv"), "1, ab ,x,dropped\r\nsolo\r\n");
  ASSERT_TRUE(csvREAD(p, at(QStringLiteral("in.csv"))));
  const auto r = recs();
  ASSERT_EQ(r.size(), 3u);
  // Unlike csvImport, csvREAD puts the first field into item 0. "1" is padded to 4 bytes, " ab "
  // loses its blanks and is set right in 6, "x" is padded to 3; the fourth field has no item and
  // is dropped.
  EXPECT_EQ(r[0].substr(0, 13), "1       abx  ");
  // Items without a field become blank; they do not keep the old contents.
  EXPECT_EQ(r[1].substr(0, 13), "solo         ");
  // The bytes after the last item, 254 - 13 = 241, are blanked as well.
  EXPECT_EQ(r[1].substr(13), std::string(241, ' '));
  EXPECT_EQ(r[2], std::string(254, 'o'));  // a record past the CSV's lines keeps its contents
}

TEST_F(CsvRead, AnExportedFileReadsBackToTheSameItems) {
  openLayout();
  // As the CSV export writes: every item as stored, in quotes (a quote in
  // it doubled), a comma after each, CR LF.
  const std::vector<std::vector<std::string>> items = {{"12", "abc", "x"}, {"", "4", sj("表")}, {"a\"b", "", ""}};
  std::string text;
  for (const auto& rec : items) {
    // An item must not be longer than its width: the subtraction is unsigned and would wrap to a
    // huge count.
    const std::string justified[] = {rec[0] + std::string(4 - rec[0].size(), ' '),
                                     std::string(6 - rec[1].size(), ' ') + rec[1],
                                     rec[2] + std::string(3 - rec[2].size(), ' ')};
    // A copy of each item, since the loop inserts quotes into it.
    for (std::string t : justified) {
      // The insert moves the found quote on to q + 1, so the search goes on at q + 2. From q + 1
      // it would find the same quote again and not end.
      for (size_t q = t.find('"'); q != std::string::npos; q = t.find('"', q + 2)) t.insert(q, 1, '"');
      text += "\"" + t + "\",";
    }
    text += "\r\n";
  }
  put(QStringLiteral("out.csv"), text);
  ASSERT_TRUE(csvREAD(p, at(QStringLiteral("out.csv"))));
  const auto r = recs();
  ASSERT_EQ(r.size(), items.size());
  for (size_t k = 0; k < r.size(); ++k)
    for (int i = 0; i < 3; ++i) {
      std::string got = item(r[k], i);
      // Removes the blanks that set item 1 to the right, since the expected list holds bare
      // values. For an item of blanks only the search finds nothing, and the whole text is erased.
      got.erase(0, got.find_first_not_of(' ') == std::string::npos ? got.size() : got.find_first_not_of(' '));
      EXPECT_EQ(got, items[k][static_cast<size_t>(i)]) << k << " " << i;
    }
}

TEST_F(CsvRead, AStopKeepsTheRecordsReadSoFar) {
  openLayout();
  std::string text;
  for (int k = 1; k <= 200; ++k) text += std::to_string(k) + "," + std::string(60, 'v') + ",w\n";
  put(QStringLiteral("in.csv"), text);
  stopAt(50);
  // A stop counts as success here, unlike in csvImport, which reports Stopped.
  ASSERT_TRUE(csvREAD(p, at(QStringLiteral("in.csv"))));
  const auto r = recs();
  ASSERT_GT(r.size(), 0u);
  // The exact count is left open; it must lie strictly between none and all 200.
  ASSERT_LT(r.size(), 200u);
  // The first column holds the line's own number, so a gap or a change of order would show.
  for (size_t k = 0; k < r.size(); ++k) EXPECT_EQ(item(r[k], 0), std::to_string(k + 1));
  EXPECT_EQ(p.msgVar[0].toInt(), 0);
}

TEST_F(CsvRead, RefusedWithoutAnOpenFileOrAReadableCsv) {
  put(QStringLiteral("in.csv"), "a\n");
  // Must come before openLayout, which opens the document this call has to do without.
  EXPECT_FALSE(csvREAD(p, at(QStringLiteral("in.csv"))));  // no document
  openLayout();
  EXPECT_FALSE(csvREAD(p, at(QStringLiteral("nosuch.csv"))));
  // The two refused calls together leave one message, the one about the file that cannot be
  // opened.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, QStringLiteral("入力ﾌｧｲﾙが開けない"));
  EXPECT_EQ(readBytes(data), "");
}

}  // namespace
}  // namespace vok::test
