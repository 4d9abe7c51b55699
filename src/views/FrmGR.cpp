/*
 * Shows the open file as a table, a row per record and a column per item, and turns pointing in it
 * into cursor moves, marks and commands. gridLayout() rebuilds the table from the file; dispGrid()
 * then follows the cursor, rereads the rows on screen and paints the selection. eventFilter()
 * takes the mouse from the table and hands press and release to mouseRelease(), which leads to
 * cellClick(), the popup or makeMUSK(). Rows and columns passed between these methods count from
 * 1, with 0 for the headers, while the table itself counts from 0. While filled_ is false the
 * redisplay leaves the table alone.
 */
#include "views/FrmGR.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/WindowOf.h"
#include "editing/ClipFile.h"
#include "editing/ClipText.h"
#include "editing/frmDISPclip.h"
#include "editing/frmMSSG.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "views/GridPopup.h"
#include "views/ViewsPort.h"
#include "views/frmHANI.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCorner = QStringLiteral("行↓");
const QString kTooLarge = QStringLiteral("データが大きいためグリッド表示は使用できません");
constexpr int kMarginTw = 500;  // room left for the buttons under the grid

// Column widths are a character count times one character width, so the font must be monospaced;
// the style hint asks Qt for such a font if the named one is not installed. Qt accepts point sizes
// above 0, hence the floor of 1.
QFont gridFont(int size) {
  QFont f(QStringLiteral("IPAGothic"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(std::max(1, size));
  return f;
}

// Twips to whole pixels, halves to the even neighbour as the platform
// rounds.
int twToPx(double tw) { return std::max(1, twipsToPx(static_cast<int>(std::nearbyint(tw)))); }

}  // namespace

// The data is loaded when the window is made; a later call returns the same window without
// refilling it.
FrmGR* FrmGR::instance(Program& p) {
  if (FrmGR* g = existingWindow<FrmGR>(p)) return g;
  // Held before its data loads, so that what the loading sets off (the box
  // for a file too large) already finds it.
  auto* g = new FrmGR(p);
  keepWindow(p, g);
  g->loadGdata();
  return g;
}

void FrmGR::open(Program& p) {
  FrmGR* g = instance(p);
  if (QWidget* main = mainWindow(p)) placeUnder(g, main);
  g->show();
  g->raise();
  p.dispREC(p.store.curItem);
}

void FrmGR::unload(Program& p) {
  FrmGR* g = existingWindow<FrmGR>(p);
  if (!g) return;
  // Forgotten first, so that existingWindow no longer finds the window while deleteLater() waits
  // for the event loop. The deletion is put off because the call can come from the window's own
  // button or menu, by way of backToSheet().
  forgetWindow(p, g);
  g->hide();
  g->deleteLater();
}

FrmGR::FrmGR(Program& p) : QWidget(nullptr), p_(p) {
  setWindowTitle(QStringLiteral("vokカルクグリッド形式表示"));
  Label1 = new QLabel(this);
  Label1->setTextFormat(Qt::PlainText);
  Grid1 = new QTableWidget(this);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // This keeps Qt from selecting by itself. The code still selects through the selection model,
  // which the selection mode does not restrict.
  Grid1->setSelectionMode(QAbstractItemView::NoSelection);
  Grid1->horizontalHeader()->setSectionsClickable(false);
  Grid1->verticalHeader()->setSectionsClickable(false);
  Grid1->setCornerButtonEnabled(false);
  Grid1->setWordWrap(false);
  // Two filters are needed: mouse events go to the viewport, focus events to the table itself.
  Grid1->viewport()->installEventFilter(this);
  Grid1->installEventFilter(this);
  // The corner cell's text: the table's corner has none of its own.
  auto* corner = new QLabel(kCorner, Grid1);
  // resizeEvent() finds the label by this name to fit it between the two headers.
  corner->setObjectName(QStringLiteral("corner"));
  corner->setAlignment(Qt::AlignCenter);
  corner->setAttribute(Qt::WA_TransparentForMouseEvents);

  // GridR holds a black copy of marked cells and GridT is a bare frame. Both are children of the
  // window laid over Grid1, and both let the mouse through so that pointing still reaches the
  // grid.
  GridR = new QTableWidget(this);
  GridR->setStyleSheet(QStringLiteral("QTableWidget { background: black; color: rgb(192,192,192); }"));
  GridR->horizontalHeader()->hide();
  GridR->verticalHeader()->hide();
  GridR->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridR->setAttribute(Qt::WA_TransparentForMouseEvents);
  GridR->setFocusPolicy(Qt::NoFocus);
  GridR->hide();
  GridT = new QFrame(this);
  GridT->setAttribute(Qt::WA_TransparentForMouseEvents);
  GridT->hide();

  Command1 = new QPushButton(QStringLiteral("表示"), this);
  Command2 = new QPushButton(QStringLiteral("文字大↑"), this);
  Command3 = new QPushButton(QStringLiteral("↓文字小"), this);
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { backToSheet(); });
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { fontLarger(); });
  QObject::connect(Command3, &QPushButton::clicked, this, [this] { fontSmaller(); });
  buildPopup();

  auto* speaking = new SpeakingWindow(p, this);
  speaking->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking->watchAll();
  resize(twipsToPx(12000), twipsToPx(5000));
}

