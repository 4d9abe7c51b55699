// The scoring board window driven by real keys over a small file: its
// three openings, the cell editor, the run with its refusals, and the
// statistics window that follows it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "design/DesignPort.h"
#include "files/ModalAnswers.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "printing/PrintingState.h"
#include "scoring/ScoringMenus.h"
#include "scoring/frmMEAN.h"
#include "scoring/frmSAITEN.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

// The item list of a test: the choice is item 3.
struct PickThree : NoDesign {
  std::vector<int> codes;
  void showItemList(const ItemListRequest& r) override {
    codes.push_back(r.callerCode);
    if (auto* box = qobject_cast<QLineEdit*>(r.target)) box->setText(QStringLiteral("3"));
  }
};

class SaitenWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installScoringWindows(p);
    // Items: 0 ID, 1 to 3 answers, 4 raw score, 5 Z, 6 z, 7 level.
    open({4, 2, 2, 2, 4, 4, 8, 2}, {"P1  A B C ", "P2  B B C ", "P3  A   X ", "P4        "}, {},
         {"ID", "q1", "q2", "q3", "raw", "Z", "z", "lv"});
  }
  void TearDown() override {
    delete frmSAITEN::existing(p);
    MainWindowTest::TearDown();
  }
  frmSAITEN* w() const { return frmSAITEN::existing(p); }
  void menu(const char* name) {
    f->menuAction(QString::fromLatin1(name))->trigger();
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
    QApplication::processEvents();
  }
  // Typed into a box and Enter pressed.
  void fill(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->clear();
    type(text, box);
    key(Qt::Key_Return, Qt::NoModifier, box);
  }
  QString item(int64_t rec, int i) { return trimHalfBlanks(getItemR(p, rec, i)); }
};

