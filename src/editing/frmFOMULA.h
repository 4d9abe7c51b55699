#pragma once
// The formula window "式値入力登録画面": the ten formula keys in a grid, the
// seven user formulas of Ctrl+keypad 3 to 9 edited in a box, evaluated on
// demand, registered on "登録・終了(esc)", saved to and loaded from formula
// files. Modeless beside the main window; created on first use and
// destroyed when it closes.
#include <QWidget>
#include <functional>
#include <optional>

#include "app/Program.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vok {

class SpeakingWindow;

class frmFOMULA : public QWidget {
  Q_OBJECT
 public:
  // The window, created on first use (held per program).
  static frmFOMULA* instance(Program& p);
  explicit frmFOMULA(Program& p);
  ~frmFOMULA() override;

  // Fills the grid from the registered formulas and shows the window on
  // row 4.
  void open();
  // The grid row becomes the edited one: its label, the box focused, the
  // selection on the current cell alone.
  void selectRow();
  // "登録・終了(esc)": the trimmed texts of rows 4 to 10 registered, the
  // window unloaded, the main window redrawn.
  void registerAndClose();
  // The row's text registered untrimmed and evaluated as its key would be
  // in the main window (the grid's double click).
  void evaluateRow(int row);
  void saveFile();
  void loadFile();

  // The file dialog: the name chosen, or nothing when cancelled. Tests
  // replace it.
  using FileDialog = std::function<std::optional<QString>(QWidget* parent, const QString& proposed)>;
  static FileDialog& fileDialog();

  QLabel* Label1 = nullptr;  // help text
  QLabel* Label2 = nullptr;  // the row's key
  QLineEdit* Text1 = nullptr;
  QTableWidget* Grid1 = nullptr;
  QPushButton* Command1 = nullptr;  // 登録・終了(esc)
  QPushButton* Command2 = nullptr;  // 保存
  QPushButton* Command3 = nullptr;  // 開く

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void unload();
  void cellChanged(int row, int col);
  void setLabel(int row);
  void boxChanged(const QString& text);
  bool boxKeyDown(QKeyEvent* e);
  void pickItem();
  // The file dialog until a name ending in ".sik" is chosen; nothing when
  // cancelled.
  std::optional<QString> askFileName();
  QString boxDescription() const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool unloaded_ = false;
};

// Opens the formula window (the menu entry "式値入力表設定 ").
void showFormulaWindow(Program& p);

}  // namespace vok
