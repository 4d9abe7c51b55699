// Records distributed into files by the strings they hold: the pairs in
// use, which items are searched, the exclusion, new and added output as
// data files or text, the checks of the targets before anything is
// written, the record being typed, and a failed open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>
#include <map>
#include <optional>

#include "datatools/Distribute.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Shift_JIS text can carry an ASCII value as the second byte of a two-byte character, so a plain
// byte search would find letters that nobody typed. A hit counts when it starts on a character
// boundary: "ソ" alone does not hold a backslash, while "ソ" followed by a real backslash does. With
// fold set, ASCII case is ignored, but the boundary rule stays.
TEST(Distribute, WholeCharactersOnly) {
  struct Case {
    std::string item, needle;
    bool holds;
    // Rows that give three values leave this false and so compare with case counted.
    bool fold = false;
  } cases[] = {
      {"abc   ", "bc", true},
      {"abc   ", "abcd", false},
      {"abc", "abcd", false},
      {sj("ア"), "A", false},                 // 0x83 0x41: "A" is its second byte
      {sj("アA"), "A", true},
      {sj("ソ") + "\\", "\\", true},          // 0x83 0x5C, then a real backslash
      {sj("ソ"), "\\", false},
      {"a" + sj("東京"), sj("京"), true},
      {sj("表"), sj("表"), true},
      {"xAbC", "abc", true, true},
      {"xAbC", "abc", false, false},
      {sj("ア") + "a", "a", true, true},   // not the "A" inside the katakana
      {sj("ア"), "a", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holdsWhole(c.item, c.needle, c.fold), c.holds) << c.item << " / " << c.needle << " / " << c.fold;
  // Only printable ASCII that reads back the same is searched as bytes.
  EXPECT_EQ(asciiNeedle(QStringLiteral("ab c")), "ab c");
  // The empty string is the answer for a needle that cannot be searched as bytes: half-width
  // katakana lies outside ASCII, and a tab is ASCII but not printable.
  EXPECT_EQ(asciiNeedle(QStringLiteral("ｱ")), "");
  EXPECT_EQ(asciiNeedle(QStringLiteral("a\tb")), "");
}

// Four records of three items, chosen so that each search string has a known answer: "abc" is in
// record 1 (item 1) and record 2 (item 2), "x" in the same two records with the items swapped,
// "zz" and "q" in record 3, and record 4 is blank. Output goes to a subfolder, so listing it shows
// no document files.
struct DistDoc : Doc {
  // Base classes are built before members, so path() already has its temporary folder when this
  // initializer runs.
  QString out = path(QStringLiteral("out"));
  DistDoc() : Doc({2, 6, 6}, {{"1", "abc", "x"}, {"2", "xyz", "abc"}, {"3", "q", "zz"}, {"4", "", ""}}) {
    // The folder has to exist beforehand, since a run into a missing one ends as Failed.
    QDir(dir.path()).mkpath(QStringLiteral("out"));
  }
  // Fields not set here keep their defaults, which the tests rely on for new data files without
  // exclusion. The folder is passed without a closing slash; other tests pass one with it, and
  // both forms must work.
  DistributeRequest request(std::vector<DistributePair> pairs) const {
    DistributeRequest r;
    r.pairs = std::move(pairs);
    r.folder = out;
    return r;
  }
  std::string outFile(const QString& name) const { return readBytes(out + "/" + name); }
  bool exists(const QString& name) const { return QFile::exists(out + "/" + name); }
  // Records 1.. of the open file, as they stand on disk.
  std::string recs(std::initializer_list<int> which) const {
    // Read afresh on each call, so the result shows the disk at that moment, after any commit made
    // by a run. Numbers start at 1: record 2 begins at byte recLen. The order asked for is kept,
    // so {4, 1, 2} describes a file whose older record comes first.
    const std::string f = file();
    std::string s;
    for (int r : which) s += f.substr(static_cast<size_t>((r - 1) * recLen), static_cast<size_t>(recLen));
    return s;
  }
  // Sorted by name and without hidden files; a check for leftover work files has to ask for
  // QDir::Hidden itself.
  QStringList outFiles() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
};

// Each row gives the pairs and the search settings, then the exact files expected. A record is
// tested against each pair separately, so it may land in several files or in none.
TEST(Distribute, RecordsGoToEveryPairTheyHold) {
  struct Case {
    const char* name;
    std::vector<DistributePair> pairs;
    DistributeItems items;
    // Counted from 0, where 0 is the ID item. With Current and item 2, "abc" finds record 2 alone,
    // because record 1 holds it in item 1.
    int curItem;
    // Turns the test round for each pair by itself: "abc" then takes records 3 and 4, "zz" takes
    // 1, 2 and 4, and the blank record 4 goes to both.
    bool exclude;
    // An empty list still demands the file: a pair that matches nothing leaves an empty data file
    // with its layout copy.
    std::map<QString, std::vector<int>> files;  // data files and their records
  } cases[] = {
      {"pairs end at the first blank string; a record into two files",
       {{"abc", "A"}, {"zz", "Z"}, {" ", "blank"}, {"q", "Q"}},
       DistributeItems::All, 1, false,
       {{"A.txt", {1, 2}}, {"Z.txt", {3}}}},
      {"two pairs take one record", {{"x", "X"}, {"abc", "A"}}, DistributeItems::All, 1, false,
       {{"X.txt", {1, 2}}, {"A.txt", {1, 2}}}},
      {"exclusion", {{"abc", "A"}, {"zz", "Z"}}, DistributeItems::All, 1, true,
       {{"A.txt", {3, 4}}, {"Z.txt", {1, 2, 4}}}},
      {"the current item only", {{"abc", "A"}}, DistributeItems::Current, 2, false, {{"A.txt", {2}}}},
      {"the current item is the ID item", {{"2", "T"}, {"abc", "A"}}, DistributeItems::Current, 0, false,
       {{"T.txt", {2}}, {"A.txt", {}}}},
      {"all but the ID item", {{"3", "T"}, {"q", "Q"}}, DistributeItems::AllButId, 0, false,
       {{"T.txt", {}}, {"Q.txt", {3}}}},
      {"the string trimmed, case counts", {{" c ", "C"}, {"ABC", "U"}}, DistributeItems::All, 0, false,
       {{"C.txt", {1, 2}}, {"U.txt", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistDoc d;
    DistributeRequest r = d.request(c.pairs);
    r.items = c.items;
    r.exclude = c.exclude;
    // The current item belongs to the open document, not to the request, so it is set in the store
    // before the run.
    d.p.store.curItem = c.curItem;
    const DistributeOutcome o = distribute(d.p, r);
    ASSERT_EQ(o.kind, DistributeOutcome::Kind::Done);
    QStringList expected;
    for (const auto& [name, which] : c.files) {
      std::string want;
      for (int rec : which) want += d.recs({rec});
      EXPECT_EQ(d.outFile(name), want) << name.toStdString();
      // A data file comes with a copy of the document's layout under the same name with K in
      // front, byte for byte.
      EXPECT_EQ(readBytes(d.out + "/K" + name), d.layoutFile()) << name.toStdString();
      expected << name << QStringLiteral("K") + name;
    }
    // The map yields A.txt, KA.txt, Z.txt, KZ.txt, while the folder listing is by name: A.txt,
    // KA.txt, KZ.txt, Z.txt.
    expected.sort();
    EXPECT_EQ(d.outFiles(), expected);
    // One count per pair in use. The first row lists four pairs but expects two counts, because
    // the blank third string ends the list and "q" is not reached.
    EXPECT_EQ(static_cast<int>(o.counts.size()), static_cast<int>(c.files.size()));
    EXPECT_TRUE(d.messages.empty());
  }
}

TEST(Distribute, NewAndAddedOutput) {
  DistDoc d;
  // Data files: new replaces, added goes after the last record (a partial
  // record at the end stays behind the records added).
  writeBytes(d.out + "/A.txt", d.recs({4}));
  writeBytes(d.out + "/B.txt", d.recs({4}));
  // Four bytes are less than one record, so "tail" is the partial record whose place after adding
  // is checked below.
  writeBytes(d.out + "/C.txt", d.recs({4}) + "tail");
  ASSERT_EQ(distribute(d.p, d.request({{"abc", "A"}})).kind, DistributeOutcome::Kind::Done);
  EXPECT_EQ(d.outFile("A.txt"), d.recs({1, 2}));
  // B.txt and C.txt still hold what was prepared above, as the first run named A alone.
  DistributeRequest r = d.request({{"abc", "B"}, {"zz", "C"}});
  r.append = true;
  ASSERT_EQ(distribute(d.p, r).kind, DistributeOutcome::Kind::Done);
  EXPECT_EQ(d.outFile("B.txt"), d.recs({4, 1, 2}));
  EXPECT_EQ(d.outFile("C.txt"), d.recs({4, 3}) + "tail");

  // Text: one line per record up to the last item, trailing blanks gone;
  // no layout file.
  r = d.request({{"abc", "T"}, {"q", "Q"}});
  // The request keeps this setting through the second text run below, where only append and the
  // pairs change.
  r.text = true;
  writeBytes(d.out + "/T.txt", "old\r\n");
  ASSERT_EQ(distribute(d.p, r).kind, DistributeOutcome::Kind::Done);
  // Items keep their full width inside the line: "1 " + "abc   " + "x", with the blanks after "x"
  // cut before the line end.
  EXPECT_EQ(d.outFile("T.txt"), "1 abc   x\r\n2 xyz   abc\r\n");
  EXPECT_EQ(d.outFile("Q.txt"), "3 q     zz\r\n");
  r.append = true;
  // "x" is in item 2 of record 1 and item 1 of record 2, so the same two lines are added a second
  // time.
  r.pairs = {{"x", "T"}};
  ASSERT_EQ(distribute(d.p, r).kind, DistributeOutcome::Kind::Done);
  EXPECT_EQ(d.outFile("T.txt"), "1 abc   x\r\n2 xyz   abc\r\n1 abc   x\r\n2 xyz   abc\r\n");
  EXPECT_FALSE(d.exists("KT.txt"));
}

TEST(Distribute, TextLineEndsAtTheLastNonBlank) {
  const ItemLayout L = makeLayout({2, 4, 4}, {"L", "R", "L"});
  // The middle item is right-aligned: "1 " + "  ab" + four blanks. The three blanks inside stay
  // and the last four go, giving "1   ab". A wholly blank record still gives an empty line.
  const std::string rec = recordBytes(L, {"1", "ab", ""});
  EXPECT_EQ(distributeLine(L, rec), "1   ab\r\n");
  EXPECT_EQ(distributeLine(L, recordBytes(L, {"", "", ""})), "\r\n");
}

// In several rows the first pair is good and the second is wrong. Nothing may be written even for
// the good one, so all targets have to be checked before the first file is opened.
TEST(Distribute, TargetsAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::vector<DistributePair> pairs;
    // Sends the output to the document's own folder, where the names "data" and "Kdata" meet the
    // open file and its layout.
    bool inDocFolder;
    bool text;
    DistributeOutcome::Kind kind;
    // Index of the offending pair, counted from 0, which lets a caller lead the user to that row.
    int pair;
    const char* title;
  } cases[] = {
      {"a pair without a file name", {{"abc", "A"}, {"zz", " "}}, false, false, DistributeOutcome::Kind::NoName, 1,
       "ファイル名未記入"},
      {"a folder in the name", {{"abc", "A"}, {"zz", "sub/Z"}}, false, false, DistributeOutcome::Kind::Refused, 1,
       "出力ファイルの誤り"},
      {"a parent folder", {{"abc", "..A"}}, false, true, DistributeOutcome::Kind::Refused, 0, "出力ファイルの誤り"},
      {"the open data file", {{"abc", "A"}, {"zz", "data"}}, true, true, DistributeOutcome::Kind::Refused, 1,
       "出力ファイルの誤り"},
      {"its layout file", {{"abc", "Kdata"}}, true, true, DistributeOutcome::Kind::Refused, 0, "出力ファイルの誤り"},
      {"two pairs, one file", {{"abc", "A"}, {"zz", "A "}}, false, true, DistributeOutcome::Kind::Refused, 1,
       "出力ファイルの誤り"},
      {"a target that is another's layout copy", {{"abc", "A"}, {"zz", "KA"}}, false, false,
       DistributeOutcome::Kind::Refused, 1, "出力ファイルの誤り"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistDoc d;
    // Compared again after the run, to show that a refusal adds or removes no file beside the
    // document either.
    const QStringList before = QDir(d.dir.path()).entryList(QDir::Files);
    const std::string file = d.file();
    DistributeRequest r = d.request(c.pairs);
    if (c.inDocFolder) r.folder = d.dir.path() + "/";
    r.text = c.text;
    const DistributeOutcome o = distribute(d.p, r);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.pair, c.pair);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].second, QString::fromUtf8(c.title));
    EXPECT_TRUE(d.outFiles().isEmpty());
    EXPECT_EQ(QDir(d.dir.path()).entryList(QDir::Files), before);
    EXPECT_EQ(d.file(), file);
  }
  // Text output copies no layout: "A" and "KA" are two files then.
  DistDoc d;
  DistributeRequest r = d.request({{"abc", "A"}, {"zz", "KA"}});
  r.text = true;
  EXPECT_EQ(distribute(d.p, r).kind, DistributeOutcome::Kind::Done);
}

TEST(Distribute, TheRecordBeingTypedIsReadAndAFailedOpenIsReported) {
  DistDoc d;
  // The record is loaded and then changed in memory, while the file still holds it blank. Record 4
  // can match "abc" only through the typed text.
  d.p.store.curREC = 4;
  loadWIN(d.p, 4);
  storeItemBytes(d.p, d.p.store.curRow(), 1, "abc");  // typed, not yet in the file
  ASSERT_EQ(distribute(d.p, d.request({{"abc", "A"}})).kind, DistributeOutcome::Kind::Done);
  EXPECT_EQ(d.outFile("A.txt"), d.recs({1, 2, 4}));

  DistributeRequest r = d.request({{"abc", "B"}});
  r.folder = d.path(QStringLiteral("missing/"));
  const DistributeOutcome o = distribute(d.p, r);
  EXPECT_EQ(o.kind, DistributeOutcome::Kind::Failed);
  // The document is shared with the run before, so a count of one also shows that the successful
  // run said nothing.
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("振り分けエラー"));
  // The busy mark has to be cleared on the failure path too.
  EXPECT_FALSE(d.p.busy);
}

