/*
 * Takes a pending move or copy from the choice of its target point to its execution or
 * cancellation. open() fills in the texts and focusKeyBox() takes the keyboard; eventFilter() then
 * passes key presses in the key box to the views, which move the point, and speaks the point's
 * state on release. Enter leads to execute() or, on the cancel button, to cancel(), as Escape
 * does. Which operation is pending stands in p_.opMode, not in the window; loaded_ and executing_
 * record whether the window is in use and whether an operation started here is still running.
 */
#include "editing/frmMSSG.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "editing/EditingPort.h"
#include "editing/MoveCopy.h"
#include "editing/PointStatus.h"
#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "views/ViewsPort.h"

namespace vok {

frmMSSG* frmMSSG::instance(Program& p) {
  return windowOf<frmMSSG>(p);
}

frmMSSG::frmMSSG(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmMSSG"));
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont big = Label1->font();
  big.setPointSize(std::max(big.pointSize(), 11));
  Label1->setFont(big);
  Label1->setGeometry(10, 10, 420, 130);
  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(440, 10, 110, 50);
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(440, 70, 110, 40);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setGeometry(520, 150, 30, 22);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(10, 150, 500, 22);
  // Tab passes over the description, so it moves between the key box and the buttons.
  Text1->setFocusPolicy(Qt::ClickFocus);
  resize(560, 182);
  setFocusProxy(Text2);
  for (QWidget* w : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
    w->installEventFilter(this);
  // The key box only takes keys: whatever is typed into it goes.
  QObject::connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) {
    // clear() fires this signal again with an empty text; the test ends that recursion.
    if (!t.isEmpty()) Text2->clear();
  });
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkTimed(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + Label1->text());
  };
  speaking_->firstActivation = [this] { speaking_->sayPlace([this] { talkActive(p_, Label1->text()); }); };
  // The opening's instruction is what the user hears on opening.
  speaking_->openingNamesFocus = true;
  speaking_->focused = [this](QWidget* w) {
    if (w == Text2)
      talkS(p_, this, QStringLiteral("セル移動操作テキストボックス。"));
    else if (w == Command1 || w == Command2)
      talkS(p_, this, kButtonWord);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Command1 || w == Command2) talkS(p_, this, kButtonWord);
  };
  speaking_->watchAll();
}

frmMSSG::~frmMSSG() {
  forgetWindow(p_, this);
}

void frmMSSG::open(const MovePointRequest& r) {
  loaded_ = true;
  setWindowTitle(r.caption);
  Label1->setText(r.instruction);
  Text1->setText(r.description);
  // The caption marks its line breaks with CR, while the button breaks lines at LF.
  Command1->setText(QString(r.executeCaption).replace(u'\r', u'\n'));
  Command2->setText(r.cancelCaption);
  show();
  raise();
}

void frmMSSG::focusKeyBox() {
  // Does nothing once unload() has run, so a late call cannot bring the hidden window forward.
  if (!loaded_ || !isVisible()) return;
  bringForward(this);
  Text2->setFocus(Qt::OtherFocusReason);
}

// Only hides the window; the object and its widgets stay for the next open().
void frmMSSG::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

void frmMSSG::execute() {
  // Keeps a second Enter or click from starting the operation again while doMoveCopy() is still
  // running.
  if (executing_) return;
  const QString words = moveCopyWords(p_.opMode);
  const bool whole = p_.opMode == OpMode::moveitem || p_.opMode == OpMode::moverecord;
  const QString kept = Label1->text();
  // An item or record move whose point lies on the block will be refused, so its progress words
  // are neither shown nor spoken.
  if (!words.isEmpty() && !(whole && pointOnBlock(p_))) {
    Label1->setText(words);
    talkActive(p_, p_.talkKuten + words);
  }
  executing_ = true;
  const MoveCopyResult r = doMoveCopy(p_);
  executing_ = false;
  // Any result but these two leaves the operation waiting, for instance after a refused point.
  if (r != MoveCopyResult::Done && r != MoveCopyResult::NotPending) {
    // Still pending: the instruction again, and the point keys.
    Label1->setText(kept);
    focusKeyBox();
  }
}

void frmMSSG::cancel() {
  // A rewrite started here is still running: it is stopped through its own
  // stop, which leaves the file as it was; the window stays until it ends.
  if (p_.opMode == OpMode::work || executing_) {
    // Only a running rewrite can be asked to stop; at other moments of an execution the key just
    // beeps.
    if (p_.opMode == OpMode::work) p_.msgVar[0] = 1;
    else beep();
    return;
  }
  cancelRange(p_);
  p_.views->resetSheetButtons(p_);
}

bool frmMSSG::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyRelease && o == Text2) {
    auto* k = static_cast<QKeyEvent*>(e);
    // A held key sends repeated releases; skipping them speaks the state once, when the key is
    // really let go.
    if (k->isAutoRepeat()) return false;
    if (std::optional<QString> text = pointStatusText(p_, vbKeyCode(k), vbShift(k), Text1->text())) talkTimed(p_, *text);
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    // Enter executes from the key box as well as from the execute button; only on the cancel
    // button does it cancel.
    if (o == Command2) Command2->click();
    else Command1->click();
    return true;
  }
  if (k->key() == Qt::Key_Escape) {
    Command2->click();
    return true;
  }
  // The point steps by the key box's keys.
  if (o == Text2) return p_.views->moveTarget(p_, vbKeyCode(k), vbShift(k));
  return false;
}

void frmMSSG::closeEvent(QCloseEvent* e) {
  // The close box never closes the window by itself: it acts as a cancel, so during a running
  // rewrite it merely asks for the stop.
  e->ignore();
  if (loaded_) cancel();
}

}  // namespace vok
