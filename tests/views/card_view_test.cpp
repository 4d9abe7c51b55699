// The card view: its picture as a function of the record count and cursor,
// its texts, the jump answers, the font steps shared with the sheet, and
// the card window's moves and record commands on real widgets.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>

#include "../editing/ClipBytes.h"
#include "app/WindowOf.h"
#include "SheetFixture.h"
#include "app/OpMode.h"
#include "datatools/DataWindows.h"
#include "datatools/frmSRCH.h"
#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "printing/RecordCard.h"
#include "editing/ClipFile.h"
#include "platform/Clipboard.h"
#include "speech/DialogPort.h"
#include "store/Items.h"
#include "views/CardLogic.h"
#include "views/GridLogic.h"
#include "views/ViewsWindows.h"
#include "views/frmKOJIND.h"

namespace vok::test {
namespace {

// Record 11 stands for the new record, one past the ten in the file. The pile's top is there by
// record 3 and its full thickness by record 5, while the bars stay at 4 levels up to record 5 and
// then match the records still to come: 3 at record 7, 2 at 8, 1 at 9 and none from 10 on.
TEST(CardPicture, TenRecords) {
  struct Case {
    int64_t cur;
    bool top, thick;
    int levels;
  };
  for (const Case c : {Case{1, false, false, 4}, Case{3, true, false, 4}, Case{5, true, true, 4},
                       Case{7, true, true, 3}, Case{8, true, true, 2}, Case{9, true, true, 1},
                       Case{10, true, true, 0}, Case{11, true, true, 0}}) {
    SCOPED_TRACE(c.cur);
    const CardPicture pic = cardPicture(10, c.cur, c.cur);
    EXPECT_EQ(pic.pileTop, c.top);
    EXPECT_EQ(pic.pileThick, c.thick);
    EXPECT_EQ(pic.barLevels, c.levels);
    EXPECT_EQ(pic.turn, PageTurn::None);  // the same record turns no page
  }
}

TEST(CardPicture, NoPileOrBarsForFewRecordsAndOnePagePerJump) {
  for (int64_t n : {0, 1}) {
    // The third argument is the record shown before, so going from 1 to 2 is a forward turn even
    // when the file holds no record or one.
    const CardPicture pic = cardPicture(n, 2, 1);
    EXPECT_FALSE(pic.pileTop);
    EXPECT_FALSE(pic.pileThick);
    EXPECT_EQ(pic.barLevels, 0);
    EXPECT_EQ(pic.turn, PageTurn::Forwards);  // to the new record still turns
  }
  // The distance does not count: seven records further on gives the same single direction value as
  // one record.
  EXPECT_EQ(cardPicture(10, 9, 2).turn, PageTurn::Forwards);
  EXPECT_EQ(cardPicture(10, 2, 9).turn, PageTurn::Backwards);
}

TEST(CardTexts, CaptionScrollJumpAndQuestions) {
  EXPECT_EQ(cardCaption(12), QStringLiteral("記録 12  vokカルクカード形式表示"));
  // The current item stays four rows below the top where the list allows.
  struct Scroll {
    // The current item, the row now at the top, the number of rows, and the row expected at the
    // top afterwards.
    int cur, top, count, want;
  };
  // Item 10 gives 10 - 4 = 6. Near the end item 18 gives 16, which leaves rows 16 to 20 below the
  // top. Item 7 keeps the top at 6, and item 3 gives 1 because 3 - 4 would lie before the first
  // row.
  for (const Scroll c : {Scroll{10, 1, 20, 6}, Scroll{18, 1, 20, 16}, Scroll{7, 6, 20, 6}, Scroll{3, 6, 20, 1},
                         Scroll{2, 1, 3, 1}}) {
    SCOPED_TRACE(c.cur);
    EXPECT_EQ(cardTopRow(c.cur, c.top, c.count), c.want);
  }
  struct Jump {
    const char* answer;
    int64_t cur, count;
    std::optional<int64_t> want;
  };
  // A signed answer counts from the current record and an unsigned one is a record number. "3" in
  // a file of two records is held to 2, "+2" from 3 gives 5, and full-width "＋１" is read like
  // "+1". An answer that lands before record 1 ("0", or "-5" from 3) or is no number gives no
  // target.
  for (const Jump& j : {Jump{"+0", 3, 10, 3}, Jump{"-0", 3, 10, 3}, Jump{"3", 1, 2, 2}, Jump{"0", 3, 10, {}},
                        Jump{"-5", 3, 10, {}}, Jump{"abc", 3, 10, {}}, Jump{"+2", 3, 10, 5}, Jump{"-2", 3, 10, 1},
                        Jump{"＋１", 3, 10, 4}}) {
    SCOPED_TRACE(j.answer);
    EXPECT_EQ(cardJumpTarget(QString::fromUtf8(j.answer), j.cur, j.count), j.want);
  }
  EXPECT_EQ(cardEraseQuestion(7, 2, 5),
            QStringLiteral("記録 7に於ける、項目 2から項目 5の範囲 のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります"));
  // Equal ends are worded as one item, not as a range from 3 to 3.
  EXPECT_TRUE(cardEraseQuestion(7, 3, 3).startsWith(QStringLiteral("記録 7に於ける、項目 3 のデータ")));
  EXPECT_TRUE(cardDeleteQuestion(4).startsWith(QStringLiteral("記録 4を　削除し、以後のﾃﾞｰﾀを前に詰めます。")));
}

TEST(FontSteps, SheetAndCardTable) {
  struct Case {
    double from;
    bool larger;
    bool refused;
    std::optional<double> to;
  };
  // No new size and a refusal are two different results: 9 downwards and 72 upwards give no size
  // yet are not refused, while 8 downwards and 48 upwards are. The window test below shows the
  // difference to the user: a beep at 8, silence at 72. Sizes between the steps, such as 9.75 or
  // 11.25, must also find their neighbour.
  for (const Case c : {Case{9, true, false, 11}, Case{9, false, false, {}}, Case{10, false, false, 8},
                       Case{8, false, true, {}}, Case{20, true, false, 48}, Case{48, true, true, {}},
                       Case{24, true, false, 72}, Case{72, true, false, {}}, Case{9.75, true, false, 11},
                       Case{11, true, false, 14}, Case{9.75, false, false, 8}, Case{11.25, false, false, 10}}) {
    SCOPED_TRACE(c.from);
    const FontStep s = fontStep(c.from, c.larger);
    EXPECT_EQ(s.refused, c.refused);
    EXPECT_EQ(s.size, c.to);
  }
}

// Runs the real card window on a small file with the columns ID, name and memo. A test calls
// showCard() first, since card and windows are null until then; after that it moves with
// moveCursor(), which changes only the store, and dispREC(), which brings the card up to date.
class CardWindowTest : public SheetTest {
 protected:
  frmKOJIND* card = nullptr;
  RecordingWindows* windows = nullptr;

