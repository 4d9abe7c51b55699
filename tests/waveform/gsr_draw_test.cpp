// The viewer's module on a recording picture of the designed size: bands,
// screens, blocks and segments, scale bars and labels, the baseline.
#include <gtest/gtest.h>

#include "WaveformFixture.h"
#include "platform/PictureCanvas.h"
#include "waveform/GSR.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

class GsrDraw : public ::testing::Test {
 protected:
  TestProgram tp;
  GsrState s;
  WaveformReader in;
  RecordingPicture pic{kGsrPictureWidth, kGsrPictureHeight};

  // Writes the file, reads its header and lays out the bands as the
  // preparation does; the reader stands at the first sample.
  void prepare(const std::string& bytes, const char* name = "w.txt") {
    const QString path = tp.path(QString::fromLatin1(name));
    writeBytes(path, bytes);
    ASSERT_TRUE(in.open(path));
    ASSERT_TRUE(in.readHeader(s.head, true));
    gsrResetParams(s);
    gsrLayBands(s, pic.outerHeight());
    gsrRestartBlocks(s);
  }
  void reread(const std::string& bytes) {
    const QString path = tp.path(QStringLiteral("w.txt"));
    writeBytes(path, bytes);
    ASSERT_TRUE(in.open(path));
    ASSERT_TRUE(in.readHeader(s.head, false));
  }
  std::vector<PictureCall> lines() const { return pic.callsOf(Kind::Line); }
};

TEST_F(GsrDraw, BandsFollowTheChannelCount) {
  struct Case {
    int channels;
    int bandH, half, scale;
  };
  for (const Case c : {Case{3, 1685, 842, 337}, Case{4, 1263, 631, 253}, Case{1, 5055, 2527, 1011}}) {
    prepare(waveFile(c.channels, 1, [](int, int) { return 0.0; }));
    EXPECT_EQ(s.bandH, c.bandH);
    EXPECT_EQ(s.halfBand, c.half);
    for (int k = 1; k <= c.channels; ++k) {
      EXPECT_EQ(s.scale[k], c.scale) << c.channels;
      EXPECT_EQ(s.center[k], c.half + c.bandH * (k - 1)) << c.channels;
      EXPECT_EQ(s.smooth[k], 1);
    }
  }
  EXPECT_EQ(s.center[2], 1894);
}

TEST_F(GsrDraw, HalfThePeakToPeakValueReachesTheBandsTop) {
  prepare(waveFile(3, 1, [](int, int k) { return k == 1 ? 2.5 : 0.0; }));
  gsrDrawFile(s, in, pic);
  const auto l = lines();
  ASSERT_GE(l.size(), 3u);
  // The first point joins the zero line, left of the picture's edge.
  EXPECT_EQ(l[0].from, QPointF(-1, 842));
  EXPECT_EQ(l[0].to, QPointF(0, -0.5));
  EXPECT_EQ(l[1].to, QPointF(0, 2527));
  EXPECT_EQ(l[2].to, QPointF(0, 4212));
}

TEST_F(GsrDraw, AScreenIsFilledByTheSamplesThatCoverThePicture) {
  const std::string file = waveFile(1, 12000, [](int, int) { return 0.0; });
  struct Case {
    int twipX, last;
  };
  for (const Case c : {Case{1, 11055}, Case{10, 1106}}) {
    prepare(file);
    s.twipX = c.twipX;
    pic.calls.clear();
    const GsrScreen first = gsrDrawFile(s, in, pic);
    EXPECT_FALSE(first.fileEnd);
    EXPECT_EQ(first.first, 1);
    EXPECT_EQ(first.last, c.last);
    EXPECT_TRUE(pic.texts().isEmpty()) << "labels only at the file's end";
    EXPECT_EQ(lines().back().to.x(), (c.last - 1) * c.twipX);
  }
  // The next screen continues from the reader, numbered on.
  const GsrScreen next = gsrDrawFile(s, in, pic);
  EXPECT_EQ(next.first, 1107);
  EXPECT_EQ(next.last, 2212);
  EXPECT_FALSE(next.fileEnd);
}

