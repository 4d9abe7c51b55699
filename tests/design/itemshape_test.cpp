// The width window's rewrites (commit, drop, revert), joining a run of items
// and splitting an item's data: the bytes each leaves in the data file, and
// the old pair left whole when a rewrite fails or is stopped.
#include <gtest/gtest.h>

#include "design/JoinItems.h"
#include "design/ShapeCommon.h"
#include "design/SplitItem.h"
#include "design/WidthChange.h"
#include "store/Widths.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::sj;

namespace {

// Steps item by delta bytes (wider when positive) as the width window does.
void step(Program& p, int item, int delta) {
  // Each call moves the width by one byte: -3 makes three applyWidth calls, 0 makes none.
  for (int k = 0; k < std::abs(delta); ++k) delta > 0 ? changeWidth(p, item) : applyWidth(p, item);
}

// Fills s with blanks to n bytes, behind it or, with right set, in front, so pad("ABC", 12, true)
// is nine blanks and ABC. A longer s comes back uncut; the size test also keeps the unsigned
// subtraction from wrapping.
std::string pad(std::string s, size_t n, bool right = false) {
  std::string b(n > s.size() ? n - s.size() : 0, ' ');
  return right ? b + s : s + b;
}

// Every cell of up to 19 bytes of blanks and one or two marks, beside the
// plain trim: the blank tail is passed in blocks of eight.
TEST(ShapeTrim, EveryPlaceOfTheBlanks) {
  // An index equal to n places no mark, so a = b = n is the all-blank cell and n = 0 the empty
  // one. Lengths up to 19 cover two whole blocks of eight and a rest of three.
  for (size_t n = 0; n < 20; ++n)
    for (size_t a = 0; a <= n; ++a)
      for (size_t b = a; b <= n; ++b) {
        std::string cell(n, ' ');
        if (a < n) cell[a] = 'x';
        // A byte above 0x7F must count as text; where a equals b it replaces the x.
        if (b < n) cell[b] = '\x81';
        const size_t f = cell.find_first_not_of(' ');
        const std::string want = f == std::string::npos ? "" : cell.substr(f, cell.find_last_not_of(' ') - f + 1);
        EXPECT_EQ(shape::trimmed(cell), want) << n << " " << a << " " << b;
      }
}

// ---- Width commit ----

TEST(WidthCommit, BytesOfEachRecord) {
  // The "R" cut traced: aあいう is 7 bytes and the width drops to 5, so the last 5 bytes would begin
  // with the second half of あ. That half goes, leaving いう in 4 bytes with one blank in front. The
  // "L" cut to 6 bytes keeps aあい, 5 bytes, and a blank replaces the half of う.
  struct Case {
    const char* name;
    int width;
    const char* mark;
    std::string entry;
    int delta;
    std::string after;  // the item's bytes in the rewritten record
  } cases[] = {
      {"L widened", 10, "L", "ABC", 2, pad("ABC", 12)},
      {"R widened", 10, "R", "ABC", 2, pad("ABC", 12, true)},
      {"R narrowed", 8, "R", "   12345", -3, "12345"},
      {"L narrowed", 8, "L", "12345", -3, "12345"},
      // A cut through a double-byte character keeps whole characters; the
      // freed byte becomes a blank.
      {"L cut in a character", 7, "L", sj("aあいう"), -1, sj("aあい") + " "},
      {"R cut in a character", 7, "R", sj("aあいう"), -2, " " + sj("いう")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d({3, c.width, 2}, {{"001", c.entry, "zz"}, {"002", c.entry, "yy"}}, {"L", c.mark, "L"});
    // The session is opened before any step, since it holds the widths and record class the file
    // still has.
    WidthSession w = openWidthSession(d.p);
    step(d.p, 1, c.delta);
    ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
    const std::string f = d.file();
    // Two records of 256 bytes; items and filling take 254 of them and CR LF the last two.
    ASSERT_EQ(f.size(), 512u);
    // Checking the neighbours too shows that item 2 moved along with the new width.
    EXPECT_EQ(f.substr(0, 3 + c.after.size() + 2), "001" + c.after + "zz");
    EXPECT_EQ(f.substr(256, 3 + c.after.size() + 2), "002" + c.after + "yy");
    EXPECT_EQ(f.substr(254, 2), "\r\n");
    EXPECT_EQ(d.p.store.layout.itemWidth[1], c.width + c.delta);
    EXPECT_FALSE(d.p.store.widthChangePending);
    // The layout file says the same, and the read-time widths stay.
    Program fresh;
    ASSERT_TRUE(readKfile(fresh, d.data));
    EXPECT_EQ(fresh.store.layout.itemWidth[1], c.width + c.delta);
    EXPECT_EQ(d.p.store.itemWidth0[1], c.width);
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
}

TEST(WidthCommit, CrossingARecordClass) {
  // 250 + 4 item bytes plus CR LF exactly fill one block of 256, so the smallest widening needs a
  // second block.
  Doc d({250, 4}, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  WidthSession w = openWidthSession(d.p);
  step(d.p, 1, 2);  // 256 bytes of items: two blocks of 256
  ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
  const std::string f = d.file();
  ASSERT_EQ(f.size(), 3u * 512);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(f.substr(r * 512 + 510, 2), "\r\n") << r;
    // Each record holds its own digit, so a lost or swapped record would show.
    EXPECT_EQ(f.substr(r * 512 + 250, 6), pad(std::string(1, static_cast<char>('1' + r)), 6)) << r;
  }
  EXPECT_EQ(d.p.store.recLen, 512);
  EXPECT_EQ(d.p.store.recordCount(), 3);
}

TEST(WidthCommit, EmptyFileStaysEmpty) {
  // With no records there is no data to rewrite, yet the new width still has to reach the layout
  // file.
  Doc d({3, 4}, {});
  WidthSession w = openWidthSession(d.p);
  step(d.p, 1, 1);
  ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
  EXPECT_EQ(d.file(), "");
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, d.data));
  EXPECT_EQ(fresh.store.layout.itemWidth[1], 5);
}

TEST(WidthDrop, LeavesBothFilesAndTheOpeningShape) {
  Doc d({3, 6, 5}, {{"001", "abc", "x"}}, {"L", "R", "L"});
  // Both files are kept as bytes before the steps, which may change only memory.
  const std::string data = d.file(), layout = d.layoutFile();
  WidthSession w = openWidthSession(d.p);
  step(d.p, 1, 300);  // past a record class
  step(d.p, 2, -2);
  // Items of 3 + 306 + 3 bytes plus CR LF need 314 bytes, hence two blocks. The class in memory
  // follows the steps at once, before any commit.
  EXPECT_EQ(d.p.store.recClass, 2);
  restoreOpeningWidths(d.p, w);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 6);
  EXPECT_EQ(d.p.store.layout.itemWidth[2], 5);
  EXPECT_EQ(d.p.store.recClass, 1);
  EXPECT_EQ(d.p.store.recLen, 256);
  EXPECT_FALSE(d.p.store.widthChangePending);
  // The window rows come from the file again.
  EXPECT_EQ(d.p.store.recBuf(1), data.substr(0, 256));
}

