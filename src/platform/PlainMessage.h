#pragma once
// The plain system message box: OK only, not spoken by the program (a
// screen reader reads it as any other window). Tests replace the box.
#include <QString>
#include <functional>

namespace vok {

using PlainMessageBox = std::function<void(const QString& text, const QString& title)>;
PlainMessageBox& plainMessageBox();
inline void plainMessage(const QString& text, const QString& title) { plainMessageBox()(text, title); }

// The plain question box with yes, no and cancel: 6 yes, 7 no, 2 cancel
// (Esc and closing the box).
using PlainQuestionBox = std::function<int(const QString& text, const QString& title)>;
PlainQuestionBox& plainQuestionBox();
inline int plainYesNoCancel(const QString& text, const QString& title) { return plainQuestionBox()(text, title); }

}  // namespace vok
