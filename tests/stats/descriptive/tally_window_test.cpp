// The item tally window by real keys and clicks, heard on the clipboard:
// the grid's marks and what each key says, the Tab cycle out of the grid,
// and its own results folder (the description following a folder change,
// a new folder, the new/append choice a run obeys).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "platform/FileLists.h"
#include "platform/SpeechEngine.h"
#include "speech/TextViewer.h"
#include "stats/StatsMenus.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

const QString kGuide = QStringLiteral(
    "。矢印でｺｳﾓｸを移動して,指定　ﾉ　場合　１　を、指定しない時は　もう一度　１や、その他ﾉ　ｷｰを叩いてください､ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ");

class TallyWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  QStringList spoken;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
  frmDISP* w = nullptr;

  void SetUp() override {
    d = std::make_unique<Doc>(std::vector<int>{3, 4, 4},
                              std::vector<std::vector<std::string>>{{"1", "b", "x"}, {"2", "a", "x"}, {"3", "b", "y"}});
    p = &d->p;
    p->appDir = d->dir.path() + "/";
    fakeOutside(*p).clock = [this] { return now += 1; };
    p->talkLevel = 1;
    p->speechEngine = std::make_shared<RecordingSpeechEngine>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
    mnuFREQ_Click(*p);
    w = frmDISP::existing(*p);
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  void TearDown() override {
    guard.reset();
    delete frmDISP::existing(*p);
    delete frmOUTF::existing(*p);
    if (frmHelp* h = frmHelp::loaded(*p)) h->unload();
  }
  QString appFolder() const { return QDir(d->dir.path()).absolutePath(); }
  QString row(int r, const char* state) const {
    return QStringLiteral(" ") + QString::number(r) + QStringLiteral(":item") + QString::number(r) +
           QString::fromUtf8(state) + kGuide;
  }
};

TEST_F(TallyWindow, GridMarksAndSpeaks) {
  QTableWidget* g = w->Grid1;
  g->setFocus();
  QApplication::processEvents();
  const auto key = [g](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [g, k, m] { QTest::keyClick(g, k, m); };
  };
  const auto click = [g](int r, Qt::MouseButton b) {
    return [g, r, b] { QTest::mouseClick(g->viewport(), b, Qt::NoModifier, g->visualItemRect(g->item(r, 1)).center()); };
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    int row;
    const char* mark;
    QStringList said;  // the last texts heard, in order
  };
  const Step steps[] = {
      {"keypad 1 marks; its release reads the row", key(Qt::Key_1, Qt::KeypadModifier), 0, "1",
       {QStringLiteral("指定"), row(0, "指定ずみ")}},
      {"keypad 1 again unmarks", key(Qt::Key_1, Qt::KeypadModifier), 0, "", {QStringLiteral("指定解除"), row(0, "指定ﾅｼ")}},
      {"the main keyboard's 1 leaves it unmarked", key(Qt::Key_1), 0, "", {row(0, "指定ﾅｼ")}},
      {"a click marks", click(1, Qt::LeftButton), 1, "1", {QStringLiteral("指定")}},
      {"up reaches row 0", key(Qt::Key_Up), 0, "", {row(0, "指定ﾅｼ"), row(0, "指定ﾅｼ")}},
      {"down reaches a marked row", key(Qt::Key_Down), 1, "1", {row(1, "1 指定ずみ"), row(1, "指定ずみ")}},
      {"a letter unmarks", key(Qt::Key_X), 1, "", {QStringLiteral("指定解除"), row(1, "指定ﾅｼ")}},
      {"a right click marks", click(2, Qt::RightButton), 2, "1", {QStringLiteral("指定")}},
      {"a click on a marked row unmarks", click(2, Qt::LeftButton), 2, "", {QStringLiteral("指定ｶｲｼﾞｮ")}},
  };
  for (const Step& s : steps) {
    spoken.clear();
    s.act();
    EXPECT_EQ(g->currentRow(), s.row) << s.name;
    EXPECT_EQ(w->mark(s.row), QString::fromUtf8(s.mark)) << s.name;
    ASSERT_GE(spoken.size(), s.said.size()) << s.name;
    EXPECT_EQ(spoken.mid(spoken.size() - s.said.size()), s.said) << s.name;
  }
  // The page keys move the cell; their release reads nothing out.
  spoken.clear();
  QTest::keyRelease(g, Qt::Key_PageDown);
  EXPECT_TRUE(spoken.isEmpty());
}