// ---- Revert to the read-time widths ----

TEST(WidthRevert, NothingWrittenWhenTheFileHasThem) {
  Doc d({3, 4}, {{"001", "ab"}});
  const std::string data = d.file(), layout = d.layoutFile();
  int steps = 0;
  // The hook runs at the steps of a rewrite, and returning 0 lets it go on. Here it only counts,
  // so steps staying 0 proves that no rewrite was begun.
  setRewriteFaultHook([&](RewriteStep) { return ++steps, 0; });
  WidthSession w = openWidthSession(d.p);
  step(d.p, 1, 3);
  // The file still has the read-time widths, so dropping the steps held in memory is enough.
  EXPECT_EQ(revertToReadWidths(d.p, w), WidthEnd::Unchanged);
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 4);
  EXPECT_FALSE(d.p.store.widthChangePending);
}

TEST(WidthRevert, RewritesAtTheClassTheReadWidthsNeed) {
  // Read with 300 bytes (two blocks), committed at 200 (one block), then
  // reverted: the file grows back to two blocks, no byte of an entry cut.
  const std::string long1(190, 'q');
  Doc d({3, 300}, {{"001", long1}, {"002", "xy"}}, {"L", "R"});
  WidthSession w = openWidthSession(d.p);
  step(d.p, 1, -100);
  ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
  ASSERT_EQ(d.file().size(), 512u);
  // The commit changed the file's shape, so a new session is taken; 3 + 200 bytes and CR LF now
  // fit one block.
  w = openWidthSession(d.p);
  EXPECT_EQ(w.openClass, 1);
  ASSERT_EQ(revertToReadWidths(d.p, w), WidthEnd::Done);
  const std::string f = d.file();
  ASSERT_EQ(f.size(), 1024u);
  // Item 1 is marked "R", so the regained 100 bytes are blanks in front of the entry.
  EXPECT_EQ(f.substr(3, 300), pad(long1, 300, true));
  EXPECT_EQ(f.substr(512 + 3, 300), pad("xy", 300, true));
  EXPECT_EQ(f.substr(1022, 2), "\r\n");
  // The window now starts from the file as it is.
  EXPECT_EQ(w.openClass, 2);
  // The revert has updated w itself, which lets the next commit use it without opening a new
  // session.
  EXPECT_EQ(w.openWidths, (std::vector<int>{3, 300}));
  EXPECT_EQ(d.p.store.recLen, 512);
  // A later commit reads the file in that shape.
  step(d.p, 1, 1);
  ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
  EXPECT_EQ(d.file().substr(3, 301), pad(long1, 301, true));
}

