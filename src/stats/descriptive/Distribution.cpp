/*
 * Builds and presents the frequency distribution of one item. readValues() collects the numbers,
 * findMinMax() or the caller sets the range, and classify() fills the classes and statistics that
 * frequencyTable() and drawDistribution() then only read. The steps share one Distribution, so
 * classify() has to run again after a change to the values, the range or classCount. barScale
 * matters to the drawing alone.
 */
#include "stats/descriptive/Distribution.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/PictureCanvas.h"
#include "store/DataFile.h"
#include "store/FormatPattern.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "stats/ReportText.h"

namespace vok {

namespace {

// The last `width` characters of 20 blanks followed by t.
QString lastOf(const QString& t, int width) { return (QString(20, u' ') + t).right(width); }

}  // namespace

std::vector<double> readValues(Program& p, int item, int64_t first, int64_t last) {
  std::vector<double> out;
  // Without this test a negative difference would turn into a huge size_t in reserve().
  if (last < first) return out;
  out.reserve(static_cast<size_t>(last - first + 1));
  ItemCells cells(p, item, first);
  const size_t width = cells.width();
  // An item of ASCII reads as the same code units: its text is built in
  // one reused string instead of a new one per record.
  QString ascii, decoded;
  for (int64_t r = first; r <= last; ++r) {
    // One call takes one record, so it has to run once per pass, also for a cell that gives no
    // number.
    const std::string_view cell = cells.next();
    QStringView text;
    if (std::all_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      // The item's bytes, blanks after a row that ends inside it.
      ascii.resize(static_cast<qsizetype>(width));
      QChar* d = ascii.data();
      for (size_t k = 0; k < width; ++k) d[k] = QChar(k < cell.size() ? static_cast<char16_t>(cell[k]) : u' ');
      text = ascii;
    } else {
      Bytes padded(cell);
      // The padding is done in bytes before decoding, since width counts bytes and a decoded
      // character may take two.
      padded.resize(width, ' ');
      decoded = sjisToText(padded);
      text = decoded;
    }
    // Texts that are not numbers are dropped, so a position in the result does not tell the record
    // it came from.
    if (const std::optional<double> v = cellNumber(text.trimmed())) out.push_back(*v);
  }
  return out;
}

// With no values min and max keep what they held before.
bool findMinMax(Distribution& d) {
  if (d.values.empty()) return false;
  const auto [lo, hi] = std::minmax_element(d.values.begin(), d.values.end());
  d.min = *lo;
  d.max = *hi;
  return true;
}

void classify(Distribution& d) {
  const int n = d.classCount;
  // The range is widened by half a raw class at both ends. With 0 to 8 in 4 classes, half is 1,
  // the classes run from -1 to 9 and each is 2.5 wide.
  const double half = (d.max - d.min) / n / 2;
  const double upper = d.max + half;
  d.classStart = static_cast<float>(d.min - half);
  d.classWidth = static_cast<float>((upper - d.classStart) / n);
  d.freq.assign(static_cast<size_t>(n) + 1, 0);
  double sum = 0;
  d.n = 0;
  for (double x : d.values) {
    sum += x;
    ++d.n;
    // classStart was rounded to float, so x is rounded the same way before the comparison;
    // otherwise a value equal to the start could fall outside. Values counted in freq[0] still
    // enter n, the sum and the deviations.
    if (x > upper || static_cast<float>(x) < d.classStart) {
      ++d.freq[0];
      continue;
    }
    // A value on a bound belongs to the upper class; the top bound itself
    // (x = upper) stays in the last class.
    // Equal values leave no width: they all fall into the first class.
    const double at = d.classWidth > 0 ? std::floor((x - d.classStart) / d.classWidth) : 0;
    // The clamp comes before the cast because converting a double too large for the integer type
    // is undefined. In the example above x = 4 gives 5 / 2.5 = 2, so class 3; x = 9 gives 4, so 5,
    // which the next line brings back to 4.
    auto k = std::isfinite(at) ? static_cast<int64_t>(std::clamp<double>(at, 0, n)) + 1 : 1;
    k = std::clamp<int64_t>(k, 1, n);
    ++d.freq[static_cast<size_t>(k)];
  }
  d.total = sum;
  d.mean = d.sd = d.u = 0;
  if (d.n == 0) return;
  d.mean = sum / static_cast<double>(d.n);
  double s = 0;
  for (double x : d.values) s += (d.mean - x) * (d.mean - x);
  d.sd = std::sqrt(s / static_cast<double>(d.n));
  // sd divides by n and u by n - 1: for 2, 4 and 6 the squares sum to 8, so sd is about 1.633 and
  // u is 2. A single value has u = 0 instead of a division by 0.
  d.u = d.n > 1 ? std::sqrt(s / static_cast<double>(d.n - 1)) : 0;
}

QStringList frequencyTable(const Distribution& d) {
  const QString rule(46, u'-');
  QStringList out;
  out << QString(16, u' ') + QStringLiteral("階級") + QString(10, u' ') + QStringLiteral("\u3000\u3000\u3000\u3000階級値\u3000  人数") << rule;
  for (int k = 1; k <= d.classCount; ++k) {
    // Each bound is computed from the start, not added up line by line, so rounding does not pile
    // up.
    const float lower = d.classStart + static_cast<float>(k - 1) * d.classWidth;
    const float upper = lower + d.classWidth;
    const double mark = static_cast<double>(lower) + static_cast<double>(d.classWidth) / 2;
    const int64_t count = static_cast<size_t>(k) < d.freq.size() ? d.freq[static_cast<size_t>(k)] : 0;
    // The columns are 16, 13, 12 and 7 characters wide. lastOf() aligns to the right and cuts an
    // overlong text on its left.
    out << lastOf(zeroSup(patterned(lower, QStringLiteral("00000.00000\u3000～ "))), 16) +
               lastOf(zeroSup(patterned(upper, QStringLiteral(" 00000.00000"))), 13) +
               lastOf(zeroSup(patterned(mark, QStringLiteral(" 00000.00000"))), 12) +
               (patterned(static_cast<double>(count), QStringLiteral("   ###0")) + QString(7, u' ')).left(7);
  }
  out << rule;
  return out;
}

void drawDistribution(PictureCanvas& pic, const Distribution& d) {
  const float f = d.barScale;
  const int n = d.classCount;
  const auto tw = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  pic.line(1000, 4500, 1000, tw(15 * (300 - 100 * f)));
  pic.line(1000, 4500, 6130, 4500);
  // The 512 units are shared by n + 1 slots, which leaves half a slot free before the first bar
  // and after the last. With 15 classes c is 32 and the first bar runs from 1160 to 1480 around
  // 1320.
  const float c = 512.0f / static_cast<float>(n + 1);
  for (int k = 1; k <= n; ++k) {
    const double x = tw(10 * (100 + k * c));
    pic.line(x, 4500, x, 4560);
    if (k == 1 || k == n) {
      const float mark = d.classStart + static_cast<float>(k - 1) * d.classWidth + d.classWidth / 2;
      pic.moveTo(x, 4605);
      pic.print(numText(static_cast<double>(mark), 7).remove(u' '));
    }
  }
  for (int j = 1; j <= 10; ++j) {
    const double y = tw(15 * (300 - 10 * j * f));
    pic.line(1000, y, 1040, y);
  }
  // The label is left out when a large scale lifts it off the picture: f = 1 gives row 12.875 and
  // is drawn, f = 3 gives -0.875 and is not.
  const float row = (300 - 110 * f) / 16 + 1;
  if (row >= 1 && row <= 25) {
    pic.moveTo(420, tw(15 * (300 - 110 * f)));
    pic.print(QStringLiteral("100%"));
  }
  pic.moveTo(650, 4380);
  pic.print(QStringLiteral("0%"));
  // Without values the axes still stand; the bars would divide by 0.
  if (d.n == 0) return;
  pic.setFillStyle(FillStyle::Solid);
  pic.setFillColor(7);
  for (int k = 1; k <= n && static_cast<size_t>(k) < d.freq.size(); ++k) {
    // 3 of 12 values at f = 2 give 50, so the bar's top is at 15 * 250 = 3750.
    const float pct = static_cast<float>(d.freq[static_cast<size_t>(k)]) / static_cast<float>(d.n) * 100 * f;
    pic.filledBox(tw(10 * (100 + k * c - c / 2)), 4500, tw(10 * (100 + k * c + c / 2)), tw(15 * (300 - pct)), 7);
  }
}

}  // namespace vok
