/*
 * Runs a principal-factor analysis of the marked items over a range of records and writes the
 * report to the results file. factorAnalysis hands runAnalysis a check and a body; the body reads
 * the cells, computes the correlations and drives one FactorSteps object through its questions and
 * tables in a fixed order. The steps share R as a working matrix that they overwrite, so saveCorr
 * has to run before the first of them and restoreCorr brings the correlations back. Communalities,
 * uniquenesses and loadings pass from step to step in comm, uniq and A. A step that returns false
 * ends the run, and the state of the results file then decides between refused and failed.
 */
#include "stats/multivariate/FactorAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "stats/ReportText.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kFactorCrLf = QStringLiteral("\r\n");
const QString kCheckTitle = QStringLiteral("ﾃﾞｰﾀの見直し");
// The questions without a caption of their own carry the program's title,
// as a box of the platform's does: an input box is never heard untitled.
const QString kProgramTitle = QStringLiteral("vokカルク");

void refuse(Program& p, const QString& message) {
  beep();
  p.msgOK(message, kCheckTitle);
}

// A whole number with at least two digits ("X(00)").
QString twoDigits(int k) { return QString::number(k).rightJustified(2, u'0'); }

}  // namespace

// X[j][k] is variable j in case k. Sums are taken on deviations from the first case, which keeps
// digits when values are large and close together, and are moved to the mean afterwards. For 1001,
// 1002, 1003 the deviations 0, 1, 2 give sum 3 and square sum 5, so the mean is 1002 and the
// variance (5 - 3 * 1) / 2 = 1. At least two cases are needed for the divisor n - 1.
FactorStats calcStats(const std::vector<std::vector<double>>& X) {
  FactorStats s;
  s.nv = static_cast<int>(X.size());
  s.n = s.nv == 0 ? 0 : static_cast<int>(X[0].size());
  const auto nv = static_cast<size_t>(s.nv), n = static_cast<size_t>(s.n);
  s.mean.assign(nv, 0);
  s.var.assign(nv, 0);
  s.sd.assign(nv, 0);
  s.min.assign(nv, 0);
  s.max.assign(nv, 0);
  s.cov = SquareMatrix(s.nv);
  s.R = SquareMatrix(s.nv);
  // Without cases there is no first value to start from, so the zeros assigned above are the
  // result.
  if (n == 0) return s;
  std::vector<double> x0(nv), sum(nv, 0);
  SquareMatrix C(s.nv);
  for (size_t j = 0; j < nv; ++j) x0[j] = s.min[j] = s.max[j] = X[j][0];
  std::vector<double> d(nv);
  for (size_t k = 0; k < n; ++k) {
    for (size_t j = 0; j < nv; ++j) {
      const double x = X[j][k];
      d[j] = x - x0[j];
      sum[j] += d[j];
      if (x > s.max[j]) s.max[j] = x;
      if (x < s.min[j]) s.min[j] = x;
    }
    // Only the upper triangle is summed; the covariance loop below mirrors it.
    for (int j = 0; j < s.nv; ++j)
      for (int l = j; l < s.nv; ++l) C(j, l) += d[static_cast<size_t>(j)] * d[static_cast<size_t>(l)];
  }
  const double dn = static_cast<double>(n);
  for (size_t j = 0; j < nv; ++j) s.mean[j] = x0[j] + sum[j] / dn;
  for (int j = 0; j < s.nv; ++j) {
    const auto uj = static_cast<size_t>(j);
    // The distance of the first case from the mean: n times the product of two such distances is
    // what the raw cross products hold too much.
    const double e = x0[uj] - s.mean[uj];
    for (int l = j; l < s.nv; ++l) {
      const auto ul = static_cast<size_t>(l);
      s.cov(j, l) = s.cov(l, j) = (C(j, l) - dn * e * (x0[ul] - s.mean[ul])) / (dn - 1);
    }
    s.var[uj] = s.cov(j, j);
    s.sd[uj] = std::sqrt(s.var[uj]);
  }
  // A constant variable has an sd of 0 and gets no usable correlation here, so the caller must
  // test sd before it uses R.
  for (int j = 0; j < s.nv; ++j)
    for (int l = j; l < s.nv; ++l)
      s.R(j, l) = s.R(l, j) = s.cov(j, l) / (s.sd[static_cast<size_t>(j)] * s.sd[static_cast<size_t>(l)]);
  return s;
}

