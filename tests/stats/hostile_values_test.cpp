// Hostile cells in a data file: each analysis that reads records either
// takes the cell or refuses the run before anything is written, naming the
// record and the item; none crashes and none writes an overflow as "INF"
// or "NAN". A zero written with a sign is the number 0 in every analysis
// (expected_signed_zero.py).
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "TestSupport.h"
#include "stats/Analysis.h"
#include "stats/ReportText.h"
#include "stats/correlation/CrossTab.h"
#include "stats/correlation/Pearson.h"
#include "stats/correlation/Spearman.h"
#include "stats/correlation/SpearmanItems.h"
#include "stats/descriptive/Distribution.h"
#include "stats/descriptive/GroupDistribution.h"
#include "stats/descriptive/GroupMeans.h"
#include "stats/descriptive/LineGraph.h"
#include "stats/inference/AnovaFrame.h"
#include "stats/inference/OneWay.h"
#include "stats/inference/TwoWay.h"
#include "stats/multivariate/Cluster.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "store/DataFile.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// How an analysis must meet a cell: out of range (refused by the value
// rule), a number it takes, or a text (its own rule for texts applies).
enum class Kind { OutOfRange, Number, Text };
// One test cell: the text put into the record, and the outcome that picks which branch of a test's
// loop checks it.
struct Hostile {
  const char* cell;
  Kind kind;
};
// The cells sit on both sides of the limit of 1e150: 1e200 is a finite double but is refused,
// while the twenty-digit number, about 1.2e19, is taken. The full-width digits are spelled as
// UTF-8 bytes.
const Hostile kHostile[] = {
    {"1e308", Kind::OutOfRange},
    {"-1e308", Kind::OutOfRange},
    {"1e309", Kind::OutOfRange},
    {"1e200", Kind::OutOfRange},
    {"12345678901234567890", Kind::Number},
    {"-0", Kind::Number},
    {"-0.0", Kind::Number},
    {"NaN", Kind::Text},
    {"\xef\xbc\x91\xef\xbc\x92", Kind::Text},  // full-width "12"
};

// Item 1 a group code (1 or 2), items 2 to 4 values; the hostile cell goes
// into record 4, item 3.
constexpr int64_t kRec = 4;
// Counts from 1, as the layout does. Group 2 is records 2, 4 and 6, so the hostile cell always
// falls in that group.
constexpr int kItem = 3;
// Written out by hand so that the place in a message is checked independently of tooLargeMessage.
// It has to change together with kRec and kItem.
const QString kPlace = QStringLiteral("( 4記録 3項目)");

// Builds seven records of five columns: the record number first, then items 1 to 4. With the
// number in column 0, an item's number is also its index in the record.
std::vector<std::vector<std::string>> records(const char* cell) {
  const char* rows[][4] = {{"1", "3", "10", "7"}, {"2", "5", "12", "1"}, {"1", "4", "9", "8"},
                           {"2", "8", "15", "2"}, {"1", "6", "11", "5"}, {"2", "2", "14", "9"},
                           {"1", "7", "13", "4"}};
  std::vector<std::vector<std::string>> out;
  for (size_t r = 0; r < std::size(rows); ++r) {
    std::vector<std::string> rec{std::to_string(r + 1)};
    for (const char* v : rows[r]) rec.emplace_back(v);
    out.push_back(rec);
  }
  // Records count from 1 and the vector from 0, hence kRec - 1; kItem needs no shift because
  // column 0 holds the record number. The cell replaces the 15 of record 4.
  out[kRec - 1][kItem] = cell;
  return out;
}

