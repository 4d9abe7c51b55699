#include "mainwindow/InputKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "editing/EditingPort.h"
#include "mainwindow/Form1.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/RangeOps.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/Codec.h"
#include "platform/KeyCodes.h"
#include "speech/CellSpeech.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/RecordOps.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

bool pendingMove(const Program& p) {
  return p.opMode == OpMode::moveitem || p.opMode == OpMode::moverecord || p.opMode == OpMode::copy ||
         p.opMode == OpMode::move;
}

// A command that writes the record or reloads the window waits while a
// whole-file operation runs or a width change is only previewed.
bool refusedNow(Program& p) {
  if (!p.busy && !p.store.widthChangePending) return false;
  beep();
  return true;
}

struct Keys {
  Form1& f;
  Program& p;
  RecordStore& s;
  QLineEdit* box;
  int key, sh;
  bool repeat;  // the key is held down

  QString text() const { return box->text(); }
  bool blank() const { return trimHalfBlanks(box->text()).isEmpty(); }

  // The box's text into the current cell (a blank box leaves the cell).
  void commit() {
    if (!blank()) setItemFromEdit(p, box->text());
  }
  void clearBox() { box->setText(QString()); }
  void redisplay() {
    p.dispREC(s.curItem);
    p.dispItemInfo(s.curREC, s.curItem, QString());
  }
  void redisplayAndFocus() {
    redisplay();
    focusInputBox(p);
  }

  // Range marking from the cursor (Shift or Alt with an arrow).
  void startMarking(int mode) {
    if (refusedNow(p)) return;
    if (s.curREC > s.recordCount()) {
      beep();
      return;
    }
    if (p.dispMode == 1) {
      p.msgOK(QStringLiteral("個別記録表示中は範囲の指定は出来ません"), QStringLiteral("注意"));
      return;
    }
    saveREC(p);
    s.rangeMode = mode;
    if (mode == 1) {
      s.rangeFirstREC = s.rangeLastREC = s.curREC;
      s.rangeFirstItem = s.rangeLastItem = s.curItem;
    } else if (mode == 3) {
      s.rangeFirstREC = 1;
      s.rangeLastREC = s.recordCount();
      s.rangeFirstItem = s.rangeLastItem = s.curItem;
    } else {
      s.rangeFirstREC = s.rangeLastREC = s.curREC;
      s.rangeFirstItem = 0;
      s.rangeLastItem = s.layout.itemCount;
    }
    askRange(p, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem,
             QStringLiteral("どこまで？(ｶ-ｿﾙ移動+CR)"));
  }

  // Ctrl with a keypad digit: a total or a formula value.
  void sums() {
    if (s.rangeMode != 0 && !rangeTotalsFit(p, key)) {
      beep();  // the range stays marked
      return;
    }
    if (refusedNow(p)) return;
    const double keptCallMode = p.callMode;
    if (s.rangeMode != 0) p.callMode = kRangeCallMode;
    p.editing->totalKey(p, key, sh);
    p.callMode = keptCallMode;
    rangeReset(p);
    p.views->hideRangeMarks();
    // Keypad 2 opened the scoring board, which keeps the focus.
    if (key != 98) focusInputBox(p);
  }

  // Any other key after a range was marked clears it first.
  void clearRange() {
    rangeReset(p);
    redisplay();
    clearBox();
    focusInputBox(p);
  }

  // Esc: typing abandoned, or the question whether to end. True when the
  // key's handling ends here.
  bool escape(bool rangeCleared) {
    if (!text().isEmpty()) {
      // The entry cell shows the stored text again.
      clearBox();
      p.dispREC(s.curItem);
      return true;
    }
    if (rangeCleared) return false;
    if (refusedNow(p)) return true;
    saveREC(p);
    const int answer = p.msgOKCAN(QStringLiteral("データ記入開始時escape入力がありました、vokカルク終了しますか？"),
                                  QStringLiteral("終了の確認"));
    if (answer != 2) {
      f.endOnEscape();
      return true;
    }
    return false;
  }