// Builds the lines without writing them. Both matrices share one table: correlations above the
// diagonal, covariances below it and variances on it.
QStringList reportStats(const FactorStats& s) {
  QStringList L;
  const QString stars(18, u'*');
  L << stars + QStringLiteral(" BASIC STATISTICS ") + stars << QString();
  L << QStringLiteral("ケース（被験者）数＝") + numText(static_cast<long long>(s.n)) + u' ' << QString();
  L << QStringLiteral("  変数　　　平均　　　分散　　　ＳＤ　　　最小　　　最大") << QString(57, u'-');
  for (int j = 0; j < s.nv; ++j) {
    const auto u = static_cast<size_t>(j);
    L << QStringLiteral("X(") + fmtNum(static_cast<double>(j + 1), 3, 0) + u')' + fmtNum(s.mean[u], 6, 3) +
             fmtNum(s.var[u], 6, 3) + fmtNum(s.sd[u], 6, 3) + fmtNum(s.min[u], 6, 3) + fmtNum(s.max[u], 6, 3);
  }
  // Eight columns fit a block: ten variables give columns 1 to 8 and then 9 to 10, each block with
  // all the rows. Blocks are numbered only when there is more than one.
  for (int c0 = 0, block = 1; c0 < s.nv; c0 += 8, ++block) {
    const int c1 = std::min(c0 + 8, s.nv);
    L << QString();
    QString title = QStringLiteral("  相関係数(上段)　と　共分散(下段)　マトリクス");
    if (s.nv > 8) title += QStringLiteral("   No.") + numText(static_cast<long long>(block)) + u' ';
    L << title;
    QString head(5, u' ');
    for (int j = c0; j < c1; ++j) head += QStringLiteral("    X(") + twoDigits(j + 1) + u')';
    L << head << QString(9 * (c1 - c0) + 6, u'-');
    for (int k = 0; k < s.nv; ++k) {
      QString row = QStringLiteral("X(") + twoDigits(k + 1) + u')';
      for (int j = c0; j < c1; ++j) row += j > k ? fmtNum(s.R(k, j), 3, 5) : fmtNum(s.cov(k, j), 5, 3);
      L << row;
    }
  }
  L << QString() << QStringLiteral("[NOTE:分散．共分散はｎ－１で除した]");
  return L;
}

// The largest absolute correlation of each variable with another one, used as a first communality.
// A lone variable has no partner and keeps the starting -1.
std::vector<double> maxCorrelations(const SquareMatrix& R) {
  std::vector<double> mx(static_cast<size_t>(R.size()), -1.0);
  for (int i = 0; i < R.size(); ++i)
    for (int j = 0; j < R.size(); ++j) {
      const double a = std::fabs(R(i, j));
      // An item's own correlation is passed over by its place: a computed
      // diagonal may miss 1 in its last digit.
      if (j != i && a > mx[static_cast<size_t>(i)]) mx[static_cast<size_t>(i)] = a;
    }
  return mx;
}

// Rsave is still empty after construction; restoreCorr may be called only once saveCorr has filled
// it.
FactorSteps::FactorSteps(Program& p, ResultsFile& out, const AnalysisHooks& hooks, SquareMatrix R0,
                         QString progress)
    : R(std::move(R0)), progressText(std::move(progress)), p_(p), out_(out), hooks_(hooks) {}

// Sends the whole text gathered so far, not just the newest lines; a caller without a tell hook
// gets no progress.
void FactorSteps::show() {
  if (hooks_.tell) hooks_.tell(progressText, QString());
}

// Stores the upper triangle with its diagonal row by row: three variables give six values in the
// order 11, 12, 13, 22, 23, 33. restoreCorr reads them back by the same loops, so the two must
// change together.
void FactorSteps::saveCorr() {
  Rsave.clear();
  for (int i = 0; i < R.size(); ++i)
    for (int j = i; j < R.size(); ++j) Rsave.push_back(R(i, j));
}

// Puts back the diagonal as well, so callers that want communalities there must set them after
// this call.
void FactorSteps::restoreCorr() {
  size_t k = 0;
  for (int i = 0; i < R.size(); ++i)
    for (int j = i; j < R.size(); ++j) R(i, j) = R(j, i) = Rsave[k++];
}

// Reports the eigenvalues of R as it stands, to the results file and the progress text. The label
// has to name the diagonal the caller has put into R.
void FactorSteps::reportEigen(const QString& diagLabel) {
  eig = jacobiEigen(R);
  const QString head = QStringLiteral("相関マトリクスの固有値　　（ Diagonal = ") + diagLabel + QStringLiteral(" )");
  QString values;
  for (double e : eig.values) values += fmtNum(e, 2, 3);
  out_.print({});
  out_.line(head);
  out_.line(values);
  out_.print({});
  progressText += head + kFactorCrLf + values + kFactorCrLf;
  show();
}

