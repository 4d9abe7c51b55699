// The three-way analysis-of-variance window: its questions, the stop of a
// run at a bad cell, the grid and captions a run leaves, the results
// blocks of the four designs and the help buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>

#include "stats/inference/FrmBunsan3.h"
#include "platform/Codec.h"
#include "stats/inference/anova_window_fixture.h"

namespace vok::test {
namespace {

// Item 1 the value, 2, 3 and 4 the codes of A, B and C.
std::vector<std::vector<std::string>> eightRecords(int scale = 1) {
  const int v[8] = {3, 5, 4, 7, 7, 8, 4, 9};
  std::vector<std::vector<std::string>> recs;
  for (int k = 0; k < 8; ++k)
    recs.push_back({std::to_string(k + 1), std::to_string(v[k] * scale), std::to_string(k / 4 + 1),
                    std::to_string(k / 2 % 2 + 1), std::to_string(k % 2 + 1)});
  return recs;
}

// Two records in each cell.
std::vector<std::vector<std::string>> sixteenRecords() {
  const int v[16] = {3, 5, 4, 6, 5, 7, 6, 6, 7, 9, 8, 8, 4, 6, 9, 11};
  std::vector<std::vector<std::string>> recs;
  for (int k = 0; k < 16; ++k)
    recs.push_back({std::to_string(k + 1), std::to_string(v[k]), std::to_string(k / 8 + 1),
                    std::to_string(k / 4 % 2 + 1), std::to_string(k / 2 % 2 + 1)});
  return recs;
}

class ThreeWayWindow : public AnovaWindowTest<FrmBunsan3> {
 protected:
  void SetUp() override { open({3, 9, 4, 4, 4}, eightRecords()); }
  std::vector<QString> refusals() const {
    std::vector<QString> out;
    for (const auto& m : d->messages) out.push_back(m.first);
    return out;
  }
  std::vector<QString> column(int c) const {
    std::vector<QString> out;
    for (int r = 1; r < w->Grid1->rowCount(); ++r) out.push_back(cell(r, c));
    return out;
  }
};

TEST_F(ThreeWayWindow, GridAtLoad) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("3元配置分散分析"));
  EXPECT_EQ(w->Grid1->rowCount(), 9);
  EXPECT_EQ(cell(0, 3), QStringLiteral("平均平方(MS)"));
  EXPECT_EQ(cell(7, 0), QStringLiteral("誤差"));
  // All five columns in view, measured on the grid's own font.
  int total = 0;
  for (int c = 0; c < 5; ++c) total += w->Grid1->columnWidth(c);
  EXPECT_LE(total, w->Grid1->width() - 2 * w->Grid1->frameWidth());
  EXPECT_GT(w->Grid1->columnWidth(3), w->Grid1->columnWidth(0));
  EXPECT_EQ(w->designFlag, 0);
}

