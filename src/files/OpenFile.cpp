#include "files/OpenFile.h"

#include <QWidget>

#include "app/WindowOf.h"
#include "files/FrmLunch.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

// What a failed open must give back.
struct Saved {
  QString dataPath, dataDrive;
  ItemLayout layout;
  std::vector<int> itemWidth0;
  int recClass, recLen;
  explicit Saved(const RecordStore& s)
      : dataPath(s.dataPath), dataDrive(s.dataDrive), layout(s.layout), itemWidth0(s.itemWidth0),
                recClass(s.recClass), recLen(s.recLen) {}
  void restoreNames(RecordStore& s) const {
    s.dataPath = dataPath;
    s.dataDrive = dataDrive;
  }
  void restoreAll(RecordStore& s) const {
    restoreNames(s);
    s.layout = layout;
    s.itemWidth0 = itemWidth0;
    s.recClass = recClass;
    s.recLen = recLen;
  }
};

void showSheet(Program& p) {
  frmSHEET* sheet = frmSHEET::instance(p);
  if (sheet->isVisible()) return;
  sheet->placeUnder(mainWindow(p));
  sheet->show();
}

}  // namespace

OpenResult openDataFile(Program& p, const QString& path, const OpenOptions& o) {
  RecordStore& s = p.store;
  const Saved saved(s);

  // A replacement that a killed run left half done is completed (or its
  // work files removed) before the pair is read.
  recoverRewrite(path);
  s.dataPath = path;
  s.dataDrive.clear();
  if (!readKfile(p, path)) {
    saved.restoreNames(s);
    beep();
    return OpenResult::LayoutFailed;
  }

  // Try the data file before the open one is given up, so that a file that
  // cannot be opened leaves the document as it was.
  {
    RecFile probe;
    if (!probe.open(path.toStdString())) {
      saved.restoreAll(s);
      return OpenResult::DataFailed;
    }
  }
  if (!openDataFileSteps(p)) {
    saved.restoreAll(s);
    if (!saved.dataPath.isEmpty()) openDataFileSteps(p);
    return OpenResult::DataFailed;
  }

  if (o.sheetView) p.dispMode = 0;
  // The record window around record 1, no operation, no range.
  s.winTop = 1;
  loadWIN(p, s.curREC);
  p.opMode.clear();
  s.rangeMode = 0;
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;

  if (QWidget* main = mainWindow(p)) main->show();
  if (p.dispMode == 0) {
    showSheet(p);
  } else if (p.dispMode == 1) {
    // The card is set up for the new file's items.
    frmKOJIND* card = frmKOJIND::instance(p);
    card->setUp();
    card->show();
  } else {
    // The grid is built anew for the new file.
    FrmGR::unload(p);
    FrmGR::instance(p)->show();
  }
  p.dispStatus();  // caption, status fields of record 1 item 0, labels
  if (existingWindow<FrmLunch>(p)) FrmLunch::unload(p);
  p.dispREC(s.curItem);
  if (o.backup) makeBackup(p);
  p.mainWindow->focusInputBox();
  return OpenResult::Opened;
}

}  // namespace vok
