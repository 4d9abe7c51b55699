// The factor analysis on marked items: one whole report byte for byte
// (values from numpy, expected.py, each factor up to its sign), the
// intake and its data error, the refusals, and the two questions.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "stats/ReportText.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

std::string sjLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += sj(l.c_str()) + "\r\n";
  return out;
}

// Items 0..12 of width 5; items 3, 7 and 12 hold the fixture in records
// 5..9 and other numbers elsewhere; every other item holds its number.
std::vector<std::vector<std::string>> fixture() {
  const char* x[5][3] = {{"2", "1.5", "10"}, {"4", "3", "8"}, {"4", "2.5", "9"}, {"5", "6", "4"}, {"10", "7", "0"}};
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 10; ++r) {
    std::vector<std::string> rec;
    for (int i = 0; i <= 12; ++i) rec.push_back(std::to_string(r * 7 % 11 + i));
    if (r >= 5 && r <= 9) {
      rec[3] = x[r - 5][0];
      rec[7] = x[r - 5][1];
      rec[12] = x[r - 5][2];
    }
    recs.push_back(rec);
  }
  return recs;
}

std::vector<int> marksOf(const Doc& d, std::initializer_list<int> items, int mark = 1) {
  std::vector<int> m(static_cast<size_t>(d.p.store.layout.itemCount + 1), 0);
  for (int i : items) m[static_cast<size_t>(i)] = mark;
  return m;
}

struct FactorRun {
  AnalysisEnd end;
  std::string file;
  QString shown;  // the progress text last shown
};

FactorRun run(Doc& d, const std::vector<int>& marks) {
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  FactorRun r;
  AnalysisHooks h;
  h.tell = [&](const QString& shown, const QString&) { r.shown = shown; };
  const AnalysisRun a = factorAnalysis(d.p, marks, d.dir.path(), true, h);
  r.end = a.end;
  r.file = readBytes(a.path);
  return r;
}

struct FactorDoc : Doc {
  FactorDoc() : Doc(std::vector<int>(13, 5), fixture()) {
    p.store.rangeMode = 2;
    p.store.rangeFirstREC = 5;
    p.store.rangeLastREC = 9;
  }
  std::string head() const { return sj("因子分析（主因子法）\r\nﾌｧｲﾙ名:") + data.toStdString() + "\r\n01-02-2026    03:04:05\r\n"; }
};

TEST(FactorAnalysis, ReportByteForByte) {
  FactorDoc d;
  // Two factors, max.R, non-iterated, varimax to 0.0001 without its
  // sweeps, the scores.
  d.tinAnswers = {"2", "2", "1", "0.0001"};
  d.yncAnswers = {7, 6};
  const FactorRun r = run(d, marksOf(d, {3, 7, 12}));
  EXPECT_EQ(r.end, AnalysisEnd::Done);
  const std::string want = d.head() + sjLines({
      "****************** BASIC STATISTICS ******************",
      "",
      "ケース（被験者）数＝ 5 ",
      "",
      "  変数　　　平均　　　分散　　　ＳＤ　　　最小　　　最大",
      std::string(57, '-'),
      "X(  1.)     5.000     9.000     3.000     2.000    10.000",
      "X(  2.)     4.000     5.625     2.372     1.500     7.000",
      "X(  3.)     6.200    17.200     4.147     0.000    10.000",
      "",
      "  相関係数(上段)　と　共分散(下段)　マトリクス",
      "         X(01)    X(02)    X(03)",
      std::string(33, '-'),
      "X(01)    9.000   .87841  -.94439",
      "X(02)    6.250    5.625  -.97853",
      "X(03)  -11.750   -9.625   17.200",
      "",
      "[NOTE:分散．共分散はｎ－１で除した]",
      "",
      "相関マトリクスの固有値　　（ Diagonal = 1.0 )",
      " 2.868  .125  .007",
      "",
      "",
      "相関マトリクスの固有値　　（ Diagonal = SMC )",
      " 2.838  .081 -.012",
      "",
      "",
      "",
      " <<<  Estimation of factor loadings  >>>        ( Diagonal = max.R )",
      "",
      "Non-iterated estimates of factor loadings",
      "   factor loadings         :  communalities",
      "            a( 1.)  a( 2.)",
      std::string(43, '-'),
      "  0001  I    .9485   .2165 :    .9466",
      "  0002  I    .9728  -.1907 :    .9827",
      "  0003  I   -.9949   .0199 :    .9901",
      "",
      "",
      "",
      "",
      "Calculated correlation matrix   AA'+D",
      "",
      "        X(01)    X(02)    X(03)",
      std::string(33, '-'),
      "X(01)    1.000",
      "X(02)     .881    1.000",
      "X(03)    -.939    -.972    1.000",
      "",
      "",
      "",
      "Residual matrix",
      "",
      "        X(01)    X(02)    X(03)",
      std::string(33, '-'),
      "X(01)    0.000",
      "X(02)    -.003    0.000",
      "X(03)    -.005    -.007     .000",
      "",
      " <<<  Varimax rotation  >>>",
      "",
      "Initial Varimax criterion      V= .00781820886605416 ",
      "",
      "   factor loadings         :  communalities",
      "            a( 1.)  a( 2.)",
      std::string(43, '-'),
      "  0001  I    .9485   .2165 :    .9466",
      "  0002  I    .9728  -.1907 :    .9827",
      "  0003  I   -.9949   .0199 :    .9901",
      "",
      "",
      "",
      "",
      "Final Varimax criterion              V= .49942766760039 ",
      "   factor loadings         :  communalities",
      "            a( 1.)  a( 2.)",
      std::string(43, '-'),
      "  0001  I    .5351   .8125 :    .9466",
      "  0002  I    .8344   .5353 :    .9827",
      "  0003  I   -.7322  -.6739 :    .9901",
      "",
      "",
      "",
      "",
      " <<<  Estimation of factor scores  >>>",
      "",
      "            f(01)   f(02) ",
      std::string(26, '-'),
      "1            -.956   -.377",
      "2            -.349   -.244",
      "3            -.583   -.296",
      "4            1.364   -.700",
      "5             .524   1.616",
      std::string(26, '-'),
      "",
      "",
  });
  EXPECT_EQ(r.file, want);
  EXPECT_TRUE(r.shown.contains(QStringLiteral("因子数を指定して下さい")));
  EXPECT_EQ(d.dialogs->tinTitles,
            (std::vector<QString>{QStringLiteral("因子数の決定"), QStringLiteral("共通性の推定"), QStringLiteral("vokカルク"),
                                  QStringLiteral("vokカルク")}));
}