// Shows the eigenvalues twice, with ones and then with squared multiple correlations on the
// diagonal, so that the user can judge the number of factors. Leaves smc for chooseCommunality and
// nf for the estimation.
bool FactorSteps::chooseFactors() {
  const int nv = R.size();
  reportEigen(QStringLiteral("1.0"));
  restoreCorr();
  // The inverse replaces R in place. Two identical items, for example, leave the matrix without
  // one, and the run ends here.
  if (!invertMatrix(R)) {
    refuse(p_, QStringLiteral("相関マトリクスの逆行列が求められません。同じデータの項目があるか、項目数がケース数に比べ多すぎます"));
    return false;
  }
  smc.resize(static_cast<size_t>(nv));
  // The squared multiple correlation of a variable with all the others, from the diagonal of the
  // inverse. Two variables correlated at 0.6 have 1 / (1 - 0.36) = 1.5625 there, which gives 0.36.
  for (int i = 0; i < nv; ++i) smc[static_cast<size_t>(i)] = 1 - 1 / R(i, i);
  // R holds the inverse at this point; the correlations must be back before the diagonal is
  // replaced.
  restoreCorr();
  for (int i = 0; i < nv; ++i) R(i, i) = smc[static_cast<size_t>(i)];
  reportEigen(QStringLiteral("SMC"));
  progressText += kFactorCrLf + QStringLiteral("上記相関マトリクスの固有値を参考に、因子数を指定して下さい。") + kFactorCrLf;
  show();
  for (;;) {
    talkActive(p_, p_.talkKuten + QStringLiteral("因子数は？"));
    const QString answer = p_.inputTin(QStringLiteral("因子数は"), QStringLiteral("因子数の決定"), QStringLiteral("3"));
    // A blank answer (or the box cancelled) leaves the run.
    if (answer.trimmed().isEmpty()) return false;
    // Answers such as 0 or 2.5 repeat the question. The upper bound matters because nf later
    // indexes the eigenvalues and eigenvectors, of which there are nv.
    const double v = Val(answer);
    // A count of factors: whole numbers only.
    if (v >= 1 && v <= nv && v == std::floor(v)) {
      nf = static_cast<int>(v);
      break;
    }
  }
  out_.print({});
  out_.print({});
  return out_.ok();
}

// Fills comm with the starting communalities, uniq with their complements and comLabel with the
// name the report gives them.
bool FactorSteps::chooseCommunality() {
  const int nv = R.size();
  const QString question = QStringLiteral("共通性を評価する方法を入力して下さい。\r (1) 相関値の二乗 ( SMC )\r (2) 最大相関値 \r (3) マニュアル入力");
  double choice = 0;
  for (;;) {
    talkActive(p_, question + QStringLiteral(".共通性の推定"));
    const QString answer = p_.inputTin(question, QStringLiteral("共通性の推定"), QStringLiteral("1"));
    if (answer.trimmed().isEmpty()) return false;
    choice = Val(answer);
    if (choice >= 1 && choice <= 3) break;
    beep();
  }
  // The range test above lets fractions through: 2.5 becomes 2 and 2.6 becomes 3, so k is 1, 2 or
  // 3.
  const int k = static_cast<int>(std::nearbyint(choice));  // a half to the even one
  if (k == 1) {
    comm = smc;
    comLabel = QStringLiteral("SMC");
  } else if (k == 2) {
    // The eigenvalue step worked on R last, so the correlations are taken afresh from the saved
    // copy.
    restoreCorr();
    comm = maxCorrelations(R);
    comLabel = QStringLiteral("max.R");
  } else {
    comm.assign(static_cast<size_t>(nv), 0);
    for (int i = 0; i < nv; ++i) {
      const QString ask = QStringLiteral("共通性初期値を入力して下さい \r") + numText(static_cast<long long>(i + 1));
      talkActive(p_, ask);
      // The value is taken as typed, and a blank counts as 0; unlike the question before, it does
      // not leave the run.
      comm[static_cast<size_t>(i)] = Val(p_.inputTin(ask, kProgramTitle, QString()));
    }
    comLabel = QStringLiteral("assigned");
  }
  // estimateLoadings measures its first change against these, so uniq must equal 1 - comm on each
  // of the three ways.
  uniq.resize(comm.size());
  for (size_t i = 0; i < comm.size(); ++i) uniq[i] = 1 - comm[i];
  return true;
}

