/*
 * Steps shared by imports: deriving the new file's name, asking before an existing pair is
 * replaced, opening the result as the document and reporting failures. The question has to come
 * before anything is written, and openImported needs the finished file on disk.
 */
#include "files/ImportCommon.h"

#include <QFileInfo>

#include "files/OpenFile.h"
#include "platform/Beep.h"
#include "platform/Paths.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"

namespace vok {

QString replaceExtension(const QString& path, const QString& ending) {
  return folderOf(path) + baseName(path) + ending;
}

bool askReplace(Program& p, const QString& path) {
  // Either half of the pair is enough to ask: a layout file left without its data file counts too.
  if (!QFileInfo::exists(path) && !QFileInfo::exists(kFileNameForRead(path))) return true;
  return p.msgOKCAN(QStringLiteral("すでに") + path + QStringLiteral("があります。既存ﾌｧｲﾙを削除後､新ﾃﾞｰﾀで再作成します"),
                    QStringLiteral("確認")) == 1;
}

ImportResult openImported(Program& p, const QString& path) {
  OpenOptions o;
  o.backup = false;
  switch (openDataFile(p, path, o)) {
    case OpenResult::Opened:
      return ImportResult::Opened;
    case OpenResult::LayoutFailed:
      // The layout reader has told the user, and the open has beeped.
      return ImportResult::Failed;
    // openDataFile shows no message for this case, so it falls through to the one below.
    case OpenResult::DataFailed:
      break;
  }
  beep();
  p.msgOK(QStringLiteral("異常"), QString());
  return ImportResult::Failed;
}

void tellInputUnreadable(Program& p) {
  beep();
  p.msgOK(QStringLiteral("入力ﾌｧｲﾙが開けません。もう一度確認してください"), QStringLiteral("入力ﾌｧｲﾙが開けない"));
}

void tellOutputUncreatable(Program& p, int err) {
  beep();
  // The new file's name comes from the file imported.
  p.msgOK(outputRefusalWords(err, QStringLiteral("取り込むﾌｧｲﾙを別の名前でｺﾋﾟｰして、そのｺﾋﾟｰを取り込んでください。")),
          QStringLiteral("出力ﾌｧｲﾙが開けない"));
}

}  // namespace vok
