/*
 * Runs the window in which a table's items are designed: a name, an L or R mark and a width for
 * each, typed into one edit box that serves the grid's current cell. The mode taken at opening
 * decides where the result goes: into the open document, into a new file, or back to the window
 * that asked for a layout. Grid row 0 is the heading and row r holds item r - 1, so the item count
 * is the row count less 2. Checks, key handling and speech share the flags quietChange_,
 * quietTalk_ and skipFocusTalk_, which keep the window's own changes from being spoken as the
 * user's.
 */
#include "design/frmDESIGN.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "files/Chooser.h"
#include "files/FrmLunch.h"
#include "files/frmDISK.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "speech/Readings.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"
#include "views/DocumentWindows.h"

namespace vok {
namespace {

const QString kEditorWord = QStringLiteral("項目区切り設定ヒョウ入力テキストボックス");

// The value of a count typed into the count box, when the box accepts it.
bool countAcceptable(double v, int recLen) { return v >= 0 && v <= recLen - 2 && v <= kMaxDesignItem; }

// Yellow marks the box with the focus and black its shadow label. The green equals the dialog's
// background, so a mark painted green disappears.
const QString kYellow = QStringLiteral("background: #FFFF00;");
const QString kBlack = QStringLiteral("background: #000000;");
const QString kGreen = QStringLiteral("background: #C0FFC0;");

// A label that only paints a colour: a focus shadow or marker.
QLabel* markLabel(QWidget* parent, int w, int h) {
  auto* l = new QLabel(parent);
  l->setFixedSize(w, h);
  l->setStyleSheet(kGreen);
  return l;
}

// Adds a slash only where it is missing: "/data" gives "/data/", and the root "/" stays "/".
QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

frmDESIGN* frmDESIGN::instance(Program& p) {
  return windowOf<frmDESIGN>(p);
}

// Builds and wires the controls once; the contents are filled in by open() at each opening, so
// nothing here may depend on the mode or the document.
frmDESIGN::frmDESIGN(Program& p) : SpeakingDialog(p) {
  setWindowTitle(QStringLiteral("項目区切りの設定"));
  setModal(false);
  setStyleSheet(QStringLiteral("QDialog { background: #C0FFC0; }"));
  auto* g = new QGridLayout(this);
  auto* Label3 = new QLabel(
      QStringLiteral("ﾌｧｲﾙ名をﾄﾞﾗｲﾌﾞとﾌﾙﾊﾟｽで入力して下さい｡拡張子はtxtのみです。入力の必要有りません"), this);
  auto* Label10 = new QLabel(QStringLiteral("ﾌｧｲﾙ名（拡張子つけない)"), this);
  Text3 = new QLineEdit(this);
  Command1 = new QPushButton(QStringLiteral("決定"), this);
  Command1->setAutoDefault(false);
  auto* Label1 = new QLabel(QStringLiteral("項目数"), this);
  Text1 = new QLineEdit(this);
  Label8 = new QLabel(this);
  itemin = new QLineEdit(this);
  itemin->setToolTip(QStringLiteral(
      "下のｸﾞﾘｯﾄﾞのｾﾙにﾃﾞｰﾀを設定し､ｴﾝﾀｰを叩くと次ｾﾙ移動します｡項目名記入ｾﾙの時shift+↓で現在行ﾃﾞｰﾀを数字部は更新され次行にｺﾋﾟｰできます"));
  Command3 = new QPushButton(QStringLiteral("他ﾌｧｲﾙ参照.on/off"), this);
  Command3->setAutoDefault(false);
  auto* Label2 = new QLabel(QStringLiteral("表メモ"), this);
  Text2 = new QLineEdit(this);
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setAutoDefault(false);
  Grid1 = new QTableWidget(this);
  // The table isn't a Tab stop and its cells can't be edited in place: entries go through itemin,
  // where they are checked and spoken.
  Grid1->setFocusPolicy(Qt::ClickFocus);
  Grid1->setColumnCount(4);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setFont(gothicFont(false));
  // The window keeps the cursor in view itself, by the rows it counts.
  Grid1->setAutoScroll(false);
  Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  Grid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(Grid1->font()).height() + 4);
  Grid1->setMinimumHeight(Grid1->verticalHeader()->defaultSectionSize() * 17 + 4);
  Label9 = new QLabel(QStringLiteral("挿入"), this);
  auto* Label5 = new QLabel(QStringLiteral("表の記入が終ったら｢決定」を押して下さい｡後で変更可能です。"), this);
  Label6 = new QLabel(
      QStringLiteral("各項目の項目名、左づめ､みぎづめで配置するか､を､RまたはLで指定、項目幅(半角文字数)を､該当セルに記入してCRして下さい。"
                     "ｾﾙ移動は↑↓､項目追加､削除:は､shift+ctrl+insとdel 、最下端の↓で項目数を増やせます。"
                     "またSHIFT+↓で今のデータがそのまま次の行にコピーされます。"),
      this);
  Label6->setWordWrap(true);
  Label6->hide();
  Label8->hide();
  // A QLabel has no click signal, so eventFilter catches the mouse release that switches between
  // insert and overwrite.
  Label9->installEventFilter(this);
  Label13 = new QLabel(this);
  Label13->setStyleSheet(kGreen);
  Label4 = markLabel(this, 60, 4);
  Label11 = markLabel(this, 60, 4);
  Label12 = markLabel(this, 60, 4);
  Label15 = markLabel(this, 4, 20);
  Label14 = markLabel(this, 4, 20);
  Label16 = markLabel(this, 4, 20);
  Label7 = new QLabel(QStringLiteral("項目ﾃﾞｻﾞｲﾝ参考ﾌｧｲﾙの指定"), this);
  Drive1 = new DriveList(this);
  Dir1 = new FolderList(this);
  File1 = new FileList(this);
  // Layout files are listed by a leading k and at least one more character; copyLayout takes that
  // first letter off to get the data file's name.
  File1->setPattern(QStringLiteral("k?*.txt"));
  for (QWidget* w : std::initializer_list<QWidget*>{Label7, Drive1, Dir1, File1}) w->hide();

  g->addWidget(Label3, 0, 0, 1, 5);
  g->addWidget(Label10, 1, 0);
  g->addWidget(Label16, 1, 1);
  g->addWidget(Text3, 1, 2, 1, 2);
  g->addWidget(Command1, 1, 4);
  g->addWidget(Label4, 2, 4, Qt::AlignRight);
  g->addWidget(Label1, 3, 0);
  g->addWidget(Label15, 3, 1);
  g->addWidget(Text1, 3, 2);
  g->addWidget(Label2, 3, 3);
  g->addWidget(Text2, 3, 4);
  g->addWidget(Label14, 4, 4, Qt::AlignLeft);
  g->addWidget(Label8, 5, 0, 1, 2);
  g->addWidget(itemin, 5, 2, 1, 2);
  g->addWidget(Label9, 5, 4);
  g->addWidget(Label13, 6, 0, 1, 5);
  // Label13 lies in the same layout cell as the grid and serves as its focus shadow, so the grid
  // has to be raised above it.
  g->addWidget(Grid1, 6, 0, 1, 5);
  Grid1->raise();
  g->addWidget(Label7, 7, 0, 1, 2);
  g->addWidget(Drive1, 8, 0, 1, 2);
  g->addWidget(Dir1, 8, 2, 1, 2);
  g->addWidget(File1, 8, 4);
  g->addWidget(Label6, 9, 0, 1, 5);
  g->addWidget(Label5, 10, 0, 1, 3);
  g->addWidget(Command3, 10, 3);
  g->addWidget(Command2, 10, 4);
  g->addWidget(Label12, 11, 3, Qt::AlignRight);
  g->addWidget(Label11, 11, 4, Qt::AlignRight);
  QWidget::setTabOrder(Text3, Command1);
  QWidget::setTabOrder(Command1, Text1);
  QWidget::setTabOrder(Text1, itemin);
  QWidget::setTabOrder(itemin, Command3);
  QWidget::setTabOrder(Command3, File1);
  QWidget::setTabOrder(File1, Dir1);
  QWidget::setTabOrder(Dir1, Drive1);
  QWidget::setTabOrder(Drive1, Text2);
  QWidget::setTabOrder(Text2, Command2);
  resize(600, 500);