// Tables of six factors side by side. The communality closes the rows of every block, but its
// heading stands only over the last one.
QStringList printLoadings(const Table& A, const std::vector<double>& comm, const RowForm& form) {
  QStringList L;
  const int nv = static_cast<int>(A.size());
  const int nf = nv == 0 ? 0 : static_cast<int>(A[0].size());
  for (int f0 = 0; f0 < nf; f0 += 6) {
    const int f1 = std::min(f0 + 6, nf);
    QString title = QStringLiteral("   factor loadings");
    // The heading is pushed right by eight blanks for each column after the first of the block:
    // with three factors that is 16.
    if (f1 == nf) title += QString(8 * (nf - 1 - f0), u' ') + QStringLiteral(" :  communalities");
    L << title;
    QString heads(10, u' ');
    for (int f = f0; f < f1; ++f) heads += QStringLiteral("  a(") + fmtNum(static_cast<double>(f + 1), 2, 0) + u')';
    L << heads << QString(9 * (f1 - f0) + 25, u'-');
    for (int i = 0; i < nv; ++i) {
      const auto ui = static_cast<size_t>(i);
      QString row = QStringLiteral("  ") + QString::number(i + 1).rightJustified(4, u'0') + QStringLiteral("  I ");
      if (form.labelled()) row += form.labels[ui] + u'|';
      for (int f = f0; f < f1; ++f) row += fmtNum(A[ui][static_cast<size_t>(f)], 3, 4);
      L << row + QStringLiteral(" :  ") + fmtNum(comm[ui], 2, 4);
    }
    L << QString() << QString();
  }
  return L;
}

// Prints and reads only the lower triangle with its diagonal, so a caller may leave the rest of C
// unfilled, as reportResiduals does.
QStringList printMatrix(const QString& title, const SquareMatrix& C, const RowForm& form) {
  QStringList L;
  const int nv = C.size();
  L << QString();
  for (int f0 = 0, block = 1; f0 < nv; f0 += 8, ++block) {
    const int f1 = std::min(f0 + 8, nv);
    L << QString() << title;
    L << (nv <= 8 ? QString() : QStringLiteral("   No.") + numText(static_cast<long long>(block)) + u' ');
    QString heads(4, u' ');
    for (int m = f0; m < f1; ++m) heads += QStringLiteral("    X(") + twoDigits(m + 1) + u')';
    L << heads << QString(9 * (f1 - f0) + 6, u'-');
    // Rows above the block's first column have nothing in the lower triangle, so each block starts
    // at its own diagonal.
    for (int r = f0; r < nv; ++r) {
      QString row = QStringLiteral("X(") +
                    (form.labelled() ? QString::number(r + 1).rightJustified(3, u'0') : twoDigits(r + 1)) + u')';
      for (int m = f0; m < std::min(f1, r + 1); ++m) row += fmtNum(C(r, m), 5, 3);
      L << row;
    }
    L << QString();
  }
  return L;
}

// For each factor, nv times the sum of squares of b less the square of its sum, where b is the
// squared loading over the communality. It grows as loadings become either large or near zero. Two
// variables each on a factor of its own give 2 * 1 - 1 = 1 per factor, 2 in all; spread evenly, b
// is 0.5 everywhere and the result is 0.
double varimaxCriterion(const Table& A, const std::vector<double>& comm) {
  const size_t nv = A.size(), nf = nv == 0 ? 0 : A[0].size();
  double V = 0;
  for (size_t j = 0; j < nf; ++j) {
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < nv; ++i) {
      if (!(comm[i] > 0)) continue;
      const double b = A[i][j] * A[i][j] / comm[i];
      s1 += b;
      s2 += b * b;
    }
    V += static_cast<double>(nv) * s2 - s1 * s1;
  }
  return V;
}

