// Records, columns and ranges copied to the clipboard as text, with their
// confirmations on either speech route.
#include "ClipFixture.h"
#include "editing/ClipboardCopies.h"
#include "platform/EventPump.h"
#include "speech/ProgressPort.h"
#include "speech/frmAGENT.h"

using namespace vok;
using vok::test::Doc;
using vok::test::markRange;

namespace {

// Items 0..5 of width 3 holding a<r>..f<r>, records 1..12.
struct Sheet : Doc {
  // The base is built from rows() before the Sheet itself exists, which is why rows() is static.
  Sheet() : Doc({3, 3, 3, 3, 3, 3}, rows()) {}
  static std::vector<std::vector<std::string>> rows() {
    std::vector<std::vector<std::string>> recs;
    for (int r = 1; r <= 12; ++r) {
      std::vector<std::string> items;
      // The item's letter and the record number make each cell unique, so a wrong row or column
      // shows in the text: item 1 of record 12 is "b12".
      for (char c : std::string("abcdef")) items.push_back(std::string(1, c) + std::to_string(r));
      recs.push_back(items);
    }
    return recs;
  }
};

// The cell of item i (0 = a) of record r, as stored.
QString cell(char item, int r) {
  // Padded to the item width of 3: record 2 gives "b2 " with one blank, record 10 gives "b10" with
  // none.
  QString s = QString(QChar(item)) + QString::number(r);
  return s.leftJustified(3, u' ');
}

// The separator follows the last cell too: b over records 1 to 2 with a line end gives "b1 ", line
// end, "b2 ", line end. The copies of a column end with one more line end, which the cases add
// themselves.
QString column(char item, int r1, int r2, const QString& sep, bool trim) {
  QString s;
  for (int r = r1; r <= r2; ++r) s += (trim ? cell(item, r).trimmed() : cell(item, r)) + sep;
  return s;
}

// One copy and what it must leave behind. An empty clipboardBefore means that the clipboard is
// just cleared; spoken and beeps are checked on the character route alone.
struct CopyCase {
  const char* name;
  std::function<void(Program&)> setup;
  void (*op)(Program&);
  QString clipboardBefore;
  QString text;
  QString spoken;  // "" : nothing spoken
  int beeps;
};

std::vector<CopyCase> cases() {
  const QString r10 = cell('d', 10) + cell('e', 10) + cell('f', 10) + "\r\n";
  const QString r11 = cell('d', 11) + cell('e', 11) + cell('f', 11) + "\r\n";
  const QString r12 = cell('d', 12) + cell('e', 12) + cell('f', 12) + "\r\n";
  QString line1;
  for (char c : std::string("abcdef")) line1 += cell(c, 1);
  // The six cells take 18 characters, so 236 blanks follow them before the line end: a copied
  // record keeps its full length of 254.
  line1 = line1.leftJustified(254, u' ') + "\r\n";
  QString wide;  // the column beside lines of unequal length
  // The lines already there are not brought to one length: "x" is followed at once by b1. Records
  // 3 to 12 find no line beside them and start with three blanks.
  wide = "x" + cell('b', 1) + "\r\n" + "yyy" + cell('b', 2) + "\r\n";
  for (int r = 3; r <= 12; ++r) wide += "   " + cell('b', r) + "\r\n";
  QString more;
  for (int r = 1; r <= 12; ++r) more += "L" + QString::number(r) + cell('b', r) + "\r\n";
  const QString spokenRange = QStringLiteral("クリップボードに 3ぎょう 3列コピーされました");
  // A range copied as a block or with commas beeps once, while the appended range does not. With
  // commas, the current record gives trimmed cells, but a range keeps the cells' padding.
  return {
      {"items 3 to 5 over records 10 to 12", [](Program& p) { markRange(p, 1, 10, 12, 3, 5); }, copyRangeClip, "",
       r10 + r11 + r12, spokenRange, 1},
      {"the same marked upwards", [](Program& p) { markRange(p, 1, 12, 10, 5, 3); }, copyRangeClip, "",
       r10 + r11 + r12, spokenRange, 1},
      {"a block on item 0 alone", [](Program& p) { markRange(p, 1, 2, 3, 0, 0); }, copyRangeClip, "",
       cell('a', 2) + "\r\n" + cell('a', 3) + "\r\n", QStringLiteral("クリップボードに 2ぎょう 1列コピーされました"), 1},
      {"the current record", [](Program&) {}, copyRangeClip, "", line1,
       QStringLiteral("クリップボードに 1ぎょうコピーされました"), 0},
      {"the current record appended", [](Program&) {}, appendRangeClip, "old", "old\r\n" + line1,
       QStringLiteral("クリップボードに 1ぎょう追加されました"), 0},
      {"a range appended", [](Program& p) { markRange(p, 1, 10, 12, 3, 5); }, appendRangeClip, "old",
       "old\r\n" + r10 + r11 + r12, QStringLiteral("クリップボードに 3ぎょう 3列追加されました"), 0},
      {"commas, no range", [](Program&) {}, copyRowComma, "", "a1,b1,c1,d1,e1,f1\r\n",
       QStringLiteral("クリップボードに1行のセルデータがコンマ区切りでコピーされました"), 0},
      {"commas, a range", [](Program& p) { markRange(p, 1, 2, 3, 1, 2); }, copyRowComma, "",
       cell('b', 2) + "," + cell('c', 2) + "\r\n" + cell('b', 3) + "," + cell('c', 3) + "\r\n",
       QStringLiteral("クリップボードに指定範囲のデータがコンマ区切りでコピーされました"), 1},
      {"a column, one a line", [](Program& p) { p.store.curItem = 1; }, copyColCR, "",
       column('b', 1, 12, "\r\n", false) + "\r\n", QStringLiteral("クリップボードに1列　改行区切りでコピーされました"), 0},
      {"a column of a record range, commas", [](Program& p) {
         // The column comes from the current item, 1, though the marking spans items 0 to 5; the
         // marking gives just the records, and 4 to 2 is read as 2 to 4. The cells are trimmed and
         // no comma follows the last.
         p.store.curItem = 1;
         markRange(p, 2, 4, 2, 0, 5);
       },
       copyColComma, "", "b2,b3,b4\r\n", QStringLiteral("クリップボードに1列 コンマ区切りでコピーされました"), 0},
      {"a column beside an empty clipboard", [](Program& p) { p.store.curItem = 1; }, appendColClip, "",
       column('b', 1, 12, "\r\n", false) + "\r\n", QStringLiteral("クリップボードに1列追加されました"), 0},
      {"a column beside fewer lines", [](Program& p) { p.store.curItem = 1; }, appendColClip, "x\r\nyyy\r\n",
       wide + "\r\n", QStringLiteral("クリップボードに1列追加されました"), 0},
      {"a column beside more lines", [](Program& p) { p.store.curItem = 1; }, appendColClip,
       [] {
         // Fourteen lines against twelve records: L13 and L14 get no cell and must stay as they
         // are.
         QString s;
         for (int r = 1; r <= 14; ++r) s += "L" + QString::number(r) + "\r\n";
         return s;
       }(),
       more + "L13\r\nL14\r\n\r\n", QStringLiteral("クリップボードに1列追加されました"), 0},
  };
}

TEST(ClipboardCopies, TextsAndConfirmationsOnTheCharacterRoute) {
  for (const CopyCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Sheet d;
    test::SteppingClock clock(d.p);
    d.p.talkLevel = 1;
    d.p.talkOut = 1;
    d.p.speechEngine = std::make_shared<RecordingSpeechEngine>();
    c.setup(d.p);
    // Cleared first, since the system clipboard outlives the Sheet and would carry the text of the
    // case before into this one.
    clipClear();
    if (!c.clipboardBefore.isEmpty()) clipSetText(c.clipboardBefore);
    c.op(d.p);
    EXPECT_EQ(test::clipboardText(), c.text);
    ASSERT_NE(agentWindow(d.p, false), nullptr);
    EXPECT_EQ(agentWindow(d.p, false)->text1(), c.spoken);
    EXPECT_EQ(d.beeps, c.beeps);
  }
}

// Here the confirmation and the copy compete for the same clipboard, so the copy must be what
// stands there at the end. userClip must hold the same text, as later appends build on it.
TEST(ClipboardCopies, OnTheClipboardRouteTheClipboardKeepsTheCopy) {
  for (const CopyCase& c : cases()) {
    SCOPED_TRACE(c.name);
    Sheet d;
    test::SteppingClock clock(d.p);
    d.p.talkLevel = 1;
    d.p.talkOut = 0;
    c.setup(d.p);
    clipClear();
    if (!c.clipboardBefore.isEmpty()) clipSetText(c.clipboardBefore);
    c.op(d.p);
    EXPECT_EQ(test::clipboardText(), c.text);
    EXPECT_EQ(d.p.userClip, c.text);
  }
}

TEST(ClipboardCopies, AppendsToTheUsersTextNotToAnAnnouncement) {
  Sheet d;
  test::SteppingClock clock(d.p);
  d.p.talkLevel = 1;
  d.p.talkOut = 0;
  clipClear();
  copyColCR(d.p);
  const QString copied = test::clipboardText();
  talkMain(d.p, QStringLiteral("次のセル"));  // an announcement takes the clipboard's place
  // Makes sure that the announcement really displaced the copy; otherwise the append below would
  // prove nothing.
  ASSERT_EQ(test::clipboardText(), QStringLiteral("次のセル"));
  appendRangeClip(d.p);
  // No range is marked, so the current record is appended. It starts with a1, after the column
  // text and one more line end.
  EXPECT_TRUE(test::clipboardText().startsWith(copied + "\r\n" + cell('a', 1)));
}

// A stop in the middle must leave no half-made text: the clipboard keeps "mine", nothing is
// spoken, the stop flag is back at 0 for the next operation and the progress display is closed
// exactly once.
TEST(ClipboardCopies, AStoppedColumnCopyLeavesTheClipboard) {
  for (void (*op)(Program&) : {copyColComma, copyColCR, appendColClip}) {
    Sheet d;
    test::SteppingClock clock(d.p);
    d.p.talkLevel = 1;
    d.p.talkOut = 1;
    d.p.speechEngine = std::make_shared<RecordingSpeechEngine>();
    // Raises the stop flag while the copy is handling events, since a flag set before the call
    // would not test a stop on the way.
    d.events->step = [&] { d.p.msgVar[0] = 1; };
    clipSetText(QStringLiteral("mine"));
    op(d.p);
    EXPECT_EQ(test::clipboardText(), QStringLiteral("mine"));
    EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
    const frmAGENT* a = agentWindow(d.p, false);
    // The character's window may be absent or be there without text; both mean that nothing was
    // said.
    EXPECT_TRUE(!a || a->text1().isEmpty());
    EXPECT_EQ(d.progress->closed, 1);
  }
}

}  // namespace
