// The picture box: twips to pixels with the scale offsets, colour numbers,
// the kept image (hiding, resizing, background picture, BMP file), the
// not-XOR pen, text positions, the recording and the mouse in twips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "platform/PictureBox.h"

using namespace vok;

namespace {

QSet<QRgb> coloursOf(const QImage& img) {
  QSet<QRgb> s;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) s.insert(img.pixel(x, y) | 0xFF000000u);
  return s;
}

TEST(PictureCanvas, TwipsToPixelsWithScaleOffsets) {
  RecordingPicture pic(3000, 1500);
  EXPECT_EQ(pic.surface().width(), 200);
  EXPECT_EQ(pic.surface().height(), 100);
  struct Case {
    double left, top, x, y;
    QPoint px;
  } cases[] = {
      {0, 0, 1500, 0, {100, 0}},    // 1500 twips are 100 pixels
      {0, 0, 7, 8, {0, 1}},         // to the nearest pixel
      {300, 0, 300, 0, {0, 0}},     // a left offset moves the origin
      {300, 0, 1800, 150, {100, 10}},
      {0, -150, 0, 0, {0, 10}},     // a top offset
  };
  for (const Case& c : cases) {
    pic.setScaleLeft(c.left);
    pic.setScaleTop(c.top);
    EXPECT_EQ(pic.toPixel(c.x, c.y), c.px) << c.left << " " << c.x;
  }
  // A line drawn with the left offset lands where the offset puts it.
  pic.setScaleLeft(300);
  pic.setScaleTop(0);
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.line(300, 150, 1800, 150, 0);
  EXPECT_EQ(pic.surface().pixel(0, 10) | 0xFF000000u, qRgb(0, 0, 0));
  EXPECT_EQ(pic.surface().pixel(100, 10) | 0xFF000000u, qRgb(0, 0, 0));
  EXPECT_EQ(pic.point(300, 150), 0);
  EXPECT_EQ(pic.point(1800, 300), 0xFFFFFF);
  EXPECT_EQ(pic.point(0, 0), -1);  // left of the box
}

TEST(PictureCanvas, ColourNumbers) {
  struct Case {
    uint32_t number;
    QColor colour;
  } cases[] = {
      {255, QColor(255, 0, 0)},
      {65280, QColor(0, 255, 0)},
      {16711680, QColor(0, 0, 255)},
      {0x8080FF, QColor(255, 128, 128)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colorOf(c.number), c.colour) << c.number;
    EXPECT_EQ(colorNumber(c.colour), c.number);
  }
  QPalette pal;
  pal.setColor(QPalette::Base, QColor(1, 2, 3));
  pal.setColor(QPalette::Button, QColor(4, 5, 6));
  pal.setColor(QPalette::Text, QColor(7, 8, 9));
  EXPECT_EQ(colorOf(SysColor::Window, pal), QColor(1, 2, 3));
  EXPECT_EQ(colorOf(SysColor::ButtonFace, pal), QColor(4, 5, 6));
  EXPECT_EQ(colorOf(SysColor::WindowText, pal), QColor(7, 8, 9));
  // Drawn in a system colour: the application's palette.
  RecordingPicture pic(300, 300);
  pic.setBackColor(SysColor::Window);
  pic.cls();
  EXPECT_EQ(pic.surface().pixelColor(5, 5), QGuiApplication::palette().color(QPalette::Base));
}

// Boxes: filled in one colour is pure colour edge to edge; an outline box
// leaves the inside alone unless the fill style is solid.
TEST(PictureCanvas, BoxesAndTheirFill) {
  RecordingPicture pic(1500, 1500);
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.filledBox(150, 150, 450, 300, 255);
  const QImage img = pic.image();
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 30; ++x) ASSERT_EQ(img.pixel(x, y) | 0xFF000000u, qRgb(255, 0, 0)) << x << "," << y;
  EXPECT_EQ(img.pixel(9, 15) | 0xFF000000u, qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(31, 15) | 0xFF000000u, qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(20, 21) | 0xFF000000u, qRgb(255, 255, 255));

  pic.box(600, 600, 900, 900, 0);
  EXPECT_EQ(pic.point(750, 750), 0xFFFFFF);
  EXPECT_EQ(pic.point(600, 750), 0);
  EXPECT_EQ(pic.point(900, 750), 0);
  pic.setFillStyle(FillStyle::Solid);
  pic.setFillColor(65280);
  pic.box(600, 600, 900, 900, 0);
  EXPECT_EQ(pic.point(750, 750), 65280);
  EXPECT_EQ(pic.point(600, 750), 0);
  pic.circle(1200, 1200, 150, 16711680);
  EXPECT_EQ(pic.point(1200, 1200), 65280);  // filled
  EXPECT_EQ(pic.point(1200, 1050), 16711680);  // on the outline
}

