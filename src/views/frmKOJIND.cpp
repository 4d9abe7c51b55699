/*
 * Shows one record as a card: a table of item number, name and value, with a drawn pile in front
 * and bars behind. Buttons and the popup menu run the same member commands, which save or move in
 * the store, reload the record window where needed and redraw through p_.dispREC. drawCard() fills
 * the table, then drawCardFrame() compares the record with lastDrawnREC and may start a page turn,
 * a queue of steps that timer_ runs and paintEvent() draws. Typing belongs to the main window's
 * input box: the card echoes it in Txt, commits it before a move and hands the focus back.
 */
#include "views/frmKOJIND.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/DataToolsPort.h"
#include "editing/ClipFile.h"
#include "editing/EditingPort.h"
#include "editing/Paste.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "printing/PrintPort.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/frmAGENT.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RangeErase.h"
#include "store/RecordOps.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/FrmGR.h"
#include "views/GridLogic.h"
#include "views/ViewsPort.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

constexpr unsigned kBlack = 0x000000, kGrey = 0x808080, kSilver = 0xC0C0C0, kLightGrey = 0xE0E0E0;
// Indexed by level minus 1: the bar level next to the card is black, the farthest light grey.
constexpr std::array<unsigned, 4> kRestingShades{kBlack, kGrey, kSilver, kLightGrey};
constexpr int kPauseMs = 60;  // one pause of a page turn

// Colours are held as 0xBBGGRR, so the low byte is red: 0xC0C0FF gives red 255, green 192, blue
// 192.
QColor bgr(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QRect tw(int left, int top, int width, int height) {
  return {twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height)};
}

// One line with its end points in twips; paintEvent() converts them to pixels.
struct Seg {
  int x1, y1, x2, y2;
};
// The pile in front of the card: its top face and its thickness.
constexpr Seg kPileTop[] = {{960, 5520, 9840, 5520}, {9840, 5520, 11040, 6000}, {11040, 6000, 2160, 6000}, {960, 5520, 2160, 6000}};
constexpr Seg kPileThick[] = {{960, 5520, 960, 5760}, {960, 5760, 2160, 6240}, {2160, 6000, 2160, 6240},
                              {2160, 6240, 11040, 6240}, {11040, 6240, 11040, 6000}};
// The turning page, high, middle and low, hinged on the card's front edge.
constexpr Seg kPage[3][3] = {{{960, 5520, 2760, 1440}, {2760, 1440, 10680, 1440}, {10680, 1440, 9840, 5520}},
                             {{960, 5520, 3000, 3120}, {11520, 3120, 3000, 3120}, {11520, 3120, 9840, 5520}},
                             {{960, 5520, 3120, 4200}, {3120, 4200, 11520, 4200}, {11520, 4200, 9840, 5520}}};
// The bars behind the card, level 1 to 4 (left, top, width, height).
struct Bar {
  // The bar is painted when picture.barLevels is at least this number.
  int level;
  int l, t, w, h;
};
constexpr Bar kBars[] = {{1, 720, 240, 255, 4695}, {1, 960, 240, 6615, 135}, {1, 7800, 600, 1455, 135},
                         {2, 480, 120, 255, 4695}, {2, 720, 120, 6495, 135}, {2, 7800, 480, 1215, 135},
                         {3, 240, 0, 255, 4695},   {3, 480, 0, 6375, 135},   {3, 7800, 360, 975, 135},
                         {4, 0, 0, 255, 4575}};

}  // namespace

frmKOJIND* frmKOJIND::instance(Program& p) {
  return windowOf<frmKOJIND>(p);
}

void frmKOJIND::showCardView(Program& p) {
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  if (sheet) sheet->hide();
  // Set before dispREC below, since the view to draw is chosen by dispMode.
  p.dispMode = 1;
  frmKOJIND* c = instance(p);
  // Rebuilt on every switch to the card: drawCard() does so just when the number of items differs,
  // which would miss a renamed item.
  c->setUp();
  if (sheet)
    c->move(sheet->pos());
  else if (QWidget* main = mainWindow(p))
    placeUnder(c, main);
  c->show();
  c->raise();
  p.dispREC(p.store.curItem);
  p.mainWindow->focusInputBox();
}

