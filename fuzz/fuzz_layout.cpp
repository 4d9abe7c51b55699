// Fuzz target for the layout-file reader. Any input must be read without a
// crash or undefined behaviour; an accepted layout, written out again, must
// read back as the same layout (up to what the writer is meant to change),
// and from then on stay the same byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Codec.h"
#include "store/LayoutFile.h"

namespace {

void fail(const char* what, int item = -1) {
  std::fprintf(stderr, "layout round trip: %s (item %d)\n", what, item);
  std::abort();
}

// What the writer does to a text field: separators become harmless
// characters, the text goes through Shift-JIS, and the reader skips the
// blanks at the start of a field.
QString asWritten(QString s, bool fieldStart) {
  s.replace(',', QStringLiteral("、"));
  s.replace('\r', ' ');
  s.replace('\n', ' ');
  s = vok::sjisToText(vok::textToSjis(s));
  if (fieldStart) {
    qsizetype a = 0;
    while (a < s.size() && (s[a] == ' ' || s[a] == '\t')) ++a;
    s.remove(0, a);
  }
  return s;
}

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const vok::Bytes input(reinterpret_cast<const char*>(data), size);
  vok::ParsedLayout first;
  if (vok::parseLayout(input, first) != vok::LayoutError::None) return 0;

  const vok::ItemLayout& a = first.layout;
  const int count = a.itemCount;
  if (count < 0 || count > 2558) fail("item count out of range");
  const vok::Bytes written = vok::formatLayout(first.layout.memo, a, count);

  vok::ParsedLayout second;
  if (vok::parseLayout(written, second) != vok::LayoutError::None) fail("written layout refused");
  const vok::ItemLayout& b = second.layout;
  if (b.itemCount != count) fail("item count");
  if (second.recClass != first.recClass) fail("record class");
  if (second.layout.memo != asWritten(first.layout.memo, true)) fail("memo");
  for (int i = 0; i <= count; ++i) {
    const auto k = static_cast<size_t>(i);
    if (b.itemWidth[k] != a.itemWidth[k]) fail("width", i);
    if (b.itemStart[k] != a.itemStart[k]) fail("start", i);
    if (b.itemName[k] != asWritten(a.itemName[k], false)) fail("name", i);
    if (b.itemLR[k] != asWritten(a.itemLR[k], true)) fail("mark", i);
  }
  if (second.layout.memo == first.layout.memo &&
      (second.layout.wavRate != first.layout.wavRate || second.layout.wavChannels != first.layout.wavChannels ||
       second.layout.wavBits != first.layout.wavBits))
    fail("waveform values");

  // What was read back is written and read back unchanged.
  const vok::Bytes again = vok::formatLayout(second.layout.memo, b, count);
  vok::ParsedLayout third;
  if (vok::parseLayout(again, third) != vok::LayoutError::None) fail("second write refused");
  if (third.layout.memo != second.layout.memo || third.layout.itemCount != count) fail("second read: memo or count");
  for (int i = 0; i <= count; ++i) {
    const auto k = static_cast<size_t>(i);
    if (third.layout.itemName[k] != b.itemName[k] || third.layout.itemLR[k] != b.itemLR[k] ||
        third.layout.itemWidth[k] != b.itemWidth[k])
      fail("second read: item", i);
  }
  if (vok::formatLayout(third.layout.memo, third.layout, count) != again) fail("third write differs");
  return 0;
}
