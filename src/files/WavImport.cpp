/*
 * Turns a PCM WAVE file into a fixed-width text data file and opens it. wavImport() drives it:
 * readWavHeader() judges the first bytes through a WavCursor, then the sample bytes are read in
 * blocks and wavFrameRecord() makes one record of each frame for the FileRewrite. The layout is
 * set after the last record and commit() follows, so a stop or failure before that abandons the
 * new file. Record text and layout share the same width constants and must change together.
 */
#include "files/WavImport.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/Beep.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Applies to each find() call anew, counted from where the cursor stands.
constexpr size_t kSearchLimit = 10000;
constexpr int kMaxChannels = 9;  // 10 + 25 x 9 = 235 of a record's 254 bytes
constexpr int kNumberWidth = 10, kSampleWidth = 25, kRecordText = 254;
constexpr int kFormatPCM = 1, kFormatExtensible = 0xFFFE;

// Little-endian numbers read one byte after the other; running past the
// end or a 4-byte value of 2^31 or more spoils the reading.
struct WavCursor {
  std::string_view b;
  size_t pos = 0;
  // Once false it stays false, so a run of reads can be checked once at its end.
  bool ok = true;

  int nextByte() {
    if (pos >= b.size()) {
      ok = false;
      return 0;
    }
    return static_cast<unsigned char>(b[pos++]);
  }
  int64_t get4byteV() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(nextByte()) << (8 * k);
    // Keeps sizes within the range of a signed 32-bit number. The value is still returned, so the
    // caller has to look at ok.
    if (v >= 0x80000000u) ok = false;
    return static_cast<int64_t>(v);
  }
  int get2byteV() {
    // Two statements fix the order of the reads; within one expression the two calls could run in
    // either order and swap the bytes.
    int lo = nextByte();
    int hi = nextByte();
    return lo | (hi << 8);
  }
  // Reads on, keeping the last four bytes, until they spell id (letters
  // without regard to case), for at most limit bytes.
  bool find(const char* id, size_t limit) {
    char last[4] = {0, 0, 0, 0};
    for (size_t k = 1; k <= limit; ++k) {
      int c = nextByte();
      if (!ok) return false;
      if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
      std::memmove(last, last + 1, 3);
      last[3] = static_cast<char>(c);
      // The first three rounds still have filler zeros in last, so a match counts only from the
      // fourth byte on.
      if (k >= 4 && std::memcmp(last, id, 4) == 0) return true;
    }
    return false;
  }
};

bool sameLetters(std::string_view s, const char* id) {
  if (s.size() != 4) return false;
  for (size_t k = 0; k < 4; ++k) {
    char c = s[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c != id[k]) return false;
  }
  return true;
}

// Appends the decimal text of v at rec[at..).
void putNumber(Bytes& rec, size_t at, long long v) {
  // Large enough for any 64-bit number with its sign. No terminator is written, so the spaces
  // behind the digits stay; rec must already reach past the number.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::memcpy(rec.data() + at, buf, static_cast<size_t>(r.ptr - buf));
}

}  // namespace

// Expects 8 or 16 bits and at most 9 channels, which readWavHeader() ensures. The channels start
// at 10, 35, 60 and so on; the ninth takes 210 to 234, inside the 254 bytes of text.
void wavFrameRecord(Bytes& rec, int64_t frameNo, const unsigned char* frame, int channels, int bits) {
  const int bytesPerSample = bits / 8;
  rec.assign(kRecordText, ' ');
  rec += "\r\n";
  putNumber(rec, 0, frameNo);
  for (int ch = 0; ch < channels; ++ch) {
    const unsigned char* s = frame + ch * bytesPerSample;
    // The 16-bit value is joined unsigned and then taken as signed: bytes FF FF make 65535, which
    // becomes -1.
    const long long v = bytesPerSample == 1 ? s[0] : static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8)));
    putNumber(rec, static_cast<size_t>(kNumberWidth + kSampleWidth * ch), v);
  }
}

