/*
 * Runs the scoring window, where the user names the items that receive the results, fills a grid
 * of item numbers, right answers and points, and starts the scoring. The opening methods set the
 * mode, load() resets the one reused window to suit it, and unload() hides it. The user edits grid
 * cells through Text1: loadCell() copies the current cell in, editorChanged() writes changes back,
 * and selfChange keeps speech quiet while code sets the texts. run() checks the input, saves the
 * current record, calls calcScores() and passes the statistics to frmMEAN.
 */
#include "scoring/frmSAITEN.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <cmath>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "printing/PrintingState.h"
#include "scoring/frmMEAN.h"
#include "scoring/frmSBHOZ.h"
#include "scoring/frmSBread.h"
#include "platform/Paths.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("vokカルク採点盤");
const QString kHensaCaption = QStringLiteral("偏差値記入");
const QString kDescription = QStringLiteral(
    "採点項目､正解､配点と得点記入項目番号を指定すると採点欄に素点、標準得点z、Z得点(10×z+50)、５段階評価値(区分点±0."
    "5z,±1.5z)が記入されます。正答が二つ以上ある場合は同じ項目を複数指定してください。採点結果を記入したくなければ項目"
    "番号を空欄にしておいて下さい。但し素点記入項目は必ず指定のこと。ID項目を除き全項目が空白または*の者は欠席者として除"
    "外され計算。");
const QString kHensaDescription = QStringLiteral(
    "指定した項目を素点として記録範囲のﾃﾞｰﾀのM,SD,Nを求め各人の偏差値（Ｔ、ｚ、５段階値）を指定項目に記入します。"
    "なお前もっての範囲指定無き場合は、全記録を範囲とします。"
    "計算にあたっては*､空白のﾃﾞｰﾀは排除され計算されます。数字以外の文字列データは０値として計算されます。");
const QString kFirstHint = QStringLiteral("素点記入項目を記入してください");
const QString kTextBoxSpoken = QStringLiteral("テキストボックス");
const int kVisibleRows = 10;

// openFromMenu() asks this to decide whether a loaded window is still in a scoring mode and must
// be unloaded before it opens anew.
bool isScoringMode(const QString& m) { return m == OpMode::SAITEN || m == OpMode::HENSA || m == OpMode::SIKISYORI; }

