/*
 * Steps the width of the current item up or down and ends by keeping or dropping the result.
 * openFor() loads the window on first use: the document windows are disabled, a width session is
 * opened and the mode is set. The steps work on the store's layout directly, and session_ is
 * handed to the calls that restore or commit the widths. commit() and discard() both finish
 * through unload(), which gives the document windows back. Keys and buttons lead to the same
 * methods, the keys by way of onKeyPress().
 */
#include "design/frmFLN.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/Talk.h"
#include "store/Widths.h"
#include "views/DocumentWindows.h"
#include "views/ViewsPort.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

void place(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

}  // namespace

frmFLN* frmFLN::instance(Program& p) {
  return windowOf<frmFLN>(p);
}

frmFLN::frmFLN(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmFLN"));
  setWindowTitle(QStringLiteral("項目幅の変更"));
  setFont(gothicFont(false));
  Command1 = new QPushButton(QStringLiteral("項目幅広げる(shift+ｽﾍﾟｰｽ)"), this);
  Command2 = new QPushButton(QStringLiteral("項目幅せばめる(ctrl+ｽﾍﾟｰｽ)"), this);
  Command3 = new QPushButton(QStringLiteral("現ﾌｧｲﾙ読込/最近の項目挿入操作時項目幅に戻す"), this);
  Command4 = new QPushButton(QStringLiteral("確定(CR)"), this);
  Command5 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Text1 = new QLineEdit(this);
  // No label shows beside the box: it is heard by what the window calls it.
  Text1->setAccessibleName(QStringLiteral("項目幅操作"));
  Command6 = new QPushButton(QStringLiteral("今の変更作業初期状態に戻す"), this);
  place(Command1, 120, 120, 2880, 420);
  place(Command2, 3120, 120, 2880, 420);
  place(Command3, 120, 660, 5880, 420);
  place(Command4, 120, 1200, 1800, 420);
  place(Command5, 2040, 1200, 1800, 420);
  place(Text1, 3960, 1200, 2040, 420);
  place(Command6, 120, 1740, 5880, 420);
  resize(twipsToPx(6240), twipsToPx(2340));
  // An auto-default button in a QDialog would answer Enter typed in the box; with that off,
  // onKeyPress() decides what Enter does.
  for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6}) b->setAutoDefault(false);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);
  setTabOrder(Command4, Command5);
  setTabOrder(Command5, Text1);
  setTabOrder(Text1, Command6);
  connect(Command1, &QPushButton::clicked, this, [this] { widen(); });
  connect(Command2, &QPushButton::clicked, this, [this] { narrow(); });
  connect(Command3, &QPushButton::clicked, this, [this] { revert(); });
  connect(Command4, &QPushButton::clicked, this, [this] { commit(); });
  connect(Command5, &QPushButton::clicked, this, [this] { discard(); });
  connect(Command6, &QPushButton::clicked, this, [this] { returnToOpening(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Command4, Command5, Text1, Command6})
    watch(w);
}

frmFLN::~frmFLN() {
  forgetWindow(p_, this);
}

void frmFLN::load() {
  enableDocumentWindows(p_, false);
  // The session has to be open before loaded_ is set, because the methods that use session_ rely
  // on that flag alone to know it is valid.
  session_ = openWidthSession(p_);
  p_.store.recClassSave = session_.openClass;
  p_.opMode = OpMode::chfln;
  loaded_ = true;
  setModal(false);
  show();
  bringForward(this);
}

void frmFLN::unload() {
  // A second call must do nothing, or it would clear a mode that something else had started since.
  // The widths are not touched here: the caller has already committed or restored them.
  if (!loaded_) return;
  loaded_ = false;
  speaking_->reset();
  hide();
  enableDocumentWindows(p_, true);
  p_.opMode.clear();
}

void frmFLN::openFor(const WidthWindowRequest& r) {
  // During a commit the window is hidden but still loaded, so a request arriving then would step
  // widths that are just being written out.
  if (committing_) {
    beep();
    return;
  }
  if (!loaded_) load();
  focusBox();
  if (r.step == WidthWindowRequest::Step::Widen) widen();
  else if (r.step == WidthWindowRequest::Step::Narrow) narrow();
}

void frmFLN::focusBox() {
  if (!isActiveWindow()) bringForward(this);
  Text1->setFocus(Qt::OtherFocusReason);
  // The box only gives the keys a place to land, so whatever got into it is dropped on each visit.
  Text1->clear();
}

void frmFLN::markColumn() {
  const RecordStore& s = p_.store;
  MarkRequest m;
  m.firstREC = s.winTop;
  // Both ends are inclusive: with winTop 5 and winSize 20 the marked records are 5 to 24.
  m.lastREC = s.winTop + s.winSize - 1;
  m.firstItem = m.lastItem = s.curItem;
  m.colour = 0xFFFF80;
  p_.views->showSelection(m);
}

void frmFLN::showStatus() { p_.dispItemInfo(p_.store.curREC, p_.store.curItem, QString()); }

void frmFLN::widen() {
  if (!loaded_) return;
  raise();
  focusBox();
  {
    // The redisplay says nothing: the new width is the step's one
    // announcement.
    SpeechOff quiet(p_);
    changeWidth(p_, p_.store.curItem);
    markColumn();
  }
  speakWidth();
  // A click on Command1 moves the focus to the button, and Shift+Space and Ctrl+Space are only
  // understood in the box, so the focus is brought back for the next step.
  focusBox();
}

