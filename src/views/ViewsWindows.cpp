#include "views/ViewsWindows.h"

#include "views/frmHANI.h"
#include "views/frmSHEET.h"
#include "views/frmSPITEM.h"

namespace vok {
namespace {

// The views' windows. The grid's overlays come with the grid view: the
// marks are drawn on the sheet.
class ViewsWindows : public ViewsPort {
 public:
  explicit ViewsWindows(Program& p) : p_(p) {}
  void showRangeWindow(const RangeWindowRequest& r) override { frmHANI::instance(p_)->open(r); }
  void focusRangeWindow() override {
    if (frmHANI* w = p_.win.hani) w->focusEntry();
  }
  void showAlwaysShownItem() override { frmSPITEM::instance(p_)->open(); }
  void gridLayout() override {}
  void showSelection(const MarkRequest& m) override {
    if (p_.dispMode == 0) draw(sheet()->lblmusk, m, OutlineKind::Source);
  }
  void drawSelection(const MarkRequest& m) override {
    if (p_.dispMode == 0) draw(sheet()->lblPmusk, m, OutlineKind::Target);
  }
  void drawRangeMove(const MarkRequest& m) override {
    if (p_.dispMode == 0) draw(sheet()->lblPmusk, m, OutlineKind::Move);
  }
  void hideSelection() override {
    if (frmSHEET* s = p_.win.sheet) s->hideMarks(false);
  }
  void hideRangeMarks() override {
    if (frmSHEET* s = p_.win.sheet) s->hideMarks(true);
  }

 private:
  frmSHEET* sheet() { return frmSHEET::instance(p_); }
  void draw(QFrame* mark, const MarkRequest& m, OutlineKind kind) {
    sheet()->showMark(mark, sheetOutline(p_, m, kind), m.colour);
  }
  Program& p_;
};

}  // namespace

void installViewsWindows(Program& p) { p.views.install(std::make_unique<ViewsWindows>(p)); }

}  // namespace vok
