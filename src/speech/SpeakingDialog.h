#pragma once
// The common frame of the speaking boxes: a modal dialog with the speaking
// window helper attached, its hooks turned into overridable steps.
#include <QDialog>
#include <QFont>

#include "app/Program.h"
#include "speech/SpeakingWindow.h"

class QKeyEvent;
class QPushButton;

namespace vok {

// The system's fonts: "ＭＳ ゴシック" (fixed) and "ＭＳ Ｐゴシック" (proportional).
QFont gothicFont(bool proportional);

class SpeakingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SpeakingDialog(Program& p);
  Program& program() { return p_; }

 protected:
  // Every child that can hold the focus is watched.
  void watch(QWidget* w) { speaking_->watch(w); }

  virtual void onActivated() {}
  virtual void onFocus(QWidget*) {}
  virtual void onDescribeKey(QWidget*) {}
  // Shift+Ctrl+A pressed anywhere in the window.
  virtual void onWindowDescribe() {}
  // A key press seen before the control; true when taken.
  virtual bool onKeyPress(QWidget*, QKeyEvent*) { return false; }
  // A key release on a control; by default a button's Shift+PageDown or
  // Shift+Ctrl+S goes to onDescribeKey.
  virtual void onKeyRelease(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_;
};

}  // namespace vok
