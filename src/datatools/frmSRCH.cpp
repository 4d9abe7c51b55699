/*
 * Runs the text search dialog in two roles: a modeless search through the open file, and a modal
 * form that collects conditions for a caller. The program's opMode decides the role, and loading
 * resets the controls for either one. A search hands text, direction and conditions to runSearch
 * and ends as a hit, a finished cycle or a stop; each of these unlocks the document windows and
 * shows the cursor's record. The cycle outlives a single run, so pressing the button again carries
 * on with it. Any way out must read the role before unloading, because unloading may clear opMode.
 */
#include "datatools/frmSRCH.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/OpMode.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "printing/SearchPrint.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/DocumentWindows.h"
#include "views/ViewsPort.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

// Takes twips relative to the parent, so Check2 to Check4 are placed from the corner of Frame1.
void placeSrch(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

const QString kTextWord = QStringLiteral("検索文字列") + kTextBoxWord;

}  // namespace

// The pointer from new is dropped on purpose: existing() finds the window again among the
// top-level widgets.
frmSRCH* frmSRCH::instance(Program& p) {
  if (!existing(p)) {
    auto* w = new frmSRCH(p);
    Q_UNUSED(w);
  }
  return existing(p);
}

// Both the type and the Program must match, so each Program gets its own search window.
frmSRCH* frmSRCH::existing(Program& p) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmSRCH*>(w); f && &f->p_ == &p) return f;
  return nullptr;
}

frmSRCH::frmSRCH(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmSRCH"));
  setWindowTitle(QStringLiteral("文字列の検索"));
  setFont(gothicFont(false));
  Label1 = new QLabel(QStringLiteral("検索文字列"), this);
  Text1 = new QLineEdit(this);
  Command1 = new QPushButton(QStringLiteral("検索"), this);
  Check1 = new QCheckBox(QStringLiteral("検索項目指定／全項目を検索"), this);
  Frame1 = new QGroupBox(QStringLiteral("検索条件ﾃﾞﾌｫﾙﾄ(無印)／ｵﾌﾟｼｮﾝ(印あり)"), this);
  Check2 = new QCheckBox(QStringLiteral("検索文字列を含む場合／一致する場合"), Frame1);
  Check3 = new QCheckBox(QStringLiteral("大小文字無区別／区別"), Frame1);
  Check4 = new QCheckBox(QStringLiteral("記録末へ検索／前へ検索"), Frame1);
  Command2 = new QPushButton(QStringLiteral("検索前状態"), this);
  Command3 = new QPushButton(QStringLiteral("検索終(ESC)"), this);
  Label3 = new QLabel(QStringLiteral("検索項目"), this);
  Label2 = new QLabel(this);
  LabelIX = new QLabel(this);
  Timer1 = new QTimer(this);
  // Four seconds between two spoken row numbers; the timer is started by a search with speech on.
  Timer1->setInterval(4000);
  Text1->setObjectName(QStringLiteral("Text1"));
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3->setObjectName(QStringLiteral("Command3"));
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2->setObjectName(QStringLiteral("Check2"));
  Check3->setObjectName(QStringLiteral("Check3"));
  Check4->setObjectName(QStringLiteral("Check4"));
  placeSrch(Label1, 120, 120, 1500, 300);
  placeSrch(Text1, 120, 420, 4200, 360);
  placeSrch(Command1, 4440, 420, 1200, 360);
  placeSrch(Check1, 120, 900, 4200, 300);
  placeSrch(Label3, 4440, 900, 900, 300);
  placeSrch(Label2, 5340, 900, 900, 300);
  placeSrch(Frame1, 120, 1320, 5520, 1320);
  placeSrch(Check2, 120, 300, 5200, 300);
  placeSrch(Check3, 120, 630, 5200, 300);
  placeSrch(Check4, 120, 960, 5200, 300);
  placeSrch(Command2, 120, 2760, 1800, 420);
  placeSrch(Command3, 2040, 2760, 1800, 420);
  placeSrch(LabelIX, 3960, 2760, 1700, 420);
  // Wide enough for the searched item's label beside 検索項目.
  resize(twipsToPx(6360), twipsToPx(3400));
  // No button may take Enter by itself: onKeyPress() gives Enter a different meaning for each
  // control.
  for (QPushButton* b : {Command1, Command2, Command3}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Check1);
  setTabOrder(Check1, Check2);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Check4);
  setTabOrder(Check4, Command2);
  setTabOrder(Command2, Command3);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Check1, &QCheckBox::clicked, this, [this] { check1Clicked(); });
  for (QCheckBox* b : {Check2, Check3, Check4})
    connect(b, &QCheckBox::clicked, this, [this, b] { checkClicked(b); });
  // textChanged also fires for changes made by code; quiet_ keeps the clearing and filling in
  // load() from being spoken.
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    if (!quiet_) talkS(p_, this, kTextWord);
  });
  connect(Timer1, &QTimer::timeout, this, [this] { timerTick(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Check1, Check2, Check3, Check4, Command2, Command3})
    watch(w);
  // Back at the box, it is heard as its text is as it changes: with its name.
  speaking_->returned = [this](QWidget* w) {
    if (w == Text1) talkS(p_, this, kTextWord);
  };
}

