// The polled serial port on a pseudo-terminal: what goes out and in which
// chunks, what comes in and how it is handed over, the errors of a port
// without a device, and a port closed with a write under way.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>

#include "platform/PolledSerialPort.h"
#include "platform/pty_fixture_test.h"

namespace vok::test {
namespace {

struct Recorder : SerialPortNotify {
  QStringList inputs, events;
  void CommInput(const QString& text, PolledSerialPort&) override { inputs << text; }
  void CommEvent(const QString& text, PolledSerialPort&) override { events << text; }
};

template <class F>
uint32_t raised(F f) {
  try {
    f();
  } catch (const SerialError& e) {
    // Every port error names the port as the user's error log knows it.
    EXPECT_EQ(e.source(), QStringLiteral("dwComm"));
    return e.number();
  }
  return 0;
}

class SerialPortOnPty : public ::testing::Test {
 protected:
  PtyPair pty;
  Recorder notify;
  PolledSerialPort port;

  void SetUp() override {
    ASSERT_FALSE(pty.slave.isEmpty());
    port.OpenComm(pty.slave, &notify);
    ASSERT_NE(port.hCommDev(), 0u);
  }
  // Output held back by the line, as a modem that is not ready holds it.
  void stopOutput() { ASSERT_EQ(::tcflow(port.descriptor(), TCOOFF), 0); }
  void startOutput() { ASSERT_EQ(::tcflow(port.descriptor(), TCOON), 0); }
  // Polls until nothing is left to write.
  void drain() {
    for (int i = 0; i < 1000 && !port.outputPending().isEmpty(); ++i) port.Poll();
    port.Poll();
  }
  // Polls until the recorder has n inputs, waiting for the line between
  // polls (the kernel hands the bytes over asynchronously).
  void pollFor(int n) {
    // Up to a minute: a busy machine may be slow to hand the bytes over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (notify.inputs.size() < n && std::chrono::steady_clock::now() < deadline) {
      port.Poll();
      pollfd pf{port.descriptor(), POLLIN, 0};
      if (notify.inputs.size() < n) ::poll(&pf, 1, 10);
    }
  }
};

TEST(SerialPort, WithoutADeviceEveryUseRaisesNotOpen) {
  PolledSerialPort port;
  EXPECT_EQ(raised([&] { port.CommOutput(QStringLiteral("ATH\r")); }), 0x80047923u);
  EXPECT_TRUE(port.outputPending().isEmpty());
  EXPECT_EQ(raised([&] { port.GetCommState(); }), 0x80047923u);
  EXPECT_EQ(raised([&] { port.CTS_ON(); }), 0x80047923u);
  EXPECT_EQ(raised([&] { port.Poll(); }), 0x80047923u);
  EXPECT_FALSE(port.SetCommTimeouts());
}

TEST(SerialPort, AFailedOpenLeavesNoDeviceAndKeepsTheName) {
  PtyPair pty;
  PolledSerialPort port;
  port.OpenComm(pty.slave, nullptr);
  const QString missing = QStringLiteral("/nonexistent/ttyS9");
  EXPECT_EQ(raised([&] { port.OpenComm(missing, nullptr); }), 0x80047922u);
  EXPECT_EQ(port.hCommDev(), 0u);
  EXPECT_EQ(port.DeviceName(), missing);
}

TEST(SerialPort, QueueSizesApplyOnlyWhenBothAreGiven) {
  PtyPair pty;
  PolledSerialPort port;
  port.OpenComm(pty.slave, nullptr, 4096);
  EXPECT_EQ(port.inQueueSize(), 8192);
  EXPECT_EQ(port.outQueueSize(), 1024);
  port.OpenComm(pty.slave, nullptr, 4096, 512);
  EXPECT_EQ(port.inQueueSize(), 4096);
  EXPECT_EQ(port.outQueueSize(), 512);
}

TEST_F(SerialPortOnPty, ModemStatusOfALineWithoutModemLinesRaises) {
  EXPECT_EQ(raised([&] { port.DSR_ON(); }), 0x80047924u);
}

TEST_F(SerialPortOnPty, NothingPendingWritesNothing) {
  EXPECT_TRUE(port.CommOutput(QString()));
  EXPECT_EQ(pty.read(), "");
}

TEST_F(SerialPortOnPty, LongTextGoesOutInChunksEachAfterTheLast) {
  QString text;
  for (int i = 0; i < 3000; ++i) text += QChar(u'a' + i % 26);
  stopOutput();
  EXPECT_TRUE(port.CommOutput(text));
  // The first chunk is under way; the rest waits for it.
  EXPECT_EQ(port.outputPending().size(), 3000 - 1024);
  EXPECT_TRUE(port.CommOutput(QStringLiteral("!")));
  EXPECT_EQ(port.outputPending().size(), 3000 - 1024 + 1);
  startOutput();
  drain();
  EXPECT_TRUE(port.outputPending().isEmpty());
  EXPECT_EQ(pty.read(3001), (text + u'!').toStdString());
}

TEST_F(SerialPortOnPty, AZeroCharacterEndsItsChunk) {
  const QString text = QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
  stopOutput();
  EXPECT_TRUE(port.CommOutput(text));
  EXPECT_EQ(port.outputPending(), QStringLiteral("CD"));
  startOutput();
  drain();
  EXPECT_EQ(pty.read(5), std::string("AB\0CD", 5));
}

TEST(SerialPort, DoubleByteTextIsCutAtCharacterBoundaries) {
  int chars = 0;
  const QString edge = QString(1023, u'x') + QStringLiteral("あい");
  EXPECT_EQ(PolledSerialPort::nextChunk(edge, 1024, chars).size(), 1023u);
  EXPECT_EQ(chars, 1023);
  const QString wide = QString(600, QChar(0x3042));
  EXPECT_EQ(PolledSerialPort::nextChunk(wide, 1024, chars).size(), 1024u);
  EXPECT_EQ(chars, 512);
}

TEST_F(SerialPortOnPty, DoubleByteTextLeavesExactlyWhatWasNotWritten) {
  const QString wide = QString(600, QChar(0x3042));
  stopOutput();
  port.CommOutput(wide);
  EXPECT_EQ(port.outputPending(), QString(88, QChar(0x3042)));
  startOutput();
  drain();
  std::string expected;
  for (int i = 0; i < 600; ++i) expected += "\x82\xa0";
  EXPECT_EQ(pty.read(1200), expected);
}

TEST_F(SerialPortOnPty, ReceivedTextIsHandedOver) {
  pty.write("OK\r\n");
  pollFor(1);
  ASSERT_EQ(notify.inputs.size(), 1);
  EXPECT_EQ(notify.inputs[0], QStringLiteral("OK\r\n"));
  // Nothing after a zero byte.
  pty.write(std::string("ab\0cd", 5));
  pollFor(2);
  ASSERT_EQ(notify.inputs.size(), 2);
  EXPECT_EQ(notify.inputs[1], QStringLiteral("ab"));
}

TEST_F(SerialPortOnPty, ACharacterSplitBetweenReadsArrivesWhole) {
  pty.write("x\x82");
  pollFor(1);
  pty.write("\xa0y");
  pollFor(2);
  EXPECT_EQ(notify.inputs.join(u'|'), QStringLiteral("x|あy"));
}

TEST_F(SerialPortOnPty, AReopenedPortStartsWithoutTheOldWrite) {
  stopOutput();
  port.CommOutput(QStringLiteral("ATDT123;\r"));
  startOutput();  // the old write could finish, but no poll has seen it
  port.CloseComm();
  port.OpenComm(pty.slave, &notify);
  EXPECT_TRUE(port.CommOutput(QStringLiteral("ATH\r")));
  EXPECT_EQ(pty.read(4), "ATH\r");
}

TEST(SerialPort, LineErrorsAreToldInTheirOrder) {
  EXPECT_EQ(PolledSerialPort::lineErrorTexts(0x0008 | 0x0002),
            QStringList({QStringLiteral("Receive Overrun Error"), QStringLiteral("Frame Error")}));
  EXPECT_EQ(PolledSerialPort::lineErrorTexts(0x0111).size(), 3);
}

}  // namespace
}  // namespace vok::test
