/*
 * Lets the user fill a table of conditions, then tests the records of the open data file against
 * it and writes the matching ones to an output file. Text1 edits one table cell at a time, and 検索
 * checks the table and asks the files port for the output-file window, whose run callback enters
 * startRun. From there run_ drives the passes and calls back into this window when a pass pauses
 * or the file ends. state_ decides which actions are accepted, and extraction or skipping works
 * only while it is Paused. finish ends the work, and unload closes the output and the session.
 */
#include "datatools/Form7.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/DataWindows.h"
#include "design/DesignPort.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/Readings.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kForm7Caption = QStringLiteral("項目ﾃﾞｰﾀ条件による記録の抽出");
const QString kForm7Description = QStringLiteral(
    "下の条件表を上から順次ﾁｴｯｸし合致した記録を探し、その記録を抽出します｡下の表を作成してください。なお、<>等以外に､文字型比較"
    "の場合､[ ] |が使用できます。[は文字列を含む､]は含まない,､|はﾜｲﾙﾄﾞｶｰﾄﾞを使用したﾊﾟﾀﾝﾏｯﾁ比較です.(ctrl+ins,delで項目挿入,"
    "削除)");
const QString kWindowHelp = QStringLiteral(
    "検索条件ヒョウの検索条件に合致する記録を探し、その記録だけを抽出し,新しいﾌｧｲﾙを作ります｡検索条件表を埋めて下さい。"
    "ヒョウには条件番号に続いて、条件比較が文字ﾃﾞｰﾀとして行うか、数値として行うかをLまたはＮで指定する判断ﾀｲﾌﾟ欄、"
    "検索対象になる項目番号を記入する、判断ﾃﾞｰﾀ項目番号欄、関係演算記号を記入する比較判断記号欄、検索条件を記述する条件欄があります。"
    "条件番号１のｷﾞｮｳの各欄に、Ｌ、３、イコール、山田,と記述した場合、第３項目が山田と記入されている、記録を抽出します。"
    "比較判断記号欄には大小比較記号、イコール、ｶｸｶｯｺとｶｸｶｯｺ閉じる、および縦線,が使用できます。大小比較記号は"
    "文字型比較の場合文字コードの大小で比較されます。ｶｸｶｯｺは条件欄に記述されるﾃｷｽﾄを含む場合という意味、ｶｸｶｯｺ閉じは、含まないという意味です。"
    "縦線は条件欄の記述にアスタリスクや疑問符といった、いわゆるワイルドｶｰﾄﾞを用いて記述した場合に有効です、例えばＬ、２、縦線、AB､アスタリスク"
    "　の場合、項目２のﾃｷｽﾄが、ＡＢで始まるﾃﾞｰﾀの記録が抽出されます。"
    "条件欄には検索ﾃｷｽﾄを記述する以外、項目番号を示す、アットマークを使って記述することができます.例えばＮ、２　ﾀﾞｲﾅﾘ　アットマーク３"
    "と記述した場合項目２のﾃﾞｰﾀが項目番号３のﾃﾞｰﾀよりも大きい場合という意味です。"
    "なん条件も設定できます、条件ヒョウの行数を増やして記述してください、ｵﾌﾟｼｮﾝﾎﾞﾀﾝにより、ANDまたはORで結ばれ、合致した記録が抽出されます。"
    "なお逐一・自動チェックﾎﾞｯｸｽがノーチェックの時は、抽出するかスキップかを聞いてくるので、抽出またはskipﾎﾞﾀﾝを押して下さい。");
// Text comparisons are marked "Ｌ", as the table wants them.
const QString kTableHelp = QStringLiteral(
    "ｹﾝｻｸｼﾞｮｳｹﾝﾋｮｳ　ﾉ　ｷｼﾞｭﾂﾆｼﾀｶﾞｯﾃ ｶｸｷﾞｮｳ　ｼﾃｲｺｳﾓｸ　ﾉ　ﾃﾞｰﾀ ｶﾞ　ｶﾞｲﾄｳｽﾙｶ　ﾄﾞｳｶ　ｦ"
    "ｼﾗﾍﾞ　ｶﾞｲﾄｳｽﾚﾊﾞ　ｿﾉｷﾞｮｳを　ﾁｭｳｼｭﾂｼﾏｽ　"
    "ｹﾝｻｸﾋｮｳﾆ　ｼﾞｮｳｹﾝをｷﾆｭｳして　ください "
    "ｶｸｼﾞｮｳｹﾝｺﾞﾄﾆ　ﾊﾝﾀﾞﾝﾉﾀｲﾌﾟ　ﾓｼﾞﾃﾞｰﾀﾄｼﾃﾊﾝﾀﾞﾝｽﾙｶ　数値の場合Ｎ　文字列　判断は　Ｌで"
    "ﾊﾝﾀﾞﾝﾉ対象二なるﾃﾞｰﾀの書かれているｺｳﾓｸﾊﾞﾝｺﾞｳ　"
    "比較判断し､ダイショウ､イコール､コのジガタの左右かっこ　ﾀﾃﾎﾞｳ符号とケンサク文字列を使ってキジュツしてください");
