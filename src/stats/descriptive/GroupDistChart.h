#pragma once
// The bar chart of one group's distribution: class percentages of the
// group's count over a common class range, with the axes, the ticks, the
// first and last class centres, and N, mean and SD underneath. Drawn on the
// picture of a group distribution window (twips, y down); the horizontal
// unit is xUnit twips a step (10 in the report), the vertical 15.
#include <QString>
#include <array>
#include <vector>

#include "platform/PictureCanvas.h"
#include "stats/descriptive/GroupDistribution.h"

namespace vok {

// The baseline in steps of 15 twips from the top, about four fifths down.
int chartBase(const PictureCanvas& pic);

// What a chart shows of group k.
struct GroupChart {
  int k = 1;
  int classes = 15;   // n
  double f = 1;       // vertical factor: 100 % is 1500 x f twips high
  double lowerEdge = 0, width = 0;
  std::vector<double> counts;  // [0] outside the range (not drawn), [1..n]
  double N = 0;                // the bars are counts / N; none when 0
  double xUnit = 10;
  std::array<double, 3> stats{};  // N, mean and SD of the report
};

// The report's first drawing of group g from its hand-over, over what the
// picture holds already (a later tally item draws over an earlier one).
void drawGroupDist(PictureCanvas& pic, const GroupHandOver& h, int g);

// How a window draws: a redraw clears first and prints "100%" only when it
// lies on the picture; a window of a common scale draws it always.
enum class ChartDraw { Redraw, NewWindow };
void drawGroupChart(PictureCanvas& pic, const GroupChart& c, ChartDraw how);

// The caption of group k's window and its label.
QString groupDistCaption(int k);
QString groupDistLabel(int k);

}  // namespace vok
