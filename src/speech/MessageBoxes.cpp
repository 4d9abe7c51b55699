#include "speech/MessageBoxes.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include "design/DesignPort.h"
#include "platform/Beep.h"
#include "platform/Twips.h"
#include "speech/AnnouncementCount.h"
#include "speech/DialogPort.h"
#include "speech/FileDialogSpeech.h"
#include "speech/ProgressPort.h"
#include "speech/Talk.h"
#include "speech/frmDOE.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

QRect twips(int left, int top, int width, int height) {
  return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

// A word-wrapped label that grows downward with its text; its height in
// twips.
int growLabel(QLabel* l, int left, int top, int width) {
  l->setWordWrap(true);
  const int w = twipsToPx(width);
  const int h = std::max(l->heightForWidth(w), l->fontMetrics().height());
  l->setGeometry(twipsToPx(left), twipsToPx(top), w, h);
  return pxToTwips(h);
}

QPushButton* button(QWidget* parent, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setFont(gothicFont(true));
  b->setAutoDefault(true);  // Enter presses the focused button
  return b;
}

// A question left by Esc or its cancel button says so: the user returns to
// a window that does not announce itself again. Unguarded and leaving the
// guard's time alone, so that what the caller says next is heard too.
void sayCancelled(Program& p) { talkMain(p, QStringLiteral("ｷｬﾝｾﾙしました")); }

// Back in a box from another window or program, the user hears which box
// it is: its caption and message, then the control.
void returnSaysWhichBox(Program& p, SpeakingWindow* s, const QDialog* box, const QString& message) {
  s->nameInWords([&p, box, message] {
    const QString title = box->windowTitle();
    return title.isEmpty() ? message : title + p.talkKuten + message;
  });
}

// How many announcements had been made when the last input box closed.
unsigned long tinClosedAt = 0;
bool tinClosed = false;

// A text as two announcements are compared: without blanks, line ends and
// pauses.
QString bareWords(const QString& s) {
  QString out;
  for (const QChar c : s)
    if (!c.isSpace() && !QStringLiteral("。､、｡,.").contains(c)) out += c;
  return out;
}

// Whether the caller of an input box has just said its question: the last
// announcement holds the message, and it was said since the last box
// closed (a question asked again after a refused answer is said again).
bool questionJustSaid(const QString& message) {
  if (tinClosed && announcementCount() == tinClosedAt) return false;
  const QString m = bareWords(message);
  return !m.isEmpty() && bareWords(lastAnnouncement()).contains(m);
}

}  // namespace

// ---------------------------------------------------------------- FrmOK

FrmOK::FrmOK(Program& p, const QString& text, const QString& title) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("FrmOK"));
  setWindowTitle(title);
  Label1 = new QLabel(text, this);
  Label1->setFont(gothicFont(false));
  Label1->setTextFormat(Qt::PlainText);
  Command1 = button(this, QStringLiteral("OK"));
  Command1->setDefault(true);
  const int labelTop = 120;
  const int labelH = growLabel(Label1, 240, labelTop, 5925);
  const int buttonH = 495;
  Command1->setGeometry(twips(2400, labelTop + labelH + 400, 1815, buttonH));
  setFixedSize(twipsToPx(240 + 5925 + 240), twipsToPx(labelTop + labelH + 3 * buttonH));
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
  watch(Command1);
  Command1->setFocus();
  returnSaysWhichBox(p_, speaking_, this, text);
}

void FrmOK::onActivated() {
  // Once the interval allows; a box answered meanwhile says nothing of
  // itself.
  speaking_->sayPlace([this] {
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + Label1->text() + QStringLiteral("。OKならCRを叩いてください。"));
  });
}

void FrmOK::onDescribeKey(QWidget*) {
  talkActive(p_, p_.talkKuten + Label1->text() + p_.talkTouten + QStringLiteral("OKコマンドﾎﾞﾀﾝ"));
}

void FrmOK::onWindowDescribe() {
  talkActive(p_, windowTitle() + p_.talkKuten + Label1->text() +
                     QStringLiteral("。okならCRを叩いてください。"));
}

// The box has no cancel button: Esc does nothing. The close box closes it.
void FrmOK::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;
  SpeakingDialog::keyPressEvent(e);
}

// ------------------------------------------------------------- frmOKCAN

