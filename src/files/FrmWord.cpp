/*
 * Edits the text of a whole file in a modeless dialog where a line stands for a record, and speaks
 * as the caret moves and the text changes. open() receives the text, reload() fetches it again,
 * and save() hands text and width to saveWordText; save() and cancel() both end in unload(), which
 * hides the window for later use. loaded_ says that a text is being edited and working_ that it is
 * being read or written, and most handlers do nothing unless the first is set and the second
 * clear. Inside the box lines end in LF, outside it in CR LF.
 */
#include "files/FrmWord.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <cmath>

#include "app/WindowOf.h"
#include "files/WordEdit.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/Readings.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kDescription = QStringLiteral(
    "リッチテキストボックスに、ファイル全体を読み込んでvokファイルを編集するwindowです。メモ帳などと同じ要領で、編集を行ってください。"
    "編集終わりボタン押すと、改行復帰間テキスト文字列に項目幅、すなわち１ギョウ文字数に足らない空白が文字列が付加されて１記録としてセーブされ、元のvokカルク編集画面に復帰します。"
    "また、改行復帰間テキストが項目幅を超す場合は、項目幅文字数を１記録数とする、複数記録のvokカルクファイルに変換されて、元の編集画面に戻ります。"
    "なお１行文字数テキストボックスの値を変更して、項目幅を変更することができます。編集初期状態ボタンでで、本windowが開始された状態に戻ります。"
    "編集終わりボタンで元に復帰しないかぎり、編集作業の結果は保存されません。なお、この画面は、項目区切り数０の時にしか、働きません。"
    "ｼﾌﾄﾌﾟﾗｽ矢印ｷｰ操作等を使ってﾃｷｽﾄ選択操作をすると、選択部のﾃｷｽﾄが読まれるだけでなく、上下矢印キーでカーソルギョウを移動しただけで、各ギョウが読まれます。");

}  // namespace

FrmWord* FrmWord::instance(Program& p) { return windowOf<FrmWord>(p); }

FrmWord* FrmWord::existing(const Program& p) { return existingWindow<FrmWord>(p); }

FrmWord::FrmWord(Program& p) : SpeakingDialog(p) {
  setWindowTitle(QStringLiteral("ワープロ編集"));
  setModal(false);
  auto* g = new QGridLayout(this);
  Label1 = new QLabel(QStringLiteral("1行文字数"), this);
  Text1 = new QLineEdit(this);
  Text1->setToolTip(QStringLiteral("140文字以上の設定では表示されるテキストbox幅とは一致しません"));
  Label2 = new QLabel(QStringLiteral("編集終わりボタンでセーブされ、復帰します"), this);
  Command1 = new QPushButton(QStringLiteral("編集初期状態"), this);
  Command2 = new QPushButton(QStringLiteral("編集終わり"), this);
  Command3 = new QPushButton(QStringLiteral("中止"), this);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the width field
  // would then press one of them.
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  RichTextBox1 = new QPlainTextEdit(this);
  QFont mincho;
  mincho.setFamilies({QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho")});
  RichTextBox1->setFont(mincho);
  // With wrapping off, a line on the screen is a line of the text, so Up and Down move between
  // records as getCLineString reads them.
  RichTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
  g->addWidget(Label1, 0, 0);
  g->addWidget(Text1, 0, 1);
  g->addWidget(Label2, 0, 2);
  g->addWidget(Command1, 0, 3);
  g->addWidget(Command2, 0, 4);
  g->addWidget(Command3, 0, 5);
  // The left alignment lets the box keep the fixed width that applyWidth gives it instead of
  // filling the columns.
  g->addWidget(RichTextBox1, 1, 0, 1, 6, Qt::AlignLeft);
  connect(Command1, &QPushButton::clicked, this, [this] { reload(); });
  connect(Command2, &QPushButton::clicked, this, [this] { save(); });
  connect(Command3, &QPushButton::clicked, this, [this] { cancel(); });
  // Both signals lead to boxChanged and one action may raise both. The second call then finds the
  // line equal to oldText_ and stays silent.
  connect(RichTextBox1, &QPlainTextEdit::cursorPositionChanged, this, [this] { boxChanged(); });
  connect(RichTextBox1, &QPlainTextEdit::selectionChanged, this, [this] { boxChanged(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3, RichTextBox1}) {
    watch(w);
    w->installEventFilter(this);
  }
  resize(twipsToPx(10770), 480);
}

FrmWord::~FrmWord() { forgetWindow(p_, this); }

QString FrmWord::boxText() const { return toCrLf(RichTextBox1->toPlainText()); }

void FrmWord::setBoxText(const QString& crlfText) {
  QString t = crlfText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  RichTextBox1->setPlainText(t);
}

QString FrmWord::getCLineString() const {
  const QString lf = RichTextBox1->toPlainText();
  // The caret has to be converted along with the text, since every break before it is one
  // character longer in CR LF. In "ab", break, "cd", a caret before d is at 4 in the box and at 5
  // in the converted text.
  return wordCaretLine(toCrLf(lf), crlfPos(lf, RichTextBox1->textCursor().position()));
}

void FrmWord::open(const QString& text) {
  // The width as opened, also when the window is never activated.
  startWidth_ = p_.store.layout.itemWidth[0];
  Text1->setText(QString::number(startWidth_));
  applyWidth(startWidth_);
  // Filling the box moves its caret and would make boxChanged speak. The flag belongs to the whole
  // program, so it must be back at 0 before this returns.
  p_.noChangeTalk = 1;
  setBoxText(text);
  oldText_.clear();
  loaded_ = true;
  speaking_->reset();
  show();
  bringForward(this);
  RichTextBox1->setFocus();
  p_.noChangeTalk = 0;
}

void FrmWord::unload() {
  // A second call is harmless. Clearing loaded_ before hiding keeps the focus and activation
  // events that hiding causes from acting on a finished edit.
  if (!loaded_) return;
  loaded_ = false;
  hide();
  speaking_->reset();
}

// Changes the look alone: the item width in the store is not touched. When boxWide gives no value,
// window and box keep their size.
void FrmWord::applyWidth(int chars) {
  double form = 0;
  const std::optional<double> w = boxWide(chars, p_.store.recClass, &form);
  if (!w) return;
  resize(twipsToPx(static_cast<int>(form)), height());
  RichTextBox1->setFixedWidth(twipsToPx(static_cast<int>(*w)));
}

void FrmWord::changeEvent(QEvent* e) {
  SpeakingDialog::changeEvent(e);
  // While working_ is set the store is not read again, so startWidth_ stays the value that
  // cancel() puts back.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && !working_) {
    startWidth_ = p_.store.layout.itemWidth[0];
    Text1->setText(QString::number(startWidth_));
    applyWidth(startWidth_);
  }
}

void FrmWord::resizeEvent(QResizeEvent* e) {
  SpeakingDialog::resizeEvent(e);
  // What remains below the row of controls; the lower limit of 1 keeps a very low window from
  // asking for a negative height.
  RichTextBox1->setFixedHeight(std::max(1, height() - twipsToPx(1110)));
}

// Nothing of the window acts while its text is read or written.
void FrmWord::setWorking(bool on) {
  // Set before the widgets are disabled: disabling the focused one sends FocusOut, and eventFilter
  // must already see the flag then.
  working_ = on;
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3, RichTextBox1})
    w->setEnabled(!on);
}

