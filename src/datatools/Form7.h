#pragma once
// The window "項目ﾃﾞｰﾀ条件による記録の抽出": a table of item conditions,
// filled cell by cell through one editor, picks the records of the open
// data file that are written into an output data file, all at once or one
// by one; at the end the user stays, goes to the output file or edits the
// table and searches again.
#include <QWidget>

#include "app/Program.h"
#include "datatools/CondTable.h"
#include "datatools/StringExtract.h"
#include "files/FilesPort.h"
#include "datatools/ExtractionRun.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vok {

class OutputSession;
class SpeakingWindow;

class Form7 : public QWidget {
 public:
  // The window's work, held explicitly (never read from the focus).
  enum class State {
    Editing,    // the table is edited; 検索 asks for the output file
    Choosing,   // the output-file window is asked for the file
    Searching,  // a pass runs
    Paused,     // at a record found, or stopped before record curREC
    EndDialog,  // the end question is asked
  };

  static Form7* instance(Program& p);
  explicit Form7(Program& p);

  // Loads the window (two blank rows, the marked range cleared) and shows
  // it; shows it again when loaded.
  void open();
  void unload();
  bool isLoaded() const { return loaded_; }
  State state() const { return state_; }
  const StringExtraction& work() const { return run_.x; }
  int condLastRow() const { return condLastRow_; }
  bool insertMode() const { return insMode_; }

  // The rows as they stand, 0 to condLastRow.
  std::vector<CondRow> rows() const;
  // The run behind the output-file window's 実行.
  void startRun(OutputSession& s);

  static inline const QString kInstruction =
      QStringLiteral("記録を抽出する時は抽出ｷｰを,\n抽出しないときはSKIP(ALT+N)､\n又以後の検索条件変更も可能です");

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the cell editor
  QTableWidget* Grid1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;  // 挿入 / 上書
  QLabel* Label9 = nullptr;  // the record counter
  QRadioButton* Option1 = nullptr;  // AND
  QRadioButton* Option2 = nullptr;  // OR
  QCheckBox* Check1 = nullptr;      // case counts
  QCheckBox* Check2 = nullptr;      // automatic
  QCheckBox* Check3 = nullptr;      // negative logic
  QPushButton* Command1 = nullptr;  // 検索
  QPushButton* Command3 = nullptr;  // 抽出(CR)
  QPushButton* Command4 = nullptr;  // SKIP(&N)
  QPushButton* Command2 = nullptr;  // 終了(ESC)

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QString cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  void numberRows();
  void setCurrent(int row, int col);
  void markCondColumn(int col);
  void loadEditor();
  void editorChanged(const QString& text);
  void editorEnter();
  void appendRow();
  void insertRow();
  void deleteRow();
  void storeEditor();
  bool editorKey(QKeyEvent* e);

  void search();
  void extract();
  void skip();
  void step(bool write);  // 抽出 (write) or SKIP
  void finish();
  void runPass(bool fromSearch);
  PassEnd testOnce();
  void paused(PassEnd why);
  void pause();
  QString endText(bool soFar) const;
  void endOfFile(bool fromSearch);
  void act(int answer, bool fromSearch);
  void stay(bool fromSearch);
  void goToOutput();
  void toEditing();
  void outputCancelled();
  void closeSession();

  void speakControl(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);
  QString header(int col) const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  State state_ = State::Editing;
  bool insMode_ = true;
  bool cellLoading_ = false;
  QString lastText_;  // the editor's text as last heard
  int condLastRow_ = 1;
  int curRow_ = 0, curCol_ = 1;
  ExtractionRun run_{p_};
  bool workStarted_ = false;  // an output file was opened since the load
  bool stopReq_ = false;
  bool endPending_ = false;
  bool fromSearch_ = false;  // the pass under way was started by 検索
};

}  // namespace vok
