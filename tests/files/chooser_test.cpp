// The file chooser by real keys: its lists and states, opening, deleting,
// reference files, print layouts, the CSV read, and what it speaks.
#include <QFile>
#include <QStorageInfo>

#include "app/WindowOf.h"
#include "ChooserFixture.h"
#include "design/DesignPort.h"
#include "files/Chooser.h"
#include "speech/DialogPort.h"
#include "store/TextConvert.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"

namespace vok::test {
namespace {

// The open and preview tests compare against this text; the tables of the deletion and reference
// tests spell out the same message, because their rows hold plain char pointers.
const QString kNotLayout = QStringLiteral("vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です");

// chosenPath joins folder and entry with one "/", and for a layout entry it also cuts the leading
// k, small or capital. So "/data" with "Kabc.txt" gives the data file "/data/abc.txt", while an
// empty entry leaves the folder with its "/" at the end.
TEST(ChosenName, FolderSlashAndTheLayoutsK) {
  struct Case {
    const char* folder;
    const char* entry;
    bool layout;
    const char* path;
  };
  const Case cases[] = {
      {"/data", "abc.txt", false, "/data/abc.txt"},
      {"/data/", "abc.txt", false, "/data/abc.txt"},
      {"/", "abc.txt", false, "/abc.txt"},  // a root gives no doubled "/"
      {"/data", "kabc.txt", true, "/data/abc.txt"},
      {"/data", "Kabc.txt", true, "/data/abc.txt"},
      {"/data", "", false, "/data/"},  // no entry: no file
  };
  for (const Case& c : cases)
    EXPECT_EQ(chosenPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.entry), c.layout), QString::fromUtf8(c.path))
        << c.folder << " " << c.entry;
}

TEST(FileLists, DrivesHoldTheRootAndPatternsIgnoreCase) {
  const QStringList roots = driveRoots();
  ASSERT_FALSE(roots.isEmpty());
  EXPECT_EQ(roots.first(), "/");
  // Both roots contain "/no/such/place", and the longer one wins. "/nowhere" starts with the
  // letters "/no" but does not lie in that folder, so the match has to end at a folder boundary
  // and "/" is what remains.
  EXPECT_EQ(driveOf(QStringLiteral("/no/such/place"), {QStringLiteral("/"), QStringLiteral("/no")}), "/no");
  EXPECT_EQ(driveOf(QStringLiteral("/nowhere"), {QStringLiteral("/"), QStringLiteral("/no")}), "/");

  QTemporaryDir t;
  for (const char* n : {"a(1).LAY", "b(x).lay", "c.LAY", "d(2).txt", "Kq.txt", "kr.TXT", "K.txt", "plain"})
    writeBytes(t.path() + "/" + n, "x");
  // c.LAY drops out for want of parentheses and d(2).txt for its ending; b(x).lay stays although
  // its ending is in small letters.
  EXPECT_EQ(matchingFiles(t.path(), QStringLiteral("*(*).LAY")), QStringList({"a(1).LAY", "b(x).lay"}));
  // The "?" demands one character after the k, so K.txt is left out while Kq.txt and kr.TXT pass.
  EXPECT_EQ(matchingFiles(t.path(), QStringLiteral("k?*.txt")), QStringList({"Kq.txt", "kr.TXT"}));
  EXPECT_EQ(matchingFiles(t.path(), QStringLiteral("*.*")).size(), 8);  // files without a dot too
}

TEST(SameFile, LinksDotsAndCase) {
  QTemporaryDir t;
  const QString a = t.path() + "/abc.txt";
  writeBytes(a, "x");
  QFile::link(a, t.path() + "/link.txt");
  // The folder has to exist for "sub/.." to lead back to abc.txt on disk.
  QDir().mkpath(t.path() + "/sub");
  EXPECT_TRUE(sameFile(a, t.path() + "/link.txt"));
  EXPECT_TRUE(sameFile(a, t.path() + "/sub/../abc.txt"));
  // No file was made under the name ABC.TXT; names that differ in case alone count as one file
  // even so. This matters where a file must not be deleted or referenced while it is the open
  // document.
  EXPECT_TRUE(sameFile(a, t.path() + "/ABC.TXT"));
  EXPECT_FALSE(sameFile(a, t.path() + "/abd.txt"));
  EXPECT_FALSE(sameFile(a, QString()));
}

// ---------------------------------------------------------------------------
// The lists

