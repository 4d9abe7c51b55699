// Rewriting a marked range through a pattern, on small files: which cells
// change and into what, the cells that keep their text, fitting to the
// item, the message about cells that did not fit, and every byte outside
// the range left as it was.
#include <gtest/gtest.h>

#include <QFile>

#include "datatools/ReformatRange.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::sj;

namespace {

const QString kTitle = QStringLiteral("データフォーマットの取得");

void markBlock(Doc& d, int64_t firstREC, int64_t lastREC, int firstItem, int lastItem) {
  RecordStore& s = d.p.store;
  s.rangeMode = 1;
  s.rangeFirstREC = firstREC;
  s.rangeLastREC = lastREC;
  s.rangeFirstItem = firstItem;
  s.rangeLastItem = lastItem;
}

TEST(ReformatRange, DateCellThatIsNoDateKeepsItsTextAndTheNextCellsChange) {
  Doc d({3, 14, 4}, {{"1", "2024/3/5", "x"}, {"2", "abc", "y"}, {"3", "2019/5/1", "z"}, {"4", "2024/3/5", "w"}});
  markBlock(d, 1, 3, 1, 1);
  const ReformatResult r = reformatRange(d.p, FormatKind::Date, QString::fromUtf8("ggge年m月d日"));
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.rewritten, 2);
  EXPECT_EQ(r.notConvertible, 1);
  EXPECT_EQ(d.file(), d.record({"1", sj("令和6年3月5日"), "x"}) + d.record({"2", "abc", "y"}) +
                          d.record({"3", sj("令和1年5月1日"), "z"}) + d.record({"4", "2024/3/5", "w"}));
  EXPECT_TRUE(d.messages.empty());
}

// A cell without a leading number is no number: it keeps its text instead
// of becoming a formatted 0.
TEST(ReformatRange, NumberTypeLeavesCellsThatHoldNoNumber) {
  Doc d({3, 10}, {{"1", "12.3"}, {"2", sj("山田")}, {"3", ""}, {"4", "0.56+2.5"}, {"5", "  7"}, {"6", "-.5"},
                  {"7", "abc 12"}});
  markBlock(d, 1, 7, 1, 1);
  const ReformatResult r = reformatRange(d.p, FormatKind::Number, QStringLiteral("00000.00"));
  EXPECT_EQ(r.rewritten, 4);
  EXPECT_EQ(r.notConvertible, 3);
  EXPECT_EQ(d.file(), d.record({"1", "00012.30"}) + d.record({"2", sj("山田")}) + d.record({"3", ""}) +
                          d.record({"4", "00000.56"}) + d.record({"5", "00007.00"}) + d.record({"6", "-00000.50"}) +
                          d.record({"7", "abc 12"}));
}

// Cutting "00012.30" to six bytes would store a different number: the cell
// keeps its text and one message counts such cells.
TEST(ReformatRange, NumberWiderThanTheItemIsNotStored) {
  Doc d({2, 6, 6}, {{"1", "12.3", "12.3"}}, {"L", "L", "R"});
  markBlock(d, 1, 1, 1, 2);
  const std::string before = d.file();
  const ReformatResult r = reformatRange(d.p, FormatKind::Number, QStringLiteral("00000.00"));
  EXPECT_EQ(r.tooLong, 2);
  EXPECT_EQ(r.rewritten, 0);
  EXPECT_EQ(d.file(), before);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("書式に従った結果が項目幅を超えるため、2個のセルを元のままにしました。"));
  EXPECT_EQ(d.messages[0].second, kTitle);
}

TEST(ReformatRange, ResultsThatFitAreStoredBesideOnesThatDoNot) {
  Doc d({2, 6, 6}, {{"1", "12.3", "1234.5"}, {"2", "1234.5", "12.3"}}, {"L", "L", "R"});
  markBlock(d, 1, 2, 1, 2);
  const ReformatResult r = reformatRange(d.p, FormatKind::Number, QStringLiteral("000.00"));
  EXPECT_EQ(r.rewritten, 2);
  EXPECT_EQ(r.tooLong, 2);
  EXPECT_EQ(d.file(), d.record({"1", "012.30", "1234.5"}) + d.record({"2", "1234.5", "012.30"}));
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("書式に従った結果が項目幅を超えるため、2個のセルを元のままにしました。"));
}

TEST(ReformatRange, DateWiderThanTheItemIsNotStored) {
  Doc d({2, 10}, {{"1", "2024/3/5"}});
  markBlock(d, 1, 1, 1, 1);
  const ReformatResult r = reformatRange(d.p, FormatKind::Date, QStringLiteral("dddd, mmmm d"));
  EXPECT_EQ(r.tooLong, 1);
  EXPECT_EQ(d.file(), d.record({"1", "2024/3/5"}));
  EXPECT_EQ(d.messages.size(), 1u);
}