// No anti-aliasing: lines, circles and text leave only the colours drawn.
TEST(PictureCanvas, OnlyTheDrawnColours) {
  RecordingPicture pic(3000, 3000);
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.setDrawWidth(3);
  pic.line(0, 0, 2900, 1700, 255);
  pic.setDrawWidth(1);
  pic.setDrawStyle(LineStyle::Dash);
  pic.line(0, 2900, 2900, 100, 16711680);
  pic.setDrawStyle(LineStyle::Solid);
  pic.circle(1500, 1500, 700, 65280);
  pic.setForeColor(0x808080);
  pic.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pic.setFontSize(12);
  pic.moveTo(100, 100);
  pic.print(QStringLiteral("度数分布 Abc 12.5%"));
  const QSet<QRgb> want{qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0),
                        qRgb(128, 128, 128)};
  const QSet<QRgb> got = coloursOf(pic.image());
  EXPECT_TRUE(got.contains(qRgb(128, 128, 128)));  // the text was drawn
  for (QRgb c : got) EXPECT_TRUE(want.contains(c)) << std::hex << c;
}

// The not-XOR pen: the same figure drawn twice leaves the image as it was.
TEST(PictureCanvas, NotXorTwiceRestores) {
  RecordingPicture pic(1500, 1500);
  pic.setBackColor(0xFFFFC0);
  pic.cls();
  pic.filledBox(300, 300, 900, 900, 0x808000);
  const QImage before = pic.image();
  pic.setDrawMode(PenMode::NotXor);
  for (int width : {1, 3}) {
    pic.setDrawWidth(width);
    pic.line(0, 600, 1500, 600, 0);
    EXPECT_NE(pic.image(), before);
    pic.line(0, 600, 1500, 600, 0);
    EXPECT_EQ(pic.image(), before) << width;
  }
  pic.setDrawWidth(1);
  pic.box(150, 150, 1200, 1200, 255);
  pic.box(150, 150, 1200, 1200, 255);
  EXPECT_EQ(pic.image(), before);
  // Back to copying: the line shows in its own colour.
  pic.setDrawMode(PenMode::Copy);
  pic.line(0, 600, 1500, 600, 255);
  EXPECT_EQ(pic.point(750, 600), 255);
}

// After text the position goes down a line to the left edge, or stays on
// the line after the text; line ends inside the text start new lines.
TEST(PictureCanvas, PositionAfterText) {
  RecordingPicture pic(6000, 3000);
  pic.setFontName(QStringLiteral("ＭＳ ゴシック"));
  pic.setFontSize(10);
  const QString t = QStringLiteral("平均 12");
  const double w = pic.textWidth(t), h = pic.textHeight(t);
  EXPECT_GT(w, 0);
  EXPECT_GE(h, 150);  // a 10-point line: 13 pixels or more
  EXPECT_LE(h, 300);
  EXPECT_DOUBLE_EQ(pic.textHeight(QStringLiteral("a\r\nb")), 2 * h);
  EXPECT_EQ(pic.textWidth(QStringLiteral("平均\r\n") + t), w);

  struct Case {
    double left;
    bool lineEnd;
    QString text;
    QPointF after;
  } cases[] = {
      {0, true, t, {0, 500 + h}},
      {0, false, t, {1000 + w, 500}},
      {300, true, t, {300, 500 + h}},                          // the left edge is the offset
      {300, false, QStringLiteral("x\r\n") + t, {300 + w, 500 + h}},  // second line from the edge
  };
  for (const Case& c : cases) {
    pic.setScaleLeft(c.left);
    pic.moveTo(1000, 500);
    pic.print(c.text, c.lineEnd);
    EXPECT_DOUBLE_EQ(pic.currentX(), c.after.x()) << c.left << c.lineEnd;
    EXPECT_DOUBLE_EQ(pic.currentY(), c.after.y()) << c.left << c.lineEnd;
  }
  // The recording keeps where the text began and where the position went.
  const PictureCall& last = pic.calls.back();
  EXPECT_EQ(last.kind, PictureCall::Kind::Text);
  EXPECT_EQ(last.from, QPointF(1000, 500));
  EXPECT_EQ(last.to, QPointF(300 + w, 500 + h));
  EXPECT_EQ(last.fontName, QStringLiteral("ＭＳ ゴシック"));
}

TEST(PictureCanvas, RecordingKeepsTheCallsInTwips) {
  RecordingPicture pic(3000, 3000);
  pic.setDrawStyle(LineStyle::Dash);
  pic.setDrawWidth(2);
  pic.line(10, 20, 1000, 2000, 255);
  pic.lineTo(1500, 2000);
  pic.setDrawStyle(LineStyle::Solid);
  pic.setDrawMode(PenMode::NotXor);
  pic.setFillStyle(FillStyle::Solid);
  pic.setFillColor(0xFF);
  pic.circle(500, 600, 100);
  ASSERT_EQ(pic.calls.size(), 3u);
  const PictureCall& a = pic.calls[0];
  EXPECT_EQ(a.kind, PictureCall::Kind::Line);
  EXPECT_EQ(a.from, QPointF(10, 20));
  EXPECT_EQ(a.to, QPointF(1000, 2000));
  EXPECT_EQ(a.color, 255u);
  EXPECT_EQ(a.style, LineStyle::Dash);
  EXPECT_EQ(a.width, 2);
  const PictureCall& b = pic.calls[1];
  EXPECT_EQ(b.from, QPointF(1000, 2000));  // from the current position
  EXPECT_EQ(b.color, pic.foreColor());
  const PictureCall& c = pic.calls[2];
  EXPECT_EQ(c.kind, PictureCall::Kind::Circle);
  EXPECT_EQ(c.radius, 100);
  EXPECT_EQ(c.pen, PenMode::NotXor);
  EXPECT_EQ(c.fill, FillStyle::Solid);
  EXPECT_EQ(c.fillColor, 0xFFu);
}

