/*
 * Shows one reference file in a window of its own and lets the user search it, step through its
 * records, switch the grid layout and carry cells to the open document. view_ is the state all of
 * this shares. Commands change view_ first and then call syncGrid(), which resets the table model,
 * selects the current cell and scrolls to it; a move made in the grid goes the other way, through
 * currentCellChanged(). The model counts cells from zero without the headers, while view_ counts
 * the fixed rows and column too, so every crossing adds or subtracts them. Focus and key events
 * arrive through the SpeakingWindow hooks set in build().
 */
#include "editing/frmREF.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <utility>

#include "editing/MDIForm1.h"
#include "editing/Paste.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/StatusFields.h"
#include "platform/Beep.h"
#include "platform/Twips.h"
#include "speech/Readings.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "speech/WindowRelease.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const TalkSOptions kTalk{true, false, true};

// Said straight after the file's name by describeWindow, which is why it begins with a full stop.
const QString kRefDescription = QStringLiteral(
    "。他ﾌｧｲﾙ参照ｳｨﾝﾄﾞｳの子ﾌｫｰﾑです､ｸﾞﾘｯﾄﾞｺﾝﾄﾛｰﾙでは矢印ｷｰでｾﾙ移動します｡"
    "選んだｾﾙﾃﾞｰﾀを編集中のﾌｧｲﾙに書くにはｸﾞﾘｯﾄﾞﾃﾞｰﾀｺﾋﾟｰﾎﾞﾀﾝをｸﾘｯｸしてください｡ﾏｳｽ右ボタンのpopアップﾒﾆｭｰからでもできます。"
    "表示切替ボタンは1行を1記録として、複数行表示するか、1記録ごとに表示するかを切り替えます。"
    "追加、解除で他の参照ﾌｧｲﾙを追加したり,前面に出ている子ﾌｫｰﾑを参照ｳｨﾝﾄﾞｳから消します。"
    "セル内ﾃﾞｰﾀの検索は検索文字列をﾃｷｽﾄﾎﾞｯｸｽにいれて検索ボタンをおします."
    "元のvokカルクﾌｫｰﾑに戻るには戻るボタンを押してください。alt+escでもwindow間を移動できます");

// Keeps the last slash: "/data/a/b.txt" gives "/data/a/", and a name without a slash gives an
// empty text.
QString refFolderOf(const QString& path) {
  const int slash = static_cast<int>(path.lastIndexOf(u'/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

// ---- The grid model ----

int RefGridModel::rowCount(const QModelIndex& parent) const {
  // Cells of a table have no children, so a valid parent gives 0. An unfilled view also gives 0,
  // which keeps Qt from asking for cells of a file that detach() has let go.
  if (parent.isValid() || !v_.filled) return 0;
  // The fixed rows are headers, not model rows: 11 grid rows with 1 fixed row give 10.
  return v_.rows() - v_.fixedRows();
}

int RefGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !v_.filled) return 0;
  // Grid column 0 is served as the vertical header, so 5 grid columns give 4 here.
  return v_.cols() - 1;
}

QVariant RefGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Shifts from model to grid numbers: with 1 fixed row, model cell (0, 0) is grid cell (1, 1).
  return v_.text(index.row() + v_.fixedRows(), index.column() + 1);
}

QVariant RefGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return v_.text(section + v_.fixedRows(), 0);
  // The one-record layout has no headings across the top; syncGrid() hides the whole horizontal
  // header to match.
  return v_.oneRec ? QVariant() : QVariant(v_.text(0, section + 1));
}

// ---- The window ----

frmREF::frmREF(Program& p, int k) : QWidget(nullptr), p_(p), k_(k) {
  setObjectName(QStringLiteral("frmREF"));
  // Only borrowed: the slot owns the file. detach() must therefore run before the slot is emptied
  // or given another file.
  view_.file = p_.refs.slot[static_cast<size_t>(k)].get();
  build();
}

frmREF::~frmREF() = default;

