#include "platform/SpeechdEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

namespace vok {

namespace {
const char* kNoServer =
    "音声合成サーバー (speech-dispatcher) で読み上げることができません。"
    "キャラクタによる読み上げは行われません。"
    "speech-dispatcher と音声合成モジュール (speech-dispatcher-espeak-ng など) を"
    "インストールしてください。";
}  // namespace

CharacterWidget::CharacterWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Genie"));
  resize(220, 150);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect a = s->availableGeometry();
    move(a.right() - width() - 20, a.bottom() - height() - 20);
  }
}

void CharacterWidget::setSpeech(const QString& text) {
  text_ = text;
  update();
}

void CharacterWidget::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.fillRect(rect(), QColor(255, 255, 225));
  // A plain face: head, eyes, and a mouth that opens while it speaks.
  const QRect head(10, 40, 70, 70);
  g.setBrush(QColor(120, 160, 255));
  g.setPen(Qt::black);
  g.drawEllipse(head);
  g.setBrush(Qt::white);
  g.drawEllipse(25, 60, 12, 12);
  g.drawEllipse(53, 60, 12, 12);
  g.setBrush(Qt::black);
  if (text_.isEmpty())
    g.drawLine(32, 92, 58, 92);
  else
    g.drawEllipse(37, 86, 16, 10);
  g.setBrush(Qt::NoBrush);
  g.drawText(QRect(88, 8, width() - 96, height() - 16), Qt::TextWordWrap, text_);
}

// What the window thread and the engine's thread share. The engine object
// lives in the engine's thread and is only touched there.
struct SpeechdEngine::Shared {
  QThread thread;
  QObject* home = nullptr;       // in the engine's thread: the target of calls
  QTextToSpeech* tts = nullptr;  // made and used in the engine's thread
  QObject mainSide;              // in the window thread: news from the engine
  std::function<void()> onQuiet;  // the window thread: speech has ended

  mutable std::mutex m;
  QString error;  // guarded by m
  VoicePreset preset;    // guarded by m
  bool japanese = false;  // guarded by m
  std::atomic<bool> started{false}, speaking{false};
  std::atomic<int> begun{0};

  void fail(const QString& why) {
    const std::lock_guard<std::mutex> lock(m);
    if (!error.isEmpty()) return;
    error = QString::fromUtf8(kNoServer);
    if (!why.isEmpty()) error += QStringLiteral(" (") + why + QStringLiteral(")");
  }
  template <class F>
  void run(F f) {
    QMetaObject::invokeMethod(home, std::move(f), Qt::QueuedConnection);
  }

  // In the engine's thread: connecting and listing the voices may take long.
  void start(const QString& engineName) {
    tts = new QTextToSpeech(engineName, home);
    // The engine starts with a voice for the default locale; where it has
    // none (a "C" locale, say), a Japanese and then an English one will do.
    for (const QLocale& l : {QLocale(QLocale::Japanese, QLocale::Japan),
                             QLocale(QLocale::English, QLocale::UnitedStates)}) {
      if (tts->state() != QTextToSpeech::Error ||
          tts->errorReason() != QTextToSpeech::ErrorReason::Configuration)
        break;
      delete tts;
      const QLocale saved;
      QLocale::setDefault(l);
      tts = new QTextToSpeech(engineName, home);
      QLocale::setDefault(saved);
    }
    if (tts->state() == QTextToSpeech::Error) fail(tts->errorString());
    QObject::connect(tts, &QTextToSpeech::errorOccurred, tts,
                     [this](QTextToSpeech::ErrorReason, const QString& why) { fail(why); });
    QObject::connect(tts, &QTextToSpeech::stateChanged, tts, [this](QTextToSpeech::State st) {
      speaking = st == QTextToSpeech::Speaking;
      if (speaking) ++begun;
      if (st == QTextToSpeech::Ready)
        QMetaObject::invokeMethod(&mainSide, [this] { if (onQuiet) onQuiet(); }, Qt::QueuedConnection);
    });
    applyVoice();
    started = true;
  }