frmKOJIND::frmKOJIND(Program& p) : QWidget(nullptr), p_(p) {
  setWindowTitle(QStringLiteral("vokカルクカード形式表示"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 255));
  setPalette(pal);
  QFont bold(QStringLiteral("IPAGothic"));
  bold.setBold(true);
  bold.setPointSizeF(9.75);

  Grid1 = new QTableWidget(this);
  // Heard by this name as the focus reaches it, not by its first cell alone.
  Grid1->setAccessibleName(QStringLiteral("カード"));
  Grid1->setGeometry(tw(960, 720, 8895, 4815));
  Grid1->setFont(bold);
  Grid1->setColumnCount(3);
  Grid1->verticalHeader()->hide();
  // The table is for display; values are typed in the main window's input box.
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Mouse events arrive at the viewport and key events at the table itself, so both need the
  // filter.
  Grid1->viewport()->installEventFilter(this);
  Grid1->installEventFilter(this);
  QObject::connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int) {
    RecordStore& s = p_.store;
    // Table rows count from 0 and items from 1, so the top row is item 1. Item 0 is the ID, which
    // has no row and is chosen by a click on Label2.
    s.curItem = row + 1;
    markIdItem(false);
    p_.dispItemInfo(s.curREC, s.curItem, QString());
    p_.setTitle();
  });

  Label1 = new QLabel(this);
  Label1->setGeometry(tw(960, 360, 6855, 375));
  Label1->setFont(bold);
  Label1->setAutoFillBackground(true);
  Label2 = new QLabel(this);
  Label2->setGeometry(tw(4200, 360, 3495, 255));
  Label2->setFont(bold);
  Label2->setStyleSheet(QStringLiteral("background: rgb(192,255,255);"));
  Label2->installEventFilter(this);
  Txt = new QLineEdit(this);
  // Read-only and without focus, because it merely mirrors the text being typed elsewhere.
  Txt->setReadOnly(true);
  Txt->setFocusPolicy(Qt::NoFocus);
  Txt->setGeometry(tw(9360, 2160, 990, 285));
  Txt->hide();

  // One row per button: where to keep the pointer, the caption, the tip and the method a click
  // runs.
  struct Button {
    QPushButton** b;
    const char* caption;
    const char* tip;
    void (frmKOJIND::*run)();
  };
  const Button buttons[] = {
      {&Command9, "末尾新規", "既存最終記録の後ろの新規記録を表示します。ﾃﾞｰﾀを入力すると新規記録が作成されます。ｃｔｒｌ+PageDownでも可。", &frmKOJIND::newRecord},
      {&Command8, "末尾へ", "既存最終記録を表示。ctrl+↓でも可。", &frmKOJIND::lastRecord},
      {&Command6, "後へ", "次記録を表示。↓ｷｰでも可。", &frmKOJIND::nextRecord},
      {&Command5, "前へ", "前記録を表示。↑ｷｰでも可。", &frmKOJIND::prevRecord},
      {&Command7, "先頭へ", "先頭記録を表示。ctrl+↑でも可。", &frmKOJIND::firstRecord},
      {&Command1, "表示", "表示法を変更します。項目×記録の集計表ﾀｲﾌﾟの表示になります。", &frmKOJIND::toGrid},
      {&Command3, "文字大↑", "表示ﾌｫﾝﾄが大きくなります。", &frmKOJIND::fontLarger},
      {&Command4, "↓文字小", "表示ﾌｫﾝﾄが小さくなります。", &frmKOJIND::fontSmaller},
      {&Command2, "印刷", "現在表示されている記録をﾌﾟﾘﾝﾄｱｳﾄします。複数記録の印刷はﾒﾆｭｰの｢ﾌｧｲﾙ｣「印刷」を実行してください。", &frmKOJIND::printRecord}};
  int top = 720;
  for (const Button& b : buttons) {
    *b.b = new QPushButton(QString::fromUtf8(b.caption), this);
    (*b.b)->setToolTip(QString::fromUtf8(b.tip));
    (*b.b)->setGeometry(tw(11400, top, 1100, 375));
    // Buttons stand 420 twips apart and are 375 high: tops at 720, 1140, 1560 and so on.
    top += 420;
    // The pointer is copied out, since the table is local to the constructor and gone by the time
    // a button is clicked.
    auto run = b.run;
    QObject::connect(*b.b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
  }

  mnuPOP = new QMenu(QStringLiteral("ポップアップメニュー"), this);
  // Menu entries in display order. The name "-" makes a separator; the paste commands have no
  // method here and are connected by name in the loop.
  struct Entry {
    const char* name;
    const char* caption;
    void (frmKOJIND::*run)();
    bool visible;
  };
  const Entry entries[] = {{"mnuNREC", "次記録", &frmKOJIND::nextRecord, false},
                           {"mnuPREC", "前記録", &frmKOJIND::prevRecord, false},
                           {"mnuNewREC", "新規追加記録へ", &frmKOJIND::newRecord, true},
                           {"mnulastRec", "最終記録へ", &frmKOJIND::lastRecord, true},
                           {"mnuTOP", "先頭記録へ", &frmKOJIND::firstRecord, true},
                           {"mnuSRCH", "記録ｼﾞｬﾝﾌﾟ", &frmKOJIND::jump, true},
                           {"-", "", nullptr, true},
                           {"mnusch", "検索", &frmKOJIND::search, true},
                           {"-", "", nullptr, true},
                           {"mnuEXT", "ﾃﾞｰﾀ消去", &frmKOJIND::eraseCells, true},
                           {"mnuKILL", "記録削除", &frmKOJIND::deleteRecord, true},
                           {"mnuINS", "記録挿入", &frmKOJIND::insertRecord, true},
                           {"-", "", nullptr, true},
                           {"mnuClip", "ｸﾘｯﾌﾟﾌｧｲﾙ作成", &frmKOJIND::makeClip, true},
                           {"mnuDECLIP", "ｸﾘｯﾌﾟﾌｧｲﾙ貼り付け", nullptr, true},
                           {"mnuINSCl", "記録挿入ｸﾘｯﾌﾟﾌｧｲﾙ貼り付け", nullptr, true},
                           {"mnuTORI", "ｸﾘｯﾌﾟ操作取り消し", nullptr, true},
                           {"-", "", nullptr, true},
                           {"mnuCC", "ｸﾘｯﾌﾟﾌｧｲﾙをｸﾘｯﾌﾟボードにｺﾋﾟｰ", &frmKOJIND::clipToClipboard, true},
                           {"-", "", nullptr, true},
                           {"mnuPRINT", "ﾌﾟﾘﾝﾄ", &frmKOJIND::printRecord, true},
                           {"-", "", nullptr, true},
                           {"mnuBIG", "文字大", &frmKOJIND::fontLarger, true},
                           {"mnuSMALL", "文字小", &frmKOJIND::fontSmaller, true},
                           {"-", "", nullptr, true},
                           {"mnuSHEET", "ﾃﾞﾌｫﾙﾄ表示", &frmKOJIND::toSheet, true},
                           {"mnuGRID", "表示ｸﾞﾘｯﾄﾞ", &frmKOJIND::toGrid, false},
                           {"mnuMIN", "表示最小化", nullptr, false}};
  for (const Entry& e : entries) {
    if (QLatin1String(e.name) == QLatin1String("-")) {
      mnuPOP->addSeparator();
      continue;
    }
    QAction* a = mnuPOP->addAction(QString::fromUtf8(e.caption));
    // preparePopup() finds the actions by this object name, so a renamed entry must be renamed
    // there too.
    a->setObjectName(QString::fromLatin1(e.name));
    a->setVisible(e.visible);
    auto run = e.run;
    if (run)
      QObject::connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    else if (QLatin1String(e.name) == QLatin1String("mnuDECLIP"))
      QObject::connect(a, &QAction::triggered, this, [this] { pasteOver(p_); });
    else if (QLatin1String(e.name) == QLatin1String("mnuINSCl"))
      QObject::connect(a, &QAction::triggered, this, [this] { pasteIns(p_); });
    else if (QLatin1String(e.name) == QLatin1String("mnuTORI"))
      QObject::connect(a, &QAction::triggered, this, [this] { undoPaste(p_); });
  }

  timer_ = new QTimer(this);
  // One queued step of a page turn runs per timeout.
  timer_->setInterval(kPauseMs);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { runStep(); });
  shades = kRestingShades;

  auto* speaking = new SpeakingWindow(p, this);
  speaking->describeWindow = [this] {
    talkActive(p_, windowTitle() + p_.talkKuten +
                       QStringLiteral("ﾃﾞｰﾀ入力ボックスの下に一記録の内容をｶｰﾄﾞ形式で表示した、表示ウインドウにﾌｫｰｶｽがあります。"
                                      "ﾃﾞｰﾀ入力ﾎﾞﾀﾝをｵｽﾄとﾃﾞｰﾀ入力ﾌｫｰﾑにﾌｫｰｶｽが戻ります。"));
  };
  speaking->describeControl = [this](QWidget* w) {
    if (w == Command1 || w == Command2) talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  };
  speaking->watchAll();
  resize(twipsToPx(12700), twipsToPx(6500));
}

