// The U-test window driven by keys and the mouse: typing, compaction and
// the clip-file paste into the grids, the delete and clear entries, the
// rank test in the labels, the block of the results file, the permutation
// test with a fixed seed, the print and the menu speech.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "editing/ClipBytes.h"
#include "editing/ClipFile.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/PlainMessage.h"
#include "printing/PrintFixture.h"
#include "speech/WindowRelease.h"
#include "stats/frmOUTF.h"
#include "stats/inference/FrmU.h"

namespace vok::test {
namespace {

// Drives one FrmU through its own widgets while the boxes, the yes/no answer, the clock and the
// random seed are supplied by the test. Each test starts with a window from SetUp. Tests that need
// a fresh one delete it and call open() again. Data goes in through type(), clip() or mouse clicks
// and is read back through cell(), column(), the labels or kekka(). Titled messages arrive in
// d.messages and plain boxes in plain, so a test that expects silence has to look at both.
class UTestWindow : public ::testing::Test {
 protected:
  PrintDoc d{{3}, {{"1"}}};
  // A QPointer turns null when the window is destroyed. Tests use that to tell a window that is
  // merely closed from one already released, and the delete in TearDown does nothing if the window
  // has gone.
  QPointer<FrmU> w;
  std::vector<std::pair<QString, QString>> plain;  // plain boxes: (text, title)
  std::vector<QString> asked;                      // the row-order question
  // The answer handed back to the row-order question; set it before the paste is triggered, as the
  // question is answered during the paste.
  bool yes = true;