// ---- Joins ----

struct JoinCase {
  // f and l are the first and last joined item, both included. Where marks is empty the default
  // marks of the layout apply.
  const char* name;
  std::vector<int> widths;
  std::vector<const char*> marks;
  std::vector<std::string> record;
  int f, l;
  JoinOption option;
  std::string text;  // the whole record text after the join (before padding)
};

TEST(Join, BytesOfEachOption) {
  // Items of 4 and 5 bytes join into one of 9. As they stand gives "ab", two blanks, "c" and four
  // blanks; with a blank "ab c" and five; tight "abc" and six, or six in front when the first item
  // is "R". In the overlong cases "abc def" needs 7 bytes where 6 exist: an "L" item loses its
  // last byte, an "R" item its first.
  const JoinCase cases[] = {
      {"as they stand", {3, 4, 5, 2}, {}, {"001", "ab", "c", "zz"}, 1, 2, JoinOption::AsTheyStand, "001ab  c    zz"},
      {"with a blank", {3, 4, 5, 2}, {}, {"001", "ab", "c", "zz"}, 1, 2, JoinOption::WithBlank, "001ab c     zz"},
      {"tight", {3, 4, 5, 2}, {}, {"001", "ab", "c", "zz"}, 1, 2, JoinOption::Tight, "001abc      zz"},
      {"R item", {3, 4, 5, 2}, {"L", "R", "L", "L"}, {"001", "ab", "c", "zz"}, 1, 2, JoinOption::Tight,
       "001      abczz"},
      {"overlong L", {1, 3, 3}, {}, {"x", "abc", "def"}, 1, 2, JoinOption::WithBlank, "xabc de"},
      {"overlong R", {1, 3, 3}, {"L", "R", "L"}, {"x", "abc", "def"}, 1, 2, JoinOption::WithBlank, "xbc def"},
      {"all blank", {1, 3, 3}, {}, {"x", "", ""}, 1, 2, JoinOption::WithBlank, "x"},
      {"from item 0", {3, 2, 2}, {}, {"001", "ab", "c"}, 0, 1, JoinOption::Tight, "001abc"},
      {"to the last item", {3, 2, 2}, {}, {"001", "ab", "c"}, 1, 2, JoinOption::AsTheyStand, "001abc"},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same record twice, so the second also shows that reading and writing stay in step from
    // record to record.
    Doc d(c.widths, {c.record, c.record}, c.marks);
    ASSERT_EQ(joinItems(d.p, c.f, c.l, QStringLiteral("joined"), c.option), JoinEnd::Done);
    std::string want = c.text;
    want.resize(254, ' ');
    want += "\r\n";
    EXPECT_EQ(d.file(), want + want);
    const RecordStore& s = d.p.store;
    // itemCount is the number of the last item: four items with 1 and 2 joined give 4 - 1 - 1 = 2.
    EXPECT_EQ(s.layout.itemCount, static_cast<int>(c.widths.size()) - 1 - (c.l - c.f));
    EXPECT_EQ(s.layout.itemName[static_cast<size_t>(c.f)], "joined");
    EXPECT_EQ(s.curItem, c.f);
    EXPECT_EQ(s.rangeMode, 0);
    EXPECT_TRUE(d.leftovers().isEmpty());
  }
}

