/*
 * Collects the settings for splitting the data of one item at a separator into two items, and
 * hands them to splitItem(). openSplitWindow() refuses when the program is busy or a range is
 * active; otherwise openForCurrentItem() remembers the item and its layout and fills the fields
 * with defaults. ok() checks that both are still the same, builds the request and closes the
 * window only after success. running_ is set while the split works and blocks a second start and a
 * cancel. The remaining methods speak the controls, with wording that differs between focus and
 * the describe key.
 */
#include "design/frmSPLIT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Twips.h"
#include "speech/Talk.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

void placeSplit(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

// Choices shared by the three boxes. A space is offered as a word, since a blank entry could be
// neither seen nor heard; the boxes also take free text.
const QStringList& separatorList() {
  static const QStringList l{QStringLiteral("ｽﾍﾟｰｽ"), QStringLiteral("/"), QStringLiteral(","), QStringLiteral("."),
                             QStringLiteral("_"),    QStringLiteral("\\"), QStringLiteral("]"), QStringLiteral(")"),
                             QStringLiteral("県"),   QStringLiteral("府")};
  return l;
}

const QString kDescription = QStringLiteral(
    "指定する分割文字によって現在の項目ﾃﾞｰﾀを二つに分け,後半部は新たに自動的に挿入される次項目に記述されます。"
    "たとえば分割文字をｽﾍﾟｰｽに指定して実行すると「山田　花子」といﾃﾞｰﾀは「山田」と「花子」というように分割記入されます。");
const QString kDescriptionEnd = QStringLiteral(
    "なお分割文字は半角全角をくべつしません。またﾃﾞ-ﾀに複数箇所の分割文字がある場合は一番左の分割文字があるところが分割点になります");
// Spoken counterpart of kDescriptionEnd, with its own wording; a change to the rule on the label
// has to be made here as well.
const QString kDescriptionSpokenEnd = QStringLiteral(
    "なお分割文字は半角全角をくべつしません。またﾃﾞ-ﾀに複数箇所の分割文字がある場合は一番左の分割文字が分割点になります。");

}  // namespace

frmSPLIT* frmSPLIT::instance(Program& p) {
  return windowOf<frmSPLIT>(p);
}

