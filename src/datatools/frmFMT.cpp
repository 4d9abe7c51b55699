/*
 * Lets the user enter a format pattern, see it applied to a sample and rewrite data with it
 * through reformatRange. Text1 holds the pattern, Text2 the sample and the radio buttons the type;
 * computeExample joins the three and leaves the result, or kInvalid, in Label3, which execute
 * reads before it starts. A changed pattern or sample recomputes the example, a clicked type
 * refills the list in Combo1, and a pick from that list goes into Text1. Closing only hides the
 * widget, and open sets its fields anew.
 */
#include "datatools/frmFMT.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "datatools/ReformatRange.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "speech/TypingSpeech.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kFmtCaption = QStringLiteral("データフォーマットの取得");
const QString kFmtDescription =
    QStringLiteral("指定範囲のﾃﾞｰﾀを　###.##、00.00　等の書式に従って書き換えます｡書式を入力して下さい。"
                   "なお書式の決まりは｢ヘルプ｣で説明しています。"
                   "ﾃｷｽﾄはｵﾌﾟｼｮﾝﾎﾞﾀﾝで指定する書式と考えてformat処理されます｡");
const QString kAskPattern = QStringLiteral("ﾌｫｰﾏｯﾄ文字列を入れてください。");
const QString kListText = QStringLiteral("書式例一覧");
const QString kHelpFile = QStringLiteral("formatヘルプ.txt");

}  // namespace

frmFMT* frmFMT::instance(Program& p) {
  return windowOf<frmFMT>(p);
}

