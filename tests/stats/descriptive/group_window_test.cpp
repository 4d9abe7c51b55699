// The group statistics window and the repeat window by real keys: the menu
// entry's texts, the label the folder window writes, a report from Enter,
// ｷｬﾝｾﾙ in the series modes, and the repeat window's interval.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "speech/TextViewer.h"
#include "stats/ResultsFile.h"
#include "stats/StatsMenus.h"
#include "stats/descriptive/FrmRepeat.h"
#include "editing/MDIForm1.h"
#include "mainwindow/Form1.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/descriptive/frmMDIST.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

class GroupWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  QStringList spoken;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    d = std::make_unique<Doc>(std::vector<int>{3, 3, 3},
                              std::vector<std::vector<std::string>>{{"1", "1", "4"}, {"2", "1", "6"}, {"3", "2", "9"}});
    p = &d->p;
    fakeOutside(*p).clock = [this] { return now; };
    p->store.curItem = 2;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }
  void TearDown() override {
    guard.reset();
    MDIForm1::unload(*p, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    groupDistSet(*p) = {};
    delete frmCDMES::existing(*p);
    delete frmOUTF::existing(*p);
  }
};

TEST_F(GroupWindow, MenuTextsAndFolderLabel) {
  p->opMode = OpMode::RP;
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(w);
  EXPECT_TRUE(p->opMode.isEmpty());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("群別平均値の計算"));
  EXPECT_TRUE(w->Label1->text().contains(resultsFilePath(frmOUTF::folder(*p)) + QStringLiteral("に追加出力されます.")));
  QDir(d->dir.path()).mkdir(QStringLiteral("out"));
  frmOUTF::instance(*p)->setFolder(d->dir.path() + QStringLiteral("/out"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("結果は") + QDir(d->dir.path()).absolutePath() +
                                   QStringLiteral("/out/KEKKA.TXTに追加出力されます.いいですね。？\rKEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡"));
}

TEST_F(GroupWindow, OpensDirectlyUnderTheMainWindow) {
  Form1* main = Form1::instance(*p);
  main->move(40, 30);
  main->show();
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->frameGeometry().top(), main->frameGeometry().bottom() + 1);
  EXPECT_EQ(w->frameGeometry().left(), main->frameGeometry().left());
  delete main;
}

TEST_F(GroupWindow, ReportFromEnterWithSpeechOff) {
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  frmOUTF::instance(*p)->setFolder(d->dir.path());
  d->tinAnswers = {QStringLiteral("1")};
  QTest::keyClick(w->Command3, Qt::Key_Return);
  const QString path = d->dir.path() + QStringLiteral("/KEKKA.TXT");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_NE(readBytes(path).find(sj("群分割ﾃﾞｰﾀ項目 1:item1")), std::string::npos);
  EXPECT_EQ(p->store.outPath, path);
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(w->handOvers().size(), 1u);
  EXPECT_EQ(w->handOvers()[0].dblParm[0], 2);
  // Without speech the charts stay open in their parent.
  ASSERT_TRUE(MDIForm1::current(*p));
  EXPECT_TRUE(MDIForm1::current(*p)->isVisible());
  EXPECT_EQ(MDIForm1::current(*p)->windowTitle(), QStringLiteral("項目 2:item2"));
  ASSERT_TRUE(groupDistSet(*p).distWin[2]);
  EXPECT_EQ(groupDistSet(*p).distWin[2]->windowTitle(), QStringLiteral("群 2の分布"));
}

