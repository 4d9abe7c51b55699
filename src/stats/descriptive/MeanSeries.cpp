/*
 * Computes the mean and spread of items over a set of records, writes them to the results file and
 * draws them over the line graph. The entry points check the stored values first, then open the
 * file, draw the axes and go item by item: cells are collected, reduced by itemStats, written as
 * text and plotted as a point with its bar. The points gather in the shared LineGraph vector from
 * index 1, so it is reset before a series starts, and the closing line is drawn from it. A stop
 * leaves the results written so far and ends them with BREAK.
 */
#include "stats/descriptive/MeanSeries.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/OpMode.h"
#include "platform/PictureCanvas.h"
#include "stats/Analysis.h"
#include "stats/ReportText.h"
#include "stats/ResultsFile.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

// Two passes: the mean first, then the squared distances from it. Values 2, 4, 6 give mean 4 and a
// sum of squares of 8, so sd = sqrt(8/3) = 1.63 and u = sqrt(8/2) = 2. With no values the figures
// stay 0 and only the deleted count is filled in, which avoids dividing by n = 0.
ItemStats itemStats(const std::vector<double>& values, double deleted) {
  ItemStats s;
  s.deleted = deleted;
  s.n = static_cast<double>(values.size());
  if (values.empty()) return s;
  double sum = 0;
  for (double v : values) sum += v;
  s.mean = sum / s.n;
  double ss = 0;
  for (double v : values) ss += (v - s.mean) * (v - s.mean);
  s.sd = std::sqrt(ss / s.n);
  // One value would make this 0/0, so it is set to 0 instead.
  s.u = values.size() == 1 ? 0 : std::sqrt(ss / (s.n - 1));
  return s;
}

namespace {

QString statsText(const ItemStats& s) {
  return QStringLiteral("M=") + numText(s.mean) + QStringLiteral("SD=") + numText(s.sd) + QStringLiteral("SDu = ") +
         numText(s.u);
}

// A cell's value joins the item's values; a blank or a text is deleted data.
void takeCell(const QString& cell, std::vector<double>& values, double& deleted) {
  if (const std::optional<double> v = cellNumber(cell.trimmed()))
    values.push_back(*v);
  else
    ++deleted;
}

}  // namespace

QString meanEntry(int item, const ItemStats& s) {
  return QStringLiteral("#項目") + numText(static_cast<long long>(item)) + statsText(s) + QStringLiteral("; N = ") +
         numText(s.n) + QStringLiteral("削除ﾃﾞｰﾀ= ") + numText(s.deleted);
}

QString searchEntry(int item, const ItemStats& s) {
  return QStringLiteral("･項目") + numText(static_cast<long long>(item)) + statsText(s) + QStringLiteral(" N = ") +
         numText(s.n);
}

// Only a value without content counts as no search; an empty text still makes a request. The item
// from srchItem matters only when allItems is false.
std::optional<SearchRequest> handedSearch(const Program& p) {
  if (!p.msgVar[0].isValid()) return std::nullopt;
  SearchRequest s;
  s.text = p.msgVar[0].toString();
  s.cond.allItems = p.msgVar[1].toInt() != 0;
  s.cond.equals = p.msgVar[2].toInt() == 1;
  s.cond.caseSensitive = p.msgVar[3].toInt() == 1;
  s.cond.item = p.srchItem;
  return s;
}

bool recordMatches(const Program& p, const Bytes& row, const SearchRequest& s) {
  if (!s.cond.allItems) return searchCellMatches(itemText(p, row, s.cond.item), s.text, s.cond);
  // Item 0 is tried too, and itemCount itself is included.
  for (int i = 0; i <= p.store.layout.itemCount; ++i)
    if (searchCellMatches(itemText(p, row, i), s.text, s.cond)) return true;
  return false;
}