frmKOJIND::~frmKOJIND() {
  forgetWindow(p_, this);
}

// ---- the card's content ----------------------------------------------------------

void frmKOJIND::setUp() {
  const RecordStore& s = p_.store;
  const ItemLayout& L = s.layout;
  setWindowTitle(QStringLiteral("記録") + numText(static_cast<long long>(s.curREC)));
  Label1->setText(QStringLiteral("ID:") + trimHalfBlanks(getItemC(p_, 0)));
  // clear() removes the header texts along with the cells, so both are set again below. The value
  // cells are left empty for drawCard() to fill.
  Grid1->clear();
  Grid1->setRowCount(L.itemCount);
  Grid1->setColumnWidth(0, twipsToPx(6 * p_.charW));
  Grid1->setColumnWidth(1, twipsToPx(20 * p_.charW));
  Grid1->setColumnWidth(2, twipsToPx(40 * p_.charW));
  Grid1->setHorizontalHeaderLabels({QString(), QStringLiteral("項目名"), QStringLiteral("  データ")});
  for (int i = 1; i <= L.itemCount; ++i) {
    Grid1->setItem(i - 1, 0, new QTableWidgetItem(numText(static_cast<long long>(i))));
    // itemName is indexed by item number, 1 for the first row.
    Grid1->setItem(i - 1, 1, new QTableWidgetItem(L.itemName[static_cast<size_t>(i)]));
    Grid1->setItem(i - 1, 2, new QTableWidgetItem);
  }
}

