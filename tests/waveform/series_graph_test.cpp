// The drawings of the series graph and of its results, read from the
// recording painter in twips: dots and lines, missing samples, polarity,
// the labels' texts and places, the curves and the spectrum with its axis,
// and the read-outs.
#include <gtest/gtest.h>

#include "platform/PictureCanvas.h"
#include "waveform/SeriesGraph.h"
#include "waveform/SeriesResultGraph.h"

namespace vok {
namespace {

using Kind = PictureCall::Kind;
constexpr double M = missingValue;

// A series of the given samples, all shown, 100 twips apart.
SeriesState series(const std::vector<double>& v) {
  SeriesState s;
  s.seriesData.assign(1, 0.0);
  s.seriesData.insert(s.seriesData.end(), v.begin(), v.end());
  s.count = static_cast<int64_t>(v.size());
  s.viewFirst = 1;
  s.viewLast = s.count;
  s.twipsPerSample = 100;
  s.zeroLineY = 1000;
  s.vScale = 10;
  s.waveSpec.assign(v.size() + 1, 0.0);
  s.waveData.assign(v.size() + 1, 0.0);
  return s;
}

// The calls after the centre and zero lines.
std::vector<PictureCall> samplesDrawn(const RecordingPicture& pic) {
  std::vector<PictureCall> out;
  int lines = 0;
  for (const PictureCall& c : pic.calls) {
    if (c.kind == Kind::Clear) continue;
    if (c.kind == Kind::Line && lines < 2) {
      ++lines;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

TEST(SeriesGraph, LinesJoinRunsAndMarkMissingSamples) {
  // 1 alone, 3-4 a run, 2 and 5 missing, 6 alone at the end.
  const SeriesState s = series({5, M, 7, 8, M, 9});
  RecordingPicture pic(1800, 1800);
  drawSeries(pic, s, false);
  ASSERT_EQ(pic.calls.front().kind, Kind::Clear);
  const auto lines = pic.callsOf(Kind::Line);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, SeriesColor::CentreLine);
  EXPECT_EQ(lines[0].from, QPointF(10, 900));
  EXPECT_EQ(lines[0].to, QPointF(1800, 900));
  EXPECT_EQ(lines[1].color, SysColor::ButtonFace);
  EXPECT_EQ(lines[1].from, QPointF(10, 1000));

  const auto drawn = samplesDrawn(pic);
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].kind, Kind::Circle);  // sample 1: the next is missing
  EXPECT_EQ(drawn[0].from, QPointF(100, 950));
  EXPECT_EQ(drawn[0].radius, 20);
  EXPECT_EQ(drawn[1].kind, Kind::Line);  // sample 2 missing: full height
  EXPECT_EQ(drawn[1].color, SeriesColor::Missing);
  EXPECT_EQ(drawn[1].from, QPointF(200, 0));
  EXPECT_EQ(drawn[1].to, QPointF(200, 1800));
  EXPECT_EQ(drawn[2].kind, Kind::Line);  // 3 to 4
  EXPECT_EQ(drawn[2].color, SysColor::WindowText);
  EXPECT_EQ(drawn[2].from, QPointF(300, 930));
  EXPECT_EQ(drawn[2].to, QPointF(400, 920));
  EXPECT_EQ(drawn[3].color, SeriesColor::Missing);  // 5
  EXPECT_EQ(drawn[4].kind, Kind::Circle);  // 6: alone at the end
  EXPECT_EQ(drawn[4].from, QPointF(600, 910));
}

TEST(SeriesGraph, DotsForPresentSamplesOnlyAndReversedPolarity) {
  SeriesState s = series({5, M, 7});
  s.polarity = 1;
  RecordingPicture pic(2000, 2000);
  drawSeries(pic, s, true);
  const auto circles = pic.callsOf(Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].from, QPointF(100, 1050));  // larger values lower
  EXPECT_EQ(circles[1].from, QPointF(300, 1070));
  EXPECT_EQ(circles[1].radius, 20);
  EXPECT_EQ(pic.callsOf(Kind::Line).size(), 2u);
  EXPECT_EQ(seriesLabels(s, 2000, 0).polarity, QStringLiteral("-"));
  s.polarity = -1;
  EXPECT_EQ(seriesLabels(s, 2000, 0).polarity, QStringLiteral("+"));
}

TEST(SeriesGraph, AShownSpanStartsAtTheLeftEdge) {
  SeriesState s = series({1, 2, 3, 4, 5});
  s.viewFirst = 3;
  s.viewLast = 4;
  RecordingPicture pic(2000, 2000);
  drawSeries(pic, s, false);
  const auto drawn = samplesDrawn(pic);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].from, QPointF(100, 970));
  EXPECT_EQ(drawn[0].to, QPointF(200, 960));
}

