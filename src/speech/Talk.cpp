/*
 * Turns a text, or a description of the focused control, into speech by one of two routes: the
 * clipboard, which a screen reader reads, or the speaking character's box. Guarded entry points go
 * through talkGuard first, which claims the speech interval, then describeControl where control
 * words are wanted, and talkMain puts the result out. The user's clipboard text is kept apart from
 * announcements by userClip and systemClip, so keepUserClip has to run before an announcement
 * overwrites the clipboard. The reading-menu handlers order their changes to talkLevel and talkOut
 * so that their own confirmation still gets through.
 */
#include "speech/Talk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <cmath>

#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "speech/AnnouncementCount.h"
#include "speech/DialogPort.h"
#include "speech/DueWords.h"
#include "speech/frmAGENT.h"
#include "store/TextHelpers.h"

namespace vok {

std::optional<QString> controlText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
  if (auto* e = qobject_cast<QComboBox*>(w)) return e->currentText();
  if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) return e->text();
  // A list without a current item gives an empty text, not nullopt, so describeControl still
  // speaks the kind word for it.
  if (auto* e = qobject_cast<QListWidget*>(w))
    return e->currentItem() ? e->currentItem()->text() : QString();
  return std::nullopt;
}

namespace {

constexpr int kCharRouteMax = 356;

std::optional<QString> controlCaption(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return shownCaption(b->text());
  // A label shows its markers unless it names a buddy.
  if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy() ? shownCaption(l->text()) : l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return shownCaption(g->title());
  return std::nullopt;
}

// The value of a check box (0, 1, 2 greyed); an option button's true
// value is -1, never 1.
std::optional<int> controlValue(QWidget* w) {
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    switch (c->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  if (auto* r = qobject_cast<QRadioButton*>(w)) return r->isChecked() ? -1 : 0;
  return std::nullopt;
}

// Takes off U+0020 only; full-width blanks and line ends at the end stay.
void trimTrailingBlanks(QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  s.truncate(n);
}

// systemClip must equal what was put on the clipboard, suffix included: keepUserClip and
// userClipboardText tell an announcement from the user's text by that comparison.
void putAnnouncement(Program& p, const QString& text) {
  clipClear();
  const QString put = text + p.clipSuffix;
  clipSetText(put);
  p.systemClip = put;
}

// Grows by one for each talkMain call that passes the level check, so two readings show whether
// anything was said between them.
unsigned long announcements = 0;
QString lastSaid;

void changed(Program& p) {
  p.mainWindow->readingMenuChanged();
}

}  // namespace

unsigned long announcementCount() { return announcements; }
const QString& lastAnnouncement() { return lastSaid; }

// A marker is dropped and the character after it taken as it is, which is why "&&" leaves one "&";
// a lone "&" at the end vanishes.
QString shownCaption(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) != u'&') {
      out += caption.at(i);
    } else if (i + 1 < caption.size()) {
      out += caption.at(++i);
    }
  }
  return out;
}

// Works on the caller's string, so the caller sees the trimmed and perhaps shortened text.
// lastSaid is set before the route is chosen: it has neither the clipboard suffix, nor the
// engine's notice, nor the cut made for the character.
void talkMain(Program& p, QString& text) {
  if (p.talkLevel == 0) return;
  ++announcements;
  // At most one of each sign goes, in this order: "。､印刷" becomes "印刷", but "､。印刷" keeps its "。".
  if (text.startsWith(u'。')) text.remove(0, 1);
  if (text.startsWith(u'､')) text.remove(0, 1);
  keepUserClip(p);
  trimTrailingBlanks(text);
  lastSaid = text;
  if (p.talkOut != 1) {
    putAnnouncement(p, text);
    return;
  }
  // While the character's engine starts, or when it can not speak, the
  // announcement goes by the clipboard.
  if (const std::optional<QString> notice = agentNotReady(p)) {
    putAnnouncement(p, *notice + text);
    return;
  }
  // Only the character's route is cut: a text of 400 characters becomes its first 356 plus the 5
  // of the closing note, 361 in all.
  if (text.size() > kCharRouteMax) text = text.left(kCharRouteMax) + QStringLiteral(" 以下省略");
  // Blanking the box first stops a running speech and makes a text equal to
  // the previous one speak again.
  agentSetText(p, QString());
  agentSetText(p, text);
}

