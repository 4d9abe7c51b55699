/*
 * Runs the 2 x 2 chi-square window. A change in one of the four frequency boxes reaches
 * boxChanged, which speaks it and has kaiCalc redo the totals and statistics; Command2 starts
 * simulate, which sets random tables against the observed chi-square. Focus and keys arrive
 * through the SpeakingWindow callbacks set in the constructor. simulate and closeEvent share
 * stopFlag: closing sets it to end a run, and the object is kept, so that showWindow loads the
 * starting texts again.
 */
#include "stats/correlation/frmKAI.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cmath>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/ReportText.h"
#include "stats/correlation/ChiWindowParts.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kKaiCaption = QStringLiteral("２×２カイ自乗検定");
const QString kRunError = QStringLiteral("シミレーション中にオーバフローなどのエラーが出ました");
const QString kDescription =
    QStringLiteral("ctrl+pageDownで　現在のセルﾃﾞｰﾀ　を　もとに　した　かいじじょうち、連関値、自由度、確率が　読み上げられます。");

// Per box Text1..Text4: the phrase of its changes and focus, and of its
// key releases.
const std::array<const char16_t*, 4> kPhrase = {u"ｾﾙ　１　の　１の頻度", u"ｾﾙ　２　の　１　の頻度",
                                                u"ｾﾙ　１　の　２　の　頻度？", u"ｾﾙ　２　の　２　の頻度"};
const std::array<const char16_t*, 4> kKeyPhrase = {u"ｾﾙ　１　の　１の頻度", u"ｾﾙ　2　の　1の頻度",
                                                   u"ｾﾙ　１　の　2の頻度", u"ｾﾙ　2　の　2の頻度"};


// A frequency as typed: its leading number to the nearest whole one,
// which must fit 32 bits.
std::optional<int64_t> frequency(const QLineEdit* t) {
  // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
  // The range is tested on the double, before the cast. Negative numbers pass here; simulate tests
  // the totals itself.
  bool overflow = false;
  const double v = std::nearbyint(Val(t->text(), &overflow));
  if (overflow || v > 2147483647.0 || v < -2147483648.0) return std::nullopt;
  return static_cast<int64_t>(v);
}

// n must not be 0; simulate calls this with at least 1. 25 of 1000 gives 2.5%.
QString percent(int64_t h, int64_t n) {
  return numText(static_cast<double>(h) / static_cast<double>(n) * 100) + u'%';
}

}  // namespace

frmKAI* frmKAI::existing(Program& p) { return existingWindow<frmKAI>(p); }

frmKAI* frmKAI::instance(Program& p) { return windowOf<frmKAI>(p); }