FrmGR::~FrmGR() {
  // Covers a window deleted in another way than through unload(), so that no pointer to it stays
  // behind.
  forgetWindow(p_, this);
}

// ---- fill --------------------------------------------------------------------

void FrmGR::applyFont() {
  const QFont f = gridFont(grFontSize);
  Label1->setFont(f);
  Grid1->setFont(f);
  Grid1->horizontalHeader()->setFont(f);
  Grid1->verticalHeader()->setFont(f);
  const QFontMetrics fm(f);
  // Ten characters are measured to keep the fraction: if they take 83 pixels, one counts as 8.3
  // and not 8, which matters over a wide column.
  grCharW = pxToTwips(fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW"))) / 10.0;
  grCharH = pxToTwips(fm.height());
  Grid1->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
  // The minimum is reckoned from grCharW and grCharH, so it follows once both are new.
  setMinimum();
}

void FrmGR::setMinimum() {
  // Sixteen characters by four lines of the current font. A larger font raises the minimum, and Qt
  // enlarges a window that is now too small, which brings a resizeEvent().
  setMinimumSize(twToPx(16 * grCharW), twToPx(4 * grCharH));
}

void FrmGR::setColumnWidths() {
  const ItemLayout& L = p_.store.layout;
  // Items run from 0 to itemCount inclusive, one more than itemCount says. The second bound covers
  // a table left without columns. A width of 10 at 120 twips a character gives 1200 twips.
  for (int i = 0; i <= L.itemCount && i < Grid1->columnCount(); ++i)
    Grid1->setColumnWidth(i, twToPx(L.itemWidth[static_cast<size_t>(i)] * grCharW));
}

// Row and col count from 1. A cell outside the table is ignored, so the caller must have made the
// row first.
void FrmGR::setCell(int64_t row, int col, const QString& text) {
  const int r = static_cast<int>(row - 1), c = col - 1;
  if (r < 0 || c < 0 || r >= Grid1->rowCount() || c >= Grid1->columnCount()) return;
  QTableWidgetItem* it = Grid1->item(r, c);
  if (!it) {
    it = new QTableWidgetItem;
    Grid1->setItem(r, c, it);
  }
  it->setText(text);
  // The column index is also the item index here. "L" in either case means left; any other mark
  // puts the text to the right.
  const bool left = p_.store.layout.itemLR[static_cast<size_t>(c)].compare(QLatin1String("L"), Qt::CaseInsensitive) == 0;
  it->setTextAlignment(Qt::AlignVCenter | (left ? Qt::AlignLeft : Qt::AlignRight));
}

void FrmGR::setRowCount(int64_t rows) {
  // Rows that were there before keep their headers and cells; the loop below numbers the added
  // ones. With fewer rows than before it does nothing.
  const int old = Grid1->rowCount();
  Grid1->setRowCount(static_cast<int>(rows));
  const int64_t n = p_.store.recordCount();
  for (int r = old; r < rows; ++r) {
    const int64_t rec = r + 1;
    // An empty file's one row is a row without a record: no number.
    Grid1->setVerticalHeaderItem(r, new QTableWidgetItem(n == 0 && rec == 1 ? QString() : gridRecNo(rec)));
  }
}

void FrmGR::fillRows(int64_t first, int64_t last) {
  const int items = p_.store.layout.itemCount;
  for (int64_t r = first; r <= last; ++r) {
    // The record is read once and its items are cut from that copy. When last is below first, as
    // for an empty file, nothing is read.
    const Bytes rec = getREC(p_, r);
    for (int i = 0; i <= items; ++i) setCell(r, i + 1, gridCell(p_, rec, i));
  }
}

void FrmGR::loadGdata() {
  grFontSize = gridFontSize(p_.store.recLen);
  applyFont();
  Label1->setText(QStringLiteral("WWWWWWWWWW"));
  // From here on a resize of the visible window may ask for a redisplay; see resizeEvent().
  loaded_ = true;
  gridLayout();
  // gridLayout() leaves filled_ false just when the file is too large. The box is shown here and
  // not there, so a refill stays silent.
  if (!filled_) p_.msgOK(kTooLarge, QStringLiteral("確認"));
}

void FrmGR::gridLayout() {
  const RecordStore& s = p_.store;
  const ItemLayout& L = s.layout;
  // Stays 1 until the table is complete; cellClick() swallows a click that comes in meanwhile.
  grFilling = 1;
  applyFont();
  Grid1->clear();
  // clear() drops the headers but keeps the row count. Without going back to 0, setRowCount()
  // would take the old rows as already numbered and leave them without numbers.
  Grid1->setRowCount(0);
  GridR->hide();
  filled_ = false;
  if (gridTooLarge(p_)) {
    // A file too large stays unfilled, also after later refills.
    Grid1->setColumnCount(0);
    grFilling = 0;
    return;
  }
  const int64_t n = s.recordCount();
  Grid1->setColumnCount(L.itemCount + 1);
  QStringList names;
  for (int i = 0; i <= L.itemCount; ++i) names << L.itemName[static_cast<size_t>(i)];
  Grid1->setHorizontalHeaderLabels(names);
  setColumnWidths();
  // An empty file still gets one row, so the cursor has a cell to stand on; fillRows(1, 0) then
  // reads nothing.
  setRowCount(n == 0 ? 1 : n);
  fillRows(1, n);
  filled_ = true;
  grFilling = 0;
}

void FrmGR::gridWidths() {
  if (!filled_) return;
  const RecordStore& s = p_.store;
  // Renews grCharW, which the width below is multiplied by. Just the current item's column is set
  // again, so a change to another item's width needs setColumnWidths().
  applyFont();
  Label1->setText(QStringLiteral("WWWWWWWWWW"));
  if (s.curItem < Grid1->columnCount())
    Grid1->setColumnWidth(s.curItem, twToPx(s.layout.itemWidth[static_cast<size_t>(s.curItem)] * grCharW));
}

// ---- the redisplay ------------------------------------------------------------

void FrmGR::dispGrid() {
  RecordStore& s = p_.store;
  // Done before anything below reads the cursor: the row, the scrolling and the refilled cells all
  // follow from curREC and curItem.
  placeCursor(p_, s.curREC, RecordRule::AtLeastFirst);
  Label1->setText(gridLabelText(p_));
  if (!filled_) return;
  const int64_t n = s.recordCount();
  // The cursor may stand past the last record: with 20 records and curREC 21 the table grows to 21
  // rows. Rows are added here, not taken away.
  if (Grid1->rowCount() < s.curREC) setRowCount(s.curREC);
  if (Grid1->rowCount() < n) setRowCount(n);
  const int row = static_cast<int>(s.curREC - 1), col = s.curItem;
  // NoUpdate moves the current cell without touching the selection, which is set at the end.
  Grid1->setCurrentCell(row, col, QItemSelectionModel::NoUpdate);

  // The record before the current one heads the rows, the item before the
  // current one the columns, as far as the current cell stays in view.
  QScrollBar* v = Grid1->verticalScrollBar();
  QScrollBar* h = Grid1->horizontalScrollBar();
  // Per item, a scroll bar value is a row or column number. At record 50 row is 49 and the bar is
  // set to 48, so record 49 comes on top; in pixel mode the same value would mean 48 pixels.
  Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  Grid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  v->setValue(std::max(0, row - 1));
  h->setValue(std::max(0, col - 1));
  const QModelIndex cur = Grid1->model()->index(row, col);
  Grid1->scrollTo(cur, QAbstractItemView::EnsureVisible);

  // Only the rows on screen are read again.
  const int vh = Grid1->viewport()->height();
  // rowAt() gives -1 where no row lies, as below the last row of a short table; the bottom then
  // falls back to the last row.
  int top = Grid1->rowAt(0), bottom = Grid1->rowAt(std::max(0, vh - 1));
  if (top < 0) top = 0;
  if (bottom < 0) bottom = Grid1->rowCount() - 1;
  // Table rows 48 to 60 are records 49 to 61. The limit n keeps the row of a new record from being
  // read from the file.
  fillRows(top + 1, std::min<int64_t>(bottom + 1, n));
  // Set after fillRows(), so that for the current record the text from getItemC() replaces what
  // getREC() gave; the other way round the file's text would win. Skipped when the record lies
  // past the last window row.
  if (s.curREC <= s.winTop + s.winSize - 1)
    for (int i = 0; i <= s.layout.itemCount; ++i) {
      QString t = getItemC(p_, i);
      const int w = s.layout.itemWidth[static_cast<size_t>(i)];
      // On the new record an item that is all slashes, such as "////" at width 4, is shown blank.
      // In a stored record the same text stays.
      if (s.curREC > n && t == QString(w, QLatin1Char('/'))) t.clear();
      setCell(s.curREC, i + 1, trimHalfBlanks(t));
    }

  QItemSelectionModel* sm = Grid1->selectionModel();
  if (s.rangeMode != 0) {
    // A range may have been marked upwards or leftwards: first 9 and last 5 become 5 to 9.
    const int64_t r1 = std::min(s.rangeFirstREC, s.rangeLastREC), r2 = std::max(s.rangeFirstREC, s.rangeLastREC);
    const int c1 = std::min(s.rangeFirstItem, s.rangeLastItem), c2 = std::max(s.rangeFirstItem, s.rangeLastItem);
    const int last = Grid1->rowCount() - 1, lastC = Grid1->columnCount() - 1;
    // Records count from 1 and items from 0, so just the records lose 1. The clamp keeps both
    // corners inside the table, since an index outside it would be invalid and select nothing.
    const QModelIndex a = Grid1->model()->index(std::clamp(static_cast<int>(r1 - 1), 0, last), std::clamp(c1, 0, lastC));
    const QModelIndex b = Grid1->model()->index(std::clamp(static_cast<int>(r2 - 1), 0, last), std::clamp(c2, 0, lastC));
    sm->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
  } else {
    // Without a range the current cell alone is selected, which also clears the marks of an
    // earlier range or drag.
    sm->select(cur, QItemSelectionModel::ClearAndSelect);
  }
}

// ---- geometry and buttons -----------------------------------------------------

void FrmGR::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The label is at least 240 twips high, however small the font.
  const int labelH = twToPx(std::max(grCharH, 240.0));
  Label1->setGeometry(0, 0, width(), labelH);
  // The same margin is kept free on the right as below, and the buttons stand in the lower one.
  // The max keeps a very small window from giving a negative size.
  Grid1->setGeometry(0, labelH, std::max(1, width() - twipsToPx(kMarginTw)),
                     std::max(1, height() - labelH - twipsToPx(kMarginTw)));
  if (auto* corner = Grid1->findChild<QLabel*>(QStringLiteral("corner")))
    corner->setGeometry(0, 0, Grid1->verticalHeader()->width(), Grid1->horizontalHeader()->height());
  const int by = height() - twipsToPx(kMarginTw) + 4;
  Command1->setGeometry(4, by, 80, 24);
  Command2->setGeometry(90, by, 80, 24);
  Command3->setGeometry(176, by, 80, 24);
  // The smallest size is a minimum: reaching it is told by a beep.
  if ((width() == minimumWidth() && e->oldSize().width() > width()) ||
      (height() == minimumHeight() && e->oldSize().height() > height()))
    beep();
  // A resize before the window is visible and loaded just places the parts. Later ones need the
  // redisplay because other rows may have come into view.
  if (isVisible() && loaded_ && p_.store.file1.isOpen()) {
    p_.refreshALL(1);
    p_.mainWindow->focusInputBox();
  }
}

