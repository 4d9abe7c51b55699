// The status fields beside the record and item numbers, driven by key
// events on the real main window: the justification field re-justifies an
// item in every record, the width and count fields only speak, the item
// name and file memo boxes are stored when left (and before the program
// rewrites them), and their keys speak.
#include "form1_fixture_test.h"

#include <QTextEdit>
#include <sys/stat.h>

#include "app/WindowOf.h"
#include "mainwindow/StatusFields.h"
#include "speech/Readings.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"

using namespace vok;
using vok::test::MainWindowTest;
using vok::test::readBytes;

namespace {

class StatusFieldsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    setRewriteFaultHook(nullptr);
    MainWindowTest::TearDown();
  }
  std::string layoutFile() const { return readBytes(kFileName(data)); }
  // The layout file is replaced as a whole: a write gives it a new inode.
  ino_t layoutInode() const {
    struct stat st {};
    ::stat(kFileName(data).toLocal8Bit().constData(), &st);
    return st.st_ino;
  }
  ItemLayout layoutOnDisk() {
    test::TestProgram other;
    EXPECT_TRUE(readKfile(other.p, data));
    return other.p.store.layout;
  }
  // Focus to a field, its text selected, then text typed over it.
  void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    type(text, field);
  }
  void typeInto(QTextEdit* b, const QString& text) {
    b->setFocus(Qt::TabFocusReason);
    b->selectAll();
    type(text, b);
  }
  // The second item of two records is "L" and justified left.
  void openTwoRecords(const char* mark = "L") {
    open({4, 6}, {"0001ab", "0002cd"}, {"L", mark}, {"番号", "氏名"});
    key(Qt::Key_Return);  // to item 1
    ASSERT_EQ(p.store.curItem, 1);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Justification

TEST_F(StatusFieldsTest, JustificationTypedAndLeftRewritesEveryRecord) {
  struct Case {
    const char* typed;
    bool byEnter;
  } cases[] = {{"r", false}, {"Ｒ", false}, {" R ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    openTwoRecords();
    typeInto(f->txtLR, QString::fromUtf8(c.typed));
    if (c.byEnter)
      key(Qt::Key_Return, Qt::NoModifier, f->txtLR);
    else
      key(Qt::Key_Tab, Qt::NoModifier, f->txtLR);
    EXPECT_EQ(file(), rec("0001    ab") + rec("0002    cd"));
    EXPECT_EQ(layoutOnDisk().itemLR[1], QStringLiteral("R"));
    EXPECT_EQ(p.store.layout.itemLR[1], QStringLiteral("R"));
    EXPECT_EQ(f->txtLR->text(), QStringLiteral("R"));
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_EQ(beeps, 0);
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
  }
}

TEST_F(StatusFieldsTest, LabelGivesTheSameBytesAsTheField) {
  openTwoRecords();
  typeInto(f->txtLR, QStringLiteral("R"));
  key(Qt::Key_Tab, Qt::NoModifier, f->txtLR);
  const std::string byField = file(), layoutByField = layoutFile();
  delete existingWindow<frmSHEET>(p);
  delete existingWindow<Form1>(p);
  openTwoRecords();
  QTest::mouseClick(f->Label9, Qt::LeftButton);
  EXPECT_EQ(file(), byField);
  EXPECT_EQ(layoutFile(), layoutByField);
}

TEST_F(StatusFieldsTest, OtherMarkBeepsAndTheSameMarkRewritesNothing) {
  openTwoRecords();
  const std::string before = file(), layoutBefore = layoutFile();
  const ino_t inode = layoutInode();
  typeInto(f->txtLR, QStringLiteral("x"));
  key(Qt::Key_Tab, Qt::NoModifier, f->txtLR);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(f->txtLR->text(), QStringLiteral("L"));
  EXPECT_FALSE(box()->hasFocus());  // the focus went where the user sent it

  typeInto(f->txtLR, QStringLiteral("l"));
  key(Qt::Key_Tab, Qt::NoModifier, f->txtLR);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(f->txtLR->text(), QStringLiteral("L"));
  EXPECT_TRUE(f->RichTextBox1->hasFocus());  // Tab goes on to the next control
  EXPECT_EQ(file(), before);
  EXPECT_EQ(layoutFile(), layoutBefore);
  EXPECT_EQ(layoutInode(), inode);
  EXPECT_TRUE(tp.messages.empty());
}

// A refused or failed rewrite leaves the old pair, the old mark in memory
// and in the field, and says so once.
TEST_F(StatusFieldsTest, FailedJustificationLeavesTheOldPairAndMark) {
  struct Case {
    const char* what;
    bool readOnly;
    RewriteStep step;
    const char* title;
  } cases[] = {{"read-only", true, RewriteStep::Create, "書き込み禁止の注意"},
               {"write", false, RewriteStep::Write, "書き込みエラー"},
               {"layout rename", false, RewriteStep::RenameLayout, "書き込みエラー"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openTwoRecords();
    tp.messages.clear();
    const std::string before = file(), layoutBefore = layoutFile();
    if (c.readOnly)
      QFile::setPermissions(data, QFile::ReadOwner);
    else
      setRewriteFaultHook([&c](RewriteStep s) { return s == c.step ? EIO : 0; });
    typeInto(f->txtLR, QStringLiteral("R"));
    key(Qt::Key_Tab, Qt::NoModifier, f->txtLR);
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(file(), before);
    EXPECT_EQ(layoutFile(), layoutBefore);
    EXPECT_EQ(p.store.layout.itemLR[1], QStringLiteral("L"));
    EXPECT_EQ(f->txtLR->text(), QStringLiteral("L"));
    ASSERT_EQ(tp.messages.size(), 1u);
    EXPECT_EQ(tp.messages[0].second, QString::fromUtf8(c.title));
    EXPECT_FALSE(p.busy);
    // The file is still the document: the next entry reaches it.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    enter(QStringLiteral("zz"));
    saveREC(p);
    EXPECT_EQ(file().substr(0, 6), "0001zz");
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
  }
}

// ---------------------------------------------------------------------------
// Field speech

TEST_F(StatusFieldsTest, WidthAndCountFieldsSpeakTypingAndChangeNothing) {
  openTwoRecords();
  p.talkLevel = 1;
  const std::string before = file(), layoutBefore = layoutFile();
  f->txtWIDTH->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(spoken.last(), QStringLiteral("6､項目幅ﾃｷｽﾄﾎﾞｯｸｽ"));
  f->txtWIDTH->selectAll();
  type(QStringLiteral("12"), f->txtWIDTH);
  EXPECT_EQ(spoken.last(), QStringLiteral("12"));
  f->Text1->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(spoken.last(), QStringLiteral(" 1､項目数ﾃｷｽﾄﾎﾞｯｸｽ"));
  f->Text1->selectAll();
  type(QStringLiteral("7"), f->Text1);
  EXPECT_EQ(spoken.last(), QStringLiteral("7"));

  // The next move shows the real values; the program's writes are silent:
  // the last announcement is the new cell.
  f->txtinputbox->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(f->txtWIDTH->text(), QStringLiteral("4"));
  EXPECT_EQ(f->Text1->text(), QStringLiteral(" 1"));
  EXPECT_EQ(spoken.last(), QStringLiteral("0002 ､"));
  EXPECT_EQ(p.store.layout.itemWidth[1], 6);
  EXPECT_EQ(layoutFile(), layoutBefore);
  saveREC(p);
  EXPECT_EQ(file(), before);
}

TEST_F(StatusFieldsTest, JustificationFieldSpeaksItsFocusAndTyping) {
  openTwoRecords();
  p.talkLevel = 1;
  f->txtLR->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(spoken.last(), QStringLiteral("L､さゆう配置ﾃｷｽﾄﾎﾞｯｸｽ"));
  f->txtLR->selectAll();
  spoken.clear();
  typeChar(QStringLiteral("r"), f->txtLR);
  // The change, then the key's release ("､" and the text; the leading
  // mark is not spoken).
  EXPECT_EQ(spoken, (QStringList{"r", "r"}));
}

TEST_F(StatusFieldsTest, WidthWindowWhileItIsOpen) {
  openTwoRecords();
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  p.opMode = QStringLiteral("chfln");
  f->txtLR->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(windows->widthWindows.size(), 1u);
  EXPECT_EQ(windows->widthWindows[0].item, 1);
  p.opMode.clear();

  // The menu entry refuses a read-only file before the window.
  f->txtinputbox->setFocus();
  QFile::setPermissions(data, QFile::ReadOwner);
  f->menuAction(QStringLiteral("mnuFLN"))->trigger();
  EXPECT_EQ(windows->widthWindows.size(), 1u);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].second, QStringLiteral("書き込み禁止の注意"));
  QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
  f->menuAction(QStringLiteral("mnuFLN"))->trigger();
  EXPECT_EQ(windows->widthWindows.size(), 2u);
}

// ---------------------------------------------------------------------------
// Item name and file memo

TEST_F(StatusFieldsTest, NewNameIsStoredTrimmedWhenTheBoxIsLeft) {
  openTwoRecords();
  typeInto(f->RichTextBox1, QStringLiteral("  かな 名 "));
  key(Qt::Key_Return, Qt::NoModifier, f->RichTextBox1);
  EXPECT_TRUE(box()->hasFocus());
  EXPECT_EQ(p.store.layout.itemName[1], QStringLiteral("かな 名"));
  EXPECT_EQ(layoutOnDisk().itemName[1], QStringLiteral("かな 名"));
  EXPECT_EQ(layoutOnDisk().itemName[0], QStringLiteral("番号"));
}

TEST_F(StatusFieldsTest, BlanksAroundTheOldNameWriteNothing) {
  openTwoRecords();
  const ino_t inode = layoutInode();
  f->RichTextBox1->setFocus(Qt::TabFocusReason);
  QTextCursor c = f->RichTextBox1->textCursor();
  c.movePosition(QTextCursor::End);
  f->RichTextBox1->setTextCursor(c);
  type(QStringLiteral("  "), f->RichTextBox1);
  key(Qt::Key_Tab, Qt::NoModifier, f->RichTextBox1);
  EXPECT_EQ(layoutInode(), inode);
  EXPECT_EQ(p.store.layout.itemName[1], QStringLiteral("氏名"));
}

TEST_F(StatusFieldsTest, LeavingTheMemoWritesItEveryTime) {
  openTwoRecords();
  const ino_t inode = layoutInode();
  f->RichTextBox2->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Tab, Qt::NoModifier, f->RichTextBox2);
  EXPECT_NE(layoutInode(), inode);
  EXPECT_TRUE(f->Command1->hasFocus());  // Tab goes on to the buttons
  EXPECT_EQ(layoutOnDisk().memo, QStringLiteral("memo"));

  // Left otherwise, the memo box gives the focus to the input box.
  typeInto(f->RichTextBox2, QStringLiteral("new memo"));
  f->txtREC->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(box()->hasFocus());
  EXPECT_EQ(layoutOnDisk().memo, QStringLiteral("new memo"));
}