  void SetUp() override {
    fakeOutside(d.p).onMessage = [this](const QString& text, const QString& title) { plain.emplace_back(text, title); };
    fakeOutside(d.p).yesNo = [this](const QString& text, const QString&) {
      asked.push_back(text);
      return yes;
    };
    // A fixed clock keeps the date line of the results block constant, 01-02-2026 03:04:05, so
    // whole files can be compared byte for byte and two reports come out equal.
    fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    d.Doc::events->step = nullptr;
    open();
  }
  void TearDown() override {
    delete w.data();
    delete frmOUTF::existing(d.p);
  }
  // The seed belongs to the window, so it has to be set again for each new one. With it fixed, a
  // permutation run draws the same reassignments each time the test runs.
  void open() {
    w = FrmU::showWindow(d.p);
    w->seed = [] { return uint64_t{11}; };
  }
  QTableWidget* grid(int g) const { return g == 1 ? w->Grid1 : w->Grid2; }
  QLineEdit* box(int g) const { return g == 1 ? w->Text3 : w->Text4; }
  // Data row r (from 1).
  QString cell(int g, int r, int c) const {
    // Callers count data rows from 1 while the table widget counts from 0. A cell with no item
    // reads as an empty string. Column 0 holds the row number, 1 the value and 2 the rank.
    const QTableWidgetItem* it = grid(g)->item(r - 1, c);
    return it ? it->text() : QString();
  }
  // Takes in the blank rows at the end too, which is why expected lists often finish with empty
  // strings.
  QStringList column(int g, int c) const {
    QStringList s;
    for (int r = 1; r <= grid(g)->rowCount(); ++r) s << cell(g, r, c);
    return s;
  }
  // Each text typed into the group's entry box and entered.
  void type(int g, const QStringList& values) {
    // Enter stores the text and moves down one row, adding a row when it was on the last. An empty
    // string sends Enter alone, so that row is passed over as a blank.
    for (const QString& v : values) {
      QTest::keyClicks(box(g), v);
      QTest::keyClick(box(g), Qt::Key_Return);
    }
  }
  void typeNumbers(int g, const std::vector<double>& values) {
    QStringList s;
    // Fifteen significant digits give a value such as 3.1 back as "3.1"; seventeen would type
    // 3.1000000000000001.
    for (double v : values) s << QString::number(v, 'g', 15);
    type(g, s);
  }
  // The counts are written as given and need not agree with the number of cells, which lets a test
  // build a file that contradicts itself.
  void clip(int64_t rows, int cols, const std::vector<std::string>& cells) {
    writeBytes(clipFilePath(d.p), clipBytes(rows, cols, cells));
  }
  // visualRect answers in viewport coordinates, so clicks must be sent to the grid's viewport and
  // not to the grid itself.
  QRect cellRect(int g, int r, int c) const { return grid(g)->visualRect(grid(g)->model()->index(r - 1, c)); }
  void clickCell(int g, int r, int c, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseClick(grid(g)->viewport(), Qt::LeftButton, m, cellRect(g, r, c).center());
  }
  std::string kekka(const QString& folder) const { return readBytes(folder + QStringLiteral("KEKKA.TXT")); }
};

TEST_F(UTestWindow, TypingEntersRowsAndCompactionKeepsTheValues) {
  // Compaction drops blanks, zeros and texts that are not numbers, trims the rest and pads the
  // grid to three rows. In the last case " 1.5 ", 2 and 3 survive out of six entries, giving a
  // count of 3 and no padding.
  struct Case {
    QStringList typed;
    QStringList values;  // the value column after the compaction
    QString count;
  } cases[] = {
      {{"0", "abc", "  "}, {"", "", ""}, " 0"},
      {{"5", "0", "7"}, {"5", "7", ""}, " 2"},
      {{" 1.5 ", "x", "", "2", "3", "0"}, {"1.5", "2", "3"}, " 3"},
  };
  for (const Case& c : cases) {
    open();
    type(1, c.typed);
    // Enter in the last row adds a row: four data rows at first.
    EXPECT_EQ(w->Grid1->rowCount(), std::max<int>(4, static_cast<int>(c.typed.size()) + 1)) << c.count.toStdString();
    w->Command2->click();  // compacts, then beeps: too few values
    EXPECT_EQ(column(1, 1), c.values) << c.count.toStdString();
    EXPECT_EQ(column(1, 0).first(), QStringLiteral("1"));
    EXPECT_EQ(w->Label5->text(), c.count);
    // The next case needs a new window, because the row count checked above starts from the four
    // data rows of a fresh grid.
    delete w.data();
  }
  open();
}

TEST_F(UTestWindow, UpAndDownStayWithinTheGridAndTheBoxFollowsTheCell) {
  // Two Enters leave the current row at index 2. The first Up therefore lands on index 1, the
  // second on 0, and the third has nowhere to go.
  type(1, {"4", "5"});
  QTest::keyClick(w->Text3, Qt::Key_Up);
  EXPECT_EQ(w->Grid1->currentRow(), 1);
  EXPECT_EQ(w->Text3->text(), QStringLiteral("5"));
  QTest::keyClick(w->Text3, Qt::Key_Up);
  QTest::keyClick(w->Text3, Qt::Key_Up);  // not above row 1
  EXPECT_EQ(w->Grid1->currentRow(), 0);
  EXPECT_EQ(w->Text3->text(), QStringLiteral("4"));
  // A new window has four data rows.
  for (int i = 0; i < 5; ++i) QTest::keyClick(w->Text3, Qt::Key_Down);  // not past the last row
  EXPECT_EQ(w->Grid1->currentRow(), 3);
  // Down stops at the last row without adding one, unlike Enter.
  EXPECT_EQ(w->Grid1->rowCount(), 4);
  // Shift+Up leaves the row.
  QTest::keyClick(w->Text3, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(w->Grid1->currentRow(), 3);
  // A rank cell made current takes the typing until Enter goes back to the
  // value column.
  clickCell(1, 1, 2);
  QTest::keyClicks(w->Text3, QStringLiteral("9"));
  EXPECT_EQ(cell(1, 1, 2), QStringLiteral("9"));
  QTest::keyClick(w->Text3, Qt::Key_Return);
  // Enter from the rank column returns to the value column one row further down, so from index 0
  // to index 1.
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
  EXPECT_EQ(w->Grid1->currentRow(), 1);
}

TEST_F(UTestWindow, ClipFilePaste) {
  // A single row or a single column is pasted without a question; one cell or a block asks once.
  // Yes reads the block row by row and No column by column, so a b c over d e f becomes a b c d e
  // f or a d b e c f. For one cell both answers give the same result.
  struct Case {
    const char* name;
    int64_t rows;
    int cols;
    std::vector<std::string> cells;
    bool yes;
    QStringList values;  // pasted, then the blank current row
    bool question;
  } cases[] = {
      {"one row", 1, 5, {"1", " 2 ", "3", "abc", "5"}, true, {"1", "2", "3", "abc", "5", ""}, false},
      {"one column", 3, 1, {"7", "8", "9"}, true, {"7", "8", "9", ""}, false},
      {"one cell, yes", 1, 1, {"4"}, true, {"4", ""}, true},
      {"one cell, no", 1, 1, {"4"}, false, {"4", ""}, true},
      {"block by rows", 2, 3, {"a", "b", "c", "d", "e", "f"}, true, {"a", "b", "c", "d", "e", "f", ""}, true},
      {"block by columns", 2, 3, {"a", "b", "c", "d", "e", "f"}, false, {"a", "d", "b", "e", "c", "f", ""}, true},
  };
  for (const Case& c : cases) {
    clip(c.rows, c.cols, c.cells);
    yes = c.yes;
    asked.clear();
    // These four values must be gone afterwards: a paste replaces the grid's contents and does not
    // append to them.
    type(2, {"x", "y", "z", "w"});
    w->mnuPST2->trigger();
    EXPECT_EQ(column(2, 1), c.values) << c.name;
    EXPECT_EQ(column(2, 0).last(), QString::number(c.values.size())) << c.name;
    EXPECT_EQ(w->Grid2->currentRow(), c.values.size() - 1) << c.name;
    // The count takes in every pasted cell, numeric or not: the first case shows 5 although one of
    // its cells is "abc". Such cells drop out later, at compaction.
    EXPECT_EQ(w->Label6->text(), u' ' + QString::number(c.values.size() - 1)) << c.name;
    EXPECT_EQ(asked.size(), c.question ? 1u : 0u) << c.name;
  }
  EXPECT_TRUE(plain.empty());
  EXPECT_TRUE(d.messages.empty());
}

TEST_F(UTestWindow, ClipFilesThatPasteNothing) {
  const QString noData = QStringLiteral(
      "クリップファイルにデータがありません。範囲指定後「クリップファイル操作」を選んでクリップファイル作成後試してください。");
  // The counts and the cells have to match exactly. Two cells for a 3 by 1 block and two cells for
  // a 1 by 1 block are both refused whole, with the same message as an empty file.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no rows", clipBytes(0, 2, {})},
      {"no columns", " 2 \r\n 1 \r\n 2 \r\n 0 \r\n"},
      {"counts not numbers", " x \r\n 1 \r\n 1 \r\n 1 \r\n\"5\"\r\n"},
      {"fewer cells", clipBytes(3, 1, {"1", "2"})},
      {"cells left over", clipBytes(1, 1, {"1"}) + "\"2\"\r\n"},
  };
  for (const Case& c : cases) {
    plain.clear();
    writeBytes(clipFilePath(d.p), c.bytes);
    // Four values take the grid beyond three rows, so that the cut back to three can be seen. None
    // of them is 5, the one cell in the file whose counts are not numbers.
    type(1, {"6", "7", "8", "9"});
    w->mnuPST1->trigger();
    ASSERT_EQ(plain.size(), 1u) << c.name;
    EXPECT_EQ(plain[0], std::make_pair(noData, QString())) << c.name;
    // Cut back to three rows; nothing pasted.
    EXPECT_EQ(w->Grid1->rowCount(), 3) << c.name;
    EXPECT_FALSE(column(1, 1).contains(QStringLiteral("5"))) << c.name;
  }
  // A file that does not exist is told apart from one without data: it is reported in a titled
  // message, which lands in d.messages and not in plain.
  QFile::remove(clipFilePath(d.p));
  w->mnuPST1->trigger();
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません"),
                                          QStringLiteral("クリップファイルなし")));
}