void FrmWord::reload() {
  if (working_ || !loaded_) return;
  QString text;
  setWorking(true);
  // Read into a local first, so the text in the box is replaced only after a complete load.
  const bool done = loadWordText(p_, text);
  // Has to come before cancel(), which returns at once while working_ is set.
  setWorking(false);
  if (!done) {
    cancel();
    return;
  }
  p_.noChangeTalk = 1;
  setBoxText(text);
  p_.noChangeTalk = 0;
  oldText_.clear();
  RichTextBox1->setFocus();
}

void FrmWord::save() {
  if (working_ || !loaded_) return;
  const double v = Val(Text1->text());
  // The upper limit grows with the record class: 254 for class 1, 510 for class 2. A value out of
  // range leaves text and window as they are.
  if (v < 1 || v > p_.store.recClass * 256 - 2) {
    beep();
    Text1->setFocus();
    return;
  }
  // nearbyint rounds halves to the even number by default, so 80.5 gives 80 and 81.5 gives 82. As
  // both limits are whole numbers, rounding cannot leave the range checked above.
  const int w = static_cast<int>(std::nearbyint(v));
  const QString text = boxText();
  setWorking(true);
  const WordSaveEnd end = saveWordText(p_, text, w);
  setWorking(false);
  if (end == WordSaveEnd::Failed) {
    // The old file is whole and the text still here: the user may try again.
    RichTextBox1->setFocus();
    return;
  }
  // Unlike a failed save, a stopped one closes the window, and cancel() restores the width.
  if (end == WordSaveEnd::Stopped) {
    cancel();
    return;
  }
  unload();
  p_.refreshALL(0);
}

void FrmWord::cancel() {
  if (working_ || !loaded_) return;
  // The starts are derived from the widths, so they must be computed again whenever a width is put
  // back. The edited text is dropped without a question.
  p_.store.layout.itemWidth[0] = startWidth_;
  p_.store.layout.computeStarts();
  unload();
}

// QDialog sends Escape and the title bar's close here. Through cancel() they restore the width as
// the button does, and have no effect while a load or save is running.
void FrmWord::reject() { cancel(); }

// ---- speech ----

