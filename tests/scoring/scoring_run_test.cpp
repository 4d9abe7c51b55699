// The scoring run as logic: the checks of the board and the boxes, raw
// scores, standard scores and the statistics over a small file (reference
// values from scores_reference.R and expected_mean.py), the texts written
// and printed.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "scoring/BoardFile.h"
#include "scoring/ScoringRun.h"
#include "store/Items.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Titles that come with a refusal: the first when a Saiten board fails its check, the second when
// a Hensa check fails or calcScores finds a score too wide for its item.
const char* const kBoardTitle = "採点表の記入ミス";
const char* const kBoxTitle = "記入欄指定ミス";

// Builds a board as the grid would hand it over: the given rows followed by blankRows empty ones,
// so a test can show how trailing blanks are treated.
std::vector<BoardRow> board(std::vector<BoardRow> rows, int blankRows = 0) {
  for (int k = 0; k < blankRows; ++k) rows.push_back({});
  return rows;
}
// Item number, name, answer and points, in the order of grid columns 1 to 4. That is why a case
// with a blank name expects column 2 and one with wrong points column 4. Together with the boxes
// 4, 5, 6 and 7 this row passes the check.
const BoardRow kRow{"1", "item1", "A", "2"};

// One set of boxes and rows with the finding expected for it. row and col point at a grid cell and
// stay 0 when the focus is a box, or when the complaint is about the board as a whole, as with no
// question on it.
struct CheckCase {
  const char* name;
  ScoringMode mode;
  ResultBoxes boxes;
  std::vector<BoardRow> rows;
  const char* message;  // "" in order
  BoardFocus focus;
  int row = 0, col = 0;
};

