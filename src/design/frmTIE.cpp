/*
 * Asks how a marked run of neighbouring items is to become one item and starts the join.
 * openJoinWindow() checks the marked range and passes its ends in ascending order to openFor(),
 * which stores them in first_ and last_ and fills the controls. ok() compares that run with the
 * present marking before it calls joinItems(). While the join runs, running_ turns cancel() from
 * closing the window into setting stopAsked_, which the join polls.
 */
#include "design/frmTIE.h"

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

namespace vok {
namespace {

void placeTie(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

}  // namespace

frmTIE* frmTIE::instance(Program& p) {
  return windowOf<frmTIE>(p);
}

frmTIE::frmTIE(Program& p) : ItemShapeDialog(p) {
  setObjectName(QStringLiteral("frmTIE"));
  setWindowTitle(QStringLiteral("項目を結合"));
  setFont(gothicFont(false));
  Combo1 = new QComboBox(this);
  Combo1->setEditable(true);
  Label1 = new QLabel(QStringLiteral("項目名"), this);
  Frame1 = new QGroupBox(QStringLiteral("各項目ﾃﾞｰﾀ表記"), this);
  Option1 = new QRadioButton(QStringLiteral("現ｲﾒｰｼﾞのまま"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("半角ｽﾍﾟｰｽを入れて連ねる"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("そのままｽﾍﾟｰｽなど入れないで連ねる"), Frame1);
  makeButtons(QStringLiteral("CAN"));
  Text1 = new QLineEdit(this);
  Label2 = new QLabel(QStringLiteral("↓↓↓↓↓"), this);
  placeTie(Label1, 120, 120, 1200, 300);
  placeTie(Combo1, 120, 420, 4800, 360);
  placeTie(Label2, 120, 840, 4800, 300);
  placeTie(Text1, 120, 1140, 4800, 360);
  placeTie(Frame1, 120, 1620, 4800, 1560);
  // The option buttons are children of Frame1, so their offsets count from the frame: Option1 at
  // 300 stands 1620 + 300 = 1920 twips down the window.
  placeTie(Option1, 120, 300, 4500, 360);
  placeTie(Option2, 120, 660, 4500, 360);
  placeTie(Option3, 120, 1020, 4500, 360);
  placeTie(Command1, 120, 3300, 2280, 420);
  placeTie(Command2, 2640, 3300, 2280, 420);
  resize(twipsToPx(5160), twipsToPx(3900));
  setTabOrder(Combo1, Option1);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Option3);
  setTabOrder(Option3, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Text1);
  for (QWidget* w : std::initializer_list<QWidget*>{Combo1, Option1, Option2, Option3, Command1, Command2, Text1})
    watch(w);
}

frmTIE::~frmTIE() {
  forgetWindow(p_, this);
}

void frmTIE::openFor(int f, int l) {
  const ItemLayout& L = p_.store.layout;
  first_ = f;
  last_ = l;
  noteLayout();
  const QString joined = joinedName(L, f, l);
  Combo1->clear();
  // For a run 2..4 the list holds three item names and then the joined one. The first item's name
  // is preset; the joined name applies only if the user picks or types it.
  for (int i = f; i <= l; ++i) Combo1->addItem(L.itemName[static_cast<size_t>(i)]);
  Combo1->addItem(joined);
  Combo1->setEditText(L.itemName[static_cast<size_t>(f)]);
  Text1->setText(joined);
  Option1->setChecked(true);
  stopAsked_ = false;
  showLoaded(Combo1);
}

// The run must still be the one marked when the window opened, in the same
// file and layout: otherwise another item would get these names.
bool frmTIE::stillTheRun() const {
  const RecordStore& s = p_.store;
  // The range can be marked in either direction: ends 5 and 3 give a = 3 and b = 5, matching a
  // window opened for 3..5.
  const int a = std::min(s.rangeFirstItem, s.rangeLastItem), b = std::max(s.rangeFirstItem, s.rangeLastItem);
  return s.rangeMode == 3 && a == first_ && b == last_ && sameLayout() && first_ < last_;
}

void frmTIE::ok() {
  // Events are handled while joinItems() works, so OK could arrive a second time; running_ keeps a
  // second join from starting inside the first.
  if (!loaded_ || running_) return;
  if (!stillTheRun()) {
    beep();
    return;
  }
  const QString name = Combo1->currentText();
  if (refuseComma(name, Combo1)) return;
  const JoinOption option = Option2->isChecked()   ? JoinOption::WithBlank
                            : Option3->isChecked() ? JoinOption::Tight
                                                   : JoinOption::AsTheyStand;
  Command1->setEnabled(false);
  running_ = true;
  stopAsked_ = false;
  // The lambda reads the member at each call, so a cancel() arriving in mid-join is seen.
  // Resetting stopAsked_ beforehand keeps an earlier cancel from ending this join.
  const JoinEnd end = joinItems(p_, first_, last_, name, option, [this] { return stopAsked_; });
  running_ = false;
  // Any other result keeps the window and its entries, and OK is enabled again for another try.
  if (end == JoinEnd::Done || end == JoinEnd::Stopped) {
    unload();
    return;
  }
  Command1->setEnabled(true);
}

void frmTIE::cancel() {
  // During the copy the cancel abandons the join; the loop then ends it.
  if (running_) {
    stopAsked_ = true;
    return;
  }
  unload();
}

void frmTIE::speak(QWidget* w) {
  QString t;
  if (w == Combo1) t = Combo1->currentText() + QStringLiteral(" 項目名ｺﾝﾎﾞﾎﾞｯｸｽ");
  else if (w == Option1) t = QStringLiteral("現イメージのまま　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  else if (w == Option2) t = QStringLiteral("半角スペースを入れて連ねる　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  else if (w == Option3) t = QStringLiteral("そのままｽﾍﾟｰｽなど入れないで連ねる　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ");
  // An empty t means none of the four controls matched; push buttons then get the common button
  // wording and other widgets stay silent.
  if (!t.isEmpty()) {
    if (talkGuard(p_)) talkMain(p_, t);
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  }
}

void frmTIE::onFocus(QWidget* w) { speak(w); }
void frmTIE::onDescribeKey(QWidget* w) { speak(w); }

void frmTIE::onWindowDescribe() {
  talkActive(p_, windowTitle() + QStringLiteral("。") +
                     QStringLiteral("指定した連続する行範囲の項目をまとめてひとつの項目にします。") +
                     QStringLiteral("それぞれの項目にあるデータはつながります。オプションボタンでデータ間のスペースをカットしたり、半角スペースのみを挿入して連続させたりすることができます。") +
                     QStringLiteral("また結合された新項目名は　項目名1+項目名2+項目名3というような名前になりますがコンボボックスで好きな項目名を指定できます。"));
}

void openJoinWindow(Program& p) {
  if (refuseWhenBusy(p)) return;
  const RecordStore& s = p.store;
  if (s.rangeMode != 3) {
    beep();
    p.msgOK(QStringLiteral("alt+左右矢印で項目範囲を指定して本メニューを選択してください"), QStringLiteral("項目範囲必要"));
    return;
  }
  // Equal ends mean a single item, which has no neighbour to be joined with.
  if (s.rangeFirstItem == s.rangeLastItem) {
    beep();
    p.msgOK(QStringLiteral("複数の項目範囲を指定して本メニューを選択してください"), QStringLiteral("複数項目範囲必要"));
    return;
  }
  frmTIE::instance(p)->openFor(std::min(s.rangeFirstItem, s.rangeLastItem), std::max(s.rangeFirstItem, s.rangeLastItem));
}

}  // namespace vok
