// The factor analysis from the number of factors on: the loadings and
// matrix printers, the estimation passes and their questions, AA'+D and the
// residuals, the varimax rotation and the factor scores. Values from numpy
// (expected.py); a factor column counts up to its sign.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/multivariate/FactorAnalysis.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The 12-case, 6-variable fixture of expected.py, as cases.
const std::vector<std::vector<double>> kCases = {
    {6, 7, 6, 5, 4, 6}, {11, 10, 9, 12, 11, 7}, {2, 7, 5, 7, 4, 6}, {1, 3, 2, 3, 2, 5},
    {6, 7, 4, 7, 5, 6}, {3, 3, 6, 3, 2, 2},     {7, 6, 8, 4, 6, 4}, {1, 3, 2, 5, 6, 8},
    {6, 8, 7, 4, 6, 3}, {6, 6, 8, 8, 7, 8},     {2, 2, 6, 5, 4, 7}, {2, 1, 0, 0, 1, 4}};

// The variables as columns X[j][k].
std::vector<std::vector<double>> columns(const std::vector<std::vector<double>>& cases) {
  std::vector<std::vector<double>> X(cases[0].size());
  for (const auto& c : cases)
    for (size_t j = 0; j < c.size(); ++j) X[j].push_back(c[j]);
  return X;
}

// The Jacobi routine stops once every off-diagonal element is below 1E-5:
// its loadings agree with numpy's to about 1e-6.
constexpr double kJacobi = 1e-5;

// Every column of got equals the same column of want or its negative.
void expectColumnsUpToSign(const Table& got, const Table& want, double tol, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t f = 0; f < want[0].size(); ++f) {
    const double sign = got[0][f] * want[0][f] < 0 ? -1 : 1;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(sign * got[i][f], want[i][f], tol) << what << " " << i << "," << f;
  }
}

// The steps on the fixture's correlation matrix, writing into one file,
// with their questions answered from the queues.
struct Steps {
  explicit Steps(const std::vector<std::vector<double>>& X = columns(kCases))
      : X(X), s(calcStats(X)), out(d.p), steps(d.p, out, hooks, s.R, QString()) {
    EXPECT_TRUE(out.open(d.path("K.TXT"), true));
    steps.saveCorr();
  }
  // The number of factors and SMC.
  void begin(int nf) {
    d.tinAnswers = {QString::number(nf), QStringLiteral("1")};
    ASSERT_TRUE(steps.chooseFactors());
    ASSERT_TRUE(steps.chooseCommunality());
  }
  // The file from the loadings on.
  std::string report() {
    out.close();
    const std::string f = readBytes(d.path("K.TXT"));
    const size_t k = f.find(" <<<  Estimation of factor loadings");
    return k == std::string::npos ? f : f.substr(k);
  }
  Doc d{{1}, {{"0"}}};
  std::vector<std::vector<double>> X;
  FactorStats s;
  ResultsFile out;
  AnalysisHooks hooks;
  FactorSteps steps;
};

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t k = text.find(part); k != std::string::npos; k = text.find(part, k + 1)) ++n;
  return n;
}

