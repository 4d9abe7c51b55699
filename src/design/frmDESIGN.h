#pragma once
// The table designer "項目区切りの設定": a new file's layout, a CSV read's
// layout ("SVCread") or the open file's layout ("tdesign"), edited in a
// four-column grid through one cell editor and committed as a whole. The
// design lives in the grid until the commit: the document's layout and names
// stay as they are until then.
#include <QPointer>
#include <functional>

#include "app/Program.h"
#include "design/Design.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class frmDESIGN : public SpeakingDialog {
  Q_OBJECT
 public:
  // The single instance, created on first use.
  static frmDESIGN* instance(Program& p);
  explicit frmDESIGN(Program& p);
  ~frmDESIGN() override;

  // Loads the window for opMode ("", "SVCread" or "tdesign") and shows it.
  void open();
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

  // How the program ends from here (tests replace it).
  static std::function<void(int code)>& quitHook();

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

  int insMode = 1;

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
  void scrollTo(int row);
  bool countBoxLeft();
  void nameBoxLeft();
  void speakRequest();
  void refuseEntry(const QString& m);
  QString resolvePath(const QString& name) const;
  void backToDocument();

  bool loaded_ = false;
  QString mode_;
  QString folder_;  // the folder a name without one is put in
  bool quietChange_ = false;
  bool skipFocusTalk_ = false;
  bool countBoxActive_ = false;
  bool countAccepted_ = false;
};

}  // namespace vok
