/*
 * Shared base of the statistics windows: it fills a grid with the items, lets keypad or mouse mark
 * them as group 1 or 2, and runs an analysis supplied by the derived class. load() must fill the
 * grid before marks() means anything. run() then calls execute(), which brackets its work with
 * beginRun() and endRun(). While it works, running_ keeps a second start out and makes cancel()
 * leave the unloading to endRun(). Cancelling travels through p_.opMode, which the stop hook
 * compares with BREAK.
 */
#include "stats/StatsWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsFile.h"
#include "stats/frmOUTF.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Spoken when the grid gains focus and again after each row that speakRow() reads.
const QString kGuide = QStringLiteral(
    "上下矢印でｺｳﾓｸを移動して､ぐん１指定　ﾉ　場合　１、ぐん２指定の場合は　２　を、指定しない時は　もう一度　なにかﾉ　ｷｰを叩いてください");

}  // namespace

StatsWindow::StatsWindow(Program& p, const QString& name, const QString& caption) : QWidget(nullptr), p_(p) {
  setObjectName(name);
  setWindowTitle(caption);
  Grid1 = new QTableWidget(this);
  Grid1->setColumnCount(2);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setColumnWidth(0, 36);
  Grid1->setColumnWidth(1, 400);
  Label4 = new QLabel(this);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command3 = new QPushButton(QStringLiteral("出力ﾌｫﾙﾀﾞ指定"), this);
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { frmOUTF::showFor(p_); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, description()); };
  speaking_->focused = [this](QWidget* w) {
    if (w == Grid1) {
      if (gridSpeaks()) talkActive(p_, QStringLiteral("項目指定グリッドコントロール.") + kGuide);
    } else if (qobject_cast<QCheckBox*>(w)) {
      talkS(p_, this, kCheckBoxWord);
    } else if (qobject_cast<QPushButton*>(w)) {
      talkS(p_, this, kButtonWord);
    }
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (qobject_cast<QCheckBox*>(w)) talkS(p_, this, kCheckBoxWord);
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    // The derived window sees the key first, so it can take even Escape or Enter before the shared
    // handling below.
    if (keyPressed(w, k)) return true;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
      // Escape goes through the button's click, so it ends in cancel() just as the mouse does.
      Command2->click();
      return true;
    }
    if (!enter) return false;
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
      // setChecked emits toggled, so the handler connected in addCheckBox() speaks the new state.
      c->setChecked(!c->isChecked());
      return true;
    }
    // A focused button presses itself; elsewhere 実行 is the default.
    auto* b = qobject_cast<QPushButton*>(w);
    (b ? b : Command1)->click();
    return true;
  };
  // Keys reach the table itself but mouse presses reach its viewport, so eventFilter() has to
  // watch both.
  Grid1->installEventFilter(this);
  Grid1->viewport()->installEventFilter(this);
}

StatsWindow::~StatsWindow() = default;

void StatsWindow::watchControls() { speaking_->watchAll(); }

QString StatsWindow::description() const { return windowTitle(); }

QCheckBox* StatsWindow::addCheckBox(const QString& caption) {
  auto* c = new QCheckBox(caption, this);
  checks_.push_back(c);
  connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
    if (p_.talkLevel == 0) return;
    talkMain(p_, p_.talkMark[2] + (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + u'､' + c->text() +
                     kCheckBoxWord);
  });
  return c;
}

void StatsWindow::load() {
  loaded_ = true;
  // While busy_ is set, a key release does not make eventFilter() read the row.
  busy_ = true;
  const ItemLayout& L = p_.store.layout;
  Grid1->clearContents();
  // Item 0 has a row too: with itemCount 40 the rows are 0 to 40, 41 in all, and itemName needs as
  // many entries.
  Grid1->setRowCount(L.itemCount + 1);
  for (int i = 0; i <= L.itemCount; ++i) {
    Grid1->setItem(i, 0, new QTableWidgetItem(QString()));
    Grid1->setItem(i, 1,
                   new QTableWidgetItem(numText(static_cast<long long>(i)) + u':' + L.itemName[static_cast<size_t>(i)]));
  }
  Grid1->setCurrentCell(0, 0);
  Label4->setText(resultsFilePath(frmOUTF::folder(p_)));
  busy_ = false;
  // Runs last, so the derived window finds the rows in place and can already set marks on them.
  afterLoad();
}

// Only hides the window; the rows and their marks stay until the next load() rebuilds them.
void StatsWindow::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
  p_.dlgResult.clear();
}

void StatsWindow::showWindow() {
  show();
  bringForward(this);
}

QString StatsWindow::mark(int row) const {
  const QTableWidgetItem* it = Grid1->item(row, 0);
  return it ? it->text().trimmed() : QString();
}

void StatsWindow::setMark(int row, const QString& m) {
  if (QTableWidgetItem* it = Grid1->item(row, 0)) it->setText(m);
}

// The index is the item number, and text other than "1" or "2" counts as 0: rows "", "1", "2" give
// 0, 1, 2.
std::vector<int> StatsWindow::marks() const {
  std::vector<int> out(static_cast<size_t>(Grid1->rowCount()), 0);
  for (int i = 0; i < Grid1->rowCount(); ++i) {
    const QString m = mark(i);
    out[static_cast<size_t>(i)] = m == u"1" ? 1 : m == u"2" ? 2 : 0;
  }
  return out;
}

