// The output data file: the name checks, the checks of what lies at the
// name, the writer, and the commands the output window runs itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <set>

#include "app/OpMode.h"
#include "datatools/RecordOutput.h"
#include "files/FilesPort.h"
#include "files/OutputRun.h"
#include "files/OutputTarget.h"
#include "speech/DialogPort.h"
#include "speech/ProgressPort.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The output window as a run sees it.
struct FakeSession : OutputSession {
  // The target's name, handed to the run each time it asks.
  QString path;
  // Each caption is kept in order, so a test can look at the last one.
  std::vector<QString> captions;
  // Counted rather than flagged, so that a second call would show.
  int retries = 0, closes = 0;
  explicit FakeSession(QString p) : path(std::move(p)) {}
  QString outputPath() const override { return path; }
  void setCaption(const QString& t) override { captions.push_back(t); }
  void allowRetry() override { ++retries; }
  void close() override { ++closes; }
};

TEST(OutputName, ChecksOfTheTypedName) {
  struct Case {
    const char* typed;
    OutputName want;
    const char* after;
  } cases[] = {
      {"/d/abc", OutputName::ExtensionAdded, "/d/abc.txt"},
      {"/d/abc.TXT", OutputName::Ready, "/d/abc.TXT"},
      {" /d/abc.Txt ", OutputName::Ready, "/d/abc.Txt"},
      {"/d/abc.csv", OutputName::ExtensionAdded, "/d/abc.csv.txt"},
      {"/d/", OutputName::NoName, "/d/"},
      {"   ", OutputName::NoName, "   "},
      {"/d/  ", OutputName::NoName, "/d/  "},
  };
  // The extension is compared without regard to case, so .TXT and .Txt pass, while .csv is kept
  // and gets .txt after it.
  for (const Case& c : cases) {
    // checkOutputName rewrites its argument: a usable name comes back trimmed and with its
    // extension, whereas a missing name comes back as typed, blanks included.
    QString name = QString::fromUtf8(c.typed);
    EXPECT_EQ(checkOutputName(name), c.want) << c.typed;
    EXPECT_EQ(name, QString::fromUtf8(c.after)) << c.typed;
  }
}

TEST(OutputDraw, EveryCountUpToThePoolEndsWithDistinctRecords) {
  // A fixed seed makes the draws repeatable.
  std::mt19937_64 rng(7);
  // The pool 11 to 20 holds ten numbers, so n = 10 must use each of them once. That is where a
  // draw that allowed repeats would be most likely to show.
  for (int64_t n : {1, 3, 9, 10}) {
    const auto d = drawRecords(11, 20, n, rng);
    ASSERT_EQ(d.size(), static_cast<size_t>(n));
    // The set drops duplicates, so equal sizes mean distinct records. Being sorted, it also gives
    // the smallest and largest at its ends.
    std::set<int64_t> seen(d.begin(), d.end());
    EXPECT_EQ(seen.size(), d.size());
    EXPECT_GE(*seen.begin(), 11);
    EXPECT_LE(*seen.rbegin(), 20);
  }
}