TEST_F(UTestWindow, DeleteKeyAndTheDeleteEntries) {
  type(1, {"1", "2", "3", "4"});
  // One column selected: Delete does nothing.
  clickCell(1, 1, 1);
  clickCell(1, 2, 1, Qt::ShiftModifier);
  QTest::keyClick(w->Grid1, Qt::Key_Delete);
  EXPECT_EQ(column(1, 1), (QStringList{"1", "2", "3", "4", ""}));
  // Values and ranks selected: the rows are blanked, not compacted.
  clickCell(1, 2, 1);
  // The selection now spans the value and rank columns. That is what makes Delete act, where the
  // same key did nothing on a selection inside the value column.
  clickCell(1, 3, 2, Qt::ShiftModifier);
  QTest::keyClick(w->Grid1, Qt::Key_Delete);
  EXPECT_EQ(column(1, 1), (QStringList{"1", "", "", "4", ""}));
  // The delete entry compacts and counts.
  clickCell(1, 1, 1);
  // The entry removes the current row's 1 and compaction then closes the two blanks, so 4 moves up
  // to the first row, the count becomes 1 and the grid is padded to three rows.
  w->mnuCdel1->trigger();
  EXPECT_EQ(column(1, 1), (QStringList{"4", "", ""}));
  EXPECT_EQ(w->Label5->text(), QStringLiteral(" 1"));
}

TEST_F(UTestWindow, RightClickGreysTheOtherGridsEntries) {
  type(2, {"1"});
  QTest::mouseClick(w->Grid2->viewport(), Qt::RightButton, {}, cellRect(2, 1, 1).center());
  EXPECT_TRUE(w->pop->isVisible());
  // The paste and extract entries follow the grid that was clicked. The delete entries of both
  // grids stay enabled whichever one it was.
  EXPECT_FALSE(w->mnuPST1->isEnabled());
  EXPECT_FALSE(w->mnuExt1->isEnabled());
  for (QAction* a : {w->mnuU, w->mnuP, w->mnuPST2, w->mnuExt2, w->mnuCdel1, w->mnucDel2})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  w->pop->hide();
  QTest::mouseClick(w->Grid1->viewport(), Qt::RightButton, {}, cellRect(1, 1, 1).center());
  // The second opening has to enable again what the first one greyed, since the same menu object
  // serves both grids.
  EXPECT_TRUE(w->mnuPST1->isEnabled());
  EXPECT_FALSE(w->mnuPST2->isEnabled());
  EXPECT_FALSE(w->mnuExt2->isEnabled());
  w->pop->hide();
}

