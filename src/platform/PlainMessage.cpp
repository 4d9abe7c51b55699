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
  static PlainQuestionBox f = [](const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Yes: return 6;
      case QMessageBox::No: return 7;
      default: return 2;
    }
  };
  return f;
}

}  // namespace vok
