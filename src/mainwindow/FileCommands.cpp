#include "mainwindow/FileCommands.h"

#include <QFileInfo>
#include <QWidget>
#include <cerrno>
#include <string_view>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "files/FilesPort.h"
#include "mainwindow/Form1.h"
#include "mainwindow/LinkOpen.h"
#include "platform/Beep.h"
#include "platform/DesktopLauncher.h"
#include "platform/FileCause.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "platform/WriteProtect.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/WordText.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

// What the new and the read command share: the typed cell is kept, the
// document's file closed (the designer or the chooser opens the next one, or
// this one again), no range left.
void closeForNextFile(Program& p) {
  saveREC(p);
  p.store.file1.close();
  RecordStore& s = p.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p.views->hideRangeMarks();
}

}  // namespace

void newFile(Program& p) {
  // A pending width change keeps its file open until it is settled.
  if (!mayStartWholeFileOp(p)) return;
  closeForNextFile(p);
  p.store.idAuto = 0;
  p.store.allItemEntry = 1;
  p.opMode.clear();
  // Not shown: the document stays as it was.
  if (!p.design->showDesigner(DesignerRequest{true}) && !p.store.dataPath.isEmpty()) reopenFile1(p);
}

void readFile(Program& p) {
  if (!mayStartWholeFileOp(p)) return;
  closeForNextFile(p);
  p.opMode = OpMode::YOMIKOMI;
  p.files->showChooser(ChooserRequest{});
}

void saveAs(Program& p) {
  if (refuseWhenBusy(p)) return;
  saveREC(p);
  p.opMode = OpMode::saveas;
  p.files->showOutputFile(OutputFileRequest{OutputMode::SaveAs, {}, {}, false, {}});
}

void importText(Program& p) {
  if (refuseWhenBusy(p)) return;
  p.opMode = OpMode::CVVOKF;
  if (p.msgOKCAN(QStringLiteral("ﾃｷｽﾄﾌｧｲﾙを本ﾌﾟﾛｸﾞﾗﾑで扱える形式にｺﾋﾟｰします｡即ち１行を１記録に直します。区切りは適当に行われる"
                                "ので表示後[ﾋｮｳデザインの変更]メニュ－を選択して希望の項目数項目幅等を設定し直して下さい"),
                 QStringLiteral("他ﾃｷｽﾄﾌｧｲﾙよりの変換")) == 2) {
    p.opMode.clear();
    return;
  }
  p.opMode = OpMode::CVVOKF;
  p.files->showChooser(ChooserRequest{});
}

void deleteFile(Program& p) {
  if (refuseWhenBusy(p)) return;
  p.opMode = OpMode::delfile;
  p.files->showChooser(ChooserRequest{});
}

void toggleWriteProtect(Program& p) {
  RecordStore& s = p.store;
  // File 1 is opened anew in the layout's shape: not while a width change is
  // previewed.
  if (!mayStartWholeFileOp(p)) return;
  if (s.dataPath.isEmpty()) {
    beep();
    return;
  }
  const bool protect = !isWriteProtected(s.dataPath);
  const QString title = protect ? QStringLiteral("書き込み禁止のセット") : QStringLiteral("書き込み禁止の解除");
  const QString ask = protect
                          ? QStringLiteral("編集中のﾌｧｲﾙを読み取り専用にセットします｡解除しない限り編集できません。")
                          : QStringLiteral("編集中の読み取り専用指定を解除します。");
  if (p.msgOKCAN(ask, title) != 1) return;
  // What was typed into the record reaches the file while it may be written.
  if (protect) saveREC(p);
  if (!setWriteProtected(s.dataPath, protect)) {
    beep();
    p.msgOK(protect ? QStringLiteral("このﾌｧｲﾙを読み取り専用にできませんでした。")
                    : QStringLiteral("このﾌｧｲﾙの読み取り専用指定を解除できませんでした。"),
            title);
  } else if (!reopenFile1(p) && !s.file1.openRead(s.dataPath.toStdString())) {
    beep();
    p.msgOK(QStringLiteral("ﾌｧｲﾙがオープンできません。"), title);
  }
  // The label tells what the file really is now.
  p.setReadOnlyLabel(isWriteProtected(s.dataPath) || (s.file1.isOpen() && !s.file1.writable()));
}

void wordEdit(Program& p) {
  if (p.store.layout.itemCount != 0) {
    beep();
    p.msgOK(QStringLiteral("このﾒﾆｭｰは、項目区切り０個の場合のみ有効です。"), QStringLiteral("確認"));
    return;
  }
  if (!p.store.file1.isOpen()) {
    beep();
    return;
  }
  if (!mayStartWholeFileOp(p)) return;
  p.noChangeTalk = 1;
  QString text;
  bool done = false;
  {
    BusyScope busy(p);
    // Writes the current record first; the progress window can stop it.
    done = loadWordText(p, text);
  }
  if (done) p.files->showWordEditor(WordEditorRequest{text});
  // The editor speaks its changes again, after a stop and after a load.
  p.noChangeTalk = 0;
}

void makeShortcut(Program& p) {
  const QString& path = p.store.dataPath;
  if (path.isEmpty()) {
    beep();
    return;
  }
  QString title = QFileInfo(path).completeBaseName();
  if (title.isEmpty()) title = fileNameOf(path);
  const QString folder = desktopFolder();
  // Written whole through the one writer: a launcher there before is
  // replaced, keeping its mode, or stays as it was with the cause said. A
  // new one is executable, as desktops start no other.
  const QString launcher = desktopLauncherPath(folder, title);
  const QByteArray bytes = desktopEntryText(title, ownProgramPath(), {path}).toUtf8();
  const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
  const int err = launcher.isEmpty() ? EINVAL : writeWholeFile(p, launcher, text, 0777);
  if (err) {
    beep();
    p.msgOK(QStringLiteral("デスクトップ（") + folder + QStringLiteral("）にショートカット「") + title +
                QStringLiteral("」を作成できませんでした。") + writeFailureCause(err, QString()),
            QStringLiteral("ｼｮｰﾄｶｯﾄ作成"));
  }
}

void wireFileMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuEND"), [&p] {
    if (Form1* f = existingWindow<Form1>(p)) f->close();
  });
  m.setCommand(QStringLiteral("mnuBACK"), [&p] {
    if (!refuseWhenBusy(p)) makeBackup(p);
  });
  m.setCommand(QStringLiteral("mnuDiscard"), [&p] {
    if (!refuseWhenBusy(p)) discardEdit(p);
  });
  m.setCommand(QStringLiteral("mnuNEW"), [&p] { newFile(p); });
  m.setCommand(QStringLiteral("mnuREAD"), [&p] { readFile(p); });
  m.setCommand(QStringLiteral("mnuRESAS"), [&p] { saveAs(p); });
  m.setCommand(QStringLiteral("mnuCVOK"), [&p] { importText(p); });
  m.setCommand(QStringLiteral("mnuDel"), [&p] { deleteFile(p); });
  m.setCommand(QStringLiteral("mnuFbt"), [&p] { toggleWriteProtect(p); });
  m.setCommand(QStringLiteral("mnuW"), [&p] { wordEdit(p); });
  m.setCommand(QStringLiteral("makeSC"), [&p] { makeShortcut(p); });
  m.setCommand(QStringLiteral("mnuLINK1"), [&p] { openCellLink(p); });
}

}  // namespace vok