namespace {

const QString kTooMany = QStringLiteral("記録数が多くて作業出来ません２０００以下に押さえて下さい");
constexpr int64_t kMaxRecords = 2000;

// The results file, opened when first written to.
class SeriesFile {
 public:
  SeriesFile(Program& p, const SeriesOutput& o) : f_(p), o_(o) {}
  ~SeriesFile() { f_.close(); }
  ResultsFile* get() {
    // One attempt only: after a failed open each later call gives nullptr, and entry and line then
    // write nothing. The flag also keeps a fresh file from being opened, and so started over, a
    // second time.
    if (!tried_) {
      tried_ = true;
      opened_ = f_.open(o_.path, o_.fresh);
    }
    return opened_ ? &f_ : nullptr;
  }
  // An entry without its line end.
  void entry(const QString& t) {
    if (ResultsFile* f = get()) f->print({ResultsFile::text(t), ResultsFile::semi()});
  }
  void line(const QString& t) {
    if (ResultsFile* f = get()) f->line(t);
  }
  // Returns the end code so that a caller can leave with a single return. If nothing was written
  // before the stop, this is the call that opens the file.
  SeriesEnd stopped() {
    line(QStringLiteral("BREAK"));
    return SeriesEnd::Stopped;
  }

 private:
  ResultsFile f_;
  SeriesOutput o_;
  bool tried_ = false, opened_ = false;
};

// The head of a series' block.
bool header(Program& p, SeriesFile& file, const QString& title, const LineRange& r) {
  // The first access, so this is where the file is opened. False means it could not be, and the
  // callers give up before drawing axes.
  ResultsFile* f = file.get();
  if (!f) return false;
  f->print({});
  f->line(title);
  f->line(QStringLiteral("ﾌｧｲﾙ名:") + p.store.dataPath);
  f->dateTimeLine();
  f->line(QStringLiteral("記録範囲") + numText(static_cast<long long>(r.firstRec)) + QStringLiteral("～") +
          numText(static_cast<long long>(r.lastRec)));
  f->line(QStringLiteral("項目範囲") + numText(static_cast<long long>(r.firstItem)) + QStringLiteral("～") +
          numText(static_cast<long long>(r.lastItem)));
  return true;
}

bool tooManyRecords(Program& p, const LineRange& r) {
  // Both ends count: records 1..2000 make 2000 and pass, 1..2001 are refused.
  if (r.lastRec - r.firstRec + 1 <= kMaxRecords) return false;
  p.msgOK(kTooMany, QString());
  return true;
}

// The event loop runs before every tenth record; true on a stop.
bool stopBefore(Program& p, int64_t r) {
  // Goes by the record number, not the position in the range: 5..25 runs the loop at 10 and 20.
  // The mode is still read at each record.
  if (r % 10 == 0) p.processEvents();
  return p.opMode == OpMode::BREAK;
}

// The axes over the items of the range.
void rangeAxes(LinePlot& L, const LineRange& r) {
  // Both ends count, so items 3..7 give 5 points. It must be set before drawAxes, which lays out
  // that many items.
  L.g.count = r.lastItem - r.firstItem + 1;
  drawAxes(L, r.firstItem);
}

// Item k's mean becomes point k, with its bar of one SD up and down.
void plotMean(LinePlot& L, size_t k, const ItemStats& s, std::optional<uint32_t> color) {
  // k starts at 1; slot 0 is a filler, so that point k and horizontal position k agree. An item
  // without numbers has mean 0 and SD 0 and is plotted at value 0 with a bar of no length.
  std::vector<double>& pt = L.g.point;
  if (pt.size() < k + 1) pt.resize(k + 1, 0.0);
  pt[k] = s.mean;
  const double x = xPos(L.g, static_cast<double>(k)), y = yPos(L.g, L.pic, s.mean);
  L.pic.line(x, y, x, yPos(L.g, L.pic, s.mean + s.sd), color);
  L.pic.line(x, y, x, yPos(L.g, L.pic, s.mean - s.sd), color);
}

// The line through the means in width and colour; the position stays at
// its end point.
void meanLine(LinePlot& L, int width, std::optional<uint32_t> color) {
  const std::vector<double>& pt = L.g.point;
  // The filler at index 0 is not a point, so a vector of size 1 gives count 0 and nothing is
  // drawn. The draw width set below is left in place, and callers put it back to 1.
  L.g.count = pt.size() < 2 ? 0 : static_cast<int>(pt.size() - 1);
  if (L.g.count == 0) return;
  L.pic.setDrawWidth(width);
  double px = xPos(L.g, 1), py = yPos(L.g, L.pic, pt[1]);
  // Needed when there is only one mean: the loop below does not run, and a label printed next
  // would otherwise start where the last bar ended.
  L.pic.moveTo(px, py);
  for (size_t k = 2; k < pt.size(); ++k) {
    const double qx = xPos(L.g, static_cast<double>(k)), qy = yPos(L.g, L.pic, pt[k]);
    L.pic.line(px, py, qx, qy, color);
    px = qx;
    py = qy;
  }
}

// Leaves just the filler. Without this, points of an earlier, longer series would stay behind the
// new ones and meanLine would join them on.
void startSeries(LinePlot& L) { L.g.point.assign(1, 0.0); }

// The items of the range, and those given, hold no value out of range
// (refused and said otherwise).
bool rangeFits(Program& p, const LineRange& r, std::vector<int> items = {}) {
  // The list is a copy, so adding the range to it does not change the caller's.
  for (int i = r.firstItem; i <= r.lastItem; ++i) items.push_back(i);
  return valuesFit(p, items, r.firstRec, r.lastRec);
}

}  // namespace

