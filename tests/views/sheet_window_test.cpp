// The sheet window's gestures and its coupling to the height, driven on the
// real widgets.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/WindowOf.h"
#include "SheetFixture.h"
#include "mainwindow/Form1.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "store/Items.h"

namespace vok::test {
namespace {

class SheetWindowTest : public SheetTest {
 protected:
  frmSHEET* sheet = nullptr;
  std::vector<std::pair<QString, QString>> plain;
  double now = 100;

  void SetUp() override {
    SheetTest::SetUp();
    fakeOutside(p).onMessage = [this](const QString& t, const QString& ti) { plain.emplace_back(t, ti); };
  }
  void TearDown() override {
    fakeOutside(p).clock = nullptr;  // a test's clock may count on its own local
    delete existingWindow<Form1>(p);
    SheetTest::TearDown();
  }
  void showSheet() {
    sheet = frmSHEET::instance(p);
    sheet->resize(800, 400);
    sheet->show();
    QApplication::processEvents();
    dispREC(p, p.store.curItem);
  }
  // Two records, the sheet shown beside the main window, every word said.
  Form1* showBesideTheMainWindowSpoken() {
    openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(2));
    fakeOutside(p).clock = [this] { return now += 1; };
    p.talkLevel = 1;
    p.talkOut = 0;
    Form1* main = Form1::instance(p);
    main->show();
    showSheet();
    return main;
  }
  // Twips of the middle of row k of the canvas.
  static int rowY(int k) { return k * 180 + 90; }
  static QPoint px(int xTw, int yTw) { return {xTw / 15, yTw / 15}; }
};

TEST_F(SheetWindowTest, LeftClickPicksTheCellAndWritesTheRecordLeft) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(5));
  showSheet();
  // A committed but unsaved cell on record 1.
  storeItemBytes(p, p.store.curRow(), 1, "zz");
  const std::string before = readBytes(dataPath);
  // Record 3 (row 2 of the window), a pointer inside item 2 (bytes 11..18).
  QTest::mouseClick(sheet->Picture1, Qt::LeftButton, {}, px(12 * 90 + 10, rowY(2)));
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.store.curItem, 2);
  EXPECT_NE(readBytes(dataPath), before);
  EXPECT_EQ(readBytes(dataPath).substr(4, 6), "zz    ");
  // The view is aligned on the new cell.
  EXPECT_EQ(sheet->Picture1->leftTw(), sheet->Picture2->leftTw() - 10 * 90);
}

TEST_F(SheetWindowTest, ClickColumnsChooseTheLastItemStartingLeftOfThePointer) {
  openFile({{"ID", "R", 4}, {"name", "L", 6}, {"memo", "L", 8}}, numbered(3));
  showSheet();
  struct Case {
    int xTw, item;
  };
  for (Case c : {Case{0, 0}, Case{4 * 90, 1}, Case{4 * 90 - 1, 0}, Case{10 * 90, 2}, Case{40 * 90, 2}}) {
    sheet->picture1Up(Qt::LeftButton, c.xTw, rowY(0));
    EXPECT_EQ(p.store.curItem, c.item) << "x " << c.xTw;
  }
}

TEST_F(SheetWindowTest, ClickFarBelowTheLastRowStopsAtTheNewRecord) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(3));
  showSheet();
  sheet->picture1Up(Qt::LeftButton, 0, rowY(15));
  EXPECT_EQ(p.store.curREC, 4);
  // Typing there and leaving writes record 4, never a record past it.
  storeItemBytes(p, p.store.curRow(), 1, "new");
  sheet->picture1Up(Qt::LeftButton, 0, rowY(0));
  EXPECT_EQ(readBytes(dataPath).size(), 4u * 256);
  EXPECT_EQ(p.store.recordCount(), 4);
}

