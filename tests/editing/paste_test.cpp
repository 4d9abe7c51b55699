// Pastes of the clip file over and between records, and their undo: every
// record's bytes checked after each.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "ClipFixture.h"
#include "editing/EarlierUndo.h"
#include "platform/FdWrite.h"
#include "platform/SpeechEngine.h"
#include "platform/sharing_fixture.h"
#include "speech/ProgressPort.h"
#include "store/Rewrite.h"

using namespace vok;
using vok::test::clipBytes;
using vok::test::Doc;
using vok::test::records;
using vok::test::setCursor;

namespace {

enum class Kind { Over, Insert };

void run(Program& p, Kind k) {
  if (k == Kind::Over)
    pasteOver(p);
  else
    pasteIns(p);
}

// Items 0 "L" width 3, 1 "L" width 4, 2 "R" width 4; two records.
struct Small : Doc {
  Small() : Doc({3, 4, 4}, {{"r1", "ab", "x"}, {"r2", "cd", "y"}}, {"L", "L", "R"}) {}
  void clip(int64_t rows, int cols, const std::vector<std::string>& cells) {
    test::writeBytes(clipFilePath(p), clipBytes(rows, cols, cells));
  }
};

// The paste's work files in the program folder.
QStringList pasteWork(const Doc& d) {
  return QDir(d.p.appDir).entryList({QStringLiteral("VOKCLip.bak.*")}, QDir::Files | QDir::Hidden);
}

struct PasteCase {
  const char* name;
  Kind kind;
  int64_t rec;
  int item;
  int64_t rows;
  int cols;
  std::vector<std::string> cells;
  std::vector<std::vector<std::string>> after;
};

TEST(Paste, WritesTheBlockAtTheCursor) {
  const std::string kanji = test::sj("漢字");
  const std::vector<PasteCase> cases = {
      // An "L" cell into an "R" item: trimmed over, as it stands inserted.
      {"L into R, over", Kind::Over, 1, 2, 1, 1, {"ab  "}, {{"r1", "ab", "  ab"}, {"r2", "cd", "y"}}},
      {"L into R, insert", Kind::Insert, 1, 2, 1, 1, {"ab  "}, {{"", "", "ab  "}, {"r1", "ab", "x"}, {"r2", "cd", "y"}}},
      // Wider than the items right of the cursor: each row starts with its
      // own first cell.
      {"too wide, over", Kind::Over, 1, 1, 2, 3, {"c11 ", "c12 ", "c13 ", "c21 ", "c22 ", "c23 "},
       {{"r1", "c11", " c12"}, {"r2", "c21", " c22"}}},
      {"too wide, insert", Kind::Insert, 1, 1, 2, 3, {"c11 ", "c12 ", "c13 ", "c21 ", "c22 ", "c23 "},
       {{"", "c11 ", "c12 "}, {"", "c21 ", "c22 "}, {"r1", "ab", "x"}, {"r2", "cd", "y"}}},
      // At the last record and at the new record: rows past the end become
      // records.
      {"last record, over", Kind::Over, 2, 0, 2, 1, {"z1 ", "z2 "}, {{"r1", "ab", "x"}, {"z1", "cd", "y"}, {"z2"}}},
      {"new record, over", Kind::Over, 3, 0, 2, 1, {"z1 ", "z2 "}, {{"r1", "ab", "x"}, {"r2", "cd", "y"}, {"z1"}, {"z2"}}},
      {"last record, insert", Kind::Insert, 2, 0, 2, 1, {"z1 ", "z2 "},
       {{"r1", "ab", "x"}, {"z1"}, {"z2"}, {"r2", "cd", "y"}}},
      {"new record, insert", Kind::Insert, 3, 0, 2, 1, {"z1 ", "z2 "},
       {{"r1", "ab", "x"}, {"r2", "cd", "y"}, {"z1"}, {"z2"}}},
      // A double-byte cell as wide as its item.
      {"double-byte, over", Kind::Over, 1, 1, 1, 1, {kanji}, {{"r1", kanji, "x"}, {"r2", "cd", "y"}}},
      {"double-byte, insert", Kind::Insert, 1, 1, 1, 1, {kanji}, {{"", kanji}, {"r1", "ab", "x"}, {"r2", "cd", "y"}}},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Small d;
    auto* mw = test::install(d.p.mainWindow, std::make_unique<test::RecordingMainWindow>(d.p));
    d.clip(c.rows, c.cols, c.cells);
    setCursor(d.p, c.rec, c.item);
    d.p.store.rangeMode = 1;
    run(d.p, c.kind);
    EXPECT_EQ(d.file(), records(d, c.after));
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.p.store.rangeMode, 0);
    EXPECT_FALSE(d.p.busy);
    // The cursor stays; the box shows its cell, trimmed.
    EXPECT_EQ(d.p.store.curREC, c.rec);
    EXPECT_EQ(d.p.store.curItem, c.item);
    ASSERT_FALSE(mw->boxTexts.empty());
    EXPECT_EQ(mw->boxTexts.back(), getItemC(d.p, c.item).trimmed());
  }
}

TEST(Paste, ProgressLinesEveryTenPercent) {
  for (int rows : {3, 10}) {
    SCOPED_TRACE(rows);
    Doc d({3}, test::grid(12));
    std::vector<std::string> cells(static_cast<size_t>(rows), "q");
    test::writeBytes(clipFilePath(d.p), clipBytes(rows, 1, cells));
    pasteOver(d.p);
    std::vector<int> want;
    if (rows == 3)
      want = {100};
    else
      for (int k = 10; k <= 100; k += 10) want.push_back(k);
    EXPECT_EQ(d.percents, want);
    EXPECT_EQ(d.progress->shown, (std::vector<QString>{QStringLiteral("上書き張り付け作業中")}));
  }
}

TEST(Undo, PutsBackWhatEachPasteChanged) {
  // After an overwrite the old rows come back byte for byte, and the
  // records it added past the end go again; inserted records stay, blank.
  Small d;
  const std::string before = d.file();
  d.clip(2, 3, {"c11", "c12", "c13", "c21", "c22", "c23"});
  setCursor(d.p, 1, 0);
  pasteOver(d.p);
  ASSERT_NE(d.file(), before);
  undoPaste(d.p);
  EXPECT_EQ(d.okcanAsked.size(), 1u);
  EXPECT_EQ(d.file(), before);

  setCursor(d.p, 2, 0);
  pasteOver(d.p);
  ASSERT_EQ(d.p.store.recordCount(), 3);
  undoPaste(d.p);
  EXPECT_EQ(d.file(), before);

  Small e;
  e.clip(2, 1, {"z1", "z2"});
  setCursor(e.p, 2, 1);
  pasteIns(e.p);
  undoPaste(e.p);
  EXPECT_EQ(e.file(), records(e, {{"r1", "ab", "x"}, {}, {}, {"r2", "cd", "y"}}));

  // A cancelled question writes nothing.
  Small f;
  f.clip(1, 1, {"zz"});
  pasteOver(f.p);
  const std::string pasted = f.file();
  f.okcanAnswers.push_back(2);
  undoPaste(f.p);
  EXPECT_EQ(f.file(), pasted);
}

TEST(Undo, AStopMidPastePutsBackTheRowsWritten) {
  // The records go in by batches, each once its undo lines are on the disk:
  // enough rows that a batch is in when the stop comes. Inside the file, and
  // past its end, where the records added go again.
  for (const int64_t at : {2, 1000}) {
    SCOPED_TRACE(at);
    Doc d({3, 3}, test::grid(1500));
    const std::string original = d.file();
    test::writeBytes(clipFilePath(d.p), clipBytes(1, 1, {"e1"}));
    pasteOver(d.p);  // an earlier paste, over record 1
    const std::string before = d.file(), earlierUndo = test::readBytes(pasteUndoPath(d.p));
    std::vector<std::string> cells;
    for (int r = 1; r <= 1200; ++r) cells.insert(cells.end(), {"p" + std::to_string(r), "q"});
    test::writeBytes(clipFilePath(d.p), clipBytes(1200, 2, cells));
    setCursor(d.p, at, 0);
    bool written = false, grown = false;
    d.stopAt = 90;
    d.progress->onLine = [&](const QString&) {
      written = d.texts()[static_cast<size_t>(at) - 1].substr(0, 2) == "p1";
      grown = d.p.store.recordCount() > 1500;
    };
    pasteOver(d.p);
    EXPECT_TRUE(written);  // the first rows had been written when it stopped
    EXPECT_EQ(grown, at == 1000);
    EXPECT_TRUE(d.file() == before);
    EXPECT_EQ(d.okcanAsked.size(), 0u);
    EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
    EXPECT_TRUE(d.messages.empty());
    // The stopped paste never happened: the earlier one is the one undone.
    EXPECT_EQ(test::readBytes(pasteUndoPath(d.p)), earlierUndo);
    undoPaste(d.p);
    EXPECT_TRUE(d.file() == original);
  }
}

TEST(Paste, AWriteFailingMidwayPutsBackAndReportsOnce) {
  Doc d({3, 3}, test::grid(12));
  const std::string before = d.file();
  std::vector<std::string> cells;
  for (int r = 1; r <= 10; ++r) cells.insert(cells.end(), {"p", "q"});
  test::writeBytes(clipFilePath(d.p), clipBytes(10, 2, cells));
  const QByteArray path = QFile::encodeName(d.data);
  // The file becomes read-only before row 3 is written.
  d.progress->onLine = [&](const QString& l) {
    if (l.trimmed() == QStringLiteral("30%完了")) ::chmod(path.constData(), 0444);
  };
  pasteOver(d.p);
  ::chmod(path.constData(), 0644);
  EXPECT_EQ(d.file(), before);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込み禁止の注意"));
}

// Fault hooks for a paste, removed at the end of the scope: the nth write
// into the data file (counted over the paste and its put back) fails with
// the errno given for it; the nth write into the undo file (its head is the
// first) writes half its bytes and fails for a full disk.
class Faults {
 public:
  Faults(std::map<int, int> dataWrites, int undoWrite) {
    setRewriteFaultHook([this, dataWrites](RewriteStep s) {
      if (s != RewriteStep::InPlace) return 0;
      const auto it = dataWrites.find(++data_);
      return it == dataWrites.end() ? 0 : it->second;
    });
    setPasteUndoFaultHook([this, undoWrite](size_t& n) {
      if (++undo_ != undoWrite) return 0;
      n /= 2;
      return ENOSPC;
    });
  }
  ~Faults() {
    setRewriteFaultHook(nullptr);
    setPasteUndoFaultHook(nullptr);
  }

 private:
  int data_ = 0, undo_ = 0;
};

// No file of the process may grow past limit bytes (0: no limit) while it
// stands: a write across the limit ends short, then fails with EFBIG, as a
// write onto a full disk does.
class SizeLimit {
 public:
  explicit SizeLimit(size_t limit) {
    if (limit == 0) return;
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = limit;
    set_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
    EXPECT_TRUE(set_);
  }
  ~SizeLimit() {
    if (!set_) return;
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
  bool set_ = false;
};

// An earlier paste of two cells over records 1 and 2.
void pasteEarlier(Doc& d) {
  test::writeBytes(clipFilePath(d.p), clipBytes(2, 1, {"e1", "e2"}));
  setCursor(d.p, 1, 0);
  pasteOver(d.p);
}

// The clip file of ten rows of two cells.
void clipTenRows(Doc& d) {
  std::vector<std::string> cells;
  for (int r = 1; r <= 10; ++r) cells.insert(cells.end(), {"p" + std::to_string(r), "q"});
  test::writeBytes(clipFilePath(d.p), clipBytes(10, 2, cells));
}

TEST(Paste, AnOverwriteThatFailsPutsItsRowsBackAndKeepsTheEarlierUndo) {
  const QString full = QStringLiteral("ﾌｧｲﾙの書き換えができませんでした。ディスクの空きが足りません。元のﾌｧｲﾙはそのままです。");
  const QString tooBig = QStringLiteral("ﾌｧｲﾙの書き換えができませんでした。ﾌｧｲﾙが大きくなりすぎました。元のﾌｧｲﾙはそのままです。");
  struct Case {
    const char* name;
    int64_t at;  // the cursor record (twelve records, ten rows pasted)
    std::map<int, int> dataWrites;
    int undoWrite;
    size_t growBy;  // how far the data file may grow (0: as far as it likes)
    bool tail;      // the data file ends with bytes that are no whole record
    bool earlier;   // a paste before this one
    QString message;
  };
  const std::vector<Case> cases = {
      {"full disk at the data write", 2, {{3, ENOSPC}}, 0, 0, false, true, full},
      {"full disk at the data write, no paste before", 2, {{3, ENOSPC}}, 0, 0, false, false, full},
      {"full disk at the undo write, half a row written after two rows", 2, {}, 4, 0, false, true, full},
      {"full disk at the undo file's head", 2, {}, 1, 0, false, true, full},
      // Real short writes: a record torn at the new end of the file, and
      // the bytes that were no whole record moved behind the new records.
      {"a record torn past the end", 10, {}, 0, 256 + 100, false, true, tooBig},
      {"past the end of a file with a torn tail", 10, {}, 0, 2 * 256 + 100, true, true, tooBig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(12));
    if (c.tail) {
      test::writeBytes(d.data, d.file() + "xyz");
      d.open();
    }
    if (c.earlier) pasteEarlier(d);
    const std::string before = d.file();
    const bool hadUndo = QFile::exists(pasteUndoPath(d.p));
    const std::string undoBefore = hadUndo ? test::readBytes(pasteUndoPath(d.p)) : std::string();
    clipTenRows(d);
    setCursor(d.p, c.at, 0);
    d.messages.clear();
    d.beeps = 0;
    {
      Faults f(c.dataWrites, c.undoWrite);
      SizeLimit l(c.growBy ? before.size() + c.growBy : 0);
      pasteOver(d.p);
    }
    EXPECT_EQ(d.file(), before);
    ASSERT_EQ(QFile::exists(pasteUndoPath(d.p)), hadUndo);
    if (hadUndo) {
      EXPECT_EQ(test::readBytes(pasteUndoPath(d.p)), undoBefore);
    }
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, c.message);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込みエラー"));
    EXPECT_EQ(d.beeps, 1);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
  }
}

