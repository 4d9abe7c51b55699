/*
 * Lets the user choose, in a grid with one row per item, which items are to be typed into. open()
 * fills the grid from the store's entryItem, keys and clicks both end in mark(), which writes each
 * mark to the store at once, and ok() or cancel() hides the window, reports the setting to the
 * main window and gives the focus back to its input box. gridReady keeps the rows unspoken while
 * the window is being filled and introduced. loaded_ is true only between open() and unload(), and
 * the handlers that speak or close look at it first.
 */
#include "design/Form5.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kGridWord = QStringLiteral("記入項目指定グリッド");

}  // namespace

// With itemCount 4, marks on 1 and 3 and from 4, the items tried are 4, 0 and 1, and the result is
// 1. The start itself counts, so a marked from is returned unchanged.
int firstEntryItemFrom(const RecordStore& s, int from) {
  const int n = s.layout.itemCount;
  if (n < 0) return -1;
  // entryItem may be shorter than the layout; an item past its end counts as not marked.
  const auto marked = [&](int i) { return static_cast<size_t>(i) < s.entryItem.size() && s.entryItem[static_cast<size_t>(i)] == 1; };
  // A start outside 0..n begins at item 0.
  int i = from < 0 || from > n ? 0 : from;
  // k only counts the tries: n + 1 of them test each item once, so the search ends even when
  // nothing is marked.
  for (int k = 0; k <= n; ++k, i = i == n ? 0 : i + 1)
    if (marked(i)) return i;
  return -1;
}

Form5* Form5::instance(Program& p) { return windowOf<Form5>(p); }

Form5* Form5::existing(const Program& p) { return existingWindow<Form5>(p); }

Form5::Form5(Program& p) : SpeakingDialog(p) {
  setWindowTitle(QStringLiteral("記入項目の指定"));
  setModal(false);
  setStyleSheet(QStringLiteral("QDialog { background: #FFE0C0; }"));
  auto* g = new QGridLayout(this);
  Grid1 = new QTableWidget(this);
  Grid1->setColumnCount(3);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab has to leave the grid for the buttons instead of moving from cell to cell.
  Grid1->setTabKeyNavigation(false);
  QFont f = gothicFont(true);
  f.setBold(true);
  Grid1->setFont(f);
  Command1 = new QPushButton(QStringLiteral("ＯＫ"), this);
  Label1 = new QLabel(
      QStringLiteral("↑↓で項目を移動してＹ又はその他のキーをﾀｯﾁするか、ｸﾘｯｸする事で項目指定が出来ます。"
                     "その後OKﾎﾞﾀﾝを｡中止はescを｡以後､ｾﾙ記入が終われば自動的に､指定項目にｶｰｿﾙが移動します｡"),
      this);
  Label1->setWordWrap(true);
  Command2 = new QPushButton(QStringLiteral("キャンセル"), this);
  // An auto-default button of a QDialog is clicked by Enter pressed elsewhere in the window; here
  // that would close it while the user is still in the grid.
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  g->addWidget(Grid1, 0, 0, 3, 1);
  g->addWidget(Command1, 0, 1);
  g->addWidget(Label1, 1, 1);
  g->addWidget(Command2, 2, 1);
  QWidget::setTabOrder(Grid1, Command1);
  QWidget::setTabOrder(Command1, Command2);
  resize(560, 460);

  connect(Command1, &QPushButton::clicked, this, [this] { ok(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Grid1, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    // The row reached, said where the keyboard is then: nothing once the
    // window has gone (closed during the wait after a mark).
    if (gridReady == 1 && p_.talkLevel != 0 && row >= 0)
      speaking_->sayControl([this] {
        if (const int at = Grid1->currentRow(); at >= 0)
          talkMain(p_, p_.talkMark[2] + rowText(at) + QStringLiteral(" Yｷｰで指定、ｽﾍﾟｰｽｷｰで解除") + kGridWord);
      });
    // The highlight is set by hand to the one current cell, and never on the number column.
    Grid1->clearSelection();
    if (row >= 0 && col >= 1) Grid1->setRangeSelected(QTableWidgetSelectionRange(row, col, row, col), true);
  });
  // A click toggles the row's mark and stays on the row, unlike the keys, which move on. A click
  // on the last row puts the focus on Command1.
  connect(Grid1, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (gridReady == 0) gridReady = 1;
    Grid1->setCurrentCell(row, 1);
    // The old state is read before mark() changes the cell, since both the spoken word and the new
    // mark depend on it.
    const bool marked = Grid1->item(row, 1) && Grid1->item(row, 1)->text().trimmed() == QLatin1String("Y");
    if (p_.talkLevel != 0) talkMain(p_, p_.talkTouten + (marked ? QStringLiteral(" 指定解除") : QStringLiteral(" 指定")));
    mark(!marked, false);
    if (row == p_.store.layout.itemCount) Command1->setFocus();
  });
  for (QWidget* w : std::initializer_list<QWidget*>{Grid1, Command1, Command2}) {
    watch(w);
    w->installEventFilter(this);
  }
}

