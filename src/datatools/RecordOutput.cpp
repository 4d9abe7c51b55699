#include "datatools/RecordOutput.h"

#include <algorithm>
#include <cmath>

#include "files/FilesPort.h"
#include "files/OutputTarget.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "store/TextHelpers.h"

namespace vok {

std::mt19937_64& randomExtractionEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

namespace {

// The marked records, in file order whichever way they were marked.
void markedRecords(const RecordStore& s, OutputRecords& r) {
  r.first = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
  r.last = std::min(s.recordCount(), std::max(s.rangeFirstREC, s.rangeLastREC));
}

// The records drawn from the marked records or the whole file; false after
// a refusal the user heard.
bool planRandom(Program& p, OutputRecords& r) {
  RecordStore& s = p.store;
  if (s.rangeMode == 2) {
    markedRecords(s, r);
  } else if (s.rangeMode != 0) {
    p.msgOK(QStringLiteral("範囲指定が無効です、記録範囲しか指定できません"), QStringLiteral("範囲指定無効"));
    return false;
  }
  // The count as a whole number, halves to the even one.
  const double n = std::nearbyint(p.dblParm[0]);
  const int64_t pool = std::max<int64_t>(0, r.last - r.first + 1);
  if (!(n >= 1) || n > static_cast<double>(pool)) {
    beep();
    p.msgOK(QStringLiteral("抽出する記録数は1から") + numText(static_cast<long long>(pool)) +
                QStringLiteral("までです。"),
            QStringLiteral("抽出数の誤り"));
    return false;
  }
  r.contiguous = false;
  r.recs = drawRecords(r.first, r.last, static_cast<int64_t>(n), randomExtractionEngine());
  return true;
}

}  // namespace

OutputEnd runRandomExtraction(Program& p, OutputSession& s) {
  return runRecordOutput(p, s, [&p](OutputRecords& r) { return planRandom(p, r); });
}

OutputEnd runRecordBlock(Program& p, OutputSession& s) {
  return runRecordOutput(p, s, [&p](OutputRecords& r) {
    markedRecords(p.store, r);
    return true;
  });
}

OutputFileRequest randomExtractionRequest(Program& p) {
  OutputFileRequest r;
  r.mode = OutputMode::RandomExtraction;
  r.run = [&p](OutputSession& s) { runRandomExtraction(p, s); };
  // Back to the main window: no extraction window asked for this one.
  r.cancel = [&p] {
    outputCancelled(p, false);
    p.mainWindow->focusInputBox();
  };
  return r;
}

OutputFileRequest recordBlockRequest(Program& p) {
  OutputFileRequest r;
  r.mode = OutputMode::RecordBlock;
  r.run = [&p](OutputSession& s) { runRecordBlock(p, s); };
  r.cancel = [&p] { outputCancelled(p, true); };
  return r;
}

}  // namespace vok
