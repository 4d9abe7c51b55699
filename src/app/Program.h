#pragma once
// The program-wide state: the open document, the speech settings, the shared
// answer slots and the flags that keep handlers apart. One instance runs the
// program; every test makes its own.
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

#include "store/RecordStore.h"

class QObject;

namespace vok {

class SpeechEngine;
struct PrintingState;

// The single program-wide window instances, created on first use by their
// owners. The logic layer never dereferences these.
class Form1;
class frmSHEET;
class FrmLunch;
struct Windows {
  Form1* form1 = nullptr;
  frmSHEET* sheet = nullptr;
  FrmLunch* lunch = nullptr;
};

// Calls from the logic layer into windows. A window subsystem fills the
// slots it serves when it starts; an empty slot does the neutral thing
// (a message is not shown, a question answers its default).
struct UiHooks {
  std::function<void(const QString& text, const QString& title)> msgOK;
  std::function<int(const QString& text, const QString& title)> msgOKCAN;   // 1 OK, 2 cancel
  std::function<int(const QString& text, const QString& title)> msgYNC;     // 6, 7, 2
  std::function<QString(const QString& msg, const QString& title, const QString& def)> inputTin;
  std::function<void()> setTitle;
  std::function<void(int item)> dispREC;
  std::function<void()> dispItemInfo;
  // The status fields for a given cell, with the text the input box gets
  // ("" clears it; the ID routines pass the ID text).
  std::function<void(int64_t rec, int item, const QString& boxText)> dispItemInfoAt;
  // Clears the main window's input box with speech held off; focus: the box
  // takes the focus afterwards.
  std::function<void(bool focus)> clearInputBox;
  // The input-limit label of the main window: text and whether it is marked.
  std::function<void(const QString& text, bool marked)> setLimitLabel;
  // The entry-items label of the main window.
  std::function<void(const QString& text)> setEntryLabel;
  // The entry-item window (choice of entry items).
  std::function<void()> showEntryItemWindow;
  // The range window: caption, colour (0xBBGGRR), whether the record and the
  // item boxes are usable, and the proposed range.
  std::function<void(const QString& caption, int color, bool recBoxes, bool itemBoxes,
                     int64_t firstREC, int64_t lastREC, int firstItem, int lastItem)>
      showRangeWindow;
  std::function<void(int keep)> refreshALL;
  // The window half of opening a file: status fields for record 1 item 0,
  // entry labels, the view shown and drawn, focus to the input box.
  std::function<void()> dispStatus;
  std::function<void(bool visible)> showReadOnlyLabel;
  std::function<void()> processEvents;
  // The progress window: show with its message, update its percent, close.
  std::function<void(const QString& message)> progressShow;
  std::function<void(int percent)> progressUpdate;
  std::function<void()> progressClose;
  // The yes/no/cancel box with some of its buttons disabled for this one box
  // (msgYNC2 is the box without cancel); answers 6, 7 or 2.
  std::function<int(const QString& text, bool noEnabled, bool cancelEnabled)> msgYNCButtons;
  // The progress window's progress line set to a text of the caller's own.
  std::function<void(const QString& line)> progressLine;
  // Alt+N and Alt+M in the speaking boxes: the current cell, the current
  // record or range.
  std::function<void()> talkCell;
  std::function<void()> talkLine;
  // The stop button of the printing modes ends the printer document.
  std::function<void()> endPrintDoc;
  // The reading menu's check marks and the "Speek!" label changed
  // (see Program::readingMenu).
  std::function<void()> showReadingMenu;
};

// What the main window's reading menu and its "Speek!" label show.
struct ReadingMenuMarks {
  bool dtkn = false, dtkex = false, dtkoff = true;
  bool jyEnabled = false, jyChecked = false;
  bool agent = false;  // the hidden entry that switches the character route
  bool speekLabel = false;
};

struct Program {
  QString appDir;  // the program folder, ending in "/"
  RecordStore store;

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
  // The engine behind the speaking character; null until first needed,
  // then the speech-dispatcher engine (a recording engine on the offscreen
  // platform; tests may put their own here).
  std::shared_ptr<SpeechEngine> speechEngine;
  std::shared_ptr<QObject> agentWindow;  // frmAGENT while it is loaded
  bool speechFailureTold = false;        // the user heard once that speech fails
  // The last announcement the system put on the clipboard, so that it is
  // never kept as the user's own clipboard text.
  QString systemClip;
  int keptSelLength = 0;  // selection length at the previous Shift+arrow
  int speedCounter = 0;
  ReadingMenuMarks readingMenu;
  // The printer with its one open document and what the printing commands
  // keep between runs; made at the first print (printing/PrintingState.h).
  std::shared_ptr<PrintingState> printing;

  // Shared answer slots.
  QString opMode;
  std::array<QVariant, 31> msgVar{};
  int dlgCode = 0;
  QString dlgResult;
  QString tinResult;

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
  int charW = 8, rowH = 16, boxCharW = 136;

  UiHooks ui;
  Windows win;

  // The running program's instance (set by main; tests set their own).
  static Program*& current();

  // Convenience wrappers over the hooks.
  void msgOK(const QString& text, const QString& title) {
    if (ui.msgOK) ui.msgOK(text, title);
  }
  int msgOKCAN(const QString& text, const QString& title) {
    int r = ui.msgOKCAN ? ui.msgOKCAN(text, title) : 1;
    msgVar[0] = r;
    return r;
  }
  int msgYNC(const QString& text, const QString& title) {
    int r = ui.msgYNC ? ui.msgYNC(text, title) : 6;
    dlgCode = r;
    return r;
  }
  QString inputTin(const QString& msg, const QString& title, const QString& def) {
    tinResult = ui.inputTin ? ui.inputTin(msg, title, def) : def;
    return tinResult;
  }
  int msgYNC2(const QString& text) {
    int r = ui.msgYNCButtons ? ui.msgYNCButtons(text, true, false) : 6;
    dlgCode = r;
    return r;
  }
  void setTitle() { if (ui.setTitle) ui.setTitle(); }
  void dispREC(int item) { if (ui.dispREC) ui.dispREC(item); }
  void dispItemInfo() { if (ui.dispItemInfo) ui.dispItemInfo(); }
  void dispItemInfo(int64_t rec, int item, const QString& boxText) {
    if (ui.dispItemInfoAt) ui.dispItemInfoAt(rec, item, boxText);
    else dispItemInfo();
  }
  void clearInputBox(bool focus) { if (ui.clearInputBox) ui.clearInputBox(focus); }
  void refreshALL(int keep) { if (ui.refreshALL) ui.refreshALL(keep); }
  void dispStatus() { if (ui.dispStatus) ui.dispStatus(); }
  void processEvents() { if (ui.processEvents) ui.processEvents(); }
  void setReadOnlyLabel(bool visible) {
    readOnlyShown = visible;
    if (ui.showReadOnlyLabel) ui.showReadOnlyLabel(visible);
  }
};

}  // namespace vok
