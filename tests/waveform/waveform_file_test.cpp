// The waveform file: header keys by lines and by items, the header a
// viewer can draw, the split of sample lines, and the reader.
#include <gtest/gtest.h>

#include "WaveformFixture.h"
#include "waveform/WaveformFile.h"

namespace vok::test {
namespace {

// Returns the header even when the read fails, so a caller can check what a refused file leaves
// behind. Each call starts from a default header, and nothing carries over between cases.
WaveformHeader headerOf(const std::string& bytes, bool byItems, bool* ok = nullptr) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("w.txt"));
  writeBytes(path, bytes);
  WaveformReader r;
  EXPECT_TRUE(r.open(path));
  WaveformHeader h;
  const bool read = r.readHeader(h, byItems);
  if (ok) *ok = read;
  return h;
}

TEST(WaveformHeader, KeysTakeTheTextFromTheFirstBlank) {
  for (bool byItems : {false, true}) {
    const WaveformHeader h = headerOf(
        waveLines({"INTERVAL 0.001", "NUM_SIGS 2", "NUM_SAMPS 1000", "VERT_UNIT mV", "HORZ_UNIT sec", "DATA", "1 2 3"}),
        byItems);
    // Numbers drop the blank that texts keep: "INTERVAL 0.001" gives 0.001, "VERT_UNIT mV" gives "
    // mV". No line here has a comma or a quote, so both ways of reading must agree.
    EXPECT_FLOAT_EQ(h.interval, 0.001f);
    EXPECT_EQ(h.numSigs, 2);
    EXPECT_EQ(h.numSamps, 1000);
    EXPECT_EQ(h.vertUnit, QStringLiteral(" mV"));
    EXPECT_EQ(h.horzUnit, QStringLiteral(" sec"));
  }
}

TEST(WaveformHeader, OneLineAtATime) {
  struct Case {
    const char* line;
    // Names the one text field a row checks, so a single loop can cover different keys.
    QString WaveformHeader::*text;
    const char* expected;
    bool data;
  };
  const Case cases[] = {
      {"TIME_BASE 5", &WaveformHeader::time, " 5", false},
      {"STORAGE_MODE DATA1", &WaveformHeader::storage, " DATA1", true},
      {"  DATE 2006/12/25 ", &WaveformHeader::date, "  DATE 2006/12/25 ", false},  // from the first blank
      {"interval 0.5", &WaveformHeader::time, "", false},                          // case counts
      {"TIME", &WaveformHeader::time, "", false},                                  // no blank: no value
  };
  for (const Case& c : cases) {
    WaveformHeader h;
    // The result tells whether the line ends the header. That does not exclude a value:
    // "STORAGE_MODE DATA1" fills storage and ends the header as well.
    EXPECT_EQ(applyHeaderLine(h, QString::fromLatin1(c.line)), c.data) << c.line;
    EXPECT_EQ(h.*c.text, QString::fromLatin1(c.expected)) << c.line;
  }
  // The rows above compare texts only, so the number that a lower case key must leave alone is
  // checked here.
  WaveformHeader h;
  applyHeaderLine(h, QStringLiteral("interval 0.5"));
  EXPECT_EQ(h.interval, 0);
}

