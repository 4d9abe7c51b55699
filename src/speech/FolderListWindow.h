#pragma once
// What a window with a folder list (Dir1) and a file list (File1) offers the
// shared folder routines: makeFolder works on the active window through it,
// lockHOZON on the output-file window.
#include <QList>
#include <QString>

class QWidget;

namespace vok {

class FolderListWindow {
 public:
  virtual ~FolderListWindow() = default;
  // The folder highlighted in the folder list, as a full path.
  virtual QString selectedFolder() const = 0;
  // Points the folder list and the file list at path, refreshes the folder
  // list and gives it the focus. False when the lists cannot show path;
  // then nothing has changed.
  virtual bool showFolder(const QString& path) = 0;
  // What lockHOZON freezes while an output file is written: the name box
  // (made read-only) and the buttons and lists (disabled). Windows that
  // write no output file keep the defaults.
  virtual QWidget* outputNameBox() const { return nullptr; }
  virtual QList<QWidget*> controlsLockedWhileWriting() const { return {}; }
};

}  // namespace vok
