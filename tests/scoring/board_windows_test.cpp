// The board save and read windows by real keys and clicks over a folder of
// boards beside the data file (data.txt, so its boards are data.000 ...),
// and a board read into the scoring board and run.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "files/ModalAnswers.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/FileLists.h"
#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "scoring/BoardFile.h"
#include "scoring/ScoringMenus.h"
#include "scoring/frmSAITEN.h"
#include "scoring/frmSBHOZ.h"
#include "scoring/frmSBread.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

const char* const kBoard = "期末\r\n4\r\n5\r\n\r\n\r\n1\r\nA\r\n10\r\n2\r\nB\r\n5\r\n";

class BoardWindows : public MainWindowTest {
 protected:
  QString keptDir = QDir::currentPath();
  void SetUp() override {
    MainWindowTest::SetUp();
    installScoringWindows(p);
    open({4, 2, 2, 2, 4, 4, 8, 2}, {"P1  A B C ", "P2  B B C ", "P3  A   X "}, {},
         {"ID", "q1", "q2", "q3", "raw", "Z", "z", "lv"});
    for (const char* name : {"data.000", "英語.002", "a.b.000"}) writeBytes(tp.path(QString::fromUtf8(name)), sj(kBoard));
    writeBytes(tp.path(QStringLiteral("data.001")), "cut\r\n4\r\n\r\n\r\n\r\n1\r\nA\r\n");
    // The program's current folder is the data file's.
    QDir::setCurrent(tp.dir.path());
  }
  void TearDown() override {
    QDir::setCurrent(keptDir);
    delete frmSAITEN::existing(p);
    MainWindowTest::TearDown();
  }
  QStringList entries(QListWidget* l) {
    QStringList out;
    for (int k = 0; k < l->count(); ++k) out << l->item(k)->text();
    return out;
  }
  void click(QListWidget* l, const QString& entry) {
    const auto found = l->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QRect r = l->visualItemRect(found[0]);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
  }
  template <class W>
  void showOn(W& w) {
    w.setFolder(tp.dir.path());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  }
};

TEST_F(BoardWindows, ReadWindowChoosesByListAndName) {
  std::vector<Board> read;
  frmSBread w(p, [&read](const Board& b) { read.push_back(b); });
  showOn(w);
  const QString folder = QDir(tp.dir.path()).absolutePath();
  EXPECT_EQ(entries(w.File1), (QStringList{QStringLiteral("a.b.000"), QStringLiteral("data.000"), QStringLiteral("data.001"),
                                           QStringLiteral("英語.002")}));
  EXPECT_EQ(w.Text1->text(), QString());
  EXPECT_EQ(QApplication::focusWidget(), w.File1);

  // 読込 at once: no digits.
  w.Command1->click();
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0], std::make_pair(QStringLiteral("採点盤ﾌｧｲﾙでは無いようです"), QStringLiteral("採点盤ﾃﾞｰﾀ読み込みｴﾗ-)")));

  // A board of another data file: its base, its digits, the list narrowed.
  click(w.File1, QStringLiteral("英語.002"));
  EXPECT_EQ(w.Text2->text(), folder + QStringLiteral("/英語."));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("002"));
  EXPECT_EQ(entries(w.File1), QStringList{QStringLiteral("英語.002")});

  // Two points: the base up to the first, the rest is no three digits.
  w.File1->setPattern(QStringLiteral("*.0??"));
  click(w.File1, QStringLiteral("a.b.000"));
  EXPECT_EQ(w.Text2->text(), folder + QStringLiteral("/a."));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("b.000"));
  ASSERT_EQ(tp.messages.size(), 2u);
  EXPECT_EQ(tp.messages[1], std::make_pair(QStringLiteral("採点盤ﾌｧｲﾙではないようです"), QStringLiteral("採点盤ﾃﾞｰﾀ読み込みｴﾗ-")));

  // The name box read out by the describe key.
  p.talkLevel = 1;
  w.Text2->setFocus();
  w.Text2->end(false);
  spoken.clear();
  key(Qt::Key_PageDown, Qt::ShiftModifier, w.Text2);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.back().startsWith(folder + QStringLiteral("/a.採点盤ﾌｧｲﾙ名を拡張し無し、で入れてください。")))
      << spoken.back().toStdString();
  p.talkLevel = 0;

  // Deleting the base leaves the folder, with a beep.
  w.Text2->setFocus();
  w.Text2->end(false);
  beeps = 0;
  key(Qt::Key_Backspace, Qt::NoModifier, w.Text2);
  key(Qt::Key_Backspace, Qt::NoModifier, w.Text2);
  EXPECT_EQ(w.Text2->text(), folder + u'/');
  EXPECT_EQ(beeps, 1);

  // A file cut inside a question is refused and nothing is handed over.
  w.Text2->setText(folder + QStringLiteral("/data."));
  w.Text1->setText(QStringLiteral("001"));
  w.Command1->click();
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("採点盤ではない可能性有り"), QStringLiteral("採点盤ﾃﾞｰﾀ読み込みｴﾗ-")));
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(w.isVisible());

  w.Text1->setText(QStringLiteral("000"));
  key(Qt::Key_Return, Qt::NoModifier, w.Text1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, QStringLiteral("期末"));
  EXPECT_FALSE(w.isVisible());
}