frmKAI::frmKAI(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmKAI"));
  setWindowTitle(kKaiCaption);
  setFixedSize(twipsToPx(5535), twipsToPx(4515));

  auto* shape = new QFrame(this);
  shape->setFrameShape(QFrame::Box);
  placeTw(shape, 480, 1800, 3492, 1572);
  Text1 = boxTw(this, "Text1", 1080, 240, 1092, 405);
  Text3 = boxTw(this, "Text3", 2400, 240, 972, 405);
  Label1 = labelTw(this, {}, 3600, 240, 1092, 372);
  Text2 = boxTw(this, "Text2", 1080, 720, 1092, 405);
  Text4 = boxTw(this, "Text4", 2400, 720, 972, 405);
  Label2 = labelTw(this, {}, 3600, 840, 1092, 372);
  Label3 = labelTw(this, {}, 1080, 1320, 1092, 372);
  Label4 = labelTw(this, {}, 2400, 1320, 972, 372);
  labelTw(this, QStringLiteral("X2="), 840, 1920, 492, 252);
  Label5 = labelTw(this, {}, 1440, 1920, 2292, 252);
  Label13 = labelTw(this, {}, 4080, 1920, 1452, 252);
  labelTw(this, QStringLiteral("Phi="), 840, 2280, 492, 252);
  Label6 = labelTw(this, {}, 1440, 2280, 2292, 252);
  labelTw(this, QStringLiteral("df="), 840, 2640, 492, 252);
  Label7 = labelTw(this, {}, 1440, 2640, 2292, 252);
  Command1 = new QPushButton(QStringLiteral("ESC"), this);
  placeTw(Command1, 4200, 2640, 972, 372);
  labelTw(this, QStringLiteral("p="), 840, 3000, 492, 252);
  Label12 = labelTw(this, {}, 1440, 3000, 2292, 252);
  Label17 = labelTw(this, {}, 600, 3480, 1335, 495);
  Label17->setWordWrap(true);
  Label19 = labelTw(this, {}, 2280, 3600, 615, 255);
  labelTw(this, QStringLiteral("／"), 3000, 3600, 255, 255);
  Label20 = labelTw(this, {}, 3240, 3600, 615, 255);
  Text5 = boxTw(this, "Text5", 3960, 3600, 735, 270);
  // The count box is heard by what it counts.
  Text5->setAccessibleName(QStringLiteral("ﾓﾝﾃｶﾙﾛｼﾐﾚｰｼｮﾝ回数"));
  labelTw(this, QStringLiteral("回"), 4680, 3600, 255, 255);
  Command2 = new QPushButton(QStringLiteral("ﾓﾝﾃｶﾙﾛｼﾐﾚｰｼｮﾝ"), this);
  placeTw(Command2, 3360, 3960, 1815, 375);
  Label14 = labelTw(this, {}, 600, 4080, 1335, 255);

  // The boxes are numbered down the columns, so the order 1, 3, 2, 4 moves along the rows of the
  // table.
  setTabOrder(Text1, Text3);
  setTabOrder(Text3, Text2);
  setTabOrder(Text2, Text4);
  setTabOrder(Text4, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Text5);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);

  for (QLineEdit* b : {Text1, Text2, Text3, Text4})
    connect(b, &QLineEdit::textChanged, this, [this, b] { boxChanged(b); });
  connect(Command1, &QPushButton::clicked, this, [this] { close(); });
  connect(Command2, &QPushButton::clicked, this, [this] { simulate(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + p_.talkKuten + kDescription); };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Command1) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyPressed(w, k); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) { keyReleased(w, k); };
  speaking_->watchAll();
  // load uses speaking_ and the controls built above, so it has to come last.
  load();
}

frmKAI::~frmKAI() = default;

void frmKAI::load() {
  {
    // Without the blockers each "0" could run boxChanged, which speaks and recalculates on a
    // half-filled table. The one kaiCalc at the end stands for all four.
    const QSignalBlocker b1(Text1), b2(Text2), b3(Text3), b4(Text4);
    for (QLineEdit* b : {Text1, Text2, Text3, Text4}) b->setText(QStringLiteral("0"));
  }
  Text5->setText(QStringLiteral("1000"));
  for (QLabel* l :
       {Label1, Label2, Label3, Label4, Label5, Label13, Label6, Label7, Label12, Label19, Label20, Label14})
    l->clear();
  Label17->setText(QStringLiteral("X2が"));
  // When the window is reopened before a stopped run has returned, the button stays off; simulate
  // switches it on when it ends.
  Command2->setEnabled(!running_);
  speaking_->reset();
  unloaded_ = false;
  kaiCalc();
}

void frmKAI::showWindow() {
  if (unloaded_) load();
  show();
  bringForward(this);
}

void frmKAI::closeEvent(QCloseEvent* e) {
  // However the window goes, a run under way ends at its next table; the
  // object stays for the next opening. The record just typed in the main
  // window is written before it is redisplayed.
  stopFlag = QStringLiteral("stop");
  // The flag is set before the calls, so that a further close event does not save and redisplay a
  // second time for the same opening.
  if (!unloaded_) {
    unloaded_ = true;
    saveREC(p_);
    p_.refreshALL(1);
  }
  e->accept();
}

// The index is shared by kPhrase, kKeyPhrase and the Enter order in keyPressed, so their entries
// must keep this order. Other widgets give -1.
int frmKAI::boxIndex(const QWidget* w) const {
  const std::array<const QWidget*, 4> boxes{Text1, Text2, Text3, Text4};
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i] == w) return static_cast<int>(i);
  return -1;
}

