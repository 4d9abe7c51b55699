// The input box's key commands and speech keys, driven by real key events
// on the real main window, sheet, range window and move-point window.
#include "keys_fixture_test.h"

#include <sys/stat.h>

#include <functional>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

using namespace vok;
using vok::test::KeysTest;

namespace {

// Adds nothing to KeysTest; it only gives the tests below a suite name of their own.
class InputKeys : public KeysTest {};

// One stroke and its outcome. The first fields place the cursor and fill the box, then come the
// key and its modifiers, then what must hold afterwards. setup has an empty default, so a row that
// needs no special state simply leaves it out.
struct KeyCase {
  const char* name;
  int64_t rec;
  int item;
  const char* box;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  int64_t recAfter;
  int itemAfter;
  // Compared as an exact number for each row, though the loop resets neither this nor the range
  // mode itself. A row expecting 0 after one that beeped or marked relies on both being back at
  // zero before its key is struck.
  int beeps;
  // 0 for no range, 1 for a block, 2 for whole records, 3 for whole items.
  int rangeMode;
  // The box must equal this exactly. A move leaves it empty even when text was typed, while a key
  // that only moves the caret or selects leaves the text as it was.
  const char* boxAfter;
  std::function<void(Program&)> setup = {};
};

// Walks a table of strokes over five records with items 0 to 3. Record 6 is the new one after the
// last: Ctrl+PageDown reaches it, Ctrl+Down stops at 5. Left steps from item 1 to item 0, but
// Ctrl+Left from item 3 stops at item 1.
TEST_F(InputKeys, KeyDownCascade) {
  openFive();
  // Longer than the file, so one page in either direction overshoots: from record 1 a page down
  // would pass record 5, and from record 3 a page up would pass record 1. Both rows therefore
  // expect the end record and one beep.
  p.store.winSize = 20;
  const Qt::KeyboardModifiers none = Qt::NoModifier, sh = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                              alt = Qt::AltModifier;
  // The inner lambda holds its own copy of m. It is stored in the table and called long after mode
  // has returned, when a captured reference would no longer be valid.
  const auto mode = [](const QString& m) { return [m](Program& q) { q.opMode = m; }; };
  const KeyCase cases[] = {
      {"down", 1, 1, "", Qt::Key_Down, none, 2, 1, 0, 0, ""},
      {"down with typed text", 1, 1, "xy", Qt::Key_Down, none, 2, 1, 0, 0, ""},
      {"up", 3, 2, "", Qt::Key_Up, none, 2, 2, 0, 0, ""},
      {"up on record 1", 1, 2, "", Qt::Key_Up, none, 1, 2, 1, 0, ""},
      {"right in a blank box", 1, 1, "", Qt::Key_Right, none, 1, 2, 0, 0, ""},
      {"right in a box of blanks", 1, 1, "  ", Qt::Key_Right, none, 1, 2, 0, 0, ""},
      {"right moves the caret in a text", 1, 1, "ab", Qt::Key_Right, none, 1, 1, 0, 0, "ab"},
      {"left in a blank box", 1, 1, "", Qt::Key_Left, none, 1, 0, 0, 0, ""},
      {"left moves the caret in a text", 1, 1, "ab", Qt::Key_Left, none, 1, 1, 0, 0, "ab"},
      {"ctrl+right", 1, 1, "", Qt::Key_Right, ctrl, 1, 3, 0, 0, ""},
      {"ctrl+left goes to item 1", 1, 3, "", Qt::Key_Left, ctrl, 1, 1, 0, 0, ""},
      {"ctrl+down", 1, 1, "", Qt::Key_Down, ctrl, 5, 1, 0, 0, ""},
      {"ctrl+pagedown", 1, 1, "", Qt::Key_PageDown, ctrl, 6, 1, 0, 0, ""},
      {"ctrl+up", 4, 1, "", Qt::Key_Up, ctrl, 1, 1, 0, 0, ""},
      {"ctrl+pageup", 4, 1, "", Qt::Key_PageUp, ctrl, 1, 1, 0, 0, ""},
      {"pagedown stops at the last record", 1, 1, "", Qt::Key_PageDown, none, 5, 1, 1, 0, ""},
      {"pageup stops at record 1", 3, 1, "", Qt::Key_PageUp, none, 1, 1, 1, 0, ""},
      {"ctrl+t past the last item", 1, 1, "", Qt::Key_T, ctrl, 1, 3, 1, 0, ""},
      {"shift+ctrl+t before item 0", 1, 2, "", Qt::Key_T, sh | ctrl, 1, 0, 1, 0, ""},
      {"shift+left selects in a text", 1, 1, "abc", Qt::Key_Left, sh, 1, 1, 0, 0, "abc"},
      {"shift+left starts a block in an empty box", 2, 1, "", Qt::Key_Left, sh, 2, 1, 0, 1, ""},
      {"shift+down starts a block", 2, 1, "", Qt::Key_Down, sh, 2, 1, 0, 1, ""},
      {"alt+right marks items", 2, 2, "", Qt::Key_Right, alt, 2, 2, 0, 3, ""},
      {"alt+up marks records", 2, 2, "", Qt::Key_Up, alt, 2, 2, 0, 2, ""},
      {"no marking on the new record", 6, 1, "", Qt::Key_Down, sh, 6, 1, 1, 0, ""},
      {"nothing while marking", 2, 1, "", Qt::Key_Down, none, 2, 1, 0, 0, "", mode(OpMode::HTYU)},
      {"nothing while an item move waits", 2, 1, "", Qt::Key_Down, none, 2, 1, 0, 0, "", mode(OpMode::moveitem)},
      {"nothing while a record move waits", 2, 1, "", Qt::Key_Right, none, 2, 1, 0, 0, "", mode(OpMode::moverecord)},
  };
  for (const KeyCase& c : cases) {
    at(c.rec, c.item, QString::fromUtf8(c.box));
    // Set again for each row once the cursor is placed, so that the page keys find this value
    // whatever the steps before them did to it.
    p.store.winSize = 20;
    // Runs last before the key, so the operation mode is in force for the stroke under test and
    // not while the cursor is being placed.
    if (c.setup) c.setup(p);
    QTest::keyClick(box(), c.key, c.mods);
    EXPECT_EQ(p.store.curREC, c.recAfter) << c.name;
    EXPECT_EQ(p.store.curItem, c.itemAfter) << c.name;
    EXPECT_EQ(beeps, c.beeps) << c.name;
    EXPECT_EQ(p.store.rangeMode, c.rangeMode) << c.name;
    EXPECT_EQ(box()->text(), QString::fromUtf8(c.boxAfter)) << c.name;
    // A range mode alone is not enough: the rows that start a range must also have brought up the
    // marking.
    if (c.rangeMode != 0) {
      EXPECT_TRUE(marking()) << c.name;
    }
    // A mode left over from this row would make the next row's key do nothing.
    p.opMode.clear();
  }
}

// Follows typed text through its two stages, the row held in memory and the file on disk, and
// shows which move carries it to which.
TEST_F(InputKeys, MovesCommitTheBoxAndWriteTheRecord) {
  openFive();
  at(1, 1, QStringLiteral("xy"));
  key(Qt::Key_Down);
  // Two characters in an item four bytes wide: the rest is filled with blanks, so "xy" is stored
  // as "xy" and two blanks.
  EXPECT_EQ(cellInFile(1, 1), "xy  ");
  // Ctrl+Left commits into the row without writing it; the next move does.
  at(2, 2, QStringLiteral("zz"));
  key(Qt::Key_Left, Qt::ControlModifier);
  // The pair of checks shows the gap between the stages: the row in memory already has zz while
  // the file still holds b2. Ctrl+Left stays on record 2, and it is the Down after it, leaving the
  // record, that writes.
  EXPECT_EQ(textToSjis(getItemC(p, 2)), "zz  ");
  EXPECT_EQ(cellInFile(2, 2), "b2  ");
  key(Qt::Key_Down);
  EXPECT_EQ(cellInFile(2, 2), "zz  ");
}

// The kind of marking decides which side of the range follows the cursor. Alt+Right fixes the item
// and takes all the records, 1 to 5; Alt+Down takes all the items, 0 to 3.
TEST_F(InputKeys, MarkingStartsAtTheCursorWithItsKind) {
  openFive();
  at(2, 2);
  keyOpening(Qt::Key_Right, Qt::AltModifier);
  ASSERT_TRUE(marking());
  EXPECT_EQ(p.store.rangeFirstREC, 1);
  EXPECT_EQ(p.store.rangeLastREC, 5);
  EXPECT_EQ(p.store.rangeFirstItem, 2);
  EXPECT_EQ(existingWindow<frmHANI>(p)->windowTitle(), QStringLiteral("項目範囲の指定"));
  EXPECT_FALSE(existingWindow<frmHANI>(p)->Text1->isEnabled());
  EXPECT_EQ(existingWindow<frmHANI>(p)->Label6->text(), QStringLiteral("どこまで？(ｶ-ｿﾙ移動+CR)"));
  EXPECT_TRUE(entry()->hasFocus());
  at(3, 1);
  key(Qt::Key_Down, Qt::AltModifier);
  // The cursor is on item 1, yet the range begins at item 0, because marking records takes them
  // whole.
  EXPECT_EQ(p.store.rangeFirstItem, 0);
  EXPECT_EQ(p.store.rangeLastItem, 3);
  EXPECT_EQ(existingWindow<frmHANI>(p)->windowTitle(), QStringLiteral("記録範囲の指定"));
}

// Insert blanks the cursor's item and pushes its data one item on, so a1 goes from item 1 to item
// 2. Delete pulls it back. The cursor's item is the same for both keys, which is why the second
// undoes the first.
TEST_F(InputKeys, InsertAndDeleteShiftTheRecordsData) {
  openFive();
  at(1, 1);
  p.talkLevel = 1;
  key(Qt::Key_Insert);
  EXPECT_EQ(textToSjis(getItemC(p, 1)), "    ");
  EXPECT_EQ(textToSjis(getItemC(p, 2)), "a1  ");
  EXPECT_EQ(spoken.last(), QStringLiteral("ﾃﾞｰﾀｶﾞｲﾁｺｳﾓｸﾐｷﾞｼﾌﾄｼﾏｼﾀ"));
  key(Qt::Key_Delete);
  EXPECT_EQ(textToSjis(getItemC(p, 1)), "a1  ");
  EXPECT_EQ(spoken.last(), QStringLiteral("ﾃﾞｰﾀｶﾞｲﾁｺｳﾓｸﾋﾀﾞﾘｼﾌﾄｼﾏｼﾀ"));
}

TEST_F(InputKeys, SpaceLiftsAndRestoresTheInputLimit) {
  openFive();
  p.talkLevel = 1;
  p.store.inputLimit = 10;
  at(1, 1);
  // With a limit set and the box empty, Space is a switch and not a character. The limit goes from
  // 10 to 0 while the 10 is kept for the next Space to restore, and the box must stay empty both
  // times.
  key(Qt::Key_Space);
  EXPECT_EQ(p.store.inputLimit, 0);
  EXPECT_EQ(f->Label8->text(), QStringLiteral("入力字数制限一時解除"));
  EXPECT_EQ(spoken.last(), QStringLiteral("入力字数制限を一時解除します。もう一度スペースｷｰを叩くと入力字数制限が復活します"));
  EXPECT_TRUE(box()->text().isEmpty());
  key(Qt::Key_Space);
  EXPECT_EQ(p.store.inputLimit, 10);
  EXPECT_EQ(f->Label8->text(), QStringLiteral("入力字数制限: 10"));
  EXPECT_EQ(spoken.last(), QStringLiteral("入力字数制限を復活します。入力字数制限: 10"));
  EXPECT_TRUE(box()->text().isEmpty());
  // Without a limit, held or not, Space types a blank.
  p.store.inputLimit = 0;
  key(Qt::Key_Space);
  EXPECT_EQ(box()->text(), QStringLiteral(" "));
}

TEST_F(InputKeys, WidthKeysCheckBeforeTheWidthWindow) {
  openFive();
  auto* design = vok::test::install(p.design, std::make_unique<vok::test::RecordingWindows>());
  at(1, 1);
  key(Qt::Key_Space, Qt::ShiftModifier);
  // An assertion that stops the test, since the next lines read the first element.
  ASSERT_EQ(design->widthWindows.size(), 1u);
  EXPECT_EQ(design->widthWindows[0].step, WidthWindowRequest::Step::Widen);
  EXPECT_EQ(design->widthWindows[0].item, 1);
  EXPECT_TRUE(box()->text().isEmpty());  // the blank is not typed
  key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(design->widthWindows.back().step, WidthWindowRequest::Step::Narrow);
  // The card view only tells why not.
  p.dispMode = 1;
  key(Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(tp.messages.back().first, QStringLiteral("個別記録表示中は項目幅変更は出来ません"));
  p.dispMode = 0;
  // A read-only file is refused before the widths are looked at.
  ::chmod(data.toLocal8Bit().constData(), 0444);
  key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  ::chmod(data.toLocal8Bit().constData(), 0644);
  // Still the two requests from the start: neither the card view nor the read-only file got as far
  // as asking for a window.
  EXPECT_EQ(design->widthWindows.size(), 2u);
}

TEST_F(InputKeys, ShiftCtrlInsertOnAReadOnlyFileIsRefusedFirst) {
  openFive();
  // The typed text makes the order visible. If the box were committed before the refusal, zz would
  // show up in the file comparison below.
  at(2, 1, QStringLiteral("zz"));
  const std::string before = file();
  ::chmod(data.toLocal8Bit().constData(), 0444);
  key(Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
  ::chmod(data.toLocal8Bit().constData(), 0644);
  EXPECT_EQ(tp.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  EXPECT_EQ(file(), before);
  EXPECT_TRUE(p.opMode.isEmpty());
  // Writable: one blank record before the cursor.
  key(Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
  // A record takes 256 bytes in the file, so the size grows by exactly one record.
  EXPECT_EQ(file().size(), before.size() + 256);
  // Record 1 fills bytes 0 to 255, so the new record starts at 256, where record 2 was. Its first
  // 254 bytes are blank; the last two are left out of the comparison.
  EXPECT_EQ(file().substr(256, 254), std::string(254, ' '));
}

TEST_F(InputKeys, SumsOnAMarkedRangeCheckItsShape) {
  openFive();
  at(2, 1);
  // The range is written straight into the store, without the marking keys, so no range window
  // comes between the box and the stroke.
  p.store.rangeMode = 1;
  p.store.rangeFirstREC = 2;
  p.store.rangeLastREC = 3;
  p.store.rangeFirstItem = 1;
  p.store.rangeLastItem = 2;
  // The range is two records by two items, a shape the total turns down with one beep. The keypad
  // modifier is part of the stroke and tells this 0 from the one in the digit row.
  QTest::keyClick(box(), Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.rangeMode, 1);  // a refused total keeps the range
  // A key of another kind clears the range first.
  key(Qt::Key_A);
  EXPECT_EQ(p.store.rangeMode, 0);
}

TEST_F(InputKeys, ShiftReadsAMarkedRange) {
  openFive();
  p.talkLevel = 1;
  at(2, 1);
  p.store.rangeMode = 1;
  // Deliberately the wrong way round, as when a range is marked upwards. The speech must still
  // begin with the lower record, a2 before a3.
  p.store.rangeFirstREC = 3;
  p.store.rangeLastREC = 2;
  p.store.rangeFirstItem = p.store.rangeLastItem = 1;
  // Press and release are sent apart, to show that the range is read on the press already.
  QTest::keyPress(box(), Qt::Key_Shift);
  EXPECT_EQ(spoken.last(), QStringLiteral("a2次記録a3次記録たいかく範囲あり"));
  QTest::keyRelease(box(), Qt::Key_Shift, Qt::ShiftModifier);
  // The release of that Shift says nothing more.
  EXPECT_EQ(spoken.last(), QStringLiteral("a2次記録a3次記録たいかく範囲あり"));
  EXPECT_EQ(p.store.rangeMode, 1);
}

// ---- speech keys ----------------------------------------------------------

TEST_F(InputKeys, SpeechKeysOnRelease) {
  // Item 0 is eight bytes wide and item 1 six. The remaining bytes spoken below are counted from
  // these widths: abc in item 0 leaves 8 - 3 = 5.
  open({8, 6}, {"", ""}, {}, {"item0", "氏名"});
  p.talkLevel = 1;
  at(1, 0, QStringLiteral("abc"));
  key(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("abc ざん5バイト"));
  at(1, 0, QStringLiteral("あい"));
  key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  // The count is in bytes, not characters: two characters of two bytes each leave 8 - 4 = 4.
  EXPECT_EQ(spoken.last(), QStringLiteral("あい ざん4バイト"));
  at(1, 0);
  key(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral(" ざん8バイトｲﾏ ﾆｭｳﾘｮｸﾎﾞｯｸｽﾆﾜ ｹﾞﾝｺｳｶﾞｱﾘﾏｾﾝ。CRﾀﾞｹｦﾀﾀｸﾄ ｷｿﾞﾝﾃﾞｰﾀﾜ ｶｷｶﾜﾗﾅｲﾃﾞ、ｼﾞｺｳﾓｸﾆ ｶｷｺﾐｺｳﾓｸｶﾞ ｲﾄﾞｳｼﾏｽ"));
  at(1, 0, QStringLiteral("abcd"));
  // Selects bc and leaves the caret behind it, at position 3, which is where the spoken text is
  // split into abc and d.
  box()->setSelection(1, 2);
  key(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("abc。d､ﾆｭｳﾘｮｸﾎﾞｯｸｽﾅｲｹﾞﾝｺｳｦ ﾖﾐｱｹﾞﾏｼﾀ､ｵﾄｺｺﾞｴﾜ ｾﾝﾀｸｻﾚﾀ ﾃｷｽﾄﾌﾞﾃﾞｽ"));

  at(1, 0, QStringLiteral("abcd"));
  box()->setCursorPosition(2);
  key(Qt::Key_F12);
  // The caret position counts from 0 and the speech from 1, so position 2 is announced as the
  // third character, with ab before the caret and cd after it.
  EXPECT_EQ(spoken.last(), QStringLiteral("3もじめabキャレットcd"));

  at(1, 1);
  key(Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("ｲﾏﾉ ｺｳﾓｸ ﾜ ﾐｷﾆｭｳﾃﾞｽ"));
  key(Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("ｺｳﾓｸ1,氏名。L。ｺｳﾓｸﾊﾊﾞ6。"));
  key(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("ｷﾞｮｳ1。"));
  key(Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("常時表示項目はありません。"));
  key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), data + QStringLiteral("。ｷﾛｸｽｳ2。.ﾋｮｳﾒﾓmemo"));
  // Alt+N and Alt+M reach the window's cell keys, not the menu bar.
  key(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("ブランク。ギョウ1 項目1氏名"));
  // Had the menu bar taken the Alt key, the focus would have left the box.
  EXPECT_EQ(QApplication::focusWidget(), box());
}

// A quick hand lets the Shift or Ctrl of a chord go before its key: the
// chord still speaks, once.
TEST_F(InputKeys, SpeechKeysSpeakWhenTheirModifiersComeUpFirst) {
  open({8, 6}, {"", ""}, {}, {"item0", "氏名"});
  p.talkLevel = 1;
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* said;
  } chords[] = {
      {Qt::Key_PageDown, Qt::ShiftModifier, "abc ざん5バイト"},
      {Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier, "abc ざん5バイト"},
      {Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier, "ｺｳﾓｸ0,item0。L。ｺｳﾓｸﾊﾊﾞ8。"},
  };
  for (const auto& c : chords) {
    at(1, 0, QStringLiteral("abc"));
    vok::test::strikeModifiersFirst(box(), c.key, c.mods);
    // The whole list is compared, not just its last entry, so a second utterance from a modifier
    // coming up early would fail here.
    EXPECT_EQ(spoken, QStringList{QString::fromUtf8(c.said)}) << c.key << " " << c.mods;
    EXPECT_EQ(box()->text(), QStringLiteral("abc")) << c.key << " " << c.mods;
  }
}

TEST_F(InputKeys, SpeechKeysOnlySpeakAndNeverReachTheBox) {
  open({8, 6}, {"", ""});
  p.talkLevel = 1;
  const Qt::KeyboardModifiers sc = Qt::ShiftModifier | Qt::ControlModifier;
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{Qt::Key_S, sc},        {Qt::Key_D, sc},        {Qt::Key_E, sc},           {Qt::Key_R, sc},
              {Qt::Key_W, sc},        {Qt::Key_Q, sc},        {Qt::Key_PageDown, sc},    {Qt::Key_PageUp, sc},
              {Qt::Key_G, Qt::AltModifier}, {Qt::Key_N, Qt::AltModifier}, {Qt::Key_M, Qt::AltModifier},
              {Qt::Key_PageDown, Qt::ShiftModifier}, {Qt::Key_PageUp, Qt::ShiftModifier}};
  // Both boxes are needed, as several keys act differently in an empty box and in one with text.
  // The caret is put at the end so that a stray character or a caret move would show.
  for (const QString& before : {QString(), QStringLiteral("ab")}) {
    for (const auto& k : keys) {
      at(1, 1, before);
      box()->setCursorPosition(static_cast<int>(before.size()));
      spoken.clear();
      key(k.key, k.mods);
      EXPECT_EQ(box()->text(), before) << k.key << " " << k.mods;
      EXPECT_EQ(box()->cursorPosition(), before.size()) << k.key << " " << k.mods;
      EXPECT_FALSE(spoken.isEmpty()) << k.key << " " << k.mods;
    }
  }
  // Enter after Alt+G writes nothing into the cell.
  at(1, 1);
  key(Qt::Key_G, Qt::AltModifier);
  key(Qt::Key_Return);
  // Had Alt+G left a letter in the box, Enter would have stored it in item 1.
  EXPECT_EQ(trimHalfBlanks(getItemC(p, 1)), QString());
}

TEST_F(InputKeys, ShiftReleasedAloneSpeaksTheBox) {
  open({8, 6}, {"", ""});
  p.talkLevel = 1;
  at(1, 0);
  type(QStringLiteral("ab"));
  // Typing may speak too; clearing here leaves only what the Shift stroke says.
  spoken.clear();
  QTest::keyClick(box(), Qt::Key_Shift);
  // Stops the test before last() is called on an empty list.
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("ab"));
  at(1, 0);
  QTest::keyClick(box(), Qt::Key_Shift);
  EXPECT_EQ(spoken.last(), QStringLiteral("ブランク"));
  // Shift used with another key is not released alone.
  at(1, 0, QStringLiteral("ab"));
  QTest::keyClick(box(), Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("ab ざん6バイト"));
  // Nothing is spoken on the release of Down in an empty box.
  spoken.clear();
  at(1, 0);
  key(Qt::Key_Down);
  // Only this word is ruled out, since the move to the next record may say something of its own.
  EXPECT_FALSE(spoken.contains(QStringLiteral("ブランク")));
}

}  // namespace