  // Space or End in a blank box: the input limit lifted for a while, or
  // given back. True when it acted (the blank is then not typed).
  bool inputLimitStep() {
    if (s.inputLimit != 0) {
      f.heldLimit = s.inputLimit;
      s.inputLimit = 0;
      talkActive(p, p.talkKuten + QStringLiteral("入力字数制限を一時解除します。もう一度スペースｷｰを叩くと入力字数制限が復活します"));
      f.Label8->setText(QStringLiteral("入力字数制限一時解除"));
      return true;
    }
    if (f.heldLimit != 0) {
      s.inputLimit = f.heldLimit;
      f.heldLimit = 0;
      f.Label8->setText(QStringLiteral("入力字数制限:") + numText(static_cast<long long>(s.inputLimit)));
      talkActive(p, p.talkKuten + QStringLiteral("入力字数制限を復活します。") + f.Label8->text());
      return true;
    }
    return false;
  }

  // Shift+Space widens, Ctrl+Space narrows the current item by one byte in
  // the width window.
  void widthStep(bool widen) {
    if (p.dispMode == 1) {
      p.msgOK(QStringLiteral("個別記録表示中は項目幅変更は出来ません"), QStringLiteral("注意"));
      return;
    }
    if (refusedNow(p)) return;
    if (!checkWritable(p)) return;
    const ItemLayout& L = s.layout;
    if (!widen && L.itemWidth[static_cast<size_t>(s.curItem)] < 2) {
      beep();
      return;
    }
    saveREC(p);
    const size_t last = static_cast<size_t>(L.itemCount);
    if (widen && L.itemStart[last] + L.itemWidth[last] - 1 >= s.recLen) {
      beep();
      return;
    }
    WidthWindowRequest r;
    r.item = s.curItem;
    r.step = widen ? WidthWindowRequest::Step::Widen : WidthWindowRequest::Step::Narrow;
    p.design->showWidthWindow(r);
  }

  // Moves to a record by Ctrl with an arrow or a page key.
  void jumpTo(int64_t rec) {
    p.enterBusy = 1;
    commit();
    clearBox();
    saveREC(p);
    s.idAuto = 0;
    moveToRecord(p, rec, RecordRule::WithNewRecord, SaveFirst::No);
    redisplayAndFocus();
    p.enterBusy = 0;
  }

  // The command keys (the last rule). True when the key is kept from the
  // box.
  bool command() {
    const int64_t count = s.recordCount();
    switch (sh == 0 ? key : 0) {
      case kDown:
      case kUp:
        if (refusedNow(p)) return false;
        p.enterBusy = 1;
        commit();
        saveREC(p);
        clearBox();
        if (key == kDown) nextREC(p, s.curItem);
        else prevREC(p, s.curItem);
        p.enterBusy = 0;
        return false;
      case kPageDown:
      case kPageUp:
        if (refusedNow(p)) return false;
        commit();
        saveREC(p);
        s.idAuto = 0;
        {
          // A page down stops at the last record as counted before the
          // record left was written.
          const int64_t lastBefore = std::max<int64_t>(count, 1);
          int64_t to = s.curREC + (key == kPageUp ? -s.winSize : s.winSize);
          if (to < 1 || (key == kPageDown && to > lastBefore)) beep();
          if (key == kPageDown) to = std::min(to, lastBefore);
          moveToRecord(p, to, RecordRule::Existing, SaveFirst::No);
        }
        redisplay();
        return false;
      default:
        break;
    }
    if (sh == 2 && (key == kDown || key == kUp || key == kPageDown || key == kPageUp)) {
      if (refusedNow(p)) return false;
      // Ctrl+Down to the last record (in an empty file its first, new
      // one), Ctrl+PageDown to the new record after it.
      if (key == kUp || key == kPageUp) jumpTo(1);
      else jumpTo(key == kDown ? std::max<int64_t>(count, 1) : count + 1);
      return false;
    }
    if ((key == kRight || key == kLeft) && sh == 0) {
      if (!blank()) return false;  // the caret moves in the text
      if (p.busy) {
        beep();
        return false;
      }
      p.enterBusy = 1;
      if (key == kRight) nextItem(p);
      else prevItem(p);
      p.enterBusy = 0;
      return false;
    }
    if ((key == kRight || key == kLeft) && sh == 2) {
      if (p.busy) {
        beep();
        return false;
      }
      p.enterBusy = 1;
      commit();
      if (key == kRight) {
        saveREC(p);
        s.curItem = s.layout.itemCount;
      } else {
        // Item 1, where the file has one.
        s.curItem = std::min(1, s.layout.itemCount);
      }
      redisplayAndFocus();
      p.enterBusy = 0;
      return false;
    }
    if (key == kInsert && sh == 3) {
      // A read-only file is refused before anything changes.
      if (!mayStartWholeFileOp(p) || !checkWritable(p)) return false;
      p.opMode = OpMode::insertrecord;
      commit();
      saveREC(p);
      int64_t one = 1;
      insRECs(p, one);
      if (p.opMode == OpMode::insertrecord) p.opMode.clear();
      loadWIN(p, s.curREC);
      redisplay();
      return false;
    }
    if (key == kInsert && sh == 0 && blank()) {
      if (p.busy) {
        beep();
        return false;
      }
      insBlankItem(p, s.curItem);
      redisplay();
      if (p.talkLevel != 0) talkMain(p, QStringLiteral("ﾃﾞｰﾀｶﾞｲﾁｺｳﾓｸﾐｷﾞｼﾌﾄｼﾏｼﾀ"));
      return false;
    }
    // A held Delete that has emptied the box goes no further: the shift of
    // the record's data takes a press of its own.
    if (key == kDelete && sh == 0 && blank() && !repeat) {
      if (p.busy) {
        beep();
        return false;
      }
      realignItems(p, s.curItem);
      redisplay();
      talkActive(p, QStringLiteral("ﾃﾞｰﾀｶﾞｲﾁｺｳﾓｸﾋﾀﾞﾘｼﾌﾄｼﾏｼﾀ"));
      return false;
    }
    if (key == kT && (sh == 2 || sh == 3)) {
      if (refusedNow(p)) return false;
      saveREC(p);
      s.curItem += sh == 2 ? 5 : -5;
      if (s.curItem > s.layout.itemCount) {
        beep();
        s.curItem = s.layout.itemCount;
      }
      if (s.curItem < 0) {
        beep();
        s.curItem = 0;
      }
      loadWIN(p, s.curREC);
      redisplay();
      return false;
    }
    // The limit toggles once for a held key.
    if ((key == kSpace || key == kEnd) && sh == 0 && blank()) return !repeat && inputLimitStep() && key == kSpace;
    if (key == kSpace && (sh == 1 || sh == 2)) {
      widthStep(sh == 1);
      return true;
    }
    return false;
  }
};

