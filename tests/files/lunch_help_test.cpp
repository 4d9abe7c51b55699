// The start window's ヘルプ shows the about text in the text viewer.
#include <QAction>
#include <QTest>

#include "app/WindowOf.h"
#include "StartFixture.h"
#include "speech/TextViewer.h"

namespace vok::test {
namespace {

// Drives the start window's help action and checks the text viewer it brings up. start() runs the
// program as far as the start window, help() triggers the menu action there, and the tests then
// look the viewer up through frmHelp::loaded.
class LunchHelp : public StartTest {
 protected:
  void TearDown() override {
    // Deleting null does nothing, so this also serves a test in which no viewer was made.
    delete frmHelp::loaded(p);
    StartTest::TearDown();
  }
  void start() {
    quiet();
    ASSERT_EQ(startUp(p, {}).action, StartAction::ShowLunch);
  }
  void help() { existingWindow<FrmLunch>(p)->findChild<QAction*>(QStringLiteral("mnuH"))->trigger(); }
};

TEST_F(LunchHelp, ShowsTheAboutTextModelessBesideTheStartWindow) {
  const QString name = QStringLiteral("vokカルクについて.txt");
  put(name, readBytes(QStringLiteral(VOK_RESOURCE_DIR) + "/" + name));
  start();
  help();
  frmHelp* v = frmHelp::loaded(p);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_FALSE(v->isModal());
  EXPECT_EQ(v->windowTitle(), name);
  EXPECT_TRUE(v->text().startsWith(QStringLiteral("vokカルクについて\r\n")));
  EXPECT_TRUE(existingWindow<FrmLunch>(p)->isVisible());
}

TEST_F(LunchHelp, MissingAboutTextShowsNothing) {
  start();
  help();
  // Either outcome passes: no viewer at all, or one that exists but is hidden.
  EXPECT_TRUE(!frmHelp::loaded(p) || !frmHelp::loaded(p)->isVisible());
  EXPECT_TRUE(existingWindow<FrmLunch>(p)->isVisible());
}

}  // namespace
}  // namespace vok::test
