// One-way analysis of variance: the table against scipy (expected_anova.py),
// the cell checks, the degenerate tables, and the window with its results
// block.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "speech/TextViewer.h"
#include "stats/frmOUTF.h"
#include "stats/inference/OneWay.h"
#include "stats/inference/frmVanalysis.h"
#include "store/TextHelpers.h"
#include "stats/inference/anova_window_fixture.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The help example: four groups, blanks below the shorter ones.
const std::vector<std::vector<std::string>> kHelp = {
    {"1", "11", "13", "21", "10"}, {"2", "4", "9", "18", "4"}, {"3", "6", "14", "15", "19"},
    {"4", "5", "", "15", "19"},    {"5", "6", "", "", "19"},
};

AnovaCells cellsOf(const std::vector<std::vector<std::string>>& rows) {
  AnovaCells c;
  for (const auto& r : rows) {
    std::vector<QString>& l = c.emplace_back();
    for (const auto& t : r) l.push_back(QString::fromStdString(t));
  }
  return c;
}

std::vector<std::vector<std::string>> valuesOf(const std::vector<std::vector<std::string>>& recs, size_t rows) {
  std::vector<std::vector<std::string>> v;
  for (size_t r = 0; r < rows; ++r) v.emplace_back(recs[r].begin() + 1, recs[r].end());
  return v;
}

struct TableCase {
  const char* name;
  std::vector<std::vector<std::string>> cells;
  bool unequal;
  double ssb, ssw, sst;
  long long dfb, dfw, dft;
  double f;
};

TEST(OneWay, AgainstScipy) {
  const TableCase cases[] = {
      {"help example, unequal", valuesOf(kHelp, 5), true, 290.308823529412, 258.75, 549.058823529412, 3, 13, 16,
       4.86185469356825},
      {"records 1..3, equal", valuesOf(kHelp, 3), false, 186, 172, 358, 3, 8, 11, 2.88372093023256},
      {"decimals and a sign", {{"1.5", "3.1"}, {"2.25", "2.7"}, {"-.5", "4.4"}}, false, 8.05041666666667,
       5.62166666666667, 13.6720833333333, 1, 4, 5, 5.72813519122443},
      // A typed 0 ends its group: what stands below it is left out.
      {"a 0 ends a group", {{"11", "13"}, {"4", "0"}, {"6", "99"}}, true, 27, 26, 53, 1, 2, 3, 2.07692307692308},
      // "12kg" reads as its leading number.
      {"a number with a unit", {{"12kg", "1"}, {"12", "1"}}, false, 121, 0, 121, 1, 2, 3, NAN},
  };
  for (const TableCase& c : cases) {
    const OneWayResult r = oneWay({cellsOf(c.cells), c.unequal});
    ASSERT_FALSE(r.error) << c.name;
    EXPECT_NEAR(r.ssb, c.ssb, 1e-9) << c.name;
    EXPECT_NEAR(r.ssw, c.ssw, 1e-9) << c.name;
    EXPECT_NEAR(r.sst, c.sst, 1e-9) << c.name;
    EXPECT_EQ(r.dfb, c.dfb) << c.name;
    EXPECT_EQ(r.dfw, c.dfw) << c.name;
    EXPECT_EQ(r.dft, c.dft) << c.name;
    if (!std::isnan(c.f)) {
      EXPECT_NEAR(Val(r.rows[0][4].mid(r.rows[0][4].indexOf(u'=') + 1)), c.f, 1e-12) << c.name;
    }
  }
}

// The texts of the table: trimmed number text, the mean squares and F as
// "a/b=c", cells that are never written left blank.
TEST(OneWay, TableTexts) {
  const OneWayResult r = oneWay({cellsOf(valuesOf(kHelp, 3)), false});
  const AnovaTable want = {
      {"", "186", "3", "186/3=62", "62/21.5=2.88372093023256"},
      {"", "172", "8", "172/8=21.5", ""},
      {"", "358", "11", "", ""},
  };
  EXPECT_EQ(r.rows, want);
  const OneWayResult u = oneWay({cellsOf(valuesOf(kHelp, 5)), true});
  EXPECT_EQ(u.rows[0][3], QStringLiteral("290.308823529412/3=96.7696078431373"));
  EXPECT_EQ(u.rows[0][4], QStringLiteral("96.7696078431373/19.9038461538461=4.86185469356825"));
  EXPECT_EQ(u.rows[1][3], QStringLiteral("258.75/13=19.9038461538461"));
}

struct ErrorCase {
  const char* name;
  std::vector<std::vector<std::string>> cells;
  bool unequal;
  int64_t row;
  int column;
  const char* start;
};

