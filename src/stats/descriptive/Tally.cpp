#include "stats/descriptive/Tally.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "store/DataFile.h"
#include "stats/ReportText.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

QString rule() { return QString(40, u'-'); }

QString itemHeading(const Program& p, int item) {
  return numText(static_cast<long long>(item)) + u':' + p.store.layout.itemName[static_cast<size_t>(item)];
}

}  // namespace

std::vector<TallyEntry> countTexts(const std::vector<QString>& texts) {
  QHash<QString, int64_t> counts;
  counts.reserve(static_cast<qsizetype>(std::min<size_t>(texts.size(), 1 << 20)));
  for (const QString& t : texts) ++counts[t];
  std::vector<TallyEntry> out;
  out.reserve(static_cast<size_t>(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) out.push_back({it.key(), it.value()});
  // QString's operator< compares UTF-16 code units.
  std::sort(out.begin(), out.end(), [](const TallyEntry& a, const TallyEntry& b) { return a.text < b.text; });
  return out;
}

Bytes tallyTextBytes(const QString& text) { return (textToSjis(text) + Bytes(20, ' ')).substr(0, 10); }

QString tallyFigures(int64_t count, int64_t n) {
  const double share = static_cast<double>(count) / static_cast<double>(n);
  const QString c = (QString(6, u' ') + patterned(static_cast<double>(count), QStringLiteral("    ####"))).right(10);
  const QString pct = (QString(6, u' ') + patterned(share, QStringLiteral("     ###.00%        "))).right(21);
  // Half to even: one "+" per 2.5 %.
  const auto bar = static_cast<qsizetype>(std::nearbyint(share * 100 / 2.5));
  return c + pct + QString(std::max<qsizetype>(bar, 0), u'+');
}

AnalysisEnd tallyBody(Program& p, const ItemTallyRequest& r, const RecordRange& range, ResultsFile& out,
                      const AnalysisHooks& hooks) {
  const int64_t first = range.first, last = range.last;
  const int64_t n = last - first + 1;
  const QString& path = p.store.dataPath;
  out.print({ResultsFile::text(QStringLiteral("/Access File(A) Name:")), ResultsFile::semi(), ResultsFile::text(path),
             ResultsFile::semi(), ResultsFile::text(QStringLiteral("/Record:")), ResultsFile::semi(),
             ResultsFile::single(static_cast<float>(first)), ResultsFile::semi(),
             ResultsFile::text(QStringLiteral(" ---- ")), ResultsFile::semi(),
             ResultsFile::num(static_cast<double>(last))});
  const QString crlf = QStringLiteral("\r\n");
  QString shown = QStringLiteral("/Access File(A) Name:") + path + QStringLiteral("/Record:") +
                  numText(static_cast<double>(static_cast<float>(first)), 7) + QStringLiteral(" ---- ") +
                  QString::number(last) + crlf;
  {
    const QDateTime now = localNow();
    shown += now.date().toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
             now.time().toString(QStringLiteral("HH:mm:ss")) + crlf;
  }
  const auto tell = [&](const QString& said) {
    if (hooks.tell) hooks.tell(shown, said);
  };
  tell({});
  std::vector<QString> texts;
  for (int item : r.items) {
    const QString heading = itemHeading(p, item);
    out.line(heading);
    out.line(rule());
    out.line(QStringLiteral("  ﾃﾞｰﾀ種類        頻度  ﾊﾟｰｾﾝﾄ(* =2.5%)"));
    out.line(rule());
    shown += heading + crlf + rule() + crlf + QStringLiteral("  ﾃﾞｰﾀ種類        頻度\u3000ﾊﾟｰｾﾝﾄ(* =2.5%)") + crlf +
             rule() + crlf;
    tell({});
    texts.clear();
    texts.reserve(static_cast<size_t>(n));
    const QString lastText = QString::number(last);
    for (int64_t rec = first; rec <= last; ++rec) {
      if (hooks.progress) hooks.progress(QString::number(rec) + u'/' + lastText);
      if (hooks.stopped()) return AnalysisEnd::Stopped;
      texts.push_back(itemText(p, getREC(p, rec), item));
    }
    for (const TallyEntry& e : countTexts(texts)) {
      const Bytes v = tallyTextBytes(e.text);
      const QString figures = tallyFigures(e.count, n);
      out.lineBytes('[' + v + ']' + textToSjis(figures));
      shown += sjisToText(v) + figures + crlf;
      tell({});
    }
    out.line(rule());
    shown += rule() + crlf;
    tell({});
    if (!out.ok()) return AnalysisEnd::Failed;
  }
  return out.ok() ? AnalysisEnd::Done : AnalysisEnd::Failed;
}

AnalysisRun runTally(Program& p, const ItemTallyRequest& r, const QString& folder, bool fresh,
                     const AnalysisHooks& hooks) {
  Analysis a;
  a.title = QStringLiteral("ﾃﾞｰﾀ頻度集計");
  a.range = RangeRule::AnyRange;
  a.trailer = false;
  a.block = [&](ResultsFile& out, const RecordRange& range) { return tallyBody(p, r, range, out, hooks); };
  const RecordRange range = analysisRange(p, a.range);
  if (range.last - range.first + 1 > kTallyMaxRecords) {
    saveREC(p);
    beep();
    return {AnalysisEnd::Refused, resultsFilePath(folder)};
  }
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
