#pragma once
// The drawing surface of the graphs: a kept image drawn in twips, y down.
//
// PictureCanvas is the target every graph draws on; drawing code takes a
// PictureCanvas& so that it runs the same on the window's PictureBox (the
// widget, PictureBox.h) and on a RecordingPicture in a test.
//
//   void drawAxes(PictureCanvas& pic, const GraphSettings& g);  // a graph's drawing
//   drawAxes(*window->Picture1, g);  // on the window
//   RecordingPicture rec(6930, 3612); drawAxes(rec, g);  // in a test: rec.calls
//
// Coordinates: twips, 15 to a pixel, taken to the nearest pixel. The scale
// offsets name the coordinate of the inner left and top edges (scaleLeft
// 300 puts x = 300 at the first pixel column); a series scrolls by moving
// scaleLeft. Sizes come inner (the drawing area, scaleWidth/scaleHeight) and
// outer (with the border, outerWidth/outerHeight).
//
// Colours are numbers: red + 256 x green + 65536 x blue; 0x800000NN is the
// desktop's system colour NN (0x8000000F button face, 0x80000005 window,
// 0x80000008 window text), taken from the palette when drawn.
//
// What is drawn stays in the image: it survives covering, hiding and
// resizing, and is what is saved (always BMP), printed and copied into a
// thumbnail. Nothing is anti-aliased: a region closed by a line stays closed
// for a flood fill, and a saved picture holds only the colours drawn.
//
// The state follows the usual picture box: foreground colour (lines and text
// without a colour of their own), fill colour and fill style (boxes and
// circles drawn without "filled"), line width in pixels, line style, pen
// (copy or not-XOR: a not-XOR line drawn twice leaves the image as it was),
// font, and the current position (CurrentX/CurrentY), which lines and text
// move on.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QPalette;

namespace vok {

// Colour numbers of the desktop's system colours.
namespace SysColor {
constexpr uint32_t Window = 0x80000005;
constexpr uint32_t WindowText = 0x80000008;
constexpr uint32_t ButtonFace = 0x8000000F;
constexpr uint32_t ButtonText = 0x80000012;
constexpr uint32_t Highlight = 0x8000000D;
}  // namespace SysColor

// A colour number as a QColor; system colours from the application's
// palette (or pal when given).
QColor colorOf(uint32_t number);
QColor colorOf(uint32_t number, const QPalette& pal);
// The number of a plain colour.
uint32_t colorNumber(const QColor& c);

enum class FillStyle { Solid, Transparent };
enum class LineStyle { Solid, Dash, Dot, DashDot };
enum class PenMode { Copy, NotXor };

// One drawing call as a recording keeps it: coordinates in the caller's
// twips (the scale in force), colours as numbers.
struct PictureCall {
  enum class Kind {
    Clear,
    Line,       // from-to
    Box,        // outline in colour, fill by fillStyle/fillColor
    FilledBox,  // outline and fill in colour
    Circle,     // centre from, radius
    Point,      // from
    Text,       // at from; to is the position after it
    Picture,    // background picture set (text: "" or "cleared")
  } kind = Kind::Line;
  QPointF from, to;
  double radius = 0;
  uint32_t color = 0, fillColor = 0;
  FillStyle fill = FillStyle::Transparent;
  int width = 1;
  LineStyle style = LineStyle::Solid;
  PenMode pen = PenMode::Copy;
  QString text;
  QString fontName;
  double fontSize = 0;
  bool bold = false;
};

class PictureCanvas {
 public:
  // widthTw, heightTw: the inner size in twips; borderPx: the border on each
  // side (2 for the framed box of the windows, 0 for a bare canvas).
  PictureCanvas(int widthTw, int heightTw, int borderPx = 0);
  virtual ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  // --- size and scale (twips) ---
  // Inner size: the drawing area.
  double scaleWidth() const;
  double scaleHeight() const;
  // Outer size, border included (a picture box's Width and Height).
  double outerWidth() const;
  double outerHeight() const;
  int borderPx() const { return border_; }
  // Sets the outer size; the image keeps what is drawn (see setInnerPx).
  virtual void setOuterSize(double widthTw, double heightTw);
  double scaleLeft() const { return scaleLeft_; }
  double scaleTop() const { return scaleTop_; }
  void setScaleLeft(double tw) { scaleLeft_ = tw; }
  void setScaleTop(double tw) { scaleTop_ = tw; }

  // --- drawing state ---
  uint32_t backColor() const { return back_; }
  // A new back colour clears the image to it (the background picture stays
  // over it), as a picture box does.
  void setBackColor(uint32_t c);
  uint32_t foreColor() const { return fore_; }
  void setForeColor(uint32_t c) { fore_ = c; }
  uint32_t fillColor() const { return fillColor_; }
  void setFillColor(uint32_t c) { fillColor_ = c; }
  FillStyle fillStyle() const { return fillStyle_; }
  void setFillStyle(FillStyle s) { fillStyle_ = s; }
  int drawWidth() const { return width_; }  // pixels
  void setDrawWidth(int px) { width_ = px < 1 ? 1 : px; }
  LineStyle drawStyle() const { return style_; }
  void setDrawStyle(LineStyle s) { style_ = s; }
  PenMode drawMode() const { return pen_; }
  void setDrawMode(PenMode m) { pen_ = m; }

