#pragma once
// The picture save window "BMPﾌｧｲﾙ保存": a folder and a file name for the
// picture of a graph, saved as a BMP file. The caller hands the picture box
// whose picture is saved, or asks only for a name (and saves itself).
// Which box is saved never depends on opMode: the box handed over is saved,
// and a box gone meanwhile saves nothing.
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <utility>

#include "app/Program.h"
#include "speech/FolderListWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;
class PictureBox;
class SpeakingWindow;

class frmBMP : public QDialog, public FolderListWindow {
 public:
  // The one window of the program, created hidden on first use.
  static frmBMP* instance(Program& p);
  static frmBMP* existing(Program& p);
  explicit frmBMP(Program& p);
  ~frmBMP() override;

  // Shows the window to save box's picture; modal: returns when it closed.
  static void saveFrom(Program& p, PictureBox* box, bool modal);
  // Asks only for a name (modal). dlgResult and the answer: the full file
  // name, or "cancel".
  static QString askName(Program& p);

  // Writes image as the BMP file path (store/Rewrite.h, writeWholeFile): 0,
  // or the errno of the failure, an existing file as it was.
  static int writePicture(Program& p, const QImage& image, const QString& path);
  // What the user hears of a picture that could not be saved.
  static QString pictureFailure(int err);

  // The confirmation of a picture saved as file: its name, then where the
  // keyboard is back, when given.
  static void sayPictureSaved(Program& p, const QString& file, const QString& backIn = QString());

  // The file name the text gives: trimmed, ".bmp" added when the name after
  // the last "/" has no "."; a name without a leading "/" lies in folder.
  static QString pictureFileName(const QString& text, const QString& folder);

  // The buttons.
  void save();    // Command1
  void cancel();  // Command2

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QLabel* Label1 = nullptr;  // 既存ﾌｧｲﾙ
  QLabel* Label2 = nullptr;  // ﾌｧｲﾙ名を入力
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ
  QPushButton* Command3 = nullptr;  // フォルダ作成(&F)

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void openFor(PictureBox* box, bool nameOnly, bool modal);
  void load();
  void finish();
  bool setFolder(const QString& path);
  void folderChanged();
  void driveChanged();
  void speakFocus(QWidget* w);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  QPointer<PictureBox> box_;
  bool nameOnly_ = false;
  bool filling_ = false;
  QString typedFrom_;  // the name box's text when the key now released went down
  std::pair<int, int> typedSel_;  // and its selection then: start, length
  DriveFolderLists* lists_ = nullptr;
};

}  // namespace vok
