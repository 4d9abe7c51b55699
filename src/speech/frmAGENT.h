#pragma once
// The hidden window of the speaking character route. Setting its Text1
// stops the current speech and speaks the new text through the program's
// speech engine.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "app/Program.h"

namespace vok {

class frmAGENT : public QWidget {
  Q_OBJECT
 public:
  explicit frmAGENT(Program& p);
  ~frmAGENT() override;

  // The announcement box: every change stops the current speech and, when
  // the new text is not empty, speaks voiceTag & text.
  void setText1(const QString& text);
  QString text1() const { return text1_; }
  QString voiceTag() const { return voiceTag_; }

  // The window's own choices (no command of the system reaches them).
  void chooseCharacter(int index);  // 0 Genie .. 3 Merlin
  void chooseSpeed(int index);      // 0..3
  void choosePitch(int index);      // 0..1
  void repeatSpeech();              // "繰り返し"

  QGroupBox* Frame1;
  QGroupBox* Frame2;
  QGroupBox* Frame3;
  std::array<QRadioButton*, 4> Option1{};
  std::array<QRadioButton*, 4> Option2{};
  std::array<QRadioButton*, 2> Option3{};
  QPushButton* Command1;
  QPushButton* Command2;
  QLineEdit* Text1;

 private:
  void loadCharacter(const QString& file);
  void speak(const QString& text);
  void reportFailure();
  friend std::optional<QString> agentNotReady(Program& p);
  friend void agentEnding(Program& p);
  bool startTold_ = false;
  bool ending_ = false;

  Program& p_;
  std::shared_ptr<SpeechEngine> engine_;
  QString text1_;
  QString voiceTag_;
};

// The window while it is loaded; create: load it (without showing it) when
// it is not.
frmAGENT* agentWindow(Program& p, bool create);
// Loads the window when needed and tells whether its engine can not speak
// yet (still starting) or at all: then the text to put before the
// announcement that goes by the clipboard instead (the first time a notice
// of the start, else ""); nullopt while the engine speaks.
std::optional<QString> agentNotReady(Program& p);
// Sets Text1 (loading the window when needed): the character route's output.
void agentSetText(Program& p, const QString& text);
// Loads the window and its character; the window itself stays invisible.
void loadAgent(Program& p);
// The program is ending: a failure box not yet shown is dropped, since a
// modal box opened by the farewell's waits would hold the end until the
// user answers it.
void agentEnding(Program& p);
// Unloads it, which ends the character.
void unloadAgent(Program& p);

}  // namespace vok