struct OutputFixture : Doc {
  // Ten records "a1".."a10" of widths 4, 6, 3.
  OutputFixture() : Doc({4, 6, 3}, grid(10)) {}
  // Another data file beside the open one, of widths w and n records "x<k>".
  QString other(const QString& name, std::vector<int> w, int n, const QString& memo = QStringLiteral("own")) {
    // this-> is needed, because the new local already hides the member function of the same name
    // within its own initialiser.
    const QString path = this->path(name);
    const ItemLayout L = makeLayout(w);
    std::string bytes;
    // Only the first item is given a text, x1, x2 and so on, which is enough to tell the records
    // apart.
    for (int k = 1; k <= n; ++k) bytes += recordBytes(L, {"x" + std::to_string(k)});
    writeDataFile(path, L, bytes, memo);
    return path;
  }
  std::vector<std::string> textsOf(const QString& path) const {
    const std::string f = readBytes(path);
    std::vector<std::string> out;
    // Goes by whole records of 256 bytes and leaves out the CR LF of each. A shorter rest at the
    // end is not taken.
    for (size_t k = 0; k + 256 <= f.size(); k += 256) out.push_back(f.substr(k, 254));
    return out;
  }
  // Record numbers start at 1, so record 3 begins at byte 512. The CR LF is left out here too, to
  // match textsOf.
  std::string rec(int n) const { return file().substr(static_cast<size_t>(n - 1) * 256, 254); }
  OutputEnd run(const QString& mode, FakeSession& s) {
    // The mode is set before the runner starts and also chooses it; a mode other than RND or
    // rtenki goes to runSaveAs.
    p.opMode = mode;
    if (mode == OpMode::RND) return runRandomExtraction(p, s);
    if (mode == OpMode::rtenki) return runRecordBlock(p, s);
    return runSaveAs(p, s);
  }
};

TEST(OutputTargetCheck, WhatLiesAtTheName) {
  OutputFixture t;
  const QString same = t.other(QStringLiteral("same.txt"), {4, 6, 3}, 5);
  const QString wider = t.other(QStringLiteral("wider.txt"), {4, 7, 3}, 2);
  writeBytes(t.path(QStringLiteral("plain.txt")), "hello\r\n");
  // A link to the open file, which a comparison of names alone would take for another file.
  QFile::link(t.data, t.path(QStringLiteral("alias.txt")));
  QDir().mkpath(t.path(QStringLiteral("folder.txt")));
  struct Case {
    QString path;
    TargetState want;
    int64_t records;
  } cases[] = {
      {t.path(QStringLiteral("new.txt")), TargetState::New, 0},
      {same, TargetState::Existing, 5},
      {t.data, TargetState::OpenFile, 0},
      {kFileName(t.data), TargetState::OpenFile, 0},
      {t.path(QStringLiteral("./data.txt")), TargetState::OpenFile, 0},
      {t.path(QStringLiteral("alias.txt")), TargetState::OpenFile, 0},
      {wider, TargetState::Incompatible, 0},
      {t.path(QStringLiteral("plain.txt")), TargetState::Incompatible, 0},
      {t.path(QStringLiteral("folder.txt")), TargetState::Incompatible, 0},
  };
  // The open file must be recognised by its layout's name, with ./ in the path and through the
  // link. In wider.txt a single width differs, 7 instead of 6, and that is enough to make it
  // incompatible.
  for (const Case& c : cases) {
    const TargetCheck got = checkOutputTarget(t.p, c.path);
    EXPECT_EQ(got.state, c.want) << c.path.toStdString();
    // Records are counted for a file that can be added to; the other states give 0.
    EXPECT_EQ(got.records, c.records) << c.path.toStdString();
  }
}

TEST(OutputWriterTest, DiscardPutsTheTargetBack) {
  OutputFixture t;
  const QString same = t.other(QStringLiteral("same.txt"), {4, 6, 3}, 5);
  const std::string before = readBytes(same), layoutBefore = readBytes(kFileName(same));
  {
    OutputWriter w(t.p, same);
    ASSERT_TRUE(w.open());
    EXPECT_TRUE(w.append(t.rec(1)));
    // The count includes what the target held before: five records and the one appended.
    EXPECT_EQ(w.records(), 6);
    // Gone out of scope without finish.
  }
  // The destructor alone had to undo the append, in the data file and the layout alike.
  EXPECT_EQ(readBytes(same), before);
  EXPECT_EQ(readBytes(kFileName(same)), layoutBefore);
  const QString fresh = t.path(QStringLiteral("fresh.txt"));
  {
    OutputWriter w(t.p, fresh);
    ASSERT_TRUE(w.open());
    // Nothing is under the name until the whole file is.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(kFileName(fresh)));
    w.append(t.rec(2));
    // An explicit discard must leave as little behind as the destructor did above.
    w.discard();
  }
  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_FALSE(QFileInfo::exists(kFileName(fresh)));
}