// The background picture shows under the drawing and stays through a clear;
// cleared, the next clear shows the back colour only.
TEST(PictureCanvas, BackgroundPicture) {
  RecordingPicture graph(1500, 1500);
  graph.setBackColor(0xFFFFFF);
  graph.cls();
  graph.filledBox(0, 0, 600, 600, 255);
  const QImage kept = graph.image();

  RecordingPicture pic(1500, 1500);
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.line(0, 1400, 1400, 1400, 0);
  pic.setPicture(kept);
  EXPECT_EQ(pic.image(), kept);  // the drawing is replaced by the picture
  pic.line(0, 1200, 1400, 1200, 0);
  pic.cls();
  EXPECT_EQ(pic.image(), kept);
  pic.clearPicture();
  EXPECT_EQ(pic.image(), kept);  // clearing the picture leaves the image
  pic.cls();
  EXPECT_EQ(coloursOf(pic.image()), QSet<QRgb>{qRgb(255, 255, 255)});
}

TEST(PictureCanvas, BmpBytesReadBackEqual) {
  RecordingPicture pic(1500, 900);
  pic.setBackColor(0xFFFFFF);
  pic.cls();
  pic.filledBox(150, 150, 600, 600, 255);
  pic.circle(900, 450, 300, 16711680);
  QByteArray bytes;
  ASSERT_TRUE(pictureBytes(pic.image(), bytes));
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  QImage back;
  ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
  EXPECT_EQ(back.size(), QSize(100, 60));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), pic.image());
  // No picture, no bytes.
  EXPECT_FALSE(pictureBytes(QImage(), bytes));
}

// The widget: outer size with the border, the kept image through hiding and
// resizing, the mouse in twips.
// Sizes in twips that are no whole number of pixels: the widget is made
// and placed at its canvas's size, so showing it does not cut the canvas
// (and the scale drawn before) by a pixel.
TEST(PictureBox, ShownAtTheSizeOfItsCanvas) {
  const struct {
    int widthTw, heightTw;
  } cases[] = {{10650, 6012}, {8415, 7335}, {9495, 9735}, {4800, 3600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.widthTw) + "x" + std::to_string(c.heightTw));
    QWidget parent;
    auto* made = new PictureBox(&parent, c.widthTw, c.heightTw);
    auto* placed = new PictureBox(&parent, 300, 300);
    placed->setGeometryTw(0, 0, c.widthTw, c.heightTw);
    const double w = made->scaleWidth(), h = made->scaleHeight();
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(made->scaleWidth(), w);
    EXPECT_EQ(made->scaleHeight(), h);
    EXPECT_EQ(placed->scaleWidth(), w);
    EXPECT_EQ(placed->scaleHeight(), h);
  }
}

TEST(PictureBox, KeepsItsImageAndSpeaksTwips) {
  QWidget window;
  window.resize(400, 300);
  auto* box = new PictureBox(&window, 3000, 1500);
  box->move(10, 10);
  EXPECT_EQ(box->outerWidth(), 3000);
  EXPECT_EQ(box->outerHeight(), 1500);
  EXPECT_EQ(box->scaleHeight(), 1500 - 60);  // two pixels of border a side
  EXPECT_EQ(box->size(), QSize(200, 100));
  box->setBackColor(0xFFFFFF);
  box->cls();
  box->filledBox(2700, 150, 2800, 300, 255);
  const QImage drawn = box->image();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kWaitMs));
  window.hide();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kWaitMs));
  EXPECT_EQ(box->image(), drawn);
  box->resize(50, 50);  // as a layout might
  EXPECT_EQ(box->scaleWidth(), (50 - 4) * 15);
  box->setOuterSize(3000, 1500);
  EXPECT_EQ(box->image(), drawn);
  // What the widget shows is the image inside the border.
  const QImage shown = box->grab().toImage();
  EXPECT_EQ(shown.pixel(2 + 185, 2 + 15) | 0xFF000000u, qRgb(255, 0, 0));

  std::vector<PictureMouse> downs, ups;
  box->mouseDown = [&](const PictureMouse& m) { downs.push_back(m); };
  box->mouseUp = [&](const PictureMouse& m) { ups.push_back(m); };
  box->setScaleLeft(300);
  QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(2 + 10, 2 + 20));
  QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(2 + 30, 2 + 20));
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].x, 300 + 150);
  EXPECT_EQ(downs[0].y, 300);
  EXPECT_EQ(downs[0].button, Qt::LeftButton);
  EXPECT_EQ(downs[0].modifiers, Qt::ShiftModifier);
  EXPECT_EQ(ups[0].x, 300 + 450);
}

}  // namespace