// Leaves out the keypad flag, so the keypad's Enter compares equal to NoModifier just as Return
// does.
Qt::KeyboardModifiers modsSaiten(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool isEnterSaiten(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

frmSAITEN* frmSAITEN::instance(Program& p) {
  return windowOf<frmSAITEN>(p);
}

frmSAITEN* frmSAITEN::existing(const Program& p) { return existingWindow<frmSAITEN>(p); }

frmSAITEN::frmSAITEN(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmSAITEN"));
  setWindowTitle(kCaption);
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  Label1 = label(kDescription);
  Label1->setWordWrap(true);
  Label6 = label(QStringLiteral("採点結果記入項目番号"));
  Label2 = label(QStringLiteral("素点"));
  Label3 = label(QStringLiteral("Z得点"));
  Label4 = label(QStringLiteral("ｚ"));
  Label5 = label(QStringLiteral("5段階値"));
  Text2 = edit("Text2");
  Text3 = edit("Text3");
  Text4 = edit("Text4");
  Text5 = edit("Text5");
  Text1 = edit("Text1");
  Text1->setToolTip(QStringLiteral("ｸﾞﾘｯﾄﾞ入力"));
  Grid1 = new QTableWidget(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  // The board of items, answers and points: heard by what the window calls it.
  Grid1->setAccessibleName(QStringLiteral("採点盤"));
  Grid1->setColumnCount(5);
  Grid1->setHorizontalHeaderLabels(
      {QStringLiteral("採点順"), QStringLiteral("項目番号"), QStringLiteral("項目名"), QStringLiteral("正解"), QStringLiteral("配点")});
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // At least one pixel, so a very small character width can't shrink the columns to nothing.
  const int charPx = std::max(1, twipsToPx(p.charW));
  Grid1->setColumnWidth(1, 9 * charPx);
  Grid1->setColumnWidth(2, 19 * charPx);
  Grid1->setColumnWidth(3, 6 * charPx);
  Grid1->setColumnWidth(4, 6 * charPx);
  // Room for the header, ten rows and the frame on both sides. loadCell() scrolls on the
  // assumption that kVisibleRows rows fit, so the two belong together.
  Grid1->setMinimumHeight(Grid1->horizontalHeader()->sizeHint().height() +
                          kVisibleRows * Grid1->verticalHeader()->defaultSectionSize() + 2 * Grid1->frameWidth());
  Label7 = label(kFirstHint);
  Label8 = label(QString());
  Label9 = label(QString());
  Label10 = label(QString());
  Command1 = button("Command1", QStringLiteral("実行"));
  Command2 = button("Command2", QStringLiteral("中止(ESC)"));
  Command3 = button("Command3", QStringLiteral("採点盤読込"));
  Command4 = button("Command4", QStringLiteral("採点盤保存"));
  Label11 = label(QStringLiteral("採点盤"));
  Text6 = edit("Text6");
  Text6->setReadOnly(true);
  Option1 = new QRadioButton(QStringLiteral("平均、SD、範囲の表示"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("個人ﾃﾞｰﾀのﾌﾟﾘﾝﾄｱｳﾄ"), this);
  Option2->setObjectName(QStringLiteral("Option2"));

  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 8);
  lay->addWidget(Label6, 1, 0, 1, 8);
  lay->addWidget(Label2, 2, 0);
  lay->addWidget(Text2, 2, 1);
  lay->addWidget(Label3, 2, 2);
  lay->addWidget(Text3, 2, 3);
  lay->addWidget(Label4, 2, 4);
  lay->addWidget(Text4, 2, 5);
  lay->addWidget(Label5, 2, 6);
  lay->addWidget(Text5, 2, 7);
  lay->addWidget(Label11, 3, 0);
  lay->addWidget(Text6, 3, 1, 1, 4);
  lay->addWidget(Text1, 3, 5, 1, 3);
  lay->addWidget(Grid1, 4, 0, 1, 8);
  lay->addWidget(Label7, 5, 0, 1, 8);
  lay->addWidget(Label8, 6, 0, 1, 2);
  lay->addWidget(Label9, 6, 2, 1, 3);
  lay->addWidget(Label10, 6, 5, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                     static_cast<QWidget*>(Command4), static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2)})
    buttons->addWidget(w);
  lay->addLayout(buttons, 7, 0, 1, 8);
  // As large as the controls need, the wrapped description included.
  adjustSize();
  // The wrapped description needs a height that depends on the width, so the layout is asked again
  // for the width just chosen. The window can grow here but not shrink.
  if (lay->hasHeightForWidth()) resize(width(), std::max(height(), lay->totalHeightForWidth(width())));
  // The array order is the Tab order: each control is linked to the one before it.
  QWidget* order[] = {Text2, Text3, Text4, Text5, Text1, Grid1, Command1, Command2, Command3, Command4, Text6, Option1, Option2};
  for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { openBoardRead(); });
  connect(Command4, &QPushButton::clicked, this, [this] { openBoardSave(); });
  // textChanged also fires when code calls setText(), which is why editorChanged() can run during
  // load() and loadCell().
  connect(Text1, &QLineEdit::textChanged, this, [this] { editorChanged(); });
  for (QLineEdit* b : {Text2, Text3, Text4, Text5, Text6})
    connect(b, &QLineEdit::textChanged, this, [this](const QString& t) { talkS(t); });
  connect(Grid1, &QTableWidget::cellClicked, this, [this] { loadCell(); });
  for (QRadioButton* o : {Option1, Option2})
    connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
      // load() checks Option1 by code and switching one button turns the other off; the two
      // conditions leave speech for the button the user has just turned on.
      if (on && o->hasFocus()) focused(o);
    });

  // A plain QWidget has no speech hooks to override as frmMEAN does, so its behaviour is handed to
  // SpeakingWindow as callbacks.
  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + QStringLiteral("。") + Label1->text()); };
  speaking_->focused = [this](QWidget* w) { focused(w); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();
}

frmSAITEN::~frmSAITEN() = default;

// ---- Openings, load and unload ----

void frmSAITEN::openFromMenu(const QString& mode) {
  // Has to come before the new mode is stored, because unload() clears opMode. A window loaded
  // under some other opMode is not unloaded and keeps its contents.
  if (loaded_ && isScoringMode(p_.opMode)) unload();
  p_.opMode = mode;
  mode_ = mode;
  // Read after the possible unload() above, so a window that was reset counts as new and puts the
  // focus in Text2, while one that stayed loaded keeps its focus.
  const bool wasLoaded = loaded_;
  if (!loaded_) load();
  Command4->setEnabled(mode == OpMode::SAITEN);
  Command3->setEnabled(mode == OpMode::SAITEN);
  showAndFocus(wasLoaded ? nullptr : Text2);
}

void frmSAITEN::openForStandardScores() {
  // Set before load(), which chooses between the grid and the standard score layout by looking at
  // opMode.
  p_.opMode = OpMode::SIKISYORI;
  mode_ = p_.opMode;
  Command4->setEnabled(false);
  Command3->setEnabled(false);
  if (!loaded_) load();
  showAndFocus(Text2);
}