const QString kAskInput = QStringLiteral("ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ");
const QString kYellow = QStringLiteral("background-color: #ffff00;");
const QString kWhite = QStringLiteral("background-color: #ffffff;");

// Only Shift, Ctrl and Alt are looked at, so the keypad flag that Qt sets on the keypad's Enter
// does not stop that key from counting as plain.
bool plainKeyForm7(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}
bool isEnterForm7(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

Form7* Form7::instance(Program& p) { return windowOf<Form7>(p); }

// Builds the controls and wires the signals, the speech hooks and the run hooks once. The values
// of a fresh session are set in open(), which can load the same window again after unload().
Form7::Form7(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(kForm7Caption);
  Label1 = new QLabel(kForm7Description, this);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(10, 10, 620, 60);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("下記の表に条件ﾃﾞｰﾀを入れる入力Boxです文字列を入れenterしてください"));
  Text1->setGeometry(10, 76, 400, 24);
  Label8 = new QLabel(QStringLiteral("挿入"), this);
  Label8->setGeometry(420, 76, 50, 24);
  const int cw = std::max(1, twipsToPx(p.charW));
  // The heading labels and the table columns share these widths, so the headings stand above their
  // columns. With cw = 8 they are 24, 56, 72, 92 and 320, and the labels start at x = 10, 34, 90,
  // 162 and 254.
  const int widths[5] = {3 * cw, 2 * cw + 40, 4 * cw + 40, 4 * cw + 60, 40 * cw};
  Label2 = new QLabel(QStringLiteral("条件番号"), this);
  Label3 = new QLabel(QStringLiteral("判断ﾀｲﾌﾟ(文字型：Ｌ　数値型：Ｎ)"), this);
  Label4 = new QLabel(QStringLiteral("判断ﾃﾞｰﾀ項目番号"), this);
  Label5 = new QLabel(QStringLiteral("比較判断記号(<>=<==>[ ] |を使って記述)"), this);
  Label6 = new QLabel(QStringLiteral("条件(@+数字は数字項目のﾃﾞｰﾀ)"), this);
  int x = 10;
  int k = 0;
  for (QLabel* l : {Label2, Label3, Label4, Label5, Label6}) {
    l->setWordWrap(true);
    l->setGeometry(x, 106, widths[k], 40);
    l->setStyleSheet(kWhite);
    x += widths[k++];
  }
  // Column 0 holds the condition number, columns 1 to 4 the type, item number, operator and value.
  // Cells are not edited in place: their text goes through Text1, and a click only picks the cell
  // before the focus returns there.
  Grid1 = new QTableWidget(2, 5, this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setFocusPolicy(Qt::ClickFocus);
  for (int c = 0; c < 5; ++c) Grid1->setColumnWidth(c, widths[c]);
  Grid1->setGeometry(10, 148, 620, 150);
  Label7 = new QLabel(QStringLiteral("無印／印あり"), this);
  Label7->setGeometry(10, 304, 120, 22);
  Option1 = new QRadioButton(QStringLiteral("AND"), this);
  Option1->setToolTip(QStringLiteral("指定条件全てが当てはまる場合抽出します"));
  Option1->setGeometry(10, 328, 70, 22);
  Option2 = new QRadioButton(QStringLiteral("OR"), this);
  Option2->setToolTip(QStringLiteral("一つでも条件に合致すれば抽出します"));
  Option2->setGeometry(90, 328, 70, 22);
  Check1 = new QCheckBox(QStringLiteral("大文字小文字無区別／区別"), this);
  Check1->setGeometry(170, 328, 220, 22);
  Check2 = new QCheckBox(QStringLiteral("逐一/自動(逐一の場合途中で変更可)"), this);
  Check2->setGeometry(170, 352, 260, 22);
  Check3 = new QCheckBox(QStringLiteral("正論理/負論理(合致しないもの検索)"), this);
  Check3->setGeometry(170, 376, 260, 22);
  Label9 = new QLabel(this);
  Label9->setGeometry(440, 328, 80, 22);
  Command1 = new QPushButton(QStringLiteral("検索"), this);
  Command3 = new QPushButton(QStringLiteral("抽出(CR)"), this);
  Command4 = new QPushButton(QStringLiteral("SKIP(&N)"), this);
  Command2 = new QPushButton(QStringLiteral("終了(ESC)"), this);
  x = 10;
  for (QPushButton* b : {Command1, Command3, Command4, Command2}) {
    b->setAutoDefault(false);
    b->setGeometry(x, 406, 100, 30);
    x += 106;
  }
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9})
    l->setFocusPolicy(Qt::NoFocus);
  resize(640, 446);
  setTabOrder(Text1, Option1);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Command1);
  setTabOrder(Command1, Command3);
  setTabOrder(Command3, Command4);
  setTabOrder(Command4, Command2);

  // textChanged also fires when the code sets the text, so such loads are bracketed with
  // cellLoading_ to keep them from being taken as typing.
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { editorChanged(t); });
  connect(Grid1, &QTableWidget::cellClicked, this, [this](int r, int c) {
    setCurrent(r, c);
    Text1->setFocus(Qt::MouseFocusReason);
  });
  connect(Command1, &QPushButton::clicked, this, [this] { search(); });
  connect(Command3, &QPushButton::clicked, this, [this] { extract(); });
  connect(Command4, &QPushButton::clicked, this, [this] { skip(); });
  connect(Command2, &QPushButton::clicked, this, [this] { finish(); });
  // clicked is used because it fires for the user's action only; the setChecked calls in open()
  // therefore do not move the focus.
  for (QCheckBox* c : {Check1, Check2, Check3})
    connect(c, &QCheckBox::clicked, this, [this] {
      SpeechOff quiet(p_);
      Text1->setFocus(Qt::OtherFocusReason);
    });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    // On 抽出(CR) the key describes the button.
    if (focusWidget() == Command3)
      vok::talkS(p_, this, kButtonWord);
    else
      talkActive(p_, windowTitle() + p_.talkKuten + kWindowHelp);
  };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Text1) return;  // the editor's own keys speak there
    if (qobject_cast<QCheckBox*>(w))
      vok::talkS(p_, this, kCheckBoxWord);
    else if (w != Command3 && qobject_cast<QPushButton*>(w))
      vok::talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();

  // testOnce does one pass for run_; the other hooks tell run_ whether the window is still loaded
  // and take its results. The end counts as coming from 検索 only if a pass reached it and that pass
  // was the first one. Passes started through again have fromSearch_ false.
  run_.pass = [this] { return testOnce(); };
  run_.open = [this] { return loaded_; };
  run_.paused = [this](PassEnd why) { paused(why); };
  run_.endOfFile = [this](ExtractionRun::Reached r) { endOfFile(r == ExtractionRun::Reached::Pass && fromSearch_); };
  run_.again = [this] { runPass(false); };
}

