/*
 * Copies the open data file and its layout to a pair of backup files, and puts that pair back when
 * edits are discarded. Both directions go through one FileRewrite: data is streamed in by
 * copyInto, the layout is handed over as a whole, and commit ends the pair. makeBackup records the
 * data path in backupMadeFor, and discardEdit refuses unless that path is still the open one, so a
 * backup has to succeed before a discard can.
 */
#include "store/Backup.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Paths.h"
#include "platform/PlainFile.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Appends the whole content of the file at path to the rewrite.
bool copyInto(FileRewrite& rw, const QString& path, int& err) {
  int fd = ::open(path.toStdString().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  std::string buf(1 << 20, '\0');
  bool ok = true;
  while (true) {
    ssize_t r = ::read(fd, buf.data(), buf.size());
    // A signal can interrupt the read before any byte arrives; that is no failure, so the same
    // read is tried again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!rw.append(std::string_view(buf.data(), static_cast<size_t>(r)))) {
      err = rw.error();
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

bool readAll(const QString& path, Bytes& out) {
  QByteArray b;
  if (!readPlainFile(QFile::encodeName(path), b)) return false;
  out.assign(b.constData(), static_cast<size_t>(b.size()));
  return true;
}

const QString kNoBackup = QStringLiteral("このﾌｧｲﾙのﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙがないため、編集破棄はできません。");

}  // namespace

BackupNames backupNames(const QString& dataPath) {
  // Only the file's own name counts: a "." in a folder name is no extension.
  const QString name = fileNameOf(dataPath);
  // "survey.2.dat" has its first dot at index 6, so left(7) keeps "survey." and the names become
  // "survey.vbk" and "survey.kbk".
  int dot = name.indexOf('.');
  QString base = folderOf(dataPath) + (dot < 0 ? name + "." : name.left(dot + 1));
  return {base + "vbk", base + "kbk"};
}

bool makeBackup(Program& p) {
  if (p.busy) {
    beep();
    return false;
  }
  BusyScope busy(p);
  RecordStore& s = p.store;
  const BackupNames b = backupNames(s.dataPath);
  const QString layout = kFileNameForRead(s.dataPath);
  // A data file named like a backup ("x.vbk", "x.kbk") would be copied onto
  // itself or onto its own layout.
  const QString own[] = {s.dataPath, layout, kFileName(s.dataPath)};
  for (const QString& o : own)
    if (b.data == o || b.layout == o) {
      p.msgOK(QStringLiteral("このﾌｧｲﾙ名ではﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作れません。"), QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ作成"));
      return false;
    }
  Bytes layoutBytes;
  int err = 0;
  FileRewrite rw(b.data, b.layout);
  // The layout is read first, so an unreadable one stops the chain before the rewrite begins. Only
  // copyInto sets err; after any other failure it stays 0 and the rewrite's own error is used
  // below.
  bool ok = readAll(layout, layoutBytes) && rw.begin() && copyInto(rw, s.dataPath, err);
  if (ok) {
    rw.setLayout(layoutBytes);
    ok = rw.commit();
  }
  if (!ok) {
    if (!err) err = rw.error();
    rw.abandon();
    beep();
    QString why;
    if (err == ENOSPC)
      why = QStringLiteral("ディスクの空きが足りません。");
    else if (err == EACCES || err == EPERM || err == EROFS)
      why = QStringLiteral("ﾌｫﾙﾀﾞに書き込みができません。");
    p.msgOK(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙを作れませんでした。") + why, QStringLiteral("書き込みエラー"));
    return false;
  }
  // Set only after the commit: a failed attempt leaves the earlier value, and with it what
  // discardEdit will accept.
  s.backupMadeFor = s.dataPath;
  tellUnsyncedRewrite(p, b.data);
  return true;
}

void discardEdit(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  RecordStore& s = p.store;
  if (s.backupMadeFor.isEmpty() || s.backupMadeFor != s.dataPath) {
    beep();
    p.msgOK(kNoBackup, QStringLiteral("編集破棄"));
    return;
  }
  if (p.msgOKCAN(QStringLiteral("編集開始時またはバックアップファイル作成時の内容に戻します。今の内容は破棄されます。現在のバックアップファイルは元のままです。"),
                 QStringLiteral("編集破棄")) != 1)
    return;
  // backupMadeFor only tells that a backup was made in this store; the files may have been removed
  // since, so both are looked for on disk.
  const BackupNames b = backupNames(s.dataPath);
  if (!QFileInfo::exists(b.data) || !QFileInfo::exists(b.layout)) {
    beep();
    p.msgOK(kNoBackup, QStringLiteral("編集破棄"));
    return;
  }
  if (!checkWritable(p)) return;
  BusyScope busy(p);

  // The restored layout is checked before anything is replaced, so that a
  // damaged backup leaves the document as it is.
  Bytes layoutBytes;
  ParsedLayout parsed;
  if (!readAll(b.layout, layoutBytes) || parseLayout(layoutBytes, parsed) != LayoutError::None) {
    waitSec(p.talkInterval);
    beep();
    p.msgOK(QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です"), QStringLiteral("項目ﾌｧｲﾙ読込エラー"));
    return;
  }
  int err = 0;
  FileRewrite rw(s.dataPath, restructure::layoutTarget(s.dataPath));
  bool ok = rw.begin() && copyInto(rw, b.data, err);
  if (ok) {
    rw.setLayout(layoutBytes);
    ok = rw.commit();
  }
  if (!ok) {
    reportRewriteFailure(p, err ? err : rw.error());
    return;
  }
  restructure::dropOtherLayoutSpelling(s.dataPath);
  tellUnsyncedRewrite(p, s.dataPath, false);

  // The layout is read before the data file is reopened, because openDataFileSteps computes the
  // item starts and cuts records by it. That call refills the record window from the restored file
  // without saving the current row, so typed text still in the window is dropped.
  if (!readKfile(p, s.dataPath)) return;
  openDataFileSteps(p);
  p.mainWindow->layoutChanged();
  p.refreshALL(0);
}

}  // namespace vok
