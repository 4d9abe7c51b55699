// The table designer window by real keys: its looks per request, the cell
// editor's keys, the count box, and the commit and cancel ends.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <QDir>
#include <QScrollBar>

#include "app/WindowOf.h"
#include "design/DesignWindows.h"
#include "design/DesignPort.h"
#include "design/frmDESIGN.h"
#include "files/FrmLunch.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/FileLists.h"
#include "speech/DialogPort.h"
#include "store/LayoutFile.h"

namespace vok::test {
namespace {

// Drives the real window with key events on top of the main window's fixture. A test calls open()
// first if it needs a document, then show(), and puts the editor on a cell with at(). Grid row 0
// holds the headings, so item n stands in row n + 1; columns 1, 2 and 3 are name, mark and width.
class DesignerTest : public MainWindowTest {
 protected:
  // Set by show(), or by the test itself, and deleted in TearDown; it may stay null.
  frmDESIGN* w = nullptr;
  int quits = 0;
  void SetUp() override {
    MainWindowTest::SetUp();
    installDesignWindows(p);
    // Counts the requests to quit instead of ending the test program.
    fakeOutside(p).onQuit = [this](int) { ++quits; };
  }
  void TearDown() override {
    // The window goes first, while the program it was made for is still there, and before the base
    // takes its own things down.
    delete w;
    p.store.file1.close();
    MainWindowTest::TearDown();
  }
  // True asks for a new design, false for the layout of the open document. An ASSERT in here only
  // leaves this helper, not the test that called it.
  void show(bool newFile) {
    if (!f) f = Form1::instance(p);
    DesignerRequest r;
    r.newFile = newFile;
    ASSERT_TRUE(p.design->showDesigner(r));
    w = frmDESIGN::instance(p);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    // Lets events still queued from the opening run now, so that they do not fall into the steps
    // of the test.
    QApplication::processEvents();
  }
  // A cell without an item also gives "", so a comparison with "" does not tell a blank cell from
  // a missing one.
  QString cell(int r, int c) const {
    auto* it = w->Grid1->item(r, c);
    return it ? it->text() : QString();
  }
  // The editor on a cell, as a click on the grid puts it there.
  void at(int row, int col) {
    // The cell has to be current before the editor gets the focus and asks for it.
    w->Grid1->setCurrentCell(row, col);
    w->itemin->setFocus();
    // Asked for directly because setFocus sends no focus event when the editor already has the
    // focus, and the editor would then keep the text of the cell before.
    w->askDesignCell(false);
  }
  void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(to, k, m); }
  // setText replaces the whole text without key events, so only the Enter is tested as a key.
  void type(const QString& text) {
    w->itemin->setText(text);
    key(w->itemin, Qt::Key_Return);
  }
};

// Eleven rows are the headings and items 0 to 9. The main window is disabled as long as the
// designer is open.
TEST_F(DesignerTest, NewDesignShowsTheDefaults) {
  show(true);
  EXPECT_EQ(w->Grid1->rowCount(), 11);
  EXPECT_EQ(cell(0, 1), "項目名");
  EXPECT_EQ(cell(1, 1), "ID No");
  EXPECT_EQ(cell(1, 3), "6");
  EXPECT_EQ(cell(10, 1), "item. 9");
  EXPECT_EQ(w->Text1->text(), " 9");
  EXPECT_TRUE(w->Text3->text().endsWith(QStringLiteral("/NoName")));
  EXPECT_TRUE(w->Text3->isEnabled());
  EXPECT_TRUE(w->Command3->isEnabled());
  EXPECT_FALSE(f->isEnabled());
}

TEST_F(DesignerTest, StartWindowsNewFileShowsTheDesignerOverTheMainWindow) {
  FrmLunch* lunch = FrmLunch::instance(p);
  lunch->show();
  lunch->Command1->click();
  w = frmDESIGN::instance(p);
  ASSERT_TRUE(w->loaded());
  EXPECT_EQ(p.opMode, "");
  ASSERT_TRUE(existingWindow<Form1>(p));
  f = existingWindow<Form1>(p);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(lunch->isVisible());
  EXPECT_EQ(w->focusWidget(), w->Text3);
  // Objects given to deleteLater are destroyed here; otherwise they could wait for an event loop
  // beyond the end of the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// In this mode the name and the button for copying a layout are disabled, and Ctrl+Shift with
// Insert or Delete only brings a message. The three rows are the headings and items 0 and 1.
TEST_F(DesignerTest, OpenLayoutLookAndItsRefusedInsertAndDelete) {
  open({4, 6}, {"0001abc"}, {}, {"番号", "氏名"});
  show(false);
  EXPECT_EQ(p.opMode, "tdesign");
  EXPECT_EQ(w->Text3->text(), data);
  EXPECT_FALSE(w->Text3->isEnabled());
  EXPECT_FALSE(w->Command3->isEnabled());
  EXPECT_EQ(w->Grid1->rowCount(), 3);
  EXPECT_EQ(cell(2, 1), "氏名");
  at(2, 1);
  key(w->itemin, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
  key(w->itemin, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(tp.messages.size(), 2u);
  EXPECT_EQ(tp.messages[0].second, "項目挿入不可");
  EXPECT_EQ(tp.messages[1].second, "項目削除不可");
  EXPECT_EQ(w->Grid1->rowCount(), 3);
}

TEST_F(DesignerTest, EditorFocusSpeaksTheCellAndItsRequest) {
  open({4, 6}, {"0001abc"}, {}, {"番号", "氏名"});
  show(false);
  p.talkLevel = 2;
  w->Grid1->setCurrentCell(2, 1);
  // The focus is moved elsewhere first, so that going to the editor is a real change of focus and
  // makes it speak. What was said on the way is then cleared.
  w->Text2->setFocus();
  spoken.clear();
  w->itemin->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("氏名.。項目1の項目名を記入してください､　項目区切り設定ヒョウ入力テキストボックス.入力ごはリターンキーをたたいてください。"));
}

// Tab into the count box and the memo: each is heard once, by its name with
// what it holds; the caret's move to the start says nothing of its own. A
// test of its own for each box: each shows the designer anew.
struct TabInto {
  const char* name;
  // A pointer to the member, because the parameters are made before there is a window to take the
  // box from.
  QLineEdit* frmDESIGN::*box;
  const char* words;
};
class DesignerTabInto : public DesignerTest, public ::testing::WithParamInterface<TabInto> {};

TEST_P(DesignerTabInto, TabIntoTheCountBoxAndTheMemoIsHeardOnce) {
  open({4, 6}, {"0001abc"}, {}, {"番号", "氏名"});
  show(false);
  p.talkLevel = 1;
  p.talkInterval = 0;
  w->Text2->setText(QStringLiteral("memo"));
  QLineEdit* box = w->*GetParam().box;
  box->setFocus();
  // Shift+Tab finds the widget that stands before the box in the tab order, so the test does not
  // depend on which one it is. The Tab after it must lead back to the box.
  key(box, Qt::Key_Backtab, Qt::ShiftModifier);
  QWidget* before = QApplication::focusWidget();
  ASSERT_TRUE(before && before != box);
  spoken.clear();
  key(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), box);
  // Several rounds of events, so that a second announcement sent late would be counted too.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(spoken.size(), 1) << spoken.join(u'|').toStdString();
  EXPECT_TRUE(spoken[0].contains(QString::fromUtf8(GetParam().words))) << spoken[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(DesignerTest, DesignerTabInto,
                         ::testing::Values(TabInto{"TheCountBox", &frmDESIGN::Text1, "　、コウモクスウ記入用リッチテキストボックス"},
                                           TabInto{"TheMemo", &frmDESIGN::Text2, "memo、ﾋｮｳﾒﾓ記入用リッチテキストボックス"}),
                         [](const ::testing::TestParamInfo<TabInto>& i) { return std::string(i.param.name); });

// Row 10 is the last, so Down appends row 11 for item 10 and the count box follows. Up from that
// row, still blank, removes it and sets the count back to 9.
TEST_F(DesignerTest, DownOnTheLastRowAddsARowAndUpTakesItBack) {
  show(true);
  at(10, 1);
  key(w->itemin, Qt::Key_Down);
  EXPECT_EQ(w->Grid1->rowCount(), 12);
  EXPECT_EQ(w->Grid1->currentRow(), 11);
  EXPECT_EQ(cell(11, 0), "10");
  EXPECT_EQ(cell(11, 1), "");
  EXPECT_EQ(w->Text1->text(), "10");
  key(w->itemin, Qt::Key_Up);
  EXPECT_EQ(w->Grid1->rowCount(), 11);
  EXPECT_EQ(w->Grid1->currentRow(), 10);
  EXPECT_EQ(w->Text1->text(), "9");
}

// The text in the editor is stored before the row is copied: the new name is made from "No.007",
// not from the old "item. 9". Mark and width are taken over, and the cursor goes to the new row's
// name.
TEST_F(DesignerTest, ShiftDownCopiesTheRowWithTheNumberRaised) {
  show(true);
  at(10, 1);
  w->itemin->setText(QStringLiteral("No.007"));
  key(w->itemin, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(cell(10, 1), "No.007");
  EXPECT_EQ(cell(11, 1), "No.8");
  EXPECT_EQ(cell(11, 2), "L");
  EXPECT_EQ(cell(11, 3), "16");
  EXPECT_EQ(w->Grid1->currentRow(), 11);
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
}

// Row 4 is item 3, and that is the number spoken. The insert pushes the old item 3 to row 5 and
// moves the cursor from the mark to the name, which is the first thing to fill in. Delete on the
// blank row brings the earlier state back.
TEST_F(DesignerTest, InsertOnRowFourAnnouncesItemThreeAndDeleteTakesItOut) {
  show(true);
  p.talkLevel = 2;
  at(4, 2);
  spoken.clear();
  key(w->itemin, Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(w->Grid1->rowCount(), 12);
  EXPECT_EQ(cell(4, 1), "");
  EXPECT_EQ(cell(5, 1), "item. 3");
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("だい3項目に項目が挿入されました。項目名などを設定してください。"));
  key(w->itemin, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(w->Grid1->rowCount(), 11);
  EXPECT_EQ(cell(4, 1), "item. 3");
  EXPECT_EQ(w->Text1->text(), "9");
}

TEST_F(DesignerTest, EnterChecksAndStoresTheCell) {
  show(true);
  at(2, 2);
  beeps = 0;
  type(QStringLiteral("X"));
  // One refused entry gives two beeps, and the cursor stays in the cell with the reason put before
  // its request.
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(w->Label8->text().startsWith(QStringLiteral("再入力、ＬかＲのみ記入。項目1の配置")));
  EXPECT_EQ(w->Grid1->currentColumn(), 2);
  // A full-width letter is accepted and stored as the half-width L.
  type(QStringLiteral("Ｌ"));
  EXPECT_EQ(cell(2, 2), "L");
  EXPECT_EQ(w->Grid1->currentColumn(), 3);
  type(QStringLiteral("2559"));
  EXPECT_TRUE(w->Label8->text().startsWith(QStringLiteral("再入力、項目幅が長い。")));
  // 2558 passes because the cell check sees this width alone; the sum of the widths is a matter
  // for the check of the whole table. From the width, the last column, Enter goes on to the name
  // in the next row.
  type(QStringLiteral("2558"));
  EXPECT_EQ(cell(2, 3), "2558");
  EXPECT_EQ(w->Grid1->currentRow(), 3);
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
}

// In overwrite mode the editor starts empty instead of showing the cell. A bare Enter therefore
// means no change: the 16 stays and the cursor goes on from row 3 to row 4.
TEST_F(DesignerTest, OverwriteModeKeepsTheCellOnABlankEntry) {
  show(true);
  at(3, 3);
  key(w->itemin, Qt::Key_Insert);
  EXPECT_EQ(w->Label9->text(), "上書");
  w->askDesignCell(false);
  EXPECT_EQ(w->itemin->text(), "");
  type(QString());
  EXPECT_EQ(cell(3, 3), "16");
  EXPECT_EQ(w->Grid1->currentRow(), 4);
}

TEST_F(DesignerTest, CountBoxReshapesTheGrid) {
  show(true);
  // The count is taken when the box loses the focus, so each change here enters the box, sets the
  // text and leaves again. Full-width digits are turned into plain ones, and 12 gives 14 rows:
  // headings and items 0 to 12.
  w->Text1->setFocus();
  w->Text1->setText(QStringLiteral("１２"));
  w->itemin->setFocus();
  EXPECT_EQ(w->Text1->text(), "12");
  EXPECT_EQ(w->Grid1->rowCount(), 14);
  EXPECT_EQ(cell(13, 0), "12");
  EXPECT_EQ(cell(13, 1), "");

  w->Text1->setFocus();
  w->Text1->setText(QStringLiteral("255"));
  w->itemin->setFocus();
  // The events are run before the checks so that the focus has come back to the box. The refused
  // count leaves the grid at 14 rows.
  QApplication::processEvents();
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back().first, "項目数は256以下でなければいけません。");
  EXPECT_TRUE(w->Text1->hasFocus());
  EXPECT_EQ(w->Grid1->rowCount(), 14);
  key(w->Text1, Qt::Key_Escape);
  EXPECT_TRUE(w->loaded()) << "Esc in the count box does not cancel";

  w->Text1->setText(QStringLiteral("9"));
  w->Text2->setFocus();
  w->Text1->setFocus();
  // Going down to 5 drops the rows after item 5 together with their contents. Raising the count to
  // 9 again adds blank rows, while item 5 in row 6 keeps its name.
  w->Text1->setText(QStringLiteral("5"));
  w->Text2->setFocus();
  EXPECT_EQ(w->Grid1->rowCount(), 7);
  w->Text1->setFocus();
  w->Text1->setText(QStringLiteral("9"));
  w->Text2->setFocus();
  EXPECT_EQ(w->Grid1->rowCount(), 11);
  EXPECT_EQ(cell(10, 1), "") << "rows brought back are empty";
  EXPECT_EQ(cell(6, 1), "item. 5");
}

// The name is given without an extension, and the file is made as made.txt. It has no records yet,
// and the main window can be used again.
TEST_F(DesignerTest, CommitOfANewDesignOpensTheEmptyFile) {
  show(true);
  w->Text3->setText(tp.path(QStringLiteral("made")));
  w->Command1->click();
  const QString made = tp.path(QStringLiteral("made.txt"));
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(readBytes(made), "");
  EXPECT_EQ(p.store.dataPath, made);
  EXPECT_EQ(p.store.layout.itemCount, 9);
  EXPECT_EQ(p.store.layout.itemName[0], "ID No");
  EXPECT_TRUE(f->isEnabled());
}

TEST_F(DesignerTest, RefusedCommitAndCancelReturnToTheDocument) {
  open({4, 6}, {"0001abc"});
  show(true);
  w->Text3->setText(tp.path(QStringLiteral("other")));
  at(2, 3);
  // Blanked in the grid itself. Row 2 is item 1, the number the message gives.
  w->Grid1->item(2, 3)->setText(QString());
  w->Command1->click();
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back().first, "項目 1項目幅がが未定義です");
  EXPECT_EQ(tp.messages.back().second, "表使用値の誤り");
  EXPECT_EQ(p.store.dataPath, data);
  w->Text2->setFocus();
  // Esc in the memo cancels the design, unlike Esc in the count box. The document was never
  // closed, and no file was made under the new name.
  key(w->Text2, Qt::Key_Escape);
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(p.store.dataPath, data);
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_FALSE(QFile::exists(tp.path(QStringLiteral("other.txt"))));
}

TEST_F(DesignerTest, CancelWithNoDocumentAsksToEnd) {
  show(true);
  // Used in order: the first question is answered with cancel, so the designer stays, and the
  // second with OK. Without a document there is nothing to go back to, which is why cancelling
  // asks about ending the program.
  okcanAnswers = {2, 1};
  w->Command2->click();
  EXPECT_TRUE(w->loaded());
  EXPECT_EQ(quits, 0);
  w->Command2->click();
  ASSERT_EQ(okcanAsked.size(), 2u);
  EXPECT_EQ(okcanAsked[0], "vokカルクを終了しますか？");
  EXPECT_EQ(quits, 1);
}

// Item 1 goes from 6 wide and left to 8 wide and right, so "abc" gets five blanks before it: 4 + 8
// = 12 bytes, "0001     abc". The answer 6 agrees to the rewrite.
TEST_F(DesignerTest, OpenLayoutCommitRewritesTheRecords) {
  open({4, 6}, {"0001abc"}, {"L", "L"});
  show(false);
  w->Grid1->item(2, 3)->setText(QStringLiteral("8"));
  w->Grid1->item(2, 2)->setText(QStringLiteral("R"));
  tp.dialogs->yncAnswers = {6};
  w->Command1->click();
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(p.opMode, "");
  EXPECT_EQ(file().substr(0, 12), "0001     abc");
  EXPECT_EQ(p.store.layout.itemWidth[1], 8);
  EXPECT_TRUE(f->isEnabled());
}


// Another file's layout, copied through the reference lists: a folder's
// first layout is loaded at once, the document keeps its names, and Esc
// first closes the lists, then returns to the document.
TEST_F(DesignerTest, OpeningAFolderCopiesItsFirstLayout) {
  open({4, 6}, {"0001abc"});
  QDir(tp.dir.path()).mkdir(QStringLiteral("ref"));
  // Three items and no records, since only the layout is wanted from this file.
  writeDataFile(tp.path(QStringLiteral("ref/other.txt")), makeLayout({4, 10, 3}, {"L", "R", "L"}), "");
  show(true);
  w->Command3->setFocus();
  key(w->Command3, Qt::Key_Space);
  ASSERT_TRUE(w->File1->isVisible());
  EXPECT_EQ(w->focusWidget(), w->Drive1);
  w->Dir1->setFocus();
  w->Dir1->setPath(tp.dir.path());
  // The entries of this list hold full paths, so the folder is looked up by its whole path.
  const auto hits = w->Dir1->findItems(tp.path(QStringLiteral("ref")), Qt::MatchExactly);
  ASSERT_EQ(hits.size(), 1);
  w->Dir1->setCurrentItem(hits[0]);
  p.talkLevel = 2;
  spoken.clear();
  key(w->Dir1, Qt::Key_Return);
  // The headings and three items. No file was chosen: Enter on the folder was enough to load
  // other.txt.
  EXPECT_EQ(w->Grid1->rowCount(), 4);
  EXPECT_EQ(cell(0, 0), "項目番号");
  EXPECT_EQ(cell(2, 2), "R");
  EXPECT_EQ(cell(3, 3), "3");
  EXPECT_EQ(w->Text1->text(), " 2");
  // The name box takes over the folder but not the file's name, and the memo records where the
  // layout came from.
  EXPECT_EQ(w->Text3->text(), tp.path(QStringLiteral("ref/")));
  EXPECT_TRUE(w->Text2->text().endsWith(tp.path(QStringLiteral("ref/other.txt")) + QStringLiteral("よりｺﾋﾟｰ")));
  // The new folder and the file found in it are told in one announcement, not in two that could
  // cut each other off.
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_TRUE(spoken[0].contains(QStringLiteral("にﾌｫﾙﾀﾞが変更されました.")));
  EXPECT_TRUE(spoken[0].contains(QStringLiteral("Kother.txt等があります")));
  // The design alone holds the copy.
  EXPECT_EQ(p.store.dataPath, data);
  EXPECT_EQ(p.store.layout.itemCount, 1);
  // The first Esc closes only the lists; a second one, from the memo, closes the designer.
  key(w->Dir1, Qt::Key_Escape);
  EXPECT_TRUE(w->loaded());
  EXPECT_FALSE(w->File1->isVisible());
  w->Text2->setFocus();
  key(w->Text2, Qt::Key_Escape);
  EXPECT_FALSE(w->loaded());
  EXPECT_EQ(p.store.dataPath, data);
  EXPECT_EQ(p.store.layout.itemWidth[1], 6);
}

TEST_F(DesignerTest, CopyIntoTheOpenLayoutChangesTheGridOnly) {
  open({4, 6}, {"0001abc"});
  writeDataFile(tp.path(QStringLiteral("wide.txt")), makeLayout({4, 9, 5}), "");
  show(false);
  w->Command3->setEnabled(true);  // the opener disables it; the copy still serves the mode
  w->Command3->click();
  w->Dir1->setPath(tp.dir.path());
  w->File1->setFolder(tp.dir.path());
  // The list shows the file's name with a K before it, so the search needs the K as well.
  const auto hits = w->File1->findItems(QStringLiteral("Kwide.txt"), Qt::MatchExactly);
  ASSERT_EQ(hits.size(), 1);
  // Making the file current is enough to copy its layout; no Enter is needed.
  w->File1->setCurrentItem(hits[0]);
  EXPECT_EQ(w->Grid1->rowCount(), 4);
  EXPECT_EQ(cell(2, 3), "9");
  // With an open layout the name box keeps the document's own path. The store keeps its two items
  // and the width of 6, as only a commit brings the grid's contents into it.
  EXPECT_EQ(w->Text3->text(), data);
  EXPECT_EQ(p.store.layout.itemCount, 1);
  EXPECT_EQ(p.store.layout.itemWidth[1], 6);
}

// At talkLevel 2 a click ends in insert mode from either state; at 0 it switches to the other one.
// Each click beeps once.
TEST_F(DesignerTest, Label9ClickAndInsertKeySwitchTheMode) {
  show(true);
  struct Case {
    int talkLevel, insBefore;
    int insAfter;
    const char* label;
  } cases[] = {{2, 1, 1, "挿入"}, {2, 0, 1, "挿入"}, {0, 0, 1, "挿入"}, {0, 1, 0, "上書"}};
  for (const Case& c : cases) {
    p.talkLevel = c.talkLevel;
    w->insMode = c.insBefore;
    const int before = beeps;
    QTest::mouseClick(w->Label9, Qt::LeftButton);
    EXPECT_EQ(w->insMode, c.insAfter) << c.talkLevel << c.insBefore;
    EXPECT_EQ(w->Label9->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(beeps, before + 1);
  }
}

// Label14 marks the memo, Label13 the cell editor and Label11 Command2. Black means focused and
// pale green not, so each move is checked for the old marker going out as well as the new one
// coming on.
TEST_F(DesignerTest, FocusMarkersFollowTheBoxes) {
  show(true);
  w->Text2->setFocus();
  EXPECT_TRUE(w->Label14->styleSheet().contains("#000000"));
  w->itemin->setFocus();
  EXPECT_TRUE(w->Label14->styleSheet().contains("#C0FFC0"));
  EXPECT_TRUE(w->Label13->styleSheet().contains("#000000"));
  w->Command2->setFocus();
  EXPECT_TRUE(w->Label13->styleSheet().contains("#C0FFC0"));
  EXPECT_TRUE(w->Label11->styleSheet().contains("#000000"));
}

TEST_F(DesignerTest, TypingInTheEditorSpeaksTheChange) {
  show(true);
  at(2, 1);
  p.talkLevel = 2;
  w->itemin->setText(QString());
  spoken.clear();
  QTest::keyClicks(w->itemin, "ab");
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_FALSE(spoken.last().contains(QStringLiteral("挿入")));
  // With the caret at the start, the letter goes in before "ab", and the announcement ends with
  // the word for insertion. Letters added at the end are spoken without it.
  w->itemin->setCursorPosition(0);
  QTest::keyClick(w->itemin, Qt::Key_X);
  EXPECT_TRUE(spoken.last().endsWith(QStringLiteral(" 挿入")));
  spoken.clear();
  QTest::keyClick(w->itemin, Qt::Key_F12);
  ASSERT_FALSE(spoken.isEmpty());
}

// The cell Enter moves to is heard against its own text: overwriting its
// mark says the new mark, not the name of the cell before as deleted.
TEST_F(DesignerTest, TheNextCellIsHeardAgainstItsOwnText) {
  show(true);
  at(1, 1);
  p.talkLevel = 2;
  w->itemin->selectAll();
  QTest::keyClicks(w->itemin, "ab");
  key(w->itemin, Qt::Key_Return);
  ASSERT_EQ(w->Grid1->currentColumn(), 2);
  // The new cell's mark is selected, so the next letter replaces it. That replacement must not be
  // compared with "ab", the text the editor held before Enter.
  ASSERT_TRUE(w->itemin->hasSelectedText());
  spoken.clear();
  QTest::keyClick(w->itemin, Qt::Key_R);
  ASSERT_EQ(w->itemin->text(), QStringLiteral("r"));
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_FALSE(spoken.last().contains(QStringLiteral("削除"))) << spoken.last().toStdString();
  EXPECT_FALSE(spoken.last().contains(QStringLiteral("a"))) << spoken.last().toStdString();
}

TEST_F(DesignerTest, DownScrollsByFifteenRows) {
  show(true);
  for (int i = 0; i < 30; ++i) {
    // Down adds a row only on the last one, so the editor is put there before each press. The rows
    // make the grid long enough to scroll.
    at(w->Grid1->rowCount() - 1, 1);
    key(w->itemin, Qt::Key_Down);
  }
  at(1, 1);
  w->Grid1->verticalScrollBar()->setValue(0);
  for (int i = 0; i < 16; ++i) key(w->itemin, Qt::Key_Down);
  EXPECT_EQ(w->Grid1->currentRow(), 17);
  // Sixteen presses lead from row 1 to row 17, and the scroll value becomes 17 - 15 = 2. Fifteen
  // presses back end on row 2, which is still in view, so the value stays; only the step to row 1
  // pulls it to 1.
  EXPECT_EQ(w->Grid1->verticalScrollBar()->value(), 2);
  for (int i = 0; i < 15; ++i) key(w->itemin, Qt::Key_Up);
  EXPECT_EQ(w->Grid1->currentRow(), 2);
  EXPECT_EQ(w->Grid1->verticalScrollBar()->value(), 2);
  key(w->itemin, Qt::Key_Up);  // the top row itself: the grid follows
  EXPECT_EQ(w->Grid1->currentRow(), 1);
  EXPECT_EQ(w->Grid1->verticalScrollBar()->value(), 1);
}

TEST_F(DesignerTest, MoveKeysEndInTheCellWithItsRequest) {
  show(true);
  at(1, 1);
  p.talkLevel = 2;
  spoken.clear();
  key(w->itemin, Qt::Key_Down);
  // Leaving one cell and entering the next must give a single announcement: the text of the new
  // cell followed by its request, without the name of the editor that is heard when the focus
  // comes in.
  ASSERT_EQ(spoken.size(), 1) << spoken.join('|').toStdString();
  EXPECT_EQ(spoken.last(), QStringLiteral("item. 1.。項目1の項目名を記入してください"));
  // The user's copy of the editor's text is kept as the user's own.
  key(w->itemin, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(p.userClip, "item. 1");
  spoken.clear();
  key(w->itemin, Qt::Key_Up);
  ASSERT_EQ(spoken.size(), 1) << spoken.join('|').toStdString();
}

}  // namespace
}  // namespace vok::test
