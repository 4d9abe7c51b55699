// The reference windows by real keys and clicks beside the real main window:
// adding through the main menu and the window's button, the first filling,
// closing one file and the last, searching, stepping and switching, and
// carrying cells over into the document.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "TestSupport.h"
#include "editing/MDIForm1.h"
#include "editing/RefData.h"
#include "editing/frmREF.h"
#include "files/Chooser.h"
#include "files/FilesPort.h"
#include "mainwindow/form1_fixture_test.h"
#include "speech/DialogPort.h"

using namespace vok;

namespace {

class RefWindows : public test::MainWindowTest {
 protected:
  test::RecordingWindows* windows = nullptr;
  std::deque<QString> picks;  // the chooser's answers ("" cancels)

  void SetUp() override {
    MainWindowTest::SetUp();
    windows = test::install(p.files, std::make_unique<test::RecordingWindows>());
    windows->onChooser = [this](const ChooserRequest&) {
      const QString next = picks.empty() ? QString() : picks.front();
      if (!picks.empty()) picks.pop_front();
      if (next.isEmpty() || refFileacs(p, next) != RefResult::Added) {
        p.opMode.clear();
        p.refs.refStatus = QStringLiteral("tyusi");
      }
    };
  }
  void TearDown() override {
    MDIForm1::unloadAll(p);
    settle();
    MainWindowTest::TearDown();
  }
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  // The document: record 1 holds "key" in item 1, the cursor on it.
  void openMain() {
    open({4, 6, 6}, {"1   key   x     ", "2   abc   y     "});
    p.store.curItem = 1;
  }
  QString writeRef(const QString& name, const std::vector<int>& widths,
                   const std::vector<std::vector<std::string>>& recs) {
    const QString path = tp.path(name);
    const ItemLayout L = test::makeLayout(widths);
    std::string bytes;
    for (const auto& r : recs) bytes += test::recordBytes(L, r);
    test::writeDataFile(path, L, bytes);
    return path;
  }
  QString threeRecords(const QString& name) {
    return writeRef(name, {4, 6, 6, 6, 6, 6},
                    {{"1", "a", "b", "c", "d", "e"}, {"2", "a", "b", "c", "key", "e"}, {"3", "f", "g", "h", "i", "j"}});
  }
  void addFromMenu(const QString& path) {
    picks.push_back(path);
    f->menuAction(QStringLiteral("mnuREFadd"))->trigger();
    QApplication::processEvents();
  }
  MDIForm1* parent() const { return MDIForm1::current(p); }
  frmREF* ref(int k) const { return parent() ? parent()->refForm(k) : nullptr; }
  bool refShownChecked() const { return f->menuAction(QStringLiteral("mnuREF"))->isChecked(); }
  void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  std::pair<int, int> gridCell(frmREF* w) const {
    const QModelIndex at = w->Grid1->currentIndex();
    return {at.row() + w->view().fixedRows(), at.column() + 1};
  }
};

TEST_F(RefWindows, AddOpensOnTheMainCellsText) {
  openMain();
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  ASSERT_TRUE(parent());
  EXPECT_TRUE(parent()->isVisible());
  EXPECT_EQ(parent()->windowTitle(), u("参照ファイル"));
  EXPECT_TRUE(refShownChecked());
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), u("ref"));
  EXPECT_EQ(w->Text1->text(), tp.dir.path() + "/");
  EXPECT_EQ(w->Text2->text(), u("ref.txt"));
  EXPECT_EQ(w->RichTextBox1->toPlainText(), u("key"));
  EXPECT_EQ(w->Text3->text(), u(" 2"));
  EXPECT_EQ(w->Text5->text(), u("/ 3"));
  EXPECT_EQ(gridCell(w), std::make_pair(2, 5));
  EXPECT_EQ(w->Grid1->model()->headerData(4, Qt::Horizontal).toString(), u("item4"));
  EXPECT_EQ(w->Grid1->model()->headerData(1, Qt::Vertical).toString(), u(" 2"));

  // The card view opens the one-record layout on record 2, row 4.
  p.dispMode = 1;
  addFromMenu(threeRecords(QStringLiteral("card.txt")));
  frmREF* c = ref(2);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->view().oneRec);
  EXPECT_EQ(c->Text3->text(), u(" 2"));
  EXPECT_EQ(gridCell(c), std::make_pair(4, 2));
  EXPECT_EQ(c->Grid1->model()->index(4, 1).data().toString(), u("key"));
}