void FrmWord::boxChanged() {
  if (p_.noChangeTalk == 1 || !loaded_ || working_) return;
  p_.workText = getCLineString();
  if (p_.workText != oldText_) {
    QString t = chgText(oldText_, p_.workText);
    // A length difference of at most 1 is taken as a single keystroke, and the first character is
    // spoken by its reading: "abc" to "abcd" qualifies, a paste of five characters does not.
    if (std::abs(oldText_.size() - p_.workText.size()) <= 1 && !t.isEmpty()) t = charYomi(t.left(1)) + t.mid(1);
    talkTimed(p_, p_.talkMark[5] + t);
  }
  oldText_ = p_.workText;
}

void FrmWord::onFocus(QWidget* w) {
  if (!loaded_) return;
  if (w == Text1) {
    if (talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + Text1->text().trimmed() + p_.talkKuten +
                       QStringLiteral("1行文字数すなわち、項目幅を変更できます。１行文字数を設定してください") +
                       p_.talkTouten + QStringLiteral("1行文字数入力ボックス"));
  } else {
    onDescribeKey(w);
  }
}

void FrmWord::onDescribeKey(QWidget* w) {
  if (w == Command1)
    talkActive(p_, p_.talkTouten + QStringLiteral("編集初期状態コマンドボタン"));
  else if (w == Command2)
    talkActive(p_, p_.talkTouten + QStringLiteral("編集終わりコマンドボタン"));
  else if (w == Command3)
    talkActive(p_, p_.talkTouten + QStringLiteral("中止コマンドボタン"));
  else if (w == RichTextBox1)
    talkActive(p_, p_.talkTouten + QStringLiteral("原稿編集リッチテキストボックス"));
}

void FrmWord::onWindowDescribe() { talkActive(p_, p_.talkMark[1] + windowTitle() + p_.talkKuten + kDescription); }

bool FrmWord::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (w == RichTextBox1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
    oldText_ = getCLineString();  // the line as it was before the break
  return false;
}

bool FrmWord::eventFilter(QObject* o, QEvent* e) {
  if (o == Text1 && e->type() == QEvent::FocusOut && loaded_ && !working_) {
    Text1->setText(toHankaku(Text1->text().trimmed()));
    // Resizes the box to preview the new width, with fractions cut off: 80.7 is shown as 80. The
    // width reaches the file only through save().
    applyWidth(static_cast<int>(std::trunc(Val(Text1->text()))));
  }
  return SpeakingDialog::eventFilter(o, e);
}

void FrmWord::onKeyRelease(QWidget* w, QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_Insert && mods == Qt::ControlModifier) {
    // By the time the key is released the copy made by Ctrl+Insert is on the clipboard, so
    // userClip picks up the new text.
    p_.userClip = clipText().value_or(QString());
    return;
  }
  if (w == RichTextBox1) {
    boxKeyUp(e);
    return;
  }
  if (w != Text1 && isDescribeKey(e)) onDescribeKey(w);
}

void FrmWord::boxKeyUp(QKeyEvent* e) {
  // Keeps a key released while talkCaretLine is running from starting another reading.
  if (caretBusy_) return;
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = e->key();
  if (key == Qt::Key_A && mods == (Qt::ShiftModifier | Qt::ControlModifier)) return;
  if ((key == Qt::Key_N || key == Qt::Key_M) && mods == Qt::AltModifier) return;
  if (isDescribeKey(e)) {
    talkActive(p_, p_.talkKuten + QStringLiteral("ヘルプファイルがセットされているリッチテキストボックスです") +
                       p_.talkTouten + QStringLiteral("リッチテキストボックス"));
    return;
  }
  if (key == Qt::Key_F12 && mods == Qt::NoModifier) {
    caretBusy_ = true;
    talkCaretLine(p_, RichTextBox1);
    caretBusy_ = false;
    return;
  }
  const QString lf = RichTextBox1->toPlainText();
  const int pos = crlfPos(lf, RichTextBox1->textCursor().position());
  if (mods == Qt::NoModifier &&
      (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    // The line just reached becomes the basis for the next comparison, so a following edit is not
    // compared with the line left behind.
    oldText_ = getCLineString();
    talkMain(p_, wordMoveSpeech(toCrLf(lf), pos, p_.clipSuffix));
    return;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier && p_.talkLevel != 0) {
    if (talkGuard(p_)) talkChar(p_, RichTextBox1);
  }
  const QString sel = RichTextBox1->textCursor().selectedText();
  if (sel.isEmpty()) return;
  // Shift must still be held when the other key is released, as it is when a selection is extended
  // step by step with Shift and the arrows.
  if (mods == Qt::ShiftModifier && !lf.isEmpty()) {
    if (talkGuard(p_)) {
      p_.workText = toCrLf(sel);
      talkMain(p_, p_.talkMark[2] + p_.workText + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
    }
  } else if (key == Qt::Key_PageDown && mods == Qt::ControlModifier) {
    if (talkGuard(p_)) talkMain(p_, toCrLf(lf));
  }
}

}  // namespace vok
