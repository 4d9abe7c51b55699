/*
 * Hands out by reference one shared input dialog call, which answers with the confirmed text or an
 * empty string after Cancel.
 */
#include "platform/PlainInput.h"

#include <QInputDialog>

namespace vok {

PlainInputBox& plainInputBox() {
  static PlainInputBox f = [](const QString& prompt, const QString& title, const QString& def) {
    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(def);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
  };
  return f;
}

}  // namespace vok
