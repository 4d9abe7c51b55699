#include "stats/multivariate/RsFactor.h"

#include <algorithm>
#include <cmath>

#include "platform/Beep.h"
#include "platform/Codec.h"
#include "stats/ReportText.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsLines.h"
#include "stats/ResultsReading.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kRsFactorCrLf = QStringLiteral("\r\n");
const QString kEntry = QStringLiteral("/記録");
const QString kValueMark = QStringLiteral("(一致)=");
const QString kLabelMark = QStringLiteral("Rs(一致)=");

struct Entry {
  QString record, partner, text;
  double value = 0;
};

RsBlock failed(const QString& why) {
  RsBlock b;
  b.error = why;
  return b;
}

// The records of an entry, "/記録00003×00001", as its name in a message.
QString entryName(const QString& e) { return e.left(14); }

}  // namespace

RsBlock readRsBlock(ResultsLines& in) {
  // Only a line that holds these bytes can hold an entry: the others are
  // passed over undecoded.
  static const Bytes kEntryBytes = textToSjis(kEntry);
  std::string_view raw;
  QString line;
  for (bool found = false; !found;) {
    if (!in.next(raw)) return failed(QStringLiteral("記録間の順位相関係数（/記録）がありません"));
    if (raw.find(kEntryBytes) == std::string_view::npos) continue;
    line = sjisToText(raw);
    if (const qsizetype at = line.indexOf(kEntry); at >= 0) {
      line = line.mid(at);
      found = true;
    }
  }
  // The entries of the block: the first line from its first "/記録" on, then
  // every line that starts with one; a line holds one entry or several.
  // Each is checked as it comes, so that no more than a square of the most
  // records is ever held.
  std::vector<Entry> entries;
  std::vector<std::vector<size_t>> blocks;  // record blocks: the entries of one first record
  for (;;) {
    for (qsizetype k = 0; k >= 0;) {
      const qsizetype next = line.indexOf(kEntry, k + 1);
      Entry e;
      e.text = line.mid(k, next < 0 ? -1 : next - k);
      e.record = e.text.mid(3, 5);
      e.partner = e.text.mid(9, 5);
      k = next;
      const qsizetype v = e.text.indexOf(kValueMark);
      if (v < 0 || !e.text.contains(kLabelMark))
        return failed(entryName(e.text) + QStringLiteral("に順位相関係数がありません"));
      bool overflow = false;
      e.value = Val(e.text.mid(v + kValueMark.size(), 8), &overflow);
      if (overflow || !(e.value >= -1 && e.value <= 1))
        return failed(entryName(e.text) + QStringLiteral("の順位相関係数が-1～1の範囲外です"));
      if (blocks.empty() || entries[blocks.back().front()].record != e.record) blocks.emplace_back();
      blocks.back().push_back(entries.size());
      entries.push_back(std::move(e));
      if (blocks.size() > static_cast<size_t>(kMaxRsRecords) || blocks.back().size() > static_cast<size_t>(kMaxRsRecords))
        return failed(QStringLiteral("記録数が") + QString::number(kMaxRsRecords) + QStringLiteral("を超えています"));
    }
    if (!in.next(raw) || !raw.starts_with(kEntryBytes)) break;
    line = sjisToText(raw);
  }
  // Square, every record with the records of the blocks in their order.
  const size_t n = blocks.size();
  const auto at = [&](size_t block, size_t j) -> const Entry& { return entries[blocks[block][j]]; };
  for (size_t i = 0; i < n; ++i) {
    if (blocks[i].size() != n)
      return failed(QStringLiteral("記録") + at(i, 0).record +
                    QStringLiteral("の組の数が記録数と違うため、相関マトリクスになりません"));
    for (size_t j = 0; j < n; ++j)
      if (at(i, j).partner != at(j, 0).record)
        return failed(entryName(at(i, j).text) + QStringLiteral("の相手が記録") + at(j, 0).record +
                      QStringLiteral("でないため、相関マトリクスになりません"));
  }
  RsBlock b;
  b.n = static_cast<int>(n);
  b.R = SquareMatrix(b.n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) b.R(static_cast<int>(i), static_cast<int>(j)) = at(i, j).value;
  // The values above the diagonal count; those below are their mirror.
  for (int r = 0; r < b.n; ++r)
    for (int c = r + 1; c < b.n; ++c) b.R(c, r) = b.R(r, c);
  for (size_t j = 0; j < n; ++j) {
    const QString& t = at(0, j).text;
    const qsizetype q = t.indexOf(kLabelMark);
    b.labels.push_back(t.mid(std::max<qsizetype>(0, q - 9), std::min<qsizetype>(q, 9)).trimmed());
  }
  b.firstRecord = at(0, 0).record;
  b.lastRecord = at(n - 1, 0).record;
  return b;
}

