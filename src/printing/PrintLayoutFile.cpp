/*
 * Turns a layout into lines of Shift-JIS text and back. appendElem and readElem are the two halves
 * of one format and must keep the same order of lines; Reader hands out the lines one after the
 * other. parsePrintLayout fills a copy of the layout it is given, so a bad file changes nothing.
 * saveLAY and loadLAY add the folder, the file access and the messages to the user.
 */
#include "printing/PrintLayoutFile.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/FileCause.h"
#include "platform/PlainFile.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kReadFailed = QStringLiteral("何らかの理由で指定ファイルが開けません。読み込みを中止します｡");
const QString kWriteFailed = QStringLiteral("何らかの理由で指定ファイルが開けません。保存を中止します");
const QString kTitle = QStringLiteral("確認");

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// The blank after the number is trimmed again by Reader::value.
QString numLine(double v) { return numText(v) + QLatin1Char(' '); }

// A caption is read back as its whole line, so no line break may go in.
QString captionLine(QString c) {
  c.replace(QLatin1Char('\r'), QLatin1Char(' '));
  c.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return c;
}

// A line added, dropped or moved here must change in readElem too, and files already saved would
// then no longer parse. The font name is not among the lines.
void appendElem(QString& out, const LayElem& e) {
  const QString lines[] = {boolText(e.bold),   boolText(e.italic),  boolText(e.under),    boolText(e.strike),
                           numLine(e.size),     numLine(e.left),     numLine(e.top),       numLine(e.width),
                           numLine(e.height),   numLine(e.align),    boolText(e.visible),  boolText(e.autoSize),
                           captionLine(e.caption)};
  for (const QString& l : lines) out += l + QStringLiteral("\r\n");
}