// One pass over all pairs of factors, turning each pair in its plane. On entry comm must hold the
// row sums of squares of A, since the angle is found on loadings divided by their roots. Later
// pairs work on what earlier ones have turned, so one pass is seldom enough and rotate repeats it.
void varimaxSweep(Table& A, std::vector<double>& comm) {
  const size_t nv = A.size(), nf = nv == 0 ? 0 : A[0].size();
  const double dn = static_cast<double>(nv);
  for (size_t j = 0; j + 1 < nf; ++j)
    for (size_t k = j + 1; k < nf; ++k) {
      double sA = 0, sB = 0, sC = 0, sD = 0;
      for (size_t i = 0; i < nv; ++i) {
        // A variable without communality has nothing to normalise.
        if (!(comm[i] > 0)) continue;
        const double h = std::sqrt(comm[i]);
        const double x = A[i][j] / h, y = A[i][k] / h;
        // With v = 2xy, the four sums collect u, v, u * u - v * v and 2uv over the variables.
        const double u = x * x - y * y;
        sA += u;
        sB += (x * 2) * y;
        sC += u * u - (x * x * 4) * (y * y);
        sD += ((x * 4) * y) * u;
      }
      // num / den is the tangent of four times the angle that maximises the criterion for this
      // pair.
      const double num = sD - (sA * 2) * sB / dn;
      const double den = sC - (sA * sA - sB * sB) / dn;
      // A numerator of 0 keeps the pair as it is, whatever the denominator.
      double t = num == 0 ? 0 : std::atan(num / den);
      // The quadrant constants are the established ones: the reported
      // criterion depends on them.
      if (std::sin(t) < 0 && num > 0) t += 3.14158860413563;
      // atan alone loses the quadrant when den is negative. After these two corrections the sine
      // of t has the sign of num: for num = den = -1, t goes from about 0.785 to about -2.356.
      if (std::sin(t) > 0 && num < 0) t -= 3.14159;
      const double c = std::cos(t / 4), s = std::sin(t / 4);
      // The unnormalised loadings are turned, by the same angle; variables skipped in the sums
      // turn too, so that all rows refer to the same axes.
      for (size_t i = 0; i < nv; ++i) {
        // Both old values are kept because each new loading needs the two of them.
        const double pp = A[i][j], q = A[i][k];
        A[i][j] = c * pp + s * q;
        A[i][k] = c * q - s * pp;
      }
    }
  // A rotation leaves the row sums unchanged except for rounding; taking them anew keeps comm in
  // step with A for the next sweep.
  for (size_t i = 0; i < nv; ++i) {
    double h = 0;
    for (size_t j = 0; j < nf; ++j) h += A[i][j] * A[i][j];
    comm[i] = h;
  }
}

// Regression scores: the weights are the inverse correlation matrix times the loadings, applied to
// the standardised data. Rinv must come from the correlations with ones on the diagonal. The
// result is indexed by case, then factor, while X is by variable, then case.
Table factorScores(const std::vector<std::vector<double>>& X, const FactorStats& s, const SquareMatrix& Rinv,
                   const Table& A) {
  const size_t nv = A.size(), nf = nv == 0 ? 0 : A[0].size(), n = static_cast<size_t>(s.n);
  Table B(nf, std::vector<double>(nv, 0));
  for (size_t f = 0; f < nf; ++f)
    for (size_t i = 0; i < nv; ++i) {
      double b = 0;
      for (size_t k = 0; k < nv; ++k) b += Rinv(static_cast<int>(k), static_cast<int>(i)) * A[k][f];
      B[f][i] = b;
    }
  Table F(n, std::vector<double>(nf, 0));
  for (size_t c = 0; c < n; ++c)
    for (size_t f = 0; f < nf; ++f) {
      double v = 0;
      // Dividing by the root of the variance needs a variance above 0, which factorBody has
      // checked before the steps begin.
      for (size_t k = 0; k < nv; ++k) v += ((X[k][c] - s.mean[k]) * B[f][k]) / std::sqrt(s.var[k]);
      F[c][f] = v;
    }
  return F;
}

// Blocks of eight factors, each listing all the cases again. No cases give no lines.
QStringList printScores(const Table& F) {
  QStringList L;
  const size_t n = F.size();
  const int nf = n == 0 ? 0 : static_cast<int>(F[0].size());
  for (int f0 = 0; f0 < nf; f0 += 8) {
    const int f1 = std::min(f0 + 8, nf);
    QString heads(10, u' ');
    for (int f = f0; f < f1; ++f) heads += QStringLiteral("  f(") + twoDigits(f + 1) + QStringLiteral(") ");
    const QString dashes(8 * (f1 - f0) + 10, u'-');
    L << heads << dashes;
    for (size_t c = 0; c < n; ++c) {
      QString row = QString::number(c + 1).leftJustified(10, u' ');
      for (int f = f0; f < f1; ++f) row += fmtNum(F[c][static_cast<size_t>(f)], 4, 3);
      L << row;
    }
    L << dashes << QString() << QString();
  }
  return L;
}

void FactorSteps::write(const QStringList& lines) {
  for (const QString& l : lines) out_.line(l);
}

// Leaves maxIter and eps at 0 for the non-iterated solution, which makes estimateLoadings stop
// after one pass.
bool FactorSteps::chooseMethod() {
  const QString question =
      QStringLiteral("因子負荷を評価する方法を入力してください\r (1)非収束解(non-iterated solution)\r (2) 収束解(iterated solution)");
  for (;;) {
    const QString answer = p_.inputTin(question, kProgramTitle, QStringLiteral("1"));
    // A blank answer (or the box cancelled) leaves the run.
    if (answer.trimmed().isEmpty()) return false;
    method = Val(answer);
    // The answer is not rounded: 1.5 is accepted and, not being exactly 1, leads to the iterated
    // questions.
    if (method >= 1 && method <= 2) break;
  }
  maxIter = 0;
  eps = 0;
  if (method == 1) return true;
  const QString most = QStringLiteral("最大反復数(Maximum iteration number)は ");
  do {
    talkActive(p_, p_.talkKuten + most);
    const QString answer = p_.inputTin(most, kProgramTitle, QString());
    if (answer.trimmed().isEmpty()) return false;
    maxIter = Val(answer);
  } while (maxIter <= 1);
  do {
    // A blank tolerance is 0: every pass up to the most is run.
    eps = Val(p_.inputTin(QStringLiteral("収束判定値は : eps= "), kProgramTitle, QString()));
  } while (eps < 0);
  return true;
}

