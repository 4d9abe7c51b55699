#pragma once
// The plain system input box: a question, a one-line text field with a
// default text, OK and Cancel. Not spoken by the program (a screen reader
// reads it as any other window); the program's outside's (Outside.h).
#include <QString>

#include "platform/Outside.h"

namespace vok {

// The text confirmed with OK; a text of no characters after Cancel.
inline QString plainInput(const QString& prompt, const QString& title, const QString& def) {
  return outside().plainInput(prompt, title, def);
}

}  // namespace vok