frmOKCAN::frmOKCAN(Program& p, const QString& text, const QString& title)
    : SpeakingDialog(p), message_(text) {
  setObjectName(QStringLiteral("frmOKCAN"));
  setWindowTitle(title);
  Label1 = new QLabel(text, this);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(twips(240, 240, 6015, 975));  // fixed: a long text is cut, spoken whole
  Command1 = button(this, QStringLiteral("OK"));
  Command2 = button(this, QStringLiteral("キャンセル"));
  Command1->setDefault(true);
  Command1->setGeometry(twips(1200, 1440, 1815, 495));
  Command2->setGeometry(twips(3360, 1440, 1815, 495));
  setFixedSize(twipsToPx(6495), twipsToPx(2400));
  connect(Command1, &QPushButton::clicked, this, [this] { answer(1); });
  connect(Command2, &QPushButton::clicked, this, [this] { answer(2); });
  watch(Command1);
  watch(Command2);
  Command1->setFocus();
  speaking_->openingNamesFocus = true;
  returnSaysWhichBox(p_, speaking_, this, text);
}

void frmOKCAN::answer(int code) {
  p_.msgVar[0] = code;
  if (code == 2) sayCancelled(p_);
  done(code);
}

void frmOKCAN::reject() { answer(2); }

void frmOKCAN::onActivated() {
  speaking_->sayPlace([this] {
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + message_ + QStringLiteral("。OKならCRを､キャンセルならESCを叩いてください。") +
                       (focusWidget() == Command2 ? QStringLiteral("キャンセルコマンドボタン")
                                                  : QStringLiteral("OKコマンドボタン")));
  });
}

void frmOKCAN::onFocus(QWidget* w) {
  if (w == Command1) talkActive(p_, QStringLiteral("OKコマンドボタン"));
  else if (w == Command2) talkActive(p_, QStringLiteral("キャンセルコマンドボタン"));
}

void frmOKCAN::onDescribeKey(QWidget* w) {
  auto* b = qobject_cast<QPushButton*>(w);
  talkActive(p_, p_.talkKuten + message_ + p_.talkTouten + shownCaption(b->text()) + QStringLiteral("コマンドﾎﾞﾀﾝ"));
}

void frmOKCAN::onWindowDescribe() {
  talkActive(p_, windowTitle() + p_.talkKuten + message_ +
                     QStringLiteral("。okならCRを叩いてください。"));
}

// --------------------------------------------------------------- frmCMSG

namespace {
const QString kCmsgCaption = QStringLiteral("はい／いいえ／ｷｬﾝｾﾙ");
}

frmCMSG::frmCMSG(Program& p, const QString& text, bool noEnabled, bool cancelEnabled)
    : SpeakingDialog(p), message_(text) {
  setObjectName(QStringLiteral("frmCMSG"));
  setWindowTitle(kCmsgCaption);
  lblMSG = new QLabel(text, this);
  lblMSG->setTextFormat(Qt::PlainText);
  lblMSG->setAutoFillBackground(true);
  QPalette pal = lblMSG->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  lblMSG->setPalette(pal);
  cmdYES = button(this, QStringLiteral("はい(Y)"));
  cmdNO = button(this, QStringLiteral("いいえ(N)"));
  Command1 = button(this, QStringLiteral("ｷｬﾝｾﾙ(ESC)"));
  cmdYES->setDefault(true);
  cmdNO->setEnabled(noEnabled);
  Command1->setEnabled(cancelEnabled);
  const int labelTop = 120;
  const int labelH = growLabel(lblMSG, 120, labelTop, 4485);
  const int buttonH = 372;
  const int buttonTop = labelTop + labelH + 250;
  cmdYES->setGeometry(twips(120, buttonTop, 1455, buttonH));
  cmdNO->setGeometry(twips(1680, buttonTop, 1455, buttonH));
  Command1->setGeometry(twips(3240, buttonTop, 1455, buttonH));
  setFixedSize(twipsToPx(120 + 4485 + 240), twipsToPx(labelTop + labelH + 3 * buttonH));
  connect(cmdYES, &QPushButton::clicked, this, [this] { answer(6); });
  connect(cmdNO, &QPushButton::clicked, this, [this] { answer(7); });
  connect(Command1, &QPushButton::clicked, this, [this] { answer(2); });
  watch(cmdYES);
  watch(cmdNO);
  watch(Command1);
  cmdYES->setFocus();
  speaking_->openingNamesFocus = true;
  returnSaysWhichBox(p_, speaking_, this, text);
}

void frmCMSG::answer(int code) {
  p_.dlgCode = code;
  if (code == 2) sayCancelled(p_);
  done(code);
}

// Esc and the close box cancel, but only where the box offers cancel; a
// yes/no box can be left only by an answer.
void frmCMSG::reject() {
  if (Command1->isEnabled())
    answer(2);
  else
    beep();
}

void frmCMSG::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && !Command1->isEnabled()) return;  // silently, as designed
  SpeakingDialog::keyPressEvent(e);
}

