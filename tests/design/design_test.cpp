// The designer's logic: defaults, the cell and table checks, the record
// rewrite, and the two commits on real files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/WindowOf.h"
#include "design/Design.h"
#include "views/frmSHEET.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The count is the number of the last item, so a design has one row more than its count. In these
// cases 256 bytes more bring 16 items more: 9 at 256, 25 at 512, 41 at 768.
TEST(DesignDefaults, CountNamesAndWidthsFollowTheRecordLength) {
  const struct {
    int recLen, count;
  } cases[] = {{256, 9}, {512, 25}, {768, 41}, {2560, 153}};
  for (const auto& c : cases) {
    // The time is fixed because the memo ends with it; 9:05:00 shows that the hour takes no
    // leading zero while the minutes do.
    const DesignTable t = defaultDesign(c.recLen, QDateTime(QDate(2024, 4, 1), QTime(9, 5, 0)));
    ASSERT_EQ(t.itemCount, c.count) << c.recLen;
    // Stops the case here, as the checks below index rows up to c.count.
    ASSERT_EQ(t.rows.size(), static_cast<size_t>(c.count + 1));
    EXPECT_EQ(t.rows[0].name, "ID No");
    EXPECT_EQ(t.rows[0].width, "6");
    EXPECT_EQ(t.rows[1].name, "item. 1");
    EXPECT_EQ(t.rows[static_cast<size_t>(c.count)].width, "16");
    for (const DesignRow& r : t.rows) EXPECT_EQ(r.lr, "L");
    EXPECT_TRUE(t.memo.endsWith(QStringLiteral("9:05:00作成"))) << t.memo.toStdString();
    int cls = 0;
    const ItemLayout L = takeDesign(t, cls);
    // The 2 is the CR LF that ends a record and takes its share of the 256 bytes per class.
    EXPECT_LE(L.totalWidth() + 2, 256 * cls);
    EXPECT_EQ(cls, c.recLen / 256) << "the default design fits the record it was made for";
  }
}

// Names are measured in bytes, not characters: U+3042 takes two bytes in Shift-JIS, so 127 of them
// make 254 and pass, while 128 make 256 and are refused. Marks may be lower case or have blanks
// around them. The widest item is 2558, which is 2560 less the CR LF. A width that is no number
// gets the same refusal as 0.
TEST(DesignCell, ChecksOfBothKeyFamilies) {
  const QString name127 = QString(127, QChar(0x3042));
  const QString name128 = QString(128, QChar(0x3042));
  const struct {
    int col;
    QString entry;
    CellRefusal why;
    const char* moveText;
    const char* enterText;
  } cases[] = {
      {1, name127, CellRefusal::None, "", ""},
      {1, name128, CellRefusal::NameTooLong, "項目名は254文字以内に押さえて下さい", "再入力、項目名は254文字以内。"},
      {2, "l", CellRefusal::None, "", ""},
      {2, " R ", CellRefusal::None, "", ""},
      {2, "X", CellRefusal::BadMark, "Ｌ(左詰め指定)かＲ(右詰め指定）のみを入力して下さい", "再入力、ＬかＲのみ記入。"},
      {2, "", CellRefusal::BadMark, "Ｌ(左詰め指定)かＲ(右詰め指定）のみを入力して下さい", "再入力、ＬかＲのみ記入。"},
      {3, "2558", CellRefusal::None, "", ""},
      {3, "2559", CellRefusal::WidthTooLong, "項目幅が長すぎます", "再入力、項目幅が長い。"},
      {3, "0", CellRefusal::WidthTooSmall, "項目幅は１以上を指定して下さい", "再入力、項目幅は１以上を。"},
      {3, "x", CellRefusal::WidthTooSmall, "項目幅は１以上を指定して下さい", "再入力、項目幅は１以上を。"},
      {3, " ", CellRefusal::WidthTooSmall, "項目幅は１以上を指定して下さい", "再入力、項目幅は１以上を。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkCell(c.col, c.entry), c.why) << c.col << " " << c.entry.toStdString();
    // The flag picks the wording for the same refusal: false gives the text for leaving the cell
    // by a move key, true the shorter one for Enter, which the designer puts before its request.
    EXPECT_EQ(cellRefusalText(c.why, false), QString::fromUtf8(c.moveText));
    EXPECT_EQ(cellRefusalText(c.why, true), QString::fromUtf8(c.enterText));
  }
}

// Only the last run of digits is raised, and text after it stays: "a1b22" becomes "a1b23", "A7B"
// becomes "A8B". The number is written anew without its leading zeros, so "No.007" gives "No.8",
// and a name without digits is copied as it is.
TEST(DesignCell, CopiedRowNameRaisesItsLastNumber) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"item.9", "item.10"}, {"item.09", "item.10"}, {"A7B", "A8B"},
               {"No.007", "No.8"},    {"氏名", "氏名"},        {"a1b22", "a1b23"}};
  for (const auto& c : cases) EXPECT_EQ(nextRowName(QString::fromUtf8(c.from)), QString::fromUtf8(c.to)) << c.from;
}

