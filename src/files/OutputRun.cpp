/*
 * Runs the two kinds of output: records of the open file written to another file, and an outside
 * file converted into a new document. A record output saves the current edit, lets a plan choose
 * the records, copies them through an OutputWriter and ends in askAndSwitch, where the user picks
 * the file to go on with. A conversion checks the target, converts and opens the result directly.
 * The request builders wrap both as callbacks, which use the OutputSession to close the window or
 * allow another try.
 */
#include "files/OutputRun.h"

#include <unistd.h>

#include <QApplication>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "files/FilesPort.h"
#include "files/OutputTarget.h"
#include "files/frmDISK.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextConvert.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kAskTail = QStringLiteral("\n<<<<<元のﾌｧｲﾙで作業しますか>>>>?");

QString captionOf(const QString& out, int64_t records) {
  return out + u':' + numText(static_cast<long long>(records));
}

// The window closed after a refusal, the view as it was.
OutputEnd refusedAndClosed(Program& p, OutputSession& s) {
  p.opMode.clear();
  s.close();
  p.refreshALL(0);
  return OutputEnd::Refused;
}

}  // namespace

// The mode is copied at the start because p.opMode may be cleared before askAndSwitch needs it.
// The plan works on a range preset to end at the last record; returning false closes the window
// with nothing opened for writing.
OutputEnd runRecordOutput(Program& p, OutputSession& s, const std::function<bool(OutputRecords&)>& plan) {
  const QString mode = p.opMode;
  const QString out = s.outputPath();
  saveREC(p);  // the output holds the last edit
  OutputRecords planned;
  planned.last = p.store.recordCount();
  if (!plan(planned)) return refusedAndClosed(p, s);
  const std::vector<int64_t>& recs = planned.recs;
  const bool contiguous = planned.contiguous;
  const int64_t first = planned.first, last = planned.last;

  s.setCaption(out);
  lockHOZON(p);
  OutputWriter w(p, out);
  if (!w.open()) {
    s.allowRetry();
    return OutputEnd::Kept;
  }
  s.setCaption(captionOf(out, w.records()));
  // Cleared only once the output is open, so a failed open above leaves the mode in place for the
  // retry.
  if (mode == OpMode::saveas) p.opMode.clear();
  bool ok = true;
  {
    BusyScope busy(p);
    RecordStore& st = p.store;
    if (contiguous) {
      // An empty range, first beyond last, skips the copy and still reaches finish().
      if (first <= last) {
        RecordReader rd(st.file1, st.recLen, first);
        for (int64_t r = first; r <= last && ok; ++r) {
          const char* rec = rd.next();
          // A null record from the reader counts as a failure just like a refused append, and ends
          // the loop.
          ok = rec && w.append(std::string_view(rec, static_cast<size_t>(st.recLen)));
        }
      }
    } else {
      // Each drawn record is read alone where it lies: a read-ahead block
      // around a random record would be read for one record of it.
      const size_t len = static_cast<size_t>(recordLength(p, st.file1));
      Bytes rec(len, ' ');
      for (int64_t r : recs) {
        // Record numbers start at 1: with a length of 100, record 3 is read from byte 200.
        const off_t at = static_cast<off_t>((r - 1) * static_cast<int64_t>(len));
        ssize_t got = -1;
        // A read interrupted by a signal is simply repeated; other errors leave got at -1 and fail
        // the check below.
        while ((got = ::pread(st.file1.fd(), rec.data(), len, at)) < 0 && errno == EINTR) {
        }
        // A short read is a failure too, otherwise the buffer would still hold part of the record
        // before it.
        if (!(ok = got == static_cast<ssize_t>(len) && w.append(rec))) break;
      }
    }
    // finish() is reached only when every record was appended; after a failure the output is
    // discarded instead.
    ok = ok && w.finish();
  }
  if (!ok) {
    w.discard();
    beep();
    p.msgOK(QStringLiteral("書き込み時にエラーが出ました。") +
                (w.error() ? writeFailureCause(w.error(), otherNameWords()) + QStringLiteral("出力ﾌｧｲﾙは元のままです。")
                           : QString()),
            QStringLiteral("書き込みエラー"));
    s.allowRetry();
    return OutputEnd::Failed;
  }
  s.setCaption(captionOf(out, w.records()));
  return askAndSwitch(p, s, mode);
}