  connect(Command1, &QPushButton::clicked, this, [this] { commit(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { command3Click(); });
  // Row -1 is reported when the list loses its current entry, and then there is nothing to copy.
  connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) copyLayout();
  });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { driveChanged(); });
  // A double click opens a folder, as the folder list always did.
  connect(Dir1, &QListWidget::itemDoubleClicked, this, [this] { openHighlightedFolder(); });
  connect(Dir1, &QListWidget::itemClicked, this, [this] {
    if (talkGuard(p_)) talkMain(p_, Dir1->highlighted() + p_.talkTouten + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });
  // One keystroke can raise both signals. The first call stores the text in oldText_, so the
  // second finds no difference and stays silent.
  for (QLineEdit* box : {Text3, Text1, itemin, Text2}) {
    connect(box, &QLineEdit::textChanged, this, [this, box] { talkBoxChange(box); });
    connect(box, &QLineEdit::cursorPositionChanged, this, [this, box] { talkBoxChange(box); });
  }
  // In insert mode the editor follows the cursor. The test for -1 matters because the cursor is
  // taken off the grid on purpose before a refill.
  connect(Grid1, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    if (insMode == 1 && row >= 0 && col >= 0) setEditorText(cell(row, col));
  });
  connect(Grid1, &QTableWidget::cellClicked, this, [this](int, int) {
    Label6->show();
    Label8->show();
    unvisible();
    askDesignCell();
  });
  for (QWidget* w : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text1), static_cast<QWidget*>(itemin),
                     static_cast<QWidget*>(Text2), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                     static_cast<QWidget*>(Command3), static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1),
                     static_cast<QWidget*>(File1)}) {
    watch(w);
    w->installEventFilter(this);
  }
}

frmDESIGN::~frmDESIGN() { forgetWindow(p_, this); }

// ---- cells ----

QString frmDESIGN::cell(int row, int col) const {
  // A cell that never got an item yields a null pointer and is read as empty text.
  const QTableWidgetItem* it = Grid1->item(row, col);
  return it ? it->text() : QString();
}

void frmDESIGN::setCell(int row, int col, const QString& text) {
  // The item is created at the first write and belongs to the table from then on; later writes
  // only change its text.
  QTableWidgetItem* it = Grid1->item(row, col);
  if (!it) {
    Grid1->setItem(row, col, new QTableWidgetItem(text));
    return;
  }
  it->setText(text);
}

// Rows dropped at the end go with their contents; rows added are empty.
void frmDESIGN::setRows(int rows) {
  const int old = Grid1->rowCount();
  Grid1->setRowCount(rows);
  // Only the rows from the old count on get empty items, so existing entries survive a growing
  // table.
  for (int r = old; r < rows; ++r)
    for (int c = 0; c < 4; ++c) Grid1->setItem(r, c, new QTableWidgetItem());
}

void frmDESIGN::setEditorText(const QString& text) {
  // The former value is put back instead of false, because callers such as enterKey hold the flag
  // set across this call.
  const bool was = quietChange_;
  quietChange_ = true;
  itemin->setText(text);
  quietChange_ = was;
  // What the window puts there is what the next change is heard against,
  // not the text of the cell before.
  if (QApplication::focusWidget() == itemin) oldText_ = text;
}

void frmDESIGN::numberRows(bool blankLed) {
  // Row 1 is item 0, so the number written is always the row less one.
  for (int r = 1; r < Grid1->rowCount(); ++r)
    setCell(r, 0, blankLed ? numText(static_cast<long long>(r - 1)) : QString::number(r - 1));
}

DesignTable frmDESIGN::table() const {
  DesignTable t;
  // With 5 rows the count is 3, while the loop below collects 4 entries, items 0 to 3. Item 0
  // isn't part of the count.
  t.itemCount = Grid1->rowCount() - 2;
  for (int r = 1; r < Grid1->rowCount(); ++r) t.rows.push_back({cell(r, 1), cell(r, 2), cell(r, 3)});
  t.memo = Text2->text().trimmed();
  return t;
}

void frmDESIGN::initDesignGrid(const DesignTable& t) {
  // The cursor is noted first, because dropping all rows loses it. Callers that don't want it
  // restored set it to -1, -1 beforehand.
  const int row = Grid1->currentRow(), col = Grid1->currentColumn();
  Grid1->clearContents();
  setRows(0);
  setRows(t.itemCount + 2);
  const QStringList head{QStringLiteral("項目"), QStringLiteral("項目名"), QStringLiteral("左/右詰"),
                         QStringLiteral("項目幅")};
  for (int c = 0; c < 4; ++c) setCell(0, c, head[c]);
  for (int i = 0; i <= t.itemCount; ++i) {
    // A design with fewer rows than its count is filled up with blank ones instead of being read
    // past its end.
    const DesignRow r = static_cast<size_t>(i) < t.rows.size() ? t.rows[static_cast<size_t>(i)] : DesignRow{};
    setCell(i + 1, 0, numText(static_cast<long long>(i)));
    setCell(i + 1, 1, r.name);
    setCell(i + 1, 2, r.lr);
    setCell(i + 1, 3, r.width);
  }
  const QFontMetrics fm(Grid1->font());
  const int digit = fm.horizontalAdvance(QStringLiteral("0123456789")) / 10;
  // Column widths are given in digits and turned into pixels by the font: at 8 pixels a digit, the
  // name column takes 35 * 8 = 280.
  const int widths[4] = {6, 35, 4, 8};
  for (int c = 0; c < 4; ++c) Grid1->setColumnWidth(c, widths[c] * digit);
  // The old cursor returns only if its row still exists; otherwise the grid has no current cell
  // and the editor is left alone.
  if (row >= 1 && row < Grid1->rowCount() && col >= 0) Grid1->setCurrentCell(row, col);
  if (Grid1->currentRow() >= 0) setEditorText(cell(Grid1->currentRow(), Grid1->currentColumn()));
}

// ---- load and unload ----

void frmDESIGN::open() {
  // A second call while the window stands only brings it forward, so entries already made are not
  // overwritten.
  if (loaded_) {
    bringForward(this);
    return;
  }
  // The mode is fixed here for the whole stay. An opMode other than these two becomes an empty
  // string, which means a new design.
  mode_ = p_.opMode == OpMode::tdesign || p_.opMode == OpMode::SVCread ? p_.opMode : QString();
  loaded_ = true;
  speaking_->reset();
  if (mode_ != OpMode::SVCread) p_.mainWindow->showMainWindow();
  enableDocumentWindows(p_, false);
  {
  // Speech stays off until this block closes. The announcement after it must remain outside, or it
  // would be silenced too.
  SpeechOff quiet(p_);
  insMode = 1;
  quietTalk_ = true;
  refOpen = false;
  unvisible();
  countAccepted_ = false;
  countBoxActive_ = false;
  folder_ = QDir::currentPath();
  DesignTable t;
  if (mode_ == OpMode::tdesign) {
    t = designFromLayout(p_.store.layout);
    Text3->setText(p_.store.dataPath);
  } else {
    t = defaultDesign(p_.store.recLen, QDateTime::currentDateTime());
    QString folder = folder_;
    while (folder.endsWith(u'/') && folder.size() > 1) folder.chop(1);
    // The root is turned into an empty string to avoid a double slash: "/" gives "/NoName", and
    // "/home/a/" gives "/home/a/NoName".
    Text3->setText((folder == QLatin1String("/") ? QString() : folder) + QStringLiteral("/NoName"));
  }
  // A cursor left from an earlier opening must not be restored by initDesignGrid.
  Grid1->setCurrentCell(-1, -1);
  initDesignGrid(t);
  numberRows(true);
  Text1->setText(numText(static_cast<long long>(t.itemCount)));
  Text2->setText(t.memo);
  Label9->setText(QStringLiteral("挿入"));
  // The design of an open document keeps that document's path, so the name box and the button for
  // other files are closed to it.
  Command3->setEnabled(mode_ != OpMode::tdesign);
  Text3->setEnabled(mode_ != OpMode::tdesign);
  show();
  bringForward(this);
  Grid1->setCurrentCell(1, 1);
  if (mode_ == OpMode::tdesign) {
    askDesignCell(false);
  } else {
    Text3->setFocus();
    // The start window gives way once the designer stands.
    if (existingWindow<FrmLunch>(p_)) FrmLunch::unload(p_);
  }
  }
  talkActive(p_, p_.talkMark[2] + QStringLiteral("ファイルデザインフォームが開かれました。"));
}