// A document of the seven records with one cell replaced. Its date and time are fixed, so that a
// report which prints them reads the same from one document to the next and can be compared as
// text.
struct HostileDoc : Doc {
  explicit HostileDoc(const char* cell) : Doc({2, 3, 22, 22, 22}, records(cell)) {
    fakeOutside(p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  }
  // A text with the folder named alike for every file.
  QString named(QString t) const { return t.replace(dir.path(), QStringLiteral("<dir>")); }
  // The results file as text, or an empty string when it cannot be opened; a refusal is recognised
  // by that emptiness. Latin-1 turns each byte into one character, so ASCII passages can be
  // searched for whatever the other bytes are.
  QString results() const {
    QFile f(resultsFilePath(dir.path()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return named(QString::fromLatin1(f.readAll()));
  }
  // Marks are indexed by item number, with index 0 left at 0: for the four items here, marks({2,
  // 3, 4}) gives {0, 0, 1, 1, 1}. An item above itemCount would write past the end.
  std::vector<int> marks(std::initializer_list<int> items) const {
    std::vector<int> m(static_cast<size_t>(p.store.layout.itemCount) + 1, 0);
    for (int i : items) m[static_cast<size_t>(i)] = 1;
    return m;
  }
};

// No overflow reached the text: no "INF", "NAN" (any case) and no "---"
// standing for one.
void expectNoOverflowText(const QString& text, const char* cell, const char* what) {
  // The look-arounds let only a run of exactly three dashes match, so a ruled line such as "-----"
  // passes. The word boundary keeps "nan" inside a longer word from matching. Being static, the
  // pattern is compiled once for all calls.
  static const QRegularExpression overflow(QStringLiteral("\\b(inf|nan)|(?<!-)---(?!-)"),
                                           QRegularExpression::CaseInsensitiveOption);
  EXPECT_FALSE(text.contains(overflow)) << what << " " << cell << "\n" << text.toStdString();
}

// A refusal by the value rule: said once, naming the place, nothing written.
void expectRefused(const HostileDoc& d, const char* cell, const char* what) {
  // An ASSERT in a helper leaves only the helper, and the calling test goes on. It has to come
  // first, since the lines below read messages[0].
  ASSERT_EQ(d.messages.size(), 1u) << what << " " << cell;
  EXPECT_TRUE(d.messages[0].first.contains(kPlace)) << what << " " << d.messages[0].first.toStdString();
  // The whole text is compared with what tooLargeMessage builds; the literal wording is pinned
  // down in TheScanNamesTheFirstCellOutOfRange.
  EXPECT_EQ(d.messages[0].first, tooLargeMessage(kRec, kItem)) << what;
  EXPECT_EQ(d.messages[0].second, tooLargeTitle()) << what;
  EXPECT_TRUE(d.results().isEmpty()) << what << " " << cell;
}

// The limit itself is in range for both signs, and 1.0000001e150 is already out. A NaN held as a
// double is out of range, whereas the cell "NaN" is a text and never reaches this rule as a
// number.
TEST(HostileValues, TheRangeOfAValue) {
  const std::pair<double, bool> cases[] = {
      {0, true},         {-0.0, true},         {1e150, true},  {-1e150, true},
      {1.0000001e150, false}, {1e308, false}, {-1e308, false}, {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false}, {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& [v, in] : cases) EXPECT_EQ(valueInRange(v), in) << v;
}

TEST(HostileValues, NoTextRoutinePrintsAnOverflow) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(numText(v), QStringLiteral(" ---"));
    EXPECT_EQ(numText(v, 7), QStringLiteral(" ---"));
    EXPECT_EQ(fmt(v, QStringLiteral("0.000")), QStringLiteral("---"));
    // Six dashes for 3 + 1 + 2 places; the next call gives five for 0 + 1 + 4.
    EXPECT_EQ(fmtNum(v, 3, 2), QStringLiteral("------"));  // the field's own width
    EXPECT_EQ(fmtNumDbl(v, 0, 4), QStringLiteral("-----"));
    EXPECT_EQ(patterned(v, QStringLiteral("###0.00")), QStringLiteral("---"));
  }
}

TEST(HostileValues, TheScanNamesTheFirstCellOutOfRange) {
  HostileDoc d("1e309");
  // Items outside the layout are passed over; the record range is kept to.
  EXPECT_FALSE(valueRangeRefusal(d.p, {2, 4, 99}, 1, 7));
  // The bad cell is in record 4, so a scan of records 5 to 7 finds nothing, nor does one that
  // starts after the last record. The range from -5 to 100 is cut down to the records that exist
  // and does find it.
  EXPECT_FALSE(valueRangeRefusal(d.p, {3}, 5, 7));
  EXPECT_FALSE(valueRangeRefusal(d.p, {3}, 8, 100));
  EXPECT_TRUE(valueRangeRefusal(d.p, {3}, -5, 100));
  // Item 4 is listed first but holds only good values, so the refusal still names item 3.
  const std::optional<AnalysisRefusal> no = valueRangeRefusal(d.p, {4, 3}, 1, 7);
  ASSERT_TRUE(no);
  EXPECT_EQ(no->message, QStringLiteral("計算できない大きさの数値がありました。ﾃﾞｰﾀをチェｯｸしなおしてください( 4記録 3項目)"));
  EXPECT_EQ(no->title, QStringLiteral("数値が大きすぎます"));
  EXPECT_TRUE(valuesFit(d.p, {2}, 1, 7));
  EXPECT_EQ(d.beeps, 0);
  // valuesFit reports what it finds, with one beep and one message. The single message at the end
  // also shows that the valueRangeRefusal calls above returned their refusal without announcing
  // it.
  EXPECT_FALSE(valuesFit(d.p, {3}, 1, 7));
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.messages.size(), 1u);
}

// The group means of items 2 to lastItem by the group codes of item 1.
GroupMeansRun runGroupMeans(HostileDoc& d, int lastItem) {
  // Covers all seven records, grouped by item 1. The caller chooses the last item because run.last
  // describes that one, while handOvers has an entry for each item.
  GroupMeansRequest r;
  r.first = 1;
  r.last = 7;
  r.firstItem = 2;
  r.lastItem = lastItem;
  r.grpItem = 1;
  r.folder = d.dir.path();
  r.fresh = true;
  // Answers to prompts have to be in place before the run starts; these eight are all empty.
  d.tinAnswers.assign(8, QString());
  return groupMeans(d.p, r, {});
}

TEST(HostileValues, GroupMeans) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    const GroupMeansRun run = runGroupMeans(d, 4);
    if (h.kind == Kind::OutOfRange) {
      EXPECT_EQ(run.end, AnalysisEnd::Refused) << h.cell;
      expectRefused(d, h.cell, "group means");
      // A refused run has written nothing and has no classes to count.
      continue;
    }
    EXPECT_EQ(run.end, AnalysisEnd::Done) << h.cell;
    expectNoOverflowText(d.results(), h.cell, "group means");
    // Items 2 to 4 give three hand-overs, so index 1 is item 3. The size is asserted before that
    // index is used.
    ASSERT_EQ(run.handOvers.size(), 3u) << h.cell;
    // The value lands in group 2's classes of item 3, or among its texts.
    const GroupHandOver& item3 = run.handOvers[1];
    // Group 2 has three records. A number in record 4 makes three counted values; a text is left
    // out of the classes and leaves two.
    int64_t counted = 0;
    for (int64_t n : item3.classes[2].count) counted += n;
    EXPECT_EQ(counted, h.kind == Kind::Number ? 3 : 2) << h.cell;
  }
}