// The expected messages also fix the order of the checks. Blank raw and Z boxes are reported as
// the same item, not as a missing raw item, and with the boxes 4, 5, 5, 5 the last comparison,
// level against z, replaces the findings before it.
TEST(ScoringCheck, MessagesFocusAndOrder) {
  const ScoringMode S = ScoringMode::Saiten, H = ScoringMode::Hensa, K = ScoringMode::Sikisyori;
  const ResultBoxes good{"4", "5", "6", "7"};
  const auto F = BoardFocus::Grid;
  // The numbers are not all read alike. The raw box rounds, so 0.4 becomes item 0 and is refused;
  // the Z box is cut, so .5 becomes 0 and 4.9 becomes 4, the raw item. A question number rounds,
  // so 5.4 lands on Z item 5. Points must lie strictly between -1000 and 1000, so 999.9 passes.
  // The Hensa and Sikisyori cases pass no rows, because those modes do not complain about an empty
  // board.
  const CheckCase cases[] = {
      {"in order", S, good, board({kRow}, 9), "", BoardFocus::None},
      {"raw item 0", S, {"0", "5", "6", "7"}, board({kRow}), "素点記入項目番号が不適切", BoardFocus::Text2},
      {"raw item rounds to 0", S, {"0.4", "5", "6", "7"}, board({kRow}), "素点記入項目番号が不適切", BoardFocus::Text2},
      {"raw item past the last", S, {"8", "5", "6", "7"}, board({kRow}), "素点記入項目番号が不適切", BoardFocus::Text2},
      {"Z item cut to 0", S, {"4", ".5", "6", "7"}, board({kRow}), "Zscore記入項目番号が不適切", BoardFocus::Text3},
      {"level item past the last", S, {"4", "5", "6", "9"}, board({kRow}), "5段階値記入項目番号が不適切",
       BoardFocus::Text5},
      {"blank raw and Z boxes", S, {"", "", "6", "7"}, board({kRow}), "Z得点記入項目が素点記入項目と同じ",
       BoardFocus::Text3},
      {"3 and 03 name one item", S, {"3", "03", "6", "7"}, board({{"1", "n", "A", "2"}}),
       "Z得点記入項目が素点記入項目と同じ", BoardFocus::Text3},
      {"Z cut to the raw item", S, {"4", "4.9", "6", "7"}, board({kRow}), "Z得点記入項目が素点記入項目と同じ",
       BoardFocus::Text3},
      {"the last equal test wins", S, {"4", "5", "5", "5"}, board({kRow}), "5段階値記入項目が標準得点ｚ記入項目と同じ",
       BoardFocus::Text5},
      {"no question", S, good, board({}, 10), "ﾋｮｳが未記入", F},
      {"a blank answer", S, good, board({kRow, {"2", "item2", "", "1"}}), "ﾋｮｳ未記入", F, 2, 3},
      {"a blank name", S, good, board({{"1", "", "A", "2"}}), "ﾋｮｳ未記入", F, 1, 2},
      {"question item 0", S, good, board({{"0", "item0", "A", "2"}}), "不適切な項目番号", F, 1, 1},
      {"question on the raw item", S, good, board({{"4", "item4", "A", "2"}}), "採点項目が素点記入項目", F, 1, 1},
      {"question rounds to the Z item", S, good, board({{"5.4", "item5", "A", "2"}}), "採点項目がT値記入項目", F, 1, 1},
      {"points 1000", S, good, board({kRow, {"2", "item2", "B", "1000"}}), "不適切な配点<1000 >-1000のこと", F, 2, 4},
      {"points -1000", S, good, board({{"1", "item1", "A", "-1000"}}), "不適切な配点<1000 >-1000のこと", F, 1, 4},
      {"points 999.9", S, good, board({{"1", "item1", "A", "999.9"}}), "", BoardFocus::None},
      {"blank raw box, others filled", S, {"", "5", "6", "7"}, board({kRow}), "素点項目の指定がありません",
       BoardFocus::Text2},
      {"HENSA without result items", H, {"4", "", "", ""}, {}, "記入項目の指定がありません", BoardFocus::Text3},
      {"SIKISYORI without result items", K, {"4", "", "", ""}, {}, "", BoardFocus::None},
      {"HENSA Z into the IDs", H, {"4", "0", "", ""}, {}, "Zscore記入項目番号が不適切", BoardFocus::Text3},
      {"HENSA Z onto the raw scores", H, {"4", "4", "", ""}, {}, "Z得点記入項目が素点記入項目と同じ",
       BoardFocus::Text3},
      {"HENSA raw item past the last", H, {"9", "5", "", ""}, {},
       "素点欄の値が正しくありません｡存在しない項目番号が指定されてます", BoardFocus::Text2},
      {"HENSA level below 0", H, {"4", "5", "", "-1"}, {},
       "5段階値欄の値が正しくありません｡存在しない項目番号が指定されてます", BoardFocus::Text5},
      {"HENSA blank raw box", H, {"", "5", "", ""}, {}, "素点項目の指定がありません", BoardFocus::Text2},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is the number of the last item, not a count that includes the ID at 0: a box holding 7
    // passes and one holding 8 is refused.
    const BoardCheck r = checkScoring(c.mode, c.boxes, c.rows, 7);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.focus, c.focus);
    EXPECT_EQ(r.row, c.row);
    EXPECT_EQ(r.col, c.col);
  }
  // The same kind of mistake, a raw item that does not exist, carries a different title depending
  // on the mode.
  EXPECT_EQ(checkScoring(S, {"0", "5", "6", "7"}, board({kRow}), 7).title, QString::fromUtf8(kBoardTitle));
  EXPECT_TRUE(checkScoring(S, {"0", "5", "6", "7"}, board({kRow}), 7).beep);
  EXPECT_EQ(checkScoring(H, {"9", "5", "", ""}, {}, 7).title, QString::fromUtf8(kBoxTitle));
  // With the last argument false a blank raw box gets a different message from the one in the
  // cases above, which leave that argument at its default.
  EXPECT_EQ(checkScoring(S, {"", "5", "6", "7"}, board({kRow}), 7, false).message,
            QStringLiteral("素点記入項目が未記入"));
}