  QString fontName() const { return fontName_; }
  double fontSize() const { return fontSize_; }
  bool fontBold() const { return bold_; }
  void setFontName(const QString& name) { fontName_ = name; }
  void setFontSize(double points) { fontSize_ = points; }
  void setFontBold(bool on) { bold_ = on; }

  double currentX() const { return curX_; }
  double currentY() const { return curY_; }
  void setCurrentX(double x) { curX_ = x; }
  void setCurrentY(double y) { curY_ = y; }
  void moveTo(double x, double y) { curX_ = x, curY_ = y; }

  // --- drawing (twips in the scale in force) ---
  // Fills the image with the back colour, draws the background picture
  // over it, and puts the current position at (0, 0).
  void cls();
  // A line; without a colour in the foreground colour. The current
  // position moves to its end.
  void line(double x1, double y1, double x2, double y2, std::optional<uint32_t> color = {});
  // A line from the current position.
  void lineTo(double x, double y, std::optional<uint32_t> color = {});
  // A box between two corners: outline in the colour (foreground without
  // one), inside by the fill style and fill colour.
  void box(double x1, double y1, double x2, double y2, std::optional<uint32_t> color = {});
  // A box with outline and inside in the colour.
  void filledBox(double x1, double y1, double x2, double y2, std::optional<uint32_t> color = {});
  // A circle: radius in twips, outline in the colour, inside by the fill
  // style and fill colour. The current position moves to its centre.
  void circle(double x, double y, double radius, std::optional<uint32_t> color = {});
  // One pixel; the current position moves there.
  void pset(double x, double y, std::optional<uint32_t> color = {});
  // The colour number of the pixel at the point (-1 outside the image).
  int64_t point(double x, double y) const;
  // Text at the current position (its top left), in the foreground colour
  // and the font; line ends inside it start new lines at the left edge.
  // With lineEnd the position goes to the left edge one line down, else to
  // the end of the text on its line.
  void print(const QString& text, bool lineEnd = true);
  // Extent of text in the font: the longest line, and the lines' height.
  double textWidth(const QString& text) const;
  double textHeight(const QString& text) const;

  // --- the image ---
  // The background picture: shown under the drawing, kept by cls(). Setting
  // it replaces what is drawn with the picture (at the top left, on the back
  // colour); clearing it leaves the image as it is, and later clears show
  // the back colour only.
  void setPicture(const QImage& picture);
  void clearPicture();
  const QImage& picture() const { return picture_; }
  // A copy of what the box shows (inner size): for saving, printing,
  // thumbnails and background pictures.
  QImage image() const;
  // The kept image itself, for work in place (a flood fill); it may be
  // larger than the box, which shows its top left part. Call changed()
  // after the work.
  QImage& surface() { return image_; }
  // Pixel of a point in the scale in force (nearest pixel).
  QPoint toPixel(double x, double y) const;
  // The point of a pixel of the inner area, in the scale.
  QPointF fromPixel(QPoint px) const;
  // The image changed in place: shown again.
  void changed() { repaintNeeded(); }

  // Keeps every drawing call in log as well (a test's recording); nullptr
  // stops. The log must outlive the canvas or be detached first.
  void setLog(std::vector<PictureCall>* log) { log_ = log; }

 protected:
  // The inner size in pixels; the image grows to it and never shrinks, so
  // a box made smaller and then larger again shows its drawing whole.
  void setInnerPx(int w, int h);
  int innerWidthPx() const { return innerW_; }
  int innerHeightPx() const { return innerH_; }
  // The widget shows the image again.
  virtual void repaintNeeded() {}
  virtual void innerSizeChanged() {}

 private:
  QFont qfont() const;
  void fillBack();
  void record(PictureCall c) const;
  // A call from one point to another: kept, and the position moves on.
  void recordSpan(PictureCall c, QPointF from, QPointF to);
  PictureCall callOf(PictureCall::Kind k, uint32_t color) const;
  void drawRect(double x1, double y1, double x2, double y2, uint32_t outline, bool fill, uint32_t inside);

  QImage image_;
  QImage picture_;
  int innerW_ = 0, innerH_ = 0, border_ = 0;
  double scaleLeft_ = 0, scaleTop_ = 0;
  uint32_t back_ = SysColor::ButtonFace, fore_ = SysColor::ButtonText, fillColor_ = 0;
  FillStyle fillStyle_ = FillStyle::Transparent;
  int width_ = 1;
  LineStyle style_ = LineStyle::Solid;
  PenMode pen_ = PenMode::Copy;
  QString fontName_ = QStringLiteral("ＭＳ Ｐゴシック");
  double fontSize_ = 9;
  bool bold_ = false;
  double curX_ = 0, curY_ = 0;
  std::vector<PictureCall>* log_ = nullptr;
};

// A canvas without a window, keeping every call: what tests of drawing code
// read. The image is drawn too, for the tests where pixels are the point.
class RecordingPicture : public PictureCanvas {
 public:
  RecordingPicture(int widthTw, int heightTw, int borderPx = 0);
  std::vector<PictureCall> calls;
  // The calls of one kind, in order.
  std::vector<PictureCall> callsOf(PictureCall::Kind k) const;
  // The texts printed, in order.
  QStringList texts() const;
};

// The bytes of an image as a BMP file (the file is then written whole,
// store/Rewrite.h, writeWholeFile). False when the image cannot be encoded.
bool pictureBytes(const QImage& image, QByteArray& bytes);

}  // namespace vok
