/*
 * Turns the clip file, as read by readClip(), into text lines for the clipboard or trimmed cells
 * for the view. The clipboard route demands a whole file, while the view also accepts the complete
 * rows of a damaged one.
 */
#include "editing/ClipText.h"

#include "platform/Beep.h"
#include "speech/Talk.h"
#include "speech/frmAGENT.h"
#include "store/TextHelpers.h"

namespace vok {

Bytes clipRowsText(const ClipBlock& b) {
  Bytes text;
  const size_t cols = static_cast<size_t>(b.cols);
  if (cols == 0) return text;
  for (size_t k = 0; k < b.cells.size(); ++k) {
    text += b.cells[k];
    if ((k + 1) % cols == 0) {
      // A blank byte is never the second byte of a double-byte character.
      // The line ends after its last non-blank; an all-blank row is an empty line.
      const size_t end = text.find_last_not_of(' ');
      // The search runs back over the whole text but cannot pass the previous row's line end:
      // after "AB" CR LF, a blank row is cut back to length 4. npos arises only while no line has
      // been ended yet.
      text.resize(end == Bytes::npos ? 0 : end + 1);
      text += "\r\n";
    }
  }
  return text;
}

void clipFileToText(Program& p) {
  ClipBlock b;
  if (readClip(clipFilePath(p), b) != ClipRead::Whole || b.cells.empty()) {
    beep();
    return;
  }
  const QString text = sjisToText(clipRowsText(b));
  if (p.talkOut == 1) agentSetText(p, text);
  copyToClipboard(p, text);
}

namespace {
}  // namespace

bool clipViewData(Program& p, ClipViewData& out) {
  out = ClipViewData();
  ClipBlock b;
  const ClipRead r = readClip(clipFilePath(p), b);
  if (r == ClipRead::Missing) {
    p.msgOK(QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙがありません"), QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙなし"));
    return false;
  }
  if (r == ClipRead::BadHeader) {
    beep();
    p.msgOK(QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙが壊れているので表示できません。"), QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));
    return false;
  }
  out.whole = r == ClipRead::Whole;
  if (!out.whole) {
    beep();
    p.msgOK(QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙが途中までしかないか壊れています。読めた行だけを表示します。"),
            QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));
  }
  out.cols = b.cols;
  // Rows are counted from the cells kept, not from the header: with 10 rows of 4 announced and 23
  // cells read, readClip() keeps 20, which gives 5 rows.
  out.rows = b.cols > 0 ? static_cast<int64_t>(b.cells.size()) / b.cols : (out.whole ? b.rows : 0);
  out.cells.reserve(b.cells.size());
  for (const Bytes& c : b.cells) out.cells.push_back(trimHalfBlanks(sjisToText(c)));
  return true;
}

}  // namespace vok