// Dark blue shows that the ID, item 0, is the current item; grey that a table row is.
void frmKOJIND::markIdItem(bool on) {
  if (on) {
    Label1->setStyleSheet(QStringLiteral("background: rgb(0,0,128); color: white; border: 1px solid black;"));
  } else {
    Label1->setStyleSheet(QStringLiteral("background: rgb(192,192,192); color: black; border: none;"));
  }
}

void frmKOJIND::drawCard() {
  RecordStore& s = p_.store;
  const ItemLayout& L = s.layout;
  placeCursor(p_, s.curREC, RecordRule::AtLeastFirst);
  // A redisplay ends a running page turn first: turns never nest.
  finishTurn();
  // With an unchanged item count the rows stay and just the value texts are replaced.
  if (Grid1->rowCount() != L.itemCount) setUp();
  if (s.curItem != 0) {
    markIdItem(false);
    Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  } else {
    markIdItem(true);
    Grid1->clearSelection();
  }
  setWindowTitle(cardCaption(s.curREC));
  // Every redraw sets 55 characters, over the 40 given by setUp() and over a width dragged by the
  // user.
  Grid1->setColumnWidth(2, twipsToPx(55 * p_.charW));
  for (int i = 1; i <= L.itemCount; ++i) {
    QTableWidgetItem* it = Grid1->item(i - 1, 2);
    if (!it) Grid1->setItem(i - 1, 2, it = new QTableWidgetItem);
    it->setText(trimHalfBlanks(getItemC(p_, i)));
  }
  Label1->setText(cardLabel(p_));
  Label2->setText(trimHalfBlanks(getItemC(p_, 0)));
  // Item 0 has no row to select, and an item number beyond the layout is passed over.
  if (s.curItem != 0 && s.curItem <= L.itemCount) {
    Grid1->setCurrentCell(s.curItem - 1, 2, QItemSelectionModel::ClearAndSelect);
    QScrollBar* v = Grid1->verticalScrollBar();
    // cardTopRow() counts rows from 1 while the scroll bar, scrolling by item, counts from 0: a
    // bar value of 4 goes in as row 5, and a result of 5 goes back as 4.
    const int top = cardTopRow(s.curItem, v->value() + 1, L.itemCount);
    v->setValue(std::clamp(top - 1, v->minimum(), v->maximum()));
  }
  drawCardFrame();
}

void frmKOJIND::echoEntry(const QString& text) {
  Txt->setText(text);
  // A blank or emptied input box takes the echo away, so the stored value beneath is visible
  // again.
  if (text.trimmed().isEmpty()) {
    Txt->hide();
    return;
  }
  cardEditBox(p_.store.curItem);
}

// Lays the echo box over the place being typed into. item decides between table and ID label, but
// the row is worked out from the store's curItem, so callers pass that same value. The box is
// shown whatever its text; a caller with empty text has to hide it.
void frmKOJIND::cardEditBox(int item) {
  const RecordStore& s = p_.store;
  QFont f = Txt->font();
  f.setPointSizeF(Grid1->font().pointSizeF());
  Txt->show();
  if (item != 0) {
    Txt->setFont(f);
    // The rows from the top visible one down to the current item, and the
    // header row above them.
    const int top = Grid1->verticalScrollBar()->value();
    int y = Grid1->horizontalHeader()->height();
    // With row index 2 on top and item 5 current, the heights of rows 2 and 3 are added to the
    // header's, which is where row index 4 begins.
    for (int r = top; r < s.curItem - 1; ++r) y += Grid1->rowHeight(r);
    // An item scrolled away above the visible rows puts the box at the table's top edge.
    if (s.curItem - 1 < top) y = 0;
    const int x = Grid1->columnWidth(0) + Grid1->columnWidth(1);
    const int h = s.curItem >= 1 ? Grid1->rowHeight(s.curItem - 1) : Grid1->horizontalHeader()->height();
    // The mean width of the ten digits, rounded to whole pixels. At 8 pixels a text of five
    // characters gets a box 40 wide.
    const int digitW = static_cast<int>(std::nearbyint(QFontMetrics(f).horizontalAdvance(QStringLiteral("0123456789")) / 10.0));
    Txt->setGeometry(Grid1->x() + x + 1, Grid1->y() + y, digitW * static_cast<int>(Txt->text().size()), h);
    Txt->raise();
    return;
  }
  f.setPointSizeF(Label1->font().pointSizeF());
  Txt->setFont(f);
  // The ID has no table cell, so the box lies over Label2, its width counted in sheet characters
  // and its height kept at 1 or more.
  Txt->setGeometry(Label2->x(), Label2->y(), twipsToPx(p_.charW) * static_cast<int>(Txt->text().size()),
                   std::max(1, Label2->height() - 1));
  Txt->raise();
}

