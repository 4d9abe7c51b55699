/*
 * Counts how often each distinct text occurs in the chosen items and reports it to the results
 * file and, where present, a viewer. runTally checks the size of the range and hands tallyBody to
 * the analysis runner as its block. For each item tallyBody packs the cells into one buffer of
 * equal-width pieces, countCells sorts and counts them, and each entry is formatted into a line.
 * The viewer text is built up alongside and passed on whole each time.
 */
#include "stats/descriptive/Tally.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "store/DataFile.h"
#include "stats/ReportText.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

QString rule() { return QString(40, u'-'); }

QString itemHeading(const Program& p, int item) {
  return numText(static_cast<long long>(item)) + u':' + p.store.layout.itemName[static_cast<size_t>(item)];
}

}  // namespace

// Sorts offsets into the buffer, not the cells, then counts runs of equal bytes. With width 1,
// "bab" has offsets 0, 1, 2, sorted to 1, 0, 2, which gives a once and b twice. Bytes at the end
// that do not fill a cell are ignored.
std::vector<TallyEntry> countCells(std::string_view cells, int width) {
  std::vector<TallyEntry> out;
  if (width <= 0) return out;
  const size_t w = static_cast<size_t>(width), n = cells.size() / w;
  const char* base = cells.data();
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i * w;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return std::memcmp(base + a, base + b, w) < 0; });
  bool ascii = true;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && std::memcmp(base + order[i], base + order[j], w) == 0) ++j;
    std::string_view cell(base + order[i], w);
    ascii = ascii && std::all_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    out.push_back({Bytes(cell), static_cast<int64_t>(j - i)});
    i = j;
  }
  // ASCII reads as the same code units, so the byte order is the text order.
  if (ascii) return out;
  // The text is paired with its index in out, so equal texts sort by index, that is by byte order.
  std::vector<std::pair<QString, size_t>> texts;
  texts.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) texts.emplace_back(sjisToText(out[i].cell), i);
  // QString's operator< compares UTF-16 code units.
  std::sort(texts.begin(), texts.end());
  std::vector<TallyEntry> merged;
  merged.reserve(out.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // Equal texts are now neighbours. The first keeps its bytes as the entry and the others only
    // add their counts.
    if (i > 0 && texts[i].first == texts[i - 1].first) merged.back().count += out[texts[i].second].count;
    else merged.push_back(std::move(out[texts[i].second]));
  }
  return merged;
}

// The added blanks make sure that there are 10 bytes to take: "ab" becomes "ab" and 8 blanks.
Bytes tallyTextBytes(const QString& text) { return (textToSjis(text) + Bytes(20, ' ')).substr(0, 10); }

// ASCII comes through decoding and encoding unchanged, so such cells are cut and padded directly.
Bytes tallyCellBytes(std::string_view cell) {
  const bool ascii = std::all_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return tallyTextBytes(sjisToText(cell));
  Bytes out(cell.substr(0, 10));
  out.resize(10, ' ');
  return out;
}

// n must not be 0. Padding on the left and then taking the right end gives the count 10 characters
// and the percentage 21, which keeps the bars aligned.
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
  // The first record number passes through single precision as it does in the file; whole numbers
  // up to 16777216 survive that unchanged.
  QString shown = QStringLiteral("/Access File(A) Name:") + path + QStringLiteral("/Record:") +
                  numText(static_cast<double>(static_cast<float>(first)), 7) + QStringLiteral(" ---- ") +
                  QString::number(last) + crlf;
  {
    const QDateTime now = localNow();
    shown += now.date().toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
             now.time().toString(QStringLiteral("HH:mm:ss")) + crlf;
  }
  // tell and progress may be left empty, but stopped is called without a check and must be set.
  const auto tell = [&](const QString& said) {
    if (hooks.tell) hooks.tell(shown, said);
  };
  tell({});
  // The cells of the item being counted, one after the other.
  Bytes cells;
  for (int item : r.items) {
    const QString heading = itemHeading(p, item);
    out.line(heading);
    out.line(rule());
    out.line(QStringLiteral("  ﾃﾞｰﾀ種類        頻度  ﾊﾟｰｾﾝﾄ(* =2.5%)"));
    out.line(rule());
    shown += heading + crlf + rule() + crlf + QStringLiteral("  ﾃﾞｰﾀ種類        頻度\u3000ﾊﾟｰｾﾝﾄ(* =2.5%)") + crlf +
             rule() + crlf;
    tell({});
    ItemCells items(p, item, first);
    const size_t width = items.width();
    cells.clear();
    cells.reserve(static_cast<size_t>(std::max<int64_t>(n, 0)) * width);
    const QString lastText = QString::number(last);
    // Within this loop r is the record number and hides the request of the same name. Each turn
    // must call next() exactly once, since it takes no record number and moves on by itself.
    for (int64_t r = first; r <= last; ++r) {
      if (hooks.progress) hooks.progress(QString::number(r) + u'/' + lastText);
      // A stop here leaves the item's heading in the file without any of its lines.
      if (hooks.stopped()) return AnalysisEnd::Stopped;
      // The item's bytes, blanks after a row that ends inside it.
      const std::string_view cell = items.next();
      cells.append(cell);
      // countCells finds cells by multiples of width, so a short one would shift all that follow.
      // The cell must not be longer than width, as the difference is unsigned.
      cells.append(width - cell.size(), ' ');
    }
    // The figures depend on the count alone, and most texts share a few
    // counts: each is formatted once.
    std::unordered_map<int64_t, std::pair<QString, Bytes>> figuresOf;
    Bytes line;
    // An item of no width holds the empty text in every record.
    const std::vector<TallyEntry> entries =
        width > 0 || n <= 0 ? countCells(cells, static_cast<int>(width)) : std::vector<TallyEntry>{{Bytes(), n}};
    // With n of 0 or less there are no entries, so tallyFigures is never asked to divide by 0.
    for (const TallyEntry& e : entries) {
      auto at = figuresOf.find(e.count);
      // n is fixed for the run, so the count alone is a sufficient key. The text is kept for the
      // viewer and its Shift-JIS bytes for the file.
      if (at == figuresOf.end()) {
        QString f = tallyFigures(e.count, n);
        Bytes b = textToSjis(f);
        at = figuresOf.emplace(e.count, std::make_pair(std::move(f), std::move(b))).first;
      }
      const Bytes v = tallyCellBytes(e.cell);
      line.assign(1, '[');
      line += v;
      line += ']';
      line += at->second.second;
      out.lineBytes(line);
      // The viewer's text is only composed for a viewer.
      if (!hooks.tell) continue;
      // Converted back from the cut field, so the viewer shows the same 10 bytes as the file,
      // though without the brackets.
      shown += sjisToText(v) + at->second.first + crlf;
      tell({});
    }
    out.line(rule());
    shown += rule() + crlf;
    tell({});
    // Write errors are looked at once per item; after one, the remaining items are not counted.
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
  // The captures are references, which holds because the block is run by runAnalysis before this
  // function returns.
  a.block = [&](ResultsFile& out, const RecordRange& range) { return tallyBody(p, r, range, out, hooks); };
  // The range is worked out here only to test its size; the block gets its own from the runner.
  const RecordRange range = analysisRange(p, a.range);
  if (range.last - range.first + 1 > kTallyMaxRecords) {
    saveREC(p);
    beep();
    return {AnalysisEnd::Refused, resultsFilePath(folder)};
  }
  return runAnalysis(p, a, folder, fresh);
}

}  // namespace vok