std::optional<Table22> frmKAI::frequencies() const {
  // a and b form the left column, c and d the right one. One box out of range voids the whole
  // table.
  const auto a = frequency(Text1), b = frequency(Text2), c = frequency(Text3), d = frequency(Text4);
  if (!a || !b || !c || !d) return std::nullopt;
  return Table22{*a, *b, *c, *d};
}

void frmKAI::boxChanged(QLineEdit* box) {
  // box must be one of the four, since boxIndex would otherwise give -1 as an array index. The
  // guard holds back the speech alone; the recalculation runs either way.
  if (talkGuard(p_))
    talkMain(p_, box->text() + p_.talkKuten + QString::fromUtf16(kPhrase[static_cast<size_t>(boxIndex(box))]));
  kaiCalc();
}

void frmKAI::kaiCalc() {
  const auto fail = [this] {
    beep();
    for (QLabel* l : {Label5, Label6, Label12}) l->clear();
    // The degrees of freedom stay 1 even on an error: (2 - 1) x (2 - 1) does not depend on the
    // counts.
    Label7->setText(QStringLiteral("1"));
    Label13->setText(QStringLiteral("error !!"));
  };
  const std::optional<Table22> t = frequencies();
  if (!t) {
    fail();
    return;
  }
  // With 10, 20, 30, 40 in Text1..Text4 the row totals are 40 and 60 and the column totals 30 and
  // 70. The sums are 64-bit and cannot overflow, as each frequency fits 32 bits.
  Label1->setText(QString::number(t->a + t->c));
  Label2->setText(QString::number(t->b + t->d));
  Label3->setText(QString::number(t->a + t->b));
  Label4->setText(QString::number(t->c + t->d));
  const Stats22 s = chiphi22(*t);
  if (s.error) {
    fail();
    return;
  }
  Label7->setText(QStringLiteral("1"));
  if (!s.ok) {
    // A category nobody fell into: nothing to test, and nothing shown.
    for (QLabel* l : {Label5, Label6, Label12, Label13}) l->clear();
    return;
  }
  Label5->setText(patterned(s.chi, QStringLiteral("######.0000000000")));
  Label6->setText(patterned(s.phi, QStringLiteral("#.000000000")));
  Label12->setText(patterned(s.p, QStringLiteral("#.000000000")));
  Label13->setText(s.yates ? QStringLiteral("Yete's修正済") : QString());
}

void frmKAI::readkai() {
  if (!talkGuard(p_)) return;
  // The text is built from the labels, so what is heard is what stands in the window, including
  // the values simulate has put there.
  p_.workText = QStringLiteral("ｶｲ､ｼﾞｼﾞｮｳﾁﾊ｡") + Label5->text() + QStringLiteral("｡連関値は｡") + Label6->text() +
                QStringLiteral("｡自由度は｡") + Label7->text() + QStringLiteral("｡確率は") + Label12->text();
  talkMain(p_, p_.talkKuten + p_.workText);
}

void frmKAI::speakFocus(QWidget* w) {
  const int i = boxIndex(w);
  if (i >= 0)
    talkS(p_, this, QString::fromUtf16(kPhrase[static_cast<size_t>(i)]) + kTextBoxWord);
  else if (w == Command1 || w == Command2)
    talkS(p_, this, kButtonWord);
  // The count box has no words of the window's own: its name, kind and count are heard.
}

bool frmKAI::keyPressed(QWidget* w, QKeyEvent* k) {
  if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
    // Escape goes through the button, so that key and mouse close the window by the same path.
    Command1->click();
    return true;
  }
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  const int i = boxIndex(w);
  if (enter && i >= 0) {
    // Row order: (1, 1), (1, 2), (2, 1), (2, 2), back to (1, 1).
    const std::array<QLineEdit*, 4> next{Text3, Text4, Text2, Text1};
    // next is indexed by the box being left: Text3 has index 2, and entry 2 is Text2, the start of
    // the second row.
    next[static_cast<size_t>(i)]->setFocus();
    return true;
  }
  return false;
}

