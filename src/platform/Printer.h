#pragma once
// The printer: one document for the whole program, opened by the first
// output and kept until it is ended or killed, so that a print may leave
// its sheet open for the next one. Positions are measured from the top left
// corner of the printable area, in twips (1440 to the inch) or millimetres;
// text is printed with the top left of its line at the current position.
// A line that would reach past the bottom of the page continues on a new
// page; a new page takes effect only when something is printed after it, so
// a new page just before the end adds no sheet.
//
// Behind the printer sits a back end: the system's default printer (CUPS),
// a PDF file, or the recording back end of the tests.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/WholeFile.h"

namespace vok {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerMm = 1440.0 / 25.4;

enum class PrintScale { Twips, Millimetres };

// A font as the program names it ("ＭＳ ゴシック") with the installed face
// that prints it ("IPAGothic").
struct PrintFont {
  QString name = QStringLiteral("ＭＳ 明朝");
  QString face;  // filled by the printer from the name
  double size = 10;  // points
  bool bold = false, italic = false, strikethrough = false;
  QFont toQFont() const;
};

// The installed face that prints a font name of the program. Known names
// come from one table; "@" (vertical) faces print upright as their plain
// face; an installed family prints as itself; anything else as the nearest
// IPA face (明朝 names as Mincho, the rest as Gothic; proportional where the
// name says so).
QString printFace(const QString& fontName);
// The font names the program's print windows offer, in the table's order,
// followed by the installed families.
QStringList printFontNames();

class PrintBackend {
 public:
  virtual ~PrintBackend();
  // Empty when the back end can print; otherwise why it cannot.
  virtual QString unavailable() const = 0;
  // The printable area in twips.
  virtual QSizeF pageTwips() const = 0;
  // Starts a document on its first page.
  virtual bool begin() = 0;
  virtual bool newPage() = 0;
  // One line of text, the top left of its line at pos (twips).
  virtual bool text(QPointF pos, const QString& text, const PrintFont& font) = 0;
  virtual bool line(QPointF from, QPointF to) = 0;
  virtual bool image(const QRectF& twips, const QImage& image) = 0;
  // Finishes the document: the sheets go out, the file is written.
  virtual bool end() = 0;
  // Drops the document: nothing goes out, no file is left.
  virtual void kill() = 0;
  // What went wrong in the last call that answered false.
  virtual QString error() const = 0;
  // What became of the file the document goes into, when writing it failed
  // (its cause and the way on, in the user's words); "" when the failure
  // was the printer's own, or there is no file.
  virtual QString fileFailure() const { return {}; }
};

// The margin a PDF page keeps on every side, in points: the printable area
// an A4 office laser printer commonly reports (1/6 inch, 4.23 mm), so that a
// PDF looks as the sheet from such a printer does.
constexpr double kPdfMarginPt = 12;

// QPrinter: to the default printer of the system (CUPS) when pdfPath is
// empty, else to that PDF file (A4, printable inside kPdfMarginPt). Either
// way positions start at the top left of the printable area. The file is
// written whole through makeFile (the program's one writer of files,
// platform/WholeFile.h) and takes its name only when the document ends,
// flushed, replacing the file of an earlier document as every writer
// replaces a file; a failure leaves that file as it was.
std::shared_ptr<PrintBackend> makeQtPrintBackend(const QString& pdfPath, WholeFileMaker makeFile);
// The back end the program prints to: the PDF file named by the environment
// variable VOK_PRINT_PDF when it is set, else the default printer.
std::shared_ptr<PrintBackend> systemPrintBackend(WholeFileMaker makeFile);

class Printer {
 public:
  // A null back end is no printer at all.
  explicit Printer(std::shared_ptr<PrintBackend> backend);
  ~Printer();  // the program's end ends an open document
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Whether there is a printer to print on; ask before printing anything.
  bool available() const;
  QString unavailableReason() const;

  // Font of the text printed from now on.
  void setFontName(const QString& name);
  void setFontSize(double points);
  void setFontBold(bool on) { font_.bold = on; }
  void setFontItalic(bool on) { font_.italic = on; }
  void setFontStrikethru(bool on) { font_.strikethrough = on; }
  const PrintFont& font() const { return font_; }
  QString fontName() const { return font_.name; }
  double fontSize() const { return font_.size; }

