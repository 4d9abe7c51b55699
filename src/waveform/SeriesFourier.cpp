/*
 * Copies the shown samples into the work array and transforms them into an amplitude spectrum. The
 * result fields are set only after a transform that was not stopped, so Done is the one outcome
 * that announces a new spectrum.
 */
#include "waveform/SeriesFourier.h"

#include <algorithm>

#include "app/Program.h"
#include "store/Rewrite.h"
#include "waveform/Spectrum.h"

namespace vok {

void expandWaveData(SeriesState& s, int64_t n) {
  n = std::clamp<int64_t>(n, 0, static_cast<int64_t>(s.waveData.size()));
  amplitudeSpectrum(s.waveData.data(), n, s.waveWindow, s.waveSpec.data(), s.waveSpec.size());
}

FourierEnd expandShownSpan(Program& p, SeriesState& s, const std::function<bool()>& closed) {
  // Checked before the arrays are cleared, so a refusal leaves an earlier result as it was.
  for (int64_t j = s.viewFirst; j <= s.viewLast; ++j) {
    if (!s.present(j)) {
      p.msgOK(QStringLiteral("欠測値があるため計算できません"), QStringLiteral("警告"));
      return FourierEnd::Refused;
    }
  }
  s.clearArrays();
  const int64_t n = std::max<int64_t>(0, s.viewLast - s.viewFirst + 1);
  if (static_cast<int64_t>(s.waveData.size()) < n) s.waveData.resize(static_cast<size_t>(n), 0.0);
  // Indices 0 to n / 2 need a place: 1000 samples take 501 entries.
  if (static_cast<int64_t>(s.waveSpec.size()) < n / 2 + 1) s.waveSpec.resize(static_cast<size_t>(n / 2 + 1), 0.0);
  // Position 0 holds sample viewFirst, so the transform sees the span without an unused first
  // entry.
  for (int64_t j = 0; j < n; ++j) s.waveData[static_cast<size_t>(j)] = s.sample(s.viewFirst + j);

  // One transform does the work of all frequency indices; the progress
  // window shows before and after it, and a stop on either side is kept.
  auto stopped = [&] { return stopRequested(p) || (closed && closed()); };
  showProgress(p, QStringLiteral("ﾌﾘｴ変換展開中"));
  p.progress->update(0);
  p.processEvents();
  bool stop = stopped();
  if (!stop) {
    expandWaveData(s, n);
    p.progress->update(100);
    p.processEvents();
    stop = stopped();
  }
  closeProgress(p);
  if (stop) return FourierEnd::Stopped;
  s.resultKind = 5;
  s.resultSuffix.clear();
  s.waveFrom = s.viewFirst;
  s.waveTo = s.viewLast;
  return FourierEnd::Done;
}

}  // namespace vok