OutputEnd runSaveAs(Program& p, OutputSession& s) {
  // The plan changes nothing, so the preset range stands, with the record count as its last
  // record.
  return runRecordOutput(p, s, [](OutputRecords&) { return true; });
}

OutputFileRequest saveAsRequest(Program& p) {
  OutputFileRequest r;
  r.mode = OutputMode::SaveAs;
  r.run = [&p](OutputSession& s) { runSaveAs(p, s); };
  r.cancel = [&p] { outputCancelled(p, false); };
  return r;
}

void outputCancelled(Program& p, bool clearRange) {
  p.opMode.clear();
  if (clearRange) restructure::clearRange(p.store);
  p.dispREC(p.store.curItem);
}

// Takes the mode as an argument because p.opMode is cleared here before the question. The mode
// decides the wording and how the view is redrawn afterwards.
OutputEnd askAndSwitch(Program& p, OutputSession& s, const QString& mode) {
  RecordStore& st = p.store;
  const QString out = s.outputPath();
  p.opMode.clear();
  restructure::clearRange(st);
  p.dispREC(st.curItem);  // the range marks go
  const QString q =
      mode == OpMode::rtenki
          ? QStringLiteral("元のﾌｧｲﾙで作業しますか?　元のﾌｧｲﾙの場合　はい　、抽出ﾌｧｲﾙの場合 いいえ を押して下さい。")
          : QStringLiteral("元のﾌｧｲﾙで作業しますか、元のﾌｧｲﾙの場合　はい　、新ﾌｧｲﾙの場合 いいえ を押して下さい。");
  const int ans = p.msgYNC2(QStringLiteral("作業終了しました!\n") + q + kAskTail);
  // 7 is the "いいえ" answer, which moves to the new file; any other answer keeps the original one.
  if (ans != 7) {
    s.close();
    if (mode == OpMode::rtenki) {
      loadWIN(p, st.curREC);
      p.dispREC(st.curItem);
      p.dispItemInfo();
      p.mainWindow->focusInputBox();
    } else {
      p.refreshALL(0);
    }
    return OutputEnd::Stayed;
  }
  // Kept before dataPath is overwritten, as the way back if the new pair does not open.
  const QString keptPath = st.dataPath;
  st.file1.close();
  st.dataPath = out;
  st.dataDrive.clear();
  if (!readKfile(p, out) || !openDataFileSteps(p)) {
    // Back to the file that was open; the user has heard why.
    st.dataPath = keptPath;
    readKfile(p, keptPath);
    openDataFileSteps(p);
    s.close();
    p.refreshALL(0);
    return OutputEnd::Stayed;
  }
  s.close();
  if (mode == OpMode::rtenki) {
    loadWIN(p, st.curREC);
    p.setTitle();
    p.dispREC(st.curItem);
    p.dispItemInfo();
  } else {
    p.refreshALL(0);
    p.mainWindow->focusInputBox();
  }
  // Reached only after a successful switch, so the backup is made of the new document.
  makeBackup(p);
  return OutputEnd::Switched;
}

