// The multi-key sort window by real keys: the key table's editor and moves,
// the check of the table, the item list, the spoken guides, the in-place
// run and the run into a file through the output-file window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/frmMSORT.h"
#include "design/DesignPort.h"
#include "files/FilesPort.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/EventPump.h"
#include "speech/DialogPort.h"
#include "store/DataFile.h"

namespace vok::test {
namespace {

// Each test drives the key table as a user would, with keys sent to one line edit, and then reads
// the table's cells, the beep count, the spoken text or the file's bytes. The fixture opens a
// small file, triggers a menu entry and clears what opening the window left behind. From mnuMSORT,
// Command1 sorts the open file in place. From mnuMSORTF it only records a request for an output
// file, and the sorting happens when the test hands that request a FakeSession with a path.
struct FakeSession : OutputSession {
  QString path;
  int retries = 0, closes = 0;
  QString outputPath() const override { return path; }
  void setCaption(const QString&) override {}
  void allowRetry() override { ++retries; }
  void close() override { ++closes; }
};

class MultiSortWindow : public MainWindowTest {
 protected:
  RecordingWindows* windows = nullptr;

  void SetUp() override {
    MainWindowTest::SetUp();
    windows = installRecordingWindows(p);
  }
  // The window goes first, while p is still whole, because it is looked up through p. If there is
  // none, the delete acts on null and does nothing.
  void TearDown() override {
    delete existingWindow<frmMSORT>(p);
    MainWindowTest::TearDown();
  }
  // Items: 0 the number (R), 1 and 2 two bytes each.
  void openSix() {
    // Item 0 is right-justified and each item takes two bytes, so " 1b 1" is stored as " 1", "b "
    // and "1 ".
    open({2, 2, 2}, {" 1b 1", " 2a 1", " 3b 2", " 4a 2", " 5c 1", " 6b 1"}, {"R"});
  }
  // The speech and beep records are cleared last, so a test counts only what its own keys cause. A
  // failed ASSERT here leaves this helper but not the calling test.
  void openWindow(const char* menu) {
    f->menuAction(QString::fromLatin1(menu))->trigger();
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
    p.talkLevel = 1;
    spoken.clear();
    beeps = 0;
  }
  frmMSORT* w() const { return existingWindow<frmMSORT>(p); }
  // One editor serves every cell; what is typed lands in the cell at row() and col().
  QLineEdit* ed() const { return w()->Text1; }
  void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ed(), k, m); }
  void typeIn(const QString& text) { type(text, ed()); }
  // Fills key rows from (item, direction) pairs by keys.
  void fill(const std::vector<std::pair<const char*, const char*>>& keys) {
    // Expects a fresh window standing on row 1, column 1. Return after the item goes to the
    // direction column, and Return after the direction goes back to column 1 of the same last row,
    // so Down is what adds the next row. An empty string types nothing and leaves its cell blank.
    for (size_t k = 0; k < keys.size(); ++k) {
      if (k) press(Qt::Key_Down);
      typeIn(QString::fromUtf8(keys[k].first));
      press(Qt::Key_Return);
      typeIn(QString::fromUtf8(keys[k].second));
      press(Qt::Key_Return);
    }
  }
  std::vector<std::string> keyColumn() const {
    std::vector<std::string> out;
    const std::string f = file();
    // Records are 256 bytes long and the three items fill the first six. A shorter remainder at
    // the end is ignored.
    for (size_t k = 0; k + 256 <= f.size(); k += 256) out.push_back(f.substr(k, 6));
    return out;
  }
};

TEST_F(MultiSortWindow, DirectionColumnTakesOnlyAOrD) {
  openSix();
  openWindow("mnuMSORT");
  struct Case {
    const char* typed;
    const char* cell;
    int beeps;
  };
  // Small and full-width letters are stored as a plain capital. Any other letter leaves the cell
  // empty and beeps once, even B, which is a capital already.
  for (const Case& c : std::vector<Case>{{"a", "A", 0}, {"ａ", "A", 0}, {"d", "D", 0}, {"x", "", 1}, {"B", "", 1}}) {
    press(Qt::Key_Right);
    ASSERT_EQ(w()->col(), 3);
    beeps = 0;
    typeIn(QString::fromUtf8(c.typed));
    EXPECT_EQ(w()->cell(1, 3), QString::fromUtf8(c.cell)) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
    press(Qt::Key_Left, Qt::ControlModifier);  // back to column 1, the cell emptied
    EXPECT_EQ(w()->cell(1, 3), QString());
  }
  // An item number beyond the last item.
  beeps = 0;
  // The file has items 0 to 2, so 9 is refused as it is typed, before Return.
  typeIn(QStringLiteral("9"));
  EXPECT_EQ(w()->cell(1, 1), QString());
  EXPECT_EQ(beeps, 1);
}

