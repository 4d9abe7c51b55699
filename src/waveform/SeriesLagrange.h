#pragma once
// The completion of the missing samples of the shown span by the
// polynomial through all its present samples, and the value of that
// polynomial at a sample number the user types.
#include <vector>

#include "waveform/SeriesData.h"

namespace vok {

struct Program;

// The polynomial through the points (xs[i], ys[i]) (distinct xs) in the
// barycentric form: the basis products are kept as mantissa and exponent,
// so that many nodes give no overflow on the way. Evaluates at each x of
// at; a value beyond the double range comes out not finite.
class NodePolynomial {
 public:
  NodePolynomial(std::vector<double> xs, std::vector<double> ys);
  double operator()(double x) const;

 private:
  std::vector<double> xs_, ys_, weights_;
};

enum class CompletionEnd { Done, Refused, Overflow };

// The missing samples of the shown span completed: waveData(1..n) the span,
// waveSpec(1..n) the span with every missing sample set to the polynomial
// at its position; resultKind 1. Refused (with its message): more than
// 10001 samples, fewer than 3 present, none missing. Overflow (told): a
// completed value beyond the double range; nothing is changed.
CompletionEnd completeMissing(Program& p, SeriesState& s);

// The value at a sample number X that the user types (asked again while
// it lies outside the shown span), told as "X= ...の推定値は ..." and kept
// in waveSpec(0). The nodes are positions of the span, so X is taken at
// position X - viewFirst + 1. Changes neither resultKind nor the arrays
// beyond waveData(1..n) and waveSpec(0).
void estimateAt(Program& p, SeriesState& s);

}  // namespace vok