SeriesEnd meanAll(Program& p, LinePlot& L, const SeriesOutput& out) {
  saveREC(p);
  const LineRange r = lineRange(p);
  // Both checks come before the file is opened, so a refusal here writes nothing.
  if (tooManyRecords(p, r) || !rangeFits(p, r)) return SeriesEnd::Refused;
  SeriesFile file(p, out);
  if (!header(p, file, QStringLiteral("各項目平均値：全体（項目推移グラフ時における）"), r)) return SeriesEnd::Refused;
  rangeAxes(L, r);
  startSeries(L);
  size_t k = 0;
  // Items are the outer loop, so the records are read again for each item. In return an item's
  // entry and bar are finished before the next begins, and a stop loses only the item in progress
  // and the joining line.
  for (int i = r.firstItem; i <= r.lastItem; ++i) {
    std::vector<double> values;
    double deleted = 0;
    for (int64_t rec = r.firstRec; rec <= r.lastRec; ++rec) {
      if (stopBefore(p, rec)) return file.stopped();
      takeCell(itemText(p, getREC(p, rec), i), values, deleted);
    }
    const ItemStats s = itemStats(values, deleted);
    file.entry(meanEntry(i, s));
    plotMean(L, ++k, s, std::nullopt);
  }
  meanLine(L, 5, std::nullopt);
  L.pic.setDrawWidth(1);
  return SeriesEnd::Done;
}