// 97 and 98 are the keypad's 1 and 2. A marked row is cleared whichever key arrives here, so
// turning a 1 into a 2 takes two presses: the first clears, the second marks.
void StatsWindow::markKey(int key) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  busy_ = true;
  Grid1->setCurrentCell(row, 0);
  busy_ = false;
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定解除"));
  } else if (key == 97) {
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("1 指定"));
  } else if (key == 98) {
    // A refusal leaves the row unmarked and says nothing here, because allowGroupTwo() gives the
    // reason itself.
    if (!allowGroupTwo()) return;
    setMark(row, QStringLiteral("2"));
    talkS(p_, this, QStringLiteral("2　指定"));
  }
}

// Works like markKey(): a click on a marked row clears it. On an unmarked row the left button
// gives 1 and another button 2, or 1 again where the window has no second group.
void StatsWindow::markClick(bool left) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  Grid1->setCurrentCell(row, 0);
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定解除"));
  } else if (left || !marksGroupTwo()) {
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("１　指定"));
  } else if (allowGroupTwo()) {
    setMark(row, QStringLiteral("2"));
    talkS(p_, this, QStringLiteral("２　指定"));
  }
}

void StatsWindow::speakRow() {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  const QString m = mark(row);
  const QString s = m == u"1"   ? QStringLiteral("１　指定ずみ")
                    : m == u"2" ? QStringLiteral("2　指定ずみ")
                                : QStringLiteral("指定ﾅｼ");
  const QTableWidgetItem* it = Grid1->item(row, 1);
  talkActive(p_, (it ? it->text() : QString()) + s + QStringLiteral("。") + kGuide + QStringLiteral("､") +
                     QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"));
}

bool StatsWindow::eventFilter(QObject* o, QEvent* e) {
  if (o == Grid1->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    const int row = Grid1->rowAt(static_cast<int>(m->position().y()));
    // rowAt gives -1 below the last row; such a press goes on to the grid and marks nothing.
    if (row < 0) return false;
    Grid1->setCurrentCell(row, 0);
    markClick(m->button() == Qt::LeftButton);
    // The press is consumed, so the table does not select by itself; that is why the row was made
    // current by hand above.
    return true;
  }
  if (o != Grid1) return false;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // The arrows and the page keys move the grid's cell.
    if ((key >= 37 && key <= 40) || key == 33 || key == 34) return false;
    // Tab, Enter, Escape and Alt or Ctrl combinations pass through unmarked, which keeps focus
    // moves and shortcuts working from the grid.
    if (key == 9 || key == 13 || key == 27 || k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    markKey(key);
    markedBy_ = k->key();
    return true;
  }
  if (e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // The row reached by a move and the row just marked are spoken at the
    // key's release; the page keys leave the reading to the next move.
    const bool marked = k->key() == markedBy_;
    // Cleared only at the real release, since a held key also sends auto-repeat releases; marked
    // was read before this for the same reason.
    if (!k->isAutoRepeat()) markedBy_ = 0;
    if (!busy_ && !k->isAutoRepeat() && ((key >= 35 && key <= 40) || marked)) speakRow();
  }
  return false;
}

void StatsWindow::run() {
  // The run's hooks process events, so 実行 can be clicked again in the middle of a run; that click
  // is dropped here.
  if (running_) return;
  execute();
}

void StatsWindow::cancel() {
  // Set before the running_ test, because a run under way learns of the cancel only through this
  // value.
  p_.opMode = OpMode::BREAK;
  if (running_) return;  // the run ends at its next step and unloads
  unload();
  frmOUTF::unloadIfLoaded(p_);
}

QString StatsWindow::resultsFolder() const { return frmOUTF::folder(p_); }
bool StatsWindow::freshResults() const { return frmOUTF::fresh(p_); }

void StatsWindow::enableViewer(bool on) {
  for (QPushButton* b : {viewer_->Command1, viewer_->Command2, viewer_->Command3, viewer_->Command4}) b->setEnabled(on);
}

// Each beginRun() needs its endRun(), or running_ stays true and run() ignores later starts. The
// hooks capture this window, so they must not outlive it.
AnalysisHooks StatsWindow::beginRun(const QString& viewerCaption) {
  running_ = true;
  viewer_ = frmHelp::instance(p_);
  viewer_->setWindowTitle(viewerCaption);
  enableViewer(false);
  viewer_->showModeless();
  AnalysisHooks hooks;
  hooks.progress = [this](const QString& text) {
    // Events are handled before the text is shown, so a waiting ｷｬﾝｾﾙ click takes effect and the
    // next stop() call returns true.
    p_.processEvents();
    viewer_->setText(text);
    talkActive(p_, text);
  };
  hooks.tell = [this](const QString& shown, const QString& said) {
    viewer_->setText(shown);
    if (!said.isEmpty()) talkS(p_, this, said);
  };
  hooks.pump = [this] { p_.processEvents(); };
  hooks.stop = [this] { return p_.opMode == OpMode::BREAK; };
  return hooks;
}

void StatsWindow::endRun() {
  // viewer_ is a QPointer and turns null if the viewer was destroyed during the run.
  if (viewer_) enableViewer(true);
  running_ = false;
  // Done for finished and cancelled runs alike, as cancel() skips the unloading while a run is
  // under way.
  unload();
  frmOUTF::unloadIfLoaded(p_);
}

}  // namespace vok