void frmREF::build() {
  auto* g = new QGridLayout(this);
  auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
  };
  auto button = [this](const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
  };
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  Text1 = box("Text1");
  Text2 = box("Text2");
  Text3 = box("Text3");
  Text5 = box("Text5");
  RichTextBox1 = new QPlainTextEdit(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  // Tab moves on to the next control instead of writing a tab into the search text.
  RichTextBox1->setTabChangesFocus(true);
  RichTextBox1->setMaximumHeight(60);
  Option1 = new QRadioButton(QStringLiteral("含む"), this);
  Option2 = new QRadioButton(QStringLiteral("一致"), this);
  Option3 = new QRadioButton(QStringLiteral("全検索"), this);
  Option4 = new QRadioButton(QStringLiteral("後検索"), this);
  Option5 = new QRadioButton(QStringLiteral("前検索"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2->setObjectName(QStringLiteral("Option2"));
  Option3->setObjectName(QStringLiteral("Option3"));
  Option4->setObjectName(QStringLiteral("Option4"));
  Option5->setObjectName(QStringLiteral("Option5"));
  // Two groups of their own: the match and the range.
  auto* matchBox = new QWidget(this);
  auto* rangeBox = new QWidget(this);
  auto* ml = new QHBoxLayout(matchBox);
  auto* rl = new QHBoxLayout(rangeBox);
  ml->setContentsMargins(0, 0, 0, 0);
  rl->setContentsMargins(0, 0, 0, 0);
  // Radio buttons exclude each other among those with the same parent. Under two parents, one
  // match option and one range option can be on together, which search() relies on.
  Option1->setParent(matchBox);
  Option2->setParent(matchBox);
  ml->addWidget(Option1);
  ml->addWidget(Option2);
  Option3->setParent(rangeBox);
  Option4->setParent(rangeBox);
  Option5->setParent(rangeBox);
  rl->addWidget(Option3);
  rl->addWidget(Option4);
  rl->addWidget(Option5);
  Option1->setChecked(true);
  Option3->setChecked(true);
  Check1 = new QCheckBox(QStringLiteral("セル変更毎検索"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Command1 = button("Command1", QStringLiteral("検索"),
                    QStringLiteral("左のﾃｷｽﾄﾎﾞｯｸｽ内の文字列を含むか一致するかのｾﾙを検索します。ｵﾌﾟｼｮﾝﾎﾞﾀﾝで検索条件を指定してください｡"));
  Command3 = button("Command3", QStringLiteral("前記録"), QString());
  Command4 = button("Command4", QStringLiteral("次記録"), QString());
  // The step buttons take the focus by mouse only, so Tab passes over them.
  Command3->setFocusPolicy(Qt::ClickFocus);
  Command4->setFocusPolicy(Qt::ClickFocus);
  Command7 = button("Command7", QStringLiteral("表示切替"), QStringLiteral("1記録づつ表示/複数表示切替"));
  Command5 = button("Command5", QStringLiteral("追加"), QStringLiteral("このｳｲﾝﾄﾞｳ内に参照ﾌｧｲﾙを追加します"));
  Command6 = button("Command6", QStringLiteral("解除"), QStringLiteral("現在のｱｸﾃｨﾌﾞ参照子ﾌｫｰﾑ表示解除"));
  Command8 = button("Command8", QStringLiteral("ｸﾞﾘｯﾄﾞﾃﾞｰﾀｸﾘｯﾌﾟ"),
                    QStringLiteral("今のｾﾙ範囲のｸﾞﾘｯﾄﾞﾃﾞｰﾀをﾃｸﾘｯﾌﾟﾌｧｲﾙにｺﾋﾟｰします。ﾃﾞｰﾀ入力ﾌｫｰﾑに戻り貼り付け操作に用いてください。"));
  Command2 = button("Command2", QStringLiteral("戻る"),
                    QStringLiteral("ﾃﾞｰﾀ入力ﾌｫｰﾑに戻ります｡参照ﾌｫｰﾑは背景に退きます。"));
  Grid1 = new QTableView(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setToolTip(QStringLiteral(
      "grid境界ﾄﾞﾗｯｸﾞでｾﾙ幅調整可｡マウス操作又は矢印キーでｾﾙ移動。ｸﾞﾘｯﾄﾞを左ﾄﾞﾗｯｸﾞでなぞったり,shift+矢印操作で範囲指定できます。"
      "複数ｾﾙの転記の際に利用してください。マウス右クリックでpopアップメニューが表示されます。"));
  // The model holds a reference to view_ and no cells of its own. A change of the view's shape or
  // content shows only after refresh().
  model_ = new RefGridModel(view_, this);
  Grid1->setModel(model_);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A selection is one rectangle, which is what selectedBlock() can describe with two corners.
  Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Tab leaves the grid; the arrow keys are what moves between cells.
  Grid1->setTabKeyNavigation(false);
  // In this mode the scroll bar's value is a row number, and syncGrid() sets it as one.
  Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Connected after setModel(), because that call gives the table a new selection model and a
  // connection made earlier would stay with the old one.
  connect(Grid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { currentCellChanged(); });
  connect(Grid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu belongs to the parent window and is found by its object name. With no current
    // parent or no such menu, a right click does nothing.
    MDIForm1* parent = MDIForm1::current(p_);
    if (auto* pop = parent ? parent->findChild<QMenu*>(QStringLiteral("mnuPOP")) : nullptr)
      pop->popup(Grid1->viewport()->mapToGlobal(at));
  });

  // The locked boxes are heard by the labels before them; the count beside
  // the record number has a name of its own.
  const std::pair<const char*, QLineEdit*> named[] = {{"場所", Text1}, {"ﾌｧｲﾙ", Text2}, {"記録", Text3}};
  QList<QLabel*> names;
  for (const auto& [text, box] : named) {
    names << label(QString::fromUtf8(text));
    names.last()->setBuddy(box);
  }
  Text5->setAccessibleName(QStringLiteral("記録数"));
  g->addWidget(names[0], 0, 0);
  g->addWidget(Text1, 0, 1, 1, 3);
  g->addWidget(names[1], 0, 4);
  g->addWidget(Text2, 0, 5, 1, 2);
  g->addWidget(names[2], 1, 0);
  g->addWidget(Text3, 1, 1);
  g->addWidget(Text5, 1, 2);
  g->addWidget(Command3, 1, 3);
  g->addWidget(Command4, 1, 4);
  g->addWidget(Command7, 1, 5);
  g->addWidget(label(QStringLiteral("参照")), 2, 0);
  g->addWidget(RichTextBox1, 2, 1, 1, 3);
  g->addWidget(matchBox, 2, 4);
  g->addWidget(rangeBox, 2, 5, 1, 2);
  g->addWidget(Command1, 3, 0);
  g->addWidget(Check1, 3, 1);
  g->addWidget(Command5, 3, 2);
  g->addWidget(Command6, 3, 3);
  g->addWidget(Command8, 3, 4);
  g->addWidget(Command2, 3, 5);
  g->addWidget(Grid1, 4, 0, 1, 7);
  setTabOrder(RichTextBox1, Option1);

  connect(Command1, &QPushButton::clicked, this, [this] { search(); });
  connect(Command3, &QPushButton::clicked, this, [this] { stepBack(); });
  connect(Command4, &QPushButton::clicked, this, [this] { stepForward(); });
  connect(Command7, &QPushButton::clicked, this, [this] { switchLayout(); });
  connect(Command5, &QPushButton::clicked, this, [this] { add(); });
  connect(Command6, &QPushButton::clicked, this, [this] { release(); });
  connect(Command8, &QPushButton::clicked, this, [this] { gridClip(); });
  connect(Command2, &QPushButton::clicked, this, [this] { goBack(); });
  // These two are spoken when clicked. The three range options are spoken when they take the
  // focus, in focused().
  for (QRadioButton* o : {Option1, Option2})
    connect(o, &QRadioButton::clicked, this, [this, o] { sayOption(o); });
  connect(RichTextBox1, &QPlainTextEdit::textChanged, this, [this] {
    // The change on the caret's line; one character typed or deleted is
    // said by its reading.
    const QString line = searchLine();
    // A line end typed starts a new line: it is remembered, not heard as
    // the old line deleted.
    const bool enter = std::exchange(enterTyped_, false);
    if (!enter && p_.noChangeTalk != 1 && line != searchLastLine_) {
      QString d = chgText(searchLastLine_, line);
      // A line going from 4 to 5 characters differs by 1, so the first character of the difference
      // is replaced by its reading. A paste of three characters differs by 3 and is said as
      // chgText() gives it.
      if (std::abs(line.size() - searchLastLine_.size()) <= 1 && !d.isEmpty()) d = charYomi(d.left(1)) + d.mid(1);
      talkTimed(p_, d);
    }
    // Remembered even when nothing was said, so that the next change is compared with the line as
    // it now stands.
    searchLastLine_ = line;
  });

  speaking_ = new SpeakingWindow(p_, this);
  // The name is read when the description is asked for, not when the hook is set: Text2 is still
  // empty in build() and gets its text in loadRefFiles().
  speaking_->describeWindow = [this] { talkTimed(p_, Text2->text() + kRefDescription); };
  speaking_->focused = [this](QWidget* w) { focused(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w))
      talkS(p_, this, kButtonWord, kTalk);
    else if (w == RichTextBox1)
      talkActive(p_, QStringLiteral("。検索文字列を記入するリッチテキストボックスです､検索文字列を記入してください。置換文字列と置き換えます。､　リッチテキストボックス "));
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyPress(w, k); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    // Handled on release, when the key press that makes the copy has already gone through the
    // control.
    if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier)) keepUserClip(p_);
    if (w == RichTextBox1) searchKeyUp(k);
  };
  // Comes last, when the child widgets exist and every hook above has been set.
  speaking_->watchAll();
}

QString frmREF::searchLine() const {
  const QString lf = RichTextBox1->toPlainText();
  // Qt counts a line end as one character, but the text handed on has CR LF, so the caret is
  // converted with it. In "ab", line end, "cd", a caret after "c" stands at 4 in Qt's text and at
  // 5 in the CR LF text.
  return caretLineOf(toCrLf(lf), crlfPos(lf, RichTextBox1->textCursor().position()));
}

// Runs on key release, when the box has already moved its caret or selection, so what is read is
// the new state. The first branch that fits the key and shift state speaks; a key that fits none
// is silent.
void frmREF::searchKeyUp(QKeyEvent* k) {
  const int code = vbKeyCode(k);
  const int shift = vbShift(k);
  const QString text = RichTextBox1->toPlainText();
  if (RichTextBox1->textCursor().selectedText().isEmpty()) p_.keptSelLength = 0;
  if ((code == 37 || code == 39) && shift == 1) {
    // The selection, and at which end of it the caret stands.
    talkCursor(p_, RichTextBox1, code, shift, QString());
  } else if ((code == 38 || code == 40) && shift == 1) {
    const QString sel = RichTextBox1->textCursor().selectedText();
    if (!sel.isEmpty() && talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + sel + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  } else if ((code == 37 || code == 39) && shift == 0) {
    talkChar(p_, RichTextBox1);
  } else if (code == 123) {
    // Reads the caret's line whatever the shift state, unlike the other branches, which ask for an
    // exact one.
    talkCaretLine(p_, RichTextBox1);
  } else if ((code == 38 || code == 40 || code == 33) && shift == 0) {
    // The whole text is said, not only the caret's line. Text of nothing but blanks is announced
    // as an empty line so that the user still hears an answer.
    talkTimed(p_, text.trimmed().isEmpty() ? QStringLiteral("空行") : text);
  } else if ((code == 16 && shift == 0) || (code == 34 && shift == 2)) {
    talkTimed(p_, text);
  }
}

// Speaks for the control that has just taken the focus. The read-only boxes, the two match options
// and the check box have no words here.
void frmREF::focused(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord, kTalk);
  } else if (w == Option3 || w == Option4 || w == Option5) {
    sayOption(static_cast<QRadioButton*>(w));
  } else if (w == Grid1) {
    talkTimed(p_, Text2->text() + QStringLiteral("のｸﾞﾘｯﾄﾞｺﾝﾄﾛｰﾙ、ﾔｼﾞﾙｼｷ-でｾﾙ移動します"));
  } else if (w == RichTextBox1) {
    // The caret goes to the start each time the box takes the focus. searchLastLine_ has to be
    // taken after that move: the first change typed is compared with it, and the caret may have
    // stood on another line before.
    QTextCursor c = RichTextBox1->textCursor();
    c.movePosition(QTextCursor::Start);
    RichTextBox1->setTextCursor(c);
    searchLastLine_ = searchLine();
    talkTimed(p_, RichTextBox1->toPlainText() + QStringLiteral(".検索文字列記入リッチテキストボックス"));
  }
}

