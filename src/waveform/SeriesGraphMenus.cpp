/*
 * Ties the menu command mnuFR to opening a series graph window for the program.
 */
#include "waveform/SeriesGraphMenus.h"

#include <QString>

#include "mainwindow/MenuCommands.h"
#include "waveform/FrmFrir.h"

namespace vok {

void wireSeriesGraphMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuFR"), [&p] { showSeriesGraph(p); });
}

}  // namespace vok