TEST(Paste, APutBackThatFailsTooSaysWhichRecordsChanged) {
  // The third row's write fails, then the put back of one of the rows
  // before it. Twelve records, the paste from record 2.
  const std::vector<std::pair<int, const char*>> cases = {
      {5, "ﾌｧｲﾙの書き込みができませんでした。ディスクの空きが足りません。記録 3から記録 4までが貼り付けの途中で変わったままです。"},
      {6, "ﾌｧｲﾙの書き込みができませんでした。ディスクの空きが足りません。記録 4が貼り付けの途中で変わったままです。"},
  };
  for (const auto& [putBackWrite, message] : cases) {
    SCOPED_TRACE(putBackWrite);
    Doc d({3, 3}, test::grid(12));
    pasteEarlier(d);
    const std::string before = d.file();
    clipTenRows(d);
    setCursor(d.p, 2, 0);
    {
      Faults f({{3, ENOSPC}, {putBackWrite, ENOSPC}}, 0);
      pasteOver(d.p);
    }
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QString::fromUtf8(message));
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    // The paste's own undo file stays, whole, and puts the records back once
    // the disk takes them.
    undoPaste(d.p);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.messages.size(), 1u);
  }
}

TEST(Paste, AReadOnlyFileIsRefusedBeforeAnything) {
  const std::vector<std::pair<const char*, void (*)(Program&)>> ops = {
      {"over", pasteOver}, {"insert", pasteIns}, {"undo", undoPaste}};
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    Small d;
    d.clip(1, 1, {"zz"});
    pasteOver(d.p);  // an undo file to undo
    const std::string before = d.file(), undo = test::readBytes(pasteUndoPath(d.p));
    const QByteArray path = QFile::encodeName(d.data);
    ::chmod(path.constData(), 0444);
    d.beeps = 0;
    op(d.p);
    ::chmod(path.constData(), 0644);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(test::readBytes(pasteUndoPath(d.p)), undo);
    EXPECT_EQ(d.beeps, 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込み禁止の注意"));
    EXPECT_TRUE(d.okcanAsked.empty());
  }
}

// What may hold the undo file's name in a shared program folder and is no
// undo file of this user's as the program makes it.
enum class Holder { Folder, OtherUsersFile, LinkElsewhere, Pipe, OpenToOthers };

// Puts h under the free undo file name. A file there, or the one a link
// leads to, holds bytes: a whole undo file, so that one read as the undo
// would undo something. False when it cannot be made.
bool plantHolder(const Doc& d, Holder h, const std::string& bytes) {
  const QString undo = pasteUndoPath(d.p);
  const QByteArray name = QFile::encodeName(undo);
  switch (h) {
    case Holder::Folder:
      return ::mkdir(name.constData(), 0755) == 0;
    case Holder::OtherUsersFile:
      test::writeBytes(undo, bytes);
      return ::chmod(name.constData(), 0644) == 0 && ::chown(name.constData(), 65534, 65534) == 0;
    case Holder::LinkElsewhere: {
      const QString elsewhere = d.path(QStringLiteral("elsewhere"));
      test::writeBytes(elsewhere, bytes);
      return ::symlink(QFile::encodeName(elsewhere).constData(), name.constData()) == 0;
    }
    case Holder::Pipe:
      return ::mkfifo(name.constData(), 0644) == 0;
    case Holder::OpenToOthers:
      test::writeBytes(undo, bytes);
      return ::chmod(name.constData(), 0666) == 0;
  }
  return false;
}

// A pipe held open at both ends, so that opening it never waits but reading
// it to its end does; once the tests' limit has passed, or when the hold
// goes, it ends and a reader still waiting sees the end.
class HeldPipe {
 public:
  explicit HeldPipe(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)), watch_([this] {
          std::unique_lock lk(m_);
          cv_.wait_for(lk, std::chrono::milliseconds(test::kWaitMs), [this] { return done_; });
          if (fd_ >= 0) ::close(fd_);
        }) {}
  ~HeldPipe() {
    {
      std::lock_guard lk(m_);
      done_ = true;
    }
    cv_.notify_all();
    watch_.join();
  }

 private:
  int fd_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread watch_;
};

bool isPipe(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(Undo, RefusedForAnotherFileALayoutChangeOrADamagedFile) {
  struct Case {
    const char* name;
    std::function<void(Small&)> after;  // what happens between paste and undo
    const char* message;
  };
  std::vector<Case> cases = {
      {"another file",
       [](Small& d) {
         const QString other = d.path(QStringLiteral("other.txt"));
         QFile::copy(d.data, other);
         QFile::copy(kFileName(d.data), kFileName(other));
         test::openDoc(d.p, other);
         d.data = other;
       },
       "最近の貼り付けは別のﾌｧｲﾙへのものなので、取り消しできません。"},
      {"layout changed",
       [](Small& d) {
         ItemLayout L = test::makeLayout({3, 4, 4}, {"L", "L", "L"});
         ASSERT_TRUE(writeLayoutTo(kFileName(d.data), QStringLiteral("memo"), L, L.itemCount));
         d.open();
       },
       "貼り付けの後で項目の設定が変わったので、取り消しできません。"},
      {"damaged",
       [](Small& d) {
         std::string u = test::readBytes(pasteUndoPath(d.p));
         u.pop_back();
         test::writeBytes(pasteUndoPath(d.p), u);
       },
       "貼り付け取り消し用のﾌｧｲﾙが壊れているので、取り消しできません。"},
      {"no paste yet",
       [](Small& d) { QFile::remove(pasteUndoPath(d.p)); },
       "最近張り付け操作をした形跡はありません"},
  };
  // Under the name, the paste's own undo bytes in what is no undo file of
  // this user's: never read, never waited on.
  const auto heldBy = [](Holder h) {
    return [h](Small& d) {
      const std::string undo = test::readBytes(pasteUndoPath(d.p));
      ASSERT_TRUE(QFile::remove(pasteUndoPath(d.p)));
      ASSERT_TRUE(plantHolder(d, h, undo));
    };
  };
  const char* notOwn = "貼り付け取り消し用のﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っているので、取り消しできません。";
  cases.push_back({"a link to an undo file elsewhere", heldBy(Holder::LinkElsewhere), notOwn});
  cases.push_back({"a pipe", heldBy(Holder::Pipe), notOwn});
  cases.push_back({"this user's file that others may write", heldBy(Holder::OpenToOthers), notOwn});
  // Root alone can give a file to another user.
  if (::geteuid() == 0) cases.push_back({"another user's file", heldBy(Holder::OtherUsersFile), notOwn});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Small d;
    d.clip(2, 3, {"c11", "c12", "c13", "c21", "c22", "c23"});
    pasteOver(d.p);
    c.after(d);
    const std::string before = d.file();
    std::optional<HeldPipe> pipe;
    if (isPipe(pasteUndoPath(d.p))) pipe.emplace(pasteUndoPath(d.p));
    undoPaste(d.p);
    EXPECT_EQ(d.file(), before);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QString::fromUtf8(c.message));
  }
}

TEST(PasteIns, AStoppedInsertionWritesNothingAndKeepsTheUndoFile) {
  Doc d({3, 3}, test::grid(10));
  test::writeBytes(clipFilePath(d.p), clipBytes(2, 1, {"z1", "z2"}));
  pasteOver(d.p);
  const std::string before = d.file(), undo = test::readBytes(pasteUndoPath(d.p));
  setCursor(d.p, 5, 0);
  d.stopAt = 50;  // in the insertion of the two records
  pasteIns(d.p);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(test::readBytes(pasteUndoPath(d.p)), undo);
  EXPECT_EQ(d.progress->shown.back(), QStringLiteral("挿入張り付け作業中"));
}

TEST(PasteIns, AFailedRewriteLeavesTheFileAndTheLastUndoFile) {
  for (const RewriteStep at : {RewriteStep::Create, RewriteStep::Write, RewriteStep::Flush, RewriteStep::RenameData}) {
    SCOPED_TRACE(static_cast<int>(at));
    Doc d({3, 3}, test::grid(10));
    test::writeBytes(clipFilePath(d.p), clipBytes(2, 1, {"z1", "z2"}));
    pasteOver(d.p);
    const std::string before = d.file(), undo = test::readBytes(pasteUndoPath(d.p));
    setCursor(d.p, 5, 0);
    setRewriteFaultHook([at](RewriteStep s) { return s == at ? ENOSPC : 0; });
    pasteIns(d.p);
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(test::readBytes(pasteUndoPath(d.p)), undo);
    EXPECT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.p.store.recordCount(), 10);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
  }
}

TEST(PasteIns, AKillLeavesTheOldFileOrTheWholePasteAndAnUndoOnlyForWhatIsThere) {
  // An earlier paste over records 1 and 2, then an insertion at record 5
  // killed at each step. The undo that follows undoes the paste the data
  // file holds: the earlier one, or the insertion.
  const std::vector<std::string> earlier = {"e1", "e2"}, cells = {"z1", "y1", "z2", "y2"};
  Doc ref({3, 3}, test::grid(10));
  const std::string original = ref.file();
  test::writeBytes(clipFilePath(ref.p), clipBytes(2, 1, earlier));
  pasteOver(ref.p);
  const std::string afterEarlier = ref.file();
  test::writeBytes(clipFilePath(ref.p), clipBytes(2, 2, cells));
  setCursor(ref.p, 5, 0);
  pasteIns(ref.p);
  const std::string pasted = ref.file();
  undoPaste(ref.p);
  const std::string insertionUndone = ref.file();
  struct Case {
    RewriteStep at;
    const std::string& data;     // what the kill leaves
    const std::string& undone;   // the file after the undo
  };
  for (const Case& c : {Case{RewriteStep::Create, afterEarlier, original},
                        Case{RewriteStep::Write, afterEarlier, original},
                        Case{RewriteStep::RenameData, afterEarlier, original},
                        Case{RewriteStep::Finish, pasted, insertionUndone}}) {
    SCOPED_TRACE(static_cast<int>(c.at));
    Doc d({3, 3}, test::grid(10));
    test::writeBytes(clipFilePath(d.p), clipBytes(2, 1, earlier));
    pasteOver(d.p);
    test::writeBytes(clipFilePath(d.p), clipBytes(2, 2, cells));
    setCursor(d.p, 5, 0);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setRewriteFaultHook([at = c.at](RewriteStep s) {
        if (s == at) raise(SIGKILL);
        return 0;
      });
      pasteIns(d.p);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    recoverRewrite(d.data);
    d.open();
    EXPECT_EQ(d.file(), c.data);
    // The next start puts the earlier undo file back beside the old data
    // file and removes what the killed paste left.
    removeLeftoverPasteWork(d.p);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    undoPaste(d.p);
    EXPECT_EQ(d.file(), c.undone);
  }
}

// Runs op in a child process, which a fault hook kills; its process id.
pid_t killedRun(const std::function<void()>& op) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    op();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  return child;
}

// A killed paste costs a fork of the sanitized test process: the cases
// below are dealt out to so many tests, in turn.
constexpr int kNextStartParts = 7;
class PasteNextStart : public ::testing::TestWithParam<int> {};

