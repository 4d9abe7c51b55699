#pragma once
// The start window "ようこそvokカルク": new file, existing file, the model and
// sample files, the imports, the about text, and the end.
#include <QMainWindow>

#include "app/Program.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vok {

class FrmLunch : public QMainWindow {
 public:
  static FrmLunch* instance(Program& p);
  explicit FrmLunch(Program& p);
  ~FrmLunch() override;

  // Closes the window as the program does (not the user's close), and lets
  // it be deleted later.
  static void unload(Program& p);

  // The four texts spoken by Shift+Ctrl+A after the caption.
  static QString description();

  // Window actions.
  void newFile();       // 新規作成
  void existingFile();  // 既存ファイル
  void quitProgram();   // 終了: the announcement, then the end
  void showAbout();     // ヘルプ

  // A model picture or menu entry: opens the ready-made file of that kind;
  // a failure shows the model-file message, or the sample-file one.
  void openModel(int kind, bool sampleMessage);
  // The .CSV, .TXT and .WAV buttons: a chosen file of that kind made a data
  // file and opened.
  void importCsv();
  void importText();
  void importWav();

  QPushButton* Command1 = nullptr;  // 新規作成(Y)
  QPushButton* Command2 = nullptr;  // 既存ファイル(N)
  QPushButton* Command3 = nullptr;  // 終了(ESC)
  QPushButton* Command7 = nullptr;  // .CSV
  QPushButton* Command8 = nullptr;  // .TXT
  QPushButton* Command9 = nullptr;  // .WAV
  QGroupBox* Frame1 = nullptr;
  QFrame* Picture[7] = {};          // Picture1..Picture6 (index 0 unused)
  QLabel* PictureLabel[7] = {};     // their labels
  QPlainTextEdit* Text1 = nullptr;  // help bubble of Command1
  QPlainTextEdit* Text3 = nullptr;  // help bubble of Command3
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label11 = nullptr;
  QString lunchDesc;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void buildMenus();
  void buttonFocus(QPushButton* b, bool in);
  void pictureFocus(int k, bool in);
  void labelClick(int k);
  void describeWindow();
  void describeControl(QWidget* w);
  Program& p_;
  bool programUnload_ = false;
  bool pictureWhite_[7] = {};
};

}  // namespace vok
