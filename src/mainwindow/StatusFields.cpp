#include "mainwindow/StatusFields.h"
#include "app/OpMode.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "design/DesignPort.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "speech/Readings.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"
#include "store/Widths.h"

namespace vok {

QString caretLineOf(const QString& t, int p) {
  p = std::clamp(p, 0, static_cast<int>(t.size()));
  QString tail;
  const qsizetype j = t.indexOf(u'\r', p);  // the CR that ends the caret's line
  if (j >= 0) {
    tail = t.mid(p, j - p + 1);
  } else {
    if (p == 0) p = 1;
    tail = t.mid(p);
  }
  QString start = t.left(p);
  const qsizetype cr = start.lastIndexOf(u'\r');
  if (cr >= 0) start = start.mid(cr);
  if (start.startsWith(u'\r'))
    start = start.mid(2);
  else if (start.startsWith(u'\n'))
    start = start.mid(1);
  return start + tail;
}

QString getCLineString() {
  const std::optional<TextBoxState> s = readTextBox(QApplication::focusWidget());
  return s ? caretLineOf(s->text, s->selStart) : QString();
}

namespace {

// The window coming back, or a menu opening: no field was left or entered.
bool windowSwitch(const QEvent* e) {
  const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
  return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

// Tab and Shift+Tab send the focus on through the window's controls: a
// field left by them lets it go there.
bool leftByTab(const QEvent* e) {
  const Qt::FocusReason r = static_cast<const QFocusEvent*>(e)->reason();
  return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason;
}

bool intervalPassed(const Program& p) { return std::fabs(clockSeconds() - p.lastTalkTime) > p.talkInterval; }

bool isEnterKey(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The shift state of a key release as the handlers see it: the released
// modifier key itself is no longer held.
int releaseShift(int key, Qt::KeyboardModifiers m) {
  int shift = vbShift(m);
  if (key == 16) shift &= ~1;
  if (key == 17) shift &= ~2;
  if (key == 18) shift &= ~4;
  return shift;
}

// A name is one line.
QString oneLine(QString s) {
  for (QChar& c : s)
    if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u' ';
  return s;
}

QString boxText(QTextEdit* box) { return toCrLf(box->toPlainText()); }

}  // namespace

StatusFields::StatusFields(Program& p, Form1& f) : QObject(&f), p_(p), f_(f) {
  for (QWidget* w : {static_cast<QWidget*>(f.Text1), static_cast<QWidget*>(f.txtWIDTH),
                     static_cast<QWidget*>(f.txtLR), static_cast<QWidget*>(f.RichTextBox1),
                     static_cast<QWidget*>(f.RichTextBox2)})
    w->installEventFilter(this);
  connect(f.Text1, &QLineEdit::textChanged, this, [this] { fieldChanged(f_.Text1); });
  connect(f.txtWIDTH, &QLineEdit::textChanged, this, [this] { fieldChanged(f_.txtWIDTH); });
  connect(f.txtLR, &QLineEdit::textChanged, this, [this] { fieldChanged(f_.txtLR); });
  connect(f.RichTextBox1, &QTextEdit::textChanged, this, [this] { boxChanged(f_.RichTextBox1); });
  connect(f.RichTextBox2, &QTextEdit::textChanged, this, [this] { boxChanged(f_.RichTextBox2); });
}

bool StatusFields::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::FocusIn && t != QEvent::FocusOut) return false;
  if (o == f_.Text1 || o == f_.txtWIDTH) return countOrWidthEvent(static_cast<QWidget*>(o), e);
  if (o == f_.txtLR) return justificationEvent(e);
  if (o == f_.RichTextBox1 || o == f_.RichTextBox2) return boxEvent(static_cast<QTextEdit*>(o), e);
  return false;
}

bool StatusFields::ownRelease(const QKeyEvent* k) {
  if (k->isAutoRepeat()) return false;
  if (!pressed_.remove(k->key())) return false;
  const int key = k->key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) return lastPressed_ == key;
  return true;
}