TEST(HostileValues, GroupClassesOfAnEndlessRange) {
  // The class width of so wide a range overflows: every value still finds
  // a class, none an index outside the classes.
  HostileDoc d("1");
  // The range from -max to max is twice the largest double, which overflows to infinity, so a
  // width derived from it is no use for finding an index.
  const double big = std::numeric_limits<double>::max();
  const GroupClasses c = classifyGroup(d.p, big, -big, {big, -big, 0, 1}, 15);
  // Fifteen classes asked for give sixteen entries. The sum of 4 below shows that none of the four
  // values was dropped or counted twice.
  ASSERT_EQ(c.count.size(), 16u);
  double total = 0;
  for (double n : c.count) total += n;
  EXPECT_EQ(total, 4);
}

TEST(HostileValues, Pearson) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    PearsonRequest r;
    // Index 0 stands for no item and item 1 is the group code, so the marks begin at item 2.
    r.marks = {0, 0, 1, 1, 1};
    const PearsonRun run = calcRp(d.p, r, d.dir.path(), true, {});
    if (h.kind == Kind::OutOfRange) {
      EXPECT_EQ(run.end, AnalysisEnd::Refused) << h.cell;
      expectRefused(d, h.cell, "pearson");
    } else {
      EXPECT_EQ(run.end, AnalysisEnd::Done) << h.cell;
      // A text cell is no error for this analysis: the run finishes and says nothing, just as with
      // a number.
      EXPECT_TRUE(d.messages.empty()) << h.cell;
      expectNoOverflowText(d.results(), h.cell, "pearson");
    }
  }
}

TEST(HostileValues, FactorAnalysis) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    // The four answers the run's prompts will take, set before it starts.
    d.tinAnswers = {"1", "1", "1", "0.001"};
    const AnalysisRun run = factorAnalysis(d.p, d.marks({2, 3, 4}), d.dir.path(), true, {});
    if (h.kind == Kind::OutOfRange) {
      EXPECT_EQ(run.end, AnalysisEnd::Refused) << h.cell;
      expectRefused(d, h.cell, "factor analysis");
      continue;
    }
    // Checked for texts as well as numbers; where the run stopped before writing, the text is
    // empty and passes.
    expectNoOverflowText(d.results(), h.cell, "factor analysis");
    if (h.kind == Kind::Text) {
      // Its own data error names the cell as well.
      ASSERT_EQ(d.messages.size(), 1u) << h.cell;
      EXPECT_TRUE(d.messages[0].first.endsWith(kPlace)) << d.messages[0].first.toStdString();
    } else {
      EXPECT_EQ(run.end, AnalysisEnd::Done) << h.cell;
    }
  }
}

