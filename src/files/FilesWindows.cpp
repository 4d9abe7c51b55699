#include "files/FilesWindows.h"

#include "files/Dialog.h"
#include "files/FilesPort.h"
#include "files/FrmWord.h"
#include "files/OutputRun.h"
#include "files/formHOZON.h"
#include "files/frmDISK.h"
#include "files/frmIE.h"
#include "platform/Beep.h"

namespace vok {
namespace {

// Each request opens its window once the window is built; until then it is
// refused with a beep.
class FilesWindows : public FilesPort {
 public:
  explicit FilesWindows(Program& p) : p_(p) {}
  void showChooser(const ChooserRequest& r) override { frmDISK::instance(p_)->open(r); }
  void showOutputFile(const OutputFileRequest& r) override {
    // The save under another name is this subsystem's own command: the
    // main window asks for it by its mode alone.
    formHOZON::instance(p_)->open(r.mode == OutputMode::SaveAs && !r.run ? saveAsRequest(p_) : r);
  }

  void showWordEditor(const WordEditorRequest& r) override {
    // The running text stands for one item a record, nothing else.
    if (p_.store.layout.itemCount != 0 || p_.store.dataPath.isEmpty()) {
      beep();
      return;
    }
    FrmWord::instance(p_)->open(r.text);
  }

  QString showModelDialog(const ModelDialogRequest&) override { return Dialog::run(p_); }
  void navigate(const WebRequest& r) override { frmIE::instance(p_)->navigate(r.url); }

 private:
  Program& p_;
};

}  // namespace

void installFilesWindows(Program& p) { p.files.install(std::make_unique<FilesWindows>(p)); }

}  // namespace vok
