#pragma once
// One reference window: a reference file's folder, name, record number and
// count, its search box and options, its grid in one of two layouts, and the
// buttons that search, step, switch, add, close and carry cells over. It
// lives inside the parent window MDIForm1 and keeps the number of its file.
#include <QAbstractTableModel>
#include <QWidget>
#include <array>

#include "app/Program.h"
#include "editing/RefData.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vok {

class SpeakingWindow;

// The grid's cells as the window's view state gives them; the fixed row
// and column are the headers.
class RefGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RefGridModel(RefView& v, QObject* parent = nullptr) : QAbstractTableModel(parent), v_(v) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void refresh() {
    beginResetModel();
    endResetModel();
  }

 private:
  RefView& v_;
};

class frmREF : public QWidget {
  Q_OBJECT
 public:
  frmREF(Program& p, int k);
  ~frmREF() override;

  // The number of the reference file this window shows (its slot).
  int getActiveFormNum() const { return k_; }
  void setFileNumber(int k) { k_ = k; }
  RefView& view() { return view_; }

  // The window lets go of its file before the file is closed.
  void detach();
  // Fills the new window for its file from the main window's current cell.
  void loadRefFiles();

  // The buttons and menu entries.
  void search();        // 検索
  void stepBack();      // 前記録
  void stepForward();   // 次記録
  void switchLayout();  // 表示切替
  void add();           // 追加
  void release();       // 解除
  void gridClip();      // ｸﾞﾘｯﾄﾞﾃﾞｰﾀｸﾘｯﾌﾟ
  void gridPaste();     // ｸﾞﾘｯﾄﾞﾃﾞｰﾀ転記
  void goBack();        // 戻る
  // The selected cells as the clip file (the grid's own row and column
  // numbers); false when stopped or failed.
  bool Refclip();

  // The grid drawn anew from the view state, the current cell selected and
  // in view.
  void syncGrid();
  // The selected block in grid numbers: r1, c1, r2, c2.
  std::array<int, 4> selectedBlock() const;

  QLineEdit *Text1, *Text2, *Text3, *Text5;
  QPlainTextEdit* RichTextBox1;
  QRadioButton *Option1, *Option2, *Option3, *Option4, *Option5;
  QCheckBox* Check1;
  QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;
  QTableView* Grid1;

 private:
  void build();
  void showBoxes();
  void currentCellChanged();
  void focused(QWidget* w);
  void sayOption(const QRadioButton* o);
  bool keyPress(QWidget* w, QKeyEvent* k);
  void searchKeyUp(QKeyEvent* k);
  // The line of the search box that holds the caret.
  QString searchLine() const;

  Program& p_;
  int k_;
  RefView view_;
  RefGridModel* model_;
  SpeakingWindow* speaking_;
  bool syncing_ = false;
  QString searchLastLine_;  // the caret's line as last heard
  bool enterTyped_ = false;  // the next change is the line end typed
};

}  // namespace vok
