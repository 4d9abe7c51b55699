#pragma once
// A PCM sound file (RIFF WAVE) made a data file: one record per sample
// frame, the frame number and one value per channel, the sound parameters
// in the file memo.
#include <QString>
#include <cstdint>
#include <string_view>

#include "app/Program.h"
#include "files/ImportCommon.h"

namespace vok {

struct WavHeader {
  bool ok = false;
  int formatTag = 0, channels = 0, bits = 0;
  int64_t rate = 0;
  int64_t dataStart = 0;  // offset of the first sample byte
  int64_t dataSize = 0;   // as the data chunk declares it
  int64_t frames = 0;     // whole frames present in the file
};

// The header may lie anywhere in this many first bytes of the file.
constexpr size_t kWavHeadBytes = 32768;

// Reads the header from the first bytes of a file of fileSize bytes. It is
// accepted only when complete and sound: "RIFF", "WAVE", a format chunk and
// a data chunk found (ids without regard to case, each within 10000 bytes
// of the previous point of reading), PCM samples of 8 or 16 bits, 1 to 9
// channels (a record holds no more), every 4-byte value below 2^31. The
// frames are counted from the sample bytes actually present.
WavHeader readWavHeader(std::string_view head, int64_t fileSize);

// The record of one sample frame (channels x bits / 8 bytes at frame): the
// frame number from 1, then each channel's value (8 bits unsigned, 16 bits
// signed), each at the start of its item; 256 bytes with CR LF.
void wavFrameRecord(Bytes& rec, int64_t frameNo, const unsigned char* frame, int channels, int bits);

// The new data file of a sound file: beside it, its file name's extension
// replaced by ".txt".
QString wavImportName(const QString& wavPath);

// The memo that records the sound parameters.
QString wavMemo(const QString& wavPath, int64_t rate, int channels, int bits);

// The start window's WAV import after the file was chosen: asks, checks the
// whole header before anything is touched, asks before an existing file is
// replaced, converts (replacing an old file only when the new one is
// complete; a stop keeps it), and opens the new file as the document.
ImportResult wavImport(Program& p, const QString& wavPath);

}  // namespace vok
