/*
 * Runs the chi-square window for a table of n by m categories. Grid1 itself holds the data: row 0
 * and column 0 are titles, the last row and column totals, and observed reads the cells between
 * them for the calculations. Typing in Text4 fills the current cell and typing in Text1 or Text2
 * resizes the grid; both then refresh the totals through cellSum and the statistics through
 * nmchiphi. simulate tests the table as it stands, and closeEvent ends it through stopFlag while
 * the object is kept for the next opening.
 */
#include "stats/correlation/frmRCkai.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <cmath>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "stats/ReportText.h"
#include "stats/correlation/ChiWindowParts.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kRckaiCaption = QStringLiteral("n×ｍカイ自乗検定");
const QString kTotal = QStringLiteral("合計");
const QString kRckaiRunError = QStringLiteral("シミレーション中にオーバフローなどのエラーが出ました");
const QString kRate = QStringLiteral("##0.####%");
// The most categories a side of the grid takes (the simulation takes 97).
constexpr double kMaxCategories = 999;

// A category count as typed: its leading number to the nearest whole one.
double count(const QLineEdit* t) { return std::nearbyint(Val(t->text())); }

}  // namespace

frmRCkai* frmRCkai::existing(Program& p) { return existingWindow<frmRCkai>(p); }

frmRCkai* frmRCkai::instance(Program& p) { return windowOf<frmRCkai>(p); }

frmRCkai::frmRCkai(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmRCkai"));
  setWindowTitle(kRckaiCaption);
  setFixedSize(twipsToPx(6510), twipsToPx(5715));

  for (const auto& [l, t, wd, h] : {std::array{0, 0, 6375, 1695}, std::array{0, 1800, 6375, 975}}) {
    auto* shape = new QFrame(this);
    shape->setFrameShape(QFrame::Box);
    placeTw(shape, l, t, wd, h);
  }
  // Each box is heard by the label beside it.
  QLabel* across = labelTw(this, QStringLiteral("横カテゴリ数"), 240, 120, 1095, 255);
  Text1 = boxTw(this, "Text1", 1440, 120, 975, 270);
  across->setBuddy(Text1);
  QLabel* down = labelTw(this, QStringLiteral("縦カテゴリ数"), 240, 480, 1095, 255);
  Text2 = boxTw(this, "Text2", 1440, 480, 975, 270);
  down->setBuddy(Text2);
  labelTw(this, QStringLiteral("χ二乗値="), 3360, 120, 855, 255);
  Label6 = labelTw(this, {}, 4320, 120, 1695, 255);
  labelTw(this, QStringLiteral("連関値(C)="), 2520, 360, 1695, 255);
  Label7 = labelTw(this, {}, 4320, 360, 1695, 255);
  const QString c1Tip = QStringLiteral("SQR(カイ自乗値/(N×(大きいほうのカテゴリ数-1))");
  labelTw(this, QStringLiteral("連関値(C1)="), 3360, 600, 975, 255, c1Tip);
  Label17 = labelTw(this, {}, 4320, 600, 1815, 255, c1Tip);
  labelTw(this, QStringLiteral("連関値(C2)="), 3360, 840, 975, 255, QStringLiteral("クラメールのV"));
  Label19 = labelTw(this, {}, 4320, 840, 1815, 255, QStringLiteral("クラメールのV"));
  labelTw(this, QStringLiteral("連関値(C3)="), 3360, 1080, 975, 255, QStringLiteral("チュプロフのT"));
  Label21 = labelTw(this, {}, 4320, 1080, 1815, 255, QStringLiteral("チュプロフのT"));
  labelTw(this, QStringLiteral("N="), 360, 960, 255, 255);
  Label24 = labelTw(this, {}, 720, 960, 975, 255);
  labelTw(this, QStringLiteral("df="), 240, 1320, 375, 255);
  Label15 = labelTw(this, {}, 720, 1320, 1095, 255);
  labelTw(this, QStringLiteral("p≒"), 1800, 1320, 495, 255);
  Label8 = labelTw(this, {}, 2400, 1320, 1335, 255);
  Label12 = labelTw(this, {}, 240, 2040, 3855, 255);
  Command1 = new QPushButton(QStringLiteral("ﾓﾝﾃｶﾙﾛｼﾐｭﾚｰｼｮﾝ"), this);
  placeTw(Command1, 4560, 2040, 1575, 375);
  Label13 = labelTw(this, {}, 120, 2400, 1215, 255);
  Label11 = labelTw(this, {}, 1440, 2400, 735, 255);
  labelTw(this, QStringLiteral("／"), 2280, 2400, 135, 255);
  Label25 = labelTw(this, {}, 2520, 2400, 735, 255);
  Text3 = boxTw(this, "Text3", 3360, 2400, 975, 270);
  Text3->setAccessibleName(QStringLiteral("ﾓﾝﾃｶﾙﾛｼﾐｭﾚｰｼｮﾝ回数"));
  labelTw(this, QStringLiteral("回"), 4440, 2520, 375, 255);
  Command2 = new QPushButton(QStringLiteral("終了(esc)"), this);
  placeTw(Command2, 4560, 2880, 1575, 375);
  QLabel* entry = labelTw(this, QStringLiteral("データ入力"), 360, 3000, 975, 255);
  Text4 = boxTw(this, "Text4", 1440, 3000, 735, 270);
  entry->setBuddy(Text4);
  Grid1 = new QTableWidget(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setAccessibleName(QStringLiteral("分割表"));
  placeTw(Grid1, 360, 3360, 6015, 2055);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->horizontalHeader()->setDefaultSectionSize(twipsToPx(735));
  // The grid takes no typing of its own: keyPressed sends the focus to Text4, whose text goes into
  // the current cell.
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the grid for the next control instead of moving from cell to cell.
  Grid1->setTabKeyNavigation(false);

  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Text4);
  setTabOrder(Text4, Command1);
  setTabOrder(Command1, Text3);
  setTabOrder(Text3, Command2);
  setTabOrder(Command2, Grid1);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);

  // true stands for the number of columns, false for the number of rows.
  connect(Text1, &QLineEdit::textChanged, this, [this] { resizeTable(true); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { resizeTable(false); });
  connect(Text4, &QLineEdit::textChanged, this, [this] { cellEdited(); });
  connect(Command1, &QPushButton::clicked, this, [this] { simulate(); });
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  // Row 0 is the title row, so a number typed after a double click lands in the title and not in
  // the data. The titles are rewritten when Text4 next gains the focus.
  connect(Grid1, &QTableWidget::cellDoubleClicked, this,
          [this](int, int c) { Grid1->setCurrentCell(0, c); });

  // No speech of its own: the helper only lets Enter press the focused
  // button and routes the window's keys.
  speaking_ = new SpeakingWindow(p, this);
  speaking_->cellKeys = false;
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyPressed(w, k); };
  speaking_->watchAll();
  Text4->installEventFilter(this);
  load();
}