void FrmGR::fontLarger() {
  // 71 is the largest size reached: from 70 the step is taken, at 71 it beeps.
  if (grFontSize + 1 >= 72) {
    beep();
    return;
  }
  ++grFontSize;
  applyFont();
  Label1->setText(QStringLiteral("WWWWWWWWWW"));
  // Must follow applyFont(), which sets the grCharW these widths are made from.
  setColumnWidths();
  p_.mainWindow->focusInputBox();
}

void FrmGR::fontSmaller() {
  // 2 is the smallest size reached: from 3 the step is taken, at 2 it beeps.
  if (grFontSize - 1 < 2) {
    beep();
    return;
  }
  --grFontSize;
  applyFont();
  Label1->setText(QStringLiteral("WWWWWWWWWW"));
  setColumnWidths();
  p_.mainWindow->focusInputBox();
}

void FrmGR::backToSheet() {
  // Taken before unload(), so that the rest works on the program and not on members of a window
  // given up for deletion.
  Program& p = p_;
  // Set before refreshALL() below, so that the redisplay already finds the new mode.
  p.dispMode = 0;
  unload(p);  // this window is gone from here on
  const RecordStore& s = p.store;
  frmSHEET* sheet = frmSHEET::instance(p);
  // The box gets the current item's width and sits near the middle row: with winSize 20 and rowH
  // 300 the second value is 9 * 300 + 240 = 2940 twips.
  sheet->Picture2->setTwips(3 * p.charW + 3000, (s.winSize / 2 - 1) * p.rowH + 240,
                            s.layout.itemWidth[static_cast<size_t>(s.curItem)] * p.charW, p.rowH + 1);
  sheet->placeUnder(mainWindow(p));
  sheet->show();
  p.refreshALL(1);
  p.mainWindow->focusInputBox();
}