void frmCMSG::onActivated() {
  opening_ = true;
  if (!cmdYES->hasFocus()) cmdYES->setFocus();
  opening_ = false;
  // One announcement: the question, its keys and the focused button.
  speaking_->sayPlace([this] {
    if (talkGuard(p_))
      talkMain(p_, kCmsgCaption + message_ +
                       QStringLiteral("。はい､はＹ、いいえ、はＮ、ｷｬﾝｾﾙ　わ　esc　を　叩きます") + p_.talkTouten +
                       QStringLiteral("[はい](Y)ｺﾏﾝﾄﾞぼたん"));
  });
}

bool frmCMSG::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (w != cmdYES && w != cmdNO) return false;
  const QString t = e->text();
  if (t == QStringLiteral("Y") || t == QStringLiteral("y")) {
    answer(6);
    return true;
  }
  if (t == QStringLiteral("N") || t == QStringLiteral("n")) {
    answer(7);
    return true;
  }
  return false;
}

void frmCMSG::onFocus(QWidget* w) {
  if (opening_) return;
  if (w == cmdYES) {
    speaking_->sayControl([this] {
      talkS(p_, this, p_.talkKuten + message_ + QStringLiteral("?[はい](Y)") + p_.talkTouten + QStringLiteral("ｺﾏﾝﾄﾞぼたん"));
    });
  } else if (w == cmdNO || w == Command1) {
    talkS(p_, this, kButtonWord);
  }
}

void frmCMSG::onDescribeKey(QWidget* w) {
  if (w == cmdYES) talkS(p_, this, message_ + QStringLiteral("はい(Y)") + kButtonWord);
  else if (w == Command1) talkS(p_, this, message_ + kButtonWord);
}

void frmCMSG::onWindowDescribe() {
  talkActive(p_, windowTitle() + p_.talkKuten + message_ +
                     QStringLiteral("。はい､わＹ、いいえ、わＮ、ｷｬﾝｾﾙ　わ　esc　を　叩きます"));
}

// ---------------------------------------------------------------- frmTin

frmTin::frmTin(Program& p, const QString& message, const QString& title, const QString& def)
    : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmTin"));
  speaking_->cellKeys = false;
  setWindowTitle(title);
  setFont(gothicFont(true));
  Label1 = new QLabel(message, this);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(twips(120, 0, 4335, 1215));
  Text1 = new QLineEdit(def, this);
  // Heard by the question it answers.
  Text1->setAccessibleName(message);
  Text1->setMaxLength(1 << 30);
  Text1->setGeometry(twips(120, 1320, 4335, 495));
  Command1 = button(this, QStringLiteral("OK"));
  Command2 = button(this, QStringLiteral("ｷｬﾝｾﾙ"));
  Command1->setDefault(true);
  Command1->setGeometry(twips(4680, 120, 1335, 375));
  Command2->setGeometry(twips(4680, 600, 1335, 375));
  setFixedSize(twipsToPx(6135), twipsToPx(1935));
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, &frmTin::accept);
  connect(Command2, &QPushButton::clicked, this, &frmTin::reject);
  watch(Text1);
  watch(Command1);
  watch(Command2);
  Text1->setFocus();
  // A question its caller has not just said is said as the box opens: its
  // caption, then the text box by the message and what it holds. One the
  // caller said is not said twice.
  if (!questionJustSaid(message)) speaking_->sayOpening();
}

void frmTin::accept() {
  p_.tinResult = Text1->text();
  closeBox(QDialog::Accepted);
}

void frmTin::reject() {
  p_.tinResult = QString();
  sayCancelled(p_);
  closeBox(QDialog::Rejected);
}

void frmTin::closeBox(int result) {
  tinClosed = true;
  tinClosedAt = announcementCount();
  done(result);
}

bool frmTin::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (w != Text1 || e->key() != Qt::Key_L || e->modifiers() != Qt::ControlModifier) return false;
  ItemListRequest r;
  r.callerCode = 99;
  r.target = Text1;
  p_.design->showItemList(r);
  return true;
}

void frmTin::onDescribeKey(QWidget* w) {
  auto* b = qobject_cast<QPushButton*>(w);
  talkActive(p_, shownCaption(b->text()) + kButtonWord);
}

// ------------------------------------------------------------ procedures

void msgOK(Program& p, const QString& text, const QString& title) {
  FrmOK box(p, text, title);
  box.exec();
}

int msgOKCAN(Program& p, const QString& text, const QString& title) {
  frmOKCAN box(p, text, title);
  box.exec();
  return p.msgVar[0].toInt();
}

int msgYNCButtons(Program& p, const QString& text, bool noEnabled, bool cancelEnabled) {
  frmCMSG box(p, text, noEnabled, cancelEnabled);
  box.exec();
  return p.dlgCode;
}