// The questions of each design: a refused answer is asked again after its
// message; a blank answer ends the run with no table and no message.
TEST_F(ThreeWayWindow, Questions) {
  struct Case {
    const char* name;
    QPushButton* FrmBunsan3::*button;
    bool marked;  // item 1 of records 1 to 8
    std::vector<QString> answers;
    std::vector<QString> titles;    // of the questions asked, in order
    std::vector<QString> refusals;  // the messages shown
    int flag;
  };
  const QString outside = QStringLiteral("1以上、項目数範囲の値を入力してください");
  const QString inRange = QStringLiteral("分析対象項目に含まれます");
  const QString ana = QStringLiteral("分析対象項目の指定"), a = QStringLiteral("処理A群分け項目の指定"),
                b = QStringLiteral("処理B群分け項目の指定"), c = QStringLiteral("処理C群分け項目の指定"),
                subj = QStringLiteral("被験者(C)番号項目の指定"), first = QStringLiteral("分析対象項目の指定(先頭項目)"),
                last = QStringLiteral("分析対象項目の指定(最終項目)");
  const Case cases[] = {
      {"items outside the file", &FrmBunsan3::Command1, false, {"0", "5", "1", "9", "2", "3", "4"}, {ana, ana, ana, a, a, b, c},
       {outside, outside, outside}, 1},
      {"group items against the others", &FrmBunsan3::Command1, false, {"1", "1", "2", "2", "3", "3", "2", "4"},
       {ana, a, a, b, b, c, c, c}, {inRange, "処理A帰属指定項目と同じです", "処理A又は処理B帰属指定項目と同じです",
                                    "処理A又は処理B帰属指定項目と同じです"}, 1},
      // A marked range names the analysis items: no question for them.
      {"a marked range", &FrmBunsan3::Command2, true, {"1", "2", "3", "4"}, {a, a, b, subj}, {inRange}, 3},
      {"design II's data items", &FrmBunsan3::Command3, false, {"0", "1", "1", "2", "2", "3"},
       {first, first, last, last, a, a}, {outside, "最初の項目より後で、項目数範囲の値を入力してください", inRange}, 4},
      {"a blank answer", &FrmBunsan3::Command1, false, {"1", "2", ""}, {ana, a, b}, {}, 0},
  };
  for (const Case& k : cases) {
    d->messages.clear();
    d->dialogs->tinTitles.clear();
    d->p.store.rangeMode = 0;
    if (k.marked) mark(1, 8, 1, 1);
    d->tinAnswers = std::deque<QString>(k.answers.begin(), k.answers.end());
    (w->*k.button)->click();
    EXPECT_EQ(d->dialogs->tinTitles, k.titles) << k.name;
    EXPECT_EQ(refusals(), k.refusals) << k.name;
    EXPECT_EQ(w->designFlag, k.flag) << k.name;
  }
  // After the blank answer the grid still shows design II's table, but
  // there is no result to write.
  EXPECT_EQ(w->Grid1->rowCount(), 7);
  EXPECT_FALSE(cell(1, 1).trimmed().isEmpty());
  const int beeps = d->beeps;
  w->Command9->click();
  EXPECT_EQ(d->beeps, beeps + 1);
  EXPECT_FALSE(QFile::exists(app()));
}

// A run's grid and captions; the next run of another design replaces the
// rows and the flag.
TEST_F(ThreeWayWindow, RunsShowTheirTables) {
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command2->click();
  EXPECT_EQ(w->designFlag, 3);
  EXPECT_EQ(column(4), (std::vector<QString>{"     81.0000", "      0.0400", "検定できない", "      2.7778", "検定できない",
                                             "検定できない", "", ""}));
  EXPECT_EQ(w->Label5->text(), QStringLiteral("1:item1"));
  EXPECT_EQ(w->Label7->text(), QStringLiteral("1"));
  EXPECT_EQ(w->Label9->text(), QStringLiteral("8"));
  EXPECT_EQ(w->Label16->text(), QStringLiteral("4:item4"));
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command1->click();
  EXPECT_EQ(w->designFlag, 1);
  EXPECT_EQ(column(4), (std::vector<QString>{"      9.0000", "      0.1111", "     13.4444", "      2.7778", "      0.1111",
                                             "      2.7778", "", ""}));
  // The same run again: the same table.
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command1->click();
  EXPECT_EQ(column(1)[7], QStringLiteral("     32.8750"));
  EXPECT_TRUE(d->messages.empty());
}

// A bad cell: its message, the cursor on it, the window closed and the
// range no longer marked; no table is left to write.
TEST_F(ThreeWayWindow, DataErrorShowsTheCell) {
  open({3, 9, 4, 4, 4}, [] {
    auto r = eightRecords();
    r[4][3] = "";
    return r;
  }());
  mark(1, 8, 1, 1);
  d->tinAnswers = {"2", "3", "4"};
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first,
            QStringLiteral("群分け項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 5記録 3項目)。"));
  EXPECT_EQ(d->p.store.curREC, 5);
  EXPECT_EQ(d->p.store.curItem, 3);
  EXPECT_EQ(main->refreshes, (std::vector<int>{0, 1}));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->designFlag, 0);
}

// The close button clears the range twice: on the way out and after.
TEST_F(ThreeWayWindow, CloseButton) {
  w->Command11->click();
  EXPECT_EQ(main->refreshes, (std::vector<int>{0, 0}));
  EXPECT_FALSE(w->isVisible());
}

std::string line(const char* utf8) { return sj(utf8) + "\r\n"; }