frmSRCH::~frmSRCH() = default;

// Tests for containing, not for equality: a longer opMode that includes MLINE is a parameter mode
// too. The places that compare with MLINE exactly treat the line graph alone.
bool frmSRCH::parameterMode() const { return p_.opMode.contains(OpMode::MLINE); }

// Changes a box without running any handler. The earlier blocking state is put back rather than
// simply switched off, so a call made while signals are already blocked leaves them blocked.
void frmSRCH::setChecked(QCheckBox* box, bool on) {
  const bool was = box->blockSignals(true);
  box->setChecked(on);
  box->blockSignals(was);
}

// Every opening starts from the controls' first values; the window's own
// values (the opening cell, the cycle) stay.
void frmSRCH::load() {
  SpeechOff quiet(p_);
  // Silences the textChanged handler of Text1 until the controls have their first values.
  quiet_ = true;
  Text1->clear();
  // All items is the starting condition, the one box that begins checked.
  setChecked(Check1, true);
  setChecked(Check2, false);
  setChecked(Check3, false);
  setChecked(Check4, false);
  Label2->clear();
  LabelIX->clear();
  // An earlier opening may have left controls disabled: openParameters() turns off two for the
  // line graph and a search turns off two buttons.
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Check1, Check2, Check3, Check4, Command2, Command3})
    w->setEnabled(true);
  srchStop = false;
  srchFocusFlag = false;
  // A new opening searches from the cursor's cell.
  cycle.disarm();
  cycle.haveLast = false;
  // In parameter mode opMode belongs to the caller and also selects the role, so it must not be
  // overwritten; there is no cell to return to either.
  if (!parameterMode()) {
    srchOpenRec = p_.store.curREC;
    srchOpenItem = p_.store.curItem;
    p_.opMode = OpMode::srch;
    // A handed-over search brings its own text and item, so the all-items box is cleared.
    // nearbyint() rounds halves to the even number by default: 2.5 gives item 2 and 3.5 gives item
    // 4.
    if (p_.hgRun && !trimHalfBlanks(p_.hgFind).isEmpty()) {
      Text1->setText(p_.hgFind);
      setChecked(Check1, false);
      Label2->setText(p_.hgItemC);
      p_.srchItem = static_cast<int>(std::nearbyint(Val(p_.hgItemC)));
      // Nothing is searched yet: the window's next activation sees this flag and starts the search
      // with printing.
      handOverPending_ = true;
    }
  }
  quiet_ = false;
  // Set last, because changeEvent() reacts to an activation as soon as the window counts as
  // loaded.
  loaded_ = true;
}