TEST(Join, AsTheyStandKeepsEveryByteAndTheLayoutFollows) {
  Doc d({3, 4, 5, 2}, {{"001", "ab", sj("漢字"), "zz"}, {"002", "", "c", "y"}}, {"L", "R", "L", "R"});
  const std::string before = d.file();
  // Item 3 no longer exists after the join, so the current item must move to the joined one.
  d.p.store.curItem = 3;
  ASSERT_EQ(joinItems(d.p, 1, 2, QStringLiteral("姓名"), JoinOption::AsTheyStand), JoinEnd::Done);
  // Widths 4 and 5 become one of 9 over the same bytes, so only the layout tells the difference.
  EXPECT_EQ(d.file(), before);
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, d.data));
  const ItemLayout& L = fresh.store.layout;
  EXPECT_EQ(L.itemCount, 2);
  EXPECT_EQ(L.itemWidth[1], 9);
  EXPECT_EQ(L.itemLR[1], "R");
  EXPECT_EQ(L.itemName[1], "姓名");
  EXPECT_EQ(L.itemWidth[2], 2);
  // The old item 3 moves down to number 2 and keeps its name and width.
  EXPECT_EQ(L.itemName[2], "item3");
  // The read-time widths follow a join, unlike a width commit, which leaves them alone; a later
  // revert needs one for each item that now exists.
  EXPECT_EQ(d.p.store.itemWidth0[1], 9);
  EXPECT_EQ(d.p.store.curItem, 1);
}

TEST(Join, NameOfTheRun) {
  ItemLayout L = vok::test::makeLayout({2, 4, 4, 2});
  L.itemName[1] = QStringLiteral("姓 ");
  L.itemName[2] = QStringLiteral("名");
  // The blank behind the first name is trimmed before the "+" is put between.
  EXPECT_EQ(joinedName(L, 1, 2), "姓+名");
}

TEST(Join, FewerThanTwoItemsRefused) {
  Doc d({3, 4}, {{"001", "ab"}});
  const std::string before = d.file();
  EXPECT_EQ(joinItems(d.p, 1, 1, QStringLiteral("x"), JoinOption::Tight), JoinEnd::Refused);
  // The last item is number 1, so a run up to 2 reaches past the end and is refused like a run of
  // one.
  EXPECT_EQ(joinItems(d.p, 0, 2, QStringLiteral("x"), JoinOption::Tight), JoinEnd::Refused);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.p.store.layout.itemCount, 1);
}

TEST(Join, StopAbandonsIt) {
  // Enough records for the stop question to be asked a second time while copying is under way.
  std::vector<std::vector<std::string>> recs(600, {"001", "ab", "c"});
  Doc d({3, 4, 5}, recs);
  const std::string data = d.file(), layout = d.layoutFile();
  int asked = 0;
  // The stop comes after the first few hundred records were copied.
  EXPECT_EQ(joinItems(d.p, 1, 2, QStringLiteral("x"), JoinOption::Tight, [&] { return ++asked == 2; }),
            JoinEnd::Stopped);
  // After the answer to stop, the question is not put again.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_EQ(d.p.store.layout.itemCount, 2);
  EXPECT_FALSE(d.p.busy);
}

// ---- Splits ----