  void TearDown() override {
    // The card goes before the base class closes the data file it shows. Deleting a null pointer
    // is harmless, so a test that never opened the card ends the same way.
    delete existingWindow<frmKOJIND>(p);
    SheetTest::TearDown();
  }
  void showCard(int records) {
    // numbered() hands out pointers into a static list that its next call clears; openFile() has
    // written the texts to the file before that can happen. The records give texts for ID and name
    // only.
    openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 6}}, numbered(records));
    windows = installRecordingWindows(p);
    frmKOJIND::showCardView(p);
    card = existingWindow<frmKOJIND>(p);
    ASSERT_NE(card, nullptr);
    // Ends any page turn the opening started, so that a test begins with a settled card.
    card->finishTurn();
  }
  // Item 0 has no row in the grid, its name and value being in Label1 and Label2, so item 1 is row
  // 0. Column 1 holds the item names and column 2 the values.
  QString value(int item) const { return card->Grid1->item(item - 1, 2)->text(); }
};

TEST_F(CardWindowTest, LabelsAndCaptionFollowTheRecord) {
  showCard(12);
  EXPECT_EQ(p.dispMode, 1);
  moveCursor(12, 1);
  dispREC(p, 1);
  card->finishTurn();
  EXPECT_EQ(card->Label1->text(), QStringLiteral("記録 12 ID"));
  EXPECT_EQ(card->windowTitle(), QStringLiteral("記録 12  vokカルクカード形式表示"));
  EXPECT_EQ(value(1), QStringLiteral("r12"));
  EXPECT_EQ(card->Label2->text(), QStringLiteral("12"));
  EXPECT_EQ(card->Grid1->item(0, 1)->text(), QStringLiteral("name"));
  // Record 13 of a file with 12 is the new record, which the label marks in place of a plain
  // number.
  moveCursor(13, 1);
  dispREC(p, 1);
  EXPECT_TRUE(card->turnRunning());
  dispREC(p, 1);  // a redisplay ends the running turn first
  EXPECT_EQ(card->Label1->text(), QStringLiteral("新規!!記録 13 ID"));
  card->finishTurn();
  EXPECT_TRUE(card->Grid1->isVisible());
  EXPECT_EQ(card->pagePos, 0);
}