TEST(FactorAnalysis, MatrixBlocksOfEight) {
  // 9 variables: two blocks numbered, the second one column wide.
  std::vector<std::vector<std::string>> recs;
  unsigned seed = 54;
  for (int r = 1; r <= 12; ++r) {
    std::vector<std::string> rec{"0"};
    for (int i = 1; i <= 9; ++i) {
      seed = seed * 1103515245u + 12345u;
      rec.push_back(std::to_string(seed >> 16 & 63));
    }
    recs.push_back(rec);
  }
  for (int nv : {8, 9}) {
    Doc d(std::vector<int>(10, 4), recs);
    d.tinAnswers = {"1", "1", "1", "0.001"};
    std::vector<int> m(10, 1);
    m[0] = 0;
    if (nv == 8) m[9] = 0;
    const FactorRun r = run(d, m);
    ASSERT_EQ(r.end, AnalysisEnd::Done) << nv;
    const std::string text = r.file;
    if (nv == 8) {
      EXPECT_EQ(text.find(" No."), std::string::npos);
    } else {
      EXPECT_NE(text.find(sj("マトリクス   No. 1 \r\n")), std::string::npos);
      EXPECT_NE(text.find(sj("マトリクス   No. 2 \r\n") + "         X(09)\r\n" + std::string(15, '-') + "\r\n"),
                std::string::npos);
    }
  }
}

TEST(FactorAnalysis, IntakeAndDataError) {
  struct Case {
    const char* cell;
    bool taken;
  };
  const Case cases[] = {{"0", true}, {"0.0", true}, {"12abc", true}, {"", false}, {"-0", true}, {"abc", false}};
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> recs;
    for (int r = 1; r <= 14; ++r) recs.push_back({"", std::to_string(r), std::to_string(r * r % 5), std::to_string(r % 4)});
    recs[11][3] = c.cell;  // record 12, item 3
    Doc d({2, 4, 4, 6}, recs);
    d.tinAnswers = {"1", "1", "1", "0.001"};
    const FactorRun r = run(d, marksOf(d, {1, 2, 3}));
    if (c.taken) {
      EXPECT_EQ(r.end, AnalysisEnd::Done) << c.cell;
      EXPECT_TRUE(d.messages.empty()) << c.cell;
    } else {
      EXPECT_EQ(r.end, AnalysisEnd::Failed) << c.cell;
      ASSERT_EQ(d.messages.size(), 1u) << c.cell;
      EXPECT_TRUE(d.messages[0].first.endsWith(QStringLiteral("( 12記録 3項目)"))) << d.messages[0].first.toStdString();
      EXPECT_EQ(d.messages[0].second, QStringLiteral("ﾃﾞｰﾀの見直し"));
      EXPECT_EQ(r.file.find("BASIC"), std::string::npos) << c.cell;  // the head alone
      EXPECT_NE(r.file.find(sj("因子分析（主因子法）")), std::string::npos);
    }
  }
}

