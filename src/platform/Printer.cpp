#include "platform/Printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cstdio>

namespace vok {

namespace {

struct FaceRow {
  const char* name;  // UTF-8
  const char* face;
};

// The print windows' font names and the installed IPA faces that stand in
// for them. Fixed-pitch names keep fixed-pitch faces, so that lists ruled
// with characters line up; proportional ("P") names take proportional ones.
const FaceRow kFaces[] = {
    {"MS PRゴシック", "IPAPGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"HGPｺﾞｼｯｸE", "IPAPGothic"},
    {"HGP創英角ｺﾞｼｯｸUB", "IPAPGothic"},
    {"HGP創英角ﾎﾟｯﾌﾟ体", "IPAPGothic"},
    {"HGSｺﾞｼｯｸE", "IPAPGothic"},
    {"HG丸ｺﾞｼｯｸM-PRO", "IPAPGothic"},
    {"HG正楷書体-PRO", "IPAPMincho"},
    {"HG創英角ｺﾞｼｯｸUB", "IPAGothic"},
    {"HG創英角ﾎﾟｯﾌﾟ体", "IPAGothic"},
    {"標準明朝", "IPAMincho"},
};

// A device of 1440 dots per inch: font metrics on it are in twips.
const QImage& twipsDevice() {
  static const QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(kTwipsPerInch / 0.0254 + 0.5);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return img;
}

QStringList splitLines(const QString& text) {
  static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n"));
  return text.split(ends);
}

}  // namespace

QString printFace(const QString& fontName) {
  QString name = fontName;
  if (name.startsWith(u'@')) name = name.mid(1);  // vertical faces print upright
  for (const FaceRow& r : kFaces)
    if (name == QString::fromUtf8(r.name)) return QString::fromLatin1(r.face);
  if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
  const bool proportional = name.contains(u'P') || name.contains(QStringLiteral("Ｐ"));
  const bool mincho = name.contains(QStringLiteral("明朝")) || name.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) ||
                      name.contains(QStringLiteral("楷書"));
  if (mincho) return proportional ? QStringLiteral("IPAPMincho") : QStringLiteral("IPAMincho");
  return proportional ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic");
}

QStringList printFontNames() {
  QStringList names;
  for (const FaceRow& r : kFaces) names << QString::fromUtf8(r.name);
  for (const char* v : {"@ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝", "@ＭＳ ゴシック", "@ＭＳ 明朝"}) names << QString::fromUtf8(v);
  for (const QString& f : QFontDatabase::families())
    if (!names.contains(f)) names << f;
  return names;
}

QFont PrintFont::toQFont() const {
  QFont f(face.isEmpty() ? printFace(name) : face);
  f.setPointSizeF(size > 0 ? size : 1);
  f.setBold(bold);
  f.setItalic(italic);
  f.setStrikeOut(strikethrough);
  // Measured and printed alike at any resolution; no kerning, so that
  // character-ruled columns stay in line.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

PrintBackend::~PrintBackend() = default;

// ---- Printer ----

Printer::Printer(std::shared_ptr<PrintBackend> backend) : backend_(std::move(backend)) {
  font_.face = printFace(font_.name);
}

Printer::~Printer() { endDoc(); }

bool Printer::available() const { return unavailableReason().isEmpty(); }

QString Printer::unavailableReason() const {
  if (!backend_) return QStringLiteral("プリンタがありません");
  return backend_->unavailable();
}

void Printer::setFontName(const QString& name) {
  font_.name = name;
  font_.face = printFace(name);
}

void Printer::setFontSize(double points) {
  if (points > 0) font_.size = points;
}

double Printer::lineHeightTwips() const {
  return QFontMetricsF(font_.toQFont(), &twipsDevice()).height();
}

double Printer::textWidth(const QString& text) const {
  const QFontMetricsF fm(font_.toQFont(), &twipsDevice());
  double w = 0;
  for (const QString& l : splitLines(text)) w = std::max(w, fm.horizontalAdvance(l));
  return fromTwips(w);
}

double Printer::textHeight(const QString& text) const {
  return fromTwips(lineHeightTwips() * static_cast<double>(splitLines(text).size()));
}

double Printer::scaleWidth() const { return backend_ ? fromTwips(backend_->pageTwips().width()) : 0; }
double Printer::scaleHeight() const { return backend_ ? fromTwips(backend_->pageTwips().height()) : 0; }

bool Printer::fail(const QString& what) {
  if (started_) backend_->kill();
  started_ = false;
  pendingPage_ = false;
  failed_ = true;
  open_ = true;  // until endDoc() or killDoc() takes note of the failure
  error_ = what.isEmpty() ? QStringLiteral("プリンタエラー") : what;
  return false;
}

bool Printer::ink() {
  if (failed_) return false;
  open_ = true;
  if (!started_) {
    const QString why = unavailableReason();
    if (!why.isEmpty()) return fail(why);
    if (!backend_->begin()) return fail(backend_->error());
    started_ = true;
    pendingPage_ = false;  // the first page is new anyway
  } else if (pendingPage_) {
    pendingPage_ = false;
    if (!backend_->newPage()) return fail(backend_->error());
  }
  return true;
}

bool Printer::print(const QString& text, bool lineEnd) {
  if (failed_) return false;
  open_ = true;
  const double h = lineHeightTwips();
  const double pageH = backend_ ? backend_->pageTwips().height() : 0;
  const QStringList lines = splitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (y_ > 0 && y_ + h > pageH) {  // past the bottom: on at the top of a new page
      pendingPage_ = started_;
      y_ = 0;
    }
    if (!ink()) return false;
    const QString& l = lines[i];
    if (!l.isEmpty() && !backend_->text(QPointF(x_, y_), l, font_)) return fail(backend_->error());
    if (lineEnd || i + 1 < lines.size()) {
      x_ = 0;
      y_ += h;
    } else {
      x_ += QFontMetricsF(font_.toQFont(), &twipsDevice()).horizontalAdvance(l);
    }
  }
  return true;
}

bool Printer::line(double x1, double y1, double x2, double y2) {
  if (!ink()) return false;
  const QPointF a(toTwips(x1), toTwips(y1)), b(toTwips(x2), toTwips(y2));
  if (!backend_->line(a, b)) return fail(backend_->error());
  x_ = b.x();
  y_ = b.y();
  return true;
}

bool Printer::paintPicture(const QImage& image, double x, double y, double w, double h) {
  if (!ink()) return false;
  if (!backend_->image(QRectF(toTwips(x), toTwips(y), toTwips(w), toTwips(h)), image)) return fail(backend_->error());
  return true;
}

bool Printer::newPage() {
  if (failed_) return false;
  open_ = true;
  pendingPage_ = started_;
  x_ = y_ = 0;
  return true;
}

bool Printer::endDoc() {
  if (!open_) return true;
  bool ok = !failed_;
  if (started_ && ok && !backend_->end()) {
    error_ = backend_->error();
    backend_->kill();
    ok = false;
  }
  reset();
  return ok;
}

void Printer::killDoc() {
  if (started_) backend_->kill();
  reset();
}

void Printer::reset() {
  open_ = started_ = pendingPage_ = failed_ = false;
  x_ = y_ = 0;
}

// ---- QPrinter back end ----

namespace {

class QtPrintBackend : public PrintBackend {
 public:
  explicit QtPrintBackend(QString pdfPath) : pdf_(std::move(pdfPath)) {}
  ~QtPrintBackend() override { kill(); }