TEST_F(MultiSortWindow, RowsComeAndGoByKeys) {
  openSix();
  openWindow("mnuMSORT");
  // The beeps are never reset in this test, so each expected count is a running total.
  press(Qt::Key_Up);  // row 1: stays
  EXPECT_EQ(beeps, 1);
  press(Qt::Key_Down);
  EXPECT_EQ(w()->keyRows(), 2);
  EXPECT_EQ(w()->cell(2, 0), QStringLiteral(" 2"));
  EXPECT_EQ(w()->row(), 2);
  // The row is refused because it is the last one, although it is blank; Up is the way to drop it.
  press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);  // the last row: refused
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(w()->keyRows(), 2);
  press(Qt::Key_Up);  // a blank last row goes
  EXPECT_EQ(w()->keyRows(), 1);
  EXPECT_EQ(w()->row(), 1);

  press(Qt::Key_Down);
  typeIn(QStringLiteral("2"));
  press(Qt::Key_Up);  // an item number but no direction: the row stays
  EXPECT_EQ(w()->keyRows(), 2);
  EXPECT_EQ(w()->row(), 1);
  typeIn(QStringLiteral("1"));
  // The new row takes the place of row 1 and pushes the keys 1 and 2 down to rows 2 and 3. Column
  // 0 is numbered anew after each insertion or deletion, which the " 3" here and the " 2" below
  // check.
  press(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);  // a blank row above
  EXPECT_EQ(w()->keyRows(), 3);
  EXPECT_EQ(w()->cell(1, 1), QString());
  EXPECT_EQ(w()->cell(2, 1), QStringLiteral("1"));
  EXPECT_EQ(w()->cell(3, 0), QStringLiteral(" 3"));
  press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);  // and away again
  EXPECT_EQ(w()->keyRows(), 2);
  EXPECT_EQ(w()->cell(1, 1), QStringLiteral("1"));
  EXPECT_EQ(w()->cell(2, 0), QStringLiteral(" 2"));

  // Left and Right skip the name column; the ends beep.
  press(Qt::Key_Left);
  EXPECT_EQ(w()->col(), 1);
  press(Qt::Key_Right);
  EXPECT_EQ(w()->col(), 3);
  press(Qt::Key_Right);
  EXPECT_EQ(beeps, 4);
}

TEST_F(MultiSortWindow, EnterNamesTheItemAndMovesOn) {
  openSix();
  openWindow("mnuMSORT");
  // The name appears in column 2, but the item number itself stays blank, so the check further
  // down still finds no key item.
  press(Qt::Key_Return);  // nothing typed: item 0 is named
  EXPECT_EQ(w()->cell(1, 2), QStringLiteral("item0"));
  EXPECT_EQ(w()->col(), 3);
  press(Qt::Key_Return);
  EXPECT_EQ(w()->col(), 1);
  EXPECT_EQ(w()->row(), 1);  // the last row: no further
  // The run is refused by the table check. The window stays open with the editor usable, so typing
  // can go on at once.
  w()->Command1->click();
  ASSERT_FALSE(tp.messages.empty());
  EXPECT_EQ(tp.messages.back(), std::make_pair(QStringLiteral("キー項目無記入"), QStringLiteral("検索条件表の誤り")));
  typeIn(QStringLiteral("2"));
  press(Qt::Key_Return);
  EXPECT_EQ(w()->cell(1, 2), QStringLiteral("item2"));
}

TEST_F(MultiSortWindow, CheckReportsTheLowestFaultyRow) {
  openSix();
  openWindow("mnuMSORT");
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    const char* fault;
  };
  // Lowest means furthest down the table. In the third case row 1 lacks its direction, yet the X
  // in row 2 is what gets reported. That message also shows that the editor lets a letter through
  // in column 1, so this check has to catch it.
  const std::vector<Case> cases = {
      {{{"1", "A"}, {"", "D"}}, "キー項目無記入"},
      {{{"1", ""}, {"2", "A"}}, "A D 以外の記入"},
      {{{"1", ""}, {"X", "A"}}, "キー項目数字以外使用"},
      {{{"1", "A"}, {"2", "D"}}, ""},
  };
  for (const Case& c : cases) {
    // A new window for each case gives a table of one blank row, which fill() relies on.
    delete existingWindow<frmMSORT>(p);
    openWindow("mnuMSORT");
    fill(c.keys);
    EXPECT_EQ(w()->checkSortTable(), QString::fromUtf8(c.fault));
  }
}