TEST(HostileValues, Cluster) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    ClusterRequest r;
    r.marks = d.marks({2, 3, 4});
    r.method = ClusterMethod::Ward;
    r.folder = d.dir.path();
    r.fresh = true;
    const ClusterOutcome out = clusterRun(d.p, r);
    if (h.kind == Kind::OutOfRange) {
      // clusterRun hands its refusal back in out.error, so this is compared directly where the
      // other tests use expectRefused.
      EXPECT_EQ(out.error, tooLargeMessage(kRec, kItem)) << h.cell;
      EXPECT_TRUE(d.results().isEmpty()) << h.cell;
    } else if (h.kind == Kind::Text) {
      // Any error will do here, since a text falls under the analysis's own rule and not the value
      // rule.
      EXPECT_FALSE(out.error.isEmpty()) << h.cell;
    } else {
      EXPECT_TRUE(out.error.isEmpty()) << h.cell << " " << out.error.toStdString();
      EXPECT_TRUE(out.written) << h.cell;
      expectNoOverflowText(d.results(), h.cell, "cluster");
      expectNoOverflowText(out.viewer, h.cell, "cluster viewer");
    }
  }
  // Values in range whose Minkowski powers are not: refused as well.
  HostileDoc d("1e100");
  // 1e100 is below the limit of 1e150 and passes the value rule, but its fourth power, 1e400, is
  // beyond the largest double. The error must therefore name the Minkowski distance, not the size
  // of a cell.
  ClusterRequest r;
  r.marks = d.marks({2, 3, 4});
  r.distance = DistanceKind::Minkowski;
  r.minkowskiText = QStringLiteral("4");
  r.folder = d.dir.path();
  const ClusterOutcome out = clusterRun(d.p, r);
  EXPECT_TRUE(out.error.contains(QStringLiteral("ミンコフスキー"))) << out.error.toStdString();
  EXPECT_TRUE(d.results().isEmpty());
}

TEST(HostileValues, SpearmanItemsAndCrossTab) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    RsItemsRequest r;
    // Items 2 to 3 and item 4, so the hostile item 3 takes part.
    r.bounds = {2, 3, 4, 4};
    r.folder = d.dir.path();
    r.fresh = true;
    const RsItemsRun run = rsItems(d.p, r, {});
    if (h.kind == Kind::OutOfRange) {
      EXPECT_EQ(run.end, AnalysisEnd::Refused) << h.cell;
      expectRefused(d, h.cell, "spearman");
    } else {
      expectNoOverflowText(d.results(), h.cell, "spearman");
    }
    // Between records 2..4 and 4..5 over every item.
    HostileDoc b(h.cell);
    // Record 4 lies in both ranges. This run has a document of its own because expectRefused wants
    // exactly one message and an empty results file.
    RsrRequest q;
    q.bounds = {2, 4, 4, 5};
    q.folder = b.dir.path();
    q.fresh = true;
    const RsrRun between = rsr(b.p, q, {});
    if (h.kind == Kind::OutOfRange) {
      EXPECT_EQ(between.end, AnalysisEnd::Refused) << h.cell;
      expectRefused(b, h.cell, "spearman between records");
    } else {
      expectNoOverflowText(b.results(), h.cell, "spearman between records");
    }
    // The cross tabulation counts codes: any value has its column.
    HostileDoc c(h.cell);
    CrossRequest x;
    // Items 2 and 3 only. The run must end as Done even for the cells that the other analyses
    // refuse.
    x.marks = {0, 0, 1, 1, 0};
    EXPECT_EQ(crossTab(c.p, x, c.dir.path(), true, {}).end, AnalysisEnd::Done) << h.cell;
    expectNoOverflowText(c.results(), h.cell, "cross tabulation");
  }
}

