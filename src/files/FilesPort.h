#pragma once
// The windows of the files subsystem that other subsystems open. A window
// that is not built yet refuses with a beep.
#include <QString>

namespace vok {

// The file chooser; opMode tells it who asks ("" open a data file, "REF"
// a reference file, "LAYOUT" a print layout, ...), fromStart whether the
// start window asked (Esc then ends the program).
struct ChooserRequest {
  bool fromStart = false;
};

// The output-file window, asked for the name of a new data file; for the
// conversion ("CVVOKF") source is the text file to convert.
struct OutputFileRequest {
  QString source;
};

class FilesPort {
 public:
  virtual ~FilesPort() = default;
  virtual void showChooser(const ChooserRequest& r) = 0;
  virtual void showOutputFile(const OutputFileRequest& r) = 0;
};

class NoFiles : public FilesPort {
 public:
  void showChooser(const ChooserRequest&) override {}
  void showOutputFile(const OutputFileRequest&) override {}
};

}  // namespace vok