void frmDESIGN::unload() {
  if (!loaded_) return;
  // Cleared before hide(), because hiding moves the focus, and eventFilter would otherwise run the
  // checks for leaving a box, with their messages, on a closing window.
  loaded_ = false;
  hide();
  speaking_->reset();
  // Here the window that asked for the layout goes on by itself, so no document is redisplayed.
  if (mode_ == OpMode::SVCread) {
    p_.opMode.clear();
    return;
  }
  enableDocumentWindows(p_, true);
  // The document's rows, item information and title are shown afresh, whether the design was
  // committed or cancelled. For a new design the callers do this themselves.
  if (mode_ == OpMode::tdesign) {
    p_.opMode.clear();
    loadWIN(p_, p_.store.curREC);
    p_.dispItemInfo(p_.store.curREC, p_.store.curItem, QString());
    p_.dispREC(p_.store.curItem);
    p_.setTitle();
  }
}

// Qt calls reject() for Esc, so the key takes the same path as the cancel button instead of just
// closing the dialog.
void frmDESIGN::reject() { cancel(); }

// ---- the cell request and the checks ----

void frmDESIGN::askDesignCell(bool speak) {
  const int row = Grid1->currentRow(), col = Grid1->currentColumn();
  const QString item = QStringLiteral("項目") + QString::number(row - 1);
  if (col == 1)
    Label8->setText(item + QStringLiteral("の項目名を記入してください"));
  else if (col == 2)
    Label8->setText(item + QStringLiteral("の配置を示すRまたはＬを入力してください"));
  else if (col == 3)
    Label8->setText(item + QStringLiteral("の項目幅を入力してください"));
  Grid1->clearSelection();
  if (row >= 0 && col > 0) Grid1->setRangeSelected(QTableWidgetSelectionRange(row, col, row, col), true);
  itemin->setEnabled(true);
  // Insert mode offers the cell's text for editing. Overwrite mode starts empty, and an entry left
  // empty then keeps the cell as it was.
  setEditorText(insMode == 1 ? cell(row, col) : QString());
  quietTalk_ = false;
  if (!itemin->hasFocus()) {
    // The editor's own focus entry would ask again.
    skipFocusTalk_ = true;
    itemin->setFocus();
    // Once the focus is there the flag must go, or it would swallow the next control's
    // announcement. If the focus hasn't arrived yet, the flag waits for that entry.
    if (itemin->hasFocus()) skipFocusTalk_ = false;
  }
  itemin->selectAll();
  if (speak) talkTimed(p_, Label8->text() + p_.talkTouten + kEditorWord);
}

void frmDESIGN::refuseEntry(const QString& m) {
  beep();
  // The cell is asked for twice: before the message, so the cell it refers to is highlighted, and
  // after it, because the message box takes the focus from the editor.
  askDesignCell(false);
  p_.msgOK(m, QString());
  askDesignCell(false);
}

// Stores the editor's text in the current cell, or refuses it. The result is empty when the cursor
// may move on; otherwise it is the message already shown, and downKey and upKey stay where they
// are.
QString frmDESIGN::checkDesignCell() {
  const int row = Grid1->currentRow(), col = Grid1->currentColumn();
  const QString entry = itemin->text();
  // In overwrite mode an empty editor means no change, so the cell's own text is shown again and
  // nothing is stored.
  if (entry.trimmed().isEmpty() && insMode == 0) {
    setEditorText(cell(row, col));
    return {};
  }
  const DesignRow r{cell(row, 1), cell(row, 2), cell(row, 3)};
  // A row whose stored cells are still blank is not checked, which lets the cursor pass through
  // rows not filled in yet.
  if (!rowBlank(r) && col >= 1 && col <= 3) {
    const CellRefusal why = checkCell(col, entry);
    if (why != CellRefusal::None) {
      const QString m = cellRefusalText(why, false);
      refuseEntry(m);
      return m;
    }
  }
  // Names are only trimmed; marks and widths are put in upper case too, so " r " is stored as "R".
  if (col >= 1 && col <= 3) setCell(row, col, col == 1 ? entry.trimmed() : entry.trimmed().toUpper());
  return {};
}

// ---- the editor's keys ----

void frmDESIGN::enterKey() {
  // Held during the whole step, since the editor's text is set several times and none of these
  // changes is typing. Both ways out clear it again.
  quietChange_ = true;
  const int row = Grid1->currentRow(), col = Grid1->currentColumn();
  // The entry is trimmed and converted by toHankaku before it is stored or checked, so the check
  // sees the same text as the cell.
  setEditorText(toHankaku(itemin->text().trimmed()));
  const bool keep = insMode == 0 && itemin->text().isEmpty();
  if (keep)
    setEditorText(cell(row, col));
  else
    setCell(row, col, itemin->text());
  // Unlike checkDesignCell, the row is read after the entry went in, so the first text typed into
  // a blank row is already checked.
  const DesignRow r{cell(row, 1), cell(row, 2), cell(row, 3)};
  if (!rowBlank(r)) {
    const CellRefusal why = checkCell(col, itemin->text());
    if (why != CellRefusal::None) {
      beep();
      askDesignCell(false);
      // askDesignCell has just written the plain request into the label. The refusal is put before
      // it, so this line must come second, and both are spoken together.
      Label8->setText(cellRefusalText(why, true) + Label8->text());
      beep();
      talkTimed(p_, Label8->text());
      quietChange_ = false;
      return;
    }
  }
  if (!keep) setCell(row, col, col == 1 ? itemin->text().trimmed() : itemin->text().trimmed().toUpper());
  // Enter walks from name to mark to width, then to the name of the next row.
  if (col == 1 || col == 2) {
    Grid1->setCurrentCell(row, col + 1);
  } else if (row < Grid1->rowCount() - 1) {
    Grid1->setCurrentCell(row + 1, 1);
    // The view moves on one row before the cursor reaches its end. With top row 1, stepping to row
    // 12 scrolls to 2, provided a row 13 exists.
    if (row + 1 >= topRow() + 11 && topRow() + 12 < Grid1->rowCount()) setTopRow(topRow() + 1);
  } else {
    // After the last width there is no further row: the cursor goes back to that row's name, and
    // the message explains that Down adds an item.
    Grid1->setCurrentCell(row, 1);
    beep();
    p_.msgOK(QStringLiteral("設定された項目数の記入を終えました。項目数を増やす場合は↓を押して下さい。"),
             QStringLiteral("項目数の増加"));
    itemin->setFocus();
  }
  askDesignCell();
  quietChange_ = false;
}

// The table scrolls by whole rows, so the scroll bar's value is a row number. The heading's 0 is
// raised to 1, the first row with an item.
int frmDESIGN::topRow() const { return std::max(1, Grid1->verticalScrollBar()->value()); }

void frmDESIGN::setTopRow(int row) { Grid1->verticalScrollBar()->setValue(std::max(0, row)); }

void frmDESIGN::scrollDown(int target) {
  // Keeps the target at most 15 rows below the top: with top row 1, going to row 17 makes the top
  // 2, while row 15 changes nothing.
  if (target >= topRow() + 15) setTopRow(target - 15);
}

void frmDESIGN::addRow() {
  setRows(Grid1->rowCount() + 1);
  const int last = Grid1->rowCount() - 1;
  // The new row's index is one above its item number: 4 rows become 5, the last index is 4, and
  // the row shows item 3.
  setCell(last, 0, QString::number(last - 1));
  quietTalk_ = true;
  const bool was = quietChange_;
  // The count box must agree with the grid, since editorFocused sizes the grid by it. The flag
  // keeps this change from being spoken as typing.
  quietChange_ = true;
  Text1->setText(QString::number(last - 1));
  quietChange_ = was;
}