// The data file's folder is not the current one: the folder change chooses
// no entry, and a click on any entry, the first or the one already current
// included, takes its digits.
TEST_F(BoardWindows, ReadWindowAfterAFolderChangeReadsTheBoardClicked) {
  const QString folder = QDir(tp.dir.path()).absolutePath();
  QDir(folder).mkdir(QStringLiteral("one"));
  QDir(folder).mkdir(QStringLiteral("elsewhere"));
  writeBytes(folder + QStringLiteral("/one/data.001"), sj(kBoard));
  QDir::setCurrent(folder + QStringLiteral("/elsewhere"));
  std::vector<Board> read;
  frmSBread w(p, [&read](const Board& b) { read.push_back(b); });
  w.setFolder(folder + QStringLiteral("/one"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  EXPECT_EQ(entries(w.File1), QStringList{QStringLiteral("data.001")});
  EXPECT_TRUE(w.File1->selectedItems().isEmpty());
  EXPECT_EQ(w.Text1->text(), QStringLiteral("000"));

  click(w.File1, QStringLiteral("data.001"));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("001"));
  // Typed over, then the same entry clicked again: its digits come back.
  w.Text1->setText(QStringLiteral("000"));
  click(w.File1, QStringLiteral("data.001"));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("001"));
  EXPECT_TRUE(tp.messages.empty());
  w.Command1->click();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, QStringLiteral("期末"));
}

