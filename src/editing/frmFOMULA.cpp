/*
 * Lets the user edit the formulas behind ctrl+3 to ctrl+9 and hands them to the program. The grid
 * holds the working copy: open() fills it from p_.userFormula, the box Text1 edits the current
 * row, and boxChanged() mirrors the box into that row's cell. Here userFormula changes only in
 * registerAndClose(), which stores the seven rows, and in evaluateRow(), which stores one row
 * before computing it. Saving and loading work on the grid alone, so loaded formulas still have to
 * be registered. Both ways of closing end in unload(), whose work is done once.
 */
#include "editing/frmFOMULA.h"

#include <cerrno>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "editing/FormulaFile.h"
#include "editing/FormulaKeys.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/FileCause.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/OpenDialog.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "speech/WindowRelease.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Grid row r belongs to ctrl+(r - 1), so the editable rows 4 to 10 are ctrl+3 to ctrl+9.
// userFormula is indexed by the same row number, without an offset.
constexpr int kFirstRow = 4, kLastRow = 10, kFixedRows = 4;

const QString kCaption = QStringLiteral("式値入力登録画面");
const QString kFileFailed = QStringLiteral("式定義ファイルを開くのを失敗しました。");
const QString kBadName = QStringLiteral("正しいファイル名を指定してください。拡張子は指定できません");

const char* const kHelp =
    "この画面終了後はctrl+数字ｷｰで以下に登録した式の数値が現在のセルに入力されます。下のｸﾞﾘｯﾄﾞの5行目以下に自由に式を登録"
    "できます。式は数字､＋､＊、／、－、￥、＾、括弧、＠,＃,＿を使って書いてください。なお、＠は＠５＋＠というように書いた場合、"
    "現在の記録の第5項目と現在の項目のﾃﾞｰﾀを加算するという意味です。同じように#は記録番号を表わします。#5は今の項目における第五"
    "記録の値という意味です。＿は特定のセルを指定する際に用います。例えば125_6は第125記録の第6項目のデータという意味です。ｃｔｒｌ"
    "+0～3操作における合計範囲の指定はalt+矢印操作で指定できます。式を記述した後はescｷｰをたたいてください。";

// The spoken counterpart of kHelp: operator signs are spelled out as words so that they can be
// heard. The pieces are joined without a separator, so each brings its own punctuation.
const char* const kDescription[] = {
    "この画面終了後は､ctrl+数字ｷｰで､登録した式を使って計算した数値が､書き込みセルに入力されます。",
    "下のｸﾞﾘｯﾄﾞの5行目以下に自由に式を登録できます。",
    "式記述子の数字､演算子記号のプラス､アスタリスク､ｶｹﾙの意味、",
    "スラッシュ,割るの意味、マイナス、円マーク,整数の割るの意味、",
    "ハット、累乗の意味と括弧、およびアットマークを使って式を書いて",
    "ください。なお、アットマークは項目ﾃﾞｰﾀの値という意味です。アットマーク５は第5項目の値という意味で、アットマークだけはカーソルのある項目の値という意味です。",
    "たとえばアットマークかっこ５プラス＋アットマーク括弧閉じるアスタリスク１２、というように書いた場合、",
    "第五項目と、カーソルのある、いまの書き込み項目のﾃﾞｰﾀを加算して、１２倍するという意味です。",
    "上下矢印キーで、ｃｔｒｌ+数字操作に対応する欄を選んでから、式を記述してください。",
    "式記述が完成した後は、escｷｰをたたいてください。シキチ登録画面が消え、以後ｃｔｒｌ＋数字キーでしきちが入力されます。",
    "なお、ctr+0､ctrl+1､ctrl+2はすでに設定してあり書き換えできません。",
    "ctrl+0はカーソルセルまでのID項目を除く横合計が入力されます。ctrl+1わ、カーソルのあるセルの上の記録の同一項目ﾃﾞｰﾀの合計が入力され、",
};

// "ctrl+ 3": the key of grid row r.
QString keyLabel(int row) { return QStringLiteral("ctrl+ %1").arg(row - 1); }

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  return b;
}

}  // namespace

// Hands out a reference to one static function object, so assigning to it replaces the dialog for
// later calls from any formula window.
frmFOMULA::FileDialog& frmFOMULA::fileDialog() {
  static FileDialog f = [](QWidget* parent, const QString& proposed) -> std::optional<QString> {
    // The open dialog serves saving as well: any name may be given.
    const QString chosen = openFileDialog(parent, QStringLiteral("ファイル名を指定してください"),
                                          QStringLiteral("式定義ファイル*.sik|*.sik"), proposed, true);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
  };
  return f;
}

frmFOMULA* frmFOMULA::instance(Program& p) {
  return windowOf<frmFOMULA>(p);
}

