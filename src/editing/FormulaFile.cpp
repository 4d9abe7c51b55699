#include "editing/FormulaFile.h"

#include <QFile>
#include <cerrno>
#include <QFileInfo>

#include "platform/Codec.h"
#include "platform/PlainFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kExt = QStringLiteral(".sik");
// A formula is a short text; a longer line is no formula file's.
constexpr qint64 kMaxLine = 64 * 1024;

// Leading and trailing blanks off.
}  // namespace

QString proposedFormulaFileName(const QString& dataPath) {
  const int slash = static_cast<int>(dataPath.lastIndexOf(u'/'));
  const int dot = static_cast<int>(dataPath.lastIndexOf(u'.'));
  const QString stem = dot > slash + 1 ? dataPath.left(dot) : dataPath;
  return stem + kExt;
}

bool formulaFileNameOk(const QString& name) {
  return !name.trimmed().isEmpty() && name.right(4).compare(kExt, Qt::CaseInsensitive) == 0;
}

int saveFormulaFile(Program& p, const QString& path, const FormulaRows& formulas) {
  Bytes out;
  for (const QString& formula : formulas) {
    // A line break inside a formula would split it over two rows.
    QString line = formula;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    out += textToSjis(trimHalfBlanks(line));
    out += "\r\n";
  }
  return writeWholeFile(p, path, out);
}

bool loadFormulaFile(const QString& path, FormulaRows& rows, int& read) {
  read = 0;
  QByteArray all;
  // Taken as every reader takes a name: no other user's link, no pipe.
  if (!readPlainFile(QFile::encodeName(path), all)) return false;
  errno = 0;  // from here on, what fails is what the file holds
  qsizetype at = 0;
  while (read < static_cast<int>(rows.size())) {
    if (at >= all.size()) return false;
    const qsizetype nl = all.indexOf('\n', at);
    const qsizetype end = nl < 0 ? all.size() : nl + 1;
    // A line longer than any formula.
    if (end - at >= kMaxLine) return false;
    QByteArray line = all.mid(at, end - at);
    at = end;
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    rows[static_cast<size_t>(read++)] = sjisToText(std::string_view(line.constData(), static_cast<size_t>(line.size())));
  }
  return true;
}

}  // namespace vok