void frmFLN::speakWidth() {
  talkActive(p_, QStringLiteral("Width") +
                     QString::number(p_.store.layout.itemWidth[static_cast<size_t>(p_.store.curItem)]));
}

void frmFLN::narrow() {
  if (!loaded_) return;
  // Tested before the step, so a width of 2 may still be narrowed while a width of 1 only beeps
  // and stays.
  if (p_.store.layout.itemWidth[static_cast<size_t>(p_.store.curItem)] < 2) {
    beep();
    focusBox();
    return;
  }
  {
    SpeechOff quiet(p_);
    applyWidth(p_, p_.store.curItem);
    markColumn();
    if (p_.dispMode == 2) p_.views->gridLayout();
  }
  speakWidth();
  focusBox();
}

void frmFLN::commit() {
  if (!loaded_ || committing_) return;
  // The views stay disabled until the file has its new shape: nothing typed
  // meanwhile can reach a record.
  committing_ = true;
  hide();
  const WidthEnd end = commitWidths(p_, session_);
  committing_ = false;
  // After a refusal loaded_ and session_ are as before, so the user can go on stepping or drop the
  // changes with Esc.
  if (end == WidthEnd::Refused) {
    show();
    focusBox();
    return;
  }
  // Unloading comes before the redisplay, so the views are enabled and the mode is cleared when
  // the record is drawn again. Endings other than Refused all pass here, but only Done is
  // announced.
  unload();
  p_.views->hideRangeMarks();
  p_.dispREC(p_.store.curItem);
  if (p_.dispMode == 2) p_.views->gridLayout();
  showStatus();
  if (end == WidthEnd::Done) talkMain(p_, QStringLiteral("書き換え終了"));
  p_.mainWindow->focusInputBox();
}

void frmFLN::discard() {
  if (!loaded_ || committing_) return;
  // The opening widths go back while the document windows are still disabled, so nobody can type
  // into a layout that is about to change.
  restoreOpeningWidths(p_, session_);
  unload();
  p_.views->hideRangeMarks();
  p_.dispREC(p_.store.curItem);
  if (p_.dispMode == 2) p_.views->gridLayout();
  showStatus();
  p_.mainWindow->focusInputBox();
}

// Restores the same widths as discard() but keeps the window loaded, so stepping can start afresh
// from there.
void frmFLN::returnToOpening() {
  if (!loaded_) return;
  restoreOpeningWidths(p_, session_);
  markColumn();
  p_.dispREC(p_.store.curItem);
  if (p_.dispMode == 2) p_.views->gridLayout();
  showStatus();
  focusBox();
}

void frmFLN::revert() {
  if (!loaded_) return;
  revertToReadWidths(p_, session_);
  // Taken from the session again after the call, as load() does, so that the store and session_
  // agree.
  p_.store.recClassSave = session_.openClass;
  markColumn();
  p_.dispREC(p_.store.curItem);
  showStatus();
  focusBox();
}

void frmFLN::reject() { discard(); }

QString frmFLN::activationText() const {
  const RecordStore& s = p_.store;
  const size_t k = static_cast<size_t>(s.curItem);
  // The name is trimmed first and then cut to ten characters, so leading blanks do not use up the
  // cut.
  return QStringLiteral("Width") + QString::number(s.layout.itemWidth[k]) + QStringLiteral("､項目幅操作テキストボックス。現在項目") +
         QString::number(s.curItem) + s.layout.itemName[k].trimmed().left(10) +
         QStringLiteral("の項目幅操作中です。ｺﾝﾄﾛｰﾙｽﾍﾟｰｽで現在の項目幅縮小、ｼﾌﾄｽﾍﾟｰｽで拡大、CRで確定、エスケープで元通りです。");
}

void frmFLN::onActivated() {
  speaking_->sayPlace([this] {
    // The text is built when the callback runs, so it gives the width of that moment.
    if (talkGuard(p_)) talkMain(p_, activationText());
  });
}

void frmFLN::onFocus(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmFLN::onDescribeKey(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmFLN::onWindowDescribe() { talkActive(p_, windowTitle()); }

bool frmFLN::onKeyPress(QWidget* w, QKeyEvent* e) {
  // Other flags are masked out, so Enter on the keypad, which carries a keypad flag, still counts
  // as plain Enter.
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int k = e->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (m != Qt::NoModifier) return false;
    if (auto* b = qobject_cast<QPushButton*>(w)) b->click();
    else commit();
    return true;
  }
  if (k == Qt::Key_Escape) {
    discard();
    return true;
  }
  // Enter and Esc above work from every watched control; the keys below belong to the box alone.
  if (w != Text1) return false;
  if (isDescribeKey(e)) {
    talkActive(p_, activationText());
    return true;
  }
  if (k == Qt::Key_Space && m == Qt::ShiftModifier) {
    widen();
    return true;
  }
  if (k == Qt::Key_Space && m == Qt::ControlModifier) {
    narrow();
    return true;
  }
  // Pressing the modifier is the first half of a step, so it must not reach the beep below.
  if (k == Qt::Key_Shift || k == Qt::Key_Control) {
    Text1->clear();
    return true;
  }
  // The window's own keys are left to the speaking window.
  if (m & Qt::AltModifier) return false;
  if (k == Qt::Key_A && m == (Qt::ShiftModifier | Qt::ControlModifier)) return false;
  if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
  // Any other key is refused and consumed, so ordinary typing never builds up in the box.
  beep();
  Text1->clear();
  return true;
}

}  // namespace vok
