#include "mainwindow/Form1HandOver.h"

#include <QFile>
#include <cmath>

#include "platform/Codec.h"
#include "platform/PlainFile.h"

namespace vok {

QStringList freeValues(const QByteArray& bytes) {
  QStringList out;
  const int n = static_cast<int>(bytes.size());
  int i = 0;
  while (i < n) {
    while (i < n && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    if (i >= n) break;
    QByteArray v;
    if (bytes[i] == '"') {
      ++i;
      while (i < n && bytes[i] != '"') v += bytes[i++];
      if (i < n) ++i;  // the closing quote
      // Whatever stands between the quote and the separator is dropped.
      while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    } else {
      while (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') v += bytes[i++];
      while (v.endsWith(' ') || v.endsWith('\t')) v.chop(1);
    }
    out << sjisToText(std::string_view(v.constData(), static_cast<size_t>(v.size())));
    // One separator: a comma, or a line end (CR LF counts once).
    if (i < n && bytes[i] == ',') {
      ++i;
    } else if (i < n && bytes[i] == '\r') {
      ++i;
      if (i < n && bytes[i] == '\n') ++i;
    } else if (i < n && bytes[i] == '\n') {
      ++i;
    }
  }
  return out;
}

void readHandOver(Program& p, const QString& folder) {
  p.hgRun = false;
  QString path = folder;
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  path += QStringLiteral("vokHAGAKI");
  QByteArray bytes;
  if (!readPlainFile(QFile::encodeName(path), bytes)) return;
  QStringList v = freeValues(bytes);
  if (v.size() < 7) return;
  bool ok = false;
  const double count = v[6].trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(count)) return;
  // A count the file cannot hold means the file cannot be read to its end
  // (compared before any conversion, so no count can overflow).
  const qsizetype available = v.size() - 7;
  if (count >= 1 && std::round(count) > static_cast<double>(available)) return;
  const qsizetype lines = count < 1 ? 0 : static_cast<qsizetype>(std::llround(count));
  p.hgArg1 = v[0];
  p.hgItemA = v[1];
  p.hgItemB = v[2];
  p.hgItemC = v[3];
  p.hgItemD = v[4];
  p.hgFind = v[5];
  QString text;
  for (qsizetype k = 0; k < lines; ++k) text += v[7 + k] + QStringLiteral("\r\n");
  p.hgText = text;
  QFile::remove(path);
  p.hgRun = true;
}

}  // namespace vok