frmFOMULA::frmFOMULA(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmFOMULA"));
  setWindowTitle(kCaption);
  const int charW = std::max(1, twipsToPx(p.charW));
  // The two columns, 8 and 100 characters wide, plus 4 pixels.
  const int gridW = 108 * charW + 4;

  Label1 = new QLabel(QString::fromUtf8(kHelp), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setGeometry(10, 10, gridW, 110);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(10, 126, 12 * charW, 24);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("以前に保存した式を読み込みます。"));
  Text1->setGeometry(12 * charW + 16, 126, gridW - 12 * charW - 6, 24);

  Grid1 = new QTableWidget(kLastRow + 1, 2, this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setTabKeyNavigation(false);
  Grid1->setColumnWidth(0, 8 * charW);
  Grid1->setColumnWidth(1, 100 * charW);
  const QStringList fixed = {QStringLiteral(" 式 "), QStringLiteral("左項目横合計"), QStringLiteral("上項目縦合計"),
                             QStringLiteral("縦項目ﾃﾞｰﾀのMean,SD,u,Nの記入")};
  for (int r = 0; r <= kLastRow; ++r) {
    auto* key = new QTableWidgetItem(r == 0 ? QStringLiteral("ｷｰ操作") : keyLabel(r));
    key->setFlags(Qt::ItemIsEnabled);
    key->setBackground(palette().button());
    Grid1->setItem(r, 0, key);
    // Rows without a preset text get an empty item too: other methods use item(row, 1) without a
    // null check.
    auto* formula = new QTableWidgetItem(r < kFixedRows ? fixed.at(r) : QString());
    if (r < kFixedRows) {
      formula->setFlags(Qt::ItemIsEnabled);
      formula->setBackground(palette().button());
    }
    Grid1->setItem(r, 1, formula);
  }
  Grid1->setGeometry(10, 158, gridW, Grid1->rowHeight(0) * (kLastRow + 1) + 4);

  const int buttonsY = Grid1->geometry().bottom() + 10;
  Command1 = button(this, "Command1", QStringLiteral("登録・終了(esc)"),
                    QStringLiteral("今のファイル編集を終了すると設定は失われます。再利用したい場合は右の保存ボタンでGridデータを保存"
                                   "しておいてください"));
  Command2 = button(this, "Command2", QStringLiteral("保存"),
                    QStringLiteral("gridのデータを保存します。開くボタンで後の編集時に呼び出せます。拡張子はにsikがつけられたファ"
                                   "イルが保存されます。"));
  Command3 = button(this, "Command3", QStringLiteral("開く"),
                    QStringLiteral("以前に保存した式を定義したファイルデータを読み込みGridを埋めます。"));
  Command1->setGeometry(10, buttonsY, 160, 32);
  Command2->setGeometry(180, buttonsY, 90, 32);
  Command3->setGeometry(280, buttonsY, 90, 32);
  resize(gridW + 20, buttonsY + 42);
  setTabOrder(Text1, Grid1);
  setTabOrder(Grid1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);

  connect(Command1, &QPushButton::clicked, this, [this] { registerAndClose(); });
  connect(Command2, &QPushButton::clicked, this, [this] { saveFile(); });
  connect(Command3, &QPushButton::clicked, this, [this] { loadFile(); });
  // The signals are connected only after the grid is filled, so building the window runs none of
  // these handlers.
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { boxChanged(t); });
  connect(Grid1, &QTableWidget::currentCellChanged, this, [this](int row, int col) { cellChanged(row, col); });
  connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { evaluateRow(row); });
  // Mouse events of a table arrive at its viewport, so a filter on Grid1 itself would not see the
  // clicks.
  Grid1->viewport()->installEventFilter(this);

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    QString t = p_.talkMark[3] + windowTitle() + QStringLiteral("。");
    for (const char* line : kDescription) t += QString::fromUtf8(line);
    talkActive(p_, t);
  };
  speaking_->firstActivation = [this] {
    speaking_->sayPlace([this] { talkS(p_, this, windowTitle() + QStringLiteral("。") + boxDescription()); });
  };
  speaking_->openingNamesFocus = true;
  speaking_->focused = [this](QWidget* w) {
    if (w == Text1) talkS(p_, this, boxDescription());
    else if (w == Grid1) talkS(p_, this, Label2->text() + QStringLiteral(" ｸﾞﾘｯﾄﾞ"));
    else talkS(p_, this, kButtonWord);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w != Text1 && w != Grid1) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) {
    // The keypad flag is masked out; with Shift, Ctrl or Alt held, Escape does not register.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Command1->click();
      return true;
    }
    return w == Text1 && boxKeyDown(e);
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) {
    const int key = vbKeyCode(e), sh = vbShift(e);
    if (key == 45 && sh == 2) p_.userClip = userClipboardText(p_);
    if (w == Text1) talkCursor(p_, Text1, key, sh, Label2->text() + QStringLiteral("式記述") + kTextBoxWord);
  };
  speaking_->watchAll();
}