// Principal-factor estimation: the communalities go on the diagonal, the first nf eigenvectors
// give loadings, and these give new communalities for the next pass. Returns false on a negative
// eigenvalue or when the results file has failed.
bool FactorSteps::estimateLoadings() {
  const int nv = R.size();
  out_.line(QStringLiteral(" <<<  Estimation of factor loadings  >>>        ( Diagonal = ") + comLabel +
            QStringLiteral(" )"));
  out_.print({});
  bool reportCycles = false;
  if (maxIter != 0) reportCycles = p_.msgYNC(QStringLiteral("収束プロセスの経過をレポートしますか")) == 6;
  A.assign(static_cast<size_t>(nv), std::vector<double>(static_cast<size_t>(nf), 0));
  bool settledAll = false;
  // Stands as the reported count unless a pass settles earlier.
  iterations = maxIter;
  // Cycle 0 is the non-iterated solution, so a limit of 10 allows up to 11 passes.
  for (int cycle = 0; cycle <= maxIter; ++cycle) {
    // Each pass must start from the saved correlations, because only the diagonal is set anew
    // below.
    restoreCorr();
    for (int i = 0; i < nv; ++i) R(i, i) = comm[static_cast<size_t>(i)];
    eig = jacobiEigen(R);
    // Checked for all the wanted factors before loadings are computed, since the square root of a
    // negative value would spoil the whole table.
    for (int j = 0; j < nf; ++j)
      if (eig.values[static_cast<size_t>(j)] < 0) {
        // No loadings from a negative eigenvalue: fewer factors are needed.
        beep();
        p_.msgOK(QStringLiteral("第") + QString::number(j + 1) + QStringLiteral("因子の固有値が負(") +
                     numText(eig.values[static_cast<size_t>(j)]).trimmed() +
                     QStringLiteral(")のため、因子負荷が求められません。因子数を減らして下さい"),
                 QStringLiteral("因子負荷の推定"));
        return false;
      }
    int settled = 0;
    for (int i = 0; i < nv; ++i) {
      const auto ui = static_cast<size_t>(i);
      double h = 0;
      for (int j = 0; j < nf; ++j) {
        const auto uj = static_cast<size_t>(j);
        // An eigenvalue of 2.25 and a vector element of 0.6 give a loading of 0.6 * 1.5 = 0.9,
        // which adds 0.81 to the communality.
        A[ui][uj] = eig.vectors(i, j) * std::sqrt(eig.values[uj]);
        h += A[ui][uj] * A[ui][uj];
      }
      comm[ui] = h;
      // uniq still holds 1 minus the previous communality, so this is the size of the change: from
      // 0.50 to 0.52 it is |0.52 + 0.50 - 1| = 0.02. It has to be tested before uniq is renewed.
      if (std::fabs(h + uniq[ui] - 1) < eps) ++settled;
      uniq[ui] = 1 - h;
    }
    // The pass ends only when every variable has changed by less than eps; A and comm of this pass
    // are then the solution.
    if (settled == nv) {
      iterations = cycle;
      settledAll = true;
      break;
    }
    if (cycle == 0) {
      out_.line(QStringLiteral("Non-iterated estimates of factor loadings"));
      write(printLoadings(A, comm, form));
    } else if (reportCycles) {
      out_.print({ResultsFile::text(QStringLiteral(" Cycle   No.")), ResultsFile::num(cycle)});
      write(printLoadings(A, comm, form));
    }
  }
  // The non-iterated table was already written at cycle 0.
  if (maxIter == 0 && !settledAll) return out_.ok();
  out_.print({});
  out_.print({});
  out_.print({ResultsFile::text(QStringLiteral("Iterated estimates of factor loading   ( ")),
              ResultsFile::num(iterations), ResultsFile::text(QStringLiteral(" - iterations )"))});
  out_.line(QStringLiteral("  eps                  = ") + patterned(eps, QStringLiteral("0.00000")));
  write(printLoadings(A, comm, form));
  return out_.ok();
}

