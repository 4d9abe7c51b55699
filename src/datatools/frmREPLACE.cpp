/*
 * Builds and runs the replace dialog and speaks its controls as focus, keys and text change. The
 * menu entry checks that a replacement is possible and opens the one window of the Program;
 * loading resets the controls and remembers the cursor's cell. A run turns the check boxes into
 * options for replaceRun, which gets both texts and works on the program's store. loaded_ and
 * running_ gate the buttons, so nothing starts or closes the dialog during a run. Both closing
 * buttons save the record before they unload, and one of them then returns to the remembered cell.
 */
#include "datatools/frmREPLACE.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "datatools/Replace.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/Readings.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Coordinates are twips relative to the parent widget, so the check boxes count from the corner of
// Frame1, not of the window.
void placeReplace(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

}  // namespace

// The new window is not stored here: existing() finds it again among the application's top-level
// widgets, so the dialog must stay one of them.
frmREPLACE* frmREPLACE::instance(Program& p) {
  if (!existing(p)) new frmREPLACE(p);
  return existing(p);
}

// The comparison of p_ keeps the windows of two Program objects apart; the type alone would return
// whichever came first.
frmREPLACE* frmREPLACE::existing(Program& p) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmREPLACE*>(w); f && &f->p_ == &p) return f;
  return nullptr;
}

frmREPLACE::frmREPLACE(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmREPLACE"));
  setWindowTitle(QStringLiteral("文字列の置換"));
  setFont(gothicFont(false));
  Label1 = new QLabel(QStringLiteral("検索文字列"), this);
  Label2 = new QLabel(QStringLiteral("置換文字列"), this);
  RichTextBox1 = new QPlainTextEdit(this);
  RichTextBox2 = new QPlainTextEdit(this);
  Command3 = new QPushButton(QStringLiteral("実行(CR)"), this);
  Command4 = new QPushButton(QStringLiteral("終了(esc)"), this);
  Command1 = new QPushButton(QStringLiteral("終了開始項目へ"), this);
  Frame1 = new QGroupBox(QStringLiteral("ﾃﾞﾌｫﾙﾄ(無印)/ｵﾌﾟｼｮﾝ(印有)"), this);
  Check1 = new QCheckBox(QStringLiteral("現項目のみ/全項目(ID項目除く）"), Frame1);
  Check2 = new QCheckBox(QStringLiteral("検索文字列を含む場合/一致する場合"), Frame1);
  Check3 = new QCheckBox(QStringLiteral("大小文字区別しない/区別する"), Frame1);
  Check4 = new QCheckBox(QStringLiteral("一致部置換/全文字置換"), Frame1);
  Check5 = new QCheckBox(QStringLiteral("逐次置換/連続置換"), Frame1);
  Check6 = new QCheckBox(QStringLiteral("記録末/先頭へ検索"), Frame1);
  // Tab moves on to the next control instead of being typed into the text, which keeps the tab
  // order below usable from both boxes.
  for (QPlainTextEdit* b : {RichTextBox1, RichTextBox2}) b->setTabChangesFocus(true);
  placeReplace(Label1, 120, 120, 1500, 300);
  placeReplace(RichTextBox1, 120, 420, 5400, 600);
  placeReplace(Label2, 120, 1080, 1500, 300);
  placeReplace(RichTextBox2, 120, 1380, 5400, 600);
  placeReplace(Frame1, 120, 2100, 5400, 2280);
  int y = 300;
  // Rows are 330 twips apart: the first starts at 300, the sixth at 1950 and ends at 2250, just
  // inside the frame's height of 2280. A seventh row needs a taller frame.
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6}) {
    placeReplace(c, 120, y, 5100, 300);
    y += 330;
  }
  placeReplace(Command3, 120, 4500, 1700, 420);
  placeReplace(Command4, 1920, 4500, 1700, 420);
  placeReplace(Command1, 3720, 4500, 1800, 420);
  resize(twipsToPx(5700), twipsToPx(5100));
  // With auto default on, the dialog could press a button by itself on Enter; here onKeyPress
  // decides what Enter does for each control.
  for (QPushButton* b : {Command1, Command3, Command4}) b->setAutoDefault(false);
  setTabOrder(RichTextBox1, RichTextBox2);
  setTabOrder(RichTextBox2, Command3);
  setTabOrder(Command3, Command4);
  setTabOrder(Command4, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Check4);
  setTabOrder(Check4, Check5);
  setTabOrder(Check5, Check6);
  setTabOrder(Check6, Command1);
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  // clicked comes from the user and not from setChecked(), so the reset in load() stays silent and
  // onKeyPress has to call checkClicked() itself.
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6})
    connect(c, &QCheckBox::clicked, this, [this, c] { checkClicked(c); });
  for (QPlainTextEdit* b : {RichTextBox1, RichTextBox2})
    connect(b, &QPlainTextEdit::textChanged, this, [this, b] { boxChanged(b); });
  for (QWidget* w : std::initializer_list<QWidget*>{RichTextBox1, RichTextBox2, Command3, Command4, Check1, Check2,
                                                    Check3, Check4, Check5, Check6, Command1})
    watch(w);
}