TEST_P(PasteNextStart, PutsTheEarlierUndoBackOnlyBesideTheOldData) {
  // An earlier paste over records 1 and 2; a second paste at record 5
  // killed; then what the case says, and the next start. The undo that
  // follows undoes the paste the data file holds.
  enum class UndoFile { Earlier, Killed, None, Newer };  // after the next start
  // Inserted: blank records at record 5; Edited: so, with the data file changed afterwards
  enum class Undone { Original, AfterEarlier, Inserted, Edited, Unchanged };
  struct Case {
    const char* name;
    Kind kind;
    RewriteStep step;
    int nth;  // the kill comes the nth time the step does
    std::function<void(Doc&, const QString& run)> meanwhile;  // run: the prefix of the killed run's files
    UndoFile undoFile;
    Undone undone;
    QStringList left;  // the killed run's files after the next start
    const char* undoSays = nullptr;  // the undo's own refusal, when the undo file is read
  };
  const auto nothing = [](Doc&, const QString&) {};
  const auto dataChanged = [](Doc& d, const QString&) {
    std::string f = d.file();
    f[8 * 256] = 'X';
    test::writeBytes(d.data, f);
  };
  // This user's own, as the program makes its undo files.
  const auto newerUndo = [](Doc& d, const QString&) {
    test::writeBytes(pasteUndoPath(d.p), "newer");
    ::chmod(QFile::encodeName(pasteUndoPath(d.p)).constData(), 0644);
  };
  const auto asideOpenToAll = [](Doc&, const QString& run) {
    ::chmod(QFile::encodeName(run + QStringLiteral("old.work")).constData(), 0666);
  };
  // The killed run's process id now this process's own.
  const auto idReused = [](Doc& d, const QString& run) {
    const QString now = d.p.appDir + QStringLiteral("VOKCLip.bak.%1.").arg(::getpid());
    for (const QString& kind : {QStringLiteral("note.work"), QStringLiteral("old.work"), QStringLiteral("work")})
      if (QFile::exists(run + kind)) {
        ASSERT_TRUE(QFile::rename(run + kind, now + kind));
      }
  };
  const auto newUndoChanged = [](Doc&, const QString& run) {
    const QString work = run + QStringLiteral("work");
    std::string u = test::readBytes(work);
    u[u.size() - 4] ^= 1;
    QFile f(work);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(u.data(), static_cast<qint64>(u.size()));
  };
  const std::vector<Case> cases = {
      {"insert, killed after setting the earlier undo aside", Kind::Insert, RewriteStep::Flush, 1, nothing,
       UndoFile::Earlier, Undone::Original, {}},
      {"overwrite, killed before its first row", Kind::Over, RewriteStep::InPlace, 1, nothing, UndoFile::Earlier,
       Undone::Original, {}},
      {"overwrite, killed at its third row", Kind::Over, RewriteStep::InPlace, 3, nothing, UndoFile::Killed,
       Undone::AfterEarlier, {}},
      // Its new undo file is put in place, but the data file does not hold
      // the paste: the undo is refused.
      {"insert killed, then the data file changed", Kind::Insert, RewriteStep::Flush, 1, dataChanged,
       UndoFile::Killed, Undone::Unchanged, {}, "貼り付けた記録が今のﾌｧｲﾙと合わないので、取り消しできません。ﾌｧｲﾙは変わっていません。"},
      {"insert killed, then a newer undo file", Kind::Insert, RewriteStep::Flush, 1, newerUndo, UndoFile::Newer,
       Undone::Unchanged, {}},
      {"insert killed, then its process id used again", Kind::Insert, RewriteStep::Flush, 1, idReused,
       UndoFile::Earlier, Undone::Original, {}},
      {"insert killed after its data file, then its process id used again", Kind::Insert, RewriteStep::Finish, 1,
       idReused, UndoFile::Killed, Undone::Inserted, {}},
      {"insert killed, then the aside copy open to all", Kind::Insert, RewriteStep::Flush, 1, asideOpenToAll,
       UndoFile::None, Undone::Unchanged, {QStringLiteral("old.work")}},
      // Killed once its new data file has taken the old one's place, before
      // its undo file took its own.
      {"insert, killed after its new data file took its place", Kind::Insert, RewriteStep::Finish, 1, nothing,
       UndoFile::Killed, Undone::Inserted, {}},
      {"insert killed after its data file, then the data file changed", Kind::Insert, RewriteStep::Finish, 1,
       dataChanged, UndoFile::Killed, Undone::Edited, {}},
      {"insert killed after its data file, then its undo file changed", Kind::Insert, RewriteStep::Finish, 1,
       newUndoChanged, UndoFile::None, Undone::Unchanged, {}},
      {"insert killed after its data file, then a newer undo file", Kind::Insert, RewriteStep::Finish, 1, newerUndo,
       UndoFile::Newer, Undone::Unchanged, {}},
      // Its note still says it has just begun: it set nothing aside and
      // never reached the data file, so its new undo file goes.
      {"insert killed before its note's marks", Kind::Insert, RewriteStep::Create, 1, nothing, UndoFile::Earlier,
       Undone::Original, {}},
  };
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kNextStartParts) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(10));
    const std::string original = d.file();
    pasteEarlier(d);
    const std::string afterEarlier = d.file(), earlierUndo = test::readBytes(pasteUndoPath(d.p));
    test::writeBytes(clipFilePath(d.p), clipBytes(3, 1, {"z1", "z2", "z3"}));
    setCursor(d.p, 5, 0);
    const pid_t child = killedRun([&] {
      setRewriteFaultHook([step = c.step, nth = c.nth, n = 0](RewriteStep s) mutable {
        if (s == step && ++n == nth) raise(SIGKILL);
        return 0;
      });
      run(d.p, c.kind);
    });
    const QString runName = QStringLiteral("VOKCLip.bak.%1.").arg(child);
    recoverRewrite(d.data);
    c.meanwhile(d, d.p.appDir + runName);
    d.open();
    const std::string before = d.file();
    removeLeftoverPasteWork(d.p);

    const QString undoPath = pasteUndoPath(d.p);
    switch (c.undoFile) {
      case UndoFile::Earlier:
        EXPECT_EQ(test::readBytes(undoPath), earlierUndo);
        break;
      case UndoFile::Killed:
        ASSERT_TRUE(QFile::exists(undoPath));
        EXPECT_NE(test::readBytes(undoPath), earlierUndo);
        break;
      case UndoFile::None:
        EXPECT_FALSE(QFile::exists(undoPath));
        break;
      case UndoFile::Newer:
        EXPECT_EQ(test::readBytes(undoPath), "newer");
        break;
    }
    QStringList left;
    for (const QString& n : pasteWork(d)) left << (n.startsWith(runName) ? n.mid(runName.size()) : n);
    EXPECT_EQ(left, c.left);
    std::string inserted = afterEarlier;
    inserted.insert(4 * static_cast<size_t>(d.p.store.recLen), records(d, {{}, {}, {}}));
    d.messages.clear();
    undoPaste(d.p);
    if (c.undoSays) {
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0].first, QString::fromUtf8(c.undoSays));
    }
    std::string edited = inserted;
    edited[8 * 256] = 'X';
    EXPECT_EQ(d.file(), c.undone == Undone::Original       ? original
                        : c.undone == Undone::AfterEarlier ? afterEarlier
                        : c.undone == Undone::Inserted     ? inserted
                        : c.undone == Undone::Edited       ? edited
                                                           : before);
  }
}
INSTANTIATE_TEST_SUITE_P(Parts, PasteNextStart, ::testing::Range(0, kNextStartParts));

// As above: the cases dealt out to so many tests.
constexpr int kEarlierNotesParts = 10;
class PasteEarlierNotes : public ::testing::TestWithParam<int> {};

TEST_P(PasteEarlierNotes, AreReadAndOneThatCannotBeHasItsFilesKeptInWords) {
  // An earlier paste over records 1 and 2; a second paste at record 5
  // killed; then the note as the case leaves it, and the next start. A note
  // the earlier build wrote is read as it meant. One that cannot be read
  // tells nothing of the files beside it: the start keeps them; the next
  // paste or undo sets them aside under names that say what they are and
  // says so, changing nothing; the user, naming one of them VOKCLip.bak,
  // undoes with it, and pastes go on.
  enum class Undone { Original, AfterEarlier, Inserted };
  enum class First { Paste, Undo };
  struct Case {
    const char* name;
    Kind kind;
    RewriteStep step;
    int nth;
    std::function<void(Doc&, const QString& run)> note;
    QStringList kept;           // what is set aside ("earlier", "unfinished"); none: the note is read
    const char* use;            // the kept file named VOKCLip.bak before the undo; none: the name as it stands
    First first;                // with kept files: the first command after the start
    Undone undone;
  };
  const auto notePath = [](const QString& run) { return run + QStringLiteral("note.work"); };
  // The note the earlier build wrote at the same moment: the new data
  // file's size and sum before the undo file's marks, and "committed" once
  // the paste stood.
  const auto earlierBuild = [&](bool committed) {
    return [&, committed](Doc& d, const QString& run) {
      std::string note = test::readBytes(notePath(run));
      ASSERT_EQ(std::count(note.begin(), note.end(), '\n'), 4);
      const int fd = ::open(QFile::encodeName(d.data).constData(), O_RDONLY);
      ByteSum sum;
      const int64_t size = QFileInfo(d.data).size();
      ASSERT_TRUE(sumBytes(fd, 0, size, sum));
      ::close(fd);
      char marks[64];
      std::snprintf(marks, sizeof marks, "%lld %016llx ", static_cast<long long>(size),
                    static_cast<unsigned long long>(sum.value()));
      note.insert(note.rfind('\n', note.size() - 2) + 1, marks);
      if (committed) note += "committed\n";
      test::writeBytes(notePath(run), note);
    };
  };
  const auto emptied = [&](Doc&, const QString& run) { test::writeBytes(notePath(run), ""); };
  const auto cut = [&](Doc&, const QString& run) {
    const std::string note = test::readBytes(notePath(run));
    test::writeBytes(notePath(run), note.substr(0, note.size() / 2));
  };
  const auto cutToABegunOne = [&](Doc&, const QString& run) {
    test::writeBytes(notePath(run), test::readBytes(notePath(run)).substr(0, std::strlen("vok-paste-note 1\nbegun\n")));
  };
  const auto lineAdded = [&](Doc&, const QString& run) {
    test::writeBytes(notePath(run), test::readBytes(notePath(run)) + "committed\n");
  };
  const auto asideGoneEmptied = [&](Doc& d, const QString& run) {
    ASSERT_TRUE(QFile::remove(run + QStringLiteral("old.work")));
    emptied(d, run);
  };
  const QStringList both = {QStringLiteral("earlier"), QStringLiteral("unfinished")};
  const QStringList unfinished = {QStringLiteral("unfinished")}, earlier = {QStringLiteral("earlier")};
  const std::vector<Case> cases = {
      {"the earlier build's note, killed after its data file", Kind::Insert, RewriteStep::Finish, 1,
       earlierBuild(false), {}, nullptr, First::Paste, Undone::Inserted},
      {"the earlier build's note, killed after it noted the paste committed", Kind::Insert, RewriteStep::Finish, 1,
       earlierBuild(true), {}, nullptr, First::Paste, Undone::Inserted},
      {"the earlier build's note, killed before its data file", Kind::Insert, RewriteStep::Flush, 1,
       earlierBuild(false), {}, nullptr, First::Paste, Undone::Original},
      {"emptied, killed before its data file", Kind::Insert, RewriteStep::Flush, 1, emptied, both, "earlier",
       First::Undo, Undone::Original},
      {"cut short, killed after its data file", Kind::Insert, RewriteStep::Finish, 1, cut, both, "unfinished",
       First::Paste, Undone::Inserted},
      {"cut to the length of one just begun", Kind::Insert, RewriteStep::Finish, 1, cutToABegunOne, both,
       "unfinished", First::Undo, Undone::Inserted},
      {"a line added", Kind::Insert, RewriteStep::Finish, 1, lineAdded, both, "unfinished", First::Paste,
       Undone::Inserted},
      {"emptied, the aside copy gone", Kind::Insert, RewriteStep::Finish, 1, asideGoneEmptied, unfinished,
       "unfinished", First::Undo, Undone::Inserted},
      {"emptied, killed before its marks", Kind::Insert, RewriteStep::Create, 1, emptied, unfinished, nullptr,
       First::Paste, Undone::Original},
      // The overwrite's undo file took its name before the first record.
      {"emptied, an overwrite killed among its records", Kind::Over, RewriteStep::InPlace, 2, emptied, earlier,
       nullptr, First::Undo, Undone::AfterEarlier},
  };
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kEarlierNotesParts) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(10));
    const std::string original = d.file();
    pasteEarlier(d);
    const std::string afterEarlier = d.file();
    test::writeBytes(clipFilePath(d.p), clipBytes(3, 1, {"z1", "z2", "z3"}));
    setCursor(d.p, 5, 0);
    const pid_t child = killedRun([&] {
      setRewriteFaultHook([step = c.step, nth = c.nth, n = 0](RewriteStep s) mutable {
        if (s == step && ++n == nth) raise(SIGKILL);
        return 0;
      });
      run(d.p, c.kind);
    });
    const QString killed = d.p.appDir + QStringLiteral("VOKCLip.bak.%1.").arg(child);
    recoverRewrite(d.data);
    c.note(d, killed);
    d.open();
    const std::string before = d.file();
    removeLeftoverPasteWork(d.p);
    d.messages.clear();

    if (!c.kept.isEmpty()) {
      // The start keeps the run's files as they are.
      std::map<QString, std::pair<std::string, QString>> files;  // what each is: its bytes, the name it gets
      for (const auto& [kind, what] : {std::pair{QStringLiteral("old.work"), QStringLiteral("earlier")},
                                       std::pair{QStringLiteral("work"), QStringLiteral("unfinished")}}) {
        struct stat st {};
        if (::lstat(QFile::encodeName(killed + kind).constData(), &st) != 0) continue;
        files[what] = {test::readBytes(killed + kind), QStringLiteral("VOKCLip.bak.%1.%2").arg(st.st_ino).arg(what)};
      }
      ASSERT_TRUE(QFile::exists(notePath(killed)));
      const std::string noteBytes = test::readBytes(notePath(killed));
      struct stat noteSt {};
      ASSERT_EQ(::lstat(QFile::encodeName(notePath(killed)).constData(), &noteSt), 0);
      // The spoilt note is kept beside them, as it is.
      const QString noteName = QStringLiteral("VOKCLip.bak.%1.note").arg(noteSt.st_ino);
      QStringList there;
      for (const auto& f : files) there << f.first;
      ASSERT_EQ(there, c.kept);
      QStringList said, names;
      for (const QString& what : c.kept) {
        said << (what == QStringLiteral("earlier") ? QStringLiteral("その前の貼り付けを取り消すﾌｧｲﾙを ")
                                                   : QStringLiteral("途中で終わった貼り付けを取り消すﾌｧｲﾙを ")) +
                    files[what].second;
        names << files[what].second;
      }
      setCursor(d.p, 2, 0);
      if (c.first == First::Paste)
        pasteOver(d.p);
      else
        undoPaste(d.p);
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0].first,
                QStringLiteral("途中で終わった貼り付けの記録が読めないので、") + said.join(QStringLiteral("、")) +
                    QStringLiteral(" という名前で、VOKCLip.bak と同じﾌｫﾙﾀﾞに残しました。読めなかった記録は ") +
                    noteName +
                    QStringLiteral(" という名前で残しました。使うときは、名前を "
                                   "VOKCLip.bak に変えてから貼り付け取り消しを選んでください。ﾌｧｲﾙは変わっていません。") +
                    (c.first == First::Undo ? QStringLiteral("もう一度選ぶと取り消します。")
                                             : QStringLiteral("もう一度選ぶと貼り付けます。")));
      EXPECT_TRUE(d.file() == before);
      names << noteName;
      EXPECT_TRUE(test::readBytes(d.p.appDir + noteName) == noteBytes);
      names.sort();
      EXPECT_EQ(pasteWork(d), names);
      for (const QString& what : c.kept) {
        EXPECT_TRUE(test::readBytes(d.p.appDir + files[what].second) == files[what].first) << what.toStdString();
      }
      // Kept at the next start too.
      removeLeftoverPasteWork(d.p);
      EXPECT_EQ(pasteWork(d), names);
      if (c.use) {
        const QString undo = pasteUndoPath(d.p);
        QFile::remove(undo);
        ASSERT_TRUE(QFile::rename(d.p.appDir + files[QString::fromLatin1(c.use)].second, undo));
      }
      d.messages.clear();
      setCursor(d.p, 5, 0);
    } else {
      EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    }
    undoPaste(d.p);
    for (const auto& m : d.messages) ADD_FAILURE() << m.first.toStdString();
    std::string inserted = afterEarlier;
    inserted.insert(4 * static_cast<size_t>(d.p.store.recLen), records(d, {{}, {}, {}}));
    EXPECT_TRUE(d.file() == (c.undone == Undone::Original       ? original
                             : c.undone == Undone::AfterEarlier ? afterEarlier
                                                                : inserted));
    // Pastes go on.
    setCursor(d.p, 2, 0);
    const std::string undone = d.file();
    pasteOver(d.p);
    for (const auto& m : d.messages) ADD_FAILURE() << m.first.toStdString();
    EXPECT_NE(d.file(), undone);
  }
}
INSTANTIATE_TEST_SUITE_P(Parts, PasteEarlierNotes, ::testing::Range(0, kEarlierNotesParts));

