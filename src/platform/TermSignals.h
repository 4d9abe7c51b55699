#pragma once
// The system's requests to end (SIGTERM at logout or shutdown, SIGHUP when
// the terminal goes, SIGINT for Ctrl+C) delivered through the event loop,
// so that the program can end as its exit command does instead of dying
// with what is not yet on disk.
//
// The handler only writes the signal's number into a pipe (the one thing a
// handler may safely do); a socket notifier on the pipe's other end emits
// received() in the event loop, nested loops of modal windows included.
#include <QObject>

class QSocketNotifier;

namespace vok {

class TermSignals : public QObject {
  Q_OBJECT
 public:
  // Installs the handlers once per process and returns the object that
  // emits (owned by the application object).
  static TermSignals* install();

 Q_SIGNALS:
  void received(int signalNumber);

 private:
  TermSignals(int readFd, QObject* parent);
  void readPipe();

  int fd_;
  QSocketNotifier* notifier_;
};

}  // namespace vok