// Text results are cut from their end as any stored text is, never inside
// a double-byte character, and justified by the item's mark.
TEST(ReformatRange, TextResultsAreFittedToTheItem) {
  Doc d({2, 5, 5}, {{"1", "abcd", "ab"}, {"2", sj("山田"), sj("山田")}}, {"L", "L", "R"});
  markBlock(d, 1, 2, 1, 2);
  const ReformatResult r = reformatRange(d.p, FormatKind::Text, QStringLiteral("&  &"));
  EXPECT_EQ(r.rewritten, 4);
  EXPECT_EQ(r.tooLong, 0);
  // "abc  d" and "山  田" (six bytes) cut to five, "a  b" as it is.
  EXPECT_EQ(d.file(), d.record({"1", "abc  ", " a  b"}) + d.record({"2", sj("山   "), sj(" 山  ")}));
  EXPECT_TRUE(d.messages.empty());
}

// Marked upwards and leftwards, the range is the same block taken in order;
// every cell and record outside it stays byte for byte.
TEST(ReformatRange, RangeMarkedBackwardsIsTheSameBlock) {
  Doc d({3, 3, 3}, vok::test::grid(4));
  markBlock(d, 3, 2, 2, 1);
  const std::string before = d.file();
  const ReformatResult r = reformatRange(d.p, FormatKind::Text, QStringLiteral(">"));
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.rewritten, 4);
  const size_t n = static_cast<size_t>(d.p.store.recLen);
  const std::string after = d.file();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, n), before.substr(0, n));
  EXPECT_EQ(after.substr(n, n), d.record({"a2", "B2", "C2"}));
  EXPECT_EQ(after.substr(2 * n, n), d.record({"a3", "B3", "C3"}));
  EXPECT_EQ(after.substr(3 * n), before.substr(3 * n));
}

TEST(ReformatRange, RecordsPastTheLastOneAreNotWritten) {
  Doc d({3, 3}, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
  markBlock(d, 2, 9, 1, 5);
  reformatRange(d.p, FormatKind::Text, QStringLiteral(">"));
  EXPECT_EQ(d.file(), d.record({"1", "a"}) + d.record({"2", "B"}) + d.record({"3", "C"}));
}

// A cell whose bytes are no Shift-JIS text, or a result with a character
// Shift-JIS has not, would be written back with "?" in it: kept instead.
TEST(ReformatRange, ResultsThatShiftJisCannotHoldAreNotStored) {
  Doc d({2, 4}, {{"1", "a\xFF" "b"}, {"2", "cd"}});
  markBlock(d, 1, 2, 1, 1);
  const std::string before = d.file();
  ReformatResult r = reformatRange(d.p, FormatKind::Text, QStringLiteral(">"));
  EXPECT_EQ(r.unencodable, 1);
  EXPECT_EQ(d.file(), d.record({"1", "a\xFF" "b"}) + d.record({"2", "CD"}));
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("シフトJISで表せない文字を含むため、1個のセルを元のままにしました。"));

  d.messages.clear();
  r = reformatRange(d.p, FormatKind::Text, QString::fromUtf8("@\"😀\""));
  EXPECT_EQ(r.unencodable, 2);
  EXPECT_EQ(d.file(), d.record({"1", "a\xFF" "b"}) + d.record({"2", "CD"}));
}

TEST(ReformatRange, EmptyPatternOnlyCommitsTheCurrentRecord) {
  Doc d({3, 3}, {{"1", "a"}, {"2", "b"}});
  markBlock(d, 1, 2, 1, 1);
  storeItemBytes(d.p, d.p.store.curRow(), 1, "zz");  // typed into record 1, not yet written
  const ReformatResult r = reformatRange(d.p, FormatKind::Text, QString());
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(d.file(), d.record({"1", "zz"}) + d.record({"2", "b"}));
}

TEST(ReformatRange, RefusalsWriteNothing) {
  Doc d({3, 3}, {{"1", "a"}, {"2", "b"}});
  const std::string before = d.file();

  // An invalid pattern, or no range (dropped while the window was open:
  // the user is asked for one).
  markBlock(d, 1, 2, 1, 1);
  EXPECT_FALSE(reformatRange(d.p, FormatKind::Text, QStringLiteral("abc")).ran);
  EXPECT_TRUE(d.messages.empty());
  d.p.store.rangeMode = 0;
  EXPECT_FALSE(reformatRange(d.p, FormatKind::Text, QStringLiteral(">")).ran);
  EXPECT_TRUE(d.shown(QStringLiteral("範囲の指定")));
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.beeps, 0);

  // Another whole-file operation running.
  markBlock(d, 1, 2, 1, 1);
  d.p.busy = true;
  EXPECT_FALSE(reformatRange(d.p, FormatKind::Text, QStringLiteral(">")).ran);
  d.p.busy = false;
  EXPECT_EQ(d.beeps, 1);

  // A read-only file.
  QFile::setPermissions(d.data, QFileDevice::ReadOwner);
  EXPECT_FALSE(reformatRange(d.p, FormatKind::Text, QStringLiteral(">")).ran);
  QFile::setPermissions(d.data, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(d.beeps, 2);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込み禁止の注意")));
  EXPECT_EQ(d.file(), before);
}

}  // namespace