TEST_F(RefWindows, ACancelledChooserClosesAnEmptyParentOnlyFromTheMenu) {
  openMain();
  addFromMenu(QString());
  settle();
  EXPECT_FALSE(parent());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.refs.refCount, 0);

  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  ASSERT_TRUE(ref(1));
  click(ref(1)->Command5);  // 追加, cancelled
  settle();
  EXPECT_EQ(beeps, 2);
  ASSERT_TRUE(parent());
  EXPECT_EQ(p.refs.refCount, 1);
}

TEST_F(RefWindows, ClosingAFileMovesTheLaterWindowsUp) {
  openMain();
  addFromMenu(writeRef(QStringLiteral("one.txt"), {4, 6}, {{"1", "A"}}));
  addFromMenu(writeRef(QStringLiteral("two.txt"), {4, 6}, {{"1", "B"}}));
  addFromMenu(writeRef(QStringLiteral("three.txt"), {4, 6}, {{"1", "C"}, {"2", "C2"}}));
  ASSERT_EQ(p.refs.refCount, 3);
  frmREF* third = ref(3);
  click(ref(2)->Command6);  // 解除
  settle();
  EXPECT_EQ(p.refs.refCount, 2);
  ASSERT_EQ(ref(2), third);
  EXPECT_EQ(ref(2)->getActiveFormNum(), 2);
  EXPECT_EQ(ref(2)->Text2->text(), u("three.txt"));
  EXPECT_EQ(ref(2)->Text5->text(), u("/ 2"));
  EXPECT_FALSE(ref(3));
  EXPECT_EQ(parent()->area()->subWindowList().size(), 2);

  // Hidden by 表示 and shown again, every file stays.
  f->menuAction(QStringLiteral("mnuREF"))->trigger();
  EXPECT_FALSE(parent()->isVisible());
  f->menuAction(QStringLiteral("mnuREF"))->trigger();
  EXPECT_TRUE(parent()->isVisible());
  EXPECT_EQ(p.refs.refCount, 2);

  click(ref(1)->Command6);
  settle();
  click(ref(1)->Command6);  // the last file: the parent goes
  settle();
  EXPECT_FALSE(parent());
  EXPECT_EQ(p.refs.refCount, 0);
  EXPECT_TRUE(box()->hasFocus());
}

TEST_F(RefWindows, TheCloseBoxClosesAllAndAddsStartAgainAtOne) {
  openMain();
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) addFromMenu(writeRef(u(n), {4, 6}, {{"1", "A"}}));
  parent()->close();
  settle();
  EXPECT_FALSE(parent());
  EXPECT_EQ(p.refs.refCount, 0);
  EXPECT_FALSE(p.refs.slot[1]);
  addFromMenu(writeRef(u("d.txt"), {4, 6}, {{"1", "D"}}));
  ASSERT_TRUE(ref(1));
  EXPECT_EQ(ref(1)->Text2->text(), u("d.txt"));
}

