// A window of the program opened from another belongs to it (its transient
// parent): the window the keyboard comes back to as it goes, so that the
// window manager's close gives the keyboard back there as the program's own
// return does. A window outlives the one it came from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "TestSupport.h"
#include "platform/Foreground.h"
#include "platform/InputHold.h"

namespace vok::test {
namespace {

class Belonging : public ::testing::Test {
 protected:
  void SetUp() override {
    followUserInput();
    followForeground();
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    goTo(&main);
  }

  static void goTo(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); }, kWaitMs));
  }

  static QWindow* parentOf(QWidget* w) { return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr; }
  static QWindow* handleOf(QWidget* w) { return w ? w->windowHandle() : nullptr; }

  QLineEdit main;
};

TEST_F(Belonging, AWindowBelongsToTheWindowItWasOpenedFrom) {
  QLineEdit viewer;  // a window of its own (the results viewer)
  QDialog box;       // a box, shown beside the windows
  QWidget owned(&main, Qt::Window);
  struct Case {
    const char* what;
    QWidget* from;   // has the keyboard as the window is shown
    QWidget* shown;
    QWidget* belongsTo;
  };
  const Case cases[] = {
      {"a window opened from the main window", &main, &viewer, &main},
      {"a box opened from that window", &viewer, &box, &viewer},
      {"a window with a parent of its own keeps the toolkit's", &viewer, &owned, &main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    goTo(c.from);
    c.shown->show();
    EXPECT_EQ(parentOf(c.shown), handleOf(c.belongsTo));
    if (c.shown != &box && c.shown != &viewer) c.shown->hide();
  }

  // The window the box came from goes: the box outlives it, and belongs to
  // the window that one came from.
  goTo(&box);
  viewer.hide();
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(parentOf(&box), main.windowHandle());

  // Shown again from another window, it belongs to that one; never to a
  // window that belongs to it.
  box.hide();
  goTo(&main);
  viewer.show();
  goTo(&viewer);
  box.show();
  EXPECT_EQ(parentOf(&box), viewer.windowHandle());
  goTo(&box);
  viewer.hide();
  viewer.show();
  EXPECT_EQ(parentOf(&box), main.windowHandle());
  EXPECT_EQ(parentOf(&viewer), box.windowHandle());
  box.hide();
  EXPECT_EQ(parentOf(&viewer), main.windowHandle());
  viewer.hide();
}

}  // namespace
}  // namespace vok::test