// The child's status once it has ended (one still running at the tests'
// limit is killed, and the test fails).
int waitChild(pid_t child) {
  int status = 0;
  test::waitForChild(child, status);
  return status;
}

// A data file with an earlier paste over records 1 and 2, the clip file
// ready for a paste at record 5, and what the files hold.
// The bytes of test::grid(records) in the layout {3, 3}, made once for
// each count: a campaign lays the same long file down for every run.
const std::string& gridFile(const Doc& d, int records) {
  static std::map<int, std::string> made;
  auto it = made.find(records);
  if (it == made.end()) {
    // Record by record into the one string, without the table of texts
    // test::grid holds: the insertion's campaign needs 17000 records.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(records) * static_cast<size_t>(d.recLen));
    std::vector<std::string> items(3);
    for (int r = 1; r <= records; ++r) {
      const std::string n = std::to_string(r);
      items[0] = "a" + n;
      items[1] = "b" + n;
      items[2] = "c" + n;
      bytes += d.record(items);
    }
    it = made.emplace(records, std::move(bytes)).first;
  }
  return it->second;
}

// Where a paste goes: into a file of records (ending, with tail, in bytes
// that are no whole record), rows of clip at the cursor record at.
struct Place {
  int records = 10, rows = 3;
  int64_t at = 5;
  bool tail = false;
};

struct Killable {
  Doc d;
  Place place;
  std::string original, afterEarlier, earlierUndo;
  Killable(int records, int rows) : Killable(Place{records, rows}) {}
  explicit Killable(const Place& at) : d({3, 3}, {}), place(at) {
    test::writeBytes(d.data, gridFile(d, place.records) + (place.tail ? "xyz" : ""));
    d.open();
    original = d.file();
    pasteEarlier(d);
    afterEarlier = d.file();
    earlierUndo = test::readBytes(pasteUndoPath(d.p));
    std::vector<std::string> cells;
    for (int r = 1; r <= place.rows; ++r) cells.insert(cells.end(), {"z" + std::to_string(r), "y"});
    test::writeBytes(clipFilePath(d.p), clipBytes(place.rows, 2, cells));
    setCursor(d.p, place.at, 0);
    d.messages.clear();  // the opening's word on a tail
  }
  // The files as the paste finds them again, for the next run of a
  // campaign on the same long file.
  void restart() {
    test::writeBytes(d.data, afterEarlier);
    test::writeBytes(pasteUndoPath(d.p), earlierUndo);
    d.open();
    setCursor(d.p, place.at, 0);
    d.messages.clear();
  }
};

// The file a paste of kind leaves once undone, from a run of it that
// nothing stops.
std::string undoneAfter(Kind kind, const Place& at) {
  Killable k(at);
  run(k.d.p, kind);
  undoPaste(k.d.p);
  return k.d.file();
}
std::string undoneAfter(Kind kind, int records, int rows) { return undoneAfter(kind, Place{records, rows}); }

// The next start after a paste was killed: either the data file is as the
// paste found it, and the earlier undo file is back, or it holds the paste
// (for an overwrite, perhaps in part), and the undo takes the paste off.
// Never a paste in the data file without its undo.
void expectTheUndoOfWhatTheDataHolds(Killable& k, const std::string& undone) {
  Doc& d = k.d;
  recoverRewrite(d.data);
  d.open();
  removeLeftoverPasteWork(d.p);
  EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
  const bool untouched = d.file() == k.afterEarlier;
  if (untouched) {
    EXPECT_TRUE(test::readBytes(pasteUndoPath(d.p)) == k.earlierUndo);
  }
  d.messages.clear();
  undoPaste(d.p);
  for (const auto& m : d.messages) ADD_FAILURE() << m.first.toStdString();
  EXPECT_TRUE(d.file() == (untouched ? k.original : undone)) << (untouched ? "as found" : "with the paste");
}

std::string kindName(Kind kind) { return kind == Kind::Over ? "Over" : "Insert"; }

// What a paste does that a kill may come before: any of the below; a write
// into the data file (a record of an overwrite, a step of an insertion's
// rewrite), a write into the undo file (its head, then each row), a flush,
// a change to the files beside the undo file.
enum class Event { Any, Data, Undo, Flush, Step };

using Leaves = std::function<void(Killable&)>;
struct Kill {
  Event event;
  std::vector<int> nth;  // empty: every n
  Leaves leaves = nullptr;
  // For every n: the runs until one is not killed, as counted when this
  // was written. Only the tests are dealt out by it: the last goes on to
  // the end however many there are.
  int runs = 0;
};
struct KillCase {
  const char* name;
  Place place;
  std::vector<Kill> kills;
};

// The paste ends itself before its nth event of a kind, for every n until
// it runs to its end, or for the n listed: inside the file, and past its
// end, where an overwrite adds records (moving the bytes that are no whole
// record behind them). The long overwrite goes in by batches of 1024 rows,
// each flushed in the undo file before its records: it is killed at each
// flush and each change beside the undo file, at the first and last
// record of each batch and the first past the end, and at the first and
// last undo row of each batch. A kill may also come in the middle of a
// write, or between the two writes of a record past the end (the bytes
// that are no whole record moved on ahead of it, then the record): what
// that leaves is made after a kill before it. Each kill of a case is a
// test of its own.
std::vector<KillCase> killCases(Kind kind) {
  // The undo row being written cut in half.
  const Leaves tornRow = [](Killable& k) {
    const QString undo = pasteUndoPath(k.d.p);
    const qint64 row = 1 + 6 + 2 + 16 + 2;  // the old text of two items of three, quoted; its sum
    ASSERT_TRUE(QFile::resize(undo, QFileInfo(undo).size() - row / 2));
  };
  // The tail copied on behind the record about to be written.
  const Leaves tailMoved = [](Killable& k) {
    std::string f = k.d.file();
    const size_t recLen = static_cast<size_t>(k.d.p.store.recLen), at = f.size() / recLen * recLen;
    const std::string tail = f.substr(at);
    ASSERT_FALSE(tail.empty());
    f.resize(at + recLen, '\0');
    test::writeBytes(k.d.data, f + tail);
  };
  const std::vector<Kill> batches =
      kind == Kind::Over
          ? std::vector<Kill>{{Event::Flush, {}, nullptr, 9},
                              {Event::Step, {}, nullptr, 8},
                              {Event::Data, {1, 501, 502, 1024, 1025, 2000}},
                              {Event::Undo, {2, 1025, 1026, 2001}},
                              {Event::Undo, {1500}, tornRow}}
          : std::vector<Kill>{{Event::Flush, {}, nullptr, 10},
                              {Event::Step, {}, nullptr, 8},
                              {Event::Data, {}, nullptr, 6},
                              {Event::Undo, {2, 1001, 2001}}};
  const int anyRuns = kind == Kind::Over ? 22 : 26;
  return {
      {"inside the file", Place{10, 3, 5}, {{Event::Any, {}, nullptr, anyRuns}}},
      {"past the end", Place{10, 3, 9}, {{Event::Any, {}, nullptr, anyRuns}}},
      {"past the end of a file with a tail", Place{10, 3, 9, true},
       kind == Kind::Over ? std::vector<Kill>{{Event::Any, {}, nullptr, anyRuns}, {Event::Data, {3}, tailMoved}}
                          : std::vector<Kill>{{Event::Any, {}, nullptr, anyRuns}}},
      // Rows 1 to 501 over the last records, the rest past the end.
      {"past the end, in batches", Place{600, 2000, 100}, batches},
  };
}

// A part of the kills of a case of a kind of paste: its indexes, and the
// kill points it takes: from the first (an n, or an index into the n
// listed) on, count of them, or (count 0) every n until the paste runs to
// its end.
struct KillAt {
  Kind kind;
  size_t killCase, kill;
  int first = 1, count = 0;
};