void keepUserClip(Program& p) {
  const std::optional<QString> t = clipText();
  if (!t) return;
  // The system's own announcement is not the user's text.
  if (*t == p.systemClip) return;
  // A text with this ending is not kept as the user's either; userClip holds its earlier value.
  if (t->endsWith(QStringLiteral("。｡."))) return;
  p.userClip = *t;
}

// Clearing systemClip marks the clipboard as the user's own, so the next announcement saves this
// text instead of skipping it.
void copyToClipboard(Program& p, const QString& text, const QString& confirmation) {
  clipClear();
  clipSetText(text);
  p.userClip = text;
  p.systemClip.clear();
  if (!confirmation.isEmpty() && p.talkOut == 1) talkActive(p, confirmation);
}

// The test for an empty systemClip matters when no announcement is on record: an empty clipboard
// would otherwise equal it and bring back the old userClip.
QString userClipboardText(Program& p) {
  const QString t = clipText().value_or(QString());
  if (!p.systemClip.isEmpty() && t == p.systemClip) return p.userClip;
  return t;
}

bool talkGuard(Program& p) {
  if (p.talkLevel == 0) return false;
  const double t = clockSeconds();
  // The difference must exceed the interval strictly, in either direction, so a clock that jumps
  // far back does not silence speech until it catches up.
  if (!(std::fabs(t - p.lastTalkTime) > p.talkInterval)) return false;
  p.lastTalkTime = t;
  return true;
}

void talkTimed(Program& p, const QString& text) {
  if (!talkGuard(p)) return;
  talkMain(p, text);
}

// The kind words are tried in the order text box, button or option, check box, and the first that
// applies decides. For a button captioned "印刷(&P)" and the kind "ｺﾏﾝﾄﾞﾎﾞﾀﾝ" the result is
// talkTouten, "印刷(P)" and the kind word.
std::optional<QString> describeControl(const Program& p, QWidget* focus, const QString& kind,
                                       const TalkSOptions& o) {
  const QString& mark2 = p.talkMark[2];
  if (o.textBoxes && kind.contains(kTextBoxWord)) {
    if (!focus) return std::nullopt;
    std::optional<QString> text = controlText(focus);
    if (!text) return std::nullopt;
    if (o.trimTextBox) *text = text->trimmed() + u' ';
    return mark2 + *text + p.talkTouten + kind;
  }
  if (kind.contains(kButtonWord) || (o.optionButtons && kind.contains(kOptionWord))) {
    if (!focus) return std::nullopt;
    const std::optional<QString> caption = controlCaption(focus);
    if (!caption) return std::nullopt;
    return p.talkTouten + *caption + kind;
  }
  if (!kind.contains(kCheckBoxWord)) return kind;
  // A check box.
  if (!focus) return std::nullopt;
  const std::optional<int> value = controlValue(focus);
  const std::optional<QString> caption = controlCaption(focus);
  if (!value || !caption) return std::nullopt;
  // Only the value 1 is said as checked; a greyed box (2) is said with the same word as an empty
  // one (0).
  return mark2 + (*value == 1 ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) +
         p.talkTouten + *caption + kind;
}

void DialogPort::announce(Program& p, const QString& kind) { talkActive(p, kind); }

// The text is copied into the closure, so the words do not depend on the caller's string. They
// still pass talkActive, where a kind word in the text would be replaced by the focused control's
// description.
void DialogPort::announceResult(Program& p, const QString& text) {
  sayResult(p, p.life.get(), [&p, text] { talkActive(p, text); });
}

void talkActive(Program& p, const QString& kind) {
  // The interval is claimed before the control is looked at: when describeControl gives nothing,
  // nothing is said, yet the next guarded call must still wait.
  if (!talkGuard(p)) return;
  if (const std::optional<QString> s = describeControl(p, QApplication::focusWidget(), kind))
    talkMain(p, *s);
}

void talkS(Program& p, QWidget* window, const QString& kind, const TalkSOptions& o) {
  if (!talkGuard(p)) return;
  QWidget* focus = window ? window->focusWidget() : QApplication::focusWidget();
  if (const std::optional<QString> s = describeControl(p, focus, kind, o)) talkMain(p, *s);
}

// Calls talkMain without the guard, so the farewell is not lost to a recent announcement. On the
// clipboard route the user's text goes back only after the wait, or it would replace the farewell
// before it is read.
void talkEnd(Program& p) {
  if (p.hgRun || p.talkLevel == 0) return;
  agentEnding(p);
  talkMain(p, QStringLiteral("ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ"));
  waitSec(6);
  if (p.talkOut != 1) {
    clipClear();
    clipSetText(p.userClip);
    p.systemClip.clear();
    // The program ends next, and with it (without a clipboard manager) what
    // it owns on the clipboard: a moment for the reader to take the text.
    waitSec(1);
  }
}

