// The sort commands of the data menus on small files: the single-key sort's
// questions, the sorts into a file run from the output-file window, and the
// reordering by another file's order.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>

#include "app/OpMode.h"
#include "datatools/SortCommands.h"
#include "files/FilesPort.h"
#include "platform/EventPump.h"
#include "speech/DialogPort.h"
#include "speech/ProgressPort.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;

namespace {

// The output-file window as a run sees it.
struct FakeSession : OutputSession {
  // Set by the test before the run; the command takes its output file from here.
  QString path;
  // These two tell the endings of a run apart: a retry keeps the window for another attempt, a
  // close finishes with it.
  int retries = 0, closes = 0;
  QString outputPath() const override { return path; }
  void setCaption(const QString&) override {}
  void allowRetry() override { ++retries; }
  void close() override { ++closes; }
};

// Records "n|letter": item 0 the number (2 bytes, R), items 1 to 3 two
// bytes each.
struct SortDoc : Doc {
  // Needs p, which the Doc base has already built by the time this member is initialised. It
  // records the windows a command asks for, so tests can inspect them or run their callbacks.
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  SortDoc(std::vector<std::vector<std::string>> recs, std::vector<int> widths = {2, 2, 2, 2})
      : Doc(std::move(widths), std::move(recs), {"R"}) {}
  // Reads the records back from the data file and not from the store, so a sort that changed only
  // memory would not pass.
  std::vector<std::string> now() const { return test::trimmedRows(layout0, recLen, file()); }
  // Takes the ends as marked, without ordering them: a may be larger than b, which is how a range
  // marked upwards looks.
  void markRecords(int64_t a, int64_t b) {
    p.store.rangeMode = 2;
    p.store.rangeFirstREC = a;
    p.store.rangeLastREC = b;
  }
};

// Numbers each record by its original place: "cab" gives 1|c, 2|a, 3|b. After a sort the number
// shows where a record came from.
std::vector<std::vector<std::string>> letters(const std::string& s) {
  std::vector<std::vector<std::string>> out;
  for (size_t k = 0; k < s.size(); ++k) out.push_back({std::to_string(k + 1), std::string(1, s[k])});
  return out;
}

const QString kAllText = QStringLiteral(
    "ｷｰ項目のﾃﾞｰﾀに従って全記録（行）を並べ替えます。\rもし、並べ替えの記録範囲を特定したいなら。前もってalt+↑↓"
    "で範囲指定した後、本メニューを再度選択してください。");

TEST(SingleKeySort, ConfirmationNamesAllRecordsOrTheRangeInOrder) {
  SortDoc all(letters("cab"), {2, 2});
  all.tinAnswers = {QStringLiteral("1")};
  mnuSORT_Click(all.p);
  EXPECT_EQ(all.okcanAsked, std::vector<QString>{kAllText});
  EXPECT_EQ(all.dialogs->okcanTitles, std::vector<QString>{QStringLiteral("全記録の並べ替え")});
  EXPECT_EQ(all.now(), (std::vector<std::string>{"2|a", "3|b", "1|c"}));

  // Marked upwards: the same range as marked downwards.
  SortDoc range(letters("edcba"), {2, 2});
  // Marked from 4 up to 2. Only d, c, b in records 2 to 4 change places; e and a stay at the ends,
  // although a sort of the whole file would swap them.
  range.markRecords(4, 2);
  range.tinAnswers = {QStringLiteral("1")};
  mnuSORT_Click(range.p);
  EXPECT_EQ(range.okcanAsked,
            std::vector<QString>{QStringLiteral("ｷｰ項目のﾃﾞｰﾀに従って 2～ 4記録（行）を並べ替えます。\r")});
  EXPECT_EQ(range.dialogs->okcanTitles, std::vector<QString>{QStringLiteral("指定範囲の記録の並べ替え")});
  EXPECT_EQ(range.now(), (std::vector<std::string>{"1|e", "4|b", "3|c", "2|d", "5|a"}));
  EXPECT_EQ(range.p.store.rangeMode, 0);
}

TEST(SingleKeySort, BlockOrItemRangeSortsAllRecords) {
  // Neither mode limits this sort. Had records 2 to 3 been taken as the range, the result would be
  // d, b, c, a; instead all four records are in order and the mark is cleared.
  for (int mode : {1, 3}) {
    SortDoc d(letters("dcba"), {2, 2});
    d.p.store.rangeMode = mode;
    d.p.store.rangeFirstREC = 2;
    d.p.store.rangeLastREC = 3;
    d.tinAnswers = {QStringLiteral("1")};
    mnuSORT_Click(d.p);
    EXPECT_EQ(d.dialogs->okcanTitles, std::vector<QString>{QStringLiteral("全記録の並べ替え")}) << mode;
    EXPECT_EQ(d.now(), (std::vector<std::string>{"4|a", "3|b", "2|c", "1|d"})) << mode;
    EXPECT_EQ(d.p.store.rangeMode, 0) << mode;
  }
}

TEST(SingleKeySort, KeyAndDirectionQuestions) {
  struct Case {
    const char* name;
    std::deque<QString> keys;
    // Answers to the direction question: 6 is ascending, 7 descending, and 2 cancels.
    std::deque<int> directions;
    size_t keyQuestions;
    std::vector<std::string> expected;
  };
  // In the last case key 1 is dropped when its direction is cancelled, and the key is asked again.
  // Key 2 descending then orders z, y, x, which is records 2, 1, 3.
  const std::vector<Case> cases = {
      {"full-width digit", {QStringLiteral("３")}, {6}, 1, {"2|c|z|a", "1|a|y|b", "3|b|x|c"}},
      {"descending", {QStringLiteral("1")}, {7}, 1, {"2|c|z|a", "3|b|x|c", "1|a|y|b"}},
      {"out of range asks again", {QStringLiteral("9"), QStringLiteral("2")}, {6}, 2, {"3|b|x|c", "1|a|y|b", "2|c|z|a"}},
      {"cancel at the direction asks the key again",
       {QStringLiteral("1"), QStringLiteral("2")},
       {2, 7},
       2,
       {"2|c|z|a", "1|a|y|b", "3|b|x|c"}},
  };
  for (const Case& c : cases) {
    SortDoc d({{"1", "a", "y", "b"}, {"2", "c", "z", "a"}, {"3", "b", "x", "c"}});
    d.tinAnswers = c.keys;
    d.yncAnswers = c.directions;
    mnuSORT_Click(d.p);
    EXPECT_EQ(d.tinAsked.size(), c.keyQuestions) << c.name;
    EXPECT_EQ(d.dialogs->tinDefaults.front(), QStringLiteral(" 0")) << c.name;
    EXPECT_EQ(d.now(), c.expected) << c.name;
  }
}

TEST(SingleKeySort, EmptyKeyCancelOrStopLeaveTheOrder) {
  {
    SortDoc d(letters("cab"), {2, 2});
    const std::string before = d.file();
    d.markRecords(1, 3);
    // An empty answer to the key question gives up the sort without touching the file or the
    // marked range.
    d.tinAnswers = {QString()};
    mnuSORT_Click(d.p);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.p.store.rangeMode, 2);  // an empty answer keeps the range
  }
  {
    SortDoc d(letters("cab"), {2, 2});
    const std::string before = d.file();
    d.markRecords(1, 3);
    // Cancelling the confirmation comes before the key question, so no key is asked. Unlike the
    // empty key, it clears the marked range.
    d.okcanAnswers = {2};
    mnuSORT_Click(d.p);
    EXPECT_TRUE(d.tinAsked.empty());
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.p.store.rangeMode, 0);
  }
  {
    SortDoc d(letters("cab"), {2, 2});
    const std::string before = d.file();
    d.tinAnswers = {QStringLiteral("1")};
    // A 1 in msgVar[0] is how a running sort is told to stop. It is set from the event loop, so
    // the sort has already begun, as the progress text below confirms, and the file must still be
    // unchanged.
    d.events->step = [&] { d.p.msgVar[0] = 1; };
    mnuSORT_Click(d.p);
    EXPECT_EQ(d.progress->shown, std::vector<QString>{QStringLiteral("並べ替え中")});
    EXPECT_EQ(d.file(), before);
  }
}