// A kill point costs a fork of the sanitized test process and the undo
// after it, some 0.2 CPU-s on a short file and twice that on the long
// one: a test takes two of them, or one.
std::vector<KillAt> everyKill() {
  std::vector<KillAt> all;
  for (const Kind kind : {Kind::Over, Kind::Insert}) {
    const std::vector<KillCase> cases = killCases(kind);
    for (size_t c = 0; c < cases.size(); ++c) {
      const int perTest = cases[c].place.records > 100 ? 1 : 2;
      for (size_t k = 0; k < cases[c].kills.size(); ++k) {
        const Kill& kill = cases[c].kills[k];
        const int points = kill.nth.empty() ? kill.runs : static_cast<int>(kill.nth.size());
        const int first = kill.nth.empty() ? 1 : 0;
        for (int i = 0; i < points; i += perTest) {
          const bool last = i + perTest >= points;
          all.push_back({kind, c, k, first + i, last && kill.nth.empty() ? 0 : std::min(perTest, points - i)});
        }
      }
    }
  }
  return all;
}

class PasteKillAt : public ::testing::TestWithParam<KillAt> {};

TEST_P(PasteKillAt, LeavesTheUndoOfWhatTheDataFileHolds) {
  const KillAt at = GetParam();
  const KillCase c = killCases(at.kind)[at.killCase];
  const Kill& kill = c.kills[at.kill];
  SCOPED_TRACE(c.name);
  // One document for all the runs: each starts from the files as the first
  // found them.
  Killable k(c.place);
  std::string undone;
  bool killed = true;
  // Run 0 is the paste that nothing stops, in the test's own process: what
  // it leaves once undone is what the undo of a whole paste leaves. It goes
  // through the very code the killed runs go through, so the stacks of its
  // allocations are known to the sanitizer before the first fork, and a
  // killed run copies no page of the sanitizer's to note them again.
  for (int attempt = 0; attempt == 0 || (at.count == 0 ? killed : attempt <= at.count); ++attempt) {
    const int nth = attempt == 0       ? 0
                    : kill.nth.empty() ? at.first + attempt - 1
                                       : kill.nth[static_cast<size_t>(at.first + attempt - 1)];
    SCOPED_TRACE(std::to_string(static_cast<int>(kill.event)) + " #" + std::to_string(nth));
    ASSERT_LT(nth, 3000) << "the paste never ran to its end";
    if (attempt > 0) k.restart();
    fflush(nullptr);
    const pid_t child = attempt == 0 ? 0 : fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::map<Event, int> seen;
      const auto step = [&](Event e) {
        if (++seen[kill.event == Event::Any ? Event::Any : e] == nth && (kill.event == Event::Any || kill.event == e))
          raise(SIGKILL);
      };
      setRewriteFaultHook([&](RewriteStep) {
        step(Event::Data);
        return 0;
      });
      setPasteUndoFaultHook([&](size_t&) {
        step(Event::Undo);
        return 0;
      });
      setFlushFaultHook([&](Flush, const char*) {
        step(Event::Flush);
        return 0;
      });
      setPasteStepHook([&] { step(Event::Step); });
      run(k.d.p, at.kind);
      if (nth > 0) _exit(k.d.messages.empty() ? 0 : 1);
      setRewriteFaultHook(nullptr);
      setPasteUndoFaultHook(nullptr);
      setFlushFaultHook(nullptr);
      setPasteStepHook(nullptr);
    }
    if (attempt == 0) {
      for (const auto& m : k.d.messages) ADD_FAILURE() << m.first.toStdString();
      undoPaste(k.d.p);
      undone = k.d.file();
      if (at.kind == Kind::Over) {
        EXPECT_TRUE(undone == k.afterEarlier);
      }
      continue;
    }
    const int status = waitChild(child);
    killed = WIFSIGNALED(status);
    if (!killed) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(kill.nth.empty()) << "a kill listed never came";
    }
    if (kill.leaves) kill.leaves(k);
    expectTheUndoOfWhatTheDataHolds(k, undone);
    if (!killed && kill.nth.empty()) break;  // the paste ran to its end
  }
}
INSTANTIATE_TEST_SUITE_P(Kinds, PasteKillAt, ::testing::ValuesIn(everyKill()), [](const ::testing::TestParamInfo<KillAt>& i) {
  const KillAt& at = i.param;
  const KillCase c = killCases(at.kind)[at.killCase];
  const Kill& kill = c.kills[at.kill];
  return kindName(at.kind) + test::asTestName(c.name) + std::to_string(at.kill) + "At" +
         std::to_string(kill.nth.empty() ? at.first : kill.nth[static_cast<size_t>(at.first)]);
});

// Where the long pastes of a kind go, and how many real kills each place
// takes in all: the overwrite inside the file and past its end, where it
// adds records; the insertion into a data file larger than one piece of its
// rewrite (4 MiB). An insertion's run costs several times an overwrite's
// and most of its moments fall into the copying of the records, so fewer of
// them.
std::vector<std::pair<const char*, Place>> longPastes(Kind kind) {
  return kind == Kind::Insert ? std::vector<std::pair<const char*, Place>>{{"inside the file", Place{17000, 300, 5}}}
                              : std::vector<std::pair<const char*, Place>>{{"inside the file", Place{1400, 1300, 5}},
                                                                           {"past the end", Place{1400, 1300, 1000}}};
}
int realKills(Kind kind) { return kind == Kind::Insert ? 12 : 20; }
// A test takes so many of them: each is a fork of the sanitized test
// process and an undo after it, and each test pays for the document and two
// whole pastes first. The insertion's pay for the 4 MiB file over and over:
// one kill to a test, so that each stays under 2 CPU-s (three took up to 5
// on a busy machine).
int realKillsPerTest(Kind kind) { return kind == Kind::Insert ? 1 : 4; }

// A kind of paste, a place of it, a part of its kills.
struct Campaign {
  Kind kind;
  size_t place;
  int part;
};

std::vector<Campaign> everyCampaign() {
  std::vector<Campaign> all;
  for (const Kind kind : {Kind::Over, Kind::Insert})
    for (size_t place = 0; place < longPastes(kind).size(); ++place)
      for (int part = 0; part * realKillsPerTest(kind) < realKills(kind); ++part) all.push_back({kind, place, part});
  return all;
}

class PasteKill : public ::testing::TestWithParam<Campaign> {};

TEST_P(PasteKill, RealKillsAtRandomMomentsOfALongPaste) {
  // The moments are spread over the time one paste takes. Many rows, each
  // an undo line and a record of its own; for the insertion a data file
  // larger than one piece of its rewrite, so that a kill may fall between
  // two pieces. The overwrite writes only its rows, by batches of up to
  // 1024 that go in once their undo lines are on the disk: more rows than
  // one batch, so that a kill may fall into the second while the first is
  // in.
  const Kind kind = GetParam().kind;
  const auto [name, place] = longPastes(kind)[GetParam().place];
  const int runs = std::min(realKillsPerTest(kind), realKills(kind) - GetParam().part * realKillsPerTest(kind));
  SCOPED_TRACE(name);
  std::mt19937 random(std::random_device{}());
  Killable k(place);
  // The first paste runs whole in the test's own process, the others in a
  // child: all from this one line, so that the stacks of the children's
  // allocations are the sanitizer's already, and a child copies no page of
  // its own to note them.
  const auto paste = [&](bool inChild) {
    fflush(nullptr);
    const pid_t child = inChild ? fork() : 0;
    if (child == 0) {
      run(k.d.p, kind);
      if (inChild) _exit(0);
    }
    return child;
  };
  // What the undo of a whole paste leaves.
  paste(false);
  for (const auto& m : k.d.messages) ADD_FAILURE() << m.first.toStdString();
  undoPaste(k.d.p);
  const std::string undone = k.d.file();
  if (kind == Kind::Over) {
    EXPECT_TRUE(undone == k.afterEarlier);
  }
  std::chrono::microseconds whole{};
  {
    k.restart();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = paste(true);
    ASSERT_GE(child, 0);
    waitChild(child);
    whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  }
  std::uniform_int_distribution<long> moment(0, static_cast<long>(whole.count()));
  for (int r = 0; r < runs; ++r) {
    const long at = moment(random);
    SCOPED_TRACE(std::to_string(at) + " us of " + std::to_string(whole.count()));
    k.restart();
    const pid_t child = paste(true);
    ASSERT_GE(child, 0);
    ::usleep(static_cast<useconds_t>(at));
    ::kill(child, SIGKILL);
    waitChild(child);
    expectTheUndoOfWhatTheDataHolds(k, undone);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PasteKill, ::testing::ValuesIn(everyCampaign()),
                         [](const ::testing::TestParamInfo<Campaign>& i) {
                           return kindName(i.param.kind) + test::asTestName(longPastes(i.param.kind)[i.param.place].first) +
                                  std::to_string(i.param.part);
                         });

TEST(Paste, AStartWhileAPasteMakesItsNoteTakesNothingOfIt) {
  // Another copy starts at each moment of the making of the note: the run
  // goes on, and a kill after it set the earlier undo file aside still
  // finds that file again.
  for (int moment = 1; moment <= 3; ++moment) {
    SCOPED_TRACE(moment);
    Killable k(10, 3);
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int n = 0;
      setPasteStepHook([&] {
        if (++n != moment) return;
        char c = 0;
        if (::write(ready[1], "x", 1) != 1 || ::read(go[0], &c, 1) != 1) _exit(2);
      });
      setRewriteFaultHook([](RewriteStep s) {
        if (s == RewriteStep::Flush) raise(SIGKILL);
        return 0;
      });
      pasteIns(k.d.p);
      _exit(0);
    }
    pollfd at{ready[0], POLLIN, 0};
    const bool reached = ::poll(&at, 1, test::kWaitMs) == 1;
    EXPECT_TRUE(reached) << "the paste never came to the moment";
    if (reached) removeLeftoverPasteWork(k.d.p);
    EXPECT_EQ(::write(go[1], "x", 1), 1);
    const int status = waitChild(child);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the paste did not reach its data file's commit";
    expectTheUndoOfWhatTheDataHolds(k, std::string());
    EXPECT_TRUE(k.d.file() == k.original);
  }
}

TEST(PasteIns, AnUndoNameTakenAtTheLastMomentLeavesTheNewUndoForTheNextStart) {
  // Another file takes the undo file's name just before the new undo file
  // would: neither is lost. Once the name is free again, the next start puts
  // the new undo file in place.
  Killable k(10, 3);
  const std::string undone = undoneAfter(Kind::Insert, 10, 3);
  const QString undoPath = pasteUndoPath(k.d.p);
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool committed = false, planted = false;
    setRewriteFaultHook([&](RewriteStep s) {
      committed = committed || s == RewriteStep::Finish;
      return 0;
    });
    setPasteStepHook([&] {
      if (committed && !planted) test::writeBytes(undoPath, "another");
      planted = planted || committed;
    });
    pasteIns(k.d.p);
    _exit(0);
  }
  const int status = waitChild(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::readBytes(undoPath), "another");
  EXPECT_TRUE(pasteWork(k.d).contains(QStringLiteral("VOKCLip.bak.%1.work").arg(child)))
      << pasteWork(k.d).join(u' ').toStdString();
  QFile::remove(undoPath);
  k.d.open();
  removeLeftoverPasteWork(k.d.p);
  EXPECT_TRUE(pasteWork(k.d).isEmpty()) << pasteWork(k.d).join(u' ').toStdString();
  undoPaste(k.d.p);
  EXPECT_TRUE(k.d.messages.empty());
  EXPECT_TRUE(k.d.file() == undone);
}

