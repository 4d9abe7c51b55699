// The formula window by real keys: moving between the rows, the item
// picker, registering and closing, the double click that evaluates a row,
// and formula files saved and loaded back.
#include <QMouseEvent>
#include <QTableWidget>

#include "TestSupport.h"
#include "app/WindowOf.h"
#include "editing/FormulaFile.h"
#include "design/DesignPort.h"
#include "editing/frmFOMULA.h"
#include "mainwindow/form1_fixture_test.h"

using namespace vok;

namespace {

// Drives the formula window through the real main window, with the item list and the file dialog
// replaced. A test puts the dialog's answers in names beforehand and finds the names the window
// offered in proposed.
class FormulaWindow : public test::MainWindowTest {
 protected:
  // Owned by p.design, so this pointer is good for as long as that port stays installed.
  test::RecordingWindows* windows = nullptr;
  // Taken from the front, one for each time the dialog is asked; once the queue is empty the
  // dialog answers as cancelled. An empty QString is not a cancel but an empty name.
  std::deque<std::optional<QString>> names;  // the file dialog's answers
  std::vector<QString> proposed;

  void SetUp() override {
    MainWindowTest::SetUp();
    windows = test::install(p.design, std::make_unique<test::RecordingWindows>());
    // The hook is shared by the whole class frmFOMULA and holds this fixture, so TearDown must
    // take it away again.
    frmFOMULA::fileDialog() = [this](QWidget*, const QString& name) -> std::optional<QString> {
      proposed.push_back(name);
      if (names.empty()) return std::nullopt;
      auto n = names.front();
      names.pop_front();
      return n;
    };
  }
  void TearDown() override {
    // The window goes first, while the program it belongs to still exists. Deletions already
    // posted are then carried out, the hook to this fixture is dropped, and the main window comes
    // last.
    delete existingWindow<frmFOMULA>(p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmFOMULA::fileDialog() = nullptr;
    MainWindowTest::TearDown();
  }

  // The file open and the window opened from its menu entry.
  frmFOMULA* openWindow() {
    // The file is opened just once; a test that opens the window again keeps the main window and
    // the formulas registered so far.
    if (!f) open({2, 6, 6}, {"1 10    20    ", "2 30    40    "});
    f->menuAction(QStringLiteral("mnuFOMULA"))->trigger();
    frmFOMULA* w = existingWindow<frmFOMULA>(p);
    EXPECT_TRUE(w);
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    }
    QApplication::processEvents();
    // Beeps from opening are dropped, so a test counts those of its own keys.
    beeps = 0;
    return w;
  }
  // Looked up anew at each call, because closing destroys the window; a pointer kept from before
  // would dangle. It is null when no window is open.
  frmFOMULA* w() const { return existingWindow<frmFOMULA>(p); }
  void wkey(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w()->Text1, k, m); }
  void wtype(const QString& text) { type(text, w()->Text1); }
  // Column 1 holds the formulas, column 0 the names of the keys.
  QString cell(int row) const { return w()->Grid1->item(row, 1)->text(); }
  // Types the seven formulas row by row from row 4.
  void fill(const QStringList& formulas) {
    for (int i = 0; i < formulas.size(); ++i) {
      // Selecting the old text lets the typing replace it. An empty formula has nothing to type,
      // so Delete removes the selection instead.
      w()->Text1->selectAll();
      if (formulas[i].isEmpty()) wkey(Qt::Key_Delete);
      else wtype(formulas[i]);
      // No Down after the last formula: from row 10 it would beep and go nowhere.
      if (i + 1 < formulas.size()) wkey(Qt::Key_Down);
    }
  }
};

// Row n stands for Ctrl with the digit n - 1, so row 4 is Ctrl+3 and row 10 is Ctrl+9. The cursor
// keeps to rows 4 to 10: Up on row 4 beeps and stays, six Downs reach row 10 without a beep, and
// the seventh beeps.
TEST_F(FormulaWindow, OpensOnRowFourAndStepsBetweenTheFormulaRows) {
  openWindow();
  EXPECT_EQ(w()->windowTitle(), u("式値入力登録画面"));
  EXPECT_EQ(w()->Grid1->currentRow(), 4);
  EXPECT_EQ(w()->Label2->text(), u("ctrl+ 3の式"));
  EXPECT_TRUE(w()->Text1->hasFocus());
  EXPECT_EQ(w()->Grid1->item(1, 0)->text(), u("ctrl+ 0"));
  EXPECT_EQ(w()->Grid1->item(3, 1)->text(), u("縦項目ﾃﾞｰﾀのMean,SD,u,Nの記入"));

  wkey(Qt::Key_Up);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(w()->Grid1->currentRow(), 4);
  for (int i = 0; i < 6; ++i) wkey(Qt::Key_Down);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(w()->Grid1->currentRow(), 10);
  EXPECT_EQ(w()->Label2->text(), u("ctrl+ 9の式"));
  wkey(Qt::Key_Down);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(w()->Grid1->currentRow(), 10);
}