// ok is set only at the very end. An early return may leave other fields filled in, so they mean
// nothing while ok is false.
WavHeader readWavHeader(std::string_view head, int64_t fileSize) {
  WavHeader h;
  if (head.size() < 12 || head.substr(0, 4) != "RIFF") return h;
  WavCursor c{head, 4};
  c.get4byteV();  // the RIFF size: not used, but must be a sound value
  if (!c.ok || !sameLetters(head.substr(8, 4), "WAVE")) return h;
  c.pos = 12;
  if (!c.find("FMT ", kSearchLimit)) return h;
  const int64_t fmtSize = c.get4byteV();
  h.formatTag = c.get2byteV();
  h.channels = c.get2byteV();
  h.rate = c.get4byteV();
  c.get4byteV();  // byte rate
  c.get2byteV();  // block align
  h.bits = c.get2byteV();
  if (!c.ok) return h;
  bool pcm = h.formatTag == kFormatPCM;
  if (h.formatTag == kFormatExtensible) {
    // The sample format is the first two bytes of the sub-format, 8 bytes
    // after the bits per sample.
    const size_t sub = c.pos + 8;
    // The cursor is 16 bytes into the chunk here, so the sub-format begins at byte 24 and its 16
    // bytes end at 40, hence the least size. head is indexed directly, so its bounds are tested
    // first.
    pcm = fmtSize >= 40 && sub + 2 <= head.size() && head[sub] == 1 && head[sub + 1] == 0;
  }
  // Besides limiting the record, this keeps the divisor of the frame count below from being zero.
  if (!pcm || h.channels < 1 || h.channels > kMaxChannels || (h.bits != 8 && h.bits != 16)) return h;
  // The search goes on byte by byte from the bits field, passing over the rest of the format chunk
  // and any chunks before the data.
  if (!c.find("DATA", kSearchLimit)) return h;
  h.dataSize = c.get4byteV();
  if (!c.ok) return h;
  h.dataStart = static_cast<int64_t>(c.pos);
  // A cut-off file yields the frames it really has: with dataStart 44, 1044 bytes in the file and
  // 4000 declared, 1000 are present, or 250 frames of two 16-bit channels. A partial last frame is
  // dropped.
  const int64_t present = std::clamp<int64_t>(fileSize - h.dataStart, 0, h.dataSize);
  h.frames = present / (static_cast<int64_t>(h.channels) * (h.bits / 8));
  h.ok = true;
  return h;
}

QString wavImportName(const QString& wavPath) { return replaceExtension(wavPath, QStringLiteral(".txt")); }

QString wavMemo(const QString& wavPath, int64_t rate, int channels, int bits) {
  return wavPath + QStringLiteral("--より作成--- サンプルレート") + numText(static_cast<long long>(rate)) +
         QStringLiteral("チャンネル数") + numText(static_cast<long long>(channels)) +
         QStringLiteral("サンプルデータbit幅") + numText(static_cast<long long>(bits));
}

