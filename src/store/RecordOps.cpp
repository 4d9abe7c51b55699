/*
 * Inserts, deletes and moves whole records by writing a new data file through the safe rewrite,
 * and swaps two records in place. The three rewriting operations first check that they may start,
 * then take the busy flag and feed the copier old record ranges, with blank records for an
 * insertion, in the order the new file is to have. Only a commit puts the result in place, and
 * file1 must then be reopened, because its descriptor still belongs to the replaced file. A stop
 * or a failure before the commit abandons the rewrite.
 */
#include "store/RecordOps.h"
#include "app/OpMode.h"

#include <algorithm>
#include <cerrno>

#include "editing/EditingPort.h"
#include "platform/Beep.h"
#include "speech/DialogPort.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "views/ViewsPort.h"

namespace vok {
namespace {

// Callers go on to the next step only on Done. Stopped is the user's stop and ends without an
// error report, while Failed goes to reportRewriteFailure.
enum class Outcome { Done, Stopped, Failed };

// Writes the new data file record by record: copies of old records (their
// text and a fresh CR LF) and blank records, in the order asked.
class RecordCopier {
 public:
  RecordCopier(Program& p, StepProgress* progress, int64_t* counter)
      : p_(p), rw_(p.store.dataPath, QString()), progress_(progress), counter_(counter) {
    p.store.recLen = 256 * p.store.recClass;
    // The last two bytes of a record are its CR LF, so a recClass of 1 gives 256 bytes with 254 of
    // text.
    text_ = static_cast<size_t>(p.store.recLen - 2);
  }
  bool begin() { return rw_.begin(); }
  // Old records a..b.
  Outcome copy(int64_t a, int64_t b) {
    // An empty range is a success, so callers may pass ranges such as 1..0 or n+1..n without
    // testing them first.
    if (a > b) return Outcome::Done;
    RecordReader rd(p_.store.file1, p_.store.recLen, a);
    for (int64_t r = a; r <= b; ++r) {
      if (Outcome o = tick(); o != Outcome::Done) return o;
      const char* rec = rd.next();
      if (!rec) return fail(EIO);
      out_.clear();
      restructure::appendRecord(out_, std::string_view(rec, text_), text_);
      if (!rw_.append(out_)) return fail(rw_.error());
    }
    return Outcome::Done;
  }
  Outcome blanks(int64_t n) {
    for (int64_t k = 0; k < n; ++k) {
      if (Outcome o = tick(); o != Outcome::Done) return o;
      out_.assign(text_, ' ');
      out_.append("\r\n", 2);
      if (!rw_.append(out_)) return fail(rw_.error());
    }
    return Outcome::Done;
  }
  // Bytes at the end that are no whole record stay at the end.
  Outcome commit() {
    // The tail has to follow the last whole record, so it is appended just before the commit. EIO
    // stands in when the rewrite itself has no error to give.
    if (!appendTail(rw_, p_.store.file1, p_.store.recLen)) return fail(rw_.error() ? rw_.error() : EIO);
    return rw_.commit() ? Outcome::Done : fail(rw_.error());
  }
  void abandon() { rw_.abandon(); }
  // A failed begin() does not pass through fail(), so err_ is still 0 then and the rewrite's own
  // error is returned.
  int error() const { return err_ ? err_ : rw_.error(); }
  FileRewrite& rewrite() { return rw_; }

 private:
  // The counter belongs to the caller and runs on across copy() and blanks(), so one percentage
  // covers the whole operation. Without a progress object nothing is counted and no stop is
  // noticed here; the caller must then do both.
  Outcome tick() {
    if (!progress_) return Outcome::Done;
    ++*counter_;
    if (!progress_->step(*counter_)) {
      rw_.abandon();
      return Outcome::Stopped;
    }
    return Outcome::Done;
  }
  Outcome fail(int e) {
    err_ = e ? e : EIO;
    rw_.abandon();
    return Outcome::Failed;
  }

