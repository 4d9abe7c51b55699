/*
 * Shows the items of a layout, one per row, and speaks the row the user moves to. openList() fills
 * the window from the request or from the open document, and p_.dlgCode tells apply() whether a
 * caller waits for a number. For such a caller the chosen row is written into the target box and
 * the list closes; for a viewer the focus goes back to the main window's input box and the list
 * stays. apply() and closeList() both close through unload(), which also ends a modal exec().
 */
#include "design/frmItemList.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "design/ItemList.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kMoveHint = QStringLiteral("ﾔｼﾞﾙｼｷ-ﾃﾞ ｺｳﾓｸﾘｽﾄｦ ｲﾄﾞｳｽﾙﾄ ｺｳﾓｸﾒｲ､ﾊｲﾁ､ｺｳﾓｸﾊﾊﾞ､ｶﾞ､ﾖﾐｱｹﾞﾗﾚﾏｽ");

// The two multi-line editors share no text interface in Qt, so each type is tried in turn. Any
// other widget, or null, reads as an empty string.
QString boxText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
  return QString();
}

void setBoxText(QWidget* w, const QString& t) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(t);
  else if (auto* e = qobject_cast<QTextEdit*>(w)) e->setPlainText(t);
}

void placeItemList(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

}  // namespace

frmItemList* frmItemList::instance(Program& p) {
  return windowOf<frmItemList>(p);
}

frmItemList::frmItemList(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmItemList"));
  setWindowTitle(QStringLiteral("項目一覧"));
  setFont(gothicFont(false));
  Label1 = new QLabel(QStringLiteral("項目数"), this);
  Label3 = new QLabel(this);
  Label2 = new QLabel(this);
  Label4 = new QLabel(this);
  List1 = new QListWidget(this);
  Command2 = new QPushButton(QStringLiteral("適用・閉じる"), this);
  Command1 = new QPushButton(QStringLiteral("閉じる(esc)"), this);
  placeItemList(Label2, 120, 120, 6600, 300);
  placeItemList(Label4, 120, 480, 6600, 300);
  placeItemList(Label1, 120, 840, 900, 300);
  placeItemList(Label3, 1080, 840, 1200, 300);
  placeItemList(List1, 120, 1200, 6600, 4200);
  placeItemList(Command2, 120, 5520, 2400, 420);
  placeItemList(Command1, 2640, 5520, 2400, 420);
  resize(twipsToPx(6840), twipsToPx(6120));
  // Keeps QDialog from pressing a button of its own accord on Enter; onKeyPress() handles that
  // key.
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  setTabOrder(List1, Command2);
  setTabOrder(Command2, Command1);
  connect(Command2, &QPushButton::clicked, this, [this] { apply(); });
  connect(Command1, &QPushButton::clicked, this, [this] { closeList(); });
  connect(List1, &QListWidget::currentRowChanged, this, [this] { lineChosen(); });
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] {
    // apply() does not look at the button's state itself, so a double click has to respect it
    // here.
    if (Command2->isEnabled()) apply();
  });
  for (QWidget* w : std::initializer_list<QWidget*>{List1, Command2, Command1}) watch(w);
}

frmItemList::~frmItemList() {
  forgetWindow(p_, this);
}

void frmItemList::openList(const ItemListRequest& r) {
  // A list that is still loaded is closed first, so the old request's modal loop is told to end
  // before its target is replaced.
  unload();
  const ItemLayout& L = r.layout ? *r.layout : p_.store.layout;
  // On this platform a path carries no drive.
  Label2->setText(r.layout ? r.path : p_.store.dataPath);
  Label3->setText(numText(static_cast<long long>(L.itemCount)));
  Label4->setText(L.memo);
  // lineChosen() would otherwise speak rows while the list is being cleared and filled.
  filling_ = true;
  List1->clear();
  // Counts from item 0 to itemCount inclusive, with kMaxItems as the upper limit, so an itemCount
  // of 5 gives six rows. The row index is the item number, which apply() relies on.
  for (int i = 0; i <= L.itemCount && i < kMaxItems; ++i) {
    const size_t k = static_cast<size_t>(i);
    List1->addItem(itemListLine(i, L.itemName[k], L.itemWidth[k], L.itemLR[k]));
  }
  // Nothing chosen at first, also when the list gets the focus.
  List1->setCurrentIndex(QModelIndex());
  filling_ = false;
  // Zero means the request brings no code, and the value already in dlgCode stays in force.
  if (r.callerCode != 0) p_.dlgCode = r.callerCode;
  target_ = r.target;
  Command1->setEnabled(true);
  Command2->setEnabled(r.applyEnabled);
  // Must come before exec(), which does not return until the list closes: unload() would ignore
  // the closing while loaded_ is false.
  loaded_ = true;
  List1->setFocus();
  if (r.modal) {
    setModal(true);
    exec();
  } else {
    setModal(false);
    show();
    bringForward(this);
  }
}