TEST_F(RefWindows, SearchStepsAndSwitchByClicks) {
  openMain();
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 10; ++r) recs.push_back({std::to_string(r), "x", "y", "z"});
  recs[4][3] = "hit";
  recs[8][3] = "hit";
  addFromMenu(writeRef(QStringLiteral("ref.txt"), {4, 6, 6, 6}, recs));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Text3->text(), u(" 1"));  // no record holds "key"

  // 後検索 from record 5 finds record 5, after 次記録 record 9.
  w->RichTextBox1->setPlainText(u("ＨＩＴ"));
  QTest::mouseClick(w->Option4, Qt::LeftButton);
  w->view().setCurrent(5, 1);
  w->syncGrid();
  click(w->Command1);
  EXPECT_EQ(gridCell(w), std::make_pair(5, 4));
  click(w->Command4);  // 次記録
  EXPECT_EQ(w->Text3->text(), u(" 6"));
  click(w->Command1);
  EXPECT_EQ(w->Text3->text(), u(" 9"));
  EXPECT_EQ(gridCell(w), std::make_pair(9, 4));

  // 前検索 without a hit.
  w->RichTextBox1->setPlainText(u("none"));
  QTest::mouseClick(w->Option5, Qt::LeftButton);
  w->view().setCurrent(5, 4);
  w->syncGrid();
  click(w->Command1);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(u("記録 5～ 1間に見つかりませんでした"), u("前方検索結果確認")));
  EXPECT_EQ(w->Text3->text(), u(" 5"));

  // Row 5, column 4: the switch shows record 5 with item 3 current, and back.
  click(w->Command7);
  EXPECT_TRUE(w->view().oneRec);
  EXPECT_EQ(gridCell(w), std::make_pair(3, 2));
  click(w->Command3);  // 前記録
  EXPECT_EQ(w->Text3->text(), u(" 4"));
  click(w->Command7);
  EXPECT_EQ(gridCell(w), std::make_pair(4, 4));
  // Arrow keys move the record number box with the row.
  w->Grid1->setFocus();
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  EXPECT_EQ(w->Text3->text(), u(" 5"));
}

TEST_F(RefWindows, OneCarriedCellWaitsInTheInputBox) {
  openMain();
  addFromMenu(writeRef(QStringLiteral("ref.txt"), {4, 14}, {{"1", test::sj("あいうえおかき")}}));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  w->view().setCurrent(1, 2);
  w->syncGrid();
  const std::string before = file();
  click(w->Command8);
  EXPECT_EQ(box()->text(), u("あいう"));
  EXPECT_EQ(file(), before);  // not committed
  EXPECT_FALSE(parent()->isVisible());
  EXPECT_FALSE(refShownChecked());
  EXPECT_EQ(p.refs.refCount, 1);
}

// Two programs at once: the 表示 check of each follows its own parent only.
TEST(RefShownEntry, EachProgramChecksItsOwnEntry) {
  test::TestProgram a, b;
  QAction entryA, entryB;
  entryA.setCheckable(true);
  entryB.setCheckable(true);
  setReferenceShownAction(a.p, &entryA);
  setReferenceShownAction(b.p, &entryB);
  setReferenceShown(b.p, true);
  EXPECT_FALSE(entryA.isChecked());
  EXPECT_TRUE(entryB.isChecked());
  setReferenceShown(a.p, true);
  setReferenceShown(b.p, false);
  EXPECT_TRUE(entryA.isChecked());
  EXPECT_FALSE(entryB.isChecked());
}