// questions counts the rows up to the last one that is not blank, and gridRows adds the heading
// row, with a minimum of 2.
TEST(ScoringCheck, BlankRowsAtTheEndLeaveTheGrid) {
  struct Case {
    std::vector<BoardRow> rows;
    int questions, gridRows;
  };
  // One filled row and nine blank ones give 1 question and 2 grid rows. In the second case the
  // blank row in the middle counts because a filled one follows it: 3 questions, 4 grid rows, and
  // only the two blanks at the end go.
  const Case cases[] = {
      {board({kRow}, 9), 1, 2},
      {board({kRow, {}, {"2", "item2", "B", "1"}}, 2), 3, 4},
      {board({}, 3), 0, 2},  // one row always stays
  };
  for (const Case& c : cases) {
    const BoardCheck r = checkScoring(ScoringMode::Saiten, {"4", "5", "6", "7"}, c.rows, 7);
    EXPECT_EQ(r.questions, c.questions);
    EXPECT_EQ(r.gridRows, c.gridRows);
  }
  // A blank row inside the board is a question with blank cells.
  EXPECT_EQ(checkScoring(ScoringMode::Saiten, {"4", "5", "6", "7"}, cases[1].rows, 7).row, 2);
}

// Checks the three forms a z value is written in: its own text, the T value and the five-step
// level.
TEST(ScoringTexts, StandardScores) {
  struct Case {
    double z;
    const char* zText;
    double bigZ;
    const char* level;
  };
  // The z text is cut, not rounded, to four decimals (1.23456 gives 1.2345) and drops the zero
  // before the point, except for exact zero, which is 0.0000 even when negative. T is 50 + 10z cut
  // downwards: -0.05 gives 49.5 and so 49. The level limits are -1.5, -0.5, 0.5 and 1.5, and a
  // value on a limit belongs to the level above it, so 0.5 is level 4 and -1.5 is level 2.
  const Case cases[] = {
      {1.23456, "1.2345", 62, "4"},   {-0.5, "-.5000", 45, "3"},  {0.1, ".1000", 51, "3"},
      {-2.71828, "-2.7182", 22, "1"}, {2, "2.0000", 70, "5"},      {-1.5, "-1.5000", 35, "2"},
      {0.5, ".5000", 55, "4"},        {1.5, "1.5000", 65, "5"},    {-0.05, "-.0500", 49, "3"},
      {-5.5, "-5.5000", -5, "1"},     {0.00001, ".0000", 50, "3"}, {-0.00001, "-.0000", 49, "3"},
      {0, "0.0000", 50, "3"},   {-0.0, "0.0000", 50, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(zText(c.z), QString::fromUtf8(c.zText));
    EXPECT_EQ(bigZOf(c.z), c.bigZ);
    EXPECT_EQ(levelOf(c.z), QString::fromUtf8(c.level));
  }
}

// The raw box rounds halves to the even number, so 2.5 is item 2 and 3.5 is item 4, whereas a
// result box is cut, so 2.7 is item 2. A blank result box becomes -1, which tells the run to leave
// that result out.
TEST(ScoringTexts, ItemNumbersAsTheRunTakesThem) {
  EXPECT_EQ(rawItemOf(QStringLiteral("2.5")), 2);
  EXPECT_EQ(rawItemOf(QStringLiteral("3.5")), 4);
  EXPECT_EQ(resultItemOf(QStringLiteral("2.7")), 2);
  EXPECT_EQ(resultItemOf(QStringLiteral(" ")), -1);
}

// Two printed lines for one person. Here z keeps its plain number form, -.05, and is not filled up
// to four decimals as zText does.
TEST(ScoringTexts, PersonLines) {
  const QStringList l = personLines(12, QStringLiteral("ID1 "), 49, -0.05, QStringLiteral("3"));
  ASSERT_EQ(l.size(), 2);
  EXPECT_EQ(l[0], QStringLiteral(" 12           ID:ID1 "));
  EXPECT_EQ(l[0].indexOf(QStringLiteral("ID:")), 14);  // column 15
  EXPECT_EQ(l[1], QStringLiteral("  T= 49    z=-.05     5段階評価= 3 "));
}

// Items: 0 ID, 1 to 3 answers, 4 raw score, 5 Z, 6 z, 7 level.
struct ScoringFile : Doc {
  // rawWidth is the width of item 4, so a test can make the raw score item too narrow for a result
  // or wide enough for a very long number.
  explicit ScoringFile(std::vector<std::vector<std::string>> recs, int rawWidth = 4)
      : Doc({4, 3, 3, 3, rawWidth, 4, 8, 2}, recs) {}
  // Takes the record range from the store at the moment of the call, so a test that marks a range
  // must do so first. The question list stays empty; a Saiten test has to fill it before
  // calcScores.
  ScoringRequest request(ScoringMode mode) const {
    ScoringRequest r;
    r.mode = mode;
    r.rawItem = 4;
    r.bigZItem = 5;
    r.zItem = 6;
    r.levelItem = 7;
    scoringRange(p, r.first, r.last);
    return r;
  }
  // The trimmed items 4 to 7 of a record as the file holds them.
  std::vector<QString> results(int64_t rec) {
    // Index 0 is the raw score, 1 the Z item, 2 the z item and 3 the level, the same order as the
    // arguments of r().
    std::vector<QString> out;
    for (int i = 4; i <= 7; ++i) out.push_back(trimHalfBlanks(getItemR(p, rec, i)));
    return out;
  }
};

std::vector<ScoreQuestion> questions() {
  const std::vector<BoardRow> rows = {{"1", "", "A", "2"},  {"1", "", "B", "2"},   {"2", "", "C", ".5"},
                                      {"2", "", "C", "2"},  {"3", "", "X", "-3"},  {"3", "", "Y", "0.5"}};
  return scoreQuestions(rows, 6);
}

// P4 has nothing but blanks and a "*" and therefore counts as absent, while P5, who answered "0"
// throughout, is present with a score of 0. The result items are not given, so they start blank.
std::vector<std::vector<std::string>> people() {
  return {{"P1", "A", "C", "X"}, {"P2", "B", "", ""},  {"P3", "C", "", "X"}, {"P4", "", "", "*"},
          {"P5", "0", "0", "0"}, {"P6", "", "C", ""}, {"P7", "", "", "Y"}};
}

using R = std::vector<QString>;
// Expected contents of items 4 to 7 in the form ScoringFile::results returns them.
R r(const char* a, const char* b, const char* c, const char* d) {
  return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d)};
}

