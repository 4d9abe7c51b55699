// Fuzz target for the results viewer: any bytes opened as a results file
// without a crash, and saved without an edit they stay byte for byte; the
// text holds CR LF line ends only, reads the same when set again, and the
// caret line is a piece of it. Read again under a shown
// bound of half its length, the file gives its newest part: the bytes after
// an LF to the end, no longer than the bound, or nothing when no line
// starts in that.
#include <cerrno>
#include <string>
#include <string_view>

#include "FuzzApp.h"
#include "platform/PlainFile.h"
#include "stats/ResultsFile.h"
#include "stats/frmKEKKA.h"

namespace {
const char* kName = "resultsviewer";
}

VOK_FUZZ_TARGET(data, size) {
  fuzz::app();
  static vok::Program program;
  static vok::frmKEKKA* viewer = new vok::frmKEKKA(program);
  const std::string path = fuzz::scratch() + "KEKKA.TXT";
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!viewer->openFile(QString::fromStdString(path))) fuzz::fail(kName, "a readable file did not open");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!viewer->save() || fuzz::readFile(path) != input) fuzz::fail(kName, "a save without an edit changed the file");
  const QString t = viewer->text();
  if (!fuzz::crlfOnly(t)) fuzz::fail(kName, "a line end other than CR LF");
  viewer->setText(t);
  if (viewer->text() != t) fuzz::fail(kName, "the text changed when set again");
  fuzz::caretLines(kName, *viewer->RichTextBox1, t, [&] { return viewer->getCLineString(); });
  (void)viewer->plotsFactors();

  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const int64_t bound = static_cast<int64_t>(size / 2);
  if (bound > 0) {
    vok::setResultsShownBound(bound);
    QByteArray bytes;
    vok::ResultsSeen seen;
    const bool read = vok::readResultsFile(QString::fromStdString(path), bytes, &seen);
    const int err = errno;
    vok::setResultsShownBound(0);
    if (read) {
      const auto from = static_cast<size_t>(seen.readFrom);
      if (from == 0 || from > size || file[from - 1] != '\n' || bytes.size() > bound ||
          std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())) != file.substr(from))
        fuzz::fail(kName, "the newest part is no tail of whole lines within the bound");
    } else {
      // The bound and the byte before it: where a line shown would start.
      const std::string_view window = file.substr(size - static_cast<size_t>(bound) - 1, static_cast<size_t>(bound));
      if (err != vok::kFileTooLarge || window.find('\n') != std::string_view::npos)
        fuzz::fail(kName, "a file with a line within the bound was refused");
    }
  }
  return 0;
}