TEST_F(SheetWindowTest, ClickWithAConfirmedRangeIsRefused) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(5));
  showSheet();
  p.store.rangeMode = 1;
  sheet->picture1Up(Qt::LeftButton, 0, rowY(3));
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(beepCount(), 1);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].second, "範囲確定後のクリック不可");

  // A small right click still moves the cursor, then beeps for the range.
  resetBeepCount();
  sheet->picture1Down(Qt::RightButton, 100, rowY(3));
  sheet->picture1Up(Qt::RightButton, 110, rowY(3));
  EXPECT_EQ(p.store.curREC, 4);
  EXPECT_EQ(beepCount(), 1);
  EXPECT_EQ(plain.size(), 1u);
}

TEST_F(SheetWindowTest, RightDragPansTheEntryCellWithinTheWindow) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(3));
  showSheet();
  // The refresh counted, the sheet still drawn.
  struct Main : RecordingMainWindow {
    using RecordingMainWindow::RecordingMainWindow;
    void redisplay(int item) override { dispREC(p_, item); }
    void refreshALL(int keep) override {
      RecordingMainWindow::refreshALL(keep);
      dispREC(p_, p_.store.curItem);
    }
  };
  const std::vector<int>& refreshed = install(p.mainWindow, std::make_unique<Main>(p))->refreshes;
  p.store.rangeMode = 2;
  const int left = sheet->Picture2->leftTw();
  sheet->picture1Down(Qt::RightButton, 1000, 100);
  sheet->picture1Up(Qt::RightButton, 1600, 100);
  EXPECT_EQ(sheet->Picture2->leftTw(), left + 600);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(refreshed, std::vector<int>{1});  // a full refresh that keeps the range

  const int w = sheet->Picture2->widthTw();
  sheet->picture1Down(Qt::RightButton, 50000, 100);
  sheet->picture1Up(Qt::RightButton, 0, 100);
  EXPECT_EQ(sheet->Picture2->leftTw(), 100 - w);
  sheet->picture1Down(Qt::RightButton, 0, 100);
  sheet->picture1Up(Qt::RightButton, 90000, 100);
  EXPECT_EQ(sheet->Picture2->leftTw(), sheet->width() * 15 - 100);
}

TEST_F(SheetWindowTest, NumberColumnDragStopsAtTheEndsWithABeep) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(6));
  showSheet();
  moveCursor(3, 0);
  sheet->picture3Down(0, 1000);
  sheet->picture3Move(1000 - 5 * 180);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(beepCount(), 1);
  resetBeepCount();
  sheet->picture3Down(0, 0);
  sheet->picture3Move(20 * 180);
  EXPECT_EQ(p.store.curREC, 6);  // the last record, never the new one
  EXPECT_EQ(beepCount(), 1);
}

TEST_F(SheetWindowTest, NumberColumnDragInAnEmptyFileKeepsABlankRecordOne) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, {});
  showSheet();
  sheet->picture3Down(0, 500);
  sheet->picture3Move(900);
  EXPECT_GE(beepCount(), 1);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curRow().substr(0, 254), std::string(254, ' '));
  // Typing then leaving writes one clean record.
  storeItemBytes(p, p.store.curRow(), 1, "ab");
  saveREC(p);
  EXPECT_EQ(readBytes(dataPath), "    ab" + std::string(248, ' ') + "\r\n");
}

TEST_F(SheetWindowTest, TopStripDragStopsAtItemZero) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}, {"w", "L", 4}}, numbered(2));
  showSheet();
  sheet->picture5Down(1000);
  sheet->picture5Move(1000 - 3 * 90);
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_EQ(beepCount(), 1);
  sheet->picture5Move(1000 + 90);
  EXPECT_EQ(p.store.curItem, 1);
}

TEST_F(SheetWindowTest, TallerWindowMovesTheEntryCellByHalfTheRows) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(50));
  showSheet();
  moveCursor(20, 0);
  dispREC(p, 0);
  const int top = sheet->Picture2->topTw();
  const int rows = p.store.winSize;
  sheet->resize(sheet->width(), sheet->height() + 3 * 12);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.store.winSize == rows + 3; }, test::kWaitMs));
  EXPECT_EQ(sheet->Picture2->topTw(), top + (3 * 180) / 2);
  EXPECT_EQ(p.store.curREC, 20);
  EXPECT_EQ(p.store.winTop, 20 - p.store.winSize / 2 + 1);
  // The current row still lies behind the entry cell.
  EXPECT_EQ(sheet->Picture1->topTw(), sheet->Picture2->topTw() - (20 - p.store.winTop) * 180);
}

