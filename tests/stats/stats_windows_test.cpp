// The results folder window and the correlation window by real events:
// the folder list's keys, the label the folder change writes, the marks of
// the grid by keypad and mouse, and a Pearson run from 実行.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/FileLists.h"
#include "platform/SpeechEngine.h"
#include "speech/TextViewer.h"
#include "stats/correlation/frmRP.h"
#include "stats/ResultsFile.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

class StatsWindows : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  QStringList spoken;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    // Items 0..3: id, three values; item 3 named 氏名.
    std::vector<std::vector<std::string>> recs;
    for (int r = 1; r <= 4; ++r)
      recs.push_back({std::to_string(r), std::to_string(r), std::to_string(2 * r), std::to_string(r % 2 + 1)});
    d = std::make_unique<Doc>(std::vector<int>{3, 3, 3, 3}, recs);
    p = &d->p;
    fakeOutside(*p).clock = [this] { return now += 1; };
    p->store.layout.itemName[3] = QStringLiteral("氏名");
    p->talkLevel = 1;
    p->speechEngine = std::make_shared<RecordingSpeechEngine>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
    QDir(d->dir.path()).mkdir(QStringLiteral("out"));
    QDir(d->dir.path()).mkdir(QStringLiteral("zz"));
  }
  void TearDown() override {
    guard.reset();
    delete frmRP::existing(*p);
    delete frmOUTF::existing(*p);
    if (frmHelp* h = frmHelp::loaded(*p)) h->unload();
  }
  QString appFolder() const { return QDir(d->dir.path()).absolutePath(); }
  // The folder list's row of a sub-folder.
  int rowOf(FolderList* l, const QString& name) {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text().trimmed() == name || l->item(i)->text().endsWith(name)) return i;
    return -1;
  }
};

TEST_F(StatsWindows, FolderWindowDefaultsWithoutOpening) {
  EXPECT_EQ(resultsFilePath(frmOUTF::folder(*p)), resultsFilePath(p->appDir));
  EXPECT_FALSE(frmOUTF::fresh(*p));
}

// Arrows move only the highlight, Enter opens, leaving the list commits; the
// change writes the correlation window's label in its modes.
TEST_F(StatsWindows, FolderListKeys) {
  p->opMode = OpMode::RP;
  frmRP* rp = frmRP::instance(*p);
  EXPECT_EQ(rp->Label4->text(), appFolder() + QStringLiteral("/KEKKA.TXT"));
  frmOUTF::showFor(*p);
  frmOUTF* w = frmOUTF::existing(*p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("KEKKA.txtのﾃﾞﾚｸﾄﾘ"));
  w->Dir1->setFocus();
  const int out = rowOf(w->Dir1, QStringLiteral("out"));
  ASSERT_GE(out, 0);
  w->Dir1->setCurrentRow(out - 1);
  QTest::keyClick(w->Dir1, Qt::Key_Down);
  EXPECT_EQ(w->Dir1->path(), appFolder());
  QTest::keyClick(w->Dir1, Qt::Key_Return);
  EXPECT_EQ(w->Dir1->path(), appFolder() + QStringLiteral("/out"));
  EXPECT_EQ(rp->Label4->text(), appFolder() + QStringLiteral("/out/KEKKA.TXT"));

  // In the U-test's mode the label stays; leaving the list commits.
  p->opMode = OpMode::UTEST;
  w->Dir1->setCurrentRow(0);
  const QString target = w->Dir1->highlighted();
  w->Check1->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w->Dir1->path(), QDir(target).absolutePath());
  EXPECT_EQ(rp->Label4->text(), appFolder() + QStringLiteral("/out/KEKKA.TXT"));

  // 新規 by Enter, then 戻る(esc) hides and keeps the choice.
  spoken.clear();
  QTest::keyClick(w->Check1, Qt::Key_Return);
  EXPECT_TRUE(w->Check1->isChecked());
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), QStringLiteral("チェック､新規ﾁｪｯｸﾎﾞｯｸｽ"));
  QTest::keyClick(w->Check1, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(frmOUTF::fresh(*p));
  EXPECT_EQ(frmOUTF::folder(*p), QDir(target).absolutePath());
  // Unloaded by the requester: the defaults again.
  frmOUTF::unloadIfLoaded(*p);
  EXPECT_FALSE(frmOUTF::fresh(*p));
  EXPECT_EQ(frmOUTF::folder(*p), appFolder());
}

