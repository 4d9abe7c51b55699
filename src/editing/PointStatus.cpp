/*
 * Matches a key and modifier mask against fixed pairs and composes the answer from the program
 * state at the moment of the call. Each branch returns at once, and every answer but the
 * always-shown item's can be reached by two key combinations. The name, alignment and width of the
 * current item are guarded up front, so an item number out of range gives empty text there instead
 * of a bad index.
 */
#include "editing/PointStatus.h"

#include <algorithm>

#include "app/OpMode.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Status.h"
#include "platform/KeyCodes.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString request(const QString& mode) {
  if (mode == OpMode::copy) return QStringLiteral("ｺﾋﾟｰ点を指定してください");
  if (mode == OpMode::moveitem) return QStringLiteral("移動します、項目移動点を指定してください");
  return QStringLiteral("移動します、記録移動点を指定してください");
}

QString str(long long n) { return numText(n); }

}  // namespace

std::optional<QString> pointStatusText(Program& p, int key, int shift, const QString& pointText) {
  RecordStore& s = p.store;
  // The mask must match exactly: PageDown with 3 (Shift and Ctrl together) gives the entry
  // settings, not the Shift or the Ctrl answer.
  const auto is = [&](int k, int m) { return key == k && shift == m; };
  const ItemLayout& L = s.layout;
  // Items run from 0 to itemCount inclusive, so equality is valid here. The index below is clamped
  // to 0 because a negative number cast to size_t would become huge.
  const bool itemShown = s.curItem >= 0 && s.curItem <= L.itemCount && s.curItem < kMaxItems;
  const size_t cur = static_cast<size_t>(std::max(0, s.curItem));
  // The current item's name, alignment and width as the status fields show them.
  const QString name = itemShown ? L.itemName[cur] : QString();
  if (is(kPageDown, 1) || is(kS, 3))
    return p.talkKuten + pointText + request(p.opMode) + QStringLiteral("CRを叩くと実行されます。");
  if (is(kPageDown, 2) || is(kK, 3)) {
    const QString cell = trimHalfBlanks(getItemC(p, s.curItem));
    if (cell.isEmpty()) return p.talkKuten + QStringLiteral("ｲﾏﾉ ｺｳﾓｸ ﾜ ﾐｷﾆｭｳﾃﾞｽ");
    return cell + p.talkKuten + QStringLiteral("ｲﾏﾉ ｺｳﾓｸﾉ ｷｿﾞﾝﾃﾞｰﾀｦ ﾖﾐｱｹﾞﾏｼﾀ");
  }
  if (is(kPageDown, 3) || is(kO, 3)) {
    QString t = QStringLiteral("ｷﾆｭｳｺｳﾓｸわ") + p.mainWindow->entryItemsLabel();
    if (s.idAuto == 1) t += QStringLiteral("。IDｺｳﾓｸｼﾞﾄﾞｳｺｳｼﾝ ");
    return t + QStringLiteral(" ") + trimHalfBlanks(p.mainWindow->inputLimitLabel());
  }
  if (is(kPageUp, 2) || is(kP, 3)) {
    return p.talkKuten + QStringLiteral("ｺｳﾓｸ") + str(s.curItem) + QStringLiteral(",") + name + QStringLiteral("。") +
           (itemShown ? L.itemLR[cur] : QString()) + QStringLiteral("。") + QStringLiteral("ｺｳﾓｸﾊﾊﾞ") +
           (itemShown ? QString::number(L.itemWidth[cur]) : QString());
  }
  if (is(kPageUp, 1) || is(kI, 3)) return p.talkKuten + QStringLiteral("ｷﾞｮｳ") + str(s.curREC);
  if (is(kPageUp, 3) || is(kU, 3))
    return p.talkMark[3] + s.dataPath + QStringLiteral("。ｷﾛｸｽｳ") + QString::number(s.recordCount()) + p.talkKuten +
           name;
  if (is(kG, 4)) {
    // An spItem of -1 or past itemCount counts as no always-shown item.
    if (p.spItem == -1 || p.spItem > s.layout.itemCount)
      return p.talkKuten + QStringLiteral("常時表示項目はありません");
    // What the always-shown window shows, composed from the state whether
    // or not the window is open.
    const QString value = trimHalfBlanks(getItemC(p, p.spItem));
    // left(20) counts UTF-16 units, not Shift-JIS bytes.
    return p.talkMark[3] + alwaysShownCaption(p, p.spItem) + p.talkKuten + value.left(20);
  }
  return std::nullopt;
}

}  // namespace vok
