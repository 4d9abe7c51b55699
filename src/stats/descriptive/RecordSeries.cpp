/*
 * Draws the records of the window's range as lines on a scale fitted to their values. The range is
 * measured first, and values that cannot be drawn are refused before the scale is set. The window
 * is shown and cleared before drawing, and the thumbnail is copied once the picture is complete.
 */
#include "stats/descriptive/RecordSeries.h"

#include "app/OpMode.h"
#include "platform/Beep.h"
#include <QLineEdit>

#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "stats/ReportText.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/descriptive/frmLINE.h"
#include "store/DataFile.h"

namespace vok {
namespace {

// The result is false in each case, so a caller can close up and report failure in one return.
bool closeAll(Program& p, frmLINE* w) {
  w->unload();
  if (frmCDMES* c = frmCDMES::existing(p)) c->unload();
  p.refreshALL(1);
  return false;
}

}  // namespace

bool recordSeries(Program& p) {
  saveREC(p);
  frmLINE* w = frmLINE::instance(p);
  w->loadStep();
  const QString r = dataRange(p, w->firstItem, w->lastItem, w->firstRec, w->lastRec);
  // A stop or an empty result closes without a message; only "error" is told to the user.
  if (p.opMode == OpMode::BREAK || r.isEmpty()) return closeAll(p, w);
  if (r == QStringLiteral("error")) {
    beep();
    p.msgOK(QStringLiteral("指定範囲のﾃﾞｰﾀに数値と解釈できるﾃﾞｰﾀはありません"), QStringLiteral("ﾃﾞｰﾀなし"));
    return closeAll(p, w);
  }
  const double hi = beforeBracket(r), lo = afterBracket(r);
  // 32767 itself passes.
  if (hi > 32767) {
    p.msgOK(QStringLiteral("データが大きすぎます。32767以下にしてください"), QStringLiteral("データ値範囲エラー"));
    return closeAll(p, w);
  }
  if (lo < -32768) {
    p.msgOK(QStringLiteral("データが小さすぎます。-32767以上にしてください"), QStringLiteral("データ範囲エラー"));
    return closeAll(p, w);
  }
  // Items 2..6 make 5 points. Three text rows of the picture's height are kept out of the plot.
  w->firstScale(hi, lo, w->lastItem - w->firstItem + 1, w->Picture1->outerHeight() - 3 * rowHTw(p));
  w->setRangeCaption(w->firstRec, w->lastRec, w->firstItem, w->lastItem);
  w->Text3->setText(QStringLiteral("項目番号"));
  w->Text2->setText(QStringLiteral("記録値"));
  w->showWindow();
  w->Picture1->cls();
  LinePlot L = w->plot();
  if (!drawRecLines(p, L, w->Picture1->foreColor(), w->firstRec, w->lastRec, w->firstItem, w->lastItem))
    return closeAll(p, w);
  w->copyToThumbnail(1);
  bringForward(w);
  return true;
}

}  // namespace vok
