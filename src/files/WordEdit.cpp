/*
 * Turns running text back into fixed-length records and saves them as the new data file, and works
 * out box widths and spoken lines for editing such text. A save splits the text at CR LF, converts
 * each line to Shift-JIS bytes, hands it to cutWordLine and appends the pieces to a rewrite that
 * is committed together with the new layout. The layout and record class in memory change after
 * that commit has succeeded, so a stopped or failed save leaves them alone. The caret functions
 * work on strings of the same CR LF text.
 */
#include "files/WordEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Beep.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

std::vector<Bytes> cutWordLine(const Bytes& line, int width, int textLen) {
  std::vector<Bytes> out;
  const auto blank = [](std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; };
  size_t b = 0;
  Bytes carry;
  bool first = true;
  do {
    // A byte carried over counts against the width. With width 5 and three double-byte characters
    // (6 bytes), the first piece takes 5 bytes and gives back the odd one; the second has room for
    // 4, takes the 1 byte left and comes out as 2 bytes.
    const size_t room = static_cast<size_t>(std::max(0, width - static_cast<int>(carry.size())));
    Bytes piece = carry + line.substr(std::min(b, line.size()), room);
    b += std::min(room, line.size() - std::min(b, line.size()));
    carry.clear();
    if (!piece.empty()) {
      const int kind = tailByteKind(piece);
      if (kind == 1) {
        carry = piece.substr(piece.size() - 1);
        piece.pop_back();
      } else if (kind == -1) {
        const size_t a = piece.find_first_not_of(' ');
        const size_t z = piece.find_last_not_of(' ');
        piece = a == Bytes::npos ? Bytes() : piece.substr(a, z - a + 1);
      }
    }
    if (!first && blank(piece)) {
      // Blanks up to the line's end give no further record; a blank piece
      // with text after it keeps its place as a blank record.
      if (carry.empty() && blank(std::string_view(line).substr(std::min(b, line.size())))) break;
    }
    // An empty line gets here too, because first is still set, and so becomes one blank record.
    piece.resize(static_cast<size_t>(std::max(textLen, 0)), ' ');
    out.push_back(std::move(piece));
    first = false;
  } while (b < line.size() || !carry.empty());
  return out;
}

WordSaveEnd saveWordText(Program& p, const QString& text, int width) {
  RecordStore& s = p.store;
  BusyScope busy(p);
  ItemLayout newL = s.layout;
  newL.itemWidth[0] = width;
  newL.computeStarts();
  // The records take the length the new layout gives them, so that the
  // pair stays readable whatever the width.
  const int newClass = recClassFor(width);
  // Class 1 gives 254 text bytes; the CR LF appended below makes the record 256.
  const int textLen = 256 * newClass - 2;
  const int64_t n = std::max<int64_t>(1, s.recordCount());
  showProgress(p, QStringLiteral("終末処理"));
  FileRewrite rw(s.dataPath, restructure::layoutTarget(s.dataPath));
  bool ok = rw.begin();
  bool stopped = false;
  {
    StepProgress steps(p, n);
    int64_t k = 1;
    qsizetype pos = 0;
    const qsizetype len = text.size();
    const QString crlf = QStringLiteral("\r\n");
    // Runs at least once, so an empty text still writes one blank record. For "a" CR LF "b" CR LF
    // (6 characters) pos goes 0, 3, 6 and the loop ends there, which is why a final CR LF adds
    // nothing.
    do {
      if (!steps.step(k)) {
        stopped = true;
        break;
      }
      qsizetype e = text.indexOf(crlf, pos);
      if (e < 0) e = len;
      for (Bytes& piece : cutWordLine(textToSjis(text.mid(pos, e - pos)), width, textLen)) {
        piece += "\r\n";
        ok = ok && rw.append(piece);
        ++k;
      }
      pos = e + 2;
    } while (ok && pos < len);
  }
  if (ok && !stopped) {
    rw.setLayout(formatLayout(s.layout.memo, newL, newL.itemCount));
    ok = rw.commit();
  }
  closeProgress(p);
  if (stopped || !ok) {
    // The code is read before abandon(); EIO fills in when the rewrite holds none.
    const int e = rw.error() ? rw.error() : EIO;
    rw.abandon();
    p.msgVar[0] = 0;
    if (stopped) return WordSaveEnd::Stopped;
    reportRewriteFailure(p, e);
    return WordSaveEnd::Failed;
  }
  restructure::dropOtherLayoutSpelling(s.dataPath);
  // Layout and class are set before the file is reopened and the count is read after it, so the
  // cursor is placed among the new records.
  s.layout = newL;
  s.recClass = newClass;
  reopenFile1(p);
  const int64_t count = s.recordCount();
  placeCursor(p, s.curREC, RecordRule::Existing);
  if (count > 0) s.recBuf(0) = getREC(p, s.curREC);
  loadWIN(p, s.curREC);
  return WordSaveEnd::Saved;
}