TEST(OneWay, CellChecks) {
  const char* e1 = "項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。";
  const char* e2 = "項目ﾃﾞｰﾀの連続が終了してるのに、";
  const char* e3 = "項目ﾃﾞｰﾀが未記入です。";
  const ErrorCase cases[] = {
      // Record by record: record 4 (row 3) item 2 (column 1) before record 5's blanks.
      {"equal sizes, the first blank", valuesOf(kHelp, 5), false, 3, 1, e1},
      {"equal sizes, a text", {{"1", "2"}, {"x", "3"}}, false, 1, 0, e1},
      // Item by item: column 0's text comes before column 1's.
      {"unequal, a text above the end", {{"1", "2"}, {"3", "y"}, {"z", ""}}, true, 2, 0, e1},
      {"unequal, a value below the end", {{"1", "2"}, {"", "3"}, {"4", ""}}, true, 2, 0, e2},
      {"unequal, an empty column", {{"1", " "}, {"2", ""}}, true, 0, 1, e3},
      // A 0 stands for a blank: a group whose first value is 0 has none, and
      // would count in the degrees of freedom all the same.
      {"unequal, a 0 first", {{"1", "0", "4"}, {"2", "", "5"}, {"3", "", "6"}}, true, 0, 1, e3},
      {"unequal, a 0 above values", {{"1", "0.0"}, {"2", "7"}}, true, 0, 1, e3},
  };
  for (const ErrorCase& c : cases) {
    const OneWayResult r = oneWay({cellsOf(c.cells), c.unequal});
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.error->row, c.row) << c.name;
    EXPECT_EQ(r.error->column, c.column) << c.name;
    EXPECT_TRUE(r.error->start.startsWith(QString::fromUtf8(c.start))) << c.name;
    EXPECT_TRUE(r.error->start.endsWith(u'(')) << c.name;
  }
}

// Tables that cannot be completed show no infinity and no NaN.
TEST(OneWay, DegenerateTables) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> cells;
    bool unequal;
    AnovaTable want;
  };
  const Case cases[] = {
      {"one group", {{"1"}, {"2"}, {"4"}}, false,
       {{"", "0", "0", "", "検定できない"}, {"", "4.66666666666667", "2", "4.66666666666667/2=2.33333333333333", ""},
        {"", "4.66666666666667", "2", "", ""}}},
      {"all values equal", {{"3", "3"}, {"3", "3"}}, false,
       {{"", "0", "1", "0/1=0", "検定できない"}, {"", "0", "2", "0/2=0", ""}, {"", "0", "3", "", ""}}},
      {"one record", {{"1", "5"}}, false,
       {{"", "8", "1", "8/1=8", "検定できない"}, {"", "0", "0", "", ""}, {"", "8", "1", "", ""}}},
      {"groups of one", {{"2", "6"}, {"", ""}}, true,
       {{"", "8", "1", "8/1=8", "検定できない"}, {"", "0", "0", "", ""}, {"", "8", "1", "", ""}}},
  };
  for (const Case& c : cases) {
    const OneWayResult r = oneWay({cellsOf(c.cells), c.unequal});
    ASSERT_FALSE(r.error) << c.name;
    EXPECT_EQ(r.rows, c.want) << c.name;
  }
}

// The window over a file: items 0..4, the help example in records 1..5.
class OneWayWindow : public AnovaWindowTest<frmVanalysis> {
 protected:
  void SetUp() override { open(kHelp); }
  void open(const std::vector<std::vector<std::string>>& recs) { AnovaWindowTest::open({3, 4, 4, 4, 4}, recs); }
  std::string head() const {
    const std::string rule(48, '-');
    return rule + "\r\n" + sj("一元配置 ") + "01-02-2026 03:04:05\r\n" + rule + "\r\n" + sj("ファイル") +
           d->p.store.dataPath.toStdString() + "\r\n";
  }
};

TEST_F(OneWayWindow, LayoutAndCheckBox) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("1元配置分散分析"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("級間（列:実験変数）"));
  EXPECT_EQ(cell(0, 4), QStringLiteral("F"));
  EXPECT_TRUE(w->Label2->isHidden());
  QTest::mouseClick(w->Check1, Qt::LeftButton, {}, QPoint(4, w->Check1->height() / 2));
  EXPECT_TRUE(w->Check1->isChecked());
  EXPECT_FALSE(w->Label2->isHidden());
}