QString Form7::header(int col) const {
  const QLabel* l[5] = {Label2, Label3, Label4, Label5, Label6};
  return col >= 0 && col < 5 ? l[col]->text() : QString();
}

// Resets the store's range, the table, the options and the flags only when the window is not
// loaded. A second call while it is loaded just brings it forward, with the table and a running
// work untouched.
void Form7::open() {
  if (!loaded_) {
    loaded_ = true;
    RecordStore& s = p_.store;
    p_.opMode = OpMode::srch;
    s.rangeMode = 0;
    s.rangeFirstREC = s.rangeLastREC = 0;
    s.rangeFirstItem = s.rangeLastItem = 0;
    p_.dispItemInfo();
    p_.dispREC(s.curItem);
    p_.setTitle();
    Grid1->clearContents();
    Grid1->setRowCount(2);
    numberRows();
    condLastRow_ = 1;
    // Must be set before setCurrent below, because loadEditor fills the editor from the cell in
    // insert mode and leaves it blank in overwrite mode.
    insMode_ = true;
    Label8->setText(QStringLiteral("挿入"));
    Label1->setText(kForm7Description);
    Label9->clear();
    Option1->setChecked(true);
    for (QCheckBox* c : {Check1, Check2, Check3}) c->setChecked(false);
    state_ = State::Editing;
    workStarted_ = false;
    stopReq_ = false;
    endPending_ = false;
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    setCurrent(0, 1);
  }
  show();
  bringForward(this);
  Text1->setFocus(Qt::OtherFocusReason);
}

void Form7::unload() {
  if (!loaded_) return;
  loaded_ = false;
  run_.x.out.close();
  closeSession();
  p_.opMode.clear();
  hide();
  speaking_->reset();
}

