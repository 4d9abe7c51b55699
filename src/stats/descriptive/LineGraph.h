#pragma once
// The line graph of item values: items along the horizontal axis, values
// up the vertical one, each record (or mean series) one polyline. The
// settings are shared by the line graph window and the group statistics
// window, which draws its mean series into the same picture; one copy of
// the mapping and the axes serves both.
//
// Everything is double precision: points, extremes and the scale, so
// fractions and wide ranges are drawn where they belong, and the vertical
// scale and the axis always span the same two values.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/Program.h"

namespace vok {

class PictureCanvas;

// The program-wide settings of the line graph.
struct LineGraph {
  double p0 = 1;        // vertical scale, twips per data unit
  double p1 = 1;        // horizontal step, twips per point
  double yBottom = 0;   // value at the lower end of the vertical axis
  double yTop = 1;      // value at its upper end
  int count = 0;        // points on the horizontal axis
  int p7 = 0;           // 1 dots, 0 lines
  double dataMax = 0;   // upper value the scale commands keep
  double dataMin = 0;   // data minimum of the last first scale
  double yLow = 0;      // lower value the scale commands keep
  QString title1 = QString(20, u' ');  // horizontal axis title, 20 characters
  QString title2 = QString(20, u' ');  // vertical axis title, 20 characters
  QString unit;
  double marginX = 0, marginY = 0;  // left and bottom margins, twips
  std::vector<double> point;        // the values of one series, from index 1
};

// Where the graph draws: the picture, the settings, the character sizes
// in twips, and what follows the axes (the window writes its title boxes).
struct LinePlot {
  PictureCanvas& pic;
  LineGraph& g;
  double charW = 120, rowH = 240;
  std::function<void()> titlesChanged;
};
// The character sizes of the main window, in twips.
double charWTw(const Program& p);
double rowHTw(const Program& p);

// The records and items of the marked range (any mode), else all records
// and the items 1..itemCount.
struct LineRange {
  int64_t firstRec = 1, lastRec = 0;
  int firstItem = 1, lastItem = 0;
};
LineRange lineRange(const Program& p);

// A title box's text stored as its fixed 20 characters: trimmed, cut or
// padded with blanks.
QString fixedTitle(const QString& text);

// Point v from the left: marginX + v * p1 (0 is the vertical axis).
double xPos(const LineGraph& g, double v);
// Value v from the top of pic: its outer height - marginY - (v - yBottom)
// * p0; yBottom lies on the horizontal axis.
double yPos(const LineGraph& g, const PictureCanvas& pic, double v);

// Sets the axis and the scale to the data extremes hi and lo: the axis
// from 0 (or the negative minimum) to the maximum, one unit higher when
// both ends meet; plotHeight twips between them. dataMax, dataMin, yLow
// keep the ends for the scale commands.
void fitScale(LineGraph& g, double hi, double lo, double plotHeight);
// The axis and the scale between yLow and dataMax (after the scale
// commands).
void rescaleTo(LineGraph& g, double plotHeight);

// Lets the event loop run once; true when a stop was asked.
bool stopAsked(Program& p);

// The axes for count consecutive items from firstItem: the vertical axis
// with eleven labelled value ticks, the dashed zero line, the horizontal
// axis with the item numbers; then the title boxes. Font size 10 after.
void drawAxes(LinePlot& L, int firstItem);
// The axes for the items of a list: count becomes the list's length; the
// event loop runs at every value tick, and a stop ends the drawing (false
// then).
bool drawAxesList(Program& p, LinePlot& L, const std::vector<int>& items);

// The elements "a-b" (or "a") of a list such as "1-5/7": an element that
// does not read ends the list.
std::vector<std::pair<int64_t, int64_t>> listBlocks(const QString& list);
// The item numbers of a list, in list order.
std::vector<int> listItems(const QString& list);

// The numbers at the start of the items' texts (0 for blank or other
// text) of record row, from index 1.
std::vector<double> rowValues(const Program& p, const Bytes& row, const std::vector<int>& items);
std::vector<int> itemRun(int first, int last);

// One series through g.point[1..n] in colour: dots (p7 = 1) as circles of
// radius 15 (the first of firstRadius), else lines; colour 255 draws dashed
// and leaves the line style dashed.
void drawSeries(LinePlot& L, uint32_t color, double firstRadius);

// The records first..last over the items as series in colour (255: red,
// dashed, each ending with its record's ID), after drawAxes; the event loop
// runs before each record and a stop ends the drawing (false then).
bool drawRecLines(Program& p, LinePlot& L, uint32_t color, int64_t first, int64_t last, int firstItem, int lastItem);
// The records of recordList over the items of itemList, after
// drawAxesList; false after a stop.
bool drawBlockLines(Program& p, LinePlot& L, uint32_t color, const QString& recordList, const QString& itemList);

}  // namespace vok