frmRCkai::~frmRCkai() = default;

void frmRCkai::load() {
  // Unblocked, Text1 and Text2 would resize and recalculate a half-reset grid, and clearing Text4
  // would write into the current cell. Text3 has no handler and needs no blocker.
  const QSignalBlocker b1(Text1), b2(Text2), b4(Text4);
  Text1->setText(QStringLiteral("4"));
  Text2->setText(QStringLiteral("3"));
  Text3->setText(QStringLiteral("1000"));
  Text4->clear();
  for (QLabel* l : {Label6, Label7, Label17, Label19, Label21, Label24, Label15, Label8, Label12, Label11, Label25})
    l->clear();
  Label13->setText(QStringLiteral("0"));
  // The titles are ordinary cells and are removed as well, hence xTitle and yTitle below.
  Grid1->clearContents();
  // Must agree with the texts set above: 3 categories down and 4 across, each plus a title and a
  // total, make 5 rows and 6 columns.
  Grid1->setRowCount(5);
  Grid1->setColumnCount(6);
  Grid1->setCurrentCell(1, 1);
  xTitle();
  yTitle();
  Command1->setEnabled(!running_);
  unloaded_ = false;
}

void frmRCkai::showWindow() {
  if (unloaded_) load();
  show();
  bringForward(this);
}

bool frmRCkai::eventFilter(QObject* o, QEvent* e) {
  // The editor's focus brings back titles a typed cell overwrote.
  if (o == Text4 && e->type() == QEvent::FocusIn) {
    xTitle();
    yTitle();
  }
  return QWidget::eventFilter(o, e);
}

void frmRCkai::closeEvent(QCloseEvent* e) {
  // However the window goes, a run under way ends at its next table; the
  // object stays for the next opening.
  stopFlag = QStringLiteral("stop");
  unloaded_ = true;
  e->accept();
}

QString frmRCkai::cellText(int r, int c) const {
  // A cell that was never written has no item and reads as an empty text.
  const QTableWidgetItem* it = Grid1->item(r, c);
  return it ? it->text() : QString();
}

void frmRCkai::setCell(int r, int c, const QString& text) {
  // An existing item keeps its background; only a new one in row 0 or column 0 gets the button
  // colour. The grid takes ownership of new items through setItem.
  if (QTableWidgetItem* it = Grid1->item(r, c)) {
    it->setText(text);
    return;
  }
  auto* it = new QTableWidgetItem(text);
  if (r == 0 || c == 0) it->setBackground(palette().button());
  Grid1->setItem(r, c, it);
}

