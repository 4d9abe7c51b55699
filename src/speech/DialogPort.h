#pragma once
// The spoken message, question and input boxes as the logic layer sees
// them. The windows of the speech subsystem answer in the running program;
// without them a silent implementation answers each box with its default.
#include <QString>

namespace vok {

struct Program;

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  virtual void msgOK(const QString& text, const QString& title) = 0;
  // 1 OK, 2 cancel.
  virtual int msgOKCAN(const QString& text, const QString& title) = 0;
  // 6 yes, 7 no, 2 cancel; a disabled button cannot be the answer.
  virtual int msgYNC(const QString& text, bool noEnabled, bool cancelEnabled) = 0;
  // The typed text, "" on cancel.
  virtual QString inputTin(const QString& message, const QString& title, const QString& def) = 0;
  // A short spoken note, kind before the focused control's description,
  // through the ordinary speech guard; no box. Every port speaks it for
  // real unless it says otherwise.
  virtual void announce(Program& p, const QString& kind);
  // What a run did, said once the speech interval allows rather than
  // dropped within it.
  virtual void announceResult(Program& p, const QString& text);
};

// No window: nothing is shown, every question takes its default.
class SilentDialogs : public DialogPort {
 public:
  void msgOK(const QString&, const QString&) override {}
  int msgOKCAN(const QString&, const QString&) override { return 1; }
  int msgYNC(const QString&, bool, bool) override { return 6; }
  QString inputTin(const QString&, const QString&, const QString& def) override { return def; }
};

}  // namespace vok
