#pragma once
// The drive, folder and file list boxes, fed from the file system. Drives
// are the file system roots and mount points the user can read; a folder
// list shows the way down to its folder and the folders in it; a file list
// shows the files of a folder that match its pattern, without regard to
// case. Setting a list's folder refills it; nothing here speaks.
#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace vok {

// "/" first, then the other mount points that can be read.
QStringList driveRoots();
// The mount point that holds path (the longest root it lies under).
QString driveOf(const QString& path, const QStringList& roots);
// The files of folder matching the pattern, sorted by name without regard
// to case; "*.*" means every file.
QStringList matchingFiles(const QString& folder, const QString& pattern);

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);
  // The highlighted drive's root.
  QString drive() const { return currentText(); }
  // Highlights the drive that holds path, without the change signal.
  void showDriveOf(const QString& path);
  // The folder last used on a drive (its root when none).
  QString currentFolderOn(const QString& drive) const;
  void rememberFolder(const QString& folder);

 private:
  QStringList roots_;
  QHash<QString, QString> current_;
};

class FolderList : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);
  // The folder the list is at.
  QString path() const { return path_; }
  // Moves the list to folder (refilled, the folder itself highlighted);
  // false when the folder cannot be read, and then nothing changes.
  bool setPath(const QString& folder);
  // The full path of the highlighted folder ("" when none).
  QString highlighted() const;

 private:
  QString path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);
  QString folder() const { return folder_; }
  QString pattern() const { return pattern_; }
  void setFolder(const QString& folder);
  void setPattern(const QString& pattern);
  // Reads the folder again.
  void refresh();
  // The highlighted name ("" when none).
  QString highlighted() const;

 private:
  QString folder_, pattern_;
};

}  // namespace vok
