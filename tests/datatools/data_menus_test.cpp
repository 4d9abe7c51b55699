// The data menus: their guards by range kind, the random count, the other
// file's item, the automatic widths (the current item, marked items either
// way round, the size limit, a read-only file) and the how-to messages.
#include <QFile>

#include "app/OpMode.h"
#include "datatools/DataMenus.h"
#include "datatools/FrmBROCK.h"
#include "datatools/GetFileNo.h"
#include "speech/DialogPort.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Three records of three items, each 3 bytes wide. The recording windows are installed in the
// member initialiser, which runs after the Doc base has built p.
struct MenuDoc : Doc {
  RecordingWindows* windows = installRecordingWindows(p);
  MenuDoc() : Doc({3, 3, 3}, grid(3)) {}
  // Marks a range directly instead of by keys. All limits are filled in whatever the kind, so a
  // command that looks at the wrong ones finds values there, not a gap.
  void mark(int kind, int64_t r1 = 1, int64_t r2 = 2, int i1 = 0, int i2 = 1) {
    RecordStore& s = p.store;
    s.rangeMode = kind;
    s.rangeFirstREC = r1;
    s.rangeLastREC = r2;
    s.rangeFirstItem = i1;
    s.rangeLastItem = i2;
  }
};

// Kind 1 is a block, 2 records, 3 items. Block extraction works only on records and otherwise
// explains what to mark; automatic width refuses blocks and records with a beep.
TEST(DataMenus, GuardsByRangeKind) {
  // What each range kind gives: a beep, a message, or the window.
  struct Case {
    const char* name;
    void (*command)(Program&);
    int kind;
    int beeps;
    // Null means that no message at all may appear.
    const char* messageTitle;
    size_t outputs;
  } cases[] = {
      {"block extraction without records marked", mnuBROCK_Click, 0, 0, "記録ﾌﾞﾛｯｸの先指定", 0},
      {"block extraction with items marked", mnuBROCK_Click, 3, 0, "記録ﾌﾞﾛｯｸの先指定", 0},
      {"block extraction with records marked", mnuBROCK_Click, 2, 0, nullptr, 1},
      {"automatic width with a block", mnua_Click, 1, 1, nullptr, 0},
      {"automatic width with records", mnua_Click, 2, 1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDoc d;
    const std::string before = d.file();
    d.mark(c.kind);
    c.command(d.p);
    EXPECT_EQ(d.beeps, c.beeps);
    if (c.messageTitle) {
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0].second, QString::fromUtf8(c.messageTitle));
    } else {
      EXPECT_TRUE(d.messages.empty());
    }
    EXPECT_EQ(d.windows->outputFiles.size(), c.outputs);
    // The mode is checked only where an output window was asked for.
    if (c.outputs) {
      EXPECT_EQ(d.p.opMode, OpMode::rtenki);
    }
    // None of these commands may write to the data file, whether it is refused or goes on to ask
    // for an output.
    EXPECT_EQ(d.file(), before);
  }
}

TEST(DataMenus, BlockWindowNeedsARecord) {
  Doc empty({3, 3}, {});
  mnuMBROCK_Click(empty.p);
  EXPECT_EQ(empty.beeps, 1);
  // A refused command leaves no mode behind, which a later command could mistake for its own.
  EXPECT_TRUE(empty.p.opMode.isEmpty());
  MenuDoc d;
  mnuMBROCK_Click(d.p);
  EXPECT_EQ(d.p.opMode, OpMode::BTYU);
  // The instruction uses a bare carriage return as its line break, eight of them in the whole
  // text.
  EXPECT_EQ(d.p.workText.count(QChar(13)), 8);
  EXPECT_TRUE(d.p.workText.startsWith(QStringLiteral("　　  　項目ﾌﾞﾛｯｸ　記録ﾌﾞﾛｯｸの抽出ファイル作成　\r記録と項目の抽出範囲を")));
  // The window would outlive its program and be found by the next one.
  delete FrmBROCK::instance(d.p);
}

