#pragma once
// The frequency distribution of one item's numeric values: the classes
// over a chart range, the statistics, the bar graph and the frequency
// table. The class start and width are kept in single precision, as the
// window shows the width.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "app/Program.h"

namespace vok {

class PictureCanvas;

struct Distribution {
  std::vector<double> values;  // the numeric values of the run
  double min = 0, max = 0;     // the chart range (the data's, or the user's)
  int classCount = 15;
  float barScale = 1;
  // Computed by classify():
  float classStart = 0, classWidth = 0;
  // freq[k] counts class k (1..classCount); freq[0] the values outside.
  std::vector<int64_t> freq;
  int64_t n = 0;
  double total = 0, mean = 0, sd = 0, u = 0;
};

// The most classes 増加 reaches.
constexpr int kMaxClasses = 255;

// The numeric values of item in records first..last (other texts skipped).
std::vector<double> readValues(Program& p, int item, int64_t first, int64_t last);

// min and max from the values; false when there are none.
bool findMinMax(Distribution& d);

// The classes over min..max and the statistics of all values.
void classify(Distribution& d);

// The frequency table: header, rule, one 48-character line per class, rule.
QStringList frequencyTable(const Distribution& d);

// The bar graph with its axes, drawn without clearing the picture.
void drawDistribution(PictureCanvas& pic, const Distribution& d);

}  // namespace vok
