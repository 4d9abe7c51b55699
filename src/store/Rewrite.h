#pragma once
// The one way a file of the program is written: a data file (and its
// layout file) replaced as a whole, and every other file the program
// writes (settings, layouts, boards, pictures, output files, the PDF of
// the printer) through writeWholeFile or openWholeFile.
//
// Each name is looked at once: its folder is opened, the file under it
// opened in that folder, and all that follows (its sharing, the new
// files, the renames) done through those descriptors, so that no one
// swapping names in a shared folder meanwhile turns the rewrite onto
// another file. The new files are written in the data file's own folder
// under names that no other file or instance uses (".WORK-<pid>-XXXXXX.QQQ"
// and ".KWORK-<pid>-XXXXXX.QQQ"), each locked by its writer while it runs,
// flushed to disk, and only then renamed over the old pair. When both files change, a small commit record is written
// before the first rename, so that a process killed between the two renames
// leaves a pair that recoverRewrite() completes. A stop, an error or a kill
// at any moment thus leaves either the old pair or the new pair, whole and
// matching. A new file lets in exactly whom the file it replaces let in,
// keeps its owner, and lets in no one while it is written
// (platform/FileSharing.h); where that cannot be, the rewrite is refused
// before a work file is made, or at the latest before the renames.
//
// Before a work file is made, what lies under each name is checked: a
// link is followed only when this user or root made it; another user's
// link, another user's file (unless root writes it), a file marked
// read-only (root's too), a folder, and a pipe or device that is not the
// user's own are refused, with nothing written (platform/FileCause.h says
// each, with the way on). The work files that killed runs left in the
// folder (those no writer holds the lock of) go before the new ones are
// made.
#include <sys/types.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Program.h"
#include "platform/FileCause.h"
#include "platform/FileSharing.h"
#include "platform/WholeFile.h"
#include "speech/ProgressPort.h"

namespace vok {

// The points at which a test can make a rewrite fail (or end the process).
enum class RewriteStep {
  Create,        // creating the work files
  Write,         // each block written to the work data file
  Flush,         // flushing the work files to disk
  Journal,       // the commit record, before the first rename
  RenameData,    // the new data file takes the data file's name
  RenameLayout,  // the new layout file takes the layout file's name
  Finish,        // both renamed; old copies and the commit record go
  InPlace        // each block of records a pass writes into the file itself
};
// While set, the hook is asked before each step; a nonzero answer is taken
// as the errno of a failure at that step. nullptr removes it.
void setRewriteFaultHook(std::function<int(RewriteStep)> hook);
// The hook's answer at step (0 without a hook).
int rewriteFault(RewriteStep step);

class FileRewrite {
 public:
  // What the rewrite does with a file that stands under the name.
  enum class Existing {
    Replace,  // replaced as a whole
    // Left alone: the file is written only where nothing stands under the
    // name (no link followed), and takes it only if nothing has appeared
    // there meanwhile; either time the run fails with EEXIST, nothing
    // written. A file of one name only (no layout).
    Keep,
    // Replaced as a whole only where it stands under the name itself: a
    // link there, the user's too, is left alone (ELOOP). A file of one
    // name only, which the program puts back as it ships it.
    ReplaceHere
  };
  // dataPath: the file to be replaced (it need not exist yet). layoutPath:
  // its layout file, or "" when the layout stays as it is.
  FileRewrite(const QString& dataPath, const QString& layoutPath, Existing existing = Existing::Replace);
  ~FileRewrite();  // an uncommitted rewrite leaves no work file behind
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // The mode (under the user's umask) of a data file new under its name;
  // 0666 unless set before begin(). A file replaced keeps its own.
  void setNewFileMode(mode_t mode) { newMode_ = mode; }
  // Creates the work files. False with error() set when they cannot be made.
  bool begin();
  // Appends bytes to the new data file (buffered).
  bool append(std::string_view bytes);
  // The whole content of the new layout file.
  void setLayout(std::string_view bytes) { layout_.assign(bytes); }
  // Flushes both work files and renames them over the old pair. On failure
  // the old pair is left (or put back) as it was and no work file remains.
  bool commit();
  // Drops the work files; the old pair stays untouched.
  void abandon();