TEST(SplitDATA, ThePartsOfEachCase) {
  // The leftmost separator found decides, not the order in which they are given: "x/y--z" with
  // "--" then "/" splits at "/", and later separators stay in the second part. なし stands for no
  // separator, and with none found the whole value goes to the first part. Narrow and wide forms
  // match each other.
  struct Case {
    const char* value;
    const char *s1, *s2, *s3;
    SplitOption option;
    const char *first, *second;  // trimmed as the split stores them
  } cases[] = {
      {"abc　def", "ｽﾍﾟｰｽ", "なし", "なし", SplitOption::DropSeparator, "abc", "def"},
      {"abc def", "ｽﾍﾟｰｽ", "なし", "なし", SplitOption::DropSeparator, "abc", "def"},
      {"abc def", "ｽﾍﾟｰｽ", "なし", "なし", SplitOption::SeparatorToFirst, "abc", "def"},
      {"abc def", "スペース", "なし", "なし", SplitOption::SeparatorToSecond, "abc", "def"},
      {"abc/xyz", "/", "なし", "なし", SplitOption::DropSeparator, "abc", "xyz"},
      {"abc/xyz", "/", "なし", "なし", SplitOption::SeparatorToFirst, "abc/", "xyz"},
      {"abc/xyz", "/", "なし", "なし", SplitOption::SeparatorToSecond, "abc", "/xyz"},
      {"a/b c", "ｽﾍﾟｰｽ", "/", "なし", SplitOption::DropSeparator, "a", "b c"},
      {"x--y/z", "--", "/", "なし", SplitOption::DropSeparator, "x", "y/z"},
      {"x/y--z", "--", "/", "なし", SplitOption::DropSeparator, "x", "y--z"},
      {"abc／xyz", "/", "なし", "なし", SplitOption::DropSeparator, "abc", "xyz"},  // typed narrow, found wide
      {"abc/xyz", "／", "なし", "なし", SplitOption::DropSeparator, "abc", "xyz"},  // and the reverse
      {"abc/xyz", "なし", "なし", "なし", SplitOption::DropSeparator, "abc/xyz", ""},
      {"   abc", "ｽﾍﾟｰｽ", "なし", "なし", SplitOption::DropSeparator, "", "abc"},  // an "R" item's filling
      {"東京都港区", "都", "なし", "なし", SplitOption::SeparatorToFirst, "東京都", "港区"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    QString a, b;
    splitDATA(QString::fromUtf8(c.value),
              splitSeparators(QString::fromUtf8(c.s1), QString::fromUtf8(c.s2), QString::fromUtf8(c.s3)), c.option,
              a, b);
    // Trimmed as in the table, so a blank separator shows no difference whichever part it went to.
    EXPECT_EQ(a.trimmed(), QString::fromUtf8(c.first));
    EXPECT_EQ(b.trimmed(), QString::fromUtf8(c.second));
  }
}

// Only the first separator varies; the other two are switched off with なし. Without fit both parts
// keep the old item's width.
SplitRequest request(int item, const char* sep, SplitOption option = SplitOption::DropSeparator, bool fit = false) {
  SplitRequest r;
  r.item = item;
  r.firstName = QStringLiteral("前");
  r.secondName = QStringLiteral("後");
  r.sep1 = QString::fromUtf8(sep);
  r.sep2 = r.sep3 = QStringLiteral("なし");
  r.option = option;
  r.autoFit = fit;
  return r;
}

TEST(Split, NewItemFollowsWithTheSameWidth) {
  Doc d({3, 8, 2}, {{"001", "ab/cd", "zz"}, {"002", "nosep", "yy"}}, {"L", "R", "L"});
  ASSERT_EQ(splitItem(d.p, request(1, "/")), SplitEnd::Done);
  // The first part keeps the mark "R" while the new second one gets "L"; the old item 2 becomes
  // item 3.
  const ItemLayout L = vok::test::makeLayout({3, 8, 8, 2}, {"L", "R", "L", "L"});
  // A value without the separator stays whole in the first part and leaves the second blank.
  EXPECT_EQ(d.file(), Doc::record(L, 256, {"001", "ab", "cd", "zz"}) + Doc::record(L, 256, {"002", "nosep", "", "yy"}));
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, d.data));
  EXPECT_EQ(fresh.store.layout.itemCount, 3);
  EXPECT_EQ(fresh.store.layout.itemName[1], "前");
  EXPECT_EQ(fresh.store.layout.itemLR[1], "R");
  EXPECT_EQ(fresh.store.layout.itemName[2], "後");
  EXPECT_EQ(fresh.store.layout.itemLR[2], "L");
  EXPECT_EQ(fresh.store.layout.itemName[3], "item2");
  EXPECT_EQ(d.p.store.curItem, 1);
}

