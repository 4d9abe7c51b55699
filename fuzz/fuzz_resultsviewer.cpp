// Fuzz target for the results viewer: any bytes opened as a results file
// without a crash; the text holds CR LF line ends only, reads the same when
// set again, and the caret line is a piece of it.
#include <string>
#include <string_view>

#include "FuzzApp.h"
#include "stats/frmKEKKA.h"

namespace {
const char* kName = "resultsviewer";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::app();
  static vok::Program program;
  static vok::frmKEKKA* viewer = new vok::frmKEKKA(program);
  const std::string path = fuzz::scratch() + "KEKKA.TXT";
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!viewer->openFile(QString::fromStdString(path))) fuzz::fail(kName, "a readable file did not open");
  const QString t = viewer->text();
  if (!fuzz::crlfOnly(t)) fuzz::fail(kName, "a line end other than CR LF");
  viewer->setText(t);
  if (viewer->text() != t) fuzz::fail(kName, "the text changed when set again");
  fuzz::caretLines(kName, *viewer->RichTextBox1, t, [&] { return viewer->getCLineString(); });
  (void)viewer->plotsFactors();
  return 0;
}
