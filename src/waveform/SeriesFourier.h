#pragma once
// The Fourier expansion of the shown span of a series (the analysis menu's
// "フーリエ変換"), and its recomputation by the result window.
#include "waveform/SeriesData.h"

namespace vok {

struct Program;

enum class FourierEnd { Done, Refused, Stopped };

// Refuses a span with a missing sample (with the message), copies the shown
// samples to waveData(0..), and expands them under the progress window into
// waveSpec(1..N/2). Done: resultKind 5, the span in waveFrom..waveTo.
// Stopped (the progress window's stop, or closed() true): nothing is shown.
FourierEnd expandShownSpan(Program& p, SeriesState& s, const std::function<bool()>& closed = {});

// The expansion of waveData(0..n-1) again, without the progress window
// (the result window's window-function choice).
void expandWaveData(SeriesState& s, int64_t n);

}  // namespace vok