TEST_F(ChooserTest, ListsTheDataFilesAndText1FollowsTheHighlight) {
  openDocument(dir + "/abc.txt");
  readMenu();
  EXPECT_EQ(entries(d->List1), listCalcFiles(dir));
  // Korphan.txt also lies in this folder, but it is a layout without a data file, so no orphan.txt
  // appears. The fixed names guard against listCalcFiles and the chooser being wrong in the same
  // way.
  EXPECT_EQ(entries(d->List1), QStringList({"abc.txt", "def.txt"}));
  EXPECT_EQ(d->List1->currentRow(), 0);
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/abc.txt");
  EXPECT_EQ(d->windowTitle(), "vokｶﾙｸﾌｧｲﾙ指定");
  EXPECT_EQ(d->Command1->text(), "読込(CR)");
  EXPECT_EQ(focus(), d->List1);
  // The main window and the sheet take no input meanwhile.
  EXPECT_FALSE(existingWindow<Form1>(p)->isEnabled());
  EXPECT_FALSE(existingWindow<frmSHEET>(p)->isEnabled());

  p.talkLevel = 1;
  key(d->List1, Qt::Key_Down);
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/def.txt");
  EXPECT_EQ(lastSpoken(), "def.txt､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");
}

TEST_F(ChooserTest, CardAndGridTakeNoInputWhileTheChooserIsOpen) {
  openDocument(dir + "/abc.txt");
  // Card and grid are made before the chooser opens, so that they already exist when it takes
  // input away from the other windows. Esc has to give it back to both.
  frmKOJIND* card = frmKOJIND::instance(p);
  FrmGR* grid = FrmGR::instance(p);
  readMenu();
  EXPECT_FALSE(card->isEnabled());
  EXPECT_FALSE(grid->isEnabled());
  key(d->List1, Qt::Key_Escape);
  EXPECT_TRUE(card->isEnabled());
  EXPECT_TRUE(grid->isEnabled());
  // The test made these two windows, so it deletes them itself while the program they belong to
  // still stands.
  delete card;
  delete grid;
}

TEST_F(ChooserTest, AllFilesAndBack) {
  openDocument(dir + "/abc.txt");
  readMenu();
  // This button switches between two states. The first click hides List1 and shows File1 with
  // every file of the folder, layout files included; the click further down goes back and clears
  // opMode.
  d->cmdNOTVOK->click();
  EXPECT_EQ(p.opMode, OpMode::CVVOKF);
  EXPECT_TRUE(d->List1->isHidden());
  EXPECT_EQ(entries(d->File1), QStringList({"abc.txt", "def.txt", "Kabc.txt", "kdef.txt", "Korphan.txt", "note.csv",
                                            "readme.md"}));
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/abc.txt");  // a whole name: nothing cut
  EXPECT_EQ(d->windowTitle(), "vokｶﾙｸﾌｧｲﾙへの変換");
  EXPECT_EQ(d->Label2->text(), "vokカルクファイルでないファイルの読み込みへ");
  EXPECT_EQ(d->cmdNOTVOK->text(), "vokカルクファイルだけを表示する");
  EXPECT_EQ(focus(), d->File1);

  // Another folder: all its files, the button unchanged.
  d->Dir1->setFocus();
  // value(0) gives a null item when the folder is not listed, so a missing folder shows up as a
  // failed path check below instead of an index out of range.
  d->Dir1->setCurrentItem(d->Dir1->findItems(dir + "/sub", Qt::MatchExactly).value(0));
  key(d->Dir1, Qt::Key_Return);
  EXPECT_EQ(d->Dir1->path(), dir + "/sub");
  EXPECT_EQ(entries(d->File1), QStringList({"Kx.txt", "x.txt"}));
  EXPECT_EQ(d->cmdNOTVOK->text(), "vokカルクファイルだけを表示する");

  d->cmdNOTVOK->click();
  EXPECT_EQ(p.opMode, "");
  EXPECT_FALSE(d->List1->isHidden());
  // In the ordinary state File1 looks for layout files and List1 shows the data files that belong
  // to them: Kx.txt is matched, x.txt is listed.
  EXPECT_EQ(d->File1->pattern(), "K*.TXT");
  EXPECT_EQ(entries(d->List1), QStringList({"x.txt"}));
  EXPECT_EQ(d->windowTitle(), "vokｶﾙｸﾌｧｲﾙ指定");
  EXPECT_EQ(focus(), d->List1);
}

