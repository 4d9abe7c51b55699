/*
 * Edits a table of sort keys, one row per key in order of priority, and starts the multi-key sort
 * with it. The table only displays: typing goes into one text box, editorChanged() copies it into
 * the cell at row_ and col_, and moveTo() with sayKeyGuide() shifts that cursor and empties the
 * box. execute() checks the table, turns it into SortKey entries and either sorts directly or, if
 * the window was opened in MSORTF mode, passes the sort to the output window. unload() hides the
 * window, and the next open() starts a new table.
 */
#include "datatools/frmMSORT.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/SortCommands.h"
#include "design/DesignPort.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

const QString kMsortCaption = QStringLiteral("多重並べ替え");
const QString kMsortDescription =
    QStringLiteral("多重条件並べ替え。複数の指定項目のデ－タを基準に記録をasciiコード順に並べ替えます。");
const QString kBoxWord = QStringLiteral("セルニュウリョクテキストボックス");
const QString kItemGuide =
    QStringLiteral("基準になるｺｳﾓｸﾊﾞﾝｺﾞｳｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ　ｼﾃｲｺｳﾓｸ　ｦ　ﾌﾔｽﾄｷﾜ　ｼﾀﾔｼﾞﾙｼｷｰ　ｦｼﾃｸﾀﾞｻｲ");
const QString kOrderGuideFocus =
    QStringLiteral("昇順の場合 A　降順の場合 D ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ ｼﾃｲｺｳﾓｸ　ｦ　ﾌﾔｽﾄｷﾜ　ｼﾀﾔｼﾞﾙｷｰ　ｦ　ｵｼﾃ　ｸﾀﾞｻｲ");
const QString kOrderGuideMove =
    QStringLiteral("昇順の場合 A　降順の場合 D ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ　ｼﾃｲｺｳﾓｸ　ｦ　ﾌﾔｽﾄｷﾜ　ｼﾀﾔｼﾞﾙｼｷｰ　ｦｼﾃｸﾀﾞｻｲ");
const QString kWindowSpeech =
    QStringLiteral("ﾅﾗﾍﾞｶｴｼﾞｮｳｹﾝﾋｮｳ　ﾉ　ｷｼﾞｭﾂﾆｼﾀｶﾞｯﾃ ｷﾞｮｳ　並べ替えたﾌｧｲﾙｻｸｾｲします"
                   "ナンバンのｺｳﾓｸのﾃﾞｰﾀをｷｼﾞｭﾝにしてならべかえるか？　"
                   "昇順（あいうえおジュン）か？　降順（おえういあ　のジュン）か？をｼﾃｲして下さい "
                   "優先順位をつけて多重ならべかえ指定できます"
                   "優先順位はﾅﾗﾍﾞｶｴｼﾞｮｳｹﾝﾋｮｳの、ﾊｼﾞﾒがもっとも高いです　");

QString rowText(int row) { return numText(static_cast<long long>(row)); }

}  // namespace

frmMSORT* frmMSORT::instance(Program& p) {
  return windowOf<frmMSORT>(p);
}