frmFMT::frmFMT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmFMT"));
  setWindowTitle(kFmtCaption);
  Label1 = new QLabel(kFmtDescription, this);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(10, 10, 460, 70);
  Label2 = new QLabel(QStringLiteral("書式入力"), this);
  Label2->setGeometry(10, 90, 80, 22);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(90, 88, 260, 24);
  Label2->setBuddy(Text1);
  // open replaces this text with the current item before it shows the window.
  Text2 = new QLineEdit(QStringLiteral("0.56+2.5+12.3655"), this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setGeometry(90, 120, 260, 24);
  Label4 = new QLabel(QStringLiteral("実行例"), this);
  Label4->setGeometry(10, 152, 80, 22);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setFrameShape(QFrame::Panel);
  Label3->setGeometry(90, 150, 260, 24);
  Option1 = new QRadioButton(QStringLiteral("数値型書式"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option1->setGeometry(10, 184, 110, 22);
  Option2 = new QRadioButton(QStringLiteral("文字型書式"), this);
  Option2->setObjectName(QStringLiteral("Option2"));
  Option2->setGeometry(125, 184, 110, 22);
  Option3 = new QRadioButton(QStringLiteral("日付型書式"), this);
  Option3->setObjectName(QStringLiteral("Option3"));
  Option3->setGeometry(240, 184, 110, 22);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setPlaceholderText(kListText);
  Combo1->setGeometry(90, 214, 260, 24);
  Command4 = new QPushButton(QStringLiteral("参照"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setGeometry(360, 214, 110, 26);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(360, 88, 110, 30);
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(360, 122, 110, 30);
  Command3 = new QPushButton(QStringLiteral("ヘルプ"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setGeometry(360, 156, 110, 30);
  resize(480, 250);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(Label4)})
    w->setFocusPolicy(Qt::NoFocus);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Option1);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Option3);
  setTabOrder(Option3, Combo1);
  setTabOrder(Combo1, Command4);
  setTabOrder(Command4, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);

  // textChanged also fires for setText and clear, so writes from code that must stay silent need
  // loading_, a signal blocker or SpeechOff.
  connect(Text1, &QLineEdit::textChanged, this, [this] { patternChanged(); });
  // A new sample is read for the chosen type, as a new pattern is; only a
  // new pattern speaks its failure.
  connect(Text2, &QLineEdit::textChanged, this, [this] { computeExample(); });
  // setChecked does not emit clicked, which is why open calls fillExamples itself after choosing
  // Option1.
  for (QRadioButton* o : {Option1, Option2, Option3})
    connect(o, &QRadioButton::clicked, this, [this] { fillExamples(); });
  // activated fires only for the user's choice, so the clearing and index change in fillExamples
  // never reach exampleChosen.
  connect(Combo1, &QComboBox::activated, this, [this](int i) { exampleChosen(i); });
  connect(Command1, &QPushButton::clicked, this, [this] { execute(); });
  connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
  connect(Command3, &QPushButton::clicked, this, [this] { showHelp(); });
  connect(Command4, &QPushButton::clicked, this, [this] {
    Combo1->setVisible(true);
    Combo1->setFocus(Qt::OtherFocusReason);  // the list is heard where it is
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkActive(p_, windowTitle() + p_.talkKuten + Label1->text() +
                       QStringLiteral("。なお、ctrl+pageDownで指定ﾌｫｰﾏｯﾄの例を読みます"));
  };
  speaking_->focused = [this](QWidget* w) { speakControl(w); };
  // The pattern box describes itself on its key release (the caret speech).
  speaking_->describeControl = [this](QWidget* w) {
    if (w != Text1) speakControl(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { keyRelease(w, e); };
  speaking_->watchAll();
}

frmFMT::~frmFMT() {
  forgetWindow(p_, this);
}

// Starts over at each call: empty pattern, number type, hidden list and the current item as
// sample. The type must be set before fillExamples and computeExample, since both ask kind().
void frmFMT::open() {
  loaded_ = true;
  {
    // The load step's own writes neither speak nor compute.
    loading_ = true;
    Text1->clear();
    loading_ = false;
  }
  Option1->setChecked(true);
  Combo1->setVisible(false);
  fillExamples();
  {
    // The blocker keeps the new sample from computing the example here; the call below does it
    // once, with all the fields set.
    const QSignalBlocker quiet(Text2);
    Text2->setText(getItemC(p_, p_.store.curItem).trimmed());
  }
  computeExample();
  show();
  bringForward(this);
  Text1->setFocus(Qt::OtherFocusReason);
}

// The test of loaded_ keeps a second call from refreshing the main display again.
void frmFMT::unload() {
  if (!loaded_) return;
  loaded_ = false;
  hide();
  speaking_->reset();
  p_.refreshALL(1);
}

// Number is the answer whenever neither of the other two buttons is checked.
FormatKind frmFMT::kind() const {
  if (Option2->isChecked()) return FormatKind::Text;
  if (Option3->isChecked()) return FormatKind::Date;
  return FormatKind::Number;
}

void frmFMT::fillExamples() {
  Combo1->clear();
  Combo1->addItems(examplePatterns(kind()));
  Combo1->setCurrentIndex(-1);  // shows "書式例一覧"
}

// Writes Label3 on every path and returns false exactly when it wrote kInvalid. It may run at any
// time, as it changes nothing but the label.
bool frmFMT::computeExample() {
  Label3->clear();
  const QString sample = Text2->text().trimmed();
  const QString pattern = Text1->text();
  std::optional<QString> out;
  switch (kind()) {
    // A sample of 0.56+2.5+12.3655 is formatted as 0.56.
    case FormatKind::Number:
      // The sample's leading number, 0 when it has none: the example shows
      // the pattern at work whatever the sample holds.
      out = formatNumber(Val(sample), pattern);
      break;
    case FormatKind::Text:
      out = formatText(sample, pattern);
      break;
    case FormatKind::Date:
      // A sample that is no readable date leaves out empty, so the label shows kInvalid even for a
      // good pattern.
      if (const std::optional<DateTimeValue> d = readDate(sample)) out = formatDate(*d, pattern);
      break;
  }
  Label3->setText(out ? *out : kInvalid);
  return out.has_value();
}

// Runs at each change of the pattern, by typing or from code. The prompt is spoken first, then a
// failure if there is one.
void frmFMT::patternChanged() {
  if (loading_) return;
  talkS(p_.talkKuten + kAskPattern + kTextBoxWord);
  if (computeExample()) return;
  // The second function computes the example again and is true only while the pattern still fails,
  // so it reflects the text at the time it is called, not at the time of this change.
  speaking_->sayResult([this] { talkS(p_.talkKuten + QStringLiteral("フォーマット文字列が不適当です！！")); },
                       [this] { return !computeExample(); });
}

void frmFMT::exampleChosen(int index) {
  if (index < 0) return;
  const QString pattern = Combo1->itemText(index);
  {
    // setText runs patternChanged at once, whose prompt would otherwise be spoken before the
    // pattern. The block ends the silence before talkS below.
    SpeechOff quiet(p_);
    Text1->setText(pattern);
  }
  talkS(pattern);
}

// Refuses a pattern that fails, either in the label or for the chosen type. An empty pattern skips
// the second test and may go on to reformatRange.
void frmFMT::execute() {
  const QString pattern = Text1->text();
  // An example computed for another type than the one now chosen may look
  // valid: the pattern is checked for the type the rewrite uses.
  if (Label3->text().trimmed() == kInvalid || (!pattern.isEmpty() && !isValidPattern(kind(), pattern))) {
    beep();
    // Clearing a pattern runs patternChanged, so the prompt is heard again and the label is
    // computed for the empty pattern.
    Text1->clear();
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const ReformatResult r = reformatRange(p_, kind(), pattern);
  if (!r.ran) return;  // an empty pattern only committed the record; refusals were told
  // Reached only after a rewrite; in the other cases the window stays open with its pattern.
  // unload brings its own refreshALL(1), and the refresh with 0 follows it.
  unload();
  p_.refreshALL(0);
}

// The two parts are joined without a separator, so appDir has to end with one.
void frmFMT::showHelp() {
  if (!showTextFile(p_, p_.appDir + kHelpFile, kHelpFile)) beep();
}

// The vok:: is needed: inside the class the bare name finds this member, not the function it
// passes the work to.
void frmFMT::talkS(const QString& kind) {
  TalkSOptions o;
  o.trimTextBox = true;
  vok::talkS(p_, this, kind, o);
}

void frmFMT::speakControl(QWidget* w) {
  if (w == Text1) {
    talkS(p_.talkKuten + kAskPattern + kTextBoxWord);
  } else if (w == Text2) {
    talkS(kTextBoxWord);
  } else if (w == Combo1) {
    talkS(QStringLiteral("書式コンボボックス"));
  } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
    talkS((o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p_.talkTouten + o->text() +
          QStringLiteral("ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(kButtonWord);
  }
}

// Escape presses 中止 from any control. Enter is taken only on a button; elsewhere false is returned
// and the key is left to the control.
bool frmFMT::keyPress(QWidget* w, QKeyEvent* e) {
  const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (e->key() == Qt::Key_Escape && plain) {
    Command2->click();
    return true;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      b->click();
      return true;
    }
  }
  return false;
}

// Ctrl+Insert is looked at for every control, the rest only for the pattern box.
void frmFMT::keyRelease(QWidget* w, QKeyEvent* e) {
  const int key = vbKeyCode(e);
  const int shift = vbShift(e);
  // Read at the release, since the copy itself is made when the key goes down.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  if (w != Text1) return;
  talkCursor(p_, Text1, key, shift,
             QStringLiteral("ﾌｫｰﾏｯﾄ記述") + kTextBoxWord +
                 QStringLiteral("　ﾌｫｰﾏｯﾄ文字列を入れてください、なお、ctrl+pagedownでﾌｫｰﾏｯﾄに従った例を読みます"));
  // Ctrl+PageDown reads out the label as last computed, so after a failed pattern it speaks
  // kInvalid.
  if (key == 34 && shift == 2)
    talkS(Label3->text() + p_.talkKuten + QStringLiteral("ﾌｫｰﾏｯﾄに従った原稿を読みました。"));
}

// The event comes on both gaining and losing activation; isActiveWindow picks the gain. On return
// from the help text, for example, the list is filled again with nothing selected, while the
// pattern in Text1 stays. Without the popup test the list could be emptied while the user is
// choosing from it.
void frmFMT::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Every activation lists the examples anew (a list's own popup is no
  // activation of the window).
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && !QApplication::activePopupWidget())
    fillExamples();
}

// Ignoring the event leaves hiding to unload, which also resets the speech and refreshes the main
// display.
void frmFMT::closeEvent(QCloseEvent* e) {
  e->ignore();
  unload();
}

}  // namespace vok
