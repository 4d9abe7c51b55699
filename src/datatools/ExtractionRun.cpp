#include "datatools/ExtractionRun.h"

#include "files/FilesPort.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {

bool ExtractionRun::start(OutputSession& s, bool keepLayout) {
  RecordStore& st = p_.store;
  // The pass reads the file: the last edit goes there first.
  saveREC(p_);
  if (!openExtractOutput(p_, x, s.outputPath(), keepLayout)) return false;
  session = &s;
  showCaption(true);
  x.savREC = st.curREC;
  x.savItem = st.curItem;
  placeCursor(p_, 1, RecordRule::Existing);
  return true;
}

void ExtractionRun::runPass() {
  const PassEnd end = pass();
  if (!open()) return;  // closed while the pass let the events run
  if (end == PassEnd::EndOfFile) {
    endOfFile(Reached::Pass);
    return;
  }
  if (end == PassEnd::Stopped) showStopped(p_);
  paused(end);
}

void ExtractionRun::step(bool write) {
  switch (takeFound(p_, x, write)) {
    case Advance::WriteFailed:
      return;
    case Advance::EndOfFile:
      endOfFile(write ? Reached::Extract : Reached::Skip);
      return;
    case Advance::Next:
      if (write) showCaption(false);
      if (advanced) advanced();
      break;
    case Advance::Stay:
      break;
  }
  again();
}

void ExtractionRun::showCaption(bool blankLed) {
  if (!session) return;
  // The records written so far, those still on their way to the file too.
  const long long n = static_cast<long long>(x.outREC - 1);
  session->setCaption(x.outPath + QStringLiteral(":") + (blankLed ? numText(n) : QString::number(n)));
}

bool ExtractionRun::goToOutput() {
  const QString path = x.outPath;
  x.out.close();
  return switchToOutput(p_, path);
}

void ExtractionRun::restoreCursor() {
  placeCursor(p_, x.savREC, RecordRule::WithNewRecord);
  p_.store.curItem = x.savItem;
}

}  // namespace vok
