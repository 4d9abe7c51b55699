// Pastes of the clip file over and between records, and their undo: every
// record's bytes checked after each.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include "ClipFixture.h"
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
  // After an overwrite the old rows come back byte for byte; rows that a
  // paste added stay as blank records; inserted records stay, blank.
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
  undoPaste(d.p);
  EXPECT_EQ(d.file(), before + d.record({}));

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
  Doc d({3, 3}, test::grid(12));
  const std::string before = d.file();
  std::vector<std::string> cells;
  for (int r = 1; r <= 10; ++r) cells.insert(cells.end(), {"p" + std::to_string(r), "q"});
  test::writeBytes(clipFilePath(d.p), clipBytes(10, 2, cells));
  setCursor(d.p, 2, 0);
  int written = 0;
  d.stopAt = 30;  // shown before row 3 is written
  d.progress->onLine = [&](const QString&) { written = d.texts()[1].substr(0, 2) == "p1" ? 1 : 0; };
  pasteOver(d.p);
  EXPECT_EQ(written, 1);  // the first rows had been written when it stopped
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.okcanAsked.size(), 0u);
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
  // The undo file holds only the rows that were written: undoing again
  // changes nothing.
  undoPaste(d.p);
  EXPECT_EQ(d.file(), before);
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

TEST(Undo, RefusedForAnotherFileALayoutChangeOrADamagedFile) {
  struct Case {
    const char* name;
    std::function<void(Small&)> after;  // what happens between paste and undo
    const char* message;
  };
  const std::vector<Case> cases = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Small d;
    d.clip(2, 3, {"c11", "c12", "c13", "c21", "c22", "c23"});
    pasteOver(d.p);
    c.after(d);
    const std::string before = d.file();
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
  // killed at each step. The undo that follows undoes only a paste the data
  // file holds: the earlier one, or none.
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
  struct Case {
    RewriteStep at;
    const std::string& data;     // what the kill leaves
    const std::string& undone;   // the file after the undo
  };
  for (const Case& c : {Case{RewriteStep::Create, afterEarlier, original},
                        Case{RewriteStep::Write, afterEarlier, afterEarlier},
                        Case{RewriteStep::RenameData, afterEarlier, afterEarlier},
                        Case{RewriteStep::Finish, pasted, pasted}}) {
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
    // The next start removes what the killed paste left.
    removeLeftoverPasteWork(d.p);
    EXPECT_TRUE(pasteWork(d).isEmpty()) << pasteWork(d).join(u' ').toStdString();
    undoPaste(d.p);
    EXPECT_EQ(d.file(), c.undone);
  }
}

TEST(Undo, OnlyForThePasteTheFileHolds) {
  // The undo file of an insertion whose new data file never took the old
  // one's place (the old file and the new undo file side by side), and
  // pasted records changed since: refused, not a byte changed.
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
      {"pasted records deleted", Kind::Over, 10,
       [](Doc& d, const std::string& before) {
         test::writeBytes(d.data, before);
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
  // A process that surely ended: a child that has been waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const QString dead = QString::number(gone), alive = QString::number(getppid());
  for (const QString& n : {QStringLiteral("VOKCLip.bak.work"), QStringLiteral("VOKCLip.bak.old"),
                           QStringLiteral("VOKCLip.bak.%1.work").arg(dead),
                           QStringLiteral("VOKCLip.bak.%1.old.work").arg(dead),
                           QStringLiteral("VOKCLip.bak.%1.work").arg(alive), QStringLiteral("VOKCLip.bak")})
    test::writeBytes(dir + n, "x");
  removeLeftoverPasteWork(d.p);
  EXPECT_EQ(QDir(dir).entryList({QStringLiteral("VOKCLip.bak*")}, QDir::Files),
            (QStringList{QStringLiteral("VOKCLip.bak"), QStringLiteral("VOKCLip.bak.%1.work").arg(alive)}));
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
