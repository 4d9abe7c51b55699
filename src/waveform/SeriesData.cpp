/*
 * Reads one item of the records into a series and computes the view that maps it to the picture.
 * takeSpan settles which records count, for the first load and for a later reset alike; readSeries
 * then fills the samples, and the view functions set only the mapping, leaving the samples alone.
 * Missing samples stay in the series as a marker value, so each search for the lowest or highest
 * value has to skip them.
 */
#include "waveform/SeriesData.h"

#include <QElapsedTimer>
#include <algorithm>
#include <bit>
#include <cmath>

#include "app/Program.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

bool isMissing(double v) { return std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(missingValue); }

std::optional<double> sampleValue(const QString& cell) {
  bool overflow = false;
  const std::optional<double> v = cellNumber(cell.trimmed(), &overflow);
  // A number beyond the double range, or so large that its square would
  // leave it, cannot be drawn or analysed.
  if (!v || overflow || !valueInRange(*v)) return std::nullopt;
  return v;
}

void SeriesState::clearArrays() {
  std::fill(waveData.begin(), waveData.end(), 0.0);
  std::fill(waveSpec.begin(), waveSpec.end(), 0.0);
}

void SeriesState::ensureArrays(int64_t n) {
  // Positions run from 0 to n, hence one entry more than n. The arrays only grow here, and
  // existing contents stay.
  const size_t need = static_cast<size_t>(std::max<int64_t>(n, 0) + 1);
  if (waveData.size() < need) waveData.resize(need, 0.0);
  if (waveSpec.size() < need) waveSpec.resize(need, 0.0);
}

namespace {

const QString kWorkTitle = QStringLiteral("作業不能");

// Steps of the span shared by the load and init: count and rowBase from the
// range or the file, the view over all, the warnings.
bool takeSpan(Program& p, SeriesState& s, int64_t cutLimit) {
  RecordStore& st = p.store;
  // The exchange is written back to the store. A range of 20 to 5 becomes 5 to 20, giving count 16
  // and rowBase 4. After it a first record of 0 means that no range is marked.
  if (st.rangeFirstREC > st.rangeLastREC) swapV(st.rangeFirstREC, st.rangeLastREC);
  if (st.rangeFirstREC != 0) {
    s.count = st.rangeLastREC - st.rangeFirstREC + 1;
    s.rowBase = st.rangeFirstREC - 1;
  } else {
    s.count = st.recordCount();
    s.rowBase = 0;
  }
  if (s.count < 1) {
    p.msgOK(QStringLiteral("レコードがないのでグラフを作れません"), kWorkTitle);
    return false;
  }
  s.viewFirst = 1;
  s.viewLast = s.count;
  if (s.count == 1) p.msgOK(QStringLiteral("データ数が1個で作業できません"), kWorkTitle);
  if (s.count > cutLimit) {
    p.msgOK(QStringLiteral("データ数が多い(%1以上)ので最後のデータをカットします").arg(cutLimit),
            QStringLiteral("注意"));
    // Both must shrink together, or the view would reach past the series.
    s.count = cutLimit;
    s.viewLast = cutLimit;
  }
  return true;
}

}  // namespace

