/*
 * Runs the picker first, then builds the returned text from the store's output path, with drive
 * and colon if set.
 */
#include "datatools/GetFileNo.h"
#include "design/DesignPort.h"

namespace vok {

QString getfileno(Program& p) {
  int item = p.design->showFileNoPicker({});
  p.msgVar[0] = item;
  QString path = p.store.outDrive.isEmpty() ? p.store.outPath : p.store.outDrive + ":" + p.store.outPath;
  return path + QStringLiteral(" ITEM= ") + (item >= 0 ? QStringLiteral(" ") : QString()) + QString::number(item);
}

}  // namespace vok