// ---------------------------------------------------------------------------
// Item count, width and justification fields

bool StatusFields::countOrWidthEvent(QWidget* field, QEvent* e) {
  switch (e->type()) {
    case QEvent::FocusIn:
      if (!windowSwitch(e))
        talkS(p_, &f_, (field == f_.Text1 ? QStringLiteral("項目数") : QStringLiteral("項目幅")) + kTextBoxWord);
      break;
    case QEvent::KeyPress:
      // The count field counts any key, the width field typed characters.
      if (field == f_.Text1 || !static_cast<QKeyEvent*>(e)->text().isEmpty()) f_.fieldTyping = 1;
      break;
    case QEvent::FocusOut:
      f_.fieldTyping = 0;
      break;
    default:
      break;
  }
  return false;
}

bool StatusFields::justificationEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::FocusIn:
      pressed_.clear();
      if (windowSwitch(e)) break;
      if (p_.opMode.isEmpty()) {
        talkS(p_, &f_, QStringLiteral("さゆう配置") + kTextBoxWord);
      } else if (p_.opMode == OpMode::chfln) {
        // The width window is open: its box takes the keys.
        WidthWindowRequest r;
        r.item = p_.store.curItem;
        p_.design->showWidthWindow(r);
      }
      break;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      f_.fieldTyping = 1;
      pressed_.insert(k->key());
      lastPressed_ = k->key();
      if (isEnterKey(k)) {
        // Leaving the field applies the mark.
        focusInputBox(p_);
        return true;
      }
      break;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (!ownRelease(k)) break;
      if (intervalPassed(p_)) {
        p_.lastTalkTime = clockSeconds();
        if (p_.talkLevel != 0) talkMain(p_, QStringLiteral("､") + trimHalfBlanks(f_.txtLR->text()));
      }
      break;
    }
    case QEvent::FocusOut:
      f_.fieldTyping = 0;
      pressed_.clear();
      if (!windowSwitch(e)) applyJustification(!leftByTab(e));
      break;
    default:
      break;
  }
  return false;
}

void StatusFields::fieldChanged(QWidget* field) {
  auto* edit = static_cast<QLineEdit*>(field);
  const bool typed = f_.fieldTyping == 1;
  // A program write of the justification leaves the speech clock alone; one
  // of the count or the width moves it as a typed change does.
  if (field == f_.txtLR && !typed) return;
  if (!intervalPassed(p_)) return;
  p_.lastTalkTime = clockSeconds();
  if (typed && p_.talkLevel != 0) talkMain(p_, p_.talkMark[2] + edit->text());
}

void StatusFields::applyJustification(bool thenInputBox) {
  RecordStore& s = p_.store;
  const int item = s.curItem;
  if (applying_ || item < 0 || item > s.layout.itemCount) return;
  applying_ = true;
  const QString old = s.layout.itemLR[static_cast<size_t>(item)];
  const QString mark = trimHalfBlanks(toHankaku(trimHalfBlanks(f_.txtLR->text()))).toUpper();
  if (mark != QLatin1String("L") && mark != QLatin1String("R")) {
    beep();
    f_.txtLR->setText(old);
    applying_ = false;
    return;
  }
  f_.txtLR->setText(mark);
  // Refused or failed (the user was told once): the old mark again.
  if (mark != old && !setItemJustification(p_, item, mark)) f_.txtLR->setText(s.layout.itemLR[static_cast<size_t>(item)]);
  applying_ = false;
  if (thenInputBox) focusInputBox(p_);
}

// ---------------------------------------------------------------------------
// Item name and file memo boxes

