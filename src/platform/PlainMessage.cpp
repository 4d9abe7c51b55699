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

PlainAbortRetryIgnoreBox& plainAbortRetryIgnoreBox() {
  static PlainAbortRetryIgnoreBox f = [](const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    box.setEscapeButton(QMessageBox::Abort);
    switch (box.exec()) {
      case QMessageBox::Retry:
        return AbortRetryIgnore::Retry;
      case QMessageBox::Ignore:
        return AbortRetryIgnore::Ignore;
      default:
        return AbortRetryIgnore::Abort;
    }
  };
  return f;
}

}  // namespace vok
