#include "speech/frmDOE.h"
#include "app/OpMode.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include "app/WindowOf.h"
#include "platform/Foreground.h"
#include "platform/KeyRoute.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "printing/PrintPort.h"
#include "speech/SpeakingDialog.h"
#include "speech/DueWords.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"

namespace vok {

namespace {

QLabel* strip(QWidget* parent, int top, int height, bool bold) {
  auto* l = new QLabel(parent);
  l->setGeometry(0, twipsToPx(top), twipsToPx(4095), twipsToPx(height));
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, QColor(0, 192, 0));
  l->setPalette(pal);
  QFont f = gothicFont(true);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

// The main window, for placing the progress window under it.
QWidget* mainWindow() {
  const QWidgetList tops = QApplication::topLevelWidgets();
  for (QWidget* w : tops) {
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (w->objectName() == QStringLiteral("Form1") || cls == QStringLiteral("vok::Form1"))
      return w;
  }
  return nullptr;
}

}  // namespace

frmDOE::frmDOE(Program& p) : QWidget(nullptr, Qt::Window), p_(p) {
  setObjectName(QStringLiteral("frmDOE"));
  setWindowTitle(QStringLiteral("作業中．．．"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 128, 0));
  setPalette(pal);
  Label1 = strip(this, 0, 360, true);
  Label1->setText(QStringLiteral(
      "指定の記録を削除中。中止したい場合は、ESC又は下のボタンをクリックして下さい。"));
  Label2 = strip(this, 360, 255, false);
  Label2->setAlignment(Qt::AlignCenter);
  Command1 = new QPushButton(QStringLiteral("中止（ESC)"), this);
  Command1->setGeometry(twipsToPx(1200), twipsToPx(700), twipsToPx(1695), twipsToPx(435));
  Label3 = new QLabel(this);
  Label3->setGeometry(twipsToPx(240), twipsToPx(760), twipsToPx(600), twipsToPx(255));
  Label4 = new QLabel(this);
  Label4->setGeometry(twipsToPx(3240), twipsToPx(760), twipsToPx(600), twipsToPx(255));
  for (QLabel* l : {Label1, Label2, Label3, Label4}) l->setFocusPolicy(Qt::NoFocus);
  setFixedSize(twipsToPx(4095), twipsToPx(1300));
  Timer1 = new QTimer(this);
  Timer1->setInterval(3000);
  connect(Timer1, &QTimer::timeout, this, &frmDOE::speakProgress);
  connect(Command1, &QPushButton::clicked, this, &frmDOE::stop);
  Command1->installEventFilter(this);
  auto* speaking = new SpeakingWindow(p, this);
  speaking->watch(Command1);
  speaking->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking->describeControl = [this](QWidget*) { talkS(p_, this, kButtonWord); };
  speaking->keyPress = [this](QWidget* w, QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape || (w == Command1 && enter)) {
      stop();
      return true;
    }
    return false;
  };

  // The keys typed before it has the keyboard, its words said, were typed
  // for the window they went to: they wait for the run's end and go there.
  // Only the keys typed after can stop the run.
  create();
  followsRun(windowHandle());

  p_.msgVar[0] = 0;
  if (QWidget* m = mainWindow()) placeUnder(this, m);
  if (p_.talkLevel == 1) Timer1->start();
}

void frmDOE::speakProgress() { talkMain(p_, Label2->text() + Label1->text()); }

void frmDOE::showForOperation() {
  show();
  bringForward(this);
  if (p_.talkLevel == 1) {
    talkMain(p_, Label1->text() + Label2->text());
  } else {
    // What the run does is said in its turn with the other runs' words,
    // though the window never gets the keyboard (a run that ends before
    // the window manager gives it).
    focusAnnounced_ = true;
    sayResult(p_, p_.life.get(), [&p = p_, text = Label1->text()] {
      if (talkGuard(p)) talkMain(p, text);
    });
  }
  Command1->setFocus();
}

void frmDOE::closeWindow() {
  Timer1->stop();
  if (closed_) return;
  closed_ = true;
  // The stop handler may run inside the operation's event-loop call: the
  // object goes later, the next operation gets a new window.
  hide();
  deleteLater();
  forgetWindow(p_, this);
}

void frmDOE::stop() {
  // An operation that cannot be stopped runs on.
  if (closed_ || !Command1->isEnabled()) return;
  Timer1->stop();
  p_.msgVar[0] = 1;
  const QString mode = p_.opMode;
  if (mode == OpMode::labelp || mode == OpMode::PRINT) {
    closeWindow();
    p_.refreshALL(mode == OpMode::labelp ? 0 : 1);
    p_.printing->endDoc();
  } else if (mode == OpMode::CVVOKF) {
    closeWindow();
    talkMain(p_, QStringLiteral("作業中止"));
  } else {
    talkMain(p_, QStringLiteral("作業中止"));
    closeWindow();
  }
}

bool frmDOE::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn && o == Command1) {
    // The button is the window's only control: it gets the focus once; the
    // window coming back to the front is not a new focus.
    const bool back = static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason;
    if (!(back && focusAnnounced_)) talkMain(p_, Label1->text());
    focusAnnounced_ = true;
  }
  return false;
}

void frmDOE::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    stop();
    return;
  }
  QWidget::keyPressEvent(e);
}

// The close box stops the operation, as the stop button does: an operation
// must not run on without its window and its stop button.
void frmDOE::closeEvent(QCloseEvent* e) {
  if (!closed_ && !Command1->isEnabled()) {
    e->ignore();
    return;
  }
  if (!closed_) stop();
  e->accept();
}

frmDOE* progressWindow(const Program& p) { return existingWindow<frmDOE>(p); }

frmDOE* touchProgressWindow(Program& p) { return windowOf<frmDOE>(p); }

void progressShow(Program& p, const QString& message, bool stoppable) {
  frmDOE* w = touchProgressWindow(p);
  w->Command1->setEnabled(stoppable);
  w->Label1->setText(message);
  w->showForOperation();
}

void progressLine(Program& p, const QString& line) {
  if (frmDOE* w = existingWindow<frmDOE>(p)) w->Label2->setText(line);
}

void progressMessage(Program& p, const QString& text) {
  if (frmDOE* w = existingWindow<frmDOE>(p)) w->Label1->setText(text);
}

void progressClose(Program& p) {
  if (frmDOE* w = existingWindow<frmDOE>(p)) w->closeWindow();
}

}  // namespace vok