// Builds a table with a blank memo. itemCount is the index of the last row, so one row gives 0,
// and it has to be read before the rows are moved away.
DesignTable tableOf(std::vector<DesignRow> rows) {
  DesignTable t;
  t.itemCount = static_cast<int>(rows.size()) - 1;
  t.rows = std::move(rows);
  return t;
}

// Items are numbered from 0 in the messages. A wrong mark and a blank one have different texts. In
// the last case the widths add up to 2000 + 500 + 50 + 8 + 1 = 2559, one more than the 2558 that a
// record of 2560 bytes can hold beside its CR LF.
TEST(DesignTableCheck, MessagesNameTheFailingItem) {
  const struct {
    std::vector<DesignRow> rows;
    const char* message;
  } cases[] = {
      {{{"a", "X", "4"}}, "項目 0R/Lを入力して下さい"},
      {{{"a", "L", "4"}, {"b", "R", "4"}, {"c,d", "L", "4"}}, "項目 2文中に｢,｣があってはいけません"},
      {{{"a", "L", "4"}, {"b", "L", "4"}, {"c", "L", "4"}, {"d", "L", "4"}, {"e", "", "4"}}, "項目 4L/Rが未定義です"},
      {{{"a", "L", "4"}, {"b", "L", "4"}, {"c", "L", "4"}, {"d", "L", "4"}, {"e", "L", ""}}, "項目 4項目幅がが未定義です"},
      {{{"a", "L", "2000"}, {"b", "L", "500"}, {"c", "L", "50"}, {"d", "L", "8"}, {"e", "L", "1"}},
       "項目 5総フィ－ルド長が長すぎます.2560byte以内にしてください"},
  };
  for (const auto& c : cases) EXPECT_EQ(checkDesignTable(tableOf(c.rows)).message, QString::fromUtf8(c.message));
}

// The class counts blocks of 256 bytes with the CR LF included: 254 + 2 fills one block exactly,
// 255 + 2 = 257 needs a second, and 2558 + 2 = 2560 fills ten.
TEST(DesignTableCheck, ClassOfTheTotal) {
  const struct {
    const char* width;
    int cls;
  } cases[] = {{"254", 1}, {"255", 2}, {"2558", 10}};
  for (const auto& c : cases) {
    const TableCheck r = checkDesignTable(tableOf({{"a", "L", c.width}}));
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    EXPECT_EQ(r.recClass, c.cls) << c.width;
  }
}

// A one-item layout of the given width and mark.
ItemLayout one(int width, const char* mark) { return makeLayout({width}, {mark}); }

