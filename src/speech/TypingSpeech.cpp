/*
 * Turns the state of a text box around a key press into the words that are spoken. readTextBox
 * takes a snapshot of the box in CR LF positions, and the talk functions work from it, so line
 * edits and multi-line editors are counted alike. talkCursor chooses an announcement from the key
 * code and shift mask of the kind vbKeyCode and vbShift produce, and compares the selection length
 * with the one left in p.keptSelLength by an earlier key. chgText finds what differs between two
 * texts; typedText and editSpeech build their wording on it.
 */
#include "speech/TypingSpeech.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdlib>

#include "platform/Codec.h"
#include "speech/Readings.h"
#include "speech/Talk.h"

namespace vok {

namespace {
bool isLineEnd(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }
}  // namespace

// Adds one for each line end before the position: in "a\nb" position 2 (before b) becomes 3. Only
// the scan is clamped to the text, so a position past the end stays past it.
int crlfPos(const QString& lfText, int lfPos) {
  int n = 0;
  const int end = std::min<int>(lfPos, static_cast<int>(lfText.size()));
  for (int i = 0; i < end; ++i)
    if (isLineEnd(lfText.at(i))) ++n;
  return lfPos + n;
}

// Subtracts each CR LF pair whose CR lies before the position: in "a\r\nb" 3 gives 2, and 2,
// between CR and LF, gives 1, the place before the line end.
int lfPos(const QString& crlfText, int crlfPos) {
  int n = 0;
  const int end = std::min<int>(crlfPos, static_cast<int>(crlfText.size()));
  for (int i = 0; i < end; ++i)
    if (crlfText.at(i) == u'\r' && i + 1 < crlfText.size() && crlfText.at(i + 1) == u'\n') ++n;
  return crlfPos - n;
}

QString toCrLf(const QString& lfText) {
  QString out;
  out.reserve(lfText.size() + 16);
  for (QChar c : lfText) {
    if (isLineEnd(c))
      out += QStringLiteral("\r\n");
    else
      out += c;
  }
  return out;
}

std::optional<TextBoxState> readTextBox(QWidget* w) {
  TextBoxState s;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    s.text = e->text();
    s.selText = e->selectedText();
    s.selLength = static_cast<int>(s.selText.size());
    // selectionStart() is -1 when nothing is selected, hence the caret position in that case.
    s.selStart = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return s;
  }
  QTextCursor c;
  QString plain;
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    c = e->textCursor();
    plain = e->toPlainText();
  } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
    c = e->textCursor();
    plain = e->toPlainText();
  } else {
    return std::nullopt;
  }
  s.text = toCrLf(plain);
  const int a = crlfPos(plain, c.selectionStart());
  const int b = crlfPos(plain, c.selectionEnd());
  s.selStart = a;
  s.selLength = b - a;
  // Cut from the converted text rather than taken from the cursor, whose selectedText() separates
  // paragraphs with U+2029 instead of CR LF.
  s.selText = s.text.mid(a, b - a);
  return s;
}

int vbKeyCode(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 65..90
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // 48..57
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

int vbShift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
         (m & Qt::AltModifier ? 4 : 0);
}

