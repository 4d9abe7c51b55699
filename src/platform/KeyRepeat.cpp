#include "platform/KeyRepeat.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include "platform/X11Keyboard.h"

namespace vok {

namespace {

const char* const kRepeating = "vokRepeatingChords";

// A control that takes typed characters.
bool typesText(const QWidget* w) {
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
  if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
  return false;
}

// A text of several lines, where Enter types a line break.
bool typesLines(const QWidget* w) {
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  return false;
}

bool steps(const QWidget* w, const QKeyEvent* e) {
  if (!w) return false;
  const QVariant v = w->property(kRepeating);
  if (!v.isValid()) return false;
  const int chord = e->key() | static_cast<int>(e->modifiers() & kChordMods);
  return v.value<QList<int>>().contains(chord);
}

}  // namespace

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
      return true;
    default:
      return false;
  }
}

void watchHeldKeys() { watchX11KeyRepeats(); }

bool isHeldRepeat(const QKeyEvent* e) {
  if (e->isAutoRepeat()) return true;
  return e->type() != QEvent::KeyRelease && e->nativeScanCode() != 0 && isX11Repeat(e->nativeScanCode(), e->timestamp());
}

bool repeatActs(const QKeyEvent* e, const QWidget* control) {
  const Qt::KeyboardModifiers mods = e->modifiers() & kChordMods;
  // Shift, Ctrl and Alt held for the key they go with keep their own rules.
  if (isModifierKey(e->key())) return true;
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    case Qt::Key_Backspace:
      return !(mods & Qt::AltModifier);
    case Qt::Key_Delete:
      // With Ctrl (and Shift) it deletes a row of a grid, as Insert adds one.
      return mods == Qt::NoModifier;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // With Shift or Ctrl they read (Shift+PageDown describes the control).
      return !(mods & (Qt::ShiftModifier | Qt::ControlModifier));
    default:
      break;
  }
  if (steps(control, e)) return true;
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return typesLines(control);
  // Shift+Space is a command (the width), not a blank.
  if (e->key() == Qt::Key_Space) return mods == Qt::NoModifier && typesText(control);
  // A character types only into a text box; on a grid, a list or a button
  // it is a command (a mark, a reading).
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint() && typesText(control);
}

void letRepeat(QWidget* control, std::initializer_list<QKeyCombination> chords) {
  QList<int> list;
  for (const QKeyCombination c : chords) list << c.toCombined();
  control->setProperty(kRepeating, QVariant::fromValue(list));
}

}  // namespace vok