// ---- pointing -----------------------------------------------------------------

void FrmGR::cellClick(int64_t row, int col) {
  RecordStore& s = p_.store;
  // A click met during a fill is used up by clearing the flag and moves nothing.
  if (grFilling == 1) {
    grFilling = 0;
    return;
  }
  if (!s.file1.isOpen()) return;
  // A row or column of 0, a header, counts as the first cell.
  col = std::max(col, 1);
  row = std::max<int64_t>(row, 1);
  // The record being left is saved while the cursor still points at it. The move below therefore
  // runs with SaveFirst::No; saving after the change would come too late for the old position.
  saveREC(p_);
  s.curItem = col - 1;
  moveToRecord(p_, row, RecordRule::AtLeastFirst, SaveFirst::No);
  Grid1->setCurrentCell(static_cast<int>(row - 1), col - 1, QItemSelectionModel::ClearAndSelect);
  Label1->setText(gridLabelText(p_));
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.mainWindow->focusInputBox();
}

void FrmGR::mouseRelease(Qt::MouseButton b, Qt::KeyboardModifiers mods, int64_t fromRow, int fromCol, int64_t toRow,
                         int toCol) {
  RecordStore& s = p_.store;
  // Other modifier bits, such as the keypad's, are dropped, so that they do not keep a right click
  // from counting as plain.
  const Qt::KeyboardModifiers k = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (b == Qt::RightButton && k == Qt::NoModifier) {
    // The popup opens over the cell under the pointer; the cursor stays.
    if (s.rangeMode != 0 &&
        (toCol - 1 < s.rangeFirstItem || toCol - 1 > s.rangeLastItem || toRow < s.rangeFirstREC || toRow > s.rangeLastREC)) {
      // While a range is marked the popup is refused outside it. The item is toCol - 1, the record
      // toRow itself.
      beep();
      return;
    }
    popupAt(QCursor::pos(), toRow, toCol);
    return;
  }
  // Pressed and released on one cell is a click, and just the left button acts on it. A right
  // click with a modifier key ends here without effect.
  if (fromRow == toRow && fromCol == toCol) {
    if (b == Qt::LeftButton) cellClick(toRow, toCol);
    return;
  }
  const GridBlock sel{fromRow, toRow, fromCol, toCol};
  // gridMouseMark() judges the dragged block and the keys together. From here on its block counts,
  // not the dragged one; no value means the mark is refused.
  const std::optional<GridMark> m = gridMouseMark(p_, sel, mods);
  if (!m) {
    beep();
    return;
  }
  // The mode is set before makeMUSK() stores the range, so both agree when the range is read.
  if (m->changeMode) s.rangeMode = m->rangeMode;
  const QModelIndex a = Grid1->model()->index(static_cast<int>(m->block.firstRow - 1), m->block.firstCol - 1);
  const QModelIndex z = Grid1->model()->index(static_cast<int>(m->block.lastRow - 1), m->block.lastCol - 1);
  Grid1->selectionModel()->select(QItemSelection(a, z), QItemSelectionModel::ClearAndSelect);
  // Copies, because makeMUSK() takes the records by reference and may swap them.
  int64_t first = m->block.firstRow, last = m->block.lastRow;
  makeMUSK(first, last, m->block.firstCol - 1, m->block.lastCol - 1);
}