int msgYNC(Program& p, const QString& text) { return msgYNCButtons(p, text, true, true); }
int msgYNC2(Program& p, const QString& text) { return msgYNCButtons(p, text, true, false); }

QString inputTin(Program& p, const QString& message, const QString& title, const QString& def) {
  frmTin box(p, message, title, def);
  box.exec();
  return p.tinResult;
}

namespace {

class SpeakingBoxes : public DialogPort {
 public:
  explicit SpeakingBoxes(Program& p) : p_(p) {}
  void msgOK(const QString& text, const QString& title) override { vok::msgOK(p_, text, title); }
  int msgOKCAN(const QString& text, const QString& title) override { return vok::msgOKCAN(p_, text, title); }
  int msgYNC(const QString& text, bool noEnabled, bool cancelEnabled) override {
    return msgYNCButtons(p_, text, noEnabled, cancelEnabled);
  }
  QString inputTin(const QString& message, const QString& title, const QString& def) override {
    return vok::inputTin(p_, message, title, def);
  }

 private:
  Program& p_;
};

class ProgressWindow : public ProgressPort {
 public:
  explicit ProgressWindow(Program& p) : p_(p) {}
  void show(const QString& message) override { progressShow(p_, message); }
  void showWithoutStop(const QString& message) override { progressShow(p_, message, false); }
  void line(const QString& text) override { progressLine(p_, text); }
  void message(const QString& text) override { progressMessage(p_, text); }
  void close() override { progressClose(p_); }

 private:
  Program& p_;
};

// What a plain box says of itself: its caption (when it has one) and its
// text.
QString plainBoxHeading(const Program& p, const QDialog* box) {
  QString text;
  if (auto* m = qobject_cast<const QMessageBox*>(box)) text = m->text();
  else if (auto* i = qobject_cast<const QInputDialog*>(box)) text = i->labelText();
  const QString title = box->windowTitle();
  return title.isEmpty() ? text : title + p.talkKuten + text;
}

// The focused control of a plain box in words.
QString plainBoxControl(const Program& p, QWidget* w) {
  for (const QString& kind : {kButtonWord, kTextBoxWord})
    if (const std::optional<QString> s = describeControl(p, w, kind); s && *s != kind) return *s;
  return QString();
}

// A plain box left by its cancel button (Esc or the close box where it has
// one): a message box's ｷｬﾝｾﾙ, an input box's cancellation. A no, or the
// abort of a box without cancel, is an answer.
bool plainBoxCancelled(const QDialog* box) {
  if (auto* m = qobject_cast<const QMessageBox*>(box)) {
    const QAbstractButton* cancel = m->button(QMessageBox::Cancel);
    return cancel && m->clickedButton() == cancel;
  }
  return qobject_cast<const QInputDialog*>(box) && box->result() == QDialog::Rejected;
}

}  // namespace

void speakPlainBox(Program& p, QDialog* box) {
  auto* s = new SpeakingWindow(p, box);
  // The opening names the focused button; each button reached after it
  // speaks its caption.
  s->openingNamesFocus = true;
  s->firstActivation = [&p, box, s] {
    // The button the box gives the focus to once shown has it now, so that
    // the opening names it.
    if (auto* m = qobject_cast<QMessageBox*>(box); m && !box->focusWidget()) {
      QAbstractButton* b = m->defaultButton();
      if (!b && m->buttons().size() == 1) b = m->buttons().first();
      if (b) b->setFocus(Qt::ActiveWindowFocusReason);
    }
    s->sayPlace([&p, box] {
      if (talkGuard(p)) talkMain(p, p.talkKuten + plainBoxHeading(p, box) + plainBoxControl(p, box->focusWidget()));
    });
  };
  s->focused = [&p](QWidget* w) {
    const QString said = plainBoxControl(p, w);
    if (!said.isEmpty() && talkGuard(p)) talkMain(p, said);
  };
  s->describeWindow = [&p, box] {
    if (talkGuard(p)) talkMain(p, plainBoxHeading(p, box));
  };
  s->describeControl = [&p, box](QWidget* w) {
    if (talkGuard(p)) talkMain(p, p.talkKuten + plainBoxHeading(p, box) + plainBoxControl(p, w));
  };
  s->closing = [&p, box] {
    if (plainBoxCancelled(box)) sayCancelled(p);
  };
  s->watchAll();
}

void installDialogWindows(Program& p) {
  p.outside.plainBoxOpening = [&p](QDialog* box) { speakPlainBox(p, box); };
  installFileDialogSpeech(p);
  p.dialogs.install(std::make_unique<SpeakingBoxes>(p));
  p.progress.install(std::make_unique<ProgressWindow>(p));
}

}  // namespace vok
