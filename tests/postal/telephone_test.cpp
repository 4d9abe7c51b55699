// The telephone window's logic: which texts are telephone numbers, what the
// dial button may send, the modem commands, and the settings file.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "postal/Telephone.h"

namespace vok::test {
namespace {

// Feeds telephone code tables of typed text and compares what comes back, with no modem involved.
// Two readings of a number are held apart: telNrChk decides strictly whether a text is a telephone
// number, while dialNumber strips separators more freely and gives a refusal text when it yields
// no number. The settings cases go from bytes to a parsed pair, then through a real write and
// read, and last from a port name to a device path.
TEST(Telephone, NumberCheck) {
  // An empty result means "not a number". A leading 0 asks for ten digits, or eleven after 090,
  // 080, 070 and 050, so "0901234567" and "03123456789" both fail. Without the 0, six digits pass
  // and five do not.
  const std::pair<const char*, const char*> cases[] = {
      {"03-1234-5678", "0312345678"},
      {"０３－１２３４－５６７８", "0312345678"},
      {"  03-1234-5678 ", "0312345678"},
      {"090-1234-5678", "09012345678"},
      {"080-1234-5678", "08012345678"},
      {"070-1234-5678", "07012345678"},
      {"050-1234-5678", "05012345678"},
      {"0901234567", ""},
      {"03123456789", ""},
      {"031234567", ""},
      {"123456", "123456"},
      {"12-34-56", "123456"},
      {"12345", ""},
      {"-123456", ""},
      {"(03)1234-5678", ""},
      {"03-1234-567a", ""},
      {"03 1234 5678", ""},
      {"", ""},
      {"山田太郎", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(telNrChk(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Telephone, OnlyANumberMayBeDialled) {
  // Blanks and hyphens inside the number drop out here, although telNrChk refuses "03 1234 5678";
  // the signs in "*86#," stay.
  const std::pair<const char*, const char*> taken[] = {
      {"0312345678", "0312345678"},
      {"03-1234 5678", "0312345678"},
      {"０３１２３４５６７８", "0312345678"},
      {"*86#,0312345678", "*86#,0312345678"},
  };
  for (const auto& [in, out] : taken) {
    const DialNumber d = dialNumber(QString::fromUtf8(in));
    EXPECT_EQ(d.number, QString::fromUtf8(out)) << in;
    EXPECT_TRUE(d.refusal.isEmpty()) << in;
  }
  // A semicolon ends a modem's dial string, so text after it would be read as a further command;
  // the whole input is refused rather than cut.
  for (const char* in : {"", "   ", "--", "abc", "0312345678;ATZ", "03(1234)5678"}) {
    const DialNumber d = dialNumber(QString::fromUtf8(in));
    EXPECT_TRUE(d.number.isEmpty()) << in;
    EXPECT_FALSE(d.refusal.isEmpty()) << in;
  }
}

TEST(Telephone, DialCommands) {
  EXPECT_EQ(dialCommand(true, QStringLiteral("0312345678")), QByteArray("ATDT0312345678;\r"));
  EXPECT_EQ(dialCommand(false, QStringLiteral("123456")), QByteArray("ATDP123456;\r"));
}

TEST(Telephone, SettingsRead) {
  struct Case {
    const char* bytes;
    const char* kind;
    const char* port;
  };
  // Kind and port stand or fall together: "PULSE" with COM5 gives TONE and COM2, not PULSE with a
  // default port. Case and order count too.
  const Case cases[] = {
      {"PULSE\r\nCOM3\r\n", "PULSE", "COM3"},
      {"TONE\r\nCOM1\r\n", "TONE", "COM1"},
      {"  PULSE\nCOM1", "PULSE", "COM1"},
      {"PULSE,COM1\r\n", "PULSE", "COM1"},
      {"\"PULSE\"\r\n\"COM3\"\r\n", "PULSE", "COM3"},
      {"PULSE\r\nCOM5\r\n", "TONE", "COM2"},
      {"tone\r\nCOM1\r\n", "TONE", "COM2"},
      {"PULSE\r\n", "TONE", "COM2"},
      {"COM1\r\nPULSE\r\n", "TONE", "COM2"},
      {"", "TONE", "COM2"},
  };
  for (const Case& c : cases) {
    const TelSettings s = parseTelSettings(QByteArray(c.bytes));
    EXPECT_EQ(s.telKind, QString::fromLatin1(c.kind)) << c.bytes;
    EXPECT_EQ(s.telPort, QString::fromLatin1(c.port)) << c.bytes;
  }
  TestProgram tp;
  const TelSettings missing = readTelSettings(tp.p.appDir);
  EXPECT_EQ(missing.telKind, QStringLiteral("TONE"));
  EXPECT_EQ(missing.telPort, QStringLiteral("COM2"));
}

TEST(Telephone, SettingsWrittenAndReadBack) {
  TestProgram tp;
  ASSERT_EQ(writeTelSettings(tp.p, {QStringLiteral("PULSE"), QStringLiteral("COM1")}), 0);
  // The bytes are compared before reading back, since the lenient parser would also accept other
  // separators.
  EXPECT_EQ(readBytes(tp.p.appDir + "vokTEL"), "PULSE\r\nCOM1\r\n");
  const TelSettings s = readTelSettings(tp.p.appDir);
  EXPECT_EQ(s.telKind, QStringLiteral("PULSE"));
  EXPECT_EQ(s.telPort, QStringLiteral("COM1"));
}

TEST(Telephone, PortsNameTheSystemsFirstSerialDevicesUnlessSet) {
  // A value inherited from the shell would otherwise leak into the test.
  qunsetenv("VOK_COM2");
  // The device number is one less than the port number: COM3 becomes ttyS2.
  EXPECT_EQ(serialDevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(serialDevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
  qputenv("VOK_COM2", "/dev/ttyACM0");
  EXPECT_EQ(serialDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyACM0"));
  qunsetenv("VOK_COM2");
}

}  // namespace
}  // namespace vok::test
