#include "views/frmGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "mainwindow/Redisplay.h"

namespace vok {

frmGrid* frmGrid::instance(Program& p) {
  // Held by the main window when there is one, so it goes with it.
  if (!p.win.hiddenGrid) p.win.hiddenGrid = new frmGrid(p, mainWindow(p));
  return p.win.hiddenGrid;
}

frmGrid::frmGrid(Program& p, QWidget* parent) : QWidget(parent, Qt::Window), p_(p) {
  setWindowTitle(QStringLiteral("vokカルクグリッド形式表示"));
  Command1 = new QPushButton(QStringLiteral("表示"), this);
  Grid1 = new QTableWidget(this);
  Label1 = new QLabel(this);
}

frmGrid::~frmGrid() {
  if (p_.win.hiddenGrid == this) p_.win.hiddenGrid = nullptr;
}

void followMainWindowState(Program& p, Qt::WindowStates st) { frmGrid::instance(p)->state_ = st; }

void setHiddenGridEnabled(Program& p, bool enabled) { frmGrid::instance(p)->setEnabled(enabled); }

void hideHiddenGrid(Program& p) { frmGrid::instance(p)->hide(); }

}  // namespace vok
