// The model and sample files: the packaged resources, their restoring and
// opening, the copies for the model dialog and the new file made from a
// model's layout.
#include <QRegularExpression>

#include "TestSupport.h"
#include "ImportFixture.h"
#include "files/ModelFiles.h"
#include "store/DataFile.h"
#include "store/Items.h"

namespace vok::test {
namespace {

// Checks the packaged model and sample files and the routines that restore, open and copy them.
// The resource tests read the packaged folder directly, while the fixtures first place files in a
// test folder, either the packaged copies alone or a pair under its real names, and then call
// fopen, mfcopy or the model dialog's two steps. Those two steps run in order: modelDialogTarget
// turns the current cell into a path, and modelDialogCommit puts the layout beside it. Across
// these routines, a file that already exists must keep its contents.
const QString kModelRes = QStringLiteral(VOK_RESOURCE_DIR) + "/";

ParsedLayout parse(const QString& path) {
  ParsedLayout out;
  // A failed expectation does not stop the function, so the caller still gets whatever out holds;
  // the path in the message tells which file it was.
  EXPECT_EQ(parseLayout(readBytes(path), out), LayoutError::None) << path.toStdString();
  return out;
}

// Every pair of the table is packaged, its copies are the files themselves,
// and each model's layout is what its title says.
TEST(ModelResources, EveryPairIsPackagedAndShapedAsItsTitleSays) {
  ASSERT_EQ(modelFiles().size(), 13u);
  // Takes width and count out of a title: 20バイト10項目集計表.txt gives 20 and 10.
  const QRegularExpression tally(QStringLiteral("^(\\d+)バイト(\\d+)項目集計表\\.txt$"));
  for (const ModelFile& m : modelFiles()) {
    SCOPED_TRACE(m.data);
    const QString data = kModelRes + u(m.data), layout = kModelRes + modelLayoutName(m);
    ASSERT_TRUE(QFile::exists(data));
    ASSERT_TRUE(QFile::exists(layout));
    EXPECT_EQ(readBytes(kModelRes + u(m.packedData)), readBytes(data));
    EXPECT_EQ(readBytes(kModelRes + u(m.packedLayout)), readBytes(layout));
    const ParsedLayout L = parse(layout);
    const std::string bytes = readBytes(data);
    // recClass counts in units of 256 bytes, so class 2 means records of 512 bytes.
    const size_t recLen = 256u * static_cast<size_t>(L.recClass);
    ASSERT_EQ(bytes.size() % recLen, 0u);
    // Each record ends in CR LF within its own length. An empty file passes, as the loop does not
    // run.
    for (size_t k = 0; k < bytes.size(); k += recLen) EXPECT_EQ(bytes.substr(k + recLen - 2, 2), "\r\n");
    // Kinds from 100 up are the samples. They hold records, so the checks for empty models below
    // must not reach them.
    if (m.kind >= 100) {
      EXPECT_GT(bytes.size(), 0u);  // the samples are filled in
      continue;
    }
    EXPECT_EQ(bytes.size(), 0u);  // the models are empty
    const auto t = tally.match(u(m.data));
    if (t.hasMatch()) {
      const int width = t.captured(1).toInt(), count = t.captured(2).toInt();
      // itemCount is the index of the last item, not the number of items: a title with 10 items
      // needs itemCount 9.
      EXPECT_EQ(L.layout.itemCount + 1, count);
      for (int i = 0; i < count; ++i) EXPECT_EQ(L.layout.itemWidth[static_cast<size_t>(i)], width) << i;
    } else if (u(m.data) == QStringLiteral("1行40バイト原稿用紙.txt")) {
      EXPECT_EQ(L.layout.itemCount, 0);
      EXPECT_EQ(L.layout.itemWidth[0], 40);
    }
  }
}

TEST(ModelChoices, EachEntryOpensTheFileItNames) {
  for (const auto* menu : {&modelMenu(), &sampleMenu()})
    for (const ModelChoice& c : *menu) {
      // An entry without a caption names no file. The model menu has one at index 6, which leaves
      // 11 of its 12 entries to check.
      if (!c.caption) continue;
      const ModelFile* m = modelFile(c.kind);
      ASSERT_NE(m, nullptr) << c.caption;
      EXPECT_EQ(u(m->data), u(c.caption) + ".txt");
    }
  EXPECT_EQ(modelMenu().size(), 12u);
  EXPECT_EQ(modelMenu()[6].caption, nullptr);
  // The pictures with the labels they carry.
  const std::pair<int, const char*> pictures[] = {{1, "家計簿"}, {2, "アドレス帖"}, {3, "20バイト10項目集計表"},
                                                  {4, "4バイト50項目集計表"}, {5, "10バイト150項目集計表"},
                                                  {6, "1行40バイト原稿用紙"}};
  // Picture numbers are not kinds, so they go through pictureKind first: picture 5 is the
  // 10バイト150項目 table, while kind 5 is the 2バイト100項目 one.
  for (const auto& [pic, caption] : pictures) EXPECT_EQ(u(modelFile(pictureKind(pic))->data), u(caption) + ".txt");
}

class ModelOpen : public ImportTest {
 public:
  // Only the packaged copies, as after installation.
  void installPackaged() {
    for (const ModelFile& m : modelFiles())
      for (const char* n : {m.packedData, m.packedLayout}) put(u(n), readBytes(kModelRes + u(n)));
  }
  // Puts one kind's files there under their real names, as if restored earlier, with no packaged
  // copies to fall back on.
  void installPair(int kind) {
    const ModelFile* m = modelFile(kind);
    put(u(m->data), readBytes(kModelRes + u(m->data)));
    put(modelLayoutName(*m), readBytes(kModelRes + modelLayoutName(*m)));
  }
};

TEST_F(ModelOpen, FirstStartRestoresThePairAndOpensIt) {
  installPackaged();
  // Starts out filled, so that the empty result below proves fopen cleared it.
  QString result = QStringLiteral("x");
  // This is the program's own fopen, taking a kind and a result text, not the C library's.
  fopen(p, 1, result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(readBytes(at(u("k家計簿.txt"))), readBytes(at(u("km1.___"))));
  EXPECT_TRUE(QFile::exists(at(u("家計簿.txt"))));
  EXPECT_EQ(p.store.dataPath, at(u("家計簿.txt")));
  EXPECT_EQ(p.store.layout.itemName[1], u("摘要"));
  EXPECT_FALSE(lunchStands());
  EXPECT_TRUE(QFile::exists(at(u("家計簿.vbk"))));  // the open makes its backups
  EXPECT_TRUE(messages().empty());
}

TEST_F(ModelOpen, AMissingPackagedCopyChangesNothing) {
  installPackaged();
  // Only the data half of the pair is missing. The packaged layout km1.___ is still there, so a
  // restore that went file by file would leave half a pair behind.
  QFile::remove(at(u("m1.___")));
  const auto before = snapshot();
  QString result;
  fopen(p, 1, result);
  EXPECT_EQ(result, u("雛型なし"));
  EXPECT_EQ(snapshot(), before);  // not even the layout was restored
  EXPECT_TRUE(lunchStands());
  EXPECT_TRUE(p.store.dataPath.isEmpty());
  // The caller's message: the model-file one from a picture, the sample-file
  // one from the menus that open a kind themselves.
  openModelFile(p, 1, false);
  // The last argument picks the wording: false gives the model-file message, true the sample-file
  // one.
  openModelFile(p, 1, true);
  // Both messages come from openModelFile; fopen itself told of the failure only through result.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0].first, u("モデルファイルがインストールされてないなどの理由で、モデルファイルが開けません"));
  EXPECT_EQ(messages()[1].first, u("サンプルファイルが削除されたなどの理由で、サンプルファイルが開けません"));
  EXPECT_EQ(messages()[1].second, u("ファイル読み込みエラー"));
}

TEST_F(ModelOpen, AMissingDataFileOpensEmptyBesideItsLayout) {
  installPair(5);
  // The layout alone is left, and as no packaged copy was installed the data file cannot be
  // restored either.
  QFile::remove(at(u("2バイト100項目集計表.txt")));
  QString result;
  fopen(p, 5, result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(p.store.dataPath, at(u("2バイト100項目集計表.txt")));
  // The last index of 100 items.
  EXPECT_EQ(p.store.layout.itemCount, 99);
  EXPECT_EQ(p.store.recordCount(), 0);
  // The file has no record yet, but the buffer of record 1 must already read as blanks: 100 items
  // of 2 bytes make 200 spaces.
  EXPECT_EQ(p.store.recBuf(1).substr(0, 200), std::string(200, ' '));
}

TEST_F(ModelOpen, RestoringNeverWritesOverAFileThatIsThere) {
  installPackaged();
  // A filled address book sample whose layout file was lost, and a changed
  // test-scores sample pair.
  put(u("サンプル住所録.txt"), std::string(254, 'f') + "\r\n");
  // 254 bytes and CR LF make one full record of 256 bytes.
  put(u("サンプル試験結果.txt"), std::string(254, 's') + "\r\n");
  // The layout is there under a capital K, while the packaged name has a small k. Either spelling
  // counts as present, which is why no k file may turn up at the end of the test.
  put(u("Kサンプル試験結果.txt"), readBytes(kModelRes + u("kサンプル試験結果.txt")));
  QString result;
  fopen(p, 100, result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(p.store.dataPath, at(u("サンプル住所録.txt")));
  EXPECT_EQ(readBytes(at(u("サンプル住所録.txt"))), std::string(254, 'f') + "\r\n");
  // The lost layout comes back although the data file beside it was left alone.
  EXPECT_TRUE(QFile::exists(at(u("kサンプル住所録.txt"))));
  EXPECT_EQ(readBytes(at(u("サンプル試験結果.txt"))), std::string(254, 's') + "\r\n");
  EXPECT_FALSE(QFile::exists(at(u("kサンプル試験結果.txt"))));
}

TEST_F(ModelOpen, TheAddressBookSampleBringsBackAMissingScoresPair) {
  installPackaged();
  QString result;
  fopen(p, 100, result);
  EXPECT_EQ(result, "");
  // Opening kind 100 restores the scores pair too, which belongs to kind 101.
  EXPECT_EQ(readBytes(at(u("サンプル試験結果.txt"))), readBytes(kModelRes + u("サンプル試験結果.txt")));
  EXPECT_EQ(readBytes(at(u("kサンプル試験結果.txt"))), readBytes(kModelRes + u("kサンプル試験結果.txt")));
}

TEST_F(ModelOpen, TheScoresSampleRestoresNothing) {
  installPackaged();
  QString result;
  fopen(p, 101, result);
  // The result stays empty even though the open failed; the message and the beep tell of it
  // instead.
  EXPECT_EQ(result, "");
  // Kind 101 does not restore itself: its packaged copies are installed, yet the layout stays
  // missing and the open stops there.
  EXPECT_FALSE(QFile::exists(at(u("kサンプル試験結果.txt"))));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, u("項目ﾌｧｲﾙ読込エラー"));
  EXPECT_GE(beepCount(), 1);
  EXPECT_TRUE(p.store.dataPath.isEmpty());
  EXPECT_TRUE(lunchStands());
}

TEST_F(ModelOpen, ModelCopiesGoOnlyWhereNoneIs) {
  installPackaged();
  const QString folder = at(u("work"));
  QDir().mkpath(folder);
  // A filled household account book, its layout in the "K" spelling.
  put(u("work/家計簿.txt"), "filled");
  put(u("work/K家計簿.txt"), "its own layout");
  QFile::remove(at(u("L50.___")));  // a packaged copy missing: skipped
  mfcopy(p, folder);
  EXPECT_EQ(readBytes(at(u("work/家計簿.txt"))), "filled");
  EXPECT_EQ(readBytes(at(u("work/K家計簿.txt"))), "its own layout");
  // The layout spelled with K already serves, so a second one under k would be a duplicate.
  EXPECT_FALSE(QFile::exists(at(u("work/k家計簿.txt"))));
  EXPECT_FALSE(QFile::exists(at(u("work/40バイト50項目集計表.txt"))));
  // mfcopy treats the halves of a pair singly: this layout arrives although its data copy is gone,
  // whereas fopen restores neither half in that case.
  EXPECT_TRUE(QFile::exists(at(u("work/k40バイト50項目集計表.txt"))));
  EXPECT_EQ(readBytes(at(u("work/kアドレス帖.txt"))), readBytes(at(u("km2.___"))));
  // 13 pairs, one file not packaged, and no work file left behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 25);
  put(u("work/アドレス帖.txt"), "typed in");
  // The first run created this file and the user has since filled it, so a repeated run must not
  // reset it.
  mfcopy(p, folder);
  EXPECT_EQ(readBytes(at(u("work/アドレス帖.txt"))), "typed in");
}

class ModelDialog : public ModelOpen {
 public:
  // Ends in a slash, so that file names can be appended directly. It is empty until openWithCell
  // sets it.
  QString folder;
  // A document in its own folder whose first record's item 1 holds text.
  void openWithCell(const std::string& text) {
    folder = at(u("docs")) + "/";
    QDir().mkpath(folder);
    const QString data = folder + "links.txt";
    const ItemLayout L = makeLayout({4, 20});
    writeDataFile(data, L, recordText(L, "1   " + text));
    openDoc(p, data);
    p.store.curREC = 1;
    p.store.curItem = 1;
    p.msgVar[0] = QString();
    p.msgVar[1] = QString();
  }
};

TEST_F(ModelDialog, TheCellNamesThePlainFileToMake) {
  struct Case {
    const char* cell;
    const char* target;  // nullptr: refused
  };
  // Blanks around the name are dropped, and .txt is added even after another extension, so abc.dat
  // gives abc.dat.txt. A name with a slash in it, or made of dots alone, could lead out of the
  // document's folder and is refused.
  const Case cases[] = {
      {"abc", "abc.txt"}, {"  abc  ", "abc.txt"}, {"abc.dat", "abc.dat.txt"}, {"家計", "家計.txt"},
      {"a/b", nullptr},   {"..", nullptr},        {".", nullptr},              {"/etc/x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    tp.messages.clear();
    openWithCell(sj(c.cell));
    const QString t = modelDialogTarget(p);
    if (c.target) {
      EXPECT_EQ(t, folder + u(c.target));
      EXPECT_TRUE(messages().empty());
    } else {
      // A refusal shows in three places at once: the empty path, one message and "err" in
      // msgVar[1].
      EXPECT_EQ(t, "");
      ASSERT_EQ(messages().size(), 1u);
      EXPECT_EQ(messages()[0].second, u("注意"));
      EXPECT_EQ(p.msgVar[1].toString(), "err");
    }
  }
}

TEST_F(ModelDialog, OkCopiesTheModelLayoutBesideTheNewFile) {
  installPair(1);
  openWithCell("abc");
  const QString target = modelDialogTarget(p);
  ASSERT_TRUE(modelDialogCommit(p, target, at(u("k家計簿.txt"))));
  // msgVar[0] carries the new file's path back to the caller.
  EXPECT_EQ(p.msgVar[0].toString(), folder + "abc.txt");
  EXPECT_EQ(readBytes(folder + "Kabc.txt"), readBytes(at(u("k家計簿.txt"))));
  EXPECT_FALSE(QFile::exists(folder + "abc.txt"));  // the data file comes with its first open

  // A layout file already there is never replaced.
  put(u("docs/Kold.txt"), "kept");
  // A layout that is already there counts as success, so the caller goes on with the one it has.
  EXPECT_TRUE(modelDialogCommit(p, folder + "old.txt", at(u("k家計簿.txt"))));
  EXPECT_EQ(readBytes(folder + "Kold.txt"), "kept");
  EXPECT_TRUE(messages().empty());
}

TEST_F(ModelDialog, AFailedCopyIsToldAndGivesErr) {
  installPair(1);
  openWithCell("abc");
  put(u("notlayout.txt"), "just text\r\n");
  struct Case {
    const char* label;
    QString target, model, title;
  };
  // The first two cases fail on reading the model and share the layout error. In the third the
  // model is good but the target's folder does not exist, so the write fails with the disk error.
  const Case cases[] = {
      {"the model is no layout file", folder + "abc.txt", at(u("notlayout.txt")), u("項目ﾌｧｲﾙ読込エラー")},
      {"no such model", folder + "abc.txt", at(u("nosuch.txt")), u("項目ﾌｧｲﾙ読込エラー")},
      {"the folder cannot take it", at(u("nosuch/abc.txt")), at(u("k家計簿.txt")), u("ディスクエラー")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tp.messages.clear();
    // Reset for each case, since the one before left "err" behind.
    p.msgVar[0] = QString();
    p.msgVar[1] = QString();
    EXPECT_FALSE(modelDialogCommit(p, c.target, c.model));
    EXPECT_EQ(p.msgVar[1].toString(), "err");
    // After a failure no file name is handed on, so a caller cannot open a file that has no
    // layout.
    EXPECT_EQ(p.msgVar[0].toString(), "");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].second, c.title);
  }
  EXPECT_FALSE(QFile::exists(folder + "Kabc.txt"));
}

}  // namespace
}  // namespace vok::test