// ---- the picture ---------------------------------------------------------------

void frmKOJIND::drawCardFrame() {
  // lastDrawnREC is the record the last page turn led to; cardPicture() sets it against the
  // current one to choose the direction.
  const CardPicture c = cardPicture(p_.store.recordCount(), p_.store.curREC, lastDrawnREC);
  picture = c;
  update();
  if (c.turn == PageTurn::None) return;
  // Recorded before the turn runs, so a redraw in the middle of it compares with the new record
  // and does not take the old one as its start.
  lastDrawnREC = p_.store.curREC;
  turnCardPage(c.turn);
}

void frmKOJIND::setContentVisible(bool on) {
  Grid1->setVisible(on);
  Label1->setVisible(on);
  Label2->setVisible(on);
}

// Hides the card's content, shows the first page position at once and queues the rest. Both
// directions queue seven steps, so at 60 ms each a turn takes about 420 ms. The last step of
// either queue must leave the content visible, pagePos at 0 and the shades at rest, because
// finishTurn() relies on it.
void frmKOJIND::turnCardPage(PageTurn dir) {
  steps_.clear();
  setContentVisible(false);
  auto page = [this](int pos) {
    return [this, pos] {
      pagePos = pos;
      update();
    };
  };
  if (dir == PageTurn::Forwards) {
    // Forwards the page goes from high through middle to low, positions 1, 2, 3.
    page(1)();
    steps_.push_back(page(2));
    steps_.push_back(page(3));
    // k is captured by value, so each queued step keeps its own number.
    for (int k = 1; k <= 4; ++k) steps_.push_back([this, k] { waveStep(k, false); });
    steps_.push_back([this] {
      Grid1->show();
      Label1->show();
      Label2->show();
      pagePos = 0;
      resetCardShades();
    });
  } else {
    // Backwards the page rises from low to high, and the table is back before the wave starts; the
    // two labels return at its end.
    page(3)();
    steps_.push_back(page(2));
    steps_.push_back([this] {
      pagePos = 1;
      Grid1->show();
      update();
    });
    for (int k = 1; k <= 4; ++k) steps_.push_back([this, k] { waveStep(k, true); });
    steps_.push_back([this] {
      Label1->show();
      Label2->show();
      pagePos = 0;
      resetCardShades();
    });
  }
  timer_->start();
}

void frmKOJIND::waveStep(int step, bool outwards) {
  // Each level takes the shade of the level in front of it; the front one
  // flashes silver.
  static constexpr unsigned kOut[4] = {kSilver, kBlack, kGrey, kSilver};
  static constexpr unsigned kIn[4] = {kSilver, kGrey, kBlack, kSilver};
  // Steps 1 to 4 touch levels 1 to 4 when going outwards and levels 4 to 1 when coming inwards.
  // Outwards, step 2 paints level 2 black, the resting shade of level 1; inwards, step 2 paints
  // level 3 grey, the resting shade of level 2.
  const int level = outwards ? step : 5 - step;
  shades[static_cast<size_t>(level - 1)] = outwards ? kOut[step - 1] : kIn[step - 1];
  update();
}

void frmKOJIND::resetCardShades() {
  shades = kRestingShades;
  update();
}

void frmKOJIND::runStep() {
  if (steps_.empty()) {
    timer_->stop();
    return;
  }
  auto step = steps_.front();
  // The step leaves the queue before it runs, so the test after it counts just the steps still to
  // come and the timer stops right after the last one.
  steps_.erase(steps_.begin());
  step();
  if (steps_.empty()) timer_->stop();
}

void frmKOJIND::finishTurn() {
  while (!steps_.empty()) runStep();
  // The remaining steps have run without their pauses, and the last of them put the card back in
  // its resting state.
  timer_->stop();
}

void frmKOJIND::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  QPainter g(this);
  for (const Bar& b : kBars) {
    // Fewer levels make the stack behind the card look thinner.
    if (b.level > picture.barLevels) continue;
    g.fillRect(tw(b.l, b.t, b.w, b.h), bgr(shades[static_cast<size_t>(b.level - 1)]));
  }
  g.setPen(Qt::black);
  auto line = [&g](const Seg& s) {
    g.drawLine(twipsToPx(s.x1), twipsToPx(s.y1), twipsToPx(s.x2), twipsToPx(s.y2));
  };
  if (picture.pileTop)
    for (const Seg& s : kPileTop) line(s);
  if (picture.pileThick)
    for (const Seg& s : kPileThick) line(s);
  // pagePos 0 means that no page is turning; 1 to 3 select the high, middle and low position.
  if (pagePos >= 1 && pagePos <= 3)
    for (const Seg& s : kPage[pagePos - 1]) line(s);
}

// ---- moves -----------------------------------------------------------------------

QString frmKOJIND::boxText() const {
  return p_.mainWindow->inputBoxText();
}