TEST_F(SaitenWindow, ThreeOpenings) {
  struct Case {
    const char* how;
    QString opMode, caption;
    bool grid, boardButtons, run;
    QString text2;
  };
  const Case cases[] = {
      {"mnuSAITEN", OpMode::SAITEN, QStringLiteral("vokカルク採点盤"), true, true, false, QString()},
      {"mnuHENSA", OpMode::HENSA, QStringLiteral("偏差値記入"), false, false, true, QStringLiteral(" 4")},
      {"keypad 2", OpMode::SIKISYORI, QStringLiteral("偏差値記入"), false, false, true, QStringLiteral(" 4")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    p.store.curItem = 4;
    if (QString::fromLatin1(c.how) == QLatin1String("keypad 2")) {
      key(Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);
      ASSERT_NE(w(), nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
    } else {
      menu(c.how);
    }
    EXPECT_EQ(p.opMode, c.opMode);
    EXPECT_EQ(w()->windowTitle(), c.caption);
    EXPECT_EQ(w()->Grid1->isVisible(), c.grid);
    EXPECT_EQ(w()->Text1->isVisible(), c.grid);
    EXPECT_EQ(w()->Command3->isEnabled(), c.boardButtons);
    EXPECT_EQ(w()->Command4->isEnabled(), c.boardButtons);
    EXPECT_EQ(w()->Command1->isEnabled(), c.run);
    EXPECT_EQ(w()->Text2->text(), c.text2);
    EXPECT_EQ(QApplication::focusWidget(), w()->Text2);
    EXPECT_TRUE(w()->Option1->isChecked());
    // Enter in the last box goes to the editor, or to 実行 without a grid.
    w()->Text5->setFocus();
    key(Qt::Key_Return, Qt::NoModifier, w()->Text5);
    EXPECT_EQ(QApplication::focusWidget(), c.grid ? static_cast<QWidget*>(w()->Text1) : w()->Command1);
    // Every way out clears the mode.
    key(Qt::Key_Escape, Qt::NoModifier, QApplication::focusWidget());
    EXPECT_FALSE(w()->isVisible());
    EXPECT_EQ(p.opMode, QString());
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
    box()->setFocus();
  }
  EXPECT_EQ(beeps, 0);
}

TEST_F(SaitenWindow, AnOpenBoardKeepsItsLayoutForTheOtherMenu) {
  menu("mnuSAITEN");
  p.opMode.clear();  // another command of the main window
  menu("mnuHENSA");
  EXPECT_EQ(p.opMode, OpMode::HENSA);
  EXPECT_TRUE(w()->Grid1->isVisible());
  EXPECT_FALSE(w()->Command3->isEnabled());
}

// Ctrl+Insert and Ctrl+Delete add and drop a question row wherever the
// keyboard is on the board, the grid or its editor, and leave the user's
// clipboard as it was: what the cell now asks for is heard, never an empty
// announcement.
TEST_F(SaitenWindow, RowKeysOnTheGridAndTheEditorAreHeard) {
  p.talkLevel = 1;
  menu("mnuSAITEN");
  const QString asks = QStringLiteral("。採点対象となる項目番号を記入して下さい､ｸﾞﾘｯﾄﾞ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  for (QWidget* at : {static_cast<QWidget*>(w()->Grid1), static_cast<QWidget*>(w()->Text1)}) {
    SCOPED_TRACE(at->objectName().toStdString());
    at->setFocus();
    test::settle();
    const int rows = w()->rows();
    spoken.clear();
    key(Qt::Key_Insert, Qt::ControlModifier, at);
    EXPECT_EQ(w()->rows(), rows + 1);
    key(Qt::Key_Delete, Qt::ControlModifier, at);
    EXPECT_EQ(w()->rows(), rows);
    test::settle();
    EXPECT_FALSE(spoken.contains(QString())) << "an empty announcement";
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()) << "the clipboard was emptied";
    if (at == w()->Text1) EXPECT_EQ(spoken.value(spoken.size() - 1), asks) << spoken.join(u'|').toStdString();
  }
}

TEST_F(SaitenWindow, CellEditorKeys) {
  menu("mnuSAITEN");
  QLineEdit* ed = w()->Text1;
  ed->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(w()->Command1->isEnabled());
  auto at = [this] { return std::make_pair(w()->row(), w()->col()); };

  // A blank item number is item 0: its name, then the answer's column.
  key(Qt::Key_Return, Qt::NoModifier, ed);
  EXPECT_EQ(w()->cell(1, 2), QStringLiteral("ID"));
  EXPECT_EQ(at(), std::make_pair(1, 3));

  // An item past the last one is refused where it stands.
  key(Qt::Key_Left, Qt::NoModifier, ed);
  EXPECT_EQ(at(), std::make_pair(1, 1));
  type(QStringLiteral("9"), ed);
  key(Qt::Key_Return, Qt::NoModifier, ed);
  EXPECT_EQ(beeps, 1);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0], std::make_pair(QStringLiteral("そんな番号の項目はありません"), QStringLiteral("項目番号")));
  EXPECT_EQ(at(), std::make_pair(1, 1));

  // Full-width digits are half-width at once, in the editor and the cell.
  ed->clear();
  type(QStringLiteral("２"), ed);
  EXPECT_EQ(ed->text(), QStringLiteral("2"));
  EXPECT_EQ(w()->cell(1, 1), QStringLiteral("2"));
  key(Qt::Key_Return, Qt::NoModifier, ed);
  EXPECT_EQ(w()->cell(1, 2), QStringLiteral("q2"));

  // Ctrl+Right clears the answer, then moves; Ctrl+Left likewise.
  type(QStringLiteral("B"), ed);
  key(Qt::Key_Right, Qt::ControlModifier, ed);
  EXPECT_EQ(w()->cell(1, 3), QString());
  EXPECT_EQ(at(), std::make_pair(1, 4));
  type(QStringLiteral("5"), ed);
  key(Qt::Key_Left, Qt::ControlModifier, ed);
  EXPECT_EQ(w()->cell(1, 4), QString());
  EXPECT_EQ(at(), std::make_pair(1, 3));

  // Down from the last row appends one, numbered with a blank after.
  for (int k = 0; k < 9; ++k) key(Qt::Key_Down, Qt::NoModifier, ed);
  EXPECT_EQ(at(), std::make_pair(10, 3));
  key(Qt::Key_Down, Qt::NoModifier, ed);
  EXPECT_EQ(w()->rows(), 12);
  EXPECT_EQ(w()->cell(11, 0), QStringLiteral("11 "));
  // Up with only the current cell filled takes the row away, text and all.
  type(QStringLiteral("Z"), ed);
  key(Qt::Key_Up, Qt::NoModifier, ed);
  EXPECT_EQ(w()->rows(), 11);
  EXPECT_EQ(at(), std::make_pair(10, 3));

  // Up again on the new last row, blank too, takes that one as well.
  key(Qt::Key_Up, Qt::NoModifier, ed);
  EXPECT_EQ(w()->rows(), 10);
  w()->setCurrent(8, 3);
  key(Qt::Key_Up, Qt::NoModifier, ed);
  EXPECT_EQ(at(), std::make_pair(7, 3));
  EXPECT_EQ(w()->rows(), 10);

  // Ctrl+Insert and Ctrl+Delete renumber with the sign's blank.
  w()->setRows(11);
  w()->setCurrent(1, 3);
  w()->loadCell();
  key(Qt::Key_Insert, Qt::ControlModifier, ed);
  EXPECT_EQ(w()->rows(), 12);
  EXPECT_EQ(w()->cell(1, 1), QString());
  EXPECT_EQ(w()->cell(2, 1), QStringLiteral("2"));
  EXPECT_EQ(w()->cell(2, 0), QStringLiteral(" 2"));
  EXPECT_EQ(w()->cell(11, 0), QStringLiteral(" 11"));
  key(Qt::Key_Delete, Qt::ControlModifier, ed);
  EXPECT_EQ(w()->rows(), 11);
  EXPECT_EQ(w()->cell(1, 1), QStringLiteral("2"));
  EXPECT_EQ(w()->cell(1, 0), QStringLiteral(" 1"));

  // Impossible moves beep and stay.
  const int before = beeps;
  key(Qt::Key_Up, Qt::NoModifier, ed);
  ed->clear();
  key(Qt::Key_Right, Qt::NoModifier, ed);
  key(Qt::Key_Right, Qt::NoModifier, ed);
  EXPECT_EQ(at(), std::make_pair(1, 4));
  key(Qt::Key_L, Qt::ControlModifier, ed);
  EXPECT_EQ(beeps, before + 3);

  // A board of one row keeps it.
  w()->setRows(2);
  w()->setCurrent(1, 1);
  key(Qt::Key_Delete, Qt::ControlModifier, ed);
  EXPECT_EQ(beeps, before + 4);
  EXPECT_EQ(w()->rows(), 2);
}

