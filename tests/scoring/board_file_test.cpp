// The scoring-board file byte for byte: what a board writes, what a file
// reads back as, what is refused, the file names and a save that fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "TestSupport.h"
#include "scoring/BoardFile.h"
#include "store/Rewrite.h"

namespace vok::test {
namespace {

// Each field holds a different value, so two lines written or read in the wrong order show up in
// the comparison. kKimatsu is the same board as file text.
Board kimatsu() {
  Board b{u("期末"), u("10"), u("11"), u("12"), u("13"), {}};
  b.questions = {{u("1"), u("ア"), u("2")}, {u("2"), u("1,2"), u("3")}};
  return b;
}
// Five head lines, then three lines for each question (item, answer, points): 5 + 2 * 3 = 11
// lines, the last one ended too. The comma in "1,2" does not split the answer.
const char* const kKimatsu = "期末\r\n10\r\n11\r\n12\r\n13\r\n1\r\nア\r\n2\r\n2\r\n1,2\r\n3\r\n";

TEST(BoardFile, Writes) {
  struct Case {
    const char* name;
    Board board;
    const char* file;  // UTF-8 of the Shift-JIS lines
  };
  // Fields are told apart by their position alone, so an empty one must still give its line.
  Board padded{u(" 国語 "), u(" 4"), u(""), u("6 "), u(""), {{u(" 1 "), u(""), u(" 5 ")}}};
  const Case cases[] = {
      {"two questions", kimatsu(), kKimatsu},
      {"values trimmed, a blank answer a blank line", padded, "国語\r\n4\r\n\r\n6\r\n\r\n1\r\n\r\n5\r\n"},
      {"no question", Board{u("x"), u("1"), {}, {}, {}, {}}, "x\r\n1\r\n\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(boardFileBytes(c.board), sj(c.file)) << c.name;
}

TEST(BoardFile, EveryFilledRowIsAQuestion) {
  // Rows 1 to 3, a blank row 4 and row 5: four questions in grid order;
  // the item name (column 2) is not stored.
  const std::vector<BoardRow> rows = {{"1", "a", "A", "1"}, {"2", "b", "B", "1"}, {"3", "c", "", "1"}, {"", "d", " ", ""},
                                      {"5", "e", "E", "2"}, {}, {}};
  // The fourth row has only an item name and a blank answer, so it is dropped and q[3] comes from
  // the fifth row. The third row counts although its answer is empty.
  const std::vector<BoardQuestion> q = boardQuestions(rows);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[2].answer, QString());
  EXPECT_EQ(q[3].item, u("5"));
}

TEST(BoardFile, Reads) {
  const std::optional<Board> b = parseBoard(sj(kKimatsu));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, u("期末"));
  EXPECT_EQ(b->level, u("13"));
  ASSERT_EQ(b->questions.size(), 2u);
  EXPECT_EQ(b->questions[1].answer, u("1,2"));
  EXPECT_EQ(b->questions[1].points, u("3"));

  struct Case {
    const char* name;
    std::string bytes;
    int questions;  // -1: no board
  };
  // After the five head lines the rest must divide by three: eight lines make one question, seven
  // leave two over and the whole board is refused. An unended last line still counts as a line.
  const Case cases[] = {
      {"five lines", "a\r\n1\r\n2\r\n3\r\n4\r\n", 0},
      {"a value with blanks around it", "  a  \r\n1\r\n2\r\n3\r\n4\r\n 7 \r\n B \r\n 1 \r\n", 1},
      {"the last line without its line end", "a\r\n1\r\n2\r\n3\r\n4\r\n7\r\nB\r\n1", 1},
      {"seven lines: a question cut after its answer", "a\r\n1\r\n2\r\n3\r\n4\r\n7\r\nB\r\n", -1},
      {"four lines", "a\r\n1\r\n2\r\n3\r\n", -1},
      {"nothing", "", -1},
      {"an item number past 2560", "a\r\n1\r\n2\r\n3\r\n4\r\n3000\r\nB\r\n1\r\n", -1},
      {"item number 2560", "a\r\n1\r\n2\r\n3\r\n4\r\n2560\r\nB\r\n1\r\n", 1},
      {"letters as item number", "a\r\n1\r\n2\r\n3\r\n4\r\nabc\r\nB\r\n1\r\n", 1},
  };
  for (const Case& c : cases) {
    const std::optional<Board> r = parseBoard(c.bytes);
    EXPECT_EQ(r ? static_cast<int>(r->questions.size()) : -1, c.questions) << c.name;
  }
  // The table checks only the number of questions; this shows that the blanks around a value are
  // dropped on reading.
  EXPECT_EQ(parseBoard(std::string("  a  \r\n1\r\n2\r\n3\r\n4\r\n 7 \r\n B \r\n 1 \r\n"))->questions[0].answer, u("B"));
  EXPECT_EQ(boardItemNumber(u("12")), 12);
  EXPECT_EQ(boardItemNumber(u("")), 0);
  EXPECT_EQ(boardItemNumber(u("abc")), 0);
  EXPECT_EQ(boardItemNumber(u("2.5")), 2);
}

TEST(BoardFile, Names) {
  // The stem ends with the point, so the three digits are simply appended. For the root folder no
  // second slash is put in.
  EXPECT_EQ(boardNameStem(u("/home/me/試験"), u("国語")) + u("000"), u("/home/me/試験/国語.000"));
  EXPECT_EQ(boardNameStem(u("/"), u("国語")), u("/国語."));
  // Exactly three ASCII digits pass. Full-width digits are refused, though Unicode counts them as
  // digits.
  for (const char* bad : {"12", "0012", "1a2", "１２３", ""}) EXPECT_FALSE(isBoardDigits(u(bad))) << bad;
  EXPECT_TRUE(isBoardDigits(u("001")));
}

TEST(BoardFile, ASaveReplacesOnlyWhenComplete) {
  TestProgram t;
  QTemporaryDir dir;
  const QString path = dir.path() + u("/国語.001");
  ASSERT_EQ(writeBoardFile(t.p, path, kimatsu()), 0);
  EXPECT_EQ(readBytes(path), sj(kKimatsu));
  const Board other{u("b"), u("1"), {}, {}, {}, {}};

  // A failure just before the new file takes the name: the old one stays,
  // and nothing is left beside it.
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameData ? EIO : 0; });
  EXPECT_EQ(writeBoardFile(t.p, path, other), EIO);
  // The hook is set outside the test program object, so it must be cleared or later saves would
  // fail too.
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(readBytes(path), sj(kKimatsu));
  // Hidden entries are listed as well, so a leftover with a leading dot would be seen.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u("国語.001")});
}

TEST(BoardFile, AFolderThatCannotBeWritten) {
  TestProgram t;
  QTemporaryDir dir;
  const Board other{u("b"), u("1"), {}, {}, {}, {}};
  const QString locked = dir.path() + u("/locked");
  ASSERT_TRUE(QDir().mkdir(locked));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // A user such as root passes permission checks, so EACCES would never come.
  if (QFileInfo(locked).isWritable()) GTEST_SKIP() << "run as a user who may write anywhere";
  EXPECT_EQ(writeBoardFile(t.p, locked + u("/国語.000"), other), EACCES);
  EXPECT_FALSE(readBoardFile(locked + u("/国語.000")));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
}  // namespace vok::test