TEST(Distribute, AFailureNamesTheFileAndItsCauseInWords) {
  // A read told from a write, and the cause as it is: a missing file, a
  // folder under the name, a full disk, a file this user may not read.
  struct Case {
    const char* name;
    // Sets the failure up; the file the message names.
    std::function<QString(DistDoc&, DistributeRequest&)> set;
    const char* what;
    const char* cause;
    // Set for the row that depends on file permissions, which do not hold root back.
    bool asAnotherUser = false;
  };
  const char* const notWritten = "振り分けファイルに書き込めませんでした。";
  const char* const layoutNotRead = "編集中のファイルの項目区切りファイルを読めませんでした。";
  const char* const olderNotRead = "追加先の振り分けファイルを読めませんでした。";
  const std::vector<Case> cases = {
      {"the output folder missing",
       [](DistDoc& d, DistributeRequest& r) {
         r.folder = d.path(QStringLiteral("missing/"));
         return r.folder + QStringLiteral("A.txt");
       },
       notWritten, "ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"},
      {"the disk full",
       [](DistDoc& d, DistributeRequest&) {
         // The hook returns an errno value to make a step fail, or 0 to let it go on. Here
         // creating the new file reports a full disk.
         setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Create ? ENOSPC : 0; });
         return d.out + QStringLiteral("/A.txt");
       },
       notWritten, "ディスクの空きが足りません。"},
      {"the layout file missing",
       [](DistDoc& d, DistributeRequest&) {
         EXPECT_TRUE(QFile::remove(kFileName(d.data)));
         return kFileName(d.data);
       },
       layoutNotRead, "ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"},
      {"a folder under the layout file's name",
       [](DistDoc& d, DistributeRequest&) {
         EXPECT_TRUE(QFile::remove(kFileName(d.data)));
         // The name exists again, but as a folder, so the cause must differ from that of a missing
         // file.
         EXPECT_TRUE(QDir().mkdir(kFileName(d.data)));
         return kFileName(d.data);
       },
       layoutNotRead, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです。"},
      {"a folder under the name added to",
       [](DistDoc& d, DistributeRequest& r) {
         r.append = true;
         EXPECT_TRUE(QDir().mkdir(d.out + QStringLiteral("/A.txt")));
         return d.out + QStringLiteral("/A.txt");
       },
       notWritten, "ﾌｧｲﾙではなくﾌｫﾙﾀﾞです。別の名前で保存してください。"},
      // Run as root, by another user, who may write the output folder and
      // pass through the document's.
      {"a file this user may not read added to",
       [](DistDoc& d, DistributeRequest& r) {
         r.append = true;
         const QString older = d.out + QStringLiteral("/A.txt");
         writeBytes(older, d.recs({4}));
         // The user's own file: another user's is refused before it is
         // read, as one a new file may not take from its owner.
         EXPECT_EQ(::chown(QFile::encodeName(older).constData(), 65534, static_cast<gid_t>(-1)), 0);
         // Marked writable, or the writer refuses it before it is read.
         EXPECT_EQ(::chmod(QFile::encodeName(older).constData(), 0200), 0);
         // The other user needs to create files in the output folder; otherwise the run would fail
         // for that reason and not for the unreadable older file.
         EXPECT_EQ(::chmod(QFile::encodeName(d.out).constData(), 0777), 0);
         EXPECT_EQ(::chmod(QFile::encodeName(d.dir.path()).constData(), 0711), 0);
         EXPECT_EQ(::chmod(QFile::encodeName(kFileName(d.data)).constData(), 0644), 0);
         return older;
       },
       olderNotRead, "読み込みが禁止されています。", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DistDoc d;
    DistributeRequest r = d.request({{"abc", "A"}});
    // The setup may change the request as well as the disk, so it has to come before the run.
    const QString named = c.set(d, r);
    DistributeOutcome o;
    {
      // Filled in for the one row that needs it. The inner block ends its life right after the
      // run, before the checks and the removal of the document.
      std::optional<AsAnotherUser> other;
      if (c.asAnotherUser) other.emplace();
      o = distribute(d.p, r);
    }
    // The hook outlives the document, so it is taken out before the ASSERT below, which could
    // leave the test early and pass the fault on to later tests.
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(o.kind, DistributeOutcome::Kind::Failed);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QString::fromUtf8(c.what) + named + QStringLiteral("：") + QString::fromUtf8(c.cause));
    EXPECT_EQ(d.messages[0].second, QStringLiteral("振り分けエラー"));
  }
}

