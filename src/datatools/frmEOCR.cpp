/*
 * Lets the user choose text conversions with check boxes and runs them through runConversion. The
 * constructor builds the controls and ties them to the handlers and to a SpeakingWindow, which
 * calls back for speech and keys. open and unload only show and hide the widget; loaded_ tells
 * which state holds and decides whether open clears the boxes and whether execute may run. The
 * boxes themselves store the choices, which execute reads at its start.
 */
#include "datatools/frmEOCR.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/WindowOf.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"

namespace vok {
namespace {

const QString kEocrCaption = QStringLiteral("英数ｶﾅ・部変換とﾃﾞｰﾀ中の空白部の削除");
const QString kEocrDescription = QStringLiteral(
    "。ﾃｷｽﾄの変換を指定する 各種チェｯｸﾎﾞｯｸｽを チェｯｸして、実行ﾎﾞﾀﾝを おしてください。１ぎょうめより、がいとうテキストを検索"
    "して､変換するか、否か、を聞いてくるので、　はい　または いいえ ﾎﾞﾀﾝをおしてください。ｷｬﾝｾﾙﾎﾞﾀﾝをおすと、そのｷﾞｮｳで変換作"
    "業は終了し、今のWindowに ﾌｫｰｶｽが戻ってきます。再度中止ﾎﾞﾀﾝをおすと、今のWindowは閉じられます。また、ｼﾞｮｳｹﾝを変えて 変換"
    "作業を続けたいなら、再度チェｯｸﾎﾞｯｸｽをチェｯｸし直して、実行ﾎﾞﾀﾝをおします。なお、逐一　/　連続チェｯｸﾎﾞｯｸｽ　を　チェｯｸし"
    "た場合は、自動的に　最後のｷﾞｮｳまでれんぞくして、変換が行われます。今の項目　/　全項目　をﾁｪｯｸした場合は、全項目が変換対象"
    "ﾃｷｽﾄになり､ﾉｰﾁｪｯｸの場合は、現在の、ｶｰｿﾙ項目のﾃｷｽﾄのみが、変換対象になります。/　のあとに記述した内容が、チェック条件です");

// The keypad's Enter carries KeypadModifier, which is not tested here, so it counts as a plain
// key.
bool plainKeyEocr(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

}  // namespace

frmEOCR* frmEOCR::instance(Program& p) { return windowOf<frmEOCR>(p); }

frmEOCR::frmEOCR(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmEOCR"));
  setWindowTitle(kEocrCaption);
  // The width of 210 fits the two columns: a box at x = 10 ends at 220, before the column at 230.
  auto box = [this](const char* name, const QString& text, int x, int y) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, 210, 24);
    return c;
  };
  Check2 = box("Check2", QStringLiteral("ｽﾍﾟｰｽ削除"), 10, 10);
  Check3 = box("Check3", QStringLiteral("英数字 記号部　半角変換"), 10, 38);
  Check4 = box("Check4", QStringLiteral("英数字 記号部　全角変換"), 10, 66);
  Check5 = box("Check5", QStringLiteral("ｶﾅ部　半角変換"), 230, 10);
  Check6 = box("Check6", QStringLiteral("ｶﾅ部　全角変換"), 230, 38);
  Check7 = box("Check7", QStringLiteral("英字　小文字変換"), 230, 66);
  Check8 = box("Check8", QStringLiteral("英字　大文字変換"), 230, 94);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(450, 10, 100, 30);
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(450, 46, 100, 30);
  Label1 = new QLabel(QStringLiteral("編集対象(off/ON)"), this);
  Label1->setGeometry(10, 126, 200, 20);
  Check1 = box("Check1", QStringLiteral("今の項目　/　全項目"), 10, 148);
  Label2 = new QLabel(QStringLiteral("逐一確認(off/on)"), this);
  Label2->setGeometry(230, 126, 200, 20);
  Check9 = box("Check9", QStringLiteral("逐一　/　連続"), 230, 148);
  for (QLabel* l : {Label1, Label2}) l->setFocusPolicy(Qt::NoFocus);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  resize(560, 184);
  setTabOrder(Check2, Check3);
  setTabOrder(Check3, Check4);
  setTabOrder(Check4, Check5);
  setTabOrder(Check5, Check6);
  setTabOrder(Check6, Check7);
  setTabOrder(Check7, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Check8);
  setTabOrder(Check8, Check1);
  setTabOrder(Check1, Check9);

