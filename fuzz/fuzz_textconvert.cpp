// Fuzz target for the text-file conversion: any text file converts without
// a crash into a data file of whole 256-byte records, each ending in CR LF,
// at least one per line, with a layout file that reads back; and every
// record the line splitter makes is such a record.
#include "FuzzSupport.h"
#include "store/LayoutFile.h"
#include "store/TextConvert.h"

namespace {
const char* kName = "textconvert";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t firstEnd = text.find_first_of("\r\n");
  for (const vok::Bytes& r : vok::lineToRecords(text.substr(0, firstEnd)))
    if (r.size() != 256 || r.compare(254, 2, "\r\n") != 0) fuzz::fail(kName, "a line's record");

  const std::string source = fuzz::scratch() + "source.txt", target = fuzz::scratch() + "out.txt";
  fuzz::writeFile(source, text);
  // One program for the run: a conversion needs nothing of an earlier one.
  static vok::Program& p = *new vok::Program;
  QString result;
  vok::convToCalc(p, QString::fromStdString(source), QString::fromStdString(target), result);
  if (!result.isEmpty()) fuzz::fail(kName, "a conversion failed");
  const std::string out = fuzz::readFile(target);
  if (out.size() % 256 != 0) fuzz::fail(kName, "not whole records");
  for (size_t k = 0; k < out.size(); k += 256)
    if (out.compare(k + 254, 2, "\r\n") != 0) fuzz::fail(kName, "a record without CR LF");
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  if (out.size() / 256 < lines) fuzz::fail(kName, "fewer records than lines");
  if (!vok::readKfile(p, QString::fromStdString(target))) fuzz::fail(kName, "the layout file does not read back");
  return 0;
}