TEST(ScoringRun, RawAndStandardScores) {
  ScoringFile f(people());
  ScoringRequest q = f.request(ScoringMode::Saiten);
  q.questions = questions();
  const ScoringResult res = calcScores(f.p, q);
  ASSERT_EQ(res.end, ScoringEnd::Done);
  // P1 earns 2 for A, 2.5 for C and -3 for X, which makes 1.5. With mean 0.5833 and SD 1.8124 the
  // z value is .5057, so T is 55 and the level 4. The absent P4 gets "*" in all four items.
  const R expected[] = {r("1.5", "55", ".5057", "4"), r("2", "57", ".7816", "4"),  r("-3", "30", "-1.9771", "1"),
                        r("*", "*", "*", "*"),        r("0", "46", "-.3218", "3"), r("2.5", "60", "1.0575", "4"),
                        r(".5", "49", "-.0459", "3")};
  for (int64_t rec = 1; rec <= 7; ++rec) EXPECT_EQ(f.results(rec), expected[rec - 1]) << rec;
  // The person whose answers are all "0" is one of the same six
  // everywhere: in N, in the mean and in SS.
  EXPECT_EQ(res.stats.n, 6);
  EXPECT_DOUBLE_EQ(res.stats.total, 3.5);
  EXPECT_NEAR(res.stats.mean, 0.583333333333333, 1e-14);
  // sd divides the sum of squares by N and sd1 by N - 1: 19.7083 / 6 gives 1.8124 and 19.7083 / 5
  // gives 1.9854 as square roots.
  EXPECT_NEAR(res.stats.sd, 1.81238026424430, 1e-13);
  EXPECT_NEAR(res.stats.sd1, 1.98536310700755, 1e-13);
  EXPECT_EQ(res.stats.max, 2.5);
  EXPECT_EQ(res.stats.min, -3);
  EXPECT_TRUE(f.messages.empty());

  // Scored again: the results now stand among the answers, and the absent
  // person stays absent.
  const ScoringResult again = calcScores(f.p, q);
  EXPECT_EQ(again.stats.n, 6);
  EXPECT_EQ(f.results(4), r("*", "*", "*", "*"));
  EXPECT_EQ(f.results(3), expected[2]);
}