// On a file without records the report is refused: no empty charts'
// parent is left, and the focus is back in the main window's input box.
TEST_F(GroupWindow, NoDataLeavesNoEmptyWindow) {
  TearDown();
  d = std::make_unique<Doc>(std::vector<int>{3, 3, 3}, std::vector<std::vector<std::string>>{});
  p = &d->p;
  guard = std::make_unique<QObject>();
  auto* mw = install(p->mainWindow, std::make_unique<RecordingMainWindow>(*p));
  p->store.curItem = 2;
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  frmOUTF::instance(*p)->setFolder(d->dir.path());
  d->tinAnswers = {QStringLiteral("1")};
  QTest::keyClick(w->Command3, Qt::Key_Return);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0], std::make_pair(QStringLiteral("no data "), QStringLiteral("群別平均値")));
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(MDIForm1::current(*p));
  EXPECT_EQ(mw->inputFocus, 1);
}

// With speech the report ends in the repeat window and then the viewer,
// both by keys: the viewer's hint is heard alone, its arrows read the lines
// of the results file, Esc closes it and not the graphs, which come forward
// to the keyboard, named.
TEST_F(GroupWindow, WithSpeechTheViewerClosesAloneAndTheGraphsComeForward) {
  p->talkLevel = 1;
  fakeOutside(*p).clock = [this] { return now += 1; };
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  frmOUTF::instance(*p)->setFolder(d->dir.path());
  d->tinAnswers = {QStringLiteral("1")};
  QStringList modals, heard;
  bool graphsOpen = false;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isActiveWindow() || modals.contains(QString::fromLatin1(m->metaObject()->className()))) return;
    modals << QString::fromLatin1(m->metaObject()->className());
    if (auto* v = qobject_cast<frmHelp*>(m)) {
      heard << spoken.join(u'|');
      spoken.clear();
      QTest::keyClick(v->RichTextBox1, Qt::Key_Down);
      heard << spoken.join(u'|');
      graphsOpen = groupDistSet(*p).distWin[2] && groupDistSet(*p).distWin[2]->isVisible();
      spoken.clear();
    }
    QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Escape);
  });
  keys.start(10);
  spoken.clear();
  QTest::keyClick(w->Command3, Qt::Key_Return);
  keys.stop();
  EXPECT_EQ(modals, (QStringList{QStringLiteral("vok::FrmRepeat"), QStringLiteral("vok::frmHelp")}));
  const QStringList lines = sjisToText(readBytes(p->store.outPath)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(heard.size(), 2);
  EXPECT_TRUE(heard[0].endsWith(QStringLiteral(
      "ｸﾞﾙｰﾌﾟ別集計終了！結果ﾌｧｲﾙが表示されています.矢印ｷｰ操作で範囲部が読まれます。escで終了します")))
      << heard[0].toStdString();
  EXPECT_EQ(heard[1], lines.value(1));
  EXPECT_TRUE(graphsOpen);
  // The graphs stay after the viewer, and their parent has the keyboard.
  MDIForm1* m = MDIForm1::current(*p);
  ASSERT_TRUE(m);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m, test::kWaitMs));
  EXPECT_EQ(m->area()->activeSubWindow()->widget(), groupDistSet(*p).distWin[1].data());
  EXPECT_EQ(spoken.join(u'|'), QStringLiteral("項目 2:item2､群 1の分布"));
}

// The run's end is heard though its results box is closed (by Esc) within
// the speech interval of what was said before: it waits for the interval,
// and the viewer, which says nothing of its own, is where it is heard.
TEST_F(GroupWindow, TheRunsEndIsHeardThoughItsBoxIsClosedWithinTheInterval) {
  p->talkLevel = 1;
  p->talkInterval = 1;
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  frmOUTF::instance(*p)->setFolder(d->dir.path());
  d->tinAnswers = {QStringLiteral("1")};
  const QString end = QStringLiteral("ｸﾞﾙｰﾌﾟ別集計終了！");
  bool inViewer = false, heard = false;
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (inViewer || !m || !m->isActiveWindow()) return;
    if (auto* v = qobject_cast<frmHelp*>(m)) {
      inViewer = true;
      now += 1.5;  // the interval runs out while the viewer is up
      heard = QTest::qWaitFor([&] { return spoken.join(u'|').contains(end); }, test::kWaitMs);
      QTest::keyClick(v->RichTextBox1, Qt::Key_Escape);
      return;
    }
    // The results box closed at once, the clock standing.
    QTest::keyClick(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Escape);
  });
  keys.start(10);
  QTest::keyClick(w->Command3, Qt::Key_Return);
  keys.stop();
  EXPECT_TRUE(inViewer);
  EXPECT_TRUE(heard) << spoken.join(u'|').toStdString();
}

