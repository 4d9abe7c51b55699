#include "stats/multivariate/FactorAnalysis.h"

#include <cmath>
#include <utility>

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "stats/ReportText.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCheckTitle = QStringLiteral("ﾃﾞｰﾀの見直し");

void refuse(Program& p, const QString& message) {
  beep();
  p.msgOK(message, kCheckTitle);
}

// A whole number with at least two digits ("X(00)").
QString twoDigits(int k) { return QString::number(k).rightJustified(2, u'0'); }

}  // namespace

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
    for (int j = 0; j < s.nv; ++j)
      for (int l = j; l < s.nv; ++l) C(j, l) += d[static_cast<size_t>(j)] * d[static_cast<size_t>(l)];
  }
  const double dn = static_cast<double>(n);
  for (size_t j = 0; j < nv; ++j) s.mean[j] = x0[j] + sum[j] / dn;
  for (int j = 0; j < s.nv; ++j) {
    const auto uj = static_cast<size_t>(j);
    const double e = x0[uj] - s.mean[uj];
    for (int l = j; l < s.nv; ++l) {
      const auto ul = static_cast<size_t>(l);
      s.cov(j, l) = s.cov(l, j) = (C(j, l) - dn * e * (x0[ul] - s.mean[ul])) / (dn - 1);
    }
    s.var[uj] = s.cov(j, j);
    s.sd[uj] = std::sqrt(s.var[uj]);
  }
  for (int j = 0; j < s.nv; ++j)
    for (int l = j; l < s.nv; ++l)
      s.R(j, l) = s.R(l, j) = s.cov(j, l) / (s.sd[static_cast<size_t>(j)] * s.sd[static_cast<size_t>(l)]);
  return s;
}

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

FactorSteps::FactorSteps(Program& p, ResultsFile& out, const AnalysisHooks& hooks, SquareMatrix R0,
                         QString progress)
    : R(std::move(R0)), progressText(std::move(progress)), p_(p), out_(out), hooks_(hooks) {}

void FactorSteps::show() {
  if (hooks_.tell) hooks_.tell(progressText, QString());
}

void FactorSteps::saveCorr() {
  Rsave.clear();
  for (int i = 0; i < R.size(); ++i)
    for (int j = i; j < R.size(); ++j) Rsave.push_back(R(i, j));
}

void FactorSteps::restoreCorr() {
  size_t k = 0;
  for (int i = 0; i < R.size(); ++i)
    for (int j = i; j < R.size(); ++j) R(i, j) = R(j, i) = Rsave[k++];
}

void FactorSteps::reportEigen(const QString& diagLabel) {
  eig = jacobiEigen(R);
  const QString head = QStringLiteral("相関マトリクスの固有値　　（ Diagonal = ") + diagLabel + QStringLiteral(" )");
  QString values;
  for (double e : eig.values) values += fmtNum(e, 2, 3);
  out_.print({});
  out_.line(head);
  out_.line(values);
  out_.print({});
  progressText += head + kCrLf + values + kCrLf;
  show();
}

