// Condition extraction: the check of the table and the record test as
// tables of cases, the cell editor by real keys, and runs through the
// window on a small file with the output read back byte for byte.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "app/WindowOf.h"
#include "datatools/CondTable.h"
#include "datatools/DataWindows.h"
#include "datatools/Form7.h"
#include "editing/Condition.h"
#include "files/FilesPort.h"
#include "files/FilesWindows.h"
#include "files/formHOZON.h"
#include "platform/EventPump.h"
#include "speech/DialogPort.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::readBytes;
using vok::test::writeBytes;
using vok::test::sj;

namespace {

// Keystrokes carrying text, as a keyboard or an input method gives them.
void typeConditionText(QWidget* w, const QString& text) {
  // The character travels only as the event's text, with Qt::Key_unknown as its key code, so
  // full-width letters and kana, which have no key of their own here, reach the widget the same
  // way as ASCII.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The four strings fill a CondRow in its field order, kind first and value last. Reading them as
// UTF-8 lets a case hold full-width cells such as "ｌ".
CondRow row(const char* k, const char* i, const char* o, const char* v) {
  return {QString::fromUtf8(k), QString::fromUtf8(i), QString::fromUtf8(o), QString::fromUtf8(v)};
}

// The check rewrites the rows it is given, so each case looks at the message, the number of rows
// left and the first value. The 3 passed below is the highest item number, not a count: item 4 is
// refused with it, and RecordTest passes 5 for its items 0 to 5.
TEST(CondTableCheck, NormalisesTheCellsAndReportsTheFirstFault) {
  struct Case {
    const char* name;
    std::vector<CondRow> rows;
    bool caseSensitive;
    // An empty text means the table passed.
    QString message;
    // Blank rows go only from the end: one filled row and two blank ones leave 1, while a blank
    // row before a filled one stays and is reported as condition 1. A table with nothing in it
    // still keeps one row.
    size_t rowsLeft;
    // Compared only where no message is expected. Without case counting a text value comes back in
    // upper case, so "x" is stored as "X"; with it, "abc" stays as it is.
    const char* value0;  // the first row's value afterwards
  };
  const std::vector<Case> cases = {
      {"all blank", {row("", "", "", ""), row(" ", "", "", "")}, false, QStringLiteral("検索条件表が全く未記入です"), 0, ""},
      {"blank rows after the last dropped", {row("L", "1", "=", "x"), row("", "", "", ""), row("", " ", "", "")}, false,
       QString(), 1, "X"},
      {"a blank row before a filled one", {row("", "", "", ""), row("L", "1", "=", "x")}, false,
       QStringLiteral("条件 1は判断タイプはＬかＮを入れて下さい"), 2, ""},
      {"full width made half width", {row("ｌ", "１", " = ", " abc ")}, false, QString(), 1, "ABC"},
      {"a text value keeps its case when case counts", {row("L", "1", "=", "abc")}, true, QString(), 1, "abc"},
      {"an item beyond the file", {row("N", "4", ">", "1")}, false, QStringLiteral("条件 1は存在する項目番号を入れて下さい"), 1, "1"},
      {"an item that is no number", {row("N", "x", ">", "1")}, false, QStringLiteral("条件 1は数字で項目番号を入れて下さい"), 1, "1"},
      {"a text operator on a number", {row("N", "1", "[", "1")}, false, QStringLiteral("条件 1は<,>,<=,>=,=を入れて下さい"), 1, "1"},
      {"an unknown text operator", {row("L", "1", "!", "1")}, false, QStringLiteral("条件 1は<,>,<=,>=,=,[,]を入れて下さい"), 1, "1"},
      {"the second row's fault carries its number", {row("L", "1", "=", "a"), row("N", "2", "=>", "@9")}, false,
       checkFormula(QStringLiteral("@9"), 3), 2, "A"},
  };
  for (const Case& c : cases) {
    // A copy, because the cases are const and the check both rewrites cells and drops rows.
    std::vector<CondRow> rows = c.rows;
    EXPECT_EQ(checkCondTable(rows, 3, c.caseSensitive), c.message) << c.name;
    EXPECT_EQ(rows.size(), c.rowsLeft) << c.name;
    if (c.message.isEmpty()) {
      EXPECT_EQ(rows[0].value, QString::fromUtf8(c.value0)) << c.name;
      EXPECT_TRUE(rows[0].kind == QLatin1String("L") || rows[0].kind == QLatin1String("N")) << c.name;
    }
  }
  // The last case takes its expected text from checkFormula itself. Were that text empty, the case
  // would silently expect a pass, so this line proves that "@9" is a fault when the highest item
  // is 3.
  EXPECT_FALSE(checkFormula(QStringLiteral("@9"), 3).isEmpty());
}

// testRecord answers with the item number of the row that decided the hit, or -1 for no hit. Under
// AND that is the last row's item, under OR the item of the first row that holds.
TEST(RecordTest, DecidesByTheRowsAndTheOptions) {
  // Items: 0 "1", 1 "abc", 2 "5", 3 "3", 4 blank, 5 "AB12".
  Doc d({2, 6, 4, 4, 4, 6}, {{"1", "abc", "5", "3", "", "AB12"}});
  struct Case {
    const char* name;
    std::vector<CondRow> rows;
    CondOptions o;
    int expected;
  };
  // The flags stand in the order OR, case counts, negative. AND is simply the absence of the first
  // one.
  const CondOptions AND{}, OR{true, false, false}, CASE{false, true, false};
  // Negation turns each comparison round before the rows are joined. With item 1 = "abc" true and
  // item 5 = "qqq" false, NEG_AND gives -1, while NEG_OR holds at the second row and gives 5.
  const CondOptions NEG_AND{false, false, true}, NEG_OR{true, false, true};
  // In the last three cases "@2/@4" divides 5 by the blank item 4, which counts as 0, so the
  // formula fails. Such a row is false even under negation, but under OR a later row can still
  // decide: item 3 = 3 gives 3.
  const std::vector<Case> cases = {
      {"item 2 greater than item 3", {row("N", "2", ">", "@3")}, AND, 2},
      {"item 3 not greater than item 2", {row("N", "3", ">", "@2")}, AND, -1},
      {"a blank item equals 0", {row("N", "4", "=", "0")}, AND, 4},
      {"a text equals 0", {row("N", "1", "=", "0")}, AND, 1},
      {"contains a blank value", {row("L", "1", "[", "")}, AND, 1},
      {"lacks a blank value", {row("L", "1", "]", "")}, AND, -1},
      {"a pattern", {row("L", "5", "|", "AB*")}, AND, 5},
      {"a text value is literal", {row("L", "3", "=", "@3")}, AND, -1},
      {"case ignored", {row("L", "1", "=", "ABC")}, AND, 1},
      {"case counts: upper value", {row("L", "1", "=", "ABC")}, CASE, -1},
      {"case counts: value as typed", {row("L", "1", "=", "abc")}, CASE, 1},
      {"AND fails at one row", {row("L", "1", "=", "abc"), row("N", "2", "<", "1")}, AND, -1},
      {"OR holds at the first true row", {row("N", "2", "<", "1"), row("L", "1", "=", "abc"), row("N", "3", "=", "3")}, OR, 1},
      {"negative AND: every comparison false", {row("L", "1", "=", "zzz"), row("L", "5", "=", "qqq")}, NEG_AND, 5},
      {"negative AND: one true", {row("L", "1", "=", "abc"), row("L", "5", "=", "qqq")}, NEG_AND, -1},
      {"negative OR: one false", {row("L", "1", "=", "abc"), row("L", "5", "=", "qqq")}, NEG_OR, 5},
      {"a failing formula holds under no logic", {row("N", "2", "=", "@2/@4")}, AND, -1},
      {"a failing formula, negative", {row("N", "2", "=", "@2/@4")}, NEG_AND, -1},
      {"a failing formula, OR", {row("N", "2", "=", "@2/@4"), row("N", "3", "=", "3")}, OR, 3},
  };
  const Bytes rec = getREC(d.p, 1);
  for (const Case& c : cases) {
    std::vector<CondRow> rows = c.rows;
    // The check has to come first, since testRecord works on the rows as the check leaves them:
    // with case ignored, a typed value is in upper case by then. It also shows that a case fails
    // in the record test and not through a bad table.
    ASSERT_EQ(checkCondTable(rows, 5, c.o.caseSensitive), QString()) << c.name;
    EXPECT_EQ(testRecord(d.p, rec, 1, rows, c.o), c.expected) << c.name;
  }
}

// Plays the output window for a run: it names the file to write and keeps what the run reports
// back, so a test can tell a refused start from a finished one.
struct ConditionSession : OutputSession {
  QString path;
  QString caption;
  // A run refused at its start raises retries, which leaves the user free to try again.
  int retries = 0, closed = 0;
  QString outputPath() const override { return path; }
  void setCaption(const QString& text) override { caption = text; }
  void allowRetry() override { ++retries; }
  void close() override { ++closed; }
};

class ConditionWindow : public ::testing::Test {
 protected:
  // The values are chosen for their overlaps: 45 stands in records 2 and 5, names starting with
  // "tana" in records 1 and 3, and record 4 belongs to neither group.
  Doc d{{2, 8, 4},
        {{"1", "tanaka", "30"}, {"2", "suzuki", "45"}, {"3", "tanabe", "12"}, {"4", "sato", "50"}, {"5", "ueda", "45"}}};
  Program& p = d.p;
  // Members are built in the order they are declared, so this line must stay below d and p, which
  // it uses; out likewise needs d.
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  ConditionSession session;
  QString out = d.path(QStringLiteral("out.txt"));

  void SetUp() override {
    session.path = out;
    // The cursor starts away from record 1, so a test can see whether a run puts it back where it
    // was.
    p.store.curREC = 2;
    p.store.curItem = 1;
    showForm7(p);
    // A fatal failure here makes the test framework skip the test body, which would otherwise use
    // a null window.
    ASSERT_NE(w(), nullptr);
  }
  // Closing only unloads the window, so w() still finds it after 終了. It is deleted here, while the
  // program it belongs to is still alive; if there is none, deleting null does nothing.
  void TearDown() override { delete w(); }
  Form7* w() { return existingWindow<Form7>(p); }
  QLineEdit* ed() { return w()->Text1; }
  // The grid returns null for a cell that was never set, so an unset cell and an empty one both
  // read as an empty string.
  QString cell(int r, int c) {
    const QTableWidgetItem* it = w()->Grid1->item(r, c);
    return it ? it->text() : QString();
  }
  // The editor may already show the cell's text. Selecting it and pressing Backspace makes the
  // typed text replace it instead of being added to it; Return then stores the cell.
  void enter(const QString& text) {
    ed()->setFocus();
    ed()->selectAll();
    QTest::keyClick(ed(), Qt::Key_Backspace);
    typeConditionText(ed(), text);
    QTest::keyClick(ed(), Qt::Key_Return);
  }
  // Fills row r through the editor.
  void fill(const char* k, const char* i, const char* o, const char* v) {
    // The cursor must stand in the kind column when this starts. Return after the value goes on to
    // the next row's kind column, so two calls one after the other fill two rows.
    for (const char* t : {k, i, o, v}) enter(QString::fromUtf8(t));
  }
  void search() { QTest::keyClick(w()->Command1, Qt::Key_Return); }
  // The search asks for an output file, which RecordingWindows only records; calling the recorded
  // run with the session does what confirming the file name would do. The whole pass happens
  // inside this call, so answers to its questions must be queued before it.
  void run() {
    search();
    // A fatal assertion leaves only this helper, and the calling test goes on after it.
    ASSERT_FALSE(windows->outputFiles.empty());
    windows->outputFiles.back().run(session);
  }
  void press(QPushButton* b) { QTest::keyClick(b, Qt::Key_Return); }
  std::string output() const { return readBytes(out); }
  std::string rec(const std::vector<std::string>& items) const { return d.record(items); }
  QString lastAsked() const { return d.dialogs->yncAsked.empty() ? QString() : d.dialogs->yncAsked.back(); }
};

TEST_F(ConditionWindow, TheEditorNormalisesKindsAndRefusesWrongCells) {
  // Yellow marks the heading of the column the cursor is in, here the kind column; the mark moves
  // to Label4 as the cursor does.
  EXPECT_EQ(w()->Label3->styleSheet(), QStringLiteral("background-color: #ffff00;"));
  enter(QStringLiteral("n"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("N"));
  EXPECT_EQ(w()->Grid1->currentColumn(), 2);
  EXPECT_EQ(w()->Label4->styleSheet(), QStringLiteral("background-color: #ffff00;"));
  EXPECT_EQ(w()->Label3->styleSheet(), QStringLiteral("background-color: #ffffff;"));
  // The file's last item is 2, so 9 is refused: the cell stays blank and the cursor does not move
  // on.
  enter(QStringLiteral("9"));
  EXPECT_EQ(d.messages.back().first, QStringLiteral("そんな項目番号はありません"));
  EXPECT_EQ(cell(0, 2), QString());
  EXPECT_EQ(w()->Grid1->currentColumn(), 2);
  QTest::keyClick(ed(), Qt::Key_Left);
  enter(QStringLiteral("x"));
  EXPECT_EQ(d.messages.back().first, QStringLiteral("Ｌ(文字比較)かＮ(数値比較）のみを入力して下さい"));
  // The cell held "N" until now; a refused kind empties it rather than leaving the old one.
  EXPECT_EQ(cell(0, 1), QString());
  enter(QStringLiteral("Ｌ"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("L"));
}

TEST_F(ConditionWindow, RowsAreAppendedInsertedAndDeletedWithTheirNumbers) {
  QTest::keyClick(ed(), Qt::Key_Down);
  fill("L", "1", "=", "a");
  EXPECT_EQ(w()->Grid1->rowCount(), 3);
  EXPECT_EQ(cell(2, 0), QStringLiteral(" 3"));
  EXPECT_EQ(w()->Grid1->currentRow(), 2);
  EXPECT_EQ(w()->Grid1->currentColumn(), 1);
  // The row index counts from 0 and includes the blank row that Return has just added, while the
  // numbers shown in column 0 count from 1.
  EXPECT_EQ(w()->condLastRow(), 2);
  QTest::keyClick(ed(), Qt::Key_Up);
  // Inserts a blank row at the cursor, row 1, and pushes the filled row down to row 2. The numbers
  // in column 0 have to be renewed, or two rows would carry the same one.
  QTest::keyClick(ed(), Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(w()->Grid1->rowCount(), 4);
  EXPECT_EQ(w()->Grid1->currentRow(), 1);
  EXPECT_EQ(cell(1, 1), QString());
  EXPECT_EQ(cell(2, 4), QStringLiteral("a"));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(cell(r, 0), QStringLiteral(" %1").arg(r + 1));
  // The cursor is still on the inserted blank row, so deleting it brings "a" back to row 1.
  QTest::keyClick(ed(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(w()->Grid1->rowCount(), 3);
  EXPECT_EQ(cell(1, 4), QStringLiteral("a"));
  EXPECT_EQ(cell(2, 0), QStringLiteral(" 3"));
  EXPECT_EQ(w()->condLastRow(), 2);
}

TEST_F(ConditionWindow, OverwriteModeKeepsTheCellUnlessEnterStoresIt) {
  QTest::keyClick(ed(), Qt::Key_Insert);
  EXPECT_FALSE(w()->insertMode());
  EXPECT_EQ(w()->Label8->text(), QStringLiteral("上書"));
  enter(QStringLiteral("L"));
  QTest::keyClick(ed(), Qt::Key_Left);
  EXPECT_EQ(ed()->text(), QString());  // overwrite mode starts each cell blank
  QTest::keyClick(ed(), Qt::Key_Return);  // a blank editor keeps the cell
  EXPECT_EQ(cell(0, 1), QStringLiteral("L"));
  EXPECT_EQ(w()->Grid1->currentColumn(), 2);
  QTest::keyClick(ed(), Qt::Key_Left);
  typeConditionText(ed(), QStringLiteral("N"));
  QTest::keyClick(ed(), Qt::Key_Down);  // moving drops the text
  EXPECT_EQ(cell(0, 1), QStringLiteral("L"));
}

TEST_F(ConditionWindow, ItemListIsAskedForTheEditor) {
  QTest::keyClick(ed(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(windows->itemLists.size(), 1u);
  EXPECT_EQ(windows->itemLists[0].callerCode, 85);
  // The request names the editor itself as its target, not the grid.
  EXPECT_EQ(windows->itemLists[0].target, ed());
}

TEST_F(ConditionWindow, AnAutomaticRunAppendsAfterTheRecordsThereAndKeepsTheirLayout) {
  std::string five;
  for (int k = 0; k < 5; ++k) five += rec({"9", "old", "0"});
  writeBytes(out, five);
  // These bytes are no real layout, so any rewriting of the layout file would show.
  writeBytes(kFileName(out), "kept layout");
  fill("N", "2", "=", "45");
  w()->Check2->setChecked(true);
  // Answers are the usual message box codes: 6 yes, 7 no, 2 cancel. Yes at the end closes the
  // window.
  d.yncAnswers = {6};
  run();
  EXPECT_EQ(output(), five + rec({"2", "suzuki", "45"}) + rec({"5", "ueda", "45"}));
  EXPECT_EQ(readBytes(kFileName(out)), "kept layout");
  EXPECT_TRUE(lastAsked().startsWith(QStringLiteral("指定条件に合致する記録\n終了しました!\n 2件あり、 2記録抽出しました")));
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.opMode, QString());
}

TEST_F(ConditionWindow, ANewOutputWithoutHitsStillGetsItsLayout) {
  fill("L", "1", "=", "nobody");
  w()->Check2->setChecked(true);
  d.yncAnswers = {6};
  run();
  EXPECT_EQ(output(), "");
  // The layout file is written even when no record was found, so the empty output can still be
  // opened with its items.
  EXPECT_TRUE(QFileInfo::exists(kFileName(out)));
  EXPECT_TRUE(lastAsked().contains(QStringLiteral("該当ありませんでした!")));
}

TEST_F(ConditionWindow, OneByOneCountsHitsAndWritesOnlyTheExtractedOnes) {
  // OR holds for the whole run: record 3 meets only the second row.
  fill("N", "2", "=", "45");
  // With OR the hits are 1 and 3 by name and 2 and 5 by value; record 4 meets neither row. The
  // pattern is matched with case ignored, so "TANA*" finds "tanaka".
  fill("L", "1", "|", "TANA*");
  w()->Option2->setChecked(true);
  run();
  ASSERT_EQ(w()->state(), Form7::State::Paused);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(w()->Label1->text(), Form7::kInstruction);
  press(w()->Command4);  // SKIP 1
  EXPECT_EQ(p.store.curREC, 2);
  press(w()->Command3);  // 抽出 2
  EXPECT_EQ(p.store.curREC, 3);
  press(w()->Command3);  // 抽出 3
  EXPECT_EQ(p.store.curREC, 5);
  // Must be queued before the key press, because the closing question is asked while that press is
  // still being handled.
  d.yncAnswers = {7};
  press(w()->Command3);  // 抽出 5, the last
  EXPECT_EQ(readBytes(out), rec({"2", "suzuki", "45"}) + rec({"3", "tanabe", "12"}) + rec({"5", "ueda", "45"}));
  EXPECT_TRUE(lastAsked().contains(QStringLiteral(" 4件あり、 3記録抽出しました")));
  // いいえ: the output is open at record 1, item 0.
  EXPECT_EQ(p.store.dataPath, out);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_EQ(p.store.recordCount(), 3);
}

// Record 2 would pass the first row alone, so skipping from 1 to 4 proves that the pass reads the
// table as it stands at each record and not as it was at the start.
TEST_F(ConditionWindow, RowsEditedDuringAPauseAreWhatTheNextRecordIsTestedAgainst) {
  fill("N", "2", ">", "20");  // records 1, 2, 4, 5
  run();
  ASSERT_EQ(p.store.curREC, 1);
  // A second row appended while paused: item 1 must also hold "A". Its
  // Enter appends a blank third row, deleted again.
  ed()->setFocus();
  QTest::keyClick(ed(), Qt::Key_Down);
  fill("L", "1", "[", "a");
  QTest::keyClick(ed(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(w()->condLastRow(), 1);
  press(w()->Command4);  // SKIP 1: record 2 (suzuki) lacks "A", record 4 (sato) has it
  EXPECT_EQ(p.store.curREC, 4);
  // The second row deleted: record 5 passes on the first row alone.
  ed()->setFocus();
  QTest::keyClick(ed(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(w()->condLastRow(), 0);
  press(w()->Command4);
  EXPECT_EQ(p.store.curREC, 5);
}

TEST_F(ConditionWindow, EndAsksOnlyOnceWorkWasDoneAndThenWithSoFar) {
  // No name holds "zz", so the pass goes to the end without a hit; the cancel answer then keeps
  // the window open for editing.
  fill("L", "1", "[", "zz");
  w()->Check2->setChecked(true);
  d.yncAnswers = {2};
  run();
  EXPECT_EQ(w()->state(), Form7::State::Editing);
  EXPECT_TRUE(w()->Command1->isEnabled());
  // The finished pass counts as work done even without hits, so 終了 asks this time, with the "so
  // far" wording.
  d.yncAnswers = {6};
  press(w()->Command2);
  EXPECT_TRUE(lastAsked().startsWith(QStringLiteral("現在まで、指定条件に合致する記録")));
  EXPECT_FALSE(w()->isLoaded());
  // A fresh window closes without a question.
  const size_t asked = d.dialogs->yncAsked.size();
  showForm7(p);
  press(w()->Command2);
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_EQ(d.dialogs->yncAsked.size(), asked);
}

TEST_F(ConditionWindow, TheTableIsCheckedAgainWhenTheRunStarts) {
  fill("L", "1", "=", "x");
  search();
  ASSERT_EQ(windows->outputFiles.size(), 1u);
  // Set straight into the grid, past the editor, which would refuse "Q". The search has already
  // accepted the table, so only a second check at the start of the run can find this.
  w()->Grid1->item(0, 1)->setText(QStringLiteral("Q"));
  windows->outputFiles.back().run(session);
  EXPECT_EQ(session.retries, 1);
  EXPECT_EQ(d.messages.back().second, QStringLiteral("検索条件表の誤り"));
  // The check comes before the output is opened, so a refused run leaves no file behind.
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ConditionWindow, AFileWithoutRecordsTestsNothing) {
  Doc empty({2, 8, 4}, {});
  // The second program needs its own recording windows; the fixture's belong to the other program.
  test::RecordingWindows* ws = test::installRecordingWindows(empty.p);
  showForm7(empty.p);
  Form7* f = existingWindow<Form7>(empty.p);
  f->Grid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("L")));
  f->Grid1->setItem(0, 2, new QTableWidgetItem(QStringLiteral("1")));
  f->Grid1->setItem(0, 3, new QTableWidgetItem(QStringLiteral("[")));
  // "Contains" with a blank value holds for a text, so if the pass tested a record that does not
  // exist, it would report a hit.
  f->Grid1->setItem(0, 4, new QTableWidgetItem(QString()));
  f->Check2->setChecked(true);
  empty.yncAnswers = {6};
  QTest::keyClick(f->Command1, Qt::Key_Return);
  ASSERT_EQ(ws->outputFiles.size(), 1u);
  ConditionSession s;
  s.path = empty.path(QStringLiteral("o.txt"));
  ws->outputFiles.back().run(s);
  ASSERT_FALSE(empty.dialogs->yncAsked.empty());
  EXPECT_TRUE(empty.dialogs->yncAsked.back().contains(QStringLiteral("該当ありませんでした!")));
  EXPECT_EQ(readBytes(s.path), "");
  // TearDown deletes only the window of the fixture's program, so this one has to go before its
  // own program does.
  delete f;
}

TEST_F(ConditionWindow, EndDuringAPassStopsBeforeTheNextRecordAndTheChoiceButtonsAreDead) {
  fill("N", "2", ">", "0");
  w()->Check2->setChecked(true);
  int step = 0;
  // The pump calls this once before each record. On the third call records 1 and 2 are already
  // written; the two choice buttons do nothing in an automatic run, and Command2 then ends it
  // before record 3.
  d.events->step = [&] {
    if (++step == 3) {
      QTest::keyClick(w()->Command3, Qt::Key_Return);
      QTest::keyClick(w()->Command4, Qt::Key_Return);
      QTest::keyClick(w()->Command2, Qt::Key_Return);
    }
  };
  d.yncAnswers = {6};
  run();
  EXPECT_EQ(output(), rec({"1", "tanaka", "30"}) + rec({"2", "suzuki", "45"}));
  EXPECT_TRUE(lastAsked().startsWith(QStringLiteral("現在まで、")));
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_EQ(p.store.curREC, 2);
}

// ｷｬﾝｾﾙ at the end keeps the output window, locked on its file: the next
// search appends there without asking for a name; that window's own ｷｬﾝｾﾙ
// ends the work, so 終了 then asks nothing.
TEST_F(ConditionWindow, AfterCancelAtTheEndTheNextSearchAppendsToTheSameOutput) {
  // From here on a search opens the real formHOZON instead of adding to the recorded requests, so
  // this test presses its buttons and does not use run().
  installFilesWindows(p);
  fill("N", "2", "=", "45");
  w()->Check2->setChecked(true);
  d.yncAnswers = {2};
  search();
  formHOZON* h = formHOZON::existing(p);
  ASSERT_NE(h, nullptr);
  h->RichTextBox1->setText(out);
  QTest::keyClick(h->Command1, Qt::Key_Return);
  const std::string first = rec({"2", "suzuki", "45"}) + rec({"5", "ueda", "45"});
  EXPECT_EQ(output(), first);
  ASSERT_EQ(w()->state(), Form7::State::Editing);
  EXPECT_TRUE(h->loaded());
  // The name is locked while the window waits, so the next search cannot go to another file.
  EXPECT_TRUE(h->RichTextBox1->isReadOnly());

  // Changing the value to 12 leaves record 3 as the only hit, which must land after the two
  // records written before.
  w()->Grid1->item(0, 4)->setText(QStringLiteral("12"));
  d.yncAnswers = {2};
  search();
  EXPECT_EQ(formHOZON::existing(p), h);
  EXPECT_EQ(h->RichTextBox1->text(), out);
  EXPECT_TRUE(h->RichTextBox1->isReadOnly());
  ASSERT_TRUE(h->Command1->isEnabled());
  QTest::keyClick(h->Command1, Qt::Key_Return);
  EXPECT_EQ(output(), first + rec({"3", "tanabe", "12"}));
  // The counts belong to one run: 1 and 1, not 3 together with the first pass.
  EXPECT_TRUE(lastAsked().contains(QStringLiteral(" 1件あり、 1記録抽出しました")));

  search();
  ASSERT_TRUE(h->Command2->isEnabled());
  QTest::keyClick(h->Command2, Qt::Key_Return);
  EXPECT_FALSE(h->loaded());
  EXPECT_EQ(p.opMode, QString());
  // The keyboard goes back to the editor, so the table can be changed at once.
  EXPECT_EQ(w()->focusWidget(), ed());
  const size_t asked = d.dialogs->yncAsked.size();
  press(w()->Command2);
  EXPECT_FALSE(w()->isLoaded());
  EXPECT_EQ(d.dialogs->yncAsked.size(), asked);
  // TearDown deletes only Form7, so the output window is removed here while its program still
  // exists.
  delete h;
}

}  // namespace
