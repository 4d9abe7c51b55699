#pragma once
// The always-shown item window: one chosen item (spItem) of whatever record
// the cursor stands on, kept in view while other items are typed. Closing
// it drops the choice.
#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/Program.h"
#include "mainwindow/Status.h"

namespace vok {

class SpeakingWindow;


class frmSPITEM : public QWidget {
 public:
  // The one window (held per program), created on first use as a
  // window of its own above the main window.
  static frmSPITEM* instance(Program& p);
  frmSPITEM(Program& p, QWidget* parent);
  ~frmSPITEM() override;

  // Shown, without taking the focus, for the item in spItem.
  void open();
  // The value of the current record follows the cursor; with spItem = -1
  // the window is put away (the caller redraws). Nothing when no window
  // was ever made.
  static void follow(Program& p);
  // The always-shown item as Alt+G reads it: its value and the start of the
  // caption, or "常時表示項目はありません。".
  static QString reading(Program& p);

  QLabel* Label1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Back to the design state, hidden.
  void unload();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
};

}  // namespace vok
