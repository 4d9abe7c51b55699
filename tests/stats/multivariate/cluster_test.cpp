// The cluster analysis without its window: the four distances, the merges
// of the seven methods, the listings of the results block, and the
// dendrogram through the recording picture. Expected distances and merges
// come from expected_cluster.py beside this file.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/multivariate/Cluster.h"
#include "stats/multivariate/Dendrogram.h"

namespace vok::test {
namespace {

// The five objects of three variables of expected_cluster.py.
const ObjectTable kFive = {{1, 2, 3}, {4, 1, 0}, {2, 5, 7}, {0, 3, 1}, {6, 2, 4}};

// Lines compared as one text, one line each, so that a failure shows them.
std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }

// The upper triangle row by row.
std::vector<double> upper(const SquareMatrix& d) {
  std::vector<double> v;
  for (int i = 0; i < d.size(); ++i)
    for (int j = i + 1; j < d.size(); ++j) v.push_back(d(i, j));
  return v;
}

// A symmetric matrix from its upper triangle row by row.
SquareMatrix fromUpper(int n, const std::vector<double>& tri) {
  SquareMatrix d(n);
  size_t k = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) d(i, j) = d(j, i) = tri.at(k++);
  return d;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * std::max(1.0, want[k])) << what << " " << k;
}

TEST(ClusterDistances, FourKindsAgainstNumpy) {
  expectNear(upper(yuk(kFive)), {19, 26, 6, 26, 69, 21, 21, 44, 34, 46}, "yuk");
  const DistanceResult st = stYuk(kFive);
  ASSERT_TRUE(st.ok());
  expectNear(upper(st.d),
             {3.1865067466266863, 6.218790604697652, 1.140529735132434, 4.443678160919541, 14.179510244877562,
              4.631084457771116, 3.257771114442779, 7.228785607196402, 7.871664167916043, 7.84167916041979},
             "stYuk");
  const DistanceResult mh = maha(kFive);
  ASSERT_TRUE(mh.ok());
  expectNear(upper(mh.d),
             {6.635178004934797, 7.559393725766663, 7.0348960169192924, 6.756432851603812, 7.745505816002822,
              3.3746915756080385, 2.7860415932322873, 5.290095170955237, 4.835389495946424, 7.982375749030673},
             "maha");
  expectNear(upper(mink(kFive, 1)), {7, 8, 4, 6, 13, 7, 7, 10, 10, 10}, "mink 1");
  // p = 2 is the root of yuk's sum of squares.
  expectNear(upper(mink(kFive, 2)),
             {4.358898943540674, 5.0990195135927845, 2.449489742783178, 5.0990195135927845, 8.306623862918075,
              4.58257569495584, 4.58257569495584, 6.6332495807108, 5.830951894845301, 6.782329983125268},
             "mink 2");
  expectNear(upper(mink(kFive, 3)),
             {3.802952460761391, 4.514357435474001, 2.1544346900318834, 5.013297934964584, 7.45903592589164,
              4.179339196381231, 4.179339196381231, 6.144633651371694, 4.904868131524016, 6.248799769526243},
             "mink 3");
}

// A variable the same for every object has no variance to divide by; three
// objects give a covariance matrix of rank 2 for three variables.
TEST(ClusterDistances, ConstantVariableAndSingularCovarianceAreFaults) {
  const ObjectTable constant = {{1, 5, 3}, {2, 5, 1}, {4, 5, 0}, {0, 5, 2}};
  for (const DistanceResult& r : {stYuk(constant), maha(constant)}) {
    EXPECT_EQ(r.fault, DistanceResult::Fault::ConstantVariable);
    EXPECT_EQ(r.variable, 1);
  }
  const DistanceResult singular = maha({{1, 2, 3}, {4, 1, 0}, {2, 5, 7}});
  EXPECT_EQ(singular.fault, DistanceResult::Fault::Singular);
}

// --------------------------------------------------------------- merging

std::vector<std::tuple<int, int, double>> merges1(const ClusterTree& t) {
  std::vector<std::tuple<int, int, double>> v;
  for (const Merge& m : t.merges) v.emplace_back(m.i + 1, m.j + 1, m.height);
  return v;
}

void expectMerges(const ClusterTree& t, const std::vector<std::tuple<int, int, double>>& want, const char* what) {
  const auto got = merges1(t);
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(std::get<0>(got[k]), std::get<0>(want[k])) << what << " step " << k + 1;
    EXPECT_EQ(std::get<1>(got[k]), std::get<1>(want[k])) << what << " step " << k + 1;
    EXPECT_NEAR(std::get<2>(got[k]), std::get<2>(want[k]), 1e-9) << what << " step " << k + 1;
  }
}