bool StatusFields::boxEvent(QTextEdit* box, QEvent* e) {
  const bool name = box == f_.RichTextBox1;
  switch (e->type()) {
    case QEvent::FocusIn: {
      focused_ = box;
      pressed_.clear();
      if (windowSwitch(e)) break;
      QTextCursor c = box->textCursor();
      if (name) {
        c.select(QTextCursor::Document);
      } else {
        c.movePosition(QTextCursor::Start);
      }
      box->setTextCursor(c);
      prevRichText.clear();
      talkTimed(p_, boxText(box) + (name ? QStringLiteral("項目名記入用リッチテキストボックス")
                                         : QStringLiteral("ﾋｮｳﾒﾓ記入用リッチテキストボックス")));
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      pressed_.insert(k->key());
      lastPressed_ = k->key();
      if (isEnterKey(k)) {
        prevRichText = getCLineString();
        if (name) {
          // One line: Enter leaves the box, which stores the name.
          focusInputBox(p_);
          return true;
        }
      }
      break;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (!ownRelease(k)) break;
      const int key = vbKeyCode(k->key());
      boxKeyUp(box, key, releaseShift(key, k->modifiers()));
      break;
    }
    case QEvent::FocusOut: {
      // A box that never had the focus (a focus change inside another
      // handler) was not left.
      if (focused_ != box) break;
      focused_ = nullptr;
      pressed_.clear();
      if (name) f_.fieldTyping = 0;
      if (windowSwitch(e)) {
        // The box is not left, but a command may follow: a changed text is
        // kept safe first.
        if (name)
          storeName();
        else
          storeMemo(false);
        break;
      }
      if (name) {
        storeName();
      } else {
        storeMemo(true);
        if (!leftByTab(e)) focusInputBox(p_);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void StatusFields::boxChanged(QTextEdit* box) {
  // The program's own writes, and changes while the box is not being
  // edited, are not typing.
  if (programWrite_ || !box->hasFocus() || p_.talkLevel == 0) return;
  const QString work = getCLineString();
  p_.workText = work;
  if (prevRichText != work) {
    QString said = chgText(prevRichText, work);
    if (std::abs(work.size() - prevRichText.size()) <= 1 && !said.isEmpty()) {
      const int n = said.at(0).isHighSurrogate() && said.size() > 1 ? 2 : 1;
      said = charYomi(said.left(n)) + said.mid(n);
    }
    if (!said.isEmpty()) talkTimed(p_, p_.talkMark[5] + said);
  }
  prevRichText = work;
}

void StatusFields::boxKeyUp(QTextEdit* box, int key, int shift) {
  const bool name = box == f_.RichTextBox1;
  if (caretLineBusy == 1) return;
  // The window's own keys speak for themselves.
  if ((key == 65 && shift == 3) || (shift == 4 && (key == 78 || key == 77))) return;
  const std::optional<TextBoxState> st = readTextBox(box);
  if (!st) return;
  const QString text = st->text;

  if ((key == 83 && shift == 3) || (key == 34 && shift == 1)) {
    const QString guide =
        name ? QStringLiteral("。") + QStringLiteral("項目名を記入するリッチテキストボックスです､今の項目番号") +
                   trimHalfBlanks(f_.txtItemnum->text()) + QStringLiteral("の項目メイを記入してください") +
                   QStringLiteral("､") + QStringLiteral("　リッチテキストボックス ") +
                   QStringLiteral("　なお、現在") + text + QStringLiteral("が設定されています")
             : QStringLiteral("。") +
                   QStringLiteral("編集中のﾌｧｲﾙの説明など、ﾒﾓを記入するリッチテキストボックスです､このﾒﾓは現在のリッチテキストﾎﾞｯｸｽに表示されます") +
                   trimHalfBlanks(f_.txtItemnum->text()) + QStringLiteral("の項目メイを記入してください") +
                   QStringLiteral("､") + QStringLiteral("　リッチテキストボックス ") +
                   QStringLiteral("　なお、現在以下の内容が表示されています。") + text;
    talkActive(p_, guide);
    return;
  }
  if (key == 123 && shift == 0) {
    caretLineBusy = 1;
    talkCaretLine(p_, box);
    caretLineBusy = 0;
    return;
  }
  if (shift == 0 && (key == 38 || key == 40 || key == 33 || key == 34)) {
    talkMain(p_, (trimHalfBlanks(text).isEmpty() ? QStringLiteral("空行") : text) + p_.clipSuffix);
    return;
  }
  auto guard = [this] {
    if (p_.talkLevel == 0 || !intervalPassed(p_)) return false;
    p_.lastTalkTime = clockSeconds();
    return true;
  };
  if ((key == 37 || key == 39) && shift == 0) {
    if (guard()) talkChar(p_, box);
  } else if (key == 16) {
    if (guard()) talkMain(p_, text);
  }
  if (st->selLength > 0 && !text.isEmpty() && shift == 1) {
    if (guard()) {
      p_.workText = st->selText;
      talkMain(p_, p_.talkMark[2] + st->selText + QStringLiteral("。") + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
    }
  } else if (st->selLength == 0 && key == 34 && shift == 2) {
    if (guard()) talkMain(p_, text);
  }
}

// ---------------------------------------------------------------------------
// Storing the boxes

bool StatusFields::storeName() {
  RecordStore& s = p_.store;
  ItemLayout& L = s.layout;
  const int k = shownItem_;
  if (k < 0) return true;
  const QString typed = trimHalfBlanks(oneLine(f_.RichTextBox1->toPlainText()));
  // The item the name was typed for is no longer that number, or another
  // file is open: the name is stored under no other item.
  if (shownPath_ != s.dataPath || k > L.itemCount || L.itemName[static_cast<size_t>(k)] != shownName_) {
    if (typed != trimHalfBlanks(shownName_)) beep();
    shownItem_ = -1;
    return true;
  }
  if (typed == trimHalfBlanks(L.itemName[static_cast<size_t>(k)])) return true;
  if (p_.busy || !s.file1.isOpen()) return false;
  L.itemName[static_cast<size_t>(k)] = typed;
  shownName_ = typed;
  writeKfile(p_, s.dataPath);
  return true;
}

bool StatusFields::storeMemo(bool always) {
  RecordStore& s = p_.store;
  const QString typed = f_.RichTextBox2->toPlainText();
  if (shownMemoPath_ != s.dataPath) {
    // Typed for a file no longer open: it belongs to no other file.
    if (typed != shownMemo_) beep();
    shownMemoPath_.clear();
    shownMemo_ = typed;
    return true;
  }
  if (s.dataPath.isEmpty()) return true;
  if (!always && typed == s.layout.memo) return true;
  if (p_.busy || !s.file1.isOpen()) return false;
  s.layout.memo = typed;
  shownMemo_ = typed;
  writeKfile(p_, s.dataPath);
  return true;
}

void StatusFields::storeEdits() {
  storeName();
  storeMemo(false);
}

void StatusFields::showName(int item) {
  RecordStore& s = p_.store;
  const QString& name = s.layout.itemName[static_cast<size_t>(item)];
  // An edit that must wait for a running operation stays in the box.
  if (!storeName()) return;
  shownItem_ = item;
  shownName_ = name;
  shownPath_ = s.dataPath;
  if (f_.RichTextBox1->toPlainText() == name) return;
  programWrite_ = true;
  f_.RichTextBox1->setPlainText(name);
  programWrite_ = false;
}

void StatusFields::showMemo() {
  RecordStore& s = p_.store;
  if (!storeMemo(false)) return;
  shownMemoPath_ = s.dataPath;
  shownMemo_ = s.layout.memo;
  if (f_.RichTextBox2->toPlainText() == s.layout.memo) return;
  programWrite_ = true;
  f_.RichTextBox2->setPlainText(s.layout.memo);
  programWrite_ = false;
}

}  // namespace vok