void frmREF::sayOption(const QRadioButton* o) {
  // An option is heard with its state, as everywhere in the program.
  if (talkGuard(p_))
    talkMain(p_, (o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p_.talkTouten + o->text() +
                     kOptionWord);
}

// Returns true when the key has been used up here and false when the control should still get it.
// Only Enter without modifiers is handled.
bool frmREF::keyPress(QWidget* w, QKeyEvent* k) {
  // 検索 is the default button: Enter presses it outside the buttons and
  // the search box.
  if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      b->click();
      return true;
    }
    if (w != RichTextBox1) {
      search();
      return true;
    }
    // The box takes the line end; the line it makes is remembered.
    enterTyped_ = !RichTextBox1->isReadOnly();
  }
  // For the search box this lets the box insert the line end itself. The resulting textChanged
  // then takes enterTyped_ back to false and stays silent. A read-only box would make no change,
  // so the flag is not set for it.
  return false;
}

// Record 3 of 20 shows as "3" in one box and "/20" in the other.
void frmREF::showBoxes() {
  Text3->setText(numText(static_cast<long long>(view_.recNo)));
  Text5->setText(QStringLiteral("/") + numText(static_cast<long long>(view_.count())));
}

void frmREF::detach() {
  view_.file = nullptr;
  // Cleared before the refresh, so that the reset model reports no rows and no cell is read
  // through the null file.
  view_.filled = false;
  model_->refresh();
}

