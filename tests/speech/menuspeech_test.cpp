// Menu speech on a stand-in window with the layout designer's menu bar and
// an item that opens a submenu, driven by real keys.
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "SpeechFixture.h"
#include "speech/MenuSpeech.h"

namespace vok::test {
namespace {

class MenuSpeechTest : public SpeechTest {
 protected:
  std::unique_ptr<QMainWindow> w;
  std::unique_ptr<QWidget> other;  // another window, to move the activation away
  MenuSpeech* speech = nullptr;

  void SetUp() override {
    SpeechTest::SetUp();
    p.talkOut = 1;  // the recording engine hears every announcement
    tick = 1;
    w = std::make_unique<QMainWindow>();
    QMenu* file = w->menuBar()->addMenu(QStringLiteral("ファイル(&f)"));
    file->addAction(QStringLiteral("新規"));
    file->addSeparator();
    file->addAction(QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ開く"));
    file->addMenu(QStringLiteral("分散分析"))->addAction(QStringLiteral("一元配置"));
    w->menuBar()->addMenu(QStringLiteral("対象項目ラベル(&O)"))->addAction(QStringLiteral("項目"));
    w->menuBar()->addMenu(QStringLiteral("追加ラベル(&a)"))->addAction(QStringLiteral("ラベル"));
    w->setCentralWidget(new QLineEdit);
    w->resize(800, 400);
    speech = new MenuSpeech(p, w.get());
  }
  void TearDown() override {
    w.reset();
    other.reset();
    SpeechTest::TearDown();
  }
  void activate() {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), test::kWaitMs));
  }
  void activateOther() {
    if (!other) other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get(), test::kWaitMs));
  }
  // A key to whatever has it: the open menu, else the focused control.
  static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    QTest::keyClick(target, k, m);
  }
  static void alt() {
    QWidget* target = QApplication::focusWidget();
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
  }
  // Both the open menu and the menu bar let go.
  void closeMenus() {
    while (QApplication::activePopupWidget() || w->menuBar()->activeAction()) key(Qt::Key_Escape);
    QCoreApplication::processEvents();
    // The offscreen platform does not hand the focus back to the window
    // by itself: it is activated anew.
    activateOther();
    activate();
    engine->spoken.clear();
  }
  QStringList heard() {
    QStringList s = engine->spoken;
    engine->spoken.clear();
    return s;
  }
};

TEST_F(MenuSpeechTest, TitlesItemsAndTheSubmenuItem) {
  activate();
  alt();
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  EXPECT_EQ(heard(), (QStringList{"ファイル(f)トップメニュー", "対象項目ラベル(O)トップメニュー",
                                  "追加ラベル(a)トップメニュー"}));
  closeMenus();
  // Alt+F opens the file menu on its first item; the separator is passed
  // over without a word.
  key(Qt::Key_F, Qt::AltModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(heard(), (QStringList{"ファイル(f)トップメニュー", "新規", "ﾚｲｱｳﾄﾌｧｲﾙ開く", "分散分析右メニューあり"}));
  EXPECT_EQ(speech->heldText(), QStringLiteral("分散分析"));
  key(Qt::Key_Escape);  // back on the title
  EXPECT_EQ(heard(), QStringList{"ファイル(f)トップメニュー"});
  key(Qt::Key_Escape);  // the menu bar lets go
  QCoreApplication::processEvents();
  EXPECT_EQ(speech->heldText(), QString());
  EXPECT_EQ(heard(), QStringList{});  // closing says nothing
}

TEST_F(MenuSpeechTest, SpeechOffKeepsTheItemTextAndTheGuardDropsQuickMoves) {
  activate();
  p.talkLevel = 0;
  key(Qt::Key_F, Qt::AltModifier);
  key(Qt::Key_Down);
  EXPECT_EQ(heard(), QStringList{});
  EXPECT_EQ(speech->heldText(), QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ開く"));
  closeMenus();
  EXPECT_EQ(speech->heldText(), QString());

  p.talkLevel = 1;
  p.talkInterval = 5;
  tick = 0;
  p.lastTalkTime = 0;
  key(Qt::Key_F, Qt::AltModifier);  // the title speaks; the first item comes too soon
  key(Qt::Key_Down);
  EXPECT_EQ(heard(), QStringList{"ファイル(f)トップメニュー"});
  now += 6;
  key(Qt::Key_Down);
  EXPECT_EQ(heard(), QStringList{"分散分析右メニューあり"});
  closeMenus();
}

TEST_F(MenuSpeechTest, RemovalSilencesAndTheNextActivationAfterRearmSpeaksAgain) {
  removeMenuSpeech(p);  // nothing installed anywhere: harmless
  activate();
  ASSERT_TRUE(speech->installed());
  speech->remove();
  speech->remove();  // twice is harmless
  key(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(heard(), QStringList{});
  closeMenus();

  // Another activation does not install again while the flag is set.
  activateOther();
  activate();
  key(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(heard(), QStringList{});
  closeMenus();

  speech->rearm();
  activateOther();
  activate();
  key(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(heard(), (QStringList{"ファイル(f)トップメニュー", "新規"}));
  closeMenus();

  // Another program's removal leaves this program's menus speaking.
  TestProgram other;
  removeMenuSpeech(other.p);
  EXPECT_TRUE(speech->installed());

  // The main window's removal acts on the window of the last installation.
  removeMenuSpeech(p);
  EXPECT_FALSE(speech->installed());
  key(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(heard(), QStringList{});
  closeMenus();
  removeMenuSpeech(p);  // and once more with nothing left

  // Unloaded and opened again, the window speaks again.
  speech->unload();
  w->hide();
  activateOther();
  activate();
  key(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(heard(), (QStringList{"ファイル(f)トップメニュー", "新規"}));
  closeMenus();
}

TEST(MenuSpeechText, WordsAddedForTitlesAndTheSubmenuItem) {
  EXPECT_EQ(menuSpeechText(QStringLiteral("pop")), QStringLiteral("popトップメニュー"));
  EXPECT_EQ(menuSpeechText(QStringLiteral("ﾍﾙﾌﾟ(&Z)")), QStringLiteral("ﾍﾙﾌﾟ(Z)トップメニュー"));
  EXPECT_EQ(menuSpeechText(QStringLiteral("ヘルプ")), QStringLiteral("ヘルプトップメニュー"));
  EXPECT_EQ(menuSpeechText(QStringLiteral("ﾌｧｲﾙ(&f)")), QStringLiteral("ﾌｧｲﾙ(f)"));  // not listed: no title word
  EXPECT_EQ(menuSpeechText(QStringLiteral("分散分析")), QStringLiteral("分散分析右メニューあり"));
}

}  // namespace
}  // namespace vok::test