  QString unavailable() const override {
    if (!pdf_.isEmpty()) return {};
    if (QPrinterInfo::defaultPrinter().isNull()) return QStringLiteral("既定のプリンタがありません");
    return {};
  }

  QSizeF pageTwips() const override {
    if (!probe_) probe_ = makePrinter();
    const QRectF r = (printer_ ? printer_.get() : probe_.get())->pageRect(QPrinter::Inch);
    return r.size() * kTwipsPerInch;
  }

  bool begin() override {
    kill();
    printer_ = makePrinter();
    if (!pdf_.isEmpty()) {
      const QFileInfo fi(pdf_);
      work_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part-") +
              QString::number(QCoreApplication::applicationPid());
      printer_->setOutputFileName(work_);
    }
    if (!painter_.begin(printer_.get())) {
      error_ = pdf_.isEmpty() ? QStringLiteral("プリンタを開けません") : QStringLiteral("PDFファイルを作れません: ") + pdf_;
      kill();
      return false;
    }
    res_ = printer_->resolution();
    return true;
  }

  bool newPage() override { return check(printer_ && printer_->newPage()); }

  bool text(QPointF pos, const QString& text, const PrintFont& font) override {
    if (!painter_.isActive()) return check(false);
    const QFont f = font.toQFont();
    painter_.setFont(f);
    painter_.setPen(Qt::black);
    const QFontMetricsF fm(f, printer_.get());
    painter_.drawText(QPointF(px(pos.x()), px(pos.y()) + fm.ascent()), text);
    return check(true);
  }

  bool line(QPointF from, QPointF to) override {
    if (!painter_.isActive()) return check(false);
    painter_.setPen(QPen(Qt::black, 0));
    painter_.drawLine(QPointF(px(from.x()), px(from.y())), QPointF(px(to.x()), px(to.y())));
    return check(true);
  }

  bool image(const QRectF& r, const QImage& img) override {
    if (!painter_.isActive()) return check(false);
    painter_.drawImage(QRectF(px(r.x()), px(r.y()), px(r.width()), px(r.height())), img);
    return check(true);
  }

