#include "editing/PointStatus.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "app/OpMode.h"
#include "mainwindow/Form1.h"
#include "store/Items.h"
#include "store/TextHelpers.h"
#include "views/frmSPITEM.h"

namespace vok {
namespace {

constexpr int kPageUp = 33, kPageDown = 34, kG = 71, kI = 73, kK = 75, kO = 79, kP = 80, kS = 83, kU = 85;

QString request(const QString& mode) {
  if (mode == OpMode::copy) return QStringLiteral("ｺﾋﾟｰ点を指定してください");
  if (mode == OpMode::moveitem) return QStringLiteral("移動します、項目移動点を指定してください");
  return QStringLiteral("移動します、記録移動点を指定してください");
}

QString str(long long n) { return numText(n); }

}  // namespace

std::optional<QString> pointStatusText(Program& p, int key, int shift, const QString& pointText) {
  RecordStore& s = p.store;
  const auto is = [&](int k, int m) { return key == k && shift == m; };
  Form1* f = p.win.form1;
  if (is(kPageDown, 1) || is(kS, 3))
    return p.talkKuten + pointText + request(p.opMode) + QStringLiteral("CRを叩くと実行されます。");
  if (is(kPageDown, 2) || is(kK, 3)) {
    const QString cell = trimHalfBlanks(getItemC(p, s.curItem));
    if (cell.isEmpty()) return p.talkKuten + QStringLiteral("ｲﾏﾉ ｺｳﾓｸ ﾜ ﾐｷﾆｭｳﾃﾞｽ");
    return cell + p.talkKuten + QStringLiteral("ｲﾏﾉ ｺｳﾓｸﾉ ｷｿﾞﾝﾃﾞｰﾀｦ ﾖﾐｱｹﾞﾏｼﾀ");
  }
  if (is(kPageDown, 3) || is(kO, 3)) {
    QString t = QStringLiteral("ｷﾆｭｳｺｳﾓｸわ") + (f ? f->Label11->text() : QString());
    if (s.idAuto == 1) t += QStringLiteral("。IDｺｳﾓｸｼﾞﾄﾞｳｺｳｼﾝ ");
    return t + QStringLiteral(" ") + (f ? trimHalfBlanks(f->Label8->text()) : QString());
  }
  if (is(kPageUp, 2) || is(kP, 3)) {
    const QString name = s.curItem >= 0 && s.curItem <= s.layout.itemCount
                             ? s.layout.itemName[static_cast<size_t>(s.curItem)]
                             : QString();
    return p.talkKuten + QStringLiteral("ｺｳﾓｸ") + str(s.curItem) + QStringLiteral(",") + name + QStringLiteral("。") +
           (f ? f->txtLR->text() : QString()) + QStringLiteral("。") + QStringLiteral("ｺｳﾓｸﾊﾊﾞ") +
           (f ? f->txtWIDTH->text() : QString());
  }
  if (is(kPageUp, 1) || is(kI, 3)) return p.talkKuten + QStringLiteral("ｷﾞｮｳ") + str(s.curREC);
  if (is(kPageUp, 3) || is(kU, 3))
    return p.talkMark[3] + s.dataPath + QStringLiteral("。ｷﾛｸｽｳ") + QString::number(s.recordCount()) + p.talkKuten +
           (f ? f->RichTextBox1->toPlainText() : QString());
  if (is(kG, 4)) {
    if (p.spItem == -1 || p.spItem > s.layout.itemCount)
      return p.talkKuten + QStringLiteral("常時表示項目はありません");
    frmSPITEM* w = p.win.spitem;
    const bool shown = w && w->isVisible();
    const QString caption = shown ? w->windowTitle() : alwaysShownCaption(p, p.spItem);
    const QString value = shown ? w->Label1->text() : trimHalfBlanks(getItemC(p, p.spItem));
    return p.talkMark[3] + caption + p.talkKuten + value.left(20);
  }
  return std::nullopt;
}

}  // namespace vok
