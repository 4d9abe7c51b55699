// The rank correlation window by real keys: the menus' start, the folder
// label, the check boxes, the selection and caret speech, the item list,
// the runs in both modes and the stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/FileLists.h"
#include "speech/TextViewer.h"
#include "stats/StatsMenus.h"
#include "stats/correlation/frmRS.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The document is declared first because the program and the recording windows are taken from it.
// Items 1 and 2 hold the ranks 1 2 3 4 5 and 2 1 4 3 5, while item 3 is 7 throughout, a column of
// ties. The pointer to the window is only borrowed: TearDown looks the window up again before
// deleting it.
class RankWindow : public ::testing::Test {
 protected:
  // Five records of three items.
  Doc d{{4, 3, 3, 3},
        {{"1", "1", "2", "7"}, {"2", "2", "1", "7"}, {"3", "3", "4", "7"}, {"4", "4", "3", "7"}, {"5", "5", "5", "7"}}};
  Program& p = d.p;
  RecordingMainWindow* main = install(p.mainWindow, std::make_unique<RecordingMainWindow>(p));
  RecordingWindows* others = installRecordingWindows(p);
  frmRS* w = nullptr;
  QStringList spoken;
  double now = 1000;
  // Context object of the clipboard connection; destroying it ends the connection.
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    // Each reading is 10 later than the last, so code that compares two readings sees time pass
    // without a real wait.
    fakeOutside(p).clock = [this] { return now += 10; };
    openSpearman(p, false);
    w = frmRS::existing(p);
    ASSERT_TRUE(w);
    // The tests send keys and check the focus widget, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    w->setFolder(d.dir.path());
  }
  void TearDown() override {
    // The connection goes first, so that nothing spoken while the windows close is still added to
    // the list.
    guard.reset();
    if (frmHelp* v = frmHelp::loaded(p)) v->unload();
    delete frmRS::existing(p);
  }
  // Speech is observed through the clipboard: each non-empty text put there is one utterance, and
  // the empty ones are skipped. Call it before the keys under test, and clear the list after
  // moving the focus, since that may speak too.
  void listen() {
    p.talkLevel = 1;
    p.talkInterval = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }
  std::string results() const { return readBytes(d.dir.path() + QStringLiteral("/KEKKA.TXT")); }
};

TEST_F(RankWindow, MenusStartTheModes) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:項目間)"));
  EXPECT_EQ((QStringList{w->Text1->text(), w->Text2->text(), w->Text3->text(), w->Text4->text()}),
            (QStringList{"1", "3", "1", "3"}));
  EXPECT_EQ(p.opMode, OpMode::RS);
  EXPECT_EQ(QApplication::focusWidget(), w->Text1);

  // The window is not closed in between: the same pointer must show the new mode. The upper bounds
  // follow what is compared, 3 for the items and 5 for the records.
  openSpearman(p, true);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:記録間)"));
  EXPECT_EQ(w->Label2->text(), QStringLiteral("群1の記録"));
  EXPECT_EQ(w->Text2->text(), QStringLiteral("5"));
  // Between items again while the window is still open: the items mode.
  openSpearman(p, false);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:項目間)"));
  EXPECT_EQ(w->Label2->text(), QStringLiteral("群1の項目"));
}

TEST_F(RankWindow, FolderChangeSetsLabel1) {
  const QString tail = QStringLiteral("に追加出力されます.いいですね。？\rKEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡");
  QDir(d.dir.path()).mkdir(QStringLiteral("out"));
  w->Dir1->setPath(d.dir.path());
  // Highlight the new folder and leave the list.
  w->Dir1->setFocus();
  const QString out = QDir(d.dir.path()).absolutePath() + QStringLiteral("/out");
  const auto found = w->Dir1->findItems(QStringLiteral("out"), Qt::MatchEndsWith);
  ASSERT_FALSE(found.isEmpty());
  w->Dir1->setCurrentItem(found.first());
  // Highlighting alone is not what is tested here; the label is read after Tab has taken the focus
  // out of the list.
  QTest::keyClick(w->Dir1, Qt::Key_Tab);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("結果は") + out + QStringLiteral("/KEKKA.TXT") + tail);
  // The root already ends in a slash, so the label must not show a second one before the file
  // name.
  w->setFolder(QStringLiteral("/"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("結果は/KEKKA.TXT") + tail);
}

