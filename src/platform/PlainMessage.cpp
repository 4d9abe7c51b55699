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

}  // namespace vok