TEST(HostileValues, AnalysisOfVariance) {
  for (const Hostile& h : kHostile) {
    HostileDoc d(h.cell);
    AnovaRegion region;
    region.firstRec = 1;
    region.lastRec = 7;
    region.firstItem = 2;
    region.lastItem = 4;
    const AnovaCells cells = readAnovaCells(d.p, region);
    // The range check and the analysis are called separately on the same cells: the first reports
    // only values out of range, the second stops at texts too.
    const std::optional<AnovaCellError> range = anovaFirstOutOfRange(cells);
    const TwoWayResult two = twoWay(cells);
    if (h.kind == Kind::Number) {
      EXPECT_FALSE(range) << h.cell;
      EXPECT_FALSE(two.error) << h.cell;
      for (const AnovaRow& row : two.rows)
        for (const QString& c : row) expectNoOverflowText(c + u' ', h.cell, "two-way");
      continue;
    }
    ASSERT_TRUE(two.error) << h.cell;
    // Errors count from 0 within the region: record 4 is row 3, and item 3 is column 1 because the
    // region starts at item 2.
    EXPECT_EQ(two.error->row, kRec - 1) << h.cell;
    EXPECT_EQ(two.error->column, kItem - 2) << h.cell;
    // Both kinds of bad cell give an error at the same place; only its opening words tell a value
    // out of range from a text.
    EXPECT_EQ(two.error->start == tooLargeStart(), h.kind == Kind::OutOfRange) << h.cell;
    EXPECT_EQ(range.has_value(), h.kind == Kind::OutOfRange) << h.cell;
  }
}

// Values are compared as text because -0.0 == 0.0 holds for doubles, so comparing the numbers
// would hide a sign that reaches the output.
QString joined(const std::vector<double>& v) {
  QString s;
  for (double x : v) s += numText(x);
  return s;
}

// The bar after each cell keeps the borders visible: "1" and "23" cannot read the same as "12" and
// "3".
QString tableText(const AnovaTable& t) {
  QString s;
  for (const AnovaRow& row : t)
    for (const QString& c : row) s += c + u'|';
  return s;
}

// The same region as in AnalysisOfVariance: seven records by items 2 to 4, with the group code
// left out.
AnovaCells valueCells(HostileDoc& d) {
  AnovaRegion region;
  region.firstRec = 1;
  region.lastRec = 7;
  region.firstItem = 2;
  region.lastItem = 4;
  return readAnovaCells(d.p, region);
}

// run makes its own checks on the document and returns the text to compare. The checks must hold
// for a plain "0" as well, as the same function produces the expected text.
struct Family {
  const char* name;
  std::function<QString(HostileDoc&)> run;
};

