// Two-way analysis of variance with several values per cell: the help
// example against numpy (expected_anova.py), the group checks, and the
// window's questions and its run over several items.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "speech/TextViewer.h"
#include "stats/frmOUTF.h"
#include "stats/inference/TwoWayReplicated.h"
#include "stats/inference/frmBUNSAN2.h"
#include "stats/inference/anova_window_fixture.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// 18 records: item 1 the score, 2 and 3 more scores, 4 the A code
// (method), 5 the B code (sex).
std::vector<std::vector<std::string>> helpExample() {
  const int scores[2][3][3] = {{{7, 10, 12}, {15, 14, 16}, {2, 3, 4}}, {{5, 6, 4}, {10, 12, 9}, {10, 9, 8}}};
  std::vector<std::vector<std::string>> recs;
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 3; ++a)
      for (int k = 0; k < 3; ++k) {
        const int v = scores[b][a][k];
        recs.push_back({std::to_string(recs.size() + 1), std::to_string(v), std::to_string(v * 2),
                        std::to_string(v + 1), std::to_string(a + 1), std::to_string(b + 1)});
      }
  return recs;
}

std::vector<QString> column(const std::vector<std::vector<std::string>>& recs, size_t item) {
  std::vector<QString> c;
  for (const auto& r : recs) c.push_back(QString::fromStdString(r[item]));
  return c;
}

TEST(Replicated, HelpExampleAgainstNumpy) {
  const auto recs = helpExample();
  const GroupLevels g = groupLevels(column(recs, 4), column(recs, 5), 1, 4, 5);
  ASSERT_FALSE(g.refusal);
  EXPECT_EQ(g.a, 3);
  EXPECT_EQ(g.b, 2);
  EXPECT_EQ(g.n, 3);
  const ReplicatedResult r = replicated(g, column(recs, 1));
  EXPECT_NEAR(r.ssA, 149.333333333333, 1e-9);
  EXPECT_NEAR(r.ssB, 5.55555555555555, 1e-9);
  EXPECT_NEAR(r.ssAB, 113.777777777778, 1e-9);
  EXPECT_NEAR(r.ssErr, 25.3333333333333, 1e-9);
  EXPECT_NEAR(r.ssTotal, 294, 1e-9);
  EXPECT_NEAR(r.fA, 35.3684210526316, 1e-9);
  EXPECT_NEAR(r.fB, 2.63157894736842, 1e-9);
  EXPECT_NEAR(r.fAB, 26.9473684210526, 1e-9);
  EXPECT_EQ(r.rows[3][3].left(5), QStringLiteral("2.111"));
  EXPECT_EQ(r.rows[4][2], QStringLiteral("17"));
}

struct RefusalCase {
  const char* name;
  std::function<void(std::vector<std::vector<std::string>>&)> change;
  const char* title;
  const char* start;
  int64_t rec;
  int item;
};

TEST(Replicated, GroupChecks) {
  const RefusalCase cases[] = {
      {"a blank A code", [](auto& r) { r[3][4] = ""; }, "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに数字以外", 4, 4},
      {"255 in B", [](auto& r) { r[5][5] = "255"; }, "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに255以上", 6, 5},
      {"one record in cell (1, 1)", [](auto& r) { r[0][4] = r[1][4] = "2"; }, "群分けﾃﾞｰﾀの見直し",
       "処理A水準1、処理B水準1のセルに該当するデータが1以下です。", 19, 5},
      {"one cell larger", [](auto& r) { r[3][4] = "1"; }, "セル内被験者数のみなおし", "処理セル内の被験者数が同じではありません。",
       1, 5},
      // A code 0, or beyond the levels found, is refused where it stands.
      {"a code 0", [](auto& r) { r.push_back({"19", "3", "3", "3", "0", "1"}); }, "群分けﾃﾞｰﾀの見直し",
       "群分け項目ﾃﾞｰﾀに数字以外", 19, 4},
      {"a code past a missing level", [](auto& r) { r.push_back({"19", "3", "3", "3", "5", "1"}); },
       "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに数字以外", 19, 4},
      // A negative code past any whole number, or past the double.
      {"a code of -1e20", [](auto& r) { r[2][5] = "-1e20"; }, "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに数字以外", 3, 5},
      {"a code of -1e999", [](auto& r) { r[2][4] = "-1e999"; }, "群分けﾃﾞｰﾀの見直し", "群分け項目ﾃﾞｰﾀに数字以外", 3, 4},
  };
  for (const RefusalCase& c : cases) {
    auto recs = helpExample();
    c.change(recs);
    const GroupLevels g = groupLevels(column(recs, 4), column(recs, 5), 1, 4, 5);
    ASSERT_TRUE(g.refusal) << c.name;
    EXPECT_EQ(g.refusal->title, QString::fromUtf8(c.title)) << c.name;
    EXPECT_TRUE(g.refusal->message.startsWith(QString::fromUtf8(c.start))) << c.name;
    EXPECT_EQ(g.refusal->rec, c.rec) << c.name;
    EXPECT_EQ(g.refusal->item, c.item) << c.name;
  }
  // 254.6 is below 255: it passes the check and becomes the code 255,
  // outside the levels found.
  auto recs = helpExample();
  recs.push_back({"19", "3", "3", "3", "254.6", "1"});
  const GroupLevels g = groupLevels(column(recs, 4), column(recs, 5), 1, 4, 5);
  ASSERT_TRUE(g.refusal);
  EXPECT_TRUE(g.refusal->message.startsWith(QStringLiteral("群分け項目ﾃﾞｰﾀに数字以外"))) << g.refusal->message.toStdString();
  EXPECT_EQ(g.refusal->rec, 19);
}

