// The clip menu of the main window by real keys: a cell committed into the
// current record survives a paste elsewhere in that record, and the box
// then shows the pasted cell without committing it.
#include "ClipBytes.h"
#include "editing/ClipFile.h"
#include "mainwindow/form1_fixture_test.h"

using namespace vok;

namespace {

class ClipMenu : public test::MainWindowTest {};

TEST_F(ClipMenu, ACommittedCellSurvivesAPasteInItsRecord) {
  open({4, 4, 4}, {"0001aaaabbbb", "0002ccccdddd"});
  enter(QStringLiteral("zz"));  // item 0 of record 1, into the window only
  ASSERT_EQ(p.store.curItem, 1);
  ASSERT_EQ(file().substr(0, 4), "0001");
  test::writeBytes(clipFilePath(p), test::clipBytes(1, 1, {"QQQQ"}));
  f->menuAction(QStringLiteral("mnuPAST"))->trigger();
  EXPECT_EQ(file().substr(0, 12), "zz  QQQQbbbb");
  EXPECT_EQ(file().substr(256, 12), "0002ccccdddd");
  // The box holds the cell, as wide as its item, and nothing moved or
  // beeped.
  EXPECT_EQ(box()->text(), QStringLiteral("QQQQ"));
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.store.curItem, 1);

  // The undo entry puts the record back as the paste found it.
  f->menuAction(QStringLiteral("mnuDEPAST"))->trigger();
  EXPECT_EQ(file().substr(0, 12), "zz  aaaabbbb");
  EXPECT_EQ(box()->text(), QStringLiteral("aaaa"));
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(beeps, 0);
}

}  // namespace