  bool end() override {
    if (!printer_) return true;
    bool ok = painter_.end() && printer_->printerState() != QPrinter::Error;
    printer_.reset();
    if (ok && !work_.isEmpty()) {
      ok = std::rename(QFile::encodeName(work_).constData(), QFile::encodeName(pdf_).constData()) == 0;
      if (!ok) error_ = QStringLiteral("PDFファイルを書けません: ") + pdf_;
    } else if (!ok) {
      error_ = QStringLiteral("印刷できませんでした");
    }
    if (!work_.isEmpty()) QFile::remove(work_);
    work_.clear();
    return ok;
  }

  void kill() override {
    if (printer_) {
      printer_->abort();
      if (painter_.isActive()) painter_.end();
      printer_.reset();
    }
    if (!work_.isEmpty()) QFile::remove(work_);
    work_.clear();
  }

  QString error() const override { return error_; }

 private:
  std::unique_ptr<QPrinter> makePrinter() const {
    std::unique_ptr<QPrinter> pr;
    if (pdf_.isEmpty()) {
      pr = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else {
      pr = std::make_unique<QPrinter>(QPrinter::HighResolution);
      pr->setOutputFormat(QPrinter::PdfFormat);
      pr->setPageSize(QPageSize(QPageSize::A4));
      // As on a printer: the origin is the printable area's corner.
      pr->setFullPage(false);
      pr->setPageMargins(QMarginsF(kPdfMarginPt, kPdfMarginPt, kPdfMarginPt, kPdfMarginPt), QPageLayout::Point);
    }
    pr->setDocName(QStringLiteral("vokカルク"));
    return pr;
  }
  double px(double twips) const { return twips * res_ / kTwipsPerInch; }
  bool check(bool ok) {
    if (ok && printer_ && printer_->printerState() == QPrinter::Error) ok = false;
    if (!ok) error_ = QStringLiteral("プリンタエラー");
    return ok;
  }

  QString pdf_, work_, error_;
  std::unique_ptr<QPrinter> printer_;
  mutable std::unique_ptr<QPrinter> probe_;
  QPainter painter_;
  int res_ = 1200;
};

}  // namespace

std::shared_ptr<PrintBackend> makeQtPrintBackend(const QString& pdfPath) {
  return std::make_shared<QtPrintBackend>(pdfPath);
}

std::shared_ptr<PrintBackend> systemPrintBackend() {
  return makeQtPrintBackend(qEnvironmentVariable("VOK_PRINT_PDF"));
}

// ---- Recording back end ----

QStringList RecordingPrintBackend::Document::texts() const {
  QStringList out;
  for (const Item& it : items)
    if (it.kind == Item::Kind::Text) out << it.text;
  return out;
}

QStringList RecordingPrintBackend::Document::texts(int page) const {
  QStringList out;
  for (const Item& it : items)
    if (it.kind == Item::Kind::Text && it.page == page) out << it.text;
  return out;
}

bool RecordingPrintBackend::step() {
  if (calls++ == failAtCall) {
    errorText = QStringLiteral("プリンタエラー");
    return false;
  }
  return true;
}

bool RecordingPrintBackend::begin() {
  if (!step()) return false;
  docs.emplace_back();
  return true;
}

bool RecordingPrintBackend::newPage() {
  if (!step()) return false;
  ++docs.back().pages;
  return true;
}

bool RecordingPrintBackend::text(QPointF pos, const QString& text, const PrintFont& font) {
  if (!step()) return false;
  Item it;
  it.page = docs.back().pages - 1;
  it.pos = pos;
  it.text = text;
  it.font = font;
  docs.back().items.push_back(it);
  return true;
}

bool RecordingPrintBackend::line(QPointF from, QPointF to) {
  if (!step()) return false;
  Item it;
  it.kind = Item::Kind::Line;
  it.page = docs.back().pages - 1;
  it.pos = from;
  it.to = to;
  docs.back().items.push_back(it);
  return true;
}

bool RecordingPrintBackend::image(const QRectF& r, const QImage& image) {
  if (!step()) return false;
  Item it;
  it.kind = Item::Kind::Image;
  it.page = docs.back().pages - 1;
  it.pos = r.topLeft();
  it.to = r.bottomRight();
  it.image = image;
  docs.back().items.push_back(it);
  return true;
}

bool RecordingPrintBackend::end() {
  if (!step()) return false;
  docs.back().ended = true;
  return true;
}

void RecordingPrintBackend::kill() {
  if (!docs.empty() && !docs.back().ended) docs.back().killed = true;
}

std::vector<const RecordingPrintBackend::Document*> RecordingPrintBackend::printed() const {
  std::vector<const Document*> out;
  for (const Document& d : docs)
    if (d.ended && !d.killed) out.push_back(&d);
  return out;
}

}  // namespace vok
