#pragma once
// The plain system input box: a question, a one-line text field with a
// default text, OK and Cancel. Not spoken by the program (a screen reader
// reads it as any other window). Tests replace the box.
#include <QString>
#include <functional>

namespace vok {

// The text confirmed with OK; a text of no characters after Cancel.
using PlainInputBox = std::function<QString(const QString& prompt, const QString& title, const QString& def)>;
PlainInputBox& plainInputBox();
inline QString plainInput(const QString& prompt, const QString& title, const QString& def) {
  return plainInputBox()(prompt, title, def);
}

}  // namespace vok
