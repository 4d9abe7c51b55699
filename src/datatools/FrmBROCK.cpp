/*
 * Lets the user type record and item blocks into two boxes, has both checked and passes them on in
 * the way opMode calls for. open() settles the mode and fills the boxes, each edit runs through
 * normalise(), and execute() checks records before items and then branches on the mode. loaded_
 * ties the parts together: unload() clears it, which also ends the event loop in which open()
 * waits for a graph caller. The window is hidden rather than destroyed, so one object serves
 * repeated openings. Speech and keys arrive through the SpeakingWindow callbacks set in the
 * constructor.
 */
#include "datatools/FrmBROCK.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/Extract.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kBrockCaption = QStringLiteral("多記録、項目ﾌﾞﾛｯｸ指定");
const QString kLoadSpeech = QStringLiteral(
    "　　  　項目ﾌﾞﾛｯｸ　記録ﾌﾞﾛｯｸの抽出ファイル作成。記録と項目の範囲を ｲﾁ ﾆ ｻﾝ  ﾅﾄﾞﾉ 数字 と ﾏｲﾅｽﾌｺﾞｳ ｵﾖﾋﾞ ｽﾗ- を使って記述"
    "してください");
// Spoken text, so the marks are spelled out as words where kBrockDescription writes
// "10-15/80-100/3". The load speech and the help given on key release share it.
const QString kExamples = QStringLiteral(
    "以下に例を示します。第10記録ｶﾗ１５記録 ｵﾖﾋﾞ 第80記録ﾖﾘ100記録と第３記録を指定する場合"
    "　　　10ﾏｲﾅｽﾌｺﾞｳ15ｽﾗ-80ﾏｲﾅｽﾌｺﾞｳ100ｽﾗ-3 ﾄ記録範囲指定欄に記入ｼﾏｽ｡ﾏｲﾅｽﾌｺﾞｳﾊ ｶﾗ ﾉｲﾐ ｽﾗ-ﾊ ﾌﾞﾛｯｸﾉｸｷﾞﾘﾃﾞ ｽﾗｼｭｦﾂｶｯﾃ "
    "ｲｸﾂﾃﾞﾓ範囲を指定できます   項目の範囲を指定する場合も同じように"
    "　　　　0ﾏｲﾅｽ3ｽﾗｼｭ6ｽﾗｼｭ9-12...........とすると第0ｶﾗ3項目､第6､第9ｶﾗ12項目を指定した事になります｡"
    "なお、ｸｳﾗﾝのままの場合はすべての記録､項目を指定したことになります。"
    "また作業は記録項目番号の大小に関わらず記述されたﾌﾞﾛｯｸの順に行われます");
const QString kBrockDescription = QStringLiteral(
    "記録と項目の範囲を数字と と　ﾏｲﾅｽ記号　および　スラッシュ　を使って記述してください。たとえば、"
    "第10記録から１５記録までと、第80記録より100記録まで、それと、第３記録を指定する場合"
    "　　　10-15/80-100/3　というように、記録範囲指定欄に記入するスラッシュで区切り、いくつでも範囲を指定できます。"
    "   項目の範囲を指定する場合も同じように"
    "　　　　0-3/6/9-12　とすると第0から3項目､第6､第9から12項目を指定した事になります。"
    "なお、空欄のままの場合はすべての記録､項目を指定したことになります。"
    "また、作業は、記録項目番号の大小に関わらず記述されたﾌﾞﾛｯｸの順に行われます");

// The keypad modifier is not tested, so Enter on the number pad still counts as a plain key.
bool plainKeyBrock(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}
}  // namespace

const QString FrmBROCK::kBlockInstructions = QStringLiteral(
    "　　  　項目ﾌﾞﾛｯｸ　記録ﾌﾞﾛｯｸの抽出ファイル作成　\n記録と項目の抽出範囲を｢123...｣ と｢-｣ ｢/｣を使って記述してください\n"
    "以下に例を示します。\ncf.第10記録～１５記録及び第80記録より100記録と第３記録を指定する場合\n"
    "　　　10-15/80-100/3.......と記録範囲指定欄に記入する/で区切りいくつでも範囲を指定できます\n"
    "   項目の範囲を指定する場合も同じように\n"
    "　　　　0-3/6/9-12...........とすると第0～3項目､第6､第9～12項目を指定した事になります\n"
    "なお、空欄のままの場合はすべての記録､項目を指定したことになります。\n"
    "また作業は記録項目番号の大小に関わらず記述されたﾌﾞﾛｯｸの順に行われます");

FrmBROCK* FrmBROCK::instance(Program& p) { return windowOf<FrmBROCK>(p); }

