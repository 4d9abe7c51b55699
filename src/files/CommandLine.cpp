#include "files/CommandLine.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

}  // namespace

QString commandLineText(const QStringList& args) { return args.join(u' '); }

CommandLinePath resolveCommandLine(const QString& folder, const QString& line) {
  CommandLinePath r;
  QString s = trimHalfBlanks(line);
  r.text = s;
  if (s.startsWith(u'"') && s.endsWith(u'"')) {
    if (s.size() == 1) return r;  // one double quote alone
    s = s.mid(1, s.size() - 2);
    r.text = s;
  }
  // A relative path is resolved against the folder once; there is no drive
  // letter to wait for.
  if (!s.startsWith(u'/')) {
    qsizetype k = 0;
    while (k < s.size() && s[k] == u'\\') ++k;
    s = s.mid(k);
    QString dir = folder;
    if (!dir.endsWith(u'/')) dir += u'/';
    s = dir + s;
  }
  r.text = s;
  r.path = s;
  r.ok = true;
  return r;
}

}  // namespace vok
