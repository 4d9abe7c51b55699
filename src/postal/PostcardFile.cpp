/*
 * Reads and writes the postcard settings as plain Shift-JIS text, one value per line, and supplies
 * the standard frame positions. A value is known only by its line number, so the writer keeps each
 * value to one line and the reader stops at the first line it cannot accept. The horizontal
 * settings take the first lines and the vertical ones go on behind them in the same file.
 */
#include "postal/PostcardFile.h"

#include <QFile>
#include <QRegularExpression>

#include "app/Program.h"
#include "platform/Codec.h"
#include "platform/PlainFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The file's lines; a last line without its line end counts.
QStringList fileLines(const QString& path, bool& opened) {
  QByteArray bytes;
  opened = readPlainFile(QFile::encodeName(path), bytes);
  if (!opened) return {};
  QString text = sjisToText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  // CR LF comes first in the pattern, or it would count as two line ends. "a", "b" with a closing
  // line end splits into three pieces, and the empty last one is dropped.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool isListLine(int index) { return index >= kHorizontalSettingsLines && index < 12; }

// Compares by value, so "14.50" matches 14.5.
bool sameNumber(const QString& text, double v) { return Val(text) == v; }

}  // namespace

FramePositions plainCardFrames() {
  return {QStringLiteral("137"), QStringLiteral("14.5"), QStringLiteral("43.5"), QStringLiteral("6")};
}

FramePositions newYearCardFrames() {
  return {QStringLiteral("126"), QStringLiteral("14.5"), QStringLiteral("43.5"), QStringLiteral("6")};
}

QString postcardSettingsPath(const Program& p) { return p.appDir + QStringLiteral("vokHAHAKI"); }

// A line break inside a value would push all later values down a line, so it becomes a blank.
QString settingsValue(const QString& boxText) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
  return trimHalfBlanks(QString(boxText).replace(breaks, QStringLiteral(" ")));
}

QString listPositionValue(int position) { return numText(static_cast<long long>(position)) + u' '; }

bool readListPosition(const QString& line, int& position) {
  bool ok = false;
  const int v = line.trimmed().toInt(&ok);
  if (ok) position = v;
  return ok;
}

// On a missing line or an unreadable list position, the values read so far are returned with
// complete left false.
SettingsRead readPostcardSettings(const QString& path, int lines) {
  SettingsRead r;
  bool opened = false;
  const QStringList all = fileLines(path, opened);
  if (!opened) return r;
  for (int k = 0; k < lines; ++k) {
    if (k >= all.size()) return r;
    int position = 0;
    if (isListLine(k) && !readListPosition(all[k], position)) return r;
    r.values << all[k];
  }
  r.complete = true;
  return r;
}

int writePostcardSettings(Program& p, const QString& path, const QStringList& values) {
  QStringList lines;
  for (qsizetype k = 0; k < values.size(); ++k)
    lines << (isListLine(static_cast<int>(k)) ? values[k] : settingsValue(values[k]));
  bool opened = false;
  const QStringList old = fileLines(path, opened);
  // When fewer values are given than the file holds, its further lines are carried over, so saving
  // the horizontal settings keeps the vertical ones.
  for (qsizetype k = lines.size(); k < old.size() && k < kVerticalSettingsLines; ++k) lines << old[k];
  Bytes bytes;
  for (const QString& l : lines) bytes += textToSjis(l) + "\r\n";
  return writeWholeFile(p, path, bytes);
}

bool verticalHoldsDefaults(const VerticalSettings& v) {
  if (v.cardOption == 3) return false;
  // Each of the two card options has its own standard top; -1 marks an option that has none.
  const double top = v.cardOption == 1 ? 137 : v.cardOption == 2 ? 126 : -1;
  if (top < 0 || !sameNumber(v.frames.senderTop, top)) return false;
  if (!sameNumber(v.frames.destTop, 14.5) || !sameNumber(v.frames.destLeft, 43.5) ||
      !sameNumber(v.frames.senderLeft, 6))
    return false;
  if (!sameNumber(v.nameTop, 30) || !sameNumber(v.addressTop, 30)) return false;
  for (const QString& s : v.senders)
    if (!trimHalfBlanks(s).isEmpty()) return false;
  return v.fontPosition == 0 && v.nameSizePosition == 13 && v.addressSizePosition == 3;
}

}  // namespace vok