TEST(SingleKeySort, TheEditOfTheCurrentRecordIsSortedToo) {
  SortDoc d(letters("cab"), {2, 2});
  RecordStore& s = d.p.store;
  s.curREC = 1;
  loadWIN(d.p, 1);
  // Bytes 2 and 3 of the row are item 1, behind the two bytes of the number. The c of record 1
  // becomes z in memory only, so 1|z in the result proves that the edit was written before
  // sorting.
  s.curRow().replace(2, 2, "z ");  // typed, not yet written
  d.tinAnswers = {QStringLiteral("1")};
  mnuSORT_Click(d.p);
  EXPECT_EQ(d.now(), (std::vector<std::string>{"2|a", "3|b", "1|z"}));
}

TEST(SingleKeySort, ReadOnlyFileRefusedBeforeAnyQuestion) {
  SortDoc d(letters("cab"), {2, 2});
  const std::string before = d.file();
  // Opens the same file again for reading only, which is the state both commands must notice
  // before they ask anything or open a picker. Each beeps once, hence two beeps.
  d.p.store.file1.close();
  d.p.store.file1.openRead(d.data.toStdString());
  mnuSORT_Click(d.p);
  IDSORT_Click(d.p);
  EXPECT_TRUE(d.okcanAsked.empty());
  EXPECT_EQ(d.windows->fileNoPickers, 0);
  EXPECT_EQ(d.beeps, 2);
  EXPECT_EQ(d.file(), before);
}

