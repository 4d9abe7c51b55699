/*
 * Drives a rewrite as a small state machine: begin opens the output and the reader, next and put
 * alternate, and finish settles the outcome. The flags stopped_ and failed_ carry the result
 * between calls; once either is set, next returns null, so the caller's loop simply runs out.
 * After a successful begin, finish must still be called, because it alone commits the new file.
 */
#include "store/RewritePass.h"

#include <cerrno>

#include "store/LayoutFile.h"
#include "store/RestructureCommon.h"

namespace vok {

RewriteLoop::RewriteLoop(Program& p, const RewriteSpec& spec)
    : p_(p),
      spec_(spec),
      rw_(p.store.dataPath, spec.layout ? restructure::layoutTarget(p.store.dataPath) : QString()) {
  RecordStore& s = p.store;
  if (spec.oldLen > 0) {
    recLen_ = spec.oldLen;
  } else {
    s.recLen = 256 * s.recClass;
    recLen_ = s.recLen;
  }
  // The 2 bytes held back are for the CR LF that put adds: class 1 gives 254 bytes of text in a
  // 256-byte record.
  newText_ = static_cast<size_t>(256 * (spec.newClass > 0 ? spec.newClass : s.recClass) - 2);
}

RewriteLoop::~RewriteLoop() {
  if (progress_) closeProgress(p_);
}

bool RewriteLoop::begin() {
  if (!rw_.begin()) {
    failed_ = true;
    reportRewriteFailure(p_, rw_.error());
    return false;
  }
  rd_ = std::make_unique<RecordReader>(p_.store.file1, recLen_);
  if (!spec_.progressMessage.isEmpty()) {
    if (spec_.stoppable) {
      showProgress(p_, spec_.progressMessage);
    } else {
      p_.msgVar[0] = 0;
      p_.progress->showWithoutStop(spec_.progressMessage);
    }
    progress_ = std::make_unique<StepProgress>(p_, rd_->count());
  }
  return true;
}

const char* RewriteLoop::next() {
  if (!rd_ || stopped_ || failed_) return nullptr;
  // The count test keeps the call that finds the end from stepping past the total.
  if (progress_ && done_ < rd_->count() && !step() && spec_.stoppable) {
    stopped_ = true;
    return nullptr;
  }
  if (spec_.stop && (done_ & 255) == 0) {
    p_.processEvents();
    if (spec_.stop()) {
      stopped_ = true;
      return nullptr;
    }
  }
  const char* rec = rd_->next();
  if (rec) ++done_;
  return rec;
}

bool RewriteLoop::put(Bytes& text) {
  if (text.size() != newText_ + 2) {
    // Cutting comes first, or the unsigned subtraction below would wrap. With newText_ 254, a
    // 300-byte text is cut to 254 and a 10-byte one gains 244 blanks.
    if (text.size() > newText_) text.resize(newText_);
    text.append(newText_ - text.size(), ' ');
    text.append("\r\n", 2);
  }
  if (!rw_.append(text)) failed_ = true;
  return !failed_;
}

bool RewriteLoop::step() {
  const int64_t at = done_ + 1;
  if (!spec_.progressLine) return progress_->step(at);
  return progress_->step(at, [&] { return spec_.progressLine(at, rd_->count()); });
}

RewriteEnd RewriteLoop::finish() {
  if (progress_) {
    closeProgress(p_);
    progress_.reset();
  }
  RecordStore& s = p_.store;
  if (stopped_) {
    rw_.abandon();
    return RewriteEnd::Stopped;
  }
  // done_ counts records read, not written, so records the transform drops still count, while a
  // loop left early does not pass.
  bool ok = !failed_ && rd_ && !rd_->failed() && done_ >= rd_->count();
  // Bytes at the end that are no whole record stay at the end.
  if (ok && spec_.keepTail) ok = appendTail(rw_, s.file1, recLen_);
  if (ok && spec_.layout)
    rw_.setLayout(formatLayout(spec_.memo ? *spec_.memo : s.layout.memo, *spec_.layout, spec_.layout->itemCount));
  if (ok) ok = rw_.commit();
  if (!ok) {
    const int e = rw_.error() ? rw_.error() : EIO;
    rw_.abandon();
    reportRewriteFailure(p_, e);
    return RewriteEnd::Failed;
  }
  if (spec_.layout) restructure::dropOtherLayoutSpelling(s.dataPath);
  return RewriteEnd::Done;
}

}  // namespace vok
