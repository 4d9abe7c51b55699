/*
 * Opens and closes the data tool windows for callers that know only p, not the window classes.
 * Most functions fetch the window through its class and call open, while replace, distribution and
 * the plain search go through their menu handlers. DataToolWindows offers a few of these windows
 * to lower subsystems as the installed port.
 */
#include "datatools/DataWindows.h"

#include "datatools/DataToolsPort.h"
#include "datatools/Form2.h"
#include "datatools/Form7.h"
#include "datatools/FrmBROCK.h"
#include "datatools/frmEOCR.h"
#include "app/OpMode.h"
#include "datatools/frmFRIWAKE.h"
#include "datatools/frmREPLACE.h"
#include "datatools/frmSRCH.h"
#include "datatools/frmMSORT.h"

namespace vok {

void showForm2(Program& p) { Form2::instance(p)->open(); }

void showForm2(Program& p, const QString& text) { Form2::instance(p)->open(text); }

void closeForm2(Program& p) {
  // Asks for a loaded window only, so closing never creates one.
  if (Form2* f = Form2::loaded(p)) f->unload();
}

void showForm7(Program& p) { Form7::instance(p)->open(); }

void showFrmBROCK(Program& p) { FrmBROCK::instance(p)->open(); }

void showFrmEOCR(Program& p) { frmEOCR::instance(p)->open(); }

void showFrmSRCH(Program& p) {
  // With MLINE in the mode the search window opens for its parameters instead of through the menu
  // entry.
  if (p.opMode.contains(OpMode::MLINE)) frmSRCH::instance(p)->openParameters();
  else mnuSEARCH_Click(p);
}

namespace {
class DataToolWindows : public DataToolsPort {
 public:
  explicit DataToolWindows(Program& p) : p_(p) {}
  void showSearchFromView() override { searchFromView(p_); }
  void showPrintBlocks(const QString& instruction, QWidget* handBackTo) override {
    FrmBROCK* b = FrmBROCK::instance(p_);
    // The instruction and the widget that gets the focus back are set before the window opens.
    b->Label1->setText(instruction);
    b->handBackTo = handBackTo;
    b->open();
  }
  void closePrintBlocks() override {
    if (FrmBROCK* b = FrmBROCK::existing(p_)) b->unload();
  }

 private:
  Program& p_;
};
}  // namespace

void installDataToolWindows(Program& p) { p.dataTools.install(std::make_unique<DataToolWindows>(p)); }

void showFrmREPLACE(Program& p) { mnuREPLACE_Click(p); }

void showFrmFRIWAKE(Program& p) { mnuFIWAKE_Click(p); }

void showFrmMSORT(Program& p) { frmMSORT::instance(p)->open(); }

}  // namespace vok
