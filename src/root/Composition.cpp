/*
 * Joins the subsystems to the program: the install functions put the windows in place, and
 * wireMainMenus() connects the menu commands. installWindowPorts() is the full set and ends with
 * installSubsystemWindows(), which can also be used alone.
 */
#include "root/Composition.h"

#include "datatools/ConversionMenus.h"
#include "datatools/DataMenus.h"
#include "datatools/DataWindows.h"
#include "datatools/ReformatMenus.h"
#include "datatools/SortCommands.h"
#include "design/DesignWindows.h"
#include "design/ItemShapeMenus.h"
#include "editing/ClipMenus.h"
#include "editing/EditingWindows.h"
#include "editing/FormulaMenus.h"
#include "editing/RefMenus.h"
#include "files/ExportWindows.h"
#include "files/FilesWindows.h"
#include "mainwindow/CellCommands.h"
#include "mainwindow/EditMenus.h"
#include "mainwindow/EntrySettings.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/HelpCommands.h"
#include "mainwindow/InputKeys.h"
#include "mainwindow/JumpCommands.h"
#include "mainwindow/MainWindowEvents.h"
#include "mainwindow/RecordDeletion.h"
#include "mainwindow/WindowCommands.h"
#include "postal/PostalMenus.h"
#include "printing/PrintMenus.h"
#include "printing/PrintingState.h"
#include "scoring/ScoringMenus.h"
#include "speech/MessageBoxes.h"
#include "speech/ReadingMenu.h"
#include "stats/StatsMenus.h"
#include "stats/StatsPort.h"
#include "views/ViewsWindows.h"
#include "waveform/SeriesGraphMenus.h"
#include "waveform/WaveformWindows.h"

namespace vok {

// main() calls this before startUp(), which may open a window or a data file, so the windows have
// to be in place by then. The dialogs and the main window's events are installed only here.
void installWindowPorts(Program& p) {
  installDialogWindows(p);
  installMainWindowEvents(p);
  installSubsystemWindows(p);
}

// A subsystem's install call belongs in this list, not in the function above; there it would be
// left out for callers that install the subsystems alone.
void installSubsystemWindows(Program& p) {
  installViewsWindows(p);
  installDesignWindows(p);
  installEditingWindows(p);
  installFilesWindows(p);
  installPrinting(p);
  installDataToolWindows(p);
  installPostalWindows(p);
  installStatsWindows(p);
  installScoringWindows(p);
}

// All the calls work on the same m, so if two of them ever set the same entry, their order here
// decides the result.
void wireMainMenus(MenuCommands& m, Program& p) {
  wireFileMenus(m, p);
  wireRecordDeletionMenus(m, p);
  wireEntrySettingsMenus(m, p);
  wireReadingMenus(m, p);
  wireInputKeyMenus(m, p);
  wireClipMenus(m, p);
  wireReformatMenus(m, p);
  wireConversionMenus(m, p);
  wireDataMenus(m, p);
  wireSortMenus(m, p);
  wirePrintMenus(m, p);
  wireExportMenus(m, p);
  wireItemShapeMenus(m, p);
  wireFormulaMenus(m, p);
  wireJumpMenus(m, p);
  wireCellMenus(m, p);
  wireEditMenus(m, p);
  wireHelpMenus(m, p);
  wireWindowMenus(m, p);
  wireReferenceMenus(m, p);
  wirePostalMenus(m, p);
  wireStatsMenus(m, p);
  wireSeriesGraphMenus(m, p);
  wireWaveformViewerMenus(m, p);
  wireScoringMenus(m, p);
}

}  // namespace vok