// Tab onto the card's grid: heard by its name and kind, not by its first
// cell alone.
TEST_F(CardWindowTest, TheGridIsHeardByItsName) {
  showCard(3);
  p.talkLevel = 1;
  p.talkInterval = 0;
  card->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(card, kWaitMs));
  card->Grid1->setFocus();
  // Steps off the grid to whichever control comes before it, so that the Tab below enters the grid
  // from its neighbour without the test naming that control.
  QTest::keyClick(card->Grid1, Qt::Key_Backtab, Qt::ShiftModifier);
  QWidget* before = QApplication::focusWidget();
  ASSERT_TRUE(before && before != card->Grid1);
  QStringList heard;
  // Declared after heard and so destroyed before it: the connection ends with guard, and no later
  // clipboard change can reach a list that is gone.
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&heard] {
    if (!QGuiApplication::clipboard()->text().isEmpty()) heard << QGuiApplication::clipboard()->text();
  });
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), card->Grid1);
  // The announcement may come some time after the key has been handled, so it is waited for, not
  // read at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, kWaitMs)) << "the grid was not heard";
  EXPECT_TRUE(heard.last().startsWith(QStringLiteral("カード､ｸﾞﾘｯﾄﾞ"))) << heard.join(u'|').toStdString();
}

TEST_F(CardWindowTest, MovesAndJumps) {
  showCard(5);
  // In a file of five: Command6 goes to the next record, Command8 to the last, Command9 to the new
  // record 6 and Command7 back to the first.
  QTest::mouseClick(card->Command6, Qt::LeftButton);
  EXPECT_EQ(p.store.curREC, 2);
  QTest::mouseClick(card->Command8, Qt::LeftButton);
  EXPECT_EQ(p.store.curREC, 5);
  QTest::mouseClick(card->Command9, Qt::LeftButton);
  EXPECT_EQ(p.store.curREC, 6);
  QTest::mouseClick(card->Command7, Qt::LeftButton);
  EXPECT_EQ(p.store.curREC, 1);
  // The answer is queued beforehand because jump() asks for it within the call.
  tp.dialogs->tinAnswers.push_back(QStringLiteral("4"));
  card->jump();
  EXPECT_EQ(p.store.curREC, 4);
  tp.dialogs->tinAnswers.push_back(QStringLiteral("abc"));
  card->jump();
  EXPECT_EQ(p.store.curREC, 4);
  EXPECT_EQ(beepCount(), 1);

  // A pending record move only learns where it goes.
  p.opMode = OpMode::moverecord;
  // Records 1 to 2 are marked for the move. The answer 5 becomes the destination, and the mode
  // stays set because the move itself is not carried out here.
  p.store.rangeFirstREC = 1;
  p.store.rangeLastREC = 2;
  tp.dialogs->tinAnswers.push_back(QStringLiteral("5"));
  card->jump();
  EXPECT_EQ(p.store.destREC, 5);
  EXPECT_EQ(p.opMode, OpMode::moverecord);
  ASSERT_FALSE(windows->movePointTexts.empty());
  EXPECT_EQ(windows->movePointTexts.back(), QStringLiteral("移動記録：記録 1～ 2 を　記録 5の前に"));
}

