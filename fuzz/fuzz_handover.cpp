// Fuzz target for the hand-over file ("vokHAGAKI"): any bytes read without a
// crash; a run is a hand-over run only when the whole file was read (then it
// is gone, with as many text lines as it announced), otherwise the file
// stays.
#include "FuzzSupport.h"
#include "mainwindow/Form1HandOver.h"

#include <QFile>

namespace {
const char* kName = "handover";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const QStringList values = vok::freeValues(QByteArray(bytes.data(), static_cast<qsizetype>(size)));
  const std::string path = fuzz::scratch() + "vokHAGAKI";
  fuzz::writeFile(path, bytes);
  vok::Program p;
  vok::readHandOver(p, QString::fromStdString(fuzz::scratch()));
  const bool left = QFile::exists(QString::fromStdString(path));
  if (p.hgRun == left) fuzz::fail(kName, "run flag and file disagree");
  if (p.hgRun) {
    if (values.size() < 7) fuzz::fail(kName, "a run from fewer than seven values");
    if (p.hgArg1 != values[0] || p.hgFind != values[5]) fuzz::fail(kName, "values");
    // The text is the values after the count, each with a line end.
    QString text;
    bool found = text == p.hgText;
    for (qsizetype k = 7; k < values.size() && !found && text.size() < p.hgText.size(); ++k) {
      text += values[k] + QStringLiteral("\r\n");
      found = text == p.hgText;
    }
    if (!found) fuzz::fail(kName, "text lines");
  }
  QFile::remove(QString::fromStdString(path));
  return 0;
}