frmFOMULA::~frmFOMULA() {
  // An unloaded window may be released after its program is gone.
  if (!unloaded_) forgetWindow(p_, this);
}

QString frmFOMULA::boxDescription() const { return Label2->text() + QStringLiteral("入力") + kTextBoxWord; }

void frmFOMULA::open() {
  {
    // Filling the cells and choosing the current one sets off cellChanged() and boxChanged(); the
    // block keeps speech off until that is over and ends before the window shows.
    SpeechOff quiet(p_);
    for (int r = kFirstRow; r <= kLastRow; ++r) Grid1->item(r, 1)->setText(p_.userFormula[static_cast<size_t>(r)]);
    // Comes after the cells are filled, because cellChanged() copies the current cell into the
    // box. The other way round the box would start empty and the first typed character would
    // replace the registered formula.
    Grid1->setCurrentCell(kFirstRow, 1);
  }
  show();
  bringForward(this);
  selectRow();
}

void frmFOMULA::setLabel(int row) {
  const QString label = QStringLiteral("ctrl+ %1の式").arg(row - 1);
  // cellChanged() and selectRow() often both come here for one step; the second call finds the
  // label in place and does not speak it again.
  if (Label2->text() == label) return;
  Label2->setText(label);
  if (speaking_->activated()) talkS(p_, this, boxDescription());
}

// Puts the focus back into the box, so that typing goes on there after a click in the grid or an
// arrow key. It works on the grid's current row, so cellChanged() must have moved that off the
// fixed rows first.
void frmFOMULA::selectRow() {
  const int row = Grid1->currentRow();
  setLabel(row);
  Text1->setEnabled(true);
  Text1->setFocus(Qt::OtherFocusReason);
  Grid1->clearSelection();
  if (QTableWidgetItem* it = Grid1->currentItem()) it->setSelected(true);
}

void frmFOMULA::cellChanged(int row, int col) {
  if (row < 0) return;
  // The fixed rows and the key column are never the edited cell.
  if (row < kFirstRow || col != 1) {
    // Selecting the corrected cell re-enters this method through the signal, and that inner call
    // fills the box, hence the return. A click on row 2 goes to (4, 1), one on (7, 0) to (7, 1).
    Grid1->setCurrentCell(std::max(row, kFirstRow), 1);
    return;
  }
  {
    SpeechOff quiet(p_);
    // This fires boxChanged(), which writes the text back into the current cell. The grid already
    // reports the new row by now, so the cell receives its own text and the row just left stays as
    // it was.
    Text1->setText(Grid1->item(row, 1)->text());
  }
  setLabel(row);
}

void frmFOMULA::boxChanged(const QString& text) {
  const int row = Grid1->currentRow();
  // Stands before the speech guard, so the cell follows the box even when nothing is spoken.
  // Registering and saving read the cells, not the box.
  if (row >= kFirstRow && row <= kLastRow) Grid1->item(row, 1)->setText(text);
  if (!talkGuard(p_)) return;
  talkMain(p_, p_.talkMark[2] + text + QStringLiteral("。") + Label2->text() + QStringLiteral("入力ﾎﾞｯｸｽ"));
}

// Returns true for the keys it has dealt with. Codes 38 and 40 are the up and down arrows; at row
// 4 or row 10 the step outwards only beeps, and the key still counts as handled.
bool frmFOMULA::boxKeyDown(QKeyEvent* e) {
  const int key = vbKeyCode(e), sh = vbShift(e);
  if ((key == 38 || key == 40) && sh == 0) {
    const int row = Grid1->currentRow();
    if ((key == 40 && row >= kLastRow) || (key == 38 && row <= kFirstRow)) beep();
    else Grid1->setCurrentCell(row + (key == 40 ? 1 : -1), 1);
    selectRow();
    return true;
  }
  if (key == 76 && sh == 2) {
    pickItem();
    return true;
  }
  return false;
}

void frmFOMULA::pickItem() {
  ItemListRequest r;
  r.callerCode = 93;
  r.target = Text1;
  p_.dlgCode = 93;
  HandlerRun run(this);
  p_.design->showItemList(r);
  // The window may have been closed while the list was up; its box is then left alone.
  if (unloaded_) return;
  Text1->setFocus(Qt::OtherFocusReason);
  // The cursor goes to the end with nothing selected, so that further typing adds to the formula
  // instead of replacing it.
  Text1->end(false);
}

