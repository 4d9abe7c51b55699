/*
 * Changes how the sheet shows the file while the cursor stays where it is. A font step puts one
 * size on all four picture areas and measures it. The character width, the row height and the
 * number of records in the window all come from that measurement, so the record window is loaded
 * again before it is drawn.
 */
#include "views/SheetButtons.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Twips.h"
#include "store/DataFile.h"
#include "views/GridLogic.h"
#include "views/frmHANI.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {

bool clearRangeForView(Program& p) {
  if (p.store.rangeMode == 0) return false;
  if (frmHANI* w = existingWindow<frmHANI>(p))
    if (w->loaded()) w->close();
  // As the range's own clear: no move left pending, every mark hidden, the
  // main window enabled and its box focused.
  cancelRange(p);
  return true;
}

void measureSheetFont(const QFont& f, int& charW, int& rowH) {
  const QFontMetrics fm(f);
  // Averaged over ten digits and rounded, halves to even: 1205 twips give 120.
  charW = static_cast<int>(std::nearbyint(pxToTwips(fm.horizontalAdvance(QStringLiteral("0123456789"))) / 10.0));
  rowH = pxToTwips(fm.height());
}

void sheetFontStep(Program& p, frmSHEET& sheet, bool larger) {
  clearRangeForView(p);
  const FontStep step = fontStep(sheet.Picture1->font().pointSizeF(), larger);
  if (step.refused) {
    beep();
    p.mainWindow->focusInputBox();
    return;
  }
  if (step.size) {
    for (SheetPicture* pic : {sheet.Picture1, sheet.Picture2, sheet.Picture3, sheet.Picture4}) {
      QFont f = pic->font();
      f.setPointSizeF(*step.size);
      pic->setFont(f);
    }
  }
  int charW = 0, rowH = 0;
  measureSheetFont(sheet.Picture1->font(), charW, rowH);
  p.charW = std::max(1, charW);
  p.rowH = std::max(1, rowH);
  RecordStore& s = p.store;
  // Four more than the whole rows that fit: 6000 twips at 240 a row give 29. The floor of 1 on
  // rowH keeps the division defined.
  s.winSize = std::clamp(sheet.heightTw() / p.rowH + 4, 1, 299);
  if (s.file1.isOpen()) {
    loadWIN(p, s.curREC);
    p.dispREC(s.curItem);
  }
  p.mainWindow->focusInputBox();
}

void sheetCardButton(Program& p, frmSHEET&) {
  if (clearRangeForView(p)) return;
  frmKOJIND::showCardView(p);
}

}  // namespace vok