bool FactorSteps::chooseFactors() {
  const int nv = R.size();
  reportEigen(QStringLiteral("1.0"));
  restoreCorr();
  if (!invertMatrix(R)) {
    refuse(p_, QStringLiteral("相関マトリクスの逆行列が求められません。同じデータの項目があるか、項目数がケース数に比べ多すぎます"));
    return false;
  }
  smc.resize(static_cast<size_t>(nv));
  for (int i = 0; i < nv; ++i) smc[static_cast<size_t>(i)] = 1 - 1 / R(i, i);
  restoreCorr();
  for (int i = 0; i < nv; ++i) R(i, i) = smc[static_cast<size_t>(i)];
  reportEigen(QStringLiteral("SMC"));
  progressText += kCrLf + QStringLiteral("上記相関マトリクスの固有値を参考に、因子数を指定して下さい。") + kCrLf;
  show();
  for (;;) {
    talkActive(p_, p_.talkKuten + QStringLiteral("因子数は？"));
    const QString answer = p_.inputTin(QStringLiteral("因子数は"), QStringLiteral("因子数の決定"), QStringLiteral("3"));
    // A blank answer (or the box cancelled) leaves the run.
    if (answer.trimmed().isEmpty()) return false;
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
  const int k = static_cast<int>(std::nearbyint(choice));  // a half to the even one
  if (k == 1) {
    comm = smc;
    comLabel = QStringLiteral("SMC");
  } else if (k == 2) {
    restoreCorr();
    comm = maxCorrelations(R);
    comLabel = QStringLiteral("max.R");
  } else {
    comm.assign(static_cast<size_t>(nv), 0);
    for (int i = 0; i < nv; ++i) {
      const QString ask = QStringLiteral("共通性初期値を入力して下さい \r") + numText(static_cast<long long>(i + 1));
      talkActive(p_, ask);
      comm[static_cast<size_t>(i)] = Val(p_.inputTin(ask, QString(), QString()));
    }
    comLabel = QStringLiteral("assigned");
  }
  uniq.resize(comm.size());
  for (size_t i = 0; i < comm.size(); ++i) uniq[i] = 1 - comm[i];
  return true;
}

std::vector<int> factorItems(const std::vector<int>& marks) {
  std::vector<int> items;
  for (size_t i = 1; i < marks.size(); ++i)
    if (marks[i] == 1) items.push_back(static_cast<int>(i));
  return items;
}

namespace {

// The data of the items over the range, checked cell by cell; the first
// cell that is not a number is named by (record, item).
struct Intake {
  std::vector<std::vector<double>> X;
  int64_t badRecord = 0;
  int badItem = 0;
  bool failed = false;
};

Intake readData(Program& p, const std::vector<int>& items, const RecordRange& range) {
  const RecordStore& s = p.store;
  const ItemLayout& L = s.layout;
  Intake in;
  in.X.resize(items.size());
  RecordReader reader(s.file1, 256 * s.recClass, range.first);
  for (int64_t r = range.first; r <= range.last; ++r) {
    const char* rec = reader.next();
    if (!rec) {
      in.failed = true;
      return in;
    }
    for (size_t j = 0; j < items.size(); ++j) {
      const auto i = static_cast<size_t>(items[j]);
      // A double-byte character is no digit whatever its bytes, so the
      // bytes are read one to one.
      const QString t = QString::fromLatin1(rec + L.itemStart[i] - 1, L.itemWidth[i]);
      if (isNum(t) != 0) {
        in.badRecord = r;
        in.badItem = items[j];
        return in;
      }
      in.X[j].push_back(Val(t));
    }
  }
  return in;
}

AnalysisEnd factorBody(Program& p, const std::vector<int>& items, const RecordRange& range, ResultsFile& out,
                       const AnalysisHooks& hooks) {
  const Intake in = readData(p, items, range);
  if (in.failed) return AnalysisEnd::Failed;
  if (in.badItem != 0) {
    p.msgOK(QStringLiteral("項目ﾃﾞｰﾀに数字以外のﾃﾞｰﾀがありました。ﾃﾞｰﾀをチェｯｸしなおしてください(") +
                numText(static_cast<long long>(in.badRecord)) + QStringLiteral("記録") +
                numText(static_cast<long long>(in.badItem)) + QStringLiteral("項目)"),
            kCheckTitle);
    return AnalysisEnd::Failed;
  }
  const FactorStats s = calcStats(in.X);
  for (int j = 0; j < s.nv; ++j)
    if (!(s.sd[static_cast<size_t>(j)] > 0)) {
      refuse(p, QStringLiteral("項目") + numText(static_cast<long long>(items[static_cast<size_t>(j)])) +
                    QStringLiteral("の標準偏差が0のため、相関係数が求められません"));
      return AnalysisEnd::Refused;
    }
  for (const QString& l : reportStats(s)) out.line(l);
  FactorSteps steps(p, out, hooks, s.R, QStringLiteral("各変量の基本統計量と積率相関係数算出を終了しました") + kCrLf);
  steps.saveCorr();
  if (hooks.tell) hooks.tell(steps.progressText, QString());
  if (!out.ok()) return AnalysisEnd::Failed;
  if (!steps.chooseFactors() || !steps.chooseCommunality()) return out.ok() ? AnalysisEnd::Refused : AnalysisEnd::Failed;
  return AnalysisEnd::Done;
}

}  // namespace

AnalysisRun factorAnalysis(Program& p, const std::vector<int>& marks, const QString& folder, bool fresh,
                           const AnalysisHooks& hooks) {
  const std::vector<int> items = factorItems(marks);
  Analysis a;
  a.title = QStringLiteral("因子分析（主因子法）");
  a.trailer = false;
  a.check = [&](const RecordRange& range) -> std::optional<AnalysisRefusal> {
    if (items.empty()) return AnalysisRefusal{QStringLiteral("因子分析する項目を「1」で指定して下さい"), kCheckTitle};
    if (range.last - range.first + 1 < 2)
      return AnalysisRefusal{QStringLiteral("ケース（被験者）数が2未満のため、因子分析できません"), kCheckTitle};
    return std::nullopt;
  };
  a.block = [&](ResultsFile& out, const RecordRange& range) { return factorBody(p, items, range, out, hooks); };
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
