#include "platform/OpenDialog.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <utility>

#include "platform/Outside.h"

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

// The dialog reads as the program does, in Japanese whatever the locale:
// its labels, its buttons and the names of its picture-only buttons, which
// the program's speech reads as their captions.
void japaneseCaptions(QFileDialog& d) {
  d.setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所(&I):"));
  d.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
  d.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
  d.setLabelText(QFileDialog::Accept, QStringLiteral("開く(&O)"));
  d.setLabelText(QFileDialog::Reject, QStringLiteral("ｷｬﾝｾﾙ"));
  const std::pair<const char*, const char16_t*> tips[] = {
      {"backButton", u"戻る"},           {"forwardButton", u"進む"},    {"toParentButton", u"1つ上のフォルダへ"},
      {"newFolderButton", u"新しいフォルダの作成"}, {"listModeButton", u"一覧"}, {"detailModeButton", u"詳細"},
  };
  for (const auto& [name, tip] : tips)
    if (auto* b = d.findChild<QAbstractButton*>(QLatin1String(name))) b->setToolTip(QString::fromUtf16(tip));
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

QString openFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& startFolder,
                       bool anyName) {
  QFileDialog d(parent, title, startFolder);
  d.setObjectName(QStringLiteral("CommonDialog1"));
  // Qt's own dialog: the same keys on every desktop, and one a test can type into.
  d.setOption(QFileDialog::DontUseNativeDialog, true);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(anyName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  d.setNameFilters(qtNameFilters(filter));
  if (anyName && !startFolder.isEmpty()) d.selectFile(startFolder);
  japaneseCaptions(d);
  announceFileDialog(&d);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

}  // namespace vok