RsBlock readRsBlock(std::string_view bytes) {
  ResultsLines in(bytes);
  return readRsBlock(in);
}

QString cLetter(int width, const QString& text) {
  const Bytes b = textToSjis(text) + Bytes(static_cast<size_t>(width), '_');
  Bytes out;
  for (size_t i = 0; out.size() < static_cast<size_t>(width);) {
    if (isLeadByte(static_cast<unsigned char>(b[i]))) {
      // A character cut in two would leave half a character.
      if (out.size() + 2 > static_cast<size_t>(width) || i + 1 >= b.size()) {
        out += '_';
        ++i;
        continue;
      }
      out += b.substr(i, 2);
      i += 2;
    } else {
      out += b[i++];
    }
  }
  return sjisToText(out);
}

QStringList rsMatrixSection(const RsBlock& b) {
  QStringList L;
  for (int c0 = 0, block = 1; c0 < b.n; c0 += 8, ++block) {
    const int c1 = std::min(c0 + 8, b.n);
    L << QString();
    QString title = QStringLiteral("  相関係数(上段)　と　共分散(下段)　マトリクス");
    if (b.n > 8) title += QStringLiteral("   No.") + numText(static_cast<long long>(block)) + u' ';
    L << title;
    QString heads(6, u' ');
    for (int c = c0; c < c1; ++c) heads += QStringLiteral("    X(") + QString::number(c + 1).rightJustified(3, u'0') + u')';
    L << heads << QString(9 * (c1 - c0) + 6, u'-');
    for (int r = 0; r < b.n; ++r) {
      QString row = QStringLiteral("X(") + QString::number(r + 1).rightJustified(3, u'0') + u')' +
                    b.labels[static_cast<size_t>(r)];
      for (int c = c0; c < c1; ++c) {
        const QString v = patterned(b.R(r, c), QStringLiteral("0.000"));
        row += QString(v.trimmed().size() < 6 ? 5 : 4, u' ') + v;
      }
      L << row;
    }
  }
  L << QString() << QStringLiteral("[NOTE:分散．共分散はｎ－１で除した]");
  return L;
}

RsFactorRun rsFactorAnalysis(Program& p, const QString& path, const AnalysisHooks& hooks) {
  RsFactorRun run;
  const QString title = QStringLiteral("因子分析（主因子法）");
  auto refuse = [&](const QString& why) {
    beep();
    p.msgOK(why, title);
    run.end = AnalysisEnd::Refused;
    return run;
  };
  if (path.trimmed().isEmpty()) return refuse(QStringLiteral("「記録間Rs」計算結果の入っているKEKKA.TXTを指定してください"));
  // Only a plain file, without a torn block that a killed run left, read
  // up to the end of the block, whatever its length.
  {
    ResultsLines in(path);
    RsBlock read = readRsBlock(in);
    if (in.error() != 0) return refuse(resultsRefusal(path, in.error()));
    run.block = std::move(read);
  }
  if (!run.block.error.isEmpty()) return refuse(run.block.error);
  const RsBlock& b = run.block;

  ResultsFile out(p);
  if (!out.open(path, false)) return run;
  out.head(title, path);
  out.print({});
  auto tell = [&](const QString& t) {
    if (hooks.tell) hooks.tell(t, QString());
  };
  tell(path + QStringLiteral("　相関マトリクスを出力しています") + kRsFactorCrLf);
  for (const QString& l : rsMatrixSection(b)) out.line(l);
  QString progress = path + kRsFactorCrLf + QStringLiteral("より内部相関係数（Rs)を相関マトリックス領域に読み込みました") + kRsFactorCrLf;
  tell(progress);
  FactorSteps steps(p, out, hooks, b.R, path + QStringLiteral("　相関マトリクス固有値を出力しています") + kRsFactorCrLf);
  for (const QString& l : b.labels) steps.form.labels.push_back(cLetter(10, l));
  steps.saveCorr();
  tell(steps.progressText);
  bool done = out.ok() && steps.chooseFactors() && steps.chooseCommunality() && steps.chooseMethod() &&
              steps.estimateLoadings();
  if (done) {
    steps.reportResiduals();
    done = steps.rotate();
  }
  run.end = done ? AnalysisEnd::Done : AnalysisEnd::Refused;
  if (!out.close()) run.end = AnalysisEnd::Failed;
  return run;
}

}  // namespace vok