// The value is taken without its padding and set again by the new mark, so "    12" marked R
// becomes "12 " under L with width 3. When it is too long, the new mark says which end survives:
// "abcdef" cut to 4 gives "abcd" under L and "cdef" under R.
TEST(DesignRewrite, ItemsTakeTheirNewWidthAndMark) {
  const struct {
    int oldWidth;
    const char* oldMark;
    std::string old;
    int newWidth;
    const char* newMark;
    std::string want;
  } cases[] = {
      {4, "R", "  12", 6, "R", "    12"},
      {6, "R", "    12", 3, "L", "12 "},
      {6, "L", "abcdef", 4, "L", "abcd"},
      {6, "L", "abcdef", 4, "R", "cdef"},
      // The cut never splits a double-byte character; its byte turns blank.
      {4, "L", sj("あい"), 3, "L", sj("あ") + " "},
      {4, "L", sj("あい"), 3, "R", " " + sj("い")},
  };
  for (const auto& c : cases) {
    const ItemLayout from = one(c.oldWidth, c.oldMark), to = one(c.newWidth, c.newMark);
    std::string rec = c.old;
    // The item is blank-filled to 254 bytes so that, with the CR LF, the record has the 256 bytes
    // of class 1.
    rec.resize(254, ' ');
    rec += "\r\n";
    const Bytes got = rewriteRecord(rec, from, to, 1);
    ASSERT_EQ(got.size(), 256u);
    EXPECT_EQ(got.substr(0, static_cast<size_t>(c.newWidth)), c.want) << c.old;
    // The line end must stay in the last two bytes whatever the item's new width is, or the
    // following record would no longer begin at a multiple of the length.
    EXPECT_EQ(got.substr(254), "\r\n");
  }
}

// The new item takes bytes 3 to 6, just where XYZW stands in the old record. Copying the old bytes
// across would show them as its value; four blanks are expected instead.
TEST(DesignRewrite, ItemsBeyondTheLoadedCountStartBlank) {
  ItemLayout from = makeLayout({3});
  ItemLayout to = makeLayout({3, 4});
  // Rubbish past the loaded item never reaches the new one.
  std::string rec = "abcXYZW";
  rec.resize(254, ' ');
  rec += "\r\n";
  EXPECT_EQ(rewriteRecord(rec, from, to, 1).substr(0, 7), "abc    ");
}

// ---- commits on real files ----

struct OpenDesign : Doc {
  // Two records of class 1, as 4 + 6 + 2 is well below 256. Item 1 is marked R, which lets the
  // tests change its mark as well as its width.
  OpenDesign() : Doc({4, 6}, {{"1", "  12"}, {"2", "abc"}}, {"L", "R"}) {}
  DesignTable design(std::vector<DesignRow> rows) {
    DesignTable t = tableOf(std::move(rows));
    t.memo = QStringLiteral("memo");
    return t;
  }
};

// Answers are the Windows message box codes: 6 is yes, 7 is no, 2 is cancel. After yes, both the
// files and the layout held in memory must have the new width, since later reads cut the records
// by the one in memory.
TEST(DesignCommitOpen, WidenedItemRewritesEveryRecord) {
  OpenDesign d;
  d.yncAnswers = {6};
  ASSERT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "R", "8"}})), CommitEnd::Done);
  const ItemLayout L = makeLayout({4, 8}, {"L", "R"});
  EXPECT_EQ(d.file(), Doc::record(L, 256, {"1", "12"}) + Doc::record(L, 256, {"2", "abc"}));
  EXPECT_EQ(d.p.store.layout.itemWidth[1], 8);
  EXPECT_EQ(d.p.store.recLen, 256);
  EXPECT_NE(d.layoutFile().find("v"), std::string::npos);
}

// Widths of 4 + 300 and the CR LF make 306 bytes, so the class goes from 1 to 2. The second record
// then begins at byte 512 instead of 256, and the file has 2 * 512 bytes.
TEST(DesignCommitOpen, ClassChangeGivesCountTimesNewLength) {
  OpenDesign d;
  d.yncAnswers = {6};
  ASSERT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "R", "300"}})), CommitEnd::Done);
  EXPECT_EQ(d.file().size(), 2u * 512u);
  EXPECT_EQ(d.p.store.recClass, 2);
  EXPECT_EQ(d.p.store.recLen, 512);
  EXPECT_EQ(d.file().substr(512, 4), "2   ");
}

TEST(DesignCommitOpen, DeclinedOrCancelledQuestionLeavesEverything) {
  // Answer 7 ("いいえ") while the class would change is no way out: the
  // records would be read with a length they do not have.
  for (int answer : {2, 7}) {
    // A new document for each answer, so that the second round does not start from what the first
    // one left.
    OpenDesign d;
    const std::string before = d.file(), layout = d.layoutFile();
    d.yncAnswers = {answer};
    EXPECT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "R", "300"}})), CommitEnd::Held);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.layoutFile(), layout);
    // The values in memory are checked as well as the files: a new length kept beside old records
    // would put each record after the first at the wrong offset.
    EXPECT_EQ(d.p.store.recClass, 1);
    EXPECT_EQ(d.p.store.recLen, 256);
    EXPECT_EQ(d.p.store.layout.itemWidth[1], 6);
  }
}

