// The start of the speech-dispatcher engine on a server that offers many
// voices: how long the window thread is held (the constructor, and the
// longest gap of a 10 ms timer meanwhile), how long until the engine can
// speak, and beside it the same engine made directly on the window thread.
//   speechd_start_bench [voices]   (without: the system's espeak-ng voices)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "platform/SpeechdEngine.h"

namespace {

// A private server whose one module takes the text and says nothing, with
// as many voices as asked; with no number, the system's espeak-ng module
// and all the voices it offers.
bool startServer(QProcess& proc, const QTemporaryDir& dir, int voices) {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
  if (exe.isEmpty()) return false;
  const QString conf = dir.path() + QStringLiteral("/conf");
  QDir().mkpath(conf + QStringLiteral("/modules"));
  QFile c(conf + QStringLiteral("/speechd.conf"));
  if (!c.open(QIODevice::WriteOnly)) return false;
  c.write("LogLevel 1\nAudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n");
  if (voices <= 0) {
    QFile::copy(QStringLiteral("/etc/speech-dispatcher/modules/espeak-ng.conf"),
                conf + QStringLiteral("/modules/espeak-ng.conf"));
    c.write("AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\nDefaultModule espeak-ng\n");
  } else {
    c.write("AddModule \"silent\" \"sd_generic\" \"silent.conf\"\nDefaultModule silent\n");
  }
  c.close();
  QFile m(conf + QStringLiteral("/modules/silent.conf"));
  if (!m.open(QIODevice::WriteOnly)) return false;
  m.write("GenericExecuteSynth \"cat > /dev/null <<'EOT'\\n$DATA\\nEOT\"\n"
          "GenericLanguage \"ja\" \"ja\" \"utf-8\"\nGenericLanguage \"en\" \"en\" \"utf-8\"\n");
  for (int k = 0; k < voices; ++k)
    m.write(QStringLiteral("AddVoice \"%1\" \"%2\" \"v%3\"\n")
                .arg(k % 2 ? QStringLiteral("ja") : QStringLiteral("en"))
                .arg(k % 3 ? QStringLiteral("MALE1") : QStringLiteral("FEMALE1"))
                .arg(k)
                .toUtf8());
  m.close();
  const QString socket = dir.path() + QStringLiteral("/speechd.sock");
  proc.setProgram(exe);
  proc.setArguments({QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("-C"), conf,
                     QStringLiteral("-S"), socket, QStringLiteral("-L"), dir.path(), QStringLiteral("-P"),
                     dir.path() + QStringLiteral("/pid")});
  // Its output (a line per voice) goes to a file: a full pipe would stop it.
  proc.setStandardOutputFile(dir.path() + QStringLiteral("/out"));
  proc.setStandardErrorFile(dir.path() + QStringLiteral("/out"), QIODevice::Append);
  proc.start();
  if (!proc.waitForStarted(5000)) return false;
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(socket) && t.elapsed() < 120000) QThread::msleep(20);
  qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toLocal8Bit());
  return QFile::exists(socket);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int voices = argc > 1 ? std::atoi(argv[1]) : 0;
  QTemporaryDir dir;
  QProcess server;
  if (!startServer(server, dir, voices)) {
    std::fprintf(stderr, "no speech server could be started\n");
    return 1;
  }

  // The engine as the program starts it, with a timer standing for the
  // windows: the longest time the window thread did not get to it.
  qint64 longestGap = 0;
  QElapsedTimer gap;
  gap.start();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, gap.restart());
  });
  tick.start(10);
  QElapsedTimer t;
  t.start();
  auto* engine = new vok::SpeechdEngine;
  const qint64 ctor = t.elapsed();
  engine->load(QStringLiteral("Genie"), QStringLiteral("genie.acs"));
  engine->setLanguage(1041);
  engine->waitStarted(600000);
  const qint64 ready = t.elapsed();
  std::printf("voices %d: window thread held %lld ms by the constructor, longest timer gap %lld ms; "
              "engine ready after %lld ms%s\n",
              voices, static_cast<long long>(ctor), static_cast<long long>(longestGap),
              static_cast<long long>(ready), engine->failure().isEmpty() ? "" : " (failed)");
  delete engine;
  tick.stop();

  // The same engine made on the window thread, as it was made before.
  t.restart();
  auto* direct = new QTextToSpeech(QStringLiteral("speechd"));
  const qint64 made = t.elapsed();
  direct->availableVoices();
  std::printf("voices %d: made on the window thread: %lld ms (the windows frozen so long)\n", voices,
              static_cast<long long>(made));
  delete direct;
  server.terminate();
  server.waitForFinished(3000);
  return 0;
}
