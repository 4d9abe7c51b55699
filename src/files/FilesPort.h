#pragma once
// The windows of the files subsystem that other subsystems open. A window
// that is not built yet refuses with a beep.
#include <QString>
#include <QUrl>
#include <functional>

namespace vok {

// speech/SharedRoutines.h: the desktop's URL opener.
void openWebAddress(const QUrl& url);

// The file chooser; opMode tells it who asks ("" open a data file, "REF"
// a reference file, "LAYOUT" a print layout, ...), fromStart whether the
// start window asked (Esc then ends the program).
struct ChooserRequest {
  bool fromStart = false;
};

// The output-file window as a run started from its 実行 sees it. Before the
// run starts the window has checked the name: it is not the open data file
// or its layout, and an existing file there is a data file with the open
// file's item count and widths (the run appends after its records).
class OutputSession {
 public:
  virtual ~OutputSession() = default;
  // The full path of the output data file.
  virtual QString outputPath() const = 0;
  virtual void setCaption(const QString& text) = 0;
  // The run ended with the window kept: 実行 and ｷｬﾝｾﾙ are enabled again.
  virtual void allowRetry() = 0;
  // The window unloaded.
  virtual void close() = 0;
};

// The commands that ask the output-file window for a new data file's name.
enum class OutputMode {
  SaveAs,               // the open file under another name
  Conversion,           // a text file converted into a data file
  RandomExtraction,     // records drawn at random
  RecordBlock,          // the marked block of records
  StringExtraction,     // the records holding a string
  ConditionExtraction,  // the records meeting an item-condition table
  SortToFile,           // the single-key sort into a new file
  MultiSortToFile,      // the multi-key sort into a new file
};

// The output-file window, asked for the name of a new data file by the
// command of mode (its texts and defaults follow the mode); for the
// conversion source is the text file to convert. The window checks the
// name and that no whole-file operation runs, then calls run; ｷｬﾝｾﾙ closes
// it and calls cancel. A request without a run only beeps at 実行.
struct OutputFileRequest {
  OutputMode mode = OutputMode::SaveAs;
  QString source;
  std::function<void(OutputSession&)> run;
  // The run writes the output file itself: before it the window checks the
  // target, writes the last edit, shows the path as its caption and locks
  // its controls.
  bool runWrites = false;
  // What the asking command put in place goes back (opMode, the range, the
  // view), and the asking window takes the focus back.
  std::function<void()> cancel;
};

// The word-processor editor, showing text (the collected records of a
// one-item file).
struct WordEditorRequest {
  QString text;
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
  virtual void showWordEditor(const WordEditorRequest& r) = 0;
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
  void showWordEditor(const WordEditorRequest&) override {}
  QString showModelDialog(const ModelDialogRequest&) override { return {}; }
  // Without the host window the address still opens.
  void navigate(const WebRequest& r) override { openWebAddress(r.url); }
};

}  // namespace vok