// Dropping the wide item shrinks the record: 4 + 300 + 2 is class 2, and 4 + 2 alone is class 1.
// The length changes although the item that stays keeps its width, so the question has to come
// here too. It uses up the one answer prepared.
TEST(DesignCommitOpen, DroppedItemsChangingTheClassAskForTheRewrite) {
  Doc d({4, 300}, {{"1", "x"}});
  ASSERT_EQ(d.p.store.recClass, 2);
  d.yncAnswers = {6};
  DesignTable t = tableOf({{"id", "L", "4"}});
  EXPECT_EQ(commitOpenDesign(d.p, t), CommitEnd::Done);
  EXPECT_TRUE(d.yncAnswers.empty()) << "the question was asked";
  EXPECT_EQ(d.file().size(), 256u);
  EXPECT_EQ(d.p.store.recLen, 256);
}

// Only the mark of item 1 changes, from R to L. With the record length unchanged the old bytes can
// still be read, so no is accepted here: the new layout is taken and the records stay as they
// were.
TEST(DesignCommitOpen, NoKeepsTheBytesWhileTheClassStays) {
  OpenDesign d;
  const std::string before = d.file();
  d.yncAnswers = {7};
  ASSERT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "L", "6"}})), CommitEnd::Done);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.p.store.layout.itemLR[1], "L");
}

// The edit exists only in the loaded row, not in the file. The rewrite must take it along: record
// 2 begins at byte 256, and its first item, now 5 wide, has to read "EDIT " and not the "2" on
// disk.
TEST(DesignCommitOpen, TheLastEditSurvivesTheRewrite) {
  OpenDesign d;
  d.p.store.curREC = 2;
  loadWIN(d.p, 2);
  Bytes& row = d.p.store.curRow();
  row.replace(0, 4, "EDIT");
  d.yncAnswers = {6};
  ASSERT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "5"}, {"v", "R", "6"}})), CommitEnd::Done);
  EXPECT_EQ(d.file().substr(256, 5), "EDIT ");
}

TEST(DesignCommitOpen, AFailedRewriteLeavesTheOldPair) {
  OpenDesign d;
  const std::string before = d.file(), layout = d.layoutFile();
  // The hook is asked at the steps of the rewrite; an errno makes that step fail, 0 lets it go on.
  // Failing at the layout's rename tests the point where data and layout could end up as one new
  // and one old file.
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameLayout ? ENOSPC : 0; });
  d.yncAnswers = {6};
  EXPECT_EQ(commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "R", "300"}})), CommitEnd::Failed);
  // The hook outlives this document, so it is taken out before another test commits a design.
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.recLen, 256);
  EXPECT_EQ(d.messages.back().second, "書き込みエラー");
}

// A kill at each step of the rewrite: a test of its own for each, as each
// costs a fork of the whole program.
class KilledRewrite : public ::testing::TestWithParam<RewriteStep> {};

