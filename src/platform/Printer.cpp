/*
 * Prints text, lines and pictures as one running document on an exchangeable back end. Printer
 * keeps the position in twips and delays both the start of the document and each new page until
 * ink(), which the output methods call before they draw. A back-end failure goes through fail(),
 * which kills the document and blocks output until endDoc() or killDoc() resets the state. The Qt
 * back end paints either on the default printer or through a PDF writer into a WholeFile that is
 * committed at the end; the recording one stores the calls as data.
 */
#include "platform/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileCause.h"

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
    // QImage takes whole dots per metre: 1440 / 0.0254 is about 56692.9, rounded to 56693, so one
    // pixel of a metric on this image is one twip.
    const int dpm = static_cast<int>(kTwipsPerInch / 0.0254 + 0.5);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return img;
}

QStringList splitLines(const QString& text) {
  // The two-character ending comes first in the pattern, so that CR LF counts as one line end and
  // not two. Empty parts are kept: "" yields one empty line and "A\n" yields two lines.
  static const QRegularExpression ends(QStringLiteral("\r\n|\r|\n"));
  return text.split(ends);
}

}  // namespace

// The table is asked before the installed families, so a listed name gets its IPA face even where
// a font of that name is installed.
QString printFace(const QString& fontName) {
  QString name = fontName;
  if (name.startsWith(u'@')) name = name.mid(1);  // vertical faces print upright
  for (const FaceRow& r : kFaces)
    if (name == QString::fromUtf8(r.name)) return QString::fromLatin1(r.face);
  if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
  // An unlisted name is judged by its letters. "MS PMincho", when not installed, has a capital P
  // and "Mincho" and so becomes IPAPMincho; a name with none of these marks becomes IPAGothic.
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
  // A font that did not pass through Printer may have no face yet, so it is worked out from the
  // name here. The size falls back to 1 because Qt accepts only point sizes above zero.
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
  // The default font has a name but no face; setFontName() fills the face for later names.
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

// Zero and negative sizes are ignored and the previous size stays.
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

// Even an empty text counts as one line, matching how far print() moves down for it.
double Printer::textHeight(const QString& text) const {
  return fromTwips(lineHeightTwips() * static_cast<double>(splitLines(text).size()));
}

double Printer::scaleWidth() const { return backend_ ? fromTwips(backend_->pageTwips().width()) : 0; }
double Printer::scaleHeight() const { return backend_ ? fromTwips(backend_->pageTwips().height()) : 0; }

bool Printer::fail(const QString& what) {
  // The back end is killed only if begin() succeeded. Its file failure is read after that, so
  // kill() in a back end must leave that text in place. The constant false lets callers write
  // "return fail(...)".
  if (started_) backend_->kill();
  started_ = false;
  pendingPage_ = false;
  failed_ = true;
  open_ = true;  // until endDoc() or killDoc() takes note of the failure
  error_ = what.isEmpty() ? QStringLiteral("プリンタエラー") : what;
  fileFailure_ = backend_ ? backend_->fileFailure() : QString();
  return false;
}

// Has to run before each drawing call. On the first output it begins the document; later it
// carries out a page change that was put off. After it returns true the back end exists and stands
// on the right page.
bool Printer::ink() {
  if (failed_) return false;
  open_ = true;
  if (!started_) {
    const QString why = unavailableReason();
    if (!why.isEmpty()) return fail(why);
    fileFailure_.clear();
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
    // The test y_ > 0 lets a line taller than the page print at the top instead of asking for new
    // pages without end. With a page of 16838 and a line height of 240, a line at 16600 would end
    // at 16840 and so moves on. Only y_ is reset, so text begun in mid-line keeps its column.
    if (y_ > 0 && y_ + h > pageH) {  // past the bottom: on at the top of a new page
      // Before the document has begun its first page is still blank, so no page change is noted.
      pendingPage_ = started_;
      y_ = 0;
    }
    // Called for empty lines too, so printing "" opens the document and uses up a pending page,
    // although no text is sent.
    if (!ink()) return false;
    const QString& l = lines[i];
    if (!l.isEmpty() && !backend_->text(QPointF(x_, y_), l, font_)) return fail(backend_->error());
    // For "A\nB" without a line end, A moves the position to the left edge one line down, and B
    // leaves it right after B.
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

// Unlike line(), this leaves the current position where it was, so a caller that prints below a
// picture must move down itself.
bool Printer::paintPicture(const QImage& image, double x, double y, double w, double h) {
  if (!ink()) return false;
  if (!backend_->image(QRectF(toTwips(x), toTwips(y), toTwips(w), toTwips(h)), image)) return fail(backend_->error());
  return true;
}

bool Printer::newPage() {
  if (failed_) return false;
  open_ = true;
  // The back end is not told yet; ink() does that at the next output. Called before any output,
  // this only moves the position to the top left, since the first page is new.
  pendingPage_ = started_;
  x_ = y_ = 0;
  return true;
}

// After a failure the back end is already killed, so only the state is reset and false is
// returned. If newPage() was called but nothing was output, the back end was never begun and the
// result is true.
bool Printer::endDoc() {
  if (!open_) return true;
  bool ok = !failed_;
  if (started_ && ok && !backend_->end()) {
    // The messages are fetched before kill(), while the back end still describes the failed end().
    error_ = backend_->error();
    fileFailure_ = backend_->fileFailure();
    backend_->kill();
    ok = false;
  }
  if (ok) fileFailure_.clear();
  reset();
  return ok;
}

void Printer::killDoc() {
  if (started_) backend_->kill();
  reset();
}

// The error texts, font and scale are left alone: callers can still read lastError() after
// endDoc(), and settings carry over to the next document.
void Printer::reset() {
  open_ = started_ = pendingPage_ = failed_ = false;
  x_ = y_ = 0;
}

// ---- QPrinter back end ----

namespace {

// The PDF writer's output: every byte into the whole file, the first
// failed write ending the output.
class WholeFileDevice : public QIODevice {
 public:
  explicit WholeFileDevice(WholeFile& file) : file_(file) { open(QIODevice::WriteOnly); }
  // Declared sequential because the bytes are only appended; the PDF writer cannot seek back in
  // them.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reports all n bytes or an error, never a partial write. The cause stays in the WholeFile,
  // where check() and end() look for it.
  qint64 writeData(const char* data, qint64 n) override {
    return file_.append(std::string_view(data, static_cast<size_t>(n))) ? n : -1;
  }

 private:
  WholeFile& file_;
};

// The PDF page: A4, printable inside kPdfMarginPt, as a printer's sheet.
QPageLayout pdfPageLayout() {
  // The margin of 12 points takes 240 twips off each side of the sheet.
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kPdfMarginPt, kPdfMarginPt, kPdfMarginPt, kPdfMarginPt), QPageLayout::Point);
}

// The PDF files ".<name>.part-<pid>" that an earlier build's killed prints
// left beside the PDF: this user's, of processes that are gone.
void removeEarlierParts(const QString& pdf) {
  const QFileInfo fi(pdf);
  const QString prefix = QStringLiteral(".") + fi.fileName() + QStringLiteral(".part-");
  const QDir folder(fi.absolutePath());
  for (const QString& n : folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    bool number = false;
    // The rest of the name must be a plain positive number: ".a.pdf.part-4711" gives 4711, while a
    // name ending in "part-x" is left alone.
    const long long pid = n.mid(prefix.size()).toLongLong(&number);
    if (!number || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    const QByteArray path = QFile::encodeName(folder.filePath(n));
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test and is skipped.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves that it
    // is gone; a refusal such as EPERM means it is alive, and its file must stay.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink(path.constData());
  }
}

// Holds either printer_ or the chain file_, out_, writer_ while a document is open, with painter_
// drawing on whichever it is. An empty pdf_ selects the printer throughout.
class QtPrintBackend : public PrintBackend {
 public:
  QtPrintBackend(QString pdfPath, WholeFileMaker makeFile) : pdf_(std::move(pdfPath)), makeFile_(std::move(makeFile)) {}
  ~QtPrintBackend() override { kill(); }

  QString unavailable() const override {
    if (!pdf_.isEmpty()) return {};
    if (QPrinterInfo::defaultPrinter().isNull()) return QStringLiteral("既定のプリンタがありません");
    return {};
  }

  QSizeF pageTwips() const override {
    if (!pdf_.isEmpty()) return pdfPageLayout().paintRect(QPageLayout::Inch).size() * kTwipsPerInch;
    // The page size can be asked before a document begins, as print() does for its first line. A
    // spare printer object answers then and is kept for later questions; once a document is open
    // its own printer answers.
    if (!probe_) probe_ = makePrinter();
    const QRectF r = (printer_ ? printer_.get() : probe_.get())->pageRect(QPrinter::Inch);
    return r.size() * kTwipsPerInch;
  }

  bool begin() override {
    // Drops whatever an unfinished document left, so that the painter is free to begin on a new
    // device.
    kill();
    fileFailure_.clear();
    QPaintDevice* device = nullptr;
    if (pdf_.isEmpty()) {
      printer_ = makePrinter();
      device = printer_.get();
    } else {
      // Written whole beside its name, through the program's one writer.
      removeEarlierParts(pdf_);
      file_ = makeFile_ ? makeFile_(pdf_) : nullptr;
      // A missing maker, or one that returns nothing, is reported as ENOENT.
      if (!file_ || file_->error()) {
        fileFailed(file_ ? file_->error() : ENOENT);
        file_.reset();
        return false;
      }
      out_ = std::make_unique<WholeFileDevice>(*file_);
      writer_ = std::make_unique<QPdfWriter>(out_.get());
      writer_->setPageLayout(pdfPageLayout());
      writer_->setResolution(1200);
      writer_->setTitle(QStringLiteral("vokカルク"));
      writer_->setCreator(QStringLiteral("vokカルク"));
      device = writer_.get();
    }
    if (!painter_.begin(device)) {
      error_ = pdf_.isEmpty() ? QStringLiteral("プリンタを開けません") : QStringLiteral("PDFファイルを作れません: ") + pdf_;
      kill();
      return false;
    }
    // px() scales by this value, so it must be read from the device actually opened, before
    // anything is drawn.
    res_ = printer_ ? printer_->resolution() : writer_->resolution();
    return true;
  }

  bool newPage() override { return check(writer_ ? writer_->newPage() : printer_ && printer_->newPage()); }

  bool text(QPointF pos, const QString& text, const PrintFont& font) override {
    if (!painter_.isActive()) return check(false);
    const QFont f = font.toQFont();
    painter_.setFont(f);
    painter_.setPen(Qt::black);
    const QFontMetricsF fm(f, painter_.device());
    // drawText places the baseline, while callers give the top of the line, so the ascent is
    // added. It is measured on the painter's device and is therefore already in device pixels.
    painter_.drawText(QPointF(px(pos.x()), px(pos.y()) + fm.ascent()), text);
    return check(true);
  }

  bool line(QPointF from, QPointF to) override {
    if (!painter_.isActive()) return check(false);
    // A pen of width 0 is cosmetic in Qt: one device pixel wide at any resolution.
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
    if (file_) {
      // The file takes its name only whole and on the disk.
      bool ok = painter_.end();
      // Ending the painter writes the last of the PDF through writer, device and file, so it comes
      // before commit(). The writer and the device go next because each refers to the one behind
      // it. The file's own error is looked at before the painter's result, since it carries the
      // cause.
      writer_.reset();
      out_.reset();
      if (file_->error()) return fileFailed(file_->error());
      if (!ok) {
        error_ = QStringLiteral("印刷できませんでした");
        file_.reset();
        return false;
      }
      if (!file_->commit()) return fileFailed(file_->error());
      // Both answers are read before file_ is released. If the name is not confirmed on the disk
      // the result is false although commit() succeeded; a following kill() finds no file_ any
      // more and so leaves the PDF in place.
      const bool named = file_->namedOnDisk();
      const int folderErr = file_->folderError();
      file_.reset();
      if (!named) {
        error_ = fileFailure_ = QStringLiteral("PDFﾌｧｲﾙ ") + pdf_ +
                                QStringLiteral(" は書き込みましたが、ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。") +
                                fileCause(folderErr ? folderErr : EIO) +
                                QStringLiteral("停電などで電源が切れると、書き込む前に戻ることがあります。");
        return false;
      }
      return true;
    }
    if (!printer_) return true;
    // The painter can end normally while the printer is in error, so both are checked.
    const bool ok = painter_.end() && printer_->printerState() != QPrinter::Error;
    printer_.reset();
    if (!ok) error_ = QStringLiteral("印刷できませんでした");
    return ok;
  }

  void kill() override {
    // The printer is aborted before the painter ends, because ending the painter is what finishes
    // a job normally. With nothing open every step is skipped, so begin(), the destructor and
    // Printer can call this at any time.
    if (printer_) printer_->abort();
    if (painter_.isActive()) painter_.end();
    printer_.reset();
    writer_.reset();
    out_.reset();
    file_.reset();  // nothing of it under the name, and no work file left
  }

  QString error() const override { return error_; }
  QString fileFailure() const override { return fileFailure_; }

 private:
  std::unique_ptr<QPrinter> makePrinter() const {
    auto pr = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    pr->setDocName(QStringLiteral("vokカルク"));
    return pr;
  }
  // At 1200 dots per inch, 720 twips (half an inch) become 600 pixels.
  double px(double twips) const { return twips * res_ / kTwipsPerInch; }
  // The painter's drawing calls return nothing, so the state of the printer or the file is asked
  // after each one. A file error closes the document through fileFailed(), and later drawing calls
  // then stop at the inactive painter.
  bool check(bool ok) {
    if (ok && printer_ && printer_->printerState() == QPrinter::Error) ok = false;
    if (ok && file_ && file_->error()) return fileFailed(file_->error());
    if (!ok) error_ = QStringLiteral("プリンタエラー");
    return ok;
  }
  // The PDF file could not be written: said with its cause and the way on;
  // the file under the name stays as it was.
  bool fileFailed(int err) {
    // err is a copy, so it outlives the file_ released below. An err of 0 is told as EIO.
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    out_.reset();
    file_.reset();
    error_ = fileFailure_ = QStringLiteral("PDFﾌｧｲﾙ ") + pdf_ + QStringLiteral(" に書き込めません。") +
                            writeFailureCause(err ? err : EIO, QString()) + QStringLiteral("元のﾌｧｲﾙはそのままです。");
    return false;
  }

  QString pdf_, error_, fileFailure_;
  WholeFileMaker makeFile_;
  std::unique_ptr<QPrinter> printer_;
  mutable std::unique_ptr<QPrinter> probe_;
  // Members are destroyed in reverse order, so painter, writer and device go before what they
  // write to; keep this order.
  std::unique_ptr<WholeFile> file_;
  std::unique_ptr<WholeFileDevice> out_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  int res_ = 1200;
};

}  // namespace

std::shared_ptr<PrintBackend> makeQtPrintBackend(const QString& pdfPath, WholeFileMaker makeFile) {
  return std::make_shared<QtPrintBackend>(pdfPath, std::move(makeFile));
}

std::shared_ptr<PrintBackend> systemPrintBackend(WholeFileMaker makeFile) {
  // An unset or empty variable gives an empty path and so the default printer.
  return makeQtPrintBackend(qEnvironmentVariable("VOK_PRINT_PDF"), std::move(makeFile));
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
  // Counts every back-end call that can fail, across all documents: with failAtCall 2, begin and
  // one text succeed and the next call fails. The default of -1 never matches, as calls starts at
  // 0.
  if (calls++ == failAtCall) {
    errorText = QStringLiteral("プリンタエラー");
    return false;
  }
  return true;
}

bool RecordingPrintBackend::begin() {
  // A begin that fails adds no document, so docs.back() is still the previous one, if any.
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
  // pages starts at 1, so items of the first page get 0 and those after one newPage() get 1.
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
  // For a QRectF this is exactly left plus width and top plus height.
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
  // A document that has ended stays printed, even if kill() comes later.
  if (!docs.empty() && !docs.back().ended) docs.back().killed = true;
}

// The pointers lead into docs and hold only until another document is begun, since the vector may
// then move its elements.
std::vector<const RecordingPrintBackend::Document*> RecordingPrintBackend::printed() const {
  std::vector<const Document*> out;
  for (const Document& d : docs)
    if (d.ended && !d.killed) out.push_back(&d);
  return out;
}

}  // namespace vok
