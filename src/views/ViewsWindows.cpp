/*
 * Turns requests from the rest of the program into work on the sheet, card, grid, range and item
 * windows. The base-class bodies pick a window by dispMode: 0 is the sheet, 1 the card, and
 * anything else is taken as the grid. ViewsWindows adds the range window, the item window and the
 * marks on top of them. Paths that must have a window ask for instance(), while resets and hides
 * go through existingWindow and do nothing if that window has not been made.
 */
#include "views/ViewsWindows.h"

#include "app/WindowOf.h"
#include "mainwindow/Redisplay.h"
#include "views/FrmGR.h"
#include "views/TargetStep.h"
#include "views/frmGrid.h"
#include "views/ViewsPort.h"
#include "views/frmHANI.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"
#include "views/frmSPITEM.h"

namespace vok {

void ViewsPort::drawView(Program& p, int item) {
  if (p.dispMode == 0) {
    frmSHEET* sheet = frmSHEET::instance(p);
    // A sheet the user closed comes back: it is the view of the file.
    // (Not while it is away with the minimised main window.)
    if (sheet->wasShown() && !sheet->isVisible() && !sheet->isMinimized()) {
      sheet->placeUnder(mainWindow(p));
      sheet->show();
    }
    sheet->drawSheet(item);
  } else if (p.dispMode == 1) {
    // item is not passed on here or to the grid below; the card scrolls to the store's curItem
    // instead.
    frmKOJIND::instance(p)->drawCard();
  } else {
    FrmGR::instance(p)->dispGrid();
  }
}

// The vok:: is needed: without it the name finds this member again and the call would recurse
// without end.
bool ViewsPort::moveTarget(Program& p, int key, int shift) { return vok::moveTarget(p, key, shift); }

void ViewsPort::resetSheetButtons(Program& p) {
  if (frmSHEET* sheet = existingWindow<frmSHEET>(p)) sheet->setButtons(frmSHEET::Buttons{});
}

void ViewsPort::followWindowState(Program& p, int state) {
  const Qt::WindowStates st = Qt::WindowStates::fromInt(state);
  // The sheet follows the state for real; the hidden grid window on the next line just stores it.
  frmSHEET::instance(p)->followMainWindow(st);
  followMainWindowState(p, st);
}

void ViewsPort::echoEntry(Program& p, const QString& text) {
  // Every mode but 1 echoes into the sheet, the grid's mode 2 included.
  if (p.dispMode == 1)
    frmKOJIND::instance(p)->echoEntry(text);
  else
    frmSHEET::instance(p)->echoEntry(text);
}

void ViewsPort::followAlwaysShownItem(Program& p) { frmSPITEM::follow(p); }

void ViewsPort::hideSheetMask(Program& p) {
  if (frmSHEET* s = existingWindow<frmSHEET>(p); s && s->lblmusk) s->lblmusk->hide();
}

namespace {

// The views' windows. The marks are drawn on the sheet, or over the grid
// while it is the view.
class ViewsWindows : public ViewsPort {
 public:
  explicit ViewsWindows(Program& p) : p_(p) {}
  void showRangeWindow(const RangeWindowRequest& r) override { frmHANI::instance(p_)->open(r); }
  void focusRangeWindow() override {
    if (frmHANI* w = existingWindow<frmHANI>(p_)) w->focusEntry();
  }
  void showAlwaysShownItem() override { frmSPITEM::instance(p_)->open(); }
  void gridLayout() override {
    // Layout work is skipped while another view is up. In mode 2 a missing grid is opened instead,
    // and that path returns without the dispREC below.
    if (p_.dispMode != 2) return;
    FrmGR* g = existingWindow<FrmGR>(p_);
    if (!g) return FrmGR::open(p_);
    g->gridLayout();
    p_.dispREC(p_.store.curItem);
  }
  void showSelection(const MarkRequest& m) override {
    // The source outline has its own frame, lblmusk, so it can stay visible while lblPmusk shows
    // where the block would land.
    if (p_.dispMode == 0) draw(sheet()->lblmusk, m, OutlineKind::Source);
    if (FrmGR* g = gridView()) g->showMask(m);
  }
  void drawSelection(const MarkRequest& m) override {
    if (p_.dispMode == 0) draw(sheet()->lblPmusk, m, OutlineKind::Target);
    if (FrmGR* g = gridView()) g->showTarget(m);
  }
  void drawRangeMove(const MarkRequest& m) override {
    // Shares lblPmusk with drawSelection, so a move outline replaces a copy target and the
    // reverse.
    if (p_.dispMode == 0) draw(sheet()->lblPmusk, m, OutlineKind::Move);
    if (FrmGR* g = gridView()) g->showTarget(m);
  }
  void hideSelection() override {
    // dispMode is not asked here: marks left on a view that has since been switched away must go
    // too.
    if (frmSHEET* s = existingWindow<frmSHEET>(p_)) s->hideMarks(false);
    if (FrmGR* g = existingWindow<FrmGR>(p_)) g->hideMarks();
  }
  void hideRangeMarks() override {
    if (frmSHEET* s = existingWindow<frmSHEET>(p_)) s->hideMarks(true);
    if (FrmGR* g = existingWindow<FrmGR>(p_)) g->hideMarks();
  }

 private:
  frmSHEET* sheet() { return frmSHEET::instance(p_); }
  // Null outside mode 2, so a mark goes to the sheet or to the grid, and in card mode to neither.
  FrmGR* gridView() { return p_.dispMode == 2 ? existingWindow<FrmGR>(p_) : nullptr; }
  void draw(QFrame* mark, const MarkRequest& m, OutlineKind kind) {
    sheet()->showMark(mark, sheetOutline(p_, m, kind), m.colour);
  }
  Program& p_;
};

}  // namespace

void installViewsWindows(Program& p) { p.views.install(std::make_unique<ViewsWindows>(p)); }

}  // namespace vok
