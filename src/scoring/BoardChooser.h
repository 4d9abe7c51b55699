#pragma once
// What the board save and board read windows share: the drive, folder and
// file lists with their speech and colours, the three-digit box, the
// buttons' speech and the window keys. Each window adds its own name part
// (a label or an editable box) and its own button.
#include <QString>

#include "app/Program.h"
#include "speech/FolderListWindow.h"
#include "speech/SpeakingDialog.h"

class QLineEdit;
class QListWidget;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;

class BoardChooser : public SpeakingDialog, public FolderListWindow {
  Q_OBJECT
 public:
  explicit BoardChooser(Program& p);

  // The caller's first step: the folder list goes to folder (a folder
  // change when it differs from the list's own).
  void setFolder(const QString& folder);
  // Cancel: the window closes, nothing is written.
  void cancel();

  // FolderListWindow, for the new-folder routine.
  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QLineEdit* Text1 = nullptr;       // the three digits
  QPushButton* Command1 = nullptr;  // 保存 / 読込(CR)
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ(esc)

 protected:
  // The data file's base name.
  QString dataBase() const;
  // The name part before the digits changed with the folder.
  virtual void setStem(const QString& stem) = 0;
  // An entry of the file list became the chosen board.
  virtual void fileClicked(const QString& entry) = 0;
  // The name the folder change announces and Shift+Ctrl+A describes.
  virtual QString describeText() const = 0;
  // Enter in the digits box.
  virtual void digitsEnter() = 0;
  void folderChanged();
  void driveChanged();
  // The file list's first entry chosen, or Text1 blank when it has none.
  void chooseFirstFile();
  void speak(const QString& text);  // under the speech guard
  // A board chosen in the file list, heard when the list has not the focus.
  void speakChosen(const QString& entry);
  void closeWindow();
  // The key-up speech of the digits box and the read window's name box:
  // a selection made with Shift and an arrow, the describe keys (the three
  // texts after the box's text), the character reached by a plain arrow.
  struct BoxSpeech {
    QString blank, plain, selected;
    bool arrows = true;
  };
  void boxRelease(QLineEdit* box, QKeyEvent* e, const BoxSpeech& s);

  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  int listFocus = 0;  // 1 Drive1, 2 Dir1, 3 File1
  int selfChange = 0;
  int lastSelLen = 0;

 private:
  void setListColour(QWidget* list, bool focused);
  void digitsRelease(QKeyEvent* e);

  DriveFolderLists* lists_ = nullptr;
  int pressRow_ = -1;  // the file list's current row before a mouse press
};

}  // namespace vok
