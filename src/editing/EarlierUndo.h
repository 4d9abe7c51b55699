#pragma once
// The last paste's undo file, kept while a new paste runs.
//
// Before a paste changes the data file, the earlier undo file is moved aside
// ("VOKCLip.bak.<pid>.old.work") beside a note ("VOKCLip.bak.<pid>.note.work")
// of what the data file held then and which file is the new paste's undo
// file; a paste that replaces the data file as a whole notes too what the
// new undo file holds, whole by then. When the new paste does not commit,
// the earlier file takes its name again. The run holds a lock on its note
// for as long as it lasts (the note takes its name only once locked), so a
// run that is gone is known by the free lock, whatever became of its
// process id. The note says "begun" from the moment it has its name until
// its marks replace that word: a run killed then set nothing aside and
// never reached the data file. The next start puts a killed run's aside
// copy back only when the data file is still as the note says and the undo
// file's name is free or held by that run's own new file; and it puts the
// run's new undo file in place only when the data file is no longer as the
// run found it, the undo file as written, and the undo file's name free.
// While anything but this user's own undo file of a later paste holds the
// name, the run's files wait; a note that cannot be read tells nothing of
// them, and they are kept under names of their own for the user.
#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/Program.h"

namespace vok {

// A sum of a run of bytes fed in pieces of any size: equal sums mean equal
// bytes but for a chance of one in 2^64.
class ByteSum {
 public:
  void add(std::string_view bytes);
  uint64_t value() const;

 private:
  void stripe(const unsigned char* at);

  uint64_t lane_[4] = {0x60ea27eeadc0b5d6ULL, 0xc2b2ae3d27d4eb4fULL, 0ULL, 0x61c8864e7a143579ULL};
  uint64_t length_ = 0;
  unsigned char part_[32] = {};
  size_t partLen_ = 0;
};

// Adds the bytes from..to of fd to sum. False on a read error or when the
// file ends before to.
bool sumBytes(int fd, int64_t from, int64_t to, ByteSum& sum);
// The bytes from..to of fd.
bool readBytes(int fd, int64_t from, int64_t to, std::string& out);

// What a paste may change of the data file: its size, and the bytes
// from..to, by their sum.
struct DataMark {
  int64_t size = 0, from = 0, to = 0;
  uint64_t sum = 0;
};

// The new undo file of a paste that replaces the data file, whole: its size
// and sum.
struct UndoMark {
  int64_t size = 0;
  uint64_t sum = 0;
};

class EarlierUndo {
 public:
  explicit EarlierUndo(const Program& p);
  // Without a put back or a drop, the note goes unless an aside copy is
  // still out (then the next start settles it).
  ~EarlierUndo();
  EarlierUndo(const EarlierUndo&) = delete;
  EarlierUndo& operator=(const EarlierUndo&) = delete;

  // Makes the note, saying "begun", on the disk, and takes its lock for the
  // run. False with errno set (kNoteNameHeld, kFreshNoteNameHeld when its
  // name is held).
  bool begin();
  // Writes the note (the data file by its undo-file path line, what may
  // change of it, the new undo file's device and inode) and moves the
  // earlier undo file aside. False with errno set (EEXIST when the undo
  // file's name is held by a file not this user's own, kAsideNameHeld when
  // the aside copy's is); then putBack.
  // undo: the new undo file, whole, when it is put in place only after the
  // new data file.
  bool setAside(std::string_view dataPathLine, const DataMark& data, dev_t newDev, ino_t newIno,
                const UndoMark* undo = nullptr);
  // The new paste committed. Once the new undo file and the data file are
  // in place on the disk, the aside copy goes, and the note with it;
  // otherwise what may still be needed stays with the note (the aside copy
  // while the data file's new name may not be on the disk), so that the
  // next paste or start settles them by what the data file then holds.
  void drop(bool undoPlaced = true, bool dataNamed = true);
  // The new paste did not commit: the earlier undo file takes its name
  // again, or the name is free again when there was none.
  void putBack();

 private:
  void closeNote(bool remove);

  QString undo_, aside_, note_, freshNote_;
  int noteFd_ = -1;
  bool had_ = false;  // an earlier undo file is aside
  bool noted_ = false;
  dev_t newDev_ = 0;
  ino_t newIno_ = 0;
};

// A file of this user's, as the program makes its own beside the undo file:
// a plain file (no link followed) that no one else may write.
bool ownPasteFile(const QByteArray& path);
// Such a file opened to read (never a pipe or a device opened): -1 with
// errno ENOENT when the name is free, EEXIST when anything else holds it,
// else the failure's.
int openOwnPasteFile(const QByteArray& path);

// Why a paste cannot go on: a name of its own work files is held by what is
// no file of this user's as the program makes it (another user's file, a
// link, a pipe, a folder). One errno for each name; no system error has
// these numbers.
inline constexpr int kNoteNameHeld = 100051, kFreshNoteNameHeld = 100052, kAsideNameHeld = 100053,
                     kWorkNameHeld = 100054;
// The kind of work file (as pasteWorkPath takes it) whose name err says is
// held; false for any other errno.
bool heldWorkName(int err, QString& kind);
// Makes a work file of the paste anew at path, for this user alone, never
// into a file already under the name, which someone may hold open: what
// held the name goes first, where the folder lets it. The descriptor, or -1
// with errno set (held when the name stays held).
int makePasteFile(const QByteArray& path, int flags, int held);

// Renames from to to only while no file has that name. False with errno set.
bool renameToFreeName(const QByteArray& from, const QByteArray& to);
// While set, asked before each renameToFreeName; a nonzero answer fails it
// with that errno, nothing renamed. For tests; nullptr removes it.
void setFreeNameRenameFaultHook(std::function<int()> hook);

// While set, called before each change a paste makes to the files beside
// the undo file (the note, the aside copy, the new undo file). For tests;
// nullptr removes it.
void setPasteStepHook(std::function<void()> hook);
void pasteStep();

// Why a killed run's files stay: its note cannot be read.
inline constexpr int kPasteNoteUnreadable = 100041;

// What the run of process pid left beside the undo file, once its note
// shows that it no longer runs: the aside copy goes back under the undo
// file's name, or the run's new undo file takes that name, when that is sure
// to be right, and the run's files go. A killed overwrite's undo file, in
// place, loses the row that was being written when the run ended. Nothing
// is touched while the run holds its note, nor when the note is no file of
// this user's as the program makes it (that is no run of this user's: it
// answers 0); when the rename fails, or the file that should take the name
// finds it held by anything but this user's own undo file of a later paste,
// everything stays for a later try. While the note cannot be read and an
// aside copy or a new undo file is there, whatever the length of the note,
// they stay as they are without kept; with it, they are set aside under
// names of their own, which go into kept, and the note goes. Returns 0 when
// nothing of the run stays, else why it stays (an errno; EEXIST for a name
// held, kPasteNoteUnreadable, also once its files are set aside; EBUSY
// while the run goes on).
int settleKilledPaste(const Program& p, long pid, QStringList* kept = nullptr);

}  // namespace vok
