// The t and F window by real keys: the results follow the typing (values
// from expected_tf.py), the refused state, the spoken summary, and the
// close that keeps the marked range.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "stats/correlation/frmT.h"

namespace vok::test {
namespace {

class TWindow : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  RecordingMainWindow* main = install(p.mainWindow, std::make_unique<RecordingMainWindow>(p));
  frmT* w = nullptr;
  QStringList spoken;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    fakeOutside(p).clock = [this] { return now += 10; };
    w = frmT::instance(p);
    w->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  void TearDown() override {
    guard.reset();
    delete frmT::existing(p);
  }
  void listen() {
    p.talkLevel = 1;
    p.talkInterval = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }
  // Each box typed afresh, key by key.
  void type(const std::array<const char*, 6>& values) {
    QLineEdit* boxes[6] = {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6};
    for (int i = 0; i < 6; ++i) {
      boxes[i]->setFocus();
      boxes[i]->selectAll();
      QTest::keyClick(boxes[i], Qt::Key_Delete);
      QTest::keyClicks(boxes[i], QString::fromLatin1(values[static_cast<size_t>(i)]));
    }
  }
  std::array<QString, 5> shown() const {
    return {w->lblT->text(), w->lblTDF->text(), w->lblF->text(), w->lblFDF->text(), w->Label7->text()};
  }
};

TEST_F(TWindow, ResultsFollowTheTyping) {
  struct Case {
    std::array<const char*, 6> boxes;
    std::array<QString, 5> labels;  // t, df, F, F's df, p
  };
  const Case cases[] = {
      {{"10", "2", "10", "8", "3", "12"}, {"1.717", " 20", "2.209", "11 / 9", "0.1014098"}},
      {{"50", "10", "20", "55", "8", "25"}, {"-1.822", " 43", "1.579", "19 / 24", "0.0754907"}},
      // No spread in group 1: no variance ratio.
      {{"5", "0", "10", "4", "2", "10"}, {"1.5", " 18", "", "**", "0.1509505"}},
      // Equal variances: group 1 on top.
      {{"6", "3", "8", "5", "3", "8"}, {".624", " 14", "1.", "7 / 7", "0.5429115"}},
      // Degrees of freedom far beyond 16 bits.
      {{"100000", "15", "100000", "99999.9", "15", "100000"}, {"1.491", " 199998", "1.", "99999 / 99999", "0.1360407"}},
      // N1 1.5: df 1.5 shown, the probability at df 2; group 1 varies more.
      {{"3", "1", "1.5", "1", "1", "2"}, {"1.212", " 1.5", "1.5", ".5 / 1", "0.3492086"}},
      // Neither group spreads: no t, no p, no F.
      {{"5", "0", "10", "4", "0", "10"}, {"", " 18", "", "**", ""}},
  };
  for (const Case& c : cases) {
    type(c.boxes);
    EXPECT_EQ(shown(), c.labels) << c.boxes[0];
    EXPECT_EQ(w->Label9->text(), QString());
  }
}

TEST_F(TWindow, RefusedState) {
  const std::array<QString, 5> refused = {".", " 0", ".", "**", "0."};
  EXPECT_EQ(shown(), refused);  // just opened
  for (const char* n : {"1", "0.5", "x"}) {
    type({"10", "2", n, "8", "3", "12"});
    EXPECT_EQ(shown(), refused) << n;
  }
}

TEST_F(TWindow, SpeechAndReadT) {
  type({"10", "2", "10", "8", "3", "12"});
  listen();
  QTest::keyClick(w->Text6, Qt::Key_0);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.first(), QStringLiteral("120。ｸﾞﾙｰﾌﾟ2のﾃﾞｰﾀｽｳ"));
  QTest::keyClick(w->Text6, Qt::Key_Backspace);
  spoken.clear();
  QTest::keyClick(w->Text6, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(p.workText, QStringLiteral("ｔ値は｡1.717｡自由度｡ 20｡F値は｡2.209｡自由度｡11 / 9"));
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), p.workText);
}

// Ctrl let go before PageDown, as a quick hand does: the results are
// still read, once.
TEST_F(TWindow, ReadTWhenCtrlComesUpFirst) {
  type({"10", "2", "10", "8", "3", "12"});
  listen();
  w->Text6->setFocus();
  strikeModifiersFirst(w->Text6, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(spoken.filter(QStringLiteral("ｔ値は")),
            QStringList{QStringLiteral("ｔ値は｡1.717｡自由度｡ 20｡F値は｡2.209｡自由度｡11 / 9")});
}

// Shift+Tab and Shift+Ctrl+A in a box that holds "12" leave their own
// words the last heard: the release of their Shift does not read the box.
TEST_F(TWindow, ShiftTabAndTheDescriptionAreNotCutByTheBox) {
  type({"10", "2", "10", "8", "3", "12"});
  listen();
  w->Text6->setFocus();
  strike(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  settle();
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.last().startsWith(w->windowTitle())) << spoken.join(u'|').toStdString();
  strike(Qt::Key_Tab);  // to 閉じる
  strike(Qt::Key_Tab, Qt::ShiftModifier);
  settle();
  ASSERT_EQ(QApplication::focusWidget(), w->Text6);
  EXPECT_NE(spoken.last(), QStringLiteral("12")) << spoken.join(u'|').toStdString();
  EXPECT_TRUE(spoken.last().startsWith(QStringLiteral("12､"))) << spoken.last().toStdString();
}

TEST_F(TWindow, EscClosesKeepingTheRangeAndOpensBlank) {
  type({"10", "2", "10", "8", "3", "12"});
  QTest::keyClick(w->Text2, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(main->refreshes, std::vector<int>{1});
  w->showWindow();
  EXPECT_EQ(w->Text1->text(), QString());
  EXPECT_EQ(w->lblFDF->text(), QStringLiteral("**"));
}

}  // namespace
}  // namespace vok::test
