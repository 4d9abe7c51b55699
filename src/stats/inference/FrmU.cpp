/*
 * Shows a window that compares two groups of numbers by a U test or by repeated random
 * reassignment. Values live as text in the two grids, and the entry box of a group writes into
 * that grid's current cell. Both tests first call compact, which closes gaps and gives the group
 * sizes, then read the numbers with values and put their figures into labels. The report is built
 * from those labels and grids, so it holds what is on screen. While the reassignments run,
 * running_ makes the other commands refuse, and unload ends the loop through stop_.
 */
#include "stats/inference/FrmU.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "editing/ClipFile.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/EventPump.h"
#include "platform/Foreground.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "printing/WindowPrint.h"
#include "speech/MenuSpeech.h"
#include "speech/SpeakingWindow.h"
#include "speech/WindowRelease.h"
#include "stats/ResultsFile.h"
#include "stats/frmOUTF.h"
#include "stats/inference/UTest.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Labels and numbers refresh at most this often while the reassignments
// run.
constexpr double kLabelInterval = 0.05;

const QString kNoClipData = QStringLiteral(
    "クリップファイルにデータがありません。範囲指定後「クリップファイル操作」を選んでクリップファイル作成後試してください。");

// Data row r (from 1) is row r - 1 of the table; the table's header is the
// grid's fixed row.
QString cell(const QTableWidget* g, int r, int c) {
  // A table cell has no item until one is set, so a missing item reads as empty text.
  const QTableWidgetItem* it = g->item(r - 1, c);
  return it ? it->text() : QString();
}

void setCell(QTableWidget* g, int r, int c, const QString& t) {
  QTableWidgetItem* it = g->item(r - 1, c);
  if (!it) {
    it = new QTableWidgetItem;
    // The row numbers are the grid's fixed column: never selected.
    if (c == 0) it->setFlags(Qt::ItemIsEnabled);
    // The table takes ownership of the item here, so it is not deleted by hand.
    g->setItem(r - 1, c, it);
  }
  it->setText(t);
}

int dataRows(const QTableWidget* g) { return g->rowCount(); }
void setDataRows(QTableWidget* g, int n) { g->setRowCount(n); }
// Qt gives -1 when no cell is current, which becomes 0 here. Callers that need a real row raise it
// with std::max(..., 1).
int currentRow(const QTableWidget* g) { return g->currentRow() + 1; }
void setCurrent(QTableWidget* g, int r, int c) { g->setCurrentCell(r - 1, c); }

QString num(double v) { return numText(v); }
QString trimmedNum(double v) { return numText(v).trimmed(); }

void place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

// The selected data rows and columns (the current cell when nothing is
// selected).
struct Selection {
  // The defaults describe an empty selection: the last row lies below the first, so a loop from
  // firstRow to lastRow does nothing.
  int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
};
// Gives one rectangle around all the selected ranges, with rows from 1 and columns from 0. Ranges
// in rows 2 and 5 give rows 2 to 5, the rows between included.
Selection selection(const QTableWidget* g) {
  Selection s;
  const auto ranges = g->selectedRanges();
  if (ranges.isEmpty()) {
    if (g->currentRow() < 0) return s;
    s.firstRow = s.lastRow = currentRow(g);
    s.firstCol = s.lastCol = g->currentColumn();
    return s;
  }
  // Starts above any real row or column so that the first range sets the minimum; the last values
  // start at -1 and rise through std::max.
  s.firstRow = s.firstCol = 1 << 30;
  for (const QTableWidgetSelectionRange& r : ranges) {
    s.firstRow = std::min(s.firstRow, r.topRow() + 1);
    s.lastRow = std::max(s.lastRow, r.bottomRow() + 1);
    s.firstCol = std::min(s.firstCol, r.leftColumn());
    s.lastCol = std::max(s.lastCol, r.rightColumn());
  }
  return s;
}

}  // namespace

// An unloaded window can still be alive while one of its handlers finishes. It counts as absent,
// so showWindow builds a new one instead of bringing a closed one forward.
FrmU* FrmU::existing(Program& p) {
  FrmU* w = existingWindow<FrmU>(p);
  return w && !isUnloaded(w) ? w : nullptr;
}

FrmU* FrmU::showWindow(Program& p) {
  FrmU* w = existing(p);
  if (!w) w = new FrmU(p);
  w->show();
  bringForward(w);
  return w;
}