frmMSORT::frmMSORT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmMSORT"));
  setWindowTitle(kMsortCaption);
  Label1 = new QLabel(kMsortDescription, this);
  Label1->setWordWrap(true);
  Label1->setGeometry(10, 10, 420, 40);
  Label2 = new QLabel(QStringLiteral("*A/DのAは昇順､Dは降順"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(10, 54, 420, 22);
  Grid1 = new QTableWidget(0, 4, this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setHorizontalHeaderLabels(
      {QStringLiteral("優先度"), QStringLiteral("項目N0"), QStringLiteral("項目名"), QStringLiteral("A/D")});
  Grid1->verticalHeader()->setVisible(false);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The editor below the table takes every key; the table only shows.
  Grid1->setFocusPolicy(Qt::NoFocus);
  const int cw = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int widths[4] = {7, 7, 15, 7};
  for (int c = 0; c < 4; ++c) Grid1->setColumnWidth(c, widths[c] * cw + 8);
  Grid1->setGeometry(10, 80, 420, 160);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(10, 248, 200, 24);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(230, 246, 95, 28);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(335, 246, 95, 28);
  resize(440, 284);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)}) w->setFocusPolicy(Qt::NoFocus);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);

  // textChanged is raised by setText() and clear() as well as by typing. Code that changes the box
  // without meaning to change the cell therefore sets editorFlag_ around the call.
  connect(Text1, &QLineEdit::textChanged, this, [this] { editorChanged(); });
  connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  // A click on a cell puts the cursor there (column 2 is filled by the
  // window: its row's item number is meant).
  connect(Grid1, &QTableWidget::cellClicked, this, [this](int r, int c) {
    if (running_) return;
    moveTo(r + 1, c == 3 ? 3 : 1);
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Text1)
      describeCell();
    else
      speakControl(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return w == Text1 && editorKey(e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) {
    if (e->key() == Qt::Key_Insert && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
      keepUserClip(p_);
    if (w == Text1) editorKeyUp(e);
  };
  speaking_->watchAll();
}

frmMSORT::~frmMSORT() {
  forgetWindow(p_, this);
}

// The mode is read at each showing, so a window that is still loaded keeps its table but can
// switch between a direct sort and a sort into a file.
void frmMSORT::open() {
  intoFile_ = p_.opMode == OpMode::MSORTF;
  if (!loaded_) {
    loaded_ = true;
    loadTable();
  }
  setRunning(false);
  show();
  bringForward(this);
  Text1->setFocus(Qt::OtherFocusReason);
}

// Starts with one blank row and the cursor on its item number. From here on the table keeps at
// least one row, because neither Up nor Delete removes the last one left.
void frmMSORT::loadTable() {
  Grid1->setRowCount(0);
  addRow();
  row_ = 1;
  col_ = 1;
  Grid1->setCurrentCell(0, 1);
  Label2->setText(QStringLiteral("*A/DのAは昇順､Dは降順"));
  editorFlag_ = true;
  Text1->clear();
  editorFlag_ = false;
}

void frmMSORT::unload() {
  if (!loaded_) return;
  loaded_ = false;
  running_ = false;
  hide();
  speaking_->reset();
}

void frmMSORT::closeEvent(QCloseEvent* e) {
  // The close box is ｷｬﾝｾﾙ; a running sort finishes first.
  e->ignore();
  if (!running_) cancel();
}

int frmMSORT::keyRows() const { return Grid1->rowCount(); }

// Rows count from 1, like row_ and the priorities, while columns count from 0: 1 is the item
// number, 2 its name, 3 the A or D. A row outside the table reads as empty, and setCell() ignores
// it.
QString frmMSORT::cell(int row, int col) const {
  if (row < 1 || row > keyRows()) return {};
  const QTableWidgetItem* it = Grid1->item(row - 1, col);
  return it ? it->text() : QString();
}

void frmMSORT::setCell(int row, int col, const QString& text) {
  if (row < 1 || row > keyRows()) return;
  QTableWidgetItem* it = Grid1->item(row - 1, col);
  if (!it) {
    it = new QTableWidgetItem;
    Grid1->setItem(row - 1, col, it);
  }
  it->setText(text);
}

void frmMSORT::addRow() {
  const int n = keyRows() + 1;
  Grid1->setRowCount(n);
  for (int c = 0; c < 4; ++c) setCell(n, c, c == 0 ? rowText(n) : QString());
}

void frmMSORT::renumber() {
  for (int r = 1; r <= keyRows(); ++r) setCell(r, 0, rowText(r));
}

// The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when it lies
// below the lower bound.
void frmMSORT::moveTo(int row, int col) {
  row_ = std::clamp(row, 1, std::max(1, keyRows()));
  col_ = col;
  sayKeyGuide();
}

QString frmMSORT::guideSpeech(bool focus) const {
  QString guide = col_ == 3 ? (focus ? kOrderGuideFocus : kOrderGuideMove) : kItemGuide;
  return p_.talkKuten + QStringLiteral("　ユウセンド") + rowText(row_) + QStringLiteral(" ノ　") + guide +
         p_.talkTouten + kBoxWord;
}

// Brings hint, highlighted cell, box, focus and speech in line with row_ and col_. Without
// editorFlag_, emptying the box would make editorChanged() blank the cell just reached; with it, a
// cell holding 12 keeps 12 while the box is empty.
void frmMSORT::sayKeyGuide() {
  if (col_ == 1)
    Label2->setText(QStringLiteral("並べ替え基準となる項目番号を"));
  else if (col_ == 3)
    Label2->setText(QStringLiteral("Ａ昇順(ABC..)またはＤ降順（zxy..）を記入"));
  Grid1->setCurrentCell(row_ - 1, col_);
  Text1->setEnabled(true);
  editorFlag_ = true;
  Text1->clear();
  editorFlag_ = false;
  Text1->setFocus(Qt::OtherFocusReason);
  if (col_ == 1 || col_ == 3) talkS(p_, this, guideSpeech(false));
}

// Converts the text, writes it into the current cell and then tests it. Typing d in column 3 puts
// D into box and cell. With 10 items, 1 is stored, but going on to 12 beeps and empties both box
// and cell, not just the last digit. The test for digits alone comes later, in checkSortTable().
void frmMSORT::editorChanged() {
  if (editorFlag_) return;
  const QString typed = Text1->text();
  const QString t = toHankaku(typed).toUpper();
  if (t != typed) {
    const int at = Text1->cursorPosition();
    editorFlag_ = true;
    Text1->setText(t);
    Text1->setCursorPosition(std::min(at, static_cast<int>(t.size())));
    editorFlag_ = false;
  }
  setCell(row_, col_, t);
  bool refused = false;
  if (col_ == 1) {
    const double v = Val(t);
    refused = v < 0 || v > p_.store.layout.itemCount;
  } else if (col_ == 3) {
    const QString k = t.trimmed();
    refused = !k.isEmpty() && k != QStringLiteral("A") && k != QStringLiteral("D");
  }
  if (refused) {
    beep();
    setCell(row_, col_, QString());
    editorFlag_ = true;
    Text1->clear();
    editorFlag_ = false;
    return;
  }
  if (p_.talkLevel != 0 && talkGuard(p_)) talkMain(p_, t);
}

// Enter with an empty box keeps what the cell already holds. From the item number it fills in the
// item's name and goes to the A/D column; from there it goes to the item number of the next row,
// or of the same row if that is the last. Adding a row is left to Down.
void frmMSORT::editorEnter() {
  const QString t = Text1->text().trimmed();
  if (!t.isEmpty()) setCell(row_, col_, t);
  if (col_ == 1 || col_ == 2) {
    const int item = std::clamp(static_cast<int>(Val(cell(row_, 1))), 0, p_.store.layout.itemCount);
    setCell(row_, 2, p_.store.layout.itemName[static_cast<size_t>(item)].trimmed());
    col_ = 3;
  } else if (col_ == 3) {
    col_ = 1;
    if (row_ < keyRows()) ++row_;
  }
  sayKeyGuide();
}

// Returns false for keys left to the box, such as plain Left and Right while there is text to move
// in. The keypad flag is masked out so that Enter and arrows from the numeric keypad count as
// unmodified.
bool frmMSORT::editorKey(QKeyEvent* e) {
  if (running_) return false;
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = m == Qt::ControlModifier, none = m == Qt::NoModifier;
  const bool ctrlShift = m == (Qt::ControlModifier | Qt::ShiftModifier);
  const bool empty = Text1->text().isEmpty();
  switch (e->key()) {
    case Qt::Key_L:
      if (!ctrl) return false;
      chooseItem();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!none) return false;
      editorEnter();
      return true;
    case Qt::Key_Down:
      if (!none) return false;
      if (row_ == keyRows()) addRow();
      moveTo(row_ + 1, col_);
      return true;
    case Qt::Key_Up:
      if (!none) return false;
      if (row_ == 1) {
        beep();
        return true;
      }
      // A last row with neither item nor order is dropped on the way up; left in, it would make
      // checkSortTable() refuse the table. Row 1 was turned away above, so a row remains.
      if (row_ == keyRows() && cell(row_, 1).trimmed().isEmpty() && cell(row_, 3).trimmed().isEmpty())
        Grid1->setRowCount(keyRows() - 1);
      moveTo(row_ - 1, col_);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool left = e->key() == Qt::Key_Left;
      if (ctrl) {
        editorFlag_ = true;
        Text1->clear();
        editorFlag_ = false;
        if (col_ == (left ? 1 : 3)) {
          beep();
          return true;
        }
        setCell(row_, col_, QString());
        moveTo(row_, left ? 1 : 3);
        return true;
      }
      if (!none || !empty) return false;  // the caret moves in the text
      if (col_ == (left ? 1 : 3)) {
        beep();
        return true;
      }
      moveTo(row_, left ? 1 : 3);
      return true;
    }
    case Qt::Key_Insert:
      if (!ctrlShift) return false;
      // The blank row takes the cursor's place: at row 2 of 3, the former row 2 becomes row 3, and
      // renumber() brings the priorities back in line.
      Grid1->insertRow(row_ - 1);
      for (int c = 0; c < 4; ++c) setCell(row_, c, QString());
      renumber();
      moveTo(row_, col_);
      return true;
    case Qt::Key_Delete:
      if (!ctrlShift) return false;
      // The last row is not deleted, so after a removal the row below has moved up and row_ still
      // points at a real row.
      if (keyRows() < 1 || row_ == keyRows()) {
        beep();
        return true;
      }
      Grid1->removeRow(row_ - 1);
      renumber();
      moveTo(row_, col_);
      return true;
    case Qt::Key_PageDown:
      if (!ctrlShift) return false;
      if (talkGuard(p_)) talkMain(p_, kWindowSpeech);
      return true;
    default:
      return false;
  }
}