FrmBROCK* FrmBROCK::existing(Program& p) { return existingWindow<FrmBROCK>(p); }

FrmBROCK::FrmBROCK(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmBROCK"));
  setWindowTitle(kBrockCaption);
  Label1 = new QLabel(this);
  Label1->setGeometry(10, 10, 560, 190);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setWordWrap(true);
  Label2 = new QLabel(QStringLiteral("記録範囲"), this);
  Label2->setGeometry(10, 210, 80, 24);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(90, 210, 340, 24);
  Label3 = new QLabel(QStringLiteral("項目範囲"), this);
  Label3->setGeometry(10, 240, 80, 24);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setGeometry(90, 240, 340, 24);
  Command1 = new QPushButton(QStringLiteral("実行(CR)"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(450, 208, 110, 28);
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(450, 240, 110, 28);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  for (QLabel* l : {Label1, Label2, Label3}) l->setFocusPolicy(Qt::NoFocus);
  resize(580, 280);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Command1);
  setTabOrder(Command1, Command2);

  connect(Text1, &QLineEdit::textChanged, this, [this] { normalise(Text1); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { normalise(Text2); });
  connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + p_.talkKuten + kBrockDescription); };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w)) vok::talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();
}

FrmBROCK::~FrmBROCK() {
}

// Tests for containment, not equality, so a longer mode that includes MLINE counts as a graph mode
// too.
bool FrmBROCK::graphMode() const { return p_.opMode.contains(OpMode::MLINE); }