// Puts back whatever text the clipboard holds, without talkMain: the announcement count stays, and
// systemClip still matches if the text was an announcement.
void talkRepeat(Program& p) {
  if (p.talkLevel == 0 || p.talkOut == 1) return;
  const std::optional<QString> t = clipText();
  if (!t) return;
  waitSec(p.talkInterval);
  clipClear();
  clipSetText(*t);
}

// The counter runs 1 to 9 and then 0, and moves on even when the guard keeps the words back. At 3
// the text is "＜速さ３＞速度調整3", the first digit full-width.
void speedCycle(Program& p) {
  p.speedCounter = (p.speedCounter + 1) % 10;
  const int n = p.speedCounter;
  talkActive(p, QStringLiteral("＜速さ%1＞速度調整%2").arg(QChar(u'０' + n)).arg(n));
}

// Both "on" entries of the reading menu: the level, its check mark, the
// character route, and the confirmation.
static void readingOn(Program& p, int level, const QString& confirmation) {
  auto& m = p.readingMenu;
  m.speekLabel = true;
  // Level and route are set before the confirmation, since talkGuard refuses to speak at level 0.
  p.talkLevel = level;
  m.dtkn = level == 1;
  m.dtkex = level == 2;
  m.dtkoff = false;
  m.jyEnabled = true;
  p.talkOut = 1;
  loadAgent(p);
  changed(p);
  talkS(p, nullptr, confirmation);
}

void mnuDTKN_Click(Program& p) { readingOn(p, 1, QStringLiteral("データのみ読み上げ")); }

void mnuDTKEX_Click(Program& p) { readingOn(p, 2, QStringLiteral("行、項目番号付き読み上げ")); }

// The reverse order of readingOn: the farewell is spoken while talkLevel still lets it through,
// and level, route and character go afterwards.
void mnuDTKOFF_Click(Program& p) {
  auto& m = p.readingMenu;
  m.speekLabel = false;
  talkS(p, nullptr, QStringLiteral("読み上げｵﾌ"));
  m.dtkn = m.dtkex = false;
  m.dtkoff = true;
  m.jyEnabled = false;
  changed(p);
  // Lets the farewell be heard before the character goes.
  waitSec(1.8);
  p.talkLevel = 0;
  p.talkOut = 0;
  unloadAgent(p);
}

void mnuJY_Click(Program& p) {
  p.spItemTalk = p.spItemTalk == 1 ? 0 : 1;
  p.readingMenu.jyChecked = p.spItemTalk == 1;
  changed(p);
  talkS(p, nullptr,
        p.spItemTalk == 1 ? QStringLiteral("常時表示項目自動読み上げオン")
                          : QStringLiteral("常時表示項目自動読み上げオフ"));
}


void mnuINH_Click(Program& p) {
  const QString answer = p.inputTin(
      QStringLiteral("読み上げ禁止時間を秒単位で入力してください。読み上げソフトにエラーが出る場合、"
                     "読み上げ禁止時間を長く設定して試してください。"),
      QStringLiteral("読み上げ禁止時間の設定"), numText(p.talkInterval).trimmed());
  // Only an empty answer (the box cancelled) changes nothing; blanks are
  // no number and give the shortest time.
  if (answer.isEmpty()) {
    beep();
    return;
  }
  // The interval ends up between 0.1 and 1 second: "5" gives 1, "0.05" gives 0.1.
  double v = Val(answer);
  if (v > 1) v = 1;
  if (v < 0.1) v = 0.1;
  p.talkInterval = v;
}

// Keeps route and reading level in step: switching on at level 0 also turns reading on at level 1,
// and switching off turns reading off.
void mnuAGENT_Click(Program& p) {
  p.readingMenu.agent = !p.readingMenu.agent;
  if (p.readingMenu.agent) {
    p.talkOut = 1;
    loadAgent(p);
    changed(p);
    if (p.talkLevel == 0) mnuDTKN_Click(p);
  } else {
    // The route is back on the clipboard before mnuDTKOFF_Click runs, so its farewell goes out
    // there and not to the unloaded character.
    unloadAgent(p);
    p.talkOut = 0;
    changed(p);
    if (p.talkLevel != 0) mnuDTKOFF_Click(p);
  }
}

}  // namespace vok