void frmDESIGN::downKey(bool copyRow) {
  // The entry is checked and stored first. A refused one holds the cursor, and a row copied below
  // already contains what was just typed.
  if (!checkDesignCell().isEmpty()) return;
  const int row = Grid1->currentRow();
  const bool last = row == Grid1->rowCount() - 1;
  if (last && Grid1->rowCount() - 2 >= kMaxDesignItem) {
    // No item beyond the highest number a layout can hold.
    beep();
    return;
  }
  if (last) addRow();
  if (copyRow) {
    // The name for the new row comes from nextRowName; mark and width are taken over as they are.
    const QString name = nextRowName(cell(row, 1));
    const QString lr = cell(row, 2), width = cell(row, 3);
    Grid1->setCurrentCell(row + 1, Grid1->currentColumn());
    setCell(row + 1, 1, name);
    setCell(row + 1, 2, lr);
    setCell(row + 1, 3, width);
    // The editor was filled when the cursor moved, before the cells were written. The
    // askDesignCell at the end loads the copied name.
    Grid1->setCurrentCell(row + 1, 1);
  } else {
    Grid1->setCurrentCell(row + 1, Grid1->currentColumn());
  }
  scrollDown(row + 1);
  // Down's release says the cell and its request in one announcement.
  askDesignCell(copyRow);
}

void frmDESIGN::upKey() {
  if (!checkDesignCell().isEmpty()) return;
  const int row = Grid1->currentRow(), col = Grid1->currentColumn();
  // At the upper edge of the view the grid is scrolled first, so the row above is visible when the
  // cursor gets there.
  if (row > 1 && row == topRow()) setTopRow(topRow() - 1);
  // Row 1, item 0, is the highest one that can be entered; the heading above it is never a target.
  if (row <= 1) {
    beep();
    Grid1->setCurrentCell(1, col);
    askDesignCell(false);  // Up's release says the cell and its request
    return;
  }
  const bool last = row == Grid1->rowCount() - 1;
  // Going up from an empty last row takes that row away again, which undoes a Down too many. A row
  // with a name, a mark or a width other than 0 stays.
  if (last && cell(row, 1).trimmed().isEmpty() && cell(row, 2).trimmed().isEmpty() && widthValue(cell(row, 3)) == 0) {
    const int top = topRow();
    setRows(row);
    quietTalk_ = true;
    {
      const bool was = quietChange_;
      quietChange_ = true;
      // With 6 rows and the cursor on row 5, five rows remain and the count becomes 5 - 2 = 3.
      Text1->setText(QString::number(row - 2));
      quietChange_ = was;
    }
    Grid1->setCurrentCell(row - 1, col);
    // The top row was noted before the removal, because a shorter table can move the scroll bar by
    // itself.
    if (row - 1 < top) setTopRow(top - 1);
    if (row - 1 > 15) setTopRow(row - 1 - 15);
  } else {
    Grid1->setCurrentCell(row - 1, col);
  }
  askDesignCell(false);  // Up's release says the cell and its request
}

void frmDESIGN::insertItem() {
  // Items of the open document are inserted from the editing screen instead, so this only explains
  // the way there.
  if (mode_ == OpMode::tdesign) {
    beep();
    p_.msgOK(QStringLiteral("本フォームで編集中のファイルの項目挿入はできません｡編集画面中alt+左右矢印で項目範囲指定後、insertキー操作を行ってください(メニュー｢表デザイン変更」-｢項目挿入の仕方｣参照)"),
             QStringLiteral("項目挿入不可"));
    return;
  }
  if (Grid1->rowCount() - 2 >= kMaxDesignItem) {
    beep();
    return;
  }
  // The new item takes the place of the current one: on row 3, k is 2, the blank row becomes item
  // 2 and the former item 2 becomes item 3.
  const int k = Grid1->currentRow() - 1;
  DesignTable t = table();
  // Width texts are replaced by the number widthValue reads from them, so the refilled grid shows
  // plain numbers.
  for (DesignRow& r : t.rows) r.width = QString::number(widthValue(r.width));
  t.rows.insert(t.rows.begin() + k, DesignRow{QString(), QString(), QStringLiteral("0")});
  t.itemCount += 1;
  // The whole grid is built again from the changed table, which also renumbers the rows after the
  // new one.
  initDesignGrid(t);
  Text1->setText(QString::number(t.itemCount));
  Grid1->setCurrentCell(k + 1, 1);
  askDesignCell(false);
  talkActive(p_, p_.talkKuten + QStringLiteral("だい") + QString::number(k) +
                     QStringLiteral("項目に項目が挿入されました。項目名などを設定してください。"));
}

void frmDESIGN::deleteItem() {
  // With only the heading and item 0 left there is nothing to delete: item 0 alone can't be
  // removed.
  if (Grid1->rowCount() < 3) {
    beep();
    return;
  }
  if (mode_ == OpMode::tdesign) {
    beep();
    p_.msgOK(QStringLiteral("本フォームで編集中のファイルの項目削除はできません｡編集画面中alt+左右矢印で項目範囲指定後、deletetキー操作を行ってください(メニュー｢表デザイン変更」-｢項目削除の仕方｣参照)"),
             QStringLiteral("項目削除不可"));
    return;
  }
  const int row = Grid1->currentRow(), k = row - 1;
  DesignTable t = table();
  for (DesignRow& r : t.rows) r.width = QString::number(widthValue(r.width));
  t.rows.erase(t.rows.begin() + k);
  t.itemCount -= 1;
  initDesignGrid(t);
  Text1->setText(QString::number(t.itemCount));
  // The cursor stays on its row, which now holds the following item. After deleting the last of 5
  // rows, row 4, it steps back to row 3.
  Grid1->setCurrentCell(std::min(row, Grid1->rowCount() - 1), 1);
  askDesignCell(false);
  talkActive(p_, p_.talkKuten + QStringLiteral("だい") + QString::number(k) +
                     QStringLiteral("項目が削除され、以後の項目が前詰めされました。"));
}

void frmDESIGN::toggleInsMode() {
  insMode = insMode == 1 ? 0 : 1;
  Label9->setText(insMode == 1 ? QStringLiteral("挿入") : QStringLiteral("上書"));
  beep();
}

// True means the key is used up and the edit box never sees it. False lets the box handle it as
// ordinary editing.
bool frmDESIGN::onKeyPress(QWidget* w, QKeyEvent* e) {
  // Only these three modifiers count. Enter on the number pad carries a keypad flag as well, which
  // would make the comparison with NoModifier fail.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (w == Dir1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    openHighlightedFolder();
    return true;
  }
  if (w != itemin || p_.endKeyFlag == 1) return false;
  const bool shiftCtrl = mods == (Qt::ShiftModifier | Qt::ControlModifier);
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods != Qt::NoModifier) return false;
      enterKey();
      return true;
    case Qt::Key_Insert:
      if (mods == Qt::NoModifier) toggleInsMode();
      else if (shiftCtrl) insertItem();
      else return false;
      return true;
    case Qt::Key_Delete:
      if (!shiftCtrl) return false;
      deleteItem();
      return true;
    case Qt::Key_Down:
      // Shift+Down copies the row only from the name column, but it is used up in the other
      // columns too.
      if (mods == Qt::ShiftModifier) {
        if (Grid1->currentColumn() == 1) downKey(true);
        return true;
      }
      if (mods != Qt::NoModifier) return false;
      downKey(false);
      return true;
    case Qt::Key_Up:
      if (mods != Qt::NoModifier) return false;
      upKey();
      return true;
    default:
      return false;
  }
}

// ---- focus and the boxes ----