// The order matters: wire connects the controls that build creates and installs the event filter,
// which reads the grids and entry boxes at each event.
FrmU::FrmU(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmU"));
  setWindowTitle(QStringLiteral("u-検定、組換え法"));
  keepWindow(p, this);
  build();
  wire();
  menuSpeech_ = new MenuSpeech(p, this);
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

FrmU::~FrmU() = default;

// Creates the controls and lays them out in twips, with group 1 in the left half and group 2 in
// the right. No signal is connected yet, so setting the grids' first current cell runs no handler.
void FrmU::build() {
  menuBar = new QMenuBar(this);
  pop = menuBar->addMenu(QStringLiteral("pop"));
  mnuU = pop->addAction(QStringLiteral("u-test"));
  mnuP = pop->addAction(QStringLiteral("ﾌｫｰﾑ印刷"));
  pop->addSeparator();
  mnuPST1 = pop->addAction(QStringLiteral("Grid1にclipﾌｧｲﾙ貼り付け"));
  mnuPST2 = pop->addAction(QStringLiteral("Grid2にclipﾌｧｲﾙ貼り付け"));
  mnuExt1 = pop->addAction(QStringLiteral("grid1ﾃﾞｰﾀ消去"));
  mnuCdel1 = pop->addAction(QStringLiteral("grid1ｾﾙ削除"));
  mnuExt2 = pop->addAction(QStringLiteral("grid2ﾃﾞｰﾀ消去"));
  mnucDel2 = pop->addAction(QStringLiteral("grid2ｾﾙ削除"));
  const int menuH = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, twipsToPx(7900), menuH);
  // The menu bar's height in twips. The helper below adds it to each top, so the tops in this
  // method count from the lower edge of the menu bar.
  const int m = pxToTwips(menuH);

  auto label = [this](const QString& t = QString()) { return new QLabel(t, this); };
  auto at = [m](QWidget* w, int left, int top, int width, int height) { place(w, left, top + m, width, height); };
  // Left edge of each half and the width of a half: the left one spans 120 to 3840, which leaves
  // 180 twips before the right one at 4020.
  constexpr int L = 120, R = 4020, W = 3720;

  Label25 = label(QStringLiteral(
      "u-test。各群のﾃﾞｰﾀをそれぞれのグリッドに入力してください。手入力で入力も出来ますが、グリッド上で右クリックして、"
      "popアップメニューをあけて、clipファイルを貼り付けを選び、データをグリッドに入力することもできます。なおﾃﾞｰﾀ0は"
      "排除されます。排除を望まない場合は0に近い値を入力してください"));
  Label25->setWordWrap(true);
  Label25->setToolTip(QStringLiteral(
      "ｸﾘｯﾌﾟﾌｧｲﾙ作成は､shiftやaltを押しながら矢印操作で範囲指定、enterで確定し、メニュー「ｸﾘｯﾌﾟ貼りつけ操作-copy｣を選択して"
      "ください"));
  at(Label25, L, 0, 7620, 820);
  // A control of group 1 on the left and its twin of group 2 on the right.
  auto twins = [&](QWidget* one, QWidget* two, int dx, int top, int width, int height) {
    // dx is the distance from the edge of the half. With dx 480 the title boxes start at 600 and
    // 4500.
    at(one, L + dx, top, width, height);
    at(two, R + dx, top, width, height);
  };
  Label35 = label(QStringLiteral("ﾀｲﾄﾙなど自由記述欄"));
  Label36 = label(QStringLiteral("ﾀｲﾄﾙなど自由記述欄"));
  twins(Label35, Label36, 480, 840, W - 480, 120);
  twins(label(QStringLiteral("群1")), label(QStringLiteral("群2")), 0, 960, 480, 300);
  Text1 = new QLineEdit(this);
  Text2 = new QLineEdit(this);
  twins(Text1, Text2, 480, 960, W - 480, 330);
  QLabel* entry1 = label(QStringLiteral("群1データ入力"));
  QLabel* entry2 = label(QStringLiteral("群2データ入力"));
  twins(entry1, entry2, 0, 1320, 1500, 240);
  Text3 = new QLineEdit(this);
  Text4 = new QLineEdit(this);
  twins(Text3, Text4, 1500, 1300, W - 1500, 260);
  // Each control is heard by its group and the labels over it.
  Text1->setAccessibleName(QStringLiteral("群1ﾀｲﾄﾙ"));
  Text2->setAccessibleName(QStringLiteral("群2ﾀｲﾄﾙ"));
  entry1->setBuddy(Text3);
  entry2->setBuddy(Text4);
  for (QTableWidget** g : {&Grid1, &Grid2}) {
    *g = new QTableWidget(4, 3, this);
    QTableWidget* t = *g;
    t->setHorizontalHeaderLabels({QString(), QStringLiteral("ﾃﾞｰﾀ"), QStringLiteral("順位")});
    t->verticalHeader()->hide();
    // Cells are not edited in place. Typing goes through the group's entry box, whose textChanged
    // handler fills the current cell.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With scrolling by item the scroll bar's value is a row index, which gridCellChanged relies
    // on when it works out the top row.
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab then leaves the grid for the next control in the tab order instead of walking through
    // the cells.
    t->setTabKeyNavigation(false);
    t->setColumnWidth(0, twipsToPx(600));
    t->setColumnWidth(1, twipsToPx(1500));
    t->setColumnWidth(2, twipsToPx(1200));
    for (int r = 1; r <= dataRows(t); ++r) setCell(t, r, 0, trimmedNum(r));
    setCurrent(t, 1, 1);
  }
  at(Grid1, L, 1560, W, 3300);
  at(Grid2, R, 1560, W, 3300);
  Grid1->setAccessibleName(QStringLiteral("群1ﾃﾞｰﾀ"));
  Grid2->setAccessibleName(QStringLiteral("群2ﾃﾞｰﾀ"));

  // A caption (and one on the right when given) with a label per group.
  auto pair = [&](const QString& caption, int top, QLabel*& left, QLabel*& right, const QString& caption2) {
    at(label(caption), L, top, 1300, 240);
    if (!caption2.isEmpty()) at(label(caption2), R, top, 1300, 240);
    left = label();
    right = label();
    twins(left, right, 1300, top, 2000, 240);
  };
  pair(QStringLiteral("順位合計値"), 4920, Label9, Label29, QString());
  pair(QStringLiteral("N1"), 5280, Label5, Label6, QStringLiteral("N2"));
  pair(QStringLiteral("Mdn"), 5520, Label13, Label10, QStringLiteral("Mdn"));
  pair(QStringLiteral("Q1"), 5760, Label16, Label17, QStringLiteral("Q1"));
  pair(QStringLiteral("Q3"), 6000, Label28, Label18, QStringLiteral("Q3"));

  // Each entry ties a caption to the member that will hold its value label. The value label is
  // placed 500 twips to the right of its caption.
  const struct {
    const char16_t* caption;
    QLabel** target;
    int left;
  } stats[] = {{u"U", &Label22, L}, {u"Ubar", &Label32, 2020}, {u"CR", &Label23, 3920}, {u"ｐ", &Label24, 5820}};
  for (const auto& s : stats) {
    at(label(QString::fromUtf16(s.caption)), s.left, 6360, 500, 240);
    *s.target = label();
    at(*s.target, s.left + 500, 6360, 1380, 240);
  }
  Label34 = label();
  Label33 = label(QStringLiteral("ｐはN1,N2が20以下のため数表を利用してください"));
  // Both labels share one rectangle: the results path and the note about small samples.
  // showResultsPath raises the path so that it lies on top when both are visible.
  at(Label34, L, 6600, 7620, 300);
  at(Label33, L, 6600, 7620, 300);
  Label34->hide();
  Label33->hide();

  Command2 = new QPushButton(QStringLiteral("u-test"), this);
  Command2->setToolTip(QStringLiteral("u検定を実行します"));
  Command1 = new QPushButton(QStringLiteral("KEKKA出力"), this);
  Command4 = new QPushButton(QStringLiteral("ﾌｫﾙﾀﾞ変更"), this);
  Command3 = new QPushButton(QStringLiteral("中止(esc)"), this);
  QPushButton* const row[] = {Command2, Command1, Command4, Command3};
  // Four buttons 1800 wide at steps of 1920 start at 120, 2040, 3960 and 5880, with 120 twips
  // between them.
  for (int i = 0; i < 4; ++i) at(row[i], L + i * 1920, 6960, 1800, 400);

  Command5 = new QPushButton(QStringLiteral("組換え法"), this);
  at(Command5, L, 7440, 1400, 330);
  at(label(QStringLiteral("ｐ")), 1620, 7440, 200, 240);
  Label42 = label();
  at(Label42, 1820, 7440, 2500, 240);
  Label37 = label();
  at(Label37, 4380, 7440, 800, 240);
  at(label(QStringLiteral("／")), 5180, 7440, 200, 240);
  Label39 = label();
  at(Label39, 5380, 7440, 900, 240);
  Text5 = new QLineEdit(QStringLiteral("1000"), this);
  Text5->setAccessibleName(QStringLiteral("組換え回数"));
  at(Text5, 6300, 7420, 900, 300);
  at(label(QStringLiteral("回")), 7220, 7440, 300, 240);

  pair(QStringLiteral("合計"), 7800, Label44, Label45, QString());
  pair(QStringLiteral("平均"), 8040, Label46, Label47, QString());
  Label41 = label(QStringLiteral(
      "群1、2のデータをランダムにｎ回割り付けなおし、群1の合計値が現在の合計値よりも大きい(又は小さい)ケースの出現率を求め"
      "ます。低い出現率の場合、稀にしか起こらない事が生じているので有意差があることになります。"));
  Label41->setWordWrap(true);
  // The explanation lies over the rows of totals and means at 7800 and 8040. It is created after
  // them, so it is stacked above, and the filled background keeps their text from showing through.
  Label41->setAutoFillBackground(true);
  at(Label41, L, 7800, 7620, 540);
  Label41->hide();

  setTabOrder(Text3, Text4);
  setTabOrder(Text4, Text1);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Grid1);
  setTabOrder(Grid1, Grid2);
  setTabOrder(Grid2, Command2);
  setTabOrder(Command2, Command1);
  setTabOrder(Command1, Command4);
  setTabOrder(Command4, Command3);
  setTabOrder(Command3, Command5);
  setTabOrder(Command5, Text5);
  for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) b->setAutoDefault(false);
  resize(twipsToPx(7900), twipsToPx(8500) + menuH);
  // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not hide
  // the hover labels as the pointer passes over the window.
  setMouseTracking(true);
  Text3->setFocus();
}