// A menu shortcut keeps the focus in the box, and its command moves the
// cursor: the edit is stored for the item and file it was typed for before
// the boxes show the next item.
TEST_F(StatusFieldsTest, EditIsStoredBeforeACommandRewritesTheBoxes) {
  openTwoRecords();
  f->setCommand(QStringLiteral("mnuCTRLP"), [this] { nextItem(p); });
  typeInto(f->RichTextBox1, QStringLiteral("名前"));
  key(Qt::Key_P, Qt::ControlModifier, f->RichTextBox1);
  ASSERT_EQ(p.store.curItem, 0);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.layout.itemName[1], QStringLiteral("名前"));
  EXPECT_EQ(p.store.layout.itemName[0], QStringLiteral("番号"));
  EXPECT_EQ(layoutOnDisk().itemName[1], QStringLiteral("名前"));
  EXPECT_EQ(layoutOnDisk().itemName[0], QStringLiteral("番号"));
  EXPECT_EQ(f->RichTextBox1->toPlainText(), QStringLiteral("番号"));

  typeInto(f->RichTextBox2, QStringLiteral("note"));
  key(Qt::Key_P, Qt::ControlModifier, f->RichTextBox2);
  EXPECT_EQ(layoutOnDisk().memo, QStringLiteral("note"));
  EXPECT_EQ(f->RichTextBox2->toPlainText(), QStringLiteral("note"));
}