void frmSRCH::openSearch(bool backward) {
  if (!loaded_) load();
  // After load(), which would clear the box again. On a window already loaded this replaces the
  // direction chosen before.
  setChecked(Check4, backward);
  setModal(false);
  show();
  bringForward(this);
  // During a run the focus stays where the user has it, for instance on the button that stops the
  // search.
  if (!running_) Text1->setFocus(Qt::OtherFocusReason);
}

// A window left from a search is unloaded first, so that the form starts from fresh values. exec()
// returns when unload() calls done(0); by then 検索 has put its answers into msgVar, while the other
// two buttons write none.
void frmSRCH::openParameters() {
  if (loaded_) unload();
  load();
  // The line graph asks for neither the way back nor a direction.
  if (p_.opMode == OpMode::MLINE) {
    Command2->setEnabled(false);
    Check4->setEnabled(false);
  }
  Text1->setFocus(Qt::OtherFocusReason);
  exec();
}

// Safe to call twice, since loaded_ falls at once. A modal window is ended with done(0), which
// lets exec() return; a modeless one is just hidden.
void frmSRCH::unload() {
  if (!loaded_) return;
  loaded_ = false;
  handOverPending_ = false;
  // The line graph keeps its mode after the form closes; other modes end with the window, as does
  // the spoken progress.
  if (p_.opMode != OpMode::MLINE) {
    p_.opMode.clear();
    Timer1->stop();
  }
  // Hidden while it still counts as the window the user was in, so that
  // the window the user goes back to says where the focus is.
  if (isModal() && isVisible()) done(0);
  hide();
  speaking_->reset();
}

// Brings buttons and item label into step whenever the window becomes active, and is called
// directly after a search ends. It does nothing during a run, so the buttons disabled there stay
// disabled.
void frmSRCH::activationStep() {
  if (running_) return;
  {
    SpeechOff quiet(p_);
    Command1->setEnabled(true);
    if (p_.opMode != OpMode::MLINE) Command2->setEnabled(true);
    Command3->setEnabled(true);
    srchStop = false;
    Label2->setText(Check1->isChecked() ? QStringLiteral("全項目") : numText(static_cast<long long>(p_.srchItem)));
  }
  if (p_.hgRun && handOverPending_ && !parameterMode()) {
    // Dropped before the call, so that an activation during searching and printing does not start
    // the same job again.
    handOverPending_ = false;
    const SearchPrintEnd end = searchAndPrint(p_, Text1->text());
    if (end == SearchPrintEnd::FocusText) {
      Text1->setFocus();
    } else if (end == SearchPrintEnd::EndProgram) {
      // The window is unloaded before the program is ended, so its mode and timer are already put
      // away.
      unload();
      p_.mainWindow->endProgram();
    }
  }
}

void frmSRCH::changeEvent(QEvent* e) {
  SpeakingDialog::changeEvent(e);
  // ActivationChange arrives for losing the activation as well; isActiveWindow() lets through the
  // gain alone.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_) activationStep();
}

// Mode 1 locks the document windows and any other value unlocks them. Every lock set by a search
// needs its unlocking in the handler of its ending.
void frmSRCH::frm1lock(int mode) {
  enableDocumentWindows(p_, mode != 1);
}

SearchConditions frmSRCH::conditions() const {
  SearchConditions c;
  c.allItems = Check1->isChecked();
  c.equals = Check2->isChecked();
  c.caseSensitive = Check3->isChecked();
  // Filled in even when all items are searched; allItems tells whether it counts.
  c.item = p_.srchItem;
  return c;
}