void frmRCkai::xTitle() {
  // Title and total are not categories: 6 columns give C = 4, numbers in columns 1..4 and the
  // total's title in column 5.
  const int C = Grid1->columnCount() - 2;
  for (int c = 1; c <= C; ++c) setCell(0, c, numText(static_cast<long long>(c)));
  if (C >= 0) setCell(0, C + 1, kTotal);
}

void frmRCkai::yTitle() {
  const int R = Grid1->rowCount() - 2;
  for (int r = 1; r <= R; ++r) setCell(r, 0, numText(static_cast<long long>(r)));
  if (R >= 0) setCell(R + 1, 0, kTotal);
}

void frmRCkai::resizeTable(bool across) {
  const double n = count(across ? Text1 : Text2);
  // A count of 0 or less, as may pass by while a number is being retyped, leaves the grid and its
  // data as they are.
  if (!(n > 0)) return;  // the grid cannot take it
  if (n > kMaxCategories) {
    // A slip of the keys must not make a grid of millions of cells.
    beep();
    return;
  }
  // The totals are derived: cleared before they would become data cells.
  const int R = Grid1->rowCount() - 2, C = Grid1->columnCount() - 2;
  // Going from 4 to 5 columns turns the old total column 5 into data, and its sums would otherwise
  // count as frequencies. This loop includes the corner cell. When the table shrinks, the data
  // column that becomes the total column is overwritten by cellSum.
  for (int c = 1; c <= C + 1; ++c) setCell(R + 1, c, {});
  for (int r = 1; r <= R; ++r) setCell(r, C + 1, {});
  if (across)
    Grid1->setColumnCount(static_cast<int>(n) + 2);
  else
    Grid1->setRowCount(static_cast<int>(n) + 2);
  // Column titles change only with the number of columns; this also replaces the old total's title
  // by a number when the table grows.
  if (across) xTitle();
  yTitle();
  // The totals were cleared above, so they have to be filled again for the new size.
  cellSum();
  nmchiphi();
}

