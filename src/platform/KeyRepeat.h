#pragma once
// A key held down past the keyboard's repeat delay comes again and again.
// Where its press steps or types (the arrows, the page keys, BackSpace, a
// character in a text box) each repeat acts; where its press does one thing
// (opens a window, reads, answers, closes, toggles: Enter, Esc, the F keys,
// Ctrl and Alt chords, the describe keys, a letter on a grid) the key acts
// once, however long it is held.
#include <QKeyCombination>
#include <initializer_list>

class QKeyEvent;
class QWidget;

namespace vok {

// Shift, Ctrl, Alt and Meta: the modifiers that make a chord of a key.
inline constexpr Qt::KeyboardModifiers kChordMods{Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                  Qt::MetaModifier};

// Whether the key is itself one of those modifiers (or AltGr).
bool isModifierKey(int key);

// Held keys are told apart from keys struck again on every platform: under
// X the server is asked for its repeats as presses (X11Keyboard.h). Called
// once the application exists.
void watchHeldKeys();

// Whether the key event repeats a key held down: marked so by the platform,
// or a press that the server sent for a key still down.
bool isHeldRepeat(const QKeyEvent* e);

// Whether an auto-repeated press (or release) of this key acts again in the
// control the keys go to.
bool repeatActs(const QKeyEvent* e, const QWidget* control);

// Chords that step in this control (Ctrl+T through the items five at a
// time) and so repeat, though a chord with Ctrl acts once elsewhere.
void letRepeat(QWidget* control, std::initializer_list<QKeyCombination> chords);

}  // namespace vok
