/*
 * Runs the string extraction window, which copies records holding a text to an output file.
 * Searching opens the output file window, whose callback hands over a session and starts the work;
 * ExtractionRun then drives the passes and calls back here at a pause or at the end of the file.
 * The state moves from Idle to Searching to Paused, and the handlers check it because events run
 * during a pass. 抽出 and SKIP go on from a pause. At the end the answer leads back to the source,
 * on to the output file, or to Idle for another search.
 */
#include "datatools/Form2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "files/FilesPort.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "datatools/frmSRCH.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("検索文字列を含む記録の抽出");
const QString kDescription = QStringLiteral(
    "検索文字列を指定して検索ボタンを押すと、検索が開始されます。検索文字列を含む項目が見つかると、抽出か、スキップかを聞いて"
    "くるので、それぞれのコマンドボタンを押してください。なお、検索対象を全項目に広げたり、検出基準を文字列とセルデータが一致"
    "した場合に限定したり、英字の大文字小文字を区別したり、自動抽出を指定するチェックボックスが用意されています。これらの検索"
    "条件の変更は、作業途中でも可能です。");

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
// The keypad modifier is not tested, so Enter on the number pad counts as a plain key too.
bool plainKey(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

}  // namespace

Form2* Form2::instance(Program& p) { return windowOf<Form2>(p); }

// Null both when the window was never made and when it has been unloaded, since unload only hides
// it and keeps the object.
Form2* Form2::loaded(Program& p) {
  Form2* f = existingWindow<Form2>(p);
  return f && f->loaded_ ? f : nullptr;
}

Form2::Form2(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(kCaption);
  Label1 = new QLabel(QStringLiteral("検索文字列"), this);
  Label1->setGeometry(10, 10, 90, 22);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(100, 8, 300, 24);
  Check1 = new QCheckBox(QStringLiteral("現項目のみ検索／全項目を検索"), this);
  Check2 = new QCheckBox(QStringLiteral("検索文字列を含む場合／一致する場合"), this);
  Check3 = new QCheckBox(QStringLiteral("大小文字無区別／区別"), this);
  Check4 = new QCheckBox(QStringLiteral("逐一確認*／自動抽出"), this);
  int y = 40;
  for (QCheckBox* c : {Check1, Check2, Check3, Check4}) {
    c->setGeometry(10, y, 300, 22);
    y += 26;
  }
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2->setObjectName(QStringLiteral("Check2"));
  Check3->setObjectName(QStringLiteral("Check3"));
  Check4->setObjectName(QStringLiteral("Check4"));
  Label2 = new QLabel(kDefaultStatus, this);
  Label2->setGeometry(10, 148, 390, 54);
  Label2->setWordWrap(true);
  Label3 = new QLabel(QStringLiteral("*逐一確認の場合途中で検索条件を変更出来ます"), this);
  Label3->setGeometry(10, 204, 390, 22);
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(320, 40, 80, 22);
  Command1 = new QPushButton(QStringLiteral("検索(CR)"), this);
  Command4 = new QPushButton(QStringLiteral("抽出(CR)"), this);
  Command3 = new QPushButton(QStringLiteral("SKIP(&N)"), this);
  Command2 = new QPushButton(QStringLiteral("終了(ESC)"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3->setObjectName(QStringLiteral("Command3"));
  Command4->setObjectName(QStringLiteral("Command4"));
  int x = 10;
  // The order here is the order on screen: 検索 at 10, 終了 at 110, SKIP at 210 and 抽出 at 310.
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
    b->setGeometry(x, 232, 95, 30);
    b->setAutoDefault(false);
    x += 100;
  }
  resize(420, 272);
  for (QLabel* l : {Label1, Label2, Label3, Label4}) l->setFocusPolicy(Qt::NoFocus);
  setTabOrder(Text1, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Check4);
  setTabOrder(Check4, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);

  connect(Command1, &QPushButton::clicked, this, [this] { search(); });
  connect(Command4, &QPushButton::clicked, this, [this] { extract(); });
  connect(Command3, &QPushButton::clicked, this, [this] { skip(); });
  connect(Command2, &QPushButton::clicked, this, [this] { finish(); });
  // clicked fires for the user's action only, so the setChecked calls in load stay silent.
  for (QCheckBox* c : {Check1, Check2, Check3, Check4})
    connect(c, &QCheckBox::clicked, this, [this] {
      // The new state is what the user hears; the search box takes the
      // focus back quietly.
      talkS(kCheckBoxWord);
      SpeechOff quiet(p_);
      Text1->setFocus(Qt::OtherFocusReason);
    });
  // textEdited, unlike textChanged, does not fire for setText, so filling the box from the program
  // is not spoken.
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (talkGuard(p_)) talkMain(p_, t + p_.talkTouten + QStringLiteral("記録抽出検索文字列") + kTextBoxWord);
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + p_.talkKuten + kDescription); };
  speaking_->firstActivation = [this] {
    speaking_->sayPlace(
        [this] { talkActive(p_, QStringLiteral("検索文字列を含む記録の抽出フォームが開かれました。")); });
  };
  speaking_->focused = [this](QWidget* w) {
    // A search hit not yet heard is told in place of the box's own description.
    if (w == Text1 && speakFound()) return;
    speakControl(w);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Text1)
      talkS(Text1->text() + p_.talkTouten + QStringLiteral("記録抽出検索文字列") + kTextBoxWord);
    else
      speakControl(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();

  run_.pass = [this] { return searchOnce(); };
  // A pass lets events run, so the window may be unloaded in the middle of one; this is how the
  // run notices and leaves without touching it further.
  run_.open = [this] { return loaded_; };
  run_.paused = [this](PassEnd why) { paused(why); };
  // Only an end reached through 抽出 is passed on as true; a pass and SKIP count alike.
  run_.endOfFile = [this](ExtractionRun::Reached r) { endOfFile(r == ExtractionRun::Reached::Extract); };
  run_.advanced = [this] {
    // A search over all items begins each new record at item 0 again.
    if (Check1->isChecked()) p_.store.curItem = 0;
  };
  // Goes through this window's runPass, not the run's own, so that the state and the buttons are
  // set before the next pass.
  run_.again = [this] { runPass(); };
}