void frmItemList::unload() {
  if (!loaded_) return;
  // Cleared before done(), so a call that comes back here while the dialog closes finds nothing
  // left to do.
  loaded_ = false;
  speaking_->reset();
  done(0);
}

void frmItemList::apply() {
  const int code = p_.dlgCode;
  if (!isItemListCaller(code)) {
    // A viewer: the list stays, the typing goes on.
    p_.mainWindow->focusInputBox();
    return;
  }
  const int item = List1->currentRow();
  // With no row chosen the list stays open and dlgCode is kept, so the user can choose and apply
  // again.
  if (item < 0) {
    beep();
    return;
  }
  p_.dlgCode = 0;
  // target_ is a QPointer, so it reads null if the asking window's box has been destroyed while
  // the list was open.
  QWidget* box = target_;
  // The new text is made from the caller's code, the text now in the box and the item number.
  // Without a box only code 84 writes anywhere, to the main window's item number text; other codes
  // just close the list.
  if (box) setBoxText(box, itemListApplied(code, boxText(box), item));
  else if (code == 84)
    p_.mainWindow->setItemNumberText(itemListApplied(code, p_.mainWindow->itemNumberText(), item));
  unload();
}

void frmItemList::closeList() {
  // Dropping the code keeps a later apply() from taking this request for one that is still
  // waiting.
  p_.dlgCode = 0;
  unload();
}

void frmItemList::reject() { closeList(); }

void frmItemList::lineChosen() {
  if (filling_ || !List1->currentItem()) return;
  // workText is set even when speech is held back by talkGuard(), so it always follows the row
  // last chosen.
  p_.workText = List1->currentItem()->text().trimmed();
  if (!talkGuard(p_)) return;
  talkMain(p_, p_.workText + QStringLiteral(" ､項目ﾘｽﾄﾎﾞｯｸｽ"));
}

QString frmItemList::summaryText() const {
  return Label2->text() + QStringLiteral(".") + Label4->text() + QStringLiteral("ｺｳﾓｸ数") + Label3->text() +
         QStringLiteral("､ｺｳﾓｸｽｳｲﾁﾗﾝ｡") + kMoveHint + QStringLiteral("。､ｺｳﾓｸﾘｽﾄﾎﾞｯｸｽ");
}

// The list's text is the long introduction with path, memo and count, spoken on entering; single
// rows are spoken by lineChosen().
void frmItemList::onFocus(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
    return;
  }
  if (w != List1) return;
  p_.workText = QStringLiteral("､ｺｳﾓｸﾘｽﾄﾎﾞｯｸｽ。ｺｳﾓｸｲﾁﾗﾝﾌｫｰﾑがﾋｮｳｼﾞｻﾚﾏｼﾀ｡") + Label2->text() + QStringLiteral("､") +
                Label4->text() + QStringLiteral("ｺｳﾓｸ数") + Label3->text() + QStringLiteral("､ｺｳﾓｸｽｳｲﾁﾗﾝ｡") + kMoveHint +
                QStringLiteral(".CRﾃﾞ,ｼﾃｲ､escﾃﾞｸﾛ-ｽﾞﾃﾞｽ");
  if (talkGuard(p_)) talkMain(p_, p_.workText);
}

void frmItemList::onDescribeKey(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmItemList::onWindowDescribe() { talkActive(p_, windowTitle()); }

bool frmItemList::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (w == List1 && isDescribeKey(e)) {
    p_.workText = summaryText();
    if (talkGuard(p_)) talkMain(p_, p_.workText);
    return true;
  }
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Enter and Esc count only without Shift, Ctrl or Alt; other combinations are passed on.
  if (m != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->isEnabled()) b->click();
    } else if (Command2->isEnabled()) {
      apply();
    }
    // Enter is consumed even when the button is disabled, so in a read-only list it simply does
    // nothing.
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    closeList();
    return true;
  }
  return false;
}

void frmItemList::onKeyRelease(QWidget* w, QKeyEvent* e) {
  // The base class's release handling is left out for List1, whose row changes are already spoken
  // by lineChosen().
  if (w != List1) SpeakingDialog::onKeyRelease(w, e);
}

}  // namespace vok
