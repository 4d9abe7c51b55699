// The speech-dispatcher engine driven for real against a speech server of
// its own; skipped where no such server can be started.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

#include "platform/SpeechdEngine.h"

namespace vok {
namespace {

// A private speech-dispatcher for the length of one test, with a voice of
// its own that takes the text and says nothing (no sound device needed).
class SpeechServer {
 public:
  // Empty when it runs; otherwise why it could not be started.
  QString start() {
    // Each failure comes back as a sentence for the skip message, so a machine without the server
    // skips the test instead of failing it.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
    if (exe.isEmpty()) return QStringLiteral("speech-dispatcher is not installed");
    if (!dir_.isValid()) return QStringLiteral("no temporary folder");
    const QString conf = dir_.path() + QStringLiteral("/conf");
    QDir().mkpath(conf + QStringLiteral("/modules"));
    QFile c(conf + QStringLiteral("/speechd.conf"));
    if (!c.open(QIODevice::WriteOnly)) return QStringLiteral("can not write its configuration");
    // The null ALSA device gives the server an audio output on a machine without a sound card. The
    // one module added is also the default, so a client that names no module gets this voice.
    c.write("LogLevel 3\n"
            "AudioOutputMethod \"alsa\"\n"
            "AudioALSADevice \"null\"\n"
            "AddModule \"silent\" \"sd_generic\" \"silent.conf\"\n"
            "DefaultModule silent\n");
    // Closed here, before the process starts, so that the buffered text is in the file when the
    // server reads it.
    c.close();
    QFile m(conf + QStringLiteral("/modules/silent.conf"));
    if (!m.open(QIODevice::WriteOnly)) return QStringLiteral("can not write its voice");
    // The command feeds the text to cat, which throws it away. The doubled backslashes put a
    // backslash and an n into the file, so the whole command stays on one configuration line.
    m.write("GenericExecuteSynth \"cat > /dev/null <<'EOT'\\n$DATA\\nEOT\"\n"
            "GenericLanguage \"ja\" \"ja\" \"utf-8\"\n"
            "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
            "AddVoice \"ja\" \"FEMALE1\" \"ja\"\n"
            "AddVoice \"ja\" \"MALE1\" \"ja\"\n"
            "AddVoice \"en\" \"MALE1\" \"en\"\n"
            "AddVoice \"en-US\" \"MALE1\" \"en-US\"\n");
    m.close();
    socket_ = dir_.path() + QStringLiteral("/speechd.sock");
    proc_.setProgram(exe);
    // With -s the server stays in the foreground, so proc_ is the server itself: its state can be
    // watched and terminate() reaches it. Socket, log and pid file all go into the temporary
    // folder, apart from a server the user may be running.
    proc_.setArguments({QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("30"),
                        QStringLiteral("-C"), conf, QStringLiteral("-S"), socket_,
                        QStringLiteral("-L"), dir_.path(), QStringLiteral("-P"),
                        dir_.path() + QStringLiteral("/pid")});
    // Merged so that readAll() below also returns what the server wrote to its error output.
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start();
    if (!proc_.waitForStarted(60000)) return QStringLiteral("speech-dispatcher did not start");
    QElapsedTimer t;
    t.start();
    // A started process does not listen yet; the socket file shows that it does. A server that
    // exits early ends the wait at once, with its output as the reason.
    while (!QFile::exists(socket_) && t.elapsed() < 60000) {
      if (proc_.state() == QProcess::NotRunning)
        return QStringLiteral("speech-dispatcher stopped: ") + QString::fromLocal8Bit(proc_.readAll());
      QTest::qWait(50);
    }
    if (!QFile::exists(socket_)) return QStringLiteral("speech-dispatcher opened no socket");
    // A null value stands for a variable that was not set, which the destructor tells from one
    // that was set but empty.
    previous_ = qgetenv("SPEECHD_ADDRESS");
    // Clients take the server's address from here, so start() has to come before the engine is
    // built.
    qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_).toLocal8Bit());
    return QString();
  }
  ~SpeechServer() {
    if (proc_.state() != QProcess::NotRunning) {
      // Asked to end first and killed after three seconds; the second wait lets a killed process
      // finish before its QProcess goes.
      proc_.terminate();
      if (!proc_.waitForFinished(3000)) proc_.kill();
      proc_.waitForFinished(3000);
    }
    if (!socket_.isEmpty()) {
      if (previous_.isNull())
        qunsetenv("SPEECHD_ADDRESS");
      else
        qputenv("SPEECHD_ADDRESS", previous_);
    }
  }

 private:
  // Declared before proc_ and so destroyed after it: the folder with the socket and the log
  // outlives the server.
  QTemporaryDir dir_;
  QProcess proc_;
  QString socket_;
  QByteArray previous_;
};

TEST(SpeechdEngine, StartsWithoutHoldingUpTheWindowsThenSpeaksThroughTheServer) {
  // Declared before the engine, so the engine is destroyed first, while its server still runs.
  SpeechServer server;
  const QString why = server.start();
  if (!why.isEmpty()) GTEST_SKIP() << "no speech server could be started: " << why.toStdString();

  SpeechdEngine engine;
  // Asked before the start has ended: applied when it has.
  engine.load(QStringLiteral("Genie"), QStringLiteral("genie.acs"));
  engine.setLanguage(1041);
  ASSERT_TRUE(engine.waitStarted(30000));
  if (!engine.failure().isEmpty())
    GTEST_SKIP() << "the speech server offers no voice: " << engine.failure().toStdString();
  EXPECT_TRUE(engine.ready());
  engine.stop();
  engine.speak(QStringLiteral("\\Spd=1500\\テスト"));
  // speaking() alone would not do, as it can be false before the utterance has begun; the loop
  // wants one begun and none running. After 60 seconds it gives up and the checks below report the
  // state.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000 && !(engine.utterancesBegun() > 0 && !engine.speaking())) QTest::qWait(20);
  EXPECT_TRUE(engine.failure().isEmpty()) << engine.failure().toStdString();
  EXPECT_EQ(engine.utterancesBegun(), 1);
  EXPECT_FALSE(engine.speaking());
  EXPECT_EQ(engine.tts()->locale().language(), QLocale::Japanese);
  EXPECT_NEAR(engine.tts()->rate(), 0.4, 1e-9);  // the tag, not its text, reached the engine
  engine.unload(QStringLiteral("Genie"));
}

// The failure is known as soon as the constructor returns, without waitStarted(). The calls after
// it have no result to check: the test passes when they all return.
TEST(SpeechdEngine, MissingEngineIsReportedNotFatal) {
  SpeechdEngine engine(QStringLiteral("no-such-engine"));
  EXPECT_FALSE(engine.failure().isEmpty());
  EXPECT_FALSE(engine.ready());
  engine.load(QStringLiteral("Genie"), QStringLiteral("genie.acs"));
  engine.setLanguage(1041);
  engine.stop();
  engine.speak(QStringLiteral("x"));  // goes nowhere, harmlessly
  engine.hide();
}

}  // namespace
}  // namespace vok
