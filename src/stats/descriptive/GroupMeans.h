#pragma once
// The group means report: the values of tally items split by the group
// codes 1..30 of a group item; per group count, total, mean, standard
// deviations (divisors n and n - 1), maximum and minimum, then t and F for
// every pair of groups, written as one block of "KEKKA.TXT", with the
// groups' distributions and a spoken summary handed back as values.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"
#include "stats/descriptive/GroupDistribution.h"

namespace vok {

// Every character up to the first that is not "0" becomes a blank:
// "007.50" gives "  7.50", "000" three blanks.
QString zeroBlank(const QString& s);

// Pooled two-sample t (S1, S2 with divisor n) and F, the larger unbiased
// variance over the smaller, its df text naming numerator then
// denominator. No t and F (all 0, "**") when N1 or N2 <= 1 or an S is 0.
struct TTestPair {
  bool computed = false;
  double t = 0, F = 0, df = 0;
  QString dfText = QStringLiteral("**");
};
TTestPair tTestPair(double N1, double N2, double M1, double M2, double S1, double S2);

// How the records of one tally item fell: group g's values (0..30; 0 is
// reported nowhere) and the three kinds of records left out.
struct GroupStats {
  std::array<double, 31> sum{}, n{}, mean{}, sd{}, u{}, max{}, min{};
  int lastGroup = -1;  // the highest group 1..30 holding a value
  int64_t nGrpBad = 0, nDataBad = 0, nBothBad = 0;
};

// One record's texts: the data and the group, each read (trimmed) by
// cellNumber; a text that it reads as no number is bad data.
struct GroupRecord {
  QString data, group;
};
// What one record counts as.
enum class GroupClass { BothBad, DataBad, GroupBad, Counted, BadGroup };
struct Classified {
  GroupClass kind = GroupClass::BothBad;
  int g = 0;      // the group, taken to the nearest (halves to even)
  double x = 0;   // the data value
  double gv = 0;  // the group value as read
};
Classified classifyRecord(const GroupRecord& r);

// The statistics of one tally item (means first, then the squared
// deviations from them); nullopt when a group value lies outside 0..30.
std::optional<GroupStats> groupStats(const std::vector<GroupRecord>& recs);

// The table and the t and F section of one tally item, without the
// distributions in between.
QStringList groupTable(const Program& p, int item, double grpItem, const GroupStats& s);
QStringList tfSection(const GroupStats& s);

// The spoken summary of the last tally item.
QString groupSummary(const Program& p, const GroupStats& s);

struct GroupMeansRequest {
  int64_t first = 1, last = 0;    // records
  int firstItem = 0, lastItem = 0;  // tally items
  double grpItem = 0;             // the group item as typed
  QString folder;
  bool fresh = false;
};
// The records and items of the current range: records of a block or a
// record range (rangeMode 1, 2), items of a block or an item range (1, 3),
// else all records and the current item.
GroupMeansRequest groupMeansRange(const Program& p);
// The group item question, repeated until answered well; nullopt for a
// blank answer (nothing is written then).
std::optional<double> askGroupItem(Program& p);

struct GroupMeansRun {
  AnalysisEnd end = AnalysisEnd::Refused;
  QString path;
  GroupStats last;                          // of the last tally item
  std::vector<GroupHandOver> handOvers;     // per tally item
  QString summary;                          // when Done
};
// The whole report through runAnalysis (no trailer). progress is told
// "計算中．．．" once per pass. A group value outside 0..30 or a tally item
// without any group ends the run with its message; what was written stays.
GroupMeansRun groupMeans(Program& p, const GroupMeansRequest& r, const AnalysisHooks& hooks);

}  // namespace vok
