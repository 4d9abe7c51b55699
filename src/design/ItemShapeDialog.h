#pragma once
// The common frame of the join and split windows: opened without blocking
// the main window, they act only on the file and layout they were opened
// for, take Enter and Esc on any control, and refuse an item name with a
// comma (the layout file's separator).
#include <QString>

#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QPushButton;

namespace vok {

class ItemShapeDialog : public SpeakingDialog {
  Q_OBJECT
 public:
  explicit ItemShapeDialog(Program& p);

  bool loaded() const { return loaded_; }
  virtual void ok() = 0;      // Command1
  virtual void cancel() = 0;  // Command2, Esc and the close box

  QPushButton* Command1 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // the cancel button

 protected:
  // Makes the two buttons, wired to ok() and cancel(); made where the window
  // makes them, since the order of making is the order of the children.
  void makeButtons(const QString& cancelCaption);
  // Notes the file and item count the window is opened for.
  void noteLayout();
  // The same file and item count as noted.
  bool sameLayout() const;
  // Loads the window, shown over the main window, with the focus on first.
  void showLoaded(QWidget* first);
  // Hides the window and redraws the main window.
  void unload();
  // True, told and with the focus on box, when name holds a comma of either
  // width.
  bool refuseComma(const QString& name, QWidget* box);
  // Enter (no modifier) on a watched control: the cancel button cancels,
  // any other control runs the OK button while it is enabled.
  virtual void onEnter(QWidget* w);

  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void reject() override;

  bool loaded_ = false, running_ = false;
  int count_ = 0;

 private:
  QString path_;
};

}  // namespace vok