// Edits live in the grid until Esc registers them; the close box drops them. The grid keeps the
// blanks as typed, " @1+2 ", and registering trims them. A formula is registered under its row
// number, here 5.
TEST_F(FormulaWindow, EscRegistersTheTrimmedFormulasAndTheCloseBoxNothing) {
  openWindow();
  wkey(Qt::Key_Down);
  wtype(QStringLiteral(" @1+2 "));
  EXPECT_EQ(cell(5), QStringLiteral(" @1+2 "));
  w()->close();
  // The window is deleted after close returns, so the events must run before the test can see it
  // gone.
  QApplication::processEvents();
  EXPECT_FALSE(w());
  EXPECT_TRUE(p.userFormula[5].isEmpty());

  // Opened anew, the edit is gone; Esc registers.
  openWindow();
  EXPECT_TRUE(cell(5).isEmpty());
  wkey(Qt::Key_Down);
  wtype(QStringLiteral(" @1+2 "));
  wkey(Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(w());
  EXPECT_EQ(p.userFormula[5], QStringLiteral("@1+2"));
  EXPECT_TRUE(p.userFormula[4].isEmpty());
  // The next opening shows what is registered.
  openWindow();
  EXPECT_EQ(cell(5), QStringLiteral("@1+2"));
}

TEST_F(FormulaWindow, CtrlLAppendsThePickedItemAndPutsTheCaretAtTheEnd) {
  openWindow();
  wtype(QStringLiteral("@1+"));
  // Stands in for the item list, which writes into the box by itself. The caret is put at 0 on
  // purpose, so that position 5 below shows the window moving it to the end.
  windows->onItemList = [](const ItemListRequest& r) {
    // The item list appends "@" and the number for its caller 93.
    auto* box = qobject_cast<QLineEdit*>(r.target);
    ASSERT_TRUE(box);
    box->setText(box->text() + QStringLiteral("@3"));
    box->setCursorPosition(0);
  };
  wkey(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(windows->itemLists.size(), 1u);
  EXPECT_EQ(windows->itemLists[0].callerCode, 93);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("@1+@3"));
  EXPECT_EQ(w()->Text1->cursorPosition(), 5);
  // The text was set by code and not typed, and it must reach the grid all the same.
  EXPECT_EQ(cell(4), QStringLiteral("@1+@3"));
}

// Row 6 is the row of Ctrl+5. The double click registers the typed formula without Esc and then
// puts its value, 6, into the box of the main window. Item 0 is two bytes wide, so one digit does
// not fill it and the cursor stays.
TEST_F(FormulaWindow, ADoubleClickActsAsTheRowsKey) {
  openWindow();
  wkey(Qt::Key_Down);
  wkey(Qt::Key_Down);
  wtype(QStringLiteral("2*3"));
  QTableWidget* g = w()->Grid1;
  const QPoint at = g->visualItemRect(g->item(6, 1)).center();
  // Makes sure that the point really lies on the cell; a row out of view would let the clicks go
  // astray.
  ASSERT_EQ(g->itemAt(at), g->item(6, 1));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // The second press of a double click comes as the double-click event.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, g->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  // Sent directly, so the event is handled before the call returns and may live on the stack.
  QApplication::sendEvent(g->viewport(), &dbl);
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(p.userFormula[6], QStringLiteral("2*3"));
  EXPECT_EQ(box()->text(), QStringLiteral("6"));
  EXPECT_EQ(p.store.curItem, 0);
}

TEST_F(FormulaWindow, SavedFormulasLoadBackAsTheyWere) {
  openWindow();
  // An empty formula, a quote mark, a comma and outer blanks: texts that a reader of
  // comma-separated fields would split or alter.
  const QStringList formulas = {QStringLiteral("1+1"), QStringLiteral("@2"), QString(), QStringLiteral("\"3"),
                                QStringLiteral("1,5"), QStringLiteral(" 6 "), QStringLiteral("7_1")};
  fill(formulas);
  const QString path = tp.path(QStringLiteral("f.sik"));
  names = {path};
  QTest::mouseClick(w()->Command2, Qt::LeftButton);
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0], tp.path(QStringLiteral("data.sik")));
  // One line for each row, in order and without quoting: the empty formula is an empty line, and "
  // 6 " is written as "6".
  EXPECT_EQ(test::readBytes(path), "1+1\r\n@2\r\n\r\n\"3\r\n1,5\r\n6\r\n7_1\r\n");
  EXPECT_TRUE(tp.messages.empty());

  // Closed without Esc, so nothing is registered and the formulas seen next can come from the file
  // alone.
  w()->close();
  QApplication::processEvents();
  openWindow();
  names = {path};
  QTest::mouseClick(w()->Command3, Qt::LeftButton);
  for (int r = 4; r <= 10; ++r) EXPECT_EQ(cell(r), formulas[r - 4].trimmed()) << r;
  // The box must follow the loaded row 4 and not keep its text from before the loading.
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("1+1"));
  EXPECT_TRUE(tp.messages.empty());
}