Form5::~Form5() { forgetWindow(p_, this); }

// The row number is also the index into entryItem and itemName. Only the mark is checked against
// its list's size, so row must be within 0..itemCount.
QString Form5::rowText(int row) const {
  const RecordStore& s = p_.store;
  const bool marked = static_cast<size_t>(row) < s.entryItem.size() && s.entryItem[static_cast<size_t>(row)] == 1;
  return QStringLiteral("項目") + numText(static_cast<long long>(row)) + s.layout.itemName[static_cast<size_t>(row)] +
         (marked ? QStringLiteral(" 指定") : QStringLiteral(" 指定なし"));
}

void Form5::open() {
  RecordStore& s = p_.store;
  // Must come before the grid is filled: setCurrentCell below raises currentCellChanged, which
  // would otherwise speak the first row over the introduction.
  gridReady = 0;
  loaded_ = true;
  speaking_->reset();
  Grid1->setColumnWidth(1, twipsToPx(2 * p_.charW));
  Grid1->setColumnWidth(2, twipsToPx(50 * p_.charW));
  Grid1->clearContents();
  // Items are numbered from 0 to itemCount inclusive, hence one row more than itemCount.
  Grid1->setRowCount(s.layout.itemCount + 1);
  for (int i = 0; i <= s.layout.itemCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    auto* number = new QTableWidgetItem(numText(static_cast<long long>(i)));
    number->setFlags(Qt::ItemIsEnabled);  // the fixed column
    Grid1->setItem(i, 0, number);
    Grid1->setItem(i, 1, new QTableWidgetItem(s.entryItem[k] == 1 ? QStringLiteral("Y") : QString()));
    Grid1->setItem(i, 2, new QTableWidgetItem(s.layout.itemName[k]));
  }
  Grid1->setCurrentCell(0, 1);
  show();
  bringForward(this);
  Grid1->setFocus();
  if (p_.talkLevel != 0) {
    talkMain(p_, p_.talkKuten +
                     QStringLiteral("書き込み項目を指定します｡じょうげ、矢印キ－で項目を移動して、何かのｷｰｦ叩くと指定または指定解除できます。ＯＫﾎﾞﾀﾝﾃﾞ、指定終わりです"));
    // From here on, row changes are spoken. With speech off, gridReady stays 0 until the first
    // key, click or loss of focus in the grid.
    gridReady = 1;
  }
}

// loaded_ is cleared before hide(), so that focus and activation events caused by hiding say
// nothing. A second call returns at once.
void Form5::unload() {
  if (!loaded_) return;
  loaded_ = false;
  hide();
  speaking_->reset();
}

void Form5::changeEvent(QEvent* e) {
  SpeakingDialog::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !loaded_ || p_.talkLevel == 0) return;
  if (talkGuard(p_))
    talkMain(p_, p_.talkMark[2] + QStringLiteral("記入項目の指定フォームが開かれました。特定の記入項目を指定します") +
                     p_.talkKuten + Label1->text());
}

