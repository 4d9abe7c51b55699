#pragma once
// The windows of the files subsystem that other subsystems open. A window
// that is not built yet refuses with a beep.
#include <QString>
#include <QUrl>

namespace vok {

// speech/SharedRoutines.h: the desktop's URL opener.
void openWebAddress(const QUrl& url);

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

// The model dialog, asked by the link command for the new file that a cell
// names (the caller sets msgVar(1) to "" first).
struct ModelDialogRequest {};

// A web address, already checked, to open in the user's browser.
struct WebRequest {
  QUrl url;
};

class FilesPort {
 public:
  virtual ~FilesPort() = default;
  virtual void showChooser(const ChooserRequest& r) = 0;
  virtual void showOutputFile(const OutputFileRequest& r) = 0;
  // Modal: the new data file's full path, or "" when none was made
  // (msgVar(1) is "err" then).
  virtual QString showModelDialog(const ModelDialogRequest& r) = 0;
  // Hands the address to the hidden browser host window.
  virtual void navigate(const WebRequest& r) = 0;
};

class NoFiles : public FilesPort {
 public:
  void showChooser(const ChooserRequest&) override {}
  void showOutputFile(const OutputFileRequest&) override {}
  QString showModelDialog(const ModelDialogRequest&) override { return {}; }
  // Without the host window the address still opens.
  void navigate(const WebRequest& r) override { openWebAddress(r.url); }
};

}  // namespace vok
