#include <QApplication>

#include "platform/Foreground.h"
#include "root/Composition.h"
#include "app/Program.h"
#include "files/FrmLunchStartup.h"
#include "mainwindow/EndOnSignal.h"
#include "platform/EventPump.h"
#include "platform/KeyRepeat.h"
#include "platform/InputHold.h"
#include "platform/InputMethodSync.h"
#include "platform/Paths.h"
#include "store/Rewrite.h"

int main(int argc, char** argv) {
  // The input method answers at once whether it takes a key, for this
  // program only (InputMethodSync.h).
  vok::InputMethodSync sync;
  QApplication app(argc, argv);
  sync.started();
  QApplication::setApplicationName(QStringLiteral("vokcalc"));
  // The held keys' watch is installed last, so that it sees every key the
  // server sends before the input's own filter may take one.
  vok::followUserInput();
  vok::followForeground();
  vok::watchHeldKeys();
  vok::Program program;
  vok::Program::current() = &program;
  program.appDir = vok::chooseAppDir(vok::openNewWholeFile);
  vok::installWindowPorts(program);
  program.events.install(std::make_unique<vok::QtEventPump>());
  // Logout, shutdown and kill end the program as its exit command does.
  vok::endOnTermSignals(program);

  // The start window or, with a data file named, the file itself. A file
  // that cannot be opened ends the program before any window waits.
  const vok::StartResult r = vok::startUp(program, QApplication::arguments().mid(1));
  if (r.action == vok::StartAction::Exit) return r.exitCode;
  return QApplication::exec();
}