// The mark of the current row set or taken away; moveOn: then down one row,
// or to "ＯＫ" from the last.
void Form5::mark(bool on, bool moveOn) {
  // The row is taken from the grid at this moment and not from the caller, so after a spoken wait
  // the mark goes to the row that is current then.
  const int row = Grid1->currentRow();
  if (row < 0) return;
  Grid1->setCurrentCell(row, 1);
  Grid1->item(row, 1)->setText(on ? QStringLiteral("Y") : QString());
  // Brings the number and mark columns back into view if the grid was scrolled sideways to the
  // long names.
  Grid1->horizontalScrollBar()->setValue(0);
  p_.store.entryItem[static_cast<size_t>(row)] = on ? 1 : 0;
  if (!moveOn) return;
  if (row != p_.store.layout.itemCount)
    Grid1->setCurrentCell(row + 1, 1);
  else
    Command1->setFocus();
}

// True ends the key's handling here, false leaves it to the grid. Arrow keys carry no printable
// text and so still move the cursor, while letters cannot start the grid's own search by typing.
bool Form5::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (w != Grid1) return false;
  if (isDescribeKey(e)) {
    const int row = Grid1->currentRow();
    if (p_.talkLevel != 0 && row >= 0)
      talkMain(p_, p_.talkMark[2] + rowText(row) + QStringLiteral(" Yｷｰで指定、ｽﾍﾟｰｽｷｰで解除"));
    return true;
  }
  if (gridReady == 0) gridReady = 1;
  // Full-width input is narrowed first, so Ｙ typed in a Japanese input mode marks as Y does.
  const QString c = toHankaku(e->text());
  if (c == QLatin1String("Y") || c == QLatin1String("y")) {
    if (p_.talkLevel != 0) {
      talkMain(p_, QStringLiteral(" 指定"));
      // The wait lets the word be heard before mark() moves to the next row, which is spoken in
      // its turn.
      waitSec(1);
    }
    mark(true, true);
    return true;
  }
  if (c == QLatin1String(" ")) {
    if (p_.talkLevel != 0) {
      talkMain(p_, QStringLiteral(" 指定解除"));
      waitSec(1.5);
    }
    mark(false, true);
    return true;
  }
  // Other characters do nothing; the grid's own keys move the cursor.
  return !e->text().isEmpty() && e->text().at(0).isPrint();
}

bool Form5::eventFilter(QObject* o, QEvent* e) {
  // Once the keyboard has left the grid, the introduction no longer holds back the rows. The event
  // itself still goes on to the base class.
  if (o == Grid1 && e->type() == QEvent::FocusOut && gridReady == 0) gridReady = 1;
  return SpeakingDialog::eventFilter(o, e);
}

void Form5::onFocus(QWidget* w) {
  if (!loaded_) return;
  if (w == Grid1) {
    talkS(p_, this, kGridWord);
  } else if (w == Command1) {
    if (p_.talkLevel != 0) talkMain(p_, p_.talkTouten + QStringLiteral("OKｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  } else if (w == Command2) {
    if (p_.talkLevel != 0) talkMain(p_, p_.talkTouten + QStringLiteral("キャンセルﾎﾞﾀﾝ"));
  }
}

// The grid is missing here because onKeyPress answers its describe key with the current row.
void Form5::onDescribeKey(QWidget* w) {
  if (w == Command1 || w == Command2) talkS(p_, this, kButtonWord);
}

void Form5::onWindowDescribe() {
  talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + Label1->text());
}

void Form5::ok() {
  if (!loaded_) return;
  unload();
  RecordStore& s = p_.store;
  // The search starts at the current item, so a marked one keeps the cursor. With curItem 2 and
  // marks on 1 and 4, the cursor goes to 4.
  const int item = firstEntryItemFrom(s, s.curItem);
  if (item >= 0) {
    s.curItem = item;
  } else {
    // Nothing is marked: curItem stays and allItemEntry is set, as cancel() does.
    beep();
    s.allItemEntry = 1;
  }
  p_.mainWindow->entrySettingChanged(EntrySetting::EntryItems);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  p_.mainWindow->focusInputBox();
}

// Marks made so far stay in entryItem; cancelling sets allItemEntry to 1 and does not move
// curItem.
void Form5::cancel() {
  if (!loaded_) return;
  unload();
  beep();
  p_.store.allItemEntry = 1;
  p_.mainWindow->entrySettingChanged(EntrySetting::EntryItems);
  p_.refreshALL(0);
  p_.mainWindow->focusInputBox();
}

void Form5::reject() { cancel(); }

}  // namespace vok