// Decides between three jobs, and their order matters: a handed-over search goes to printing, a
// parameter form returns its answers, and what remains is a search of the file.
void frmSRCH::Command1_Click() {
  if (!loaded_ || running_) return;
  if (p_.hgRun && !parameterMode()) {
    // Setting the flag and calling the activation step sends the button down the same path as the
    // automatic start.
    handOverPending_ = true;
    activationStep();
    return;
  }
  if (parameterMode()) {
    // The caller reads the trimmed text from place 0 and three flags of 1 or 0 from places 1 to 3:
    // all items, whole match, case. The item number is not among them; it stays in p_.srchItem.
    p_.msgVar[0] = trimHalfBlanks(Text1->text());
    p_.msgVar[1] = Check1->isChecked() ? 1 : 0;
    p_.msgVar[2] = Check2->isChecked() ? 1 : 0;
    p_.msgVar[3] = Check3->isChecked() ? 1 : 0;
    unload();
    frm1lock(0);
    return;
  }
  RecordStore& s = p_.store;
  // An item that is no item of this file (another file was opened since)
  // is asked for again.
  if (!Check1->isChecked() && (p_.srchItem < 0 || p_.srchItem > s.layout.itemCount)) {
    // With srchItem 12 and a file of 8 items the number is asked for here. A blank answer switches
    // to all items, and the search goes on with that.
    askItem();
    if (!Check1->isChecked() && (p_.srchItem < 0 || p_.srchItem > s.layout.itemCount)) return;
  }
  const QString text = trimHalfBlanks(Text1->text());
  const bool backward = Check4->isChecked();
  checkSearchCycle(p_, cycle, text, conditions(), backward);
  // Locked until the search has ended and its result is shown; hit(), cycleDone() and stopped()
  // each unlock again.
  frm1lock(1);
  // Command3 stays enabled on purpose, since it is the button that stops a run.
  Command1->setEnabled(false);
  Command2->setEnabled(false);
  if (p_.talkLevel != 0) Timer1->start();
  running_ = true;
  SearchRun run;
  // Given as a function rather than a value, so that a call during the run reads the boxes as they
  // stand then.
  run.conditions = [this] { return conditions(); };
  // Command3_Click() sets srchStop; the search learns of it by asking here.
  run.stopRequested = [this] { return srchStop; };
  run.progress = [this](int64_t rec, int64_t count) {
    LabelIX->setText(numText(static_cast<long long>(rec)) + QStringLiteral("/") + QString::number(count));
  };
  const SearchEnd end = runSearch(p_, cycle, text, backward, run);
  running_ = false;
  Timer1->stop();
  switch (end) {
    case SearchEnd::Hit:
      hit();
      break;
    case SearchEnd::Done:
      cycleDone(backward);
      break;
    case SearchEnd::Stopped:
    // An invalid search takes the same way back as a stopped one: unlock, show the cursor, restore
    // the buttons.
    case SearchEnd::Invalid:
      stopped();
      break;
  }
}

// The record window follows the cursor wherever a search leaves it, so that
// the current row is always the cursor's record.
static void showCursor(Program& p) {
  SpeechOff quiet(p);
  loadWIN(p, p.store.curREC);
  p.dispREC(p.store.curItem);
  p.dispItemInfo();
}

// Ends a successful search. The window is brought forward only if it is still visible, so one
// closed meanwhile does not come back.
void frmSRCH::hit() {
  beep();
  frm1lock(0);
  showCursor(p_);
  // Raised before the focus moves, so that text1Focus() speaks the found cell instead of the name
  // of the box. If that happens the flag is down again and the last line does not repeat it.
  srchFocusFlag = true;
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  Command3->setEnabled(true);
  if (isVisible()) {
    bringForward(this);
    Text1->setFocus(Qt::OtherFocusReason);
  }
  // Text1 had the focus already: its focus step does not come again.
  if (srchFocusFlag) speakFound();
}

void frmSRCH::speakFound() {
  if (p_.talkLevel == 0) return;
  const RecordStore& s = p_.store;
  waitSec(0.3);
  // For record 12 and item 3 the listener hears the row number 12, the item number 3 and then the
  // text from getItemC().
  talkMain(p_, p_.talkMark[2] + QStringLiteral("見つかりました、ぎょう") + numText(static_cast<long long>(s.curREC)) +
                   QStringLiteral("項目") + numText(static_cast<long long>(s.curItem)) + QStringLiteral(" ") +
                   getItemC(p_, s.curItem));
  waitSec(0.1);
  // From here on, focusing Text1 announces the box by its name again.
  srchFocusFlag = false;
}

