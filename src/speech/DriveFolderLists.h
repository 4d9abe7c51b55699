#pragma once
// The drive list, folder list and file list that many windows show
// together, and what those windows do with them alike: the drive and file
// lists follow the folder list, a drive chosen opens the folder last used on
// it, and a drive whose folder cannot be read sends the drive list back to
// the drive it had when it got the focus. Beside it, the words and the
// focus colour these windows give their lists alike.
#include <QObject>
#include <QString>

class QEvent;
class QListWidget;
class QWidget;

namespace vok {

class DriveList;
class FileList;
class FolderList;
struct Program;

class DriveFolderLists : public QObject {
 public:
  // Makes the three lists in window, named Drive1, Dir1 and File1, the
  // file list showing the files that match filePattern. The window owns
  // them and this.
  explicit DriveFolderLists(QWidget* window, const QString& filePattern = {});

  DriveList* const drive;
  FolderList* const folder;
  FileList* const files;

  // The folder list at path, then the drive list (without its change
  // signal) and the file list at the same folder, which the drive list
  // remembers as its drive's last. False when the folder list cannot show
  // path; then nothing has changed.
  bool moveTo(const QString& path);
  // Where a window's lists start: at path, at "/" when path cannot be
  // shown. No drive is kept to go back to.
  void start(const QString& path);

  // The drive list got the focus: its drive is the one a drive that cannot
  // be read goes back to.
  void keepDrive();
  void forgetDrive() { kept_.clear(); }
  // The folder last used on the drive the drive list shows.
  QString chosenDriveFolder() const;
  // The drive list's choice: moveTo chosenDriveFolder(). When that cannot
  // be shown, the drive message, the drive list back to the kept drive (to
  // the drive of the folder shown when none is kept) and false.
  bool openChosenDrive(Program& p);

 private:
  void follow();

  QString kept_;
};

// What is said when the folder changed while the user is in the lists: the
// folder, its first file or that it has none, then the list the user is in
// when it is the drive list (1) or the folder list (2).
QString folderChangedWords(const QString& folder, const QString& firstFile, int list);
// A file list's entry as heard: the name, or that the folder has no such
// file, then the list's name.
QString fileListWords(const QString& entry);
// The entry a list highlights, without blanks around it ("" when none).
QString highlightedEntry(const QListWidget* list);
// A focus-out that moved the focus to another control: neither the window
// losing activation nor a popup opening.
bool focusMovedOn(const QEvent* focusOut);
// The focused list's background yellow, white again when it leaves.
void markFocus(QWidget* w, bool focused);

}  // namespace vok
