/*
 * Puts the number found in the current cell into an edit box and sends it as a dial command to a
 * modem on a serial port. open() loads the settings and shows the window; from then on the caption
 * of Command1 decides whether the next press dials or hangs up. Port failures while dialling or
 * hanging up end in dialFailed(), which puts the captions back to the start. quiet_ mutes the
 * speech for changes the code itself makes, and loaded_ keeps load() and unload() paired.
 * Cancelling writes the settings file, the close box does not.
 */
#include "postal/frmTEL.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PolledSerialPort.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kTelCaption = QStringLiteral("電話をかける");
// Doubles as the state of the call: dialOrHangUp() dials while Command1 shows this text and hangs
// up at any other caption, so changing the caption changes what the next press does.
const QString kDial = QStringLiteral("ダイアル");
const QString kConnecting = QStringLiteral("接続中...");
const QString kDialled = QStringLiteral("ダイアル後受話器をとりＥＳＣを");
const QString kCancel = QStringLiteral("中止(ESC)");
const QString kNumberWord = QStringLiteral("電話番号") + kTextBoxWord;
const QString kDescription1 = QStringLiteral(
    "ダイアルコマンドﾎﾞﾀﾝをｸﾘｯｸすると、テキストﾎﾞｯｸｽに表示された電話番号をダイアルします。呼び出し音が聞こえ始めてから受"
    "話器を取って、escｷｰを叩いてください。先方とつながります。呼び出し音が聞こえるまで受話器はあげないでください。なお、"
    "このﾌｫｰﾑが呼び出されると、ﾌﾟﾛｸﾞﾗﾑは、自動的に現在編集中の行の中のすべての項目の中から、電話番号らしきﾃｷｽﾄがないか"
    "を調べ、あれば、電話番号テキストボックスにデフォルトﾃｷｽﾄとして、その数字を設定します。あとはダイアルﾎﾞﾀﾝを押すだけ"
    "です。");
const QString kDescription2 = QStringLiteral(
    "ﾄｰﾝﾀﾞｲｱﾙ回線を使っている場合は、ﾄｰﾝﾀﾞｲｱﾙチェックﾎﾞｯｸｽをﾁｪｯｸしてください。また使用する通信ポートに応じてcom1、co"
    "m2、com3のｵﾌﾟｼｮﾝﾎﾞﾀﾝのいずれかを設定して下さい。次回からは、これらの設定操作は不要です。");

// The keypad modifier is not looked at, so Enter on the number pad still counts as a plain key.
bool plainKey(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

}  // namespace

frmTEL* frmTEL::instance(Program& p) {
  return windowOf<frmTEL>(p);
}

frmTEL* frmTEL::existing(const Program& p) { return existingWindow<frmTEL>(p); }

frmTEL::frmTEL(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmTEL"));
  setWindowTitle(kTelCaption);
  auto button = [this](const char* name, const QString& text, int x, int y, int w, int h) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
  };
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(16, 8, 313, 33);
  Picture1 = new QLabel(QStringLiteral("☎"), this);
  Picture1->setAlignment(Qt::AlignCenter);
  Picture1->setGeometry(8, 40, 36, 25);
  Picture1->setFocusPolicy(Qt::NoFocus);
  Command1 = button("Command1", kDial, 48, 40, 201, 25);
  Command2 = button("Command2", kCancel, 248, 40, 81, 25);
  // A default button answers Enter for the other controls only inside a QDialog. This window is a
  // plain QWidget, so keyPress() does that work and the default mark mainly shows the user which
  // button Enter will press.
  Command1->setDefault(true);
  Check1 = new QCheckBox(QStringLiteral("ﾄｰﾝﾀﾞｲｱﾙ"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(16, 64, 89, 34);
  Frame1 = new QGroupBox(this);
  Frame1->setGeometry(104, 64, 225, 33);
  Frame1->setFocusPolicy(Qt::NoFocus);
  // The options share Frame1 as parent, which makes Qt keep at most one of them checked;
  // portName() relies on that. Their positions count from the frame, not from the window.
  auto option = [this](const char* name, const QString& text, int x) {
    auto* o = new QRadioButton(text, Frame1);
    o->setObjectName(QString::fromLatin1(name));
    o->setGeometry(x, 6, 70, 22);
    return o;
  };
  Option1 = option("Option1", QStringLiteral("COM1"), 4);
  Option2 = option("Option2", QStringLiteral("COM2"), 78);
  Option3 = option("Option3", QStringLiteral("COM3"), 152);
  resize(345, 104);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Check1);
  setTabOrder(Check1, Option3);
  setTabOrder(Option3, Option2);
  setTabOrder(Option2, Option1);

  PDQComm1 = new QSerialPort(this);

  connect(Command1, &QPushButton::clicked, this, [this] { dialOrHangUp(); });
  connect(Command2, &QPushButton::clicked, this, [this] { closeKeeping(); });
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    if (!quiet_) vok::talkS(p_, this, kNumberWord);
  });
  // Toggling by mouse, by the space bar or by Enter through keyPress() is spoken here. load() also
  // toggles the box, but with quiet_ set.
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (quiet_ || !talkGuard(p_)) return;
    talkMain(p_, (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + Check1->text() +
                     kCheckBoxWord);
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkActive(p_, windowTitle() + QStringLiteral("。") + kDescription1 + kDescription2);
  };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w != Text1) speakControl(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();
  // Installed after the speaking window's filter, so seen before it: the
  // number is in the box before the opening announcement reads it.
  installEventFilter(this);
  Check1->installEventFilter(this);
}