TEST(Paste, AnUndoFileKeptForTheNextStartIsNotTakenByTheNextPaste) {
  // An insertion whose new undo file could not take its name keeps that
  // file, with its note, for the next start. The same run's next paste
  // settles them first, as that start would, and waits while it cannot.
  enum class Next { Fails, GoesIn, StillNoName };
  struct Case {
    const char* name;
    Kind kind;
    Next next;
  };
  const std::vector<Case> cases = {
      {"the next insertion fails", Kind::Insert, Next::Fails},
      {"the next overwrite fails", Kind::Over, Next::Fails},
      {"the next overwrite goes in", Kind::Over, Next::GoesIn},
      {"the name still cannot be taken", Kind::Insert, Next::StillNoName},
  };
  const std::string undone = undoneAfter(Kind::Insert, 10, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Killable k(10, 3);
    Doc& d = k.d;
    const QString undoPath = pasteUndoPath(d.p), work = pasteWorkPath(d.p, QString()),
                  note = pasteWorkPath(d.p, QStringLiteral("note"));
    setFreeNameRenameFaultHook([] { return ENOSPC; });
    pasteIns(d.p);
    const std::string pasted = d.file(), keptUndo = test::readBytes(work), keptNote = test::readBytes(note);
    ASSERT_FALSE(keptUndo.empty());
    ASSERT_FALSE(keptNote.empty());
    ASSERT_FALSE(QFile::exists(undoPath));
    if (c.next != Next::StillNoName) setFreeNameRenameFaultHook(nullptr);
    // The first write of the data file fails; the put back goes through.
    if (c.next == Next::Fails)
      setRewriteFaultHook([n = 0](RewriteStep s) mutable {
        return (s == RewriteStep::Write || s == RewriteStep::InPlace) && n++ == 0 ? ENOSPC : 0;
      });
    setCursor(d.p, 2, 0);
    d.messages.clear();
    run(d.p, c.kind);
    setRewriteFaultHook(nullptr);
    setFreeNameRenameFaultHook(nullptr);
    switch (c.next) {
      case Next::Fails:
        EXPECT_EQ(d.file(), pasted);
        EXPECT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(test::readBytes(undoPath), keptUndo);
        break;
      case Next::GoesIn:
        EXPECT_NE(d.file(), pasted);
        EXPECT_TRUE(d.messages.empty());
        break;
      case Next::StillNoName:
        EXPECT_EQ(d.file(), pasted);
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].first, QStringLiteral("前の貼り付けの取り消し用ﾌｧｲﾙを置けないので、貼り付けできません。"
                                                      "ディスクの空きが足りません。ﾌｧｲﾙは変わっていません。"));
        EXPECT_EQ(test::readBytes(work), keptUndo);
        EXPECT_EQ(test::readBytes(note), keptNote);
        // The next start, the name free again.
        removeLeftoverPasteWork(d.p);
        EXPECT_EQ(test::readBytes(undoPath), keptUndo);
        break;
    }
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    d.messages.clear();
    undoPaste(d.p);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_TRUE(d.file() == (c.next == Next::GoesIn ? pasted : undone));
  }
}

// Something that is no undo file of this user's takes the undo file's name
// just before the insertion's new undo file would. The new undo file and its
// note stay: while the name is held, the next paste and the undo are refused
// in words, and after the next start the next paste too; once the name is
// free, the insertion undoes byte for byte, a record edited meanwhile kept
// as edited. Each kind of holder a test of its own: each runs an insertion,
// three pastes and two undos on a document of its own.
struct HeldUndoName {
  Holder holder;
  const char* what;
};
const HeldUndoName kHeldUndoNames[] = {
    {Holder::Folder, "a folder"},
    {Holder::LinkElsewhere, "a link to an undo file elsewhere"},
    {Holder::Pipe, "a pipe"},
    {Holder::OpenToOthers, "this user's file that others may write"},
    {Holder::OtherUsersFile, "another user's file"},
};
class PasteInsUndoNameHeld : public ::testing::TestWithParam<HeldUndoName> {};

TEST_P(PasteInsUndoNameHeld, KeepsTheUndoUntilTheNameIsFree) {
  const Holder holder = GetParam().holder;
  SCOPED_TRACE(GetParam().what);
  if (holder == Holder::OtherUsersFile && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const std::string undone = undoneAfter(Kind::Insert, 10, 3);
  const QString held = QStringLiteral("取り消し用ﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っています。");
  const std::vector<QString> refusals = {
      QStringLiteral("前の貼り付けの取り消し用ﾌｧｲﾙを置けないので、貼り付けできません。") + held +
          QStringLiteral("ﾌｧｲﾙは変わっていません。"),
      QStringLiteral("貼り付けの取り消し用ﾌｧｲﾙを置けないので、取り消しできません。") + held +
          QStringLiteral("ﾌｧｲﾙは変わっていません。")};
  Killable k(10, 3);
  Doc& d = k.d;
  const QString undoPath = pasteUndoPath(d.p), work = pasteWorkPath(d.p, QString()),
                note = pasteWorkPath(d.p, QStringLiteral("note"));
  bool committed = false, planted = false;
  setRewriteFaultHook([&](RewriteStep s) {
    committed = committed || s == RewriteStep::Finish;
    return 0;
  });
  setPasteStepHook([&] {
    if (committed && !planted) planted = plantHolder(d, holder, k.earlierUndo);
  });
  d.p.talkLevel = 1;
  d.p.talkOut = 1;
  const auto speech = std::make_shared<RecordingSpeechEngine>();
  d.p.speechEngine = speech;
  pasteIns(d.p);
  setPasteStepHook(nullptr);
  setRewriteFaultHook(nullptr);
  ASSERT_TRUE(planted);
  EXPECT_TRUE(d.messages.empty());
  // Said at this paste: its undo waits for its name.
  EXPECT_TRUE(speech->spoken.join(u' ').contains(
      QStringLiteral("3業挿入されました。取り消し用ﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っています。"
                     "取り消し用ﾌｧｲﾙは、名前 VOKCLip.bak に置けるようになるまで待っています。")))
      << speech->spoken.join(u'|').toStdString();
  d.p.talkLevel = 0;
  struct stat plantedAs {};
  ASSERT_EQ(::lstat(QFile::encodeName(undoPath).constData(), &plantedAs), 0);
  const std::string keptUndo = test::readBytes(work), keptNote = test::readBytes(note);
  ASSERT_FALSE(keptUndo.empty());
  ASSERT_FALSE(keptNote.empty());
  // A record the insertion did not touch.
  setCursor(d.p, 1, 1);
  storeItemBytes(d.p, d.p.store.curRow(), 1, "new");
  saveREC(d.p);
  const std::string edited = d.file();

  // The program ends; its next start runs under another process id.
  const auto ended = [] {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    return gone;
  };
  const QString before = d.p.appDir + QStringLiteral("VOKCLip.bak.%1.").arg(::getpid()),
                after = d.p.appDir + QStringLiteral("VOKCLip.bak.%1.").arg(ended());
  {
    std::optional<HeldPipe> pipe;
    if (holder == Holder::Pipe) pipe.emplace(undoPath);
    setCursor(d.p, 2, 0);
    pasteOver(d.p);
    undoPaste(d.p);
    for (const QString& kind : {QStringLiteral("work"), QStringLiteral("note.work")}) {
      ASSERT_TRUE(QFile::rename(before + kind, after + kind));
    }
    removeLeftoverPasteWork(d.p);
    pasteOver(d.p);
  }
  EXPECT_TRUE(d.file() == edited);
  std::vector<QString> heard;
  for (const auto& m : d.messages) heard.push_back(m.first);
  EXPECT_EQ(heard, (std::vector<QString>{refusals[0], refusals[1], refusals[0]}));
  EXPECT_EQ(test::readBytes(after + QStringLiteral("work")), keptUndo);
  EXPECT_EQ(test::readBytes(after + QStringLiteral("note.work")), keptNote);
  struct stat now {};
  ASSERT_EQ(::lstat(QFile::encodeName(undoPath).constData(), &now), 0);
  EXPECT_EQ(now.st_ino, plantedAs.st_ino);
  EXPECT_EQ(now.st_mode, plantedAs.st_mode);
  if (holder == Holder::LinkElsewhere) {
    EXPECT_EQ(test::readBytes(d.path(QStringLiteral("elsewhere"))), k.earlierUndo);
  }

  // The name free again.
  ASSERT_EQ(holder == Holder::Folder ? ::rmdir(QFile::encodeName(undoPath).constData())
                                     : ::unlink(QFile::encodeName(undoPath).constData()),
            0);
  d.messages.clear();
  undoPaste(d.p);
  for (const auto& m : d.messages) ADD_FAILURE() << m.first.toStdString();
  std::string want = undone;
  const size_t recLen = static_cast<size_t>(d.p.store.recLen);
  want.replace(0, recLen, edited, 0, recLen);
  EXPECT_TRUE(d.file() == want);
  EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
}
INSTANTIATE_TEST_SUITE_P(Kinds, PasteInsUndoNameHeld, ::testing::ValuesIn(kHeldUndoNames),
                         [](const ::testing::TestParamInfo<HeldUndoName>& i) { return test::asTestName(i.param.what); });

// The flushes' cases dealt out to so many tests: each case runs a paste, the
// next start and an undo on a document of its own.
constexpr int kFailedFlushParts = 4;
class PasteFailedFlush : public ::testing::TestWithParam<int> {};

TEST_P(PasteFailedFlush, LosesNothing) {
  // One flush of a paste fails (the nth of the file named, by the name it
  // has then): the paste fails in words with the data file and the earlier
  // undo as they were, or it stands and keeps with its note what a power cut
  // could still make needed, for the next start. After that start, the undo
  // takes off what the data file holds. A flush left out, or made after
  // what it guards went, fails its row.
  enum class Of { FreshNote, Note, Work, Undo, Data, DataWork };
  struct Case {
    const char* name;
    Kind kind;
    Flush what;
    Of of;
    int nth;
    bool foundThen;  // the data file still as found when the flush is asked
    const char* says = nullptr;  // the one message heard, if any
    bool pasted = false;         // the paste stands
    QStringList kept = {};       // the run's files after it
    int failingRow = 0;          // the overwrite's write of this record fails too
  };
  const char* failed = "ﾌｧｲﾙの書き換えができませんでした。ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。元のﾌｧｲﾙはそのままです。";
  const QString note = QStringLiteral("note.work"), aside = QStringLiteral("old.work");
  const std::vector<Case> cases = {
      {"overwrite: the note's first mark", Kind::Over, Flush::File, Of::FreshNote, 1, true, failed},
      {"overwrite: the note's name", Kind::Over, Flush::Folder, Of::FreshNote, 1, true, failed},
      {"overwrite: the note's marks", Kind::Over, Flush::File, Of::Note, 1, true, failed},
      {"overwrite: the earlier undo's move aside", Kind::Over, Flush::Folder, Of::Undo, 1, true, failed},
      {"overwrite: the new undo file's name", Kind::Over, Flush::Folder, Of::Undo, 2, true, failed},
      {"overwrite: the undo lines, before any record", Kind::Over, Flush::File, Of::Undo, 1, true, failed},
      {"overwrite: the records, before the earlier undo goes", Kind::Over, Flush::File, Of::Data, 1, false, failed},
      // The rows put back may not be on the disk: the earlier undo, and the
      // new one that takes off the rows, wait for the next start.
      {"overwrite: the rows put back after a failed write", Kind::Over, Flush::File, Of::Data, 1, true,
       "ﾌｧｲﾙの書き換えができませんでした。ディスクの空きが足りません。元のﾌｧｲﾙはそのままです。", false, {note, aside},
       2},
      // The earlier undo back under its name, but maybe not on the disk:
      // the note stays for the next start.
      {"overwrite: the earlier undo's name put back", Kind::Over, Flush::Folder, Of::Undo, 3, true,
       "ﾌｧｲﾙの書き換えができませんでした。ディスクの空きが足りません。元のﾌｧｲﾙはそのままです。", false, {note}, 1},
      {"insertion: the note's first mark", Kind::Insert, Flush::File, Of::FreshNote, 1, true, failed},
      {"insertion: the undo file, before the note's marks", Kind::Insert, Flush::File, Of::Work, 1, true, failed},
      {"insertion: the note's marks", Kind::Insert, Flush::File, Of::Note, 1, true, failed},
      {"insertion: the earlier undo's move aside", Kind::Insert, Flush::Folder, Of::Undo, 1, true, failed},
      {"insertion: the new data file", Kind::Insert, Flush::File, Of::DataWork, 1, true, failed},
      {"insertion: the new data file's name", Kind::Insert, Flush::Folder, Of::Data, 1, false,
       "ﾌｧｲﾙは書き換えましたが、ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。"
       "停電などで電源が切れると、書き換える前のﾌｧｲﾙに戻ることがあります。",
       true, {note, aside}},
      {"insertion: the new undo file's name", Kind::Insert, Flush::Folder, Of::Undo, 2, false, nullptr, true, {note}},
  };
  const std::map<Kind, std::string> undone = {{Kind::Over, undoneAfter(Kind::Over, 10, 3)},
                                              {Kind::Insert, undoneAfter(Kind::Insert, 10, 3)}};
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kFailedFlushParts) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Killable k(10, 3);
    Doc& d = k.d;
    const auto nameOf = [&](Of of) {
      switch (of) {
        case Of::FreshNote:
          return QFileInfo(pasteWorkPath(d.p, QStringLiteral("note.new"))).fileName();
        case Of::Note:
          return QFileInfo(pasteWorkPath(d.p, QStringLiteral("note"))).fileName();
        case Of::Work:
          return QFileInfo(pasteWorkPath(d.p, QString())).fileName();
        case Of::Undo:
          return QFileInfo(pasteUndoPath(d.p)).fileName();
        case Of::Data:
          return QFileInfo(d.data).fileName();
        case Of::DataWork:
          break;
      }
      return QString();
    };
    int seen = 0;
    bool foundThen = false;
    setFlushFaultHook([&](Flush what, const char* path) {
      const QString name = QFileInfo(QFile::decodeName(path)).fileName();
      if (what != c.what || !(c.of == Of::DataWork ? name.startsWith(QStringLiteral(".WORK-")) : name == nameOf(c.of)) ||
          ++seen != c.nth)
        return 0;
      foundThen = d.file() == k.afterEarlier;
      return EIO;
    });
    setRewriteFaultHook([&, n = 0](RewriteStep s) mutable {
      return s == RewriteStep::InPlace && ++n == c.failingRow ? ENOSPC : 0;
    });
    run(d.p, c.kind);
    setRewriteFaultHook(nullptr);
    setFlushFaultHook(nullptr);
    ASSERT_GE(seen, c.nth) << "the flush was never asked for";
    EXPECT_EQ(foundThen, c.foundThen);
    std::vector<QString> heard;
    for (const auto& m : d.messages) heard.push_back(m.first);
    EXPECT_EQ(heard, c.says ? std::vector<QString>{QString::fromUtf8(c.says)} : std::vector<QString>{});
    EXPECT_EQ(d.file() != k.afterEarlier, c.pasted);
    if (!c.pasted && c.kept.isEmpty()) {
      EXPECT_TRUE(test::readBytes(pasteUndoPath(d.p)) == k.earlierUndo);
    }
    const QString ours = QFileInfo(pasteWorkPath(d.p, QStringLiteral("x"))).fileName().chopped(6);
    QStringList kept;
    for (const QString& f : pasteWork(d)) kept << (f.startsWith(ours) ? f.mid(ours.size()) : f);
    kept.sort();
    QStringList want = c.kept;
    want.sort();
    EXPECT_EQ(kept, want);
    // The next start; the undo that follows.
    d.open();
    removeLeftoverPasteWork(d.p);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    d.messages.clear();
    undoPaste(d.p);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_TRUE(d.file() == (c.pasted ? undone.at(c.kind) : k.original));
  }
}
INSTANTIATE_TEST_SUITE_P(Parts, PasteFailedFlush, ::testing::Range(0, kFailedFlushParts));

