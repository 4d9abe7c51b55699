// Text files made data files of one item, and the names the imports give
// their new files.
#include "ImportFixture.h"
#include "files/CsvImport.h"
#include "files/TextImport.h"
#include "files/WavImport.h"

namespace vok::test {
namespace {

// Takes plain text through its import, from the name of the new file to the opened result. The
// name test shows that folders with dots are left alone and that the file name is cut at its first
// dot, so notes.tar.gz gives notes_VOK.txt. The fixture tests then answer the import's questions
// through answers, or stop it midway, and check what is left on disk and whether the start window
// still stands.
TEST(ImportNames, OnlyTheFileNamesExtensionIsReplaced) {
  struct Case {
    const char* source;
    const char* text;  // the text import's new file
    const char* wav;   // the WAV import's
  };
  const Case cases[] = {
      {"/d/notes.txt", "/d/notes_VOK.txt", "/d/notes.txt"},
      {"/d/my.dir/notes", "/d/my.dir/notes_VOK.txt", "/d/my.dir/notes.txt"},
      {"/d/my.dir/notes.tar.gz", "/d/my.dir/notes_VOK.txt", "/d/my.dir/notes.txt"},
      {"/d/plain", "/d/plain_VOK.txt", "/d/plain.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textImportName(QString::fromUtf8(c.source)), QString::fromUtf8(c.text)) << c.source;
    EXPECT_EQ(wavImportName(QString::fromUtf8(c.source)), QString::fromUtf8(c.wav)) << c.source;
  }
  // The CSV import alone puts its file into the program's folder and not beside the source. Here
  // too everything from the first dot goes, so list.2024.csv becomes list.Txt.
  EXPECT_EQ(csvImportName(QStringLiteral("/app/"), QStringLiteral("/d/my.dir/list.2024.csv")),
            QStringLiteral("/app/list.Txt"));
}

class TextImportTest : public ImportTest {
 public:
  // Writes a short line and one of 300 bytes, too long for a single record, so the import has to
  // split it. The folder's dot checks that the new name is cut in the file name only.
  QString source() {
    QDir(tp.dir.path()).mkpath(at(QStringLiteral("my.dir")));
    put(QStringLiteral("my.dir/memo.txt"), sj("一行目\r\n") + std::string(300, 'x') + "\r\n");
    return at(QStringLiteral("my.dir/memo.txt"));
  }
  QString target() const { return at(QStringLiteral("my.dir/memo_VOK.txt")); }
};

TEST_F(TextImportTest, ConvertsOpensQuietlyAndSaysWhatToDoNext) {
  const QString src = source();
  p.talkLevel = 2;
  ASSERT_EQ(textImport(p, src), ImportResult::Opened);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QStringLiteral("｢") + src + QStringLiteral("｣をvokｶﾙｸ形式の｢") + target() +
                          QStringLiteral("｣という名前でコピーして読込みます"));
  EXPECT_EQ(p.store.dataPath, target());
  // The count leaves out item 0, so 0 stands for the single item a text file gets.
  EXPECT_EQ(p.store.layout.itemCount, 0);
  EXPECT_EQ(p.store.recordCount(), 3);  // the 300-byte line makes two
  EXPECT_FALSE(lunchStands());
  // The import opens the file quietly, so level and flag must be back at their values once it
  // returns.
  EXPECT_EQ(p.talkLevel, 2);
  EXPECT_EQ(p.noChangeTalk, 0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(messages()[0].first.startsWith(target() + QStringLiteral("というvokｶﾙｸﾌｧｲﾙが作成されました")));
  EXPECT_EQ(messages()[0].second, QStringLiteral("作業終了ﾒｯｾ-ｼﾞ"));
}

TEST_F(TextImportTest, AsksBeforeAnExistingFileIsReplaced) {
  const QString src = source();
  put(QStringLiteral("my.dir/memo_VOK.txt"), "older data");
  put(QStringLiteral("my.dir/Kmemo_VOK.txt"), "older layout");
  // One answer is used up per question: 1 agrees and 2 cancels. Here the copy is agreed to and the
  // replacement is not.
  answers = {1, 2};
  EXPECT_EQ(textImport(p, src), ImportResult::Cancelled);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], QStringLiteral("すでに") + target() + QStringLiteral("があります。既存ﾌｧｲﾙを削除後､新ﾃﾞｰﾀで再作成します"));
  EXPECT_EQ(readBytes(target()), "older data");
  EXPECT_EQ(readBytes(at(QStringLiteral("my.dir/Kmemo_VOK.txt"))), "older layout");
  EXPECT_TRUE(lunchStands());

  answers = {2};  // the first question cancelled: nothing more is asked
  asked.clear();
  EXPECT_EQ(textImport(p, src), ImportResult::Cancelled);
  EXPECT_EQ(asked.size(), 1u);

  // With both questions agreed to, the old pair is replaced and the count is 3 again.
  answers = {1, 1};
  ASSERT_EQ(textImport(p, src), ImportResult::Opened);
  EXPECT_EQ(p.store.recordCount(), 3);
}

TEST_F(TextImportTest, AStopKeepsTheStartWindow) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += "line " + std::to_string(k) + "\r\n";
  put(QStringLiteral("long.txt"), text);
  const QString src = at(QStringLiteral("long.txt"));
  stopAt(50);
  EXPECT_EQ(textImport(p, src), ImportResult::Stopped);
  // A stopped import must not leave a half-written file under the new name.
  EXPECT_FALSE(QFile::exists(at(QStringLiteral("long_VOK.txt"))));
  EXPECT_TRUE(lunchStands());
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace vok::test
