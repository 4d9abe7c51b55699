#include "mainwindow/LinkOpen.h"

#include <QFileInfo>

#include "files/FilesPort.h"
#include "platform/Beep.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "speech/SharedRoutines.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

bool readableFile(const QString& path) {
  const QFileInfo f(path);
  return f.isFile() && f.isReadable();
}

// The address in text from its "http://" or "https://" up to the next
// blank; "" when it holds none.
QString addressIn(const QString& text) {
  int at = -1;
  for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
    const int i = text.indexOf(scheme);
    if (i >= 0 && (at < 0 || i < at)) at = i;
  }
  if (at < 0) return {};
  int end = at;
  while (end < text.size() && !text[end].isSpace()) ++end;
  return text.mid(at, end - at);
}

}  // namespace

QString testKizon(Program& p, const QString& name) {
  const QString full = name.startsWith(u'/') ? name : folderOf(p.store.dataPath) + name;
  if (readableFile(full) && readableFile(kFileNameForRead(full))) return full;
  p.msgYNC2(QStringLiteral("[") + folderOf(full) + QStringLiteral("]フォルダ内にvokカルクで扱える「") + fileNameOf(full) +
            QStringLiteral("」はありません新規作成しますか？"));
  if (p.dlgCode != 6) return {};
  return p.files->showModelDialog(ModelDialogRequest{});
}

int LinkOpen(Program& p, const QString& name) {
  p.msgVar[1] = QString();
  const QString path = testKizon(p, name);
  if (path.isEmpty() || p.msgVar[1].toString() == QLatin1String("err")) return 99;
  // The very file that was checked or made, as one argument.
  return startProgram(ownProgramPath(), {path}) ? 0 : 99;
}

void openCellLink(Program& p) {
  RecordStore& s = p.store;
  if (refuseWhenBusy(p)) return;
  if (s.dataPath.isEmpty() || !s.file1.isOpen()) {
    beep();
    return;
  }
  // The cell as the file holds it.
  QString t = getItemR(p, s.curREC, s.curItem).trimmed();
  if (t.isEmpty()) {
    beep();
    return;
  }
  const QString address = addressIn(t);
  if (!address.isEmpty()) {
    showWeb(p, address);
    return;
  }
  // A program is never started from a cell.
  if (t.toLower().endsWith(QStringLiteral(".exe"))) {
    beep();
    return;
  }
  if (!fileNameOf(t).contains(u'.')) t += QStringLiteral(".txt");
  if (LinkOpen(p, t) != 0) beep();
}

}  // namespace vok
