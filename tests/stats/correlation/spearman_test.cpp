// Spearman's rank correlation between records: the ranks, the coefficients
// against scipy (tests/stats/descriptive/expected.py), the entries byte for
// byte, the checks of the bounds, the stop and the read error.
#include <gtest/gtest.h>

#include <QFile>
#include <numeric>

#include "platform/Clock.h"
#include "stats/Probability.h"
#include "stats/correlation/Spearman.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Equal values get the mean of the places they fill: in 3 1 3 1 3 the 1s share places 1 and 2
// (rank 1.5) and the 3s places 3 to 5 (rank 4). ties receives the sizes of the groups of equal
// values, lowest value first, and stays empty when no value repeats.
TEST(Spearman, MidRanksAndTies) {
  struct Case {
    std::vector<double> v, ranks;
    std::vector<int> ties;
  };
  const Case cases[] = {
      {{1, 2, 2, 3}, {1, 2.5, 2.5, 4}, {2}},
      {{1, 2, 3, 3}, {1, 2, 3.5, 3.5}, {2}},
      {{3, 1, 3, 1, 3}, {4, 1.5, 4, 1.5, 4}, {2, 3}},
      {{4, 3, 2, 1}, {4, 3, 2, 1}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> ties;
    EXPECT_EQ(midRanks(c.v, &ties), c.ranks);
    EXPECT_EQ(ties, c.ties);
  }
  // Ranks 1, 2.5, 2.5, 4 against 1 to 4: D is the sum of squared differences, .25 + .25. Tx is
  // (2^3 - 2)/12 for the one group of two, Ty is 0 without ties, and E is (4^3 - 4)/6.
  const RankSums r = rankSums({1, 2, 2, 3}, {1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(r.Tx, 0.5);
  EXPECT_DOUBLE_EQ(r.Ty, 0);
  EXPECT_DOUBLE_EQ(r.D, 0.5);
  EXPECT_DOUBLE_EQ(r.E, 10);
}

// 1 to n in order: the values are their own ranks, without ties or zeros, so the expected
// coefficient depends on the other series alone.
std::vector<double> spearmanSeq(int n) {
  std::vector<double> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1.0);
  return v;
}

TEST(Spearman, AgainstScipy) {
  const std::vector<double> x = spearmanSeq(25);
  const std::vector<double> y = {5, 1, 12, 3, 20, 8, 2, 17, 9, 25, 4, 11, 15, 22, 6, 18, 13, 7, 21, 10, 24, 14, 19, 23, 16};
  // Reading y backwards against a rising x turns .51 into -.51. The expected t stays positive, as
  // it comes from the absolute value: .51*sqrt(23/(1 - .2601)) = 2.8435.
  std::vector<double> falling(y.rbegin(), y.rend()), ties = x;
  ties[2] = 2;
  struct Case {
    const char* name;
    std::vector<double> x;
    double rs, t, p;
  };
  const Case cases[] = {
      {"rising", x, 0.51, 2.843462993, 0.009201208926},
      {"falling", falling, -0.51, 2.843462993, 0.009201208926},
      {"ties", ties, 0.5058665221, 2.812447852, 0.009883098284},
  };
  for (const Case& c : cases) {
    // In the falling case c.x holds the reversed y and goes second, against x. In the other cases
    // it goes first, against y.
    const SpearmanPair s = spearmanPair(c.name == std::string("falling") ? x : c.x,
                                        c.name == std::string("falling") ? c.x : y, false);
    ASSERT_TRUE(s.refusal.isEmpty()) << c.name;
    EXPECT_NEAR(s.rs1, c.rs, 1e-9) << c.name;
    // t and p mean something only when hasT is set, so the case ends here if it is not.
    ASSERT_TRUE(s.hasT) << c.name;
    EXPECT_NEAR(s.t, c.t, 1e-8) << c.name;
    EXPECT_NEAR(s.p, c.p, 1e-10) << c.name;
    EXPECT_EQ(s.n, 25);
  }
  // prbT writes the absolute value of t back into its argument, so it needs variables and not
  // literals: t2 holds 2.5 after its call.
  double t1 = 0.790569, t2 = -2.5, t3 = 10, t4 = 1;
  EXPECT_NEAR(prbT(t1, 6), 0.4592936826, 1e-9);
  EXPECT_NEAR(prbT(t2, 10), 0.03144684424, 1e-10);
  // The series subtracts its terms from 1: a tail this small is exact to
  // about 1e-16 absolute.
  EXPECT_NEAR(prbT(t3, 30), 4.575251408e-11, 1e-15);
  EXPECT_EQ(prbT(t4, 0), 0);
}

TEST(Spearman, Entries) {
  // The example of four items: no line end below 20 pairs.
  const SpearmanPair four = spearmanPair({1, 2, 3, 4}, {1, 3, 2, 4}, false);
  // Record numbers are padded to five digits and followed by both IDs, and a coefficient fills ten
  // columns. Rank differences of 0, 1, 1, 0 give Rs = 1 - 6*2/60 = .8 and CR = (.8 - .1)*sqrt(3) =
  // 1.21244.
  EXPECT_EQ(spearmanEntry(5, 7, QStringLiteral("0005"), QStringLiteral("0007"), four),
            QStringLiteral("/記録00005×0000700050007Rs(一致)=0.8000    Rs(正確度)=0.8000    n=4(000) CR=1.21244"));
  // 25 equal orders: exactly 1, so no t.
  const SpearmanPair same = spearmanPair(spearmanSeq(25), spearmanSeq(25), false);
  EXPECT_EQ(spearmanEntry(1, 2, QStringLiteral("a"), QStringLiteral("b"), same).toStdString(),
            std::string("/記録00001×00002abRs(一致)=1.0000    Rs(正確度)=1.0000    n=25(000) CR=4.8971 t=---------- p=----------\r\n"));
  const std::vector<double> y = {5, 1, 12, 3, 20, 8, 2, 17, 9, 25, 4, 11, 15, 22, 6, 18, 13, 7, 21, 10, 24, 14, 19, 23, 16};
  std::vector<double> falling(y.rbegin(), y.rend());
  const QString neg = spearmanEntry(1, 2, QString(), QString(), spearmanPair(spearmanSeq(25), falling, false));
  // The minus sign uses one of the ten columns, so three blanks follow -0.5100 where four follow
  // 0.8000. t is printed without a sign.
  EXPECT_TRUE(neg.contains(QStringLiteral("Rs(一致)=-0.5100   Rs(正確度)=-0.5100 "))) << neg.toStdString();
  EXPECT_TRUE(neg.endsWith(QStringLiteral(" t=2.84346 p=0.00920121\r\n"))) << neg.toStdString();

  struct Refusal {
    std::vector<double> x, y;
    const char* entry;
  };
  // A refusal replaces all that would follow the record numbers, the IDs included. In the first
  // case one pair is left once those with a 0 are dropped; in the others one side repeats a single
  // value, so its ranks have no spread.
  const Refusal refusals[] = {
      {{1, 0, 3}, {0, 2, 3}, "/記録00001×00002Ｎ＜２のため計算不能\r\n"},
      {{2, 2, 2}, {1, 2, 3}, "/記録00001×00002lo is 0 include\r\n"},
      {{1, 2, 3}, {4, 4, 4}, "/記録00001×00002lo is 0 include\r\n"},
  };
  for (const Refusal& r : refusals)
    EXPECT_EQ(spearmanEntry(1, 2, QStringLiteral("x"), QStringLiteral("y"), spearmanPair(r.x, r.y, false)),
              QString::fromUtf8(r.entry));
}

// A record with ties compared with itself, or with its values negated:
// the coefficient is +-1 exactly, so no t (expected_spearman_self.py).
TEST(Spearman, ARecordWithItself) {
  // Five 3s, three each of 2, 4, 5, 6 and 9, and two each of 1 and 8 give a tie term of 252/12 =
  // 21. rs1 allows for ties and reaches 1, while rs2 comes to 1 - (21 + 21)/2600 = .9838.
  const std::vector<double> v = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3};
  std::vector<double> negated;
  for (double x : v) negated.push_back(-x);
  struct Case {
    const char* name;
    std::vector<double> y;
    double rs1;
    const char* entry;
  };
  const Case cases[] = {
      {"itself", v, 1, "Rs(一致)=1.0000    Rs(正確度)=0.9838    n=25(000) CR=4.8971 t=---------- p=----------\r\n"},
      {"negated", negated, -1,
       "Rs(一致)=-1.0000   Rs(正確度)=-0.9838   n=25(000) CR=4.73882 t=---------- p=----------\r\n"},
  };
  for (const Case& c : cases) {
    const SpearmanPair s = spearmanPair(v, c.y, true);
    // Compared exactly and not within a tolerance: a coefficient even slightly short of 1 would
    // get a t, as the SpearmanNearOne cases do.
    EXPECT_EQ(s.rs1, c.rs1) << c.name;
    EXPECT_NEAR(s.rs2, c.rs1 * 0.983846153846154, 1e-12) << c.name;
    EXPECT_FALSE(s.hasT) << c.name;
    EXPECT_EQ(spearmanEntry(1, 1, QString(), QString(), s), QStringLiteral("/記録00001×00001") + QString::fromUtf8(c.entry))
        << c.name;
  }
}

// One pair of neighbours swapped among many pairs: the coefficient lies
// within 1e-12 of 1 but is not 1, so t is a number (and huge, so p is 0;
// expected_spearman_near_one.py). A test of its own for each case: the
// largest ranks many values.
struct NearOne {
  const char* name;
  int n;
  bool tie;  // x's first two values equal
  // Swapping two neighbours makes the squared differences sum to 2, so without a tie rs1 = 1 -
  // 12/(n^3 - n). For 30000 that is 4.4e-13 below 1; for 300000 it is 4.4e-16 below, about four
  // steps of a double.
  double rs1, t;
};
class SpearmanNearOne : public ::testing::TestWithParam<NearOne> {};

TEST_P(SpearmanNearOne, IsNotOne) {
  const NearOne& c = GetParam();
  std::vector<double> x = spearmanSeq(c.n), y = spearmanSeq(c.n);
  if (c.tie) x[1] = x[0];
  // The swap sits in the middle, clear of the tie that may stand at the start, so neither changes
  // the other's rank differences.
  const auto m = static_cast<size_t>(c.n / 2);
  std::swap(y[m], y[m + 1]);
  const SpearmanPair s = spearmanPair(x, y, true);
  EXPECT_LT(s.rs1, 1);
  // The tolerance has to stay under 4.4e-16, the distance of the largest case from 1, or a
  // coefficient rounded to 1 would pass here.
  EXPECT_NEAR(s.rs1, c.rs1, 3e-16);
  ASSERT_TRUE(s.hasT);
  // A relative tolerance, because the expected values run from 1.6e8 to 1.8e10.
  EXPECT_NEAR(s.t, c.t, 1e-12 * c.t);
  EXPECT_NEAR(s.p, 0, 1e-16);  // the series' own accuracy in a tail
  const QString entry = spearmanEntry(1, 2, QString(), QString(), s);
  EXPECT_TRUE(entry.contains(QStringLiteral(" t=") + withPoint(c.t, QStringLiteral("###0.#####"))))
      << entry.toStdString();
}

// The last argument names the tests after their cases. gtest wants these names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Spearman, SpearmanNearOne,
                         ::testing::Values(NearOne{"Swap30000", 30000, false, 0.9999999999995556, 183705606.78019601887},
                                           NearOne{"Swap300000", 300000, false, 0.9999999999999996, 18371111833.426135888},
                                           NearOne{"SwapAndATie30000", 30000, true, 0.9999999999994444,
                                                   164311289.84332391784}),
                         [](const ::testing::TestParamInfo<NearOne>& i) { return std::string(i.param.name); });

