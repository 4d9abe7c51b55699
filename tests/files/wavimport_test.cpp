// Sound files made data: the header reader and the import of the start
// window.
#include "ImportFixture.h"
#include "files/WavImport.h"

namespace vok::test {
namespace {

// Builds sound files byte by byte and checks how they are read and imported. The helper le writes
// a number low byte first, so 44100 (0xAC44) in four bytes becomes 44 AC 00 00; Wav::bytes() uses
// it to put a whole file together from its fields. Tests change single fields of a good Wav and
// pass the result to the header reader alone or, through the fixture, to the full import. The list
// of refusals serves both, so a header the reader rejects is also shown to leave older files
// untouched.
void le(std::string& s, uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The defaults describe a valid 16-bit stereo file; a test changes just the field it is about. The
// sizes follow from the fields when bytes() runs, so samples may be set before or after them.
struct Wav {
  std::string riff = "RIFF", wave = "WAVE", fmtId = "fmt ", dataId = "data";
  int tag = 1, channels = 2, bits = 16;
  uint32_t rate = 44100;
  uint32_t fmtSize = 16;
  std::string before;         // chunks between the format and the data chunk
  int64_t declared = -1;      // the data size written; -1: the samples' size
  std::string samples;

  std::string bytes() const {
    std::string fmt;
    le(fmt, static_cast<uint32_t>(tag), 2);
    le(fmt, static_cast<uint32_t>(channels), 2);
    le(fmt, rate, 4);
    // Bytes per second: for 44100 Hz, 2 channels and 16 bits that is 44100 * 4 = 176400.
    le(fmt, rate * static_cast<uint32_t>(channels * bits / 8), 4);
    le(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
    le(fmt, static_cast<uint32_t>(bits), 2);
    if (fmtSize > 16) {
      // The length of the extension, without its own two bytes: 0 for a chunk of 18 and 22 for one
      // of 40.
      le(fmt, fmtSize - 18, 2);
      // Pads the chunk with zeros to its declared size. In the 40-byte form the sub-format starts
      // at byte 24, after the 16 basic bytes, the extension length, the valid bits and the channel
      // mask.
      fmt.resize(fmtSize, '\0');
      // The sub-format of an extensible header: PCM.
      if (fmtSize >= 40) fmt[24] = 1;
    }
    std::string body = wave + fmtId;
    le(body, fmtSize, 4);
    body += fmt + before + dataId;
    le(body, static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(samples.size()) : declared), 4);
    body += samples;
    std::string s = riff;
    // The RIFF size covers everything after itself, which is exactly body: the WAVE id and all
    // chunks.
    le(s, static_cast<uint32_t>(body.size()), 4);
    return s + body;
  }
};

WavHeader header(const Wav& w) {
  // The reader takes the bytes and the file's size separately; here the whole file is passed, so
  // the two agree.
  const std::string b = w.bytes();
  return readWavHeader(b, static_cast<int64_t>(b.size()));
}

TEST(WavHeader, AcceptsPcmAndCountsTheFramesPresent) {
  Wav w;
  w.samples.assign(4000, '\0');
  WavHeader h = header(w);
  ASSERT_TRUE(h.ok);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.bits, 16);
  EXPECT_EQ(h.rate, 44100);
  // One frame is 2 channels of 2 bytes, so 4000 bytes hold 1000 frames.
  EXPECT_EQ(h.frames, 1000);
  // 12 bytes of RIFF header, 8 + 16 of the format chunk and 8 of the data chunk's head make 44.
  EXPECT_EQ(h.dataStart, 44);

  struct Case {
    const char* label;
    std::function<void(Wav&)> change;
    int64_t frames;
  };
  // Frames are counted from whole frames really present: a declared 40000 bytes still gives 1000,
  // and so do 4001 bytes. Nine channels of 16 bits take 18 bytes a frame, and 4000 / 18 is 222
  // with a rest that is dropped.
  const std::vector<Case> accepted = {
      {"format chunk of 18 bytes", [](Wav& v) { v.fmtSize = 18; }, 1000},
      {"extensible format chunk of 40 bytes", [](Wav& v) { v.fmtSize = 40; v.tag = 0xFFFE; }, 1000},
      {"upper-case ids", [](Wav& v) { v.wave = "WAVE"; v.fmtId = "FMT "; v.dataId = "DATA"; }, 1000},
      {"a chunk before the data", [](Wav& v) { v.before = "LIST" + std::string("\x04\0\0\0", 4) + "INFO"; }, 1000},
      {"data size beyond the file", [](Wav& v) { v.declared = 40000; }, 1000},
      {"an odd byte at the end", [](Wav& v) { v.samples += 'x'; }, 1000},
      {"8-bit mono", [](Wav& v) { v.bits = 8; v.channels = 1; }, 4000},
      {"nine channels", [](Wav& v) { v.channels = 9; }, 222},
  };
  for (const Case& c : accepted) {
    // Each case starts from a fresh copy, so changes do not add up.
    Wav v = w;
    c.change(v);
    h = header(v);
    EXPECT_TRUE(h.ok) << c.label;
    EXPECT_EQ(h.frames, c.frames) << c.label;
  }
}

// Each of these is no sound file this program can take.
const std::vector<std::pair<const char*, std::function<void(Wav&)>>>& refusals() {
  // Built once and shared by the header test and the import test. In the extensible case the chunk
  // is only 18 bytes long, so it has no sub-format that could say PCM.
  static const std::vector<std::pair<const char*, std::function<void(Wav&)>>> cases = {
      {"24-bit samples", [](Wav& v) { v.bits = 24; }},
      {"32-bit samples", [](Wav& v) { v.bits = 32; }},
      {"no channels", [](Wav& v) { v.channels = 0; }},
      {"ten channels", [](Wav& v) { v.channels = 10; }},
      {"not RIFF", [](Wav& v) { v.riff = "RIFX"; }},
      {"not WAVE", [](Wav& v) { v.wave = "AVI "; }},
      {"mu-law samples", [](Wav& v) { v.tag = 7; v.bits = 8; }},
      {"extensible, not PCM", [](Wav& v) { v.tag = 0xFFFE; v.fmtSize = 18; }},
      {"data size of 2^31", [](Wav& v) { v.declared = 0x80000000LL; }},
      {"sample rate of 2^31", [](Wav& v) { v.rate = 0x80000000u; }},
      {"no data chunk", [](Wav& v) { v.dataId = "junk"; }},
      {"data chunk too far", [](Wav& v) { v.before = std::string(10001, 'z'); }},
  };
  return cases;
}

TEST(WavHeader, RefusesAnythingElse) {
  Wav w;
  w.samples.assign(400, '\0');
  for (const auto& [label, change] : refusals()) {
    Wav v = w;
    change(v);
    EXPECT_FALSE(header(v).ok) << label;
  }
  const std::string b = w.bytes();
  // The cuts end in different places: an empty file, after RIFF, one byte short of the full WAVE
  // id, after the format chunk's size, and after the data id but before its size.
  for (size_t cut : {0u, 4u, 11u, 20u, 40u}) EXPECT_FALSE(readWavHeader(b.substr(0, cut), static_cast<int64_t>(cut)).ok) << cut;
}

class WavImportTest : public ImportTest {
 public:
  // The folder is made first because the default name lies in a subfolder. The path returned is
  // the one to give to wavImport.
  QString wav(const Wav& w, const QString& name = QStringLiteral("snd.dir/s.wav")) {
    QDir(tp.dir.path()).mkpath(QFileInfo(at(name)).path());
    put(name, w.bytes());
    return at(name);
  }
  QString target() const { return at(QStringLiteral("snd.dir/s.txt")); }
};

TEST_F(WavImportTest, SixteenBitStereo) {
  Wav w;
  for (int k = 0; k < 1000; ++k) {
    // Channel 1 counts up from 0 to 999, so a record's value also tells which frame it came from.
    le(w.samples, static_cast<uint32_t>(k), 2);
    le(w.samples, k == 0 ? 0xFFFFu : 0x8000u, 2);  // -1, then -32768
  }
  const QString src = wav(w);
  ASSERT_EQ(wavImport(p, src), ImportResult::Opened);
  ASSERT_EQ(asked.size(), 1u);  // the confirmation only: no file to replace
  EXPECT_EQ(asked[0], QStringLiteral("｢") + src + QStringLiteral("｣をvokｶﾙｸ形式の｢") + target() +
                                QStringLiteral("｣という名前でコピーして読込みます"));
  EXPECT_EQ(p.store.dataPath, target());
  EXPECT_FALSE(lunchStands());
  const ItemLayout& L = p.store.layout;
  // The count leaves out item 0, the sample number, and so equals the number of channels.
  ASSERT_EQ(L.itemCount, 2);
  EXPECT_EQ(L.itemName[0], QStringLiteral("サンプルNo"));
  EXPECT_EQ(L.itemName[1], QStringLiteral("チャンネル 1"));
  EXPECT_EQ(L.itemName[2], QStringLiteral("チャンネル 2"));
  EXPECT_EQ(L.itemWidth[0], 10);
  EXPECT_EQ(L.itemWidth[1], 25);
  EXPECT_EQ(L.itemWidth[2], 25);
  EXPECT_TRUE(p.store.layout.memo.startsWith(src));
  EXPECT_TRUE(p.store.layout.memo.endsWith(QStringLiteral("サンプルレート 44100チャンネル数 2サンプルデータbit幅 16")));
  EXPECT_EQ(p.store.layout.wavRate, 44100);
  EXPECT_EQ(p.store.layout.wavChannels, 2);
  EXPECT_EQ(p.store.layout.wavBits, 16);
  const auto r = records(target(), 256);
  ASSERT_EQ(r.size(), 1000u);
  // Sample numbers start at 1, so the last of the 1000 records holds number 1000 with the value
  // 999.
  EXPECT_EQ(item(r[0], 0), "1");
  EXPECT_EQ(item(r[0], 1), "0");
  EXPECT_EQ(item(r[0], 2), "-1");
  EXPECT_EQ(item(r[999], 0), "1000");
  EXPECT_EQ(item(r[999], 1), "999");
  EXPECT_EQ(item(r[999], 2), "-32768");
  // The items fill 10 + 25 + 25 = 60 bytes. Blanks follow up to byte 254, and the last two bytes
  // of the 256 are left out of the comparison.
  EXPECT_EQ(r[999].substr(60), std::string(194, ' '));
}

TEST_F(WavImportTest, EightBitValuesAreUnsigned) {
  Wav w;
  w.bits = 8;
  w.channels = 1;
  // The length is given because the first sample is a zero byte, which would otherwise end the
  // string at once. Eight-bit samples have no sign, so 0x80 is 128 and not -128.
  w.samples = std::string("\x00\x7f\x80\xff", 4);
  ASSERT_EQ(wavImport(p, wav(w)), ImportResult::Opened);
  const auto r = records(target(), 256);
  ASSERT_EQ(r.size(), 4u);
  const char* want[] = {"0", "127", "128", "255"};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(item(r[k], 1), want[k]);
}

// A refusal and a stop leave a file of the new name byte for byte.
TEST_F(WavImportTest, RefusalsAndAStopKeepAnOlderFile) {
  Wav good;
  good.samples.assign(4000, '\x01');
  for (const auto& [label, change] : refusals()) {
    SCOPED_TRACE(label);
    // Each refusal gets a fresh fixture; messages and questions are emptied by hand, so the counts
    // below belong to this case.
    TearDown();
    tp.messages.clear();
    asked.clear();
    SetUp();
    Wav v = good;
    change(v);
    const QString src = wav(v);
    // Written after wav(), which makes the folder, and before the import, which must then find an
    // older pair in its way.
    put(QStringLiteral("snd.dir/s.txt"), "older data");
    put(QStringLiteral("snd.dir/Ks.txt"), "older layout");
    const auto before = readBytes(target());
    EXPECT_EQ(wavImport(p, src), ImportResult::Refused);
    EXPECT_EQ(readBytes(target()), before);
    EXPECT_EQ(readBytes(at(QStringLiteral("snd.dir/Ks.txt"))), "older layout");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, QStringLiteral("wavﾌｧｲﾙではないと思われます"));
    // Only the confirmation was asked: the header is refused before the question about replacing
    // comes up.
    EXPECT_EQ(asked.size(), 1u);  // not asked about replacing
    EXPECT_TRUE(lunchStands());
  }

