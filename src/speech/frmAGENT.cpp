/*
 * Drives the speech engine through a window that holds the text to speak and the voice choices.
 * agentWindow creates the window on demand and keeps it in the Program; its constructor reuses or
 * creates p.speechEngine and loads the first character. A text passed to agentSetText reaches
 * setText1, which stops the running speech and speaks the new text behind the current voice tag.
 * Each load and each speak is followed by reportFailure, which tells the user of an engine failure
 * once.
 */
#include "speech/frmAGENT.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/SpeechEngine.h"
#include "platform/SpeechdEngine.h"

namespace vok {

namespace {
// The engine knows whichever character file is loaded by this one name, so load and unload always
// match.
const QString kCharName = QStringLiteral("Genie");
const char* const kCharFiles[4] = {"genie.acs", "Robby.acs", "peedy.acs", "Merlin.acs"};
const char* const kSpeedTags[4] = {"\\Spd=0\\", "\\Spd=500\\", "\\Spd=1500\\", "\\Spd=6000\\"};
const char* const kPitchTags[2] = {"\\PIT=0\\", "\\PIT=60000\\"};
}  // namespace

frmAGENT::frmAGENT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmAGENT"));
  setWindowTitle(QStringLiteral("Form3"));
  // An engine already in the Program is kept, so a window created again after unloadAgent goes on
  // with the same one.
  if (!p_.speechEngine) {
    // Without a screen (the offscreen platform of the tests) nobody listens:
    // no speech server is started, the texts are only recorded.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
      p_.speechEngine = std::make_shared<RecordingSpeechEngine>();
    else
      p_.speechEngine = std::make_shared<SpeechdEngine>();
  }
  engine_ = p_.speechEngine;

  auto* top = new QVBoxLayout(this);
  Frame1 = new QGroupBox(QStringLiteral("ｷｬﾗｸﾀ"), this);
  Frame2 = new QGroupBox(QStringLiteral("速度"), this);
  Frame3 = new QGroupBox(QStringLiteral("高さ"), this);
  auto* l1 = new QHBoxLayout(Frame1);
  auto* l2 = new QHBoxLayout(Frame2);
  auto* l3 = new QHBoxLayout(Frame3);
  const char* names[4] = {"Genie", "Robby", "Peedy", "Merlin"};
  for (int i = 0; i < 4; ++i) {
    Option1[i] = new QRadioButton(QString::fromUtf8(names[i]), Frame1);
    l1->addWidget(Option1[i]);
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { chooseCharacter(i); });
    Option2[i] = new QRadioButton(QString::number(i + 1), Frame2);
    l2->addWidget(Option2[i]);
    connect(Option2[i], &QRadioButton::clicked, this, [this, i] { chooseSpeed(i); });
  }
  for (int i = 0; i < 2; ++i) {
    Option3[i] = new QRadioButton(QString::number(i + 1), Frame3);
    l3->addWidget(Option3[i]);
    connect(Option3[i], &QRadioButton::clicked, this, [this, i] { choosePitch(i); });
  }
  Command1 = new QPushButton(QStringLiteral("繰り返し"), this);
  Command2 = new QPushButton(QStringLiteral("停止"), this);  // does nothing, as designed
  Text1 = new QLineEdit(this);
  // QLineEdit cuts at 32767 characters by default, which would make the box differ from a longer
  // text1_.
  Text1->setMaxLength(1 << 30);
  connect(Command1, &QPushButton::clicked, this, &frmAGENT::repeatSpeech);
  // Typing into the box (were the window ever shown) speaks like setting it.
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) { setText1(t); });
  top->addWidget(Frame1);
  top->addWidget(Frame2);
  top->addWidget(Frame3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  top->addLayout(buttons);
  top->addWidget(Text1);

  // Load: the character "Genie", Japanese, shown.
  loadCharacter(QString::fromUtf8(kCharFiles[0]));
}

// Gives back the character only; the Program still holds the engine.
frmAGENT::~frmAGENT() {
  engine_->hide();
  engine_->unload(kCharName);
}

void frmAGENT::loadCharacter(const QString& file) {
  engine_->load(kCharName, file);
  engine_->setLanguage(1041);
  engine_->show();
  reportFailure();
}

