#pragma once
// The output-file window "出力ﾌｧｲﾙ名": the one place where every command that
// writes a new data file asks for its name (opMode names the command). Its
// 実行 checks the name and what lies there, then runs the command.
#include <QWidget>
#include <memory>
#include <vector>

#include "app/Program.h"
#include "files/FilesPort.h"
#include "speech/FolderListWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vok {

class DriveList;
class FolderList;
class FileList;
class SpeakingWindow;

class formHOZON : public QWidget, public FolderListWindow {
  Q_OBJECT
 public:
  // p's window, created on first use; existing: nullptr when p has none.
  static formHOZON* instance(Program& p);
  static formHOZON* existing(Program& p);
  explicit formHOZON(Program& p);
  ~formHOZON() override;

  // Loads the window under the opMode in force and shows it (not modal).
  void open(const OutputFileRequest& r);
  bool loaded() const { return loaded_; }
  void unload();

  // 実行 and ｷｬﾝｾﾙ.
  void Command1_Click();
  void Command2_Click();
  // The data files of File1's folder (with their layout partner) into List1.
  void setFlist();

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;
  QWidget* outputNameBox() const override;
  QList<QWidget*> controlsLockedWhileWriting() const override;

  QLineEdit* RichTextBox1 = nullptr;
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;  // hidden: the source of List1
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Command3 = nullptr;
  QListWidget* List1 = nullptr;

  int focusListNo = 0;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  class Session;
  // The one session, named anew at every 実行; a run may keep it across a
  // pause, as it lives as long as the window.
  std::unique_ptr<Session> session_;
  void build();
  void load();
  void activated();
  void gotFocus(QWidget* w);
  bool keyDown(QWidget* w, QKeyEvent* k);
  void keyUp(QWidget* w, QKeyEvent* k);
  void setName(const QString& text);
  void nameChanged();
  void folderChanged();
  void driveChanged();
  void listChosen();
  void createFolder();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  OutputFileRequest request_;
  bool loaded_ = false;
  bool quiet_ = false;  // the window's own changes of its boxes
  QString oldDrive_;
  QString oldText_;           // the name box as the change speech last saw it
  bool keyUpBusy_ = false;    // the caret-line speech runs
};

}  // namespace vok
