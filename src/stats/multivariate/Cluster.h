#pragma once
// Hierarchical (agglomerative) cluster analysis of the objects of the open
// data file: records as objects with the marked items as variables, or a
// distance matrix typed into a marked block of the sheet (its upper
// triangle). The distances, the merges by one of seven Lance-Williams
// methods, the results block with its step listings and summary, and what
// the dendrogram needs. The cluster window only asks, calls and shows.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/Program.h"
#include "stats/multivariate/Matrix.h"

namespace vok {

// x[i][v]: object i, variable v, both from 0.
using ObjectTable = std::vector<std::vector<double>>;

// Objects and variables the distance matrix holds at most.
constexpr int kMaxClusterObjects = 200;
constexpr int kMaxClusterVariables = 200;

// The option buttons of the window in order.
enum class DistanceKind { SquaredEuclid = 1, StdSquaredEuclid, Mahalanobis, Minkowski };
enum class ClusterMethod { Single = 1, Complete, Average, Centroid, Median, Ward, Flexible };

// The names the report head gives (the window's captions) and the shorter
// ones of the dendrogram.
QString distanceKindName(DistanceKind k);
QString distanceShortName(DistanceKind k);
QString methodName(ClusterMethod m);
QString methodShortName(ClusterMethod m);

// --- distances: n x n, objects from 0; sums in variable order ---

// Squared Euclidean distances.
SquareMatrix yuk(const ObjectTable& x);
// The variances and covariances of the variables (divisor n - 1), summed
// on the deviations from the first object.
SquareMatrix covariances(const ObjectTable& x);

// A distance that cannot be computed: the variable (from 0) that is the
// same for every object, or a covariance matrix without an inverse.
struct DistanceResult {
  enum class Fault { None, ConstantVariable, Singular } fault = Fault::None;
  int variable = -1;
  SquareMatrix d;
  bool ok() const { return fault == Fault::None; }
};
// Squared Euclidean distances of the variables each divided by its variance.
DistanceResult stYuk(const ObjectTable& x);
// Squared Mahalanobis distances (no root taken).
DistanceResult maha(const ObjectTable& x);
// (sum of |difference| ^ p) ^ (1 / p): p = 1 the city-block distance, 2 the
// Euclidean one. p > 0.
SquareMatrix mink(const ObjectTable& x, double p);

// --- merging ---

// The β of the flexible method.
constexpr double kFlexibleBeta = -0.25;

// One merge: cluster j absorbed into cluster i (clusters are named by their
// smallest object, from 0; i < j) at the distance height.
struct Merge {
  int i = 0, j = 0;
  double height = 0;
};

// What the listing of a step shows: the matrix before the step's update
// (-1 in the row and column of every absorbed cluster and on the diagonal)
// and the sizes of the clusters (0 once absorbed).
struct StepView {
  int step = 0;  // from 1
  Merge merge;
  const SquareMatrix& d;
  const std::vector<int>& sizes;
  int zeroPairs = 0;
};

struct ClusterTree {
  int n = 0;
  std::vector<Merge> merges;  // n - 1, in order
  std::vector<int> order;     // the objects of the last cluster: the leaves' order
  double hMax = 0;            // the largest merge height (0 when none is above)
  int zeroPairs = 0;          // object pairs at distance 0 at the start
};

// Merges the two closest live clusters n - 1 times. Of equal positive
// distances the first pair in search order (row by row) merges; in the
// first zeroPairs steps a pair at 0 goes first, the last one in search
// order. listStep, when given, sees every step before its update.
ClusterTree agglomerate(SquareMatrix d, ClusterMethod m, const std::function<void(const StepView&)>& listStep = {});

// --- the results block ---

// The lines written into KEKKA.TXT and the text appended to the viewer.
struct Listing {
  QStringList file;
  QString viewer;
  void operator+=(const Listing& o) {
    file += o.file;
    viewer += o.viewer;
  }
};

struct ClusterHead {
  QString dataPath;
  int64_t firstRec = 0, lastRec = 0;
  QString itemList;  // "1/2/5/"
  bool matrix = false;
  QString distKind;  // raw data: the distance's name
  QDateTime when;
  ClusterMethod method = ClusterMethod::Single;
};
// The head lines up to the method line.
Listing headListing(const ClusterHead& h);
// The process listing of a step.
Listing stepListing(const StepView& s);
// The summary of all merges in two columns.
Listing summaryListing(const ClusterTree& t);

// --- the run ---

struct ClusterRequest {
  bool matrix = false;     // the marked block holds a distance matrix
  std::vector<int> marks;  // the item grid's marks of items 0..itemCount (1 = marked)
  DistanceKind distance = DistanceKind::SquaredEuclid;
  QString minkowskiText = QStringLiteral("1");  // a value of 0 becomes "1"
  ClusterMethod method = ClusterMethod::Single;
  bool processOut = false;
  QString folder;
  bool fresh = false;
};

struct ClusterOutcome {
  // The first data error ("" when the run went through or was reported
  // otherwise: a results file that cannot be written).
  QString error;
  bool written = false;  // the block is in the results file
  QString viewer;        // the text for the viewer
  ClusterTree tree;
  QString path;          // the results file
};

// The whole run: the current record written, the data read and checked,
// the distances, the block written into KEKKA.TXT. A refusal writes
// nothing. minkowskiText comes back as the distance used it.
ClusterOutcome clusterRun(Program& p, ClusterRequest& r);

}  // namespace vok