// ---- Sorts into a file ----

struct FileSort : SortDoc {
  FakeSession out;
  FileSort() : SortDoc(letters("edcba"), {2, 2}) { out.path = path(QStringLiteral("sorted.txt")); }
  // The command does not sort by itself: it opens the output-file window and leaves a callback
  // with it. The callback is called here with the fake session, as the window would do once the
  // output file is chosen.
  void runSingle() {
    mnuSORTF_Click(p);
    ASSERT_EQ(windows->outputFiles.size(), 1u);
    EXPECT_EQ(p.opMode, OpMode::narabekaef);
    windows->outputFiles.back().run(out);
  }
  // Uses the layout of the open file, because the sorted copy keeps the same items and record
  // length.
  std::vector<std::string> output() const { return test::trimmedRows(layout0, recLen, test::readBytes(out.path)); }
};

TEST(SortIntoFile, RangeSortedIntoTheOutputAndTheOpenFileKept) {
  for (int answer : {6, 7}) {
    FileSort f;
    const std::string before = f.file();
    f.markRecords(3, 5);
    f.tinAnswers = {QStringLiteral("1")};
    // The first answer is the sort direction, the second the closing question: 6 stays with the
    // open file, 7 switches to the sorted one.
    f.yncAnswers = {6, answer};  // ascending; stay or switch
    f.runSingle();
    // The output is a whole copy, not just the range: e and d are carried over as they are, and
    // only c, b, a of records 3 to 5 are sorted.
    EXPECT_EQ(f.output(), (std::vector<std::string>{"1|e", "2|d", "5|a", "4|b", "3|c"}));
    // The output gets its own layout file beside it, byte for byte that of the source; without one
    // the new file could not be opened with its items.
    EXPECT_EQ(test::readBytes(kFileName(f.out.path)), f.layoutFile());
    EXPECT_EQ(f.file(), before);
    EXPECT_EQ(f.out.closes, 1);
    EXPECT_EQ(f.p.store.rangeMode, 0);
    EXPECT_TRUE(f.p.opMode.isEmpty());
    EXPECT_EQ(f.p.store.dataPath, answer == 6 ? f.data : f.out.path);
    EXPECT_EQ(f.p.store.curREC, 1);
  }
}

