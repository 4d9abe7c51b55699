// The replace window from the main window's menu by real keys: the
// read-only refusal, a marked block fixing the run, a run with its
// question and the way back; and the caret line of its boxes.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "datatools/Replace.h"
#include "datatools/frmREPLACE.h"
#include "mainwindow/form1_fixture_test.h"
#include "speech/DialogPort.h"

namespace vok::test {
namespace {

// A line stops before its \n but keeps the \r. In the second case c is at 4 and caret 5 stands
// before d, so the line runs from 4 up to the \n at 7 and gives "cd\r". A caret after the last \n
// is on an empty line.
TEST(ReplaceLine, CaretLine) {
  struct Case {
    const char* text;
    int caret;
    const char* line;
  } cases[] = {
      {"abc", 1, "abc"},
      {"ab\r\ncd\r\nef", 5, "cd\r"},
      {"ab\r\ncd", 2, "ab\r"},
      {"ab\r\n", 4, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getCLineString(QString::fromUtf8(c.text), c.caret), QString::fromUtf8(c.line)) << c.text << c.caret;
}

class ReplaceWindow : public MainWindowTest {
 protected:
  void TearDown() override {
    // Done ahead of the base teardown, while p can still be asked for its window. A test that
    // never opened the window gets null here, and deleting null does nothing.
    delete frmREPLACE::existing(p);
    MainWindowTest::TearDown();
  }
  frmREPLACE* w() { return frmREPLACE::existing(p); }
  void menu() {
    f->menuAction(QStringLiteral("mnuREPLACE"))->trigger();
    QApplication::processEvents();
  }
};

TEST_F(ReplaceWindow, ReadOnlyFileIsRefused) {
  open({3, 4}, {"1  abc", "2  xbc"});
  // Write permission goes only after open(), so the refusal is the menu command's own and not a
  // failed opening.
  QFile::setPermissions(data, QFile::ReadOwner);
  menu();
  QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  // Both outcomes count as refused: a window never created, or one that exists but stays hidden.
  EXPECT_TRUE(!w() || !w()->isVisible());
}

TEST_F(ReplaceWindow, RunWithAQuestionThenTheWayBack) {
  open({3, 4}, {"1  abc", "2  xbc", "3  q"});
  p.store.curREC = 1;
  p.store.curItem = 1;
  p.refreshALL(1);
  menu();
  ASSERT_NE(w(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  EXPECT_EQ(p.opMode, OpMode::srch);
  EXPECT_TRUE(w()->Check1->isEnabled());
  type(QStringLiteral("bc"), w()->RichTextBox1);
  type(QStringLiteral("Z"), w()->RichTextBox2);
  okcanAnswers.clear();
  // 6 is yes and 7 is no. The abc of record 1 becomes aZ, the xbc of record 2 stays, and the
  // closing message therefore counts one replacement though two questions were asked.
  tp.dialogs->yncAnswers = {6, 7};
  w()->Command3->setFocus();
  QTest::keyClick(w()->Command3, Qt::Key_Return);
  ASSERT_EQ(tp.dialogs->yncAsked.size(), 2u);
  EXPECT_EQ(tp.dialogs->yncAsked[0], QStringLiteral("見つかりました!記録1。項目1 abc。置換しますか?"));
  EXPECT_EQ(file(), rec("1  aZ") + rec("2  xbc") + rec("3  q"));
  EXPECT_EQ(tp.messages.back().first, QStringLiteral("置換終了しました｡1件ありました。作業終了します。CRｷｰをたたいてください。"));
  // Moves the cursor away from record 1; without this the check for record 1 below would pass even
  // if Command1 restored nothing.
  p.store.curREC = 3;
  QTest::keyClick(w()->Command1, Qt::Key_Return);
  EXPECT_FALSE(w()->isVisible());
  EXPECT_EQ(p.store.curREC, 1);
  EXPECT_EQ(p.opMode, QString());
}

TEST_F(ReplaceWindow, MarkedBlockFixesTheRun) {
  open({3, 4, 4}, {"1  ab  ab", "2  ab  ab", "3  ab  ab"});
  p.store.rangeMode = 1;
  // The block is marked upwards, from record 3 to 2, and covers item 2 alone. So record 1 keeps
  // both its cells, and records 2 and 3 change only in their last one.
  p.store.rangeFirstREC = 3;
  p.store.rangeLastREC = 2;
  p.store.rangeFirstItem = 2;
  p.store.rangeLastItem = 2;
  menu();
  ASSERT_NE(w(), nullptr);
  EXPECT_FALSE(w()->Check1->isEnabled());
  EXPECT_FALSE(w()->Check6->isEnabled());
  type(QStringLiteral("a"), w()->RichTextBox1);
  type(QStringLiteral("c"), w()->RichTextBox2);
  w()->Check5->setChecked(true);
  w()->Command3_Click();
  EXPECT_EQ(file(), rec("1  ab  ab") + rec("2  ab  cb") + rec("3  ab  cb"));
}

}  // namespace
}  // namespace vok::test