TEST_F(GroupWindow, CancelStopsOnlyASeries) {
  struct Case {
    QString mode, after;
  };
  const Case cases[] = {{QString(), QString()}, {OpMode::MLINE, OpMode::BREAK}, {OpMode::MLINE2, OpMode::BREAK}, {OpMode::RP, OpMode::RP}};
  for (const Case& c : cases) {
    frmCDMES* w = frmCDMES::instance(*p);
    w->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    p->opMode = c.mode;
    QTest::keyClick(w->Command3, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(p->opMode, c.after) << c.mode.toStdString();
  }
}

// As the work starts, the focus leaves 実行 straight for ｷｬﾝｾﾙ, the one
// button left on: the folder button going off with it is never named.
TEST_F(GroupWindow, WorkTakesTheFocusStraightToCancel) {
  fakeOutside(*p).clock = [this] { return now += 1; };
  p->talkLevel = 1;
  mnuGMEAN_Click(*p);
  frmCDMES* w = frmCDMES::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  ASSERT_EQ(QApplication::focusWidget(), w->Command3);
  ASSERT_TRUE(w->Command1->isEnabled());
  spoken.clear();
  w->workStart();
  EXPECT_EQ(QApplication::focusWidget(), w->Command2);
  EXPECT_EQ(spoken, QStringList{QStringLiteral("ｷｬﾝｾﾙ(ESC)ｺﾏﾝﾄﾞﾎﾞﾀﾝ")});
  w->workEnd();
}

// The repeat window comes up just after the run said its words: it holds
// the keyboard, so it is heard once the speech interval allows, not dropped
// by it.
TEST_F(GroupWindow, TheRepeatWindowIsHeardOnceTheIntervalAllows) {
  p->talkLevel = 1;
  p->talkInterval = 1;
  p->lastTalkTime = now;  // «計算中．．．» just now
  p->dlgResult = QStringLiteral("ｸﾞﾙｰﾌﾟ 1のデータ数は、 2");
  FrmRepeat w(*p);
  spoken.clear();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  settle();
  EXPECT_TRUE(spoken.isEmpty()) << spoken.join(u'|').toStdString();
  now += 1.1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, test::kWaitMs)) << "the window was never heard";
  EXPECT_TRUE(spoken.value(0).contains(QStringLiteral("再読み上げ(CR)"))) << spoken.join(u'|').toStdString();
}

TEST_F(GroupWindow, RepeatWindowInterval) {
  p->talkLevel = 1;
  p->talkInterval = 5;
  p->lastTalkTime = now;
  p->dlgResult = QStringLiteral("ｸﾞﾙｰﾌﾟ 1のデータ数は、 2");
  FrmRepeat w(*p);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  spoken.clear();
  now += 3;
  QTest::keyClick(w.Command1, Qt::Key_Return);
  EXPECT_FALSE(spoken.contains(p->dlgResult));
  now += 3;
  QTest::keyClick(w.Command1, Qt::Key_Return);
  EXPECT_EQ(spoken.count(p->dlgResult), 1);
  // Interval 0: every press speaks.
  p->talkInterval = 0;
  for (int i = 0; i < 2; ++i) {
    now += 0.5;
    QTest::keyClick(w.Command1, Qt::Key_Return);
  }
  EXPECT_EQ(spoken.count(p->dlgResult), 3);
  // Esc clears the summary and closes.
  QTest::keyClick(w.Command1, Qt::Key_Escape);
  EXPECT_TRUE(p->dlgResult.isEmpty());
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace vok::test