TEST_F(SheetWindowTest, EchoRecoloursTheEntryCellAndRedisplayRestoresIt) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(2));
  showSheet();
  sheet->echoEntry(QStringLiteral("ab"));
  EXPECT_EQ(sheet->Picture2->back(), 0xC0FFFFu);
  EXPECT_EQ(sheet->Picture2->lastText(), "ab");
  dispREC(p, 0);
  EXPECT_EQ(sheet->Picture2->back(), 0xFFC0C0u);
  EXPECT_EQ(sheet->Picture2->lastText(), "   1");
}

TEST_F(SheetWindowTest, NumberButtonHidesTheNumbers) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(2));
  showSheet();
  sheet->Command4->click();
  EXPECT_EQ(sheet->Command4->text(), "+");
  dispREC(p, 0);
  EXPECT_FALSE(sheet->Picture3->isVisible());
  EXPECT_FALSE(sheet->Picture4->isVisible());
  sheet->Command4->click();
  dispREC(p, 0);
  EXPECT_TRUE(sheet->Picture3->isVisible());
}

TEST_F(SheetWindowTest, KeysHandTheFocusBackButTheDescriptionKeyIsHeardFirst) {
  Form1* main = showBesideTheMainWindowSpoken();
  sheet->activateWindow();
  sheet->Picture1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(sheet->Picture1); }, test::kWaitMs));
  const auto sc = Qt::ShiftModifier | Qt::ControlModifier;
  QTest::keyPress(sheet->Picture1, Qt::Key_A, sc);
  QTest::keyRelease(sheet->Picture1, Qt::Key_A, sc);
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("vokカルク標準形式表示。ﾃﾞｰﾀ入力ボックスの下")));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(sheet->Picture1));
  QTest::keyRelease(sheet->Picture1, Qt::Key_Control, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(main->txtinputbox); }, test::kWaitMs));
}

// A window manager may give the sheet the keyboard (Alt+Tab, or the sheet
// mapped again as the main window comes back): the user hears where they
// are and how to get back, before any key.
TEST_F(SheetWindowTest, GivenTheKeyboardItSaysWhereTheUserIs) {
  Form1* main = showBesideTheMainWindowSpoken();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main, test::kWaitMs));
  QApplication::processEvents();
  sheet->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet, test::kWaitMs));
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return clipText().value_or(QString()).startsWith(QStringLiteral("vokカルク標準形式表示。ﾃﾞｰﾀ入力ボックスの下")); },
      test::kWaitMs))
      << clipText().value_or(QString()).toStdString();
}

// The operations that own the focus keep it through a redraw; any other
// redraw gives it back to the input box and enables the main window.
TEST_F(SheetWindowTest, RedisplayFocusStepSparesTheOperationsThatOwnTheFocus) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(2));
  Form1* main = Form1::instance(p);
  main->show();
  showSheet();
  for (const char* mode : {"HTYU", "copy", "srch", "chfln"}) {
    sheet->activateWindow();
    sheet->Picture1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(sheet->Picture1); }, test::kWaitMs));
    main->setEnabled(false);
    p.opMode = QString::fromLatin1(mode);
    dispREC(p, 0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(sheet->Picture1)) << mode;
    EXPECT_FALSE(main->isEnabled()) << mode;
  }
  p.opMode.clear();
  dispREC(p, 0);
  EXPECT_TRUE(main->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(main->txtinputbox); }, test::kWaitMs));
}

TEST_F(SheetWindowTest, ClosedSheetComesBackAtTheNextRedisplay) {
  openFile({{"ID", "R", 4}, {"v", "L", 4}}, numbered(3));
  showSheet();
  sheet->close();
  ASSERT_FALSE(sheet->isVisible());
  dispREC(p, 0);
  EXPECT_TRUE(sheet->isVisible());
}

}  // namespace
}  // namespace vok::test