void frmFOMULA::evaluateRow(int row) {
  if (row < 0 || row > kLastRow) return;
  const QString text = Grid1->item(row, 1)->text();
  // Only a key code is passed on below, not the text, so the row is stored first. It stays
  // registered even if the window is then closed by its close box.
  if (row >= kFirstRow) p_.userFormula[static_cast<size_t>(row)] = text;
  HandlerRun run(this);
  // Turns the row into its keypad key code: row 1 gives 96, keypad 0, and row 10 gives 105, keypad
  // 9.
  sumTateYoko(p_, 95 + row, 0);
}

void frmFOMULA::registerAndClose() {
  p_.opMode.clear();
  for (int r = kFirstRow; r <= kLastRow; ++r)
    p_.userFormula[static_cast<size_t>(r)] = trimHalfBlanks(Grid1->item(r, 1)->text());
  // The formulas are read out before this, while the grid is still in use. The lines after it
  // still go through the member p_, so unloadWindow() must not destroy the object at once.
  unload();
  p_.dispREC(p_.store.curItem);
  p_.setTitle();
  p_.dispItemInfo();
  p_.mainWindow->focusInputBox();
}

// Asks again after a name that is not accepted, proposing the same name as before; only an
// accepted name or a cancel ends the loop.
std::optional<QString> frmFOMULA::askFileName() {
  const QString proposed = proposedFormulaFileName(p_.store.dataPath);
  for (;;) {
    const std::optional<QString> name = fileDialog()(this, proposed);
    if (!name) return std::nullopt;
    if (formulaFileNameOk(*name)) return name;
    p_.msgOK(kBadName, kCaption);
  }
}

void frmFOMULA::saveFile() {
  HandlerRun run(this);
  const std::optional<QString> name = askFileName();
  if (!name) return;
  FormulaRows rows;
  // The file rows count from 0: grid row 4 goes to rows[0], row 10 to rows[6]. The texts are saved
  // as they stand in the grid, untrimmed and whether registered or not.
  for (int r = kFirstRow; r <= kLastRow; ++r) rows[static_cast<size_t>(r - kFirstRow)] = Grid1->item(r, 1)->text();
  if (const int err = saveFormulaFile(p_, *name, rows))
    p_.msgOK(kFileFailed + writeFailureCause(err, otherNameWords()), kCaption);
}

void frmFOMULA::loadFile() {
  HandlerRun run(this);
  const std::optional<QString> name = askFileName();
  if (!name) return;
  FormulaRows rows;
  int read = 0;
  const bool ok = loadFormulaFile(*name, rows, read);
  // errno is taken at once, before later calls can overwrite it.
  const int err = ok ? 0 : errno;
  {
    SpeechOff quiet(p_);
    // Rows read before a failure are still shown, and rows beyond the count keep their present
    // text.
    for (int i = 0; i < read; ++i) Grid1->item(kFirstRow + i, 1)->setText(rows[static_cast<size_t>(i)]);
    // The current cell has not moved, so cellChanged() does not run and the box must be refreshed
    // here. Otherwise the next keystroke would write the old formula over the loaded one.
    if (const QTableWidgetItem* it = Grid1->currentItem()) Text1->setText(it->text());
  }
  // What stands in the way of reading is said after the window's own words.
  if (!ok) p_.msgOK(kFileFailed + (refusedForWhatLies(err) ? fileCause(err, FileUse::Reading) + QStringLiteral("別のﾌｧｲﾙを指定してください。") : QString()), kCaption);
}

void frmFOMULA::unload() {
  if (unloaded_) return;
  // Set before the rest, so that a close event arriving during the unloading returns at once. The
  // destructor reads it too, to leave p_ alone.
  unloaded_ = true;
  forgetWindow(p_, this);
  speaking_->reset();
  unloadWindow(this);
}

void frmFOMULA::closeEvent(QCloseEvent* e) {
  // The close box registers nothing.
  e->accept();
  unload();
  p_.mainWindow->focusInputBox();
}

bool frmFOMULA::eventFilter(QObject* o, QEvent* e) {
  // A click on the cell that is already current changes no cell, so the release is what brings the
  // focus back to the box.
  if (o == Grid1->viewport() && e->type() == QEvent::MouseButtonRelease) selectRow();
  return QWidget::eventFilter(o, e);
}

void showFormulaWindow(Program& p) {
  // A window already open keeps what is being edited in it.
  if (frmFOMULA* w = existingWindow<frmFOMULA>(p)) {
    w->show();
    bringForward(w);
    w->selectRow();
    return;
  }
  // open() overwrites the grid with the registered formulas, so it is used only when no window was
  // open.
  frmFOMULA::instance(p)->open();
}

}  // namespace vok