TEST_F(ChooserTest, DeleteRequestLooksSo) {
  openDocument(dir + "/abc.txt");
  // A delete request changes title, colour, button texts and enabled buttons of a window that is
  // used again. The second show below checks that none of the title, the Esc button's text or the
  // disabled button is left over from it.
  show(OpMode::delfile);
  EXPECT_EQ(d->windowTitle(), "削除ﾌｧｲﾙ指定");
  EXPECT_EQ(d->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(d->Command1->text(), "削除(CR)");
  EXPECT_EQ(d->Command3->text(), "作業終(esc)");
  EXPECT_FALSE(d->cmdNOTVOK->isEnabled());
  EXPECT_FALSE(d->Command2->isEnabled());
  key(d->List1, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(p.opMode, "");
  // The next request finds the window as designed.
  show(OpMode::YOMIKOMI);
  EXPECT_EQ(d->windowTitle(), "vokｶﾙｸﾌｧｲﾙ指定");
  EXPECT_EQ(d->Command3->text(), "中止(ESC)");
  EXPECT_TRUE(d->cmdNOTVOK->isEnabled());
}

TEST_F(ChooserTest, PrintLayoutsInTheProgramFolder) {
  const QString folder = p.appDir + QStringLiteral("ﾚｲｱｳﾄ");
  ASSERT_FALSE(QDir(folder).exists());
  // A value is planted so that a cancelled choice can be told from one that cleared the result.
  // The cancelled call also has to create the missing layout folder.
  p.dlgResult = QStringLiteral("kept");
  modal(OpMode::LAYOUT, [] {});  // cancelled at once
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(p.dlgResult, "kept");

  for (const char* n : {"a(1).LAY", "b(x).lay", "c.LAY", "d(2).txt"}) writeBytes(folder + "/" + n, "x");
  modal(OpMode::LAYOUT, [this, folder] {
    EXPECT_EQ(d->windowTitle(), "ﾚｲｱｳﾄﾌｧｲﾙ指定");
    EXPECT_TRUE(d->Drive1->isHidden());
    EXPECT_TRUE(d->Dir1->isHidden());
    EXPECT_TRUE(d->cmdNOTVOK->isHidden());
    EXPECT_EQ(entries(d->File1), QStringList({"a(1).LAY", "b(x).lay"}));
    EXPECT_EQ(focus(), d->File1);
    // Delete, then Cancel: nothing goes.
    tp.dialogs->okcanAnswers = {2};
    key(d->File1, Qt::Key_Delete);
    EXPECT_EQ(tp.dialogs->okcanAsked.back(), "現在選択されているfileを削除します");
    EXPECT_TRUE(QFile::exists(folder + "/a(1).LAY"));
    // Delete, then OK.
    tp.dialogs->okcanAnswers = {1};
    key(d->File1, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(folder + "/a(1).LAY"));
    EXPECT_EQ(entries(d->File1), QStringList({"b(x).lay"}));
    // A file gone meanwhile is reported and the list stays.
    QFile::remove(folder + "/b(x).lay");
    tp.dialogs->okcanAnswers = {1};
    key(d->File1, Qt::Key_Delete);
    ASSERT_FALSE(tp.messages.empty());
    EXPECT_EQ(tp.messages.back().second, "ファイル削除");
    EXPECT_EQ(entries(d->File1), QStringList({"b(x).lay"}));
    // The file is put back so that Enter has something to choose.
    writeBytes(folder + "/b(x).lay", "x");
    key(d->File1, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
  });
  // For a print layout the result is the bare file name, without the folder, unlike the full paths
  // that opening a data file works with.
  EXPECT_EQ(p.dlgResult, "b(x).lay");
  EXPECT_EQ(p.opMode, "");
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(ChooserTest, OpensTheChosenFileWithItsLimitLabel) {
  struct Case {
    int limit;
    const char* label;
  };
  // A limit of 20 shows as the number itself; 0 means no fixed limit, and the label then says that
  // the item width decides.
  for (const Case c : {Case{20, "制限字数: 20"}, Case{0, "字数制限:項目幅"}}) {
    openDocument(dir + "/abc.txt");
    p.store.inputLimit = c.limit;
    readMenu();
    key(d->List1, Qt::Key_Down);
    key(d->List1, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(p.store.dataPath, dir + "/def.txt");
    EXPECT_TRUE(p.store.file1.isOpen());
    EXPECT_EQ(p.store.layout.itemCount, 2);
    EXPECT_EQ(existingWindow<Form1>(p)->Label8->text(), QString::fromUtf8(c.label));
    EXPECT_TRUE(existingWindow<Form1>(p)->isEnabled());
    // The focus change depends on window activation, which comes through the event loop, so the
    // test waits for it instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() == static_cast<QWidget*>(existingWindow<Form1>(p)->txtinputbox); }, test::kWaitMs));
  }
}

TEST_F(ChooserTest, EscAfterReadMenuReopensTheDocumentWhereItWas) {
  openDocument(dir + "/abc.txt");
  // Record 2 and item 1 are not the place where a freshly opened file would have to stand, so
  // finding them again after Esc shows that the position was kept through the close and reopen.
  p.store.curREC = 2;
  p.store.curItem = 1;
  readMenu();
  key(d->List1, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_EQ(p.store.dataPath, dir + "/abc.txt");
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(p.opMode, "");
  EXPECT_TRUE(existingWindow<Form1>(p)->isEnabled());
  EXPECT_EQ(existingWindow<Form1>(p)->txtREC->text(), " 2");
  EXPECT_TRUE(quits.empty());
}

TEST_F(ChooserTest, FromTheStartWindowEscEndsTheProgram) {
  p.talkLevel = 1;
  FrmLunch* lunch = FrmLunch::instance(p);
  lunch->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(lunch, test::kWaitMs));
  // The key press makes the chooser and removes the start window, so lunch must not be used after
  // this line. The chooser is fetched anew, as this test does not go through readMenu.
  QTest::keyClick(lunch->Command2, Qt::Key_N);  // 既存ファイル(N)
  d = existingWindow<frmDISK>(p);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);  // the start window gave way
  ASSERT_TRUE(QTest::qWaitForWindowActive(d, test::kWaitMs));
  // What was spoken while the windows opened is dropped, so the last phrase checked below comes
  // from Esc.
  engine->clear();
  key(d->List1, Qt::Key_Escape);
  // With no document to go back to, Esc ends the program with code 0; with a document open, the
  // same key returns to it and quits stays empty.
  EXPECT_EQ(quits, std::vector<int>{0});
  EXPECT_EQ(lastSpoken(), "ｳﾞｫｸｶﾙｸ ｼｭｳﾘｮｳ");
}

TEST_F(ChooserTest, EnterInTheFolderListOnlyEntersTheFolder) {
  openDocument(dir + "/abc.txt");
  readMenu();
  p.talkLevel = 1;
  key(d->List1, Qt::Key_Tab);
  ASSERT_EQ(focus(), d->Dir1);
  EXPECT_EQ(d->focusBox, 2);
  EXPECT_EQ(lastSpoken(), "フォルダ、" + dir + "矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます。､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  // Moving the highlight speaks the folder but does not enter it; Dir1's path changes with Enter.
  // The document's path must stay as it was through both keys.
  key(d->Dir1, Qt::Key_Down);  // the first folder in this one: "empty"
  EXPECT_EQ(lastSpoken(), dir + "/empty､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  key(d->Dir1, Qt::Key_Return);
  EXPECT_EQ(d->Dir1->path(), dir + "/empty");
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(p.store.dataPath, dir + "/abc.txt");
  EXPECT_EQ(lastSpoken(), dir + "/emptyにﾌｫﾙﾀﾞが変更されましたﾌｫﾙﾀﾞには該当と思われるﾌｧｲﾙはありません ､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  // With no matching file, Text1 holds the folder and a closing "/", the same form chosenPath
  // gives for an empty entry.
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/empty/");

  key(d->Dir1, Qt::Key_Up);  // back up to the data folder
  key(d->Dir1, Qt::Key_Return);
  const int sub = d->Dir1->row(d->Dir1->findItems(dir + "/sub", Qt::MatchExactly).value(0));
  d->Dir1->setCurrentRow(sub);
  key(d->Dir1, Qt::Key_Return);
  // After a change of folder the speech names the first matching file, here x.txt, or says that
  // there is none, as for the empty folder above.
  EXPECT_EQ(lastSpoken(), dir + "/subにﾌｫﾙﾀﾞが変更されましたx.txt等があります ､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/sub/x.txt");
}

TEST_F(ChooserTest, FoldersThatCannotBeReadAndTheRoot) {
  openDocument(dir + "/abc.txt");
  readMenu();
  // A folder gone before it is entered: told, and the lists stay.
  QDir().mkpath(dir + "/gone");
  // The folder was made after the list had been filled, so the list is read again before "gone"
  // can be highlighted.
  ASSERT_TRUE(d->showFolder(dir));
  d->Dir1->setCurrentItem(d->Dir1->findItems(dir + "/gone", Qt::MatchExactly).value(0));
  QDir().rmdir(dir + "/gone");
  key(d->Dir1, Qt::Key_Return);
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("ドライブが 用意されていないのでは ないですか?"),
                                               QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ")));
  EXPECT_EQ(d->Dir1->path(), dir);
  // The highlight has to go back to the folder still shown. If it stayed on the missing one, the
  // next Enter would try that folder again.
  EXPECT_EQ(d->Dir1->highlighted(), dir);
  EXPECT_EQ(entries(d->List1), QStringList({"abc.txt", "def.txt"}));
  // At a root the chosen name has one "/".
  ASSERT_TRUE(d->showFolder(QStringLiteral("/")));
  // What lies at the root differs between machines, so the expected text is built from whatever
  // List1 highlights, or from nothing when the list is empty.
  EXPECT_EQ(d->Text1->toPlainText(), "/" + (d->List1->currentItem() ? d->List1->currentItem()->text() : QString()));
}

TEST_F(ChooserTest, TheConversionRequestOpensOnAllFiles) {
  openDocument(dir + "/abc.txt");
  // This request starts in the state that the all-files button otherwise leads to, so the focus is
  // on File1 and List1 is hidden from the start.
  show(OpMode::CVVOKF);
  EXPECT_TRUE(d->List1->isHidden());
  EXPECT_EQ(d->windowTitle(), "vokｶﾙｸﾌｧｲﾙへの変換");
  EXPECT_EQ(focus(), d->File1);
  // Only here does the path box take the Tab key's focus.
  EXPECT_EQ(d->Text1->focusPolicy(), Qt::StrongFocus);
  // Cancelled with a document: back to it, the data file open.
  key(d->File1, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(p.opMode, "");
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_TRUE(quits.empty());
}

TEST_F(ChooserTest, ConfirmWithNothingToOpenBeeps) {
  openDocument(dir + "/abc.txt");
  QDir().mkpath(dir + "/orphans");
  writeBytes(dir + "/orphans/Kgone.txt", layoutBytes({4}));
  readMenu();
  // Level 2 rather than 1 makes the check at the end tell a restored level from one set to a fixed
  // value.
  p.talkLevel = 2;
  // Layout files without their data file: the list is empty, Text1 the folder.
  ASSERT_TRUE(d->showFolder(dir + "/orphans"));
  EXPECT_EQ(d->List1->count(), 0);
  EXPECT_EQ(d->Text1->toPlainText(), dir + "/orphans/");
  beeps = 0;
  key(d->Dir1, Qt::Key_Return);
  EXPECT_EQ(beeps, 1);
  // No layout file at all.
  ASSERT_TRUE(d->showFolder(dir + "/empty"));
  key(d->Dir1, Qt::Key_Return);
  // The counter is not reset between the two presses, so 2 means one beep for each. Neither press
  // may show a message or touch the open document.
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(p.talkLevel, 2);  // speech back on
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(p.store.dataPath, dir + "/abc.txt");
  EXPECT_TRUE(tp.messages.empty());
}

// ---------------------------------------------------------------------------
// The document stays whole

struct DocState {
  QString dataPath;
  int recLen, recClass, itemCount;
  // Whole contents of the data file and its layout file on disk, so that a write of a single byte
  // makes two states differ.
  std::string bytes, layout;
  // True when the open data file is this very document; another file being open counts as false.
  bool open;
  bool operator==(const DocState&) const = default;
};

// Adds to the chooser an open document, a reference file in slot 1 and two awkward neighbours:
// wide.txt with longer records and bad.txt with a broken layout. Tests take state() before an
// action and compare it afterwards, which shows that reading another file's layout did not spill
// into the document's record length, class or items.
class DocumentKept : public ChooserTest {
 public:
  QString doc;
  DocState state() const {
    return {p.store.dataPath, p.store.recLen, p.store.recClass, p.store.layout.itemCount, readBytes(doc),
            readBytes(kFileName(doc)), p.store.file1.isOpen() && p.store.file1.path() == doc.toStdString()};
  }
  void SetUp() override {
    ChooserTest::SetUp();
    doc = dir + "/abc.txt";
    openDocument(doc);
    // A reference file beside it.
    p.refs.refCount = 1;
    // refFileacs fills the slot that refCount names, so the count has to be set first.
    ASSERT_EQ(refFileacs(p, dir + "/def.txt"), RefResult::Added);
    // Another file of wider records (class 3) and one whose layout is bad.
    pair(dir, QStringLiteral("wide.txt"), {100, 200, 300}, {"w"});
    pair(dir, QStringLiteral("bad.txt"), {4}, {"b"});
    // The pair is made whole first and then its layout is overwritten. bad.txt therefore still has
    // both files and is listed, but fails once the layout is read.
    writeBytes(dir + "/Kbad.txt", "100  ' 0,memo,, 3\r\n1000 'ID,L\r\n");
  }
  bool refOpen() const { return p.refs.slot[1] && p.refs.slot[1]->file.isOpen(); }
  // An unlisted name leaves no row highlighted, because value(0) is then null.
  void choose(const QString& name) { d->List1->setCurrentItem(d->List1->findItems(name, Qt::MatchExactly).value(0)); }
};

TEST_F(DocumentKept, PreviewsReadTheLayoutApart) {
  const DocState before = state();
  show(OpMode::YOMIKOMI);
  choose("wide.txt");
  // The starting values of -1 cannot come from a real layout, so the checks below also prove that
  // the callback ran.
  int count = -1, width = -1;
  // The layout is read while the request is being handled and just two numbers are carried out, so
  // nothing later relies on the pointer still being good.
  w->onItemList = [&](const ItemListRequest& r) {
    ASSERT_NE(r.layout, nullptr);
    count = r.layout->itemCount;
    width = r.layout->itemWidth[2];
  };
  key(d->List1, Qt::Key_Space);
  ASSERT_EQ(w->itemLists.size(), 1u);
  const ItemListRequest& seen = w->itemLists[0];
  EXPECT_FALSE(seen.applyEnabled);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.path, dir + "/wide.txt");
  EXPECT_EQ(seen.callerCode, 0);
  // Three widths give an itemCount of 2, because item 0 is not counted. Index 2 is then the third
  // width, 300.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(refOpen());

  choose("bad.txt");
  beeps = 0;
  key(d->List1, Qt::Key_Space);
  EXPECT_EQ(w->itemLists.size(), 1u);  // no list for it
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back().first, kNotLayout);
  EXPECT_GE(beeps, 1);
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(refOpen());
  EXPECT_EQ(focus(), d->List1);
}

TEST_F(DocumentKept, RefusedOpenAndCancelsLeaveTheDocumentOpen) {
  p.store.file1.close();  // as 読み込み does
  // The data file is closed at this point, so before.open is false. The refused file must leave it
  // that way; Esc then opens the document again, and open is the one field that changes.
  DocState before = state();
  show(OpMode::YOMIKOMI);
  choose("bad.txt");
  key(d->List1, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(tp.messages.back().first, kNotLayout);
  EXPECT_EQ(state(), before);
  // Cancelled from the all-files state: the data file is open again.
  d->cmdNOTVOK->click();
  key(d->File1, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  before.open = true;
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(refOpen());
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(DocumentKept, DeletionRefusals) {
  QFile::link(doc, dir + "/link.txt");
  // The layout is linked along with the data file, since a data file without a layout would not be
  // listed and could not be chosen.
  QFile::link(kFileName(doc), dir + "/Klink.txt");
  pair(dir, QStringLiteral("gone.txt"), {4}, {"g"});
  const DocState before = state();
  show(OpMode::delfile);
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {
      {"abc.txt", "作業中のﾌｧｲﾙは削除出来ません"},
      {"link.txt", "作業中のﾌｧｲﾙは削除出来ません"},  // the same file under another name
      {"gone.txt", "vokｶﾙｸﾌｧｲﾙではない可能性があります。"},
      {"bad.txt", "vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です"},
  };
  for (const Case& c : cases) {
    choose(QString::fromUtf8(c.entry));
    ASSERT_TRUE(d->List1->currentItem()) << c.entry;
    // The data file is removed after its row was highlighted, so the chooser meets a name that is
    // listed but no longer on disk. Kgone.txt has to survive the refusal.
    if (QString::fromUtf8(c.entry) == "gone.txt") QFile::remove(dir + "/gone.txt");
    key(d->List1, Qt::Key_Return);
    ASSERT_FALSE(tp.messages.empty());
    EXPECT_EQ(tp.messages.back().first, QString::fromUtf8(c.message)) << c.entry;
    EXPECT_EQ(state(), before) << c.entry;
    EXPECT_TRUE(refOpen());
  }
  EXPECT_TRUE(QFile::exists(dir + "/Kbad.txt"));
  EXPECT_TRUE(QFile::exists(dir + "/bad.txt"));
  EXPECT_TRUE(QFile::exists(dir + "/Kgone.txt"));
}

TEST_F(DocumentKept, DeletionRemovesBothFilesAndStaysInDeleteMode) {
  const DocState before = state();
  show(OpMode::delfile);
  choose("wide.txt");
  p.talkLevel = 1;
  key(d->List1, Qt::Key_Return);
  EXPECT_FALSE(QFile::exists(dir + "/wide.txt"));
  EXPECT_FALSE(QFile::exists(dir + "/Kwide.txt"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(p.opMode, OpMode::delfile);
  EXPECT_EQ(d->windowTitle(), "削除ﾌｧｲﾙ指定");
  // The list is filled again and the highlight falls on its first entry. That is the open
  // document, which the refusals tested above protect from a second Enter.
  EXPECT_EQ(entries(d->List1), QStringList({"abc.txt", "bad.txt", "def.txt"}));
  EXPECT_EQ(lastSpoken(), "abc.txt､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");
  EXPECT_EQ(state(), before);
  // A file of a wider record class than the document's is deleted too.
  key(d->List1, Qt::Key_Escape);
  EXPECT_EQ(p.opMode, "");
  EXPECT_TRUE(p.store.file1.isOpen());
}

// ---------------------------------------------------------------------------
// Reference files

TEST_F(DocumentKept, ReferenceFileKeepsItsOwnRecordLength) {
  const DocState before = state();
  // The caller raises the count before asking; the chosen file then goes into slot 2 and slot 1
  // keeps the earlier one.
  p.refs.refCount = 2;
  modal(OpMode::REF, [this] {
    EXPECT_FALSE(d->cmdNOTVOK->isEnabled());
    choose("wide.txt");
    key(d->List1, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(p.refs.slot[2]);
  const RefFile& r = *p.refs.slot[2];
  EXPECT_EQ(r.name, dir + "/wide.txt");
  // The document's own recLen is compared through state() below, so the 768 must be stored with
  // the reference file alone.
  EXPECT_EQ(r.recLen, 768);  // widths of 600
  EXPECT_EQ(r.recClass, 3);
  EXPECT_EQ(r.layout.itemCount, 2);
  // Starts count from 1, and items 0 and 1 take 100 and 200 characters: 1 + 100 + 200 = 301.
  EXPECT_EQ(r.layout.itemStart[2], 301);
  EXPECT_TRUE(r.file.isOpen());
  EXPECT_EQ(p.refs.refStatus, "");
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(refOpen());
}

TEST_F(DocumentKept, ReferenceRefusalsKeepTheChooserOpen) {
  // A layout of 300 items is held whole.
  ItemLayout many = makeLayout(std::vector<int>(301, 2));
  writeBytes(dir + "/Kmany.txt", formatLayout(QStringLiteral("m"), many, 300));
  writeBytes(dir + "/many.txt", "");
  QFile::link(doc, dir + "/link.txt");
  QFile::link(kFileName(doc), dir + "/Klink.txt");
  const DocState before = state();
  p.refs.refCount = 2;
  modal(OpMode::REF, [this] {
    struct Case {
      const char* entry;
      const char* message;
    };
    for (const Case c : {Case{"abc.txt", "編集中のﾌｧｲﾙと同じです｡"}, Case{"link.txt", "編集中のﾌｧｲﾙと同じです｡"},
                         Case{"bad.txt", "vokｶﾙｸﾌｧｲﾙでないか、項目設定を記述したﾌｧｲﾙが不良です"},
                         Case{"wide.txt", "ﾌｧｲﾙがオープンできません。ﾌｧｲﾙ名を確認してください"}}) {
      choose(QString::fromUtf8(c.entry));
      // Its layout file stays, so the layout still reads well and the refusal comes from opening
      // the data file.
      if (QString::fromUtf8(c.entry) == "wide.txt") QFile::remove(dir + "/wide.txt");
      key(d->List1, Qt::Key_Return);
      ASSERT_FALSE(tp.messages.empty());
      EXPECT_EQ(tp.messages.back().first, QString::fromUtf8(c.message)) << c.entry;
      EXPECT_TRUE(d->isVisible());
      EXPECT_FALSE(p.refs.slot[2]) << c.entry;
    }
    choose("many.txt");
    key(d->List1, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(p.refs.slot[2]);
  EXPECT_EQ(p.refs.slot[2]->layout.itemCount, 300);
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(refOpen());

  // Cancelled: the caller takes its count back.
  p.refs.refCount = 3;
  modal(OpMode::REF, [this] { key(d->List1, Qt::Key_Escape); });
  // refStatus tells the caller how the request ended: this word after a cancel, empty after a file
  // was added.
  EXPECT_EQ(p.refs.refStatus, "tyusi");
  EXPECT_FALSE(p.refs.slot[3]);
  EXPECT_EQ(p.opMode, "");
}

// ---------------------------------------------------------------------------
// The CSV read and the conversion

TEST_F(ChooserTest, CsvReadInTwoPresses) {
  openDocument(dir + "/abc.txt");
  readMenu();
  // The first press opens the designer and leaves the chooser standing with its four buttons off,
  // so that nothing else can be started until csvLayoutCommitted reports the layout as done.
  d->Command2->click();
  ASSERT_EQ(w->designers.size(), 1u);
  EXPECT_EQ(p.opMode, OpMode::SVCread);
  EXPECT_EQ(d->File1->pattern(), "*.csv");
  EXPECT_EQ(entries(d->File1), QStringList({"note.csv"}));
  for (QPushButton* b : {d->Command1, d->Command2, d->Command3, d->cmdNOTVOK}) EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(d->isVisible());
  // The designer made and opened the new file.
  const QString made = pair(dir, QStringLiteral("new.txt"), {4, 4}, {});
  openDocument(made);
  d->csvLayoutCommitted();
  EXPECT_TRUE(d->Command1->isHidden());
  EXPECT_EQ(p.opMode, "");
  d->Command2->click();  // the second press reads the highlighted CSV
  EXPECT_FALSE(d->isVisible());
  // The first CSV line holds a and b, and each is padded to its item width of 4, which makes the 8
  // characters compared here.
  EXPECT_EQ(readBytes(made).substr(0, 8), "a   b   ");
  EXPECT_EQ(p.store.recordCount(), 2);
}

TEST_F(ChooserTest, CsvReadWithoutADesignerComesBack) {
  readMenu();
  // When the designer does not come up, the first press has to undo itself: buttons on again and
  // opMode cleared, or the chooser could not be used any further.
  w->designerShown = false;
  d->Command2->click();
  for (QPushButton* b : {d->Command1, d->Command2, d->Command3, d->cmdNOTVOK}) EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(p.opMode, "");
  // After the designer's cancel Esc works again; with no document it ends.
  key(d->File1, Qt::Key_Escape);
  EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(ChooserTest, EscAfterTheCsvDesignClosesWithoutReopening) {
  openDocument(dir + "/abc.txt");
  readMenu();
  d->Command2->click();
  const QString made = pair(dir, QStringLiteral("new.txt"), {4, 4}, {});
  openDocument(made);
  d->csvLayoutCommitted();
  key(d->File1, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  // After the layout was committed the new file is the document, so Esc must not bring back
  // abc.txt, which was open when the chooser came up.
  EXPECT_EQ(p.store.dataPath, made);
  EXPECT_TRUE(p.store.file1.isOpen());
  EXPECT_EQ(p.opMode, "");
}

TEST_F(ChooserTest, ConversionHandsTheTextFileOver) {
  openDocument(dir + "/abc.txt");
  readMenu();
  d->cmdNOTVOK->click();
  d->File1->setCurrentItem(d->File1->findItems("readme.md", Qt::MatchExactly).value(0));
  key(d->File1, Qt::Key_Return);
  // The chooser passes the source path on and stays open in the same mode; the conversion itself
  // is not its work.
  ASSERT_EQ(w->outputFiles.size(), 1u);
  EXPECT_EQ(w->outputFiles[0].source, dir + "/readme.md");
  EXPECT_EQ(p.opMode, OpMode::CVVOKF);
  EXPECT_TRUE(d->isVisible());
}

// ---------------------------------------------------------------------------
// Speech

TEST_F(ChooserTest, ActivationAndSummaries) {
  openDocument(dir + "/abc.txt");
  p.talkLevel = 1;
  engine->clear();
  readMenu();
  ASSERT_FALSE(spoken().isEmpty());
  EXPECT_EQ(spoken().first(), "vokｶﾙｸﾌｧｲﾙ指定フォームが開かれました。。 ﾌｧｲﾙを指定して下さい。ファイル、abc.txt､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");

  // The summaries end with this sentence about the highlighted file, whichever control has the
  // focus.
  const QString filePart = "。ファイルリストボックスでは、abc.txt。　が 選択されています。";
  d->Dir1->setFocus();
  key(d->Dir1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(lastSpoken(), "。フォルダ" + dir + "､ﾌｫﾙﾀﾞﾎﾞｯｸｽ" + "。" + filePart);
  d->Command1->setFocus();
  // Shift+PageDown asks for the same kind of summary as Ctrl+Shift+S.
  key(d->Command1, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(lastSpoken(), "読み込み（CR)コマンドボタン。" + filePart);
  d->cmdNOTVOK->setFocus();
  key(d->cmdNOTVOK, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(lastSpoken().startsWith("すべてのファイルを表示するコマンドボタン。vokカルクﾌｧｲﾙでないﾌｧｲﾙもテキストﾌｧｲﾙなら"));
  d->cmdNOTVOK->click();
  // The click moved the focus to the file list, so it is set back before the button's summary is
  // asked for. The text has changed with the state.
  d->cmdNOTVOK->setFocus();
  key(d->cmdNOTVOK, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(lastSpoken().startsWith("vokカルクファイルだけを表示するコマンドボタン。ﾌｧｲﾙの指定をvokカルクﾌｧｲﾙに限定します。"));

  // An empty list.
  d->cmdNOTVOK->click();
  ASSERT_TRUE(d->showFolder(dir + "/empty"));
  key(d->Dir1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(lastSpoken().endsWith("ファイルリストボックスでは、ｶﾞｲﾄｳ ﾌｧｲﾙなし｡。　が 選択されています。"));

  key(d->Dir1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(lastSpoken().startsWith("vokｶﾙｸﾌｧｲﾙ指定。 ﾌｧｲﾙを指定して下さい。タブキーで"));
}

TEST_F(ChooserTest, SilentAtLevelZeroWhileTheKeysAct) {
  openDocument(dir + "/abc.txt");
  p.talkLevel = 0;
  engine->clear();
  readMenu();
  key(d->List1, Qt::Key_Down);
  key(d->List1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  key(d->List1, Qt::Key_Tab);
  // The first folder below the data folder is "empty". The path check two lines on shows that the
  // keys still work although nothing is spoken.
  key(d->Dir1, Qt::Key_Down);
  key(d->Dir1, Qt::Key_Return);
  EXPECT_EQ(d->Dir1->path(), dir + "/empty");
  EXPECT_TRUE(spoken().isEmpty());

  // Space while the window loads does nothing.
  d->showFolder(dir);
  d->inLoad = 1;
  key(d->List1, Qt::Key_Space);
  EXPECT_TRUE(w->itemLists.empty());
  d->inLoad = 0;
  // The same key on the same row now opens the list, so it was inLoad that held it back before.
  key(d->List1, Qt::Key_Space);
  EXPECT_EQ(w->itemLists.size(), 1u);
}

}  // namespace
}  // namespace vok::test