// The commit runs in a forked child that kills itself at the given step, while the parent keeps
// its own memory but sees the same files. After recovery either pair may be there, the old or the
// new, but data of one with the layout of the other fails.
TEST_P(KilledRewrite, AKilledClassChangingRewriteLeavesOnePairWhole) {
  const RewriteStep at = GetParam();
  OpenDesign d;
  const std::string before = d.file(), layout = d.layoutFile();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set in the child alone, so the parent needs no reset. SIGKILL cannot be caught, so no
    // destructor or error path gets a chance to tidy the files.
    setRewriteFaultHook([at](RewriteStep s) {
      if (s == at) raise(SIGKILL);
      return 0;
    });
    d.yncAnswers = {6};
    commitOpenDesign(d.p, d.design({{"id", "L", "4"}, {"v", "R", "300"}}));
    // Reached only if the step never came. _exit leaves without running destructors or exit
    // handlers, which would otherwise act on the files the parent still uses.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An ordinary exit means the kill did not happen; without this check the case would pass with
  // nothing tested.
  ASSERT_TRUE(WIFSIGNALED(status));
  d.p.store.file1.close();
  recoverRewrite(d.data);
  const std::string now = d.file(), nowLayout = d.layoutFile();
  if (now == before) {
    EXPECT_EQ(nowLayout, layout);
  } else {
    EXPECT_EQ(now.size(), 2u * 512u);
    EXPECT_NE(nowLayout.find("300"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(DesignCommitOpen, KilledRewrite,
                         ::testing::Values(RewriteStep::Flush, RewriteStep::RenameData, RewriteStep::RenameLayout,
                                           RewriteStep::Finish),
                         [](const ::testing::TestParamInfo<RewriteStep>& i) {
                           // These names become part of the test names and must differ. Finish is
                           // served by default, so a further step in the list needs a case of its
                           // own or its name would clash.
                           switch (i.param) {
                             case RewriteStep::Flush: return "AtTheFlush";
                             case RewriteStep::RenameData: return "AtTheDataRename";
                             case RewriteStep::RenameLayout: return "AtTheLayoutRename";
                             default: return "AtTheFinish";
                           }
                         });

TEST(DesignCommitNew, EmptyFileAndExactLayoutOpenedAtTheStart) {
  TestProgram tp;
  DesignTable t = defaultDesign(256, QDateTime(QDate(2024, 4, 1), QTime(9, 5, 0)));
  int cls = 0;
  const ItemLayout L = takeDesign(t, cls);
  const QString data = tp.path(QStringLiteral("new.txt"));
  ASSERT_EQ(commitNewDesign(tp.p, data, L, cls), CommitEnd::Done);
  EXPECT_EQ(readBytes(data), "");
  // Compared byte for byte with what formatLayout gives for the same layout, memo included.
  EXPECT_EQ(readBytes(kFileName(data)), formatLayout(L.memo, L, L.itemCount));
  EXPECT_EQ(tp.p.store.dataPath, data);
  EXPECT_EQ(tp.p.store.curREC, 1);
  EXPECT_EQ(tp.p.store.curItem, 0);
  EXPECT_EQ(tp.p.store.layout.itemCount, 9);
  tp.p.store.file1.close();
  // Deleting a null pointer does nothing, so this holds whether or not a sheet window was made.
  delete existingWindow<frmSHEET>(tp.p);
}

// In this question 1 is OK and 2 is cancel. Cancel leaves the records and reports Held; OK empties
// the data file along with the new layout. One item gives an itemCount of 0.
TEST(DesignCommitNew, AnExistingPairIsReplacedOnlyWhenTheUserAgrees) {
  for (int answer : {2, 1}) {
    Doc d({4, 6}, {{"1", "old"}});
    d.p.store.file1.close();
    const std::string before = d.file();
    int cls = 0;
    const ItemLayout L = takeDesign(tableOf({{"x", "L", "10"}}), cls);
    d.okcanAnswers = {answer};
    const CommitEnd end = commitNewDesign(d.p, d.data, L, cls);
    ASSERT_EQ(d.okcanAsked.size(), 1u);
    if (answer == 2) {
      EXPECT_EQ(end, CommitEnd::Held);
      EXPECT_EQ(d.file(), before);
    } else {
      EXPECT_EQ(end, CommitEnd::Done);
      EXPECT_EQ(d.file(), "") << "a new layout is never paired with old records";
      EXPECT_EQ(d.p.store.layout.itemCount, 0);
    }
    d.p.store.file1.close();
    delete existingWindow<frmSHEET>(d.p);
  }
}

// The folder does not exist, so the file cannot be created. The store may take the new name only
// after the files are written; otherwise the open document would point to a file that is not
// there.
TEST(DesignCommitNew, AFailedWriteKeepsTheDocumentsNames) {
  Doc d({4, 6}, {{"1", "old"}});
  int cls = 0;
  const ItemLayout L = takeDesign(tableOf({{"x", "L", "10"}}), cls);
  EXPECT_EQ(commitNewDesign(d.p, d.path(QStringLiteral("nofolder/new.txt")), L, cls), CommitEnd::Failed);
  EXPECT_EQ(d.p.store.dataPath, d.data);
  EXPECT_EQ(d.messages.back().second, "ディスクエラー");
}

}  // namespace
}  // namespace vok::test
