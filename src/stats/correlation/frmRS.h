#pragma once
// The rank correlation window: two groups of items (or of records, when
// its caption says so), the zero rule, the results folder in its own drive
// and folder lists and the new/append choice; 実行 runs Spearman's rank
// correlation between the groups into "KEKKA.TXT", ｷｬﾝｾﾙ closes and stops.
#include <QPointer>
#include <QWidget>
#include <array>

#include "app/Program.h"
#include "speech/FolderListWindow.h"
#include "speech/TextViewer.h"
#include "stats/Analysis.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class DriveFolderLists;
class DriveList;
class FileList;
class FolderList;
class SpeakingWindow;


class frmRS : public QWidget, public FolderListWindow {
 public:
  // The one window, created hidden on first use.
  static frmRS* instance(Program& p);
  static frmRS* existing(Program& p);
  explicit frmRS(Program& p);
  ~frmRS() override;

  // Shown; a window not loaded starts from its design texts.
  void showWindow();
  void unload();
  // The caption and labels of the between-items mode, as designed.
  void itemsMode();
  bool loaded() const { return loaded_; }
  // 実行: between items when the caption says "項目間", else between
  // records; a press during a run beeps.
  void run();
  // ｷｬﾝｾﾙ: closed, the main window redrawn without its marked range, and
  // "BREAK" for a run under way (it ends before its next pair).
  void cancel();
  bool running() const { return running_; }
  // The folder list moved to path (false when it cannot show it).
  bool setFolder(const QString& path);

  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  QLineEdit *Text1, *Text2, *Text3, *Text4;
  QCheckBox* Check1 = nullptr;      // 0排除/含める
  QCheckBox* Check2 = nullptr;      // kekka.text追加/新規
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ
  QPushButton* Command3 = nullptr;  // フォルダ作成(&F)
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  QLabel *Label1, *Label2, *Label3, *Label4;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  int boxIndex(const QWidget* w) const;
  void boxKeyUp(int box, QKeyEvent* k);
  void folderChanged();
  void driveChanged();
  void speakFocus(QWidget* w);
  void speakListKeyUp(QWidget* w);
  // The run's end: the bounds written back when they were swapped, the
  // focus on a refused box, the results shown after a normal end.
  void writeBack(const std::array<int64_t, 4>& bounds);
  void finish(AnalysisEnd end, const QString& path);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  std::array<QLineEdit*, 4> boxes_{};
  QPointer<frmHelp> viewer_;
  bool loaded_ = false;
  bool running_ = false;
  bool filling_ = false;
  int selLenPrev_ = 0;
  DriveFolderLists* lists_ = nullptr;
};

}  // namespace vok