// Reports that the search has run through without a further hit. The document windows stay locked
// until the message box is closed.
void frmSRCH::cycleDone(bool backward) {
  const QString message = searchEndMessage(backward, Check1->isChecked(), p_.srchItem);
  showCursor(p_);
  if (!backward) {
    // Forwards, the message also tells the user which key leads back; backwards, it is spoken
    // first and then shown as it is.
    p_.msgOK(message + QStringLiteral("ﾘﾀｰﾝｷｰをたたいてください文字列検索ﾌｫｰﾑに戻ります."), QStringLiteral("検索終了"));
  } else {
    if (p_.talkLevel != 0) talkMain(p_, p_.talkMark[2] + message + QStringLiteral("検索終了"));
    p_.msgOK(message, QStringLiteral("検索終了"));
  }
  frm1lock(0);
  // The window becomes active again as the box closes.
  if (loaded_) activationStep();
}

void frmSRCH::stopped() {
  // Without this the next search would find the old request and stop at once. A window closed by
  // the stop itself skips the activation step below.
  srchStop = false;
  frm1lock(0);
  showCursor(p_);
  if (loaded_) activationStep();
}

void frmSRCH::Command2_Click() {
  // Command2 is disabled during a run and for the line graph, and the handler checks that itself.
  if (!loaded_ || !Command2->isEnabled()) return;
  // Read before unload(), which may clear the opMode that parameterMode() looks at.
  const bool param = parameterMode();
  unload();
  if (param) return;
  RecordStore& s = p_.store;
  // The cell of the opening, as far as it is still one of this file.
  moveToRecord(p_, srchOpenRec, RecordRule::WithNewRecord, SaveFirst::No);
  // If the opening was at item 12 and the file now has 8 items, the cursor goes to item 8.
  s.curItem = std::clamp(srchOpenItem, 0, s.layout.itemCount);
  p_.dispREC(s.curItem);
  p_.dispItemInfo();
}

// Ends the search window with the cursor left where it is, whereas Command2_Click() goes back to
// the opening cell. In parameter mode it closes the form and touches nothing in the store.
void frmSRCH::Command3_Click() {
  if (!loaded_) return;
  // Set before unloading, so that a run still in progress sees the request the next time it asks.
  srchStop = true;
  const bool param = parameterMode();
  unload();
  if (param) return;
  RecordStore& s = p_.store;
  p_.opMode.clear();
  p_.views->hideRangeMarks();
  // Marks, limits and mode are cleared together, so no part of an earlier block remains after the
  // search.
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  s.rangeMode = 0;
  if (running_) return;  // the search ends at its next record and shows the cursor
  loadWIN(p_, s.curREC);
  SpeechOff quiet(p_);
  p_.dispItemInfo();
  p_.dispREC(s.curItem);
  p_.setTitle();
}

// Escape and the window's close button both end in Command3_Click(), so every such way out stops a
// run and clears the block.
void frmSRCH::reject() { Command3_Click(); }

void frmSRCH::closeEvent(QCloseEvent* e) {
  // Ignored so that the widget is hidden by unload() and can be loaded again, not closed by Qt.
  e->ignore();
  Command3_Click();
}

void frmSRCH::timerTick() { talkS(p_, this, numText(static_cast<long long>(p_.store.curREC)) + QStringLiteral("ぎょう検索中")); }