TEST_F(MultiSortWindow, ItemListWritesIntoTheCell) {
  openSix();
  openWindow("mnuMSORT");
  // The handler plays the user's choice and must be set before Ctrl+L is pressed. It writes
  // straight into the target box without a key press, so the cell has to follow the text itself.
  windows->onItemList = [](const ItemListRequest& r) {
    EXPECT_EQ(r.callerCode, 86);
    if (auto* box = qobject_cast<QLineEdit*>(r.target)) box->setText(QStringLiteral("2"));
  };
  press(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(windows->itemLists.size(), 1u);
  EXPECT_EQ(w()->cell(1, 1), QStringLiteral("2"));
}

TEST_F(MultiSortWindow, GuidesAreSpoken) {
  openSix();
  openWindow("mnuMSORT");
  press(Qt::Key_Right);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("　ユウセンド 1 ノ　昇順の場合 A　降順の場合 D ｦ　ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ　ｼﾃｲｺｳﾓｸ　ｦ　"
                                          "ﾌﾔｽﾄｷﾜ　ｼﾀﾔｼﾞﾙｼｷｰ　ｦｼﾃｸﾀﾞｻｲ､セルニュウリョクテキストボックス"));
  EXPECT_EQ(w()->Label2->text(), QStringLiteral("Ａ昇順(ABC..)またはＤ降順（zxy..）を記入"));
  press(Qt::Key_Left);
  EXPECT_TRUE(spoken.last().contains(QStringLiteral("基準になるｺｳﾓｸﾊﾞﾝｺﾞｳｦ")));
  EXPECT_EQ(w()->Label2->text(), QStringLiteral("並べ替え基準となる項目番号を"));
  // This key reads out the current cell, here a blank one, followed by the same guide with the row
  // number as the priority.
  press(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(spoken.last().startsWith(QStringLiteral("ｲﾏﾉ セル ﾜ ﾌﾞﾗﾝｸﾃﾞｽ 。　ユウセンド 1 ノ　"))) << spoken.last().toStdString();
}

TEST_F(MultiSortWindow, InPlaceRunSortsAndClosesWhatEverWasLeftBefore) {
  openSix();
  openWindow("mnuMSORT");
  fill({{"1", "D"}, {"2", "A"}});
  // The current record edited but not yet written; a stop flag left over.
  RecordStore& s = p.store;
  // Changes item 1 of record 1 from "b " to "z " in memory only. The run has to write it before
  // sorting: with D on item 1 the record then comes first, while an unwritten "b " would put it
  // among the other b records.
  s.curRow().replace(2, 2, "z ");
  p.msgVar[0] = 1;
  // Nothing starts inside the run.
  auto events = std::make_unique<ScriptedEvents>();
  // Ownership passes to p.events, so a plain pointer is kept for setting the step afterwards.
  ScriptedEvents* ev = events.get();
  p.events.install(std::move(events));
  int pressedDuring = 0;
  // Called while the run is pumping events. It counts the calls that find the button disabled and
  // tries to start a second run, which must change nothing.
  ev->step = [&] {
    if (!w()->Command1->isEnabled()) ++pressedDuring;
    w()->execute();
  };
  w()->Command1->click();
  EXPECT_GT(pressedDuring, 0);
  EXPECT_EQ(keyColumn(), (std::vector<std::string>{" 1z 1 ", " 5c 1 ", " 6b 1 ", " 3b 2 ", " 2a 1 ", " 4a 2 "}));
  // The window object outlives its closing: w() still finds it here, and TearDown deletes it.
  EXPECT_FALSE(w()->loaded());
  EXPECT_FALSE(w()->isVisible());
}

TEST_F(MultiSortWindow, IntoFileAsksForTheFileAgainAfterACancel) {
  openSix();
  const std::string before = file();
  openWindow("mnuMSORTF");
  EXPECT_TRUE(w()->intoFile());
  fill({{"1", "A"}, {"2", "D"}});
  // The click sorts nothing yet; it records one request and sets the mode to MSORTF. Clearing the
  // mode stands for the cancel, and the next click must make a new request and set the mode again.
  w()->Command1->click();
  ASSERT_EQ(windows->outputFiles.size(), 1u);
  p.opMode.clear();  // the output window was cancelled
  w()->Command1->click();
  ASSERT_EQ(windows->outputFiles.size(), 2u);
  EXPECT_EQ(file(), before);  // never sorted in place
  EXPECT_EQ(p.opMode, OpMode::MSORTF);

  FakeSession out;
  out.path = tp.path(QStringLiteral("sorted.txt"));
  // 6 is the dialog code for Yes, queued before the run so that a question finds its answer.
  tp.dialogs->yncAnswers = {6};
  // The run is complete when this call returns, so the output can be read on the next line.
  windows->outputFiles.back().run(out);
  const std::string sorted = readBytes(out.path);
  ASSERT_EQ(sorted.size(), 6u * 256);
  std::vector<std::string> keys;
  for (size_t k = 0; k < sorted.size(); k += 256) keys.push_back(sorted.substr(k, 6));
  // Item 1 ascending, then item 2 descending: 4a with 2 comes before 2a with 1. Records 1b and 6b
  // are equal in both keys and keep their order from the file.
  EXPECT_EQ(keys, (std::vector<std::string>{" 4a 2 ", " 2a 1 ", " 3b 2 ", " 1b 1 ", " 6b 1 ", " 5c 1 "}));
  EXPECT_EQ(file(), before);
  EXPECT_FALSE(w()->loaded());
  EXPECT_EQ(out.closes, 1);
}

}  // namespace
}  // namespace vok::test
