#pragma once
// The plain system message boxes: the platform's own, spoken through the
// program's hook as they open (OutsidePort::plainBoxOpening). They are the
// program's outside's (Outside.h), so tests answer them with their double.
#include <QString>

#include "platform/Outside.h"

namespace vok {

// OK only.
inline void plainMessage(const QString& text, const QString& title) { outside().plainMessage(text, title); }

// The plain yes/no/cancel box: 6 yes, 7 no, 2 cancel (also when closed);
// the no button is the default when defaultNo.
inline int plainQuestion(const QString& text, const QString& title, bool defaultNo) {
  return outside().plainQuestion(text, title, defaultNo);
}

// The plain yes/no box: true for yes.
inline bool plainYesNo(const QString& text, const QString& title) { return outside().plainYesNo(text, title); }

// Abort, Retry and Ignore with the question icon; closing the box without
// a button answers Abort.
inline AbortRetryIgnore plainAbortRetryIgnore(const QString& text, const QString& title) {
  return outside().plainAbortRetryIgnore(text, title);
}

}  // namespace vok
