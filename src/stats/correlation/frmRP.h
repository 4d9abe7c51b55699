#pragma once
// The correlation window: the items of the open file in a grid, marked by
// keypad 1 and 2 (or the mouse) as group 1 or group 2; two options; the
// results folder; 実行 runs the analysis that opMode names.
#include <QWidget>

#include "app/Program.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class frmRP : public QWidget {
 public:
  // The one window, created and loaded on first use.
  static frmRP* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmRP* existing(Program& p);
  explicit frmRP(Program& p);
  ~frmRP() override;

  // Fills the grid with the items and Label4 with the results file.
  void load();
  void unload();
  bool loaded() const { return loaded_; }
  void showWindow();

  // The marks of items 0..itemCount (1, 2 or 0).
  std::vector<int> marks() const;
  // The run button; the cancel button.
  void run();
  void cancel();

  QTableWidget* Grid1 = nullptr;
  QCheckBox* Check1 = nullptr;  // group 1 x group 2
  QCheckBox* Check2 = nullptr;  // raw values
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ
  QPushButton* Command3 = nullptr;  // 出力ﾌｫﾙﾀﾞ指定
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;  // the results file

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void markKey(int key);
  void markClick(bool left);
  void setMark(int row, const QString& mark);
  QString mark(int row) const;
  void speakRow();
  bool refuseGroupTwo();
  void runPearson();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool busy_ = false;
  bool running_ = false;
};

}  // namespace vok
