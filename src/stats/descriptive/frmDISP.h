#pragma once
// The item tally window: the items in a grid, marked by keypad 1 or the
// mouse; the results folder in its own drive and folder lists with the
// new/append choice; 実行 tallies every distinct text of each marked item
// into "KEKKA.TXT" of that folder while the viewer shows the report grow;
// ｷｬﾝｾﾙ, or the viewer's close during a run, stops it with "強制終了!!".
// Other commands borrow its results folder and new/append choice
// (resultsFolderPath, freshResultsFile) without running it.
#include <QPointer>
#include <QWidget>

#include "app/Program.h"
#include "speech/FolderListWindow.h"
#include "speech/TextViewer.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;
class SpeakingWindow;

class frmDISP : public QWidget, public FolderListWindow {
 public:
  // The one window, created and loaded on first use.
  static frmDISP* instance(Program& p);
  static frmDISP* existing(Program& p);
  explicit frmDISP(Program& p);
  ~frmDISP() override;

  // The grid filled with the items, nothing marked; the lists at the
  // program folder; append chosen.
  void load();
  void unload();
  bool loaded() const { return loaded_; }
  void showWindow();

  // The mark of a row ("1" or ""), and the row marked or unmarked.
  QString mark(int row) const;
  void setMark(int row, const QString& mark);
  // 実行 (a press during a run does nothing) and ｷｬﾝｾﾙ.
  void run();
  void cancel();
  bool running() const { return running_; }
  // The folder list moved to path: Label1 names the results file there.
  bool setFolder(const QString& path);

  QString resultsFolderPath() const;
  bool freshResultsFile() const;

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  QTableWidget* Grid1 = nullptr;
  QCheckBox* Check1 = nullptr;      // kekka.text追加/新規
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QPushButton* Command1 = nullptr;  // 実行(CR)
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ(ESC)
  QPushButton* Command3 = nullptr;  // フォルダ作成(&F)
  QLabel* Label1 = nullptr;         // the description
  QLabel* Label2 = nullptr;         // kekka.txtのパス
  QLabel* Label3 = nullptr;         // the record under way

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void tallyItemValues();
  void folderChanged();
  void driveChanged();
  // The row's announcement, with state the words for a marked row.
  void speakRow(const QString& markedWords);
  void markKey(int key);
  void markClick();
  void speakFocus(QWidget* w);
  void speakListKeyUp(QWidget* w);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  DriveFolderLists* lists_ = nullptr;
  QPointer<frmHelp> viewer_;
  bool loaded_ = false;
  bool running_ = false;
  bool filling_ = false;
  int gridBusy = 0;
};

}  // namespace vok