// Moves forward only: each read uses up a whole line, even when its value is refused, so a failed
// read can't be tried again as another type.
class Reader {
 public:
  explicit Reader(const QString& text) : lines_(text.split(QStringLiteral("\r\n"))) {
    // The text ends with a line break: the empty piece after it is no line.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
  }
  std::optional<QString> line() {
    if (at_ >= lines_.size()) return std::nullopt;
    return lines_[at_++];
  }
  // One value: blanks skipped, up to a comma, or a quoted text.
  std::optional<QString> value() {
    // The rest of the line after the value is dropped: "12,5" gives "12".
    auto l = line();
    if (!l) return std::nullopt;
    QStringView v(*l);
    while (!v.isEmpty() && v.front() == u' ') v = v.mid(1);
    if (!v.isEmpty() && v.front() == u'"') {
      v = v.mid(1);
      qsizetype q = v.indexOf(u'"');
      // Without a closing quote the rest of the line is the text.
      return (q < 0 ? v : v.left(q)).toString();
    }
    qsizetype c = v.indexOf(u',');
    return (c < 0 ? v : v.left(c)).toString().trimmed();
  }
  std::optional<double> number() {
    auto v = value();
    if (!v || v->isEmpty()) return std::nullopt;
    bool ok = false;
    double d = v->toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
  }
  std::optional<int16_t> int16() {
    auto d = number();
    if (!d) return std::nullopt;
    // Rounded before the range test, so 32767.4 is taken as 32767 while 32767.5 becomes 32768 and
    // is refused.
    double r = roundEven(*d);
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return std::nullopt;
    return static_cast<int16_t>(r);
  }
  std::optional<bool> boolean() {
    auto v = value();
    if (!v) return std::nullopt;
    if (v->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (v->compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Numbers count as Booleans too: "0" is false, "-1" is true.
    bool ok = false;
    double d = v->toDouble(&ok);
    if (!ok) return std::nullopt;
    return d != 0;
  }

 private:
  QStringList lines_;
  qsizetype at_ = 0;
};

bool readElem(Reader& r, LayElem& e) {
  // Declarators in one declaration are initialised from left to right, so these reads take the
  // lines in file order.
  auto bold = r.boolean(), italic = r.boolean(), under = r.boolean(), strike = r.boolean();
  if (!bold || !italic || !under || !strike) return false;
  auto size = r.int16();
  auto left = r.number(), top = r.number(), width = r.number(), height = r.number();
  auto align = r.int16();
  auto visible = r.boolean(), autoSize = r.boolean();
  // Read with line, not value: commas, quotes and outer blanks belong to the caption.
  auto caption = r.line();
  if (!size || !left || !top || !width || !height || !align || !visible || !autoSize || !caption) return false;
  // Assigned only once all 13 lines have been accepted, so a refused element keeps its old values.
  e.bold = *bold;
  e.italic = *italic;
  e.under = *under;
  e.strike = *strike;
  e.size = *size;
  e.left = *left;
  e.top = *top;
  e.width = *width;
  e.height = *height;
  e.align = *align;
  e.visible = *visible;
  e.autoSize = *autoSize;
  e.caption = *caption;
  return true;
}

}  // namespace

Bytes formatPrintLayout(const LayElemSet& e, int itemCount) {
  QString out;
  for (int j = 0; j < kLayAddLabels; ++j) appendElem(out, e.add[static_cast<size_t>(j)]);
  // The bounded index is also the one written as the count, so the reader expects just the items
  // that follow. With itemCount -1 no item is written, and the parser accepts that count.
  const int last = std::min(itemCount, kLayItemSlots - 1);
  out += numLine(last) + QStringLiteral("\r\n");
  for (int i = 0; i <= last; ++i) appendElem(out, e.item[static_cast<size_t>(i)]);
  return textToSjis(out);
}

std::optional<LayElemSet> parsePrintLayout(const Bytes& text, const LayElemSet& base) {
  // What the file doesn't hold stays as in base: font names, additional elements 51 to 200 and
  // items beyond the count.
  auto set = std::make_unique<LayElemSet>(base);
  Reader r(sjisToText(text));
  for (int j = 0; j < kLayAddLabels; ++j)
    if (!readElem(r, set->add[static_cast<size_t>(j)])) return std::nullopt;
  auto n = r.number();
  // The count is the last index: 2 reads items 0, 1 and 2. Checking it here keeps the cast and the
  // array index below in range. Lines after the last item are ignored.
  if (!n || *n != std::floor(*n) || *n < -1 || *n > kLayItemSlots - 1) return std::nullopt;
  for (int i = 0; i <= static_cast<int>(*n); ++i)
    if (!readElem(r, set->item[static_cast<size_t>(i)])) return std::nullopt;
  return *set;
}

QString layoutFolder(const Program& p) { return p.appDir + QStringLiteral("ﾚｲｱｳﾄ/"); }

// The name " A " with a data file titled B gives "A(B).LAY".
QString layoutFileName(const QString& name, const QString& dataPath) {
  return name.trimmed() + QLatin1Char('(') + baseName(dataPath) + QStringLiteral(").LAY");
}

bool layoutBelongsTo(const QString& fileName, const QString& dataPath) {
  // The opening parenthesis is part of the comparison, so "X(AB).LAY" isn't taken for a layout of
  // B. Case matters.
  return fileName.endsWith(QLatin1Char('(') + baseName(dataPath) + QStringLiteral(").LAY"));
}

bool saveLAY(Program& p, PrintLayout& L, const QString& name) {
  // The result isn't looked at: if the folder can't be made, the write below fails and is
  // reported.
  QDir().mkpath(layoutFolder(p));
  const QString path = layoutFolder(p) + layoutFileName(name, p.store.dataPath);
  if (const int err = writeWholeFile(p, path, formatPrintLayout(L.elems, p.store.layout.itemCount))) {
    p.msgOK(kWriteFailed + QStringLiteral("。") + writeFailureCause(err, otherNameWords()), kTitle);
    return false;
  }
  return true;
}

bool loadLAY(Program& p, PrintLayout& L, const QString& fileName) {
  QDir().mkpath(layoutFolder(p));
  std::optional<LayElemSet> read;
  // Stays 0 when the file was read but its content refused; otherwise it takes errno from the
  // failed read.
  int err = 0;
  if (QByteArray all; readPlainFile(QFile::encodeName(layoutFolder(p) + fileName), all))
    read = parsePrintLayout(Bytes(all.constData(), static_cast<size_t>(all.size())), L.elems);
  else
    err = errno;
  if (!read) {
    // What stands in the way of reading is said after the window's own words.
    p.msgOK(kReadFailed + (refusedForWhatLies(err) ? fileCause(err, FileUse::Reading) + QStringLiteral("別のﾌｧｲﾙを指定してください。") : QString()), kTitle);
    return false;
  }
  // Replaces the elements only; the current records, the zoom and layFileName are left to the
  // caller.
  L.elems = *read;
  return true;
}

}  // namespace vok