// A table line: the label, then each cell after one blank as the grid holds
// it (numbers right-aligned in 12).
std::string row(const char* label, std::vector<const char*> cells) {
  QString l = QString::fromUtf8(label);
  for (const char* c : cells) {
    const QString t = QString::fromUtf8(c);
    l += u' ' + (t.isEmpty() || t == u"検定できない" ? t : t.rightJustified(12));
  }
  return textToSjis(l) + "\r\n";
}

// The block of design A x B x C, written after a run of design I: the
// labels, the grid texts after one blank, the rule before 全体.
TEST_F(ThreeWayWindow, BlockOfTheLastDesign) {
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command2->click();
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command1->click();
  w->Command9->click();
  const std::string r48 = std::string(48, '-') + "\r\n", r78 = std::string(78, '-') + "\r\n";
  const std::string want =
      r48 + sj("三元配置 処理×処理×処理　") + "01-02-2026 03:04:05\r\n" + r48 + sj("ファイル") +
      d->p.store.dataPath.toStdString() + "\r\n" + line("1:item1..処理対象項目") + line("1～8..処理対象記録") +
      line("2:item2..処理A帰属指定項目") + std::string(28, '-') + sj("分散分析表") + std::string(41, '-') + "\r\n" +
      line("変動因　  　　       　  平方和　   　　自由度   　 平均平方     　　　　F　　　") + r78 +
      row("処理A主効果      ", {"10.1250", "1", "10.1250", "9.0000"}) +
      row("処理B主効果      ", {"0.1250", "1", "0.1250", "0.1111"}) +
      row("処理C主効果      ", {"15.1250", "1", "15.1250", "13.4444"}) +
      row("処理A×B交互作用 ", {"3.1250", "1", "3.1250", "2.7778"}) +
      row("処理A×C交互作用 ", {"0.1250", "1", "0.1250", "0.1111"}) +
      row("処理B×C交互作用 ", {"3.1250", "1", "3.1250", "2.7778"}) +
      row("誤差            ", {"1.1250", "1", "1.1250", ""}) + r78 +
      row("全体            ", {"32.8750", "7", "4.6964", ""}) + r78 + line("F値の分母は誤差の平均平方");
  EXPECT_EQ(readBytes(app()), want);
  EXPECT_EQ(d->messages.back().first, app() + QStringLiteral("に出力終了"));
}

// Design II: R70 and two description lines in the head, no rule between
// the rows; designs 2 and 3 their titles, lines and notes.
TEST_F(ThreeWayWindow, BlocksOfTheOtherDesigns) {
  open({3, 4, 4, 4}, {{"1", "3", "5", "1"}, {"2", "4", "7", "1"}, {"3", "6", "9", "2"}, {"4", "5", "10", "2"}});
  d->tinAnswers = {"1", "2", "3"};
  w->Command3->click();
  EXPECT_EQ(w->designFlag, 4);
  EXPECT_EQ(w->Label5->text(), QStringLiteral("1～:2"));
  EXPECT_EQ(w->Grid1->rowCount(), 7);
  EXPECT_EQ(cell(5, 3), QStringLiteral("      0.6250"));
  w->Command9->click();
  const std::string r70 = std::string(70, '-') + "\r\n", r78 = std::string(78, '-') + "\r\n";
  const std::string head = r70 + sj("三元配置 処理A×処理B×被験者C　") + "01-02-2026 03:04:05\r\n" +
                           line("　　　処理A各水準に異なる被験者が使われる場合") +
                           line("　　　　cf.実験群とコントロール群(処理A)の学習試行(処理B)等の実験に適合") + r70;
  const std::string rows = r78 + row("処理A主効果      ", {"15.1250", "1", "15.1250", "13.4444"}) +
                           row("処理B主効果      ", {"21.1250", "1", "21.1250", "33.8000"}) +
                           row("処理A×B交互作用 ", {"1.1250", "1", "1.1250", "1.8000"}) +
                           row("被験者(C)       ", {"2.2500", "2", "1.1250", ""}) +
                           row("処理B×C交互作用 ", {"1.2500", "2", "0.6250", ""}) +
                           row("全体            ", {"40.8750", "7", "", ""}) + r78 +
                           line("A主効果のF値算出の分母は処理Cの平均平方.BとABではBCの平均平方");
  std::string got = readBytes(app());
  EXPECT_EQ(got.rfind(head, 0), 0u) << got;
  EXPECT_NE(got.find(line("1～:2..処理対象項目(処理B）") + line("1～4..処理対象記録") + line("3:item3..処理A帰属指定項目")),
            std::string::npos)
      << got;
  EXPECT_NE(got.find(rows), std::string::npos) << got;

  open({3, 9, 4, 4, 4}, sixteenRecords());
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command7->click();
  EXPECT_EQ(w->designFlag, 2);
  EXPECT_EQ(w->Grid1->rowCount(), 10);
  w->Command9->click();
  got = readBytes(app());
  EXPECT_NE(got.find(sj("三元配置 処理×処理×処理(実験セル内複数Ss)　")), std::string::npos);
  EXPECT_NE(got.find(row("処理A×B×C交互作用 ", {"9.0000", "1", "9.0000", "6.0000"}) + r78 +
                     row("ｾﾙ内誤差 (個体差)   ", {"12.0000", "8", "1.5000", ""}) +
                     row("全体               ", {"68.0000", "15", "4.5333", ""}) + r78 +
                     line("F値の分母はｾﾙ内誤差の平均平方")),
            std::string::npos)
      << got;

  open({3, 9, 4, 4, 4}, eightRecords());
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command2->click();
  w->Command9->click();
  got = readBytes(app());
  EXPECT_NE(got.find(sj("三元配置 処理A×処理B×被験者C　") + "01-02-2026 03:04:05\r\n" +
                     line("　　　処理A、B各水準に同一被験者が使われる場合") + std::string(48, '-')),
            std::string::npos);
  EXPECT_NE(got.find(row("処理C主効果      ", {"15.1250", "1", "15.1250", "検定できない"})), std::string::npos) << got;
  EXPECT_NE(got.find(line("主効果AおよびBのF値算出時の分母はそれぞれACおよびBCの平均平方")), std::string::npos);
}