TEST_F(RefWindows, GridPasteAsksAndPastesOrNot) {
  struct Case {
    int answer;
    std::vector<std::string> records;  // the document's records afterwards (first 8 bytes)
  } cases[] = {
      {6, {"1   a1  ", "1   key ", "2   abc "}},
      {7, {"1   a1  ", "2   abc "}},
      {2, {"1   key ", "2   abc "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    openMain();
    addFromMenu(writeRef(QStringLiteral("ref.txt"), {4, 6}, {{"1", "a1"}, {"2", "a2"}}));
    frmREF* w = ref(1);
    ASSERT_TRUE(w);
    // The block of record 1's two cells, pasted at record 1, item 0.
    p.store.curREC = 1;
    p.store.curItem = 0;
    w->Grid1->selectionModel()->select(QItemSelection(w->Grid1->model()->index(0, 0), w->Grid1->model()->index(0, 1)),
                                       QItemSelectionModel::ClearAndSelect);
    tp.dialogs->yncAnswers = {c.answer};
    parent()->menuAction(QStringLiteral("mnuPASTE"))->trigger();
    ASSERT_EQ(tp.dialogs->yncAsked.size(), 1u);
    const std::string all = file();
    std::vector<std::string> got;
    for (size_t k = 0; k + 256 <= all.size(); k += 256) got.push_back(all.substr(k, 8));
    EXPECT_EQ(got, c.records);
    tp.dialogs->yncAsked.clear();
    MDIForm1::unloadAll(p);
    settle();
  }
}

TEST_F(RefWindows, GridPasteRefusesAReadOnlyDocumentBeforeAsking) {
  openMain();
  addFromMenu(writeRef(QStringLiteral("ref.txt"), {4, 6}, {{"1", "a1"}}));
  QFile::setPermissions(data, QFile::ReadOwner);
  parent()->menuAction(QStringLiteral("mnuPASTE"))->trigger();
  QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_TRUE(tp.dialogs->yncAsked.empty());
  EXPECT_FALSE(tp.messages.empty());
}

}  // namespace

namespace {

TEST_F(RefWindows, WhatTheWindowSays) {
  openMain();
  p.talkLevel = 1;
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), u("ref.txtのｸﾞﾘｯﾄﾞｺﾝﾄﾛｰﾙ、ﾔｼﾞﾙｼｷ-でｾﾙ移動します"));
  // A second window speaks as it opens too.
  addFromMenu(threeRecords(QStringLiteral("two.txt")));
  EXPECT_EQ(spoken.last(), u("two.txtのｸﾞﾘｯﾄﾞｺﾝﾄﾛｰﾙ、ﾔｼﾞﾙｼｷ-でｾﾙ移動します"));
  w = ref(2);
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  EXPECT_EQ(spoken.last(), u("i　ｷﾞｮｳ 3ｺｳﾓｸ 5.ﾌｸｽｳｷﾞｮｳﾋｮｳｼﾞ"));
  QTest::keyClick(w->Grid1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(spoken.last().startsWith(u("two.txt。他ﾌｧｲﾙ参照ｳｨﾝﾄﾞｳの子ﾌｫｰﾑです")));
  w->Command1->setFocus();
  EXPECT_TRUE(spoken.last().contains(u("検索"))) << spoken.last().toStdString();
}

// Back to the main window by 戻る, or by its entry in the pop menu, both by
// their keys: the reference window stays behind, and the main window says
// where the keyboard is, once, as the last words.
TEST_F(RefWindows, TheReturnToTheMainWindowIsHeard) {
  openMain();
  p.talkLevel = 1;
  p.talkInterval = 0;
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent(), test::kWaitMs));
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"戻る", [&] {
         w->Command2->setFocus(Qt::TabFocusReason);
         test::settle();
         spoken.clear();
         test::strike(Qt::Key_Return);
       }},
      {"ﾃﾞｰﾀ入力ﾌｫｰﾑに戻る", [&] {
         QMenuBar* bar = parent()->menuBar();
         test::strike(Qt::Key_Alt, Qt::AltModifier);
         QMenu* pop = parent()->findChild<QMenu*>(QStringLiteral("mnuPOP"));
         for (int i = 0; i < 3 && bar->activeAction() != pop->menuAction(); ++i) test::strike(Qt::Key_Right);
         ASSERT_EQ(bar->activeAction(), pop->menuAction());
         test::strike(Qt::Key_Down);
         ASSERT_TRUE(QTest::qWaitFor([&] { return pop->isVisible(); }, test::kWaitMs));
         for (int i = 0; i < pop->actions().size() && pop->activeAction() != parent()->menuAction(QStringLiteral("mnuBACK"));
              ++i)
           test::strike(Qt::Key_Down);
         ASSERT_EQ(pop->activeAction(), parent()->menuAction(QStringLiteral("mnuBACK")));
         test::settle();
         spoken.clear();
         test::strike(Qt::Key_Return);
       }},
  };
  const QString inputBox = u("データ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  for (const auto& [way, strikeIt] : ways) {
    parent()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(parent(), test::kWaitMs)) << way;
    w->Grid1->setFocus(Qt::OtherFocusReason);
    test::settle();
    strikeIt();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs)) << way;
    test::settle();
    EXPECT_TRUE(parent()->isVisible()) << way;
    EXPECT_EQ(QApplication::focusWidget(), box()) << way;
    EXPECT_EQ(spoken.value(spoken.size() - 1), inputBox) << way << ": " << spoken.join(u'|').toStdString();
    EXPECT_EQ(spoken.count(inputBox), 1) << way << ": " << spoken.join(u'|').toStdString();
  }
}