OutputEnd runConversion(Program& p, OutputSession& s, const QString& source, QString* resultOut) {
  const QString out = s.outputPath();
  QString result;
  // Holds noChangeTalk at 1 through every return below; the destructor sets it to 0, not to its
  // earlier value.
  struct Quiet {
    Program& p;
    explicit Quiet(Program& q) : p(q) { p.noChangeTalk = 1; }
    ~Quiet() { p.noChangeTalk = 0; }
  } quiet(p);
  // Source and target must differ, since the conversion would otherwise replace the file it reads.
  if (sameOutputFile(source.trimmed(), out.trimmed())) {
    beep();
    return OutputEnd::Kept;
  }
  TargetCheck c = checkOutputTarget(p, out);
  // The open document is refused outright, before the replace question can be asked.
  if (c.state == TargetState::OpenFile) {
    refuseTarget(p, c);
    return OutputEnd::Kept;
  }
  // Replacing is the conversion's way; only after the user agreed.
  if (c.state != TargetState::New) {
    // A folder cannot be replaced by a file, so it is reported as an incompatible target instead
    // of being offered for replacement.
    if (QFileInfo(out).isDir()) {
      refuseTarget(p, TargetCheck{TargetState::Incompatible, 0});
      return OutputEnd::Kept;
    }
    if (p.msgOKCAN(out + QStringLiteral("は既にあります。置き換えますか？"), QStringLiteral("出力ﾌｧｲﾙ名")) != 1)
      return OutputEnd::Kept;
  }
  saveREC(p);
  convToCalc(p, source, out, result);
  if (resultOut) *resultOut = result;
  if (!result.isEmpty()) return OutputEnd::Failed;
  // Even with an empty result, a 1 in msgVar(0) ends the run before anything is reopened.
  if (p.msgVar[0].toInt() == 1) return OutputEnd::Refused;

  RecordStore& st = p.store;
  // The path comes from st.dataPath as it stands after convToCalc, not from out. The layout is
  // read first; the data steps run only if that succeeds.
  const bool opened = readKfile(p, st.dataPath) && openDataFileSteps(p);
  if (opened) {
    // This scope ends before the closing message, so speech is held off only while the windows are
    // brought up to date.
    SpeechOff quiet(p);
    p.mainWindow->fileOpened();
    p.opMode.clear();
    loadWIN(p, st.curREC);
    p.dispREC(st.curItem);
    s.close();
    p.dispItemInfo();
    p.setTitle();
  }
  if (!opened) {
    s.close();
    p.opMode.clear();
    return OutputEnd::Failed;
  }
  p.msgOK(st.dataPath +
              QStringLiteral("というvokｶﾙｸﾌｧｲﾙが作成されました｡次にこのﾌｧｲﾙが表示されますが、項目区切りは不適切なものです｡"
                             "ﾌｧｲﾙデザインの変更操作をして､項目の区切り幅などを設定して下さい。"),
          QStringLiteral("作業終了ﾒｯｾ-ｼﾞ"));
  return OutputEnd::Switched;
}

OutputFileRequest conversionRequest(Program& p, const QString& source) {
  OutputFileRequest r;
  r.mode = OutputMode::Conversion;
  r.source = source;
  // source is captured by value because the callback runs after this function has returned; p is
  // held by reference and must outlive the request.
  r.run = [&p, source](OutputSession& s) {
    QString result;
    const OutputEnd end = runConversion(p, s, source, &result);
    if (end == OutputEnd::Switched) {
      if (frmDISK* d = existingWindow<frmDISK>(p)) d->unload();
    } else if (end == OutputEnd::Failed) {
      // The designer's name box when the designer stands, else the window's.
      if (result == QLatin1String("er"))
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == QLatin1String("frmDESIGN") && w->isVisible())
            if (auto* t = w->findChild<QWidget*>(QStringLiteral("Text3"))) {
              // Focus goes to the designer's box and the function returns, so allowRetry() is not
              // called in this case.
              t->setFocus();
              return;
            }
      s.allowRetry();
    }
  };
  r.cancel = [&p] {
    p.opMode.clear();
    // With a document open, cancelling redraws it; with none there is nothing to show, so an
    // existing frmDISK is brought forward instead.
    if (!p.store.dataPath.trimmed().isEmpty()) {
      if (frmDISK* d = existingWindow<frmDISK>(p)) d->unload();
      p.dispItemInfo();
      p.dispREC(p.store.curItem);
      p.setTitle();
    } else if (frmDISK* d = existingWindow<frmDISK>(p)) {
      d->toggleAllFiles();  // back to the data files
      bringForward(d);
    }
  };
  return r;
}

}  // namespace vok