void frmMSORT::editorKeyUp(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  const bool left = e->key() == Qt::Key_Left, right = e->key() == Qt::Key_Right;
  if (!left && !right) return;
  if (m == Qt::NoModifier) {
    if (!Text1->text().isEmpty()) talkChar(p_, Text1);
    return;
  }
  if (m != Qt::ShiftModifier) return;
  const int len = static_cast<int>(Text1->selectedText().size());
  if (Text1->text().isEmpty() || len == 0) {
    selLength_ = 0;
    return;
  }
  QString where;
  if (len != selLength_) {
    // Left while growing or Right while shrinking means the caret is at the start of the
    // selection: 3 to 4 characters with Left, or 4 back to 3 with Right. The other two cases put
    // it at the end; an unchanged length gives no position.
    const bool grew = len > selLength_;
    where = (left == grew) ? QStringLiteral(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ") : QStringLiteral(" ｵﾜﾘﾆ ｱﾘﾏｽ");
  }
  selLength_ = len;
  if (talkGuard(p_))
    talkMain(p_, Text1->selectedText() + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ") + where);
}

// Text set in the box by code raises textChanged too, so a number put there by the list would pass
// through editorChanged() into the current cell.
void frmMSORT::chooseItem() {
  p_.dlgCode = 86;
  ItemListRequest r;
  r.callerCode = 86;
  r.target = Text1;
  p_.design->showItemList(r);
}

// Reads the cell and not the box, because sayKeyGuide() leaves the box blank after a move.
void frmMSORT::describeCell() {
  const QString text = cell(row_, col_);
  QString s = text.isEmpty() ? p_.talkKuten + QStringLiteral("ｲﾏﾉ セル ﾜ ﾌﾞﾗﾝｸﾃﾞｽ 。")
                             : text + p_.talkKuten + QStringLiteral("ｲﾏﾉ セル　ｦ ﾖﾐｱｹﾞﾏｼﾀ。 ");
  s += QStringLiteral("　ユウセンド") + rowText(row_) + QStringLiteral(" ノ　");
  if (col_ == 1)
    s += QStringLiteral("ﾅﾗﾍﾞｶｴｷｼﾞｭﾝｺｳﾓｸﾊﾞﾝｺﾞｳ　ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ　") + p_.talkTouten + kBoxWord;
  else if (col_ == 3)
    s += QStringLiteral("昇順の場合 Ａ　降順の場合 Ｄ　ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ　") + p_.talkTouten + kBoxWord;
  else
    s += QStringLiteral("　ユウセンド") + rowText(row_);
  if (talkGuard(p_)) talkMain(p_, s);
}

void frmMSORT::speakControl(QWidget* w) {
  if (w == Text1)
    talkS(p_, this, guideSpeech(true));
  else if (w == Command1)
    talkS(p_, this, QStringLiteral("実行コマンドボタン"));
  else if (w == Command2)
    talkS(p_, this, QStringLiteral("キャンセルコマンドボタン"));
}

// Returns the first fault met, or an empty string if there is none. keys() depends on this check:
// its conversion to int fits because the item has passed as digits and lies within 0 to itemCount.
QString frmMSORT::checkSortTable() {
  QString fault;
  // From the last row up: the fault of the lowest faulty row is the one told.
  for (int r = keyRows(); r >= 1 && fault.isEmpty(); --r) {
    QString item = cell(r, 1).trimmed();
    if (item.isEmpty()) {
      fault = QStringLiteral("キー項目無記入");
      break;
    }
    // The converted number is written back because keys() reads the cell again.
    item = toHankaku(cell(r, 1));
    setCell(r, 1, item);
    item = item.trimmed();
    for (QChar c : item)
      if (c < u'0' || c > u'9') fault = QStringLiteral("キー項目数字以外使用");
    if (!fault.isEmpty()) break;
    const double v = Val(item);
    if (v < 0 || v > p_.store.layout.itemCount) {
      beep();
      fault = QStringLiteral("無い項目番号を指定");
      break;
    }
    const QString order = cell(r, 3).trimmed();
    if (order != QStringLiteral("A") && order != QStringLiteral("D")) fault = QStringLiteral("A D 以外の記入");
  }
  if (keyRows() < 1) fault = QStringLiteral("キー項目無記入");
  return fault;
}

// Row 1 becomes the first key. The flag is true for A, so D gives false.
std::vector<SortKey> frmMSORT::keys() const {
  std::vector<SortKey> out;
  for (int r = 1; r <= keyRows(); ++r)
    out.push_back({static_cast<int>(Val(cell(r, 1).trimmed())), cell(r, 3).trimmed() == QStringLiteral("A")});
  return out;
}

void frmMSORT::setRunning(bool running) {
  running_ = running;
  Command1->setEnabled(!running);
  Command2->setEnabled(!running);
}

void frmMSORT::execute() {
  if (running_ || p_.busy) {
    beep();
    return;
  }
  const QString fault = checkSortTable();
  if (!fault.isEmpty()) {
    beep();
    p_.msgOK(fault, QStringLiteral("検索条件表の誤り"));
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const std::vector<SortKey> k = keys();
  if (intoFile_) {
    // The output window asks for the name; its 実行 runs the sort. The
    // window stays usable: 実行 again brings the output window back.
    p_.opMode = OpMode::MSORTF;
    // The callbacks can run after execute() has returned, so they hold the Program and a copy of
    // the keys instead of this window. The window is looked up again when the sort calls back, and
    // nothing is unloaded if it no longer exists.
    Program& p = p_;
    OutputFileRequest r;
    r.mode = OutputMode::MultiSortToFile;
    r.runWrites = true;
    r.run = [&p, k](OutputSession& out) {
      runMultiSortFile(p, out, k, [&p] {
        if (frmMSORT* w = existingWindow<frmMSORT>(p)) w->unload();
      });
    };
    r.cancel = [&p] { outputCancelled(p, false); };
    p_.files->showOutputFile(r);
    return;
  }
  setRunning(true);
  // A false result leaves the window open with its table, so the keys need not be typed again.
  const bool ran = runMultiSort(p_, k);
  setRunning(false);
  if (ran) unload();
}

// Ends the mode and drops the marked range. The mode and the range fields are cleared before the
// display calls, so these already work from the new state.
void frmMSORT::cancel() {
  if (running_) return;
  p_.opMode.clear();
  unload();
  RecordStore& s = p_.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p_.views->hideRangeMarks();
  p_.dispREC(s.curItem);
  p_.setTitle();
  p_.dispItemInfo();
}

}  // namespace vok