// Three right answers of 4 points make 12, two bytes for an item one byte wide. The file must stay
// byte for byte the same, so the width has to be checked before the first record is written.
TEST(ScoringRun, AScoreTooWideForItsItemWritesNothing) {
  ScoringFile f({{"P1", "A", "A", "A"}, {"P2", "", "", ""}}, 1);
  const std::string before = f.file();
  ScoringRequest q = f.request(ScoringMode::Saiten);
  q.questions = scoreQuestions({{"1", "", "A", "4"}, {"2", "", "A", "4"}, {"3", "", "A", "4"}}, 3);
  EXPECT_EQ(calcScores(f.p, q).end, ScoringEnd::Refused);
  EXPECT_EQ(f.file(), before);
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_TRUE(f.messages[0].first.contains(QStringLiteral("2バイト以上"))) << f.messages[0].first.toStdString();
  EXPECT_EQ(f.messages[0].second, QString::fromUtf8(kBoxTitle));
}

// In this mode the scores are read from the item as text. 10, 20, 30 and 007 count, which gives N
// = 4 and a mean of 67 / 4 = 16.75; the negative number, the one with a comma, the letters and the
// "*" do not. Those records get "*" as their Z value, and the score item itself is never
// rewritten, so 007 and 1,000 keep their form.
TEST(ScoringRun, StandardScoresOfAnItem) {
  ScoringFile f({{"1", "", "", "", "10"},
                 {"2", "", "", "", "-5"},
                 {"3", "", "", "", "20"},
                 {"4", "", "", "", "1,000"},
                 {"5", "", "", "", "abc"},
                 {"6", "", "", "", "30"},
                 {"7", "", "", "", "007"},
                 {"8", "", "", "", "*"}},
                5);
  ScoringRequest q = f.request(ScoringMode::Hensa);
  q.zItem = -1;  // a blank z box: the item is left alone
  const ScoringResult res = calcScores(f.p, q);
  ASSERT_EQ(res.end, ScoringEnd::Done);
  EXPECT_EQ(res.stats.n, 4);
  EXPECT_DOUBLE_EQ(res.stats.mean, 16.75);
  EXPECT_NEAR(res.stats.sd, 9.03811374126261, 1e-13);
  EXPECT_EQ(f.results(1), r("10", "42", "", "2"));
  EXPECT_EQ(f.results(7), r("007", "39", "", "2"));
  for (int64_t rec : {2, 4, 5, 8}) EXPECT_EQ(f.results(rec)[1], QStringLiteral("*")) << rec;
  EXPECT_EQ(f.results(4)[0], QStringLiteral("1,000"));
}

// A person exactly on the mean: z 0.0000, T 50, level 3.
TEST(ScoringRun, OnTheMean) {
  ScoringFile f({{"1", "", "", "", "10"}, {"2", "", "", "", "20"}, {"3", "", "", "", "30"}});
  ASSERT_EQ(calcScores(f.p, f.request(ScoringMode::Hensa)).end, ScoringEnd::Done);
  EXPECT_EQ(f.results(2), r("20", "50", "0.0000", "3"));
}

// A raw score above 1e150 (152 digits), or one so long that the value
// itself is beyond the double's range, is refused before anything is
// written, naming its record and item.
TEST(ScoringRun, AScoreTooLargeWritesNothing) {
  // 152 digits is 1e151, still a valid double but above the limit; 320 digits is 1e319, which no
  // double can hold. The item is made as wide as the number, so the refusal cannot come from its
  // width.
  for (int digits : {152, 320}) {
    ScoringFile f({{"1", "", "", "", "10"}, {"2", "", "", "", "1" + std::string(static_cast<size_t>(digits - 1), '0')},
                   {"3", "", "", "", "30"}},
                  digits);
    const std::string before = f.file();
    EXPECT_EQ(calcScores(f.p, f.request(ScoringMode::Hensa)).end, ScoringEnd::Refused) << digits;
    EXPECT_EQ(f.file(), before) << digits;
    ASSERT_EQ(f.messages.size(), 1u) << digits;
    EXPECT_TRUE(f.messages[0].first.endsWith(QStringLiteral("( 2記録 4項目)"))) << f.messages[0].first.toStdString();
  }
}