// Puts the current conditions into one spoken sentence, read from the controls themselves, so it
// matches what the window shows.
QString frmSRCH::infG() const {
  const ItemLayout& L = p_.store.layout;
  QString t = QStringLiteral(".検索条件/");
  if (Check1->isChecked()) {
    t += QStringLiteral("全項目検索");
  } else {
    // The number is taken back from the label; one outside the file's items is spoken without a
    // name instead of reading past the list.
    const int i = static_cast<int>(Val(Label2->text()));
    t += QStringLiteral("項目番号") + Label2->text() +
         (i >= 0 && i <= L.itemCount ? L.itemName[static_cast<size_t>(i)] : QString()) + QStringLiteral("検索");
  }
  t += Check2->isChecked() ? QStringLiteral("､検出基準は検索文字列と一致する場合")
                           : QStringLiteral("､検出基準は検索文字列を含む場合");
  t += Check3->isChecked() ? QStringLiteral("､大文字　小文字を区別して検出")
                           : QStringLiteral("､大文字　小文字を区別しないで検出");
  t += Check4->isChecked() ? QStringLiteral("､先頭記録方向へ検索") : QStringLiteral("､記録末へ検索");
  return t;
}

QString frmSRCH::checkWord(const QCheckBox* box) const {
  return (box->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + QStringLiteral("､") +
         box->text();
}

// Checking the box needs no further input; clearing it asks for the item number, and a blank
// answer there checks the box again.
void frmSRCH::check1Clicked() {
  if (p_.hgRun) return;
  talkMain(p_, checkWord(Check1));
  if (Check1->isChecked()) {
    Label2->setText(QStringLiteral("全項目"));
    Text1->setFocus();
    return;
  }
  askItem();
}

// Repeats until the answer is blank or a valid number. The current item is offered as the default,
// so accepting it unchanged selects the item under the cursor.
void frmSRCH::askItem() {
  const QString title = QStringLiteral("検索項目番号を入力してください");
  for (;;) {
    const QString answer =
        p_.inputTin(title, title, trimHalfBlanks(numText(static_cast<long long>(p_.store.curItem))));
    if (trimHalfBlanks(answer).isEmpty()) {
      setChecked(Check1, true);
      Label2->setText(QStringLiteral("全項目"));
      break;
    }
    const double v = Val(answer);
    // Item 0 is allowed. The limits are tested before rounding: with 8 items 7.6 becomes 8, while
    // 8.2 is refused with a beep and asked again.
    if (v >= 0 && v <= p_.store.layout.itemCount) {
      setChecked(Check1, false);
      p_.srchItem = static_cast<int>(std::nearbyint(v));
      Label2->setText(numText(static_cast<long long>(p_.srchItem)));
      break;
    }
    beep();
  }
  Text1->setFocus();
}

void frmSRCH::checkClicked(QCheckBox* box) {
  // The focus returns to the search text first, so the user can go on typing after any change of a
  // condition.
  Text1->setFocus();
  if (talkGuard(p_)) talkMain(p_, checkWord(box) + kCheckBoxWord);
}

void frmSRCH::text1Focus() {
  // A fresh hit takes precedence over naming the box; hit() raises this flag.
  if (srchFocusFlag) {
    speakFound();
    return;
  }
  if (p_.talkLevel != 0) sendEndKey(p_);
  // The value 99 buys one focus without the announcement: it is reset here, so the following one
  // is spoken.
  if (p_.msgVar[0].toInt() == 99) {
    p_.msgVar[0] = 0;
    return;
  }
  if (p_.talkLevel != 0) talkMain(p_, p_.talkMark[2] + Text1->text() + QStringLiteral("､ｹﾝｻｸﾓｼﾞﾚﾂﾃｷｽﾄﾎﾞｯｸｽ"));
}

void frmSRCH::onFocus(QWidget* w) {
  if (w == Text1) {
    text1Focus();
  } else if (w == Check1) {
    // Heard as the other check boxes are: its state, its caption, its kind.
    if (talkGuard(p_)) talkMain(p_, checkWord(Check1) + kCheckBoxWord);
  } else if (w == Check2 || w == Check3 || w == Check4) {
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command1 || w == Command2 || w == Command3) {
    // Reaching 検索 or 検索前状態 ends the spoken progress. The closing button is excepted because it is
    // the one a user goes to during a run.
    if (w != Command3) Timer1->stop();
    talkS(p_, this, kButtonWord);
  }
}

void frmSRCH::onDescribeKey(QWidget* w) {
  const RecordStore& s = p_.store;
  if (w == Command1) {
    // Tells where the search would start and under which conditions; the item index is clamped to
    // the bounds of the name table.
    talkS(p_, this,
          kButtonWord + QStringLiteral(".クリックすると検索が開始されます、") +
              QStringLiteral("なお、ｹﾝｻｸ開始セルは､ｷﾞｮｳ") + numText(static_cast<long long>(s.curREC)) +
              QStringLiteral("ｺｳﾓｸ") + numText(static_cast<long long>(s.curItem)) + QStringLiteral("､") +
              s.layout.itemName[static_cast<size_t>(std::clamp(s.curItem, 0, kMaxItems - 1))] + infG());
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  } else if (qobject_cast<QCheckBox*>(w)) {
    talkS(p_, this, kCheckBoxWord);
  }
}

void frmSRCH::onWindowDescribe() {
  talkActive(
      p_,
      p_.talkMark[3] + windowTitle() + p_.talkKuten +
          QStringLiteral("検索文字列テキストﾎﾞｯｸｽに書かれた文字を検索します。大文字小文字を区別して検索するか？等、各種のチェックﾎﾞｯｸｽで検索条件を設定して、検索ﾎﾞﾀﾝをおして下さい。検索文字列を見つけると、そこで表示がとまり、行、項目番号が読み上げられます。") +
          QStringLiteral("検索終わりﾎﾞﾀﾝで、検索されたｾﾙにｶｰｿﾙが移動した状態で、入力画面に戻ります。検索ﾎﾞﾀﾝを押すと、再び次の検索がはじまります。また、検索全状態ﾎﾞﾀﾝを押すと、このﾌｫｰﾑがﾛｰﾄﾞされた時のｾﾙ位置にｶｰｿﾙが戻されて、検索作業が終了します。") +
          QStringLiteral("検索条件を指定するチェックボックスは４種類有ります。ｱﾙﾄﾌﾟﾗｽSでﾌｫｰｶｽのあるチェックﾎﾞｯｸｽのキャプションがよまれますが、後で読まれるﾅｲﾖｳｶﾞチエック状態を示します。検索項目指定／全項目を指定チエックボックスの場合、全項目を指定、がチエック状態の検索条件です。") +
          QStringLiteral("検討する項目テキストの中に検索文字列を含んでいれば、該当とみなすか、テキスト全体が同じでなければならないか、現在項目より後方より検索をはじめるか、前方からはじめるか？を指定するチエックボックス等があります。すべて後読み項目が、チェックした場合の検索条件です。") +
          QStringLiteral("なお、検索項目指定／全項目を検索チェックﾎﾞｯｸｽはﾊｼﾞﾒからチエック状態、すなわち、全項目検索指定になっていますが、ノーチエックにした場合、検索項目番号を聞いてくるので、検索する項目番号を入力してCRをたたいて下さい。ＣＲのみをたたくと、現在の項目が項目番号としてしていされます。"));
}

bool frmSRCH::onKeyPress(QWidget* w, QKeyEvent* e) {
  // Shift, Ctrl and Alt combinations are left to the control; the keypad modifier is not in the
  // mask, so its Enter works like the main one.
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (m != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Escape) {
    Command3_Click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  if (w == Check1) {
    // Enter takes the box's own turn: said first, then toggled.
    if (Check1->isChecked()) {
      talkS(p_, this, p_.talkMark[3] + QStringLiteral("ﾉｰチェｯｸ"));
      Check1->setChecked(false);
    } else {
      talkS(p_, this, p_.talkMark[3] + QStringLiteral("チェｯｸ"));
      Check1->setChecked(true);
    }
    check1Clicked();
  } else if (w == Check2 || w == Check3 || w == Check4) {
    auto* box = static_cast<QCheckBox*>(w);
    // setChecked() does not emit clicked, so the handler that speaks and returns the focus is
    // called by hand.
    box->setChecked(!box->isChecked());
    checkClicked(box);
  } else if (w == Command2 || w == Command3) {
    static_cast<QPushButton*>(w)->click();
  } else {
    // The beep is a notice and does not end the step: a blank text still goes on to
    // Command1_Click().
    if (w == Text1 && trimHalfBlanks(Text1->text()).isEmpty()) beep();
    if (Command1->isEnabled()) Command1_Click();
  }
  return true;
}

void frmSRCH::onKeyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w != Text1) {
    if (isDescribeKey(e)) onDescribeKey(w);
    return;
  }
  const RecordStore& s = p_.store;
  const int item = std::clamp(s.curItem, 0, kMaxItems - 1);
  QString whole;
  // Position of the cursor's record among the loaded rows: with winTop 100, record 104 is row 5.
  // Outside the tested range the buffer is not read and the spoken row stays empty.
  const int64_t row = s.curREC - s.winTop + 1;
  // The last two bytes of the record are cut off before the conversion from Shift JIS; max() keeps
  // the length from going below zero.
  if (row >= -1 && row <= 300) whole = sjisToText(std::string_view(s.recBuf(static_cast<int>(row))).substr(0, static_cast<size_t>(std::max(0, s.recLen - 2))));
  talkCursor(p_, Text1, key, shift,
             kTextWord + QStringLiteral(".ｹﾝｻｸ開始セル､ｷﾞｮｳ") + numText(static_cast<long long>(s.curREC)) +
                 QStringLiteral("ｺｳﾓｸ") + numText(static_cast<long long>(s.curItem)) + QStringLiteral("､") +
                 s.layout.itemName[static_cast<size_t>(item)] + infG() + QStringLiteral(".現在のｷﾞｮｳ全体を読みます.") +
                 whole);
}

