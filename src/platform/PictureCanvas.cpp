/*
 * Draws lines, boxes, circles, points and text into a QImage from coordinates in twips, and can
 * log each drawing call for later inspection. A drawing method turns its coordinates into pixels
 * with toPixel(), paints with the current pen, fill and font, records a PictureCall, moves the
 * current point and asks for a repaint. The current point is shared: lineTo() and print() start
 * where the call before them ended. The image only ever grows, while the inner size says how much
 * of it counts. Clearing goes through fillBack(), which lays the background picture over the back
 * colour.
 */
#include "platform/PictureCanvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "platform/Printer.h"
#include "platform/Twips.h"

namespace vok {
namespace {

// 96 dots to the inch, so that a font's points give the screen's pixels.
constexpr int kDotsPerMetre = 3780;

// Maps a system colour index to the palette role nearest to it and sets group as well, which the
// caller needs for the lookup: grey text is the ordinary text role in the Disabled group, the
// others are Active. Unlisted indexes give the window colour.
QPalette::ColorRole roleOf(uint32_t index, QPalette::ColorGroup& group) {
  group = QPalette::Active;
  switch (index) {
    case 0x00: return QPalette::Button;           // scroll bar
    case 0x01: return QPalette::Window;           // desktop
    case 0x02: return QPalette::Highlight;        // active caption
    case 0x03: return QPalette::Mid;              // inactive caption
    case 0x04: return QPalette::Window;           // menu
    case 0x05: return QPalette::Base;             // window
    case 0x06: return QPalette::Shadow;           // window frame
    case 0x07: return QPalette::WindowText;       // menu text
    case 0x08: return QPalette::Text;             // window text
    case 0x09: return QPalette::HighlightedText;  // caption text
    case 0x0A:
    case 0x0B: return QPalette::Window;  // borders
    case 0x0C: return QPalette::Dark;    // application workspace
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x0F: return QPalette::Button;  // button face
    case 0x10: return QPalette::Dark;    // button shadow
    case 0x11: group = QPalette::Disabled; return QPalette::Text;  // grey text
    case 0x12: return QPalette::ButtonText;
    case 0x13: return QPalette::WindowText;  // inactive caption text
    case 0x14: return QPalette::Light;       // button highlight
    case 0x15: return QPalette::Shadow;      // 3-D dark shadow
    case 0x16: return QPalette::Midlight;    // 3-D light
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    default: return QPalette::Window;
  }
}

int toPx(double tw) { return static_cast<int>(std::lround(tw / kTwipsPerPixel)); }

Qt::PenStyle penStyle(LineStyle s) {
  switch (s) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::DashDot: return Qt::DashDotLine;
    case LineStyle::Solid: break;
  }
  return Qt::SolidLine;
}

}  // namespace