Form2::~Form2() {
}

// On a window already loaded, load returns at once: a search in progress keeps its state and the
// window merely comes forward.
void Form2::open() {
  load();
  showWindow();
}

void Form2::open(const QString& text) {
  load();
  // The text replaces the search box's content even if the window was loaded already; a later pass
  // then looks for the new text.
  Text1->setText(text);
  showWindow();
}

void Form2::load() {
  if (loaded_) return;
  // Set before the rest, so that a second call leaves the fields and the state alone.
  loaded_ = true;
  p_.opMode = OpMode::srch;
  state_ = State::Idle;
  Check1->setChecked(false);
  Check2->setChecked(false);
  Check3->setChecked(false);
  Check4->setChecked(false);
  Text1->clear();
  Label2->setText(kDefaultStatus);
  Label4->clear();
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  Command3->setEnabled(false);
  Command4->setEnabled(false);
}

void Form2::showWindow() {
  show();
  bringForward(this);
  Text1->setFocus(Qt::OtherFocusReason);
}

void Form2::unload() {
  if (!loaded_) return;
  // Cleared first: a pass still running learns from it that the window is gone, and a repeated
  // unload does nothing.
  loaded_ = false;
  closeOutput();
  if (run_.session) {
    OutputSession* s = run_.session;
    // The pointer is dropped before the close, so nothing that runs during it can find the old
    // session here.
    run_.session = nullptr;
    s->close();
  }
  hide();
  speaking_->reset();
}

// May run more than once for the same output: askEnd and endOfFile close it before acting on the
// answer, and unload closes it again.
void Form2::closeOutput() { run_.x.out.close(); }

// An unchecked box means the first half of its label. The boxes are read anew for each pass, which
// is why conditions changed at a pause take effect.
MatchOptions Form2::options() const {
  MatchOptions o;
  o.allItems = Check1->isChecked();
  o.equals = Check2->isChecked();
  o.caseSensitive = Check3->isChecked();
  return o;
}

void Form2::search() {
  if (state_ != State::Idle || !loaded_) return;
  // A new search never starts stopped.
  p_.msgVar[0] = 0;
  {
    SpeechOff quiet(p_);
    p_.opMode = OpMode::srch;
    OutputFileRequest r;
    r.mode = OutputMode::StringExtraction;
    r.runWrites = true;
    // The work does not start here but when the output window calls back with its session.
    r.run = [this](OutputSession& s) { startWork(s); };
    p_.files->showOutputFile(r);
  }
}

