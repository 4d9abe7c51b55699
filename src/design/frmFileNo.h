#pragma once
// The other-file item picker "他ﾌｧｲﾙ項目番号の指定": a drive, a folder and
// the layout files ("k?*.txt") of the folder; the items of the chosen file
// are listed and one of them is picked by keyboard and ear. Afterwards
// store.outDrive is "", store.outPath the chosen data file's full path,
// store.oth its layout and msgVar(0) the item (-1 when cancelled).
#include <QDialog>

#include "app/Program.h"
#include "speech/FolderListWindow.h"

class QListWidget;
class QPushButton;

namespace vok {

class DriveFolderLists;
class DriveList;
class FolderList;
class FileList;
class SpeakingWindow;

class frmFileNo : public QDialog, public FolderListWindow {
  Q_OBJECT
 public:
  explicit frmFileNo(Program& p);
  ~frmFileNo() override;

  // Starts on the process's current folder, with no items listed.
  void load();
  // Loads, shows the window modally and answers the chosen item or -1.
  int run();
  int result() const { return p_.msgVar[0].toInt(); }

  // Lists the items of the file chosen in File1.
  void zdispItem();
  void designate();  // Command1 項目指定
  void finish();     // Command3 指定終了
  void cancel();     // Command2 中止(ESC), Esc, the close box
  // The open data file's items in the item list (right button on File1).
  void listOwnItems();

  // The row of item i of a layout in the item list.
  static QString itemRow(const ItemLayout& L, int i);

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  DriveList* Drive1;
  FolderList* Dir1;
  FileList* File1;
  QListWidget* List1;
  QPushButton* Command1;  // 項目指定
  QPushButton* Command2;  // 中止(ESC)
  QPushButton* Command3;  // 指定終了

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;

 private:
  void openFolder(const QString& folder);
  void selectFirstFile();
  void driveChanged();
  void folderNews();
  void focused(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* k);
  void keyRelease(QWidget* w, QKeyEvent* k);
  QString fileEntry() const;
  QString itemEntry() const;

  Program& p_;
  SpeakingWindow* speaking_;
  DriveFolderLists* lists_;
  int focusBox_ = 0;  // 1 drive box, 2 folder list, 3 file list
  bool designateDefault_ = true;
  bool quiet_ = false;
  bool closed_ = false;
};

}  // namespace vok
