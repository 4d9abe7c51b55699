/*
 * Keeps one hidden grid window per program that takes a state, an enable flag and a hide from
 * other windows. Each of the three free functions goes through instance(), so even a hide creates
 * the window if it is the first touch.
 */
#include "views/frmGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/WindowOf.h"
#include "mainwindow/Redisplay.h"

namespace vok {

frmGrid* frmGrid::instance(Program& p) {
  // Held by the main window when there is one, so it goes with it.
  return windowOf<frmGrid>(p, [&p] { return new frmGrid(p, mainWindow(p)); });
}

frmGrid::frmGrid(Program& p, QWidget* parent) : QWidget(parent, Qt::Window), p_(p) {
  setWindowTitle(QStringLiteral("vokカルクグリッド形式表示"));
  Command1 = new QPushButton(QStringLiteral("表示"), this);
  Grid1 = new QTableWidget(this);
  Label1 = new QLabel(this);
}

frmGrid::~frmGrid() {
  // Drops the held pointer, so that a later instance() cannot return this destroyed window.
  forgetWindow(p_, this);
}

void followMainWindowState(Program& p, Qt::WindowStates st) { frmGrid::instance(p)->state_ = st; }

void setHiddenGridEnabled(Program& p, bool enabled) { frmGrid::instance(p)->setEnabled(enabled); }

void hideHiddenGrid(Program& p) { frmGrid::instance(p)->hide(); }

}  // namespace vok