TEST_F(GsrDraw, ScaleBarAndLabelsAtTheFilesEnd) {
  prepare(waveFile(3, 2, [](int, int) { return 0.0; }));
  pic.calls.clear();
  const GsrScreen r = gsrDrawFile(s, in, pic);
  EXPECT_TRUE(r.fileEnd);
  EXPECT_EQ(r.last, 2);
  const QStringList texts = pic.texts();
  ASSERT_EQ(texts.size(), 6);
  EXPECT_EQ(texts[0], QStringLiteral("ch1 .5sec"));
  EXPECT_EQ(texts[1], QString(15, u' ') + QStringLiteral(".25mV"));
  EXPECT_EQ(texts[4], QStringLiteral("ch3 .5sec"));
  const auto text = pic.callsOf(Kind::Text);
  EXPECT_EQ(text[0].from, QPointF(11055 - 2000, 842));
  EXPECT_EQ(text[1].from, QPointF(11055 - 2000, 842 - 300));
  const auto l = lines();
  // Two samples per channel, then the time bar and the amplitude bar.
  ASSERT_EQ(l.size(), 3u * 2 + 3u * 2);
  EXPECT_EQ(l[6].from, QPointF(10055, 842));
  EXPECT_EQ(l[6].to, QPointF(10556, 842));
  EXPECT_EQ(l[7].from, QPointF(10055, 842));
  EXPECT_EQ(l[7].to, QPointF(10055, 842 - 0.25 * 337));
  // At ten twips a sample, 500 twips are 50 samples.
  prepare(waveFile(1, 1, [](int, int) { return 0.0; }));
  s.twipX = 10;
  pic.calls.clear();
  gsrDrawFile(s, in, pic);
  EXPECT_EQ(pic.texts().value(0), QStringLiteral("ch1 .05sec"));
}

TEST_F(GsrDraw, BlocksAverageTheSmoothingsSamples) {
  // Channel 1 at smoothing 1 draws every sample; channel 2 at 3 draws the
  // mean of samples 0-2 at x 2, of 3-5 at x 5 ...
  prepare(waveFile(2, 9, [](int i, int k) { return k == 1 ? i : 3.0 * i; }));
  s.smooth[2] = 3;
  gsrDrawFile(s, in, pic);
  // Sample by sample: channel 1's line, then channel 2's when its block closed.
  std::vector<PictureCall> ch1, ch2;
  const auto l = lines();
  ASSERT_EQ(l.size(), 9u + 3u + 2u * 2);
  size_t at = 0;
  for (int n = 0; n < 9; ++n) {
    ch1.push_back(l[at++]);
    if (n % 3 == 2) ch2.push_back(l[at++]);
  }
  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(ch1[n].from.x(), n - 1);
    EXPECT_EQ(ch1[n].to, QPointF(n, s.center[1] - (n + 1) * s.scale[1]));
  }
  for (int b = 0; b < 3; ++b) {
    const double mean = 3.0 * (3 * b + 2);  // mean of 3i over the block's samples
    EXPECT_EQ(ch2[b].from.x(), 3 * b - 1);
    EXPECT_EQ(ch2[b].to, QPointF(3 * b + 2, s.center[2] - mean * s.scale[2]));
  }
  EXPECT_EQ(ch2[1].from.y(), ch2[0].to.y());
}

TEST_F(GsrDraw, APreparationAndEveryRedrawStartTheBlocksAnew) {
  // A first file leaves an open block of one sample behind.
  prepare(waveFile(1, 4, [](int, int) { return 2.0; }));
  s.smooth[1] = 3;
  gsrDrawFile(s, in, pic);
  ASSERT_EQ(s.work[1], 1);
  // The next file's first point is the mean of its own first three samples,
  // joined to the zero line.
  prepare(waveFile(1, 3, [](int, int) { return 1.0; }), "other.txt");
  s.smooth[1] = 3;
  pic.calls.clear();
  gsrDrawFile(s, in, pic);
  ASSERT_EQ(lines().size(), 1u + 2u);  // one point, the two bars
  EXPECT_EQ(lines()[0].from, QPointF(-1, s.center[1]));
  EXPECT_EQ(lines()[0].to, QPointF(2, s.center[1] - s.scale[1]));
  // Two drawings from the first sample draw the same.
  const std::string file = waveFile(2, 7, [](int i, int k) { return i * k * 0.1; });
  prepare(file);
  s.smooth[2] = 2;
  pic.calls.clear();
  gsrDrawFile(s, in, pic);
  const auto first = pic.calls;
  reread(file);
  gsrRestartBlocks(s);
  s.from = 1;
  pic.calls.clear();
  gsrDrawFile(s, in, pic);
  ASSERT_EQ(pic.calls.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(pic.calls[i].from, first[i].from);
    EXPECT_EQ(pic.calls[i].to, first[i].to);
  }
}