// Six points of the plane, squared Euclidean distances without ties.
const std::vector<double> kSix = {1.09,  17.0,  33.29, 36.16, 175.09, 9.49,  22.48, 32.85,
                                  152.36, 3.69, 37.96, 100.69, 35.29, 66.28, 87.65};

TEST(ClusterMerging, SixMethodsAgainstScipy) {
  struct Case {
    ClusterMethod m;
    const char* name;
    double h3, h4, h5;  // steps 1 and 2 are 1.09 and 3.69 in every method
  } cases[] = {
      {ClusterMethod::Single, "single", 9.49, 32.85, 66.28},
      {ClusterMethod::Complete, "complete", 33.29, 37.96, 175.09},
      {ClusterMethod::Average, "average", 20.565, 35.565, 116.414},
      {ClusterMethod::Centroid, "centroid", 19.37, 30.125, 107.242},
      {ClusterMethod::Median, "median", 19.37, 30.125, 95.37625},
      {ClusterMethod::Ward, "ward.D", 38.74, 48.2, 178.73666666666665},
  };
  for (const Case& c : cases) {
    const ClusterTree t = agglomerate(fromUpper(6, kSix), c.m);
    expectMerges(t, {{1, 2, 1.09}, {3, 4, 3.69}, {1, 3, c.h3}, {1, 5, c.h4}, {1, 6, c.h5}}, c.name);
    EXPECT_EQ(t.order, (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.name;
    EXPECT_NEAR(t.hMax, c.h5, 1e-9) << c.name;
  }
}

// The flexible method with β = -0.25 (αi = αj = 0.625), worked by hand:
// (1,2) at 1 gives d(1,3) = 0.625·4 + 0.625·3 - 0.25·1 = 4.125 and
// d(1,4) = 0.625·9 + 0.625·8 - 0.25 = 10.375; (3,4) at 2 gives
// d(1,3) = 0.625·4.125 + 0.625·10.375 - 0.25·2 = 8.5625. It does not
// depend on a method run before it.
TEST(ClusterMerging, FlexibleMethodUsesBetaMinusAQuarter) {
  const SquareMatrix d = fromUpper(4, {1, 4, 9, 3, 8, 2});
  agglomerate(d, ClusterMethod::Complete);
  expectMerges(agglomerate(d, ClusterMethod::Flexible), {{1, 2, 1}, {3, 4, 2}, {1, 3, 8.5625}}, "flexible");
}

// The order among equal distances, and distances far above 10000 (squared
// distances of ordinary scores).
TEST(ClusterMerging, TiesZerosAndLargeDistances) {
  struct Case {
    const char* name;
    int n;
    std::vector<double> tri;
    std::vector<std::tuple<int, int, double>> want;
  } cases[] = {
      {"equal positive: smaller pair first", 4, {5, 7, 7, 9, 9, 5}, {{1, 2, 5}, {3, 4, 5}, {1, 3, 7}}},
      {"zeros: the last in search order first", 4, {0, 2, 3, 4, 5, 0}, {{3, 4, 0}, {1, 2, 0}, {1, 3, 2}}},
      {"large", 3, {20000, 40000, 30000}, {{1, 2, 20000}, {1, 3, 30000}}},
  };
  for (const Case& c : cases) expectMerges(agglomerate(fromUpper(c.n, c.tri), ClusterMethod::Single), c.want, c.name);
}

// 130 points on a line whose gaps shrink towards the end: the last two
// merge first, then each earlier point joins them.
TEST(ClusterMerging, HighObjectNumbersMergeTheRightPairs) {
  ObjectTable x;
  for (int k = 1; k <= 130; ++k) x.push_back({std::pow(131.0 - k, 2)});
  const ClusterTree t = agglomerate(yuk(x), ClusterMethod::Single);
  ASSERT_EQ(t.merges.size(), 129u);
  EXPECT_EQ(merges1(t)[0], std::make_tuple(129, 130, 9.0));
  EXPECT_EQ(merges1(t)[1], std::make_tuple(128, 129, 25.0));
  EXPECT_EQ(merges1(t)[128], std::make_tuple(1, 2, std::pow(130 * 130 - 129 * 129, 2)));
  EXPECT_EQ(t.order.front(), 0);
  EXPECT_EQ(t.order[1], 1);
  EXPECT_EQ(t.order.back(), 129);
}

// -------------------------------------------------------------- listings

// Every step's listing and the summary of a run.
Listing fullListing(const SquareMatrix& d, ClusterMethod m) {
  Listing all;
  const ClusterTree t = agglomerate(d, m, [&](const StepView& s) { all += stepListing(s); });
  all += summaryListing(t);
  return all;
}

TEST(ClusterListings, ThreeObjects) {
  const Listing l = fullListing(fromUpper(3, {1, 4, 4}), ClusterMethod::Single);
  const QString stars(20, u'*'), dashes(26, u'-'), equals(26, u'='), blank(8, u' ');
  const QStringList file = {
      "", "", stars + " Step 1  " + stars, "", " Minimum dissilarity  O( 1 )-O( 2 )= 1 ",
      "", " n           O(02)   O(03) ", dashes,
      "01  O(01) 001.000 004.000 ",
      "01  O(02) " + blank + "004.000 ",
      "", "", equals, "",
      "", "", stars + " Step 2  " + stars, "", " Minimum dissilarity  O( 1 )-O( 3 )= 4 ",
      "", " n           O(02)   O(03) ", dashes,
      "02  O(01) " + blank + "004.000 ",
      "00  O(02) " + blank + blank,
      "", "", equals, "",
      "", "Summary : process of merging of clusters",
      // the right column at byte column 41: "：" takes two
      QStringLiteral("  01  ：  O(01) - O(02) 0001.0000       ") + "  02  ：  O(01) - O(03) 0004.0000",
  };
  EXPECT_EQ(lines(l.file), lines(file));
  const QString viewer =
      stars + " Step 1 " + stars + "\r\n Minimum dissilarity  O( 1)-O( 2)= 1\r\n\r\n" +  //
      "\r\n n           O(02)   O(03) \r\n" + dashes + "\r\n" +                             //
      "01   O(01) 001.000 004.000 \r\n01   O(02) " + blank + "004.000 \r\n" +           //
      "\r\n" + equals + "\r\n\r\n" +                                                      //
      stars + " Step 2 " + stars + "\r\n Minimum dissilarity  O( 1)-O( 3)= 4\r\n\r\n" +   //
      "\r\n n           O(02)   O(03) \r\n" + dashes + "\r\n" +                             //
      "02   O(01) " + blank + "004.000 \r\n00   O(02) " + blank + blank + "\r\n" +      //
      "\r\n" + equals + "\r\n\r\n" +                                                      //
      "Summary : process of merging of clusters\r\n" +
      QStringLiteral("  01  ：  O(01) - O(02) 0001.0000  02  ：  O(01) - O(03) 0004.0000\r\n\r\n");
  EXPECT_EQ(l.viewer.toStdString(), viewer.toStdString());
}

// Four objects: two summary lines, the second with step 2 only; heights of
// 10000 and more widen their field.
TEST(ClusterListings, FourObjectSummary) {
  const ClusterTree t = agglomerate(fromUpper(4, {1, 2, 3, 40000, 50000, 12345.5}), ClusterMethod::Single);
  const Listing s = summaryListing(t);
  EXPECT_EQ(lines(s.file), lines(QStringList{"", "Summary : process of merging of clusters",
                                 QStringLiteral("  01  ：  O(01) - O(02) 0001.0000       ") +
                                     "  03  ：  O(01) - O(04) 0003.0000",
                                 QStringLiteral("  02  ：  O(01) - O(03) 0002.0000")}));
  const ClusterTree wide = agglomerate(fromUpper(3, {20000, 40000, 30000}), ClusterMethod::Single);
  const QString want = QStringLiteral("  01  ：  O(01) - O(02) 20000.0000      ") + "  02  ：  O(01) - O(03) 30000.0000";
  EXPECT_EQ(summaryListing(wide).file.at(2).toStdString(), want.toStdString());
}

// What a step shows as blanks: the lower triangle, an absorbed cluster's
// -1, and a 0 once the zero steps are over; more than eight columns go
// into blocks of eight.
TEST(ClusterListings, BlankCellsAndColumnBlocks) {
  SquareMatrix d = fromUpper(3, {0, 2.5, 0});
  d(0, 2) = d(2, 0) = -1;
  const std::vector<int> sizes = {2, 1, 0};
  const QString blank(8, u' ');
  const QStringList afterZeroSteps = stepListing(StepView{2, Merge{0, 1, 0}, d, sizes, 1}).file.mid(8, 2);
  EXPECT_EQ(afterZeroSteps, (QStringList{"02  O(01) " + blank + blank, "01  O(02) " + blank + blank}));
  const QStringList inZeroSteps = stepListing(StepView{1, Merge{0, 1, 0}, d, sizes, 2}).file.mid(8, 2);
  EXPECT_EQ(inZeroSteps, (QStringList{"02  O(01) 000.000 " + blank, "01  O(02) " + blank + "000.000 "}));

  std::vector<double> tri;
  for (int k = 1; k <= 45; ++k) tri.push_back(k);
  SquareMatrix ten = fromUpper(10, tri);
  const std::vector<int> ones(10, 1);
  const QStringList f = stepListing(StepView{1, Merge{0, 1, 1}, ten, ones, 0}).file;
  // Columns 2..9, rows 1..8; then column 10, rows 1..9.
  EXPECT_EQ(f[6], " n           O(02)   O(03)   O(04)   O(05)   O(06)   O(07)   O(08)   O(09) ");
  EXPECT_EQ(f[7], QString(74, u'-'));
  EXPECT_EQ(f[8], "01  O(01) 001.000 002.000 003.000 004.000 005.000 006.000 007.000 008.000 ");
  EXPECT_EQ(f[15], "01  O(08) " + QString(7 * 8, u' ') + "043.000 ");
  const int second = static_cast<int>(f.indexOf(" n           O(10) "));
  ASSERT_GT(second, 0);
  EXPECT_EQ(f[second + 1], QString(18, u'-'));
  EXPECT_EQ(f[second + 2], "01  O(01) 009.000 ");
  EXPECT_EQ(f[second + 10], "01  O(09) 045.000 ");
}

TEST(ClusterListings, Head) {
  ClusterHead h;
  h.dataPath = QStringLiteral("/d/data.txt");
  h.firstRec = 10;
  h.lastRec = 12;
  h.itemList = QStringLiteral("1/2/3/");
  h.distKind = QStringLiteral("ユークリッド平方距離");
  h.when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  h.method = ClusterMethod::Ward;
  const Listing raw = headListing(h);
  EXPECT_EQ(raw.file, (QStringList{"クラスタ分析", "ﾌｧｲﾙ名:/d/data.txt", " 対象記録 10～ 12", " 対象項目1/2/3/",
                                   " データ種類  素点  距離マトリクス算出方式：ユークリッド平方距離",
                                   "01-02-2026    03:04:05", "　クラスタリング法Ward法"}));
  EXPECT_EQ(raw.viewer, QStringLiteral("\r\nクラスタ分析\r\nﾌｧｲﾙ名:/d/data.txt\r\n01-02-202603:04:05\r\n 対象記録 10～ 12\r\n"
                                       " 対象項目1/2/3/\r\n　データ種類　素点\r\n  距離マトリクス算出方式：ユークリッド平方距離\r\n"
                                       "　クラスタリング法：Ward法\r\n"));
  h.matrix = true;
  h.distKind.clear();
  const Listing mat = headListing(h);
  EXPECT_EQ(mat.file[4], QStringLiteral(" データ種類　距離マトリクス"));
  EXPECT_TRUE(mat.viewer.contains(QStringLiteral("\r\n　データ種類 距離マトリクス\r\n　クラスタリング法：")));
}

// ------------------------------------------------------------ dendrogram

constexpr double kBase = 5134;  // 0.7 x 7335, the half to the even twip

// A recorded line in drawing units: x / 10, height (baseline - y) / 15.
struct UnitLine {
  double x1, h1, x2, h2;
  bool operator==(const UnitLine&) const = default;
};
std::vector<UnitLine> unitLines(const RecordingPicture& pic) {
  std::vector<UnitLine> v;
  for (const PictureCall& c : pic.callsOf(PictureCall::Kind::Line))
    v.push_back({c.from.x() / 10, (kBase - c.from.y()) / 15, c.to.x() / 10, (kBase - c.to.y()) / 15});
  return v;
}
// The ticks: the lines from the left edge, as (height, length).
std::vector<std::pair<double, double>> ticks(const RecordingPicture& pic) {
  std::vector<std::pair<double, double>> v;
  for (const UnitLine& l : unitLines(pic))
    if (l.x1 == 0) v.emplace_back(l.h1, l.x2);
  return v;
}

DendrogramTexts texts() {
  return {QStringLiteral("/d/data.txt"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("ユークリッド平方"),
          QStringLiteral("最短距離")};
}

TEST(ClusterDendrogram, ThreeObjects) {
  RecordingPicture pic(8415, 7335);
  EXPECT_EQ(dendrogramBaseline(pic), kBase);
  dendr(pic, agglomerate(fromUpper(3, {1, 4, 4}), ClusterMethod::Single), texts());
  const std::vector<UnitLine> lines = unitLines(pic);
  const std::vector<UnitLine> tree = {
      {25, 0, 25, 70},       {25, 70, 50, 70},     {50, 70, 50, 0},        // 1 and 2 at 1/4 of 280
      {37.5, 70, 37.5, 280}, {37.5, 280, 75, 280}, {75, 280, 75, 0},       // their middle and 3
      {56.25, 280, 56.25, 320},                                            // the root
  };
  ASSERT_GE(lines.size(), tree.size());
  EXPECT_EQ(std::vector<UnitLine>(lines.begin(), lines.begin() + 7), tree);
  EXPECT_EQ(ticks(pic), (std::vector<std::pair<double, double>>{{70, 4}, {140, 4}, {210, 4}, {280, 4}, {350, 6}}));
  const auto text = pic.callsOf(PictureCall::Kind::Text);
  ASSERT_GE(text.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(text[static_cast<size_t>(k)].text, QString::number(k + 1));
    EXPECT_EQ(text[static_cast<size_t>(k)].from, QPointF(250.0 * (k + 1), kBase));
  }
  EXPECT_EQ(pic.texts().mid(3), (QStringList{"→測定対象(記録)", "", "   ファイル:/d/data.txt", "   日時:01-02-202603:04:05",
                                             "   距離マトリクス：ユークリッド平方   分析法：最短距離", ""}));
  EXPECT_GT(text[3].from.y(), kBase);
  EXPECT_EQ(text[3].from.x(), 0);
}

// The scale: a tick per power-of-ten step up to one above the highest
// merge; the 5th and 15th longer, the 10th longest.
TEST(ClusterDendrogram, Ticks) {
  struct Case {
    double hMax;
    std::vector<double> lengths;
  } cases[] = {
      {35, {4, 4, 4, 4}},
      {15, {4, 4, 4, 4, 6, 4, 4, 4, 4, 8, 4, 4, 4, 4, 6, 4}},
  };
  for (const Case& c : cases) {
    RecordingPicture pic(8415, 7335);
    dendr(pic, agglomerate(fromUpper(3, {1, c.hMax, c.hMax}), ClusterMethod::Single), texts());
    const auto t = ticks(pic);
    ASSERT_EQ(t.size(), c.lengths.size()) << c.hMax;
    const double step = c.hMax == 35 ? 10 : 1;
    for (size_t k = 0; k < t.size(); ++k) {
      EXPECT_NEAR(t[k].first, (k + 1) * step * 280 / c.hMax, 1e-9) << c.hMax << " tick " << k + 1;
      EXPECT_EQ(t[k].second, c.lengths[k]) << c.hMax << " tick " << k + 1;
    }
  }
}

// 26 objects set the width to 250 twips an object and two; 25 keep it.
TEST(ClusterDendrogram, WidthForManyObjects) {
  for (int n : {25, 26}) {
    ObjectTable x;
    for (int k = 0; k < n; ++k) x.push_back({k * 1.5 + k * k * 0.01});
    RecordingPicture pic(8415, 7335);
    dendr(pic, agglomerate(yuk(x), ClusterMethod::Single), texts());
    // to the whole pixel
    EXPECT_NEAR(pic.outerWidth(), n == 25 ? 8415 : 7000, 14) << n;
  }
}

// All objects alike: every merge at 0, the tree flat on the baseline, no
// scale, nothing drawn at a position that is not a number.
TEST(ClusterDendrogram, AllMergesAtZeroLieFlat) {
  RecordingPicture pic(8415, 7335);
  dendr(pic, agglomerate(yuk({{1, 2}, {1, 2}, {1, 2}}), ClusterMethod::Average), texts());
  const std::vector<UnitLine> lines = unitLines(pic);
  ASSERT_EQ(lines.size(), 7u);  // two brackets and the root, no ticks
  for (size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(lines[k].h1, 0) << k;
    EXPECT_EQ(lines[k].h2, 0) << k;
  }
  EXPECT_EQ(lines[6].h2, 320);
  for (const PictureCall& c : pic.calls) EXPECT_TRUE(std::isfinite(c.from.x()) && std::isfinite(c.from.y()));
}

}  // namespace
}  // namespace vok::test