void FactorSteps::reportResiduals() {
  const int nv = R.size();
  C = SquareMatrix(nv);
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j <= i; ++j) {
      double c = 0;
      for (int k = 0; k < nf; ++k)
        c += A[static_cast<size_t>(j)][static_cast<size_t>(k)] * A[static_cast<size_t>(i)][static_cast<size_t>(k)];
      C(i, j) = c;
    }
  // Adding the uniqueness brings the diagonal back to 1, so the residuals there are 0 apart from
  // rounding.
  for (int i = 0; i < nv; ++i) C(i, i) += uniq[static_cast<size_t>(i)];
  write(printMatrix(QStringLiteral("Calculated correlation matrix   AA'+D"), C, form));
  // The estimation left communalities on the diagonal of R; the residuals need the original ones.
  restoreCorr();
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j <= i; ++j) C(i, j) = R(i, j) - C(i, j);
  write(printMatrix(QStringLiteral("Residual matrix"), C, form));
}

// Repeats varimaxSweep until the criterion changes by less than the tolerance or kMaxSweeps is
// reached, replacing the loadings in A. Reaching the limit is no failure: the last loadings are
// reported either way.
bool FactorSteps::rotate() {
  out_.line(QStringLiteral(" <<<  Varimax rotation  >>>"));
  out_.print({});
  const bool report = p_.msgYNC(QStringLiteral("バリマックス回転における収束プロセスをレポートしますか")) == 6;
  double rotEps = 0;
  for (;;) {
    const QString answer = p_.inputTin(QStringLiteral("収束判定値は: esp= "), kProgramTitle, QString());
    if (answer.trimmed().isEmpty()) return false;
    rotEps = Val(answer);
    // A tolerance of 0 or below is never met.
    if (rotEps > 0) break;
  }
  double vCrit = varimaxCriterion(A, comm);
  out_.print({ResultsFile::text(QStringLiteral("Initial Varimax criterion      V=")), ResultsFile::num(vCrit)});
  out_.print({});
  write(printLoadings(A, comm, form));
  double vNew = vCrit;
  // The starting loadings count as cycle 1, so the first sweep reported is number 2. The sweep
  // that meets the tolerance leaves before the report and appears only in the final table. A
  // single factor has no pair to turn and ends at the first sweep.
  for (int sweep = 1, cycle = 1; sweep <= kMaxSweeps; ++sweep) {
    varimaxSweep(A, comm);
    vNew = varimaxCriterion(A, comm);
    if (std::fabs(vNew - vCrit) < rotEps) break;
    vCrit = vNew;
    ++cycle;
    if (report) {
      out_.print({ResultsFile::text(QStringLiteral("Cycle  No.")), ResultsFile::num(cycle),
                  ResultsFile::text(QStringLiteral("          V=")), ResultsFile::num(vNew)});
      write(printLoadings(A, comm, form));
    }
  }
  out_.print({});
  out_.print({});
  out_.print({ResultsFile::text(QStringLiteral("Final Varimax criterion              V=")), ResultsFile::num(vNew)});
  write(printLoadings(A, comm, form));
  return out_.ok();
}

// Uses the rotated loadings, so it has to follow rotate. X and s must be the data and statistics R
// was computed from.
bool FactorSteps::reportScores(const std::vector<std::vector<double>>& X, const FactorStats& s) {
  const bool report = p_.msgYNC(QStringLiteral("因子得点をレポートしますか Y/N")) == 6;
  out_.print({});
  out_.print({});
  out_.line(QStringLiteral(" <<<  Estimation of factor scores  >>>"));
  out_.print({});
  // The scores are only ever written: without the table nothing needs them.
  if (!report) return out_.ok();
  // The inversion overwrites R, so it must start from the saved correlations; after a full report
  // R is left holding the inverse.
  restoreCorr();
  if (!invertMatrix(R)) return false;  // inverted once already: cannot fail
  write(printScores(factorScores(X, s, R, A)));
  return out_.ok();
}

// Element 0 is passed over because items count from 1. The result is in ascending order and fixes
// which item each variable number of the report means.
std::vector<int> factorItems(const std::vector<int>& marks) {
  std::vector<int> items;
  for (size_t i = 1; i < marks.size(); ++i)
    if (marks[i] == 1) items.push_back(static_cast<int>(i));
  return items;
}