// With no spread there is no z value, so the three standard score items become "*", whether two
// persons share a score or there is just one.
TEST(ScoringRun, SDZeroAndOnePerson) {
  for (const auto& values : {std::vector<std::string>{"5", "5"}, std::vector<std::string>{"5"}}) {
    std::vector<std::vector<std::string>> recs;
    // The result items start as "9", so the "*" found later proves that old results are
    // overwritten and not merely left blank.
    for (const std::string& v : values) recs.push_back({"id", "", "", "", v, "9", "9", "9"});
    ScoringFile f(recs);
    const ScoringResult res = calcScores(f.p, f.request(ScoringMode::Hensa));
    ASSERT_EQ(res.end, ScoringEnd::Done);
    EXPECT_EQ(res.stats.sd, 0);
    EXPECT_EQ(f.results(1), r("5", "*", "*", "*"));
    // sd1 divides by N - 1, which is 0 for a single person, so its label shows "*", while two
    // equal scores give a real 0.
    const MeanTexts t = meanTexts(res.stats);
    EXPECT_EQ(t.Label16, values.size() == 1 ? QStringLiteral("*") : QStringLiteral(" 0"));
    EXPECT_EQ(t.Label21, QStringLiteral(" 5 ---  5"));
  }
}

// Nobody has an answer other than blank or "*". The raw item is still marked "*", but the run ends
// before the standard scores, so the other three items stay blank.
TEST(ScoringRun, NobodyPresent) {
  ScoringFile f({{"P1", "", "*", ""}, {"P2", "", "", ""}});
  ScoringRequest q = f.request(ScoringMode::Saiten);
  q.questions = questions();
  EXPECT_EQ(calcScores(f.p, q).end, ScoringEnd::NoneCounted);
  EXPECT_EQ(f.results(1), r("*", "", "", ""));
}

TEST(ScoringRun, MarkedRecordsOnly) {
  ScoringFile f({{"1", "", "", "", "10"}, {"2", "", "", "", "20"}, {"3", "", "", "", "30"}, {"4", "", "", "", "40"}});
  // The marked range is set before request() reads it, and with its ends reversed: scoringRange
  // has to return 2 to 3, not 3 to 2.
  f.p.store.rangeMode = 2;
  f.p.store.rangeFirstREC = 3;
  f.p.store.rangeLastREC = 2;
  const ScoringRequest q = f.request(ScoringMode::Hensa);
  EXPECT_EQ(q.first, 2);
  EXPECT_EQ(q.last, 3);
  calcScores(f.p, q);
  EXPECT_EQ(f.results(1)[1], QString());
  // The mean of records 2 and 3 is 25 and the SD 5, so record 2 has z = -1 and T = 40. Records 1
  // and 4 lie outside the range, take no part in the mean and are left untouched.
  EXPECT_EQ(f.results(2)[1], QStringLiteral("40"));
  EXPECT_EQ(f.results(4)[1], QString());
}

// Record 4 is blank, so Label17 shows 3 persons counted and Label23 the 1 left out. Numbers that
// are not negative begin with a blank in the sign's place, the blank after the item name is
// trimmed, and ranges run from the higher value to the lower.
TEST(ScoringRun, StatisticsWindowTexts) {
  ScoringFile f({{"1", "", "", "", "10"}, {"2", "", "", "", "20"}, {"3", "", "", "", "30"}, {"4", "", "", "", ""}});
  f.p.store.layout.itemName[4] = QStringLiteral("得点 ");
  const ScoringResult res = calcScores(f.p, f.request(ScoringMode::Hensa));
  const MeanTexts t = meanTexts(res.stats);
  EXPECT_EQ(t.Text1, QStringLiteral(" 1"));
  EXPECT_EQ(t.Text2, QStringLiteral(" 4"));
  EXPECT_EQ(t.Text3, QStringLiteral(" 4"));
  EXPECT_EQ(t.Label25, QStringLiteral("得点"));
  EXPECT_EQ(t.Label13, QStringLiteral(" 60"));
  EXPECT_EQ(t.Label14, QStringLiteral(" 20"));
  EXPECT_EQ(t.Label15, QStringLiteral(" 8.16496580927726"));
  EXPECT_EQ(t.Label16, QStringLiteral(" 10"));
  EXPECT_EQ(t.Label17, QStringLiteral(" 3"));
  EXPECT_EQ(t.Label23, QStringLiteral(" 1"));
  EXPECT_EQ(t.Label18, QStringLiteral(" 30 ---  10"));
  EXPECT_EQ(t.Label20, QStringLiteral(" 28.1649658092773 ---  11.8350341907227"));
  EXPECT_EQ(t.Label12, QStringLiteral("偏差値記入ﾒﾆｭｰ実行結果－－－－"));
  // The same figures with only the mode flag changed: the heading in Label12 depends on it.
  ScoringStats s = res.stats;
  s.hensa = false;
  EXPECT_EQ(meanTexts(s).Label12, QStringLiteral("採点メニュ－実行による結果－－－－"));
}

