#pragma once
// The plain system message boxes: not spoken by the program (a screen
// reader reads them as any other window). Tests replace the boxes.
#include <QString>
#include <functional>

namespace vok {

// OK only.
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

// The plain yes/no box: true for yes.
using PlainYesNoBox = std::function<bool(const QString& text, const QString& title)>;
PlainYesNoBox& plainYesNoBox();
inline bool plainYesNo(const QString& text, const QString& title) { return plainYesNoBox()(text, title); }

// Abort, Retry and Ignore with the question icon; closing the box without
// a button answers Abort.
enum class AbortRetryIgnore { Abort, Retry, Ignore };
using PlainAbortRetryIgnoreBox = std::function<AbortRetryIgnore(const QString& text, const QString& title)>;
PlainAbortRetryIgnoreBox& plainAbortRetryIgnoreBox();
inline AbortRetryIgnore plainAbortRetryIgnore(const QString& text, const QString& title) {
  return plainAbortRetryIgnoreBox()(text, title);
}

}  // namespace vok
