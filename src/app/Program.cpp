/*
 * Forwards the program's requests to the dialogs, the main window and the event pump through its
 * ports, which do nothing until a subsystem installs its own, so these calls work before a window
 * exists. The questions also leave their answer in a shared slot, where it stays until something
 * overwrites it. The list of forgetting functions ties programs to their windows: the first use of
 * a window kind adds one, and a program's destructor runs them all with its own address.
 */
#include "app/Program.h"

#include "app/WindowOf.h"

#include <QObject>

#include "datatools/DataToolsPort.h"
#include "design/DesignPort.h"
#include "editing/EditingPort.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/EventPump.h"
#include "postal/PostalPort.h"
#include "printing/PrintPort.h"
#include "scoring/ScoringPort.h"
#include "speech/DialogPort.h"
#include "speech/ProgressPort.h"
#include "stats/StatsPort.h"
#include "views/ViewsPort.h"

namespace vok {

// The ports are made and destroyed here, where every interface is complete.
Program::Program() : life(std::make_shared<QObject>()) {}
Program::~Program() { forgetAllWindows(this); }

namespace detail {
// The static is built at the first call, so the list exists whatever order the source files are
// initialised in.
std::vector<Forget>& forgetters() {
  static std::vector<Forget> f;
  return f;
}
}  // namespace detail

void forgetAllWindows(const Program* p) {
  for (detail::Forget f : detail::forgetters()) f(p);
}

Program*& Program::current() {
  static Program* p = nullptr;
  return p;
}

void Program::msgOK(const QString& text, const QString& title) { dialogs->msgOK(text, title); }

int Program::msgOKCAN(const QString& text, const QString& title) {
  // The answer goes to msgVar[0], not to dlgCode as in msgYNC. codeReplace reads its item number
  // from that same slot, so a question asked before that read would replace the number.
  int r = dialogs->msgOKCAN(text, title);
  msgVar[0] = r;
  return r;
}

int Program::msgYNC(const QString& text, bool noEnabled, bool cancelEnabled) {
  dlgCode = dialogs->msgYNC(text, noEnabled, cancelEnabled);
  return dlgCode;
}

QString Program::inputTin(const QString& msg, const QString& title, const QString& def) {
  tinResult = dialogs->inputTin(msg, title, def);
  return tinResult;
}

void Program::setTitle() { mainWindow->titleChanged(); }
void Program::dispREC(int item) { mainWindow->redisplay(item); }
void Program::dispItemInfo() { mainWindow->statusChanged(store.curREC, store.curItem, QString()); }
void Program::dispItemInfo(int64_t rec, int item, const QString& boxText) {
  mainWindow->statusChanged(rec, item, boxText);
}
void Program::clearInputBox(bool focus) { mainWindow->clearInputBox(focus); }
void Program::refreshALL(int keep) { mainWindow->refreshALL(keep); }
void Program::dispStatus() { mainWindow->fileOpened(); }
void Program::processEvents() { events->processEvents(); }

void Program::setReadOnlyLabel(bool visible) {
  readOnlyShown = visible;
  mainWindow->readOnlyChanged(visible);
}

}  // namespace vok