void FrmBROCK::open() {
  RecordStore& s = p_.store;
  const bool fresh = !loaded_;
  loaded_ = true;
  // A PRINT or graph mode set by the caller must survive, because execute() branches on it.
  // Whatever else is in force becomes BTYU, the block extraction.
  if (p_.opMode != OpMode::PRINT && !graphMode()) {
    p_.opMode = OpMode::BTYU;
    Label1->setText(kBlockInstructions);
  }
  // Only a first load fills the boxes; calling open() on a window already loaded keeps what the
  // user has typed.
  if (fresh) {
    setQuietly(Text1, QString());
    setQuietly(Text2, QString());
    // Records 5 to 20 with items 2 to 4 marked in mode 1 give "5-20" and "2-4". In other nonzero
    // modes the item box stays empty, and execute() proposes a range for it.
    if (s.rangeMode != 0)
      setQuietly(Text1, QString::number(s.rangeFirstREC) + QStringLiteral("-") + QString::number(s.rangeLastREC));
    if (s.rangeMode == 1)
      setQuietly(Text2, QString::number(s.rangeFirstItem) + QStringLiteral("-") + QString::number(s.rangeLastItem));
  }
  const bool modal = graphMode();
  // Qt applies modality when a window is shown, so this has to come before show().
  setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  show();
  bringForward(this);
  {
    // Moving the focus would make speakControl() announce the box; the inner block keeps speech
    // off for this one step.
    SpeechOff quiet(p_);
    Text1->setFocus(Qt::OtherFocusReason);
  }
  if (fresh)
    speaking_->sayPlace([this] {
      if (talkGuard(p_)) talkMain(p_, kLoadSpeech + kExamples + p_.talkKuten);
    });
  if (!modal) return;
  // The graph window reads the hand-over when this returns.
  QPointer<FrmBROCK> self(this);
  // The window may be deleted while events run, so the guarded pointer is tested before loaded_ is
  // read.
  QEventLoop loop;
  while (self && loaded_) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void FrmBROCK::unload() {
  if (!loaded_) return;
  loaded_ = false;
  hide();
  setWindowModality(Qt::NonModal);
  speaking_->reset();
}

// setText still fires textChanged, so the text is normalised as usual; quiet_ only holds back the
// announcement.
void FrmBROCK::setQuietly(QLineEdit* box, const QString& text) {
  quiet_ = true;
  box->setText(text);
  quiet_ = false;
}

// The corrected text is written back with setText, which calls this method again; normalising_
// stops that inner call, so one edit is spoken at most once.
void FrmBROCK::normalise(QLineEdit* box) {
  if (normalising_) return;
  const QString t = trimHalfBlanks(toHankaku(box->text()));
  if (t != box->text()) {
    normalising_ = true;
    box->setText(t);
    normalising_ = false;
  }
  if (quiet_) return;
  vok::talkS(p_, this,
             (box == Text1 ? QStringLiteral("記録範囲") : QStringLiteral("項目範囲")) + kTextBoxWord);
}

void FrmBROCK::execute() {
  if (!loaded_) return;
  RecordStore& s = p_.store;
  const QString rec = trimHalfBlanks(Text1->text());
  // An empty box is not run at once: with 250 records it becomes "1-250", a beep sounds, and the
  // user must execute again to accept it.
  if (rec.isEmpty()) {
    setQuietly(Text1, QStringLiteral("1-") + QString::number(s.recordCount()));
    beep();
    return;
  }
  setQuietly(Text1, rec);
  // The check works on a copy, so the text handed on below is exactly the one in the box.
  QString spec = rec, why;
  checkBlock(p_, spec, why, 1);
  if (!why.isEmpty()) {
    p_.msgOK(why, QStringLiteral("記録ﾌﾞﾛｯｸ指定のあやまり"));
    SpeechOff quiet(p_);
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString item = trimHalfBlanks(Text2->text());
  if (item.isEmpty()) {
    // Graph callers are offered items from 1, others from 0: with 12 items, "1-12" or "0-12".
    setQuietly(Text2, (graphMode() ? QStringLiteral("1-") : QStringLiteral("0-")) + QString::number(s.layout.itemCount));
    beep();
    return;
  }
  setQuietly(Text2, item);
  spec = item;
  checkBlock(p_, spec, why, 2);
  if (!why.isEmpty()) {
    p_.msgOK(why, QStringLiteral("項目ﾌﾞﾛｯｸ指定のあやまり"));
    Text2->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The print window reads the boxes itself; this window stays for it.
  if (p_.opMode == OpMode::PRINT) {
    // handBackTo becomes null by itself if the asking window is destroyed.
    if (handBackTo) {
      bringForward(handBackTo);
      handBackTo->setFocus(Qt::OtherFocusReason);
    }
  } else if (p_.opMode == OpMode::BTYU) {
    const ExtractEnd end = extractBlock(p_, rec, item);
    // After a cancelled or failed extraction the window stays with its texts, so the user can
    // correct them and try again.
    if (end != ExtractEnd::Cancelled && end != ExtractEnd::Failed) unload();
  } else if (graphMode()) {
    // Both texts must be stored before unload(), since open() then returns to the caller that
    // reads them.
    p_.msgVar[0] = rec;
    p_.msgVar[1] = item;
    unload();
  }
}

void FrmBROCK::cancel() {
  // Two empty texts tell a graph caller that nothing was chosen.
  if (graphMode()) {
    p_.msgVar[0] = QString();
    p_.msgVar[1] = QString();
  }
  unload();
}

void FrmBROCK::speakControl(QWidget* w) {
  if (w == Text1)
    vok::talkS(p_, this, QStringLiteral("ｷﾛｸﾊﾝｲｷｼﾞｭﾂ") + kTextBoxWord);
  else if (w == Text2)
    vok::talkS(p_, this, QStringLiteral("ｺｳﾓｸﾊﾝｲｷｼﾞｭﾂ") + kTextBoxWord);
  else if (w == Command1)
    vok::talkS(p_, this, QStringLiteral("実行(CR)コマンドボタン"));
  else if (qobject_cast<QPushButton*>(w))
    vok::talkS(p_, this, kButtonWord);
}

bool FrmBROCK::keyPress(QWidget* w, QKeyEvent* e) {
  // Must precede the plain-key test, which turns away Ctrl combinations. The list opens with no
  // target and applying disabled, so it serves for looking items up.
  if (e->key() == Qt::Key_L && e->modifiers() == Qt::ControlModifier && w == Text2) {
    ItemListRequest r;
    r.target = nullptr;
    r.applyEnabled = false;
    r.modal = true;
    p_.design->showItemList(r);
    return true;
  }
  if (!plainKeyBrock(e)) return false;
  if (e->key() == Qt::Key_Escape) {
    Command2->click();
    return true;
  }
  // Enter presses the focused button, so on Command2 it cancels; from a text box it executes.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (auto* b = qobject_cast<QPushButton*>(w))
      b->click();
    else
      Command1->click();
    return true;
  }
  return false;
}

void FrmBROCK::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w == Text1 || w == Text2)
    talkCursor(p_, static_cast<QLineEdit*>(w),
               key, shift,
               (w == Text1 ? QStringLiteral("記録範囲記述") : QStringLiteral("項目範囲記述")) + kTextBoxWord +
                   QStringLiteral("　記録と項目の範囲を ｲﾁ ﾆ ｻﾝ  ﾅﾄﾞﾉ 数字 と ﾏｲﾅｽﾌｺﾞｳ ｵﾖﾋﾞ ｽﾗ- を使って記述してください") +
                   kExamples);
}

void FrmBROCK::closeEvent(QCloseEvent* e) {
  // The close is refused and treated as a cancel, so a waiting graph caller is released and the
  // window object remains.
  e->ignore();
  cancel();
}

}  // namespace vok