frmREPLACE::~frmREPLACE() = default;

void frmREPLACE::load() {
  RecordStore& s = p_.store;
  {
    SpeechOff quiet(p_);
    // Clearing fires textChanged. boxChanged() returns at once because loaded_ is still false
    // here, whatever the boxes held before.
    ++p_.noChangeTalk;
    RichTextBox1->clear();
    RichTextBox2->clear();
    --p_.noChangeTalk;
    // Enabling matters as much as unchecking: an earlier opening on a marked block may have left
    // Check1 and Check6 disabled.
    for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6}) {
      c->setChecked(false);
      c->setEnabled(true);
    }
  }
  // The cell that Command1_Click() returns to, taken once per loading; calling open() on a loaded
  // window does not move it.
  replStartREC = s.curREC;
  replStartItem = s.curItem;
  replLastLine.clear();
  p_.opMode = OpMode::srch;
  waitSec(0.25);
  // A marked block: the run works on it, always towards the end.
  if (s.rangeMode != 0) {
    // The disabled state is also the flag for the block: Command3_Click() reads it back as
    // o.block, so enabling Check1 elsewhere would drop the restriction.
    Check1->setEnabled(false);
    Check6->setEnabled(false);
  }
  loaded_ = true;
}

// A window already loaded keeps its texts, conditions and starting cell and is just brought
// forward.
void frmREPLACE::open() {
  if (!loaded_) load();
  show();
  bringForward(this);
  RichTextBox1->setFocus(Qt::OtherFocusReason);
}

// loaded_ falls first, so a second call or a button handler reached during hiding returns at once.
// The widget itself stays and is loaded afresh by the next open().
void frmREPLACE::unload() {
  if (!loaded_) return;
  loaded_ = false;
  p_.opMode.clear();
  // Hidden while it still counts as the window the user was in, so that
  // the window the user goes back to says where the focus is.
  hide();
  speaking_->reset();
}

void frmREPLACE::Command3_Click() {
  if (!loaded_ || running_) return;
  // In each caption the words before the slash hold for an empty box and those after it for a
  // checked one. Check5, for example, means one hit at a time when empty and a continuous run when
  // checked.
  ReplaceOptions o;
  o.block = !Check1->isEnabled();
  o.allItems = Check1->isChecked();
  o.equals = Check2->isChecked();
  o.caseSensitive = Check3->isChecked();
  o.wholeCell = Check4->isChecked();
  o.continuous = Check5->isChecked();
  o.backward = Check6->isChecked();
  if (refuseWhenBusy(p_)) return;
  // Set for the whole of replaceRun(), so that a button, Escape or a close arriving meanwhile can
  // neither start a second run nor unload the window under it.
  running_ = true;
  int64_t count = 0;
  const ReplaceEnd end = replaceRun(p_, RichTextBox1->toPlainText(), RichTextBox2->toPlainText(), o, count);
  running_ = false;
  if (end == ReplaceEnd::Refused && loaded_) RichTextBox1->setFocus();
}

// Saves while the window is still loaded and moves no cursor, so the user ends at the cell where
// the last run left it.
void frmREPLACE::Command4_Click() {
  if (!loaded_ || running_) return;
  saveREC(p_);
  unload();
  p_.opMode.clear();
  p_.refreshALL(0);
}

