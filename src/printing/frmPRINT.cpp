/*
 * Lets the user choose what a data list prints, then runs the printing. Each open() resets the
 * same set of controls, params() turns them into a DataListParams, and execute() hands that to
 * runDataList() and closes the window. cancel() can arrive while execute() is still inside the
 * run, so the two work through shared flags: cancel() clears loaded_, and execute() looks at it
 * again once the run returns. Keys and focus changes reach the window through the SpeakingWindow
 * callbacks set in the constructor.
 */
#include "printing/frmPRINT.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/DataToolsPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/DataFile.h"

namespace vok {

namespace {
const QString kPrintCaption = QStringLiteral("ﾃﾞｰﾀの印字");
}  // namespace

frmPRINT* frmPRINT::instance(Program& p) {
  return windowOf<frmPRINT>(p);
}

frmPRINT::frmPRINT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmPRINT"));
  setWindowTitle(kPrintCaption);
  auto label = [this](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto option = [this](const char* name, const QString& text, int y) {
    auto* o = new QRadioButton(text, this);
    o->setObjectName(QLatin1String(name));
    o->setGeometry(20, y, 200, 24);
    return o;
  };
  auto check = [this](const char* name, const QString& text, int y) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(240, y, 200, 24);
    return c;
  };
  auto button = [this](const char* name, const QString& text, int x) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, 150, 120, 30);
    return b;
  };
  Label1 = label(QStringLiteral("印字範囲"), 20, 10, 200);
  Option1 = option("Option1", QStringLiteral("指定範囲印字"), 34);
  Option2 = option("Option2", QStringLiteral("すべて印字"), 62);
  Option3 = option("Option3", QStringLiteral("多範囲ﾌﾞﾛｯｸ印字"), 90);
  auto* group = new QButtonGroup(this);
  group->addButton(Option1);
  group->addButton(Option2);
  group->addButton(Option3);
  Label2 = label(QStringLiteral("無印/印有"), 240, 10, 200);
  Check1 = check("Check1", QStringLiteral("項目名なし/付き"), 34);
  Check2 = check("Check2", QStringLiteral("罫線なし/付き"), 62);
  Check3 = check("Check3", QStringLiteral("15ｲﾝﾁ/10ｲﾝﾁ用紙"), 90);
  auto* shape = new QFrame(this);
  shape->setFrameShape(QFrame::Box);
  shape->setGeometry(10, 30, 430, 90);
  // The frame is created after the options and check boxes it surrounds, so it would lie on top of
  // them and take their clicks; lower() puts it behind.
  shape->lower();
  Command1 = button("Command1", QStringLiteral("実行(CR)"), 60);
  Command2 = button("Command2", QStringLiteral("中止(ESC)"), 260);
  Command1->setDefault(true);
  resize(450, 195);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Option3);
  setTabOrder(Option3, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Command1);
  setTabOrder(Command1, Command2);

  // clicked is sent for the user's action and not for setChecked(), so the resets in open()
  // neither speak nor bring up the block window.
  for (QRadioButton* o : {Option1, Option2, Option3})
    QObject::connect(o, &QRadioButton::clicked, this, [this, o] { optionClicked(o); });
  for (QCheckBox* c : {Check1, Check2, Check3})
    QObject::connect(c, &QCheckBox::clicked, this, [this, c] { checkClicked(c); });
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, p_.talkMark[3] + windowTitle()); };
  // Both callbacks end in speakFocus(); the flag separates a real focus change, which may move the
  // default button, from a request to read the control again.
  speaking_->focused = [this](QWidget* w) { speakFocus(w, false); };
  speaking_->describeControl = [this](QWidget* w) { speakFocus(w, true); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->watchAll();
}

frmPRINT::~frmPRINT() {
  forgetWindow(p_, this);
}

void frmPRINT::open() {
  loaded_ = true;
  p_.opMode = OpMode::PRINT;
  // With rangeMode 0 there is no marked range: Option1 is disabled and Option2 starts selected.
  // With any other value Option1 is available and starts selected.
  const bool marked = p_.store.rangeMode != 0;
  Option1->setEnabled(marked);
  // An exclusive group keeps one button checked: clear them all first.
  for (QRadioButton* o : {Option1, Option2, Option3}) o->setAutoExclusive(false);
  Option1->setChecked(marked);
  Option2->setChecked(!marked);
  Option3->setChecked(false);
  // Exclusivity comes back only now that exactly one of the three is checked.
  for (QRadioButton* o : {Option1, Option2, Option3}) o->setAutoExclusive(true);
  for (QCheckBox* c : {Check1, Check2, Check3}) c->setChecked(false);
  // speakFocus() takes the default from Command1 while a check box has the focus, and the window
  // may have been closed in that state.
  Command1->setDefault(true);
  show();
  bringForward(this);
  (marked ? Option1 : Option2)->setFocus(Qt::OtherFocusReason);
}