// With the top bit set, the low byte is a system colour index: 0x8000000F is the button face.
// Otherwise red is the lowest byte, then green, then blue, so 255 is pure red and 0xFF0000 pure
// blue.
QColor colorOf(uint32_t number, const QPalette& pal) {
  if (number & 0x80000000u) {
    QPalette::ColorGroup g;
    const QPalette::ColorRole r = roleOf(number & 0xFFu, g);
    return pal.color(g, r);
  }
  return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

QColor colorOf(uint32_t number) {
  if (!(number & 0x80000000u)) return colorOf(number, QPalette());
  // The application's palette exists only with a GUI application; without one a default palette
  // serves.
  return colorOf(number, qGuiApp ? QGuiApplication::palette() : QPalette());
}

// The inverse of colorOf() for plain colours, with alpha dropped: red 255, green 128, blue 0 gives
// 255 + 128 * 256 = 33023.
uint32_t colorNumber(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

PictureCanvas::PictureCanvas(int widthTw, int heightTw, int borderPx) : border_(borderPx) {
  // The image is still null here, so this call creates it whatever the size. The repaintNeeded()
  // it makes does not reach a derived class, which is not built yet.
  setInnerPx(toPx(widthTw), toPx(heightTw));
  image_.fill(colorOf(back_));
}

PictureCanvas::~PictureCanvas() = default;

double PictureCanvas::scaleWidth() const { return pxToTwips(innerW_); }
double PictureCanvas::scaleHeight() const { return pxToTwips(innerH_); }
double PictureCanvas::outerWidth() const { return pxToTwips(innerW_ + 2 * border_); }
double PictureCanvas::outerHeight() const { return pxToTwips(innerH_ + 2 * border_); }

void PictureCanvas::setOuterSize(double widthTw, double heightTw) {
  // The outer size is rounded to pixels before the border is taken off; a size smaller than the
  // border gives an empty inside, not a negative one.
  setInnerPx(std::max(0, toPx(widthTw) - 2 * border_), std::max(0, toPx(heightTw) - 2 * border_));
}

void PictureCanvas::setInnerPx(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == innerW_ && h == innerH_ && !image_.isNull()) return;
  innerW_ = w;
  innerH_ = h;
  // The image is never made smaller, so a drawing survives shrinking and enlarging again: a 100 by
  // 50 image set to 60 by 80 becomes 100 by 80. The least is one pixel each way, because a QImage
  // without area is null and cannot be painted on.
  const int iw = std::max({1, w, image_.isNull() ? 0 : image_.width()});
  const int ih = std::max({1, h, image_.isNull() ? 0 : image_.height()});
  if (image_.isNull() || iw > image_.width() || ih > image_.height()) {
    QImage grown(iw, ih, QImage::Format_RGB32);
    // Qt turns points into pixels by the density of the device: at 96 dots to the inch a 9 point
    // font is 12 pixels high, whatever the screen's own density.
    grown.setDotsPerMeterX(kDotsPerMetre);
    grown.setDotsPerMeterY(kDotsPerMetre);
    grown.fill(colorOf(back_));
    if (!image_.isNull()) {
      QPainter pt(&grown);
      pt.drawImage(0, 0, image_);
    }
    image_ = grown;
  }
  innerSizeChanged();
  repaintNeeded();
}

QPoint PictureCanvas::toPixel(double x, double y) const { return {toPx(x - scaleLeft_), toPx(y - scaleTop_)}; }

// Gives the scale position that toPixel() turns back into the same pixel.
QPointF PictureCanvas::fromPixel(QPoint px) const {
  return {scaleLeft_ + pxToTwips(px.x()), scaleTop_ + pxToTwips(px.y())};
}

QFont PictureCanvas::qfont() const {
  QFont f(printFace(fontName_));
  // Qt accepts only point sizes above zero, so an unset or negative size becomes 9.
  f.setPointSizeF(fontSize_ > 0 ? fontSize_ : 9);
  f.setBold(bold_);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Takes a copy of the pen, fill and font as they stand now, so that later changes leave the log
// alone. Position, radius and text are for the caller to fill in.
PictureCall PictureCanvas::callOf(PictureCall::Kind k, uint32_t color) const {
  PictureCall c;
  c.kind = k;
  c.color = color;
  c.fillColor = fillColor_;
  c.fill = fillStyle_;
  c.width = width_;
  c.style = style_;
  c.pen = pen_;
  c.fontName = fontName_;
  c.fontSize = fontSize_;
  c.bold = bold_;
  return c;
}

void PictureCanvas::record(PictureCall c) const {
  if (log_) log_->push_back(std::move(c));
}

void PictureCanvas::recordSpan(PictureCall c, QPointF from, QPointF to) {
  c.from = from;
  c.to = to;
  record(std::move(c));
  // The end becomes the current point, which chains calls: after line(0, 0, 1500, 1500),
  // lineTo(3000, 0) starts at 1500, 1500.
  moveTo(to.x(), to.y());
  repaintNeeded();
}

namespace {
// A painter on the image with the canvas's pen: aliased, in the pen mode.
void preparePainter(QPainter& pt, const QColor& color, int width, LineStyle style, PenMode mode) {
  pt.setRenderHint(QPainter::Antialiasing, false);
  pt.setRenderHint(QPainter::TextAntialiasing, false);
  // In this mode drawing the same shape twice restores what was there. With a black pen a channel
  // of 0xFF becomes 0x00 the first time and 0xFF again the second; a white pen changes nothing.
  if (mode == PenMode::NotXor) pt.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  QPen pen(color, width, penStyle(style), Qt::SquareCap, Qt::MiterJoin);
  if (width <= 1) pen.setWidth(0);  // cosmetic: exactly one pixel
  pt.setPen(pen);
  pt.setBrush(Qt::NoBrush);
}
}  // namespace

void PictureCanvas::fillBack() {
  image_.fill(colorOf(back_));
  if (!picture_.isNull()) {
    QPainter pt(&image_);
    pt.drawImage(0, 0, picture_);
  }
}

// Erases the drawing as cls() does, but leaves the current point where it is and writes nothing to
// the log.
void PictureCanvas::setBackColor(uint32_t c) {
  back_ = c;
  fillBack();
  repaintNeeded();
}

void PictureCanvas::cls() {
  fillBack();
  curX_ = curY_ = 0;
  record(callOf(PictureCall::Kind::Clear, back_));
  repaintNeeded();
}

void PictureCanvas::line(double x1, double y1, double x2, double y2, std::optional<uint32_t> color) {
  const uint32_t c = color.value_or(fore_);
  {
    // The painter ends with this block, before the repaint is asked for, so nothing reads the
    // image while it is being painted on.
    QPainter pt(&image_);
    preparePainter(pt, colorOf(c), width_, style_, pen_);
    const QPoint a = toPixel(x1, y1), b = toPixel(x2, y2);
    // A line too short to leave its pixel is still drawn, as a point.
    if (a == b)
      pt.drawPoint(a);
    else
      pt.drawLine(a, b);
  }
  recordSpan(callOf(PictureCall::Kind::Line, c), {x1, y1}, {x2, y2});
}

void PictureCanvas::lineTo(double x, double y, std::optional<uint32_t> color) { line(curX_, curY_, x, y, color); }

void PictureCanvas::drawRect(double x1, double y1, double x2, double y2, uint32_t outline, bool fill,
                             uint32_t inside) {
  QPainter pt(&image_);
  preparePainter(pt, colorOf(outline), width_, style_, pen_);
  const QRect r = QRect(toPixel(x1, y1), toPixel(x2, y2)).normalized();
  if (fill) {
    // The inside first, then the outline over it; in the not-XOR pen the
    // outline's pixels would otherwise be toggled twice.
    const QRect in = r.adjusted(1, 1, -1, -1);
    // A rectangle less than three pixels wide or high has no inside, only an outline.
    if (in.isValid()) {
      pt.save();
      pt.setPen(Qt::NoPen);
      pt.setBrush(colorOf(inside));
      pt.drawRect(in);
      pt.restore();
    }
  }
  // Qt's outline reaches one pixel past the width it is given, hence the shrinking by one: corners
  // at pixels 2 and 5 make a width of 4, cut to 3, and the outline lies on 2 and 5. With a width
  // or height of 1 nothing would be left after the cut, so a line is drawn instead.
  if (r.width() == 1 || r.height() == 1)
    pt.drawLine(r.topLeft(), r.bottomRight());
  else
    pt.drawRect(r.adjusted(0, 0, -1, -1));
}

void PictureCanvas::box(double x1, double y1, double x2, double y2, std::optional<uint32_t> color) {
  const uint32_t c = color.value_or(fore_);
  drawRect(x1, y1, x2, y2, c, fillStyle_ == FillStyle::Solid, fillColor_);
  recordSpan(callOf(PictureCall::Kind::Box, c), {x1, y1}, {x2, y2});
}

void PictureCanvas::filledBox(double x1, double y1, double x2, double y2, std::optional<uint32_t> color) {
  const uint32_t c = color.value_or(fore_);
  drawRect(x1, y1, x2, y2, c, true, c);
  PictureCall call = callOf(PictureCall::Kind::FilledBox, c);
  // callOf() copied the canvas's own fill settings, which this call ignores; the log has to show
  // the fill really used.
  call.fill = FillStyle::Solid;
  call.fillColor = c;
  recordSpan(call, {x1, y1}, {x2, y2});
}

void PictureCanvas::circle(double x, double y, double radius, std::optional<uint32_t> color) {
  const uint32_t c = color.value_or(fore_);
  {
    QPainter pt(&image_);
    preparePainter(pt, colorOf(c), width_, style_, pen_);
    if (fillStyle_ == FillStyle::Solid) pt.setBrush(colorOf(fillColor_));
    // A negative radius is drawn as zero, while the log keeps the value as given.
    const int r = std::max(0, toPx(radius));
    pt.drawEllipse(toPixel(x, y), r, r);
  }
  PictureCall call = callOf(PictureCall::Kind::Circle, c);
  call.from = {x, y};
  call.radius = radius;
  record(call);
  moveTo(x, y);
  repaintNeeded();
}

void PictureCanvas::pset(double x, double y, std::optional<uint32_t> color) {
  const uint32_t c = color.value_or(fore_);
  {
    QPainter pt(&image_);
    // The point is one solid pixel whatever line width and style are set; only the pen mode
    // applies.
    preparePainter(pt, colorOf(c), 1, LineStyle::Solid, pen_);
    pt.drawPoint(toPixel(x, y));
  }
  PictureCall call = callOf(PictureCall::Kind::Point, c);
  call.from = {x, y};
  record(call);
  moveTo(x, y);
  repaintNeeded();
}

int64_t PictureCanvas::point(double x, double y) const {
  const QPoint px = toPixel(x, y);
  // The image may reach beyond the inner size, so the test is against the inner size. A colour
  // takes 24 bits, so -1 cannot be mistaken for one.
  if (px.x() < 0 || px.y() < 0 || px.x() >= innerW_ || px.y() >= innerH_) return -1;
  return colorNumber(image_.pixelColor(px));
}

// Writes from the current point, which is the top left corner of the first line; lines after a
// break start at the scale's left edge. Without lineEnd the current point ends up behind the last
// line's text, so the next print() continues there; with it, at the left edge one line lower. The
// pen mode has no effect on text.
void PictureCanvas::print(const QString& text, bool lineEnd) {
  PictureCall call = callOf(PictureCall::Kind::Text, fore_);
  call.from = {curX_, curY_};
  call.text = text;
  const QFont f = qfont();
  const QFontMetricsF fm(f, &image_);
  // An empty text counts as one line, so this is the height of a single line.
  const double lineTw = textHeight(QString());
  const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  {
    QPainter pt(&image_);
    pt.setRenderHint(QPainter::TextAntialiasing, false);
    pt.setFont(f);
    pt.setPen(colorOf(fore_));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) {
        curX_ = scaleLeft_;
        curY_ += lineTw;
      }
      const QPoint at = toPixel(curX_, curY_);
      // drawText() takes the baseline, so the ascent is added to get from the top of the line to
      // it.
      pt.drawText(QPointF(at.x(), at.y() + fm.ascent()), lines[i]);
      if (i + 1 == lines.size()) curX_ += textWidth(lines[i]);
    }
  }
  if (lineEnd) {
    curX_ = scaleLeft_;
    curY_ += lineTw;
  }
  call.to = {curX_, curY_};
  record(call);
  repaintNeeded();
}