  int error() const { return err_; }
  bool committed() const { return committed_; }
  // After a commit: whether the new data file's name reached the disk.
  bool namedOnDisk() const { return namedOnDisk_; }
  int64_t bytesWritten() const { return written_ + static_cast<int64_t>(buf_.size()); }
  QString workDataPath() const { return QString::fromStdString(dataWork_); }
  // The file written: the name, or where this user's links under it lead.
  const std::string& target() const { return dataTarget_; }

 private:
  bool fail(int err);
  bool flushBuffer();

  std::string dataPath_, layoutPath_;  // as asked
  // Where the names lead (reached once, in begin()), as paths for the
  // words and the commit record, and the work files' paths and names in
  // the data file's folder.
  std::string folder_, dataTarget_, layoutTarget_, dataWork_, layoutWork_, journal_;
  std::string dataWorkName_, layoutWorkName_;
  // The folders and names reached: every later step is done in them.
  Reached dataAt_, layoutAt_;
  int dataFd_ = -1, layoutFd_ = -1;
  // The old data file, open since its name was looked at: its sharing is
  // read from it, and its shared lock keeps another copy from writing it.
  int oldFd_ = -1;
  int journalFd_ = -1;       // the commit record, its lock held until done
  bool carryLock_ = false;   // the target is the locked data file of this process
  // What is appended, until a block of it goes out. It grows with what
  // comes: a rewrite of a small file (most of them) takes no whole block
  // of memory, which the sanitizers' build paid for at every save.
  std::string buf_;
  std::string layout_;
  // Who may use the files replaced; none for a file new under its name.
  std::optional<Sharing> dataSharing_, layoutSharing_;
  int64_t written_ = 0;
  int err_ = 0;
  bool begun_ = false, committed_ = false, namedOnDisk_ = false;
  Existing existing_;
  mode_t newMode_ = 0666;
};

// Completes a replacement that a killed process left between its renames
// (a commit record no writer holds) and removes the work files no writer
// holds. Safe to call
// at any time; the open sequence calls it before reading a data file.
void recoverRewrite(const QString& dataPath);

// ---- The frame shared by the whole-file operations ----

// Refuses (with a beep) while another whole-file operation runs or a width
// change is pending; otherwise true.
bool mayStartWholeFileOp(Program& p);

// While a whole-file operation runs, other commands that would touch the
// data file refuse with a beep: true when refused.
bool refuseWhenBusy(Program& p);

// Holds Program::busy for the lifetime of the scope.
class BusyScope {
 public:
  explicit BusyScope(Program& p) : p_(p), was_(p.busy) { p.busy = true; }
  ~BusyScope() { p_.busy = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Program& p_;
  bool was_;
};

// True when the open data file may be written; otherwise beeps, shows the
// read-only message and answers false. replaces: the operation writes a new
// file beside it, so its folder must be writable too (said when it is not).
bool checkWritable(Program& p, bool replaces = true);
// The read-only refusal itself (beep and message).
void refuseReadOnly(Program& p);
// Tells the user that a rewrite failed and the file stayed as it was.
void reportRewriteFailure(Program& p, int err);
// The same, naming cause (a writer's own words for what failed).
void reportRewriteFailure(Program& p, const QString& cause);
// The cause that report names for err ("" when it names none).
QString rewriteFailureCause(int err);
// Opens the data file again as file 1 after it was replaced. A
// replacement whose new name may not outlast a power cut (its folder did
// not reach the disk) is said here, as the failure it is.
bool reopenFile1(Program& p);
// A file written through FileRewrite whose new name may not outlast a
// power cut (its folder did not reach the disk) is said, once, by the run
// that wrote it, at its end (the rewrites of the open data file by its
// reopening): true when it was so and said. named: the words name path.
bool tellUnsyncedRewrite(Program& p, const QString& path, bool named = true);

// A small file (settings, a layout, a board) written whole at path
// through FileRewrite: 0 once it stands under its name (a name that may
// not outlast a power cut said then, tellUnsyncedRewrite), or the errno of
// the failure, the file there left as it was (kOwnerNotKept for another
// user's file that would change hands).
// newMode: the mode (under the user's umask) of a file new under its name.
int writeWholeFile(Program& p, const QString& path, std::string_view bytes, mode_t newMode = 0666);
// The same written whole and put under its name as openWholeFile's
// (platform/WholeFile.h): begun, or failed with error() set. A name that
// may not outlast a power cut is the file's to say (namedOnDisk()).
std::unique_ptr<WholeFile> openWholeFile(const QString& path);
// The same for a file written only where none is (FileRewrite::Existing::
// Keep): its error() or its commit's is EEXIST when something stands or
// has appeared under the name, which is then left as it is.
std::unique_ptr<WholeFile> openNewWholeFile(const QString& path);
// Why a file could not be written, as the user is told after the refusal
// itself: writeFailureCause (platform/FileCause.h), the cause and the way
// on, goOn being the writer's words for another name (otherNameWords()
// where the user names the file; "" for a fixed name).
// The refusal of an output file that cannot be made: "出力ﾌｧｲﾙが開けません。",
// why, and how to go on (goOn where something under the name stands in
// the way, else to check again).
QString outputRefusalWords(int err, const QString& goOn);
// Appends the bytes at the end of f that are no whole record of recLen
// bytes, so that a rewrite never drops them.
bool appendTail(FileRewrite& rw, const RecFile& f, int recLen);

// Reads the whole records of file 1 in large blocks, one after the other.
class RecordReader {
 public:
  RecordReader(const RecFile& f, int recLen, int64_t first = 1);
  // The next record (recLen bytes) or nullptr at the end / on an error.
  const char* next();
  // Reads no record after last.
  void stopAfter(int64_t last) { count_ = std::min(count_, last); }
  int64_t count() const { return count_; }
  bool failed() const { return failed_; }