void frmAGENT::setText1(const QString& text) {
  // The same text twice in a row is spoken once, and repeatSpeech is the way to hear it again. An
  // empty text after a non-empty one just stops the speech.
  if (text == text1_) return;  // a box that does not change raises no change
  text1_ = text;
  if (Text1->text() != text) {
    const QSignalBlocker block(Text1);
    Text1->setText(text);
  }
  engine_->stop();
  if (!text1_.isEmpty()) speak(voiceTag_ + text1_);
}

void frmAGENT::speak(const QString& text) {
  engine_->speak(text);
  reportFailure();
}

// The user hears once per run that the engine can not speak; the box comes
// after the current handler so that no announcement waits for it.
void frmAGENT::reportFailure() {
  if (p_.speechFailureTold) return;
  const QString what = engine_->failure();
  if (what.isEmpty()) return;
  // Set before the box is queued, so further failures before the event loop runs queue no second
  // one. The timer is bound to this window and dies with it, and ending_ is read when it fires,
  // not now.
  p_.speechFailureTold = true;
  QTimer::singleShot(0, this, [this, what] {
    if (!ending_) p_.msgOK(what, QStringLiteral("読み上げの注意"));
  });
}

void frmAGENT::chooseCharacter(int index) {
  if (index < 0 || index > 3) return;
  // The old file has to go first, because the new one is loaded under the same name.
  engine_->unload(kCharName);
  loadCharacter(QString::fromUtf8(kCharFiles[index]));
  hide();
}

void frmAGENT::chooseSpeed(int index) {
  if (index < 0 || index > 3) return;
  engine_->stop();
  // voiceTag_ holds a single tag, so a speed replaces a pitch chosen earlier and the reverse.
  // Index 1 stores "\Spd=500\" and speaks it followed by スピード2 as a sample.
  voiceTag_ = QString::fromUtf8(kSpeedTags[index]);
  speak(voiceTag_ + QStringLiteral("スピード%1").arg(index + 1));
}

void frmAGENT::choosePitch(int index) {
  if (index < 0 || index > 1) return;
  engine_->stop();
  voiceTag_ = QString::fromUtf8(kPitchTags[index]);
  speak(voiceTag_ + QStringLiteral("高さ%1").arg(index + 1));
}

void frmAGENT::repeatSpeech() {
  engine_->show();
  speak(text1_);
  engine_->hide();
}

// With create false the result is null while no window exists. The unchecked cast relies on
// p.agentWindow holding nothing but a frmAGENT.
frmAGENT* agentWindow(Program& p, bool create) {
  if (!p.agentWindow && create)
    p.agentWindow = std::shared_ptr<QObject>(new frmAGENT(p), [](QObject* o) { delete o; });
  return static_cast<frmAGENT*>(p.agentWindow.get());
}

// Three answers: nullopt when the engine is ready, an empty string when it is not but there is
// nothing to say here, and the waiting notice the first time. Asking creates the window, and
// thereby the engine, if needed.
std::optional<QString> agentNotReady(Program& p) {
  frmAGENT* a = agentWindow(p, true);
  if (a->engine_->ready()) return std::nullopt;
  // A failed engine is told apart from one still starting, so that the user gets the failure box
  // and not a notice to wait.
  if (!a->engine_->failure().isEmpty()) {
    a->reportFailure();
    return QString();
  }
  if (a->startTold_) return QString();
  // Kept in the window, so a window created anew gives the notice once more.
  a->startTold_ = true;
  return QStringLiteral("音声合成サーバーの準備中です。準備ができるまでクリップボードで読み上げます。");
}

void agentSetText(Program& p, const QString& text) { agentWindow(p, true)->setText1(text); }

void loadAgent(Program& p) { agentWindow(p, true); }

void unloadAgent(Program& p) { p.agentWindow.reset(); }

void agentEnding(Program& p) {
  // Looks without creating, since ending must not start an engine. The flag silences a failure box
  // that is already queued.
  if (frmAGENT* a = agentWindow(p, false)) a->ending_ = true;
}

}  // namespace vok
