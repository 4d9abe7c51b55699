/*
 * Builds the Qt application, then the program state, makes it current and sets its folder.
 */
#include <QApplication>

#include "app/Program.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vokcalc"));
  vok::Program program;
  vok::Program::current() = &program;
  program.appDir = vok::chooseAppDir();
  return 0;
}