TEST(OutputModes, SaveAsAppendsToACompatibleFileKeepingItsLayout) {
  Doc t({4, 6, 3}, grid(3));
  const QString target = t.path(QStringLiteral("five.txt"));
  const ItemLayout L = makeLayout({4, 6, 3});
  std::string five;
  for (int k = 1; k <= 5; ++k) five += recordBytes(L, {"x" + std::to_string(k)});
  writeDataFile(target, L, five, QStringLiteral("its own"));
  // Both files are read before the run, as the target is about to grow and the open file must not
  // change.
  const std::string layout = readBytes(kFileName(target)), open = t.file();
  // Answers the question asked at the end. 6 keeps the original document open, hence Stayed; 7,
  // used further down, switches to the new file.
  t.yncAnswers = {6};
  FakeSession s(target);
  t.p.opMode = OpMode::saveas;
  EXPECT_EQ(runSaveAs(t.p, s), OutputEnd::Stayed);
  // The open file's three records follow the target's five, in order and unchanged.
  EXPECT_EQ(readBytes(target), five + open);
  // The target was written with a memo of its own, so equal bytes show that its layout was not
  // replaced by the open file's.
  EXPECT_EQ(readBytes(kFileName(target)), layout);
  EXPECT_EQ(t.file(), open);
  // The last caption gives the total in the target, 5 + 3 = 8.
  EXPECT_EQ(s.captions.back(), target + QStringLiteral(": 8"));
  EXPECT_EQ(s.closes, 1);
  // A finished run clears the mode.
  EXPECT_TRUE(t.p.opMode.isEmpty());
  ASSERT_EQ(t.dialogs->yncAsked.size(), 1u);
  EXPECT_TRUE(t.dialogs->yncAsked[0].startsWith(QStringLiteral("作業終了しました!\n元のﾌｧｲﾙで作業しますか、")));
}

TEST(OutputModes, RandomDrawsDistinctRecordsOfTheFileOrOfTheRange) {
  struct Case {
    int rangeMode;
    int64_t first, last;
    double count;
    std::set<int> pool;
  } cases[] = {
      {0, 0, 0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {2, 5, 8, 4, {5, 6, 7, 8}},
      {2, 8, 5, 4, {5, 6, 7, 8}},  // marked upwards
  };
  // Range mode 0 draws from the whole file, mode 2 from the marked records. The order of the marks
  // does not matter: 8 to 5 is the same pool as 5 to 8.
  for (const Case& c : cases) {
    OutputFixture t;
    const std::string open = t.file();
    t.p.store.rangeMode = c.rangeMode;
    t.p.store.rangeFirstREC = c.first;
    t.p.store.rangeLastREC = c.last;
    // In both range cases the count equals the pool, 4 out of records 5 to 8, so each of them must
    // come out exactly once.
    t.p.dblParm[0] = c.count;
    t.yncAnswers = {6};
    FakeSession s(t.path(QStringLiteral("rnd.txt")));
    EXPECT_EQ(t.run(OpMode::RND, s), OutputEnd::Stayed);
    const auto out = t.textsOf(s.path);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.count));
    std::set<int> got;
    for (const std::string& r : out)
      for (int n : c.pool)
        if (r == t.rec(n)) got.insert(n);
    // Each output record was looked up in the pool by its text. One drawn twice, or from outside
    // the pool, would leave got smaller than the output.
    EXPECT_EQ(got.size(), out.size());
    for (int n : got) EXPECT_TRUE(c.pool.count(n));
    EXPECT_EQ(t.file(), open);
    EXPECT_TRUE(QFileInfo::exists(kFileName(s.path)));
    // The run also takes the range marking away.
    EXPECT_EQ(t.p.store.rangeMode, 0);
  }
}