void Form7::closeSession() {
  if (!run_.session) return;
  OutputSession* s = run_.session;
  // Cleared before close(), so a nested call during the closing finds no session and returns at
  // once.
  run_.session = nullptr;
  s->close();
}

// ---- The table and its editor ----

QString Form7::cell(int row, int col) const {
  // A cell that was never written has no item in the table and reads as an empty string.
  const QTableWidgetItem* it = Grid1->item(row, col);
  return it ? it->text() : QString();
}

void Form7::setCell(int row, int col, const QString& text) {
  QTableWidgetItem* it = Grid1->item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    // The table takes ownership of the new item, so it is not deleted here.
    Grid1->setItem(row, col, it);
  }
  it->setText(text);
}

void Form7::numberRows() {
  for (int r = 0; r < Grid1->rowCount(); ++r) setCell(r, 0, numText(static_cast<long long>(r + 1)));
}

// Takes the rows up to condLastRow_, so each method that changes the row count has to update that
// field too. With condLastRow_ = 1 the first two rows are returned.
std::vector<CondRow> Form7::rows() const {
  std::vector<CondRow> out;
  for (int r = 0; r <= condLastRow_ && r < Grid1->rowCount(); ++r) out.push_back({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
  return out;
}

// The one way to move between cells: it keeps curRow_, curCol_, the table's own current cell, the
// yellow heading and the editor in step. The prompt is spoken only if the position changed; a
// caller that wants it regardless sets curRow_ to -1 first.
void Form7::setCurrent(int row, int col) {
  const bool moved = row != curRow_ || col != curCol_;
  curRow_ = row;
  curCol_ = col;
  Grid1->setCurrentCell(row, col);
  markCondColumn(col);
  loadEditor();
  if (moved && col >= 1) vok::talkS(p_, this, header(col) + kAskInput);
}

void Form7::markCondColumn(int col) {
  QLabel* l[5] = {Label2, Label3, Label4, Label5, Label6};
  for (int c = 0; c < 5; ++c) l[c]->setStyleSheet(c == col ? kYellow : kWhite);
}

// In overwrite mode the editor starts blank although the cell has text; editorEnter puts the old
// text back if nothing is typed.
void Form7::loadEditor() {
  cellLoading_ = true;
  Text1->setText(insMode_ ? cell(curRow_, curCol_) : QString());
  cellLoading_ = false;
}

void Form7::editorChanged(const QString& text) {
  if (cellLoading_) {
    // A loaded text is not spoken or stored, but it becomes the base against which the next typed
    // change is compared.
    lastText_ = text;
    return;
  }
  // The change is heard: a single character by its reading.
  QString said = chgText(lastText_, text);
  // A change of at most one character in length, such as "ab" to "abc", is spoken by the reading
  // of one character; a longer one, such as a paste, is spoken as the changed text itself.
  if (std::abs(text.size() - lastText_.size()) <= 1 && !said.isEmpty()) said = charYomi(said.left(1));
  lastText_ = text;
  if (!said.isEmpty()) talkTimed(p_, said);
  // Insert mode writes every change at once; overwrite mode only on Enter.
  if (insMode_) setCell(curRow_, curCol_, text);
}

void Form7::storeEditor() { setCell(curRow_, curCol_, Text1->text()); }

// The old row count is the index of the new row: with two rows r is 2, the number shown is 3 and
// condLastRow_ becomes 2.
void Form7::appendRow() {
  const int r = Grid1->rowCount();
  Grid1->setRowCount(r + 1);
  setCell(r, 0, numText(static_cast<long long>(r + 1)));
  condLastRow_ = r;
}

void Form7::insertRow() {
  // The editor is saved before the rows shift, while curRow_ still names the cell it belongs to.
  storeEditor();
  Grid1->insertRow(curRow_);
  numberRows();
  condLastRow_ = Grid1->rowCount() - 1;
  curRow_ = -1;  // a move, so the editor loads the new row
  // Inserting above the current row makes the table move its current cell down by one, so the
  // blank row lies just above it. From row 1 the current row becomes 2 and the editor goes to row
  // 1, first input column.
  setCurrent(Grid1->currentRow() < 0 ? 0 : Grid1->currentRow() - 1, 1);
}

void Form7::deleteRow() {
  // The table keeps at least one row, so there is a cell for the editor to stand on.
  if (Grid1->rowCount() <= 1) {
    beep();
    return;
  }
  storeEditor();
  const int row = curRow_;
  Grid1->removeRow(row);
  numberRows();
  condLastRow_ = Grid1->rowCount() - 1;
  curRow_ = -1;
  // The row that moved up takes the place of the deleted one. If the last was deleted, the new
  // last is used: removing row 2 of three leaves two rows, and min(2, 1) gives row 1.
  setCurrent(std::min(row, Grid1->rowCount() - 1), 1);
}

// Checks the editor's text by column, stores it and moves on. A rejected entry empties both cell
// and editor and stays on the cell, so the user can type again.
void Form7::editorEnter() {
  // Enter on a blank editor in overwrite mode means keep the cell: its text is put back first, so
  // that it is checked and stored unchanged.
  if (!insMode_ && Text1->text().trimmed().isEmpty()) {
    cellLoading_ = true;
    Text1->setText(cell(curRow_, curCol_));
    cellLoading_ = false;
  }
  const QString norm = toHankaku(trimHalfBlanks(Text1->text())).toUpper();
  if (curCol_ == 1) {
    if (norm != QLatin1String("L") && norm != QLatin1String("N")) {
      beep();
      markCondColumn(curCol_);
      p_.msgOK(QStringLiteral("Ｌ(文字比較)かＮ(数値比較）のみを入力して下さい"), QString());
      setCell(curRow_, curCol_, QString());
      cellLoading_ = true;
      Text1->clear();
      cellLoading_ = false;
      return;
    }
    // The normalised form is stored, so a typed "l" ends up as "L" in the table.
    setCell(curRow_, curCol_, norm);
  } else if (curCol_ == 2) {
    const double v = Val(norm);
    // Both ends of the range pass: with 12 items, 0 and 12 are accepted here and 13 is refused.
    if (v > p_.store.layout.itemCount || v < 0) {
      beep();
      markCondColumn(curCol_);
      p_.msgOK(QStringLiteral("そんな項目番号はありません"), QString());
      setCell(curRow_, curCol_, QString());
      cellLoading_ = true;
      Text1->clear();
      cellLoading_ = false;
      return;
    }
    storeEditor();
  } else {
    storeEditor();
  }
  if (curCol_ < 4) {
    setCurrent(curRow_, curCol_ + 1);
    return;
  }
  // Enter in the last column goes on to the next row, which is added when there is none. In a
  // two-row table, Enter in column 4 of row 1 creates row 2 and moves to its column 1.
  if (curRow_ == Grid1->rowCount() - 1) appendRow();
  setCurrent(curRow_ + 1, 1);
}

// Returns true for a key used up here and false for one left to the editor's normal handling.
bool Form7::editorKey(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool plain = m == Qt::NoModifier;
  const bool shiftCtrl = m == (Qt::ShiftModifier | Qt::ControlModifier);
  switch (e->key()) {
    case Qt::Key_L:
      // Only Ctrl+L opens the item list, with the editor as its target; L with any other modifiers
      // stays ordinary input.
      if (m != Qt::ControlModifier) return false;
      {
        p_.dlgCode = 85;
        ItemListRequest r;
        r.callerCode = 85;
        r.target = Text1;
        p_.design->showItemList(r);
      }
      return true;
    // Insert alone switches between insert and overwrite. Row insertion needs Shift and Ctrl
    // together; Ctrl+Insert alone is left to the editor as its copy key.
    case Qt::Key_Insert:
      if (plain) {
        insMode_ = !insMode_;
        Label8->setText(insMode_ ? QStringLiteral("挿入") : QStringLiteral("上書"));
        beep();
        return true;
      }
      if (shiftCtrl) {
        insertRow();
        return true;
      }
      return false;
    case Qt::Key_Delete:
      if (!shiftCtrl) return false;
      deleteRow();
      return true;
    case Qt::Key_Down:
      if (!plain) return false;
      // Down past the last row adds one and starts at its type column; otherwise the column is
      // kept.
      if (curRow_ == Grid1->rowCount() - 1) {
        appendRow();
        setCurrent(curRow_ + 1, 1);
      } else {
        setCurrent(curRow_ + 1, curCol_);
      }
      return true;
    case Qt::Key_Up:
      if (!plain) return false;
      if (curRow_ == 0)
        beep();
      else
        setCurrent(curRow_ - 1, curCol_);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The arrows change the cell only while the editor is empty; with text in it they move the
      // caret. Column 0 is not reachable this way, since the allowed range is 1 to 4.
      if (!plain || !Text1->text().isEmpty()) return false;
      const int col = curCol_ + (e->key() == Qt::Key_Left ? -1 : 1);
      if (col < 1 || col > 4)
        beep();
      else
        setCurrent(curRow_, col);
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!plain) return false;
      editorEnter();
      return true;
    default:
      return false;
  }
}

// ---- The run ----

void Form7::search() {
  // Choosing is accepted as well as Editing, so 検索 can be pressed again while the output-file
  // window is waiting.
  if (!loaded_ || (state_ != State::Editing && state_ != State::Choosing)) return;
  std::vector<CondRow> table;
  // Reads the whole grid, not just up to condLastRow_, since the check trims the blank tail
  // itself. The result is written back even when an error is reported, so the user sees the table
  // as it was checked.
  for (int r = 0; r < Grid1->rowCount(); ++r) table.push_back({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
  const QString why = checkCondTable(table, p_.store.layout.itemCount, Check1->isChecked());
  // The cells as the check normalised them; the blank rows after the last
  // filled one are gone.
  if (!table.empty()) {
    Grid1->setRowCount(static_cast<int>(table.size()));
    for (int r = 0; r < static_cast<int>(table.size()); ++r) {
      setCell(r, 1, table[static_cast<size_t>(r)].kind);
      setCell(r, 2, table[static_cast<size_t>(r)].item);
      setCell(r, 3, table[static_cast<size_t>(r)].op);
      setCell(r, 4, table[static_cast<size_t>(r)].value);
    }
    numberRows();
    condLastRow_ = static_cast<int>(table.size()) - 1;
    // The trimmed rows may include the one being edited: with curRow_ = 3 and two rows left it
    // becomes 1. The editor is then reloaded to match the normalised cell.
    if (curRow_ > condLastRow_) curRow_ = condLastRow_;
    loadEditor();
  }
  if (!why.isEmpty()) {
    beep();
    p_.msgOK(why, QStringLiteral("検索条件表の誤り"));
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  p_.opMode = OpMode::MSRCH;
  // 検索 and 終了 stay usable: the output-file window may be left without a
  // word back to this one.
  state_ = State::Choosing;
  // After a search ended in editing the output window is still there, locked
  // on its file: shown again, its 実行 appends to that file.
  OutputFileRequest r;
  r.mode = OutputMode::ConditionExtraction;
  r.runWrites = true;
  r.run = [this](OutputSession& s) { startRun(s); };
  // This callback may outlive the window, and QPointer turns null when the window is destroyed.
  // The application-wide cancel handling runs in either case; the member function only drops this
  // window's own hold on the session.
  r.cancel = [self = QPointer<Form7>(this), &p = p_] {
    if (self) self->outputCancelled();
    vok::outputCancelled(p, true);
    if (self) self->Text1->setFocus(Qt::OtherFocusReason);
  };
  p_.files->showOutputFile(r);
}

// Entered from the output-file window. Each refusal calls allowRetry on the session before
// returning, and no pass is started.
void Form7::startRun(OutputSession& s) {
  if (!loaded_ || (state_ != State::Editing && state_ != State::Choosing)) {
    beep();
    s.allowRetry();
    return;
  }
  // The table may have changed since 検索: it is checked again.
  std::vector<CondRow> table = rows();
  const QString why = checkCondTable(table, p_.store.layout.itemCount, Check1->isChecked());
  if (!why.isEmpty()) {
    beep();
    p_.msgOK(why, QStringLiteral("検索条件表の誤り"));
    s.allowRetry();
    return;
  }
  if (!run_.start(s, true)) {
    s.allowRetry();
    return;
  }
  // Set only after the output has been started; from now on finish() asks what to do next instead
  // of just closing the window.
  workStarted_ = true;
  stopReq_ = false;
  runPass(true);
}

// fromSearch is true for the first pass of a work and false for those that follow a choice. It is
// kept in a field because the hit and end handlers need it after this call has handed over to
// run_.
void Form7::runPass(bool fromSearch) {
  state_ = State::Searching;
  fromSearch_ = fromSearch;
  // No second pass can start inside this one.
  Command1->setEnabled(false);
  Command3->setEnabled(false);
  Command4->setEnabled(false);
  // 終了 stays usable during a pass, as it is the way to request a stop.
  Command2->setEnabled(true);
  run_.runPass();
}

PassEnd Form7::testOnce() {
  // Read once for the whole pass, unlike the conditions and options in the test below: switching
  // between one-by-one and automatic takes effect with the next pass.
  const bool automatic = Check2->isChecked();
  const bool fromSearch = fromSearch_;
  const RecordTest test = [this](const Bytes& rec) {
    // The table and the options as they stand now: they may be edited while
    // the pass runs or waits.
    CondOptions o;
    o.orMode = Option2->isChecked();
    o.caseSensitive = Check1->isChecked();
    o.negative = Check3->isChecked();
    return testRecord(p_, rec, p_.store.curREC, rows(), o);
  };
  PassHooks h;
  h.counter = [this](int64_t r) { Label9->setText(numText(static_cast<long long>(r))); };
  h.stop = [this] { return stopReq_; };
  h.hit = [this, automatic, fromSearch] {
    // An automatic first pass runs silently through its hits. An automatic pass after a choice
    // beeps and loads the record but does not redraw; in one-by-one mode the found record is also
    // displayed for the user to decide on.
    if (automatic && fromSearch) return;
    beep();
    loadWIN(p_, p_.store.curREC);
    if (automatic) return;
    SpeechOff quiet(p_);
    p_.dispREC(p_.store.curItem);
    p_.dispItemInfo();
  };
  h.written = [this] { run_.showCaption(true); };
  return extractPass(p_, run_.x, test, automatic, h);
}

void Form7::paused(PassEnd why) {
  if (why == PassEnd::Hit) {
    if (fromSearch_) Label1->setText(kInstruction);
    Label9->setText(numText(static_cast<long long>(p_.store.curREC)));
  }
  // Worked out before pause() clears endPending_. finish() is called only after pause() has left
  // the Searching state, as it would otherwise just request another stop.
  const bool ask = why == PassEnd::Stopped && endPending_;
  // Without this reset the next pass would see the old request and stop again.
  if (why == PassEnd::Stopped) stopReq_ = false;
  pause();
  if (ask) finish();
}

void Form7::pause() {
  state_ = State::Paused;
  endPending_ = false;
  Command1->setEnabled(false);
  Command2->setEnabled(true);
  Command3->setEnabled(true);
  Command4->setEnabled(true);
  // The focus goes to 抽出, so Enter alone takes the record.
  Command3->setFocus(Qt::OtherFocusReason);
}

void Form7::extract() { step(true); }

void Form7::skip() { step(false); }

void Form7::step(bool write) {
  // Ignores a choice that arrives when no record is waiting, for instance while a pass is running.
  if (state_ != State::Paused) return;
  run_.step(write);
}

// Builds the question with the counts so far. With workCnt 5 and extCount 3 the result part reads
// "5件あり、3記録抽出しました"; with workCnt 0 it says that nothing matched.
QString Form7::endText(bool soFar) const {
  const QString result = run_.x.workCnt == 0 ? QStringLiteral("該当ありませんでした!")
                                         : numText(static_cast<long long>(run_.x.workCnt)) + QStringLiteral("件あり、") +
                                               numText(static_cast<long long>(run_.x.extCount)) + QStringLiteral("記録抽出しました");
  return (soFar ? QStringLiteral("現在まで、") : QString()) + QStringLiteral("指定条件に合致する記録\n終了しました!\n") + result +
         QStringLiteral("\n元のﾌｧｲﾙで作業しますか、抽出ﾌｧｲﾙにいきますか。元のﾌｧｲﾙの場合　はい　、抽出ﾌｧｲﾙの場合 いいえ "
                        "再検索の場合「ｷｬﾝｾﾙ」を押して下さい。\n<<<<<元のﾌｧｲﾙで作業しますか>>>>?");
}

// Ends the work according to its stage: a running pass is only asked to stop, a window without
// started work closes at once, and otherwise the user is asked where to go on.
void Form7::finish() {
  if (state_ == State::Searching) {
    // The pass stops before its next record and asks then.
    stopReq_ = true;
    endPending_ = true;
    return;
  }
  if (!workStarted_) {
    unload();
    p_.dispREC(p_.store.curItem);
    return;
  }
  endPending_ = false;
  state_ = State::EndDialog;
  const int ans = p_.msgYNC2(endText(true));
  const bool fromSearch = fromSearch_;
  run_.x.out.close();
  if (ans == 6)
    stay(fromSearch);
  else if (ans == 7)
    goToOutput();
  else
    unload();
}

void Form7::endOfFile(bool fromSearch) {
  state_ = State::EndDialog;
  // An answer of 0 means the dialog was closed without a choice. After the first pass the question
  // is repeated until it is answered.
  int ans = p_.msgYNC(endText(false));
  while (ans == 0 && fromSearch) ans = p_.msgYNC(endText(false));
  if (ans == 0) {
    // Closed without an answer after a choice button: the work waits there.
    state_ = State::Paused;
    return;
  }
  run_.x.out.close();
  act(ans, fromSearch);
}

// 6 is Yes and stays with the open file, 7 is No and goes to the output file, and any other answer
// returns to the table for a new search.
void Form7::act(int answer, bool fromSearch) {
  if (answer == 6)
    stay(fromSearch);
  else if (answer == 7)
    goToOutput();
  else
    toEditing();
}

void Form7::stay(bool fromSearch) {
  unload();
  if (fromSearch) closeForm2(p_);
  // The cursor is restored before the refresh, so the display is redrawn from the restored
  // position.
  run_.restoreCursor();
  SpeechOff quiet(p_);
  p_.refreshALL(0);
}

void Form7::goToOutput() {
  // Tried before unload(), which drops the session. If the switch fails, the user stays with the
  // open file.
  if (!run_.goToOutput()) {
    stay(false);
    return;
  }
  unload();
  p_.refreshALL(0);
}

void Form7::outputCancelled() {
  // The output window is gone: the work so far ends with it, and a new 検索
  // asks for a file again.
  run_.session = nullptr;
  workStarted_ = false;
  if (state_ == State::Choosing) state_ = State::Editing;
}

void Form7::toEditing() {
  // The output window stays, locked on its file, for the next search.
  state_ = State::Editing;
  Command3->setEnabled(false);
  Command4->setEnabled(false);
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  Text1->setFocus(Qt::OtherFocusReason);
}

// ---- Keys and speech ----

void Form7::speakControl(QWidget* w) {
  if (w == Text1) {
    if (curCol_ >= 1)
      vok::talkS(p_, this,
                 p_.talkKuten + header(curCol_) + kAskInput + p_.talkTouten + QStringLiteral("セルニュウリョクテキストボックス"));
  } else if (w == Command1) {
    vok::talkS(p_, this, QStringLiteral("検索(CR)ｺﾏﾝﾄﾞぼたん"));
  } else if (w == Command3) {
    vok::talkS(p_, this, QStringLiteral("抽出(CR)ｺﾏﾝﾄﾞぼたん"));
  } else if (w == Command4) {
    vok::talkS(p_, this, QStringLiteral("SKIP(N)ｺﾏﾝﾄﾞぼたん"));
  } else if (w == Command2) {
    vok::talkS(p_, this, QStringLiteral("終了(ESC)ｺﾏﾝﾄﾞぼたん"));
  } else if (qobject_cast<QCheckBox*>(w)) {
    vok::talkS(p_, this, kCheckBoxWord);
  } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // An option is heard by its state and its caption, as in the other windows.
    vok::talkS(p_, this,
               (o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p_.talkTouten + o->text() + kOptionWord);
  }
}

// Escape is handled before anything else, so it means 終了 from the editor as well. Keys in Text1
// then go to editorKey, where Enter confirms the cell; elsewhere Enter works the focused check box
// or button, or starts 検索.
bool Form7::keyPress(QWidget* w, QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && plainKeyForm7(e)) {
    Command2->click();
    return true;
  }
  if (w == Text1) return editorKey(e);
  if (isEnterForm7(e) && plainKeyForm7(e)) {
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
      // click() emits clicked just as the mouse does, so the focus also returns to the editor.
      c->click();
      return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->isEnabled()) b->click();
      // Enter on a disabled button is used up without effect and does not fall through to 検索.
      return true;
    }
    if (Command1->isEnabled()) Command1->click();
    return true;
  }
  return false;
}

void Form7::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Stands before the Text1 test so that it works from the other controls too. It runs on release,
  // when the copy made by the key press is already on the clipboard.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w != Text1) return;
  if (key == 34 && shift == 3) {  // Shift+Ctrl+PageDown
    talkMain(p_, kTableHelp);
    return;
  }
  if ((key == 34 && shift == 2) || (key == 83 && shift == 3)) {  // Ctrl+PageDown, Shift+Ctrl+S
    // Reads the stored cell, not the editor, so text typed in overwrite mode is not heard here
    // before Enter. The content is spoken twice in a row, and a blank cell gets its own message.
    const QString c = cell(curRow_, curCol_);
    const QString said = c.trimmed().isEmpty() ? QStringLiteral("。ｲﾏﾉ セル ﾜ ﾌﾞﾗﾝｸﾃﾞｽ")
                                               : c + c + QStringLiteral("。ｲﾏﾉ セル　ｦ ﾖﾐｱｹﾞﾏｼﾀ");
    talkMain(p_, said + QStringLiteral("　条件ﾊﾞﾝｺﾞｳ") + numText(static_cast<long long>(curRow_ + 1)) +
                     QStringLiteral(" ノ　") + header(curCol_) + kAskInput);
    return;
  }
  talkCursor(p_, Text1, key, shift, QStringLiteral("セルニュウリョクテキストボックス"));
}

void Form7::closeEvent(QCloseEvent* e) {
  // The close request is refused and treated like 終了, so the stop request and the end question
  // also apply to the title bar's close button. The window itself disappears through hide() in
  // unload().
  e->ignore();
  finish();
}

}  // namespace vok