// Interpolates between widths tabled for every ten characters, plus 100: 25 gives 2228 + 105 * 5 +
// 100 = 2853. Up to 80 characters the window stays at 10770.
std::optional<double> boxWide(int chars, int recClass, double* windowWidth) {
  if (chars > recClass * 256 - 2) {
    beep();
    return std::nullopt;
  }
  static const int bounds[] = {0,    1179, 2228,  3278,  4328,  5378,  6428,  7478,
                               8528, 9578, 10523, 11573, 12623, 13674, 14723, 15800};
  double lo = 0, hi = 0;
  if (chars >= 0) {
    const int row = std::min(chars / 10, 14);
    lo = bounds[row];
    hi = bounds[row + 1];
  }
  const int d = std::abs(chars) % 10;
  double width = lo + (hi - lo) / 10 * d + 100;
  double form;
  if (chars <= 80) {
    form = 10770;
  } else if (chars > 140) {
    beep();
    form = 15540;
    width = 14823;
  } else {
    form = width + 1600;
  }
  if (windowWidth) *windowWidth = form;
  return width;
}

namespace {

// Steps shared by the caret line and the move speech: the rest of the line
// from p (its CR included) after the line's start before p.
QString lineAround(const QString& t, int p) {
  const qsizetype q = t.indexOf(u'\r', p);
  const QString after = q < 0 ? t.mid(p) : t.mid(p, q - p + 1);
  const QString before = t.left(p);
  // A single character before the caret is never searched for a CR.
  const qsizetype s = before.size() > 1 ? before.lastIndexOf(u'\r') : -1;
  // Steps over the CR and its LF: in "ab" CR LF "cd" CR with p = 5 the CR is at 2, so start is "c"
  // and after is "d" with its CR.
  QString start = s >= 0 ? before.mid(s + 2) : before;
  if (start.startsWith(u'\r')) start = start.mid(2);
  if (start.startsWith(u'\n')) start = start.mid(1);
  return start + after;
}

}  // namespace

QString wordCaretLine(const QString& crlfText, int p) {
  if (p <= 0) return QString();
  return lineAround(crlfText, p);
}

QString wordMoveSpeech(const QString& crlfText, int p, const QString& suffix) {
  const QString first = p == 0 ? QStringLiteral("先頭ぎょう") : QString();
  const QString last = crlfText.indexOf(u'\r', p) < 0 ? QStringLiteral("最終ぎょう") : QString();
  QString line = lineAround(crlfText, p);
  if (line.endsWith(u'\r')) line.chop(1);
  const QString trimmed = trimHalfBlanks(line);
  if (trimmed.isEmpty() || trimmed.startsWith(u'\r') || trimmed.startsWith(u'\n')) line = QStringLiteral("空行");
  // The first or last line is told without a percentage; a text of one line gets both marks.
  if (!first.isEmpty() || !last.isEmpty()) return first + last + line + suffix;
  while (line.endsWith(u' ')) line.chop(1);
  // nearbyint rounds halves to even by default: 1 of 8 characters is 12.5 and is spoken as 12.
  const double pc = crlfText.isEmpty() ? 0 : 100.0 * p / static_cast<double>(crlfText.size());
  return line + numText(static_cast<long long>(std::nearbyint(pc))) + QStringLiteral("パーセント位置") + suffix;
}

}  // namespace vok