QString leftBytesText(const Program& p, const QString& text) {
  const RecordStore& s = p.store;
  const int width = s.curItem >= 0 && s.curItem < kMaxItems ? s.layout.itemWidth[static_cast<size_t>(s.curItem)] : 0;
  return QStringLiteral(" ざん") + QString::number(width - sjisLen(text)) + QStringLiteral("バイト");
}

// What Shift+PageDown says of the box.
QString boxText(const Program& p, QLineEdit* box) {
  const QString t = box->text();
  if (t.isEmpty())
    return QStringLiteral("。") + leftBytesText(p, t) +
           QStringLiteral("ｲﾏ ﾆｭｳﾘｮｸﾎﾞｯｸｽﾆﾜ ｹﾞﾝｺｳｶﾞｱﾘﾏｾﾝ。CRﾀﾞｹｦﾀﾀｸﾄ ｷｿﾞﾝﾃﾞｰﾀﾜ ｶｷｶﾜﾗﾅｲﾃﾞ、ｼﾞｺｳﾓｸﾆ ｶｷｺﾐｺｳﾓｸｶﾞ ｲﾄﾞｳｼﾏｽ");
  if (!box->hasSelectedText()) return QStringLiteral("。") + t + leftBytesText(p, t);
  const int a = box->selectionStart();
  const int n = static_cast<int>(box->selectedText().size());
  return QStringLiteral("。") + t.left(a) + p.talkMark[2] + t.mid(a, n) + QStringLiteral("。") + t.mid(a + n) +
         QStringLiteral("､") + QStringLiteral("ﾆｭｳﾘｮｸﾎﾞｯｸｽﾅｲｹﾞﾝｺｳｦ ﾖﾐｱｹﾞﾏｼﾀ､ｵﾄｺｺﾞｴﾜ ｾﾝﾀｸｻﾚﾀ ﾃｷｽﾄﾌﾞﾃﾞｽ");
}

