#pragma once
// The window "多重並べ替え": a key table filled by keyboard and ear, one row
// per key (its item number and "A" ascending or "D" descending, the first
// row the key that counts most). 実行 sorts the open file in place, or, when
// the window was opened for a sorted copy, asks for the output file and
// writes the copy there.
#include <QWidget>
#include <vector>

#include "app/Program.h"
#include "store/MultiSort.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class frmMSORT : public QWidget {
 public:
  // The one window, created on first use (held per program).
  static frmMSORT* instance(Program& p);
  explicit frmMSORT(Program& p);
  ~frmMSORT() override;

  // Loads the window when it is not loaded (one key row), remembers whether
  // it sorts in place or into a file (from opMode) and shows it modeless.
  // A loaded window keeps its keys.
  void open();
  void unload();
  bool loaded() const { return loaded_; }
  bool intoFile() const { return intoFile_; }

  // "" when the key table is valid, else the fault of the lowest faulty row.
  QString checkSortTable();
  // The keys of the table, row 1 first.
  std::vector<SortKey> keys() const;

  // 実行 and ｷｬﾝｾﾙ.
  void execute();
  void cancel();

  // The key rows (the header row not counted) and the cursor: row from 1,
  // column 0..3.
  int keyRows() const;
  int row() const { return row_; }
  int col() const { return col_; }
  QString cell(int row, int col) const;

  QLabel* Label1 = nullptr;  // the description
  QLabel* Label2 = nullptr;  // the guide of the current column
  QTableWidget* Grid1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the cell editor
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // ｷｬﾝｾﾙ

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void loadTable();
  void setCell(int row, int col, const QString& text);
  void addRow();
  void renumber();
  void moveTo(int row, int col);
  // After every move: the column's guide, the cell selected, the editor
  // emptied and focused, the cell spoken.
  void sayKeyGuide();
  void editorChanged();
  void editorEnter();
  bool editorKey(QKeyEvent* e);
  void editorKeyUp(QKeyEvent* e);
  void chooseItem();
  QString guideSpeech(bool focus) const;
  void describeCell();
  void speakControl(QWidget* w);
  void setRunning(bool running);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool intoFile_ = false;
  bool running_ = false;
  bool editorFlag_ = false;  // the window itself writes the editor
  int row_ = 1, col_ = 1;
  int selLength_ = 0;  // the editor's selection at the last Shift+arrow
};

}  // namespace vok