void Form2::startWork(OutputSession& s) {
  // The state may have changed between the request and this callback, so it is checked again; on
  // refusal the output window is left ready for another try.
  if (!loaded_ || state_ != State::Idle) {
    beep();
    s.allowRetry();
    return;
  }
  // Writes the last edit, opens the output, keeps the cursor position and moves to record 1.
  if (!run_.start(s, false)) {
    s.allowRetry();
    return;
  }
  Command1->setEnabled(false);
  Command2->setEnabled(true);
  // Has to follow start, which keeps curItem for the way back; setting it to 0 earlier would lose
  // the user's item.
  if (Check1->isChecked()) p_.store.curItem = 0;
  {
    SpeechOff quiet(p_);
    Command4->setEnabled(true);
    Command4->setFocus(Qt::OtherFocusReason);
  }
  firstPass_ = true;
  runPass();
}

void Form2::showFound() {
  beep();
  loadWIN(p_, p_.store.curREC);
  p_.dispREC(p_.store.curItem);
  p_.dispItemInfo();
}

void Form2::runPass() {
  // While this state holds, finish only asks the pass to stop instead of showing its question at
  // once.
  state_ = State::Searching;
  // No second pass can start inside this one.
  Command3->setEnabled(false);
  Command4->setEnabled(false);
  run_.runPass();
}

PassEnd Form2::searchOnce() {
  // The form is read once at the start, so a change made while the pass runs counts from the next
  // pass. The needle and the options take the case setting from the same box and so agree.
  const bool automatic = Check4->isChecked();
  const QString needle = matchForm(Text1->text(), Check3->isChecked());
  const MatchOptions o = options();
  PassHooks h;
  h.counter = [this](int64_t r) { Label4->setText(numText(static_cast<long long>(r))); };
  h.hit = [this, automatic] {
    // Automatic extraction stays silent only during the first pass. If the user pauses, ticks 自動抽出
    // and goes on, firstPass_ is false and each hit is shown.
    if (!automatic || !firstPass_) showFound();
  };
  h.written = [this] { run_.showCaption(true); };
  return searchPass(p_, run_.x, needle, o, automatic, h);
}

void Form2::paused(PassEnd why) {
  if (why == PassEnd::Hit) Label2->setText(kInstruction);
  // Read before pause, which clears endPending_. The question comes after pause, so the window
  // already stands in the paused state when it appears.
  const bool ask = why == PassEnd::Stopped && endPending_;
  pause();
  if (ask) askEnd();
}

void Form2::pause() {
  state_ = State::Paused;
  endPending_ = false;
  Command3->setEnabled(true);
  // Enabled before it gets the focus below, as a disabled button cannot take it.
  Command4->setEnabled(true);
  Command2->setEnabled(true);
  Command1->setEnabled(false);
  Command4->setFocus(Qt::OtherFocusReason);
}

void Form2::extract() { step(true); }

void Form2::skip() { step(false); }

void Form2::step(bool write) {
  if (state_ != State::Paused) return;
  Label2->setText(kInstruction);
  // Cleared before the run steps on, because the next pass starts inside that call and reads it.
  firstPass_ = false;
  run_.step(write);
}

// The 終了 button, Esc and closing the window all end up here; what happens depends on the state.
void Form2::finish() {
  switch (state_) {
    case State::Idle:
      unload();
      p_.dispREC(p_.store.curItem);
      return;
    case State::Searching:
      // The pass stops before its next record and asks then.
      p_.msgVar[0] = 1;
      endPending_ = true;
      return;
    case State::Paused:
      askEnd();
      return;
  }
}

void Form2::askEnd() {
  endPending_ = false;
  // 0 is not taken as an answer; the question is repeated until another value comes.
  int ans = 0;
  while (ans == 0) ans = p_.msgYNC(endMessage(p_, run_.x, Check1->isChecked()));
  // 2 is Cancel, as in the usual message box values.
  if (ans == 2) {
    // The work goes on; no stop is left waiting for the next pass.
    p_.msgVar[0] = 0;
    pause();
    return;
  }
  // Closed before the answer is acted on, since 7 makes this file the open one.
  closeOutput();
  act(ans);
}

// Cancel differs from askEnd here: with no records left to go on with, it leads to Idle through
// act. firstPass_ picks the form of the question and is cleared only afterwards.
void Form2::endOfFile(bool viaExtract) {
  Label2->setText(kDefaultStatus);
  const QString message = endMessage(p_, run_.x, Check1->isChecked());
  if (viaExtract) talkActive(p_, message + QStringLiteral("検索置換の終了"));
  int ans = 0;
  while (ans == 0) ans = firstPass_ ? p_.msgYNC2(message) : p_.msgYNC(message);
  firstPass_ = false;
  closeOutput();
  act(ans);
}