// Must run before the window opens: it settles what happens to a new record under the cursor and
// picks the first direction.
SearchOpening prepareSearchOpening(Program& p) {
  RecordStore& s = p.store;
  SearchOpening o;
  const int64_t count = s.recordCount();
  if (s.curREC > count) {
    const size_t n = static_cast<size_t>(std::max(0, s.recLen - 2));
    // Past the last record the cursor is on a new row. If that row still equals one of the two
    // empty patterns, apart from the last two bytes, the search is refused; otherwise the row is
    // saved first.
    const Bytes row = s.curRow().substr(0, n);
    if (row == s.noRecLine.substr(0, n) || row == s.blankREC.substr(0, n)) {
      beep();
      p.msgOK(QStringLiteral("新規ギョウから検索はできません"), QStringLiteral("注意"));
      o.refused = true;
      return o;
    }
    saveREC(p);
  }
  // Counted again, because saving the new row may have added a record.
  const int64_t now = s.recordCount();
  // At the end of the file a forward search has little left: at record 50 of 50 it starts
  // backwards. In a file of one record it starts forwards.
  o.backward = s.curREC == now && s.curREC != 1;
  return o;
}

namespace {
// Common path of the menu and the view. The checks come first, so a refused opening leaves the
// marked block as it was.
void openSearch(Program& p, bool fromView) {
  if (refuseWhenBusy(p)) return;
  // A window with a search under way is left alone, since opening it again would change its
  // direction in mid-run.
  if (frmSRCH* w = frmSRCH::existing(p); w && w->searching()) {
    beep();
    return;
  }
  const SearchOpening o = prepareSearchOpening(p);
  if (o.refused) return;
  {
    SpeechOff quiet(p);
    if (fromView) p.views->hideRangeMarks();
    // The search works without a block from either entry, while the marks are hidden only for a
    // call from the view.
    p.store.rangeMode = 0;
    p.refreshALL(0);
  }
  frmSRCH::instance(p)->openSearch(o.backward);
}
}  // namespace

void mnuSEARCH_Click(Program& p) { openSearch(p, false); }

void searchFromView(Program& p) {
  // Nothing to search in a file without records.
  if (p.store.recordCount() == 0) {
    beep();
    return;
  }
  openSearch(p, true);
}

}  // namespace vok