// Tab and Shift+Tab leave the grid whatever row is current, the marks
// untouched, and every stop is heard.
TEST_F(TallyWindow, TabLeavesTheGrid) {
  QTableWidget* g = w->Grid1;
  g->setFocus();
  g->setCurrentCell(2, 1);
  w->setMark(2, QStringLiteral("1"));
  const QList<QWidget*> cycle = {w->Check1, w->Command1, w->Command2, w->Drive1, w->Dir1, w->Command3, g};
  for (QWidget* next : cycle) {
    spoken.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    EXPECT_FALSE(spoken.isEmpty()) << next->objectName().toStdString();
  }
  EXPECT_EQ(spoken.back(), row(2, "指定ずみ"));
  QTest::keyClick(g, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), w->Command3);
  // Its caption as shown, without the access key's "&".
  EXPECT_TRUE(spoken.back().startsWith(QStringLiteral("フォルダ作成(F)コマンドボタン"))) << spoken.join(u'|').toStdString();
  EXPECT_EQ(w->mark(2), QStringLiteral("1"));
  EXPECT_EQ(g->currentRow(), 2);
}

// Every stop of the cycle is heard once, by Tab and by Shift+Tab struck as
// a keyboard strikes it (the release of Shift lands in the stop reached).
TEST_F(TallyWindow, EachStopIsHeardOnceBothWays) {
  w->Grid1->setFocus();
  QApplication::processEvents();
  for (const bool back : {false, true}) {
    EXPECT_EQ(stopsNotHeardOnce(spoken, 7, back), QStringList()) << (back ? "Shift+Tab" : "Tab");
    EXPECT_EQ(QApplication::focusWidget(), w->Grid1);
  }
}

// The window's own folder: a change rewrites the description without a
// word; a new folder is made and entered; 実行 writes KEKKA.TXT there,
// anew when Check1 is ticked.
TEST_F(TallyWindow, ItsOwnResultsFolder) {
  EXPECT_EQ(w->Label2->text(), QStringLiteral("kekka.txtのパス"));
  EXPECT_EQ(w->Check1->text(), QStringLiteral("kekka.text追加/新規"));
  EXPECT_EQ(w->Dir1->path(), appFolder());
  QDir(appFolder()).mkdir(QStringLiteral("out"));
  spoken.clear();
  EXPECT_TRUE(w->setFolder(appFolder() + QStringLiteral("/out")));
  EXPECT_TRUE(spoken.isEmpty());
  EXPECT_EQ(w->Label1->text(),
            QStringLiteral("指定項目のﾃﾞｰﾀを種類別にｶｳﾝﾄし頻度を表示します.") + appFolder() + QStringLiteral("/out/KEKKA.TXTに出力されます。"));

  d->tinAnswers = {appFolder() + QStringLiteral("/out/made")};
  w->Command3->setFocus();
  QTest::keyClick(w->Command3, Qt::Key_Return);
  EXPECT_TRUE(QDir(appFolder() + QStringLiteral("/out/made")).exists());
  EXPECT_EQ(w->Dir1->path(), appFolder() + QStringLiteral("/out/made"));
  EXPECT_TRUE(w->Label1->text().contains(QStringLiteral("/out/made/KEKKA.TXTに出力されます。")));
  EXPECT_FALSE(frmOUTF::existing(*p));  // no shared folder window was asked

  const QString file = appFolder() + QStringLiteral("/out/made/KEKKA.TXT");
  writeBytes(file, "old\r\n");
  w->Check1->setFocus();
  QTest::keyClick(w->Check1, Qt::Key_Return);  // Enter ticks it, it does not run
  EXPECT_TRUE(w->Check1->isChecked());
  EXPECT_EQ(spoken.back(), QStringLiteral("チェック､kekka.text追加/新規ﾁｪｯｸﾎﾞｯｸｽ"));
  EXPECT_TRUE(w->isVisible());
  w->setMark(1, QStringLiteral("1"));
  w->Command1->click();
  ASSERT_FALSE(d->messages.empty());
  EXPECT_TRUE(d->messages.back().first.endsWith(appFolder() + QStringLiteral("/out/made/KEKKA.txtに出力されます")))
      << d->messages.back().first.toStdString();
  const std::string written = readBytes(file);
  EXPECT_EQ(written.find("old"), std::string::npos) << written;
  EXPECT_NE(written.find("[b         ]         2       66.67%"), std::string::npos) << written;
  frmHelp* v = frmHelp::loaded(*p);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("ｺｳﾓｸﾃﾞｰﾀ種類別頻度集計結果表示(") + file);
  EXPECT_FALSE(w->loaded());

  // Opened again: the program folder, append, nothing marked.
  mnuFREQ_Click(*p);
  EXPECT_EQ(w->Dir1->path(), appFolder());
  EXPECT_FALSE(w->Check1->isChecked());
  EXPECT_EQ(w->mark(1), QString());
}

}  // namespace
}  // namespace vok::test
