#pragma once
// The windows of the clipboard and block-operation subsystem that other
// subsystems open.
#include <QString>

namespace vok {

struct Program;

// callMode value by which a caller says that it works on a marked range.
inline constexpr double kRangeCallMode = 99999;

// The move-point window of a pending item move, record move, block copy or
// block move: its caption, its instruction, the one-line description of
// the pending operation and the captions of its two buttons.
struct MovePointRequest {
  QString caption;
  QString instruction;
  QString description;
  QString executeCaption;
  QString cancelCaption = QStringLiteral("中止(ESC)");
};

class EditingPort {
 public:
  virtual ~EditingPort() = default;
  // Shows the move-point window, modeless, with these texts.
  virtual void showMovePoint(const MovePointRequest& r) = 0;
  // The description of the pending operation after its point moved.
  virtual void setMovePointText(const QString& description) = 0;
  // The window's key box takes the focus.
  virtual void focusMovePoint() = 0;
  // The window unloaded; nothing when it is not open.
  virtual void closeMovePoint() = 0;
  // Ctrl with a keypad digit: a total or a formula value into the input box
  // (or offered for the clipboard while a range is marked). Every port
  // computes it for real unless it says otherwise.
  virtual void totalKey(Program& p, int keyCode, int shift);
  // The marked range copied into the clip file, without the busy refusal:
  // for the operations that copy what they are about to remove. Done for
  // real by every port unless it says otherwise.
  virtual void copyRangeToClip(Program& p);
};

class NoEditing : public EditingPort {
 public:
  void showMovePoint(const MovePointRequest&) override {}
  void setMovePointText(const QString&) override {}
  void focusMovePoint() override {}
  void closeMovePoint() override {}
};

}  // namespace vok