class ReplicatedWindow : public AnovaWindowTest<frmBUNSAN2> {
 protected:
  void SetUp() override {
    open({3, 4, 4, 4, 4, 4}, helpExample());
    w->Option3->click();
  }
};

// The questions: refusals repeat them; the block holds the cell totals and
// the table.
TEST_F(ReplicatedWindow, QuestionsAndBlock) {
  d->tinAnswers = {"9", "1", "1", "7", "4", "4", "5"};
  w->Command1->click();
  std::vector<QString> refusals;
  for (const auto& m : d->messages) refusals.push_back(m.first);
  EXPECT_EQ(refusals, (std::vector<QString>{"1以上、項目数範囲の値を入力してください", "分析対象項目に含まれます",
                                            "1以上、項目数範囲の値を入力してください", "処理A帰属指定項目と同じです"}));
  EXPECT_EQ(cell(1, 1), QStringLiteral("149.333333333333"));
  EXPECT_EQ(cell(5, 2), QStringLiteral("17"));
  d->messages.clear();
  w->Command3->click();
  const std::string got = readBytes(app());
  const std::string cells = "    29.000    45.000     9.000" + sj("┃") + "    83.000\r\n" +
                            "    15.000    31.000    27.000" + sj("┃") + "    73.000\r\n" + std::string(40, '-') + "\r\n" +
                            "    44.000    76.000    36.000" + sj("┃") + "   156.000\r\n";
  EXPECT_NE(got.find(cells), std::string::npos) << got;
  EXPECT_NE(got.find(sj("処理A       ") + "      149.333     2       74.667      35.3684"), std::string::npos) << got;
  EXPECT_NE(got.find(sj("セル内誤差   ") + "       25.333    12        2.111\r\n"), std::string::npos) << got;
  EXPECT_NE(got.find(sj("全体        ") + "      294.000    17\r\n\r\n"), std::string::npos) << got;
  EXPECT_NE(got.find(sj("分析項目= 1:item1\r\n処理A水準指定項目= 4:item4\r\n")), std::string::npos) << got;
}

// Numbers wider than their columns keep a blank between them: the block
// reads back cell by cell.
TEST_F(ReplicatedWindow, WideNumbersStayApart) {
  auto recs = helpExample();
  for (auto& r : recs) r[1] = std::to_string(std::stoi(r[1]) * 100000) + ".5";
  open({3, 12, 4, 4, 4, 4}, recs);
  w->Option3->click();
  d->tinAnswers = {"1", "4", "5"};
  w->Command1->click();
  ASSERT_TRUE(w->hasTable());
  w->Command3->click();
  const QStringList lines = sjisToText(readBytes(app())).split(QStringLiteral("\r\n"));
  const auto cellsOf = [](QString l) { return l.replace(u'┃', u' ').split(u' ', Qt::SkipEmptyParts); };
  // The cell totals: 2900001.500 and the like, four in a row.
  const auto totals = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(u'┃'); });
  ASSERT_NE(totals, lines.end());
  EXPECT_EQ(cellsOf(*totals), (QStringList{"2900001.500", "4500001.500", "900001.500", "8300004.500"}));
  // The sources: the number of cells and the degrees of freedom read back
  // as the second.
  struct Row {
    const char* label;
    qsizetype cells;
    const char* df;
  };
  const Row rows[] = {{"処理A       ", 4, "2"},
                      {"処理B       ", 4, "1"},
                      {"交互作用A×B ", 4, "2"},
                      {"セル内誤差   ", 3, "12"},
                      {"全体        ", 2, "17"}};
  for (const Row& r : rows) {
    const QString label = QString::fromUtf8(r.label);
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(label); });
    ASSERT_NE(line, lines.end()) << r.label;
    const QStringList got = cellsOf(line->mid(label.size()));
    EXPECT_EQ(got.size(), r.cells) << line->toStdString();
    EXPECT_EQ(got.value(1), QString::fromUtf8(r.df)) << line->toStdString();
  }
}

