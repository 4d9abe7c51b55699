// The drive, folder and file lists moved together, the drive list's way
// back from a drive whose folder cannot be read, and the folder change as
// heard.
#include <QDir>
#include <QFile>
#include <QWidget>

#include "SpeechFixture.h"
#include "platform/FileLists.h"
#include "speech/DriveFolderLists.h"

namespace vok::test {
namespace {

class DriveFolderListsTest : public SpeechTest {
 protected:
  QWidget window;
  DriveFolderLists* lists = new DriveFolderLists(&window, QStringLiteral("*.txt"));
  QString base;

  void SetUp() override {
    SpeechTest::SetUp();
    base = QDir::cleanPath(tp.dir.path());
    QFile f(base + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
};

TEST_F(DriveFolderListsTest, MovesOnlyWhereTheFolderListCanGo) {
  const QString gone = base + QStringLiteral("/gone");
  lists->start(gone);
  EXPECT_EQ(lists->folder->path(), QStringLiteral("/"));
  EXPECT_EQ(lists->files->folder(), QStringLiteral("/"));

  ASSERT_TRUE(lists->moveTo(base));
  EXPECT_EQ(lists->drive->drive(), driveOf(base, driveRoots()));
  EXPECT_EQ(lists->chosenDriveFolder(), base);
  ASSERT_EQ(lists->files->count(), 1);
  EXPECT_EQ(lists->files->item(0)->text(), QStringLiteral("a.txt"));

  // A folder that cannot be shown leaves all three as they were.
  EXPECT_FALSE(lists->moveTo(gone));
  EXPECT_EQ(lists->folder->path(), base);
  EXPECT_EQ(lists->files->folder(), base);
  EXPECT_EQ(lists->chosenDriveFolder(), base);
}

TEST_F(DriveFolderListsTest, ADriveThatCannotBeReadGoesBackToTheDriveKept) {
  lists->start(base);
  DriveList* drive = lists->drive;
  const QString here = drive->drive();
  QString other;
  for (int i = 0; i < drive->count() && other.isEmpty(); ++i)
    if (drive->itemText(i) != here) other = drive->itemText(i);
  if (other.isEmpty()) GTEST_SKIP() << "one drive only";
  drive->rememberFolder(other + QStringLiteral("/no such folder here"));
  const auto notReady =
      std::make_pair(QStringLiteral("ドライブが 用意されていないのでは ないですか"), QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ"));

  // Kept when the drive list had the focus: the list goes back to it.
  drive->setCurrentIndex(drive->findText(other));
  lists->keepDrive();
  EXPECT_FALSE(lists->openChosenDrive(p));
  EXPECT_EQ(drive->drive(), other);

  // A new start keeps none: back to the drive of the folder shown.
  lists->start(base);
  drive->setCurrentIndex(drive->findText(other));
  EXPECT_FALSE(lists->openChosenDrive(p));
  EXPECT_EQ(drive->drive(), here);

  EXPECT_EQ(tp.messages, (std::vector{notReady, notReady}));
  EXPECT_EQ(lists->folder->path(), base);
}

TEST(FolderChangedWords, NameTheFirstFileAndTheListTheUserIsIn) {
  struct Case {
    QString firstFile;
    int list;
    QString said;
  };
  const Case cases[] = {
      {QStringLiteral("a.txt"), 1, QStringLiteral("/dにﾌｫﾙﾀﾞが変更されました.a.txt等があります､ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ")},
      {QString(), 2, QStringLiteral("/dにﾌｫﾙﾀﾞが変更されました.ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません､ﾌｫﾙﾀﾞﾎﾞｯｸｽ")},
      // In the file list the list goes unnamed.
      {QStringLiteral("a.txt"), 3, QStringLiteral("/dにﾌｫﾙﾀﾞが変更されました.a.txt等があります")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(folderChangedWords(QStringLiteral("/d"), c.firstFile, c.list), c.said) << c.list;
}

}  // namespace
}  // namespace vok::test
