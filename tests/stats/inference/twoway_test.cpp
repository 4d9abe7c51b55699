// Two-way analysis of variance with one value per cell: the table against
// numpy (expected_anova.py), its texts, and the window's designs, data
// error and results block.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "platform/Clock.h"
#include "stats/frmOUTF.h"
#include "stats/inference/TwoWay.h"
#include "stats/inference/frmBUNSAN2.h"
#include "speech/TextViewer.h"
#include "store/TextHelpers.h"
#include "stats/inference/anova_window_fixture.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

AnovaCells twoWayCells(const std::vector<std::vector<QString>>& rows) { return rows; }

TEST(TwoWay, AgainstNumpy) {
  const TwoWayResult r = twoWay(twoWayCells({{"8", "10", "12", "13"},
                                         {"5", "7", "9", "11"},
                                         {"6", "6", "10", "12"},
                                         {"9", "11", "12", "15"},
                                         {"4", "6", "8", "9"}}));
  ASSERT_FALSE(r.error);
  EXPECT_NEAR(r.ssa, 90.55, 1e-9);
  EXPECT_NEAR(r.ssb, 67.3, 1e-9);
  EXPECT_NEAR(r.ssres, 4.7, 1e-9);
  EXPECT_NEAR(r.sstotal, 162.55, 1e-9);
  EXPECT_EQ(r.dfa, 3);
  EXPECT_EQ(r.dfb, 4);
  EXPECT_EQ(r.dfres, 12);
  EXPECT_EQ(r.dftotal, 19);
  const auto f = [](const QString& t) { return Val(t.left(t.indexOf(u'='))); };
  EXPECT_NEAR(f(r.rows[0][4]), 77.063829787234, 1e-9);
  EXPECT_NEAR(f(r.rows[1][4]), 42.9574468085106, 1e-9);
}

// The thirteen written cells of (1, 3)/(4, 4); a column or a row alone
// leaves its mean square blank and F "検定できない".
TEST(TwoWay, TableTexts) {
  struct Case {
    const char* name;
    std::vector<std::vector<QString>> cells;
    AnovaTable want;
  };
  const Case cases[] = {
      {"two by two",
       {{"1", "3"}, {"4", "4"}},
       {{"", "1", "1(列-1)", "1=1/1", "1=1/1"},
        {"", "4", "1(行-1)", "4=4/1", "4=4/1"},
        {"", "1", "1([行-1]×[列-1])", "1=1/1", ""},
        {"", "6", "3(行×列-1)", "", ""}}},
      {"one column",
       {{"1"}, {"3"}},
       {{"", "0", "0(列-1)", "", "検定できない"},
        {"", "2", "1(行-1)", "2=2/1", "検定できない"},
        {"", "0", "0([行-1]×[列-1])", "", ""},
        {"", "2", "1(行×列-1)", "", ""}}},
      {"no residual",
       {{"1", "2"}, {"2", "3"}},
       {{"", "1", "1(列-1)", "1=1/1", "検定できない"},
        {"", "1", "1(行-1)", "1=1/1", "検定できない"},
        {"", "0", "1([行-1]×[列-1])", "0=0/1", ""},
        {"", "2", "3(行×列-1)", "", ""}}},
  };
  for (const Case& c : cases) {
    const TwoWayResult r = twoWay(c.cells);
    ASSERT_FALSE(r.error) << c.name;
    EXPECT_EQ(r.rows, c.want) << c.name;
  }
}

class TwoWayWindow : public AnovaWindowTest<frmBUNSAN2> {
 protected:
  // Items 0..2: an id and two values; record 3 has a blank.
  void SetUp() override { open({3, 4, 4}, {{"1", "1", "3"}, {"2", "4", "4"}, {"3", "5", ""}}); }
};

// Switching designs changes the titles and keeps the cells.
TEST_F(TwoWayWindow, DesignsTitleTheGrid) {
  EXPECT_EQ(cell(1, 0), QStringLiteral("処理（列:cf練習）"));
  EXPECT_TRUE(w->Check1->isHidden());
  mark(1, 2, 1, 2);
  w->Command1->click();
  EXPECT_EQ(cell(4, 2), QStringLiteral("3(行×列-1)"));
  w->Option3->click();
  EXPECT_EQ(w->Grid1->rowCount(), 6);
  EXPECT_EQ(cell(3, 0), QStringLiteral("A×B交互作用　　　　"));
  EXPECT_FALSE(w->Check1->isHidden());
  EXPECT_EQ(cell(4, 2), QStringLiteral("3(行×列-1)"));
  w->Option2->click();
  EXPECT_EQ(w->Grid1->rowCount(), 5);
  EXPECT_EQ(cell(1, 0), QStringLiteral("処理A(列:cf薬物）"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("1=1/1"));
}

// The block names the run's design and region; after a change of design
// without a new run, KEKKA出力 beeps.
TEST_F(TwoWayWindow, ResultsBlock) {
  w->Option2->click();
  mark(1, 2, 1, 2);
  w->Command1->click();
  d->p.store.rangeMode = 0;
  w->Command3->click();
  const std::string rule(48, '-');
  // A table line: the label, then each cell after a blank, padded.
  const auto line = [](const char* label, std::vector<QString> cells) {
    const int widths[] = {11, 16, 26, 40};
    QString l = QString::fromUtf8(label);
    for (size_t c = 0; c < 4; ++c) l += u' ' + cells[c].leftJustified(widths[c]);
    return sj(l.toUtf8().constData()) + "\r\n";
  };
  const std::string hyphens = std::string(106, '-') + "\r\n";
  const std::string want =
      rule + "\r\n" + sj("二元配置 処理×処理(実験セル内に被検体が1名配置される場合)　") + "01-02-2026 03:04:05\r\n" + rule +
      "\r\n" + sj("ファイル") + d->p.store.dataPath.toStdString() + "\r\n" + sj(" 1～ 2項目=処理A水準\r\n") +
      sj(" 1～ 2行=処理B水準\r\n") + std::string(28, '-') + sj("分散分析表") + std::string(74, '-') + "\r\n" +
      sj("変動因　  　　 　  平方和　  　　自由度          　 平均平方  　　　   　　　　F　　　\r\n") +
      std::string(111, '-') + "\r\n" + line("処理A：列 ", {"1", "1(列-1)", "1=1/1", "1=1/1"}) +
      line("処理B：行  ", {"4", "1(行-1)", "4=4/1", "4=4/1"}) +
      line("残差             ", {"1", "1([行-1]×[列-1])", "1=1/1", ""}) + hyphens +
      line("     全体  　　　 ", {"6", "3(行×列-1)", "", ""}) + hyphens;
  EXPECT_EQ(readBytes(app()), want);
  const int beeps = d->beeps;
  w->Option1->click();
  w->Command3->click();
  EXPECT_EQ(d->beeps, beeps + 1);
  EXPECT_EQ(readBytes(app()), want);
}

// Without a marked range items 1 to the last are taken (not the current
// item alone); a blank cell is a data error that closes the window.
TEST_F(TwoWayWindow, RegionAndDataError) {
  d->p.store.curItem = 2;
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first,
            QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 3記録 2項目)。"
                           "なおデータの範囲指定可能です。"));
  EXPECT_EQ(d->p.store.curREC, 3);
  EXPECT_EQ(d->p.store.curItem, 2);
  EXPECT_EQ(main->refreshes, std::vector<int>{1});
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace vok::test
