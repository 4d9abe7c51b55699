#pragma once
// The speaking character on the desktop's speech server (speech-dispatcher,
// the server screen readers use) through Qt Text to Speech, with a small
// drawn character that shows the text being spoken.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/SpeechEngine.h"

class QTextToSpeech;

namespace vok {

class CharacterWidget : public QWidget {
  Q_OBJECT
 public:
  CharacterWidget();
  void setSpeech(const QString& text);
  QString speech() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

class SpeechdEngine : public SpeechEngine {
 public:
  // engineName: the Qt Text to Speech plugin ("speechd").
  explicit SpeechdEngine(const QString& engineName = QStringLiteral("speechd"));
  ~SpeechdEngine() override;
  void load(const QString& name, const QString& file) override;
  void unload(const QString& name) override;
  void setLanguage(int languageId) override;
  void show() override;
  void hide() override;
  void stop() override;
  void speak(const QString& text) override;
  QString failure() const override;

  // For the test that drives the server: true while something is spoken.
  bool speaking() const;
  QTextToSpeech* tts() const { return tts_; }

 private:
  void applyVoice();
  void fail(const QString& why);
  QTextToSpeech* tts_ = nullptr;
  std::unique_ptr<CharacterWidget> character_;
  VoicePreset preset_;
  bool loaded_ = false;
  QString error_;
};

}  // namespace vok
