// The address conversion window and its confirm window, driven by real keys
// on the main window's file, with the fixture dictionary.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "app/WindowOf.h"
#include "files/ModalAnswers.h"
#include "mainwindow/form1_fixture_test.h"
#include "postal/AddressItem.h"
#include "postal/PostalMenus.h"
#include "postal/PostalPort.h"
#include "postal/frmZIPedit.h"
#include "postal/frmZIPtoAD.h"
#include "postal_fixture.h"
#include "store/DataFile.h"
#include "store/Items.h"

namespace vok::test {
namespace {

// Runs the conversion over small fixed-width files and checks the result in the file's bytes, the
// messages, the speech and the cursor. A test writes its records with openCodes, shows the window
// with openWindow, sets options with click and, where confirm windows will come, queues replies
// with answer before calling start. That order matters because start returns when the run is over,
// and the confirm windows come up inside it. The window is found again through w(), so one window
// can be closed and reopened within a test.
class ZipWindowTest : public MainWindowTest {
 protected:
  UsePostalFixture fixture;
  std::vector<std::pair<QString, QString>>& messages = tp.messages;
  int edits = 0;  // how often the confirm window came up

  void SetUp() override {
    MainWindowTest::SetUp();
    installPostalWindows(p);
    p.talkLevel = 1;
  }
  void TearDown() override {
    // The postal windows work on the program that the base class takes down, so they are released
    // first.
    p.postal.reset();
    MainWindowTest::TearDown();
  }
  // Codes in item 1 (width w), names in item 0.
  void openCodes(std::vector<std::string> codes, int w = 20) {
    std::vector<std::string> recs;
    // Widths are counted in Shift-JIS bytes, so a kanji takes two. pad lengthens but does not cut:
    // a code longer than w would shift the record's later bytes.
    for (size_t i = 0; i < codes.size(); ++i) recs.push_back(rec(pad("n" + std::to_string(i + 1), 4) + pad(sj(codes[i].c_str()), w)));
    open({4, w}, recs);
    p.store.curItem = 1;
  }
  static std::string pad(std::string s, size_t n) {
    s.resize(std::max(n, s.size()), ' ');
    return s;
  }
  frmZIPtoAD* w() const {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* z = qobject_cast<frmZIPtoAD*>(t)) return z;
    return nullptr;
  }
  // A failed ASSERT leaves this helper but not the test that called it. Speech from the opening is
  // cleared so that later checks see what their own step said.
  void openWindow(bool option2 = false) {
    p.postal->showZIPtoAD(option2);
    ASSERT_TRUE(w() && w()->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
    QApplication::processEvents();
    spoken.clear();
  }
  // Space toggles a check box, so a second click on the same box undoes the first.
  void click(QAbstractButton* b) {
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
    QApplication::processEvents();
  }
  void start() { QTest::keyClick(w()->Command1, Qt::Key_Return); }
  // Answers the confirm windows in turn.
  void answer(std::deque<std::function<void(frmZIPedit*)>> answers) {
    if (answers.empty()) return;
    // One hook serves one window. It takes its reply off the queue and sets the hook for the next
    // window before running the reply, because the reply closes this window and lets the run go
    // on. With the queue empty nothing more is hooked, and edits stops counting.
    whenModal<frmZIPedit>([this, answers](frmZIPedit* e) mutable {
      ++edits;
      auto a = answers.front();
      answers.pop_front();
      answer(answers);
      a(e);
    });
  }
  // Item i of record r as the file holds it.
  std::string cell(int64_t r, int i) const {
    // Records and itemStart count from 1, file offsets from 0: in record 1 an itemStart of 5 gives
    // offset 4.
    const ItemLayout& L = p.store.layout;
    return file().substr(static_cast<size_t>((r - 1) * p.store.recLen + L.itemStart[static_cast<size_t>(i)] - 1),
                         static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]));
  }
  QString trimmedCell(int64_t r, int i) const { return sjisToText(cell(r, i)).trimmed(); }
  bool ended(const QString& text = QStringLiteral("編集終わりました")) const {
    return !messages.empty() && messages.back() == std::make_pair(text, QStringLiteral("編集終わり確認"));
  }
};