void FrmU::wire() {
  connect(Command2, &QPushButton::clicked, this, [this] { uTest(); });
  connect(Command1, &QPushButton::clicked, this, [this] { report(); });
  connect(Command4, &QPushButton::clicked, this, [this] { chooseFolder(); });
  connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
  connect(Command5, &QPushButton::clicked, this, [this] { permutation(); });
  connect(mnuU, &QAction::triggered, this, [this] { uTest(); });
  connect(mnuP, &QAction::triggered, this, [this] { printForm(); });
  connect(mnuPST1, &QAction::triggered, this, [this] { pasteClip(1); });
  connect(mnuPST2, &QAction::triggered, this, [this] { pasteClip(2); });
  connect(mnuExt1, &QAction::triggered, this, [this] { clearRows(1); });
  connect(mnuExt2, &QAction::triggered, this, [this] { clearRows(2); });
  connect(mnuCdel1, &QAction::triggered, this, [this] { deleteRows(1); });
  connect(mnucDel2, &QAction::triggered, this, [this] { deleteRows(2); });
  for (int group : {1, 2}) {
    QTableWidget* g = grid(group);
    connect(g, &QTableWidget::currentCellChanged, this, [this, group] { gridCellChanged(group); });
    // This runs for setText as well as for typing. Code that loads a cell into the box must
    // therefore make that cell current first, or the text would overwrite the cell left behind.
    connect(entry(group), &QLineEdit::textChanged, this, [this, group](const QString& t) {
      QTableWidget* gr = grid(group);
      if (gr->currentRow() >= 0 && gr->currentColumn() >= 1) setCell(gr, currentRow(gr), gr->currentColumn(), t.trimmed());
    });
    // Keys and focus changes arrive at the table itself, mouse releases at its viewport, so both
    // are watched.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    entry(group)->installEventFilter(this);
  }
  // The list type is spelled out because line edits and buttons have no common pointer type that
  // could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Command5, Command1}) w->installEventFilter(this);
}

