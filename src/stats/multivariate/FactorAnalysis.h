#pragma once
// Principal factor analysis of marked items: the data of the records read
// and checked, each variable's statistics, the covariance and correlation
// matrices, the eigenvalues with 1.0 and with the squared multiple
// correlations on the diagonal, the number of factors and the communality
// estimate asked of the user. The steps from the correlation matrix on take
// only the matrix and the report, so that an analysis of a matrix read from
// a file runs them too.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/Program.h"
#include "stats/Analysis.h"
#include "stats/ResultsFile.h"
#include "stats/multivariate/Matrix.h"

namespace vok {

// The statistics of nv variables over n cases.
struct FactorStats {
  int n = 0, nv = 0;
  std::vector<double> mean, var, sd, min, max;
  SquareMatrix cov, R;
};

// X[j][k] is variable j in case k (every column n long, n >= 1). One pass
// on the differences from the first case, corrected to the means; the
// covariances divide by n - 1.
FactorStats calcStats(const std::vector<std::vector<double>>& X);

// The BASIC STATISTICS section and the correlation (upper) / covariance
// (lower) matrix in blocks of 8 columns, with its NOTE line.
QStringList reportStats(const FactorStats& s);

// How the rows of the loadings and matrix tables begin. The analysis of
// marked items numbers its variables; the analysis of records read back
// from a results file adds each record's label (10 bytes) and "|" to the
// loadings rows and heads the matrix rows "X(000)".
struct RowForm {
  std::vector<QString> labels;  // empty: numbered rows only
  bool labelled() const { return !labels.empty(); }
};

// Loadings, communalities and scores as rows: A[i][f] is variable i on
// factor f, F[c][f] case c on factor f.
using Table = std::vector<std::vector<double>>;

// The loadings table of A with the communalities, in blocks of 6 factors
// (the loading plot reads it back by position).
QStringList printLoadings(const Table& A, const std::vector<double>& comm, const RowForm& form);
// The lower triangle of C under title, in blocks of 8 columns.
QStringList printMatrix(const QString& title, const SquareMatrix& C, const RowForm& form);

// The varimax criterion of A, each loading squared and divided by its
// variable's communality (a communality of 0 adds nothing).
double varimaxCriterion(const Table& A, const std::vector<double>& comm);
// One sweep of Kaiser's normal varimax over every pair of factors; comm is
// recomputed from the rotated loadings.
void varimaxSweep(Table& A, std::vector<double>& comm);

// The regression estimates of the factor scores: B = A' R⁻¹ with Rinv the
// inverse correlation matrix, F = z B' on the standardised data X[j][k].
Table factorScores(const std::vector<std::vector<double>>& X, const FactorStats& s, const SquareMatrix& Rinv,
                   const Table& A);
// The scores table in blocks of 8 factors; the rows are the cases'
// positions in the range.
QStringList printScores(const Table& F);

// The steps that work on the correlation matrix. Every question goes
// through p's dialogs; the progress shows through hooks.tell.
class FactorSteps {
 public:
  FactorSteps(Program& p, ResultsFile& out, const AnalysisHooks& hooks, SquareMatrix R, QString progressText);

  // The upper triangle with the diagonal, row by row, kept and brought back.
  void saveCorr();
  void restoreCorr();

  // Eigenvalues of R (left diagonalised) into eig, and their section.
  void reportEigen(const QString& diagLabel);
  // Both eigenvalue sections, smc, and the number of factors asked for.
  // False when the run ends: a refusal said (a singular matrix) or the
  // question left with a blank answer.
  bool chooseFactors();
  // The communality estimate asked for: comm, uniq, comLabel. False when
  // the question is left with a blank answer.
  bool chooseCommunality();
  // The method asked for: non-iterated (maxIter 0) or iterated with its
  // most passes and tolerance. False when a question is left blank.
  bool chooseMethod();
  // The loadings, once or until the communalities settle, with their
  // tables. False when a pass has a negative eigenvalue among the first nf
  // (no loadings; said with a message).
  bool estimateLoadings();
  // AA'+D and the residual matrix.
  void reportResiduals();
  // Varimax rotation of A with its tables. False when the tolerance is
  // left blank.
  bool rotate();
  // The scores question, the heading and, when wanted, the scores table.
  bool reportScores(const std::vector<std::vector<double>>& X, const FactorStats& s);

  SquareMatrix R;
  std::vector<double> Rsave;
  EigenSystem eig;
  std::vector<double> smc, comm, uniq;
  int nf = 0;
  QString comLabel;
  QString progressText;
  RowForm form;
  Table A;
  SquareMatrix C;
  double method = 1, maxIter = 0, eps = 0, iterations = 0;
  // Sweeps at most, should the criterion never settle.
  static constexpr int kMaxSweeps = 1000;

 private:
  void show();
  void write(const QStringList& lines);
  Program& p_;
  ResultsFile& out_;
  const AnalysisHooks& hooks_;
};

// The largest |R(i, j)| of each row, its own correlation passed over by its
// place; -1 when there is no other.
std::vector<double> maxCorrelations(const SquareMatrix& R);

// The variables are the items marked "1" (marks of items 0..itemCount;
// item 0 never counts).
std::vector<int> factorItems(const std::vector<int>& marks);

// A whole run through runAnalysis on the items marked "1": the head
// "因子分析（主因子法）", the sections, no trailer. A data error, a refusal or
// a question left ends it with the report as written so far.
AnalysisRun factorAnalysis(Program& p, const std::vector<int>& marks, const QString& folder, bool fresh,
                           const AnalysisHooks& hooks);

}  // namespace vok