TEST(SeriesGraph, LabelTextsAndPlaces) {
  SeriesState s = series({1, 2, 3, 4, 5, 6});
  s.viewFirst = 2;
  s.viewLast = 5;
  s.zeroLineY = 1500;
  s.vScale = 2;
  const SeriesLabels L = seriesLabels(s, 2000, 0.5);
  EXPECT_EQ(L.first, QStringLiteral("2"));
  EXPECT_EQ(L.last, QStringLiteral("5"));
  EXPECT_EQ(L.firstTime, QStringLiteral(" .5"));
  EXPECT_EQ(L.lastTime, QStringLiteral(" 2"));
  EXPECT_EQ(L.vScale, QStringLiteral(" 2"));
  EXPECT_EQ(L.twipsPerSample, QStringLiteral(" 100"));
  EXPECT_EQ(L.centreY, QStringLiteral("1000"));
  EXPECT_EQ(L.zeroY, QStringLiteral("1500"));
  EXPECT_EQ(L.centreValue, QStringLiteral("250."));
  EXPECT_EQ(L.shownCount, QStringLiteral(" 4"));
  EXPECT_EQ(L.firstX, 100.0);
  EXPECT_EQ(L.lastX, 400.0);
  EXPECT_EQ(L.centreLineY, 1000.0);
  EXPECT_EQ(L.zeroLineTop, 1500.0);
}

TEST(SeriesResult, CurvesFollowTheGraphsMapping) {
  // A moving average of 4 points over 10 positions has values at 3..7.
  SeriesState s = series(std::vector<double>(10, 1.0));
  s.resultKind = 2;
  s.resultSuffix = QStringLiteral("4");
  for (int q = 1; q <= 10; ++q) s.waveSpec[static_cast<size_t>(q)] = q;
  RecordingPicture pic(2000, 2000);
  ASSERT_TRUE(drawResult(pic, s, 2, false, 0));
  auto lines = pic.callsOf(Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.front().from, QPointF(300, 970));
  EXPECT_EQ(lines.back().to, QPointF(700, 930));
  EXPECT_EQ(lines.front().color, ResultColor::Curve);
  RecordingPicture dots(2000, 2000);
  ASSERT_TRUE(drawResult(dots, s, 2, true, 0));
  EXPECT_EQ(dots.callsOf(Kind::Circle).size(), 5u);

  // A gap: the next segment starts at the last missing position, at the
  // height of the last value.
  s.resultSuffix.clear();
  s.waveSpec = {0, 1, 2, M, M, 5, 6, 7, 8, 9, 10};
  RecordingPicture gap(2000, 2000);
  ASSERT_TRUE(drawResult(gap, s, 3, false, 0));
  lines = gap.callsOf(Kind::Line);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1].from, QPointF(400, 980));
  EXPECT_EQ(lines[1].to, QPointF(500, 950));

  // A value out of any picture ends the drawing.
  s.waveSpec[6] = 1e300;
  RecordingPicture over(2000, 2000);
  EXPECT_FALSE(drawResult(over, s, 4, false, 0));
}