double PictureCanvas::textWidth(const QString& text) const {
  const QFontMetricsF fm(qfont(), &image_);
  double w = 0;
  for (const QString& l : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
    w = std::max(w, fm.horizontalAdvance(l));
  // The widest line counts, rounded to whole pixels before the change to twips, so that text
  // printed in pieces advances by whole pixels.
  return std::round(w) * kTwipsPerPixel;
}

double PictureCanvas::textHeight(const QString& text) const {
  const QFontMetricsF fm(qfont(), &image_);
  // Each break adds a line, a trailing one too: "a" followed by a break is two lines high.
  const auto lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(u'\n') + 1;
  return std::round(fm.height()) * kTwipsPerPixel * static_cast<double>(lines);
}

// Replaces the whole drawing, and keeps the picture so that cls() and setBackColor() put it back
// under what is drawn next. It is drawn unscaled from the top left corner.
void PictureCanvas::setPicture(const QImage& picture) {
  picture_ = picture;
  fillBack();
  PictureCall call = callOf(PictureCall::Kind::Picture, back_);
  call.to = QPointF(pxToTwips(picture.width()), pxToTwips(picture.height()));
  record(call);
  repaintNeeded();
}

// Only forgets the picture: its pixels stay in the image until the next cls(), setBackColor() or
// setPicture().
void PictureCanvas::clearPicture() {
  picture_ = QImage();
  PictureCall call = callOf(PictureCall::Kind::Picture, back_);
  call.text = QStringLiteral("cleared");
  record(call);
}

QImage PictureCanvas::image() const {
  return image_.copy(0, 0, innerW_, innerH_).convertToFormat(QImage::Format_RGB32);
}

RecordingPicture::RecordingPicture(int widthTw, int heightTw, int borderPx)
    : PictureCanvas(widthTw, heightTw, borderPx) {
  // The log can be attached only here, because the base class is built before calls exists.
  setLog(&calls);
}

std::vector<PictureCall> RecordingPicture::callsOf(PictureCall::Kind k) const {
  std::vector<PictureCall> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [k](const PictureCall& c) { return c.kind == k; });
  return out;
}

QStringList RecordingPicture::texts() const {
  QStringList out;
  for (const PictureCall& c : calls)
    if (c.kind == PictureCall::Kind::Text) out << c.text;
  return out;
}

// Writes the image as a BMP into bytes, whose old content is dropped first, so a null image leaves
// them empty. For the space reserved, a row 5 pixels wide takes 15 bytes, padded to 16; ten such
// rows make 54 + 160 = 214.
bool pictureBytes(const QImage& image, QByteArray& bytes) {
  bytes.clear();
  if (image.isNull()) return false;
  // Room for the whole picture (rows of 24-bit pixels padded to four
  // bytes, after the headers) at once: grown as written, a large picture
  // was copied again at every growth.
  bytes.reserve(54 + qsizetype{image.height()} * ((qsizetype{image.width()} * 3 + 3) & ~qsizetype{3}));
  QBuffer out(&bytes);
  return out.open(QIODevice::WriteOnly) && image.save(&out, "BMP");
}

}  // namespace vok