TEST(Spearman, ZeroOption) {
  const std::vector<double> x = {1, 0, 3, 4, 5}, y = {2, 1, 0, 4, 3};
  // Pairs 2 and 3 hold a 0 on one side. z counts them under both settings; only n follows the
  // option.
  const SpearmanPair left = spearmanPair(x, y, false), used = spearmanPair(x, y, true);
  EXPECT_EQ(left.n, 3);
  EXPECT_EQ(left.z, 2);
  EXPECT_EQ(used.n, 5);
  EXPECT_EQ(used.z, 2);
}

struct RsrResult {
  RsrRun run;
  std::string file;
};

// The bounds are record numbers here: first and last of one group, then of the other. The pump
// counts a pair as it begins, so stopAtPair 1 ends the run before any entry is written.
RsrResult runRsr(Doc& d, std::array<double, 4> bounds, bool useZeros, int stopAtPair = -1) {
  fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  RsrRequest r;
  r.bounds = bounds;
  r.useZeros = useZeros;
  r.fresh = true;
  r.folder = d.dir.path();
  int pairs = 0;
  AnalysisHooks h;
  h.pump = [&] { ++pairs; };
  h.stop = [&] { return pairs == stopAtPair; };
  RsrResult out;
  out.run = rsr(d.p, r, h);
  QFile f(d.dir.path() + QStringLiteral("/KEKKA.TXT"));
  if (f.exists()) out.file = readBytes(f.fileName());
  return out;
}

