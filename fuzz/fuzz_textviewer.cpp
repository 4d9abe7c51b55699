// Fuzz target for the shared text viewer: any bytes loaded as a text file
// (the first byte gives the length of a find word taken from the next
// bytes) without a crash; the text holds CR LF line ends only, the caret
// line is a piece of it, and a find or a search backwards lands inside it.
#include <memory>
#include <string>
#include <string_view>

#include "FuzzApp.h"
#include "platform/Codec.h"
#include "speech/TextForms.h"
#include "speech/TextViewer.h"

namespace {
const char* kName = "textviewer";
}

VOK_FUZZ_TARGET(data, size) {
  if (size < 1) return 0;
  fuzz::app();
  static vok::Program program;
  static vok::frmHelp* viewer = new vok::frmHelp(program);
  std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t wordLen = std::min<size_t>(data[0] & 15, in.size());
  const QString word = vok::sjisToText(in.substr(0, wordLen));
  in.remove_prefix(wordLen);
  const std::string path = fuzz::scratch() + "help.txt";
  fuzz::writeFile(path, in);
  if (!viewer->loadFile(QString::fromStdString(path))) fuzz::fail(kName, "a readable file did not load");
  const QString t = viewer->text();
  if (!fuzz::crlfOnly(t)) fuzz::fail(kName, "a line end other than CR LF");
  fuzz::caretLines(kName, *viewer->RichTextBox1, t, [&] { return viewer->getCLineString(); });
  for (int from : {1, static_cast<int>(t.size() / 2) + 1}) {
    const vok::WordHit hit = vok::findWordForms(t, word, from);
    if (hit.pos < 0 || (hit.pos > 0 && (hit.length < 0 || hit.pos - 1 + hit.length > t.size())))
      fuzz::fail(kName, "a find outside the text");
  }
  const int back = vok::frmHelp::rinstrS(t, word, 1);
  if (back < 0 || back > t.size()) fuzz::fail(kName, "a search backwards outside the text");
  return 0;
}