void frmDESIGN::editorFocused() {
  // Emptied so that no text of an earlier cell is compared; askDesignCell below then stores the
  // new cell's text as the base.
  oldText_.clear();
  Label6->show();
  Label8->show();
  unvisible();
  // The grid follows the count box, when the box would take that count.
  const double v = Val(Text1->text());
  // A count typed but not yet applied takes effect here: 5 gives 7 rows. One out of range leaves
  // the grid as it is.
  if (countAcceptable(v, p_.store.recLen)) {
    const int rows = static_cast<int>(std::nearbyint(v)) + 2;
    if (rows != Grid1->rowCount()) {
      setRows(rows);
      numberRows(false);
      // When the grid shrank above the cursor, it goes to the name of the last remaining item.
      if (Grid1->currentRow() >= rows) Grid1->setCurrentCell(rows - 1, 1);
    }
  }
  itemin->setStyleSheet(kYellow);
  Label13->setStyleSheet(kBlack);
  refOpen = true;
  // The heading and the number column take no entries, so from there the cursor goes to the name
  // of item 0.
  if (Grid1->currentRow() < 1 || Grid1->currentColumn() < 1) Grid1->setCurrentCell(1, 1);
  askDesignCell(false);
  talkTimed(p_, itemin->text() + "." + p_.talkKuten + Label8->text() + p_.talkTouten +
                    QStringLiteral("　項目区切り設定ヒョウ入力テキストボックス.入力ごはリターンキーをたたいてください。"));
}

void frmDESIGN::onFocus(QWidget* w) {
  if (!loaded_) return;
  if (w == Text1) {
    countBoxActive_ = true;
    unvisible();
    setFocusMarks(Text1, true);
    {
      const bool was = quietChange_;
      quietChange_ = true;
      // The box shows the grid's real count at each entry, since rows may have been added or
      // removed by keys.
      Text1->setText(QString::number(Grid1->rowCount() - 2));
      quietChange_ = was;
    }
    // What the box holds is the base of the next change: the caret's move
    // to the start is no change, and the bare count is not said before the
    // box's name.
    oldText_ = Text1->text();
    Text1->setCursorPosition(0);
    talkTimed(p_, Text1->text() + QStringLiteral("　、コウモクスウ記入用リッチテキストボックス"));
    return;
  }
  // The flag silences one focus entry. The count box is handled above this test, so when a refused
  // count sends the focus back there, the box is still marked and announced.
  if (skipFocusTalk_) {
    skipFocusTalk_ = false;
    return;
  }
  if (w == itemin) {
    editorFocused();
  } else if (w == Text3) {
    unvisible();
    setFocusMarks(Text3, true);
    oldText_ = Text3->text();
    Text3->end(false);
    talkTimed(p_, Text3->text() + QStringLiteral("、ファイル名記入用リッチテキストボックス"));
    quietTalk_ = false;
  } else if (w == Text2) {
    unvisible();
    setFocusMarks(Text2, true);
    oldText_ = Text2->text();  // as for the count box
    Text2->setCursorPosition(0);
    talkTimed(p_, Text2->text() + QStringLiteral("、ﾋｮｳﾒﾓ記入用リッチテキストボックス"));
  } else if (w == Drive1 || w == Dir1 || w == File1) {
    listFocused(w);
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    // The button for other files must leave the lists standing: Tab runs through it, and its own
    // click decides whether they close.
    if (b != Command3) unvisible();
    setFocusMarks(b, true);
    // quietTalk_ mutes only the name of a button, after changes the window made itself; asking for
    // a cell clears it.
    if (!quietTalk_) talkTimed(p_, p_.talkTouten + (b == Command1 ? QStringLiteral("決定") : shownCaption(b->text())) + kButtonWord);
  }
}

bool frmDESIGN::eventFilter(QObject* o, QEvent* e) {
  if (o == Label9 && e->type() == QEvent::MouseButtonRelease) {
    // With speech on, a click always ends in insert mode, so its result doesn't depend on the
    // state before. With speech off it switches between the two.
    if (p_.talkLevel != 0 || insMode == 0) {
      insMode = 1;
      Label9->setText(QStringLiteral("挿入"));
    } else {
      insMode = 0;
      Label9->setText(QStringLiteral("上書"));
    }
    beep();
    return true;
  }
  // A click into the editor would leave only a caret; asking for the cell again selects the whole
  // text and repeats the request.
  if (o == itemin && e->type() == QEvent::MouseButtonRelease && loaded_) askDesignCell();
  // Leaving a control is handled here because it has no signal of its own. loaded_ keeps it quiet
  // while the window is being closed.
  if (e->type() == QEvent::FocusOut && loaded_) {
    if (o == itemin) {
      Label6->hide();
      Label8->hide();
      refOpen = false;
      itemin->setStyleSheet(QString());
      Label13->setStyleSheet(kGreen);
    } else if (o == Text1) {
      setFocusMarks(Text1, false);
      countBoxLeft();
    } else if (o == Text3) {
      nameBoxLeft();
    } else if (o == Text2) {
      setFocusMarks(Text2, false);
    } else if (o == Drive1 || o == Dir1 || o == File1) {
      static_cast<QWidget*>(o)->setStyleSheet(QString());
      // Leaving the folder list opens the folder highlighted in it. Closing the lists also takes
      // the focus away, and then the hidden list must not change the folder.
      if (o == Dir1 && !Dir1->isHidden()) openHighlightedFolder();
    } else if (o == Command1 || o == Command2 || o == Command3) {
      setFocusMarks(static_cast<QWidget*>(o), false);
    }
  }
  // The event is passed on after the work above, so the controls and the base class still see it.
  return SpeakingDialog::eventFilter(o, e);
}

// Takes over the count when its box is left. Only an accepted one resizes the grid and clears
// countBoxActive_; until then cancel() does nothing.
bool frmDESIGN::countBoxLeft() {
  {
    SpeechOff quiet(p_);
    Text1->setText(toHankaku(Text1->text().trimmed()));
  }
  const double v = Val(Text1->text());
  const int recLen = p_.store.recLen;
  // The smaller limit wins: with a record length of 256 the count may be 254 at most, or
  // kMaxDesignItem if that is lower.
  if (v > recLen - 2 || v > kMaxDesignItem || v < 0) {
    // The focus goes back once the move that left the box has ended; the
    // control it went to stays silent.
    skipFocusTalk_ = true;
    const bool tooMany = v >= 0;
    // The values are captured by copy, because this method has returned by the time the timer
    // runs.
    QTimer::singleShot(0, this, [this, tooMany, recLen] {
      Text1->setFocus();
      beep();
      if (tooMany) {
        beep();
        p_.msgOK(QStringLiteral("項目数は") + QString::number(recLen) + QStringLiteral("以下でなければいけません。"),
                 QStringLiteral("項目数多すぎる"));
      } else {
        p_.msgOK(QStringLiteral("項目数は0以上でなければいけません。"), QStringLiteral("項目数不適当"));
      }
    });
    return false;
  }
  SpeechOff quiet(p_);
  const int count = static_cast<int>(std::nearbyint(v));
  // Heading and item 0 come on top of the count: 3 gives 5 rows. Rows beyond that are dropped with
  // their entries.
  setRows(count + 2);
  numberRows(false);
  Grid1->setCurrentCell(1, 1);
  countBoxActive_ = false;
  countAccepted_ = true;
  return true;
}

void frmDESIGN::nameBoxLeft() {
  QString name = Text3->text().trimmed();
  const int slash = static_cast<int>(name.lastIndexOf(u'/'));
  const QString bare = name.mid(slash + 1);
  // The first dot after the last slash starts the extension. "/a.b/name" therefore has none, while
  // "x.y.txt" is refused because its ending reads ".y.txt".
  const int dot = static_cast<int>(bare.indexOf(u'.'));
  if (dot >= 0 && bare.mid(dot) != QLatin1String(".txt")) {
    beep();
    p_.msgOK(QStringLiteral("拡張子ははＴＸＴ以外許されません"), QStringLiteral("拡張子エラー"));
    return;
  }
  if ((dot >= 0 ? bare.left(dot) : bare).isEmpty()) {
    beep();
    p_.msgOK(QStringLiteral("ﾌｧｲﾙ名を入力してください"), QStringLiteral("ﾌｧｲﾙ名入力エラー"));
    return;
  }
  setFocusMarks(Text3, false);
}