TEST_F(SaitenWindow, ItemListIntoTheBoxes) {
  auto* list = install(p.design, std::make_unique<PickThree>());
  menu("mnuSAITEN");
  key(Qt::Key_L, Qt::ControlModifier, w()->Text2);
  EXPECT_EQ(w()->Text2->text(), QStringLiteral("3"));
  w()->Text1->setFocus();
  key(Qt::Key_L, Qt::ControlModifier, w()->Text1);
  EXPECT_EQ(list->codes, (std::vector<int>{98, 94}));
  // The chosen number is taken as Enter takes it.
  EXPECT_EQ(w()->cell(1, 2), QStringLiteral("q3"));
  EXPECT_EQ(w()->col(), 3);
}

TEST_F(SaitenWindow, ARunScoresTypedAnswersAndShowsTheStatistics) {
  // The answer typed into record 4 is in its row, not yet in the file.
  p.store.curREC = 4;
  p.store.curItem = 1;
  p.refreshALL(1);
  enter(QStringLiteral("A"));
  menu("mnuSAITEN");
  fill(w()->Text2, QStringLiteral("4"));
  fill(w()->Text3, QStringLiteral("5"));
  fill(w()->Text4, QStringLiteral("6"));
  fill(w()->Text5, QStringLiteral("7"));
  QLineEdit* ed = w()->Text1;
  for (const char* cell : {"1", "A", "10", "2", "B", "5"}) {
    type(QString::fromUtf8(cell), ed);
    key(Qt::Key_Return, Qt::NoModifier, ed);
  }
  QStringList shown;
  whenModal<frmMEAN>([&shown](frmMEAN* m) {
    shown << m->Label13->text() << m->Label17->text() << m->Label23->text() << m->Label12->text();
    QTest::keyClick(m->Command2, Qt::Key_Return);
  });
  w()->Command1->setFocus();
  key(Qt::Key_Return, Qt::NoModifier, w()->Command1);
  EXPECT_EQ(shown, (QStringList{QStringLiteral(" 40"), QStringLiteral(" 4"), QStringLiteral(" 0"),
                                QStringLiteral("採点メニュ－実行による結果－－－－")}));
  EXPECT_FALSE(w()->isVisible());
  EXPECT_EQ(p.opMode, QString());
  EXPECT_EQ(item(1, 4), QStringLiteral("15"));
  EXPECT_EQ(item(2, 4), QStringLiteral("5"));
  EXPECT_EQ(item(3, 4), QStringLiteral("10"));
  EXPECT_EQ(item(4, 4), QStringLiteral("10"));
  EXPECT_EQ(item(1, 7), QStringLiteral("4"));
}