// Seven records of four items, IDs "0001".."0007"; record 5 holds 1 2 3 4,
// record 7 holds 1 3 2 4.
std::vector<std::vector<std::string>> sevenRecords() {
  std::vector<std::vector<std::string>> recs;
  for (int i = 1; i <= 7; ++i) recs.push_back({"000" + std::to_string(i), "1", "2", "3", "4"});
  // Indexes run one behind the record numbers, so this is record 7. Record 6 holds three 0s:
  // against record 5 it has one pair when zeros are left out, and four pairs with a tie of three
  // when they are used.
  recs[6] = {"0007", "1", "3", "2", "4"};
  recs[5] = {"0006", "1", "0", "0", "0"};
  return recs;
}

std::string rsrHead(Doc& d) {
  return sj("ｽﾍﾟｱﾏﾝ順位関係数(記録間）\r\nﾌｧｲﾙ名:") + d.data.toStdString() + "\r\n01-02-2026    03:04:05\r\n" +
         sj("/Access File(A) Name:") + d.data.toStdString() + sj("/項目: 1  ----  4 \r\n");
}

TEST(Spearman, BlockByteForByte) {
  Doc d({4, 4, 4, 4, 4}, sevenRecords());
  // The second group is given as 7, 6 and must be run as 6, 7, which also sets the order of the
  // entries.
  const RsrResult r = runRsr(d, {5, 5, 7, 6}, false);
  EXPECT_EQ(r.run.end, AnalysisEnd::Done);
  EXPECT_EQ(r.run.bounds, (std::array<int64_t, 4>{5, 5, 6, 7}));
  EXPECT_EQ(r.file, rsrHead(d) + sj("/Access 記録 \r\n/ 5 \r\n/Access another 記録 \r\n/ 6 / 7 \r\n/Omission 0 \r\n") +
                        sj("/記録00005×00006Ｎ＜２のため計算不能\r\n") +
                        sj("/記録00005×0000700050007Rs(一致)=0.8000    Rs(正確度)=0.8000    n=4(000) CR=1.21244"));
  EXPECT_EQ(d.p.opMode, QString());
  // Zeros used: record 6 has pairs enough, its ties give a coefficient.
  const RsrResult used = runRsr(d, {5, 5, 6, 6}, true);
  EXPECT_NE(used.file.find(sj("/Not Omissio 0\r\n/記録00005×0000600050006Rs(一致)=")), std::string::npos);
  // The 003 counts the pairs with a 0, although they are used and included in the n of 4.
  EXPECT_NE(used.file.find(sj("n=4(003)")), std::string::npos);
}

