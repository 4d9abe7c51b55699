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
    box.setEscapeButton(QMessageBox::Cancel);
    const int r = box.exec();
    return r == QMessageBox::Yes ? 6 : r == QMessageBox::No ? 7 : 2;
  };
  return f;
}

}  // namespace vok