// Enter runs; the block written by KEKKA出力 describes that run.
TEST_F(OneWayWindow, RunAndResultsBlock) {
  w->Check1->setChecked(true);
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(cell(1, 1), QStringLiteral("290.308823529412"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("13"));
  EXPECT_EQ(cell(3, 2), QStringLiteral("16"));
  // The run counts, not the state of the box or the range at output time.
  w->Check1->setChecked(false);
  mark(2, 3, 2, 2);
  d->p.store.rangeMode = 0;
  w->Command3->click();
  const std::string got = readBytes(app());
  // Numbers are never cut: a text as wide as its column or wider widens
  // it by itself and a blank, so that two numbers never read as one.
  EXPECT_EQ(got.substr(0, head().size()), head());
  EXPECT_NE(got.find(sj("級間(列：実験群)  ") + "290.308823529412 " + "3      " +
                     "290.308823529412/3=96.7696078431373 " +
                     "96.7696078431373/19.9038461538461=4.86185469356825 \r\n"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find(sj("級内(行：被験者)  ") + "258.75     13     258.75/13=19.9038461538461 " +
                     std::string(25, ' ') + "\r\n" + std::string(85, '-') + "\r\n"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find(sj("     全体　　　　 ") + "549.058823529412 " + "16     " + std::string(26 + 25, ' ') + "\r\n" +
                     std::string(90, '-') + "\r\n"),
            std::string::npos)
      << got;
  // Read back cell by cell, each table line gives the grid's row: a
  // listener hears the sum of squares and its degrees of freedom apart.
  const QStringList lines = sjisToText(got).split(QStringLiteral("\r\n"));
  const QString labels[] = {QStringLiteral("級間(列：実験群)  "), QStringLiteral("級内(行：被験者)  "),
                            QStringLiteral("     全体　　　　 ")};
  for (int r = 1; r <= 3; ++r) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(labels[r - 1]); });
    ASSERT_NE(line, lines.end()) << r;
    QStringList want;
    for (int c = 1; c <= 4; ++c)
      if (!cell(r, c).isEmpty()) want << cell(r, c);
    EXPECT_EQ(line->mid(labels[r - 1].size()).split(u' ', Qt::SkipEmptyParts), want) << line->toStdString();
  }
  EXPECT_EQ(got.substr(head().size()),
            sj(" 1～ 4項目=実験群\r\n 1～ 5行=被験者\r\n被験者数各群異なる\r\n") + std::string(28, '-') +
                sj("分散分析表") + std::string(53, '-') + "\r\n" +
                sj("変動因　  　　　　平方和　　　自由度　平均平方　　　　　　　　　　　F　　　\r\n") +
                std::string(90, '-') + "\r\n" + got.substr(got.find(sj("級間"))));
  ASSERT_FALSE(d->messages.empty());
  EXPECT_EQ(d->messages.back().first, app() + QStringLiteral("に出力終了"));
  EXPECT_TRUE(w->isVisible());
}

// The window manager closes the window while KEKKA出力 waits for another
// run's block (the wait lets the event loop run): the block still goes in,
// written from the window's table, and the window goes after it.
TEST_F(OneWayWindow, ClosedFromOutsideWhileItsOutputWaits) {
  w->Check1->setChecked(true);
  QTest::keyClick(w, Qt::Key_Return);
  ASSERT_FALSE(cell(1, 1).isEmpty());
  writeBytes(app(), "earlier block\r\n");
  QPointer<frmVanalysis> kept = closedFromOutsideWhileWaitingForTheBlock([this] { w->Command3->click(); });
  ASSERT_TRUE(kept) << "the window went while its output was being written";
  EXPECT_FALSE(kept->isVisible());
  EXPECT_NE(readBytes(app()).find(sj("級間")), std::string::npos) << readBytes(app());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kept) << "the closed window stayed";
  EXPECT_EQ(frmVanalysis::existing(d->p), nullptr);
  w = nullptr;
}

// E1 at record 4, item 2: the message, the cursor on the cell, the window
// closed, the range kept (redisplay 1), what was typed written first.
TEST_F(OneWayWindow, DataErrorShowsTheCell) {
  mark(1, 5, 1, 4);
  const int beeps = d->beeps;
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first,
            QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 4記録 2項目)。"
                           "なおデータの範囲指定可能です。"));
  EXPECT_EQ(d->messages[0].second, QStringLiteral("ﾃﾞｰﾀの見直し"));
  EXPECT_EQ(d->p.store.curREC, 4);
  EXPECT_EQ(d->p.store.curItem, 2);
  EXPECT_EQ(main->refreshes, std::vector<int>{1});
  EXPECT_EQ(d->p.store.rangeMode, 1);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(d->beeps, beeps);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmVanalysis::existing(d->p), nullptr);
}

// A value whose square leaves the double's range stops the run at its cell
// with either group size, before anything is shown or written.
TEST_F(OneWayWindow, AValueOutOfRangeShowsTheCell) {
  for (bool unequal : {false, true}) {
    SCOPED_TRACE(unequal);
    std::vector<std::vector<std::string>> recs = kHelp;
    recs[1][3] = "1e999";
    AnovaWindowTest::open({3, 6, 6, 6, 6}, recs);
    w->Check1->setChecked(unequal);
    w->Command1->click();
    ASSERT_EQ(d->messages.size(), 1u);
    EXPECT_EQ(d->messages[0].first,
              QStringLiteral("計算できない大きさの数値がありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 2記録 3項目)。"
                             "なおデータの範囲指定可能です。"));
    EXPECT_EQ(d->p.store.curREC, 2);
    EXPECT_EQ(d->p.store.curItem, 3);
    EXPECT_FALSE(QFile::exists(app()));
  }
}

