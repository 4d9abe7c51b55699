#pragma once
// The scoring board "vokカルク採点盤": the questions of a test in a grid
// (item, its name, correct answer, points), typed through the cell editor
// above it, and the items that receive the raw score, Z, z and the five
// levels. In the modes HENSA and SIKISYORI ("偏差値記入") the grid is
// hidden and the run writes the standard scores of an item that already
// holds scores.
#include <QWidget>
#include <vector>

#include "app/Program.h"
#include "scoring/BoardFile.h"
#include "scoring/ScoringRun.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class frmSAITEN : public QWidget {
 public:
  // The one board of p, created (not loaded) on first use.
  static frmSAITEN* instance(Program& p);
  static frmSAITEN* existing(const Program& p);
  explicit frmSAITEN(Program& p);
  ~frmSAITEN() override;

  // mnuSAITEN and mnuHENSA: a board open in one of the three modes is
  // unloaded first; the board opens in mode with the board buttons enabled
  // for SAITEN only.
  void openFromMenu(const QString& mode);
  // Ctrl+keypad 2: SIKISYORI, board buttons disabled, Text2 focused; a
  // board already loaded keeps its layout.
  void openForStandardScores();
  bool isLoaded() const { return loaded_; }
  // opMode "", the main window redisplayed for its cursor.
  void unload();

  void run();     // 実行
  void cancel();  // 中止(ESC)

  // The grid: rows with the heading row counted, cells by grid row (from
  // 1) and column (0 to 4), the current cell.
  int rows() const;
  void setRows(int n);
  QString cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  int row() const;
  int col() const;
  void setCurrent(int row, int col);
  int topRow() const;
  // Rows 1 to rows()-1, columns 1 to 4.
  std::vector<BoardRow> boardRows() const;
  // The current cell into the editor, the hint line by its column.
  void loadCell();

  // The board the window holds, as a board file keeps it.
  Board board() const;
  // A board read whole from its file: name and result boxes, and the grid
  // when the board has questions (item names from the open file's layout,
  // blank past its last item); the run button enabled and focused.
  void applyBoard(const Board& b);
  // 採点盤保存 and 採点盤読込: the board windows, modal, in the data
  // file's folder.
  void openBoardSave();
  void openBoardRead();

  QLabel* Label1 = nullptr;  // description
  QLabel* Label6 = nullptr;
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
  QLineEdit* Text2 = nullptr;  // raw-score item
  QLineEdit* Text3 = nullptr;  // Z item
  QLineEdit* Text4 = nullptr;  // z item
  QLineEdit* Text5 = nullptr;  // five-level item
  QLineEdit* Text1 = nullptr;  // the cell editor
  QTableWidget* Grid1 = nullptr;
  QLabel* Label7 = nullptr;  // hint line
  QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;  // run progress
  QPushButton* Command1 = nullptr;  // 実行
  QPushButton* Command2 = nullptr;  // 中止(ESC)
  QPushButton* Command3 = nullptr;  // 採点盤読込
  QPushButton* Command4 = nullptr;  // 採点盤保存
  QLabel* Label11 = nullptr;
  QLineEdit* Text6 = nullptr;  // the board's name
  QRadioButton* Option1 = nullptr;  // statistics window
  QRadioButton* Option2 = nullptr;  // print-out

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void showAndFocus(QWidget* focus);
  void appendRow();
  void talkS(const QString& kind);
  void editorChanged();
  void editorEnter();
  bool editorKey(QKeyEvent* e);
  void editorFocused();
  // What the current cell asks for, said once the speech interval allows.
  void sayCell();
  void moveTo(int row, int col);
  void insertRow();
  void deleteRow();
  void boxEnter(QLineEdit* box);
  void itemList(QLineEdit* box, int code);
  void focused(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);
  void text6Release(QKeyEvent* e);
  void refused(const BoardCheck& c);
  QLineEdit* box(BoardFocus f) const;
  void redisplayMain();
  QString dataFolder() const;
  void focusLater(QWidget* w);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  // The mode of the last opening: the run's, also when another command has
  // cleared opMode since.
  QString mode_;
  int selfChange = 0;
  int lastSelLen = 0;
  // The statistics of the last run.
  double total = 0, SD = 0, SD1 = 0, M = 0;
};

}  // namespace vok
