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

  SquareMatrix R;
  std::vector<double> Rsave;
  EigenSystem eig;
  std::vector<double> smc, comm, uniq;
  int nf = 0;
  QString comLabel;
  QString progressText;

 private:
  void show();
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