// The options are heard with their state, whichever way they are reached:
// Tab into the range set lands on the chosen one, an arrow chooses the
// next, a click chooses a match.
TEST_F(RefWindows, TheOptionsAreHeardWithTheirState) {
  openMain();
  p.talkLevel = 1;
  p.talkInterval = 0;
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(parent(), test::kWaitMs));
  w->Option2->setFocus(Qt::OtherFocusReason);
  test::settle();
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"オン､全検索ｵﾌﾟｼｮﾝﾎﾞﾀﾝ", [] { test::strike(Qt::Key_Tab); }},
      {"オン､後検索ｵﾌﾟｼｮﾝﾎﾞﾀﾝ", [] { test::strike(Qt::Key_Right); }},
      {"オン､一致ｵﾌﾟｼｮﾝﾎﾞﾀﾝ", [w] { QTest::mouseClick(w->Option2, Qt::LeftButton); }},
  };
  for (const auto& [said, step] : steps) {
    spoken.clear();
    step();
    test::settle();
    EXPECT_EQ(spoken, QStringList{u(said)}) << said;
  }
}

// The search box by real keys: typing says the change on the caret's line,
// Enter starts a line without a word, Shift with an arrow says the
// selection and at which end the caret stands.
TEST_F(RefWindows, TheSearchBoxSpeaksItsLineAndSelection) {
  openMain();
  p.talkLevel = 1;
  p.talkInterval = 0;
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  QPlainTextEdit* box = w->RichTextBox1;
  // Keys come well apart; the Shift key's release follows a Shift+arrow
  // within the interval.
  auto apart = [this] {
    p.talkInterval = 5;
    now += 10;
  };
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  type(u("ab"), box);
  spoken.clear();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(spoken.isEmpty()) << spoken.join('|').toStdString();
  type(u("cd"), box);
  ASSERT_FALSE(spoken.isEmpty());
  for (const QString& s : spoken) EXPECT_FALSE(s.contains(u("削除")) || s.contains(u("ab"))) << s.toStdString();
  EXPECT_EQ(box->toPlainText(), u("ab\ncd"));

  const QString chosen = u("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ");
  struct Case {
    Qt::Key key;
    QString said;
  };
  const Case cases[] = {
      {Qt::Key_Left, p.talkMark[2] + u("d") + p.talkKuten + chosen + u(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ")},
      {Qt::Key_Left, p.talkMark[2] + u("cd") + p.talkKuten + chosen + u(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ")},
      {Qt::Key_Right, p.talkMark[2] + u("d") + p.talkKuten + chosen + u(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ")},
  };
  for (const Case& c : cases) {
    spoken.clear();
    apart();
    QTest::keyClick(box, c.key, Qt::ShiftModifier);
    ASSERT_EQ(spoken.size(), 1) << spoken.join('|').toStdString();
    EXPECT_EQ(spoken.last(), c.said + p.clipSuffix);
  }
  QTest::keyClick(box, Qt::Key_Home);  // the start of "cd"
  ASSERT_EQ(box->textCursor().position(), 3);
  spoken.clear();
  apart();
  QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_EQ(spoken.last(), p.talkMark[2] + u("c") + p.talkKuten + chosen + u(" ｵﾜﾘﾆ ｱﾘﾏｽ") + p.clipSuffix);
}

// Shift+Tab into the search box, its keys as a keyboard gives them: the box
// is heard once, by its name. The Shift key comes up in the box it was not
// pressed in, and the window sits inside its parent's work area: that
// release must not read the whole box again.
TEST_F(RefWindows, ShiftTabIntoTheSearchBoxIsHeardOnce) {
  openMain();
  p.talkLevel = 1;
  p.talkInterval = 0;
  addFromMenu(threeRecords(QStringLiteral("ref.txt")));
  frmREF* w = ref(1);
  ASSERT_TRUE(w);
  QPlainTextEdit* box = w->RichTextBox1;
  box->setPlainText(u("key"));
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Tab);
  QWidget* from = QApplication::focusWidget();
  ASSERT_TRUE(from && from != box);
  settle();
  spoken.clear();
  QTest::keyPress(from, Qt::Key_Shift);
  QTest::keyPress(from, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(box->hasFocus());
  QTest::keyRelease(box, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyRelease(box, Qt::Key_Shift);
  settle();
  ASSERT_EQ(spoken.size(), 1) << spoken.join('|').toStdString();
  EXPECT_TRUE(spoken[0].contains(u("検索文字列記入リッチテキストボックス"))) << spoken[0].toStdString();
}

}  // namespace
