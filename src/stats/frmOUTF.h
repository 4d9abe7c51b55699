#pragma once
// The results folder window: where a statistics run writes "KEKKA.TXT" and
// whether the run starts it anew. Shown modeless by the windows that run
// statistics; "戻る(esc)" only hides it, so the choice lasts until the
// requester unloads it at the end of its run.
#include <QWidget>

#include "app/Program.h"
#include "speech/FolderListWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;
class SpeakingWindow;

class frmOUTF : public QWidget, public FolderListWindow {
 public:
  // The one window, created hidden (and loaded) on first use.
  static frmOUTF* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmOUTF* existing(Program& p);
  explicit frmOUTF(Program& p);
  ~frmOUTF() override;

  // What a run reads: the folder and the new/append choice; the defaults
  // (the program folder, append) when the window is not loaded.
  static QString folder(Program& p);
  static bool fresh(Program& p);
  // The requester's folder button: captioned and shown modeless.
  static void showFor(Program& p);
  // The requester's end: unloaded, the next opening starts from the defaults.
  static void unloadIfLoaded(Program& p);

  void load();
  void unload();
  bool loaded() const { return loaded_; }

  // The folder list moved to path: the requester's label follows.
  bool setFolder(const QString& path);

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  QPushButton* Command1 = nullptr;  // 戻る(esc)
  QCheckBox* Check1 = nullptr;      // 新規
  QLabel* Label1 = nullptr;
  QPushButton* Command2 = nullptr;  // フォルダ作成(&F)
  FileList* File1 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void folderChanged();
  void driveChanged();
  QString entry() const;
  void speakFocus(QWidget* w);
  void speakKeyUp(QWidget* w);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool filling_ = false;
  DriveFolderLists* lists_ = nullptr;
};

}  // namespace vok
