#pragma once
// The speaking character's engine: an object that loads a named character,
// shows and hides it, stops the current speech and speaks a text that may
// begin with a speed or pitch tag ("\Spd=1500\", "\PIT=0\"). Speaking never
// waits for the speech to end.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vok {

class SpeechEngine {
 public:
  virtual ~SpeechEngine();
  // Loads a character file under a name (the name the window addresses).
  virtual void load(const QString& name, const QString& file) = 0;
  virtual void unload(const QString& name) = 0;
  virtual void setLanguage(int languageId) = 0;  // 1041: Japanese
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void stop() = 0;
  virtual void speak(const QString& text) = 0;
  // Empty while the engine can speak; otherwise what is missing, in words
  // the user can act on.
  virtual QString failure() const = 0;
  // False while the engine is still starting (or has failed): what is said
  // meanwhile goes another way.
  virtual bool ready() const { return failure().isEmpty(); }
};

// A speed or pitch tag taken off the front of a text.
struct SpeechTags {
  std::optional<double> rate;   // -1 .. 1
  std::optional<double> pitch;  // -1 .. 1
  QString body;                 // the text without its leading tags
};
// Parses the leading tags; an unknown or malformed tag is left in the body.
SpeechTags parseSpeechTags(const QString& text);

// The voice that stands for a character file.
struct VoicePreset {
  enum class Gender { Any, Male, Female } gender = Gender::Any;
  double pitch = 0;  // added to the tag's pitch
};
VoicePreset voicePresetFor(const QString& characterFile);

// The engine of the tests: records every call, speaks nothing.
class RecordingSpeechEngine : public SpeechEngine {
 public:
  void load(const QString& name, const QString& file) override;
  void unload(const QString& name) override;
  void setLanguage(int languageId) override;
  void show() override;
  void hide() override;
  void stop() override;
  void speak(const QString& text) override;
  QString failure() const override { return failureText; }
  bool ready() const override { return failureText.isEmpty() && !starting; }

  // Every call in order: "load Genie genie.acs", "unload Genie",
  // "language 1041", "show", "hide", "stop", "speak <text>".
  QStringList calls;
  // The texts given to speak, in order, with their tags.
  QStringList spoken;
  // Set by a test to play an engine that can not speak, or one that is
  // still starting.
  QString failureText;
  bool starting = false;
  void clear() {
    calls.clear();
    spoken.clear();
  }
};

}  // namespace vok
