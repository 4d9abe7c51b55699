#pragma once
// The plain system message box: OK only, not spoken by the program (a
// screen reader reads it as any other window). Tests replace the box.
#include <QString>
#include <functional>

namespace vok {

using PlainMessageBox = std::function<void(const QString& text, const QString& title)>;
PlainMessageBox& plainMessageBox();
inline void plainMessage(const QString& text, const QString& title) { plainMessageBox()(text, title); }

// The plain yes/no/cancel box: 6 yes, 7 no, 2 cancel (also when closed);
// the no button is the default when defaultNo.
using PlainQuestionBox = std::function<int(const QString& text, const QString& title, bool defaultNo)>;
PlainQuestionBox& plainQuestionBox();
inline int plainQuestion(const QString& text, const QString& title, bool defaultNo) {
  return plainQuestionBox()(text, title, defaultNo);
}

}  // namespace vok