// Expects the window's slot to have been filled already; without a file it leaves the window as
// built.
void frmREF::loadRefFiles() {
  RefFile* f = view_.file;
  if (!f) return;
  // Lasts to the end of the method. Setting the search text and selecting the first cell run the
  // same handlers as the user's own actions, which would speak.
  SpeechOff quiet(p_);
  QString search;
  // The search text starts as the document's current item, trimmed. Without a document it stays
  // empty, and getItemR() is not asked.
  if (!p_.store.dataPath.isEmpty()) search = getItemR(p_, p_.store.curREC, p_.store.curItem).trimmed();
  RichTextBox1->setPlainText(search);
  Text1->setText(refFolderOf(f->name));
  Text2->setText(baseName(f->name) + QStringLiteral(".txt"));
  setWindowTitle(baseName(f->name));
  // The view takes its content first; the two calls after it only display what it then holds.
  view_.fillFirst(p_.dispMode, search);
  showBoxes();
  syncGrid();
}

// Brings the grid into line with view_ after any command. The reset comes first: it drops Qt's
// current cell and makes the row and column counts current, and the range check further down reads
// those counts.
void frmREF::syncGrid() {
  syncing_ = true;
  model_->refresh();
  Grid1->horizontalHeader()->setVisible(!view_.oneRec);
  if (view_.filled) {
    if (view_.oneRec) {
      Grid1->setColumnWidth(0, twipsToPx(1200));
      Grid1->setColumnWidth(1, twipsToPx(4000));
    } else if (view_.wideColumns) {
      // The model has one column fewer than the view: with 5 view columns, c runs from 0 to 3.
      for (int c = 0; c + 1 < view_.cols(); ++c) Grid1->setColumnWidth(c, twipsToPx(480));
    }
  }
  const int fixed = view_.fixedRows();
  // Grid to model numbers: row 3 and column 2 with 1 fixed row become row 2 and column 1.
  const int r = view_.row - fixed, c = view_.col - 1;
  // The view may hold no selectable cell, as when it is unfilled. Then nothing is selected or
  // scrolled, and only the boxes are brought up to date.
  if (r >= 0 && r < model_->rowCount() && c >= 0 && c < model_->columnCount()) {
    const QModelIndex at = model_->index(r, c);
    // The reset left no current cell, so this always counts as a change. currentCellChanged() runs
    // inside this call, stores the same row and column in view_ again and speaks the cell; this is
    // how a step or a search hit is heard.
    Grid1->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    const int rowH = std::max(1, Grid1->verticalHeader()->defaultSectionSize());
    // At least one row counts as visible, even while the grid has no height yet. A viewport of 300
    // pixels with rows of 30 gives 10; the lower bound on rowH keeps the division from meeting a
    // zero.
    const int visible = std::max(1, Grid1->viewport()->height() / rowH);
    const int top = refTopRow(view_.row, view_.rows(), visible, !view_.oneRec);
    // refTopRow() answers in grid numbers, the scroll bar counts model rows: top row 12 with 1
    // fixed row is set as 11. A top row among the fixed ones becomes 0.
    Grid1->verticalScrollBar()->setValue(std::max(0, top - fixed));
  }
  showBoxes();
  syncing_ = false;
}

