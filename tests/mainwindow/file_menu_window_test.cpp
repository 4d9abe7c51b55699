// The file menu reached through the real main window: its shortcut keys and
// the "ReadOnly!" label.
#include <sys/stat.h>

#include "form1_fixture_test.h"
#include "platform/ProgramStart.h"

namespace vok::test {
namespace {

// Runs file commands through the real main window, by menu action, label click or shortcut key.
// Other windows are replaced by recorders and program starts are caught, so a test acts first and
// then checks what was recorded, the file's permission bits or its bytes.
class FileMenuWindow : public MainWindowTest {
 protected:
  RecordingWindows* w = nullptr;
  std::vector<QStringList> starts;

  void SetUp() override {
    MainWindowTest::SetUp();
    w = installRecordingWindows(p);
    fakeOutside(p).starter = [this](const QString&, const QStringList& args) {
      starts.push_back(args);
      // Reports the start as successful; a failed one would beep and upset the beep count checked
      // at the end.
      return true;
    };
  }
  void TearDown() override {
    MainWindowTest::TearDown();
  }
  mode_t mode() const {
    struct stat st {};
    ::stat(data.toLocal8Bit().constData(), &st);
    // Drops the file type bits, so the result compares directly with an octal mode such as 0644.
    return st.st_mode & 07777;
  }
};

TEST_F(FileMenuWindow, ReadOnlyLabelShowsTheStateAndSwitchesBack) {
  open({8}, {rec("one")});
  ::chmod(data.toLocal8Bit().constData(), 0644);
  f->menuAction(QStringLiteral("mnuFbt"))->trigger();
  EXPECT_TRUE(f->Label1->isVisible());
  // 0644 without its write bits (0222) is 0444.
  EXPECT_EQ(mode(), 0444u);
  // The label itself switches it back.
  QTest::mouseClick(f->Label1, Qt::LeftButton);
  // One question came from the menu action, the second from the click on the label.
  ASSERT_EQ(okcanAsked.size(), 2u);
  EXPECT_EQ(okcanAsked[1], QStringLiteral("編集中の読み取り専用指定を解除します。"));
  EXPECT_FALSE(f->Label1->isVisible());
  EXPECT_EQ(mode(), 0644u);
  // And typing reaches the file again.
  enter(QStringLiteral("two"));
  key(Qt::Key_Down);
  EXPECT_EQ(file().substr(0, 3), "two");
}

TEST_F(FileMenuWindow, ShortcutKeysReachTheCommands) {
  open({8}, {rec("abc")});
  // The layout is written along with the data; without it the link command would ask about
  // creating the file.
  ItemLayout L = makeLayout({4});
  writeDataFile(tp.path(QStringLiteral("abc.txt")), L, recordBytes(L, {"x"}));
  key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], QStringList{tp.path(QStringLiteral("abc.txt"))});
  key(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(w->itemLists.size(), 1u);
  EXPECT_EQ(w->itemLists[0].callerCode, 0);
  key(Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(w->wordEditors.size(), 1u);
  // The cell's padding to 8 columns is dropped and the record ends in CR LF.
  EXPECT_EQ(w->wordEditors[0].text, QStringLiteral("abc\r\n"));
  EXPECT_EQ(beeps, 0);
}

}  // namespace
}  // namespace vok::test