// The spoken text of a speech key, or nothing for another key.
std::optional<QString> speechKeyText(Form1& f, Program& p, int key, int sh) {
  RecordStore& s = p.store;
  QLineEdit* box = f.txtinputbox;
  const auto is = [&](int k, int m) { return key == k && sh == m; };
  if (is(kPageDown, 1) || is(kS, 3)) return boxText(p, box);
  if (is(kD, 3)) {
    const QString cell = trimHalfBlanks(getItemC(p, s.curItem));
    if (cell.isEmpty()) return QStringLiteral("。") + QStringLiteral("ｲﾏﾉ ｺｳﾓｸ ﾜ ﾐｷﾆｭｳﾃﾞｽ");
    return p.talkMark[2] + cell + QStringLiteral("。") + QStringLiteral("ｲﾏﾉ ｺｳﾓｸﾉ ｷｿﾞﾝﾃﾞｰﾀｦ ﾖﾐｱｹﾞﾏｼﾀ");
  }
  if (is(kE, 3) || is(kPageDown, 3))
    return p.talkMark[2] + QStringLiteral("ｷﾆｭｳｺｳﾓｸわ") + f.Label11->text() + QStringLiteral(".IDｺｳﾓｸ.") +
           f.Label13->text() + QStringLiteral(".") + trimHalfBlanks(f.Label8->text());
  if (is(kR, 3) || is(kPageUp, 2))
    return QStringLiteral("ｺｳﾓｸ") + QString::number(s.curItem) + QStringLiteral(",") +
           trimHalfBlanks(s.layout.itemName[static_cast<size_t>(s.curItem)]) + QStringLiteral("。") + f.txtLR->text() +
           QStringLiteral("。") + QStringLiteral("ｺｳﾓｸﾊﾊﾞ") + trimHalfBlanks(f.txtWIDTH->text()) + QStringLiteral("。");
  if (is(kPageUp, 1) || is(kW, 3)) return QStringLiteral("ｷﾞｮｳ") + QString::number(s.curREC) + QStringLiteral("。");
  if (is(kPageUp, 3) || is(kQ, 3))
    return p.talkMark[3] + s.dataPath + QStringLiteral("。ｷﾛｸｽｳ") + QString::number(s.recordCount()) +
           QStringLiteral("。") + QStringLiteral(".ﾋｮｳﾒﾓ") + f.RichTextBox2->toPlainText();
  if (is(kG, 4)) {
    if (p.spItem == -1 || p.spItem > s.layout.itemCount)
      return QStringLiteral("常時表示項目はありません") + QStringLiteral("。");
    // The always-shown item window's label and caption.
    const QString label = trimHalfBlanks(getItemC(p, p.spItem));
    const QString caption = QStringLiteral("項目") + numText(static_cast<long long>(p.spItem)) + QStringLiteral(":") +
                            s.layout.itemName[static_cast<size_t>(p.spItem)];
    return p.talkMark[3] + label + QStringLiteral("。") + caption.left(20);
  }
  if (is(kF12, 0)) {
    const std::optional<TextBoxState> st = readTextBox(box);
    const QString t = box->text();
    const int at = st ? st->selStart : box->cursorPosition();
    return QString::number(at + 1) + QStringLiteral("もじめ") + t.left(at).right(10) + QStringLiteral("キャレット") +
           t.mid(at).left(10);
  }
  return std::nullopt;
}

// The speech keys with Ctrl or Alt only speak (on their release): the box
// must not take them as typing or as an editing key (Alt+G would type "g").
bool isBoxSpeechKey(int key, int sh) {
  struct Key {
    int key, sh;
  };
  static constexpr Key keys[] = {{kS, 3}, {kD, 3},      {kE, 3}, {kPageDown, 3}, {kR, 3}, {kPageUp, 2},
                                 {kW, 3}, {kPageUp, 3}, {kQ, 3}, {kG, 4},        {kN, 4}, {kM, 4}};
  for (const Key& k : keys)
    if (k.key == key && k.sh == sh) return true;
  return false;
}

bool keyDownCommand(Form1& f, Program& p, QKeyEvent* e);

}  // namespace

bool inputBoxKeyDown(Form1& f, Program& p, QKeyEvent* e) {
  const bool taken = keyDownCommand(f, p, e);
  return taken || isBoxSpeechKey(vbKeyCode(e), vbShift(e));
}

