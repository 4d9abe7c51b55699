/*
 * Turns a printed loadings table back into numbers and draws the variables on a pair of factors.
 * readPlotTable finds the wanted heading and passes each table row to getFcdata, which fills one
 * row of the shared FacMat. plotFactors turns the two boxes into column numbers of that matrix.
 * Both drawing functions build a PlotFrame from the picture's current size, so circles and axes
 * share one scale.
 */
#include "stats/multivariate/FactorPlot.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/Codec.h"
#include "platform/PlainMessage.h"
#include "stats/ResultsLines.h"
#include "store/TextHelpers.h"

namespace vok {

RowStatus getFcdata(const QString& line, int row, FacMat& m) {
  const qsizetype p1 = line.indexOf(u'|'), p2 = line.indexOf(u':');
  if (p1 < 0 || p2 < 0) {
    plainMessage(QStringLiteral("因子分析結果がありません"), QString());
    return RowStatus::NoTable;
  }
  // Must come before anything is stored, since row indexes m.v directly; a 501st table row ends
  // here.
  if (p2 < p1 || row < 1 || row > kMaxPlotRows) return RowStatus::Unreadable;
  const QStringList values = line.mid(p1 + 1, p2 - p1 - 1).split(u' ', Qt::SkipEmptyParts);
  if (values.size() > kMaxPlotFactors) {
    plainMessage(QStringLiteral("因子数が多すぎます（50以下のこと"), QString());
    return RowStatus::TooMany;
  }
  for (qsizetype j = 0; j < values.size(); ++j)
    m.v[static_cast<size_t>(row)][static_cast<size_t>(j + 1)] = Val(values[j]);
  // Tested after the store, so a lone value stays in m although the row is refused.
  if (values.size() < 2) {
    plainMessage(QStringLiteral("因子数が2以下（2以上のこと"), QString());
    return RowStatus::TooFew;
  }
  return RowStatus::Ok;
}

PlotTable readPlotTable(const QString& path, bool varimax, FacMat& m) {
  // Rows differ in length and number between tables, so without this a shorter table would keep
  // loadings from the one before.
  for (int r = 1; r <= kMaxPlotRows; ++r) {
    std::vector<double>& row = m.v[static_cast<size_t>(r)];
    std::fill(row.begin() + 1, row.begin() + kMaxPlotFactors + 1, 0.0);
  }
  PlotTable t;
  // Only a plain file, without a torn block that a killed run left, read
  // up to the end of the table, whatever its length.
  ResultsLines in(path);
  const auto refused = [&] {
    t.end = PlotTable::End::Refused;
    t.err = in.error();
    return t;
  };
  const QString marker =
      varimax ? QStringLiteral("Final Varimax criterion") : QStringLiteral("Non-iterated estimates of factor loadings");
  // Only a line that holds the marker's bytes can hold the marker.
  const std::string markerBytes = marker.toStdString();
  std::string_view raw;
  for (bool found = false; !found;) {
    if (!in.next(raw)) return in.error() != 0 ? refused() : t;
    // The byte search spares decoding most lines. The decoded text is tested again because the
    // second byte of a Shift-JIS character can equal an ASCII letter.
    if (raw.find(markerBytes) == std::string_view::npos) continue;
    t.title = sjisToText(raw);
    found = t.title.contains(marker);
  }
  // The heading, then the title, the factor heads and the dashes.
  for (int k = 0; k < 4; ++k)
    if (!in.next(raw)) {
      const bool failed = in.error() != 0;
      // Drops the title already taken, so a table cut off in its head comes back empty.
      t = PlotTable{};
      return failed ? refused() : t;
    }
  // raw already holds the fourth line after the marker, the first row, so the loop parses before
  // it reads. A blank line there is not an end but goes to getFcdata, which refuses it.
  for (bool first = true;; first = false) {
    const QString line = sjisToText(raw);
    if (!first && line.trimmed().isEmpty()) break;
    const RowStatus s = getFcdata(line, t.n + 1, m);
    if (s == RowStatus::Unreadable) {
      t.end = PlotTable::End::Unreadable;
      return t;
    }
    if (s != RowStatus::Ok) {
      t.end = PlotTable::End::RowRefused;
      return t;
    }
    ++t.n;
    t.rows += line + QStringLiteral("\r\n");
    if (!in.next(raw)) break;
  }
  if (in.error() != 0) return refused();
  t.end = PlotTable::End::Ok;
  return t;
}

bool plotFactors(const QString& xText, const QString& yText, int& x, int& y) {
  const double vx = std::nearbyint(Val(xText));
  // The Y box must hold a number as it stands.
  bool ok = false;
  const double vy = std::nearbyint(yText.trimmed().toDouble(&ok));
  // Written as negated ranges so that NaN fails too, and tested before the casts to int. Rounding
  // comes first: 50.5 passes as 50, 51 does not.
  if (!ok || !(vx >= 0 && vx <= kMaxPlotFactors) || !(vy >= 0 && vy <= kMaxPlotFactors)) return false;
  x = static_cast<int>(vx);
  y = static_cast<int>(vy);
  return true;
}

PlotFrame::PlotFrame(const PictureCanvas& pic)
    : w(pic.scaleWidth()), h(pic.scaleHeight()), cx(std::nearbyint(w / 2)), cy(std::nearbyint(h / 2)) {}

// Vertical positions grow downwards, hence the minus. With w = h = 4000, loadings 0.5 and 0.5 land
// at (3000, 1000).
QPointF PlotFrame::place(const FacMat& m, int i, int x, int y) const {
  return {m.at(i, x) * w / 2 + cx, cy - m.at(i, y) * h / 2};
}

void drawPlotAxes(PictureCanvas& pic, const PlotFrame& f) {
  pic.line(0, f.cy, f.w, f.cy);
  for (int i = 1; i <= 10; ++i) pic.line(f.cx + i * f.cx / 10, f.cy + 50, f.cx + i * f.cx / 10, f.cy);
  for (int i = 1; i <= 10; ++i) pic.line(f.cx - i * f.cx / 10, f.cy + 50, f.cx - i * f.cx / 10, f.cy);
  pic.line(f.cx, 0, f.cx, f.h);
  for (int i = 1; i <= 10; ++i) pic.line(f.cx + 50, f.cy + i * f.cy / 10, f.cx, f.cy + i * f.cy / 10);
  for (int i = 1; i <= 10; ++i) pic.line(f.cx + 50, f.cy - i * f.cy / 10, f.cx, f.cy - i * f.cy / 10);
}

void drawFactorPlot(PictureCanvas& pic, const FacMat& m, int n, int x, int y) {
  pic.cls();
  const PlotFrame f(pic);
  drawPlotAxes(pic, f);
  for (int i = 1; i <= n; ++i) {
    const QPointF at = f.place(m, i, x, y);
    pic.circle(at.x(), at.y(), 100);
  }
}

// n must stay within the rows of m, as at() checks no bounds. A sel outside 1..n marks nothing.
// The axes come last here, so they run over the circles.
void drawMarkedPlot(PictureCanvas& pic, const FacMat& m, int n, int x, int y, int sel) {
  pic.cls();
  const PlotFrame f(pic);
  for (int i = 1; i <= n; ++i) {
    const QPointF at = f.place(m, i, x, y);
    const uint32_t c = i == sel ? kMarkColor : 0;
    pic.setFillColor(c);
    pic.circle(at.x(), at.y(), 100, c);
  }
  drawPlotAxes(pic, f);
}

}  // namespace vok