frmSPLIT::frmSPLIT(Program& p) : ItemShapeDialog(p) {
  setObjectName(QStringLiteral("frmSPLIT"));
  setWindowTitle(QStringLiteral("項目ﾃﾞｰﾀの分割"));
  setFont(gothicFont(false));
  Label1 = new QLabel(kDescription + kDescriptionEnd, this);
  Label1->setWordWrap(true);
  auto* sepLabel = new QLabel(QStringLiteral("分割文字"), this);
  sepLabel->setToolTip(QStringLiteral("任意の複数文字列でも可能です。リストからせんたくするかテキストを記入してください。"));
  Combo1 = new QComboBox(this);
  auto* or1 = new QLabel(QStringLiteral("又は"), this);
  Combo2 = new QComboBox(this);
  auto* or2 = new QLabel(QStringLiteral("又は"), this);
  Combo3 = new QComboBox(this);
  // Editable, so a separator may be any string and not just one from the list.
  for (QComboBox* c : {Combo1, Combo2, Combo3}) c->setEditable(true);
  Combo1->setToolTip(QStringLiteral("ﾄﾞﾛｯﾌﾟﾀﾞｳﾝﾘｽﾄから選択するか任意の文字列を記述してください"));
  Combo2->setToolTip(QStringLiteral("複数の分割文字を指定できます"));
  Label7 = new QLabel(QStringLiteral("ｽﾍﾟｰｽ指定の場合はいずれも削除されます.ｽﾍﾟｰｽを指定する場合はｽﾍﾟｰｽと表記してください"), this);
  Label7->setWordWrap(true);
  Frame1 = new QGroupBox(QStringLiteral("分割文字の処置"), this);
  Option1 = new QRadioButton(QStringLiteral("分割文字削除"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("前半項目ﾃﾞｰﾀ文字列の最後に含める"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("次挿入項目ﾃﾞｰﾀ文字列先頭に含める"), Frame1);
  Option1->setToolTip(QStringLiteral("abc/xyzはabcとｘｙｚに分割/はなくなります"));
  Option2->setToolTip(QStringLiteral("abc/xyzは　abc/　と　ｘｙｚ　に分割"));
  Option3->setToolTip(QStringLiteral("abc/xyzは　abc　と　/ｘｙｚ　に分割"));
  auto* name1 = new QLabel(QStringLiteral("現在項目名"), this);
  Text1 = new QLineEdit(this);
  Label8 = new QLabel(this);
  auto* bytes1 = new QLabel(QStringLiteral("ﾊﾞｲﾄ"), this);
  auto* name2 = new QLabel(QStringLiteral("挿入される次項目名"), this);
  Text2 = new QLineEdit(this);
  Label9 = new QLabel(this);
  auto* bytes2 = new QLabel(QStringLiteral("ﾊﾞｲﾄ"), this);
  Check1 = new QCheckBox(QStringLiteral("項目幅自動調整(最大ﾃﾞｰﾀ幅+4ﾊﾞｲﾄ)"), this);
  // Command1 and Command2 are placed and put into the Tab order below, so they have to exist by
  // then.
  makeButtons(QStringLiteral("中止"));
  placeSplit(Label1, 120, 120, 7200, 1080);
  placeSplit(sepLabel, 120, 1260, 1200, 300);
  placeSplit(Combo1, 120, 1560, 2000, 360);
  placeSplit(or1, 2200, 1560, 500, 300);
  placeSplit(Combo2, 2700, 1560, 2000, 360);
  placeSplit(or2, 4780, 1560, 500, 300);
  placeSplit(Combo3, 5280, 1560, 2000, 360);
  placeSplit(Label7, 120, 2000, 7200, 480);
  placeSplit(Frame1, 120, 2520, 7200, 1440);
  // The radio buttons are children of Frame1, so their positions count from its corner: 300 here
  // lies at 2520 + 300 = 2820 in the window.
  placeSplit(Option1, 120, 300, 6900, 340);
  placeSplit(Option2, 120, 660, 6900, 340);
  placeSplit(Option3, 120, 1020, 6900, 340);
  placeSplit(name1, 120, 4080, 2400, 300);
  placeSplit(Text1, 120, 4380, 4200, 360);
  placeSplit(Label8, 4440, 4380, 900, 300);
  placeSplit(bytes1, 5400, 4380, 600, 300);
  placeSplit(name2, 120, 4800, 2400, 300);
  placeSplit(Text2, 120, 5100, 4200, 360);
  placeSplit(Label9, 4440, 5100, 900, 300);
  placeSplit(bytes2, 5400, 5100, 600, 300);
  placeSplit(Check1, 120, 5580, 7200, 360);
  placeSplit(Command1, 120, 6060, 2400, 420);
  placeSplit(Command2, 2640, 6060, 2400, 420);
  resize(twipsToPx(7440), twipsToPx(6600));
  QWidget* order[] = {Combo1, Combo2, Combo3, Option1, Option2, Option3, Text1, Text2, Check1, Command1, Command2};
  // Links each control to the next, so the array alone sets the Tab order; the same array decides
  // which controls are watched.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  // clicked() is not emitted by setChecked() or toggle(), so presetting the box when the window
  // opens stays silent.
  connect(Check1, &QCheckBox::clicked, this, [this] { speakCheck(); });
  for (QWidget* w : order) watch(w);
}

frmSPLIT::~frmSPLIT() {
  forgetWindow(p_, this);
}

void frmSPLIT::openForCurrentItem() {
  const RecordStore& s = p_.store;
  // The item and the layout are noted together; ok() compares both, because the names below fit
  // only this item.
  item_ = s.curItem;
  noteLayout();
  const size_t k = static_cast<size_t>(item_);
  // Both names derive from the current one: an item called 氏名 is offered as 氏名(前半) and 氏名(後半).
  Text1->setText(s.layout.itemName[k] + QStringLiteral("(前半)"));
  Text2->setText(s.layout.itemName[k] + QStringLiteral("(後半)"));
  // The lists are rebuilt on each opening, so separators typed last time do not linger.
  Combo1->clear();
  Combo1->addItems(separatorList());
  Combo1->setEditText(QStringLiteral("ｽﾍﾟｰｽ"));
  for (QComboBox* c : {Combo2, Combo3}) {
    c->clear();
    // Only the second and third box offer "none"; the first always starts with a separator, the
    // space.
    c->addItem(QStringLiteral("なし"));
    c->addItems(separatorList());
    c->setEditText(QStringLiteral("なし"));
  }
  Option1->setChecked(true);
  Check1->setChecked(true);
  Label8->setText(numText(static_cast<long long>(s.layout.itemWidth[k])));
  // Both halves are shown with the present width of the item.
  Label9->setText(Label8->text());
  showLoaded(Combo1);
}

void frmSPLIT::ok() {
  // The second test stops a repeated OK from starting another split while splitItem() is still at
  // work.
  if (!loaded_ || running_) return;
  const RecordStore& s = p_.store;
  // Only the item the names were made for is split.
  if (s.curItem != item_ || !sameLayout() || s.rangeMode != 0) {
    beep();
    return;
  }
  // Stops at the first name that is refused, so the second is not checked until the first is
  // right.
  for (QLineEdit* t : {Text1, Text2})
    if (refuseComma(t->text(), t)) return;
  SplitRequest r;
  r.item = item_;
  r.firstName = Text1->text();
  r.secondName = Text2->text();
  r.sep1 = Combo1->currentText();
  r.sep2 = Combo2->currentText();
  r.sep3 = Combo3->currentText();
  // Option1 needs no test, as it is what remains. By the tooltips, abc/xyz becomes abc/ and xyz
  // with Option2, abc and /xyz with Option3, and abc and xyz otherwise.
  r.option = Option2->isChecked()   ? SplitOption::SeparatorToFirst
             : Option3->isChecked() ? SplitOption::SeparatorToSecond
                                    : SplitOption::DropSeparator;
  r.autoFit = Check1->isChecked();
  running_ = true;
  const SplitEnd end = splitItem(p_, r);
  running_ = false;
  if (end != SplitEnd::Done) return;  // refused or failed: the window stays
  // With no operation pending the window has done its work and closes.
  if (p_.opMode.isEmpty()) {
    unload();
  } else {
    // A pending operation keeps the window open for the new layout.
    count_ = p_.store.layout.itemCount;
  }
}

void frmSPLIT::cancel() {
  // A split that is under way cannot be called off from here, and the window must not be unloaded
  // beneath it.
  if (running_) return;
  unload();
}

void frmSPLIT::speakCheck() {
  if (p_.talkLevel == 0) return;
  // The state comes first and the caption after it, so the listener hears the result of the click
  // at once.
  talkMain(p_, (Check1->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + QStringLiteral("､") +
                   Check1->text() + kCheckBoxWord);
}

// Builds the words for a control, usually its current content followed by its role. repeat is true
// for the describe key and false when the focus arrives; some controls have different words for
// the two.
void frmSPLIT::speak(QWidget* w, bool repeat) {
  QString t;
  if (w == Combo1)
    t = Combo1->currentText() + (repeat ? QStringLiteral(" 第1分割文字指定ｺﾝﾎﾞﾎﾞｯｸｽ1") : QStringLiteral(" 分割文字指定ｺﾝﾎﾞﾎﾞｯｸｽ1"));
  else if (w == Combo2)
    t = Combo2->currentText() + (repeat ? QStringLiteral("　分割文字指定2ｺﾝﾎﾞﾎﾞｯｸｽ2") : QStringLiteral("　第2分割文字指定ｺﾝﾎﾞﾎﾞｯｸｽ2"));
  else if (w == Combo3)
    t = repeat ? QStringLiteral("第3分割文字指定　ｺﾝﾎﾞﾎﾞｯｸｽ3") : Combo3->currentText() + QStringLiteral("　第3分割文字指定ｺﾝﾎﾞﾎﾞｯｸｽ3");
  else if (w == Text1)
    t = Text1->text() + QStringLiteral("　現在項目名記入ﾃｷｽﾄﾎﾞｯｸｽ");
  else if (w == Text2)
    t = Text2->text() + QStringLiteral("　挿入されるつぎ項目名記入ﾃｷｽﾄﾎﾞｯｸｽ");
  else if (w == Option1)
    t = repeat ? QStringLiteral("分割文字削除 ｵﾌﾟｼｮﾝﾎﾞﾀﾝ") : QStringLiteral("分割文字削除　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  else if (w == Option2)
    t = QStringLiteral("前半項目ﾃﾞｰﾀ文字列の最後に含める ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  else if (w == Option3)
    t = QStringLiteral("次挿入項目ﾃﾞｰﾀ文字列先頭に含める　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  // The combo boxes, text boxes and radio buttons always yield some text, so an empty one means
  // the check box, a button or a control with no words here.
  if (!t.isEmpty()) {
    if (talkGuard(p_)) talkMain(p_, t);
  } else if (w == Check1) {
    talkS(p_, this, kCheckBoxWord);
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  }
}

void frmSPLIT::onFocus(QWidget* w) { speak(w, false); }
void frmSPLIT::onDescribeKey(QWidget* w) { speak(w, true); }

void frmSPLIT::onWindowDescribe() {
  // Speaks the whole explanation of the window, as the label beside the controls is not reached by
  // Tab.
  talkActive(p_, windowTitle() + QStringLiteral("。") + kDescription + kDescriptionSpokenEnd +
                     QStringLiteral("分割指定文字は最大3個指定できます。3個のｺﾝﾎﾞﾎﾞｯｸｽが用意されており、リストを選ぶか任意の文字列を指定してください。") +
                     QStringLiteral("フォーム上には分割文字の処置を指定するオプションボタン、分割された項目名を記入する2つのﾃｷｽﾄﾎﾞｯｸｽ等があります。"));
}

// Enter on the check box turns it over rather than running the split.
void frmSPLIT::onEnter(QWidget* w) {
  if (w != Check1) {
    ItemShapeDialog::onEnter(w);
    return;
  }
  // toggle() does not emit clicked(), so the new state has to be spoken here; it is heard once,
  // not twice.
  Check1->toggle();
  speakCheck();
}

void openSplitWindow(Program& p) {
  if (refuseWhenBusy(p)) return;
  // ok() tests the range mode again, since it is read from the store at that moment and not
  // remembered from the opening.
  if (p.store.rangeMode != 0) {
    beep();
    return;
  }
  frmSPLIT::instance(p)->openForCurrentItem();
}

}  // namespace vok