// A blank answer ends the run without a message; the grid is untouched.
TEST_F(ReplicatedWindow, BlankAnswerEndsTheRun) {
  d->tinAnswers = {"1", ""};
  w->Command1->click();
  EXPECT_TRUE(d->messages.empty());
  EXPECT_FALSE(w->hasTable());
  // The help of the selected design.
  w->Command5->click();
  ASSERT_TRUE(frmHelp::loaded(d->p));
  EXPECT_TRUE(frmHelp::loaded(d->p)->text().startsWith(QStringLiteral("●処理A×処理B(")));
}

// A range of three items: two tables written at once into the chosen
// folder (anew, then appended), the third on KEKKA出力, there too.
TEST_F(ReplicatedWindow, SeveralItems) {
  const QString out = d->dir.path() + QStringLiteral("/out");
  QDir(d->dir.path()).mkdir(QStringLiteral("out"));
  writeBytes(out + QStringLiteral("/KEKKA.TXT"), "old\r\n");
  w->Command4->click();
  frmOUTF::existing(d->p)->setFolder(out);
  frmOUTF::existing(d->p)->Check1->setChecked(true);
  mark(1, 18, 1, 3);
  d->tinAnswers = {"4", "5"};
  w->Command1->click();
  const QString file = out + QStringLiteral("/KEKKA.TXT");
  std::string got = readBytes(file);
  EXPECT_EQ(got.find("old"), std::string::npos);
  EXPECT_NE(got.find(sj("分析項目= 1:")), std::string::npos);
  EXPECT_NE(got.find(sj("分析項目= 2:")), std::string::npos);
  EXPECT_EQ(got.find(sj("分析項目= 3:")), std::string::npos);
  EXPECT_EQ(d->messages.size(), 2u);
  w->Command3->click();
  got = readBytes(file);
  EXPECT_NE(got.find(sj("分析項目= 3:")), std::string::npos);
  EXPECT_FALSE(QFile::exists(app()));
  EXPECT_TRUE(d->p.opMode.isEmpty());
}

// The window manager closes the window while a run of several items waits
// for another run's block before writing its first table (the wait lets the
// event loop run): the run goes on to its end on the window, both tables go
// in, and the window goes after the run.
TEST_F(ReplicatedWindow, ClosedFromOutsideWhileARunWaitsToWrite) {
  writeBytes(app(), "earlier block\r\n");
  mark(1, 18, 1, 3);
  d->tinAnswers = {"4", "5"};
  QPointer<frmBUNSAN2> kept = closedFromOutsideWhileWaitingForTheBlock([this] { w->Command1->click(); });
  ASSERT_TRUE(kept) << "the window went while its run went on";
  EXPECT_FALSE(kept->isVisible());
  const std::string got = readBytes(app());
  EXPECT_NE(got.find(sj("分析項目= 1:")), std::string::npos) << got;
  EXPECT_NE(got.find(sj("分析項目= 2:")), std::string::npos) << got;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kept) << "the closed window stayed";
  EXPECT_EQ(frmBUNSAN2::existing(d->p), nullptr);
  w = nullptr;
}

// KEKKA出力 after a run of another design beeps.
TEST_F(ReplicatedWindow, OutputNeedsARunOfItsOwn) {
  mark(1, 18, 1, 2);
  w->Option1->click();
  w->Command1->click();
  ASSERT_TRUE(w->hasTable());
  w->Option3->click();
  const int beeps = d->beeps;
  w->Command3->click();
  EXPECT_EQ(d->beeps, beeps + 1);
  EXPECT_FALSE(QFile::exists(app()));
}

}  // namespace
}  // namespace vok::test