// Sums of ten million and more keep their digits in the grid and the
// block; the mean squares come from the sums.
TEST_F(ThreeWayWindow, LargeSums) {
  open({3, 9, 4, 4, 4}, eightRecords(1000));
  d->tinAnswers = {"1", "2", "3", "4"};
  w->Command1->click();
  EXPECT_EQ(cell(1, 1), QStringLiteral("10125000.0000"));
  EXPECT_EQ(cell(8, 3), QStringLiteral("4696428.5714"));
  w->Command9->click();
  EXPECT_NE(readBytes(app()).find(row("全体            ", {"32875000.0000", "7", "4696428.5714", ""})), std::string::npos)
      << readBytes(app());
}

// Each help button selects its own section of the help file; the viewer
// widens by a tenth at each press; a missing file is reported.
TEST_F(ThreeWayWindow, Help) {
  const QString name = threeWayHelpFile();
  w->Command4->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first, d->p.appDir + name + QStringLiteral("が読めません。"));
  writeBytes(d->p.appDir + name, readBytes(QStringLiteral(VOK_RESOURCE_DIR) + "/" + name));
  struct Case {
    QPushButton* FrmBunsan3::*button;
    const char* title;
    const char* next;  // the start of the line after it
  };
  const Case cases[] = {
      {&FrmBunsan3::Command4, "処理×処理×処理", "1記録が1つの測定値です。"},
      {&FrmBunsan3::Command5, "処理×処理×被検体..Ⅰ", "同じ被験者が"},
      {&FrmBunsan3::Command6, "処理×処理×被検体..Ⅱ", "処理Aの水準ごとに"},
      {&FrmBunsan3::Command8, "処理×処理×処理(被検体が処理セル内に複数配置)", "処理A、B、Cの各組み合わせ"},
  };
  for (const Case& c : cases) {
    (w->*c.button)->click();
    frmHelp* h = frmHelp::loaded(d->p);
    ASSERT_TRUE(h && h->isVisible());
    QTextCursor cur = h->RichTextBox1->textCursor();
    EXPECT_EQ(cur.selectedText(), QString::fromUtf8(c.title));
    cur.movePosition(QTextCursor::NextBlock);
    EXPECT_TRUE(cur.block().text().startsWith(QString::fromUtf8(c.next))) << c.title;
  }
  frmHelp* h = frmHelp::loaded(d->p);
  const int before = h->width();
  w->Command4->click();
  w->Command4->click();
  EXPECT_NEAR(h->width(), before * 1.21, 2);
}

}  // namespace
}  // namespace vok::test