TEST(SortIntoFile, QuestionsComeBeforeTheOutputAndAStopWritesNothing) {
  {
    FileSort f;  // cancel at the confirmation
    f.okcanAnswers = {2};
    f.runSingle();
    EXPECT_EQ(f.out.closes, 1);
    EXPECT_TRUE(f.tinAsked.empty());
    EXPECT_FALSE(QFileInfo::exists(f.out.path));
  }
  {
    FileSort f;  // no key: the window stays for another try
    f.tinAnswers = {QString()};
    f.runSingle();
    // With no key given the session is told to allow a retry and is not closed, so the window can
    // be used again.
    EXPECT_EQ(f.out.retries, 1);
    EXPECT_EQ(f.out.closes, 0);
    EXPECT_FALSE(QFileInfo::exists(f.out.path));
  }
  {
    FileSort f;  // a key that is no number, then cancel at the direction, then a stop
    const std::string before = f.file();
    // The x is refused and asked again, the first 1 is lost to the cancelled direction, and the
    // second 1 goes with direction 6: three key questions in all.
    f.tinAnswers = {QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1")};
    f.yncAnswers = {2, 6};
    f.events->step = [&] { f.p.msgVar[0] = 1; };
    f.runSingle();
    EXPECT_EQ(f.tinAsked.size(), 3u);
    EXPECT_EQ(f.progress->shown, std::vector<QString>{QStringLiteral("ソート中")});
    // The stop comes during the sort, before either the data or the layout of the output exists,
    // so there is nothing to clean up.
    EXPECT_FALSE(QFileInfo::exists(f.out.path));
    EXPECT_FALSE(QFileInfo::exists(kFileName(f.out.path)));
    EXPECT_EQ(f.file(), before);
    EXPECT_EQ(f.out.closes, 1);
  }
}

TEST(SortIntoFile, MultiKeyRunWritesTheCopyAndAsks) {
  SortDoc d({{"1", "b", "1"}, {"2", "a", "1"}, {"3", "b", "2"}}, {2, 2, 2});
  const std::string before = d.file();
  FakeSession out;
  out.path = d.path(QStringLiteral("multi.txt"));
  int done = 0;
  d.yncAnswers = {6};
  // Item 1 ascending, then item 2 descending: a comes first, and of the two records with b the one
  // with 2 goes before the one with 1.
  runMultiSortFile(d.p, out, {{1, true}, {2, false}}, [&] { ++done; });
  EXPECT_EQ(test::trimmedRows(d.layout0, d.recLen, test::readBytes(out.path)),
            (std::vector<std::string>{"2|a|1", "3|b|2", "1|b|1"}));
  EXPECT_EQ(d.file(), before);
  // The callback of the caller must run exactly once, whatever the closing question is answered.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(out.closes, 1);
  ASSERT_EQ(d.dialogs->yncAsked.size(), 1u);
  EXPECT_TRUE(d.dialogs->yncAsked[0].startsWith(QStringLiteral("作業終了しました!\r")));
  EXPECT_EQ(d.p.store.dataPath, d.data);
}

// ---- The order of another file ----

// The data file's item 1 is the key (the cursor's item); the order file
// lists keys in its item 1.
struct OrderDoc : SortDoc {
  QString orderPath = path(QStringLiteral("order.txt"));
  // Deliberately unlike the data file's layout; only the position of the key, item 1, and its
  // width of 4 agree.
  ItemLayout orderLayout = test::makeLayout({3, 4});
  OrderDoc(std::vector<std::vector<std::string>> recs, std::vector<int> widths = {2, 4, 2})
      : SortDoc(std::move(recs), std::move(widths)) {
    p.store.curItem = 1;
    // Plays the file picker: it leaves the chosen path in the store, loads that file's layout and
    // returns 1 for a choice made. A cancelled picker returns -1.
    windows->onFileNoPicker = [this] {
      p.store.outDrive.clear();
      p.store.outPath = orderPath;
      EXPECT_TRUE(readKfileOther(p, orderPath));
      return 1;
    };
  }
  void writeOrder(const std::vector<std::string>& keys) {
    std::string bytes;
    // The x in item 0 keeps a record with an empty key from being blank as a whole, so the blank
    // key itself is what gets tested.
    for (const std::string& k : keys) bytes += test::recordBytes(orderLayout, {"x", k});
    test::writeDataFile(orderPath, orderLayout, bytes);
  }
};

TEST(OrderFromOtherFile, ResultAndItsEdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> data;
    std::vector<std::string> order;
    // 6 compares the keys with their case, 7 ignores it.
    int caseAnswer;
    std::vector<std::string> expected;
  };
  // In the first case the order b, zz, a gives 3|b, an empty record for the unknown zz, then 2|a;
  // the records nobody asked for, 1|c and 4|d, follow in file order. Each record is used once, so
  // a repeated key takes the next equal record or, if none is left, an empty one. A blank order
  // key leaves no empty record.
  const std::vector<Case> cases = {
      {"found, not found, unused after",
       {{"1", "c"}, {"2", "a"}, {"3", "b"}, {"4", "d"}},
       {"b", "zz", "a"},
       6,
       {"3|b|", "||", "2|a|", "1|c|", "4|d|"}},
      {"a key twice in the order, once in the data", {{"1", "a"}, {"2", "b"}}, {"a", "a"}, 6, {"1|a|", "||", "2|b|"}},
      {"twice in both: one each in file order", {{"1", "a"}, {"2", "b"}, {"3", "a"}}, {"a", "a"}, 6, {"1|a|", "3|a|", "2|b|"}},
      {"case ignored", {{"1", "AB"}, {"2", "c"}}, {"c", "ab"}, 7, {"2|c|", "1|AB|"}},
      {"case kept", {{"1", "AB"}, {"2", "c"}}, {"c", "ab"}, 6, {"2|c|", "||", "1|AB|"}},
      {"keys compared trimmed", {{"1", "  ab"}, {"2", "c"}}, {"ab  "}, 6, {"1|ab|", "2|c|"}},
      {"blank order keys skipped, blank records dropped",
       {{"1", "a"}, {"", ""}, {"3", "b"}},
       {"", "b"},
       6,
       {"3|b|", "1|a|"}},
  };
  for (const Case& c : cases) {
    OrderDoc d(c.data);
    d.writeOrder(c.order);
    d.yncAnswers = {c.caseAnswer};
    IDSORT_Click(d.p);
    EXPECT_EQ(d.now(), c.expected) << c.name;
    // A finished rewrite must not leave any of its working files behind.
    EXPECT_TRUE(d.leftovers().isEmpty()) << c.name;
  }
}