TEST(Spearman, ChecksAndBounds) {
  Doc d({4, 4, 4, 4, 4}, sevenRecords());
  // The bounds are put in order before the check, so 9 moves to index 1, and refused holds that
  // index.
  RsrResult r = runRsr(d, {9, 4, 1, 1}, false);
  EXPECT_EQ(r.run.bounds, (std::array<int64_t, 4>{4, 9, 1, 1}));
  EXPECT_EQ(r.run.refused, std::vector<int>{1});  // 9 is past the last record
  EXPECT_TRUE(r.file.empty());
  // 4 gets a blank in the place where -3 has its sign.
  EXPECT_EQ(boundText(4), QStringLiteral(" 4"));
  EXPECT_EQ(boundText(-3), QStringLiteral("-3"));

  d.beeps = 0;
  r = runRsr(d, {0, 3, 0, 8}, false);  // a blank box reads 0
  // 8 is past the seventh record too, but the expected list has one index for each group, that of
  // its lower bound, with one beep for each.
  EXPECT_EQ(r.run.refused, (std::vector<int>{0, 2}));
  EXPECT_EQ(d.beeps, 2);
  EXPECT_TRUE(r.file.empty());
}

TEST(Spearman, StopAndReadError) {
  Doc d({4, 4, 4, 4, 4}, sevenRecords());
  // Stopped before the second pair: the open line of the first gets the
  // stop text.
  const RsrResult first = runRsr(d, {5, 5, 7, 7}, false, 1);
  EXPECT_EQ(first.run.end, AnalysisEnd::Stopped);
  // 26 bytes: 14 for the omission line with its line end and 12 for the stop line, whose four
  // kanji take two bytes each. No entry stands between them.
  EXPECT_EQ(first.file.substr(first.file.size() - 26), sj("/Omission 0 \r\n強制終了!!\r\n"));
  // Record 5 against record 1 is written in full: equal values give Rs = 1 and CR = (1 -
  // .1)*sqrt(3) = 1.55885. With fewer than 20 pairs the entry leaves its line open, so the stop
  // text follows on it directly.
  const RsrResult two = runRsr(d, {5, 5, 1, 2}, false, 2);
  EXPECT_EQ(two.run.end, AnalysisEnd::Stopped);
  const std::string tail = sj("n=4(000) CR=1.55885強制終了!!\r\n");
  ASSERT_GT(two.file.size(), tail.size());
  EXPECT_EQ(two.file.substr(two.file.size() - tail.size()), tail);
  EXPECT_EQ(two.file.find(sj("/記録00005×00002")), std::string::npos);

  // A value beyond single precision in a group-2 record ends the run.
  std::vector<std::vector<std::string>> recs = sevenRecords();
  recs[1] = {"0002", "1", "1E39", "2", "3"};
  Doc e({4, 4, 4, 4, 4}, recs);
  // Record 1 is paired with 1, 2 and 3 in that order. Reading record 2 fails, so no entry for
  // record 3 may appear.
  const RsrResult bad = runRsr(e, {1, 1, 1, 3}, false);
  EXPECT_EQ(bad.run.end, AnalysisEnd::Failed);
  ASSERT_EQ(e.messages.size(), 1u);
  EXPECT_EQ(e.messages[0].second, QStringLiteral("エラー"));
  EXPECT_EQ(bad.file.find(sj("/記録00001×00003")), std::string::npos);
}

}  // namespace
}  // namespace vok::test