TEST_F(UTestWindow, RankTestInTheLabelsAndGrids) {
  // The typed 0 is dropped, leaving 1, 2, 3 against 4, 5, 6. The rank sum of group 1 is 6, so U =
  // 3*3 + 3*4/2 - 6 = 9 against an expected 4.5, and z = 4.5 / sqrt(3*3*7/12) = 1.96396. With
  // groups this small the level stays blank and Label33 is shown instead.
  type(1, {"3", "0", "1", "2"});
  type(2, {"6", "4", "5"});
  w->Command2->click();
  EXPECT_EQ(column(1, 1), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(1, 2), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(2, 1), (QStringList{"4", "5", "6"}));
  EXPECT_EQ(column(2, 2), (QStringList{"4", "5", "6"}));
  const std::pair<QLabel*, const char*> shown[] = {
      {w->Label5, " 3"},  {w->Label6, " 3"},  {w->Label9, " 2"},        {w->Label29, " 5"}, {w->Label13, " 2"},
      {w->Label16, " 1.5"}, {w->Label28, " 2.5"}, {w->Label10, " 5"}, {w->Label22, " 9"}, {w->Label32, " 4.5"},
      {w->Label23, " 1.96396"}, {w->Label24, ""},
  };
  for (const auto& [label, text] : shown) EXPECT_EQ(label->text(), QString::fromUtf8(text)) << text;
  EXPECT_TRUE(w->Label33->isVisible());

  // Ties across the groups share their rank.
  delete w.data();
  open();
  // The two 5s take ranks 1 and 2 and share 1.5; 7 gets 3 and 9 gets 4. Label9 shows group 1's
  // mean rank, (1.5 + 3) / 2 = 2.25, and the grids come back in ascending order of value.
  type(1, {"7", "5"});
  type(2, {"9", "5"});
  w->mnuU->trigger();
  EXPECT_EQ(column(1, 2), (QStringList{"1.5", "3", ""}));
  EXPECT_EQ(column(2, 2), (QStringList{"1.5", "4", ""}));
  EXPECT_EQ(w->Label9->text(), QStringLiteral(" 2.25"));
}

TEST_F(UTestWindow, LargeGroupsGetALevelAndTooFewValuesBeep) {
  const std::vector<double> g1{12.5, 3.1, 7.4, 15.2, 9.9, 4.4, 11.1, 8.3, 13.7, 6.6, 10.4, 2.2, 14.9,
                               5.8,  16.3, 9.1, 7.9, 12.2, 3.7, 11.8, 6.1, 13.3, 8.8, 4.9, 10.9};
  const std::vector<double> g2{14.1, 17.6, 11.5, 19.2, 13.9, 16.8, 12.9, 18.4, 15.7, 20.3, 10.2,
                               17.1, 14.6, 21.5, 16.1, 9.4,  18.9, 15.3, 19.8, 13.1, 22.4, 12.1};
  typeNumbers(1, g1);
  typeNumbers(2, g2);
  // With 25 and 22 values the expected U is 275 and its deviation sqrt(25*22*48/12), about 46.904,
  // so z = (490 - 275) / 46.904 = 4.58381. That lies above the top step of the level ladder.
  w->Command2->click();
  EXPECT_EQ(w->Label22->text(), QStringLiteral(" 490"));
  EXPECT_EQ(w->Label23->text(), QStringLiteral(" 4.58381"));
  EXPECT_EQ(w->Label24->text(), QStringLiteral("<.0001片検"));
  EXPECT_FALSE(w->Label33->isVisible());

  // 21 against 20 values: the table is to be used.
  w->Grid1->setCurrentCell(21, 1);
  w->mnuCdel1->trigger();  // rows 22..25 of group 1 stay: remove 4 of them
  for (int i = 0; i < 3; ++i) w->mnuCdel1->trigger();
  ASSERT_EQ(w->Label5->text(), QStringLiteral(" 21"));
  // Two deletions take group 2 from 22 to 20 values. One group at 20 is enough to withhold the
  // level, even though the other still has 21.
  w->Grid2->setCurrentCell(0, 1);
  w->mnucDel2->trigger();
  w->mnucDel2->trigger();
  ASSERT_EQ(w->Label6->text(), QStringLiteral(" 20"));
  w->Command2->click();
  EXPECT_EQ(w->Label24->text(), QString());
  EXPECT_TRUE(w->Label33->isVisible());

  // A group of one value: a beep, the earlier figures stay.
  const int beeps = d.beeps;
  w->Grid2->selectAll();
  w->mnucDel2->trigger();
  type(2, {"1"});
  // The grids are compacted and counted before the run is refused. Label6 therefore already shows
  // 1 while the U beside it is still that of the earlier run.
  w->Command2->click();
  EXPECT_EQ(d.beeps, beeps + 1);
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" 1"));
  EXPECT_FALSE(w->Label22->text().isEmpty());
}

