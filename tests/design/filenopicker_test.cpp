// The other-file item picker by real keys: the item rows, the chosen file's
// path and layout left for the caller, the open document refused also
// through a link, a layout that cannot be read, cancelling, and the picker
// opened modally through the design port.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "datatools/GetFileNo.h"
#include "design/DesignWindows.h"
#include "design/frmFileNo.h"
#include "files/Chooser.h"
#include "platform/FileLists.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Drives frmFileNo by keys: Enter in File1 reads the chosen file's layout into List1, and Enter
// there closes the window with the item number as result(), or -1 after cancelling. The path and
// layout of the choice are left in store.outPath and store.oth. SetUp fills the document's
// directory with a good pair, a broken layout and links to the open document. The helpers run in
// the order openPicker, chooseFile, chooseItem, since chooseItem expects the focus that a
// successful file choice moves to List1.
class FileNoPicker : public ::testing::Test {
 protected:
  Doc d{{4, 6, 6}, {{"1", "a", "b"}}};
  QString keptCwd = QDir::currentPath();
  std::unique_ptr<frmFileNo> w;

  void SetUp() override {
    ItemLayout L = makeLayout({4, 6, 8, 12});
    // The blanks around the name let the list test show that names are trimmed.
    L.itemName[3] = u(" 氏名 ");
    writeDataFile(d.path("ABC.TXT"), L, recordBytes(L, {"1"}));
    writeBytes(d.path("KEKKA.TXT"), "this is no layout\r\n");
    // Data and layout are both linked, so link.txt looks like a complete pair of its own.
    QFile::link(d.data, d.path("link.txt"));
    QFile::link(kFileName(d.data), d.path("Klink.txt"));
    QDir::setCurrent(d.dir.path());
  }
  void TearDown() override {
    w.reset();
    // Done before d is destroyed, so the process no longer stands in d.dir.
    QDir::setCurrent(keptCwd);
  }
  void openPicker() {
    w = std::make_unique<frmFileNo>(d.p);
    w->load();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), test::kWaitMs));
  }
  // The file list on row (KABC, Kdata, KEKKA, Klink), then Enter.
  void chooseFile(int row) {
    w->File1->setFocus();
    QTest::keyClick(w->File1, Qt::Key_Home);
    for (int k = 0; k < row; ++k) QTest::keyClick(w->File1, Qt::Key_Down);
    ASSERT_EQ(w->File1->currentRow(), row);
    QTest::keyClick(w->File1, Qt::Key_Return);
  }
  void chooseItem(int item) {
    // Fails here when the file choice did not lead on to the items.
    ASSERT_TRUE(w->List1->hasFocus());
    QTest::keyClick(w->List1, Qt::Key_Home);
    for (int k = 0; k < item; ++k) QTest::keyClick(w->List1, Qt::Key_Down);
    QTest::keyClick(w->List1, Qt::Key_Return);
  }
};

TEST_F(FileNoPicker, ListsTheItemsAndLeavesTheChoice) {
  openPicker();
  ASSERT_EQ(w->File1->count(), 4);
  chooseFile(0);
  ASSERT_EQ(w->List1->count(), 4);
  EXPECT_EQ(w->List1->item(3)->text(), u("    3:氏名( 12/L)"));
  EXPECT_EQ(w->List1->item(0)->text(), u("    0:item0( 4/L)"));
  chooseItem(3);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), 3);
  EXPECT_EQ(d.p.store.outDrive, QString());
  EXPECT_EQ(d.p.store.outPath, d.path("ABC.TXT"));
  // itemCount is the number of the last item, so four items give 3. Starts count from 1: item 3
  // begins at 1 + 4 + 6 + 8 = 19.
  EXPECT_EQ(d.p.store.oth.itemCount, 3);
  EXPECT_EQ(d.p.store.oth.itemStart[3], 19);
  // Item 0 is a choice like any other.
  openPicker();
  chooseFile(0);
  chooseItem(0);
  EXPECT_FALSE(w->isVisible());
  // 0 has to stay distinct from the -1 of a cancel.
  EXPECT_EQ(w->result(), 0);
}

TEST_F(FileNoPicker, TheOpenDocumentIsRefusedAlsoThroughALink) {
  // Row 1 is the document itself, row 3 the link to it; the refusal comes on choosing the item,
  // and the focus returns to the files.
  for (int row : {1, 3}) {
    SCOPED_TRACE(row);
    openPicker();
    chooseFile(row);
    chooseItem(1);
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages.back(), std::make_pair(u("編集中のﾌｧｲﾙは指定できません"), u("確認")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->File1->hasFocus());
    // Otherwise the second row could pass on the first row's message.
    d.messages.clear();
  }
}

TEST_F(FileNoPicker, AnUnreadableLayoutChangesNothingElse) {
  // A reference file open beside the document stays open too.
  const ItemLayout R = makeLayout({4, 6});
  writeDataFile(d.path("ref.dat"), R, recordBytes(R, {"1", "r"}));
  // The count is raised before the call, and the reference file then sits in slot[1].
  ++d.p.refs.refCount;
  ASSERT_EQ(refFileacs(d.p, d.path("ref.dat")), RefResult::Added);
  const std::string before = d.file();
  openPicker();
  chooseFile(2);  // KEKKA.TXT
  EXPECT_FALSE(d.messages.empty());
  EXPECT_EQ(w->List1->count(), 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_EQ(d.p.store.layout.itemCount, 2);
  EXPECT_EQ(d.p.store.dataPath, d.data);
  EXPECT_TRUE(d.p.refs.slot[1]->file.isOpen());
  EXPECT_EQ(d.file(), before);
}

TEST_F(FileNoPicker, EscAndTheCloseBoxCancel) {
  openPicker();
  chooseFile(0);
  QTest::keyClick(w->List1, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), -1);
  openPicker();
  chooseFile(0);
  // A leftover number here must not turn into the result when the window is closed.
  d.p.msgVar[0] = 5;
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), -1);
}

TEST_F(FileNoPicker, GetFileNoOpensThePickerModally) {
  installDesignWindows(d.p);
  // Queued before the call, because getfileno blocks in the modal loop and the keys have to run
  // inside it.
  QTimer::singleShot(0, [] {
    auto* picker = qobject_cast<frmFileNo*>(QApplication::activeModalWidget());
    ASSERT_TRUE(picker);
    picker->File1->setFocus();
    // No Home is sent: the first Down lands on row 0, which is ABC.TXT.
    QTest::keyClick(picker->File1, Qt::Key_Down);
    QTest::keyClick(picker->File1, Qt::Key_Return);
    QTest::keyClick(picker->List1, Qt::Key_Home);
    QTest::keyClick(picker->List1, Qt::Key_Down);
    QTest::keyClick(picker->List1, Qt::Key_Return);
  });
  // The item number is right-aligned in three places after "ITEM=", and msgVar[0] carries the bare
  // number.
  EXPECT_EQ(getfileno(d.p), d.path("ABC.TXT") + u(" ITEM=  1"));
  EXPECT_EQ(d.p.msgVar[0].toInt(), 1);
}

}  // namespace
}  // namespace vok::test