void FrmGR::makeMUSK(int64_t& firstREC, int64_t& lastREC, int itemA, int itemB) {
  storeGridRange(p_, firstREC, lastREC, itemA, itemB);
  if (frmHANI* w = existingWindow<frmHANI>(p_))
    if (w->loaded()) w->close();
  // The range is stored in every mode, but the marks are drawn just in mode 2.
  if (p_.dispMode != 2) return;
  // The swap reaches the caller's variables too, so after a drawn mark first is not above last.
  if (firstREC > lastREC) std::swap(firstREC, lastREC);
  MarkRequest m;
  m.firstREC = firstREC;
  m.lastREC = lastREC;
  m.firstItem = std::min(itemA, itemB);
  m.lastItem = std::max(itemA, itemB);
  showMask(m);
  GridR->hide();  // the selection display shows it
}

// The part of a block that is in view, in this window's coordinates, or an empty rectangle when it
// is scrolled away or the table has no cells. Both corners are clamped, so a block reaching past
// the table ends at its last row or column.
QRect FrmGR::blockRect(int64_t firstRow, int64_t lastRow, int firstCol, int lastCol) const {
  const int rows = Grid1->rowCount(), cols = Grid1->columnCount();
  if (rows == 0 || cols == 0) return {};
  const QModelIndex a = Grid1->model()->index(std::clamp(static_cast<int>(firstRow - 1), 0, rows - 1),
                                              std::clamp(firstCol - 1, 0, cols - 1));
  const QModelIndex b = Grid1->model()->index(std::clamp(static_cast<int>(lastRow - 1), 0, rows - 1),
                                              std::clamp(lastCol - 1, 0, cols - 1));
  QRect r = Grid1->visualRect(a).united(Grid1->visualRect(b));
  r = r.intersected(Grid1->viewport()->rect());
  if (r.isEmpty()) return {};
  // Cell rectangles are relative to the viewport, but the marks are children of the window. With
  // the viewport at (60, 40), a cell at (10, 20) is placed at (70, 60).
  return QRect(Grid1->viewport()->mapTo(this, r.topLeft()), r.size());
}