DataListParams frmPRINT::params() const {
  DataListParams o;
  // The order of the tests decides: blocks, then the marked range, and everything else counts as
  // the whole file, even if no option were checked.
  o.range = Option3->isChecked()   ? DataListParams::Range::Blocks
            : Option1->isChecked() ? DataListParams::Range::Marked
                                   : DataListParams::Range::All;
  o.withNames = Check1->isChecked();
  o.ruled = Check2->isChecked();
  // Unchecked stands for the 15-inch paper, the first of the two widths in the caption.
  o.tenInchPaper = Check3->isChecked();
  return o;
}

void frmPRINT::execute() {
  // A second press while the list prints would start a second document.
  if (running_ || !loaded_ || refuseWhilePrinting(p_)) {
    // The beep covers only this window's own two reasons. refuseWhilePrinting() is asked only when
    // neither holds, and its refusal gets no beep here.
    if (running_ || !loaded_) beep();
    return;
  }
  running_ = true;
  {
    // The inner block ends the scope object before the window is closed and the main window
    // refreshed.
    PrintRunScope run(p_);
    // params() is evaluated before the run begins, so controls changed during the printing do not
    // alter the list.
    lastOutcome = runDataList(p_, params());
  }
  unloadBlocks();
  running_ = false;
  // "中止(ESC)" during the run has closed the window and redisplayed.
  if (!loaded_) return;
  unload();
  p_.refreshALL(1);
}

void frmPRINT::cancel() {
  if (!loaded_) return;
  if (running_) p_.msgVar[0] = 1;  // the run prints nothing more
  if (!p_.opMode.isEmpty()) endPrintDoc(p_);
  unloadBlocks();
  // This clears loaded_, so an execute() still in progress returns without a second refresh;
  // running_ is left for execute() to clear.
  unload();
  RecordStore& s = p_.store;
  loadWIN(p_, s.curREC);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
}

// The widget is hidden, not destroyed, and the next open() uses it again.
void frmPRINT::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

// Qt's own close is refused, so hiding and redisplaying go through cancel() alone.
void frmPRINT::closeEvent(QCloseEvent* e) {
  // The window's close box is "中止(ESC)".
  e->ignore();
  cancel();
}

bool frmPRINT::keyPress(QWidget* w, QKeyEvent* e) {
  // Ctrl and Alt combinations are left to others; Shift is not tested, so Shift+Enter works as
  // Enter does.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (e->key()) {
    case Qt::Key_Escape:
      Command2->click();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // Enter toggles a check box; it does not print.
        c->click();
      } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->click();
      } else {
        // Enter on an option button, for example, starts the printing.
        Command1->click();
      }
      return true;
    default:
      return false;
  }
}

void frmPRINT::speakFocus(QWidget* w, bool describing) {
  if (qobject_cast<QCheckBox*>(w)) {
    // Enter belongs to the check box while it has the focus.
    if (!describing) Command1->setDefault(false);
    talkS(p_, this, kCheckBoxWord);
    return;
  }
  if (!describing) Command1->setDefault(true);
  if (w == Command1 || w == Command2) {
    talkS(p_, this, kButtonWord);
    return;
  }
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // An option that gets the focus is the one selected (arrow keys select
    // as they move).
    const bool all = describing ? Option2->isChecked() : o == Option2;
    // Focus arriving on Option1 gives "指定範囲印字指定､" and the option word; Option2 gets "指定なし" instead
    // of "指定".
    talkS(p_, this,
          p_.talkMark[2] + o->text() + (all ? QStringLiteral("指定なし") : QStringLiteral("指定")) +
              QStringLiteral("､") + kOptionWord);
  }
}

// Qt has already switched the box when clicked arrives, so isChecked() is the new state.
void frmPRINT::checkClicked(QCheckBox* c) {
  if (p_.talkLevel == 0) return;
  talkMain(p_, p_.talkMark[2] + (c->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) +
                   QStringLiteral("､") + c->text() + kCheckBoxWord);
}

void frmPRINT::optionClicked(QRadioButton* o) {
  if (o != Option3) {
    unloadBlocks();
    return;
  }
  // The block window takes the instruction and the focus; "実行(CR)" then
  // apologises.
  p_.workText = blockPrintInstruction(p_);
  p_.dataTools->showPrintBlocks(p_.workText, this);
}

// Called whether or not the block window was ever shown, so closePrintBlocks() has to bear having
// nothing to close.
void frmPRINT::unloadBlocks() {
  p_.dataTools->closePrintBlocks();
}

}  // namespace vok