namespace {

bool keyDownCommand(Form1& f, Program& p, QKeyEvent* e) {
  RecordStore& s = p.store;
  Keys k{f, p, s, f.txtinputbox, vbKeyCode(e), vbShift(e), e->isAutoRepeat()};
  const int key = k.key, sh = k.sh;
  // Shift released alone speaks the box; any other key in between takes
  // that back.
  if (key != kShiftKey) f.shiftAlone = false;
  if (p.endKeyFlag == 1 || p.opMode == OpMode::HTYU) return false;
  // The keys of the text box itself and of the speech keys.
  if (((key == kLeft || key == kRight) && sh == 1 && !k.text().isEmpty()) || (key == kPageDown && sh == 1) ||
      (key == kS && sh == 3) || sh == 6)
    return false;
  if (key == kShiftKey) {
    if (e->isAutoRepeat()) return false;
    f.shiftAlone = s.rangeMode == 0;
    // A marked range is read aloud as Shift goes down.
    if (s.rangeMode != 0 && !pendingMove(p)) Hread(p);
    return false;
  }
  // A pending move or copy takes its keys in the move-point window.
  if (pendingMove(p)) return false;

  // Range marking.
  const bool vertical = key == kUp || key == kDown, horizontal = key == kLeft || key == kRight;
  if (sh == 1 && (vertical || (horizontal && k.text().isEmpty()))) {
    k.startMarking(1);
    return false;
  }
  if (sh == 4 && (vertical || horizontal)) {
    k.startMarking(horizontal ? 3 : 2);
    return false;
  }
  // The keys on a marked range.
  if (s.rangeMode != 0 && (key == kDelete || key == kInsert || isArrow(key)) &&
      rangeOperationStep(p, key, sh, RangeFront::InputBox, k.text()))
    return false;
  if (key == kF && sh == 2) {
    if (s.rangeMode != 0) saveREC(p);
    return false;
  }
  if (key >= 96 && key <= 105 && sh == 2) {
    // The digit is the key's, not the box's text.
    k.sums();
    return true;
  }
  // Ctrl and Alt themselves are the first half of a combination: a marked
  // range waits for the key they go with.
  if (key == kCtrlKey || key == kAltKey) return false;
  bool rangeCleared = false;
  if (s.rangeMode != 0) {
    k.clearRange();
    rangeCleared = true;
  }
  if (key == kEsc && k.escape(rangeCleared)) return true;
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  return k.command() || key == kEsc;
}

}  // namespace

void inputBoxKeyUp(Form1& f, Program& p, QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  QLineEdit* box = f.txtinputbox;
  const int key = vbKeyCode(e), sh = vbShift(e);
  const QString text = box->text();
  const bool shiftAlone = f.shiftAlone;
  if (key == kShiftKey) f.shiftAlone = false;
  if (sh == 0 && text.isEmpty() && (key == kDown || key == kRight || key == kUp || key == kLeft || key == kPageDown ||
                                    key == kPageUp))
    return;
  if (p.store.inputLimit != 0 && sh == 0 && (key == kSpace || key == kEnd) && text == QStringLiteral(" ")) {
    SpeechOff quiet(p);
    box->setText(QString());
    return;
  }
  if (!box->hasSelectedText()) p.keptSelLength = 0;
  if ((key == kLeft || key == kRight) && sh == 1 && !text.isEmpty()) {
    talkCursor(p, box, key, sh, QString());
    return;
  }
  if (const std::optional<QString> said = speechKeyText(f, p, key, sh)) {
    if (talkGuard(p)) talkMain(p, *said);
    return;
  }
  if ((key == kLeft || key == kRight) && sh == 0 && !text.isEmpty()) {
    if (talkGuard(p)) talkChar(p, box);
    return;
  }
  if (key == kShiftKey && sh == 0 && shiftAlone)
    talkTimed(p, trimHalfBlanks(text).isEmpty() ? QStringLiteral("ブランク") : text);
}

bool passInputFocus(Program& p) {
  if (p.opMode == OpMode::HTYU) {
    p.views->focusRangeWindow();
    return true;
  }
  if (p.opMode == OpMode::copy || p.opMode == OpMode::move) {
    p.editing->focusMovePoint();
    return true;
  }
  return false;
}

void wireInputKeyMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuVC"), [&p] {
    const Form1* f = existingWindow<Form1>(p);
    const QString box = f ? f->txtinputbox->text() : QString();
    talkTimed(p, currentCellGuide(p, box));
  });
}

}  // namespace vok