TEST(FactorPrinters, Loadings) {
  // Two variables, two factors: one block.
  const Table A = {{0.8123, -0.1234}, {0.5, 0.4321}};
  const std::vector<double> comm = {0.6751, 0.4367};
  EXPECT_EQ(printLoadings(A, comm, {}),
            (QStringList{"   factor loadings         :  communalities", "            a( 1.)  a( 2.)",
                         QString(43, u'-'), "  0001  I    .8123  -.1234 :    .6751",
                         "  0002  I    .5000   .4321 :    .4367", "", ""}));
  // Labelled rows: the label's 10 bytes and "|" before the loadings.
  const QStringList labelled = printLoadings(A, comm, RowForm{{"abc_______", "xyz_______"}});
  EXPECT_EQ(labelled[3], QStringLiteral("  0001  I abc_______|   .8123  -.1234 :    .6751"));
  EXPECT_EQ(labelled[2], QString(43, u'-'));

  // Seven factors: blocks of 6 and 1; only the last heads the
  // communalities.
  Table A7(3, std::vector<double>(7, 0.1));
  const QStringList L = printLoadings(A7, {0.07, 0.07, 0.07}, {});
  ASSERT_EQ(L.size(), 2 * (3 + 3 + 2));
  EXPECT_EQ(L[0], QStringLiteral("   factor loadings"));
  EXPECT_EQ(L[1], QString(10, u' ') + "  a( 1.)  a( 2.)  a( 3.)  a( 4.)  a( 5.)  a( 6.)");
  EXPECT_EQ(L[2], QString(79, u'-'));
  EXPECT_EQ(L[3], QStringLiteral("  0001  I ") + QStringLiteral("   .1000").repeated(6) + QStringLiteral(" :    .0700"));
  EXPECT_EQ(L[8], QStringLiteral("   factor loadings :  communalities"));
  EXPECT_EQ(L[9], QString(10, u' ') + "  a( 7.)");
  EXPECT_EQ(L[10], QString(34, u'-'));
  EXPECT_EQ(L[11], QStringLiteral("  0001  I    .1000 :    .0700"));
}

TEST(FactorPrinters, MatrixInBlocksOfEight) {
  for (int nv : {8, 9}) {
    SquareMatrix C(nv);
    for (int r = 0; r < nv; ++r)
      for (int m = 0; m <= r; ++m) C(r, m) = (r + 1) + (m + 1) / 100.0;
    const QStringList L = printMatrix(QStringLiteral("Residual matrix"), C, {});
    QStringList want{""};
    QString heads = "    ";
    for (int m = 1; m <= 8; ++m) heads += QStringLiteral("    X(0%1)").arg(m);
    want << "" << "Residual matrix" << (nv == 8 ? "" : "   No. 1 ") << heads << QString(78, u'-');
    want << "X(01)    1.010" << "X(02)    2.010    2.020";
    for (int r = 3; r <= nv; ++r) {
      QString row = QStringLiteral("X(0%1)").arg(r);
      for (int m = 1; m <= std::min(r, 8); ++m) row += QStringLiteral("    ") + QString::number(r) + ".0" + QString::number(m) + "0";
      want << row;
    }
    want << "";
    if (nv == 9) want << "" << "Residual matrix" << "   No. 2 " << "        X(09)" << QString(15, u'-') << "X(09)    9.090" << "";
    EXPECT_EQ(L, want) << nv;
  }
  // Labelled rows are headed with three digits; the column heads keep two.
  SquareMatrix C(1);
  C(0, 0) = 1;
  EXPECT_EQ(printMatrix(QStringLiteral("t"), C, RowForm{{"a"}}).mid(4),
            (QStringList{"        X(01)", QString(15, u'-'), "X(001)    1.000", ""}));
}

TEST(FactorPrinters, Scores) {
  Table F(123, std::vector<double>(9, -1.25));
  const QStringList L = printScores(F);
  ASSERT_EQ(L.size(), 2 * (2 + 123 + 3));
  EXPECT_EQ(L[0], QString(10, u' ') + QStringLiteral("  f(01)   f(02)   f(03)   f(04)   f(05)   f(06)   f(07)   f(08) "));
  EXPECT_EQ(L[1], QString(74, u'-'));
  EXPECT_EQ(L[2], QStringLiteral("1         ") + QStringLiteral("  -1.250").repeated(8));
  EXPECT_EQ(L[124], QStringLiteral("123       ") + QStringLiteral("  -1.250").repeated(8));
  EXPECT_EQ(L.mid(125, 3), (QStringList{QString(74, u'-'), "", ""}));
  EXPECT_EQ(L[128], QString(10, u' ') + QStringLiteral("  f(09) "));
  EXPECT_EQ(L[129], QString(18, u'-'));
  EXPECT_EQ(L[130], QStringLiteral("1           -1.250"));
}