TEST_F(UTestWindow, MoreThanFiveHundredValuesAreRefusedWithoutFigures) {
  type(1, {"1", "2"});
  type(2, {"3", "4"});
  // A valid run first, U = 2*2 + 2*3/2 - 3 = 4, so that the labels hold figures which the refusal
  // below must clear.
  w->Command2->click();
  ASSERT_EQ(w->Label22->text(), QStringLiteral(" 4"));
  std::vector<std::string> cells;
  for (int i = 1; i <= 300; ++i) cells.push_back(std::to_string(i));
  clip(300, 1, cells);
  w->mnuPST1->trigger();
  // 300 and 201 values make 501, one above the limit. Unlike a group with too few values, this
  // refusal blanks the earlier figures and the ranks, so that nothing is left to report.
  cells.resize(201);
  clip(201, 1, cells);
  w->mnuPST2->trigger();
  w->Command2->click();
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0], std::make_pair(QStringLiteral("データ数は500以下にしてください"), QStringLiteral("注意")));
  EXPECT_EQ(w->Label5->text(), QStringLiteral(" 300"));
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" 201"));
  for (QLabel* l : {w->Label22, w->Label23, w->Label24, w->Label9, w->Label13})
    EXPECT_TRUE(l->text().isEmpty());
  EXPECT_TRUE(cell(1, 1, 2).isEmpty());
  // Nothing to report now.
  const int beeps = d.beeps;
  w->Command1->click();
  EXPECT_EQ(d.beeps, beeps + 1);
  // 500 in all are ranked.
  w->Grid2->setCurrentCell(0, 1);
  w->mnucDel2->trigger();
  w->Command2->click();
  // Still the one message from before: 300 and 200 values are exactly 500 and pass.
  EXPECT_EQ(d.messages.size(), 1u);
  EXPECT_FALSE(w->Label22->text().isEmpty());
}

TEST_F(UTestWindow, ReportBlockByteForByte) {
  const int beeps = d.beeps;
  w->Command1->click();  // no U-test yet
  EXPECT_EQ(d.beeps, beeps + 1);
  EXPECT_FALSE(QFile::exists(d.p.appDir + QStringLiteral("KEKKA.TXT")));

  w->Text1->setText(QStringLiteral("A"));
  w->Text2->setText(QStringLiteral("B"));
  // Group 1 holds the three largest values, so its total of 15 cannot be exceeded by a
  // reassignment. The rate line is 0.%(100.%) whatever the seed, and U is 9 + 6 - 15 = 0.
  type(1, {"6", "4", "5"});
  type(2, {"1", "3", "2"});
  // The permutation test compacts the grids, which blanks the ranks: it
  // goes first.
  w->Text5->setText(QStringLiteral("30"));
  w->Command5->click();
  w->Command2->click();
  w->Command1->click();
  const char* lines[] = {
      "------------------------------------------------",
      "U-test 01-02-2026 03:04:05",
      "------------------------------------------------",
      "U= 0 Ubar= 4.5 CR= 1.96396 p=",
      "",
      "群1:A",
      "[群1データ]",
      "4(4)/5(5)/6(6)/　順位平均＝ 5",
      "群2:B",
      "[群2データ]",
      "1(1)/2(2)/3(3)/　順位平均＝ 2",
      "---------組換え法による検討-----------",
      "群1合計= 15   平均= 5",
      "群2合計= 6   平均= 2",
      "30回のランダム再割付を行ない､群1データ合計が",
      " 15より大きい(小さい）出現率＝0.%(100.%)",
  };
  std::string expected;
  for (const char* l : lines) expected += sj(l) + "\r\n";
  EXPECT_EQ(kekka(d.p.appDir), expected);
  ASSERT_FALSE(d.messages.empty());
  EXPECT_EQ(d.messages.back(), std::make_pair(d.p.appDir + QStringLiteral("KEKKA.TXTに出力終了"), QStringLiteral("確認")));
  // A second report appends.
  w->Command1->click();
  EXPECT_EQ(kekka(d.p.appDir), expected + expected);
}