std::vector<std::vector<double>> frmRCkai::observed() const {
  const int R = Grid1->rowCount() - 2, C = Grid1->columnCount() - 2;
  // Grid cell (1, 1) becomes t[0][0]; titles and totals stay out. The lower limit of 0 keeps a
  // grid with fewer than two rows or columns from giving a negative size.
  std::vector<std::vector<double>> t(static_cast<size_t>(std::max(R, 0)),
                                     std::vector<double>(static_cast<size_t>(std::max(C, 0))));
  for (int r = 1; r <= R; ++r)
    for (int c = 1; c <= C; ++c) t[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = Val(cellText(r, c));
  return t;
}

// Rebuilds all totals from the data cells, never from older totals. The rows 1 2 and 3 4 give
// column totals 4 and 6, row totals 3 and 7, and the grand total 10, which is added up from the
// row totals.
void frmRCkai::cellSum() {
  const auto t = observed();
  const int R = static_cast<int>(t.size()), C = Grid1->columnCount() - 2;
  double grand = 0;
  for (int c = 1; c <= C; ++c) {
    double s = 0;
    for (int r = 1; r <= R; ++r) s += t[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
    setCell(R + 1, c, numText(s));
  }
  for (int r = 1; r <= R; ++r) {
    double s = 0;
    for (double v : t[static_cast<size_t>(r - 1)]) s += v;
    setCell(r, C + 1, numText(s));
    grand += s;
  }
  setCell(R + 1, C + 1, numText(grand));
}

void frmRCkai::nmchiphi() {
  const NmStats s = nmChiStats(observed(), count(Text1), count(Text2));
  // chi can be present although ok is false: the chi-square is then still shown, and Label8 says
  // error in place of p.
  if (s.chi) Label6->setText(first10(*s.chi));
  if (!s.ok) {
    Label8->setText(QStringLiteral("error"));
    return;
  }
  Label7->setText(first10(s.c1));
  Label17->setText(first10(s.c1));
  Label19->setText(first10(s.v));
  Label21->setText(first10(s.t));
  Label24->setText(numText(s.n));
  Label15->setText(numText(s.df));
  Label8->setText(patterned(s.p, QStringLiteral("0.####################")));
}

// Runs at each change of Text4, so the totals and statistics follow every key.
void frmRCkai::cellEdited() {
  const int r = Grid1->currentRow(), c = Grid1->currentColumn();
  // Without a current cell the grid gives -1 for row and column, and there is nowhere to write.
  if (r < 0 || c < 0) return;
  // The cell gets the number read from the text, not the text itself: 12x is stored as 12.
  setCell(r, c, numText(Val(Text4->text())));
  cellSum();
  nmchiphi();
}

void frmRCkai::nextCell() {
  const int R = Grid1->rowCount() - 2, C = Grid1->columnCount() - 2;
  int r = std::max(Grid1->currentRow(), 0), c = Grid1->currentColumn() + 1;
  // Moves along the row, then to the start of the next, skipping the totals. With 3 rows and 4
  // columns (1, 4) leads to (2, 1), and (3, 4) back to (1, 1).
  if (c >= C + 1) {
    c = 1;
    r = r >= R ? 1 : r + 1;
  }
  // The cell must be moved before the text is set: setText runs cellEdited, which writes to the
  // current cell, and in the other order the next cell's value would overwrite the one just left.
  Grid1->setCurrentCell(r, c);
  Text4->setText(cellText(r, c));
  Text4->setFocus();
}

bool frmRCkai::keyPressed(QWidget* w, QKeyEvent* k) {
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (enter && w == Text1) {
    Text2->setFocus();
    return true;
  }
  if (enter && w == Text2) {
    Text4->setFocus();
    return true;
  }
  if (enter && w == Text4) {
    nextCell();
    return true;
  }
  if (w == Grid1) {
    // A modifier pressed alone leaves the focus in the grid; other keys, arrows included, move it
    // to the editor.
    switch (k->key()) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_Meta:
        return false;
      default:
        Text4->setFocus();
        return true;
    }
  }
  return false;
}

void frmRCkai::simulate() {
  if (running_) return;
  // 99 is the 97 categories allowed plus the title and the total.
  if (Grid1->rowCount() > 99 || Grid1->columnCount() > 99) {
    beep();
    p_.msgOK(QStringLiteral("カテゴリ数は97以下にしてください"), QStringLiteral("注意"));
    return;
  }
  Label13->setText(patterned(0, kRate));
  const int R = Grid1->rowCount() - 2, C = Grid1->columnCount() - 2;
  // The current cell is parked in the totals row. A number typed into Text4 from there lands on a
  // total, which cellSum writes again at once, so the data stay as they were.
  Grid1->setCurrentCell(R + 1, C);
  Uniform u = makeUniform();
  const double planned = std::nearbyint(Val(Text3->text()));
  if (!(planned >= 1)) {
    p_.msgOK(QStringLiteral("回数を指定してください"), QStringLiteral("注意"));
    Text3->setFocus();
    beep();
    return;
  }
  // Capped below 2^53, where whole numbers are still exact in a double, so that the cast holds.
  const auto n = static_cast<int64_t>(std::min(planned, 9e15));
  Label11->setText(QStringLiteral("0"));
  // The run tests the table as it stands: an empty row or column leaves
  // nothing to compare with.
  const NmStats s = nmChiStats(observed(), count(Text1), count(Text2));
  // Cells may hold fractions, but the simulation is given a whole number of units: a total of 99.6
  // is run as 100.
  const double units = std::nearbyint(s.n);
  // chi has to be tested here, since it is dereferenced just below; the upper limit keeps units
  // within 64 bits.
  if (!s.chi || !(units >= 1) || units > 9e15) {
    p_.msgOK(kRckaiRunError, QStringLiteral("エラー"));
    return;
  }
  const double x0 = *s.chi;
  // closeEvent leaves the flag set, and a new run would end at once if it were not cleared.
  stopFlag.clear();
  running_ = true;
  Command1->setEnabled(false);
  Label12->setText(QStringLiteral("X2値が") + first10(x0) + QStringLiteral("以上の出現率"));
  LabelPacer pacer;
  // atExceeding starts at 1 and not 0 because it is a divisor.
  int64_t lastExceeding = 0, atExceeding = 1;
  SimulationHooks hooks;
  hooks.before = untilStopped(p_, stopFlag);
  hooks.after = [&](int64_t k, int64_t h, bool over) {
    // Noted before the pacer is asked, so that no exceeding table is missed while the labels rest.
    // The running rate is taken at the last exceeding table: when table 40 is the third, 3 / 40
    // shows as 7.5%.
    if (over) atExceeding = k;
    if (!pacer.due()) return;
    if (h != lastExceeding) {
      lastExceeding = h;
      Label11->setText(numText(static_cast<long long>(h)));
      Label13->setText(patterned(static_cast<double>(h) / static_cast<double>(atExceeding), kRate));
    }
    Label25->setText(numText(static_cast<long long>(k)));
  };
  const SimulationEnd end = simulateNm(R, C, static_cast<int64_t>(units), x0, n, u, hooks);
  // Reset before the stop test, so that a stopped run can be followed by another.
  running_ = false;
  Command1->setEnabled(true);
  // A stop can come from closing the window, and the labels may since have been reset by load;
  // they are left alone.
  if (end.stopped) return;
  Label11->setText(numText(static_cast<long long>(end.exceeding)));
  Label25->setText(numText(static_cast<long long>(end.drawn)));
  // The final rate is over the n planned tables and not over the last exceeding one: 75 of 1000
  // gives 7.5%.
  Label13->setText(patterned(static_cast<double>(end.exceeding) / static_cast<double>(n), kRate));
}

}  // namespace vok