// The method questions and the passes of the estimation.
TEST(FactorLoadings, Passes) {
  struct Case {
    const char* name;
    std::deque<QString> answers;
    bool ok;
    size_t asked;                    // questions after the communality
    std::vector<std::string> parts;  // in this order
    std::vector<std::string> absent;
  };
  const std::string iterated = "Iterated estimates of factor loading   ( ";
  const Case cases[] = {
      {"non-iterated", {"1"}, true, 1, {"Non-iterated estimates of factor loadings\r\n"}, {"Iterated", "Cycle"}},
      {"settled in the first pass", {"2", "5", "1"}, true, 3,
       {iterated + " 0  - iterations )\r\n  eps                  = 1.00000\r\n"}, {"Non-iterated", "Cycle"}},
      {"two cycles, none settled", {"2", "2", ""}, true, 3,
       {"Non-iterated", " Cycle   No. 1 \r\n", " Cycle   No. 2 \r\n",
        "\r\n\r\n\r\n\r\n" + iterated + " 2  - iterations )\r\n  eps                  = 0.00000\r\n   factor loadings"},
       {" Cycle   No. 3"}},
      {"1.5 is the iterated solution", {"1.5", "3", "0"}, true, 3, {" Cycle   No. 3 ", iterated + " 3  - iterations )"}, {}},
      {"2.5 and 0 are asked again", {"2.5", "0", "1"}, true, 3, {"Non-iterated"}, {"Iterated"}},
      {"1 iteration and a negative tolerance are asked again", {"2", "1", "2", "-1", "0"}, true, 5,
       {iterated + " 2  - iterations )"}, {}},
      {"a blank method ends the run", {"0", " "}, false, 2, {}, {"Non-iterated"}},
      {"a blank number of passes ends the run", {"2", ""}, false, 2, {}, {"Non-iterated"}},
  };
  for (const Case& c : cases) {
    Steps t;
    t.begin(2);
    t.d.tinAnswers = c.answers;
    t.d.yncAnswers = {6};
    const size_t before = t.d.tinAsked.size();
    const bool ok = t.steps.chooseMethod() && t.steps.estimateLoadings();
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(t.d.tinAsked.size() - before, c.asked) << c.name;
    // The convergence question only for the iterated solution.
    EXPECT_EQ(t.d.dialogs->yncAsked.size(), ok && t.steps.maxIter != 0 ? 1u : 0u) << c.name;
    const std::string r = t.report();
    size_t at = 0;
    for (const std::string& part : c.parts) {
      const size_t k = r.find(part, at);
      EXPECT_NE(k, std::string::npos) << c.name << ": " << part;
      if (k != std::string::npos) at = k + part.size();
    }
    for (const std::string& part : c.absent) EXPECT_EQ(r.find(part), std::string::npos) << c.name << ": " << part;
  }
}

// Every box the run asks in has a caption, the ones the analysis gives no
// title of their own too: the manual communalities, the method, the passes,
// the tolerances of the estimate and of the rotation.
TEST(FactorLoadings, EveryQuestionHasACaption) {
  Steps t;
  t.d.tinAnswers = {"2", "3", ".5", ".5", ".5", ".5", ".5", ".5", "2", "2", "", "1e-9"};
  t.d.yncAnswers = {7, 7};
  ASSERT_TRUE(t.steps.chooseFactors() && t.steps.chooseCommunality() && t.steps.chooseMethod() &&
              t.steps.estimateLoadings() && t.steps.rotate());
  ASSERT_EQ(t.d.dialogs->tinTitles.size(), 12u);
  for (size_t i = 0; i < t.d.dialogs->tinTitles.size(); ++i)
    EXPECT_FALSE(t.d.dialogs->tinTitles[i].isEmpty()) << t.d.tinAsked[i].toStdString();
}