TEST_F(StatusFieldsTest, NameBoxKeysSpeak) {
  openTwoRecords();
  p.talkLevel = 1;
  f->RichTextBox1->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(spoken.last(), QStringLiteral("氏名項目名記入用リッチテキストボックス"));
  key(Qt::Key_Down, Qt::NoModifier, f->RichTextBox1);
  EXPECT_EQ(spoken.last(), QStringLiteral("氏名"));
  key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier, f->RichTextBox1);
  // (The leading "。" is a pause mark, not spoken.)
  EXPECT_EQ(spoken.last(), QStringLiteral("項目名を記入するリッチテキストボックスです､今の項目番号1の項目メイを記入してください､"
                                          "　リッチテキストボックス 　なお、現在氏名が設定されています"));
  // One character typed over the name (selected as the box got the
  // focus) speaks its reading.
  f->RichTextBox1->selectAll();
  typeChar(QStringLiteral("x"), f->RichTextBox1);
  EXPECT_EQ(spoken.last(), charYomi(QStringLiteral("x")));

  // A blank name is an empty line.
  f->RichTextBox1->selectAll();
  key(Qt::Key_Delete, Qt::NoModifier, f->RichTextBox1);
  key(Qt::Key_Down, Qt::NoModifier, f->RichTextBox1);
  EXPECT_EQ(spoken.last(), QStringLiteral("空行"));
}

TEST_F(StatusFieldsTest, CaretLineOfTheMemo) {
  openTwoRecords();
  f->RichTextBox2->setFocus(Qt::TabFocusReason);
  f->RichTextBox2->setPlainText(QStringLiteral("first\nsecond\nthird"));
  QTextCursor c = f->RichTextBox2->textCursor();
  c.setPosition(9);  // "sec|ond"
  f->RichTextBox2->setTextCursor(c);
  EXPECT_EQ(getCLineString(), QStringLiteral("second\r"));
}

TEST(CaretLine, LineOfTheCaretWithItsLineEnd) {
  struct Case {
    const char* text;
    int caret;
    const char* line;
  } cases[] = {
      {"first\r\nsecond\r\nthird", 10, "second\r"},  // inside line 2
      {"first\r\nsecond\r\nthird", 7, "second\r"},   // at its start
      {"first\r\nsecond\r\nthird", 13, "second\r"},  // before its CR
      {"first\r\nsecond\r\nthird", 0, "first\r"},
      {"first\r\nsecond\r\nthird", 17, "third"},     // last line, no line end
      {"abc", 0, "abc"},                            // start of a text without breaks
      {"abc", 3, "abc"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    EXPECT_EQ(caretLineOf(QString::fromUtf8(c.text), c.caret), QString::fromUtf8(c.line));
  }
}