TEST_F(BoardWindows, AFailedReadLeavesTheScoringBoardAsItWas) {
  f->menuAction(QStringLiteral("mnuSAITEN"))->trigger();
  frmSAITEN* s = frmSAITEN::existing(p);
  ASSERT_NE(s, nullptr);
  s->Text2->setText(QStringLiteral("7"));
  s->setCell(1, 1, QStringLiteral("3"));
  whenModal<frmSBread>([](frmSBread* w) {
    w->Text1->setText(QStringLiteral("001"));
    w->Command1->click();
    w->Command2->click();
  });
  s->Command3->click();
  EXPECT_EQ(s->Text2->text(), QStringLiteral("7"));
  EXPECT_EQ(s->Text6->text(), QString());
  EXPECT_EQ(s->cell(1, 1), QStringLiteral("3"));
  EXPECT_FALSE(s->Command1->isEnabled());

  // A whole board: the boxes, one grid row per question with the item
  // names, and the run button ready; the run scores with it.
  whenModal<frmSBread>([](frmSBread* w) {
    w->Text1->setText(QStringLiteral("000"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
  });
  s->Command3->click();
  EXPECT_EQ(s->Text6->text(), QStringLiteral("期末"));
  EXPECT_EQ(s->Text3->text(), QStringLiteral("5"));
  EXPECT_EQ(s->rows(), 3);
  EXPECT_EQ(s->cell(2, 0), QStringLiteral(" 2"));
  EXPECT_EQ(s->cell(2, 2), QStringLiteral("q2"));
  EXPECT_TRUE(s->Command1->isEnabled());
  EXPECT_EQ(s->focusWidget(), s->Command1);
  setPrintBackend(p, std::make_shared<RecordingPrintBackend>());
  s->Option2->setChecked(true);  // no statistics window to answer
  s->Command1->click();
  EXPECT_EQ(trimHalfBlanks(getItemR(p, 1, 4)), QStringLiteral("15"));
  EXPECT_EQ(trimHalfBlanks(getItemR(p, 3, 4)), QStringLiteral("10"));
}

TEST_F(BoardWindows, SaveWindow) {
  Board b{QStringLiteral("b"), QStringLiteral("4"), {}, {}, {}, {{QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("2")}}};
  const QString folder = QDir(tp.dir.path()).absolutePath();
  {
    frmSBHOZ w(p, b);
    showOn(w);
    EXPECT_EQ(w.Label2->text(), folder + QStringLiteral("/data."));
    EXPECT_EQ(entries(w.File1), (QStringList{QStringLiteral("data.000"), QStringLiteral("data.001")}));
    EXPECT_EQ(QApplication::focusWidget(), w.Command1);
    for (const char* bad : {"12", "0012", "1a2", "１２３"}) {
      w.Text1->setText(QString::fromUtf8(bad));
      beeps = 0;
      w.Command1->click();
      EXPECT_EQ(beeps, 1) << bad;
      EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("数字以外の文字が使われています。001の様に指定して下さい"),
                                                   QStringLiteral("採点盤ﾌｧｲﾙ名の不正")));
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/data.012")));
    // Picking a board takes its digits; the save replaces it.
    click(w.File1, QStringLiteral("data.001"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("001"));
    w.Command1->click();
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_EQ(readBytes(folder + QStringLiteral("/data.001")), "b\r\n4\r\n\r\n\r\n\r\n1\r\nA\r\n2\r\n");
  {
    // The last save's digits come back in its folder; another folder "000".
    frmSBHOZ w(p, b);
    showOn(w);
    EXPECT_EQ(w.Text1->text(), QStringLiteral("001"));
    QDir(folder).mkdir(QStringLiteral("sub"));
    w.setFolder(folder + QStringLiteral("/sub"));
    EXPECT_EQ(w.Text1->text(), QStringLiteral("000"));
    EXPECT_EQ(w.Label2->text(), folder + QStringLiteral("/sub/data."));
    // A board that cannot be written is said; the window stays.
    setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameData ? EIO : 0; });
    w.Command1->click();
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(tp.messages.back().first, folder + QStringLiteral("/sub/data.000 に採点盤を書き込めませんでした。"
                                                                "ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。"));
    EXPECT_TRUE(w.isVisible());
    w.Command2->click();
  }
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/sub/data.000")));
}

// The opening puts the focus on 保存 and announces it, wherever the focus
// was as the window appeared.
TEST_F(BoardWindows, SaveWindowAnnouncesSaveAtItsOpening) {
  p.talkLevel = 1;
  frmSBHOZ w(p, Board{});
  w.setFolder(tp.dir.path());
  w.Text1->setFocus();
  spoken.clear();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), w.Command1);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.back().startsWith(QStringLiteral("保存こまんどぼたん。") + QDir(tp.dir.path()).absolutePath() +
                                       QStringLiteral("/data.000。")))
      << spoken.back().toStdString();
}

TEST_F(BoardWindows, FolderChangeIsAnnounced) {
  p.talkLevel = 1;
  QDir(tp.dir.path()).mkdir(QStringLiteral("empty"));
  frmSBHOZ w(p, Board{});
  showOn(w);
  w.Dir1->setFocus();
  spoken.clear();
  const QString folder = QDir(tp.dir.path()).absolutePath();
  w.setFolder(folder + QStringLiteral("/empty"));
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), folder + QStringLiteral("/emptyにﾌｫﾙﾀﾞが変更されました.ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  w.setFolder(folder);
  EXPECT_EQ(spoken.back(), folder + QStringLiteral("にﾌｫﾙﾀﾞが変更されました.data.000等があります､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  // An empty file list says so when it gets the focus.
  w.setFolder(folder + QStringLiteral("/empty"));
  w.File1->setFocus();
  EXPECT_EQ(spoken.back(),
            QStringLiteral("ファイル現在のﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありませんﾌｫﾙﾀﾞを変更してください､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
  // Nothing at level 0.
  w.Dir1->setFocus();
  w.setFolder(folder);
  p.talkLevel = 0;
  spoken.clear();
  w.setFolder(folder + QStringLiteral("/empty"));
  EXPECT_TRUE(spoken.isEmpty());
}

}  // namespace
}  // namespace vok::test