TEST(FactorLoadings, ValuesAndResiduals) {
  const Table A0 = {{-0.8564968937069171, -0.3331650771075401}, {-0.8624687224018251, -0.22339095283423807},
                    {-0.7681217406965248, -0.2828241013674178}, {-0.9050813210039153, 0.30063450745997594},
                    {-0.9230322063995126, 0.13008844973470923}, {-0.391007497351345, 0.7751549535257951}};
  const Table A2 = {{-0.8634726674266249, -0.3480308313889299}, {-0.8569483703298426, -0.2222253302897472},
                    {-0.7665002705141049, -0.2842757074459546}, {-0.9133312216288585, 0.3028640239417139},
                    {-0.9275255245342182, 0.12488250387579543}, {-0.3966044764426421, 0.7977753442753334}};
  const std::vector<std::vector<double>> reproduced = {
      {1.0},
      {0.8131278456826824, 1.0},
      {0.75212099843527, 0.7256613218365524, 1.0},
      {0.6750384211329163, 0.7134453015196671, 0.6101859553490336, 1.0},
      {0.7472332891859597, 0.7670258250501597, 0.6722089562040479, 0.8745282857094555, 1.0},
      {0.07664214703582939, 0.16406913302784265, 0.08110885633947143, 0.5869319098835781, 0.4617512192073148, 1.0}};
  {
    Steps t;
    t.begin(2);
    t.d.tinAnswers = {"1"};
    ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
    expectColumnsUpToSign(t.steps.A, A0, kJacobi, "non-iterated");
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(t.steps.comm[i] + t.steps.uniq[i], 1, 1e-15);
    t.steps.reportResiduals();
    // C holds the residuals; R - C is AA'+D, whose diagonal is 1.
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j <= i; ++j)
        EXPECT_NEAR(t.s.R(i, j) - t.steps.C(i, j), reproduced[static_cast<size_t>(i)][static_cast<size_t>(j)], kJacobi)
            << i << "," << j;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.s.R(i, i) - t.steps.C(i, i), 1, 1e-14);
    const std::string r = t.report();
    EXPECT_NE(r.find("Calculated correlation matrix   AA'+D\r\n\r\n        X(01)"), std::string::npos);
    EXPECT_NE(r.find("X(06)     .077     .164     .081     .587     .462    1.000\r\n"), std::string::npos);
    EXPECT_NE(r.find("Residual matrix\r\n"), std::string::npos);
    EXPECT_NE(r.find("X(02)     .011    -.000\r\n"), std::string::npos);
  }
  {
    Steps t;
    t.begin(2);
    t.d.tinAnswers = {"2", "2", ""};
    ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
    expectColumnsUpToSign(t.steps.A, A2, kJacobi, "two iterations");
  }
}

// An eigenvalue below 0 among the first factors: no loadings, the run
// ends with a message naming the factor; the report keeps its heading.
TEST(FactorLoadings, NegativeEigenvalueEndsTheRun) {
  // The SMC matrix of this fixture has the eigenvalues 2.838, .081, -.012.
  Steps t({{2, 4, 4, 5, 10}, {1.5, 3, 2.5, 6, 7}, {10, 8, 9, 4, 0}});
  t.begin(3);
  t.d.tinAnswers = {"1"};
  ASSERT_TRUE(t.steps.chooseMethod());
  EXPECT_FALSE(t.steps.estimateLoadings());
  ASSERT_EQ(t.d.messages.size(), 1u);
  EXPECT_TRUE(t.d.messages[0].first.startsWith(QStringLiteral("第3因子の固有値が負"))) << t.d.messages[0].first.toStdString();
  EXPECT_TRUE(t.d.messages[0].first.contains(QStringLiteral("因子数を減らして")));
  EXPECT_EQ(t.d.beeps, 1);
  EXPECT_EQ(t.report(), " <<<  Estimation of factor loadings  >>>        ( Diagonal = SMC )\r\n\r\n");
}