IntakeEnd readSeries(Program& p, SeriesState& s, const SeriesIntake& in) {
  saveREC(p);
  s.item = in.item;
  s.file = p.store.dataDrive.isEmpty() ? p.store.dataPath : p.store.dataDrive + u':' + p.store.dataPath;
  s.fileRecords = p.store.recordCount();
  if (!takeSpan(p, s, in.cutLimit)) return IntakeEnd::NoRecords;
  s.seriesData.assign(static_cast<size_t>(s.count + 1), 0.0);
  showProgress(p, QStringLiteral("ﾌｧｲﾙﾃﾞｰﾀｸﾞﾗﾌ変数にﾛｰﾄﾞ中"));
  QElapsedTimer since;
  since.start();
  bool first = true;
  IntakeEnd end = IntakeEnd::Read;
  for (int64_t j = 1; j <= s.count; ++j) {
    // The first and last samples update the progress whatever the clock says, so even a quick load
    // shows it.
    if (first || j == s.count || since.elapsed() >= in.pumpEveryMs) {
      first = false;
      since.restart();
      p.progress->update(static_cast<int>(std::nearbyint(100.0 * static_cast<double>(j) / static_cast<double>(s.count))));
      p.processEvents();
    }
    // Tested after the events have run, since those may close the window or request the stop.
    // Closing wins when both happened.
    const bool closed = in.closed && in.closed();
    if (closed || stopRequested(p)) {
      // Only what was read is the series: the rest was never seen.
      end = closed ? IntakeEnd::Closed : j == 1 ? IntakeEnd::NoRecords : IntakeEnd::Stopped;
      // Sample j is not read yet: a stop at j 101 leaves 100 samples. viewLast stays at least 1
      // even when nothing was read.
      s.count = j - 1;
      s.viewLast = std::max<int64_t>(s.count, 1);
      s.seriesData.resize(static_cast<size_t>(s.count + 1));
      break;
    }
    const Bytes rec = getREC(p, s.rowBase + j);
    const std::optional<double> v = sampleValue(itemText(p, rec, in.item));
    s.seriesData[static_cast<size_t>(j)] = v ? *v : missingValue;
  }
  closeProgress(p);
  // Sized after the loop, because a stop may have lowered count; at least positions 0 and 1 exist.
  const size_t arrays = static_cast<size_t>(std::max<int64_t>(s.count, 1) + 1);
  s.waveData.assign(arrays, 0.0);
  s.waveSpec.assign(arrays, 0.0);
  return end;
}

void initialView(SeriesState& s, double W, double H) {
  bool any = false;
  double lo = 0, hi = 0;
  for (int64_t j = 1; j <= s.count; ++j) {
    if (!s.present(j)) continue;
    const double v = s.sample(j);
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  // At scale 1 and polarity -1 this puts the middle value at H / 2. With H 5000 and data from 100
  // to 300 the zero line is at 2700, so the value 200 falls at 2500.
  s.zeroLineY = H / 2 + (hi - lo) / 2 + lo;
  s.polarity = -1;
  // Dividing by count + 1 leaves one step free at the right: 99 samples over 1000 twips stand 10
  // apart, the last at 990.
  s.twipsPerSample = W / static_cast<double>(s.count + 1);
  s.vScale = 1.0;
}

void resetView(Program& p, SeriesState& s, int64_t cutLimit, double W, double H) {
  // takeSpan works from the present range and record count, which may have changed since the load.
  // The samples in memory have not, so their rowBase is put back and count may not exceed what was
  // read.
  const int64_t read = s.count, rowBase = s.rowBase;
  if (!takeSpan(p, s, cutLimit)) return;
  s.rowBase = rowBase;
  // The samples are those read at the load; a reading cut short stays so.
  s.count = std::min(s.count, read);
  s.viewLast = std::max<int64_t>(s.count, 1);
  initialView(s, W, H);
}

void fitToHeight(SeriesState& s, double H) {
  bool any = false;
  double lo = 0, hi = 0;
  for (int64_t j = s.viewFirst; j <= s.viewLast; ++j) {
    if (!s.present(j)) continue;
    const double v = s.sample(j);
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  s.polarity = -1;
  if (any && hi != lo) {
    s.vScale = H / (hi - lo);
    s.zeroLineY = hi * s.vScale;
  } else {
    s.zeroLineY = 0;
  }
}

void setBL(SeriesState& s, double H) {
  bool any = false;
  double hi = 0;
  for (int64_t j = s.viewFirst; j <= s.viewLast; ++j)
    if (s.present(j) && (!any || s.sample(j) > hi)) hi = s.sample(j), any = true;
  s.zeroLineY = hi * s.vScale - static_cast<double>(static_cast<int64_t>(std::nearbyint(H)) / 2);
}

}  // namespace vok