  // The unit of positions, sizes and text measures.
  void setScaleMode(PrintScale s) { scale_ = s; }
  PrintScale scaleMode() const { return scale_; }
  // The print quality value of the desktop printer (-4 high); the back ends
  // always print at high resolution.
  void setPrintQuality(int q) { quality_ = q; }
  int printQuality() const { return quality_; }

  double currentX() const { return fromTwips(x_); }
  double currentY() const { return fromTwips(y_); }
  void setCurrentX(double v) { x_ = toTwips(v); }
  void setCurrentY(double v) { y_ = toTwips(v); }
  // Width of the longest line of text, and height of its lines, in the
  // current font and scale.
  double textWidth(const QString& text) const;
  double textHeight(const QString& text) const;
  // The printable area in the current scale.
  double scaleWidth() const;
  double scaleHeight() const;

  // Prints text at the current position. With a line end the position goes
  // to the start of the next line; without it, to the end of the text. Line
  // ends inside the text start new lines at the left edge. False when the
  // printer failed (see failed()).
  bool print(const QString& text, bool lineEnd = true);
  // A line between two points; the position moves to its end.
  bool line(double x1, double y1, double x2, double y2);
  // A picture stretched over the rectangle (left, top, width, height).
  bool paintPicture(const QImage& image, double x, double y, double w, double h);
  // The next output starts a new page (twice in a row is once).
  bool newPage();
  // Ends the document: what it holds goes to the printer. True when nothing
  // was open. False when the printer failed during the document: the
  // document was killed and nothing more of it goes out.
  bool endDoc();
  // Drops the open document: nothing of it goes out.
  void killDoc();

  // A document is open (something was output since the last end or kill).
  bool documentOpen() const { return open_; }
  // The printer failed during the open document: the document has been
  // killed, and output does nothing until endDoc() or killDoc().
  bool failed() const { return failed_; }
  QString lastError() const { return error_; }
  // What became of the PDF file of the last document that failed, in the
  // user's words ("" when the failure was the printer's own).
  QString fileFailure() const { return fileFailure_; }

  PrintBackend* backend() const { return backend_.get(); }

 private:
  double toTwips(double v) const { return scale_ == PrintScale::Millimetres ? v * kTwipsPerMm : v; }
  double fromTwips(double v) const { return scale_ == PrintScale::Millimetres ? v / kTwipsPerMm : v; }
  double lineHeightTwips() const;
  // Opens the document on the back end and applies a pending new page.
  bool ink();
  bool fail(const QString& what);
  void reset();

  std::shared_ptr<PrintBackend> backend_;
  PrintFont font_;
  PrintScale scale_ = PrintScale::Twips;
  int quality_ = 0;
  double x_ = 0, y_ = 0;  // twips
  bool open_ = false, started_ = false, pendingPage_ = false, failed_ = false;
  QString error_, fileFailure_;
};

// The back end of the tests: keeps what each document holds.
class RecordingPrintBackend : public PrintBackend {
 public:
  struct Item {
    enum class Kind { Text, Line, Image } kind = Kind::Text;
    int page = 0;  // from 0
    QPointF pos, to;  // twips; to: a line's end, an image's far corner
    QString text;
    PrintFont font;
    QImage image;  // an image's picture
  };
  struct Document {
    std::vector<Item> items;
    int pages = 1;
    bool ended = false, killed = false;
    // The texts in order, and those of one page.
    QStringList texts() const;
    QStringList texts(int page) const;
  };

  QString unavailable() const override { return unavailableText; }
  QSizeF pageTwips() const override { return page; }
  bool begin() override;
  bool newPage() override;
  bool text(QPointF pos, const QString& text, const PrintFont& font) override;
  bool line(QPointF from, QPointF to) override;
  bool image(const QRectF& twips, const QImage& image) override;
  bool end() override;
  void kill() override;
  QString error() const override { return errorText; }

  // Settings of the test.
  QSizeF page{11906, 16838};  // A4, the whole sheet
  QString unavailableText;
  int failAtCall = -1;  // the call with this number (from 0) fails
  int calls = 0;

  std::vector<Document> docs;  // begun documents, the current one last
  // Documents that went out (ended, not killed).
  std::vector<const Document*> printed() const;
  QString errorText;

 private:
  bool step();
};

}  // namespace vok
