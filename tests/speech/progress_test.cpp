// The progress window and its stop flag.
#include <QTest>

#include "SpeechFixture.h"
#include "speech/MessageBoxes.h"
#include "speech/frmDOE.h"

namespace vok::test {
namespace {

class ProgressTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    installDialogHooks(p);
    p.talkOut = 1;
    tick = 1;
  }
  void TearDown() override {
    p.ui.progressClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpeechTest::TearDown();
  }
  // An operation of ten steps as the callers run it; the step at which
  // act runs; returns the number of steps done.
  int operation(int actAt, const std::function<void(frmDOE*)>& act) {
    p.ui.progressShow(QStringLiteral("変換中"));
    int done = 0;
    for (int i = 1; i <= 10; ++i) {
      ++done;
      p.ui.progressUpdate(i * 10);
      if (i == actAt && progressWindow()) act(progressWindow());
      QCoreApplication::processEvents();
      if (p.msgVar[0].toInt() == 1) break;
    }
    p.ui.progressClose();
    return done;
  }
  static bool waitActive(QWidget* w) {
    for (int i = 0; i < 200 && !w->isActiveWindow(); ++i) QTest::qWait(5);
    return w->isActiveWindow();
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
    EXPECT_EQ(operation(4, c.act), 4) << c.name;
    EXPECT_EQ(p.msgVar[0].toInt(), 1) << c.name;
    EXPECT_EQ(engine->spoken.last(), QStringLiteral("作業中止")) << c.name;
    EXPECT_EQ(progressWindow(), nullptr) << c.name;
  }
}

TEST_F(ProgressTest, NextOperationStartsWithTheFlagAtZero) {
  operation(2, [](frmDOE* w) { w->stop(); });
  ASSERT_EQ(p.msgVar[0].toInt(), 1);
  EXPECT_EQ(operation(0, {}), 10);
  EXPECT_EQ(p.msgVar[0].toInt(), 0);
}

TEST_F(ProgressTest, UpdatesAfterAStopDoNotBringTheWindowBack) {
  p.ui.progressShow(QStringLiteral("m"));
  progressWindow()->stop();
  p.ui.progressUpdate(50);
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(p.msgVar[0].toInt(), 1);
}

TEST_F(ProgressTest, SpeechAtLevelOne) {
  p.ui.progressShow(QStringLiteral("変換中"));
  frmDOE* w = progressWindow();
  ASSERT_TRUE(waitActive(w));
  EXPECT_EQ(engine->spoken, (QStringList{"変換中", "変換中"}));  // opening, then the button's focus
  EXPECT_TRUE(w->Timer1->isActive());
  p.ui.progressUpdate(30);
  w->Timer1->setInterval(1);
  QTest::qWait(20);
  w->Timer1->setInterval(3000);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("30%完了変換中"));
  QTest::keyClick(w->Command1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("作業中．．．"));
  QTest::keyClick(w->Command1, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(engine->spoken.last(), QStringLiteral("中止（ESC)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  p.ui.progressClose();
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(ProgressTest, LevelTwoSpeaksOnlyTheFocusAndLevelZeroNothing) {
  p.talkLevel = 2;
  p.ui.progressShow(QStringLiteral("削除中"));
  ASSERT_TRUE(waitActive(progressWindow()));
  EXPECT_EQ(engine->spoken, QStringList{"削除中"});
  EXPECT_FALSE(progressWindow()->Timer1->isActive());
  p.ui.progressClose();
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
    std::vector<int> refreshed;
    int ended = 0;
    p.ui.refreshALL = [&](int keep) { refreshed.push_back(keep); };
    p.ui.endPrintDoc = [&] { ++ended; };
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