TEST(FactorAnalysis, Refusals) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> recs;
    std::vector<int> items;
    const char* says;
  };
  const Case cases[] = {
      {"no item marked", {{"", "1", "2"}, {"", "2", "3"}}, {}, "「1」で指定"},
      {"one case", {{"", "1", "2"}}, {1, 2}, "2未満"},
      {"no spread", {{"", "1", "2"}, {"", "1", "3"}, {"", "1", "5"}}, {1, 2}, "項目 1の標準偏差が0"},
      {"two equal items", {{"", "1", "2", "1"}, {"", "2", "3", "2"}, {"", "4", "1", "4"}}, {1, 2, 3}, "逆行列"},
      {"more items than cases", {{"", "1", "2", "1"}, {"", "2", "3", "4"}}, {1, 2, 3}, "逆行列"},
  };
  for (const Case& c : cases) {
    const size_t width = c.recs[0].size();
    Doc d(std::vector<int>(width, 3), c.recs);
    std::vector<int> m(width, 0);
    for (int i : c.items) m[static_cast<size_t>(i)] = 1;
    const FactorRun r = run(d, m);
    EXPECT_EQ(r.end, AnalysisEnd::Refused) << c.name;
    ASSERT_EQ(d.messages.size(), 1u) << c.name;
    EXPECT_TRUE(d.messages[0].first.contains(QString::fromUtf8(c.says))) << c.name << " " << d.messages[0].first.toStdString();
    EXPECT_EQ(d.beeps, 1) << c.name;
    EXPECT_TRUE(d.dialogs->tinAsked.empty()) << c.name;
  }
}

TEST(FactorAnalysis, Questions) {
  struct Case {
    const char* name;
    std::deque<QString> answers;
    AnalysisEnd end;
    int asked, beeps;
  };
  // nv = 3.
  const Case cases[] = {
      {"0, 4 and 2.5 are asked again", {"0", "4", "2.5", "2", "1", "1", "0.001"}, AnalysisEnd::Done, 7, 0},
      {"a blank number of factors ends the run", {"0", ""}, AnalysisEnd::Refused, 2, 0},
      {"3.4 and 0.6 beep", {"1", "3.4", "0.6", "1", "1", "0.001"}, AnalysisEnd::Done, 6, 2},
      {"a blank choice ends the run", {"1", "  "}, AnalysisEnd::Refused, 2, 0},
      {"2.6 is the manual entry", {"1", "2.6", "0.5", "", "x", "1", "0.001"}, AnalysisEnd::Done, 7, 0},
  };
  for (const Case& c : cases) {
    FactorDoc d;
    d.tinAnswers = c.answers;
    const FactorRun r = run(d, marksOf(d, {3, 7, 12}));
    EXPECT_EQ(r.end, c.end) << c.name;
    EXPECT_EQ(d.dialogs->tinAsked.size(), static_cast<size_t>(c.asked)) << c.name;
    EXPECT_EQ(d.beeps, c.beeps) << c.name;
  }
}

TEST(FactorAnalysis, CommunalityEstimates) {
  // The steps on the fixture's correlation matrix, answered directly.
  FactorDoc d;
  std::vector<std::vector<double>> X = {{2, 4, 4, 5, 10}, {1.5, 3, 2.5, 6, 7}, {10, 8, 9, 4, 0}};
  const FactorStats s = calcStats(X);
  ResultsFile out(d.p);
  ASSERT_TRUE(out.open(d.path("K.TXT"), true));
  AnalysisHooks h;
  struct Case {
    const char* choice;
    const char* label;
    std::vector<double> comm;
  };
  const Case cases[] = {
      {"1", "SMC", {0.9410646387832686, 0.9768483943241218, 0.9890399120050279}},
      {"2.5", "max.R", {0.9443921934170569, 0.9785324929675464, 0.9785324929675465}},
      {"1.5", "max.R", {0.9443921934170569, 0.9785324929675464, 0.9785324929675465}},
  };
  for (const Case& c : cases) {
    FactorSteps steps(d.p, out, h, s.R, QString());
    steps.saveCorr();
    d.tinAnswers = {"2", c.choice};
    ASSERT_TRUE(steps.chooseFactors());
    ASSERT_TRUE(steps.chooseCommunality());
    EXPECT_EQ(steps.nf, 2);
    EXPECT_EQ(steps.comLabel, QString::fromUtf8(c.label));
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(steps.comm[i], c.comm[i], 1e-13) << c.choice;
      EXPECT_NEAR(steps.uniq[i], 1 - c.comm[i], 1e-13) << c.choice;
    }
  }
  // The own correlation is passed over by its place, also when it misses 1.
  SquareMatrix R(2);
  R(0, 0) = 0.9999999999999999;
  R(1, 1) = 1;
  R(0, 1) = R(1, 0) = -0.25;
  EXPECT_EQ(maxCorrelations(R), (std::vector<double>{0.25, 0.25}));
}

}  // namespace
}  // namespace vok::test