frmTEL::~frmTEL() = default;

// A window that is already loaded keeps its settings as they stand and is only brought forward;
// the file is read again only after an unload().
void frmTEL::open() {
  if (!loaded_) load();
  show();
  bringForward(this);
}

void frmTEL::load() {
  loaded_ = true;
  const TelSettings s = readTelSettings(p_.appDir);
  telKind = s.telKind;
  telPort = s.telPort;
  // The load's own settings are heard with the opening, not one by one.
  quiet_ = true;
  Command1->setText(kDial);
  Command2->setText(kCancel);
  Check1->setChecked(telKind == QLatin1String("TONE"));
  // Any port text other than COM1 or COM3, an empty one included, selects COM2, so one option is
  // checked after loading.
  QRadioButton* chosen = telPort == QLatin1String("COM1") ? Option1 : telPort == QLatin1String("COM3") ? Option3 : Option2;
  chosen->setChecked(true);
  quiet_ = false;
  // The number is taken here too, for a window shown while it is already
  // the active one (no activation follows then).
  fillNumber(false);
  Text1->setFocus(Qt::OtherFocusReason);
}

// loaded_ is cleared first: a second call returns at once, and a later activation no longer fills
// in the number. The window is hidden, not destroyed, so open() can load it again.
void frmTEL::unload() {
  if (!loaded_) return;
  loaded_ = false;
  PDQComm1->close();
  hide();
  speaking_->reset();
  p_.refreshALL(0);
  p_.mainWindow->focusInputBox();
}

// Takes the settings from the controls as they stand. A failed write is reported but does not keep
// the window open; as the next open() reads the file again, the unwritten choices last only until
// then.
void frmTEL::closeKeeping() {
  TelSettings s;
  s.telKind = Check1->isChecked() ? QStringLiteral("TONE") : QStringLiteral("PULSE");
  s.telPort = portName();
  telKind = s.telKind;
  telPort = s.telPort;
  // The program's one settings file: another user's stays theirs.
  if (const int err = writeTelSettings(p_, s))
    p_.msgOK(QStringLiteral("ダイアルの設定を ") + kTelSettingsFile + QStringLiteral(" に書き込めませんでした。") +
                 writeFailureCause(err, QString()),
             kTelCaption);
  unload();
}

QString frmTEL::portName() const {
  if (Option1->isChecked()) return QStringLiteral("COM1");
  if (Option2->isChecked()) return QStringLiteral("COM2");
  return QStringLiteral("COM3");
}

void frmTEL::dialOrHangUp() {
  if (Command1->text().trimmed() == kDial)
    dial();
  else
    hangUp();
}

// Checks the number, opens the port at 9600 bits per second with 8 data bits, no parity and one
// stop bit, then writes the command. A refused number returns before the port or the captions are
// touched. The port is the one checked now, which may differ from the saved telPort.
void frmTEL::dial() {
  // Only a number reaches the modem: no letters, and no command after ";".
  const DialNumber n = dialNumber(Text1->text().trimmed());
  if (!n.refusal.isEmpty()) {
    beep();
    talkMain(p_, n.refusal);
    return;
  }
  // hangUp() leaves the port open, and QSerialPort::open() fails on a port that is already open,
  // so a second call has to close it first.
  if (PDQComm1->isOpen()) PDQComm1->close();
  Command1->setText(kConnecting);
  PDQComm1->setPortName(serialDevicePath(portName()));
  // The chain stops at the first step that fails, so the parameters are set only on an open port.
  if (!PDQComm1->open(QIODevice::ReadWrite) || !PDQComm1->setBaudRate(9600) ||
      !PDQComm1->setParity(QSerialPort::NoParity) || !PDQComm1->setDataBits(QSerialPort::Data8) ||
      !PDQComm1->setStopBits(QSerialPort::OneStop))
    return dialFailed();
  waitSec(0.5);
  const QByteArray command = dialCommand(Check1->isChecked(), n.number);
  // write() gives the number of bytes taken, or -1 on an error; anything but the full length
  // counts as a failure.
  if (PDQComm1->write(command) != command.size()) return dialFailed();
  PDQComm1->flush();
  Command1->setText(kDialled);
  Command2->setText(QStringLiteral("ESC"));
  vok::talkS(p_, this, QStringLiteral("受話器をとり､ＥＳＣを叩いてください。"));
}