TEST_F(ZipWindowTest, ConfirmsOnlyTheCodes) {
  // Record 2 is no code and record 4 is not in the dictionary, so two confirm windows are
  // expected, for records 1 and 3. The prefecture is missing from the proposals because Check1 is
  // on from the start.
  openCodes({"123-4567", "山田", "100-0001 3-5", "765-4321"}, 40);
  p.store.curREC = 2;
  openWindow();
  click(w()->Option1);
  answer({[this](frmZIPedit* e) {
            EXPECT_EQ(e->Label3->text(), "1");
            EXPECT_EQ(e->Label5->text(), "1");
            EXPECT_EQ(e->Label1->text(), "123-4567");
            EXPECT_EQ(e->Text1->text(), "横浜市中区山下町");
            EXPECT_TRUE(e->Text1->hasFocus());
            EXPECT_EQ(spoken.last(), "横浜市中区山下町記入データ編集テキストボックス");
            // The typed text lands behind the proposal, and the edited text is what gets written.
            type(QStringLiteral(" 1-2"), e->Text1);
            QTest::keyClick(e->Text1, Qt::Key_Return);
          },
          [](frmZIPedit* e) {
            EXPECT_EQ(e->Text1->text(), "千代田区千代田 3-5");
            // Command2 skips this record and lets the run continue; its cell keeps the code.
            QTest::keyClick(e->Command2, Qt::Key_Return);
          }});
  start();
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(trimmedCell(1, 1), "横浜市中区山下町 1-2");
  EXPECT_EQ(trimmedCell(2, 1), "山田");
  EXPECT_EQ(trimmedCell(3, 1), "100-0001 3-5");
  EXPECT_EQ(trimmedCell(4, 1), "765-4321");
  // The code the dictionary lacks is passed over and counted.
  EXPECT_TRUE(ended(QStringLiteral("編集終わりました（辞書にない郵便番号 1件）")));
  // The run moves through the records but puts the cursor back where it was.
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_FALSE(w()->isVisible());
  EXPECT_EQ(p.store.layout.itemWidth[1], 40);
}

TEST_F(ZipWindowTest, StopInTheConfirmWindowWritesNothing) {
  const std::function<void(frmZIPedit*)> stops[] = {
      [](frmZIPedit* e) { QTest::keyClick(e->Command3, Qt::Key_Return); },
      [](frmZIPedit* e) { QTest::keyClick(e->Text1, Qt::Key_Escape); },
      [](frmZIPedit* e) { e->close(); },  // the close box
  };
  for (const auto& stop : stops) {
    // The name in record 1 is passed over without a question, so the first confirm window belongs
    // to record 2.
    openCodes({"山田", "123-4567", "100-0001"});
    // What an earlier conversion left in the shared slots is never written.
    p.hgArg1 = QStringLiteral("前の住所");
    p.dlgResult = QStringLiteral("6");
    openWindow(true);
    messages.clear();
    edits = 0;
    answer({stop});
    start();
    EXPECT_EQ(edits, 1);
    // Widened first (Option2), then nothing written.
    EXPECT_EQ(p.store.layout.itemWidth[1], 50);
    EXPECT_EQ(trimmedCell(2, 1), "123-4567");
    EXPECT_EQ(trimmedCell(3, 1), "100-0001");
    // Stopping here ends without the closing message, unlike the stop button in the main
    // conversion window.
    EXPECT_TRUE(messages.empty());
    // Record 2 is the one whose confirm window was up.
    EXPECT_EQ(p.store.curREC, 2);
    EXPECT_EQ(p.dlgResult, "0");
    EXPECT_FALSE(w()->isVisible());
  }
}

