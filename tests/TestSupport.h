#pragma once
// Small fixtures shared by the tests: a temporary program folder, a Program
// that uses it, and helpers to write and read files byte for byte.
#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>
#include <cctype>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "design/DesignPort.h"
#include "editing/EditingPort.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Status.h"
#include "platform/EventPump.h"
#include "platform/Outside.h"
#include "platform/OutsidePort.h"
#include "speech/DialogPort.h"
#include "speech/ProgressPort.h"
#include "views/ViewsPort.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A text written in the test's own source (UTF-8).
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

namespace vok::test {

// A case's words as the name of its test, which takes letters and digits
// only: "a pipe of the user's own" names APipeOfTheUsersOwn.
inline std::string asTestName(const char* words) {
  std::string name;
  bool wordStarts = true;
  for (const char* c = words; *c; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    if (std::isalnum(ch)) {
      name += static_cast<char>(wordStarts ? std::toupper(ch) : ch);
      wordStarts = false;
    } else if (std::isspace(ch) || ch == '-') {
      wordStarts = true;
    }
  }
  return name;
}

// The limit of every wait in the tests. A wait ends as soon as its
// condition holds; only a fault lets it run this long, so the limit is
// generous enough for a sanitizer build on a busy machine.
inline constexpr int kWaitMs = 60000;

// The dialogs of a test: every box is recorded, and each question takes the
// next answer of its queue (or its default when the queue is empty).
struct ScriptedDialogs : DialogPort {
  std::vector<std::pair<QString, QString>> messages;  // msgOK: (text, title)
  std::deque<int> okcanAnswers, yncAnswers;
  std::deque<QString> tinAnswers;
  std::vector<QString> okcanAsked, yncAsked, tinAsked, tinTitles, tinDefaults;
  std::vector<QString> okcanTitles;
  // Called as each question is asked (a test can act on the program then).
  std::function<void()> onAsk;

  void msgOK(const QString& text, const QString& title) override { messages.emplace_back(text, title); }
  int msgOKCAN(const QString& text, const QString&) override;
  int msgYNC(const QString& text, bool, bool) override;
  QString inputTin(const QString& message, const QString& title, const QString& def) override;
};

// Dialogs that also note the speech level each OK box came up at: a
// refusal must be heard, not only shown.
struct LevelNotingDialogs : ScriptedDialogs {
  explicit LevelNotingDialogs(Program& p) : p(p) {}
  void msgOK(const QString& text, const QString& title) override {
    levels.push_back(p.talkLevel);
    ScriptedDialogs::msgOK(text, title);
  }
  Program& p;
  std::vector<int> levels;
};

// The progress window of a test: the lines it was given, and a stop
// pressed when a chosen percentage shows.
struct RecordingProgress : ProgressPort {
  explicit RecordingProgress(Program& p) : p_(p) {}
  std::vector<QString> shown, lines, messages;
  std::vector<int> percents;
  int closed = 0;
  int stopAt = -1;
  // Called for every line (a test can stop the operation there).
  std::function<void(const QString&)> onLine;

  void show(const QString& message) override { shown.push_back(message); }
  void line(const QString& text) override;
  void message(const QString& text) override { messages.push_back(text); }
  void close() override { ++closed; }

 private:
  Program& p_;
};

// The event loop of a test: runs what the test gives it.
struct ScriptedEvents : EventPump {
  std::function<void()> step;
  void processEvents() override {
    if (step) step();
  }
};

// The world outside a test's program: no sound, no box, no process, no
// browser, no end of the event loop. Each call goes to the function the test
// set, else a beep is silent, a box answers as closed, a start succeeds and
// the clocks stay real.
struct FakeOutside : Outside {
  std::function<void()> onBeep;
  std::function<double()> clock;
  std::function<QDateTime()> now;
  std::function<void(const QString& text, const QString& title)> onMessage;
  std::function<int(const QString& text, const QString& title, bool defaultNo)> question;  // else 2
  std::function<bool(const QString& text, const QString& title)> yesNo;  // else no
  std::function<AbortRetryIgnore(const QString& text, const QString& title)> abortRetryIgnore;  // else Abort
  std::function<QString(const QString& prompt, const QString& title, const QString& def)> input;  // else ""
  std::function<bool(const QString& program, const QStringList& args)> starter;  // else started
  std::function<void(const QUrl& url)> onWeb;
  std::function<void(int code)> onQuit;

