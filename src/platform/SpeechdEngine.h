#pragma once
// The speaking character on the desktop's speech server (speech-dispatcher,
// the server screen readers use) through Qt Text to Speech, with a small
// drawn character that shows the text being spoken.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <QThread>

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

// The server is reached from a thread of its own: connecting and listing
// its voices (thousands on some systems) never holds up the windows. Until
// the engine has started, ready() is false and speak() says nothing.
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
  bool ready() const override;

  // For tests and measurements: waits (letting events in) until the start
  // has ended; false when it has not within ms.
  bool waitStarted(int ms) const;
  // For the test that drives the server: true while something is spoken;
  // how many announcements have begun to be spoken.
  bool speaking() const;
  int utterancesBegun() const;
  // The engine object, in the engine's thread (null until started).
  QTextToSpeech* tts() const;

 private:
  struct Shared;
  void applyVoice();
  std::shared_ptr<Shared> s_;
  std::unique_ptr<CharacterWidget> character_;
};

}  // namespace vok