TEST_F(ZipWindowTest, BulkIntoANewItem) {
  openCodes({"123-4567", "山田", "530-0001"});
  openWindow();
  // With Check3 on, the run writes without asking.
  click(w()->Check3);
  click(w()->Check2);
  ASSERT_TRUE(w()->Option3->isChecked());
  start();
  EXPECT_EQ(edits, 0);
  // edits rises only through answer, which is not used here, so the window itself is looked at as
  // well.
  EXPECT_TRUE(!w()->editWindow() || !w()->editWindow()->isVisible());
  const ItemLayout& L = p.store.layout;
  // itemCount is the highest item index, not the number of items: 2 means items 0, 1 and 2.
  ASSERT_EQ(L.itemCount, 2);
  EXPECT_EQ(L.itemName[2], kAddressItemName);
  EXPECT_EQ(trimmedCell(1, 1), "123-4567");
  EXPECT_EQ(trimmedCell(1, 2), "123-4567横浜市中区山下町");
  // A record without a code gets an empty new item, not a copy of its text.
  EXPECT_EQ(trimmedCell(2, 2), "");
  EXPECT_EQ(trimmedCell(3, 2), "530-0001大阪市北区梅田");
  EXPECT_TRUE(ended());
}

TEST_F(ZipWindowTest, FixedWidthCutsAtACharacter) {
  openCodes({"123-4567"}, 9);
  openWindow();
  click(w()->Check3);
  click(w()->Option1);
  start();
  // The address needs 16 bytes and the item has 9. Four characters fill 8, a fifth would be split,
  // so the last byte becomes a blank.
  EXPECT_EQ(cell(1, 1), sj("横浜市中") + " ");
  EXPECT_EQ(p.store.layout.itemWidth[1], 9);
}

TEST_F(ZipWindowTest, StopButtonDuringTheRun) {
  openCodes({"123-4567", "100-0001", "530-0001"});
  p.store.curREC = 3;
  openWindow();
  click(w()->Check3);
  click(w()->Option1);
  auto* events = install(p.events, std::make_unique<ScriptedEvents>());
  int steps = 0;
  events->step = [&] {
    // The key arrives from inside the run, at its second step: record 1 is already written and
    // record 2 is not.
    if (++steps == 2) QTest::keyClick(w()->Command2, Qt::Key_Return);
  };
  start();
  EXPECT_EQ(trimmedCell(1, 1), "横浜市中区山下町");
  EXPECT_EQ(trimmedCell(2, 1), "100-0001");
  EXPECT_TRUE(ended());
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_FALSE(w()->isVisible());
  // Opened again, the window starts a full run.
  events->step = nullptr;
  openWindow();
  // Check3 needs a new click because the window opens again with it off.
  click(w()->Check3);
  click(w()->Option1);
  start();
  EXPECT_EQ(trimmedCell(2, 1), "千代田区千代田");
  EXPECT_EQ(trimmedCell(3, 1), "大阪市北区梅田");
}

TEST_F(ZipWindowTest, RefusalsBeforeTheRun) {
  // Two items marked.
  openCodes({"123-4567"});
  // The marked range covers items 0 to 1, and the conversion takes its codes from a single item.
  p.store.rangeMode = 3;
  p.store.rangeFirstItem = 0;
  p.store.rangeLastItem = 1;
  const std::string before = file();
  openWindow();
  start();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "注意");
  EXPECT_EQ(file(), before);
  EXPECT_FALSE(w()->isVisible());
  // A read-only file: refused before any record is looked at.
  p.store.rangeMode = 0;
  messages.clear();
  QFile::setPermissions(data, QFileDevice::ReadOwner);
  openWindow();
  click(w()->Option1);
  beeps = 0;
  start();
  // Write permission comes back before the checks, so a failed ASSERT cannot leave the file
  // read-only.
  QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_GE(beeps, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "書き込み禁止の注意");
  EXPECT_EQ(file(), before);
  // This refusal leaves the window ready for another try, while the marked range above closes it.
  EXPECT_TRUE(w()->Command1->isEnabled());
}

TEST_F(ZipWindowTest, CursorPastTheLastRecordAndAnUnsavedEdit) {
  openCodes({"123-4567", "100-0001"});
  // The file has two records, so 3 is the place behind the last one; the run ends on record 2.
  p.store.curREC = 3;
  openWindow();
  click(w()->Check3);
  start();
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(trimmedCell(2, 2), "千代田区千代田");
  EXPECT_TRUE(ended());
  // An edit of the current record still in the window rows is written
  // before the file is rewritten.
  openCodes({"123-4567"});
  p.store.curREC = 1;
  loadWIN(p, 1);
  // Changes the loaded row and not the file, which still holds "n1". Inserting the new item
  // rewrites the records, and the edit would be lost if the row were not saved first.
  storeItemBytes(p, p.store.curRow(), 0, "ZZZZ");
  openWindow();
  click(w()->Check3);
  start();
  EXPECT_EQ(cell(1, 0), "ZZZZ");
}

