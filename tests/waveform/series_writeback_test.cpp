// The series results taken back to the data file: which records of which
// item of which file are written, byte for byte, and what is refused before
// anything is written; and the listing beside the item's text.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "speech/MessageBoxes.h"
#include "speech/SpeechFixture.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/restructure_fixture.h"
#include "waveform/SeriesLagrange.h"
#include "waveform/SeriesSmoothing.h"
#include "waveform/SeriesWriteBack.h"

namespace vok::test {
namespace {

// Items: 0 the record number (4), 1 the series (10), 2 a free item (10),
// 3 a narrow one (3). Records are {id, series cell, "", ""}.
struct WriteDoc : Doc {
  // The cells the file started with, from which expect() builds the bytes the file should hold
  // now. A test that changes a cell in some other way has to change it here too.
  std::vector<std::vector<std::string>> rows;
  explicit WriteDoc(const std::vector<std::string>& cells) : Doc({4, 10, 10, 3}, numbered(cells)) {
    rows = numbered(cells);
  }
  // Record i + 1 gets its number in item 0 and its cell in item 1, so cells[102] belongs to record
  // 103.
  static std::vector<std::vector<std::string>> numbered(const std::vector<std::string>& cells) {
    std::vector<std::vector<std::string>> r;
    for (size_t i = 0; i < cells.size(); ++i) r.push_back({std::to_string(i + 1), cells[i], "", ""});
    return r;
  }
  // Reads item 1 over the marked range (or all records).
  SeriesState read() {
    SeriesState s;
    SeriesIntake in;
    in.item = 1;
    in.pumpEveryMs = 0;
    EXPECT_EQ(readSeries(p, s, in), IntakeEnd::Read);
    return s;
  }
  // The file as the rows say, after setting item `item` of the records
  // given (record number, text).
  std::string expect(int item, const std::vector<std::pair<int, std::string>>& cells) const {
    // Works on a copy, so the starting rows stay as they were. Record numbers count from 1 and
    // must not pass the number of rows, since the index rec - 1 is not checked.
    std::vector<std::vector<std::string>> r = rows;
    for (const auto& [rec, text] : cells) r[static_cast<size_t>(rec - 1)][static_cast<size_t>(item)] = text;
    std::string bytes;
    for (const auto& row : r) bytes += record(row);
    return bytes;
  }
};

// The braces pick the vector's iterator-range constructor, because a pointer to const char* does
// not convert to a string; each C string is copied into its own std::string.
std::vector<std::string> cellsOf(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// The good cells equal their record numbers, so the gaps at 2 and 5 complete to 2 and 5. The x is
// not a number and counts as missing, so it is replaced like the empty cell, while the other four
// records keep their bytes.
TEST(SeriesWriteBack, TheCompletionGoesIntoTheSeriesOwnItemOnlyWhereSamplesWereMissing) {
  WriteDoc d(cellsOf({"1", "", "3", "4", "x", "6"}));
  SeriesState s = d.read();
  ASSERT_EQ(completeMissing(d.p, s), CompletionEnd::Done);
  d.p.store.curItem = 2;  // the cursor moved on meanwhile
  // The target is item 1, from which the series was read, not the item the cursor is on now; item
  // 2 must stay empty.
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  EXPECT_EQ(d.file(), d.expect(1, {{2, "2*"}, {5, "5*"}}));
  ASSERT_EQ(d.okcanAsked.size(), 1u);
  // Nothing in the question says the value will be cut: it never is.
  EXPECT_FALSE(d.okcanAsked[0].contains(QStringLiteral("溢れ部はｶｯﾄされます")));
  EXPECT_TRUE(d.okcanAsked[0].contains(QStringLiteral("右端に*が付加されます")));
}

// A width of 5 needs two neighbours on either side, so records 1, 2, 9 and 10 have no average and
// stay untouched. On a straight run the average is the middle value: (1 + 2 + 3 + 4 + 5) / 5 = 3
// for record 3.
TEST(SeriesWriteBack, TheMovingAverageGoesWhereItHasValues) {
  std::vector<std::string> cells;
  for (int k = 1; k <= 10; ++k) cells.push_back(std::to_string(k));
  WriteDoc d(cells);
  SeriesState s = d.read();
  // The answers are taken in order: the moving average uses up the 5 as its width, and writeBack
  // the 2 as the item to fill.
  d.tinAnswers = {QStringLiteral("5"), QStringLiteral("2")};
  ASSERT_TRUE(mnuIH_Click(d.p, s));
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  EXPECT_EQ(d.file(), d.expect(2, {{3, "3*"}, {4, "4*"}, {5, "5*"}, {6, "6*"}, {7, "7*"}, {8, "8*"}}));
  EXPECT_EQ(d.dialogs->tinTitles.back(), QStringLiteral("記入項目番号の指定"));
  EXPECT_FALSE(d.tinAsked.back().contains(QStringLiteral("溢れ部はｶｯﾄされます")));
}

// The gap is the third sample of the series but record 101 + 3 - 1 = 103 of the file. Writing by
// sample number would hit record 3 instead.
TEST(SeriesWriteBack, ASpanFromAMarkedRangeGoesBackToItsRecords) {
  std::vector<std::string> cells(105, "7");
  cells[102] = "";  // record 103
  WriteDoc d(cells);
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 101;
  d.p.store.rangeLastREC = 105;
  SeriesState s = d.read();
  ASSERT_EQ(completeMissing(d.p, s), CompletionEnd::Done);
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  EXPECT_EQ(d.file(), d.expect(1, {{103, "7*"}}));
  // The listing is made after the write, so record 103 shows the marked 7* as its item's text and
  // the completed 7 beside it. The heading is entry 0 of the split text, which puts record 101 at
  // entry 1.
  const std::optional<QString> list = rawListing(d.p, s);
  ASSERT_TRUE(list);
  const QStringList lines = list->split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.value(1), QStringLiteral("   101           7  "));
  EXPECT_EQ(lines.value(3), QStringLiteral("   103          7*   7"));
}

// The value and its mark take 7 + 1 = 8 bytes, which fit the item's width of 10, so no digit may
// be lost.
TEST(SeriesWriteBack, AValueIsWrittenInFullWithItsMark) {
  WriteDoc d(cellsOf({"123.456", "", "123.456", "123.456"}));
  SeriesState s = d.read();
  ASSERT_EQ(completeMissing(d.p, s), CompletionEnd::Done);
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  EXPECT_EQ(d.file(), d.expect(1, {{2, "123.456*"}}));
}

TEST(SeriesWriteBack, ATypedCellSurvivesAndTheViewIsRefreshedKeepingTheRange) {
  std::vector<std::string> cells;
  for (int k = 1; k <= 6; ++k) cells.push_back(std::to_string(k));
  WriteDoc d(cells);
  auto* main = install(d.p.mainWindow, std::make_unique<RecordingMainWindow>(d.p));
  SeriesState s = d.read();
  d.tinAnswers = {QStringLiteral("3"), QStringLiteral("2")};
  ASSERT_TRUE(mnuIH_Click(d.p, s));
  // The user types into record 4 while the window stays open.
  loadWIN(d.p, 4);
  d.p.store.curREC = 4;
  d.p.store.curItem = 3;
  setItemFromEdit(d.p, QStringLiteral("ab"));
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  // Record 4 has to carry both changes, the typed ab in item 3 and the 4* in item 2. Writing it
  // from an older copy of the record would lose the typed cell.
  d.rows[3][3] = "ab";
  EXPECT_EQ(d.file(), d.expect(2, {{2, "2*"}, {3, "3*"}, {4, "4*"}, {5, "5*"}}));
  // One refresh serves the whole write, not one for each of the four records.
  EXPECT_EQ(main->refreshes, std::vector<int>{1});
}

TEST(SeriesWriteBack, TheItemQuestion) {
  std::vector<std::string> cells;
  for (int k = 1; k <= 6; ++k) cells.push_back(std::to_string(k));
  struct Case {
    const char* name;
    // Replies to the item question in turn; an empty one cancels. A refused item or a declined
    // overwrite brings the question back, so there are as many questions as answers.
    std::vector<const char*> answers;
    // 1 accepts the overwrite, 2 declines it.
    std::vector<int> okcan;  // answers to the overwrite question
    int item;                // where the values went; 0 nowhere
    int beeps, overwriteAsked;
  } cases[] = {
      {"another item", {"2"}, {}, 2, 0, 0},
      {"its own item", {"1"}, {1}, 1, 0, 1},
      // Compared as numbers: 04 is item 4, 1.0 item 1.
      {"own item as 01", {"01"}, {1}, 1, 0, 1},
      {"own item as 1.0", {"1.0"}, {1}, 1, 0, 1},
      {"overwrite cancelled, then item 2", {"1", "2"}, {2}, 2, 0, 1},
      {"item 0 and 5, then 2", {"0", "5", "2"}, {}, 2, 2, 0},
      {"cancelled", {""}, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WriteDoc d(cells);
    SeriesState s = d.read();
    d.tinAnswers = {QStringLiteral("3")};
    ASSERT_TRUE(mnuIH_Click(d.p, s));
    // Drops the question about the average's width, so that the count below holds writeBack's
    // questions alone.
    d.tinAsked.clear();
    for (const char* a : c.answers) d.tinAnswers.push_back(QString::fromUtf8(a));
    d.okcanAnswers.assign(c.okcan.begin(), c.okcan.end());
    // The current item is what the question offers as its default. No case accepts it, so the
    // values must follow the answer and not the cursor.
    d.p.store.curItem = 3;
    const int before = d.beeps;
    // The result is not checked here because the cancelled case ends differently from the others;
    // the file's bytes decide for all of them.
    writeBack(d.p, s);
    EXPECT_EQ(d.beeps - before, c.beeps) << c.name;
    EXPECT_EQ(d.tinAsked.size(), c.answers.size()) << c.name;
    EXPECT_EQ(d.dialogs->tinDefaults.back(), QStringLiteral(" 3")) << c.name;
    EXPECT_EQ(static_cast<int>(d.okcanAsked.size()), c.overwriteAsked) << c.name;
    const std::string written = c.item ? d.expect(c.item, {{2, "2*"}, {3, "3*"}, {4, "4*"}, {5, "5*"}})
                                       : d.expect(1, {});
    EXPECT_EQ(d.file(), written) << c.name;
    // The caller code is set while the question is open and must be back at 0 however the question
    // ended.
    EXPECT_EQ(d.p.dlgCode, 0) << c.name;
  }
}

TEST(SeriesWriteBack, RefusedBeforeAnythingIsWritten) {
  std::vector<std::string> cells;
  // Hundreds make the averages 200 to 500. With the mark, 200* takes 4 bytes, one more than item 3
  // holds, hence the message asking for a width of 4 or more.
  for (int k = 1; k <= 6; ++k) cells.push_back(std::to_string(k * 100));
  struct Case {
    const char* name;
    // Runs between the calculation and the write, so that the series no longer fits the document
    // it came from or the file can no longer be written.
    std::function<void(WriteDoc&)> arrange;
    std::vector<const char*> answers;  // after the moving average's
    const char* title;
  } cases[] = {
      {"another file open",
       [](WriteDoc& d) {
         // The other file has the same layout as the first, so comparing layouts would not reveal
         // the change.
         const QString other = d.path(QStringLiteral("other.txt"));
         writeDataFile(other, d.layout0, d.record({"1", "5", "", ""}));
         openDoc(d.p, other);
       },
       {},
       "作業不能"},
      {"a record added",
       [](WriteDoc& d) { putREC(d.p, 7, d.record({"7", "700", "", ""})); },
       {},
       "作業不能"},
      {"a narrow item", [](WriteDoc&) {}, {"3"}, "項目幅不足"},
      {"a read-only file",
       [](WriteDoc& d) { QFile::setPermissions(d.data, QFileDevice::ReadOwner); },
       {},
       "書き込み禁止の注意"},
  };
  for (const Case& c : cases) {
    WriteDoc d(cells);
    SeriesState s = d.read();
    d.tinAnswers = {QStringLiteral("3")};
    ASSERT_TRUE(mnuIH_Click(d.p, s));
    c.arrange(d);
    // Taken after the arrangement, because the added record is itself a change to the file; what
    // follows must add nothing more.
    const std::string before = d.file();
    d.messages.clear();
    for (const char* a : c.answers) d.tinAnswers.push_back(QString::fromUtf8(a));
    EXPECT_EQ(writeBack(d.p, s), WriteBackEnd::Refused) << c.name;
    // Gives the file back its write permission after the read-only case; for the other cases it
    // changes nothing that matters.
    QFile::setPermissions(d.data, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(d.file(), before) << c.name;
    ASSERT_EQ(d.messages.size(), 1u) << c.name;
    EXPECT_EQ(d.messages[0].second, QString::fromUtf8(c.title)) << c.name;
    if (QString::fromUtf8(c.title) == QStringLiteral("項目幅不足")) {
      EXPECT_TRUE(d.messages[0].first.contains(QStringLiteral("項目 3の幅を 4以上に"))) << d.messages[0].first.toStdString();
    }
  }
}

TEST(SeriesWriteBack, NothingForTheSpectrumOrNoResult) {
  WriteDoc d(cellsOf({"1", "2", "3", "4"}));
  SeriesState s = d.read();
  // Kind 0 is no result and kind 5 the spectrum, whose values do not belong to single records.
  // Both must end before any question is asked.
  for (int kind : {0, 5}) {
    s.resultKind = kind;
    EXPECT_EQ(writeBack(d.p, s), WriteBackEnd::Nothing);
  }
  EXPECT_TRUE(d.okcanAsked.empty());
  EXPECT_TRUE(d.tinAsked.empty());
  // The spectrum has no listing either, whereas kind 0 does have one, as the listing test's first
  // case shows.
  s.resultKind = 5;
  EXPECT_FALSE(rawListing(d.p, s));
}

// Ctrl+L in the item question opens the item list with caller code 99; its
// choice is the item written.
TEST(SeriesWriteBack, TheItemListAnswersTheItemQuestion) {
  std::vector<std::string> cells;
  for (int k = 1; k <= 6; ++k) cells.push_back(std::to_string(k));
  WriteDoc d(cells);
  SeriesState s = d.read();
  d.tinAnswers = {QStringLiteral("3")};
  ASSERT_TRUE(mnuIH_Click(d.p, s));
  // Installed after the moving average, which still takes its width from the scripted answers;
  // from here on the question is a real box worked by keys.
  RecordingWindows* lists = installRecordingWindows(d.p);
  installDialogWindows(d.p);
  int codeWhenAsked = -1;
  // Stands in for the user's choice in the list. The code is noted here, while the question is
  // open, because it is reset once the question ends.
  lists->onItemList = [&](const ItemListRequest& r) {
    codeWhenAsked = d.p.dlgCode;
    static_cast<QLineEdit*>(r.target)->setText(QStringLiteral("2"));
  };
  ModalDriver driver;
  // Must be set up before writeBack, which does not return until the modal box is closed. The key
  // target is looked up again for Return, in case the focus moved while the list was open.
  driver.whenShown([](QWidget* box) {
    QWidget* t = ModalDriver::keyTarget(box);
    QTest::keyClick(t, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Return);
  });
  ASSERT_EQ(writeBack(d.p, s), WriteBackEnd::Written);
  ASSERT_EQ(lists->itemLists.size(), 1u);
  EXPECT_EQ(lists->itemLists[0].callerCode, 99);
  EXPECT_EQ(codeWhenAsked, 99);
  EXPECT_EQ(d.file(), d.expect(2, {{2, "2*"}, {3, "3*"}, {4, "4*"}, {5, "5*"}}));
}

TEST(SeriesListing, HeadingsAndRowsOfEachKind) {
  // The series item two bytes wide: "data" shows as "ta".
  Doc d({4, 2}, {{"1", "10"}, {"2", ""}, {"3", "30"}, {"4", "40"}, {"5", "50"}});
  SeriesState s;
  SeriesIntake in;
  in.item = 1;
  in.pumpEveryMs = 0;
  ASSERT_EQ(readSeries(d.p, s, in), IntakeEnd::Read);
  // A row is the record number in six places, two spaces, the item's text in its two bytes and two
  // more spaces; a result value follows where there is one.
  const QString rows0 = QStringLiteral(
      "     1  10  \r\n     2      \r\n     3  30  \r\n     4  40  \r\n     5  50  \r\n");
  struct Case {
    int kind;
    QString suffix;
    // The series and its result, one value for each record. Kind 1 shows a result only where the
    // series value is missing, the later kinds wherever the result exists. Positive values keep a
    // place for the sign, so 20 stands one column further right than -20.5.
    std::vector<double> data, spec;
    QString text;
  } cases[] = {
      {0, {}, {10, 0, 30, 40, 50}, {0, 0, 0, 0, 0}, QStringLiteral("行番号 ta \r\n") + rows0},
      {1, {}, {10, missingValue, 30, 40, 50}, {10, 20, 30, 40, 50},
       QStringLiteral("行番号 ta 補完値\r\n     1  10  \r\n     2       20\r\n     3  30  \r\n     4  40  \r\n"
                      "     5  50  \r\n")},
      {2, QStringLiteral(" 3"), {10, 20, 30, 40, 50}, {missingValue, 20, 30, 40, missingValue},
       QStringLiteral("移動平均 w= 3\r\n  行番号 ta   修正値 \r\n     1  10  \r\n     2       20\r\n"
                      "     3  30   30\r\n     4  40   40\r\n     5  50  \r\n")},
      {3, QStringLiteral(" 1"), {10, 20, 30, 40, 50}, {10, -20.5, 30, 40, 50},
       QStringLiteral("スムージング 1\r\n行番号 ta   修正値 \r\n     1  10   10\r\n     2      -20.5\r\n"
                      "     3  30   30\r\n     4  40   40\r\n     5  50   50\r\n")},
      {4, QStringLiteral("f(X)　精度= 2"), {10, 20, 30, 40, 50}, {10, 20, 30, 40, 50},
       QStringLiteral("スムージングf(X)　精度= 2\r\n　行番号 ta  修正値 \r\n     1  10   10\r\n     2       20\r\n"
                      "     3  30   30\r\n     4  40   40\r\n     5  50   50\r\n")},
  };
  for (const Case& c : cases) {
    s.resultKind = c.kind;
    s.resultSuffix = c.suffix;
    s.markResultSpan();
    // Samples count from 1 in both arrays, so sample k is record k here and element 0 is left
    // alone.
    std::copy(c.data.begin(), c.data.end(), s.waveData.begin() + 1);
    std::copy(c.spec.begin(), c.spec.end(), s.waveSpec.begin() + 1);
    const std::optional<QString> text = rawListing(d.p, s);
    ASSERT_TRUE(text) << c.kind;
    EXPECT_EQ(text->toStdString(), c.text.toStdString()) << c.kind;
  }
}

}  // namespace
}  // namespace vok::test