// ---- commit and cancel ----

QString frmDESIGN::resolvePath(const QString& name) const {
  // A relative name is based on the folder noted at opening, even if the current directory has
  // changed since: "list.txt" under "/home/u" gives "/home/u/list.txt".
  if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
  return QDir::cleanPath(QDir(folder_).absoluteFilePath(name));
}

// Checks the whole table before anything is written, then goes by the mode. The window closes only
// on success; otherwise the entries stay for another try.
void frmDESIGN::commit() {
  if (!loaded_) return;
  // The steps below change boxes and cells by themselves, so the flag is held, and each way out
  // has to clear it.
  quietChange_ = true;
  DesignTable t = table();
  if (mode_ == OpMode::tdesign) {
    const TableCheck c = checkDesignTable(t);
    if (!c.message.isEmpty()) {
      // The check names the cell at fault; the cursor goes there before the message, so the editor
      // afterwards asks for that cell.
      Grid1->setCurrentCell(c.row, c.col);
      beep();
      p_.msgOK(c.message, QStringLiteral("表使用値の誤り"));
      askDesignCell(false);
      quietChange_ = false;
      return;
    }
    const CommitEnd end = commitOpenDesign(p_, t);
    quietChange_ = false;
    // The window is closed before the main window's input box gets the focus. A held design
    // returns to the grid instead.
    if (end == CommitEnd::Done) {
      unload();
      p_.mainWindow->focusInputBox();
    } else if (end == CommitEnd::Held) {
      Grid1->setFocus();
    }
    return;
  }
  QString name = Text3->text().trimmed();
  // "abc" becomes "abc.txt", while "ABC.TXT" stays as typed because the ending is compared in
  // lower case.
  if (!name.right(4).toLower().endsWith(QLatin1String(".txt"))) name += QStringLiteral(".txt");
  Text3->setText(name);
  const QString bare = name.mid(name.lastIndexOf(u'/') + 1);
  // An empty name, or a path ending in a slash, has become just ".txt" by now, so this one test
  // catches both.
  if (bare == QLatin1String(".txt")) {
    beep();
    p_.msgOK(QStringLiteral("ﾌｧｲﾙ名がありません。ﾌｧｲﾙ名は？"), QStringLiteral("ﾌｧｲﾙ名なし"));
    Text3->setFocus();
    quietChange_ = false;
    return;
  }
  const TableCheck c = checkDesignTable(t);
  if (!c.message.isEmpty()) {
    Grid1->setCurrentCell(c.row, c.col);
    beep();
    p_.msgOK(c.message, QStringLiteral("表使用値の誤り"));
    askDesignCell(false);
    quietChange_ = false;
    return;
  }
  int cls = 1;
  // takeDesign hands back the layout and sets the record class in cls; both are needed to create
  // the file.
  ItemLayout L = takeDesign(t, cls);
  const QString path = resolvePath(name);
  CommitEnd end;
  {
    SpeechOff quiet(p_);
    end = commitNewDesign(p_, path, L, cls);
  }
  quietChange_ = false;
  if (end == CommitEnd::Held) {
    Text3->setFocus();
    return;
  }
  if (end == CommitEnd::Failed) {
    Text3->setFocus();
    return;
  }
  if (mode_ == OpMode::SVCread) {
    // The outcome is left in msgVar before the window closes: 1 for accepted here, 0 in cancel().
    p_.msgVar[0] = 1;
    unload();
    frmDISK::instance(p_)->csvLayoutCommitted();
    return;
  }
  p_.setTitle();
  // unload() clears the mode only for the open document and for SVCread, so a new design has to do
  // it here.
  p_.opMode.clear();
  unload();
  p_.mainWindow->focusInputBox();
}

void frmDESIGN::backToDocument() {
  RecordStore& s = p_.store;
  // The display is renewed only once the file is open again; on failure a beep is all that
  // happens.
  if (!reopenDocument(p_)) {
    beep();
    return;
  }
  loadWIN(p_, s.curREC);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  p_.setTitle();
}

// Goes through the cases from the narrowest to the widest: return to the calling window, close the
// lists, return to the document, and at last end the program.
void frmDESIGN::cancel() {
  if (!loaded_ || countBoxActive_) return;
  if (mode_ == OpMode::SVCread) {
    p_.msgVar[0] = 0;
    unload();
    frmDISK* d = frmDISK::instance(p_);
    d->csvLayoutCancelled();
    d->Command3->setFocus();
    return;
  }
  // With the lists open, the first cancel only closes them, and the design goes on; a second one
  // leaves the window.
  if (!File1->isHidden()) {
    command3Click();
    talkS(p_, this, QStringLiteral("参照ファイルリストクローズ"));
    return;
  }
  if (mode_ == OpMode::tdesign) {
    unload();  // the document is redisplayed as it was
    p_.mainWindow->focusInputBox();
    return;
  }
  // For a new design, unload() does not redisplay anything, so the earlier document has to be
  // opened again explicitly.
  if (!p_.store.dataPath.isEmpty()) {
    // The document open before the designer comes back; nothing of the
    // design remains.
    unload();
    p_.opMode.clear();
    backToDocument();
    p_.mainWindow->focusInputBox();
    return;
  }
  // No document is left to return to, so leaving the designer means leaving the program. The
  // answer 2 keeps the window open.
  if (p_.msgOKCAN(QStringLiteral("vokカルクを終了しますか？"), QStringLiteral("確認")) == 2) return;
  unload();
  talkEnd(p_);
  quitProgram(0);
}


// ---- another file's layout ----

void frmDESIGN::unvisible() {
  // refOpen is not touched here; a caller that closes the lists for good sets it itself.
  for (QWidget* w : std::initializer_list<QWidget*>{Label7, Drive1, File1, Dir1}) w->hide();
  // With the lists gone the boxes are reached by Tab again.
  for (QWidget* w : std::initializer_list<QWidget*>{Text3, Text1, Text2, itemin, Command1, Command2})
    w->setFocusPolicy(Qt::StrongFocus);
}

void frmDESIGN::command3Click() {
  const std::initializer_list<QWidget*> boxes{Text3, Text1, Text2, itemin, Command1, Command2};
  // The first press shows the lists, the second hides them. The layout is copied while moving
  // through the files, so closing needs no further step.
  if (!refOpen) {
    for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Drive1), static_cast<QWidget*>(File1),
                       static_cast<QWidget*>(Dir1)})
      w->show();
    // Tab runs through the button and the three lists alone.
    for (QWidget* w : boxes) w->setFocusPolicy(Qt::ClickFocus);
    refOpen = true;
    // Only the first opening starts from the noted folder; later ones come back to the folder
    // viewed last.
    if (Dir1->path().isEmpty()) {
      SpeechOff quiet(p_);
      Dir1->setPath(folder_);
      Drive1->rememberFolder(Dir1->path());
      Drive1->showDriveOf(Dir1->path());
      File1->setFolder(Dir1->path());
    }
    Drive1->setFocus();
    return;
  }
  refOpen = false;
  unvisible();
}

