// The move-point window by real keys: a copy stepped and confirmed, a
// record move with the main window disabled through its rewrite, a stop
// by Esc during that rewrite, and the status keys.
#include "keys_fixture_test.h"

#include <QDir>

#include "app/WindowOf.h"
#include "views/frmSHEET.h"

using namespace vok;
using vok::test::KeysTest;

namespace {

class MovePointWindow : public KeysTest {
 protected:
  frmMSSG* m() const { return existingWindow<frmMSSG>(p); }
  void mkey(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(m()->Text2, k, mod); }
  // Records 1..n: "NN" then items 1..3 "a<n>", "b<n>", "c<n>" (4 bytes each).
  void openRecords(int n) {
    std::vector<std::string> recs;
    for (int r = 1; r <= n; ++r) {
      std::string k = std::to_string(r % 100);
      k.resize(2, ' ');
      const std::string s = std::to_string(r);
      std::string a = "a" + s, b = "b" + s, c = "c" + s;
      a.resize(4, ' ');
      b.resize(4, ' ');
      c.resize(4, ' ');
      recs.push_back(k + a + b + c);
    }
    open({2, 4, 4, 4}, recs);
  }
  void markBlock(int64_t r0, int64_t r1, int i0, int i1) {
    p.store.rangeMode = 1;
    p.store.rangeFirstREC = r0;
    p.store.rangeLastREC = r1;
    p.store.rangeFirstItem = i0;
    p.store.rangeLastItem = i1;
  }
};

// A copy set up from the input box, stepped by the key box and confirmed:
// the block lands at the point and the cursor stands there.
TEST_F(MovePointWindow, CopySteppedAndConfirmed) {
  openFive();
  at(2, 1);
  markBlock(2, 3, 1, 1);
  keyOpening(Qt::Key_Right);
  ASSERT_EQ(p.opMode, OpMode::copy);
  mkey(Qt::Key_Down);
  mkey(Qt::Key_Down);
  mkey(Qt::Key_Right);
  EXPECT_EQ(m()->Text1->text(), QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:2・1を4・2にｺﾋﾟｰ"));
  mkey(Qt::Key_Return);
  EXPECT_FALSE(m()->isVisible());
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(cellInFile(4, 2), "a2  ");
  EXPECT_EQ(cellInFile(5, 2), "a3  ");
  EXPECT_EQ(cellInFile(2, 1), "a2  ");
  EXPECT_EQ(p.store.curREC, 4);
  EXPECT_EQ(p.store.curItem, 2);
  EXPECT_TRUE(f->isEnabled());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  EXPECT_EQ(QApplication::focusWidget(), box());
}

// Esc gives the main window and the sheet's buttons back and writes
// nothing; the cursor stays on the point.
TEST_F(MovePointWindow, EscWritesNothing) {
  openFive();
  at(2, 1);
  markBlock(2, 3, 1, 2);
  const std::string before = file();
  keyOpening(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(p.opMode, OpMode::move);
  mkey(Qt::Key_Down);
  mkey(Qt::Key_Escape);
  EXPECT_FALSE(m()->isVisible());
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_TRUE(f->isEnabled());
  EXPECT_TRUE(existingWindow<frmSHEET>(p)->buttons.recordMoves);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->buttons.confirm);
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->buttons.clear);
  EXPECT_EQ(file(), before);
}

// A record move confirmed: the main window stays disabled while the file
// is rewritten and comes back after it.
TEST_F(MovePointWindow, RecordMoveKeepsTheMainWindowDisabled) {
  openRecords(6);
  auto* progress = install(p.progress, std::make_unique<vok::test::RecordingProgress>(p));
  std::vector<bool> enabled;
  progress->onLine = [&](const QString&) { enabled.push_back(f->isEnabled()); };
  at(2, 1);
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  keyOpening(Qt::Key_Down);
  ASSERT_EQ(p.opMode, OpMode::moverecord);
  EXPECT_FALSE(f->isEnabled());
  ASSERT_EQ(p.store.destREC, 5);
  mkey(Qt::Key_Return);
  ASSERT_FALSE(enabled.empty());
  for (bool e : enabled) EXPECT_FALSE(e);
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(m()->isVisible());
  EXPECT_TRUE(p.opMode.isEmpty());
  std::string firsts;
  for (int r = 1; r <= 6; ++r) firsts += file().substr(static_cast<size_t>((r - 1) * 256), 1);
  EXPECT_EQ(firsts, "142356");
}

// Esc while the record move's rewrite runs stops that rewrite: the old file
// stays whole, nothing is left behind, and the window is not destroyed
// under the running rewrite.
TEST_F(MovePointWindow, EscDuringTheRewriteStopsIt) {
  openRecords(400);
  auto* progress = install(p.progress, std::make_unique<vok::test::RecordingProgress>(p));
  bool pressed = false, visibleAfterEsc = false;
  progress->onLine = [&](const QString&) {
    if (pressed) return;
    pressed = true;
    mkey(Qt::Key_Escape);
    visibleAfterEsc = m()->isVisible();
  };
  at(2, 1);
  p.store.rangeMode = 2;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  const std::string before = file();
  keyOpening(Qt::Key_Down);
  ASSERT_EQ(p.opMode, OpMode::moverecord);
  mkey(Qt::Key_Return);
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(visibleAfterEsc);
  EXPECT_EQ(file(), before);
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_TRUE(f->isEnabled());
  EXPECT_FALSE(m()->isVisible());
  QDir d(tp.dir.path());
  EXPECT_TRUE(d.entryList({QStringLiteral(".WORK-*"), QStringLiteral(".vokcommit-*"), QStringLiteral("WORK.QQQ")},
                          QDir::Files | QDir::Hidden)
                  .isEmpty());
}

// The status keys speak on key release, one announcement each; nothing at
// speech level 0.
TEST_F(MovePointWindow, StatusKeys) {
  openFive();
  at(2, 1);
  markBlock(2, 3, 1, 1);
  keyOpening(Qt::Key_Right);
  ASSERT_EQ(p.opMode, OpMode::copy);
  p.talkLevel = 1;
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mod;
    QString spoken;
  };
  const Case cases[] = {
      {Qt::Key_PageDown, Qt::ShiftModifier,
       QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ：行/列:2・1を2・1にｺﾋﾟ-ｺﾋﾟｰ点を指定してくださいCRを叩くと実行されます。")},
      {Qt::Key_PageDown, Qt::ControlModifier, QStringLiteral("a2。ｲﾏﾉ ｺｳﾓｸﾉ ｷｿﾞﾝﾃﾞｰﾀｦ ﾖﾐｱｹﾞﾏｼﾀ")},
      {Qt::Key_PageUp, Qt::ControlModifier,
       QStringLiteral("ｺｳﾓｸ 1,item1。") + f->txtLR->text() + QStringLiteral("。ｺｳﾓｸﾊﾊﾞ") + f->txtWIDTH->text()},
      {Qt::Key_PageUp, Qt::ShiftModifier, QStringLiteral("ｷﾞｮｳ 2")},
      {Qt::Key_G, Qt::AltModifier, QStringLiteral("常時表示項目はありません")},
  };
  for (const Case& c : cases) {
    spoken.clear();
    mkey(c.key, c.mod);
    ASSERT_FALSE(spoken.isEmpty()) << c.spoken.toStdString();
    EXPECT_EQ(spoken.back(), c.spoken);
  }
  // A blank cell.
  {
    SpeechOff quiet(p);
    setItemFromEdit(p, QString());
  }
  spoken.clear();
  mkey(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), QStringLiteral("ｲﾏﾉ ｺｳﾓｸ ﾜ ﾐｷﾆｭｳﾃﾞｽ"));
  // Silence at speech level 0.
  p.talkLevel = 0;
  spoken.clear();
  mkey(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_TRUE(spoken.isEmpty());
}

}  // namespace