// Puts the typed text into the current item and empties the input box. Blank input changes nothing
// and gives false, so a value cannot be blanked this way. Writing the record is left to the
// caller's saveREC().
bool frmKOJIND::commitTyped() {
  if (boxText().trimmed().isEmpty()) return false;
  setItemFromEdit(p_, boxText());
  p_.clearInputBox(false);
  return true;
}

void frmKOJIND::nextRecord() {
  // enterBusy is raised for the whole move and lowered again before the focus goes back to the
  // input box.
  p_.enterBusy = 1;
  // Stepping saves here just when something was typed; the jumps to the first, last and new record
  // save in any case.
  if (commitTyped()) saveREC(p_);
  nextREC(p_, p_.store.curItem);
  p_.enterBusy = 0;
  p_.mainWindow->focusInputBox();
}

void frmKOJIND::prevRecord() {
  p_.enterBusy = 1;
  if (commitTyped()) saveREC(p_);
  prevREC(p_, p_.store.curItem);
  p_.enterBusy = 0;
  p_.mainWindow->focusInputBox();
}

// Common end of the jumps. The record window is loaded around the new cursor before dispREC draws
// from it, and enterBusy, raised by the caller, is lowered here; a new jump command must keep that
// pairing.
void frmKOJIND::afterJump() {
  RecordStore& s = p_.store;
  s.idAuto = 0;
  loadWIN(p_, s.curREC);
  p_.dispREC(s.curItem);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.enterBusy = 0;
  p_.mainWindow->focusInputBox();
}

void frmKOJIND::firstRecord() {
  p_.enterBusy = 1;
  commitTyped();
  // Saved while the cursor still stands on the record being left.
  saveREC(p_);
  placeCursor(p_, 1, RecordRule::Existing);
  afterJump();
}

void frmKOJIND::lastRecord() {
  RecordStore& s = p_.store;
  p_.enterBusy = 1;
  commitTyped();
  saveREC(p_);
  placeCursor(p_, s.recordCount(), RecordRule::Existing);
  afterJump();
}

void frmKOJIND::newRecord() {
  RecordStore& s = p_.store;
  p_.enterBusy = 1;
  commitTyped();
  saveREC(p_);
  // One past the last record is the blank new one: with 10 records the cursor goes to 11. The
  // WithNewRecord rule goes with this position, where the other jumps use Existing.
  placeCursor(p_, s.recordCount() + 1, RecordRule::WithNewRecord);
  afterJump();
}

void frmKOJIND::jump() {
  RecordStore& s = p_.store;
  const QString answer =
      p_.inputTin(QStringLiteral("第なん記録に飛びますか？（なお、＋－付きで数値を指定すると、今の記録からの相対指定になります"),
                  QStringLiteral("指定記録へ移動"), QString());
  const std::optional<int64_t> target = cardJumpTarget(answer, s.curREC, s.recordCount());
  // No target means the answer could not be used: a beep, the cursor stays, and the common ending
  // below redraws.
  if (!target) {
    beep();
  } else {
    // During a pending record move the jump picks the destination, so the record is not saved and
    // the window not reloaded here.
    const bool moving = p_.opMode == OpMode::moverecord;
    if (!moving) saveREC(p_);
    placeCursor(p_, *target, RecordRule::Existing);
    if (moving) {
      // The jump names where the pending record move goes; the move
      // window carries on.
      s.destREC = s.curREC;
      p_.editing->setMovePointText(QStringLiteral("移動記録：記録") + numText(static_cast<long long>(s.rangeFirstREC)) +
                              QStringLiteral("～") + numText(static_cast<long long>(s.rangeLastREC)) +
                              QStringLiteral(" を　記録") + numText(static_cast<long long>(s.curREC)) +
                              QStringLiteral("の前に"));
      rangeOp(p_);
      // Leaves before the common ending, whose opMode.clear() would end the pending move.
      return;
    }
    loadWIN(p_, s.curREC);
    s.idAuto = 0;
  }
  p_.opMode.clear();
  p_.dispREC(s.curItem);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.clearInputBox(true);
}

double frmKOJIND::fontSize() const { return Grid1->font().pointSizeF(); }

void frmKOJIND::fontLarger() { fontStepBy(true); }

void frmKOJIND::fontSmaller() { fontStepBy(false); }

void frmKOJIND::fontStepBy(bool larger) {
  const FontStep st = vok::fontStep(fontSize(), larger);
  if (st.refused) {
    beep();
    p_.mainWindow->focusInputBox();
    return;
  }
  // No refusal and no size means there is nothing to change.
  if (!st.size) return;
  QFont f = Grid1->font();
  f.setPointSizeF(*st.size);
  Grid1->setFont(f);
  // The row height and digit width depend on the font, so the echo box is laid out again.
  // cardEditBox() also shows it, hence the hiding on the next line when nothing is typed.
  cardEditBox(p_.store.curItem);
  if (Txt->text().trimmed().isEmpty()) Txt->hide();
}

