#pragma once
// The program-wide state: the open document, the speech settings, the shared
// answer slots and the flags that keep handlers apart. One instance runs the
// program; every test makes its own.
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

#include "app/Port.h"
#include "platform/OutsidePort.h"
#include "store/RecordStore.h"
#include "store/RefFiles.h"

class QObject;

namespace vok {

// The ports' interfaces and their do-nothing implementations; a caller of a
// port includes its header (speech/DialogPort.h, views/ViewsPort.h, ...).
class DialogPort;
class SilentDialogs;
class ProgressPort;
class NoProgress;
class MainWindowPort;
class NoMainWindow;
class ViewsPort;
class NoViews;
class DesignPort;
class NoDesign;
class EditingPort;
class NoEditing;
class FilesPort;
class NoFiles;
class PrintPort;
class NoPrinting;
class DataToolsPort;
class NoDataTools;
class PostalPort;
class NoPostal;
class StatsPort;
class NoStats;
class ScoringPort;
class NoScoring;
class EventPump;
class NoEventPump;

class SpeechEngine;
struct PrintingState;

// What the main window's reading menu and its "Speek!" label show.
struct ReadingMenuMarks {
  bool dtkn = false, dtkex = false, dtkoff = true;
  bool jyEnabled = false, jyChecked = false;
  bool agent = false;  // the hidden entry that switches the character route
  bool speekLabel = false;
};

struct Program {
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The world outside: beep, clocks, plain boxes, program starts, browser,
  // the event loop's end. Declared first, so it outlives everything here.
  OutsidePort outside;

  QString appDir;  // the program folder, ending in "/"
  RecordStore store;
  RefFiles refs;

  // Speech settings and state.
  int talkLevel = 0;  // 0 off, 1 data only, 2 with record and item numbers
  int talkOut = 0;    // 1 the speaking character, otherwise the clipboard
  double talkInterval = 0;
  double lastTalkTime = 0;
  QString clipSuffix;
  QString userClip;
  std::array<QString, 10> talkMark{};
  QString talkKuten = QStringLiteral("。");
  QString talkTouten = QStringLiteral("､");
  int spItem = -1;
  int spItemTalk = 0;
  bool hgRun = false;
  // The hand-over values read with hgRun at the main window's load.
  QString hgArg1, hgItemA, hgItemB, hgItemC, hgItemD, hgFind, hgText;
  QString workText;
  int srchItem = 0;  // the item the search window searches when not all
  QString cellBuf;  // the one-cell cut buffer of Ctrl+D
  // The engine behind the speaking character; null until first needed,
  // then the speech-dispatcher engine (a recording engine on the offscreen
  // platform; tests may put their own here).
  std::shared_ptr<SpeechEngine> speechEngine;
  std::shared_ptr<QObject> agentWindow;  // frmAGENT while it is loaded
  // Lives as long as the program: the owner of what is put off for the
  // program rather than a window (the words of a run's result).
  std::shared_ptr<QObject> life;
  bool speechFailureTold = false;        // the user heard once that speech fails
  // The last announcement the system put on the clipboard, so that it is
  // never kept as the user's own clipboard text.
  QString systemClip;
  int keptSelLength = 0;  // selection length at the previous Shift+arrow
  int speedCounter = 0;
  ReadingMenuMarks readingMenu;
  // The printer with its one open document and what the printing commands
  // keep between runs; made at the first print (printing/PrintingState.h).
  std::shared_ptr<PrintingState> printState;

  // Shared answer slots.
  QString opMode;
  // What the cluster analysis reads: "raw" items or a distance "mat"rix.
  QString clusInput;
  std::array<QVariant, 31> msgVar{};
  // Shared real slots; dblParm[0] is the random extraction's record count.
  std::array<double, 10> dblParm{};
  int dlgCode = 0;
  QString dlgResult;
  QString tinResult;
  // 99999 while a caller of the totals works on a marked range: the totals
  // then offer the clipboard instead of the current cell.
  double callMode = 0;
  // The user formulas of Ctrl+keypad 3 to 9 (elements 4 to 10), registered
  // in the formula window for the run of the program.
  std::array<QString, 11> userFormula{};

  // Flags that keep handlers apart.
  int enterBusy = 0;
  int noChangeTalk = 0;
  int endKeyFlag = 0;
  // True while a whole-file operation runs: other commands that would touch
  // the data file refuse with a beep.
  bool busy = false;
  bool readOnlyShown = false;  // the "ReadOnly!" label

  // Display.
  int dispMode = 0;  // 0 sheet, 1 card, 2 grid
  // The sheet font's width of one byte and height of one row, in twips, as
  // the sheet measures them; until it has, those of an 8 by 16 pixel font.
  // Windows that size in pixels convert with twipsToPx.
  int charW = 120, rowH = 240, boxCharW = 136;

  // The ports through which the logic reaches windows (see each header).
  Port<DialogPort, SilentDialogs> dialogs;
  Port<ProgressPort, NoProgress> progress;
  Port<MainWindowPort, NoMainWindow> mainWindow;
  Port<ViewsPort, NoViews> views;
  Port<DesignPort, NoDesign> design;
  Port<EditingPort, NoEditing> editing;
  Port<FilesPort, NoFiles> files;
  Port<PrintPort, NoPrinting> printing;
  Port<DataToolsPort, NoDataTools> dataTools;
  Port<PostalPort, NoPostal> postal;
  Port<StatsPort, NoStats> stats;
  Port<ScoringPort, NoScoring> scoring;
  Port<EventPump, NoEventPump> events;

  // The running program's instance (set by main; tests set their own).
  static Program*& current();

  // The shared dialogs, with their answers also left in the answer slots.
  void msgOK(const QString& text, const QString& title);
  int msgOKCAN(const QString& text, const QString& title);
  int msgYNC(const QString& text, bool noEnabled = true, bool cancelEnabled = true);
  // The box has a caption of its own: a title is not shown.
  int msgYNC(const QString& text, const QString& /*title*/) { return msgYNC(text); }
  // The yes/no box without cancel.
  int msgYNC2(const QString& text) { return msgYNC(text, true, false); }
  QString inputTin(const QString& msg, const QString& title, const QString& def);

  // The main window's procedures of the same names.
  void setTitle();
  void dispREC(int item);
  void dispItemInfo();
  void dispItemInfo(int64_t rec, int item, const QString& boxText);
  void clearInputBox(bool focus);
  void refreshALL(int keep);
  void dispStatus();
  void processEvents();
  void setReadOnlyLabel(bool visible);
};

}  // namespace vok