// The mean is the total over N, rounded once (expected_mean.py): three
// answers whose plain sum rounds, the same scores shifted by 1e6, and a
// board of 302 persons whose running total drifts into the 15th digit of
// the mean and of the ranges around it.
TEST(ScoringRun, TheMeanIsTheTotalOverN) {
  // The labels hold ranges around the mean: label19 is half an SD to either side, label20 one SD
  // and label21 one and a half.
  struct Case {
    const char* name;
    std::vector<std::string> scores;  // empty: the three answers scored
    double mean;
    const char *total, *label14, *sd, *sd1, *label19, *label20, *label21;
  };
  std::vector<std::string> board;
  // Scores from 200.00 to 699.99 in a fixed but scattered order; k = 1 gives 20287 cents, written
  // 202.87. Building the text from whole cents keeps two decimals and avoids any rounding before
  // the run reads it.
  for (int k = 1; k <= 302; ++k) {
    const int cents = 20000 + k * 287 % 50000;
    board.push_back(std::to_string(cents / 100) + '.' + char('0' + cents % 100 / 10) + char('0' + cents % 10));
  }
  const Case cases[] = {
      {"three answers", {}, -0.5666666666666668, "-1.7", "-.566666666666667",
       " 4.13467720088952", " 5.06392469664917",
       " 1.50067193377809 --- -2.63400526711142", " 3.56801053422285 --- -4.70134386755618",
       " 5.63534913466761 --- -6.76868246800094"},
      {"three answers shifted", {"1000005", "999995.1", "999998.2"}, 999999.4333333333, " 2999998.3",
       " 999999.433333333", " 4.13467720090228", " 5.0639246966648",
       " 1000001.50067193 ---  999997.365994733", " 1000003.56801053 ---  999995.298656132",
       " 1000005.63534913 ---  999993.231317532"},
      {"board of 302", board, 422.8844701986755, " 127711.11", " 422.884470198676",
       " 133.50497744355", " 133.72656262083",
       " 489.63695892045 ---  356.131981476901", " 556.389447642225 ---  289.379492755126",
       " 623.141936364 ---  222.627004033351"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> recs;
    ScoringRequest q;
    if (c.scores.empty()) {
      // Each person answers one question right: 5, -4.9 and -1.8 points.
      recs = {{"P1", "A", "", ""}, {"P2", "", "A", ""}, {"P3", "", "", "A"}};
    } else {
      for (const std::string& v : c.scores) recs.push_back({"id", "", "", "", v});
    }
    // Ten bytes leave room for the longest scores here, such as 999995.1, so that no case is
    // refused for its width.
    ScoringFile f(recs, 10);
    if (c.scores.empty()) {
      q = f.request(ScoringMode::Saiten);
      q.questions = scoreQuestions({{"1", "", "A", "5"}, {"2", "", "A", "-4.9"}, {"3", "", "A", "-1.8"}}, 3);
    } else {
      q = f.request(ScoringMode::Hensa);
    }
    const ScoringResult res = calcScores(f.p, q);
    ASSERT_EQ(res.end, ScoringEnd::Done);
    // Compared exactly, not within a tolerance: a mean gathered in another way can differ in its
    // last bit, and that is what these cases are meant to notice.
    EXPECT_EQ(res.stats.mean, c.mean);
    const MeanTexts t = meanTexts(res.stats);
    EXPECT_EQ(t.Label13, QString::fromUtf8(c.total));
    EXPECT_EQ(t.Label14, QString::fromUtf8(c.label14));
    EXPECT_EQ(t.Label15, QString::fromUtf8(c.sd));
    EXPECT_EQ(t.Label16, QString::fromUtf8(c.sd1));
    EXPECT_EQ(t.Label19, QString::fromUtf8(c.label19));
    EXPECT_EQ(t.Label20, QString::fromUtf8(c.label20));
    EXPECT_EQ(t.Label21, QString::fromUtf8(c.label21));
  }
}

// Two lines are printed for each person counted, all in one print job, and none for record 2,
// whose score is "*". The mean is 20 and the SD 10, so the two scores print as T 40 and 60 with z
// -1 and 1.
TEST(ScoringRun, PrintOut) {
  ScoringFile f({{"P1", "", "", "", "10"}, {"P2", "", "", "", "*"}, {"P3", "", "", "", "30"}});
  auto backend = std::make_shared<RecordingPrintBackend>();
  setPrintBackend(f.p, backend);
  ScoringRequest q = f.request(ScoringMode::Hensa);
  q.printOut = true;
  calcScores(f.p, q);
  ASSERT_EQ(backend->printed().size(), 1u);
  EXPECT_EQ(backend->printed()[0]->texts(),
            (QStringList{QStringLiteral(" 1            ID:P1  "), QStringLiteral("  T= 40    z=-1     5段階評価= 2 "),
                         QStringLiteral(" 3            ID:P3  "), QStringLiteral("  T= 60    z= 1     5段階評価= 4 ")}));
}

}  // namespace
}  // namespace vok::test