void frmKOJIND::search() { p_.dataTools->showSearchFromView(); }

void frmKOJIND::printRecord() {
  // The columns as the card shows them, in sheet characters.
  const int charW = std::max(1, p_.charW);
  const int64_t rec = p_.store.curREC;
  p_.printing->printCard(rec, rec, pxToTwips(Grid1->columnWidth(1)) / charW,
                         pxToTwips(Grid1->columnWidth(2)) / charW);
  p_.mainWindow->focusInputBox();
}

void frmKOJIND::toGrid() {
  // The mode is set before the grid opens, so that drawing done through dispMode already goes to
  // it.
  p_.dispMode = 2;
  FrmGR::open(p_);
  hide();
  p_.mainWindow->focusInputBox();
}

void frmKOJIND::toSheet() {
  Program& p = p_;
  const RecordStore& s = p.store;
  p.dispMode = 0;
  frmSHEET* sheet = frmSHEET::instance(p);
  // Places the sheet's entry cell before the sheet appears. With a winSize of 20 and a rowH of 300
  // the second value is (10 - 1) * 300 + 240 = 2940. The width is that of the current item's
  // column.
  sheet->Picture2->setTwips(3 * p.charW + 3000, (s.winSize / 2 - 1) * p.rowH + 240,
                            s.layout.itemWidth[static_cast<size_t>(s.curItem)] * p.charW, p.rowH + 1);
  sheet->placeUnder(mainWindow(p));
  sheet->show();
  sheet->raise();
  p.refreshALL(1);
  p.mainWindow->focusInputBox();
}

// ---- record and clip file commands -------------------------------------------------

int frmKOJIND::firstSelectedItem() const {
  // -1 stands for nothing found yet. Selected rows 2 to 4 give item 3 here and item 5 in
  // lastSelectedItem(). Without a selection both fall back to the current item, and item 0, the
  // ID, counts as 1.
  int best = -1;
  for (const QModelIndex& i : Grid1->selectionModel()->selectedIndexes())
    best = best < 0 ? i.row() + 1 : std::min(best, i.row() + 1);
  return best < 0 ? std::max(1, p_.store.curItem) : best;
}

int frmKOJIND::lastSelectedItem() const {
  int best = -1;
  for (const QModelIndex& i : Grid1->selectionModel()->selectedIndexes()) best = std::max(best, i.row() + 1);
  return best < 0 ? std::max(1, p_.store.curItem) : best;
}

void frmKOJIND::clearRangeMarks() {
  RecordStore& s = p_.store;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p_.views->hideRangeMarks();
}

void frmKOJIND::eraseCells() {
  RecordStore& s = p_.store;
  if (refuseWhenBusy(p_)) return;
  // A read-only file is refused before the question.
  if (!checkWritable(p_, false)) return;
  // The store's range fields carry the block to the question and to eraseRange(). They are cleared
  // on both answers, so no range is left marked.
  s.rangeMode = 1;
  s.rangeFirstREC = s.rangeLastREC = s.curREC;
  s.rangeFirstItem = firstSelectedItem();
  s.rangeLastItem = lastSelectedItem();
  const int answer = p_.msgOKCAN(cardEraseQuestion(s.curREC, s.rangeFirstItem, s.rangeLastItem),
                                 QStringLiteral("指定範囲データ消去"));
  if (answer == 1) {
    // The current record is written before the erase and the window reloaded after it; otherwise
    // the window would still hold the old values.
    saveREC(p_);
    eraseRange(p_, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem);
    loadWIN(p_, s.curREC);
  }
  clearRangeMarks();
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  p_.clearInputBox(true);
}

void frmKOJIND::deleteRecord() {
  RecordStore& s = p_.store;
  if (refuseWhenBusy(p_)) return;
  // A cursor past the last record stands on the blank new one, which is not in the file yet, so
  // there is nothing to delete.
  if (s.curREC > s.recordCount()) {
    beep();
    return;
  }
  if (!checkWritable(p_)) return;
  p_.opMode = OpMode::killrecord;
  s.rangeFirstREC = s.rangeLastREC = s.curREC;
  if (p_.msgOKCAN(cardDeleteQuestion(s.curREC), QStringLiteral("指定範囲の記録の排除")) != 1) return;
  saveREC(p_);
  // The card slides away when killRECs() reports success: eight moves of 800 right and 400 up,
  // 6400 and 3200 twips in all.
  if (killRECs(p_, s.rangeFirstREC, s.rangeLastREC)) slide(8, 800, -400);
  s.idAuto = 0;
  // The cursor number stays, but another record may stand there now, so the window is loaded
  // again.
  loadWIN(p_, s.curREC);
  p_.dispREC(s.curItem);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.mainWindow->focusInputBox();
}

