#pragma once
// The windows of the views subsystem that other subsystems open or redraw.
// A window that is not built yet refuses with a beep.
#include <QString>
#include <cstdint>

namespace vok {

struct Program;

// The range window: its caption and colour, which boxes are usable, the
// proposed range, and the question it shows (empty: its own "どこから？").
struct RangeWindowRequest {
  QString caption;
  int color = 0xC0C0FF;  // 0xBBGGRR
  bool recBoxes = true;
  bool itemBoxes = true;
  int64_t firstREC = 0, lastREC = 0;
  int firstItem = 0, lastItem = 0;
  QString question;
};

// A block to mark on the current view, its bounds already in order and
// inside the file, in a colour 0xBBGGRR.
struct MarkRequest {
  int64_t firstREC = 1, lastREC = 1;
  int firstItem = 0, lastItem = 0;
  unsigned colour = 0xC0C0FF;
};

class ViewsPort {
 public:
  virtual ~ViewsPort() = default;
  // The view of dispMode drawn anew from the record window, aligned to item
  // (the sheet comes back if the user closed it). Every port draws the real
  // view unless it says otherwise: the views are the document's face, also
  // for a test that records the other requests.
  virtual void drawView(Program& p, int item);
  // A key of the move-point window's key box steps the pending point along
  // its axis; true when the key was one of the steps. Every port steps the
  // real point unless it says otherwise.
  virtual bool moveTarget(Program& p, int key, int shift);
  // The sheet's button strip back to its ordinary buttons (a pending move
  // or copy ended).
  virtual void resetSheetButtons(Program& p);
  // The main window's own events the views follow, done for real by every
  // port unless it says otherwise: its window state (minimised, restored,
  // maximised), a text typed into its input box echoed into the sheet's or
  // the card's entry cell, the always-shown item window following the
  // cursor (closed once no item is chosen), the sheet's range mask hidden.
  virtual void followWindowState(Program& p, int state);
  virtual void echoEntry(Program& p, const QString& text);
  virtual void followAlwaysShownItem(Program& p);
  virtual void hideSheetMask(Program& p);
  virtual void showRangeWindow(const RangeWindowRequest& r) = 0;
  // The range window's entry box takes the focus (while a range is marked).
  virtual void focusRangeWindow() = 0;
  // The always-shown item window (spItem).
  virtual void showAlwaysShownItem() = 0;
  // The grid view's columns and rows laid out anew after a layout change.
  virtual void gridLayout() = 0;
  // The marked block outlined (the sheet's frame; the grid's overlays shown).
  virtual void showSelection(const MarkRequest& m) = 0;
  // Where a block copy or move would land, the cursor being its first cell.
  virtual void drawSelection(const MarkRequest& m) = 0;
  // Where a record or item move would put the moved block.
  virtual void drawRangeMove(const MarkRequest& m) = 0;
  // The outline of the marked block and the grid's overlays hidden.
  virtual void hideSelection() = 0;
  // Every range mark hidden and the sheet's entry cell shown again.
  virtual void hideRangeMarks() = 0;
};

class NoViews : public ViewsPort {
 public:
  void showRangeWindow(const RangeWindowRequest&) override {}
  void focusRangeWindow() override {}
  void showAlwaysShownItem() override {}
  void gridLayout() override {}
  void showSelection(const MarkRequest&) override {}
  void drawSelection(const MarkRequest&) override {}
  void drawRangeMove(const MarkRequest&) override {}
  void hideSelection() override {}
  void hideRangeMarks() override {}
};

}  // namespace vok