TEST_F(CardWindowTest, FontButtonsStepThroughTheTable) {
  showCard(3);
  EXPECT_DOUBLE_EQ(card->fontSize(), 9.75);
  // The sixth click finds the size already at 72 and leaves it there without a beep.
  for (double want : {11.0, 14.0, 18.0, 24.0, 72.0, 72.0}) {
    QTest::mouseClick(card->Command3, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(card->fontSize(), want);
  }
  EXPECT_EQ(beepCount(), 0);
  // The starting size is put back directly, so that the steps down are tried from 9.75 and not
  // from 72.
  QFont f = card->Grid1->font();
  f.setPointSizeF(9.75);
  card->Grid1->setFont(f);
  QTest::mouseClick(card->Command4, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(card->fontSize(), 8);
  QTest::mouseClick(card->Command4, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(card->fontSize(), 8);
  EXPECT_EQ(beepCount(), 1);
}

TEST_F(CardWindowTest, DeleteAsksAndLeavesTheRecordInTheClipFile) {
  showCard(10);
  moveCursor(4, 1);
  dispREC(p, 1);
  // With the answer 1 the deletion goes ahead.
  tp.dialogs->okcanAnswers.push_back(1);
  card->deleteRecord();
  ASSERT_EQ(tp.dialogs->okcanAsked.size(), 1u);
  EXPECT_TRUE(tp.dialogs->okcanAsked[0].startsWith(QStringLiteral("記録 4を")));
  EXPECT_EQ(p.store.recordCount(), 9);
  card->finishTurn();
  // The cursor stays at place 4, where the former record 5 has moved up.
  EXPECT_EQ(value(1), QStringLiteral("r5"));
  ClipBlock b;
  ASSERT_TRUE(readClipFile(clipFilePath(p), b));
  EXPECT_EQ(b.rows, 1);
  // The clip file keeps the number the record had before it was deleted.
  EXPECT_EQ(b.recNos.at(0), 4);
}

TEST_F(CardWindowTest, InsertGivesABlankRecordAndKeepsTheNames) {
  showCard(10);
  moveCursor(4, 1);
  dispREC(p, 1);
  card->insertRecord();
  card->finishTurn();
  // Unlike deleting and erasing, inserting asks nothing first.
  EXPECT_TRUE(tp.dialogs->okcanAsked.empty());
  EXPECT_EQ(p.store.recordCount(), 11);
  EXPECT_EQ(getItemR(p, 4, 1).trimmed(), QString());
  EXPECT_EQ(getItemR(p, 5, 1).trimmed(), QStringLiteral("r4"));
  EXPECT_EQ(card->Grid1->item(0, 1)->text(), QStringLiteral("name"));
  // No pending operation or marked range may be left behind, or the next command would start from
  // it.
  EXPECT_EQ(p.opMode, QString());
  EXPECT_EQ(p.store.rangeMode, 0);
}

TEST_F(CardWindowTest, EraseAsksForTheSelectedItems) {
  showCard(10);
  moveCursor(7, 1);
  dispREC(p, 1);
  // Rows 0 to 1 of the value column, which are items 1 to 2.
  card->Grid1->setRangeSelected(QTableWidgetSelectionRange(0, 2, 1, 2), true);
  tp.dialogs->okcanAnswers.push_back(1);
  card->eraseCells();
  ASSERT_EQ(tp.dialogs->okcanAsked.size(), 1u);
  EXPECT_EQ(tp.dialogs->okcanAsked[0],
            QStringLiteral("記録 7に於ける、項目 1から項目 2の範囲 のデータを消去し、ブランクに置き換えます。消去部はクリップファイルになります"));
  EXPECT_EQ(getItemR(p, 7, 1).trimmed(), QString());
  // Item 0 lies outside the selection and keeps its text.
  EXPECT_EQ(getItemR(p, 7, 0).trimmed(), QStringLiteral("7"));
  EXPECT_EQ(p.store.rangeMode, 0);
}

TEST_F(CardWindowTest, ReadOnlyFileIsRefusedBeforeAnyQuestion) {
  showCard(10);
  // The file was opened before it lost its write permission, so the commands themselves have to
  // notice the change. Each one beeps once.
  QFile::setPermissions(dataPath, QFile::ReadOwner);
  card->eraseCells();
  card->deleteRecord();
  card->insertRecord();
  EXPECT_TRUE(tp.dialogs->okcanAsked.empty());
  EXPECT_EQ(p.store.recordCount(), 10);
  EXPECT_EQ(beepCount(), 3);
}

TEST_F(CardWindowTest, ClipFileToClipboard) {
  showCard(3);
  // No clip file, then one that ends early: a message and nothing copied.
  clipSetText(QStringLiteral("old"));
  card->clipToClipboard();
  // Two rows of three items need six texts and only four follow.
  writeBytes(clipFilePath(p), clipBytes(2, 3, {"a", "b", "c", "d"}));
  card->clipToClipboard();
  ASSERT_EQ(tp.messages.size(), 2u);
  EXPECT_EQ(tp.messages[1].first, QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません"));
  EXPECT_EQ(tp.messages[1].second, QStringLiteral("クリップファイルなし"));
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("old"));

  writeBytes(clipFilePath(p), clipBytes(2, 3, {"a ", "b", "c", "d", "e ", "f"}));
  card->clipToClipboard();
  // The texts are joined with their trailing blanks and no separator between items, and each row
  // ends in CR LF.
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("a bc\r\nde f\r\n"));
}

TEST_F(CardWindowTest, PrintButtonAndEntryPrintTheShownRecord) {
  // The test shares ownership of the backend, so it can read the printed documents afterwards.
  auto rec = std::make_shared<RecordingPrintBackend>();
  setPrintBackend(p, rec);
  installPrinting(p);
  showCard(3);
  moveCursor(2, 1);
  dispREC(p, 1);
  card->finishTurn();
  // The card's columns as drawn: names 20 characters, values 55.
  CardParams c;
  c.nameWidth = 20;
  c.valueWidth = 55;
  const QString border = cardBorder(c, p.store.layout.itemCount);
  // The button and the menu entry must print alike: one document each, with the record's heading
  // first and the border next.
  QTest::mouseClick(card->Command2, Qt::LeftButton);
  card->mnuPOP->findChild<QAction*>(QStringLiteral("mnuPRINT"))->trigger();
  ASSERT_EQ(rec->docs.size(), 2u);
  for (const auto& d : rec->docs) {
    const QStringList t = d.texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("記録 2/"))) << t[0].toStdString();
    EXPECT_EQ(t[1], border);
  }
  EXPECT_EQ(beepCount(), 0);
}