TEST(Paste, AnotherUsersUndoFileInASharedFolderIsNamedAsTheCause) {
  // The program folder open to all, with the sticky bit of a shared
  // folder: another user's VOKCLip.bak cannot be moved aside. The paste is
  // refused by that cause, the data file and that file as they were.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  for (const Kind kind : {Kind::Over, Kind::Insert}) {
    SCOPED_TRACE(kind == Kind::Over ? "an overwrite" : "an insertion");
    Small d;
    d.clip(2, 3, {"c11", "c12", "c13", "c21", "c22", "c23"});
    ASSERT_EQ(::chmod(QFile::encodeName(d.dir.path()).constData(), 01777), 0);
    for (const QString& f : {d.data, kFileName(d.data)})
      ASSERT_EQ(::chown(QFile::encodeName(f).constData(), test::kNobody, test::kNobody), 0);
    const QString undo = pasteUndoPath(d.p);
    test::writeBytes(undo, "a colleague's undo");
    ASSERT_EQ(::chmod(QFile::encodeName(undo).constData(), 0644), 0);
    const std::string before = d.file();
    const bool refusedInWords = test::asNobody([&] {
      run(d.p, kind);
      const QString want = QStringLiteral(
          "ﾌｧｲﾙの書き換えができませんでした。取り消し用ﾌｧｲﾙの名前 VOKCLip.bak をほかのﾌｧｲﾙが使っています。"
          "元のﾌｧｲﾙはそのままです。");
      if (d.messages.size() == 1 && d.messages[0].first == want) return true;
      for (const auto& m : d.messages) std::fprintf(stderr, "heard: %s\n", m.first.toUtf8().constData());
      return false;
    });
    EXPECT_TRUE(refusedInWords);
    EXPECT_TRUE(d.file() == before);
    EXPECT_EQ(test::readBytes(undo), "a colleague's undo");
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
  }
}

// The files of k given to nobody, in a program folder of mode, so that
// nobody's paste runs there on nobody's own files.
void giveToNobody(Killable& k, mode_t folderMode) {
  Doc& d = k.d;
  ASSERT_EQ(::chmod(QFile::encodeName(d.dir.path()).constData(), folderMode), 0);
  for (const QString& f : {d.data, kFileName(d.data), pasteUndoPath(d.p)})
    ASSERT_EQ(::chown(QFile::encodeName(f).constData(), test::kNobody, test::kNobody), 0);
}

// What of a colleague's may stand under a name in a shared folder.
enum class Foreign { OwnerOnly, GroupReadable, Link, Pipe, Folder };

// A colleague's file of kind h at path (a link leads to target): false when
// it cannot be made.
bool plantForeign(const QString& path, Foreign h, const QString& target) {
  const QByteArray name = QFile::encodeName(path);
  switch (h) {
    case Foreign::OwnerOnly:
    case Foreign::GroupReadable:
      test::writeBytes(path, "a colleague's");
      return ::chmod(name.constData(), h == Foreign::OwnerOnly ? 0600 : 0640) == 0 &&
             ::chown(name.constData(), test::kColleague,
                     h == Foreign::OwnerOnly ? test::kColleague : test::usersGroup()) == 0;
    case Foreign::Link:
      return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0 &&
             ::lchown(name.constData(), test::kColleague, test::kColleague) == 0;
    case Foreign::Pipe:
      return ::mkfifo(name.constData(), 0600) == 0 && ::chown(name.constData(), test::kColleague, test::kColleague) == 0;
    case Foreign::Folder:
      return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), test::kColleague, test::kColleague) == 0;
  }
  return false;
}

// The messages a copy run as another user heard, on its standard error;
// whether there were none.
bool heardNothing(const Doc& d) {
  for (const auto& m : d.messages) std::fprintf(stderr, "heard: %s\n", m.first.toUtf8().constData());
  return d.messages.empty();
}

TEST(Paste, BothPastesAndTheUndoGoThroughInAFolderThatCannotBeListed) {
  // A drop folder: the user may make and use files there by name, but not
  // list it, nor open it to flush it.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  std::string pastedOver, pastedIn;
  {
    Killable ref(10, 3);
    pasteOver(ref.d.p);
    pastedOver = ref.d.file();
  }
  {
    Killable ref(10, 3);
    pasteIns(ref.d.p);
    pastedIn = ref.d.file();
  }
  const std::string insertionUndone = undoneAfter(Kind::Insert, 10, 3);
  for (const mode_t mode : {mode_t{01733}, mode_t{0733}}) {
    SCOPED_TRACE(mode == 01733 ? "mode 1733" : "mode 0733");
    Killable k(10, 3);
    Doc& d = k.d;
    giveToNobody(k, mode);
    const bool wentThrough = test::asNobody([&] {
      if (DIR* listed = ::opendir(QFile::encodeName(d.dir.path()).constData())) {
        ::closedir(listed);
        std::fprintf(stderr, "the folder could be listed\n");
        return false;
      }
      const std::vector<std::pair<std::function<void()>, const std::string*>> steps = {
          {[&] { pasteOver(d.p); }, &pastedOver},
          {[&] { undoPaste(d.p); }, &k.afterEarlier},
          {[&] {
             setCursor(d.p, 5, 0);
             pasteIns(d.p);
           },
           &pastedIn},
          {[&] { undoPaste(d.p); }, &insertionUndone},
      };
      for (size_t n = 0; n < steps.size(); ++n) {
        steps[n].first();
        if (!heardNothing(d) || d.file() != *steps[n].second) {
          std::fprintf(stderr, "step %zu went wrong\n", n + 1);
          return false;
        }
      }
      return true;
    });
    EXPECT_TRUE(wentThrough);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
  }
}

// In a shared program folder, a colleague's file under the note name of
// another process, running or gone, is no run of this user's: the pastes,
// the undo and the next start go through, and leave it as it is. Each kind
// of file a test of its own: each runs the pastes in a copy of the
// sanitized test process as the user.
struct ForeignNote {
  Foreign holder;
  const char* what;
};
const ForeignNote kForeignNotes[] = {
    {Foreign::OwnerOnly, "a file only its owner may read"},
    {Foreign::GroupReadable, "a file the user's group may read"},
    {Foreign::Link, "a link to the user's data file"},
    {Foreign::Pipe, "a pipe"},
    {Foreign::Folder, "a folder"},
};
class AnotherUsersFileUnderANoteName : public ::testing::TestWithParam<ForeignNote> {};

TEST_P(AnotherUsersFileUnderANoteName, NeverStandsInTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  const auto [holder, what] = GetParam();
  SCOPED_TRACE(what);
  const std::string insertionUndone = undoneAfter(Kind::Insert, 10, 3);
  const pid_t gone = [] {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }();
  Killable k(10, 3);
  Doc& d = k.d;
  giveToNobody(k, 01777);
  std::vector<QString> planted;
  for (const long pid : {long{gone}, long{1}}) {
    planted.push_back(d.p.appDir + QStringLiteral("VOKCLip.bak.%1.note.work").arg(pid));
    ASSERT_TRUE(plantForeign(planted.back(), holder, d.data));
  }
  const auto inodes = [&] {
    std::vector<ino_t> v;
    for (const QString& f : planted) {
      struct stat st {};
      v.push_back(::lstat(QFile::encodeName(f).constData(), &st) == 0 ? st.st_ino : 0);
    }
    return v;
  };
  const std::vector<ino_t> before = inodes();
  const auto act = [&] {
    removeLeftoverPasteWork(d.p);
    pasteOver(d.p);
    undoPaste(d.p);
    setCursor(d.p, 5, 0);
    pasteIns(d.p);
    undoPaste(d.p);
    return heardNothing(d) && d.file() == insertionUndone;
  };
  EXPECT_TRUE(holder == Foreign::GroupReadable ? test::asNobody(act, test::usersGroup()) : test::asNobody(act));
  EXPECT_EQ(inodes(), before);
  EXPECT_EQ(test::readBytes(d.data), insertionUndone);
}
INSTANTIATE_TEST_SUITE_P(Kinds, AnotherUsersFileUnderANoteName, ::testing::ValuesIn(kForeignNotes),
                         [](const ::testing::TestParamInfo<ForeignNote>& i) { return test::asTestName(i.param.what); });

TEST(Paste, ANameOfTheRunHeldByAnotherUsersFileIsSaidAsHeld) {
  // In a shared program folder a colleague's file takes a work name of the
  // paste's own process just before it runs. The paste is refused in words
  // that name that name, nothing changed, the colleague's file as it was.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a copy as another user";
  struct Case {
    const char* kind;  // the work name's kind, as the paste names it
    Kind paste;
    Foreign holder;  // the user is of the group of a file the group may read
  };
  const std::vector<Case> cases = {{"note", Kind::Over, Foreign::GroupReadable},
                                   {"note", Kind::Insert, Foreign::OwnerOnly},
                                   {"note.new", Kind::Insert, Foreign::OwnerOnly},
                                   {"old", Kind::Over, Foreign::OwnerOnly},
                                   {"", Kind::Insert, Foreign::Link}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.paste == Kind::Over ? ", an overwrite" : ", an insertion"));
    Killable k(10, 3);
    Doc& d = k.d;
    giveToNobody(k, 01777);
    const auto workName = [&](pid_t pid) {
      return d.p.appDir + QStringLiteral("VOKCLip.bak.%1.").arg(pid) +
             (*c.kind ? QString::fromUtf8(c.kind) + u'.' : QString()) + QStringLiteral("work");
    };
    int pidPipe[2], goPipe[2], backPipe[2];
    ASSERT_EQ(::pipe(pidPipe), 0);
    ASSERT_EQ(::pipe(goPipe), 0);
    ASSERT_EQ(::pipe(backPipe), 0);
    // The colleague plants the file once the paste's process is known. A
    // process of its own, forked while this one has a single thread: a
    // child forked beside a running thread may find a lock of the
    // allocator held for good, and hang.
    std::fflush(nullptr);
    const pid_t colleague = ::fork();
    ASSERT_GE(colleague, 0);
    if (colleague == 0) {
      for (int fd : {pidPipe[1], goPipe[0], backPipe[0]}) ::close(fd);
      pid_t pid = 0, planted = 0;
      if (::read(pidPipe[0], &pid, sizeof pid) == sizeof pid && plantForeign(workName(pid), c.holder, d.data)) planted = pid;
      const bool told = ::write(backPipe[1], &planted, sizeof planted) == sizeof planted;
      ::_exit(::write(goPipe[1], "x", 1) == 1 && told ? 0 : 1);
    }
    for (int fd : {pidPipe[0], backPipe[1]}) ::close(fd);
    const auto paste = [&] {
      const pid_t self = ::getpid();
      char go = 0;
      if (::write(pidPipe[1], &self, sizeof self) != sizeof self || ::read(goPipe[0], &go, 1) != 1) return false;
      run(d.p, c.paste);
      const QString want = QStringLiteral("ﾌｧｲﾙの書き換えができませんでした。作業用ﾌｧｲﾙの名前 VOKCLip.bak.%1.").arg(self) +
                           (*c.kind ? QString::fromUtf8(c.kind) + u'.' : QString()) +
                           QStringLiteral("work をほかのﾌｧｲﾙが使っています。元のﾌｧｲﾙはそのままです。");
      if (d.messages.size() == 1 && d.messages[0].first == want) return true;
      heardNothing(d);
      return false;
    };
    const bool refusedInWords = c.holder == Foreign::GroupReadable ? test::asNobody(paste, test::usersGroup())
                                                                    : test::asNobody(paste);
    ::close(pidPipe[1]);  // a child that never wrote its id ends the colleague's wait
    pid_t plantedFor = 0;
    EXPECT_EQ(::read(backPipe[0], &plantedFor, sizeof plantedFor), static_cast<ssize_t>(sizeof plantedFor));
    int status = 0;
    EXPECT_TRUE(test::waitForChild(colleague, status));
    for (int fd : {backPipe[0], goPipe[0], goPipe[1]}) ::close(fd);
    const QString planted = plantedFor ? workName(plantedFor) : QString();
    ASSERT_FALSE(planted.isEmpty());
    EXPECT_TRUE(refusedInWords);
    if (c.holder != Foreign::Link) {
      EXPECT_EQ(test::readBytes(planted), "a colleague's");
    }
    EXPECT_TRUE(d.file() == k.afterEarlier);
    EXPECT_TRUE(test::readBytes(pasteUndoPath(d.p)) == k.earlierUndo);
    EXPECT_EQ(pasteWork(d), QStringList{QFileInfo(planted).fileName()});
  }
}

