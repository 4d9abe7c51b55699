#pragma once
// The factor loading plot: a loadings table of the factor analysis of
// records read back from a results file, and each variable drawn as a
// small circle at its loadings on two factors, with axes through the
// centre; the results viewer's caret row marks one variable.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/PictureCanvas.h"

namespace vok {

constexpr int kMaxPlotRows = 500, kMaxPlotFactors = 50;
// The colour of the marked variable (a light red).
constexpr uint32_t kMarkColor = 0x8080FF;

// Loadings of rows 0..500 on factors 0..50; row 0 and factor 0 stay 0.
struct FacMat {
  FacMat() : v(kMaxPlotRows + 1, std::vector<double>(kMaxPlotFactors + 1, 0.0)) {}
  std::vector<std::vector<double>> v;
  double at(int row, int factor) const { return v[static_cast<size_t>(row)][static_cast<size_t>(factor)]; }
};

// Why a row gives no loadings; Unreadable stands for a row the table
// cannot hold (its ":" before its "|", or a row number beyond 500).
enum class RowStatus { Ok = 0, NoTable = -1, TooMany = -2, TooFew = -3, Unreadable = -4 };

// The loadings between a row's first "|" and first ":" into m.v[row][1..]:
// no "|" or ":" says "因子分析結果がありません"; more than 50 values
// "因子数が多すぎます（50以下のこと" (nothing stored); fewer than 2
// "因子数が2以下（2以上のこと" (the one value stored). The messages are
// plain message boxes.
RowStatus getFcdata(const QString& line, int row, FacMat& m);

// A loadings table as read for the plot.
struct PlotTable {
  enum class End { Ok, Unreadable, RowRefused, Refused } end = End::Unreadable;
  int err = 0;    // why the file was refused (see resultsFileCause)
  QString title;  // the line of the heading
  QString rows;   // the rows read, each ended by CR LF
  int n = 0;
};

// The table that follows "Final Varimax criterion" (varimax) or
// "Non-iterated estimates of factor loadings" in the results file at path,
// into m (cleared first). Refused: the file cannot be read, as
// readResultsFile refuses it. Unreadable: the heading or the table cannot
// be read, or more than 500 rows.
PlotTable readPlotTable(const QString& path, bool varimax, FacMat& m);

// The factor numbers of the X and Y boxes (whole numbers 0..50, halves to
// the even one); false when one is not a number or beyond them.
bool plotFactors(const QString& xText, const QString& yText, int& x, int& y);

// Centre of the picture (half its size, to a whole twip) and the place of
// variable i on factors x and y: a loading of 1 reaches the edge.
struct PlotFrame {
  double w = 0, h = 0, cx = 0, cy = 0;
  explicit PlotFrame(const PictureCanvas& pic);
  QPointF place(const FacMat& m, int i, int x, int y) const;
};

// The axes through the centre with ticks every 0.1, 50 twips long.
void drawPlotAxes(PictureCanvas& pic, const PlotFrame& f);
// The plot: cleared, the axes, a circle of radius 100 for rows 1..n.
void drawFactorPlot(PictureCanvas& pic, const FacMat& m, int n, int x, int y);
// The plot again with row sel's circle in kMarkColor and the others black.
void drawMarkedPlot(PictureCanvas& pic, const FacMat& m, int n, int x, int y, int sel);

}  // namespace vok
