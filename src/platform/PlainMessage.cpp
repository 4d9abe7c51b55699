/*
 * Each function here builds its modal message box call once, on first use, and returns a reference
 * to that one static object. Assigning through the reference therefore changes the box for every
 * later caller. The calls turn the button pressed into a plain answer.
 */
#include "platform/PlainMessage.h"

#include <QMessageBox>

namespace vok {

PlainMessageBox& plainMessageBox() {
  static PlainMessageBox f = [](const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
  };
  return f;
}

PlainQuestionBox& plainQuestionBox() {
  static PlainQuestionBox f = [](const QString& text, const QString& title, bool defaultNo) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    // Escape or closing the window counts as Cancel, which the last line turns into 2.
    box.setEscapeButton(QMessageBox::Cancel);
    const int r = box.exec();
    return r == QMessageBox::Yes ? 6 : r == QMessageBox::No ? 7 : 2;
  };
  return f;
}

PlainYesNoBox& plainYesNoBox() {
  static PlainYesNoBox f = [](const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No);
    // Any result but Yes counts as no.
    return box.exec() == QMessageBox::Yes;
  };
  return f;
}

PlainAbortRetryIgnoreBox& plainAbortRetryIgnoreBox() {
  static PlainAbortRetryIgnoreBox f = [](const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    box.setEscapeButton(QMessageBox::Abort);
    switch (box.exec()) {
      case QMessageBox::Retry:
        return AbortRetryIgnore::Retry;
      case QMessageBox::Ignore:
        return AbortRetryIgnore::Ignore;
      // Abort is also the escape button, so a closed box ends up here.
      default:
        return AbortRetryIgnore::Abort;
    }
  };
  return f;
}

}  // namespace vok
