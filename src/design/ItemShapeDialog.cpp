/*
 * Carries the opening, closing and key handling shared by windows that reshape items. A derived
 * window makes its buttons, notes the file it is opened for, and calls showLoaded(); its ok() and
 * cancel() are then reached from the buttons, from Enter and Esc, and from the close box.
 */
#include "design/ItemShapeDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"

namespace vok {

ItemShapeDialog::ItemShapeDialog(Program& p) : SpeakingDialog(p) {}

void ItemShapeDialog::makeButtons(const QString& cancelCaption) {
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command2 = new QPushButton(cancelCaption, this);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { ok(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
}

void ItemShapeDialog::noteLayout() {
  count_ = p_.store.layout.itemCount;
  path_ = p_.store.dataPath;
}

// Only the path and the item count are compared, so changed names or widths go unnoticed.
bool ItemShapeDialog::sameLayout() const {
  return p_.store.layout.itemCount == count_ && p_.store.dataPath == path_;
}

void ItemShapeDialog::showLoaded(QWidget* first) {
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  loaded_ = true;
  setModal(false);
  show();
  bringForward(this);
  first->setFocus(Qt::OtherFocusReason);
}

void ItemShapeDialog::unload() {
  // Keeps a second close from redrawing the main window again.
  if (!loaded_) return;
  loaded_ = false;
  speaking_->reset();
  hide();
  p_.refreshALL(0);
}

// An empty name passes; the caller must stop when this returns true.
bool ItemShapeDialog::refuseComma(const QString& name, QWidget* box) {
  if (!name.contains(u',') && !name.contains(u'，')) return false;
  p_.msgOK(QStringLiteral("文中に｢,｣があってはいけません"), windowTitle());
  box->setFocus();
  return true;
}

void ItemShapeDialog::onEnter(QWidget* w) {
  if (w == Command2) cancel();
  else if (Command1->isEnabled()) ok();
}

bool ItemShapeDialog::onKeyPress(QWidget* w, QKeyEvent* e) {
  // A button's describe keys are taken on release.
  if (isDescribeKey(e) && !qobject_cast<QPushButton*>(w)) {
    onDescribeKey(w);
    return true;
  }
  // The keypad modifier is not in this mask, so Enter on the number pad works too.
  if ((e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    onEnter(w);
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    cancel();
    return true;
  }
  return false;
}

void ItemShapeDialog::reject() { cancel(); }

}  // namespace vok