int vbKeyCode(const QKeyEvent* e) {
  const int k = e->key();
  // Must be tested before the general mapping, which would give a keypad digit the code of the
  // digit row: keypad 5 is 101, row 5 is 53.
  if ((e->modifiers() & Qt::KeypadModifier) && k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
  return vbKeyCode(k);
}

int vbShift(const QKeyEvent* e) {
  int m = vbShift(e->modifiers());
  int own = 0;
  switch (e->key()) {
    case Qt::Key_Shift: own = 1; break;
    case Qt::Key_Control: own = 2; break;
    case Qt::Key_Alt: own = 4; break;
    default: return m;
  }
  // The event's own modifier bit is forced, whatever modifiers() reports for it: Shift released
  // while Ctrl is held gives 2, Shift pressed then gives 3.
  return e->type() == QEvent::KeyRelease ? (m & ~own) : (m | own);
}

// Joins the line, the column and up to ten characters on either side of the caret. For "ab\r\ncd"
// with p = 5 no CR follows, so the result is 最終ぎょう, 2もじめ, "c", キャレット, "d". A text without a CR
// gets no line remark.
QString caretLineText(const QString& t, int p) {
  const QString start = p == 0 ? QStringLiteral("先頭ぎょう") : QString();
  QString lineRemark;
  const qsizetype cr = t.indexOf(u'\r', p);
  if (t.contains(u'\r')) {
    if (cr < 0) {
      lineRemark = QStringLiteral("最終ぎょう");
    } else {
      const int n = 1 + (p > 1 ? static_cast<int>(t.left(p - 1).count(u'\r')) : 0);
      lineRemark = QString::number(n) + QStringLiteral("ぎょう");
    }
  }
  const QString rest = cr < 0 ? t.mid(p) : t.mid(p, cr - p + 1);
  QString before = t.left(p);
  const qsizetype lastBreak = before.lastIndexOf(QStringLiteral("\r\n"));
  if (lastBreak >= 0) before = before.mid(lastBreak + 2);
  // Between the CR and LF of an empty line, before holds just that CR; dropping it keeps the
  // column at 1.
  qsizetype lead = 0;
  while (lead < before.size() && (before.at(lead) == u'\r' || before.at(lead) == u'\n')) ++lead;
  before = before.mid(lead);
  const int column = static_cast<int>(before.size()) + 1;
  return start + lineRemark + QString::number(column) + QStringLiteral("もじめ") + before.right(10) +
         QStringLiteral("キャレット") + rest.left(10);
}

void talkChar(Program& p, QWidget* box) {
  const std::optional<TextBoxState> s = readTextBox(box ? box : QApplication::focusWidget());
  if (!s) return;
  talkMain(p, charYomi(s->text.mid(s->selStart, 1)));
}

void talkCaretLine(Program& p, QWidget* box) {
  const std::optional<TextBoxState> s = readTextBox(box ? box : QApplication::focusWidget());
  if (!s) return;
  const QString text = caretLineText(s->text, s->selStart);
  if (!talkGuard(p)) return;
  talkMain(p, text);
}

void talkCursor(Program& p, QWidget* box, int key, int shift, const QString& description) {
  if (!box) box = QApplication::focusWidget();
  const std::optional<TextBoxState> s = readTextBox(box);
  if (!s) return;
  // Whatever the key, a box without a selection resets the kept length, so the next Shift+arrow is
  // compared with 0.
  if (s->selLength == 0) p.keptSelLength = 0;
  const bool arrow = key == 37 || key == 39;
  if (arrow && shift == 1 && !s->text.isEmpty()) {
    if (s->selLength != 0 && talkGuard(p)) {
      p.workText = s->selText;
      QString remark;
      // The change in length shows which end the caret is at. Shift+Left from 2 to 3 characters,
      // or Shift+Right from 3 to 2, moves the start; the opposite changes move the end. An
      // unchanged length gets no remark.
      const bool longer = s->selLength > p.keptSelLength;
      const bool shorter = s->selLength < p.keptSelLength;
      if ((key == 37 && longer) || (key == 39 && shorter))
        remark = QStringLiteral(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ");
      else if ((key == 37 && shorter) || (key == 39 && longer))
        remark = QStringLiteral(" ｵﾜﾘﾆ ｱﾘﾏｽ");
      talkMain(p, p.talkMark[2] + s->selText + p.talkKuten +
                      QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ") + remark);
    }
    // Updated even when talkGuard kept the announcement silent; otherwise the next key would be
    // compared with an outdated length.
    p.keptSelLength = s->selLength;
  } else if ((key == 34 && shift == 1) || (key == 83 && shift == 3)) {
    if (talkGuard(p)) talkMain(p, p.talkMark[2] + s->text + description);
  } else if (key == 123 && shift == 0) {
    talkCaretLine(p, box);
  } else if (arrow && shift == 0) {
    if (talkGuard(p)) talkChar(p, box);
  } else if (key == 16) {
    if (talkGuard(p))
      talkMain(p, s->text.trimmed().isEmpty() ? QStringLiteral("ブランク") : s->text);
  }
}

// Compares from the left for the first difference and reports as many characters as the lengths
// differ by. "abc" to "abXc" gives "X 挿入", "abc" to "ac" gives "b 削除", and "ab" to "abc" gives a
// bare "c".
QString chgText(const QString& oldText, const QString& newText) {
  const int a = static_cast<int>(oldText.size());
  const int b = static_cast<int>(newText.size());
  const int shorter = std::min(a, b);
  // k counts from 1; shorter + 1 means that the shorter text is wholly a prefix of the longer one.
  int k = shorter + 1;
  for (int i = 0; i < shorter; ++i) {
    if (oldText.at(i) != newText.at(i)) {
      k = i + 1;
      break;
    }
  }
  if (b > a) {
    const QString part = newText.mid(k - 1, b - a);
    return k <= a ? part + QStringLiteral(" 挿入") : part;
  }
  if (b < a) return oldText.mid(k - 1, a - b) + QStringLiteral(" 削除");
  if (k > a) return QString();  // equal texts
  // Equal lengths: m is the length of the common tail, so only the differing middle is told.
  // "abcd" to "aXYd" has k = 2 and m = 1, which leaves 4 - 1 - 1 = 2 characters, "XY".
  int m = 0;
  for (int j = 1; j <= a; ++j) {
    if (oldText.right(j) != newText.right(j)) break;
    m = j;
  }
  return newText.mid(k - 1, std::max(0, a - (k - 1) - m)) + QStringLiteral(" うわがき");
}

QString typedText(const QString& before, int selStart, int selLength, const QString& now) {
  QString from = before;
  if (selLength > 0 && now.size() != before.size()) {
    // With "bc" selected in "abcd", typing X gives "aXd". Compared with "ad" this is heard as X
    // inserted; compared with the full old text it would be heard as b deleted.
    const QString head = before.left(selStart), tail = before.mid(selStart + selLength);
    // Typed over the selection: what was typed stands between the kept
    // head and tail (an erase leaves just those, and one character for one
    // is an overwrite, both as chgText tells them).
    if (now.size() > head.size() + tail.size() && now.startsWith(head) && now.endsWith(tail)) from = head + tail;
  }
  QString said = chgText(from, now);
  // Only the first character is replaced by its reading; the kind word after it stays. Longer
  // changes, such as a paste, are left as text.
  if (std::abs(now.size() - from.size()) <= 1 && !said.isEmpty()) said = charYomi(said.left(1)) + said.mid(1);
  return said;
}

QString editSpeech(const Program& p, const QString& oldText, const QString& newText) {
  const auto& widths = p.store.layout.itemWidth;
  const int item = p.store.curItem;
  // An item index outside the layout counts as width 0. The remainder is not clamped, so a text
  // longer than the item gives a negative number.
  const int width = item >= 0 && static_cast<size_t>(item) < widths.size() ? widths[static_cast<size_t>(item)] : 0;
  return chgText(oldText, newText) + QStringLiteral(" ざん") +
         QString::number(width - sjisLen(newText)) + QStringLiteral("バイト");
}

}  // namespace vok
