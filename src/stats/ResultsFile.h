#pragma once
// The results file "KEKKA.TXT" of one statistics run: opened anew or for
// appending, written in CP932 with CR LF line ends by print statements
// (";" side by side, "," to the next 14-column zone, numbers as their
// number text and one blank), with the three-line head of a report block.
// The run owns it: it is closed when the run ends, and nothing else writes
// into it.
//
// A run's block is all or nothing, and one block goes in at a time: a run
// holds the results file's exclusive lock from its opening to its close
// (an opening that has to wait more than a moment says so in the progress
// window, whose Esc gives up with nothing written; the kernel drops the
// lock when the run dies, whatever its process id). A new file is written
// beside the old one ("KEKKA.TXT.<pid>.<random>.new.work") and takes its
// name when closed whole; the file is never emptied in place. The new file
// is this user's alone while it is written, then lets in whom the old one
// did: its owner, group, access ACL and mode; where the owner (another
// user's file, written by anyone but root), the group or the ACL cannot be
// kept, the run is refused and the old file stays
// (platform/FileSharing.h). A folder that does not reach the disk after
// the new name is said as the run's failure. An append
// first makes a note beside the file ("KEKKA.TXT.<pid>.<random>.work", mode
// 0600, never through a link): a head with a
// mark, the file's length, device and inode, then the block itself, each
// piece going into the note before it goes into the file. The mark says
// the block is whole only once its last byte is on the disk; the note goes
// after that. A failed write cuts the file back at once, but only while
// every byte past the old length is this run's.
//
// A work file is created exclusively under a name with eight random hex
// digits, so that no name another user made beforehand is ever taken
// over; when none is free the run is refused.
//
// The repair at an opening takes a work file only by its exact name (the
// earlier form without the random part included), when
// it is this user's plain file and its lock is free; it cuts a killed
// append's tail only under the results file's exclusive lock, and only
// when the file is the one the note names, the note is writable by no one
// else, has one link and is not marked whole, and the bytes past the noted
// length are the noted block or its start. Anything else stays as it is
// and the note goes.
//
// Results go only into a plain file, opened without waiting (a pipe under
// the name holds nothing up); a link under the name is followed only when
// this user (or root) made it, as the kernel's protected-symlinks rule
// has it, else the results file is refused by name and nothing is written.
// A file marked read-only (no write bit for its owner, the program's mark
// of a read-only file) is refused too, whoever runs the program.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "app/Program.h"
#include "platform/FileSharing.h"

namespace vok {

// The results file in folder: one trailing "/" of the folder dropped, then
// "/KEKKA.TXT" ("/" gives "/KEKKA.TXT").
QString resultsFilePath(const QString& folder);

// While set, asked before each write into the results file with the bytes
// about to be written; a nonzero answer is taken as the errno of a failed
// write. For tests; nullptr removes it.
void setResultsWriteFaultHook(std::function<int(size_t)> hook);

// While set, called each time a piece of a block is wholly in the file.
// For tests; nullptr removes it.
void setResultsPieceHook(std::function<void()> hook);

// While set, gives the random part of each work name in place of a random
// one. For tests; nullptr removes it.
void setResultsWorkNameHook(std::function<QByteArray()> hook);

// What was seen under a results file name: where the name led and, when a
// file was there, which file it was, its length and its modification time;
// for a file read, what was read of it.
struct ResultsSeen {
  QByteArray name;  // as the system takes it, this user's links followed
  bool present = false;
  uint64_t dev = 0, ino = 0;
  int64_t size = 0;  // 0 for anything but a plain file
  int64_t mtimeSec = 0, mtimeNsec = 0;
  // Where the bytes read begin: 0 when the whole file was read, else the
  // start of its newest blocks, read in its place (see readResultsFile).
  int64_t readFrom = 0;
  // resultsDigest of the whole file as it was read (or written); empty
  // when it was not.
  QByteArray digest;
};

// The checksum (SHA-256) that tells two texts of a results file apart,
// where the times and the length of the file cannot: a rewrite of the same
// length within the file system's time step, or with its time set back.
QByteArray resultsDigest(std::string_view bytes);

// The most bytes of a results file a viewer shows: the newest blocks that
// fit are shown of a larger one. The viewers take some 3 s and 300 MiB to
// show 16 MiB of results (optimised build), twice that for twice as much,
// and 17 s and 1 GiB for 64 MiB (bench/results_view_bench).
inline constexpr int64_t kMostShownResults = int64_t{16} << 20;
// While nonzero, taken in place of kMostShownResults. For tests; 0 removes
// it.
void setResultsShownBound(int64_t bytes);

// How the file under a name differs from what was seen of it.
enum class ResultsChange { None, Replaced, Resized, Touched, Appeared };

// Cuts the torn tail a killed run left and removes the work files of runs
// no longer writing beside the results file path. open() calls it.
void repairResultsFile(const QString& path);

// The results file opened for a reader, after the repair: only a plain
// file, opened without waiting on it, through no other user's link. seen,
// when given, is taken just before the opening, so that any change after
// it shows as a difference from it. -1 with errno set when it cannot be
// opened (see resultsFileCause).
int openResultsToRead(const QString& path, ResultsSeen* seen = nullptr);
// The results file's bytes for a viewer, opened as openResultsToRead
// opens it: the whole file when it is no longer than the shown bound
// (kMostShownResults), else its newest blocks that fit, from the start of
// a block's head (from the start of a line when no head fits), seen's
// readFrom then telling where they begin. False with errno set when it
// cannot be read, kFileTooLarge when not one line fits.
bool readResultsFile(const QString& path, QByteArray& bytes, ResultsSeen* seen = nullptr);
// What is under path now, the name followed as a writer follows it. False
// with errno set when the name cannot be followed.
bool lookAtResultsFile(const QString& path, ResultsSeen& seen);
// Why a results file could not be opened or read, as the user is told
// (errno as left by a failure above): a reader's words, so that a file
// this user may not read is said to be closed to reading.
QString resultsFileCause(int err);
// How the user goes on with results when a results file has grown too
// large to be shown whole: a new file beside it.
QString resultsNewFileWords();

class ResultsFile {
 public:
  // One item of a print statement.
  struct Item {
    enum Kind { Text, Number, Single, Semi, Comma } kind = Text;
    QString text;
    double value = 0;
  };
  static Item text(const QString& t) { return {Item::Text, t, 0}; }
  static Item num(double v) { return {Item::Number, {}, v}; }
  static Item single(float v) { return {Item::Single, {}, v}; }
  static Item semi() { return {Item::Semi, {}, 0}; }
  static Item comma() { return {Item::Comma, {}, 0}; }

