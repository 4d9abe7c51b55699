// The progress window and its stop flag.
#include <QTest>

#include "SpeechFixture.h"
#include "printing/PrintPort.h"
#include "speech/MessageBoxes.h"
#include "speech/ProgressPort.h"
#include "speech/frmDOE.h"

namespace vok::test {
namespace {

// Runs whole operations against the progress port and checks three things: the stop flag in
// msgVar[0], the words the engine receives and whether the window is still there. operation()
// plays the caller: it shows the window, updates it, lets events run and reads the flag after each
// step, then closes. A test passes in the action that stops the window at a chosen step. Teardown
// closes the window before the base fixture is taken down, so a test may end with it open.
class ProgressTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    installDialogWindows(p);
    p.talkOut = 1;
    tick = 1;
  }
  void TearDown() override {
    p.progress->close();
    // Deferred deletes wait for an event loop to deliver them, and no outer loop runs here.
    // Forcing them now frees pending windows while the base fixture's state still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpeechTest::TearDown();
  }
  // An operation of ten steps as the callers run it; the step at which
  // act runs; returns the number of steps done.
  int operation(int actAt, const std::function<void(frmDOE*)>& act) {
    p.progress->show(QStringLiteral("変換中"));
    int done = 0;
    for (int i = 1; i <= 10; ++i) {
      // Counted before the flag is read, so the step in which the stop comes is included: a stop
      // at step 4 returns 4.
      ++done;
      p.progress->update(i * 10);
      // Steps start at 1, so an actAt of 0 never matches and an empty act is never called.
      if (i == actAt && progressWindow(p)) act(progressWindow(p));
      QCoreApplication::processEvents();
      if (p.msgVar[0].toInt() == 1) break;
    }
    p.progress->close();
    return done;
  }
  static bool waitActive(QWidget* w) {
    return QTest::qWaitFor([w] { return w->isActiveWindow(); }, test::kWaitMs);
  }
};

TEST_F(ProgressTest, StopByEscOrButtonEndsTheOperationAfterItsStep) {
  struct Case {
    const char* name;
    std::function<void(frmDOE*)> act;
  } cases[] = {
      {"Esc", [](frmDOE* w) { QTest::keyClick(w->Command1, Qt::Key_Escape); }},
      {"click", [](frmDOE* w) { QTest::mouseClick(w->Command1, Qt::LeftButton); }},
      {"Enter", [](frmDOE* w) { QTest::keyClick(w->Command1, Qt::Key_Return); }},
      {"Space", [](frmDOE* w) { QTest::keyClick(w->Command1, Qt::Key_Space); }},
      {"close box", [](frmDOE* w) { w->close(); }},
  };
  for (const Case& c : cases) {
    engine->clear();
    // From the second case on, the flag is still 1 from the case before. Unless show() cleared it,
    // the loop would break after step 1 and return 1 instead of 4.
    EXPECT_EQ(operation(4, c.act), 4) << c.name;
    EXPECT_EQ(p.msgVar[0].toInt(), 1) << c.name;
    EXPECT_EQ(engine->spoken.last(), QStringLiteral("作業中止")) << c.name;
    EXPECT_EQ(progressWindow(p), nullptr) << c.name;
  }
}

TEST_F(ProgressTest, NextOperationStartsWithTheFlagAtZero) {
  operation(2, [](frmDOE* w) { w->stop(); });
  ASSERT_EQ(p.msgVar[0].toInt(), 1);
  EXPECT_EQ(operation(0, {}), 10);
  EXPECT_EQ(p.msgVar[0].toInt(), 0);
}

TEST_F(ProgressTest, UpdatesAfterAStopDoNotBringTheWindowBack) {
  p.progress->show(QStringLiteral("m"));
  progressWindow(p)->stop();
  // A caller in the middle of a step makes one more update before it reads the flag.
  p.progress->update(50);
  EXPECT_EQ(progressWindow(p), nullptr);
  EXPECT_EQ(p.msgVar[0].toInt(), 1);
}

TEST_F(ProgressTest, SpeechAtLevelOne) {
  p.progress->show(QStringLiteral("変換中"));
  frmDOE* w = progressWindow(p);
  ASSERT_TRUE(waitActive(w));
  EXPECT_EQ(engine->spoken, (QStringList{"変換中", "変換中"}));  // opening, then the button's focus
  EXPECT_TRUE(w->Timer1->isActive());
  p.progress->update(30);
  EXPECT_EQ(w->Timer1->interval(), 3000);
  w->speakProgress();  // the timer's turn, without waiting for it
  // The words join the percentage of the last update, 30, with the text given to show().
  EXPECT_EQ(engine->spoken.last(), QStringLiteral(" 30%完了変換中"));
  QTest::keyClick(w->Command1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("作業中．．．"));
  QTest::keyClick(w->Command1, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("中止（ESC)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  p.progress->close();
  // Reads w after close(), so the window object has to outlive that call.
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(ProgressTest, LevelTwoSpeaksOnlyTheFocusAndLevelZeroNothing) {
  p.talkLevel = 2;
  p.progress->show(QStringLiteral("削除中"));
  ASSERT_TRUE(waitActive(progressWindow(p)));
  // Level one gives these words twice; here the opening is silent and only the focus speaks.
  EXPECT_EQ(engine->spoken, QStringList{"削除中"});
  EXPECT_FALSE(progressWindow(p)->Timer1->isActive());
  p.progress->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  p.talkLevel = 0;
  engine->clear();
  EXPECT_EQ(operation(3, [](frmDOE* w) { QTest::keyClick(w->Command1, Qt::Key_Escape); }), 3);
  EXPECT_EQ(p.msgVar[0].toInt(), 1);
  EXPECT_TRUE(engine->calls.isEmpty());
}

TEST_F(ProgressTest, StopInThePrintingModes) {
  struct Case {
    const char* mode;
    int keep;
  } cases[] = {{"labelp", 0}, {"PRINT", 1}};
  for (const Case& c : cases) {
    struct Printing : PrintPort {
      int ended = 0;
      void endDoc() override { ++ended; }
    };
    // Fresh recorders for each mode, so the refreshes start empty and ended starts at 0.
    const std::vector<int>& refreshed = install(p.mainWindow, std::make_unique<RecordingMainWindow>(p))->refreshes;
    const int& ended = install(p.printing, std::make_unique<Printing>())->ended;
    p.opMode = QString::fromUtf8(c.mode);
    engine->clear();
    operation(2, [](frmDOE* w) { w->stop(); });
    EXPECT_EQ(refreshed, std::vector<int>{c.keep}) << c.mode;
    EXPECT_EQ(ended, 1) << c.mode;
    EXPECT_EQ(p.msgVar[0].toInt(), 1);
    EXPECT_FALSE(engine->spoken.contains(QStringLiteral("作業中止"))) << c.mode;
  }
}

}  // namespace
}  // namespace vok::test
