/*
 * Does small jobs on windows it finds at the moment of the call, through the active window, the
 * focused control or the list of top-level windows. makeFolder and sendEndKey let other code run
 * midway, so they hold their widget by QPointer and test it again before using it. A web address
 * passes isWebAddress before showWeb hands it on to p.files.
 */
#include "speech/SharedRoutines.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "files/FilesPort.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "platform/Outside.h"
#include "speech/FolderListWindow.h"
#include "speech/Talk.h"
#include "speech/WindowRelease.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

// A path the user typed: one that does not start with "/" is taken in the
// program folder.
QString typedPath(const Program& p, const QString& answer) {
  // Both ways resolve "." and "..": with a program folder of /prog, "a/../b" becomes /prog/b.
  if (QDir::isAbsolutePath(answer)) return QDir::cleanPath(answer);
  return QDir::cleanPath(QDir(p.appDir).absoluteFilePath(answer));
}

}  // namespace

void driveNotReady(Program& p, DriveList& drive, const QString& folderShown, const QString& savedDrive) {
  p.msgOK(QStringLiteral("ドライブが 用意されていないのでは ないですか"), QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ"));
  drive.showDriveOf(savedDrive.isEmpty() ? folderShown : savedDrive);
}

void makeFolder(Program& p) {
  QPointer<QWidget> window = QApplication::activeWindow();
  if (!dynamic_cast<FolderListWindow*>(window.data())) {
    beep();
    return;
  }
  // Looked up anew at each use: it gives null once the window has been destroyed, which can happen
  // while the input box is open or during the waits.
  auto lists = [&window] { return dynamic_cast<FolderListWindow*>(window.data()); };
  QString base = lists()->selectedFolder();
  // The slash lets the user type the new name straight after the base: /data is offered as /data/.
  if (!base.endsWith(u'/')) base += u'/';
  const QString answer =
      p.inputTin(QStringLiteral("フォルダ名を入力してください"), QStringLiteral("フォルダの作成"), base);
  // The box cancelled (or emptied): nothing to make, the lists stay.
  if (answer.trimmed().isEmpty() || !lists()) return;

  auto fail = [&p, &answer] {
    beep();
    if (p.talkLevel != 0) {
      talkActive(p, answer + QStringLiteral("フォルダ作成失敗"));
      waitSec(2);
    }
  };
  const QString path = typedPath(p, answer);
  // mkdir makes one level only and fails on an existing folder.
  if (!QDir().mkdir(path)) return fail();
  const QFileInfo made(path);
  // A restrictive umask can leave a new folder that cannot be read or entered, even though mkdir
  // succeeded.
  if (!made.isDir() || !made.isReadable() || !made.isExecutable()) {
    QDir().rmdir(path);  // a folder the lists could never show is not left behind
    return fail();
  }
  waitSec(p.talkInterval);
  if (p.talkLevel != 0) {
    talkActive(p, answer + QStringLiteral("フォルダ作成作成されました"));
    waitSec(2);
  }
  // The lists are asked for again after the waits. If they cannot show the folder, the failure is
  // told but the folder stays on disk.
  if (!lists() || !lists()->showFolder(path)) fail();
}

void lockHOZON(Program&) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QStringLiteral("formHOZON") || isUnloaded(w)) continue;
    auto* f = dynamic_cast<FolderListWindow*>(w);
    if (!f) continue;
    // Set by property name, so the box may be of any widget class that has readOnly; unlike a
    // disabled box, it can still take the focus.
    if (QWidget* box = f->outputNameBox()) box->setProperty("readOnly", true);
    for (QWidget* c : f->controlsLockedWhileWriting())
      if (c) c->setEnabled(false);
  }
}

void sendEndKey(Program& p, const QString&) {
  QPointer<QWidget> target = QApplication::focusWidget();
  if (!target) return;
  struct Flag {
    Program& p;
    // Tied to scope, so that the flag is cleared on the early return below as well.
    explicit Flag(Program& q) : p(q) { p.endKeyFlag = 1; }
    ~Flag() { p.endKeyFlag = 0; }
  } flag(p);
  // Sent, not posted: both events are handled before sendEvent returns.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // Handling the press may have destroyed the control; the release then has nowhere to go.
  if (!target) return;
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

bool isWebAddress(const QString& text, QUrl* url) {
  const QUrl u(text.trimmed(), QUrl::StrictMode);
  const QString scheme = u.scheme().toLower();
  // A bare host name fails for want of a scheme, and a scheme with no host after it fails too.
  const bool ok = u.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
                  !u.host().isEmpty();
  // On failure the caller's url is left untouched.
  if (ok && url) *url = u;
  return ok;
}

void showWeb(Program& p, const QString& address) {
  QUrl url;
  if (!isWebAddress(address, &url)) {
    beep();
    return;
  }
  p.files->navigate(WebRequest{url});
}

void openWebAddress(const QUrl& url) {
  if (!outside().openWeb(url)) beep();
}

}  // namespace vok
