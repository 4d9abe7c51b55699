// The total and formula keys (Ctrl with a keypad digit) by real keys on the
// main window and the range window: the question, what reaches the input
// box or the clipboard, and the ordinary entry road that commits a value
// filling its item.
#include "TestSupport.h"
#include "editing/Totals.h"
#include "mainwindow/keys_fixture_test.h"
#include "scoring/ScoringPort.h"

using namespace vok;

namespace {

class FormulaKeys : public test::KeysTest {
 protected:
  // Items 1 and 2 six bytes wide, item 3 three bytes wide.
  void openSheet() {
    auto pad = [](std::string s, size_t n) {
      s.resize(n, ' ');
      return s;
    };
    const char* cells[][3] = {{"10", "abc", ""}, {"12000", "345", ""}, {"100", "23", ""}};
    std::vector<std::string> recs;
    for (int r = 0; r < 3; ++r)
      recs.push_back(pad(std::to_string(r + 1), 2) + pad(cells[r][0], 6) + pad(cells[r][1], 6) + pad(cells[r][2], 3));
    open({2, 6, 6, 3}, recs);
  }
  void pad(Qt::Key k, QWidget* w = nullptr) {
    QTest::keyClick(w ? w : box(), k, Qt::ControlModifier | Qt::KeypadModifier);
  }
  // Item 3 of record r as the file holds it.
  std::string item3InFile(int r) {
    saveREC(p);
    return file().substr(static_cast<size_t>((r - 1) * 256 + 14), 3);
  }
};

TEST_F(FormulaKeys, HorizontalTotalGoesIntoTheBox) {
  struct Case {
    const char* what;
    int item;
    const char* question;
    const char* box;
  };
  const Case cases[] = {
      {"items 1 and 2, one not a number", 3, "項目1～2横合計計算しました。今のセルに記入しますか?\r合計=10", "10"},
      {"on item 1 nothing is added", 1, "項目1～0横合計計算しました。今のセルに記入しますか?\r合計=0", "0"},
      {"on the ID item", 0, "項目1～-1横合計計算しました。今のセルに記入しますか?\r合計=0", "0"},
  };
  openSheet();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    at(1, c.item);
    okcanAsked.clear();
    pad(Qt::Key_0);
    ASSERT_EQ(okcanAsked.size(), 1u);
    EXPECT_EQ(okcanAsked[0], u(c.question));
    // Short of the item's width: the value waits in the box.
    EXPECT_EQ(box()->text(), u(c.box));
    EXPECT_EQ(p.store.curItem, c.item);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(box()->hasFocus());
  }
}

TEST_F(FormulaKeys, VerticalTotalOnRecordOneOnlyBeeps) {
  openSheet();
  at(1, 1);
  pad(Qt::Key_1);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(okcanAsked.empty());
  at(3, 1);
  pad(Qt::Key_1);
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_EQ(okcanAsked[0], u("行1～2縦合計計算しました。今のセルに記入しますか?\r合計=12010"));
  EXPECT_EQ(box()->text(), QStringLiteral("12010"));
}

TEST_F(FormulaKeys, AValueThatFillsTheItemIsCommittedAtOnce) {
  openSheet();
  // 100 + 23 in an item of three bytes fits and fills it.
  at(3, 3);
  pad(Qt::Key_0);
  EXPECT_EQ(item3InFile(3), "123");
  EXPECT_TRUE(box()->text().isEmpty());
  // 12000 + 345 does not fit: asked as too wide, OK gives "%12", which
  // fills the item as well.
  at(2, 3);
  pad(Qt::Key_0);
  ASSERT_FALSE(okcanAsked.empty());
  EXPECT_EQ(okcanAsked.back(), u("横合計計算しました。結果は規定の表示巾を越しています。今のセルに記入しますか?\r合計=12345"));
  EXPECT_EQ(item3InFile(2), "%12");
}

TEST_F(FormulaKeys, CancelClearsTheBoxAndKeepsTheCell) {
  openSheet();
  at(1, 3, QStringLiteral("xy"));
  okcanAnswers = {2};
  pad(Qt::Key_0);
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_EQ(item3InFile(1), "   ");
}

TEST_F(FormulaKeys, AMarkedRangeOffersTheWholeTotalForTheClipboard) {
  openSheet();
  at(2, 3);
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = p.store.rangeLastREC = 2;
  p.store.rangeFirstItem = 1;
  p.store.rangeLastItem = 2;
  pad(Qt::Key_0);
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_EQ(okcanAsked[0], u("横合計計算しました。クリップボードへコピーしますか？\r合計=12345"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12345"));
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_EQ(item3InFile(2), "   ");
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.callMode, 0);
}

TEST_F(FormulaKeys, TheRangeWindowOffersTheClipboardAndClearsTheRange) {
  openSheet();
  at(2, 1);
  keyOpening(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(marking());
  p.store.rangeFirstREC = p.store.rangeLastREC = 2;
  p.store.rangeFirstItem = 1;
  p.store.rangeLastItem = 2;
  okcanAsked.clear();
  pad(Qt::Key_0, entry());
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_EQ(okcanAsked[0], u("指定項目範囲(1～ 2)の横合計計算しました。クリップボードにコピーしますか？\r合計=12345"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12345"));
  EXPECT_FALSE(marking());
  EXPECT_EQ(p.store.rangeMode, 0);
  EXPECT_EQ(p.callMode, 0);
}

TEST_F(FormulaKeys, UserFormulas) {
  openSheet();
  // A cell entered by Enter is in the record window only; the formula
  // reads the file, which is written first.
  at(2, 1);
  enter(QStringLiteral("7"));
  ASSERT_EQ(p.store.curItem, 2);
  p.userFormula[4] = QStringLiteral("@1*2");
  pad(Qt::Key_3);
  EXPECT_EQ(box()->text(), QStringLiteral("14"));
  EXPECT_TRUE(okcanAsked.empty());

  // 123 is as long as an item of three bytes: too wide for a formula.
  at(3, 3);
  p.userFormula[6] = QStringLiteral("100+23");
  pad(Qt::Key_5);
  ASSERT_EQ(okcanAsked.size(), 1u);
  EXPECT_EQ(okcanAsked[0], u("計算結果は規定の表示巾を越しています\rSum=123"));
  EXPECT_EQ(item3InFile(3), "%12");

  at(1, 3, QStringLiteral("x"));
  p.userFormula[7] = QStringLiteral("   ");
  pad(Qt::Key_6);
  EXPECT_EQ(beeps, 1);

  p.userFormula[8] = QStringLiteral("5+");
  pad(Qt::Key_7);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(kFormulaErrorText, u("error in atai")));
  EXPECT_EQ(box()->text(), QStringLiteral("x"));
}

TEST_F(FormulaKeys, KeypadTwoOpensTheScoringBoardForStandardScores) {
  struct Board : ScoringPort {
    std::vector<QString> modes;
    void showScoringBoard(const ScoringBoardRequest& r) override { modes.push_back(r.mode); }
  };
  auto* board = test::install(p.scoring, std::make_unique<Board>());
  openSheet();
  at(2, 1);
  pad(Qt::Key_2);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(okcanAsked.empty());
  EXPECT_EQ(board->modes, std::vector<QString>{QStringLiteral("SIKISYORI")});
}

}  // namespace
