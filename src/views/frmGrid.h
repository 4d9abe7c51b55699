#pragma once
// The second grid window "vokカルクグリッド形式表示": never shown and never
// filled. Other windows set its state, enable or disable it and hide it;
// it takes those touches and stays out of sight, so it never changes the
// views' row count.
#include <QWidget>

#include "app/Program.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

class frmGrid : public QWidget {
 public:
  // Created hidden on the first touch (and held per program).
  static frmGrid* instance(Program& p);
  frmGrid(Program& p, QWidget* parent);
  ~frmGrid() override;

  QPushButton* Command1 = nullptr;  // "表示"
  QTableWidget* Grid1 = nullptr;
  QLabel* Label1 = nullptr;

  // The window state it was given; it is kept, not applied, so the window
  // neither appears nor runs a resize.
  Qt::WindowStates keptState() const { return state_; }

 private:
  friend void followMainWindowState(Program&, Qt::WindowStates);
  Program& p_;
  Qt::WindowStates state_ = Qt::WindowNoState;
};

// The main window's state change reaches it.
void followMainWindowState(Program& p, Qt::WindowStates st);
// The width window disables it while it is open.
void setHiddenGridEnabled(Program& p, bool enabled);
// The card view's switch to the sheet hides it.
void hideHiddenGrid(Program& p);

}  // namespace vok