TEST(OutputModes, RefusalsComeBeforeAnyFileIsTouched) {
  struct Case {
    const char* what;
    int rangeMode;
    double count;
    const char* title;
  } cases[] = {
      {"a block range", 1, 2, "範囲指定無効"},
      {"more than the records", 0, 11, "抽出数の誤り"},
      {"no record", 0, 0.4, "抽出数の誤り"},
  };
  // Range mode 1 is refused although 2 would be a possible count. Of ten records 11 cannot be
  // drawn, and 0.4 is above zero but makes no whole record.
  for (const Case& c : cases) {
    OutputFixture t;
    const QString same = t.other(QStringLiteral("same.txt"), {4, 6, 3}, 5);
    const std::string before = readBytes(same), open = t.file();
    t.p.store.rangeMode = c.rangeMode;
    t.p.store.rangeFirstREC = 1;
    t.p.store.rangeLastREC = 2;
    t.p.dblParm[0] = c.count;
    // Tried on an existing file and on a new name, since a refusal must neither add to the one nor
    // create the other.
    for (const QString& target : {same, t.path(QStringLiteral("none.txt"))}) {
      FakeSession s(target);
      t.messages.clear();
      EXPECT_EQ(t.run(OpMode::RND, s), OutputEnd::Refused) << c.what;
      ASSERT_FALSE(t.messages.empty()) << c.what;
      EXPECT_EQ(t.messages.back().second, QString::fromUtf8(c.title)) << c.what;
      // Refused closes the window. Kept, in the next test, leaves it open so that another name can
      // be tried.
      EXPECT_EQ(s.closes, 1);
    }
    EXPECT_EQ(readBytes(same), before) << c.what;
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("none.txt")))) << c.what;
    EXPECT_FALSE(QFileInfo::exists(kFileName(t.path(QStringLiteral("none.txt"))))) << c.what;
    EXPECT_EQ(t.file(), open);
  }
}

TEST(OutputModes, TargetsThatAreRefused) {
  OutputFixture t;
  const QString wider = t.other(QStringLiteral("wider.txt"), {4, 7, 3}, 2);
  const std::string widerBefore = readBytes(wider), open = t.file(), openLayout = t.layoutFile();
  // The open document, its layout file and a file with other item widths: writing to either of the
  // first two would damage the document being read.
  for (const QString& target : {t.data, kFileName(t.data), wider}) {
    FakeSession s(target);
    EXPECT_EQ(t.run(OpMode::saveas, s), OutputEnd::Kept) << target.toStdString();
    // The window is told to allow another try and is not closed.
    EXPECT_EQ(s.retries, 1);
    EXPECT_EQ(s.closes, 0);
  }
  EXPECT_EQ(t.file(), open);
  EXPECT_EQ(t.layoutFile(), openLayout);
  EXPECT_EQ(readBytes(wider), widerBefore);
  // Nothing was written, so the question about which file to go on with must not come up.
  EXPECT_TRUE(t.dialogs->yncAsked.empty());
}

TEST(OutputModes, RecordBlockAndTheLastEdit) {
  OutputFixture t;
  // The block is marked upwards, from record 4 to record 2.
  t.p.store.rangeMode = 2;
  t.p.store.rangeFirstREC = 4;
  t.p.store.rangeLastREC = 2;
  // The cursor's record edited in the window but not yet written.
  t.p.store.curREC = 3;
  loadWIN(t.p, 3);
  // Overwrites the first item, four bytes wide, in the loaded row only; the file still holds the
  // old text.
  t.p.store.curRow().replace(0, 4, "EDIT");
  t.yncAnswers = {6};
  FakeSession s(t.path(QStringLiteral("block.txt")));
  EXPECT_EQ(t.run(OpMode::rtenki, s), OutputEnd::Stayed);
  const auto out = t.textsOf(s.path);
  ASSERT_EQ(out.size(), 3u);
  // The output follows the file's order, 2, 3, 4, not the order of marking.
  EXPECT_EQ(out[0], t.rec(2));
  // The pending edit has to reach the extract, so the run must take it in before it copies the
  // records.
  EXPECT_EQ(out[1].substr(0, 4), "EDIT");
  EXPECT_EQ(out[2], t.rec(4));
  EXPECT_EQ(t.dialogs->yncAsked.size(), 1u);
  // For an extract the question carries an extra hint.
  EXPECT_TRUE(t.dialogs->yncAsked[0].contains(QStringLiteral("抽出ﾌｧｲﾙの場合 いいえ")));
}