namespace {

// The data of the items over the range, checked cell by cell; the first
// cell that is not a number is named by (record, item).
struct FactorIntake {
  // One row per chosen item, in the order of the item list rather than by item number.
  std::vector<std::vector<double>> X;
  int64_t badRecord = 0;
  // 0 means no bad cell, which is unambiguous because item numbers start at 1.
  int badItem = 0;
  // A record could not be read; no cell is named in that case.
  bool failed = false;
};

// Stops at the first unreadable record or non-numeric cell. X is then only partly filled and its
// rows may differ in length, so the caller must look at failed and badItem before using it.
FactorIntake readData(Program& p, const std::vector<int>& items, const RecordRange& range) {
  const RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  FactorIntake in;
  in.X.resize(items.size());
  RecordReader reader(s.file1, 256 * s.recClass, range.first);
  for (int64_t r = range.first; r <= range.last; ++r) {
    const char* rec = reader.next();
    if (!rec) {
      in.failed = true;
      return in;
    }
    for (size_t j = 0; j < items.size(); ++j) {
      // Start positions count from 1, hence the 1 taken off the byte offset below.
      const auto i = static_cast<size_t>(items[j]);
      // A double-byte character is no digit whatever its bytes, so the
      // bytes are read one to one.
      const QString t = QString::fromLatin1(rec + L.itemStart[i] - 1, L.itemWidth[i]);
      const std::optional<double> v = cellNumber(t);
      if (!v) {
        in.badRecord = r;
        in.badItem = items[j];
        return in;
      }
      in.X[j].push_back(*v);
    }
  }
  return in;
}

// The body of the report. The data checks come before the first line is written, so bad cells or a
// constant item add nothing to the block.
AnalysisEnd factorBody(Program& p, const std::vector<int>& items, const RecordRange& range, ResultsFile& out,
                       const AnalysisHooks& hooks) {
  const FactorIntake in = readData(p, items, range);
  if (in.failed) return AnalysisEnd::Failed;
  if (in.badItem != 0) {
    p.msgOK(QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください(") +
                numText(static_cast<long long>(in.badRecord)) + QStringLiteral("記録") +
                numText(static_cast<long long>(in.badItem)) + QStringLiteral("項目)"),
            kCheckTitle);
    return AnalysisEnd::Failed;
  }
  const FactorStats s = calcStats(in.X);
  // Written as a negation so that an sd that is not a number is caught along with 0.
  for (int j = 0; j < s.nv; ++j)
    if (!(s.sd[static_cast<size_t>(j)] > 0)) {
      refuse(p, QStringLiteral("項目") + numText(static_cast<long long>(items[static_cast<size_t>(j)])) +
                    QStringLiteral("の標準偏差が0のため、相関係数が求められません"));
      return AnalysisEnd::Refused;
    }
  for (const QString& l : reportStats(s)) out.line(l);
  FactorSteps steps(p, out, hooks, s.R, QStringLiteral("各変量の基本統計量と積率相関係数算出を終了しました") + kFactorCrLf);
  // The steps take the correlations from this copy, so it is made while R is still untouched.
  steps.saveCorr();
  if (hooks.tell) hooks.tell(steps.progressText, QString());
  if (!out.ok()) return AnalysisEnd::Failed;
  // The order matters: each step uses what the one before has set. A false may mean that the user
  // left, that the figures allow no solution or that writing failed; out.ok() tells the last from
  // the others.
  if (!steps.chooseFactors() || !steps.chooseCommunality() || !steps.chooseMethod() || !steps.estimateLoadings())
    return out.ok() ? AnalysisEnd::Refused : AnalysisEnd::Failed;
  steps.reportResiduals();
  if (!steps.rotate() || !steps.reportScores(in.X, s)) return out.ok() ? AnalysisEnd::Refused : AnalysisEnd::Failed;
  return out.ok() ? AnalysisEnd::Done : AnalysisEnd::Failed;
}

}  // namespace

// Wraps the analysis for runAnalysis, which supplies the record range and the results file. The
// two lambdas refer to locals of this function and are valid only during the call.
AnalysisRun factorAnalysis(Program& p, const std::vector<int>& marks, const QString& folder, bool fresh,
                           const AnalysisHooks& hooks) {
  const std::vector<int> items = factorItems(marks);
  Analysis a;
  a.title = QStringLiteral("因子分析（主因子法）");
  a.trailer = false;
  a.items = items;
  a.check = [&](const RecordRange& range) -> std::optional<AnalysisRefusal> {
    if (items.empty()) return AnalysisRefusal{QStringLiteral("因子分析する項目を「1」で指定して下さい"), kCheckTitle};
    // Both ends of the range count, and two cases are the least for which the divisor n - 1 is not
    // 0.
    if (range.last - range.first + 1 < 2)
      return AnalysisRefusal{QStringLiteral("ケース（被験者）数が2未満のため、因子分析できません"), kCheckTitle};
    return std::nullopt;
  };
  a.block = [&](ResultsFile& out, const RecordRange& range) { return factorBody(p, items, range, out, hooks); };
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
