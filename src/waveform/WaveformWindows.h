#pragma once
// The waveform viewer's windows as the rest of the program sees them.
#include "app/Program.h"

class QWidget;

namespace vok {

class MenuCommands;

// Shows the waveform viewer FrmGSR modeless (created on first use) with its
// parameter window: the command of the statistics menu's hidden entry.
void showWaveformViewer(Program& p);
// Hangs the viewer on its entry, the hidden 折れ線グラフ (mnuGSR) of
// 時系列ﾃﾞｰﾀ処理.
void wireWaveformViewerMenus(MenuCommands& m, Program& p);

// Enter presses the focused button in a window of the viewer, as on the
// desktop the program was designed for.
void enterPressesButtons(QWidget* window);

}  // namespace vok