void frmSAITEN::showAndFocus(QWidget* focus) {
  show();
  bringForward(this);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void frmSAITEN::load() {
  loaded_ = true;
  // Silences talkS() for all the text changes below. It does not stop editorChanged() from writing
  // to the grid.
  selfChange = 1;
  // Every load starts from the window's design.
  for (QLineEdit* b : {Text1, Text2, Text3, Text4, Text5, Text6}) b->clear();
  for (QLabel* l : {Label8, Label9, Label10}) l->clear();
  Label7->setText(kFirstHint);
  Option1->setChecked(true);
  Command1->setEnabled(true);
  total = SD = SD1 = M = 0;
  lastSelLen = 0;
  // These two modes have no question board: the grid and its editor are hidden and the current
  // item is proposed as the raw score item.
  if (p_.opMode == OpMode::SIKISYORI || p_.opMode == OpMode::HENSA) {
    Text1->setEnabled(false);
    Text1->hide();
    Grid1->hide();
    Label1->setText(kHensaDescription);
    Text2->setText(numText(static_cast<long long>(p_.store.curItem)));
    setWindowTitle(kHensaCaption);
  } else {
    Label1->setText(kDescription);
    setWindowTitle(kCaption);
    // Running stays disabled until the cell editor gets the focus or a board is applied;
    // editorFocused() and applyBoard() switch it on.
    Command1->setEnabled(false);
    Text1->setEnabled(true);
    Text1->show();
    Grid1->show();
    Grid1->clearContents();
    // Eleven rows in this class's counting means a header and ten questions. clearContents() has
    // deleted the old cell items and setRows() fills just the added rows, so cell() and setCell()
    // must cope with a missing item.
    setRows(11);
    for (int r = 1; r <= 10; ++r) setCell(r, 0, numText(static_cast<long long>(r)));
    setCurrent(1, 1);
  }
  selfChange = 0;
}

void frmSAITEN::unload() {
  // Makes a second call harmless to the mode and the main window, for instance when a close
  // follows a cancel.
  if (!loaded_) return;
  loaded_ = false;
  hide();
  speaking_->reset();
  p_.opMode.clear();
  redisplayMain();
}

void frmSAITEN::redisplayMain() {
  p_.dispREC(p_.store.curItem);
  p_.setTitle();
  p_.dispItemInfo(p_.store.curREC, p_.store.curItem, QString());
  p_.mainWindow->focusInputBox();
}

void frmSAITEN::cancel() {
  // Cleared here as well because unload() returns early, leaving opMode alone, when the window
  // isn't loaded.
  p_.opMode.clear();
  unload();
}

void frmSAITEN::closeEvent(QCloseEvent* e) {
  // Refusing the event keeps Qt from closing the window itself; unload() hides it, and the same
  // object serves the next opening.
  e->ignore();
  unload();
}

// ---- The grid ----

int frmSAITEN::rows() const { return Grid1->rowCount() + 1; }

// n counts the header as row 0, so 11 gives ten table rows. One question row remains even for
// smaller n, which setCurrent() relies on for its range. Added rows get blank items; existing ones
// are untouched.
void frmSAITEN::setRows(int n) {
  const int before = Grid1->rowCount();
  Grid1->setRowCount(std::max(1, n - 1));
  for (int r = before; r < Grid1->rowCount(); ++r)
    for (int c = 0; c < 5; ++c) Grid1->setItem(r, c, new QTableWidgetItem(QString()));
}

// Rows are numbered from 1 here and from 0 in the table, while columns are the same in both. A
// cell without an item reads as empty text.
QString frmSAITEN::cell(int row, int col) const {
  const QTableWidgetItem* it = Grid1->item(row - 1, col);
  return it ? it->text() : QString();
}

void frmSAITEN::setCell(int row, int col, const QString& text) {
  // A row outside 1 to rows() - 1 is ignored without notice.
  if (row < 1 || row >= rows()) return;
  QTableWidgetItem* it = Grid1->item(row - 1, col);
  if (!it) Grid1->setItem(row - 1, col, it = new QTableWidgetItem);
  it->setText(text);
}

// The table reports -1 when it has no current cell; that is taken as row 1 and, in col(), as
// column 0.
int frmSAITEN::row() const { return std::max(0, Grid1->currentRow()) + 1; }
int frmSAITEN::col() const { return std::max(0, Grid1->currentColumn()); }

void frmSAITEN::setCurrent(int r, int c) {
  // Out-of-range targets land on the nearest cell: with rows() at 11, row 15 becomes row 10, table
  // index 9.
  Grid1->setCurrentCell(std::clamp(r, 1, rows() - 1) - 1, std::clamp(c, 0, 4));
}

int frmSAITEN::topRow() const {
  const int r = Grid1->rowAt(0);
  return r < 0 ? 1 : r + 1;
}

// Column 0 is the running number and is left out; blank rows are included.
std::vector<BoardRow> frmSAITEN::boardRows() const {
  std::vector<BoardRow> out;
  for (int r = 1; r < rows(); ++r) out.push_back({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
  return out;
}

void frmSAITEN::appendRow() {
  setRows(rows() + 1);
  const int last = rows() - 1;
  setCell(last, 0, QString::number(last) + u' ');
}

// Brings the current cell into Text1, sets the matching hint in Label7 and moves the highlight. It
// says nothing itself, so callers that want speech call sayCell() afterwards.
void frmSAITEN::loadCell() {
  const int r = row(), c = col();
  // The scroll bar counts whole rows from 0. With row 1 on top and r at 15, the value becomes 5,
  // so rows 6 to 15 show and the current one is the tenth.
  if (r - topRow() >= kVisibleRows) Grid1->verticalScrollBar()->setValue(r - kVisibleRows);
  Text1->setEnabled(true);
  selfChange = 1;
  // Triggers editorChanged(), which writes the same text back to the cell it came from, so the
  // current cell must already be the right one.
  Text1->setText(cell(r, c));
  const QString item = cell(r, 1), name = cell(r, 2).left(10);
  switch (c) {
    case 1:
      Label7->setText(QStringLiteral("採点対象となる項目番号を記入して下さい"));
      break;
    case 2:
      Label7->setText(QStringLiteral("何の意味もなしませんが、項目名を書き換えて下さい"));
      break;
    case 3:
      Label7->setText(QStringLiteral("問題") + item + name + QStringLiteral("の正解を記入して下さい"));
      break;
    case 4:
      Label7->setText(QStringLiteral("問題") + item + name + QStringLiteral("の配点を記入して下さい"));
      break;
    default:
      break;
  }
  selfChange = 0;
  // Clearing the selection leaves the current cell alone, so row() and col() still hold; the cell
  // is then selected again as the visible mark.
  Grid1->clearSelection();
  if (QTableWidgetItem* it = Grid1->item(r - 1, c)) it->setSelected(true);
}

Board frmSAITEN::board() const {
  return {Text6->text(), Text2->text(), Text3->text(), Text4->text(), Text5->text(), boardQuestions(boardRows())};
}

void frmSAITEN::applyBoard(const Board& b) {
  Text6->setText(b.name);
  Text2->setText(b.raw);
  Text3->setText(b.bigZ);
  Text4->setText(b.z);
  Text5->setText(b.level);
  // A board without questions replaces the name and the result boxes but leaves the grid as it is.
  if (!b.questions.empty()) {
    const ItemLayout& L = p_.store.layout;
    // Dropping every row first makes setRows() create fresh blank items for the whole board.
    Grid1->setRowCount(0);
    setRows(static_cast<int>(b.questions.size()) + 1);
    for (int r = 1; r < rows(); ++r) {
      const BoardQuestion& q = b.questions[static_cast<size_t>(r - 1)];
      const int n = boardItemNumber(q.item);
      setCell(r, 0, u' ' + QString::number(r));
      setCell(r, 1, q.item);
      // An item number outside 0 to itemCount gets an empty name, which keeps the index within the
      // layout's range.
      setCell(r, 2, n >= 0 && n <= L.itemCount ? L.itemName[static_cast<size_t>(n)] : QString());
      setCell(r, 3, q.answer);
      setCell(r, 4, q.points);
    }
  }
  Command1->setEnabled(true);
  bringForward(this);
  Command1->setFocus(Qt::OtherFocusReason);
}

QString frmSAITEN::dataFolder() const {
  // An empty data path gives an empty folder, and the two dialog openers then skip setFolder().
  const QString path = trimHalfBlanks(p_.store.dataPath);
  return path.isEmpty() ? QString() : folderOf(path);
}

void frmSAITEN::openBoardSave() {
  frmSBHOZ w(p_, board());
  if (!dataFolder().isEmpty()) w.setFolder(dataFolder());
  w.exec();
}

void frmSAITEN::openBoardRead() {
  frmSBread w(p_, [this](const Board& b) { applyBoard(b); });
  if (!dataFolder().isEmpty()) w.setFolder(dataFolder());
  w.exec();
}

// ---- The cell editor ----

void frmSAITEN::talkS(const QString& kind) {
  // selfChange covers speech requested through this method; calls that go straight to
  // talkActive(), talkMain() or talkCursor() are not held back by it.
  if (selfChange == 1) return;
  vok::talkS(p_, this, kind);
}

// Runs on each change of Text1, typed or set by code, and keeps the current cell equal to the
// editor's text in half-width form.
void frmSAITEN::editorChanged() {
  p_.workText = Text1->text();
  const QString half = toHankaku(Text1->text());
  if (half != Text1->text()) {
    // The change handler runs again on the half-width text.
    const int caret = Text1->cursorPosition();
    // The nested call stores and speaks the text, so the outer one returns without doing either.
    // setText() sends the caret to the end, hence the caret is put back.
    Text1->setText(half);
    Text1->setCursorPosition(caret);
    return;
  }
  // Text1 is disabled in the standard score modes, and there may be no current cell; in both cases
  // the grid is left alone.
  if (Text1->isEnabled() && Grid1->currentRow() >= 0) setCell(row(), col(), half);
  talkS(half);
}

// Accepts the cell and moves on in the order of filling in a question: item number, answer,
// points, then the item number of the next row. The item name is filled in, not visited.
void frmSAITEN::editorEnter() {
  const int r = row(), c = col();
  const QString text = trimHalfBlanks(Text1->text());
  setCell(r, c, text);
  if (c == 4) {
    // Without a further row setCurrent() would clamp r + 1 back to the row just finished.
    if (r == rows() - 1) appendRow();
    setCurrent(r + 1, 1);
  } else if (c == 1) {
    const double n = Val(text);
    // 0 and itemCount themselves are accepted. On a refusal the text has already been stored in
    // the cell, and the focus stays there for correction.
    if (n < 0 || n > p_.store.layout.itemCount) {
      beep();
      p_.msgOK(QStringLiteral("そんな番号の項目はありません"), QStringLiteral("項目番号"));
      Text1->setFocus(Qt::OtherFocusReason);
      return;
    }
    // Halves go to the even number in the default rounding mode: 2.5 gives item 2 and 3.5 gives
    // item 4. The range check above keeps the result a valid index.
    const int item = static_cast<int>(std::nearbyint(n));
    setCell(r, 2, trimHalfBlanks(p_.store.layout.itemName[static_cast<size_t>(item)]));
    setCurrent(r, 3);
  } else {
    setCurrent(r, c + 1);
  }
  // The editor takes the focus anew: its focus handling runs again.
  Text1->setFocus(Qt::OtherFocusReason);
  // Needed because setFocus() on a box that already has the focus raises no focus event, and the
  // new cell would be neither loaded nor spoken.
  editorFocused();
}

void frmSAITEN::editorFocused() {
  Command1->setEnabled(true);
  loadCell();
  sayCell();
}

// The phrase is built when the callback runs and takes its hint from Label7, so loadCell() has to
// come first.
void frmSAITEN::sayCell() {
  speaking_->sayControl(
      [this] { talkS(QStringLiteral("。") + Label7->text() + p_.talkTouten + QStringLiteral("ｸﾞﾘｯﾄﾞ入力") + kTextBoxWord); });
}

void frmSAITEN::moveTo(int r, int c) {
  setCurrent(r, c);
  loadCell();
}

void frmSAITEN::insertRow() {
  const int r = row(), c = col();
  setRows(rows() + 1);
  // Copies from the bottom up so that each row is read before it is overwritten. Inserting at row
  // 3 of ten moves 10 to 11 first and 3 to 4 last.
  for (int k = rows() - 1; k > r; --k) {
    for (int j = 1; j <= 4; ++j) setCell(k, j, cell(k - 1, j));
    setCell(k, 0, numText(static_cast<long long>(k)));
  }
  for (int j = 1; j <= 4; ++j) setCell(r, j, QString());
  // Reloads the editor, which still holds the text of the row that has moved down.
  moveTo(r, c);
}

void frmSAITEN::deleteRow() {
  const int r = row(), c = col();
  // The last row can't be deleted, so there is always a row below to move up and the board never
  // becomes empty.
  if (r == rows() - 1) {
    beep();
    return;
  }
  // Copies from the top down, the reverse of insertRow(); the last row is then a duplicate and
  // setRows() drops it.
  for (int k = r; k < rows() - 1; ++k) {
    for (int j = 1; j <= 4; ++j) setCell(k, j, cell(k + 1, j));
    setCell(k, 0, numText(static_cast<long long>(k)));
  }
  setRows(rows() - 1);
  moveTo(r, c);
}

// Returns true when the key has been dealt with, and false to leave it to the text box, as for
// ordinary typing.
bool frmSAITEN::editorKey(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = modsSaiten(e);
  const int r = row(), c = col();
  const bool blank = Text1->text().isEmpty();
  if (isEnterSaiten(e) && m == Qt::NoModifier) {
    editorEnter();
    return true;
  }
  if (e->key() == Qt::Key_L && m == Qt::ControlModifier) {
    if (c != 1) {
      beep();
      return true;
    }
    itemList(Text1, 94);
    // Takes whatever Text1 holds after the list as if Enter had been pressed, which also fills in
    // the item name and moves to the answer.
    editorEnter();
    return true;
  }
  if (m == Qt::NoModifier && e->key() == Qt::Key_Down) {
    if (r == rows() - 1) appendRow();
    moveTo(r + 1, c);
    return true;
  }
  if (m == Qt::NoModifier && e->key() == Qt::Key_Up) {
    if (r == 1) {
      beep();
      return true;
    }
    // Going up from the last row removes it again if its other cells are blank, undoing a row that
    // Down or Enter added. The cell being edited isn't counted, so its text goes with the row.
    if (r == rows() - 1) {
      bool othersBlank = true;
      for (int j = 1; j <= 4; ++j)
        if (j != c && !trimHalfBlanks(cell(r, j)).isEmpty()) othersBlank = false;
      if (othersBlank) {
        setRows(rows() - 1);
        moveTo(rows() - 1, c);
        return true;
      }
    }
    setCurrent(r - 1, c);
    // The scroll bar counts from 0, so r - 2 puts row r - 1 on top: moving up from row 6 sets 4,
    // which shows row 5 first.
    if (r - 1 < topRow()) Grid1->verticalScrollBar()->setValue(r - 2);
    loadCell();
    return true;
  }
  const bool left = e->key() == Qt::Key_Left, right = e->key() == Qt::Key_Right;
  if ((left || right) && (m == Qt::NoModifier || m == Qt::ControlModifier)) {
    // A plain arrow changes cells when the editor is blank; with text in it, Ctrl is needed.
    if (m == Qt::NoModifier && !blank) return false;  // the caret moves in the text
    if (m == Qt::ControlModifier) Text1->clear();     // which clears the cell
    if ((left && c <= 1) || (right && c >= 4)) {
      beep();
      return true;
    }
    int to = left ? c - 1 : c + 1;
    // The item name column is stepped over: right from 1 goes to 3, and left from 3 goes to 1.
    if (to == 2) to = left ? 1 : 3;
    moveTo(r, to);
    return true;
  }
  if (e->key() == Qt::Key_Insert && m == Qt::ControlModifier) {
    insertRow();
    sayCell();
    return true;
  }
  if (e->key() == Qt::Key_Delete && m == Qt::ControlModifier) {
    deleteRow();
    sayCell();
    return true;
  }
  return false;
}

// ---- Result boxes ----

void frmSAITEN::boxEnter(QLineEdit* b) {
  b->setText(toHankaku(b->text()));
  QWidget* next = b == Text2 ? Text3 : b == Text3 ? Text4 : b == Text4 ? static_cast<QWidget*>(Text5) : nullptr;
  // The grid's editor is hidden in the standard score modes, so the last box leads to the run
  // button there.
  if (b == Text5) next = mode_ == OpMode::SAITEN ? static_cast<QWidget*>(Text1) : Command1;
  // With the Tab reason a line edit selects its text on entry, so typing replaces the old number.
  if (next) next->setFocus(Qt::TabFocusReason);
}

// The code tells the design window which box is asking; the request also carries the box itself as
// the target.
void frmSAITEN::itemList(QLineEdit* b, int code) {
  p_.dlgCode = code;
  ItemListRequest r;
  r.callerCode = code;
  r.target = b;
  p_.design->showItemList(r);
}

// ---- Speech and keys ----

void frmSAITEN::focused(QWidget* w) {
  struct BoxHint {
    QLineEdit* box;
    const char* hint;
  };
  const BoxHint hints[] = {{Text2, "素点記入項目番号を記入して下さい"},
                           {Text3, "標準得点z記入項目番号を記入して下さい"},
                           {Text4, "z得点記入項目番号を記入して下さい"},
                           {Text5, "5段階値記入項目番号を記入して下さい"}};
  // Label7 is set before the speech is requested, because the spoken phrase reads the hint back
  // from it.
  for (const BoxHint& h : hints) {
    if (w != h.box) continue;
    Label7->setText(QString::fromUtf8(h.hint));
    speaking_->sayControl([this] { talkS(QStringLiteral("。") + Label7->text() + p_.talkTouten + kTextBoxSpoken); });
    return;
  }
  if (w == Text1) {
    editorFocused();
  } else if (w == Text6) {
    talkS(QStringLiteral("採点版ファイル名.") + kTextBoxWord + QStringLiteral("このﾃｷｽﾄﾎﾞｯｸｽは入力できません"));
  } else if (w == Command1) {
    Label7->setText(QStringLiteral("CRで採点を実行します"));
    talkS(QStringLiteral("実行コマンドボタン"));
  } else if (w == Command2) {
    Label7->setText(QStringLiteral("採点作業を中止します"));
    talkS(QStringLiteral("中止(esc)コマンドボタン"));
  } else if (w == Command3) {
    Label7->setText(QStringLiteral("CRで採点盤を読み込みます"));
    talkS(kButtonWord);
  } else if (w == Command4) {
    Label7->setText(QStringLiteral("CRで採点盤を保存します"));
    talkS(kButtonWord);
  } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
    talkS((o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p_.talkTouten + o->text() + kOptionWord);
  }
}

bool frmSAITEN::keyPress(QWidget* w, QKeyEvent* e) {
  const Qt::KeyboardModifiers m = modsSaiten(e);
  if (e->key() == Qt::Key_1 && (e->modifiers() & Qt::KeypadModifier) && m == (Qt::ShiftModifier | Qt::ControlModifier)) {
    talkActive(p_, windowTitle() + QStringLiteral("。") + Label1->text());
    return true;
  }
  // Goes through the button so that Escape and a click take the same path. It is tested before the
  // cell editor's keys and so works from there too.
  if (e->key() == Qt::Key_Escape && m == Qt::NoModifier) {
    Command2->click();
    return true;
  }
  if (w == Text1) return editorKey(e);
  // On the grid itself the row keys act as in its editor: the grid's own
  // Ctrl+Insert would put its current cell on the clipboard, where the
  // reader takes it for an announcement (an empty one on a blank cell).
  if (w == Grid1 && m == Qt::ControlModifier && (e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete))
    return editorKey(e);
  // Each result box has its own caller code for the item list; the grid's editor uses 94.
  for (auto [b, code] : {std::pair{Text2, 98}, std::pair{Text3, 97}, std::pair{Text4, 96}, std::pair{Text5, 95}}) {
    if (w != b) continue;
    if (isEnterSaiten(e) && m == Qt::NoModifier) {
      boxEnter(b);
      return true;
    }
    if (e->key() == Qt::Key_L && m == Qt::ControlModifier) {
      itemList(b, code);
      return true;
    }
  }
  if (isEnterSaiten(e) && m == Qt::NoModifier) {
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      // Enter on a disabled button is still reported as handled, but nothing is clicked.
      if (b->isEnabled()) b->click();
      return true;
    }
  }
  return false;
}

void frmSAITEN::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Comes before the early return so that the copied text is kept whichever control has the focus.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  // The window's own keys have been heard on their press.
  if (isWindowDescribeKey(e) || ((key == 78 || key == 77) && shift == 4)) return;
  struct BoxName {
    QLineEdit* box;
    const char* name;
  };
  const BoxName names[] = {{Text2, "　素点記入項目番号テキストボックス"},
                           {Text3, "　標準得点z記入項目番号テキストボックス"},
                           {Text4, "　z得点記入項目番号テキストボックス"},
                           {Text5, "　５段階智記入項目番号テキストボックス"}};
  for (const BoxName& n : names)
    if (w == n.box) talkCursor(p_, w, key, shift, QString::fromUtf8(n.name));
  if (w == Text1) talkCursor(p_, w, key, shift, Label7->text() + QStringLiteral("　テキストボックス"));
  if (w == Text6) text6Release(e);
  if (qobject_cast<QPushButton*>(w) && isDescribeKey(e)) talkS(kButtonWord);
}

void frmSAITEN::text6Release(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = modsSaiten(e);
  const int len = static_cast<int>(Text6->selectedText().size());
  // With the selection gone, the next one is measured from zero.
  if (len == 0) lastSelLen = 0;
  const bool left = e->key() == Qt::Key_Left, right = e->key() == Qt::Key_Right;
  if ((left || right) && m == Qt::ShiftModifier && !Text6->text().isEmpty()) {
    if (len > 0 && talkGuard(p_)) {
      p_.workText = Text6->selectedText();
      // The side of the caret follows from the arrow and the change in length. From 2 to 3
      // characters with Left, the selection grew and the caret is at its beginning; from 3 to 2
      // with Left, it is at the end. An unchanged length names neither.
      const bool grew = len > lastSelLen, shrank = len < lastSelLen;
      QString where;
      if ((grew && left) || (shrank && right)) where = QStringLiteral(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ");
      if ((shrank && left) || (grew && right)) where = QStringLiteral(" ｵﾜﾘﾆ ｱﾘﾏｽ");
      talkMain(p_, p_.workText + QStringLiteral("。") + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ") + where);
    }
    // Updated even when nothing was spoken, so the next key compares with the true previous
    // length.
    lastSelLen = len;
  } else if (isDescribeKey(e)) {
    talkS(QStringLiteral("。") + Label7->text() + p_.talkTouten + kTextBoxWord);
  } else if ((left || right) && m == Qt::NoModifier && talkGuard(p_)) {
    talkChar(p_, Text6);
  }
}

// ---- The run ----

QLineEdit* frmSAITEN::box(BoardFocus f) const {
  switch (f) {
    case BoardFocus::Text2:
      return Text2;
    case BoardFocus::Text3:
      return Text3;
    case BoardFocus::Text4:
      return Text4;
    case BoardFocus::Text5:
      return Text5;
    case BoardFocus::Grid:
      // Cells are edited in Text1, so a fault in the grid sends the focus there.
      return Text1;
    default:
      return nullptr;
  }
}

void frmSAITEN::refused(const BoardCheck& c) {
  if (c.beep) beep();
  // The current cell is moved before the focus, because focusing Text1 loads whichever cell is
  // current.
  if (c.focus == BoardFocus::Grid && c.row > 0) setCurrent(c.row, c.col);
  if (QLineEdit* b = box(c.focus); b && b->isVisible()) b->setFocus(Qt::OtherFocusReason);
  p_.msgOK(c.message, c.title);
  if (mode_ == OpMode::SAITEN && Text1->isVisible()) loadCell();
}

// Each check comes before saveREC(), so a refused run leaves the file as it was. The window is
// unloaded once calcScores() has returned with anything but a refusal.
void frmSAITEN::run() {
  if (refuseWhenBusy(p_)) return;
  const ScoringMode mode = scoringModeOf(mode_);
  const ResultBoxes boxes{Text2->text(), Text3->text(), Text4->text(), Text5->text()};
  // The standard score modes work without questions and pass an empty board to the check.
  const std::vector<BoardRow> board = mode == ScoringMode::Saiten ? boardRows() : std::vector<BoardRow>{};
  const BoardCheck check =
      checkScoring(mode, boxes, board, p_.store.layout.itemCount, Option1->isChecked() || Option2->isChecked());
  // Applied before a refusal is handled, so refused() picks its cell in the adjusted grid.
  if (mode == ScoringMode::Saiten) setRows(check.gridRows);
  if (!check.ok()) return refused(check);
  if (!checkWritable(p_, false)) return;
  if (Option2->isChecked() && !checkPrinter(p_)) return;
  // The record being typed counts: it goes to the file first.
  saveREC(p_);

  ScoringRequest r;
  r.mode = mode;
  r.rawItem = rawItemOf(boxes.raw);
  r.bigZItem = resultItemOf(boxes.bigZ);
  r.zItem = resultItemOf(boxes.z);
  r.levelItem = resultItemOf(boxes.level);
  r.questions = scoreQuestions(board, check.questions);
  r.showStats = Option1->isChecked();
  r.printOut = Option2->isChecked();
  scoringRange(p_, r.first, r.last);
  ScoringHooks hooks;
  // Shows the record, its ID and its points as scoring goes on. The labels can be used because
  // unload() comes after calcScores().
  hooks.scored = [this](int64_t rec, const QString& id, double score) {
    Label9->setText(id);
    Label8->setText(QStringLiteral("rec.") + QString::number(rec));
    Label10->setText(numText(score) + QStringLiteral("点"));
  };
  ScoringResult result;
  {
    // The inner block ends the busy state before the focus is moved or the statistics dialog
    // opens.
    BusyScope busy(p_);
    result = calcScores(p_, r, hooks);
  }
  if (result.end == ScoringEnd::Refused) {
    // A raw score too wide for its item or too large: nothing was written.
    if (Text2->isVisible()) Text2->setFocus(Qt::OtherFocusReason);
    return;
  }
  total = result.stats.total;
  SD = result.stats.sd;
  SD1 = result.stats.sd1;
  M = result.stats.mean;
  // The scoring window is hidden and the main window restored before the modal statistics appear.
  // They are built from result, which unload() doesn't touch.
  unload();
  // A run that ended in any other way than Done shows no statistics, but the main window is still
  // refreshed.
  if (r.showStats && result.end == ScoringEnd::Done) frmMEAN::showStats(p_, meanTexts(result.stats));
  p_.refreshALL(1);
}

}  // namespace vok