// Guards the commands against a permutation run in progress, whose event polling lets clicks
// through. unload does not ask it, so the window can be closed during a run.
bool FrmU::refused() {
  if (!running_) return false;
  beep();
  return true;
}

// Moves the nonzero values up in place, renumbers them and returns their count. The write row k
// never passes the read row r, so no value is lost before it is read: 5, 0, 7 becomes 5, 7 and a
// blank, and the result is 2. Blank cells are dropped like zeros.
int FrmU::compact(QTableWidget* g) {
  const int rows = dataRows(g);
  // Ranks belong to the arrangement of the last test and would stand beside the wrong values once
  // rows move.
  for (int r = 1; r <= rows; ++r) setCell(g, r, 2, QString());
  int k = 1;
  for (int r = 1; r <= rows; ++r) {
    const QString t = cell(g, r, 1);
    if (Val(t) == 0) continue;
    setCell(g, k, 1, t.trimmed());
    setCell(g, k, 0, trimmedNum(k));
    ++k;
  }
  // Rows from k on still hold values that were copied upwards or skipped; left alone, those that
  // stay in the grid would count again next time.
  for (int r = k; r <= rows; ++r) setCell(g, r, 1, QString());
  // At least three data rows stay.
  setDataRows(g, std::max(k, 4) - 1);
  // The row count may have dropped below the current row, so the row is brought back into range,
  // and to 1 when no cell was current.
  setCurrent(g, std::min(std::max(currentRow(g), 1), dataRows(g)), 1);
  return k - 1;
}