  // In the engine's thread: the language and the character's voice.
  void applyVoice() {
    if (!tts || tts->state() == QTextToSpeech::Error) return;
    VoicePreset want;
    bool ja = false;
    {
      const std::lock_guard<std::mutex> lock(m);
      want = preset;
      ja = japanese;
    }
    if (ja) {
      const QList<QLocale> locales = tts->availableLocales();
      for (const QLocale& l : locales) {
        if (l.language() == QLocale::Japanese) {
          tts->setLocale(l);
          break;
        }
      }
    }
    if (want.gender == VoicePreset::Gender::Any) return;
    const QVoice::Gender g = want.gender == VoicePreset::Gender::Male ? QVoice::Male : QVoice::Female;
    const QList<QVoice> voices = tts->availableVoices();
    for (const QVoice& v : voices) {
      if (v.gender() == g) {
        tts->setVoice(v);
        return;
      }
    }
  }
};

SpeechdEngine::SpeechdEngine(const QString& engineName) : s_(std::make_shared<Shared>()) {
  s_->onQuiet = [this] {
    if (character_) character_->setSpeech(QString());
  };
  if (!QTextToSpeech::availableEngines().contains(engineName)) {
    s_->fail(QStringLiteral("Qt Text to Speech has no \"%1\" engine").arg(engineName));
    s_->started = true;
    return;
  }
  s_->home = new QObject;
  s_->home->moveToThread(&s_->thread);
  // The engine object goes with its thread.
  QObject::connect(&s_->thread, &QThread::finished, s_->home, &QObject::deleteLater);
  s_->thread.setObjectName(QStringLiteral("speechd"));
  s_->thread.start();
  Shared* sh = s_.get();
  sh->run([sh, engineName] { sh->start(engineName); });
}

SpeechdEngine::~SpeechdEngine() {
  s_->onQuiet = nullptr;
  if (!s_->home) return;
  s_->thread.quit();
  // A start that still lists the server's voices is not waited for at the
  // end of the program: its thread and what it shares are left to the end
  // of the process.
  if (!s_->thread.wait(2000)) new std::shared_ptr<Shared>(s_);
}

QString SpeechdEngine::failure() const {
  const std::lock_guard<std::mutex> lock(s_->m);
  return s_->error;
}

bool SpeechdEngine::ready() const { return s_->started && failure().isEmpty(); }

bool SpeechdEngine::waitStarted(int ms) const {
  QElapsedTimer t;
  t.start();
  while (!s_->started && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return s_->started;
}

bool SpeechdEngine::speaking() const { return s_->speaking; }

int SpeechdEngine::utterancesBegun() const { return s_->begun; }

QTextToSpeech* SpeechdEngine::tts() const { return s_->started ? s_->tts : nullptr; }

void SpeechdEngine::load(const QString&, const QString& file) {
  {
    const std::lock_guard<std::mutex> lock(s_->m);
    s_->preset = voicePresetFor(file);
  }
  applyVoice();
}

void SpeechdEngine::unload(const QString&) { hide(); }

void SpeechdEngine::setLanguage(int languageId) {
  if (languageId != 1041) return;
  {
    const std::lock_guard<std::mutex> lock(s_->m);
    s_->japanese = true;
  }
  applyVoice();
}

void SpeechdEngine::applyVoice() {
  // Before the start has ended, the start itself applies what was asked.
  if (!s_->started || !s_->home) return;
  Shared* sh = s_.get();
  sh->run([sh] { sh->applyVoice(); });
}

void SpeechdEngine::show() {
  if (!character_) character_ = std::make_unique<CharacterWidget>();
  character_->show();
}

void SpeechdEngine::hide() {
  if (character_) character_->hide();
}

void SpeechdEngine::stop() {
  if (character_) character_->setSpeech(QString());
  if (!ready()) return;
  Shared* sh = s_.get();
  sh->run([sh] {
    if (sh->tts && sh->tts->state() != QTextToSpeech::Error) sh->tts->stop();
  });
}

void SpeechdEngine::speak(const QString& text) {
  const SpeechTags t = parseSpeechTags(text);
  if (character_) character_->setSpeech(t.body);
  if (!ready()) return;
  double pitch = 0;
  {
    const std::lock_guard<std::mutex> lock(s_->m);
    pitch = s_->preset.pitch;
  }
  // A tag holds for its own announcement only: without one the character
  // speaks at its own speed and pitch.
  const double rate = t.rate.value_or(0.0);
  pitch = std::clamp(t.pitch.value_or(0.0) + pitch, -1.0, 1.0);
  Shared* sh = s_.get();
  const QString body = t.body;
  sh->run([sh, rate, pitch, body] {
    if (!sh->tts || sh->tts->state() == QTextToSpeech::Error) return;
    sh->tts->setRate(rate);
    sh->tts->setPitch(pitch);
    sh->tts->say(body);
  });
}

}  // namespace vok