// With the port closed the test stops before write() and the press ends in dialFailed(). After a
// successful hang-up the port stays open until dial(), dialFailed() or unload() closes it.
void frmTEL::hangUp() {
  if (!PDQComm1->isOpen() || PDQComm1->write(kHangUpCommand) != kHangUpCommand.size()) return dialFailed();
  PDQComm1->flush();
  Command2->setText(kCancel);
  Command1->setText(kDial);
  // The press is heard: the button is back to dialling.
  talkTimed(p_, kDial + kButtonWord);
}

void frmTEL::dialFailed() {
  // The next press dials afresh instead of hanging up a line never dialled.
  PDQComm1->close();
  // The captions are put back before the message, so the window already shows the state the next
  // press acts on.
  Command1->setText(kDial);
  Command2->setText(kCancel);
  p_.msgOK(QStringLiteral("ダイアル時のエラーです、電話回線や設定を確認してください"), QStringLiteral("ダイアルエラー"));
}

// Uses telPort as load() or closeKeeping() last set it; an option button changed since then has no
// effect here.
void frmTEL::phoneseting() {
  PolledSerialPort comm;
  comm.OpenComm(serialDevicePath(telPort), nullptr);
  comm.DCB.setBaudRate(14400);
  comm.DCB.setfNull(true);
  comm.DCB.setfErrorChar(true);
  comm.DCB.setErrorChar(QStringLiteral("~"));
  comm.SetCommState();
}

// setText() signals a change only when the text differs, so an unchanged number is not announced
// even when speak is true. The earlier quiet_ is restored rather than cleared, so a caller that
// muted the window keeps it muted.
void frmTEL::fillNumber(bool speak) {
  const bool kept = quiet_;
  quiet_ = !speak;
  Text1->setText(telNrChk(toHankaku(getItemC(p_, p_.store.curItem))));
  quiet_ = kept;
}

// Widgets that match no branch, such as Frame1, stay silent. A radio button gives its state before
// its name, for example "オン" and then "COM2".
void frmTEL::speakControl(QWidget* w) {
  if (w == Text1) {
    vok::talkS(p_, this, kNumberWord);
  } else if (qobject_cast<QPushButton*>(w)) {
    vok::talkS(p_, this, kButtonWord);
  } else if (w == Check1) {
    vok::talkS(p_, this, kCheckBoxWord);
  } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
    vok::talkS(p_, this,
               (o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p_.talkTouten + o->text() +
                   kOptionWord);
  }
}

// Returns true for the keys it acts on. With the focus in Text1 or on an option button, Enter
// falls to the last branch and presses Command1; Escape presses Command2 from anywhere, which
// saves the settings and unloads.
bool frmTEL::keyPress(QWidget* w, QKeyEvent* e) {
  if (!plainKey(e)) return false;
  if (e->key() == Qt::Key_Escape) {
    Command2->click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  // Enter toggles the check box; elsewhere it presses the focused button or
  // the default one.
  if (w == Check1)
    Check1->toggle();
  else if (w == Command2)
    Command2->click();
  else
    Command1->click();
  return true;
}

void frmTEL::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Read on the release because the edit box copies on the press; by now the clipboard holds the
  // new text.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w == Text1) talkCursor(p_, Text1, key, shift, QStringLiteral("ﾃﾞﾝﾜﾊﾞﾝｺﾞｳ") + kTextBoxWord);
}

// Only watches: the base class returns false, so the events still reach the window and the check
// box.
bool frmTEL::eventFilter(QObject* o, QEvent* e) {
  if (o == this && e->type() == QEvent::WindowActivate && loaded_) {
    // Every activation takes the current cell's number; at the first one
    // the opening announcement reads it.
    fillNumber(speaking_->activated());
  } else if (e->type() == QEvent::FocusIn && o == Check1) {
    // Enter toggles the check box while it has the focus, so Command1 must not look like the
    // button Enter would press.
    Command1->setDefault(false);
  } else if (e->type() == QEvent::FocusOut && o == Check1) {
    Command1->setDefault(true);
  }
  return QWidget::eventFilter(o, e);
}

// Ignoring the event keeps Qt from closing the window itself; unload() hides it, closes the port
// and gives the focus back.
void frmTEL::closeEvent(QCloseEvent* e) {
  // The close box leaves the settings file as it was.
  e->ignore();
  unload();
}

}  // namespace vok
