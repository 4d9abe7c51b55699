// Backups beside the data file and the discard of edits back to them.
#include <gtest/gtest.h>

#include <QDir>

#include "restructure_fixture.h"
#include "store/Backup.h"

using namespace vok;
using vok::test::Doc;

namespace {

// The name is cut at the first dot after the last slash: "test.2024.txt" becomes "test.vbk", the
// dot in the folder "my.data" is left alone, and a name without a dot just gains the extension.
TEST(BackupNames, ExtensionFromTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* data;
    const char* layout;
  } cases[] = {
      {"/d/data/addr.txt", "/d/data/addr.vbk", "/d/data/addr.kbk"},
      {"/d/my.data/list.txt", "/d/my.data/list.vbk", "/d/my.data/list.kbk"},
      {"/d/x/test.2024.txt", "/d/x/test.vbk", "/d/x/test.kbk"},
      {"/d/x/plain", "/d/x/plain.vbk", "/d/x/plain.kbk"},
  };
  for (const Case& c : cases) {
    BackupNames b = backupNames(QString::fromUtf8(c.path));
    EXPECT_EQ(b.data, QString::fromUtf8(c.data)) << c.path;
    EXPECT_EQ(b.layout, QString::fromUtf8(c.layout)) << c.path;
  }
}

TEST(Backup, MadeBesideTheFileAndDiscardPutsItBack) {
  Doc d({4, 3}, {{"r1", "x"}, {"r2", "y"}});
  const std::string data = d.file(), layout = d.layoutFile();
  ASSERT_TRUE(makeBackup(d.p));
  EXPECT_EQ(test::readBytes(d.path("data.vbk")), data);
  EXPECT_EQ(test::readBytes(d.path("data.kbk")), layout);
  EXPECT_EQ(d.p.store.backupMadeFor, d.data);
  EXPECT_TRUE(d.leftovers().isEmpty());

  // Edits after the backup: a changed record, a changed layout file.
  Bytes r = d.record({"NEW", "z"});
  // Both files are changed, the data here and the layout below, so that restoring only one of them
  // would be noticed.
  ASSERT_TRUE(putREC(d.p, 1, r));
  d.p.store.layout.itemName[0] = QStringLiteral("renamed");
  ASSERT_TRUE(writeKfile(d.p, d.data));
  d.p.store.curREC = 2;
  d.p.store.curItem = 1;

  // Installed just before the discard, so only its refreshes are counted; the reference lets the
  // list be read after the call.
  const std::vector<int>& refreshes = test::install(d.p.mainWindow, std::make_unique<test::RecordingMainWindow>(d.p))->refreshes;
  discardEdit(d.p);
  EXPECT_EQ(d.file(), data);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_EQ(d.p.store.layout.itemName[0], "item0");
  EXPECT_EQ(d.p.store.curREC, 1);
  EXPECT_EQ(d.p.store.curItem, 0);
  // The record is read through the store as well, since a restored file with the old buffer still
  // in memory would show the edit.
  EXPECT_EQ(d.p.store.recBuf(1).substr(0, 2), "r1");
  EXPECT_EQ(refreshes.size(), 1u);
  // The backups stay as they were.
  EXPECT_EQ(test::readBytes(d.path("data.vbk")), data);
  EXPECT_TRUE(d.leftovers().isEmpty());
}

TEST(Backup, CancelLeavesEverything) {
  Doc d({4, 3}, {{"r1", "x"}});
  ASSERT_TRUE(makeBackup(d.p));
  ASSERT_TRUE(putREC(d.p, 1, d.record({"NEW", "z"})));
  const std::string edited = d.file();
  d.p.store.curREC = 1;
  d.p.store.curItem = 1;
  // 2 is the reply that cancels. The test above queues no reply and its discard goes ahead.
  d.okcanAnswers.push_back(2);
  discardEdit(d.p);
  EXPECT_EQ(d.file(), edited);
  // A discard would have set the item back to 0, so 1 shows that the position was left alone too.
  EXPECT_EQ(d.p.store.curItem, 1);
}

TEST(Backup, DiscardRefusedWithoutABackupOfThisFile) {
  Doc d({4, 3}, {{"r1", "x"}});
  // An old backup of the same name from another session does not count.
  test::writeBytes(d.path("data.vbk"), "old");
  test::writeBytes(d.path("data.kbk"), "old");
  const std::string before = d.file();
  discardEdit(d.p);
  EXPECT_EQ(d.file(), before);
  // The refusal comes before the question: the user is not asked to confirm something that cannot
  // be done.
  EXPECT_TRUE(d.okcanAsked.empty());
  EXPECT_TRUE(d.shown(QStringLiteral("編集破棄")));
  EXPECT_EQ(d.beeps, 1);
  // Nor does a backup made for another file.
  d.p.store.backupMadeFor = d.path("other.txt");
  discardEdit(d.p);
  EXPECT_EQ(d.file(), before);
}

TEST(Backup, DamagedLayoutBackupLeavesTheDocument) {
  Doc d({4, 3}, {{"r1", "x"}});
  ASSERT_TRUE(makeBackup(d.p));
  test::writeBytes(d.path("data.kbk"), "not a layout\r\n");
  ASSERT_TRUE(putREC(d.p, 1, d.record({"NEW", "z"})));
  const std::string edited = d.file(), layout = d.layoutFile();
  // The data backup is still good, yet nothing may be restored: records put back without their
  // layout would no longer match it. The layout backup therefore has to be read before either file
  // is replaced.
  discardEdit(d.p);
  EXPECT_EQ(d.file(), edited);
  EXPECT_EQ(d.layoutFile(), layout);
  EXPECT_TRUE(d.shown(QStringLiteral("項目ﾌｧｲﾙ読込エラー")));
  // File 1 must be open after the refusal too, or the next record access would fail.
  EXPECT_TRUE(d.p.store.file1.isOpen());
}

TEST(Backup, ANameLikeABackupIsNotCopiedOntoItself) {
  // The layout file "Kx.kbk" would be backed up as "x.kbk": the data file.
  Doc d({4, 3}, {{"r1", "x"}}, {}, QStringLiteral("x.kbk"));
  const std::string before = d.file();
  // Going on would write the layout's text over the records.
  EXPECT_FALSE(makeBackup(d.p));
  EXPECT_EQ(d.file(), before);
  EXPECT_TRUE(d.shown(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ作成")));
}

TEST(Backup, FailedCopyKeepsTheOldBackupAndFileOne) {
  Doc d({4, 3}, {{"r1", "x"}});
  ASSERT_TRUE(makeBackup(d.p));
  const std::string backup = test::readBytes(d.path("data.vbk"));
  // This edit makes the data differ from the first backup, so a second backup that got through
  // would be visible in data.vbk.
  ASSERT_TRUE(putREC(d.p, 1, d.record({"NEW", "z"})));
  // The hook returns an errno for the step to fail with, or 0 to let it run; here only the write
  // fails, as on a full disk.
  setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::Write ? ENOSPC : 0; });
  EXPECT_FALSE(makeBackup(d.p));
  // Taken out before the checks, so that no later rewrite meets the fault. The check above is an
  // EXPECT, which does not leave the test early and skip this line.
  setRewriteFaultHook(nullptr);
  EXPECT_EQ(test::readBytes(d.path("data.vbk")), backup);
  EXPECT_TRUE(d.shown(QStringLiteral("書き込みエラー")));
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_TRUE(d.leftovers().isEmpty());
}

}  // namespace