int FrmU::sakujo1() { return compact(Grid1); }
int FrmU::sakujo2() { return compact(Grid2); }

// Expects compact to have run just before, with n its result; rows 1 to n are then nonzero numbers
// without gaps.
std::vector<double> FrmU::values(QTableWidget* g, int n) const {
  std::vector<double> v;
  v.reserve(static_cast<size_t>(n));
  for (int r = 1; r <= n; ++r) v.push_back(Val(cell(g, r, 1)));
  return v;
}

void FrmU::clearResults() {
  for (QLabel* l : {Label9, Label29, Label13, Label10, Label16, Label17, Label28, Label18, Label22, Label32, Label23,
                    Label24})
    l->clear();
  Label33->hide();
}

// Compacts both grids, checks the sizes, then shows the figures and writes the ranks back. The
// counts are shown before the checks, so they also tell why a run was turned down.
void FrmU::uTest() {
  if (refused()) return;
  // A message box lets the window be closed under this handler.
  HandlerRun hold(this);
  const int n1 = sakujo1();
  Label5->setText(num(n1));
  const int n2 = sakujo2();
  Label6->setText(num(n2));
  if (n1 < 2 || n2 < 2) return beep();
  if (n1 + n2 > kMaxRanked) {
    // Nothing is ranked: no figures of an earlier run stay beside these
    // counts.
    p_.msgOK(QStringLiteral("データ数は500以下にしてください"), QStringLiteral("注意"));
    clearResults();
    return;
  }
  // The qualified name is needed because the member uTest hides the free function of the same
  // name.
  const UTestResult r = vok::uTest(values(Grid1, n1), values(Grid2, n2));
  Label13->setText(num(r.group1.median));
  Label16->setText(num(r.group1.q1));
  Label28->setText(num(r.group1.q3));
  Label10->setText(num(r.group2.median));
  Label17->setText(num(r.group2.q1));
  Label18->setText(num(r.group2.q3));
  for (int group : {1, 2}) {
    QTableWidget* g = grid(group);
    const auto& ranked = group == 1 ? r.ranked1 : r.ranked2;
    for (size_t i = 0; i < ranked.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      // The value is rewritten together with its rank, so each row keeps a matching pair whatever
      // order the result lists them in.
      setCell(g, row, 1, trimmedNum(ranked[i].first));
      setCell(g, row, 2, trimmedNum(ranked[i].second));
    }
  }
  Label9->setText(num(r.r1 / n1).left(10));
  Label29->setText(num(r.r2 / n2).left(10));
  Label22->setText(num(r.u));
  Label32->setText(num(r.ubar));
  // left cuts the text after 8 characters; it does not round.
  Label23->setText(num(r.z).left(8));
  if (r.large) {
    Label33->hide();
    // A result with p reads as a less-than sign, the number and the mark for one-sided; without p
    // it reads n.s. Samples that are not large get no p here, but the note that points to the
    // printed tables.
    Label24->setText(r.p ? u'<' + trimmedNum(*r.p) + QStringLiteral("片検") : QStringLiteral("n.s"));
  } else {
    Label24->clear();
    Label33->show();
  }
}

// Writes the figures now on screen to the results file. The folder is the one chosen in frmOUTF
// when opMode is UTEST, otherwise the program folder. An empty U label means there is nothing to
// report, and gives a beep.
void FrmU::report() {
  if (refused()) return;
  HandlerRun hold(this);
  if (Label22->text().trimmed().isEmpty()) return beep();
  const bool chosen = p_.opMode == OpMode::UTEST;
  const QString folder = chosen ? frmOUTF::folder(p_) : p_.appDir;
  const bool fresh = chosen && frmOUTF::fresh(p_);
  const QString path = resultsFilePath(folder);
  // The fields are filled by position and nearly all are text, so a swapped pair would still
  // compile. The two empty braces hold the places of the grid rows, added below. The permutation
  // labels are empty if that test has not run.
  UTestReport rep{Label22->text(), Label32->text(), Label23->text(), Label24->text(), Text1->text(), Text2->text(),
                  {}, {}, Label9->text(), Label29->text(), Label44->text(), Label45->text(), Label46->text(),
                  Label47->text(), Text5->text(), Label42->text()};
  for (int group : {1, 2}) {
    QTableWidget* g = grid(group);
    auto& rows = group == 1 ? rep.rows1 : rep.rows2;
    for (int r = 1; r <= dataRows(g); ++r)
      if (!cell(g, r, 1).trimmed().isEmpty()) rows.emplace_back(cell(g, r, 1), cell(g, r, 2));
  }
  bool ok = false;
  {
    // The inner block ends the life of the file object before the message box below opens. ok
    // stays false when opening fails.
    ResultsFile out(p_);
    if (out.open(path, fresh)) {
      writeUTestBlock(out, rep, localNow());
      ok = out.close();
    }
  }
  // The file has said what failed; the folder choice stays for another try.
  if (!ok) return;
  p_.msgOK(path + QStringLiteral("に出力終了"), QStringLiteral("確認"));
  p_.opMode.clear();
  frmOUTF::unloadIfLoaded(p_);
}

