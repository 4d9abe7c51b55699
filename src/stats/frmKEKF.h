#pragma once
// "KEKKAフォルダの指定": the results viewer's folder chooser. The user picks
// the folder that holds a results file; 指定 hands that folder's
// "KEKKA.TXT" to the viewer's name box and closes. Shown modally by the
// results menu when the program folder has no results file.
#include <QString>

#include "app/Program.h"
#include "speech/FolderListWindow.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QPushButton;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;

class frmKEKF : public SpeakingDialog, public FolderListWindow {
  Q_OBJECT
 public:
  // The lists start at folder (the current folder when blank).
  explicit frmKEKF(Program& p, const QString& folder = {});

  // The folder's results file: folder, "/" (unless it ends with one) and
  // "KEKKA.TXT".
  static QString resultsNameIn(const QString& folder);
  // 指定: the viewer's name box gets the chosen name; the window closes.
  void choose();
  // ｷｬﾝｾﾙ or Esc: the window closes, the viewer is not touched.
  void cancel();
  // What 指定 handed over ("" after a cancel).
  QString chosen() const { return chosen_; }

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;  // 指定
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ
  QPushButton* Command3 = nullptr;  // フォルダの作成(&F)

  // Which list had the focus last: 1 drive, 2 folder, 3 file, 0 none yet.
  int lastBox = 0;

 protected:
  void onFocus(QWidget* w) override;
  // What a control is heard by as it gets the focus, without the mark
  // that begins the announcement.
  QString focusWords(QWidget* w) const;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void folderChanged();
  void driveChanged();
  void openHighlighted();
  void speak(const QString& text);
  QString fileEntry() const;
  QString folderEntry() const;

  DriveFolderLists* lists_ = nullptr;
  QString chosen_;
  bool selfChange_ = false;
};

// The results menu's answer to a missing results file: the chooser, then
// the viewer shows the chosen results file when there is one.
void chooseResultsFolder(Program& p);

}  // namespace vok