namespace vok::test {
namespace {

// The sample board that start-up restores scores the sample file's quiz:
// five answers of 20 points each into the four result items.
TEST(ScoringRun, SampleBoardScoresTheSampleFile) {
  TestProgram t;
  const QString res = QStringLiteral(VOK_RESOURCE_DIR) + "/";
  const QString data = t.path(QStringLiteral("サンプル試験結果.txt"));
  // The run writes its results into the data file, so it works on copies in the test's own folder.
  // The board file is only read and is used where it lies.
  ASSERT_TRUE(QFile::copy(res + QStringLiteral("サンプル試験結果.txt"), data));
  ASSERT_TRUE(QFile::copy(res + QStringLiteral("kサンプル試験結果.txt"), t.path(QStringLiteral("kサンプル試験結果.txt"))));
  openDoc(t.p, data);
  const std::optional<Board> b = readBoardFile(res + QStringLiteral("サンプル試験結果.0__"));
  ASSERT_TRUE(b);
  std::vector<BoardRow> rows;
  // The name column is filled from the layout of the open file, since checkScoring refuses a row
  // whose name is blank.
  for (const BoardQuestion& q : b->questions)
    rows.push_back({q.item, t.p.store.layout.itemName[boardItemNumber(q.item)], q.answer, q.points});
  const ResultBoxes boxes{b->raw, b->bigZ, b->z, b->level};
  // The boxes are checked as text and converted afterwards with rawItemOf and resultItemOf, the
  // same order of steps as a run from the window needs: the check first, then the request.
  const BoardCheck check = checkScoring(ScoringMode::Saiten, boxes, rows, t.p.store.layout.itemCount);
  ASSERT_TRUE(check.message.isEmpty()) << check.message.toStdString();

  ScoringRequest q;
  q.mode = ScoringMode::Saiten;
  q.rawItem = rawItemOf(b->raw);
  q.bigZItem = resultItemOf(b->bigZ);
  q.zItem = resultItemOf(b->z);
  q.levelItem = resultItemOf(b->level);
  q.questions = scoreQuestions(rows, static_cast<int>(rows.size()));
  scoringRange(t.p, q.first, q.last);
  const ScoringResult r = calcScores(t.p, q);
  ASSERT_EQ(r.end, ScoringEnd::Done);
  // With five answers at 20 points each, 40 means two right. The eight scores add up to 600, hence
  // the mean of 75.
  const char* const raw[] = {"100", "80", "60", "80", "40", "100", "60", "80"};
  for (int64_t rec = 1; rec <= 8; ++rec) {
    EXPECT_EQ(trimHalfBlanks(getItemR(t.p, rec, q.rawItem)), QString::fromUtf8(raw[rec - 1])) << rec;
    EXPECT_FALSE(trimHalfBlanks(getItemR(t.p, rec, q.levelItem)).isEmpty()) << rec;
  }
  EXPECT_EQ(r.stats.n, 8);
  EXPECT_DOUBLE_EQ(r.stats.mean, 75);
}

}  // namespace
}  // namespace vok::test
