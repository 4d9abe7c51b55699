#include "platform/OpenDialog.h"

#include <QFileDialog>

namespace vok {
namespace {

// "*.wav" -> "*.[wW][aA][vV]": the dialog's own matching follows the file
// system's case, the user's files do not.
QString anyCase(const QString& pattern) {
  QString out;
  for (const QChar c : pattern) {
    const QChar lo = c.toLower(), up = c.toUpper();
    if (c.isLetter() && lo != up)
      out += QLatin1Char('[') + lo + up + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

}  // namespace

QStringList qtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pat : parts[i + 1].split(u';', Qt::SkipEmptyParts)) patterns << anyCase(pat.trimmed());
    out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
  }
  return out;
}

QString openFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& startFolder) {
  QFileDialog d(parent, title, startFolder);
  d.setObjectName(QStringLiteral("CommonDialog1"));
  // Qt's own dialog: the same keys on every desktop, and one a test can type into.
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  d.setNameFilters(qtNameFilters(filter));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

}  // namespace vok