TEST_F(ZipWindowTest, LabelAndBoxAfterAnAcceptedAndARefusedCode) {
  openCodes({"123-4567"});
  openWindow();
  w()->convert(QStringLiteral("123-4567 3-5"));
  EXPECT_EQ(w()->Label1->text(), "123-4567 3-5");
  EXPECT_EQ(w()->Text1->text(), "横浜市中区山下町 3-5");
  w()->convert(QStringLiteral("山田"));
  // A refused text reaches the box but not the label, which keeps the last accepted input.
  EXPECT_EQ(w()->Label1->text(), "123-4567 3-5");
  EXPECT_EQ(w()->Text1->text(), "山田");
}

TEST_F(ZipWindowTest, Openings) {
  openCodes({"123-4567"});
  f->menuAction(QStringLiteral("mnuZIPtoAD"))->trigger();
  ASSERT_TRUE(w() && w()->isVisible());
  // The menu entry proposes a new item, the sheet's pop-up entry the widened current one; this is
  // the choice showZIPtoAD takes as its argument.
  EXPECT_TRUE(w()->Option3->isChecked());
  EXPECT_TRUE(w()->Check1->isChecked());
  w()->close();
  QAction* zip = existingWindow<frmSHEET>(p)->mnuPOP->findChild<QAction*>(QStringLiteral("mnuzip"));
  ASSERT_NE(zip, nullptr);
  zip->trigger();
  EXPECT_TRUE(w()->isVisible());
  EXPECT_TRUE(w()->Option2->isChecked());
  w()->close();
  // Without the postal windows the entry beeps.
  p.postal.reset();
  beeps = 0;
  zip->trigger();
  EXPECT_EQ(beeps, 1);
}

TEST_F(ZipWindowTest, MissingDictionaryIsSaid) {
  // The path is changed before the window opens, because the message comes at opening and not at
  // the start of a run.
  setPostalDictionaryPath(QStringLiteral("/nonexistent/SKK-JISYO.zipcode"));
  openCodes({"123-4567"});
  openWindow();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].first.contains("skkdic-extra"));
}

TEST_F(ZipWindowTest, Speech) {
  openCodes({"123-4567"});
  openWindow();
  const std::pair<QWidget*, QString> focusTexts[] = {
      {w()->Option1, "記入項目は今の項目(項目幅固定）ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"},
      {w()->Option2, "記入項目は今の項目(項目幅50byteに拡幅）　ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"},
      {w()->Option3, "記入項目は新項目を挿入し住所を記入 ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"},
      {w()->Check2, "ノーチェック､ZIP部付加ﾁｪｯｸﾎﾞｯｸｽ"},
      {w()->Command2, "中止ｺﾏﾝﾄﾞﾎﾞﾀﾝ"},
  };
  for (const auto& [c, text] : focusTexts) {
    // (Tab itself stops only at the option that is on.)
    c->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(spoken.isEmpty());
    EXPECT_EQ(spoken.last(), text);
  }
  QTest::keyClick(w()->Command2, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(spoken.last().startsWith("郵便番号→住所変換記入。現項目に郵便番号が書かれている場合"));
  answer({[this](frmZIPedit* e) {
    QTest::keyClick(e->Text1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(spoken.last(), "変換ﾃﾞｰﾀを記入しますか。横浜市中区山下町を記入しますか記入する場合は記入ボタンを、スキップする場合は"
                             "記入しないボタンを、作業を中止の場合は中止ボタンを押してください");
    e->Command1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The button's speech carries the address now in the box, so the user hears what will be
    // written.
    EXPECT_EQ(spoken.last(), "横浜市中区山下町を記入します　記入コマンドボタン");
    QTest::keyClick(e->Command1, Qt::Key_Return);
  }});
  start();
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(trimmedCell(1, 2), "横浜市中区山下町");
}

}  // namespace
}  // namespace vok::test