TEST_F(StatsWindows, GridMarksByKeypadAndMouse) {
  p->opMode = OpMode::RP;
  frmRP* rp = frmRP::instance(*p);
  rp->showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rp, test::kWaitMs));
  QTableWidget* g = rp->Grid1;
  ASSERT_EQ(g->rowCount(), 4);
  EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral(" 0:item0"));
  EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral(" 3:氏名"));
  EXPECT_EQ(g->currentRow(), 0);
  g->setFocus();
  QApplication::processEvents();

  struct Step {
    const char* name;
    std::function<void()> act;
    int row;
    const char* mark;
    const char* said;  // "" when nothing new is said
    int messages;
    const char* released = "";  // the row read at the key's release
  };
  const auto key = [g](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [g, k, m] { QTest::keyClick(g, k, m); };
  };
  const auto click = [g](int row, Qt::MouseButton b) {
    return [g, row, b] {
      const QRect r = g->visualItemRect(g->item(row, 1));
      QTest::mouseClick(g->viewport(), b, Qt::NoModifier, r.center());
    };
  };
  const Step steps[] = {
      {"keypad 1 marks", key(Qt::Key_1, Qt::KeypadModifier), 0, "1", "1 指定", 0, " 0:item0１　指定ずみ。"},
      {"keypad 1 again clears", key(Qt::Key_1, Qt::KeypadModifier), 0, "", "指定解除", 0, " 0:item0指定ﾅｼ。"},
      {"the main keyboard's 1 does nothing", key(Qt::Key_1), 0, "", "", 0, " 0:item0指定ﾅｼ。"},
      {"keypad 2 refused unticked", key(Qt::Key_2, Qt::KeypadModifier), 0, "", "", 1},
      {"right click refused unticked", click(1, Qt::RightButton), 1, "", "", 2},
      {"down speaks the row", key(Qt::Key_Down), 2, "",
       " 2:item2指定ﾅｼ。上下矢印でｺｳﾓｸを移動して､ぐん１指定　ﾉ　場合　１、ぐん２指定の場合は　２　を、指定しない時は　もう一度　なにかﾉ　ｷｰを叩いてください､ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ", 2},
      {"ticked: right click marks 2", [rp, g, click] { rp->Check1->setChecked(true); g->setFocus(); click(2, Qt::RightButton)(); }, 2, "2", "２　指定", 2},
      {"a left click clears a 2", click(2, Qt::LeftButton), 2, "", "指定解除", 2},
      {"a left click marks 1", click(3, Qt::LeftButton), 3, "1", "１　指定", 2},
  };
  d->beeps = 0;
  int beeps = 0;
  for (const Step& s : steps) {
    spoken.clear();
    s.act();
    EXPECT_EQ(g->currentRow(), s.row) << s.name;
    EXPECT_EQ(g->item(s.row, 0)->text(), QString::fromUtf8(s.mark)) << s.name;
    if (*s.said) {
      ASSERT_FALSE(spoken.isEmpty()) << s.name;
      if (*s.released)
        EXPECT_TRUE(spoken.contains(QString::fromUtf8(s.said))) << s.name;
      else
        EXPECT_EQ(spoken.back(), QString::fromUtf8(s.said)) << s.name;
    }
    if (*s.released) {
      ASSERT_FALSE(spoken.isEmpty()) << s.name;
      EXPECT_TRUE(spoken.back().startsWith(QString::fromUtf8(s.released))) << s.name << " " << spoken.back().toStdString();
      EXPECT_TRUE(spoken.back().endsWith(QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"))) << s.name;
    }
    EXPECT_EQ(static_cast<int>(d->messages.size()), s.messages) << s.name;
    if (s.messages > 0 && static_cast<int>(d->messages.size()) == s.messages) {
      EXPECT_EQ(d->messages.back().second, QStringLiteral("注意")) << s.name;
    }
    if (s.messages > beeps) {
      EXPECT_EQ(d->beeps, s.messages) << s.name;
      beeps = s.messages;
    }
  }
  EXPECT_EQ(rp->marks(), (std::vector<int>{0, 0, 0, 1}));
}

// Tab and Shift+Tab leave the item grid from any row for the options and
// the buttons, each announced, and come round to the grid again: a group 1
// x group 2 correlation is made by keyboard alone.
TEST_F(StatsWindows, TabLeavesTheGridForEveryControl) {
  p->opMode = OpMode::RP;
  frmRP* rp = frmRP::instance(*p);
  rp->showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rp, test::kWaitMs));
  QTableWidget* g = rp->Grid1;
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Down);
  QTest::keyClick(g, Qt::Key_Down);
  ASSERT_EQ(g->currentRow(), 2);
  struct Stop {
    QWidget* control;
    const char* heard;
  };
  const Stop cycle[] = {{rp->Check1, "ﾁｪｯｸﾎﾞｯｸｽ"}, {rp->Check2, "ﾁｪｯｸﾎﾞｯｸｽ"},  {rp->Command1, "ｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
                        {rp->Command2, "ｺﾏﾝﾄﾞﾎﾞﾀﾝ"}, {rp->Command3, "ｺﾏﾝﾄﾞﾎﾞﾀﾝ"}, {g, "項目指定グリッドコントロール"}};
  for (const bool back : {false, true}) {
    for (size_t i = 0; i < std::size(cycle); ++i) {
      const Stop& s = back ? cycle[(std::size(cycle) * 2 - 2 - i) % std::size(cycle)] : cycle[i];
      spoken.clear();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), s.control) << (back ? "back " : "") << i;
      ASSERT_FALSE(spoken.isEmpty()) << i;
      EXPECT_TRUE(spoken.join(u' ').contains(QString::fromUtf8(s.heard))) << i << " " << spoken.join(u' ').toStdString();
    }
    EXPECT_EQ(g->currentRow(), 2);  // the grid's cell stayed where it was
  }
  // Check1 ticked by keyboard, then group 2 marked in the grid.
  rp->Check1->setFocus();
  QTest::keyClick(rp->Check1, Qt::Key_Space);
  EXPECT_TRUE(rp->Check1->isChecked());
  g->setFocus();
  QTest::keyClick(g, Qt::Key_2, Qt::KeypadModifier);
  EXPECT_EQ(rp->marks(), (std::vector<int>{0, 0, 2, 0}));
}