void frmREF::currentCellChanged() {
  const QModelIndex at = Grid1->currentIndex();
  // Without a current cell, view_ keeps its old row and column.
  if (!at.isValid()) return;
  const int row = at.row() + view_.fixedRows(), col = at.column() + 1;
  // Must come before showBoxes(), which prints the record number held in view_, and that number
  // can change with the cell.
  view_.setCurrent(row, col);
  showBoxes();
  // The numbers spoken are grid numbers: with 1 fixed row, the first row below the header is said
  // as row 1.
  talkActive(p_, view_.text(row, col) + QStringLiteral("　ｷﾞｮｳ") + numText(static_cast<long long>(row)) +
                     QStringLiteral("ｺｳﾓｸ") + numText(static_cast<long long>(col)) + QStringLiteral(".") +
                     (view_.oneRec ? QStringLiteral("ｲﾁｷﾛｸﾋｮｳｼﾞ") : QStringLiteral("ﾌｸｽｳｷﾞｮｳﾋｮｳｼﾞ")));
}

std::array<int, 4> frmREF::selectedBlock() const {
  const int fixed = view_.fixedRows();
  const QItemSelection sel = Grid1->selectionModel()->selection();
  // With nothing selected, the view's current cell stands as a block of one cell.
  if (sel.isEmpty()) return {view_.row, view_.col, view_.row, view_.col};
  // The start values lie outside every possible range, so the first range replaces all four. Model
  // rows 2 to 4 and columns 0 to 1, with 1 fixed row, come out as 3, 1, 5, 2.
  int r1 = INT_MAX, c1 = INT_MAX, r2 = -1, c2 = -1;
  for (const QItemSelectionRange& s : sel) {
    r1 = std::min(r1, s.top());
    r2 = std::max(r2, s.bottom());
    c1 = std::min(c1, s.left());
    c2 = std::max(c2, s.right());
  }
  return {r1 + fixed, c1 + 1, r2 + fixed, c2 + 1};
}