// The data file's name is the layout file's without its first letter.
void frmDESIGN::copyLayout() {
  const QString entry = File1->highlighted();
  if (entry.isEmpty()) return;
  // "kabc.txt" in folder "/d" leads to "/d/abc.txt", the data file's path, which is what
  // readKfileInto is given.
  const QString path = withSlash(Dir1->path()) + entry.mid(1);
  {
    SpeechOff quiet(p_);
    quietChange_ = true;
    ParsedLayout pl;
    // The parse goes into a local object first, so a file that can't be read leaves the grid and
    // the last copy unchanged.
    if (!readKfileInto(p_, path, pl)) {
      quietChange_ = false;
      return;
    }
    // Kept beyond this call, because Ctrl+L in the file list shows the items of the layout copied
    // last.
    copied_ = pl.layout;
    copiedPath_ = path;
    DesignTable t = designFromLayout(pl.layout);
    const int row = Grid1->currentRow(), col = Grid1->currentColumn();
    // Without a current cell, the refill neither restores the cursor nor writes into the editor.
    Grid1->setCurrentCell(-1, -1);
    initDesignGrid(t);
    setCell(0, 0, QStringLiteral("項目番号"));
    Grid1->setCurrentCell(row, col);
    // The open file's layout stays as loaded: its rewrite needs it.
    if (mode_ != OpMode::tdesign) {
      const QDateTime now = QDateTime::currentDateTime();
      const QString memo = QLocale().toString(now.date(), QLocale::ShortFormat).trimmed() + u'*' +
                           now.time().toString(QStringLiteral("H:mm:ss")) + u'/' + path + QStringLiteral("よりｺﾋﾟｰ");
      // The name box gets the folder alone, so the source's name isn't taken over. commit()
      // refuses a path without a file name until one is typed.
      Text3->setText(withSlash(Dir1->path()));
      Text2->setText(memo);
    }
    quietTalk_ = true;
    Text1->setText(numText(static_cast<long long>(t.itemCount)));
    Grid1->setCurrentCell(1, 1);
    quietChange_ = false;
  }
  // Spoken after the block, since speech is off inside it.
  speakCopy();
}

QString frmDESIGN::fileEntryText() const {
  const QString e = File1->highlighted().trimmed();
  return e.isEmpty() ? QStringLiteral("現在のﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありませんﾌｫﾙﾀﾞを変更してください") : e;
}

namespace {
QString listWord(int no) {
  // The numbers are those listFocused puts into refListNo: 1 for drives, 2 for folders, 3 for
  // files. A 0 never gets here and means silence.
  switch (no) {
    case 1: return QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ");
    case 2: return QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
    default: return QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");
  }
}
}  // namespace

void frmDESIGN::speakCopy() {
  if (refListNo == 0 || !talkGuard(p_)) return;
  // This number includes item 0: a grid of 6 rows is announced as 5, while the count box shows 4.
  talkMain(p_, fileEntryText() + p_.talkTouten + listWord(refListNo) + p_.talkKuten + QStringLiteral("項目数") +
                   numText(static_cast<long long>(Grid1->rowCount() - 1)) + QStringLiteral("のファイルです"));
}

// The file list follows the folder; its first file's layout is copied.
void frmDESIGN::folderChanged() {
  {
    SpeechOff quiet(p_);
    File1->setFolder(Dir1->path());
    quietChange_ = true;
    Text3->setText(withSlash(Dir1->path()));
    quietChange_ = false;
  }
  const int kept = refListNo;
  refListNo = 0;  // the folder's own announcement below says it all
  if (File1->count() > 0) {
    // Row 0 may already be the current one, and choosing it again would raise no signal. Going
    // through -1 makes sure copyLayout runs.
    File1->setCurrentRow(-1);
    File1->setCurrentRow(0);
  }
  refListNo = kept;
  if (mode_ == OpMode::SVCread) Text3->setFocus();
  // driveChanged sets the number to 0 around its call, so only its own announcement is heard.
  if (refListNo == 0 || !talkGuard(p_)) return;
  QString t = p_.talkKuten + Dir1->path() + QStringLiteral("にﾌｫﾙﾀﾞが変更されました.");
  t += File1->count() > 0 ? File1->item(0)->text() + QStringLiteral("等があります")
                          : QStringLiteral("ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません");
  if (refListNo == 1 || refListNo == 2) t += p_.talkTouten + listWord(refListNo);
  talkMain(p_, t);
}

bool frmDESIGN::openHighlightedFolder() {
  const QString h = Dir1->highlighted();
  // Staying in the same folder is no change. This matters because the folder list calls here each
  // time it loses the focus.
  if (h.isEmpty() || h == Dir1->path()) return false;
  if (!Dir1->setPath(h)) return false;
  Drive1->rememberFolder(Dir1->path());
  Drive1->showDriveOf(Dir1->path());
  folderChanged();
  return true;
}

void frmDESIGN::driveChanged() {
  // Changes of the drive box while the lists are closed are not the user's choice and must not
  // move the folder.
  if (!refOpen) return;
  if (!Dir1->setPath(Drive1->currentFolderOn(Drive1->drive()))) {
    // On failure the folder list still has its old path; it is passed on together with the drive
    // noted when the box got the focus.
    driveNotReady(p_, *Drive1, Dir1->path(), refDrive_);
    return;
  }
  Drive1->rememberFolder(Dir1->path());
  // Kept and restored, so the folder's announcement is dropped here but speaks again at the next
  // change.
  const int kept = refListNo;
  refListNo = 0;
  folderChanged();
  refListNo = kept;
  if (talkGuard(p_)) talkMain(p_, Drive1->drive() + p_.talkTouten + QStringLiteral("ドライブﾎﾞｯｸｽ"));
}