TEST_F(UTestWindow, TheChosenFolderServesOneReport) {
  type(1, {"1", "2"});
  type(2, {"3", "4"});
  w->Command2->click();
  ASSERT_TRUE(QDir(d.p.appDir).mkdir(QStringLiteral("out")));
  const QString out = d.p.appDir + QStringLiteral("out/");
  // An earlier file in the chosen folder shows whether the checked box really makes the report
  // replace the contents; otherwise the new block would follow "old".
  writeBytes(out + QStringLiteral("KEKKA.TXT"), "old\r\n");
  w->Command4->click();
  EXPECT_EQ(d.p.opMode, QStringLiteral("UTEST"));
  frmOUTF* f = frmOUTF::existing(d.p);
  ASSERT_TRUE(f && f->isVisible());
  EXPECT_EQ(f->windowTitle(), QStringLiteral("KEKKA.txtのﾃﾞﾚｸﾄﾘ"));
  f->setFolder(out);
  f->Check1->setChecked(true);
  // The results label names the file the report will write.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(w->Command1, &enter);
  EXPECT_EQ(w->Label34->text(), out + QStringLiteral("KEKKA.TXT"));
  w->Command1->click();
  const std::string block = kekka(out);
  EXPECT_EQ(block.rfind(sj("------"), 0), 0u);  // written anew
  EXPECT_EQ(d.messages.back().first, out + QStringLiteral("KEKKA.TXTに出力終了"));
  // Writing the report uses up the choice: the mode is cleared and the chooser unloaded, so the
  // next report goes back to the application folder and leaves the chosen one as it was.
  EXPECT_TRUE(d.p.opMode.isEmpty());
  EXPECT_FALSE(f->loaded());
  w->Command1->click();
  EXPECT_EQ(kekka(d.p.appDir), block);
  EXPECT_EQ(kekka(out), block);
}

TEST_F(UTestWindow, AResultsFileThatCannotBeWrittenIsReported) {
  type(1, {"1", "2"});
  type(2, {"3", "4"});
  w->Command2->click();
  ASSERT_TRUE(QDir(d.p.appDir).mkdir(QStringLiteral("gone")));
  const QString gone = d.p.appDir + QStringLiteral("gone/");
  w->Command4->click();
  frmOUTF::existing(d.p)->setFolder(gone);
  // The folder goes after it has been chosen, so the failure comes from writing the report and not
  // from making the choice.
  ASSERT_TRUE(QDir(gone).removeRecursively());
  d.messages.clear();
  w->Command1->click();
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_FALSE(d.messages[0].first.contains(QStringLiteral("出力終了")));
  // The choice stays for another try.
  EXPECT_EQ(d.p.opMode, QStringLiteral("UTEST"));
}

TEST_F(UTestWindow, PermutationTotalsAndRates) {
  struct Case {
    const char* name;
    QStringList g1, g2;
    QString times;
    QString total1, mean1, total2, mean2, larger;
  } cases[] = {
      {"equal values", {"5", "5"}, {"5", "5", "5"}, "200", " 10", " 5", " 15", " 5", " 0"},
      {"halves", {"1.5", "2.5"}, {"1", "2"}, "100", " 4", " 2", " 3", " 1.5", ""},
      {"below one half", {".2", ".3"}, {".1", ".4"}, "100", " .5", " .25", " .5", " .25", ""},
  };
  for (const Case& c : cases) {
    open();
    type(1, c.g1);
    type(2, c.g2);
    w->Text5->setText(c.times);
    w->Command5->click();
    EXPECT_EQ(w->Label44->text(), c.total1) << c.name;
    EXPECT_EQ(w->Label46->text(), c.mean1) << c.name;
    EXPECT_EQ(w->Label45->text(), c.total2) << c.name;
    EXPECT_EQ(w->Label47->text(), c.mean2) << c.name;
    EXPECT_EQ(w->Label39->text(), u' ' + c.times) << c.name;
    if (!c.larger.isEmpty()) {
      // Equal values never total more.
      EXPECT_EQ(w->Label37->text(), c.larger) << c.name;
      EXPECT_EQ(w->Label42->text(), QStringLiteral("0.%(100.%)")) << c.name;
    }
    EXPECT_TRUE(d.messages.empty()) << c.name;
    delete w.data();
  }
  open();
  EXPECT_EQ(w->Label42->text(), QString());  // a new window starts blank

  // 1, 2, 3 against 4, 5, 6: about 95 % of the reassignments are larger.
  type(1, {"1", "2", "3"});
  type(2, {"4", "5", "6"});
  // Text5 is left as the new window sets it, and Label39 below shows that this means 1000
  // reassignments.
  w->Command5->click();
  EXPECT_EQ(w->Label44->text(), QStringLiteral(" 6"));
  EXPECT_EQ(w->Label46->text(), QStringLiteral(" 2"));
  EXPECT_EQ(w->Label39->text(), QStringLiteral(" 1000"));
  const QString rates = w->Label42->text();
  // A whole rate keeps its bare decimal point, as in 95.%(5.%), so the digits after the point may
  // be missing; otherwise there are at most four.
  const QRegularExpression pattern(QStringLiteral("^(\\d{1,3}(\\.\\d{0,4})?)%\\((\\d{1,3}(\\.\\d{0,4})?)%\\)$"));
  const auto m = pattern.match(rates);
  ASSERT_TRUE(m.hasMatch()) << rates.toStdString();
  // Of the 20 ways to pick three of the six values, 19 total more than 6. Over 1000 draws the
  // standard error is about 0.7 points, so 2.5 leaves a margin of more than three of them.
  EXPECT_NEAR(m.captured(1).toDouble(), 95, 2.5);
  EXPECT_NEAR(m.captured(1).toDouble() + m.captured(3).toDouble(), 100, 1e-9);
  // One reassignment in 1000 is 0.1 %, so the count shown must be ten times the rate: 950 for 95
  // %.
  EXPECT_NEAR(w->Label37->text().toDouble(), 10 * m.captured(1).toDouble(), 1e-6);
}