void FrmGR::showMask(const MarkRequest& m) {
  // Both ends belong to the block: records 5 to 9 make 5 rows.
  const int rows = static_cast<int>(m.lastREC - m.firstREC + 1), cols = m.lastItem - m.firstItem + 1;
  GridR->clear();
  GridR->setFont(Grid1->font());
  GridR->setRowCount(std::max(0, rows));
  GridR->setColumnCount(std::max(0, cols));
  for (int r = 0; r < rows; ++r) {
    GridR->setRowHeight(r, Grid1->rowHeight(static_cast<int>(m.firstREC - 1) + r));
    for (int c = 0; c < cols; ++c) {
      // The copy comes from the grid's text, not from the file. cellText() counts columns from 1,
      // hence the + 1. GridR owns the new cell and deletes it at the next clear().
      GridR->setItem(r, c, new QTableWidgetItem(cellText(m.firstREC + r, m.firstItem + c + 1)));
      // A column has one width for all its rows, so the first row sets it.
      if (r == 0) GridR->setColumnWidth(c, Grid1->columnWidth(m.firstItem + c));
    }
  }
  const QRect at = blockRect(m.firstREC, m.lastREC, m.firstItem + 1, m.lastItem + 1);
  if (at.isEmpty()) {
    GridR->hide();
    return;
  }
  GridR->setGeometry(at);
  GridR->raise();
  GridR->show();
}

void FrmGR::showTarget(const MarkRequest& m) {
  const QRect at = blockRect(m.firstREC, m.lastREC, m.firstItem + 1, m.lastItem + 1);
  if (at.isEmpty()) {
    GridT->hide();
    return;
  }
  // The colour holds red in its lowest byte, then green, then blue: 0x0000FF gives rgb(255,0,0)
  // and 0xFF0000 gives rgb(0,0,255).
  GridT->setStyleSheet(QStringLiteral("border: 2px solid rgb(%1,%2,%3); background: transparent;")
                           .arg(m.colour & 0xFF)
                           .arg((m.colour >> 8) & 0xFF)
                           .arg((m.colour >> 16) & 0xFF));
  GridT->setGeometry(at);
  GridT->raise();
  GridT->show();
}

void FrmGR::hideMarks() {
  GridR->hide();
  GridT->hide();
}

void FrmGR::focusAway() {
  // The grid does not keep the focus. With a range marked and the message window's text box
  // showing, typing belongs there; otherwise it goes to the main input box.
  if (p_.store.rangeMode != 0)
    if (frmMSSG* m = existingWindow<frmMSSG>(p_))
      if (m->isVisible() && m->Text2->isVisible()) {
        bringForward(m);
        m->Text2->setFocus(Qt::OtherFocusReason);
        return;
      }
  p_.mainWindow->focusInputBox();
}

bool FrmGR::eventFilter(QObject* o, QEvent* e) {
  // Returning false lets the table still handle the event after the focus has been passed on.
  if (o == Grid1 && e->type() == QEvent::FocusIn) {
    focusAway();
    return false;
  }
  // For the mouse events below, true ends the handling here, so that the table's own pressing and
  // dragging does not move the current cell beside this code.
  if (o != Grid1->viewport()) return QWidget::eventFilter(o, e);
  auto cellAt = [this](const QPoint& pos, int64_t& row, int& col) {
    // Past the last row or column: the last one.
    int r = Grid1->rowAt(pos.y()), c = Grid1->columnAt(pos.x());
    if (r < 0) r = Grid1->rowCount() - 1;
    if (c < 0) c = Grid1->columnCount() - 1;
    row = r + 1;
    col = c + 1;
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      // An empty table has no last row to fall back on, so the press is swallowed and pressRow_ is
      // left as it was.
      if (Grid1->rowCount() == 0 || Grid1->columnCount() == 0) return true;
      cellAt(me->position().toPoint(), pressRow_, pressCol_);
      pressButton_ = me->button();
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      // pressRow_ is below 1 when no press on the grid is pending. Dragging with another button
      // shows no preview.
      if (pressRow_ < 1 || !(me->buttons() & Qt::LeftButton)) return true;
      int64_t r = 0;
      int c = 0;
      cellAt(me->position().toPoint(), r, c);
      const QModelIndex a = Grid1->model()->index(static_cast<int>(pressRow_ - 1), pressCol_ - 1);
      const QModelIndex b = Grid1->model()->index(static_cast<int>(r - 1), c - 1);
      // Just a preview: the range is stored on release, once gridMouseMark() has accepted it.
      Grid1->selectionModel()->select(QItemSelection(a, b).indexes().isEmpty() ? QItemSelection() : QItemSelection(a, b),
                                      QItemSelectionModel::ClearAndSelect);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (pressRow_ < 1) return true;
      int64_t r = 0;
      int c = 0;
      cellAt(me->position().toPoint(), r, c);
      // The press is copied and cleared before it is handled, so that events arriving while
      // mouseRelease() works find none pending.
      const int64_t fr = pressRow_;
      const int fc = pressCol_;
      pressRow_ = -1;
      pressCol_ = -1;
      mouseRelease(me->button(), me->modifiers(), fr, fc, r, c);
      return true;
    }
    // Swallowed without noting a press. The release that follows finds pressRow_ at -1 and is
    // dropped, so a double click acts as one click.
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return QWidget::eventFilter(o, e);
  }
}