TEST(Varimax, RotatedLoadings) {
  const Table want = {{-0.916349363508965, 0.06992668682545918},   {-0.8742692351013774, 0.17149087289088596},
                      {-0.8148957571024545, 0.07710632854289046},  {-0.6861109487000192, 0.6624236339230769},
                      {-0.7760388770408646, 0.5164059644565371},   {-0.017400311124015803, 0.8680145702310114}};
  Steps t;
  t.begin(2);
  t.d.tinAnswers = {"1", "1e-12"};
  t.d.yncAnswers = {7};
  ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
  const std::vector<double> comm = t.steps.comm;
  ASSERT_TRUE(t.steps.rotate());
  // The two columns may come in either order.
  Table A = t.steps.A;
  if (std::fabs(A[0][0]) < std::fabs(A[0][1]))
    for (auto& row : A) std::swap(row[0], row[1]);
  expectColumnsUpToSign(A, want, kJacobi, "varimax");
  // An orthogonal rotation keeps the communalities.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(t.steps.comm[i], comm[i], 1e-12);
  const std::string r = t.report();
  EXPECT_EQ(count(r, "   factor loadings"), 3u);  // the estimate, unrotated, rotated
  EXPECT_NE(r.find(" <<<  Varimax rotation  >>>\r\n\r\nInitial Varimax criterion      V= "), std::string::npos);
  EXPECT_NE(r.find("\r\n\r\n\r\n\r\nFinal Varimax criterion              V= "), std::string::npos);
  EXPECT_EQ(r.find("Cycle  No."), std::string::npos);
}

TEST(Varimax, SweepsReported) {
  // Three factors of the fixture take several sweeps; each after the
  // first that misses the tolerance is reported, numbered from 2.
  Steps t;
  t.begin(3);
  t.d.tinAnswers = {"1", "1e-9"};
  ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
  Table A = t.steps.A;
  std::vector<double> comm = t.steps.comm;
  int sweeps = 0;
  for (double v = varimaxCriterion(A, comm), w = 0;; v = w) {
    varimaxSweep(A, comm);
    ++sweeps;
    w = varimaxCriterion(A, comm);
    if (std::fabs(w - v) < 1e-9) break;
  }
  ASSERT_GE(sweeps, 3);
  ASSERT_TRUE(t.steps.rotate());
  const std::string r = t.report();
  for (int c = 2; c <= sweeps; ++c) EXPECT_NE(r.find("Cycle  No. " + std::to_string(c) + "           V="), std::string::npos) << c;
  EXPECT_EQ(r.find("Cycle  No. " + std::to_string(sweeps + 1) + " "), std::string::npos);
  EXPECT_EQ(count(r, "   factor loadings"), static_cast<size_t>(3 + sweeps - 1));
}

TEST(Varimax, OneFactorTwiceTheSame) {
  Steps t;
  t.begin(1);
  t.d.tinAnswers = {"1", "0.001"};
  ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
  ASSERT_TRUE(t.steps.rotate());
  const std::string r = t.report();
  const size_t init = r.find("Initial Varimax criterion      V=");
  const size_t fin = r.find("Final Varimax criterion              V=");
  ASSERT_NE(init, std::string::npos);
  ASSERT_NE(fin, std::string::npos);
  const std::string v1 = r.substr(init + 33, r.find("\r\n", init) - init - 33);
  const std::string v2 = r.substr(fin + 39, r.find("\r\n", fin) - fin - 39);
  EXPECT_EQ(v1, v2);
  const size_t t1 = r.find("   factor loadings", init), t2 = r.find("   factor loadings", fin);
  EXPECT_EQ(r.substr(t1, r.find("\r\n\r\n", t1) - t1), r.substr(t2, r.find("\r\n\r\n", t2) - t2));
}

TEST(Varimax, Tolerance) {
  struct Case {
    const char* name;
    std::deque<QString> answers;
    bool ok;
    size_t asked;
  };
  const Case cases[] = {
      {"0 and below are asked again", {"0", "-0.5", "0.001"}, true, 3},
      {"a blank tolerance ends the run", {"0", ""}, false, 2},
      // Met only by an exact repeat of the criterion: the sweeps end all the same.
      {"a tolerance hardly above 0", {"1e-300"}, true, 1},
  };
  for (const Case& c : cases) {
    Steps t;
    t.begin(2);
    t.d.tinAnswers = {"1"};
    ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings());
    t.d.tinAnswers = c.answers;
    t.d.yncAnswers = {6};
    const size_t before = t.d.tinAsked.size();
    EXPECT_EQ(t.steps.rotate(), c.ok) << c.name;
    EXPECT_EQ(t.d.tinAsked.size() - before, c.asked) << c.name;
    const std::string r = t.report();
    EXPECT_LE(count(r, "Cycle  No."), static_cast<size_t>(FactorSteps::kMaxSweeps)) << c.name;
    EXPECT_EQ(r.find("Final Varimax") != std::string::npos, c.ok) << c.name;
  }
}