TEST(OrderFromOtherFile, OnlyTheMarkedStretchMoves) {
  // Here a block (1) limits the records just as a record range (2) does, unlike in the single-key
  // sort.
  for (int mode : {1, 2}) {
    OrderDoc d({{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}});
    d.writeOrder({"d", "b", "a"});
    d.p.store.rangeMode = mode;
    d.p.store.rangeFirstREC = 4;  // marked upwards
    d.p.store.rangeLastREC = 2;
    d.yncAnswers = {6};
    IDSORT_Click(d.p);
    // Only b, c, d of records 2 to 4 take part. The order d, b, a yields d, b and an empty record,
    // because a lies outside the stretch; the unused c follows. The file grows from five records
    // to six.
    EXPECT_EQ(d.now(), (std::vector<std::string>{"1|a|", "4|d|", "2|b|", "||", "3|c|", "5|e|"})) << mode;
  }
}

TEST(OrderFromOtherFile, OrderFileReadWithItsOwnRecordLength) {
  // The open file's records are two blocks long, the order file's one.
  OrderDoc d({{"1", "a"}, {"2", "b"}, {"3", "c"}}, {2, 4, 300});
  // The items add up to 306 bytes, more than one block of 256 holds. Reading the order file in
  // steps of 512 would jump over its second key, b.
  ASSERT_EQ(d.recLen, 512);
  d.writeOrder({"c", "b", "a"});
  d.yncAnswers = {6};
  IDSORT_Click(d.p);
  EXPECT_EQ(d.now(), (std::vector<std::string>{"3|c|", "2|b|", "1|a|"}));
}

TEST(OrderFromOtherFile, RefusalsAndFailuresLeaveTheFile) {
  {
    OrderDoc d(std::vector<std::vector<std::string>>{{"1", "a"}});
    const std::string before = d.file();
    // The picker is cancelled, so the command ends before the question about case.
    d.windows->onFileNoPicker = [] { return -1; };
    IDSORT_Click(d.p);
    EXPECT_TRUE(d.dialogs->yncAsked.empty());
    EXPECT_EQ(d.file(), before);
  }
  {
    OrderDoc d(std::vector<std::vector<std::string>>{{"1", "a"}});
    const std::string before = d.file();
    d.writeOrder({});
    d.yncAnswers = {6};
    IDSORT_Click(d.p);
    EXPECT_TRUE(d.shown(QStringLiteral("確認")));
    EXPECT_EQ(d.messages.back().first, QStringLiteral("順序指定ﾌｧｲﾙにはﾃﾞｰﾀがありません"));
    EXPECT_EQ(d.file(), before);
  }
  {
    OrderDoc d(std::vector<std::vector<std::string>>{});
    IDSORT_Click(d.p);
    EXPECT_EQ(d.messages.back().first, QStringLiteral("現在編集中のﾌｧｲﾙは全く未記入です"));
    // An empty data file is refused before the picker opens, since there would be nothing to put
    // in order.
    EXPECT_EQ(d.windows->fileNoPickers, 0);
  }
  {
    OrderDoc d(std::vector<std::vector<std::string>>{{"1", "b"}, {"2", "a"}});
    const std::string before = d.file();
    d.writeOrder({"a", "b"});
    d.yncAnswers = {6};
    // Makes just the renaming of the new data file fail with an I/O error; every other step
    // returns 0 and goes on. The old file must survive and the working files must be gone.
    setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameData ? EIO : 0; });
    IDSORT_Click(d.p);
    // The hook outlives this test's document, so it is taken out at once; otherwise later rewrites
    // would fail too.
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(d.file(), before);
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
}

}  // namespace