TEST_F(SaitenWindow, RefusalsWriteNothing) {
  const std::string before = file();
  menu("mnuSAITEN");
  fill(w()->Text2, QStringLiteral("4"));
  fill(w()->Text3, QStringLiteral("4"));
  w()->Command1->setEnabled(true);
  key(Qt::Key_Return, Qt::NoModifier, w()->Command1);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("Z得点記入項目が素点記入項目と同じ"));
  EXPECT_EQ(QApplication::focusWidget(), w()->Text3);

  // The print-out without a printer is refused before a record is written.
  auto backend = std::make_shared<RecordingPrintBackend>();
  backend->unavailableText = QStringLiteral("none");
  setPrintBackend(p, backend);
  w()->Text3->clear();
  w()->Text4->clear();
  w()->Option2->setChecked(true);
  w()->setCell(1, 1, QStringLiteral("1"));
  w()->setCell(1, 2, QStringLiteral("q1"));
  w()->setCell(1, 3, QStringLiteral("A"));
  w()->setCell(1, 4, QStringLiteral("1"));
  tp.messages.clear();
  w()->Command1->click();
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("printerが検知されません"));
  EXPECT_TRUE(w()->isVisible());
  EXPECT_EQ(file(), before);
}

TEST_F(SaitenWindow, StatisticsWindowSpeaksAndStaysWithoutAPrinter) {
  auto backend = std::make_shared<RecordingPrintBackend>();
  backend->unavailableText = QStringLiteral("none");
  setPrintBackend(p, backend);
  p.talkLevel = 1;
  ScoringStats s;
  s.first = 1;
  s.last = 4;
  s.n = 3;
  s.item = 4;
  s.itemName = QStringLiteral("raw");
  s.total = 60;
  s.mean = 20;
  frmMEAN m(p);
  m.fill(meanTexts(s));
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m, test::kWaitMs));
  spoken.clear();
  QTest::keyClick(m.Command2, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("平均値、標準偏差 4 raw項目の集計結果が表示されています. 集計対象記録ﾊﾝｲは1から4 合計は60")))
      << spoken[0].toStdString();
  m.Command1->click();
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("printerが検知されません"));
  EXPECT_TRUE(m.isVisible());

  // With a printer: one page holding the window's picture.
  backend->unavailableText.clear();
  m.Command1->click();
  ASSERT_EQ(backend->printed().size(), 1u);
  const auto& doc = *backend->printed()[0];
  EXPECT_EQ(doc.pages, 1);
  ASSERT_EQ(doc.items.size(), 1u);
  EXPECT_EQ(doc.items[0].kind, RecordingPrintBackend::Item::Kind::Image);
  EXPECT_EQ(tp.messages.size(), 1u);
  EXPECT_TRUE(m.isVisible());
}

}  // namespace
}  // namespace vok::test