void FrmU::chooseFolder() {
  if (refused()) return;
  // Marks the folder window as serving this test. report and showResultsPath look at this mode to
  // decide whether the chosen folder applies.
  p_.opMode = OpMode::UTEST;
  frmOUTF::showFor(p_);
  frmOUTF* f = frmOUTF::existing(p_);
  if (!f) return;
  const QRect b = Command4->geometry();
  // Puts the folder window's left edge at the right edge of the button, and its bottom 100 twips
  // above the button's bottom.
  f->move(x() + b.x() + b.width(), y() + b.y() + b.height() - f->height() - twipsToPx(100));
}

// Shows the progress as a fraction with the rate beside it: 12 larger cases in 1000 reassignments
// read 12 ／ 1000.
void FrmU::showRates(long long larger, long long done) {
  Label39->setText(num(static_cast<double>(done)));
  Label37->setText(num(static_cast<double>(larger)));
  Label42->setText(permutationRates(larger, done));
}

// Checks sizes and count, then reassigns in a loop that polls events so that the window keeps
// responding. The numbers are read from the grids before the loop, so typing during the run does
// not change the test.
void FrmU::permutation() {
  if (refused()) return;
  HandlerRun hold(this);
  // The generator gives the same sequence for the same seed, so a seed function that returns a
  // fixed number makes its draws repeatable.
  std::mt19937_64 gen(seed ? seed() : permutationSeed(localNow()));
  const int n1 = sakujo1();
  const int n2 = sakujo2();
  if (n1 + n2 > kMaxPooled) {
    p_.msgOK(QStringLiteral("群1と群2のデータ個数の合計は1000以下にしてください"), QStringLiteral("注意"));
    return;
  }
  if (n1 < 2 || n2 < 2) {
    p_.msgOK(QStringLiteral("群1と群2のデータ個数は2以上にしてください"), QStringLiteral("注意"));
    return;
  }
  const double typed = Val(Text5->text());
  const long long count = reassignments(typed);
  if (count < 1) {
    // No rate can be formed of no reassignment.
    p_.msgOK(QStringLiteral("再割付回数は1以上にしてください"), QStringLiteral("注意"));
    return;
  }
  // Only a warning: a count of 5 is accepted once the message is closed.
  if (typed < 10) p_.msgOK(QStringLiteral("再割付回数は十分大きい値を入力してください"), QStringLiteral("注意"));
  // The window can have been closed while the message was up. Going on would reset the stop_ that
  // unload had set, and run the full count for a closed window.
  if (isUnloaded(this)) return;
  Permutation perm(values(Grid1, n1), values(Grid2, n2), gen);
  Label44->setText(num(perm.total1()));
  Label46->setText(num(perm.total1() / n1));
  Label45->setText(num(perm.total2()));
  Label47->setText(num(perm.total2() / n2));
  for (QLabel* l : {Label37, Label39, Label42}) l->setText(num(0));
  running_ = true;
  stop_ = false;
  double shown = clockSeconds();
  for (long long k = 1; k <= count; ++k) {
    // The event loop when it is due (a reassignment costs far less than a
    // run of it); a stop takes effect at the next reassignment after it.
    p_.events->poll();
    if (stop_) break;
    perm.step();
    // Refreshes the labels only when kLabelInterval has passed, since redrawing at each step would
    // cost more than the step.
    if (const double now = clockSeconds(); now - shown >= kLabelInterval) {
      shown = now;
      showRates(perm.larger(), perm.done());
    }
  }
  running_ = false;
  // The last timed refresh may lie some steps back, so the final counts are shown once more, also
  // after a stop.
  showRates(perm.larger(), perm.done());
}

void FrmU::printForm() {
  if (refused()) return;
  HandlerRun hold(this);
  if (!printWindow(p_, this)) plainMessage(QStringLiteral("フォームの印刷ができません。"), QString());
}