// 6 is Yes and returns to the source, 7 is No and opens the output; anything else leaves the
// window ready for a new search.
void Form2::act(int answer) {
  if (answer == 6)
    stay();
  else if (answer == 7)
    goToOutput();
  else
    toIdle();
}

void Form2::stay() {
  RecordStore& st = p_.store;
  // The window goes first; then the cursor returns to the record and item kept at the start, and
  // the display is loaded from there.
  unload();
  run_.restoreCursor();
  loadWIN(p_, st.curREC);
  p_.dispREC(st.curItem);
  p_.mainWindow->focusInputBox();
}

void Form2::goToOutput() {
  // The switch is tried while the window is still loaded, and only its success leads to the plain
  // unload below.
  if (!run_.goToOutput()) {
    // The source stays open: the user is back where the work started.
    stay();
    return;
  }
  unload();
  p_.mainWindow->focusInputBox();
}

// The window stays loaded and the cursor stays where the search left it; only the session and the
// stop flags are dropped.
void Form2::toIdle() {
  state_ = State::Idle;
  endPending_ = false;
  p_.msgVar[0] = 0;
  if (run_.session) {
    // The next search asks for its output file again.
    OutputSession* s = run_.session;
    run_.session = nullptr;
    s->close();
  }
  Command3->setEnabled(false);
  Command4->setEnabled(false);
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  Text1->setFocus(Qt::OtherFocusReason);
}

void Form2::talkS(const QString& kind) { vok::talkS(p_, this, kind); }

// True means a hit was waiting and the caller leaves out its own description. The flag is cleared
// even at talk level 0, so a hit is dealt with once.
bool Form2::speakFound() {
  // A hit of the search window not yet heard (it found with speech off) is
  // told when the search box gets the focus.
  frmSRCH* srch = frmSRCH::existing(p_);
  if (!srch || !srch->srchFocusFlag) return false;
  const RecordStore& s = p_.store;
  waitSec(0.3);
  if (p_.talkLevel != 0)
    talkMain(p_, QStringLiteral("見つかりました、ぎょう") + numText(static_cast<long long>(s.curREC)) +
                     QStringLiteral("項目") + numText(static_cast<long long>(s.curItem)) + QStringLiteral(" ") +
                     getItem1(p_, s.curItem));
  waitSec(0.5);
  srch->srchFocusFlag = false;
  return true;
}

void Form2::speakControl(QWidget* w) {
  // Command1 is tested ahead of the general button case, which would otherwise catch it and drop
  // its own wording.
  if (w == Text1) {
    talkMain(p_, Text1->text() + p_.talkTouten + QStringLiteral("ｹﾝｻｸﾓｼﾞﾚﾂﾃｷｽﾄﾎﾞｯｸｽ"));
  } else if (qobject_cast<QCheckBox*>(w)) {
    talkS(kCheckBoxWord);
  } else if (w == Command1) {
    talkS(p_.talkTouten + Command1->text() + QStringLiteral("コマンドボタン"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(kButtonWord);
  }
}

// True means the key is used up. Enter clicks the check box or button that has the focus, and
// elsewhere starts the search if 検索 is enabled; on a disabled button it is swallowed without
// effect.
bool Form2::keyPress(QWidget* w, QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && plainKey(e)) {
    Command2->click();
    return true;
  }
  if (!isEnter(e) || !plainKey(e)) return false;
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->click();
    return true;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    if (b->isEnabled()) b->click();
    return true;
  }
  if (Command1->isEnabled()) {
    Command1->click();
  } else if (w == Text1 && Text1->text().trimmed().isEmpty()) {
    beep();
  }
  return true;
}

void Form2::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Taken on release, when the box has already handled the key press and the clipboard holds the
  // copied text.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w == Text1) talkCursor(p_, Text1, key, shift, p_.talkKuten + QStringLiteral("検索文字列") + kTextBoxWord);
}

void Form2::closeEvent(QCloseEvent* e) {
  // The close itself is refused, so the window disappears only through unload, after finish has
  // dealt with a running or paused search.
  e->ignore();
  finish();
}

}  // namespace vok