TEST(Split, ItemZeroGivesItemOne) {
  Doc d({6, 2}, {{"ab cd", "zz"}});
  ASSERT_EQ(splitItem(d.p, request(0, "ｽﾍﾟｰｽ")), SplitEnd::Done);
  const ItemLayout L = vok::test::makeLayout({6, 6, 2});
  EXPECT_EQ(d.file(), Doc::record(L, 256, {"ab", "cd", "zz"}));
}

TEST(Split, AutomaticWidthsAfterwards) {
  Doc d({3, 20}, {{"001", "ab/cdef"}, {"002", "x/y"}});
  ASSERT_EQ(splitItem(d.p, request(1, "/", SplitOption::DropSeparator, true)), SplitEnd::Done);
  // The fitted width is the longest entry plus 4: "ab" gives 6 for the first part and "cdef" gives
  // 8 for the second.
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 2 + 4);
  EXPECT_EQ(d.p.store.layout.itemWidth[2], 4 + 4);
  const ItemLayout L = vok::test::makeLayout({3, 6, 8});
  EXPECT_EQ(d.file(), Doc::record(L, 256, {"001", "ab", "cdef"}) + Doc::record(L, 256, {"002", "x", "y"}));
  EXPECT_EQ(d.p.store.curItem, 1);
}

TEST(Split, AutomaticWidthsOfALargeFileAreTheWidestOfEveryPart) {
  // 8 MiB of records of the longest kind, measured in parts side by side
  // where the machine has two cores or more: the widest first part is in
  // the last record, the widest second part in the first.
  std::vector<std::vector<std::string>> recs((size_t{8} << 20) / 2560 + 1, {"x/y", ""});
  // Placing the longest entries at opposite ends means that a measurement which misses any end
  // part gives a wrong width.
  recs.front()[0] = "x/" + std::string(30, 'b');
  recs.back()[0] = std::string(40, 'a') + "/y";
  // After the split 50 + 50 + 2458 bytes and CR LF come to exactly 2560, so the split still fits.
  Doc d({50, 2458}, recs);
  ASSERT_EQ(d.recLen, 2560);
  ASSERT_EQ(splitItem(d.p, request(0, "/", SplitOption::DropSeparator, true)), SplitEnd::Done);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 40 + 4);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 30 + 4);
  EXPECT_EQ(d.p.store.recordCount(), static_cast<int64_t>(recs.size()));
}

TEST(Split, PastTheRecordLimitRefused) {
  // The split would add another 1270 bytes to 2540, far past 2560, so it is refused before either
  // file changes.
  Doc d({1270, 1270}, {{"a b", "c"}});
  const std::string data = d.file(), layout = d.layoutFile();
  EXPECT_EQ(splitItem(d.p, request(0, "ｽﾍﾟｰｽ")), SplitEnd::Over);
  EXPECT_EQ(d.messages.back().first, QStringLiteral("1行2560byteの制限を越えました、項目幅は拡幅されません"));
  EXPECT_EQ(d.p.dlgResult, "over");
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemCount, 1);
  // The refused widths must not leave a larger class in memory: 2540 bytes and CR LF still take
  // ten blocks.
  EXPECT_EQ(d.p.store.recClass, 10);
}

TEST(Split, AutomaticWidthsOverLeaveTheSplit) {
  // The split itself fits (2558 bytes); the fitted widths would not.
  Doc d({5, 1270, 1278}, {{"abcde", "", ""}});
  // The result is Done because the split stands; only dlgResult and the message tell that the
  // fitting was given up.
  ASSERT_EQ(splitItem(d.p, request(0, "/", SplitOption::DropSeparator, true)), SplitEnd::Done);
  EXPECT_EQ(d.p.dlgResult, "over");
  EXPECT_EQ(d.messages.back().first, QStringLiteral("1行2560byteの制限を越えました、項目幅は変更されません"));
  EXPECT_EQ(d.p.store.layout.itemCount, 3);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 5);
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 5);
  EXPECT_EQ(d.file().size(), 2560u);
}

// ---- Failures at each step of each rewrite ----

enum class Op { Commit, Revert, Join, Split };

// One test instance: the operation to run and the single rewrite step at which it is made to fail.
struct FailCase {
  Op op;
  RewriteStep step;
};

class ShapeFailure : public ::testing::TestWithParam<FailCase> {
 protected:
  // The hook is global, so it is cleared here even when an ASSERT leaves the test early; otherwise
  // later tests would fail on it.
  void TearDown() override { setRewriteFaultHook(nullptr); }
};