// The file has 3 records, so 3 is accepted and 4 is not. Zero and an empty answer are refused with
// a beep, while -3 and 1.5 pass and are handed on unchanged in dblParm[0].
TEST(DataMenus, RandomCount) {
  struct Case {
    const char* answer;
    bool accepted;
    double count;
  } cases[] = {
      {"3", true, 3}, {"4", false, 0}, {"-3", true, -3}, {"0", false, 0}, {"", false, 0}, {"1.5", true, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MenuDoc d;
    d.tinAnswers = {QString::fromUtf8(c.answer)};
    mnuRND_Click(d.p);
    ASSERT_EQ(d.tinAsked.size(), 1u);
    EXPECT_EQ(d.dialogs->tinTitles[0], QStringLiteral("抽出行数入力"));
    EXPECT_EQ(d.windows->outputFiles.size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(d.beeps, c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_EQ(d.p.opMode, OpMode::RND);
      EXPECT_EQ(d.p.dblParm[0], c.count);
    }
  }
}

TEST(DataMenus, OtherFileItem) {
  MenuDoc d;
  // Acts as the user in the picker: it names the other file and returns the chosen item number.
  d.windows->onFileNoPicker = [&] {
    d.p.store.outPath = QStringLiteral("/x/other.txt");
    return 3;
  };
  // The number is right-aligned in three places, which is why 3 has two blanks before it and -1
  // has one.
  EXPECT_EQ(getfileno(d.p), QStringLiteral("/x/other.txt ITEM=  3"));
  EXPECT_EQ(d.p.msgVar[0].toInt(), 3);
  // Without this callback the picker answers -1. The path from the first call is still in the
  // store, so the text names the same file with item -1.
  d.windows->onFileNoPicker = nullptr;
  EXPECT_EQ(getfileno(d.p), QStringLiteral("/x/other.txt ITEM= -1"));
  EXPECT_EQ(d.p.msgVar[0].toInt(), -1);
}

// With no range the current item alone grows, from 3 to 6. Marked items grow instead of the
// current one, and a marking from 2 to 1 covers the same items as one from 1 to 2.
TEST(DataMenus, AutomaticWidth) {
  struct Case {
    const char* name;
    int kind, first, last;
    std::vector<int> widths;
  } cases[] = {
      {"the current item only", 0, 0, 0, {6, 3, 3}},
      {"marked items", 3, 1, 2, {3, 6, 6}},
      {"marked right to left", 3, 2, 1, {3, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDoc d;
    d.p.store.curItem = 0;
    d.mark(c.kind, 0, 0, c.first, c.last);
    mnua_Click(d.p);
    const ItemLayout& L = d.p.store.layout;
    EXPECT_EQ((std::vector<int>{L.itemWidth[0], L.itemWidth[1], L.itemWidth[2]}), c.widths);
    EXPECT_EQ(d.beeps, 0);
  }
}

TEST(DataMenus, AutomaticWidthOverTheLimit) {
  // Full items of 1280 and 1276 bytes: 4 more each passes the record limit.
  Doc d({1280, 1276}, {{std::string(1280, 'x'), std::string(1276, 'y')}});
  installRecordingWindows(d.p);
  // Kept to show that a refusal leaves the data untouched: the two items already fill 1280 + 1276
  // = 2556 of the 2560 bytes allowed.
  const std::string before = d.file();
  d.p.store.rangeMode = 3;
  d.p.store.rangeFirstItem = 0;
  d.p.store.rangeLastItem = 1;
  mnua_Click(d.p);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("1行2560byteの制限を越えました、項目幅は変更されません"));
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 1280);
  EXPECT_EQ(d.file(), before);
}

TEST(DataMenus, AutomaticWidthRefusesAReadOnlyFile) {
  MenuDoc d;
  const std::string before = d.file();
  const std::string layoutBefore = d.layoutFile();
  // The file is not opened again after this change, so the command has to look at the permission
  // itself when it is called.
  QFile::setPermissions(d.data, QFile::ReadOwner);
  mnua_Click(d.p);
  // Given back right after the command, before an assertion can end the test and leave the file
  // read-only.
  QFile::setPermissions(d.data, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(d.beeps, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込み禁止の注意"));
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.layoutFile(), layoutBefore);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 3);
}

// A TestProgram without a document is enough here, since these commands only explain how to mark
// items. The start of each text is compared, not the whole.
TEST(DataMenus, HowToMessages) {
  struct Case {
    void (*command)(Program&);
    const char* title;
    const char* start;
  } cases[] = {
      {mnuITEMINS_Click, "項目挿入の仕方", "Alt+左右矢印を操作して項目範囲を指定して下さい"},
      {mnuITEMDEL_Click, "項目削除の仕方", "Alt+左右矢印を操作して削除項目範囲を指定して下さい"},
      {mnuITEMMOVE_Click, "", "Alt+左右矢印を操作して移動する項目範囲を指定して下さい"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    c.command(t.p);
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].second, QString::fromUtf8(c.title));
    EXPECT_TRUE(t.messages[0].first.startsWith(QString::fromUtf8(c.start)));
  }
}

}  // namespace
}  // namespace vok::test
