/*
 * Turns a window into a picture and prints it as a page of its own, then puts the printer's scale
 * and position back whether or not that worked.
 */
#include "printing/WindowPrint.h"

#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "platform/Twips.h"
#include "printing/PrintingState.h"

namespace vok {

bool printWindow(Program& p, QWidget* window) {
  if (refuseWhilePrinting(p)) return false;
  if (!window) return false;
  Printer& printer = printerOf(p);
  if (!printer.available()) return false;
  if (printer.documentOpen() && !printer.endDoc()) return false;

  const QImage shot = window->grab().toImage();
  if (shot.isNull()) return false;
  const PrintScale scale = printer.scaleMode();
  const double x = printer.currentX(), y = printer.currentY();
  printer.setScaleMode(PrintScale::Twips);
  double w = pxToTwips(shot.width()), h = pxToTwips(shot.height());
  // The 1.0 keeps small windows from being enlarged: 12000 twips on a page 9000 wide give 0.75 for
  // both sides if the height fits.
  const double fit = std::min({1.0, printer.scaleWidth() / w, printer.scaleHeight() / h});
  w *= fit;
  h *= fit;
  bool ok = printer.paintPicture(shot, 0, 0, w, h) && printer.endDoc();
  if (!ok) printer.killDoc();
  printer.setScaleMode(scale);
  printer.setCurrentX(x);
  printer.setCurrentY(y);
  return ok;
}

}  // namespace vok