void frmKOJIND::insertRecord() {
  RecordStore& s = p_.store;
  if (refuseWhenBusy(p_)) return;
  if (s.curREC > s.recordCount()) {
    beep();
    return;
  }
  if (!checkWritable(p_)) return;
  p_.opMode = OpMode::insertrecord;
  s.rangeMode = 2;
  s.rangeFirstREC = s.rangeLastREC = s.curREC;
  // Typed text belongs to the record shown now, so it is stored and saved before the insertion
  // shifts the records.
  if (!boxText().trimmed().isEmpty()) setItemFromEdit(p_, boxText());
  saveREC(p_);
  int64_t count = 1;
  if (insRECs(p_, count)) {
    loadWIN(p_, s.curREC);
    p_.dispItemInfo(s.curREC, s.curItem, QString());
    // A blank card slides in; only the values are blanked, the names stay.
    for (int r = 0; r < Grid1->rowCount(); ++r)
      if (QTableWidgetItem* it = Grid1->item(r, 2)) it->setText(QString());
    const int left = Grid1->x();
    // The table starts to the right by its own width plus 1500 twips and then comes back 12 times
    // 800, which is 9600 twips.
    Grid1->move(left + Grid1->width() + twipsToPx(1500), Grid1->y());
    slide(12, -800, 0);
    // slide() ends where it started, which is off to the right here, so the table is put home
    // explicitly.
    Grid1->move(left, Grid1->y());
  }
  s.idAuto = 0;
  p_.opMode.clear();
  clearRangeMarks();
  p_.dispREC(s.curItem);
  p_.clearInputBox(true);
}

void frmKOJIND::slide(int times, int dx, int dy) {
  // The animation's steps, drawn at once: the positions come back after it.
  const QPoint g = Grid1->pos(), a = Label1->pos(), b = Label2->pos();
  for (int k = 0; k < times; ++k)
    for (QWidget* w : {static_cast<QWidget*>(Grid1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
      w->move(w->x() + twipsToPx(dx), w->y() + twipsToPx(dy));
  // Callers can rely on the three widgets standing where they were before the call.
  Grid1->move(g);
  Label1->move(a);
  Label2->move(b);
}

void frmKOJIND::makeClip() {
  RecordStore& s = p_.store;
  // The blank new record past the end has nothing to copy.
  if (s.curREC > s.recordCount()) {
    beep();
    return;
  }
  s.rangeMode = 1;
  s.rangeFirstREC = s.rangeLastREC = s.curREC;
  s.rangeFirstItem = firstSelectedItem();
  s.rangeLastItem = lastSelectedItem();
  // Saved first, so the clip file is made from the record's latest values.
  saveREC(p_);
  makeClipFile(p_);
}

void frmKOJIND::clipToClipboard() {
  QString text;
  // False means there is no clip file content to hand over, and a message says so.
  if (!cardClipText(p_, text)) {
    p_.msgOK(QStringLiteral("張り付けるべきｸﾘｯﾌﾟﾌｧｲﾙがありません"), QStringLiteral("クリップファイルなし"));
    return;
  }
  if (p_.talkOut == 1)
    agentSetText(p_, text);
  else
    copyToClipboard(p_, text);
}

void frmKOJIND::preparePopup() {
  const RecordStore& s = p_.store;
  // False on the blank new record, where going further, deleting and inserting have no record to
  // work on.
  const bool existing = s.curREC <= s.recordCount();
  auto enable = [this](const char* name, bool on) {
    // A name with no matching action is passed over silently.
    if (QAction* a = mnuPOP->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(on);
  };
  enable("mnuCC", p_.talkLevel == 0);
  for (const char* n : {"mnuNREC", "mnuNewREC", "mnuKILL", "mnuINS"}) enable(n, existing);
}

// ---- events ------------------------------------------------------------------------

bool frmKOJIND::eventFilter(QObject* o, QEvent* e) {
  if (o == Grid1 && e->type() == QEvent::FocusIn) markIdItem(false);
  if (o == Grid1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys are not handled in the table: the press moves the focus to the input box and is
    // swallowed, so that first character is not typed. Alt combinations and the key that describes
    // the window pass through.
    if (!(k->modifiers() & (Qt::AltModifier)) && !isWindowDescribeKey(k)) {
      p_.mainWindow->focusInputBox();
      return true;
    }
  }
  if (o == Grid1->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton) {
      preparePopup();
      mnuPOP->popup(m->globalPosition().toPoint());
    } else {
      // The filter runs before the table handles the release and emits cellClicked, so the change
      // of focus waits until that is over.
      QTimer::singleShot(0, this, [this] { p_.mainWindow->focusInputBox(); });
    }
  }
  if (o == Label2 && e->type() == QEvent::MouseButtonRelease) {
    RecordStore& s = p_.store;
    // A click on the ID text chooses item 0, and the row selection is cleared so that just one
    // place looks current.
    s.curItem = 0;
    Grid1->clearSelection();
    markIdItem(true);
    p_.dispItemInfo(s.curREC, s.curItem, QString());
    p_.setTitle();
    p_.mainWindow->focusInputBox();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vok