// ---- Commands ----

void frmREF::search() {
  RefFile* f = view_.file;
  if (!f || refRecordCount(*f) == 0) {
    beep();
    return;
  }
  const RefMatch match = Option2->isChecked() ? RefMatch::Equals : RefMatch::Contains;
  // The whole file is the fallback when neither the forward nor the backward option is on.
  const RefRange range = Option4->isChecked() ? RefRange::Forward : Option5->isChecked() ? RefRange::Backward : RefRange::All;
  // The current record is the starting point of the search, and the message for a miss names its
  // range from the same number.
  const int64_t before = view_.recNo;
  const auto hit = refSearch(*f, RichTextBox1->toPlainText(), match, range, before);
  // A miss leaves the grid, the current cell and the focus where they were.
  if (!hit) {
    p_.msgOK(refNotFoundText(range, before, refRecordCount(*f)), refNotFoundTitle(range));
    showBoxes();
    return;
  }
  // An unfilled view reports no rows, so the hit could be neither shown nor selected by
  // syncGrid().
  if (!view_.filled) view_.filled = true;
  view_.showHit(*hit);
  syncGrid();
  // Moves the keyboard to the hit, so that the arrow keys go on from there.
  Grid1->setFocus();
}

// How far back a step can go is the view's decision. The redraw follows in either case, so a step
// that moves nothing still has its cell announced again.
void frmREF::stepBack() {
  view_.stepBack();
  syncGrid();
}

