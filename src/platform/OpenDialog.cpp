#include "platform/OpenDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QPointer>
#include <QTranslator>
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

// The names of the file list's columns, and of the computer among the
// places, in the program's words: the toolkit's own follow the locale
// (English under LANG=C).
class ColumnNames : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "QFileSystemModel") != 0) return QString();
    static const std::pair<const char*, const char16_t*> names[] = {
        {"Name", u"名前"}, {"Size", u"サイズ"}, {"Type", u"種類"}, {"Kind", u"種類"}, {"Date Modified", u"更新日時"},
        {"Computer", u"コンピュータ"}, {"My Computer", u"コンピュータ"}};
    for (const auto& [english, own] : names)
      if (qstrcmp(source, english) == 0) return QString::fromUtf16(own);
    return QString();
  }
};

// Installed once, before the first dialog is made: installing tells every
// window of the program that its language changed.
void useColumnNames() {
  static QPointer<QTranslator> names;
  if (names || !QCoreApplication::instance()) return;
  names = new ColumnNames(QCoreApplication::instance());
  QCoreApplication::installTranslator(names);
  // The change of language is posted: delivered now, before the first
  // dialog is made, or that dialog would put its English captions back
  // over the program's words as it opens.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The type column in the program's words: a folder, or the kind of file
// its extension names. Called from the list's reading thread as well.
class FileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("ドライブ");
    if (info.isDir()) return QStringLiteral("フォルダ");
    const QString ext = info.suffix().toUpper();
    return ext.isEmpty() ? QStringLiteral("ファイル") : ext + QStringLiteral("ファイル");
  }
};

// The dialog reads as the program does, in Japanese whatever the locale:
// its labels, its buttons and the names of its picture-only buttons, which
// the program's speech reads as their captions.
void japaneseCaptions(QFileDialog& d) {
  d.setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所(&I):"));
  d.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
  d.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
  // A label's access key works, and is drawn as one, only when the label
  // names its control.
  const std::pair<const char*, const char*> buddies[] = {{"lookInLabel", "lookInCombo"},
                                                         {"fileTypeLabel", "fileTypeCombo"}};
  for (const auto& [label, control] : buddies) {
    auto* l = d.findChild<QLabel*>(QLatin1String(label));
    auto* c = d.findChild<QComboBox*>(QLatin1String(control));
    if (l && c && !l->buddy()) l->setBuddy(c);
  }
  d.setLabelText(QFileDialog::Accept, QStringLiteral("開く(&O)"));
  d.setLabelText(QFileDialog::Reject, QStringLiteral("ｷｬﾝｾﾙ"));
  const std::pair<const char*, const char16_t*> tips[] = {
      {"backButton", u"戻る"},           {"forwardButton", u"進む"},    {"toParentButton", u"1つ上のフォルダへ"},
      {"newFolderButton", u"新しいフォルダの作成"}, {"listModeButton", u"一覧"}, {"detailModeButton", u"詳細"},
  };
  for (const auto& [name, tip] : tips)
    if (auto* b = d.findChild<QAbstractButton*>(QLatin1String(name))) b->setToolTip(QString::fromUtf16(tip));
  // The lists without a label, named in the program's words.
  const std::pair<const char*, const char16_t*> lists[] = {
      {"sidebar", u"よく使う場所"}, {"listView", u"ファイル"}, {"treeView", u"ファイル"}};
  for (const auto& [name, words] : lists)
    if (auto* v = d.findChild<QWidget*>(QLatin1String(name))) v->setAccessibleName(QString::fromUtf16(words));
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
  useColumnNames();
  // Declared before the dialog, which uses it until it goes.
  FileTypes types;
  QFileDialog d(parent, title, startFolder);
  d.setIconProvider(&types);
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