// Loading is not undone when the file ends early: the five lines replace a to e in rows 4 to 8,
// while rows 9 and 10 keep f and g. The shortage is reported once.
TEST_F(FormulaWindow, AShortFileFillsWhatItHoldsAndIsReported) {
  openWindow();
  fill({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
        QStringLiteral("f"), QStringLiteral("g")});
  const QString path = tp.path(QStringLiteral("five.sik"));
  test::writeBytes(path, "1\r\n2\r\n3\r\n4\r\n5\r\n");
  names = {path};
  QTest::mouseClick(w()->Command3, Qt::LeftButton);
  const QString expected[] = {"1", "2", "3", "4", "5", "f", "g"};
  for (int r = 4; r <= 10; ++r) EXPECT_EQ(cell(r), expected[r - 4]) << r;
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, u("式定義ファイルを開くのを失敗しました。"));
  // Loading fills the grid only.
  EXPECT_TRUE(p.userFormula[4].isEmpty());
}

TEST_F(FormulaWindow, ANameWithoutSikIsRefusedAndAskedAgain) {
  openWindow();
  // An empty name and one without the extension are each refused with a message and asked again;
  // the third passes, since capitals count the same. That makes three questions and two messages.
  names = {QString(), tp.path(QStringLiteral("abc")), tp.path(QStringLiteral("abc.SIK"))};
  QTest::mouseClick(w()->Command2, Qt::LeftButton);
  EXPECT_EQ(proposed.size(), 3u);
  ASSERT_EQ(tp.messages.size(), 2u);
  EXPECT_EQ(tp.messages[1].first, u("正しいファイル名を指定してください。拡張子は指定できません"));
  EXPECT_EQ(tp.messages[0].first, tp.messages[1].first);
  // Seven empty formulas still give seven line ends, so the file has its full number of lines.
  EXPECT_EQ(test::readBytes(tp.path(QStringLiteral("abc.SIK"))), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  // Cancelled: nothing asked further, nothing written.
  QTest::mouseClick(w()->Command3, Qt::LeftButton);
  EXPECT_EQ(tp.messages.size(), 2u);
}

TEST(FormulaFile, ProposedNameReplacesOnlyTheExtension) {
  // A dot in a folder name is no extension, and of several dots in the file name just the last one
  // counts. A dot at the very start of the name does not begin an extension either, so ".hidden"
  // keeps its name and gains ".sik".
  const std::pair<const char*, const char*> cases[] = {
      {"/data/sales.txt", "/data/sales.sik"},
      {"/ver.2/list.txt", "/ver.2/list.sik"},
      {"/data/list.v2.txt", "/data/list.v2.sik"},
      {"/ver.2/list", "/ver.2/list.sik"},
      {"/data/.hidden", "/data/.hidden.sik"},
  };
  for (const auto& [data, sik] : cases) EXPECT_EQ(proposedFormulaFileName(u(data)), u(sik)) << data;
}

TEST(FormulaFile, NamesAccepted) {
  // The name must end in the extension, in small letters or capitals; ".sik" alone is enough,
  // while "a.sikx" is not.
  const std::pair<const char*, bool> cases[] = {
      {"abc", false}, {"", false}, {"  ", false}, {"abc.SIK", true}, {"/x/a.sik", true}, {".sik", true}, {"a.sikx", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(formulaFileNameOk(u(name)), ok) << name;
}

TEST(FormulaFile, MissingFileFails) {
  FormulaRows rows;
  // Starts at -1, so that the 0 below shows the count being set even when the file cannot be
  // opened.
  int read = -1;
  EXPECT_FALSE(loadFormulaFile(QStringLiteral("/nonexistent/x.sik"), rows, read));
  EXPECT_EQ(read, 0);
}

}  // namespace