TEST_F(RankWindow, CheckBoxesByEnter) {
  listen();
  w->Check1->setFocus();
  spoken.clear();
  // A plain QCheckBox toggles on Space, so toggling on Return depends on the window's own key
  // handling.
  QTest::keyClick(w->Check1, Qt::Key_Return);
  EXPECT_TRUE(w->Check1->isChecked());
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("チェック､0排除/含めるﾁｪｯｸﾎﾞｯｸｽ"));
  QTest::keyClick(w->Check1, Qt::Key_Return);
  EXPECT_FALSE(w->Check1->isChecked());
  EXPECT_EQ(spoken.last(), QStringLiteral("ノーチェック､0排除/含めるﾁｪｯｸﾎﾞｯｸｽ"));
}

TEST_F(RankWindow, SelectionAndCaretSpeech) {
  w->Text2->setFocus();
  w->Text2->setText(QStringLiteral("123"));
  listen();
  w->Text2->setCursorPosition(0);
  const QString said = QStringLiteral("。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ");
  spoken.clear();
  // From caret 0 the keys select 1, then 12, then 1 again, with the caret at the end of the
  // selection each time. End drops the selection and must be silent, as the list has just four
  // entries. Shift+Left from there selects 3 with the caret at its beginning, which changes the
  // closing words.
  QTest::keyClick(w->Text2, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(w->Text2, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(w->Text2, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(w->Text2, Qt::Key_End);
  QTest::keyClick(w->Text2, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(spoken.join(u'|').toStdString(), QStringList({"1" + said + " ｵﾜﾘﾆ ｱﾘﾏｽ", "12" + said + " ｵﾜﾘﾆ ｱﾘﾏｽ", "1" + said + " ｵﾜﾘﾆ ｱﾘﾏｽ",
                                 "3" + said + " ﾊｼﾞﾒﾆ ｱﾘﾏｽ"}).join(u'|').toStdString());

  // Plain Right speaks the character reached in Text2, nothing in Text1.
  w->Text2->setCursorPosition(0);
  spoken.clear();
  QTest::keyClick(w->Text2, Qt::Key_Right);
  EXPECT_EQ(spoken.size(), 1);
  w->Text1->setFocus();
  w->Text1->setCursorPosition(0);
  spoken.clear();
  QTest::keyClick(w->Text1, Qt::Key_Right);
  EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(RankWindow, CtrlLAsksTheItemList) {
  // Plays the part of the item list window by writing a choice straight into the box that asked.
  // The cast is unchecked, so the target has to be a QLineEdit.
  others->onItemList = [](const ItemListRequest& r) { static_cast<QLineEdit*>(r.target)->setText(QStringLiteral("2")); };
  QLineEdit* boxes[4] = {w->Text1, w->Text2, w->Text3, w->Text4};
  for (int i = 0; i < 4; ++i) {
    boxes[i]->setFocus();
    QTest::keyClick(boxes[i], Qt::Key_L, Qt::ControlModifier);
    // Has to be fatal, because back() on an empty vector is undefined. The codes count down from
    // 90 for Text1 to 87 for Text4.
    ASSERT_EQ(others->itemLists.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(others->itemLists.back().callerCode, 90 - i);
    EXPECT_EQ(p.dlgCode, 90 - i);
    EXPECT_EQ(boxes[i]->text(), QStringLiteral("2"));
  }
}

TEST_F(RankWindow, ItemsRunSwapsAndShowsTheResults) {
  // The first group is entered backwards, 2 to 1. The run exchanges the bounds and writes them
  // back with a leading blank, while the second group, 3 to 3, needs no exchange and keeps its
  // text.
  w->Text1->setText(QStringLiteral("2"));
  w->Text2->setText(QStringLiteral("1"));
  w->Text3->setText(QStringLiteral("3"));
  w->Text4->setText(QStringLiteral("3"));
  w->Check2->setChecked(true);
  w->Command1->setFocus();
  QTest::keyClick(w->Command1, Qt::Key_Return);
  EXPECT_EQ(w->Text1->text(), QStringLiteral(" 1"));
  EXPECT_EQ(w->Text2->text(), QStringLiteral(" 2"));
  EXPECT_EQ(w->Text3->text(), QStringLiteral("3"));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(p.opMode, QString());
  const std::string file = results();
  // Searching backwards from position 0 can only match at the start, so this checks how the file
  // begins.
  EXPECT_EQ(file.rfind(sj("ｽﾍﾟｱﾏﾝ順位関係数\r\n"), 0), 0u);
  EXPECT_NE(file.find(sj("/Access Item \r\n/ 1 / 2 \r\n")), std::string::npos);
  frmHelp* v = frmHelp::loaded(p);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->windowTitle(), d.dir.path() + QStringLiteral("/KEKKA.TXT"));
  EXPECT_TRUE(v->text().contains(QStringLiteral("lo is 0 include")));
  EXPECT_TRUE(v->Command1->isEnabled());
}

TEST_F(RankWindow, RefusedBoundKeepsTheWindow) {
  // There are only three items, so 9 is out of range. The refusal has to come before the file is
  // opened, as no KEKKA.TXT may exist afterwards.
  w->Text4->setText(QStringLiteral("9"));
  w->Command1->click();
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("不適当な項目番号です"));
  EXPECT_EQ(QApplication::focusWidget(), w->Text4);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(QFile::exists(d.dir.path() + QStringLiteral("/KEKKA.TXT")));
}

TEST_F(RankWindow, RecordsModeRunsBetweenRecords) {
  openSpearman(p, true);
  // Set again after the second opening, so that the results are looked for in the folder the run
  // writes to.
  w->setFolder(d.dir.path());
  w->Text1->setText(QStringLiteral("1"));
  w->Text2->setText(QStringLiteral("1"));
  w->Text3->setText(QStringLiteral("2"));
  w->Text4->setText(QStringLiteral("2"));
  w->Command1->click();
  EXPECT_NE(results().find(sj("/Access 記録 \r\n/ 1 \r\n/Access another 記録 \r\n/ 2 \r\n")), std::string::npos);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(RankWindow, CancelDuringARun) {
  w->Text1->setText(QStringLiteral("1"));
  w->Text2->setText(QStringLiteral("2"));
  w->Text3->setText(QStringLiteral("2"));
  w->Text4->setText(QStringLiteral("3"));
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 1;
  p.store.rangeLastREC = 5;
  int pumps = 0;
  // The hook runs inside the click on Command1 below, so its own clicks reach a window that is
  // still busy. The first step passes untouched, which lets one pair be completed.
  d.events->step = [&] {
    // Between the first and the second pair: a second 実行 beeps, ｷｬﾝｾﾙ
    // ends the run before the next pair.
    if (++pumps != 2) return;
    // Cleared so that the next check counts only the beep of the refused second start.
    d.beeps = 0;
    w->Command1->click();
    EXPECT_EQ(d.beeps, 1);
    w->Command2->click();
  };
  w->Command1->click();
  // The count staying at 2 shows that no further step was taken after the cancel.
  EXPECT_EQ(pumps, 2);
  EXPECT_EQ(p.opMode, OpMode::BREAK);
  EXPECT_EQ(main->refreshes, std::vector<int>{2});
  // The window is hidden but not destroyed, so the pointer can still be asked whether a run is
  // active.
  EXPECT_EQ(frmRS::existing(p), w);
  EXPECT_FALSE(w->isVisible());
  const std::string tail = sj("  CR= 1.5 \r\n強制終了!!\r\n");
  const std::string file = results();
  // The sizes are unsigned: with a shorter file the subtraction would wrap and substr would throw.
  ASSERT_GT(file.size(), tail.size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
  EXPECT_FALSE(w->running());
}

}  // namespace
}  // namespace vok::test
