#pragma once
// The table designer "項目区切りの設定": a new file's layout, a CSV read's
// layout ("SVCread") or the open file's layout ("tdesign"), edited in a
// four-column grid through one cell editor and committed as a whole. The
// design lives in the grid until the commit: the document's layout and names
// stay as they are until then.
#include <QPointer>

#include "app/Program.h"
#include "design/Design.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class DriveList;
class FolderList;
class FileList;

class frmDESIGN : public SpeakingDialog {
  Q_OBJECT
 public:
  // p's window, created on first use.
  static frmDESIGN* instance(Program& p);
  explicit frmDESIGN(Program& p);
  ~frmDESIGN() override;

  // Loads the window for opMode ("", "SVCread" or "tdesign") and shows it.
  void open() override;
  bool loaded() const { return loaded_; }
  void unload();

  void commit();  // Command1 "決定"
  void cancel();  // Command2 "中止(ESC)"

  // The cell request: prompt, selection, editor loaded and focused; speak:
  // the request is announced.
  void askDesignCell(bool speak = true);
  // The move keys' check and store of the editor's entry: "" when stored.
  QString checkDesignCell();
  // The grid rebuilt from a table, keeping the current cell.
  void initDesignGrid(const DesignTable& t);
  // The grid's rows as a design table.
  DesignTable table() const;

  QLineEdit* Text3 = nullptr;  // the data file's path
  QPushButton* Command1 = nullptr;
  QLineEdit* Text1 = nullptr;  // the last item's number
  QLineEdit* itemin = nullptr;  // the cell editor
  QPushButton* Command3 = nullptr;
  QLineEdit* Text2 = nullptr;  // the memo
  QPushButton* Command2 = nullptr;
  QTableWidget* Grid1 = nullptr;
  QLabel* Label6 = nullptr;  // help while the editor has the focus
  QLabel* Label8 = nullptr;  // the request for the current cell
  QLabel* Label9 = nullptr;  // "挿入" / "上書"
  QLabel* Label13 = nullptr;  // behind the grid: black while the editor has the focus
  QLabel* Label4 = nullptr;   // focus shadows of Command1, Command2, Command3
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label15 = nullptr;  // focus markers of Text1, Text2, Text3
  QLabel* Label14 = nullptr;
  QLabel* Label16 = nullptr;
  // The lists through which another file's layout is copied.
  QLabel* Label7 = nullptr;
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;

  int insMode = 1;
  bool refOpen = false;
  int refListNo = 0;  // the list that last had the focus: 1 Drive1, 2 Dir1, 3 File1

  // Hides the reference lists (refOpen is left as it is).
  void unvisible();
  // The caret line of the focused box.
  QString getCLineString() const;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;  // Esc and the close box

 private:
  QString cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  void setRows(int rows);
  void setEditorText(const QString& text);
  void numberRows(bool blankLed);
  void editorFocused();
  void enterKey();
  void downKey(bool copyRow);
  void upKey();
  void insertItem();
  void deleteItem();
  void toggleInsMode();
  void addRow();
  int topRow() const;
  void setTopRow(int row);
  bool countBoxLeft();
  void nameBoxLeft();
  void speakRequest();
  void refuseEntry(const QString& m);
  QString resolvePath(const QString& name) const;
  void backToDocument();
  void command3Click();
  void copyLayout();
  void speakCopy();
  void folderChanged();
  void driveChanged();
  bool openHighlightedFolder();
  void listFocused(QWidget* w);
  void listKeyUp(QWidget* w, QKeyEvent* e);
  QString fileEntryText() const;
  void setFocusMarks(QWidget* w, bool on);
  void talkBoxChange(QLineEdit* box);
  void talkBoxKeyUp(QLineEdit* box, QKeyEvent* e);
  void scrollDown(int target);

  bool loaded_ = false;
  QString mode_;
  QString folder_;  // the folder a name without one is put in
  bool quietChange_ = false;
  bool skipFocusTalk_ = false;
  bool countBoxActive_ = false;
  bool countAccepted_ = false;
  bool quietTalk_ = false;
  QString oldText_;
  QString refDrive_;
  ItemLayout copied_;  // the layout last copied, for Ctrl+L's list
  QString copiedPath_;
  int keptSelLength_ = 0;
  bool caretBusy_ = false;
};

}  // namespace vok