// No NaN from a variable without communality, nor from a pair whose
// numerator and denominator are both 0 (one variable).
TEST(Varimax, UndefinedCasesStayFinite) {
  struct Case {
    const char* name;
    Table A;
  };
  const Case cases[] = {
      {"one variable", {{0.6, 0.3}}},
      {"a variable without loadings", {{0.7, 0.2}, {0, 0}, {0.1, 0.8}}},
  };
  for (const Case& c : cases) {
    Table A = c.A;
    std::vector<double> comm;
    for (const auto& row : A) comm.push_back(row[0] * row[0] + row[1] * row[1]);
    EXPECT_TRUE(std::isfinite(varimaxCriterion(A, comm))) << c.name;
    varimaxSweep(A, comm);
    for (const auto& row : A)
      for (double v : row) EXPECT_TRUE(std::isfinite(v)) << c.name;
    EXPECT_TRUE(std::isfinite(varimaxCriterion(A, comm))) << c.name;
  }
  Table one = {{0.6, 0.3}};
  std::vector<double> comm = {0.45};
  varimaxSweep(one, comm);
  EXPECT_EQ(one, (Table{{0.6, 0.3}}));
}

TEST(FactorScores, Regression) {
  // F = z R⁻¹ A, with A numpy's rotated loadings.
  const Table A = {{-0.916349363508965, 0.06992668682545918},   {-0.8742692351013774, 0.17149087289088596},
                   {-0.8148957571024545, 0.07710632854289046},  {-0.6861109487000192, 0.6624236339230769},
                   {-0.7760388770408646, 0.5164059644565371},   {-0.017400311124015803, 0.8680145702310114}};
  const Table want = {{-0.27389267851681365, -0.3885624915533845},
                      {-1.9880532359281822, 1.1751138973802129},
                      {0.18634186429797353, 0.47170706583903216}};
  const auto X = columns(kCases);
  const FactorStats s = calcStats(X);
  SquareMatrix Rinv = s.R;
  ASSERT_TRUE(invertMatrix(Rinv));
  const Table F = factorScores(X, s, Rinv, A);
  ASSERT_EQ(F.size(), 12u);
  for (size_t c = 0; c < 3; ++c)
    for (size_t f = 0; f < 2; ++f) EXPECT_NEAR(F[c][f], want[c][f], 1e-12) << c << "," << f;
}

TEST(FactorScores, Question) {
  struct Case {
    const char* name;
    int answer;
    bool table;
  };
  const Case cases[] = {{"yes", 6, true}, {"no", 7, false}, {"cancel", 2, false}};
  for (const Case& c : cases) {
    Steps t;
    t.begin(2);
    t.d.tinAnswers = {"1", "0.0001"};
    t.d.yncAnswers = {7, c.answer};
    ASSERT_TRUE(t.steps.chooseMethod() && t.steps.estimateLoadings() && t.steps.rotate());
    ASSERT_TRUE(t.steps.reportScores(t.X, t.s));
    const std::string r = t.report();
    const std::string heading = "\r\n\r\n <<<  Estimation of factor scores  >>>\r\n\r\n";
    const size_t k = r.find(heading);
    ASSERT_NE(k, std::string::npos) << c.name;
    const std::string after = r.substr(k + heading.size());
    if (c.table) {
      EXPECT_EQ(after.find(std::string(10, ' ') + "  f(01)   f(02) \r\n" + std::string(26, '-') + "\r\n1         "), 0u);
      EXPECT_EQ(count(after, "\r\n"), 2u + 12u + 3u) << c.name;
    } else {
      EXPECT_EQ(after, "") << c.name;
    }
  }
}

}  // namespace
}  // namespace vok::test
