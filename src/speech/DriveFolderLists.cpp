/*
 * Keeps a drive list, a folder list and a file list on one folder, and builds the words and colour
 * their windows use. The folder list leads: a move has to succeed there first, then follow()
 * passes its path to the other two. kept_ carries the drive noted by keepDrive() to a later
 * openChosenDrive(), which hands it to driveNotReady() when the move fails.
 */
#include "speech/DriveFolderLists.h"

#include <QFocusEvent>
#include <QListWidget>
#include <QPalette>

#include "platform/FileLists.h"
#include "speech/SharedRoutines.h"

namespace vok {

DriveFolderLists::DriveFolderLists(QWidget* window, const QString& filePattern)
    : QObject(window), drive(new DriveList(window)), folder(new FolderList(window)), files(new FileList(window)) {
  drive->setObjectName(QStringLiteral("Drive1"));
  folder->setObjectName(QStringLiteral("Dir1"));
  files->setObjectName(QStringLiteral("File1"));
  // No label stands beside the lists: they are heard by what they hold.
  drive->setAccessibleName(QStringLiteral("ドライブ"));
  folder->setAccessibleName(QStringLiteral("フォルダ"));
  files->setAccessibleName(QStringLiteral("ファイル"));
  files->setPattern(filePattern);
}

// Reads the path back from the folder list, so it has to run after setPath().
void DriveFolderLists::follow() {
  // Each list refills without its change signal: nothing the window hangs
  // on them runs for a move it makes itself.
  drive->rememberFolder(folder->path());
  drive->showDriveOf(folder->path());
  files->setFolder(folder->path());
}

bool DriveFolderLists::moveTo(const QString& path) {
  if (!folder->setPath(path)) return false;
  follow();
  return true;
}

void DriveFolderLists::start(const QString& path) {
  if (!folder->setPath(path)) folder->setPath(QStringLiteral("/"));
  follow();
  forgetDrive();
}

void DriveFolderLists::keepDrive() { kept_ = drive->drive(); }

QString DriveFolderLists::chosenDriveFolder() const { return drive->currentFolderOn(drive->drive()); }

bool DriveFolderLists::openChosenDrive(Program& p) {
  if (moveTo(chosenDriveFolder())) return true;
  // The failed moveTo() left the folder list alone, so folder->path() is still the folder shown
  // before the choice.
  driveNotReady(p, *drive, folder->path(), kept_);
  return false;
}

QString folderChangedWords(const QString& folder, const QString& firstFile, int list) {
  return folder + QStringLiteral("にﾌｫﾙﾀﾞが変更されました.") +
         (firstFile.isEmpty() ? QStringLiteral("ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません") : firstFile + QStringLiteral("等があります")) +
         (list == 1   ? QStringLiteral("､ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ")
          : list == 2 ? QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ")
                      : QString());
}

QString fileListWords(const QString& entry) {
  return (entry.isEmpty() ? QStringLiteral("現在のﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありませんﾌｫﾙﾀﾞを変更してください") : entry) +
         QStringLiteral("､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");
}

QString highlightedEntry(const QListWidget* list) {
  return list->currentItem() ? list->currentItem()->text().trimmed() : QString();
}

bool focusMovedOn(const QEvent* focusOut) {
  // The cast is unchecked: the event passed in must be a focus event.
  const Qt::FocusReason why = static_cast<const QFocusEvent*>(focusOut)->reason();
  return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
}

void markFocus(QWidget* w, bool focused) {
  QPalette pal = w->palette();
  // Only the Base role changes, in a copy of the widget's own palette, so its other colours stay.
  pal.setColor(QPalette::Base, focused ? QColor(255, 255, 0) : QColor(255, 255, 255));
  w->setPalette(pal);
}

}  // namespace vok
