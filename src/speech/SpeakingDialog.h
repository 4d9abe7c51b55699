#pragma once
// The common frame of the speaking boxes: the window sees every key before
// its controls (Shift+Ctrl+A, Alt+N, Alt+M), a button hears its own
// Shift+PageDown / Shift+Ctrl+S, and the first activation is announced.
#include <QDialog>
#include <QFont>

#include "app/Program.h"

class QKeyEvent;
class QPushButton;

namespace vok {

// The system's fonts: "ＭＳ ゴシック" (fixed) and "ＭＳ Ｐゴシック" (proportional).
QFont gothicFont(bool proportional);

// True for Shift+PageDown and Shift+Ctrl+S.
bool isDescribeKey(const QKeyEvent* e);

class SpeakingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SpeakingDialog(Program& p);
  Program& program() { return p_; }

 protected:
  // Every child that can hold the focus is watched.
  void watch(QWidget* w);
  bool eventFilter(QObject* o, QEvent* e) override;
  bool event(QEvent* e) override;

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
  // Whether Alt+N and Alt+M speak the cell and the record.
  bool cellKeys_ = true;

  Program& p_;

 private:
  bool activated_ = false;
  QWidget* lastFocus_ = nullptr;
  QWidget* pendingFocus_ = nullptr;
};

}  // namespace vok
