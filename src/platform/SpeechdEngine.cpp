#include "platform/SpeechdEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextToSpeech>
#include <algorithm>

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

SpeechdEngine::SpeechdEngine(const QString& engineName) {
  if (!QTextToSpeech::availableEngines().contains(engineName)) {
    fail(QStringLiteral("Qt Text to Speech has no \"%1\" engine").arg(engineName));
    return;
  }
  tts_ = new QTextToSpeech(engineName);
  // The engine starts with a voice for the default locale; where it has
  // none (a "C" locale, say), a Japanese and then an English one will do.
  for (const QLocale& l : {QLocale(QLocale::Japanese, QLocale::Japan),
                           QLocale(QLocale::English, QLocale::UnitedStates)}) {
    if (tts_->state() != QTextToSpeech::Error ||
        tts_->errorReason() != QTextToSpeech::ErrorReason::Configuration)
      break;
    delete tts_;
    const QLocale saved;
    QLocale::setDefault(l);
    tts_ = new QTextToSpeech(engineName);
    QLocale::setDefault(saved);
  }
  if (tts_->state() == QTextToSpeech::Error) fail(tts_->errorString());
  QObject::connect(tts_, &QTextToSpeech::errorOccurred, tts_,
                   [this](QTextToSpeech::ErrorReason, const QString& why) { fail(why); });
  QObject::connect(tts_, &QTextToSpeech::stateChanged, tts_, [this](QTextToSpeech::State s) {
    if (s == QTextToSpeech::Ready && character_) character_->setSpeech(QString());
  });
}

void SpeechdEngine::fail(const QString& why) {
  if (!error_.isEmpty()) return;
  error_ = QString::fromUtf8(kNoServer);
  if (!why.isEmpty()) error_ += QStringLiteral(" (") + why + QStringLiteral(")");
}

SpeechdEngine::~SpeechdEngine() { delete tts_; }

QString SpeechdEngine::failure() const { return error_; }

bool SpeechdEngine::speaking() const { return tts_ && tts_->state() == QTextToSpeech::Speaking; }

void SpeechdEngine::load(const QString&, const QString& file) {
  preset_ = voicePresetFor(file);
  loaded_ = true;
  applyVoice();
}

void SpeechdEngine::unload(const QString&) {
  loaded_ = false;
  hide();
}

void SpeechdEngine::setLanguage(int languageId) {
  if (!tts_ || languageId != 1041) return;
  const QLocale ja(QLocale::Japanese, QLocale::Japan);
  const QList<QLocale> locales = tts_->availableLocales();
  for (const QLocale& l : locales) {
    if (l.language() == QLocale::Japanese) {
      tts_->setLocale(l);
      break;
    }
  }
  applyVoice();
}

void SpeechdEngine::applyVoice() {
  if (!tts_ || preset_.gender == VoicePreset::Gender::Any) return;
  const QVoice::Gender want =
      preset_.gender == VoicePreset::Gender::Male ? QVoice::Male : QVoice::Female;
  const QList<QVoice> voices = tts_->availableVoices();
  for (const QVoice& v : voices) {
    if (v.gender() == want) {
      tts_->setVoice(v);
      return;
    }
  }
}

void SpeechdEngine::show() {
  if (!character_) character_ = std::make_unique<CharacterWidget>();
  character_->show();
}

void SpeechdEngine::hide() {
  if (character_) character_->hide();
}

void SpeechdEngine::stop() {
  if (tts_ && tts_->state() != QTextToSpeech::Error) tts_->stop();
  if (character_) character_->setSpeech(QString());
}

void SpeechdEngine::speak(const QString& text) {
  const SpeechTags t = parseSpeechTags(text);
  if (character_) character_->setSpeech(t.body);
  if (!tts_ || tts_->state() == QTextToSpeech::Error) {
    fail(QString());
    return;
  }
  // A tag holds for its own announcement only: without one the character
  // speaks at its own speed and pitch.
  tts_->setRate(t.rate.value_or(0.0));
  tts_->setPitch(std::clamp(t.pitch.value_or(0.0) + preset_.pitch, -1.0, 1.0));
  tts_->say(t.body);
}

}  // namespace vok