  explicit ResultsFile(Program& p) : p_(p) {}
  ~ResultsFile();
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Opens path, replaced when fresh, else for appending (created when
  // missing). A failure is reported with msgOK; false then, and false
  // without a message when the user gave up waiting for another run.
  bool open(const QString& path, bool fresh);
  // Opens path for a text that replaces the file whole (the results
  // viewer's save), as a new file replaces it, but only while the file
  // under the name is still as seen (a file of no length may always be
  // replaced): else false with nothing written and change() naming the
  // difference, which the caller says. Other refusals and failures are
  // said as a save's.
  bool openToReplace(const QString& path, const ResultsSeen& seen);
  ResultsChange change() const { return change_; }
  // The file a replacing run left under the name, once closed whole (its
  // folder may not have reached the disk: the close then said so).
  const ResultsSeen& leftFile() const { return left_; }
  // False once a write has failed (reported once).
  bool ok() const { return ok_ && fd_ >= 0; }
  const QString& path() const { return path_; }

  // One print statement: items joined as the print statement joins them;
  // the line ends unless the last item is ";" or ",". An empty statement
  // writes an empty line.
  void print(std::initializer_list<Item> items);
  void line(const QString& t) { print({text(t)}); }
  // Bytes as they stand, without a line end.
  void bytes(const Bytes& b) { put(b); }
  // A line of bytes as they stand (a cut double-byte character stays cut).
  void lineBytes(const Bytes& b) {
    put(b);
    put("\r\n");
  }
  // The date (mm-dd-yyyy) and, in the next zone, the time (hh:mm:ss).
  void dateTimeLine();
  // The head of a report block: title, "ﾌｧｲﾙ名:" and the data file, date
  // and time.
  void head(const QString& title, const QString& dataPath);
  // The stock lines of a block: the stop line "強制終了!!"; the trailer
  // "9999" and "RECORD first - last"; the refusal of a pair without a
  // value.
  void stopLine() { line(QStringLiteral("強制終了!!")); }
  void trailer(int64_t first, int64_t last);
  void cannotCalc() { line(QStringLiteral("cannot culc. for N<=1 or SD=0")); }
  // Writes what is left and closes; false when a write failed (reported),
  // and then the file is as it was before open.
  bool close();

 private:
  bool begin(const QString& path, bool fresh, const ResultsSeen* expected);
  void sayRefused(int err);
  void put(const Bytes& b);
  bool flush();
  void fail(int err);
  void unsynced(int err);
  bool cutBlock();
  void dropNote();
  bool finish();
  void release();

  Program& p_;
  QString path_;
  int fd_ = -1;
  // The file's open description kept past the close of fd_: it holds the
  // lock and makes the cut of a failed block.
  int guard_ = -1;
  int note_ = -1;  // the note of an append, locked
  // A new file's hold on the file it replaces, locked until the new one
  // has its name; the file was made (empty) by this run when created_.
  int lock_ = -1;
  bool created_ = false;
  bool ok_ = true;
  // The file as it was: its length (an append), or the new file's work
  // name (a new file); both empty for a file that is not a plain file.
  int64_t oldLength_ = -1;
  int64_t written_ = 0;  // bytes of the block in the file
  QByteArray work_, target_, journal_;  // file names as the system takes them
  int column_ = 0;  // bytes since the start of the line
  bool replacing_ = false;  // the viewer's save: said as a save
  ResultsChange change_ = ResultsChange::None;
  Sharing sharing_;  // a new file's: of the file it replaces
  ResultsSeen left_;
  Bytes buf_;
};

}  // namespace vok