void frmREPLACE::Command1_Click() {
  if (!loaded_ || running_) return;
  saveREC(p_);
  unload();
  RecordStore& s = p_.store;
  // SaveFirst::No because saveREC() has just run above.
  moveToRecord(p_, replStartREC, RecordRule::WithNewRecord, SaveFirst::No);
  // The file may have fewer items than at loading: a start at item 12 becomes item 8 when
  // itemCount is 8.
  s.curItem = std::clamp(replStartItem, 0, s.layout.itemCount);
  p_.dispREC(s.curItem);
  SpeechOff quiet(p_);
  p_.dispItemInfo();
}

// The event is ignored so that Qt does not close the dialog itself; unload() hides it, and during
// a run nothing happens.
void frmREPLACE::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (!running_) unload();
}

// The dialog's own rejection takes the route of the 終了 button, so the record is saved and running_
// is respected.
void frmREPLACE::reject() { Command4_Click(); }

void frmREPLACE::checkClicked(QCheckBox* box) {
  RichTextBox1->setFocus();
  if (p_.talkLevel != 0)
    talkMain(p_, (box->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + QStringLiteral("､") +
                     box->text() + kCheckBoxWord);
}

// Text and caret must be converted together, since every line end grows by one character: in "ab",
// line end, "cd" the caret before d is at offset 4 with LF and at 5 with CR LF.
QString frmREPLACE::lineOf(QPlainTextEdit* box) const {
  const QString lf = box->toPlainText();
  return getCLineString(toCrLf(lf), crlfPos(lf, box->textCursor().position()));
}

// Speaks what changed between the remembered line and the caret's line now, not the whole text.
void frmREPLACE::boxChanged(QPlainTextEdit* box) {
  if (p_.noChangeTalk == 1 || !loaded_) return;
  p_.workText = lineOf(box);
  if (p_.workText != replLastLine) {
    QString d = chgText(replLastLine, p_.workText);
    // A difference of at most one character counts as a single keystroke, so the first character
    // is spoken by its reading. From "ab" to "abc" is such a case; pasting three characters is
    // spoken as chgText() gives it.
    if (std::abs(p_.workText.size() - replLastLine.size()) <= 1 && !d.isEmpty())
      d = charYomi(d.left(1)) + d.mid(1);
    talkTimed(p_, d);
  }
  // Remembered even when nothing was spoken, so that the next change is compared with the line as
  // it is now.
  replLastLine = p_.workText;
}

void frmREPLACE::onFocus(QWidget* w) {
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    // The remembered line may belong to the other box; the first edit after a focus change is
    // compared with an empty line.
    replLastLine.clear();
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    const QString role = box == RichTextBox1 ? QStringLiteral("検索文字列記入リッチテキストボックス")
                                             : QStringLiteral("置換文字列記入リッチテキストボックス");
    talkS(p_, this, box->toPlainText() + role);
  } else if (qobject_cast<QCheckBox*>(w)) {
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command3) {
    // Must come before the general button branch, which would speak the kind of control without
    // this caption.
    talkS(p_, this, Command3->text() + QStringLiteral("コマンドﾎﾞﾀﾝ"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  }
}

void frmREPLACE::onDescribeKey(QWidget* w) {
  if (qobject_cast<QCheckBox*>(w)) talkS(p_, this, kCheckBoxWord);
  else if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmREPLACE::onWindowDescribe() {
  talkActive(p_, windowTitle() + QStringLiteral("。") +
                     QStringLiteral("検索文字列テキストボックスで指定する文字列を検索して、置換文字列テキストボックスで指定するテキストに置き換えます。") +
                     QStringLiteral("６種類のチｪックボックスが用意されており、各チェックﾎﾞｯｸｽをチェックしたりノーチェックにして、検索条件や、置換条件を指定できます。") +
                     QStringLiteral("ｱﾙﾄﾌﾟﾗｽS操作で、チェックボックスのキャプションがよまれます、すべて、後読みされるないようが、チエック状態の条件です。") +
                     QStringLiteral("例えば検索文字列を含む場合／一致する場合チェックﾎﾞｯｸｽをノーチエック、一致部置換／全文字置換チェックﾎﾞｯｸｽをチエックした場合、検索ﾎﾞﾀﾝをおして作業を開始すると、ｾﾙテキストの中に検索文字列を含むｾﾙテキストは、置換文字列に全部置き換わります・") +
                     QStringLiteral("また逐次置換／連続置換チェックﾎﾞｯｸｽをノーチエックした場合は、該当テキストを発見する度に、置換するか、スキップｽﾙｶを聞いてきます、それぞれのﾎﾞﾀﾝを押して下さい。"));
}

bool frmREPLACE::onKeyPress(QWidget* w, QKeyEvent* e) {
  // The keypad modifier is left out of the mask, so Enter on the keypad counts as plain Enter,
  // while Shift, Ctrl and Alt combinations pass through.
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (m != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Escape) {
    Command4_Click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    // The box takes the line end; its line is remembered as it stands.
    replLastLine = lineOf(box);
    return false;
  }
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    // setChecked() does not emit clicked, hence the direct call that speaks the new state and
    // moves the focus.
    c->setChecked(!c->isChecked());
    checkClicked(c);
    return true;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->click();
    return true;
  }
  Command3_Click();
  return true;
}

void frmREPLACE::onKeyRelease(QWidget* w, QKeyEvent* e) {
  // Keys are compared as Windows virtual-key codes; shift adds 1 for Shift, 2 for Ctrl and 4 for
  // Alt.
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  auto* box = qobject_cast<QPlainTextEdit*>(w);
  if (!box) {
    // Tab, Shift, Enter and Space are excepted because their release follows moving to a check box
    // or toggling it; other keys send the user back to the search text.
    if (isDescribeKey(e)) onDescribeKey(w);
    else if (qobject_cast<QCheckBox*>(w) && key != 9 && key != 16 && key != 13 && key != 32) RichTextBox1->setFocus();
    return;
  }
  // speakingCaret_ drops key releases that arrive while talkCaretLine() is still at work; Alt+N
  // and Alt+M get no speech here.
  if (speakingCaret_ || isWindowDescribeKey(e) || ((key == 78 || key == 77) && shift == 4)) return;
  if (isDescribeKey(e)) {
    talkActive(p_, (box == RichTextBox1 ? QStringLiteral("検索文字列を記入するリッチテキストボックスです､検索文字列を記入してください。置換文字列と置き換えます。")
                                        : QStringLiteral("置換文字列を記入するリッチテキストボックスです､置換文字列を記入してください。検索された文字列を置換文字列にチエックボックスの条件に従って置き換えます。")) +
                       QStringLiteral("､") + QStringLiteral("　リッチテキストボックス "));
    return;
  }
  if (key == 123 && shift == 0) {
    speakingCaret_ = true;
    talkCaretLine(p_, box);
    speakingCaret_ = false;
    return;
  }
  // Up, Down, Page Up and Page Down read the whole box, not the caret's line; a box holding
  // nothing but blanks is read as 空行.
  if ((key == 38 || key == 40 || key == 33 || key == 34) && shift == 0) {
    const QString t = box->toPlainText();
    talkMain(p_, (t.trimmed().isEmpty() ? QStringLiteral("空行") : t) + p_.clipSuffix);
    return;
  }
  if ((key == 37 || key == 39) && shift == 0) {
    if (talkGuard(p_)) talkChar(p_, box);
  } else if (key == 16) {
    if (talkGuard(p_)) talkMain(p_, box->toPlainText());
  }
  // What follows needs a selection: Shift with an arrow reads the selected part, Ctrl+Page Down
  // the whole text.
  const QString sel = box->textCursor().selectedText();
  if (sel.isEmpty()) return;
  if (shift == 1 && !box->toPlainText().isEmpty() && key >= 37 && key <= 40) {
    if (talkGuard(p_)) talkMain(p_, sel + QStringLiteral("。") + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  } else if (key == 34 && shift == 2) {
    if (talkGuard(p_)) talkMain(p_, box->toPlainText());
  }
}

void mnuREPLACE_Click(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (!checkWritable(p, false)) return;
  // Lives to the end of the function and so covers the loading, showing and focusing done by
  // open().
  SpeechOff quiet(p);
  frmREPLACE::instance(p)->open();
}

}  // namespace vok