TEST_F(GsrDraw, ALoweredSmoothingClosesTheOpenBlock) {
  prepare(waveFile(1, 8, [](int, int) { return 1.0; }));
  s.smooth[1] = 5;
  gsrDrawFile(s, in, pic);  // blocks: 5 closed, 3 open
  ASSERT_EQ(s.work[1], 3);
  s.smooth[1] = 2;
  reread(waveFile(1, 2, [](int, int) { return 1.0; }));
  s.from = 1;
  pic.calls.clear();
  gsrDrawFile(s, in, pic);
  // The open block closes at its next sample, with the mean of its samples;
  // the channel goes on drawing.
  ASSERT_EQ(lines().size(), 1u + 2u);
  EXPECT_EQ(lines()[0].to.y(), s.center[1] - s.scale[1]);
  EXPECT_EQ(s.work[1], 1);
}

TEST_F(GsrDraw, TheBaselineIsTheMeanOverTheRange) {
  const std::string file = waveFile(3, 300, [](int i, int k) { return k == 2 ? i : -i; });
  struct Case {
    double a, b;
    std::optional<double> mean;
    const char* nextLine;  // where the reader stands after
  };
  const Case cases[] = {
      {101, 200, 150.5, "201"},       {5, 5, 5, "6"},        {290, 400, 295, nullptr},
      {7, 6, std::nullopt, "7"},      {301, 310, std::nullopt, nullptr},
      {1, 0, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    reread(file);
    EXPECT_EQ(gsrChannelMean(s, in, 2, c.a, c.b), c.mean) << c.a << ".." << c.b;
    QString next;
    if (c.nextLine) {
      ASSERT_TRUE(in.readLine(next));
      EXPECT_TRUE(next.startsWith(QString::fromLatin1(c.nextLine) + u' ')) << next.toStdString();
    } else {
      EXPECT_TRUE(in.atEnd());
    }
  }
}

TEST_F(GsrDraw, TheBaselineInTheValueUnitOrInTwips) {
  prepare(waveFile(3, 1, [](int, int) { return 0.0; }));
  GsrBaseline b = gsrBaseline(s, 1, 0.25, true);
  EXPECT_FLOAT_EQ(b.yM, 757.75f);
  EXPECT_EQ(b.text, QStringLiteral(" .25"));
  EXPECT_EQ(b.unit, QStringLiteral(" mV"));
  b = gsrBaseline(s, 1, 0.25, false);
  EXPECT_EQ(b.text, QStringLiteral(" 757.75"));
  EXPECT_EQ(b.unit, QStringLiteral("twips"));
  // A typed magnification twice the prepared one doubles the value.
  s.scale[1] = 674;
  EXPECT_EQ(gsrBaseline(s, 1, 0.25, true).text, QStringLiteral(" .5"));
}

TEST_F(GsrDraw, TheMarkerDrawnTwiceLeavesThePicture) {
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.line(0, 0, 3000, 3000, 0xFF);
  const QImage before = pic.image();
  pic.calls.clear();
  gsrToggleMarker(pic, 1500);
  EXPECT_NE(pic.image(), before);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].pen, PenMode::NotXor);
  EXPECT_EQ(lines()[0].from, QPointF(0, 1500));
  EXPECT_EQ(lines()[0].to, QPointF(kGsrPictureWidth, 1500));
  gsrToggleMarker(pic, 1500);
  EXPECT_EQ(pic.image(), before);
  EXPECT_EQ(pic.drawMode(), PenMode::Copy);
}

}  // namespace
}  // namespace vok::test