// ---- reading the grid ----------------------------------------------------------

QString FrmGR::cellText(int64_t row, int col) const {
  // Row 0 and column 0 are the headers. A cell that was not filled or lies outside the table reads
  // as empty text.
  if (row == 0 && col == 0) return kCorner;
  if (row == 0) {
    const QTableWidgetItem* it = Grid1->horizontalHeaderItem(col - 1);
    return it ? it->text() : QString();
  }
  if (col == 0) {
    const QTableWidgetItem* it = Grid1->verticalHeaderItem(static_cast<int>(row - 1));
    return it ? it->text() : QString();
  }
  const QTableWidgetItem* it = Grid1->item(static_cast<int>(row - 1), col - 1);
  return it ? it->text() : QString();
}

// The header row and column are counted in: 20 table rows give 21.
int64_t FrmGR::rowCount() const { return Grid1->rowCount() + 1; }
int FrmGR::colCount() const { return Grid1->columnCount() + 1; }
// Qt gives -1 when there is no current cell, which becomes 0 here and in currentCol().
int64_t FrmGR::currentRow() const { return Grid1->currentRow() + 1; }
int FrmGR::currentCol() const { return Grid1->currentColumn() + 1; }

// The smallest block that holds all the selected cells, counted from 1: table cells (2,1) and
// (4,3) give rows 3 to 5 and columns 2 to 4. Without a selection the block keeps its default
// values.
GridBlock FrmGR::selection() const {
  GridBlock b;
  const QModelIndexList sel = Grid1->selectionModel()->selectedIndexes();
  if (sel.isEmpty()) return b;
  b.firstRow = b.lastRow = sel.front().row() + 1;
  b.firstCol = b.lastCol = sel.front().column() + 1;
  for (const QModelIndex& i : sel) {
    b.firstRow = std::min<int64_t>(b.firstRow, i.row() + 1);
    b.lastRow = std::max<int64_t>(b.lastRow, i.row() + 1);
    b.firstCol = std::min(b.firstCol, i.column() + 1);
    b.lastCol = std::max(b.lastCol, i.column() + 1);
  }
  return b;
}

// Alignment is kept per cell, so the first row with a cell in this column answers for all. A
// column without cells counts as not left.
bool FrmGR::leftAligned(int col) const {
  for (int r = 0; r < Grid1->rowCount(); ++r)
    if (const QTableWidgetItem* it = Grid1->item(r, col - 1)) return (it->textAlignment() & Qt::AlignLeft) != 0;
  return false;
}

// Relative to the grid's viewport, not to the window.
QPoint FrmGR::cellCenter(int64_t row, int col) const {
  return Grid1->visualRect(Grid1->model()->index(static_cast<int>(row - 1), col - 1)).center();
}

QWidget* FrmGR::gridViewport() const { return Grid1->viewport(); }

// ---- the popup -----------------------------------------------------------------