TEST(SeriesResult, TheSpectrumAndItsFrequencyAxis) {
  SeriesState s = series(std::vector<double>(200, 1.0));
  s.twipsPerSample = 10;
  s.vScale = 1;
  s.waveFrom = 1;
  s.waveTo = 200;
  s.waveSpec.assign(101, 0.0);
  s.waveSpec[2] = 50;
  RecordingPicture pic(5010, 1800);
  ASSERT_TRUE(drawResult(pic, s, 5, false, 1000));
  const auto lines = pic.callsOf(Kind::Line);
  // 99 joins, the axis, 100 ticks.
  ASSERT_EQ(lines.size(), 99u + 1u + 100u);
  EXPECT_EQ(lines[0].from, QPointF(20, 1500));
  EXPECT_EQ(lines[0].to, QPointF(40, 1450));
  EXPECT_EQ(lines[0].color, ResultColor::Spectrum);
  const PictureCall& axis = lines[99];
  EXPECT_EQ(axis.from, QPointF(0, 1498));
  EXPECT_EQ(axis.to, QPointF(5010, 1498));
  EXPECT_EQ(axis.color, ResultColor::Axis);
  EXPECT_EQ(lines[100].to, QPointF(20, 1598));  // index 1: a long tick
  EXPECT_EQ(lines[101].to, QPointF(40, 1548));
  const QStringList texts = pic.texts();
  ASSERT_EQ(texts.size(), 10);
  EXPECT_EQ(texts[1], QStringLiteral("55.0"));  // index 11 of 200 samples at 1000 Hz
  EXPECT_EQ(pic.callsOf(Kind::Text)[1].from, QPointF(220, 1538));

  // Reversed polarity: the first drawing goes down from the baseline.
  s.polarity = 1;
  RecordingPicture down(5010, 1800);
  ASSERT_TRUE(drawResult(down, s, 5, false, 1000));
  EXPECT_EQ(down.callsOf(Kind::Line)[0].to, QPointF(40, 1550));

  // The result window's redraw goes upwards whatever the polarity, and
  // leaves zeros out.
  RecordingPicture redraw(5010, 1800);
  ASSERT_TRUE(drawSpectrum(redraw, s, 2, 5, false, 0));
  const auto r = redraw.callsOf(Kind::Line);
  ASSERT_EQ(r.size(), 1u + 1u + 100u);
  EXPECT_EQ(r[0].from, QPointF(10, 0));  // index 1 is 0: from the top edge
  EXPECT_EQ(r[0].to, QPointF(20, 1400));
  EXPECT_EQ(r[1].from, QPointF(0, 1498));  // then only the axis
  EXPECT_EQ(redraw.texts()[1], QStringLiteral(" 11"));  // without a rate: the index
}

TEST(SeriesResult, FrequenciesComeFromTheExpandedSpan) {
  // The expansion used samples 1..200; the view and the sample count since
  // say nothing about it.
  SeriesState s = series(std::vector<double>(300, 1.0));
  s.waveFrom = 1;
  s.waveTo = 200;
  s.viewLast = 300;
  EXPECT_EQ(frequencyLabel(11, 200, 1000), QStringLiteral("55.0"));
  const ReadOut r = spectrumReadOut(s, 2 * 11 * 3 + 1, 1000, 2000, 1, 3, 1000);
  EXPECT_TRUE(r.hertz);
  EXPECT_EQ(r.position, QStringLiteral("55"));
  EXPECT_EQ(r.value, QStringLiteral("400."));
}

TEST(SeriesResult, ReadOutsStayInsideTheSeries) {
  SeriesState s = series({1, 2, 3, 4});
  s.zeroLineY = 1000;
  s.vScale = 10;
  EXPECT_EQ(curveReadOut(s, 250, 900).position, QStringLiteral(" 2"));
  EXPECT_EQ(curveReadOut(s, 250, 900).value, QStringLiteral("10."));
  const ReadOut past = curveReadOut(s, 1000, 900);  // past sample 4
  EXPECT_TRUE(past.position.isEmpty());
  EXPECT_TRUE(past.value.isEmpty());
  s.twipsPerSample = 0.4;  // rounds to 0 twips a sample
  EXPECT_TRUE(curveReadOut(s, 250, 900).position.isEmpty());

  s.waveFrom = 1;
  s.waveTo = 4;
  const ReadOut flat = spectrumReadOut(s, 100, 900, 2000, 1, 0, 1000);  // h = 0
  EXPECT_TRUE(flat.position.isEmpty());
  EXPECT_FALSE(flat.value.isEmpty());
}

}  // namespace
}  // namespace vok