SeriesEnd meanGroup(Program& p, LinePlot& L, const SeriesOutput& out, double groupItem) {
  saveREC(p);
  const LineRange r = lineRange(p);
  if (tooManyRecords(p, r)) return SeriesEnd::Refused;
  // The group item may lie outside the item range, so it is checked along with it. The number is
  // rounded to the nearest item, as for gi below.
  if (!rangeFits(p, r, {static_cast<int>(std::nearbyint(groupItem))})) return SeriesEnd::Refused;
  SeriesFile file(p, out);
  if (!header(p, file, QStringLiteral("群別各項目平均値：全体（項目推移グラフ時における）"), r)) return SeriesEnd::Refused;
  // get() cannot be null here, since header has just succeeded with the same file.
  file.get()->print({ResultsFile::text(QStringLiteral("群分け項目番号：")), ResultsFile::num(groupItem)});
  rangeAxes(L, r);
  const int gi = static_cast<int>(std::nearbyint(groupItem));
  const QString range = dataRange(p, gi, gi, r.firstRec, r.lastRec);
  if (p.opMode == OpMode::BREAK || range.isEmpty()) return file.stopped();
  // The part before the bracket is the largest group value. The limit bounds the passes below,
  // each of which reads all records again for each item.
  if (range == QStringLiteral("error") || beforeBracket(range) > 30) {
    p.msgOK(QStringLiteral("群分け項目ﾃﾞｰﾀが不適当です"), QString());
    return SeriesEnd::Refused;
  }
  // A largest value of 2.6 gives groups 1 and 2. Below 1 there is no pass at all, and the series
  // ends with the header and axes alone.
  const int lastGroup = static_cast<int>(std::floor(beforeBracket(range)));
  for (int g = 1; g <= lastGroup; ++g) {
    startSeries(L);
    // Group 1 gets 0, group 2 gets 12000, group 3 gets 24000.
    const uint32_t color = 12000u * static_cast<uint32_t>(g - 1);
    size_t k = 0;
    // Declared outside the item loop because the label after it uses the figures of the last item.
    ItemStats s;
    for (int i = r.firstItem; i <= r.lastItem; ++i) {
      if (stopAsked(p)) return file.stopped();
      std::vector<double> values;
      double deleted = 0;
      for (int64_t rec = r.firstRec; rec <= r.lastRec; ++rec) {
        const Bytes row = getREC(p, rec);
        const std::optional<double> gv = cellNumber(itemText(p, row, gi).trimmed());
        // A record without a valid group counts as deleted in every group;
        // a fractional group value belongs to none.
        if (!gv || *gv <= 0) {
          ++deleted;
          continue;
        }
        // With group values 1, 2, blank, 1, pass 1 takes the first and last records and counts the
        // blank as deleted; the 2 is skipped without being counted.
        if (*gv != g) continue;
        takeCell(itemText(p, row, i), values, deleted);
      }
      s = itemStats(values, deleted);
      file.line(QStringLiteral("#項目") + numText(static_cast<long long>(i)) + QStringLiteral(" ") + statsText(s) +
                QStringLiteral("N = ") + numText(s.n) + QStringLiteral("削除ﾃﾞｰﾀ") + numText(s.deleted));
      plotMean(L, ++k, s, color);
    }
    meanLine(L, 2, color);
    // Printed where meanLine left the position, at the last mean. The n shown is the number of
    // values in the last item of the range, which can be smaller than the group when cells are
    // blank.
    L.pic.print(QStringLiteral("群") + numText(static_cast<long long>(g)) + QStringLiteral("(n=") +
                numText(s.n).trimmed() + QStringLiteral(")"));
    L.pic.setDrawWidth(1);
  }
  return SeriesEnd::Done;
}

SeriesEnd meanBlock(Program& p, LinePlot& L, const SeriesOutput& out, uint32_t color, const QString& recordList,
                    const QString& itemList) {
  saveREC(p);
  const auto records = listBlocks(recordList);
  // Only items of the layout are read: a list may name any number.
  std::vector<int> items;
  const int64_t itemCount = p.store.layout.itemCount;
  for (const auto& [a, b] : listBlocks(itemList))
    for (int64_t i = std::max<int64_t>(a, 0); i <= std::min(b, itemCount); ++i) items.push_back(static_cast<int>(i));
  // Each record block is checked on its own, before the file is opened or anything is drawn.
  for (const auto& [c, d] : records)
    if (!valuesFit(p, items, c, d)) return SeriesEnd::Refused;
  SeriesFile file(p, out);
  if (!drawAxesList(p, L, listItems(itemList))) return file.stopped();
  startSeries(L);
  // k runs on across the blocks: for "1-3/10" item 10 becomes point 4, next to item 3, in step
  // with the axes drawn from the same list.
  size_t k = 0;
  for (const auto& [a, b] : listBlocks(itemList)) {
    if (p.opMode == OpMode::BREAK) return file.stopped();
    for (int64_t i = a; i <= b; ++i) {
      std::vector<double> values;
      double deleted = 0;
      for (const auto& [c, d] : records) {
        for (int64_t rec = c; rec <= d; ++rec) {
          if (stopBefore(p, rec)) return file.stopped();
          takeCell(itemText(p, getREC(p, rec), static_cast<int>(i)), values, deleted);
        }
      }
      const ItemStats s = itemStats(values, deleted);
      file.entry(meanEntry(static_cast<int>(i), s));
      plotMean(L, ++k, s, std::nullopt);
    }
  }
  // The line goes over the points just plotted. The bars above used the picture's default colour;
  // only the series itself takes the given one.
  L.g.count = static_cast<int>(k);
  drawSeries(L, color, 5);
  return SeriesEnd::Done;
}

