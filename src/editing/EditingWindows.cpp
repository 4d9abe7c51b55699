/*
 * Connects the editing port to the real move-point window and gives the port's two non-abstract
 * calls their default bodies. Opening goes through instance(); the later calls look for an
 * existing window and do nothing without one, so a late text, focus or close is simply dropped.
 */
#include "editing/EditingWindows.h"

#include <QLineEdit>

#include "app/WindowOf.h"
#include "editing/ClipFile.h"
#include "editing/EditingPort.h"
#include "editing/FormulaKeys.h"
#include "editing/frmMSSG.h"

namespace vok {

// Defined on the base class, so NoEditing computes totals as well.
void EditingPort::totalKey(Program& p, int keyCode, int shift) { sumTateYoko(p, keyCode, shift); }

void EditingPort::copyRangeToClip(Program& p) { makeClipFileCore(p); }

namespace {

class EditingWindows : public EditingPort {
 public:
  explicit EditingWindows(Program& p) : p_(p) {}
  void showMovePoint(const MovePointRequest& r) override { frmMSSG::instance(p_)->open(r); }
  void setMovePointText(const QString& description) override {
    if (frmMSSG* w = existingWindow<frmMSSG>(p_)) w->Text1->setText(description);
  }
  void focusMovePoint() override {
    if (frmMSSG* w = existingWindow<frmMSSG>(p_)) w->focusKeyBox();
  }
  void closeMovePoint() override {
    if (frmMSSG* w = existingWindow<frmMSSG>(p_)) w->unload();
  }

 private:
  Program& p_;
};

}  // namespace

void installEditingWindows(Program& p) { p.editing.install(std::make_unique<EditingWindows>(p)); }

}  // namespace vok
