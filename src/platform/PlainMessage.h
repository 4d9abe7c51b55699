#pragma once
// The plain system message box: OK only, not spoken by the program (a
// screen reader reads it as any other window). Tests replace the box.
#include <QString>
#include <functional>

namespace vok {

using PlainMessageBox = std::function<void(const QString& text, const QString& title)>;
PlainMessageBox& plainMessageBox();
inline void plainMessage(const QString& text, const QString& title) { plainMessageBox()(text, title); }

}  // namespace vok