// Whatever step fails, the data file, the layout file and the store must all show the state from
// before the operation, with no extra file left behind.
TEST_P(ShapeFailure, OldPairWholeAndMemoryMatchesIt) {
  const FailCase c = GetParam();
  Doc d({3, 300, 5}, {{"001", "abcd", "x/y"}, {"002", "ef", "q"}});
  WidthSession w;
  // Without this the file would already have the read-time widths and the revert would end as
  // Unchanged, never reaching the hook. Narrowing 300 to 200 also takes the file from two blocks
  // to one.
  if (c.op == Op::Revert) {
    // A committed narrowing first, so that the revert has work to do.
    w = openWidthSession(d.p);
    step(d.p, 1, -100);
    ASSERT_EQ(commitWidths(d.p, w), WidthEnd::Done);
  }
  // Taken after the preparation, so for a revert the old pair is the narrowed one.
  const std::string data = d.file(), layout = d.layoutFile();
  const int recClass = d.p.store.recClass, width1 = d.p.store.layout.itemWidth[1];
  w = openWidthSession(d.p);
  // Only the chosen step reports EIO; the steps before it really run and have to be undone.
  setRewriteFaultHook([&](RewriteStep s) { return s == c.step ? EIO : 0; });
  switch (c.op) {
    case Op::Commit:
      // The commit needs a pending change; after the failure this one byte must be gone from
      // memory too.
      step(d.p, 1, 1);
      EXPECT_EQ(commitWidths(d.p, w), WidthEnd::Failed);
      break;
    case Op::Revert:
      EXPECT_EQ(revertToReadWidths(d.p, w), WidthEnd::Failed);
      break;
    case Op::Join:
      EXPECT_EQ(joinItems(d.p, 1, 2, QStringLiteral("x"), JoinOption::Tight), JoinEnd::Failed);
      break;
    case Op::Split:
      // Item 2 holds "x/y", so there is a real separator to split at.
      EXPECT_EQ(splitItem(d.p, request(2, "/")), SplitEnd::Failed);
      break;
  }
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.leftovers().isEmpty());
  EXPECT_TRUE(d.shown(QStringLiteral("書き込みエラー")));
  const RecordStore& s = d.p.store;
  EXPECT_EQ(s.layout.itemCount, 2);
  EXPECT_EQ(s.layout.itemWidth[1], width1);
  EXPECT_EQ(s.recClass, recClass);
  // The length has to agree with the restored class, or later records would be read at wrong
  // offsets.
  EXPECT_EQ(s.recLen, 256 * recClass);
  EXPECT_FALSE(s.widthChangePending);
  EXPECT_FALSE(d.p.busy);
  Bytes r2;
  // Reading record 2 through the store's own file shows that it is open again on the old data; in
  // the file that record starts after recLen bytes.
  ASSERT_TRUE(getREC(d.p, d.p.store.file1, 2, r2));
  EXPECT_EQ(r2, data.substr(static_cast<size_t>(s.recLen), static_cast<size_t>(s.recLen)));
}

// Builds names such as CommitWrite. Both tables are indexed by the enum values, so their order
// must match that of Op and RewriteStep.
std::string failName(const ::testing::TestParamInfo<FailCase>& i) {
  static const char* ops[] = {"Commit", "Revert", "Join", "Split"};
  static const char* steps[] = {"Create", "Write", "Flush", "Journal", "RenameData", "RenameLayout", "Finish"};
  return std::string(ops[static_cast<int>(i.param.op)]) + steps[static_cast<int>(i.param.step)];
}

// Pairs each of the four operations with the six steps from Create to RenameLayout, which makes 24
// cases.
std::vector<FailCase> failCases() {
  std::vector<FailCase> out;
  for (Op op : {Op::Commit, Op::Revert, Op::Join, Op::Split})
    for (RewriteStep s : {RewriteStep::Create, RewriteStep::Write, RewriteStep::Flush, RewriteStep::Journal,
                          RewriteStep::RenameData, RewriteStep::RenameLayout})
      out.push_back({op, s});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Steps, ShapeFailure, ::testing::ValuesIn(failCases()), failName);

}  // namespace