SeriesEnd meanSearch(Program& p, LinePlot& L, const SeriesOutput& out, const SearchRequest& s) {
  saveREC(p);
  // The copy is trimmed and perhaps put in upper case for comparing and for the label on the
  // graph, while the file records the text as it was given.
  SearchRequest q = s;
  q.text = q.text.trimmed();
  // The comparison ignoring case shows the text in upper case.
  if (!q.cond.caseSensitive) {
    q.text = q.text.toUpper();
    p.msgVar[0] = q.text;
  }
  const LineRange r = lineRange(p);
  if (!rangeFits(p, r)) return SeriesEnd::Refused;
  SeriesFile file(p, out);
  if (!header(p, file, QStringLiteral("検索選択群各項目平均値："), r)) return SeriesEnd::Refused;
  ResultsFile* f = file.get();
  f->line(QStringLiteral("検索文字列：") + s.text);
  f->line(QStringLiteral("検索条件") + (q.cond.equals ? QStringLiteral("一致") : QStringLiteral("包含")) +
          (q.cond.caseSensitive ? QStringLiteral("大小文字区別") : QStringLiteral("大小文字区別しない")));
  f->line(QStringLiteral("検索範囲：") +
          (q.cond.allItems ? QStringLiteral("全項目") : numText(static_cast<long long>(q.cond.item))));
  rangeAxes(L, r);
  startSeries(L);
  size_t k = 0;
  ItemStats st;
  for (int i = r.firstItem; i <= r.lastItem; ++i) {
    std::vector<double> values;
    for (int64_t rec = r.firstRec; rec <= r.lastRec; ++rec) {
      if (stopBefore(p, rec)) return file.stopped();
      const Bytes row = getREC(p, rec);
      // A matching record adds a value even when its cell holds no number: it counts as 0. Cells
      // 4, blank, 5 give n = 3 and mean 3, not 4.5, so no deleted count is kept.
      if (recordMatches(p, row, q)) values.push_back(cellNumber(itemText(p, row, i)).value_or(0));
    }
    // Whether a record matches does not depend on i, so a search without any match ends here at
    // the first item.
    if (values.empty()) {
      p.msgOK(QStringLiteral("該当記録ありません"), QStringLiteral("該当記録無し"));
      return SeriesEnd::Refused;
    }
    st = itemStats(values, 0);
    file.entry(searchEntry(i, st));
    plotMean(L, ++k, st, 0u);
  }
  meanLine(L, 5, 0u);
  // The end of the line is kept before printing, because the text moves the position. The second
  // label is placed from it, one character right and one row down.
  const double lastX = L.pic.currentX(), lastY = L.pic.currentY();
  L.pic.print((q.cond.allItems ? QStringLiteral("全項目") : QStringLiteral("項目") + numText(static_cast<long long>(q.cond.item))) +
                  u'[' + q.text + QStringLiteral("]検索"),
              false);
  L.pic.moveTo(lastX + L.charW, lastY + L.rowH);
  // Each item has the same n, the number of matching records, so the last item's figures serve.
  L.pic.print(QStringLiteral("(n=") + numText(st.n).trimmed() + u')');
  L.pic.setDrawWidth(1);
  return SeriesEnd::Done;
}

}  // namespace vok