  TearDown();
  asked.clear();
  SetUp();
  const QString src = wav(good);
  put(QStringLiteral("snd.dir/s.txt"), "older data");
  put(QStringLiteral("snd.dir/Ks.txt"), "older layout");
  // The file is good this time, so both questions are asked and the import is stopped while it is
  // already working.
  stopAt(50);
  EXPECT_EQ(wavImport(p, src), ImportResult::Stopped);
  EXPECT_EQ(asked.size(), 2u);  // confirmation, then the replacement
  EXPECT_EQ(readBytes(target()), "older data");
  EXPECT_EQ(readBytes(at(QStringLiteral("snd.dir/Ks.txt"))), "older layout");
  EXPECT_EQ(p.msgVar[0].toInt(), 1);
  EXPECT_TRUE(lunchStands());
  // The sound file and the older pair make three. Hidden files are counted too, so a leftover work
  // file with a dot in front would be noticed.
  EXPECT_TRUE(QDir(at(QStringLiteral("snd.dir"))).entryList(QDir::Files | QDir::Hidden).size() == 3);
}

TEST_F(WavImportTest, TheQuestionsDecide) {
  Wav w;
  w.samples.assign(40, '\0');
  const QString src = wav(w);
  // Cancelling the confirmation ends the import before the new file is made.
  answers = {2};  // the confirmation cancelled
  EXPECT_EQ(wavImport(p, src), ImportResult::Cancelled);
  EXPECT_FALSE(QFile::exists(target()));

  put(QStringLiteral("snd.dir/s.txt"), "older data");
  answers = {1, 2};  // the replacement refused
  EXPECT_EQ(wavImport(p, src), ImportResult::Cancelled);
  EXPECT_EQ(readBytes(target()), "older data");

  answers = {1, 1};
  ASSERT_EQ(wavImport(p, src), ImportResult::Opened);
  // 40 bytes hold 10 frames of 4 bytes, and each becomes one record of 256 bytes. The size also
  // shows that the older data was replaced and not added to.
  EXPECT_EQ(readBytes(target()).size(), 10u * 256);
}

}  // namespace
}  // namespace vok::test