void frmREF::stepForward() {
  view_.stepForward();
  syncGrid();
}

void frmREF::switchLayout() {
  view_.switchLayout();
  syncGrid();
}

void frmREF::add() {
  if (MDIForm1* parent = MDIForm1::current(p_)) parent->addReference(false);
}

void frmREF::release() {
  // The parent is told only the number, so k_ has to be kept equal to the file's slot;
  // setFileNumber() is there for that.
  if (MDIForm1* parent = MDIForm1::current(p_)) parent->closeReference(k_);
}

bool frmREF::Refclip() {
  // The copy lets the event loop run (its progress window's stop): the
  // parent is not closed under it.
  HandlerRun run(window());
  // Taken before the copy, because events handled during the copy can change the selection. The
  // same four numbers restore it afterwards.
  const auto b = selectedBlock();
  const bool ok = writeRefClip(p_, view_, b[0], b[1], b[2], b[3]);
  // The block stays selected.
  const int fixed = view_.fixedRows();
  const int r1 = std::min(b[0], b[2]) - fixed, r2 = std::max(b[0], b[2]) - fixed;
  const int c1 = std::min(b[1], b[3]) - 1, c2 = std::max(b[1], b[3]) - 1;
  // Both corners are checked against the model as it stands after the copy. A block that reaches
  // into the fixed rows or beyond the last cell is not selected again.
  if (r1 >= 0 && c1 >= 0 && r2 < model_->rowCount() && c2 < model_->columnCount())
    Grid1->selectionModel()->select(QItemSelection(model_->index(r1, c1), model_->index(r2, c2)),
                                    QItemSelectionModel::ClearAndSelect);
  return ok;
}

void frmREF::gridClip() {
  Refclip();
  const auto b = selectedBlock();
  // A block of one cell has equal corners, such as 3, 2, 3, 2, and is also offered as text in the
  // input box. A larger block travels by the clip file alone, and without a document the box is
  // left as it is.
  if (b[0] == b[2] && b[1] == b[3] && !p_.store.dataPath.isEmpty()) {
    // The cell waits in the input box for the user's Enter.
    p_.mainWindow->showBoxText(refCarryText(p_, view_.text(view_.row, view_.col)));
  }
  setReferenceShown(p_, false);
  // Hidden before the input box asks for the focus, so that the reference window does not keep the
  // keyboard.
  if (MDIForm1* parent = MDIForm1::current(p_)) parent->hide();
  p_.mainWindow->focusInputBox();
}

void frmREF::gridPaste() {
  // A document that cannot be written is refused before the question.
  if (p_.store.dataPath.isEmpty() || refuseWhenBusy(p_) || !checkWritable(p_, false)) {
    // The beep is only for the missing document, not for a refusal by the other two checks.
    if (p_.store.dataPath.isEmpty()) beep();
    Grid1->setFocus();
    return;
  }
  const int answer = p_.msgYNC(
      QStringLiteral("空白記録を挿入して転記しますか？いいえは、上書き転記されます。取り消しはキャンセル"));
  // Yes comes back as 6 and inserts blank records for the block; no comes back as 7 and
  // overwrites. Any other answer changes nothing.
  if (answer == 6 || answer == 7) {
    // A copy that was stopped or failed leaves no complete clip file to paste from, so the
    // document is not touched then.
    if (Refclip()) {
      if (answer == 6)
        pasteIns(p_);
      else
        pasteOver(p_);
    }
  }
  Grid1->setFocus();
}

void frmREF::goBack() {
  // The reference windows stay behind the main window: the user is told
  // where the keyboard is there.
  speaking_->leave();
  p_.mainWindow->focusInputBox();
}

}  // namespace vok
