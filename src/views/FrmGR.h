#pragma once
// The grid view "vokカルクグリッド形式表示": the whole file as one table,
// one row per record and one column per item. It takes no typing: a click
// puts the cursor on a cell and hands the keyboard to the input box, a drag
// marks a range.
#include <QString>
#include <QWidget>
#include <cstdint>

#include "app/Program.h"
#include "views/GridLogic.h"
#include "views/ViewsPort.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vok {

class FrmGR : public QWidget {
 public:
  // The one grid window, created and filled on first use (held per
  // program). It is not shown here.
  static FrmGR* instance(Program& p);
  // The window shown under the main window and the view drawn.
  static void open(Program& p);
  // The window hidden and given up; the next use builds it anew.
  static void unload(Program& p);
  explicit FrmGR(Program& p);
  ~FrmGR() override;

  // The first fill (the window's load): refused for a file too large.
  void loadGdata();
  // The table rebuilt in place after the items or records changed.
  void gridLayout();
  // The grid branch of the central redisplay: the cursor's cell current and
  // in view, the rows on screen read again, the current record's row from
  // the record window, the selection and the line above the grid.
  void dispGrid();
  // The current item's column after its width changed.
  void gridWidths();
  // The font one step larger or smaller (2..71; a beep outside).
  void fontLarger();
  void fontSmaller();
  // Back to the sheet view.
  void backToSheet();

  // A click on grid cell (row, col): the cursor goes there.
  void cellClick(int64_t row, int col);
  // A mouse button released after a press on cell `from`, over cell `to`.
  void mouseRelease(Qt::MouseButton b, Qt::KeyboardModifiers mods, int64_t fromRow, int fromCol, int64_t toRow,
                    int toCol);
  // The range stored from a block and the mask built over it.
  void makeMUSK(int64_t& firstREC, int64_t& lastREC, int itemA, int itemB);
  // The mask over the marked block shown (the selection display) or hidden.
  void showMask(const MarkRequest& m);
  void showTarget(const MarkRequest& m);
  void hideMarks();

  // The grid's cell text, (0, 0) the corner, row 0 the item names, column 0
  // the record numbers.
  QString cellText(int64_t row, int col) const;
  int64_t rowCount() const;  // header row included
  int colCount() const;      // number column included
  bool filled() const { return filled_; }
  // The grid's current cell and selection in grid coordinates.
  int64_t currentRow() const;
  int currentCol() const;
  GridBlock selection() const;
  bool leftAligned(int col) const;
  // Where grid cell (row, col) is, in the grid's viewport, for pointing.
  QPoint cellCenter(int64_t row, int col) const;
  QWidget* gridViewport() const;

  QLabel* Label1 = nullptr;          // the current cell's text; the measuring label
  QTableWidget* Grid1 = nullptr;     // the data grid
  QTableWidget* GridR = nullptr;     // the mask over a marked block
  QFrame* GridT = nullptr;           // where a block goes
  QPushButton* Command1 = nullptr;   // 表示: back to the sheet
  QPushButton* Command2 = nullptr;   // 文字大↑
  QPushButton* Command3 = nullptr;   // ↓文字小
  QMenu* mnuP = nullptr;             // the popup "pop"
  int grFontSize = 8;
  double grCharW = 0;  // twips
  double grCharH = 0;  // twips
  int grFilling = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The cell the popup was opened over: its first entry edits that cell.
  int64_t popupRow_ = 1;
  int popupCol_ = 1;
  void buildPopup();
  void popupAt(const QPoint& global, int64_t row, int col);
  void applyFont();
  void setColumnWidths();
  void setMinimum();
  void fillRows(int64_t first, int64_t last);
  void setRowCount(int64_t rows);
  void setCell(int64_t row, int col, const QString& text);
  QRect blockRect(int64_t firstRow, int64_t lastRow, int firstCol, int lastCol) const;
  void focusAway();
  Program& p_;
  bool filled_ = false;
  bool loaded_ = false;
  int64_t pressRow_ = -1;
  int pressCol_ = -1;
  Qt::MouseButton pressButton_ = Qt::NoButton;
};

}  // namespace vok