// What was typed into the current record is written before the run reads
// the file, and is still there after the data error moved the cursor.
TEST_F(OneWayWindow, TypedValueCounts) {
  d->p.store.curREC = 1;
  d->p.store.curItem = 3;
  setItemFromEdit(d->p, QStringLiteral("x"));
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_TRUE(d->messages[0].first.contains(QStringLiteral("( 1記録 3項目)"))) << d->messages[0].first.toStdString();
  EXPECT_EQ(d->p.store.curREC, 1);
  EXPECT_EQ(d->p.store.curItem, 3);
  EXPECT_EQ(d->texts()[0].substr(11, 4), "x   ");
}

// Before a run, KEKKA出力 beeps and touches no file.
TEST_F(OneWayWindow, OutputBeforeARunBeeps) {
  const int beeps = d->beeps;
  w->Command3->click();
  EXPECT_EQ(d->beeps, beeps + 1);
  EXPECT_FALSE(QFile::exists(app()));
  // Esc closes the window; the menu opens a new one.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frmVanalysis::existing(d->p), nullptr);
}

// 601 records: the message, the range cleared, no table.
TEST_F(OneWayWindow, RowLimit) {
  std::vector<std::vector<std::string>> recs(601, {"1", "1", "2", "3", "4"});
  open(recs);
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0].first, QStringLiteral("データ数(行数）は600以内にしてください"));
  EXPECT_EQ(main->refreshes, std::vector<int>{0});
  EXPECT_FALSE(w->hasTable());
  // 600 of them run.
  mark(2, 601, 1, 4);
  w->Command1->click();
  EXPECT_EQ(cell(3, 2), QStringLiteral("2399"));
}

// Without a folder choice the program folder, appended; a chosen folder
// once (anew when 新規 is ticked), then the program folder again.
TEST_F(OneWayWindow, ResultsFolder) {
  const QString out = d->dir.path() + QStringLiteral("/out");
  QDir(d->dir.path()).mkdir(QStringLiteral("out"));
  writeBytes(out + QStringLiteral("/KEKKA.TXT"), "old\r\n");
  writeBytes(app(), "old\r\n");
  mark(1, 3, 1, 4);
  w->Command1->click();
  w->Command3->click();
  EXPECT_EQ(readBytes(app()).substr(0, 5), "old\r\n");
  w->Command4->click();
  EXPECT_EQ(d->p.opMode, OpMode::BUNSAN);
  frmOUTF* f = frmOUTF::existing(d->p);
  ASSERT_TRUE(f && f->isVisible());
  f->setFolder(out);
  f->Check1->setChecked(true);
  w->Command3->click();
  EXPECT_EQ(readBytes(out + QStringLiteral("/KEKKA.TXT")).substr(0, head().size()), head());
  EXPECT_EQ(d->messages.back().first, out + QStringLiteral("/KEKKA.TXTに出力終了"));
  EXPECT_TRUE(d->p.opMode.isEmpty());
  EXPECT_FALSE(f->loaded());
  const size_t before = readBytes(app()).size();
  w->Command3->click();
  EXPECT_GT(readBytes(app()).size(), before * 3 / 2);
  EXPECT_EQ(d->messages.back().first, app() + QStringLiteral("に出力終了"));
}

// A results file that cannot be opened is reported with its path; the
// window keeps its table.
TEST_F(OneWayWindow, UnwritableResultsFile) {
  mark(1, 3, 1, 4);
  w->Command1->click();
  QDir(d->dir.path()).mkdir(QStringLiteral("KEKKA.TXT"));
  w->Command3->click();
  ASSERT_FALSE(d->messages.empty());
  EXPECT_TRUE(d->messages.back().first.startsWith(app())) << d->messages.back().first.toStdString();
  EXPECT_FALSE(d->messages.back().first.contains(QStringLiteral("出力終了")));
  EXPECT_EQ(cell(1, 3), QStringLiteral("186/3=62"));
}

TEST_F(OneWayWindow, Help) {
  w->Command5->click();
  frmHelp* h = frmHelp::loaded(d->p);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->text().startsWith(QStringLiteral("各項目(コラム）が実験条件、行が被験体（者）の分散分析。\r\n")));
  EXPECT_TRUE(h->text().contains(QStringLiteral("          5        　       15      19\r\n")));
}

}  // namespace
}  // namespace vok::test
