#pragma once
// The progress window of long operations as the logic layer sees it. The
// stop flag is msgVar(0) (see stopRequested): the window's stop button sets
// it, the operation reads it at every step.
#include <QString>

namespace vok {

class ProgressPort {
 public:
  virtual ~ProgressPort() = default;
  // Shown with the operation's message.
  virtual void show(const QString& message) = 0;
  // Shown for an operation that cannot be stopped: its stop button disabled.
  virtual void showWithoutStop(const QString& message) { show(message); }
  // The progress line: a percentage or a text of the operation's own.
  virtual void line(const QString& text) = 0;
  // The message line replaced while the operation runs (what it works on).
  virtual void message(const QString&) {}
  virtual void close() = 0;
  void update(int percent) { line(percentText(percent)); }
  // " 50%完了": the number as the platform prints it, with its sign blank.
  static QString percentText(int percent);
};

class NoProgress : public ProgressPort {
 public:
  void show(const QString&) override {}
  void line(const QString&) override {}
  void close() override {}
};

}  // namespace vok