TEST_F(UTestWindow, PermutationRefusalsAndWarnings) {
  // The limit here is 1000 values for both groups together, twice that of the rank test, and 600 +
  // 401 goes one over it. A typed 0.4 rounds to 0 and is refused. Five reassignments draw a
  // warning but still run, which the count in Label39 tells from a refusal.
  struct Case {
    const char* name;
    int values1, values2;
    QString times;
    QString message;
    bool runs;
  } cases[] = {
      {"too many values", 600, 401, "1000", "群1と群2のデータ個数の合計は1000以下にしてください", false},
      {"a group of one", 1, 5, "1000", "群1と群2のデータ個数は2以上にしてください", false},
      {"few reassignments", 2, 2, "5", "再割付回数は十分大きい値を入力してください", true},
      {"no reassignment", 2, 2, "0.4", "再割付回数は1以上にしてください", false},
      {"negative", 2, 2, "-3", "再割付回数は1以上にしてください", false},
  };
  for (const Case& c : cases) {
    open();
    std::vector<std::string> cells;
    for (int i = 1; i <= c.values1; ++i) cells.push_back(std::to_string(i));
    clip(c.values1, 1, cells);
    w->mnuPST1->trigger();
    cells.clear();
    // Counting from 1 and adding 1000 keeps zeros out of the groups, as compaction would drop them
    // and upset the sizes being tested.
    for (int i = 1; i <= c.values2; ++i) cells.push_back(std::to_string(i + 1000));
    clip(c.values2, 1, cells);
    w->mnuPST2->trigger();
    w->Text5->setText(c.times);
    d.messages.clear();
    w->Command5->click();
    ASSERT_EQ(d.messages.size(), 1u) << c.name;
    EXPECT_EQ(d.messages[0], std::make_pair(c.message, QStringLiteral("注意"))) << c.name;
    EXPECT_EQ(w->Label39->text(), c.runs ? u' ' + c.times : QString()) << c.name;
    delete w.data();
  }
  open();
}

TEST_F(UTestWindow, WhileReassigningOtherCommandsAreRefusedAndEscStops) {
  type(1, {"1", "2", "3"});
  type(2, {"4", "5", "6"});
  w->Text5->setText(QStringLiteral("100000"));
  int turns = 0, beepsDuring = 0;
  // The run calls this at each turn of the scripted event pump, so the test can press keys and
  // buttons in the middle of it. The second turn tries the other commands and the fifth sends Esc.
  d.Doc::events->step = [&] {
    ++turns;
    if (turns == 2) {
      const int before = d.beeps;
      for (QPushButton* b : {w->Command2, w->Command1, w->Command4, w->Command5}) b->click();
      for (QAction* a : {w->mnuU, w->mnuP, w->mnuPST1, w->mnucDel2}) a->trigger();
      beepsDuring = d.beeps - before;
    }
    if (turns == 5) QTest::keyClick(w->Text3, Qt::Key_Escape);
  };
  FrmU* raw = w;
  raw->Command5->click();
  // One beep for each of the four buttons and four menu entries. The checks that nothing was
  // printed and that the mode is empty show that the commands were not carried out as well.
  EXPECT_EQ(beepsDuring, 8);
  EXPECT_EQ(turns, 5);
  EXPECT_TRUE(d.rec->printed().empty());
  EXPECT_TRUE(d.p.opMode.isEmpty());
  // Closed, and released only now that the run has ended.
  EXPECT_FALSE(FrmU::existing(d.p));
  ASSERT_TRUE(w);
  // Esc arrives in the fifth turn, when four reassignments are complete; the count shown is of
  // those made, not of the 100000 asked for.
  EXPECT_EQ(w->Label39->text(), QStringLiteral(" 4"));
  // The closed window waits for a deferred delete. No event loop runs here to deliver it, so the
  // test sends it and then sees the pointer turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
  // The callback refers to local variables of this test and has to be taken out before another run
  // can call it.
  d.Doc::events->step = nullptr;

  // Closing the window stops it too.
  open();
  type(1, {"1", "2"});
  type(2, {"4", "5"});
  turns = 0;
  d.Doc::events->step = [&] {
    if (++turns == 3) w->close();
  };
  w->Command5->click();
  EXPECT_EQ(turns, 3);
  EXPECT_FALSE(FrmU::existing(d.p));
  d.Doc::events->step = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
}