  void beep() override;
  double clockSeconds() override;
  // A clock the test steps by hand moves on at its reads, not in real time:
  // a wait on it sleeps only a moment before it reads the clock again.
  double realSeconds(double left) override;
  QDateTime localNow() override;
  void plainMessage(const QString& text, const QString& title) override;
  int plainQuestion(const QString& text, const QString& title, bool defaultNo) override;
  bool plainYesNo(const QString& text, const QString& title) override;
  AbortRetryIgnore plainAbortRetryIgnore(const QString& text, const QString& title) override;
  QString plainInput(const QString& prompt, const QString& title, const QString& def) override;
  bool startProgram(const QString& program, const QStringList& args) override;
  bool openWeb(const QUrl& url) override;
  void quit(int code) override;
};

// The port's (or the program's) FakeOutside, put in on first use. A test
// without a program of its own holds an OutsidePort for it.
FakeOutside& fakeOutside(OutsidePort& port);
inline FakeOutside& fakeOutside(Program& p) { return fakeOutside(p.outside); }

// The main window of a test: its notifications counted, and the labels the
// window would show composed as the window composes them.
struct RecordingMainWindow : MainWindowPort {
  explicit RecordingMainWindow(Program& p) : p_(p) {}
  int titles = 0, statuses = 0, layoutChanges = 0, readingMenus = 0, inputFocus = 0;
  std::vector<int> refreshes, redisplays;
  LimitLabel limit;
  QString entryLabel;
  bool readOnly = false;
  std::vector<QString> boxTexts;  // what showBoxText put into the input box
  std::vector<QString> typedTexts;  // what typeIntoInputBox put into it
  int boxClears = 0;

  void statusChanged(int64_t, int, const QString&) override { ++statuses; }
  void titleChanged() override { ++titles; }
  void entrySettingChanged(EntrySetting what) override;
  void layoutChanged() override;
  void readOnlyChanged(bool r) override { readOnly = r; }
  void readingMenuChanged() override { ++readingMenus; }
  void redisplay(int item) override { redisplays.push_back(item); }
  void clearInputBox(bool) override { ++boxClears; }
  void showBoxText(const QString& text) override { boxTexts.push_back(text); }
  void typeIntoInputBox(const QString& text) override { typedTexts.push_back(text); }
  void fileOpened() override {}
  void refreshALL(int keep) override { refreshes.push_back(keep); }
  void focusInputBox() override { ++inputFocus; }

 protected:
  Program& p_;
};

// The windows of other subsystems: which were asked for.
struct RecordingWindows : ViewsPort, DesignPort, FilesPort, EditingPort {
  std::vector<RangeWindowRequest> rangeWindows;
  // The range marks asked for, in order: "show", "target", "move", "hide",
  // "hideAll" with the bounds where they have some.
  struct Mark {
    QString kind;
    MarkRequest m;
  };
  std::vector<Mark> marks;
  std::vector<MovePointRequest> movePoints;
  std::vector<QString> movePointTexts;
  int movePointFocus = 0, movePointClosed = 0, rangeWindowFocus = 0;
  std::vector<ItemListRequest> itemLists;
  std::vector<WidthWindowRequest> widthWindows;
  std::vector<DesignerRequest> designers;
  std::vector<ChooserRequest> choosers;
  // What the chooser does when asked (the reference add's pick or cancel).
  std::function<void(const ChooserRequest&)> onChooser;
  std::vector<OutputFileRequest> outputFiles;
  std::vector<WordEditorRequest> wordEditors;
  int fileNoPickers = 0;
  // What the other-file item picker does when asked (sets store.outPath,
  // store.oth...) and answers; without it the picker is cancelled (-1).
  std::function<int()> onFileNoPicker;
  int modelDialogs = 0;
  QString modelDialogAnswer;  // what showModelDialog answers
  std::vector<QUrl> webLinks;
  int entryItemWindows = 0, alwaysShown = 0, itemListsClosed = 0;
  bool designerShown = true;  // what showDesigner answers
  // Called while an item list is asked for (its layout lives only then).
  std::function<void(const ItemListRequest&)> onItemList;