 private:
  const RecFile& f_;
  int recLen_;
  int64_t count_, nextRec_, bufFirst_ = 0, bufCount_ = 0;
  std::string buf_;
  bool failed_ = false;
};

// One item's bytes of the records first, first + 1, ... in turn: read in
// large blocks unless a width change is only previewed (then each record
// takes the previewed shape through getREC). A row that ends inside the item
// gives the part it holds.
class ItemCells {
 public:
  ItemCells(Program& p, int item, int64_t first);
  std::string_view next();
  size_t width() const { return width_; }

 private:
  Program& p_;
  size_t start_, width_;
  int recLen_;
  int64_t nextRec_;
  std::optional<RecordReader> reader_;
  std::string rec_;
};

// The progress of a whole-file pass: the percent line, the event loop and
// the stop flag. The event loop runs at least every few hundred records and
// whenever the shown percentage changes.
class StepProgress {
 public:
  StepProgress(Program& p, int64_t total) : p_(p), total_(total) {}
  // done of total finished; false when the user asked to stop. line()
  // gives the operation's own progress line (built only when shown); an
  // empty line shows the percentage at every tenth.
  template <class Line>
  bool step(int64_t done, Line&& line) {
    int pc = percent(done, total_);
    bool show = pc != lastShown_;
    if (show) {
      lastShown_ = pc;
      QString text = line();
      if (!text.isEmpty())
        p_.progress->line(text);
      else if (pc % 10 == 0)
        p_.progress->update(pc);
    }
    return afterStep(show);
  }
  bool step(int64_t done) {
    return step(done, [] { return QString(); });
  }
  // The percent as the progress line shows it (halves to even).
  static int percent(int64_t done, int64_t total);

 private:
  bool afterStep(bool shown);

  Program& p_;
  int64_t total_;
  int lastShown_ = -1;
  int64_t sinceEvents_ = 0;
};

// The stop flag of the progress window.
inline bool stopRequested(const Program& p) { return p.msgVar[0].toInt() == 1; }

// For passes too tight for a progress line: the event loop now and then;
// true when the user asked to stop. Only the event loop raises the flag, so
// it is read when the loop has run, not at every record.
class StopCheck {
 public:
  explicit StopCheck(Program& p) : p_(p), stopped_(stopRequested(p)) {}
  bool operator()() {
    if (++n_ % 4096 == 0) {
      p_.processEvents();
      stopped_ = stopRequested(p_);
    }
    return stopped_;
  }

 private:
  Program& p_;
  uint64_t n_ = 0;
  bool stopped_;
};

// Shows the progress window with its message. The window starts with its
// stop flag down, whatever a dialog before it left in msgVar(0).
inline void showProgress(Program& p, const QString& message) {
  p.msgVar[0] = 0;
  p.progress->show(message);
}
inline void closeProgress(Program& p) {
  p.progress->close();
}

}  // namespace vok