void frmDESIGN::listFocused(QWidget* w) {
  w->setStyleSheet(kYellow);
  if (w == Drive1) {
    refListNo = 1;
    // Noted before the user can move, as the drive to name if the new one turns out not to be
    // ready.
    refDrive_ = Drive1->drive();
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + QStringLiteral("ドライブ") + Drive1->drive() + p_.talkTouten +
                       QStringLiteral("ドライブﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    refListNo = 2;
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + QStringLiteral("フォルダ") + Dir1->highlighted() + p_.talkTouten +
                       QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == File1) {
    refListNo = 3;
    if (!talkGuard(p_)) return;
    // Item 0 is counted here, so 1 means that it is the only one. Its name stands in row 1, and
    // that of item 1 in row 2.
    const int items = Grid1->rowCount() - 1;
    QString t = p_.talkKuten + QStringLiteral("ファイル") + fileEntryText() + p_.talkTouten +
                QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ") + p_.talkTouten + QStringLiteral("項目数") +
                numText(static_cast<long long>(items)) + QStringLiteral("のファイルです。");
    if (items <= 1)
      t += QStringLiteral("項目はID項目のみで、項目名は") + cell(1, 1).left(20) +
           QStringLiteral("。です。ｳﾞｫｸカルクﾌｧｲﾙでないかもしれません。");
    else
      t += QStringLiteral("第1項目の、項目名は") + cell(2, 1).left(20) + QStringLiteral("。です。");
    talkMain(p_, t);
  }
}

void frmDESIGN::listKeyUp(QWidget* w, QKeyEvent* e) {
  const QString after = p_.talkKuten +
                        QStringLiteral("ファイル選択後､他ﾌｧｲﾙ参照ﾎﾞﾀﾝを押してください、項目区切り情報がコピーされ,ﾌｧｲﾙ指定に関するコントロールは閉じられます");
  // Ctrl+L lists the items of the file under the cursor, so the layout can be looked over before
  // choosing.
  if (w == File1 && e->key() == Qt::Key_L && (e->modifiers() & Qt::ControlModifier)) {
    ItemListRequest r;
    r.applyEnabled = false;
    if (!copiedPath_.isEmpty()) {
      // The request holds a pointer to the member, not to a local, so it outlives this call. If
      // nothing was copied yet, it goes out without a layout.
      r.layout = &copied_;
      r.path = copiedPath_;
    }
    p_.design->closeItemList();
    p_.design->showItemList(r);
    return;
  }
  // Enter in the folder list opened a folder, and that was announced.
  if (w == Dir1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) return;
  if (!talkGuard(p_)) return;
  if (w == Drive1)
    talkMain(p_, p_.talkKuten + QStringLiteral("ドライブ") + Drive1->drive() + p_.talkTouten +
                     QStringLiteral("ドライブﾎﾞｯｸｽ"));
  else if (w == Dir1)
    talkMain(p_, p_.talkKuten + QStringLiteral("フォルダ") + Dir1->highlighted() + p_.talkTouten +
                     QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ") + after);
  else if (w == File1)
    talkMain(p_, p_.talkKuten + QStringLiteral("ファイル") + File1->highlighted() + p_.talkTouten +
                     QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ") + after);
}

// ---- the boxes' speech ----

QString frmDESIGN::getCLineString() const {
  // The boxes are single lines: the caret line is the whole text.
  auto* box = qobject_cast<QLineEdit*>(focusWidget());
  return box ? box->text() : QString();
}

void frmDESIGN::talkBoxChange(QLineEdit* box) {
  // On these exits oldText_ is not brought up to date, so code that changes a box silently has to
  // set it as well.
  if (quietChange_ || p_.talkLevel == 0 || !loaded_ || !box->hasFocus()) return;
  p_.workText = getCLineString();
  if (p_.workText != oldText_) {
    QString t = chgText(oldText_, p_.workText);
    // A difference of at most one character counts as a single keystroke, and the first character
    // is read by charYomi. From "ab" to "abc" is such a step; pasting three characters is not.
    if (std::abs(oldText_.size() - p_.workText.size()) <= 1 && !t.isEmpty()) t = charYomi(t.left(1)) + t.mid(1);
    talkTimed(p_, p_.talkMark[5] + t);
  }
  oldText_ = p_.workText;
}

// Speaks on key release, when the box already shows the result of the key. The early returns drop
// combinations that are announced elsewhere or not at all, so they have to stay ahead of the
// general cases.
void frmDESIGN::talkBoxKeyUp(QLineEdit* box, QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = e->key();
  if (box == itemin && key == Qt::Key_Delete && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
    // The item was deleted when the key went down; the editor now gets the text of the cell that
    // moved into its place.
    if (insMode == 1) setEditorText(cell(Grid1->currentRow(), Grid1->currentColumn()));
    return;
  }
  // A release that arrives while the caret line is being spoken is dropped, so the routine isn't
  // entered a second time.
  if (caretBusy_) return;
  if (key == Qt::Key_A && mods == (Qt::ShiftModifier | Qt::ControlModifier)) return;
  if ((key == Qt::Key_N || key == Qt::Key_M) && mods == Qt::AltModifier) return;
  if (box == itemin && key == Qt::Key_Up && mods == Qt::ShiftModifier) return;
  if (isDescribeKey(e)) return;  // the description, spoken by the describe handler
  if (key == Qt::Key_F12 && mods == Qt::NoModifier) {
    caretBusy_ = true;
    talkCaretLine(p_, box);
    caretBusy_ = false;
    return;
  }
  if (mods == Qt::NoModifier &&
      (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    if (p_.talkLevel == 0) return;
    QString t = box->text().trimmed().isEmpty() ? QStringLiteral("空行") : box->text();
    // The editor's move keys asked for a new cell: its text and the request
    // go out as one announcement.
    if (box == itemin) t += "." + p_.talkKuten + Label8->text();
    talkMain(p_, p_.clipSuffix + t);
    return;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier) {
    if (talkGuard(p_)) talkChar(p_, box);
  } else if (key == Qt::Key_Shift) {
    if (talkGuard(p_)) talkMain(p_, box->text());
  }
  const int sel = static_cast<int>(box->selectedText().size());
  if (sel == 0) {
    keptSelLength_ = 0;
    return;
  }
  // With Shift held, a selection was just made or changed, so the selected part is read out and
  // its length noted.
  if (mods == Qt::ShiftModifier && !box->text().isEmpty()) {
    if (talkGuard(p_)) {
      p_.workText = box->selectedText();
      talkMain(p_, p_.talkMark[2] + box->selectedText() + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
    }
    keptSelLength_ = sel;
  } else if (key == Qt::Key_PageDown && mods == Qt::ControlModifier) {
    if (talkGuard(p_)) talkMain(p_, box->text());
  }
}

void frmDESIGN::setFocusMarks(QWidget* w, bool on) {
  // The editor has no mark of its own in this list; editorFocused and eventFilter colour it and
  // the shadow behind the grid instead.
  QLabel* mark = w == Text1 ? Label15 : w == Text2 ? Label14 : w == Text3 ? Label16 : w == Command1 ? Label4
                 : w == Command2 ? Label11 : w == Command3 ? Label12 : nullptr;
  if (auto* box = qobject_cast<QLineEdit*>(w)) box->setStyleSheet(on ? kYellow : QString());
  if (mark) mark->setStyleSheet(on ? kBlack : kGreen);
}

// ---- speech of the window ----

void frmDESIGN::onWindowDescribe() {
  talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten +
                     QStringLiteral("ﾌｧｲﾙﾒｲ、項目数を入力した後、各こうもくの項目名、データの配置をＲまたはＬで、項目幅をバイトすうで記入してください。"
                                    "コウモクメイ、ハバ、配置の場合、ﾃｷｽﾄを入力のあと、ﾘﾀｰﾝキーを叩くと、記入項目が順次移動します。"
                                    "その他のコウモクでは、入力のあと、タブキ－を使って、書き込みコウモクを移動して下さい。"
                                    "他ﾌｧｲﾙの項目設定を参照したい場合は、他ﾌｧｲﾙ参照ﾎﾞﾀﾝを押してください。"
                                    "ﾄﾞﾗｲﾌﾞ、ﾌｫﾙﾀﾞとともに、ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽが開かれるので、矢印キーでﾌｧｲﾙを移動し、再度、他ﾌｧｲﾙ参照ﾎﾞﾀﾝｦ押してください。"
                                    "項目データがコピーされ、項目記入に戻ります。"));
}

void frmDESIGN::onDescribeKey(QWidget* w) {
  if (w == itemin) {
    talkActive(p_, itemin->text() + "." + p_.talkKuten + Label8->text() + p_.talkTouten +
                       QStringLiteral("　項目区切り設定ヒョウ入力テキストボックス.入力ごはリターンキーをたたいてください。"));
  } else if (w == Text3) {
    talkActive(p_, p_.talkKuten + QStringLiteral("ファイル名を記入して下さい。拡張子をつけないでください。") + p_.talkTouten +
                       QStringLiteral("　リッチテキストボックス。なお、現在、") + Text3->text() +
                       QStringLiteral("が記入されています"));
  } else if (w == Text1) {
    talkActive(p_, p_.talkKuten +
                       QStringLiteral("コウモクスウを記入するリッチテキストボックスです､項目番号ゼロ番を除いたコウモクスウを入力してください") +
                       p_.talkTouten + QStringLiteral("、リッチテキストボックス "));
  } else if (w == Text2) {
    talkTimed(p_, p_.talkKuten + QStringLiteral("作成するﾌｧｲﾙの説明など、ﾒﾓを記入するリッチテキストボックスです､") +
                      QStringLiteral("　リッチテキストボックス 　なお、現在以下の内容が表示されています。") + Text2->text());
  } else if (w == Command3) {
    // The text depends on whether the lists are open, since the same button opens them first and
    // closes them the next time.
    talkTimed(p_, Command3->text() + QStringLiteral("　コマンドボタン.") +
                      (!Dir1->isHidden()
                           ? QStringLiteral("　いま、参照ファイルリストが開かれています、参照したいファイルをファイルリストで選び、このボタンをクリックすると、項目設定グリッドが埋まります。")
                           : QStringLiteral("　ボタンを押すと、参照したいファイルのリストが開かれます、参照したいファイルをファイルリストで選び、再度このボタンをクリックすると、項目設定グリッドが埋まります。なおえらぶ際には、ファイルの項目設定状況をctrl+Lの項目一覧機能で確認できます。")));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkTimed(p_, kButtonWord);
  }
}

void frmDESIGN::onKeyRelease(QWidget* w, QKeyEvent* e) {
  if (e->key() == Qt::Key_Insert && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                                        Qt::ControlModifier) {
    // The user's own copy is kept apart from the clipboard that carries the speech.
    p_.userClip = clipText().value_or(QString());
    return;
  }
  // The lists have their own speech and leave here, so the box handling below deals only with edit
  // fields.
  if (w == Drive1 || w == Dir1 || w == File1) {
    listKeyUp(w, e);
    return;
  }
  // For a box both calls run, but talkBoxKeyUp returns at once on the describe key, so the
  // description isn't followed by a second text.
  if (isDescribeKey(e)) onDescribeKey(w);
  if (auto* box = qobject_cast<QLineEdit*>(w)) talkBoxKeyUp(box, e);
}

}  // namespace vok