void FrmGR::buildPopup() {
  mnuP = new QMenu(QStringLiteral("pop"), this);
  // The name becomes the action's object name. It links the entry to its command below and lets
  // popupAt() find it, so all three places must spell it alike; "-" stands for a separator.
  struct Entry {
    const char* name;
    const char* caption;
  };
  static const Entry entries[] = {
      {"dmD", "ﾃﾞｰﾀ入力(既存ﾃﾞｰﾀ編集)"}, {"mnuX", "ｾﾙﾃﾞｰﾀ消去"}, {"-", ""},
      {"mnuSD", "標準表示"}, {"mnuCd", "ｶｰﾄﾞ表示"}, {"-", ""},
      {"mnuLL", "文字大きく"}, {"mnuS", "文字小さく"}, {"mnuHABA", "項目幅変更"}, {"-", ""},
      {"mnucl", "選択範囲をｸﾘｯﾌﾟﾌｧｲﾙにｺﾋﾟｰ"}, {"mnuclipDISP", "今のｸﾘｯﾌﾟﾌｧｲﾙを表示"},
      {"mnuCCC", "ｸﾘｯﾌﾟﾌｧｲﾙをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ"}, {"mnuUWA", "ｸﾘｯﾌﾟﾌｧｲﾙをｸﾞﾘｯﾄﾞに上書き"},
      {"mnuIN", "ｸﾘｯﾌﾟﾌｧｲﾙをｸﾞﾘｯﾄﾞに挿入"}, {"-", ""}, {"mnuEx", "範囲内消去"}, {"mnuDel", "記録/項目削除"},
      {"-", ""}, {"mnuJ", "記録ｼﾞｬﾝﾌﾟ"}, {"mnuKJ", "項目ｼﾞｬﾝﾌﾟ"}, {"jTOP", "先頭行へｼﾞｬﾝﾌﾟ"},
      {"mnuL", "最終行へｼﾞｬﾝﾌﾟ"}, {"-", ""}, {"DMU", "項目一覧"}, {"mnuY", "常時表示項目指定"}, {"-", ""},
      {"mnuTATE", "縦合計"}, {"mnuYOKO", "横合計"}, {"-", ""}, {"mnuECS", "ﾒﾆｭ-閉じる(esc)"}};
  for (const Entry& e : entries) {
    if (QLatin1String(e.name) == QLatin1String("-")) {
      mnuP->addSeparator();
      continue;
    }
    QAction* a = mnuP->addAction(QString::fromUtf8(e.caption));
    const QString name = QString::fromUtf8(e.name);
    a->setObjectName(name);
    // A lambda that captures p by reference is bound to the Program itself, so the commands stay
    // valid after buildPopup() returns.
    Program& p = p_;
    const std::map<QString, std::function<void()>> commands = {
        {QStringLiteral("dmD"), [this, &p] { gridEditCell(p, popupRow_, popupCol_ - 1); }},
        {QStringLiteral("mnuX"), [&p] { gridCutCell(p); }},
        {QStringLiteral("mnuSD"), [this] { backToSheet(); }},
        {QStringLiteral("mnuCd"),
         [&p] {
           // With a range marked the card view is opened by way of gridCardView(), otherwise
           // directly.
           if (p.store.rangeMode != 0) gridCardView(p);
           else frmKOJIND::showCardView(p);
         }},
        {QStringLiteral("mnuLL"), [this] { fontLarger(); }},
        {QStringLiteral("mnuS"), [this] { fontSmaller(); }},
        {QStringLiteral("mnuHABA"), [&p] { gridItemWidth(p); }},
        {QStringLiteral("mnucl"), [&p] { makeClipFile(p); }},
        {QStringLiteral("mnuclipDISP"), [&p] { showClipFile(p); }},
        {QStringLiteral("mnuCCC"), [&p] { clipFileToText(p); }},
        {QStringLiteral("mnuUWA"), [&p] { gridPaste(p, false); }},
        {QStringLiteral("mnuIN"), [&p] { gridPaste(p, true); }},
        {QStringLiteral("mnuEx"), [&p] { gridEraseBlock(p); }},
        {QStringLiteral("mnuDel"), [&p] { gridDeleteRange(p); }},
        {QStringLiteral("mnuJ"), [&p] { gridRecordJump(p); }},
        {QStringLiteral("mnuKJ"), [&p] { gridItemJump(p); }},
        {QStringLiteral("jTOP"), [&p] { gridFirstRecord(p); }},
        {QStringLiteral("mnuL"), [&p] { gridLastRecord(p); }},
        {QStringLiteral("DMU"), [&p] { gridItemList(p); }},
        {QStringLiteral("mnuY"), [&p] { gridAlwaysShown(p); }},
        {QStringLiteral("mnuTATE"), [&p] { gridTotals(p, true); }},
        {QStringLiteral("mnuYOKO"), [&p] { gridTotals(p, false); }},
    };
    // "mnuECS" has no command: choosing it just closes the menu, which QMenu does by itself.
    if (const auto c = commands.find(name); c != commands.end())
      QObject::connect(a, &QAction::triggered, this, c->second);
  }
}

void FrmGR::popupAt(const QPoint& global, int64_t row, int col) {
  static const char* const none[] = {"dmD", "mnuX", "mnuSD", "mnuCd", "mnuHABA", "mnuCCC", "mnuUWA", "mnuIN"};
  static const char* const noneBlock[] = {"mnuLL", "mnuS", "mnuTATE", "mnuYOKO"};
  static const char* const block[] = {"mnucl", "mnuEx"};
  const int mode = p_.store.rangeMode;
  auto enable = [this](const char* name, bool on) {
    if (QAction* a = mnuP->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(on);
  };
  // Mode 0 allows the cell, view and paste entries, mode 1 copying and erasing the block, modes 2
  // and 3 the deletion; font size and totals work in 0 and 1. Entries not listed stay as they are,
  // and another mode changes none.
  if (mode >= 0 && mode <= 3) {
    for (const char* n : none) enable(n, mode == 0);
    for (const char* n : noneBlock) enable(n, mode <= 1);
    for (const char* n : block) enable(n, mode == 1);
    enable("mnuDel", mode >= 2);
  }
  // Kept in members because popup() returns at once: "dmD" reads them later, when the user has
  // chosen.
  popupRow_ = row;
  popupCol_ = col;
  // Shows which cell the popup belongs to. curREC and curItem stay where they are, and NoUpdate
  // keeps the marked range.
  Grid1->setCurrentCell(static_cast<int>(row - 1), col - 1, QItemSelectionModel::NoUpdate);
  mnuP->popup(global);
}

}  // namespace vok