TEST(OutputModes, NoSwitchesToTheNewFile) {
  OutputFixture t;
  const std::string open = t.file();
  // 7 answers that work goes on in the new file.
  t.yncAnswers = {7};
  FakeSession s(t.path(QStringLiteral("copy.txt")));
  EXPECT_EQ(t.run(OpMode::saveas, s), OutputEnd::Switched);
  EXPECT_EQ(t.p.store.dataPath, s.path);
  EXPECT_EQ(t.p.store.recordCount(), 10);
  // The new file is opened at its first record.
  EXPECT_EQ(t.p.store.curREC, 1);
  // Saving without a range copies all ten records, so the two files are equal byte for byte.
  EXPECT_EQ(readBytes(s.path), open);
  EXPECT_EQ(t.file(), open);
}

TEST(OutputConversion, ChecksAndTheQuestionBeforeReplacing) {
  // The blocks below share this document and run in order. The last one makes old.txt the open
  // file, so the checks that rely on data.txt being open have to come before it.
  OutputFixture t;
  const QString src = t.path(QStringLiteral("memo.txt"));
  writeBytes(src, "one\r\ntwo\r\n");
  const QString old = t.other(QStringLiteral("old.txt"), {4}, 1);
  const std::string oldBefore = readBytes(old), open = t.file();
  {  // the source itself
    FakeSession s(src);
    // Converting a file onto itself would destroy the text being read, so the run stops with a
    // beep and leaves the window up.
    EXPECT_EQ(runConversion(t.p, s, src), OutputEnd::Kept);
    EXPECT_EQ(t.beeps, 1);
  }
  {  // the open file
    FakeSession s(t.data);
    EXPECT_EQ(runConversion(t.p, s, src), OutputEnd::Kept);
    EXPECT_EQ(t.file(), open);
  }
  {  // an existing file, not replaced
    // 2 turns the replacement down; 1, in the next block, agrees to it.
    t.okcanAnswers = {2};
    FakeSession s(old);
    EXPECT_EQ(runConversion(t.p, s, src), OutputEnd::Kept);
    EXPECT_EQ(readBytes(old), oldBefore);
  }
  {  // replaced after OK, then open
    t.okcanAnswers = {1};
    FakeSession s(old);
    EXPECT_EQ(runConversion(t.p, s, src), OutputEnd::Switched);
    EXPECT_EQ(t.p.store.dataPath, old);
    // Two lines of text become two records of 256 bytes. The single record that stood there before
    // is replaced, not added to.
    EXPECT_EQ(readBytes(old).size(), 512u);
    EXPECT_EQ(s.closes, 1);
    EXPECT_EQ(t.messages.back().second, QStringLiteral("作業終了ﾒｯｾ-ｼﾞ"));
    // Each record's text was shown while converting.
    ASSERT_EQ(t.progress->messages.size(), 2u);
    // Trimmed because the text is compared without any padding around it.
    EXPECT_EQ(t.progress->messages[0].trimmed(), QStringLiteral("one"));
  }
  // Even after the switch to old.txt, the document that was open first is unchanged on disk.
  EXPECT_EQ(t.file(), open);
}

}  // namespace
}  // namespace vok::test