  Program& p_;
  FileRewrite rw_;
  StepProgress* progress_;
  int64_t* counter_;
  size_t text_;
  Bytes out_;
  int err_ = 0;
};

}  // namespace

bool insRECs(Program& p, int64_t& count) {
  if (!mayStartWholeFileOp(p)) return false;
  if (count < 1) {
    beep();
    return false;
  }
  if (!checkWritable(p)) return false;
  BusyScope busy(p);
  RecordStore& s = p.store;
  s.idAuto = 0;
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();
  showProgress(p, QStringLiteral("行挿入中"));
  StepProgress progress(p, n + count);
  int64_t c = 0;
  RecordCopier cp(p, &progress, &c);
  // The blanks go in before the cursor's record. With curREC 5, n 10 and count 3, the new file
  // holds old 1..4, three blanks, then old 5..10. A cursor on the new record n+1 gives split = n,
  // which puts the blanks at the end.
  const int64_t split = std::clamp<int64_t>(s.curREC - 1, 0, n);
  Outcome o = cp.begin() ? Outcome::Done : Outcome::Failed;
  if (o == Outcome::Done) o = cp.copy(1, split);
  if (o == Outcome::Done) o = cp.blanks(count);
  if (o == Outcome::Done) o = cp.copy(split + 1, n);
  if (o == Outcome::Done) o = cp.commit();
  if (o == Outcome::Failed) reportRewriteFailure(p, cp.error());
  if (o == Outcome::Done) reopenFile1(p);
  // The common end, also after a stop.
  p.msgVar[0] = 0;
  restructure::clearRange(s);
  closeProgress(p);
  p.setTitle();
  p.refreshALL(0);
  p.views->gridLayout();
  if (o != Outcome::Done) return false;
  p.dialogs->announceResult(p, numText(static_cast<long long>(count)) + QStringLiteral("業挿入されました。"));
  return true;
}

bool killRECs(Program& p, int64_t& first, int64_t& last) {
  if (!mayStartWholeFileOp(p)) return false;
  if (!checkWritable(p)) return false;
  BusyScope busy(p);
  RecordStore& s = p.store;
  const int64_t lo = std::min(first, last), hi = std::max(first, last);
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();

  // What is deleted goes to the clip file first; without that copy nothing
  // is deleted.
  s.rangeMode = 2;
  // The range is cut to the records that exist: 3..20 in a file of 10 becomes 3..10, and a range
  // wholly past the end comes out empty and skips the rewrite.
  s.rangeFirstREC = std::max<int64_t>(lo, 1);
  s.rangeLastREC = std::min(hi, n);
  s.rangeFirstItem = 0;
  s.rangeLastItem = s.layout.itemCount;
  Outcome o = Outcome::Stopped;
  if (s.rangeFirstREC <= s.rangeLastREC) {
    p.editing->copyRangeToClip(p);
    if (!stopRequested(p)) {
      showProgress(p, QStringLiteral("記録削除中"));
      StepProgress progress(p, n);
      // The copier gets no progress object because the loop below steps the progress itself, once
      // for each old record, deleted ones included.
      RecordCopier cp(p, nullptr, nullptr);
      o = cp.begin() ? Outcome::Done : Outcome::Failed;
      RecordReader rd(s.file1, s.recLen);
      const size_t text = static_cast<size_t>(s.recLen - 2);
      Bytes out;
      for (int64_t r = 1; o == Outcome::Done && r <= n; ++r) {
        if (!progress.step(r, [&] { return QStringLiteral("行") + numText(static_cast<long long>(r)) + QStringLiteral("完了"); })) {
          cp.abandon();
          o = Outcome::Stopped;
          break;
        }
        const char* rec = rd.next();
        if (!rec) {
          cp.abandon();
          o = Outcome::Failed;
          break;
        }
        // The test comes after rd.next() because the reader hands out records in sequence;
        // skipping a deleted record before reading it would put the reader out of step with r.
        if (r >= lo && r <= hi) continue;
        out.clear();
        restructure::appendRecord(out, std::string_view(rec, text), text);
        if (!cp.rewrite().append(out)) o = Outcome::Failed;
      }
      if (o == Outcome::Done) o = cp.commit();
      if (o == Outcome::Failed) reportRewriteFailure(p, cp.error() ? cp.error() : EIO);
      if (o == Outcome::Done) reopenFile1(p);
    }
  } else {
    // Nothing of the range exists: nothing to copy or delete.
    o = Outcome::Stopped;
  }
  // The common end. The cursor stands on the first record after the deleted
  // ones, never past the new record.
  p.msgVar[0] = 0;
  restructure::clearRange(s);
  closeProgress(p);
  // After deleting 3..5, old record 6 has become record 3, which is lo. This also runs after a
  // stop or a failure.
  placeCursor(p, lo, RecordRule::WithNewRecord);
  p.setTitle();
  p.refreshALL(0);
  p.views->gridLayout();
  return o == Outcome::Done;
}

bool moveRECs(Program& p, int64_t& first, int64_t& last, int64_t dest) {
  if (!mayStartWholeFileOp(p)) return false;
  if (!checkWritable(p)) return false;
  RecordStore& s = p.store;
  s.recLen = 256 * s.recClass;
  const int64_t n = s.recordCount();
  const int64_t lo = std::max<int64_t>(1, std::min(first, last)), hi = std::min(n, std::max(first, last));
  // The block lands in front of old record d, and n + 1 means behind the last record.
  const int64_t d = std::clamp<int64_t>(dest, 1, n + 1);
  if (lo > hi || (d >= lo && d <= hi)) return false;  // nothing to move: the file stays as it is
  BusyScope busy(p);
  p.opMode = OpMode::work;
  showProgress(p, QStringLiteral("記録移動中"));
  StepProgress progress(p, n);
  int64_t c = 0;
  RecordCopier cp(p, &progress, &c);
  Outcome o = cp.begin() ? Outcome::Done : Outcome::Failed;
  // Once a range has stopped or failed, the remaining calls do nothing and o keeps the first bad
  // outcome.
  auto run = [&](int64_t a, int64_t b) {
    if (o == Outcome::Done) o = cp.copy(a, b);
  };
  // Moving 3..4 to 8 in a file of 10 writes 1..2, 5..7, 3..4, 8..10. In the other branch, moving
  // 7..8 to 3 writes 1..2, 7..8, 3..6, 9..10. Either way each old record is written exactly once.
  if (d > hi) {
    run(1, lo - 1);
    run(hi + 1, d - 1);
    run(lo, hi);
    run(d, n);
  } else {
    run(1, d - 1);
    run(lo, hi);
    run(d, lo - 1);
    run(hi + 1, n);
  }
  if (o == Outcome::Done) o = cp.commit();
  closeProgress(p);
  if (o == Outcome::Stopped) return false;  // opMode stays "work", msgVar(0) stays 1
  if (o == Outcome::Failed) {
    reportRewriteFailure(p, cp.error());
    p.opMode.clear();
    return false;
  }
  reopenFile1(p);
  p.opMode = OpMode::moverecord;
  return true;
}

void swapRec(Program& p, int64_t& a, int64_t& b) {
  RecordStore& s = p.store;
  Bytes ra, rb;
  // Both records are read before either is written, since the first write replaces the text the
  // second one needs.
  if (!getREC(p, s.file1, a, ra) || !getREC(p, s.file1, b, rb)) return;
  s.recBuf(0) = rb;
  s.recBuf(10) = ra;
  s.recBuf(11) = rb;
  if (putREC(p, b, ra)) putREC(p, a, rb);
}

}  // namespace vok