  void showRangeWindow(const RangeWindowRequest& r) override { rangeWindows.push_back(r); }
  void focusRangeWindow() override { ++rangeWindowFocus; }
  void showAlwaysShownItem() override { ++alwaysShown; }
  void gridLayout() override {}
  void showSelection(const MarkRequest& m) override { marks.push_back({QStringLiteral("show"), m}); }
  void drawSelection(const MarkRequest& m) override { marks.push_back({QStringLiteral("target"), m}); }
  void drawRangeMove(const MarkRequest& m) override { marks.push_back({QStringLiteral("move"), m}); }
  void hideSelection() override { marks.push_back({QStringLiteral("hide"), {}}); }
  void hideRangeMarks() override { marks.push_back({QStringLiteral("hideAll"), {}}); }
  void showMovePoint(const MovePointRequest& r) override { movePoints.push_back(r); }
  void setMovePointText(const QString& t) override { movePointTexts.push_back(t); }
  void focusMovePoint() override { ++movePointFocus; }
  void closeMovePoint() override { ++movePointClosed; }
  bool showDesigner(const DesignerRequest& r) override {
    designers.push_back(r);
    return designerShown;
  }
  void showItemList(const ItemListRequest& r) override {
    itemLists.push_back(r);
    if (onItemList) onItemList(r);
  }
  void closeItemList() override { ++itemListsClosed; }
  bool showEntryItemWindow() override {
    ++entryItemWindows;
    return true;
  }
  void showWidthWindow(const WidthWindowRequest& r) override { widthWindows.push_back(r); }
  void showChooser(const ChooserRequest& r) override {
    choosers.push_back(r);
    if (onChooser) onChooser(r);
  }
  void showOutputFile(const OutputFileRequest& r) override { outputFiles.push_back(r); }
  void showWordEditor(const WordEditorRequest& r) override { wordEditors.push_back(r); }
  int showFileNoPicker(const FileNoRequest&) override {
    ++fileNoPickers;
    return onFileNoPicker ? onFileNoPicker() : -1;
  }
  QString showModelDialog(const ModelDialogRequest&) override {
    ++modelDialogs;
    return modelDialogAnswer;
  }
  void navigate(const WebRequest& r) override { webLinks.push_back(r.url); }
};

// Installs a port implementation and hands back the test's pointer to it.
template <class T, class Slot>
T* install(Slot& slot, std::unique_ptr<T> impl) {
  T* raw = impl.get();
  slot.install(std::move(impl));
  return raw;
}
// The recording windows behind the views, design, files and editing ports.
RecordingWindows* installRecordingWindows(Program& p);

// A Program on its own temporary appDir, with scripted dialogs.
struct TestProgram {
  QTemporaryDir dir;
  Program p;
  ScriptedDialogs* dialogs;
  std::vector<std::pair<QString, QString>>& messages;  // (text, title) of msgOK
  TestProgram();
  QString path(const QString& name) const { return dir.path() + "/" + name; }
};

std::string readBytes(const QString& path);
void writeBytes(const QString& path, const std::string& bytes);

// Waits until the child process ends and reaps it; status gets the child's
// status (false, the test failed, when it cannot be waited for).
bool waitForChild(pid_t child, int& status);
// Run as root, which reads any file, the effective user is another one
// (nobody) for as long as it lasts, so that a file's modes hold.
struct AsAnotherUser {
  AsAnotherUser();
  ~AsAnotherUser();
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;
  const bool root;
};
// Shift-JIS bytes of a UTF-8 literal.
std::string sj(const char* utf8);
// Blocks of earlier runs as the program writes them into a results file (a
// head, then lines of numbers), at least bytes long in all: what a results
// file holds before the block a test reads back.
std::string earlierResults(int64_t bytes);

// A layout of the given widths and marks ("L" where none is given), its
// items named item0, item1, ..., with the item starts computed.
ItemLayout makeLayout(const std::vector<int>& widths, const std::vector<const char*>& marks = {});
// One record of layout L: the item texts (bytes) cut to their widths and
// justified ("R" right, else left), the spare bytes blank, CR LF.
std::string recordBytes(const ItemLayout& L, const std::vector<std::string>& items);
// One record of layout L from its whole text, padded with blanks, CR LF.
std::string recordText(const ItemLayout& L, std::string text);
// Writes a data file of the given record bytes and its layout file ("K" +
// name) from L: the one way the tests make a document on disk.
void writeDataFile(const QString& path, const ItemLayout& L, const std::string& records,
                   const QString& memo = QStringLiteral("memo"));
// Reads the layout file of data and opens data as the current document.
void openDoc(Program& p, const QString& data);

// One key struck as on a keyboard: the modifiers and the key pressed where
// the keyboard is (an open menu, else the focused control), then the key and the modifiers released where the focus is
// now (after Shift+Tab, in the control Tab went to; after a key that closed
// its window, where the keyboard goes next). Shift+Tab is sent as the
// keyboard sends it, Backtab with Shift. Fails the test when no window
// has the keyboard for the release within kWaitMs.
void strike(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A chord struck by a quick hand, its events all sent before any is dealt
// with: the modifiers and the key pressed on at, then the modifiers let go
// first and the key last, its release without them.
void strikeModifiersFirst(QWidget* at, Qt::Key key, Qt::KeyboardModifiers mods);
// Runs what the program put off to the next turns of the event loop (the
// words for a silent Tab stop, for a return) until nothing is left, without
// waiting for time; fails the test when that does not end within kWaitMs.
void settle();
// Strikes Tab (Shift+Tab when back) stops times; for each stop that was not
// heard exactly once, its name and what heard recorded for it. Nothing when
// every stop was heard once.
QStringList stopsNotHeardOnce(QStringList& heard, int stops, bool back);

}  // namespace vok::test