TEST_F(CardWindowTest, SearchEntryOpensTheSearchWindow) {
  installDataToolWindows(p);
  showCard(3);
  QAction* search = card->mnuPOP->findChild<QAction*>(QStringLiteral("mnusch"));
  // On the last record the search goes towards the front, on the first
  // towards the end; a marked range goes.
  struct Case {
    int64_t rec;
    bool backward;
  };
  for (const Case c : {Case{3, true}, Case{1, false}}) {
    moveCursor(c.rec, 1);
    // A range is marked on purpose, to show that opening the search clears it.
    p.store.rangeMode = 2;
    search->trigger();
    frmSRCH* w = frmSRCH::existing(p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Check4->isChecked(), c.backward) << c.rec;
    EXPECT_EQ(p.store.rangeMode, 0);
    // Puts the window away before the next case. It still exists, hidden, when the refusal below
    // checks that it did not come up.
    w->Command3_Click();
  }
  EXPECT_EQ(beepCount(), 0);
  // The untouched new record is refused with its message.
  moveCursor(4, 1);
  search->trigger();
  EXPECT_FALSE(frmSRCH::existing(p)->isVisible());
  EXPECT_EQ(beepCount(), 1);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back().first, QStringLiteral("新規ギョウから検索はできません"));
  // The fixture's TearDown() does not delete this window, so the test does.
  delete frmSRCH::existing(p);
}

TEST_F(CardWindowTest, SearchInAFileWithoutRecordsBeeps) {
  installDataToolWindows(p);
  showCard(0);
  card->mnuPOP->findChild<QAction*>(QStringLiteral("mnusch"))->trigger();
  // The refusal comes before the search window is even made.
  EXPECT_EQ(frmSRCH::existing(p), nullptr);
  EXPECT_EQ(beepCount(), 1);
}

// The picture is for a person to look at: the test checks that it was saved, not what it shows.
TEST_F(CardWindowTest, Screenshot) {
  showCard(10);
  moveCursor(5, 2);
  dispREC(p, 2);
  card->finishTurn();
  QApplication::processEvents();
  const QImage img = card->grab().toImage();
  const QString dir = QStringLiteral(VOK_ARTIFACT_DIR);
  // Saving an image does not create a directory that is not there.
  QDir().mkpath(dir);
  ASSERT_TRUE(img.save(dir + QStringLiteral("/card_view.png")));
}

}  // namespace
}  // namespace vok::test