// Eight runs: new and added output, each with a full disk at four steps. A failure as late as the
// rename must still leave the older contents whole, with no half-added records.
TEST(Distribute, AFailedRunKeepsTheOlderFilesAndLeavesNothingBehind) {
  for (const bool append : {false, true}) {
    for (const RewriteStep at : {RewriteStep::Create, RewriteStep::Write, RewriteStep::Flush, RewriteStep::RenameData}) {
      SCOPED_TRACE(std::to_string(append) + " " + std::to_string(static_cast<int>(at)));
      DistDoc d;
      writeBytes(d.out + "/A.txt", d.recs({4}));
      // An older layout unlike the document's, so that an early replacement of it would show.
      writeBytes(d.out + "/KA.txt", "old layout");
      writeBytes(d.out + "/B.txt", d.recs({3}));
      const QStringList before = d.outFiles();
      DistributeRequest r = d.request({{"abc", "A"}, {"zz", "B"}});
      r.append = append;
      setRewriteFaultHook([at](RewriteStep s) { return s == at ? ENOSPC : 0; });
      const DistributeOutcome o = distribute(d.p, r);
      setRewriteFaultHook(nullptr);
      EXPECT_EQ(o.kind, DistributeOutcome::Kind::Failed);
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0].second, QStringLiteral("振り分けエラー"));
      EXPECT_EQ(d.outFile("A.txt"), d.recs({4}));
      EXPECT_EQ(d.outFile("KA.txt"), "old layout");
      EXPECT_EQ(d.outFile("B.txt"), d.recs({3}));
      // No work file is left (hidden ones included).
      EXPECT_EQ(QDir(d.out).entryList(QDir::Files | QDir::Hidden), before);
      EXPECT_FALSE(d.p.busy);
    }
  }
}

}  // namespace
}  // namespace vok::test