void frmKAI::keyReleased(QWidget* w, QKeyEvent* k) {
  const int key = vbKeyCode(k), shift = vbShift(k);
  // Done before the box test, so it works from other controls as well, and on release, after a
  // text box has copied its selection on the key press.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  const int i = boxIndex(w);
  if (i < 0) return;
  talkCursor(p_, w, key, shift, QString::fromUtf16(kKeyPhrase[static_cast<size_t>(i)]) + kTextBoxWord);
  if (key == 34 && shift == 2) readkai();  // Ctrl+PageDown
}

void frmKAI::simulate() {
  // The disabled button alone is not enough, since simulate is public and can be called directly.
  if (running_) return;
  Uniform u = makeUniform();
  const double planned = std::nearbyint(Val(Text5->text()));
  // The negated test also catches a value that is not a number. 0.4 rounds to 0 and is refused.
  if (!(planned >= 1)) {
    beep();
    return;
  }
  // The cap lies below 2^53, so the count is exact as a double and fits 64 bits.
  const auto n = static_cast<int64_t>(std::min(planned, 9e15));
  Label14->clear();
  // The observed table must have every total above 0 to be compared with.
  const std::optional<Table22> x = frequencies();
  if (!x || x->a + x->c <= 0 || x->b + x->d <= 0 || x->a + x->b <= 0 || x->c + x->d <= 0) {
    p_.msgOK(kRunError, QStringLiteral("エラー"));
    return;
  }
  const double x0 = chi22(*x);
  // The product is formed in double because four totals of up to about 4.3e9 each would overflow
  // 64 bits. The totals were tested above, so the root below is never 0.
  const double m = static_cast<double>(x->a + x->c) * static_cast<double>(x->b + x->d) *
                   static_cast<double>(x->a + x->b) * static_cast<double>(x->c + x->d);
  const double diff = static_cast<double>(x->a) * static_cast<double>(x->d) -
                     static_cast<double>(x->b) * static_cast<double>(x->c);
  // 10, 20, 30, 40 give |400 - 600| / sqrt(5040000) = 0.089; the direction of the association is
  // dropped.
  Label6->setText(numText(std::fabs(diff) / std::sqrt(m)));
  // Replaces what kaiCalc wrote by the value the run compares with. The caption set further down
  // quotes this label, so it must be filled first.
  Label5->setText(numText(x0));
  Label19->setText(numText(0LL));
  // An earlier close leaves "stop" here, which would end the new run at its start.
  stopFlag.clear();
  running_ = true;
  Command2->setEnabled(false);
  Label17->setText(QStringLiteral("X2値が") + Label5->text().left(5) + QStringLiteral("以上の出現率"));
  LabelPacer pacer;
  SimulationHooks hooks;
  hooks.before = untilStopped(p_, stopFlag);
  int64_t shown = 0;
  // The rate shown during the run is already taken over the planned n, so it climbs to its final
  // value: 20 exceeding tables after 500 of 1000 show 2%.
  hooks.after = [&](int64_t k, int64_t h, bool) {
    if (!pacer.due()) return;
    Label20->setText(numText(static_cast<long long>(k)));
    if (h != shown) {
      shown = h;
      Label19->setText(numText(static_cast<long long>(h)));
      Label14->setText(percent(h, n));
    }
  };
  const SimulationEnd end = simulate22(x->n(), x->a + x->b, x->a + x->c, x0, n, u, hooks);
  // Restored ahead of the stop test, so that a stopped run leaves the window ready for another.
  running_ = false;
  Command2->setEnabled(true);
  // After a stop the window may have been loaded afresh, and final figures would overwrite its
  // starting texts.
  if (end.stopped) return;
  Label20->setText(numText(static_cast<long long>(end.drawn)));
  Label19->setText(numText(static_cast<long long>(end.exceeding)));
  Label14->setText(percent(end.exceeding, n));
}

}  // namespace vok