// The application's own event loop runs during a run only when it is due,
// not at every reassignment: an Esc typed meanwhile still ends the run.
TEST_F(UTestWindow, EscStopsARunOnTheApplicationsEventLoop) {
  type(1, {"1", "2", "3"});
  type(2, {"4", "5", "6"});
  const long long asked = 1000000000;  // far more than a test could wait for
  w->Text5->setText(QString::number(asked));
  install(d.p.events, std::make_unique<QtEventPump>());
  bool typed = false;
  // The timer fires only if the run lets the event loop work, which is the point of the test.
  // Naming the window as context cancels the call should the window be destroyed first.
  QTimer::singleShot(50, w.data(), [&] {
    typed = true;
    QTest::keyClick(w->Text3, Qt::Key_Escape);
  });
  // Should Esc stop nothing, closing the window ends the run after a
  // generous limit, and the test fails instead of running for hours.
  bool gaveUp = false;
  QTimer::singleShot(60000, w.data(), [&] {
    gaveUp = true;
    w->close();
  });
  FrmU* raw = w;
  raw->Command5->click();
  // Puts a scripted pump back and points d.Doc::events at it, since the one it pointed to was
  // replaced for this run.
  d.Doc::events = install(d.p.events, std::make_unique<ScriptedEvents>());
  EXPECT_TRUE(typed);
  EXPECT_FALSE(gaveUp) << "Esc did not stop the run";
  EXPECT_FALSE(FrmU::existing(d.p));
  ASSERT_TRUE(w);
  // The count made, as the label shows it (large counts in E notation).
  const double done = w->Label39->text().trimmed().toDouble();
  EXPECT_GT(done, 0);
  EXPECT_LT(done, static_cast<double>(asked));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
}

TEST_F(UTestWindow, FormPrint) {
  w->mnuP->trigger();
  ASSERT_EQ(d.rec->printed().size(), 1u);
  EXPECT_EQ(d.printed().items.at(0).kind, RecordingPrintBackend::Item::Kind::Image);
  EXPECT_TRUE(plain.empty());
  // From here on the backend reports that it cannot print. The count of printed documents must
  // stay at 1 and the failure must come up in a plain box.
  d.rec->unavailableText = QStringLiteral("none");
  w->mnuP->trigger();
  EXPECT_EQ(d.rec->printed().size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], std::make_pair(QStringLiteral("フォームの印刷ができません。"), QString()));
}

TEST_F(UTestWindow, HelpLabelsFollowTheMouse) {
  EXPECT_FALSE(w->Label41->isVisible());
  EXPECT_FALSE(w->Label34->isVisible());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(w->Command5, &enter);
  EXPECT_TRUE(w->Label41->isVisible());
  QApplication::sendEvent(w->Command1, &enter);
  EXPECT_TRUE(w->Label34->isVisible());
  EXPECT_EQ(w->Label34->text(), d.p.appDir + QStringLiteral("KEKKA.TXT"));
  // A point two pixels in from the lower right corner, sent to the window itself and not to a
  // button, stands for the mouse leaving the buttons; that hides both help labels.
  QMouseEvent move(QEvent::MouseMove, QPointF(w->width() - 2, w->height() - 2), w->mapToGlobal(QPointF(0, 0)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_FALSE(w->Label41->isVisible());
  EXPECT_FALSE(w->Label34->isVisible());
}

// The menu "pop" heard at every opening of the window.
class UTestMenuSpeech : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    p.talkOut = 1;
    tick = 1;
  }
  void TearDown() override {
    delete FrmU::existing(p);
    SpeechTest::TearDown();
  }
  // Opens the menu and makes each entry active in turn, as a moving mouse would, and returns what
  // was spoken. The list is emptied after the window is active, so words from its opening do not
  // count, and again at the end so that the next call starts empty.
  QStringList hoverAll() {
    FrmU* w = FrmU::showWindow(p);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    engine->spoken.clear();
    w->pop->popup(w->mapToGlobal(QPoint(10, 10)));
    for (QAction* a : w->pop->actions())
      if (!a->isSeparator()) w->pop->setActiveAction(a);
    w->pop->hide();
    QStringList s = engine->spoken;
    engine->spoken.clear();
    return s;
  }
};

TEST_F(UTestMenuSpeech, EveryOpeningSpeaksTheEntries) {
  const QStringList entries{"popトップメニュー", "u-test",         "ﾌｫｰﾑ印刷",     "Grid1にclipﾌｧｲﾙ貼り付け", "Grid2にclipﾌｧｲﾙ貼り付け",
                            "grid1ﾃﾞｰﾀ消去", "grid1ｾﾙ削除", "grid2ﾃﾞｰﾀ消去",           "grid2ｾﾙ削除"};
  // Nine texts: the menu's own name at the popup, then its eight entries in order, separators left
  // out.
  EXPECT_EQ(hoverAll(), entries);
  QPointer<FrmU> first = FrmU::existing(p);
  first->close();
  // The first window has to be really destroyed before the second call, so that the entries are
  // heard from a newly built menu and not from the old one shown again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_EQ(hoverAll(), entries);
}

}  // namespace
}  // namespace vok::test