void FrmU::pasteClip(int group) {
  if (refused()) return;
  HandlerRun hold(this);
  QTableWidget* g = grid(group);
  setDataRows(g, 3);
  ClipBlock b;
  const ClipRead read = readClip(clipFilePath(p_), b);
  if (read == ClipRead::Missing) {
    p_.msgOK(QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません"), QStringLiteral("クリップファイルなし"));
    return;
  }
  // A block that is not whole (counts that are no numbers, cells missing
  // or left over) pastes nothing.
  if (read != ClipRead::Whole || b.rows == 0 || b.cols == 0) {
    plainMessage(kNoClipData, QString());
    return;
  }
  const size_t rows = static_cast<size_t>(b.rows), cols = static_cast<size_t>(b.cols);
  bool rowOrder = true;
  // A single row or column of several cells reads the same either way, so the question is left out
  // for it.
  if (!((rows == 1 && cols > 1) || (rows > 1 && cols == 1)))
    rowOrder = plainYesNo(QStringLiteral("データは行順ですか。列順に並んでいる場合は「いいえ」を押してください"), QString());
  std::vector<QString> texts;
  texts.reserve(rows * cols);
  if (rowOrder) {
    for (const Bytes& c : b.cells) texts.push_back(sjisToText(c));
  } else {
    // The cells are stored row by row, so cell (r, c) is at r * cols + c. For 2 rows and 3
    // columns, reading by column takes the cells 0, 3, 1, 4, 2, 5.
    for (size_t c = 0; c < cols; ++c)
      for (size_t r = 0; r < rows; ++r) texts.push_back(sjisToText(b.cells[r * cols + c]));
  }
  // Rows that survive the resize keep their old text. After pasting one value, row 2 remains as
  // the blank row and must not show an earlier value, and old ranks must not stand beside new
  // data.
  for (int r = 1; r <= dataRows(g); ++r) {
    setCell(g, r, 1, QString());
    setCell(g, r, 2, QString());
  }
  // One more row than the values: the blank row after them is current.
  const int n = static_cast<int>(texts.size());
  setDataRows(g, n + 1);
  for (int i = 1; i <= n; ++i) {
    setCell(g, i, 1, texts[static_cast<size_t>(i - 1)].trimmed());
    setCell(g, i, 0, trimmedNum(i));
  }
  setCell(g, n + 1, 0, trimmedNum(n + 1));
  setCurrent(g, n + 1, 1);
  // Counts the pasted cells, zeros and blanks included; the next compact drops those, and a test
  // then shows the smaller number.
  countLabel(group)->setText(num(n));
}

// Clears data and rank in each selected row, whichever columns are selected. The row numbers stay.
void FrmU::blankSelected(QTableWidget* g) {
  const Selection s = selection(g);
  for (int r = s.firstRow; r <= s.lastRow; ++r) {
    setCell(g, r, 1, QString());
    setCell(g, r, 2, QString());
  }
}

void FrmU::clearRows(int group) {
  if (refused()) return;
  QTableWidget* g = grid(group);
  // Blanking comes before setCurrent, because moving the current cell changes the selection that
  // blankSelected reads.
  blankSelected(g);
  setCurrent(g, std::max(currentRow(g), 1), 1);
  entry(group)->setFocus();
}

// Unlike clearRows, which leaves the blank rows where they are, this closes the gaps through
// compact and shows the new count.
void FrmU::deleteRows(int group) {
  if (refused()) return;
  QTableWidget* g = grid(group);
  blankSelected(g);
  countLabel(group)->setText(num(compact(g)));
  setCurrent(g, std::max(currentRow(g), 1), 1);
  entry(group)->setFocus();
}

// Keeps the current cell off the number column, keeps it in view and hands the focus to the entry
// box: for group 1 at each change, for group 2 only when the grid had to scroll.
void FrmU::gridCellChanged(int group) {
  QTableWidget* g = grid(group);
  if (g->currentRow() < 0) return;
  // The row numbers are a fixed column: the value beside them is meant.
  if (g->currentColumn() == 0) return setCurrent(g, currentRow(g), 1);
  bool scrolled = false;
  const int row = currentRow(g);
  if (row >= 14) {
    QScrollBar* bar = g->verticalScrollBar();
    // Makes the current row the 14th from the top, as a zero-based index: row 20 gives 6, so row 7
    // is the first one shown.
    const int top = row - 13 - 1;
    if (bar->value() != top) {
      bar->setValue(top);
      scrolled = true;
    }
  }
  if (group == 1 || scrolled) entry(group)->setFocus();
}

// Enter in the entry box moves one row down. The typed value is already in its cell through
// textChanged, so nothing is stored here.
void FrmU::entryKey(int group, QKeyEvent* k) {
  QTableWidget* g = grid(group);
  const int last = dataRows(g);
  int row = std::max(currentRow(g), 1);
  // On the last row a new one is added, so input can go on without end: Enter on row 4 of 4 makes
  // row 5 and moves there.
  if (row == last) {
    setDataRows(g, last + 1);
    setCell(g, row, 0, trimmedNum(row));
    setCell(g, last + 1, 0, trimmedNum(last + 1));
  }
  ++row;
  setCurrent(g, row, 1);
  g->selectionModel()->select(g->currentIndex(), QItemSelectionModel::ClearAndSelect);
  // Comes after setCurrent, so the textChanged handler writes the new cell's own text back to it.
  entry(group)->setText(cell(g, row, 1));
  k->accept();
}

// Up and Down in the entry box walk through the grid in the same column. At the first or last row,
// or with Shift held, nothing changes.
void FrmU::entryKeyUp(int group, QKeyEvent* k) {
  if (k->modifiers() & Qt::ShiftModifier) return;
  QTableWidget* g = grid(group);
  int row = currentRow(g);
  const int col = std::max(g->currentColumn(), 1);
  if (k->key() == Qt::Key_Up && row > 1) --row;
  else if (k->key() == Qt::Key_Down && row < dataRows(g)) ++row;
  else return;
  setCurrent(g, row, col);
  g->selectionModel()->select(g->currentIndex(), QItemSelectionModel::ClearAndSelect);
  entry(group)->setText(cell(g, row, col));
}

// Both groups share one menu, so a right click leaves the paste and erase items of the clicked
// group enabled and disables those of the other.
void FrmU::gridMouseUp(int group, QMouseEvent* m) {
  if (m->button() != Qt::RightButton) return;
  mnuPST1->setEnabled(group == 1);
  mnuExt1->setEnabled(group == 1);
  mnuPST2->setEnabled(group == 2);
  mnuExt2->setEnabled(group == 2);
  pop->popup(m->globalPosition().toPoint());
}

// Picks the folder by the same rule as report, so the path shown is the one that a report would
// use.
void FrmU::showResultsPath() {
  const QString folder = p_.opMode == OpMode::UTEST ? frmOUTF::folder(p_) : p_.appDir;
  Label34->setText(resultsFilePath(folder));
  Label34->raise();
  Label34->show();
}

// Handles the events of the watched controls. Only Enter in an entry box is consumed; the rest go
// on to the control itself.
bool FrmU::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  for (int group : {1, 2}) {
    QTableWidget* g = grid(group);
    QLineEdit* box = entry(group);
    if (o == box) {
      if (t == QEvent::FocusIn) {
        // Marks the cell that typing will now change.
        if (g->currentRow() >= 0) g->selectionModel()->select(g->currentIndex(), QItemSelectionModel::ClearAndSelect);
      } else if (t == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          entryKey(group, k);
          return true;
        }
      } else if (t == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) entryKeyUp(group, k);
      }
      return false;
    }
    if (o == g) {
      if (t == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        const Selection s = selection(g);
        // Delete acts only on a selection at least two columns wide.
        if (s.lastCol > s.firstCol) clearRows(group);
      } else if (t == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        for (QAction* a : {mnuPST1, mnuPST2, mnuExt1, mnuExt2}) a->setEnabled(true);
      }
      return false;
    }
    if (o == g->viewport()) {
      if (t == QEvent::MouseButtonRelease) gridMouseUp(group, static_cast<QMouseEvent*>(e));
      return false;
    }
  }
  if (t == QEvent::Enter) {
    if (o == Text1) Label35->show();
    if (o == Text2) Label36->show();
    if (o == Command5) Label41->show();
    if (o == Command1) showResultsPath();
  } else if (o == Command1 && t == QEvent::FocusIn) {
    showResultsPath();
  } else if (o == Command1 && t == QEvent::FocusOut) {
    Label34->hide();
  }
  return false;
}

// Reaching the window's own surface means the pointer has left the controls, so the labels shown
// by hovering are hidden.
void FrmU::mouseMoveEvent(QMouseEvent* e) {
  for (QLabel* l : {Label34, Label35, Label36, Label41}) l->hide();
  QWidget::mouseMoveEvent(e);
}

// No mouse move may follow when another window becomes active, so the path and the explanation are
// hidden here.
void FrmU::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) {
    Label34->hide();
    Label41->hide();
  }
}

void FrmU::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return Command3->click();
  QWidget::keyPressEvent(e);
}

void FrmU::closeEvent(QCloseEvent* e) {
  // Qt's own closing is declined so that every close goes through unload, as with the stop button
  // and Escape.
  e->ignore();
  unload();
}

void FrmU::unload() {
  // A permutation test under way ends at its next step; the window is
  // released once it has.
  stop_ = true;
  frmOUTF::unloadIfLoaded(p_);
  p_.opMode.clear();
  menuSpeech_->unload();
  unloadWindow(this);
}

}  // namespace vok