  // clicked comes from the user or click(), not from setChecked. So open can clear the boxes and
  // toggled can uncheck a partner without speaking or calling toggled again.
  for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8, Check9})
    connect(c, &QCheckBox::clicked, this, [this, c] { toggled(c); });
  connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + QStringLiteral("。") + kEocrDescription); };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  speaking_->describeControl = [this](QWidget* w) { speakControl(w); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->watchAll();
}

frmEOCR::~frmEOCR() {
}

// The boxes are cleared only on the first opening after an unload; a call while the window is
// loaded just brings it forward with its choices kept.
void frmEOCR::open() {
  if (!loaded_) {
    loaded_ = true;
    for (QCheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8, Check9}) c->setChecked(false);
  }
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  show();
  bringForward(this);
  // A control that already has the focus within the window keeps it.
  if (!focusWidget()) Check2->setFocus(Qt::OtherFocusReason);
}

// Does nothing when not loaded, so repeated calls are harmless. The boxes keep their marks until
// open clears them.
void frmEOCR::unload() {
  if (!loaded_) return;
  loaded_ = false;
  hide();
  speaking_->reset();
}

ConvertOptions frmEOCR::options() const {
  ConvertOptions o;
  o.delSpace = Check2->isChecked();
  o.toHan = Check3->isChecked();
  o.toZen = Check4->isChecked();
  o.kanaHan = Check5->isChecked();
  o.kanaZen = Check6->isChecked();
  o.lower = Check7->isChecked();
  o.upper = Check8->isChecked();
  return o;
}

// Runs after the box has changed its state. Checking Check4 unchecks Check3, while unchecking
// Check4 leaves both off, so a pair may have no choice at all.
void frmEOCR::toggled(QCheckBox* c) {
  // The two sides of a pair never hold together.
  const std::pair<QCheckBox*, QCheckBox*> pairs[] = {{Check3, Check4}, {Check5, Check6}, {Check7, Check8}};
  if (c->isChecked())
    for (auto [a, b] : pairs) {
      if (c == a) b->setChecked(false);
      if (c == b) a->setChecked(false);
    }
  if (talkGuard(p_)) talkMain(p_, checkText(c));
}

// For a checked Check1 the text is チェック, the pause mark, 編集対象, the box's own caption and
// kCheckBoxWord.
QString frmEOCR::checkText(QCheckBox* c) const {
  return (c->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten +
         (c == Check1 ? QStringLiteral("編集対象") : QString()) + c->text() + kCheckBoxWord;
}

// The disabled button doubles as the busy mark: a second call during a conversion returns at the
// first test.
void frmEOCR::execute() {
  if (!loaded_ || !Command1->isEnabled()) return;
  Command1->setEnabled(false);
  runConversion(p_, options(), Check1->isChecked(), Check9->isChecked());
  // After an unload during the conversion the window must stay hidden; open enables the button
  // again.
  if (!loaded_) return;
  Command1->setEnabled(true);
  show();
  bringForward(this);
}

// The mode and the marked range are reset even when the window was not loaded, as unload then
// simply returns.
void frmEOCR::cancel() {
  RecordStore& s = p_.store;
  unload();
  p_.opMode.clear();
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  p_.dispItemInfo();
  p_.dispREC(s.curItem);
  p_.setTitle();
}

// Check1 is tested first because the general check box case would match it too and leave out its
// extra word.
void frmEOCR::speakControl(QWidget* w) {
  if (w == Check1)
    vok::talkS(p_, this, p_.talkTouten + QStringLiteral("編集対象") + kCheckBoxWord);
  else if (qobject_cast<QCheckBox*>(w))
    vok::talkS(p_, this, kCheckBoxWord);
  else if (qobject_cast<QPushButton*>(w))
    vok::talkS(p_, this, kButtonWord);
}

// Escape is tested before the kind of control, so it presses 中止 from wherever the focus is. Enter
// presses the focused box or button.
bool frmEOCR::keyPress(QWidget* w, QKeyEvent* e) {
  if (!plainKeyEocr(e)) return false;
  if (e->key() == Qt::Key_Escape) {
    Command2->click();
    return true;
  }
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->click();
    return true;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    // Enter on a disabled button does nothing but still counts as handled.
    if (b->isEnabled()) b->click();
    return true;
  }
  return false;
}

// The close is refused and the widget only hidden, so the same instance can be opened again.
// Unlike cancel, this leaves opMode and the marked range alone.
void frmEOCR::closeEvent(QCloseEvent* e) {
  e->ignore();
  unload();
}

}  // namespace vok
