/*
 * Joins a dialog to its SpeakingWindow helper: the constructor fills the helper's callbacks with
 * calls to the virtual steps, so a subclass speaks by overriding them.
 */
#include "speech/SpeakingDialog.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vok {

QFont gothicFont(bool proportional) {
  QFont f;
  f.setFamilies(proportional ? QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}
                             : QStringList{QStringLiteral("IPAGothic")});
  f.setPointSize(9);
  return f;
}

SpeakingDialog::SpeakingDialog(Program& p) : QDialog(nullptr), p_(p), speaking_(new SpeakingWindow(p, this)) {
  // Closing only hides the box, so its fields can still be read afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);
  speaking_->describeWindow = [this] { onWindowDescribe(); };
  speaking_->focused = [this](QWidget* w) { onFocus(w); };
  speaking_->firstActivation = [this] { onActivated(); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return onKeyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) { onKeyRelease(w, e); };
}

void SpeakingDialog::onKeyRelease(QWidget* w, QKeyEvent* e) {
  // An override that does not call this loses the describe keys on buttons.
  if (qobject_cast<QPushButton*>(w) && isDescribeKey(e)) onDescribeKey(w);
}

}  // namespace vok