TEST(WaveformHeader, ThePreparationReadsItemsTheReReadWholeLines) {
  const std::string file =
      waveLines({"NUM_SIGS 1", "NUM_SAMPS 3", "DATE 2006,12,25", "  \"TIME 10:00, x\" , y", "DATA"});
  const WaveformHeader items = headerOf(file, true);
  // By items the line splits at its commas into "DATE 2006", "12" and "25", and only the first has
  // the key. Quotes protect a comma, so the time keeps ", x".
  EXPECT_EQ(items.date, QStringLiteral(" 2006"));
  EXPECT_EQ(items.time, QStringLiteral(" 10:00, x"));
  const WaveformHeader lines = headerOf(file, false);
  EXPECT_EQ(lines.date, QStringLiteral(" 2006,12,25"));
  // As a whole line the first blank is the leading one, so the value is the entire line, quotes
  // included.
  EXPECT_EQ(lines.time, QStringLiteral("  \"TIME 10:00, x\" , y"));
  // Blanks before an item go and those after it stay ("b "). Text between a closing quote and the
  // next comma is dropped (the e), and a comma at the end adds an empty item.
  EXPECT_EQ(headerItems(QStringLiteral(" a, b ,\"c,d\"e,")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b "), QStringLiteral("c,d"), QString()}));
}

TEST(WaveformHeader, AMissingKeyKeepsTheEarlierValue) {
  TestProgram tp;
  const QString a = tp.path(QStringLiteral("a")), b = tp.path(QStringLiteral("b"));
  writeBytes(a, waveLines({"NUM_SIGS 2", "NUM_SAMPS 9", "VERT_UNIT mV", "DATA"}));
  writeBytes(b, waveLines({"NUM_SIGS 3", "DATA"}));
  WaveformHeader h;
  WaveformReader r;
  ASSERT_TRUE(r.open(a));
  ASSERT_TRUE(r.readHeader(h, false));
  ASSERT_TRUE(r.open(b));
  // The second file has no NUM_SAMPS, yet it is accepted: the 9 left in h by the first file still
  // counts.
  ASSERT_TRUE(r.readHeader(h, false));
  EXPECT_EQ(h.numSigs, 3);
  EXPECT_EQ(h.numSamps, 9);
  EXPECT_EQ(h.vertUnit, QStringLiteral(" mV"));
}

// Headers the viewer cannot lay out are refused and change nothing.
TEST(WaveformHeader, UnusableHeadersAreRefused) {
  const char* bad[][3] = {
      {"NUM_SIGS 2", "NUM_SAMPS 10", "no end line"},
      {"DATA", "", ""},
      {"NUM_SIGS 0", "NUM_SAMPS 10", "DATA"},
      {"NUM_SIGS 0.4", "NUM_SAMPS 10", "DATA"},
      {"NUM_SIGS 2.5", "NUM_SAMPS 10", "DATA"},
      {"NUM_SIGS 17", "NUM_SAMPS 10", "DATA"},
      {"NUM_SIGS -1", "NUM_SAMPS 10", "DATA"},
      {"NUM_SIGS 2", "NUM_SAMPS 0", "DATA"},
      {"NUM_SIGS", "NUM_SAMPS 10", "DATA"},
  };
  for (const auto& lines : bad) {
    bool ok = true;
    const WaveformHeader h = headerOf(waveLines({lines[0], lines[1], lines[2]}), false, &ok);
    EXPECT_FALSE(ok) << lines[0] << " / " << lines[1] << " / " << lines[2];
    // A count such as 17 or 2.5 must not show up in the header, not even in part.
    EXPECT_EQ(h.numSigs, 0);
  }
  bool ok = false;
  // 16 signals and 1 sample are accepted, which with the refused 17 and 0 above pins both limits.
  EXPECT_EQ(headerOf(waveLines({"NUM_SIGS 16", "NUM_SAMPS 1", "DATA"}), true, &ok).numSigs, 16);
  EXPECT_TRUE(ok);
}

TEST(WaveformSamples, FieldsAfterTheFirstAreTheChannels) {
  struct Case {
    const char* line;
    double ch1, ch2;
  };
  // A line without a blank serves as channel 1 itself, and an empty one gives 0 there. In "  1  2
  // " the outer blanks do not count, but the two inner ones enclose an empty field, read as 0, so
  // 2 is channel 2. Letters after a number are ignored.
  const Case cases[] = {
      {"0.000 1.25 -0.50", 1.25, -0.5}, {"7.5", 7.5, kNoSample}, {"", 0, kNoSample},
      {"  1  2 ", 0, 2},                {"t 3 4 5", 3, 4},       {"0 12abc", 12, kNoSample},
  };
  for (const Case& c : cases) {
    const QString line = QString::fromLatin1(c.line);
    EXPECT_EQ(sampleValue(line, 1), c.ch1) << c.line;
    // Comparing for equality needs kNoSample to be an ordinary number, since a NaN never equals
    // itself.
    EXPECT_EQ(sampleValue(line, 2), c.ch2) << c.line;
  }
  // Channel 0 does not mean the first field, which would give 0 here.
  EXPECT_EQ(sampleValue(QStringLiteral("0 1 2"), 0), kNoSample);
  EXPECT_EQ(sampleValue(QStringLiteral("0 1 2"), 17), kNoSample);
}

TEST(WaveformReader, LinesAfterTheHeaderUpToTheEnd) {
  TestProgram tp;
  const QString path = tp.path(QStringLiteral("w"));
  writeBytes(path, "NUM_SIGS 1\r\nNUM_SAMPS 2\r\nDATA\r\n0 1\r\n0 2");  // no end after the last line
  WaveformReader r;
  // A reader with no file open counts as at its end, so a read loop ends at once.
  EXPECT_TRUE(r.atEnd());
  ASSERT_TRUE(r.open(path));
  WaveformHeader h;
  ASSERT_TRUE(r.readHeader(h, false));
  QString line;
  ASSERT_FALSE(r.atEnd());
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, QStringLiteral("0 1"));
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, QStringLiteral("0 2"));
  // The end comes only once the unterminated last line has been handed out.
  EXPECT_TRUE(r.atEnd());
  EXPECT_FALSE(r.readLine(line));
  EXPECT_FALSE(r.open(tp.path(QStringLiteral("missing"))));
  EXPECT_FALSE(r.open(tp.dir.path()));  // a folder
  EXPECT_TRUE(r.atEnd());
}

}  // namespace
}  // namespace vok::test