// Refused is returned while nothing has been written yet; once the rewrite is tried, trouble gives
// Failed and the user's stop gives Stopped. After a commit the result is that of openImported().
ImportResult wavImport(Program& p, const QString& wavPath) {
  const QString newPath = wavImportName(wavPath);
  if (p.msgOKCAN(QStringLiteral("｢") + wavPath + QStringLiteral("｣") + QStringLiteral("をvokｶﾙｸ形式の｢") + newPath +
                     QStringLiteral("｣という名前でコピーして読込みます"),
                 QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ読み込み確認")) == 2)
    return ImportResult::Cancelled;
  if (!mayStartWholeFileOp(p)) return ImportResult::Refused;

  QFile in(wavPath);
  if (!in.open(QIODevice::ReadOnly)) {
    tellInputUnreadable(p);
    return ImportResult::Refused;
  }
  const QByteArray head = in.read(static_cast<qint64>(kWavHeadBytes));
  const WavHeader h = readWavHeader(std::string_view(head.constData(), static_cast<size_t>(head.size())), in.size());
  if (!h.ok) {
    beep();
    p.msgOK(QStringLiteral("wavﾌｧｲﾙではないと思われます"), QStringLiteral("確認"));
    return ImportResult::Refused;
  }
  // Only a sound header read whole may cost the user an older file.
  if (!askReplace(p, newPath)) return ImportResult::Cancelled;
  // Reading the head moved the position, so it is set to the first sample byte.
  if (!in.seek(h.dataStart)) {
    tellInputUnreadable(p);
    return ImportResult::Refused;
  }

  BusyScope busy(p);
  FileRewrite rw(newPath, kFileName(newPath));
  if (!rw.begin()) {
    tellOutputUncreatable(p, rw.error());
    return ImportResult::Failed;
  }
  showProgress(p, QStringLiteral("WAVﾌｧｲﾙ変換中"));
  // At least 1, so that the total is not zero for a file without frames; such a file still becomes
  // an empty data file.
  StepProgress progress(p, std::max<int64_t>(1, h.frames));
  const int bytesPerSample = h.bits / 8;
  const int64_t frameBytes = static_cast<int64_t>(h.channels) * bytesPerSample;
  // Blocks hold whole frames in at most 64 KiB: nine 16-bit channels make 18 bytes a frame, so
  // 3640 frames or 65520 bytes.
  const int64_t framesPerBlock = std::max<int64_t>(1, 65536 / frameBytes);
  QByteArray block;
  Bytes rec;
  bool stopped = false, failed = false;
  for (int64_t k = 1; k <= h.frames && !failed;) {
    const int64_t n = std::min(framesPerBlock, h.frames - k + 1);
    block = in.read(n * frameBytes);
    if (block.size() != n * frameBytes) {
      failed = true;
      break;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(block.constData());
    // k runs on across blocks as the frame number, while f restarts in each block to find the
    // bytes.
    for (int64_t f = 0; f < n; ++f, ++k) {
      wavFrameRecord(rec, k, b + f * frameBytes, h.channels, h.bits);
      if (!rw.append(rec)) {
        failed = true;
        break;
      }
      if (!progress.step(k)) {
        stopped = true;
        break;
      }
    }
    if (stopped) break;
  }
  closeProgress(p);
  if (stopped) {
    // The stop flag stays up for the caller, as after any stopped pass.
    rw.abandon();
    return ImportResult::Stopped;
  }
  // No error in the rewriter means that reading the sound file fell short, so the message is about
  // the input. Write failures go on to the report further down.
  if (failed && rw.error() == 0) {
    rw.abandon();
    tellInputUnreadable(p);
    return ImportResult::Failed;
  }

  ItemLayout L;
  // Item 0, the frame number, is not counted, so itemCount equals the number of channels.
  L.itemCount = h.channels;
  L.itemName[0] = QStringLiteral("サンプルNo");
  L.itemWidth[0] = kNumberWidth;
  L.itemLR[0] = QStringLiteral("L");
  for (int ch = 1; ch <= h.channels; ++ch) {
    const auto k = static_cast<size_t>(ch);
    L.itemName[k] = QStringLiteral("チャンネル ") + QString::number(ch);
    L.itemWidth[k] = kSampleWidth;
    L.itemLR[k] = QStringLiteral("L");
  }
  rw.setLayout(formatLayout(wavMemo(wavPath, h.rate, h.channels, h.bits), L, L.itemCount));
  // After a failed append commit() is not even tried. The error is fetched before abandon() for
  // the report.
  if (failed || !rw.commit()) {
    const int err = rw.error();
    rw.abandon();
    reportRewriteFailure(p, err);
    return ImportResult::Failed;
  }
  // Done only after the commit, so a stop or failure leaves the older file's layout untouched.
  restructure::dropOtherLayoutSpelling(newPath);
  in.close();
  tellUnsyncedRewrite(p, newPath);
  return openImported(p, newPath);
}

}  // namespace vok
