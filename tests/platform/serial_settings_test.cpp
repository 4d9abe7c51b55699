// The serial settings record: its defaults, the flag fields that share one
// word, the refused values (which leave the record as it was), the
// character settings, and the settings carried to and from a device.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/PolledSerialPort.h"
#include "platform/SerialSettings.h"
#include "platform/pty_fixture_test.h"

namespace vok::test {
namespace {

// Checks the settings through exact field values and the whole flag word, through the error a
// refused value raises, and through a round trip over a pseudo-terminal. The refusal tests build
// two fresh records, try to change one and expect both to stay identical, which sameRecord decides
// by comparing the raw bytes, so a change in a field without its own check shows too. The device
// test works on port.DCB: SetCommState sends it to the open device and GetCommState fills it from
// there.
bool sameRecord(const SerialSettings& a, const SerialSettings& b) {
  return std::memcmp(&a.record(), &b.record(), sizeof(SerialSettings::Record)) == 0;
}

TEST(SerialSettings, NewRecordHoldsTheDefaults) {
  SerialSettings s;
  EXPECT_EQ(s.flags(), 0x5FDCu);
  EXPECT_EQ(s.record().DCBlength, 28u);
  EXPECT_EQ(s.BaudRate(), 2400);
  EXPECT_EQ(s.ByteSize(), 8);
  EXPECT_EQ(s.Parity(), 0);
  EXPECT_EQ(s.StopBits(), 0);
  EXPECT_EQ(s.XonLim(), 100);
  EXPECT_EQ(s.XoffLim(), 1948);
  EXPECT_EQ(s.ErrorChar(), QStringLiteral("~"));
  EXPECT_EQ(s.record().XonChar, 17);
  EXPECT_EQ(s.record().XoffChar, 19);
  EXPECT_EQ(s.record().EofChar, 26);
  EXPECT_EQ(s.record().EvtChar, 255);
}

// Writing 2 to the DTR field turns bits 4-5 from 01 to 10, so 0x5FDC becomes 0x5FEC. RTS is bits
// 12-13: 0 gives 0x4FEC and 3 gives 0x7FEC. Clearing fNull then drops bit 11, which leaves 0x77EC.
TEST(SerialSettings, TwoBitFieldsChangeOnlyTheirOwnBits) {
  SerialSettings s;
  s.setfDtrControl(2);
  EXPECT_EQ(s.flags(), 0x5FECu);
  s.setfRtsControl(0);
  EXPECT_EQ(s.flags(), 0x4FECu);
  s.setfRtsControl(3);
  EXPECT_EQ(s.fRtsControl(), 3);
  EXPECT_EQ(s.fDtrControl(), 2);
  s.setfNull(false);
  EXPECT_EQ(s.flags(), 0x77ECu);
}

// The speeds form a list, not a range: 256000 is taken although the lower 230400 is refused in the
// next test. Byte size 4 is the lowest taken, parity 4 and stop bits 4 the highest.
TEST(SerialSettings, BoundaryValuesAreTaken) {
  SerialSettings s;
  s.setBaudRate(14400);
  s.setBaudRate(256000);
  EXPECT_EQ(s.BaudRate(), 256000);
  s.setByteSize(4);
  s.setParity(4);
  s.setStopBits(4);
  EXPECT_EQ(s.ByteSize(), 4);
  EXPECT_EQ(s.Parity(), 4);
  EXPECT_EQ(s.StopBits(), 4);
}

TEST(SerialSettings, RefusedValuesRaiseAndKeepTheRecord) {
  struct Case {
    const char* what;
    std::function<void(SerialSettings&)> set;
    const char* description;
  };
  const Case cases[] = {
      {"baud 9601", [](SerialSettings& s) { s.setBaudRate(9601); }, "Invalid baud rate"},
      {"baud 0", [](SerialSettings& s) { s.setBaudRate(0); }, "Invalid baud rate"},
      {"baud 75", [](SerialSettings& s) { s.setBaudRate(75); }, "Invalid baud rate"},
      {"baud 230400", [](SerialSettings& s) { s.setBaudRate(230400); }, "Invalid baud rate"},
      {"dtr 3", [](SerialSettings& s) { s.setfDtrControl(3); }, "Invalid fDtrControl setting"},
      {"dtr -1", [](SerialSettings& s) { s.setfDtrControl(-1); }, "Invalid fDtrControl setting"},
      {"rts 4", [](SerialSettings& s) { s.setfRtsControl(4); }, "Invalid fRtsControl setting"},
      {"byte size 3", [](SerialSettings& s) { s.setByteSize(3); }, "Invalid Byte size setting"},
      {"byte size 9", [](SerialSettings& s) { s.setByteSize(9); }, "Invalid Byte size setting"},
      {"parity 5", [](SerialSettings& s) { s.setParity(5); }, "Invalid Parity setting"},
      {"stop bits 5", [](SerialSettings& s) { s.setStopBits(5); }, "Invalid Stop bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both are made anew for each case, so one setter that wrongly wrote its value cannot spoil
    // the next comparison.
    SerialSettings s, before;
    try {
      c.set(s);
      ADD_FAILURE() << "taken";
    } catch (const SerialError& e) {
      EXPECT_EQ(e.number(), 0x80047918u);
      EXPECT_EQ(e.source(), QStringLiteral("dwDCB"));
      EXPECT_EQ(e.description(), QString::fromLatin1(c.description));
    }
    EXPECT_TRUE(sameRecord(s, before));
  }
}

TEST(SerialSettings, CharacterSettingsTakeOneByteCharacters) {
  SerialSettings s;
  // Only the first character counts: "~" is 126 and the "x" is dropped.
  s.setXoffChar(QStringLiteral("~x"));
  EXPECT_EQ(s.record().XoffChar, 126);
  s.setEvtChar(QStringLiteral("ｱ"));  // half-width kana: one byte
  EXPECT_EQ(s.record().EvtChar, 0xB1);
  EXPECT_EQ(s.EvtChar(), QStringLiteral("ｱ"));
  // No character at all, one that needs two bytes, and one outside the basic plane, which a
  // QString holds as two units: none fits the one-byte field.
  for (const QString& bad : {QString(), QStringLiteral("あ"), QStringLiteral("😀")}) {
    SerialSettings t, before;
    EXPECT_THROW(t.setErrorChar(bad), SerialError);
    EXPECT_TRUE(sameRecord(t, before));
  }
}

TEST(SerialSettings, CarriedToAndFromAnOpenDevice) {
  SerialSettings s;
  PolledSerialPort closed;
  // Without an open device both directions answer false instead of raising, and the failed read
  // leaves the defaults in place.
  EXPECT_FALSE(s.GetCommState(closed));
  EXPECT_FALSE(s.SetCommState(closed));
  EXPECT_TRUE(sameRecord(s, SerialSettings()));

  PtyPair pty;
  PolledSerialPort port;
  port.OpenComm(pty.slave, nullptr);
  // A pseudo-terminal keeps eight data bits without parity whatever it is
  // told; speed, stop bits and flow control it keeps.
  port.DCB.setBaudRate(9600);
  port.DCB.setStopBits(2);
  port.DCB.setfOutxCtsFlow(false);
  port.DCB.setfRtsControl(1);
  ASSERT_TRUE(port.SetCommState());
  // The record is overwritten with other values before reading, so the 9600, the 2 stop bits and
  // the cleared CTS flow checked below can only have come from the device.
  port.DCB.setBaudRate(2400);
  port.DCB.setStopBits(0);
  port.DCB.setfOutxCtsFlow(true);
  ASSERT_TRUE(port.GetCommState());
  EXPECT_EQ(port.DCB.BaudRate(), 9600);
  EXPECT_EQ(port.DCB.ByteSize(), 8);
  EXPECT_EQ(port.DCB.Parity(), 0);
  EXPECT_EQ(port.DCB.StopBits(), 2);
  EXPECT_FALSE(port.DCB.fOutxCtsFlow());
  // A speed without a B-constant of its own.
  port.DCB.setBaudRate(14400);
  ASSERT_TRUE(port.SetCommState());
  port.DCB.setBaudRate(2400);
  ASSERT_TRUE(port.GetCommState());
  EXPECT_EQ(port.DCB.BaudRate(), 14400);
}

}  // namespace
}  // namespace vok::test