namespace vok::test {
namespace {

TEST_F(SaitenWindow, SpeechOnFocusAndDescription) {
  p.talkLevel = 1;
  p.talkInterval = 2;  // waited on the test clock
  menu("mnuSAITEN");
  spoken.clear();
  // Each box's words come once the interval allows.
  w()->Text3->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, test::kWaitMs));
  EXPECT_EQ(spoken.back(), QStringLiteral("標準得点z記入項目番号を記入して下さい､テキストボックス"));
  EXPECT_EQ(w()->Label7->text(), QStringLiteral("標準得点z記入項目番号を記入して下さい"));
  w()->setCell(1, 1, QStringLiteral("2"));
  w()->Text1->setFocus();
  const QString editor = QStringLiteral("2､。採点対象となる項目番号を記入して下さい､ｸﾞﾘｯﾄﾞ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  EXPECT_TRUE(QTest::qWaitFor([&] { return spoken.back() == editor; }, test::kWaitMs)) << spoken.back().toStdString();
  p.talkInterval = 0;
  key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, w()->Text1);
  ASSERT_GE(spoken.size(), 3);
  EXPECT_TRUE(spoken[2].startsWith(QStringLiteral("vokカルク採点盤。採点項目､正解､配点と得点記入項目番号を指定すると")))
      << spoken[2].toStdString();
  // Speech off: nothing.
  p.talkLevel = 0;
  spoken.clear();
  w()->Text2->setFocus();
  EXPECT_TRUE(spoken.isEmpty());
}

// Shift+Tab after numbers typed into the result boxes names each box it
// reaches, the grid editor included: the release of Shift landing there
// echoes neither the box's number nor "ブランク".
TEST_F(SaitenWindow, ShiftTabAfterTypingNamesEachBox) {
  p.talkLevel = 1;
  menu("mnuSAITEN");
  w()->Text2->setFocus();
  for (const char* n : {"4", "5", "6", "7"}) {
    type(QString::fromLatin1(n), QApplication::focusWidget());
    strike(Qt::Key_Return);
  }
  ASSERT_EQ(QApplication::focusWidget(), w()->Text1);
  w()->Grid1->setFocus();
  QApplication::processEvents();
  const std::pair<QWidget*, QString> stops[] = {
      {w()->Text1, QStringLiteral("。採点対象となる項目番号を記入して下さい､ｸﾞﾘｯﾄﾞ入力ﾃｷｽﾄﾎﾞｯｸｽ")},
      {w()->Text5, QStringLiteral("5段階値記入項目番号を記入して下さい､テキストボックス")},
      {w()->Text4, QStringLiteral("z得点記入項目番号を記入して下さい､テキストボックス")},
  };
  for (const auto& [control, heard] : stops) {
    spoken.clear();
    strike(Qt::Key_Tab, Qt::ShiftModifier);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), control);
    EXPECT_EQ(spoken, QStringList{heard}) << control->objectName().toStdString();
  }
}