TEST(Undo, IsDoneOnlyOnceOnTheDiskOrFailsInWordsWithNothingLost) {
  // A paste of three rows at record 9 of ten, the last past the end; its
  // undo fails at a write into the data file (the rows, then the taking off
  // of the record added) or at the flush after them. The undo file stays
  // as it was, and a second undo puts the file back.
  struct Case {
    const char* name;
    int write;  // the nth write into the data file fails (0: none)
    bool flush;  // the data file's flush fails
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"a row's write", 2, false, "ディスクの空きが足りません。"},
      {"the taking off of the record added", 3, false, "ディスクの空きが足りません。"},
      {"the flush", 0, true, "ﾃﾞｨｽｸの読み書きでｴﾗｰが起きました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(10));
    const std::string before = d.file();
    test::writeBytes(clipFilePath(d.p), clipBytes(3, 1, {"z1", "z2", "z3"}));
    setCursor(d.p, 9, 0);
    pasteOver(d.p);
    const std::string undo = test::readBytes(pasteUndoPath(d.p));
    int flushes = 0;
    setRewriteFaultHook([&, n = 0](RewriteStep s) mutable { return s == RewriteStep::InPlace && ++n == c.write ? ENOSPC : 0; });
    setFlushFaultHook([&](Flush what, const char* path) {
      if (what != Flush::File || QFileInfo(QFile::decodeName(path)).fileName() != QFileInfo(d.data).fileName()) return 0;
      ++flushes;
      return c.flush ? EIO : 0;
    });
    d.beeps = 0;
    undoPaste(d.p);
    setRewriteFaultHook(nullptr);
    setFlushFaultHook(nullptr);
    EXPECT_EQ(flushes, c.write ? 0 : 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QStringLiteral("ﾌｧｲﾙの書き込みができませんでした。") + QString::fromUtf8(c.cause) +
                                       QStringLiteral("貼り付けの取り消しは終わっていません。取り消し用ﾌｧｲﾙはそのままなので、"
                                                      "もう一度選ぶと取り消しをやり直します。"));
    EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込みエラー"));
    EXPECT_EQ(d.beeps, 1);
    EXPECT_TRUE(test::readBytes(pasteUndoPath(d.p)) == undo);
    d.messages.clear();
    undoPaste(d.p);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_TRUE(d.file() == before);
  }
}

TEST(Undo, OnlyForThePasteTheFileHolds) {
  // The undo file of an insertion whose new data file never took the old
  // one's place (the old file and the new undo file side by side), and
  // pasted records changed since: refused, not a byte changed. Past the end
  // of the file the paste found, the undo takes off only the paste's own
  // records, as it wrote them.
  struct Case {
    const char* name;
    Kind kind;
    int64_t at;
    std::function<void(Doc&, const std::string& before)> after;  // between paste and undo
  };
  const std::vector<Case> cases = {
      {"insertion never committed", Kind::Insert, 5,
       [](Doc& d, const std::string& before) {
         test::writeBytes(d.data, before);
         d.open();
       }},
      {"a pasted record edited", Kind::Over, 3,
       [](Doc& d, const std::string&) {
         setCursor(d.p, 4, 1);
         storeItemBytes(d.p, d.p.store.curRow(), 1, "new");
         saveREC(d.p);
       }},
      {"pasted records deleted", Kind::Over, 9,
       [](Doc& d, const std::string& before) {
         test::writeBytes(d.data, before.substr(0, 8 * static_cast<size_t>(d.p.store.recLen)));
         d.open();
       }},
      {"a record the paste added edited", Kind::Over, 9,
       [](Doc& d, const std::string&) {
         setCursor(d.p, 11, 1);
         storeItemBytes(d.p, d.p.store.curRow(), 1, "new");
         saveREC(d.p);
       }},
      {"a record added behind the paste's", Kind::Over, 9,
       [](Doc& d, const std::string&) {
         test::writeBytes(d.data, d.file() + d.record({"new"}));
         d.open();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(10));
    const std::string before = d.file();
    test::writeBytes(clipFilePath(d.p), clipBytes(3, 1, {"z1", "z2", "z3"}));
    setCursor(d.p, c.at, 0);
    run(d.p, c.kind);
    ASSERT_NE(d.file(), before);
    c.after(d, before);
    const std::string changed = d.file();
    d.beeps = 0;
    undoPaste(d.p);
    EXPECT_EQ(d.file(), changed);
    EXPECT_EQ(d.beeps, 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first,
              QStringLiteral("貼り付けた記録が今のﾌｧｲﾙと合わないので、取り消しできません。ﾌｧｲﾙは変わっていません。"));
  }
  // A second undo of the same paste writes what is already there.
  Doc d({3, 3}, test::grid(10));
  const std::string before = d.file();
  test::writeBytes(clipFilePath(d.p), clipBytes(3, 1, {"z1", "z2", "z3"}));
  setCursor(d.p, 3, 0);
  pasteOver(d.p);
  undoPaste(d.p);
  undoPaste(d.p);
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.messages.empty());
}

TEST(Undo, LeftoverWorkFilesGoButAnotherRunningCopysStay) {
  Doc d({3}, test::grid(2));
  const QString dir = d.p.appDir;
  // Processes that surely ended: children that have been waited for.
  const auto ended = [] {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    return QString::number(gone);
  };
  const QString dead = ended(), held = ended(), alive = QString::number(getppid());
  const QStringList kept = {
      QStringLiteral("VOKCLip.bak"), QStringLiteral("VOKCLip.bak.%1.work").arg(alive),
      // A note being made, not yet under its name.
      QStringLiteral("VOKCLip.bak.%1.note.new.work").arg(alive),
      // Names the program does not write.
      QStringLiteral("VOKCLip.bak.+%1.work").arg(dead), QStringLiteral("VOKCLip.bak.0%1.work").arg(dead),
      QStringLiteral("VOKCLip.bak.%1.WORK").arg(dead), QStringLiteral("vokclip.bak.%1.work").arg(dead)};
  // A run that still holds its note goes on, whatever its process id says
  // (one in another process-id namespace, say).
  const QStringList ofHeld = {QStringLiteral("VOKCLip.bak.%1.note.work").arg(held),
                              QStringLiteral("VOKCLip.bak.%1.old.work").arg(held),
                              QStringLiteral("VOKCLip.bak.%1.work").arg(held)};
  const QStringList gone = {QStringLiteral("VOKCLip.bak.work"), QStringLiteral("VOKCLip.bak.old"),
                            QStringLiteral("VOKCLip.bak.%1.work").arg(dead),
                            QStringLiteral("VOKCLip.bak.%1.old.work").arg(dead),
                            QStringLiteral("VOKCLip.bak.%1.note.new.work").arg(dead)};
  for (const QString& n : kept + ofHeld + gone) {
    test::writeBytes(dir + n, "x");
    ::chmod(QFile::encodeName(dir + n).constData(), 0644);
  }
  const auto present = [&] {
    QStringList l = QDir(dir).entryList({QStringLiteral("*.bak*"), QStringLiteral("*.BAK*")}, QDir::Files);
    l.sort();
    return l;
  };
  const auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  const int lock = ::open(QFile::encodeName(dir + ofHeld[0]).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  removeLeftoverPasteWork(d.p);
  EXPECT_EQ(present(), sorted(kept + ofHeld));
  // Once its lock is free the run is gone; but its note cannot be read, so
  // nothing tells which of its files is the only undo there is: they all
  // stay, and so does the undo file.
  ::close(lock);
  removeLeftoverPasteWork(d.p);
  EXPECT_EQ(present(), sorted(kept + ofHeld));
  EXPECT_EQ(test::readBytes(dir + QStringLiteral("VOKCLip.bak")), "x");
}

// The undo file holds the user's records: while a paste writes it, and
// after, it is the user's alone, and it is made anew, never written into a
// file already under its work name, which a neighbour may hold open.
TEST(Paste, TheUndoFileIsTheUsersAlone) {
  const mode_t umaskWas = ::umask(022);
  for (const Kind kind : {Kind::Over, Kind::Insert}) {
    SCOPED_TRACE(kind == Kind::Over ? "over" : "insert");
    Small d;
    d.clip(1, 1, {"z"});
    const QByteArray work = QFile::encodeName(pasteWorkPath(d.p, QString()));
    test::writeBytes(QString::fromLocal8Bit(work), "planted\r\n");
    ASSERT_EQ(::chmod(work.constData(), 0644), 0);
    const int held = ::open(work.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct stat planted {};
    ASSERT_EQ(::fstat(held, &planted), 0);
    QStringList open;  // the paste's files, other than the planted one, that others could open
    setPasteStepHook([&] {
      for (const QString& f : pasteWork(d)) {
        struct stat st {};
        if (::stat(QFile::encodeName(d.p.appDir + f).constData(), &st) == 0 && st.st_ino != planted.st_ino &&
            (st.st_mode & 077) != 0)
          open << f + QStringLiteral(" mode ") + QString::number(st.st_mode & 07777, 8);
      }
    });
    run(d.p, kind);
    setPasteStepHook(nullptr);
    EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
    EXPECT_TRUE(open.isEmpty()) << open.join(u' ').toStdString();
    struct stat undo {};
    ASSERT_EQ(::stat(QFile::encodeName(pasteUndoPath(d.p)).constData(), &undo), 0);
    EXPECT_EQ(undo.st_mode & 077, 0u);
    char buf[64] = {};
    EXPECT_EQ(std::string(buf, static_cast<size_t>(::pread(held, buf, sizeof buf, 0))), "planted\r\n");
    ::close(held);
  }
  ::umask(umaskWas);
}

TEST(Paste, AQuoteInsideACellSurvivesACopyAndAPaste) {
  Doc d({4, 4}, {{"a\"b", "\"x\""}, {"", ""}});
  test::markRange(d.p, 1, 1, 1, 0, 1);
  makeClipFile(d.p);
  setCursor(d.p, 2, 0);
  pasteOver(d.p);
  const auto t = d.texts();
  EXPECT_EQ(t[1].substr(0, 8), t[0].substr(0, 8));
}

}  // namespace

namespace {

TEST(ClipCopy, TakesTheMarkedBlockInOrderAndTheCurrentRecordAsTheWindowHoldsIt) {
  Doc d({3, 3}, test::grid(3));
  setCursor(d.p, 2, 1);
  storeItemBytes(d.p, d.p.store.curRow(), 1, "new");  // committed, not yet written
  test::markRange(d.p, 1, 3, 2, 1, 0);                // marked upwards and leftwards
  makeClipFile(d.p);
  ClipBlock b;
  ASSERT_EQ(readClip(clipFilePath(d.p), b), ClipRead::Whole);
  EXPECT_EQ(b.recNos, (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(b.cells, (std::vector<Bytes>{"a2 ", "new", "a3 ", "b3 "}));
}

}  // namespace