// 実行 in "RP": the report written to the chosen folder, both windows
// unloaded, the viewer showing the file.
TEST_F(StatsWindows, RunFromTheWindow) {
  p->opMode = OpMode::RP;
  frmRP* rp = frmRP::instance(*p);
  rp->Grid1->item(1, 0)->setText(QStringLiteral("1"));
  rp->Grid1->item(2, 0)->setText(QStringLiteral("1"));
  frmOUTF::instance(*p)->setFolder(appFolder() + QStringLiteral("/out"));
  rp->showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rp, test::kWaitMs));
  QTest::keyClick(rp->Command1, Qt::Key_Return);
  const std::string report = readBytes(appFolder() + QStringLiteral("/out/KEKKA.TXT"));
  EXPECT_NE(report.find("[Item 1/2] ***** (n=4)\r\n 1 , 2 , 4 , 1 \r\n"), std::string::npos);
  EXPECT_NE(report.find("9999\r\nRECORD 1 - 4 \r\n"), std::string::npos);
  EXPECT_FALSE(rp->loaded());
  EXPECT_FALSE(frmOUTF::existing(*p)->loaded());
  EXPECT_TRUE(p->opMode.isEmpty());
  EXPECT_EQ(p->store.outPath, appFolder() + QStringLiteral("/out/KEKKA.TXT"));
  frmHelp* viewer = frmHelp::loaded(*p);
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->text().contains(QStringLiteral("RECORD 1 - 4")));
}

// 実行 in "CROS": the blocks appended to the chosen folder's file, the
// progress spoken, the windows and the viewer closed, no report shown.
TEST_F(StatsWindows, CrossTabulationFromTheWindow) {
  p->opMode = OpMode::CROS;
  frmRP* rp = frmRP::instance(*p);
  rp->Grid1->item(1, 0)->setText(QStringLiteral("1"));
  rp->Grid1->item(3, 0)->setText(QStringLiteral("1"));
  frmOUTF::instance(*p)->setFolder(appFolder() + QStringLiteral("/out"));
  rp->showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(rp, test::kWaitMs));
  spoken.clear();
  QTest::keyClick(rp->Command1, Qt::Key_Return);
  const std::string report = readBytes(appFolder() + QStringLiteral("/out/KEKKA.TXT"));
  EXPECT_EQ(report.find(sj("クロス集計\r\n")), 0u);
  EXPECT_NE(report.find(sj("■ 1:item1× 3:氏名\r\n")), std::string::npos);
  EXPECT_TRUE(spoken.contains(QStringLiteral("ｺｳﾓｸ 1と 3のｸﾛｽ終了")));
  EXPECT_FALSE(rp->loaded());
  EXPECT_FALSE(frmOUTF::existing(*p)->loaded());
  EXPECT_TRUE(p->opMode.isEmpty());
  EXPECT_FALSE(frmHelp::loaded(*p));
}

}  // namespace
}  // namespace vok::test