// The board fits a 1024 x 768 screen with its grid's columns 9, 19 and 6
// characters wide, and Tab goes from the editor to the grid and on to the
// buttons whatever cell is current, each stop heard, round to the start.
TEST_F(SaitenWindow, FitsTheScreenAndTabWalksThroughTheGrid) {
  p.talkLevel = 1;
  // The character size as the program measures it at its start (twips).
  existingWindow<frmSHEET>(p)->measure(p.charW, p.rowH);
  ASSERT_GT(p.charW, kTwipsPerPixel);
  menu("mnuSAITEN");
  const QSize size = w()->frameGeometry().size().expandedTo(w()->minimumSizeHint());
  EXPECT_LE(size.width(), 1024);
  EXPECT_LE(size.height(), 768);
  // Every control inside the window, none over another (the wrapped
  // description above the grid pushes the rest down, not over it).
  const QRect inside = w()->rect();
  const std::vector<QWidget*> controls{w()->Label1,   w()->Text2,    w()->Text3,    w()->Text4,   w()->Text5,
                                       w()->Text6,    w()->Text1,    w()->Grid1,    w()->Label7,  w()->Label8,
                                       w()->Label9,   w()->Label10,  w()->Command1, w()->Command2, w()->Command3,
                                       w()->Command4, w()->Option1, w()->Option2};
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(inside.contains(controls[i]->geometry())) << i;
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry())) << i << " " << j;
  }
  const int zero = w()->Grid1->fontMetrics().horizontalAdvance(u'0');
  const int chars[] = {9, 19, 6, 6};
  for (int c = 1; c <= 4; ++c) {
    const double wide = static_cast<double>(w()->Grid1->columnWidth(c)) / chars[c - 1];
    EXPECT_GE(wide, 0.5 * zero) << c;
    EXPECT_LE(wide, 3.0 * zero) << c;
  }

  // The editor has been entered and moved to the third row's answer.
  w()->Text1->setFocus();
  key(Qt::Key_Down, Qt::NoModifier, w()->Text1);
  key(Qt::Key_Down, Qt::NoModifier, w()->Text1);
  const auto cellAt = std::make_pair(w()->row(), w()->col());
  struct Stop {
    QWidget* control;
    const char* heard;
  };
  const Stop cycle[] = {{w()->Grid1, "ｸﾞﾘｯﾄﾞ"},       {w()->Command1, "実行コマンドボタン"},
                        {w()->Command2, "中止(esc)コマンドボタン"}, {w()->Command3, "ｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
                        {w()->Command4, "ｺﾏﾝﾄﾞﾎﾞﾀﾝ"},         {w()->Text6, "採点版ファイル名"},
                        {w()->Option1, "平均、SD、範囲の表示"},  // the option group's one stop
                        {w()->Text2, "素点記入項目番号"},       {w()->Text3, "標準得点z記入項目番号"},
                        {w()->Text4, "z得点記入項目番号"},      {w()->Text5, "5段階値記入項目番号"},
                        {w()->Text1, "ｸﾞﾘｯﾄﾞ入力"}};
  for (const Stop& s : cycle) {
    spoken.clear();
    key(Qt::Key_Tab, Qt::NoModifier, QApplication::focusWidget());
    QApplication::processEvents();  // a control the window does not describe is heard next
    ASSERT_EQ(QApplication::focusWidget(), s.control) << s.heard;
    EXPECT_TRUE(spoken.join(u' ').contains(QString::fromUtf8(s.heard))) << s.heard << ": " << spoken.join(u' ').toStdString();
  }
  EXPECT_EQ(std::make_pair(w()->row(), w()->col()), cellAt);
  // Back from 実行: the grid, then out of it to the editor.
  w()->Command1->setFocus();
  key(Qt::Key_Tab, Qt::ShiftModifier, w()->Command1);
  EXPECT_EQ(QApplication::focusWidget(), w()->Grid1);
  key(Qt::Key_Tab, Qt::ShiftModifier, w()->Grid1);
  EXPECT_EQ(QApplication::focusWidget(), w()->Text1);
  EXPECT_EQ(std::make_pair(w()->row(), w()->col()), cellAt);
  EXPECT_TRUE(w()->isVisible());
}

}  // namespace
}  // namespace vok::test
