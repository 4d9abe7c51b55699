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

bool isDescribeKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  return (e->key() == Qt::Key_PageDown && m == Qt::ShiftModifier) ||
         (e->key() == Qt::Key_S && m == (Qt::ShiftModifier | Qt::ControlModifier));
}

SpeakingDialog::SpeakingDialog(Program& p) : QDialog(nullptr), p_(p) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  installEventFilter(this);
}

void SpeakingDialog::watch(QWidget* w) { w->installEventFilter(this); }

void SpeakingDialog::onKeyRelease(QWidget* w, QKeyEvent* e) {
  if (qobject_cast<QPushButton*>(w) && isDescribeKey(e)) onDescribeKey(w);
}

bool SpeakingDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    const bool r = QDialog::event(e);
    onActivated();
    if (pendingFocus_ && pendingFocus_ == focusWidget()) onFocus(pendingFocus_);
    pendingFocus_ = nullptr;
    return r;
  }
  return QDialog::event(e);
}

bool SpeakingDialog::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return false;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
      if (k->key() == Qt::Key_A && m == (Qt::ShiftModifier | Qt::ControlModifier)) {
        onWindowDescribe();
        return true;
      }
      if (cellKeys_ && m == Qt::AltModifier && (k->key() == Qt::Key_N || k->key() == Qt::Key_M)) {
        if (k->key() == Qt::Key_N) {
          if (p_.ui.talkCell) p_.ui.talkCell();
        } else if (p_.ui.talkLine) {
          p_.ui.talkLine();
        }
        return true;
      }
      return onKeyPress(w, k);
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (!k->isAutoRepeat()) onKeyRelease(w, k);
      return false;
    }
    case QEvent::FocusIn:
      // A control's focus is announced once when it gets it, not again
      // when the window comes back, and only after the window's opening.
      if (w == this || w == lastFocus_) return false;
      lastFocus_ = w;
      if (!activated_)
        pendingFocus_ = w;
      else
        onFocus(w);
      return false;
    default:
      return false;
  }
}

}  // namespace vok
