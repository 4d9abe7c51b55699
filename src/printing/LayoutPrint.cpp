/*
 * Turns the labels of a free layout into text on the sheet. For each label printLayoutPage lets
 * events run, checks for a stop and calls printLabel, which sets the font and prints at the place
 * alignedPos works out. The page ends at the first stop or failed print. The document is neither
 * ended nor dropped here: the caller does that from the returned LayoutPageEnd.
 */
#include "printing/LayoutPrint.h"

#include <algorithm>

namespace vok {

// Dividing by zoom turns designer units into paper twips; w is on paper already. With zoom 0.6,
// left 600, width 300 and w 200, x is 1000 left aligned, 1300 right aligned and 1150 centred.
QPointF alignedPos(const LayElem& e, float zoom, int32_t textH, double w) {
  const double y = (e.top - textH) / zoom;
  w = roundEven(w);
  double x;
  if (e.align == 0)
    x = e.left / zoom;
  else if (e.align == 1)
    x = (e.left + e.width) / zoom - w;
  else
    x = (e.width / zoom - w) / 2 + e.left / zoom;
  // The position is single precision.
  return {static_cast<float>(x), static_cast<float>(y)};
}

namespace {

bool printLabel(Printer& printer, const LayElem& e, const PrintLayout& L, const QString& text) {
  printer.setFontName(e.font);
  printer.setFontSize(e.size);
  printer.setFontBold(e.bold);
  printer.setFontItalic(e.italic);
  printer.setFontStrikethru(e.strike);
  if (!e.visible) return true;
  // Trimmed before measuring, so outer blanks don't shift a right-aligned or centred text.
  const QString t = text.trimmed();
  const QPointF at = alignedPos(e, L.layZoom, L.layTextH, printer.textWidth(t));
  printer.setCurrentX(at.x());
  printer.setCurrentY(at.y());
  return printer.print(t);
}

}  // namespace

LayoutPageEnd printLayoutPage(Program& p, Printer& printer, const PrintLayout& L, int itemCount,
                              const std::function<QString(int)>& itemText, const std::function<QString(int)>& addText,
                              const bool& printing) {
  // itemCount is the last item's index, not a count, hence the inclusive loop.
  const int last = std::min(itemCount, kLayItemSlots - 1);
  for (int i = 0; i <= last; ++i) {
    p.processEvents();
    // printing is a reference: a handler run by processEvents can clear it, and this check sees
    // the change.
    if (!printing) return LayoutPageEnd::Cancelled;
    if (!printLabel(printer, L.elems.item[static_cast<size_t>(i)], L, itemText(i))) return LayoutPageEnd::PrinterFailed;
  }
  for (int j = 0; j < kLayAddLabels; ++j) {
    p.processEvents();
    if (!printing) return LayoutPageEnd::Cancelled;
    if (!printLabel(printer, L.elems.add[static_cast<size_t>(j)], L, addText(j))) return LayoutPageEnd::PrinterFailed;
  }
  return LayoutPageEnd::Done;
}

}  // namespace vok