// A new entry must return a text that is not empty and has nothing in it that changes between
// documents, such as the folder's path. Its name must stay unique after camelName, since it
// becomes the test's name.
const Family kFamilies[] = {
    {"group means",
     [](HostileDoc& d) {
       const GroupMeansRun run = runGroupMeans(d, 3);
       // Item 3 last: the 0 is one of group 2's three values.
       EXPECT_EQ(run.last.n[2], 3);
       // Group 2 of item 3 is then 12, 0 and 14: 26 / 3 = 8.67. Had the zero been dropped, the
       // mean would be 13.
       EXPECT_DOUBLE_EQ(run.last.mean[2], 8.666666666666666);
       EXPECT_EQ(run.last.nDataBad, 0);
       return d.results();
     }},
    {"group distribution",
     [](HostileDoc& d) {
       // Item 3 of records 1 to 7 where item 1 is 2: the three values 12, 0 and 14. If nothing
       // comes back, the empty string returned below fails the test without reading v.
       const std::optional<std::vector<double>> v = getGroupData(d.p, kItem, 1, 7, 1, 2);
       EXPECT_TRUE(v && v->size() == 3u);
       return v ? joined(*v) : QString();
     }},
    {"frequency distribution", [](HostileDoc& d) { return joined(readValues(d.p, kItem, 1, 7)); }},
    {"record values and their range",
     [](HostileDoc& d) {
       // Joins two readings of the same block, the range over items 2 to 4 and then each record's
       // values, so a sign kept by either one shows.
       QString s = dataRange(d.p, 2, 4, 1, 7);
       for (int64_t rec = 1; rec <= 7; ++rec) s += joined(rowValues(d.p, getREC(d.p, rec), {2, 3, 4}));
       return s;
     }},
    {"pearson",
     [](HostileDoc& d) {
       PearsonRequest r;
       r.marks = d.marks({2, 3, 4});
       // Without record 4 the pairs of items 2 and 3 have means 4.5 and 11.5, a product sum of 0.5
       // and square sums of 17.5 each, so r = 0.5 / 17.5 = .0285714, as the text below expects.
       EXPECT_EQ(calcRp(d.p, r, d.dir.path(), true, {}).end, AnalysisEnd::Done);
       // The 0 leaves its pair: 6 of 7 records.
       EXPECT_TRUE(d.results().contains(QStringLiteral("[Item 2/3] ***** (n=6)\r\n 2 , 3 , 6 , .02857142857142")));
       return d.results();
     }},
    {"cross tabulation",
     [](HostileDoc& d) {
       CrossRequest x;
       x.marks = d.marks({2, 3});
       EXPECT_EQ(crossTab(d.p, x, d.dir.path(), true, {}).end, AnalysisEnd::Done);
       return d.results();
     }},
    {"spearman between items",
     [](HostileDoc& d) {
       RsItemsRequest r;
       // Item 3 is in both ranges, so the zero is ranked on either side.
       r.bounds = {2, 3, 3, 4};
       r.folder = d.dir.path();
       r.fresh = true;
       EXPECT_EQ(rsItems(d.p, r, {}).end, AnalysisEnd::Done);
       return d.results();
     }},
    {"spearman between records",
     [](HostileDoc& d) {
       RsrRequest r;
       // Record 4 ends the first range and starts the second, which puts the zero on both sides.
       r.bounds = {1, 4, 4, 7};
       r.useZeros = true;
       r.folder = d.dir.path();
       r.fresh = true;
       EXPECT_EQ(rsr(d.p, r, {}).end, AnalysisEnd::Done);
       return d.results();
     }},
    {"factor analysis",
     [](HostileDoc& d) {
       d.tinAnswers = {"1", "1", "1", "0.001"};
       EXPECT_EQ(factorAnalysis(d.p, d.marks({2, 3, 4}), d.dir.path(), true, {}).end, AnalysisEnd::Done);
       // A text in this cell would bring a data error; the zero must bring no message.
       EXPECT_TRUE(d.messages.empty());
       return d.results();
     }},
    {"cluster",
     [](HostileDoc& d) {
       ClusterRequest r;
       r.marks = d.marks({2, 3, 4});
       r.method = ClusterMethod::Ward;
       r.folder = d.dir.path();
       r.fresh = true;
       const ClusterOutcome out = clusterRun(d.p, r);
       EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
       // The viewer's text goes through named() because each document has its own folder, and a
       // path in it would make equal results differ. results() has already done this for the file.
       return d.results() + d.named(out.viewer);
     }},
    {"one-way analysis of variance",
     [](HostileDoc& d) {
       const OneWayResult r = oneWay({valueCells(d), false});
       EXPECT_FALSE(r.error);
       return tableText(r.rows);
     }},
    {"two-way analysis of variance",
     [](HostileDoc& d) {
       const TwoWayResult r = twoWay(valueCells(d));
       EXPECT_FALSE(r.error);
       return tableText(r.rows);
     }},
};

// Each family of analyses on the file with "-0", "+0" or "-0.0" in the
// hostile cell gives what it gives with "0" there; on that file the zero
// counts as the number it is. A test of its own for each family: each runs
// its analysis four times.
class SignedZero : public ::testing::TestWithParam<Family> {};

// The plain "0" is run first and sets the expected text. Each signed zero then gets a fresh
// document, so no results file or message carries over.
TEST_P(SignedZero, SignedZeroIsZeroEverywhere) {
  const Family& f = GetParam();
  HostileDoc plain("0");
  const QString expected = f.run(plain);
  // Two empty texts would compare equal and prove nothing, so the run on "0" must have produced
  // something.
  ASSERT_FALSE(expected.isEmpty()) << f.name;
  for (const char* zero : {"-0", "+0", "-0.0"}) {
    SCOPED_TRACE(std::string(f.name) + " with " + zero);
    HostileDoc d(zero);
    EXPECT_EQ(f.run(d).toStdString(), expected.toStdString());
  }
}

// "one-way analysis of variance": OneWayAnalysisOfVariance.
std::string camelName(const char* words) {
  std::string out;
  bool start = true;
  for (const char* c = words; *c; ++c) {
    // Test names may not contain spaces or hyphens, so these are dropped and the next letter is
    // raised. The cast matters because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      start = true;
      continue;
    }
    out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    start = false;
  }
  return out;
}

// The generator turns "group means" into the suffix GroupMeans, so a single family can be picked
// out with a test filter.
INSTANTIATE_TEST_SUITE_P(HostileValues, SignedZero, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& i) { return camelName(i.param.name); });

}  // namespace
}  // namespace vok::test
