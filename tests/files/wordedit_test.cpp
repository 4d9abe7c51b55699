// The word-processor editing of a one-item file: the load, the cut of lines
// into records, the save through the safe rewrite, the caret-line speech and
// the window's buttons.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "files/FilesWindows.h"
#include "files/FilesPort.h"
#include "files/FrmWord.h"
#include "files/WordEdit.h"
#include "platform/EventPump.h"
#include "platform/SpeechEngine.h"
#include "speech/ProgressPort.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Counts bytes, not characters, so each double-byte character takes two places. A string longer
// than n would be cut, since resize works both ways.
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(WordCut, LinesBecomeRecordsOfTheWidth) {
  const std::string a = "\x82\xa0";  // あ
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> texts;
  } cases[] = {
      {"25 characters", "0123456789abcdefghijklmno", {"0123456789", "abcdefghij", "klmno"}},
      {"double-byte at the tenth byte", "123456789" + a + "b", {"123456789", a + "b"}},
      {"empty line", "", {""}},
      {"only blanks", "   ", {""}},
      {"trailing blanks give no record", "abc" + std::string(15, ' '), {"abc"}},
      {"a blank piece before text keeps its place", "0123456789" + std::string(10, ' ') + "x",
       {"0123456789", "", "x"}},
  };
  for (const Case& c : cases) {
    // Lines are cut at 10 bytes, but each piece comes back blank-filled to 20. In the double-byte
    // case あ would take bytes 10 and 11, so the first piece stops at 9 bytes and あ opens the next.
    // In the trailing-blank case the line has 18 bytes, and its second piece, being all blanks, is
    // dropped.
    const std::vector<Bytes> got = cutWordLine(c.line, 10, 20);
    // The count must match before the loop, which indexes the expected texts by the position in
    // the result.
    ASSERT_EQ(got.size(), c.texts.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], pad(c.texts[i], 20)) << c.what << " " << i;
  }
}

// One item of 10 bytes and eight records, the third blank. The save tests write fewer records or
// stop early, so leftovers of the old eight would show.
struct WordDoc : Doc {
  WordDoc() : Doc({10}, {{"abc"}, {"defg"}, {""}, {"h"}, {"i"}, {"j"}, {"k"}, {"l"}}) {}
  // A record on disk is 254 bytes of blank-filled text and CR LF, 256 in all, whatever the item's
  // width.
  std::string rec(const std::string& text) const { return pad(text, 254) + "\r\n"; }
};

TEST(WordLoad, RecordsAsLinesWithTheLastEdit) {
  WordDoc d;
  d.p.store.curREC = 2;
  loadWIN(d.p, 2);
  // The edit is made in the current row in memory and not written by the test, so the load has to
  // pick it up from there.
  d.p.store.curRow().replace(0, 4, "EDIT");
  QString text;
  ASSERT_TRUE(loadWordText(d.p, text));
  EXPECT_EQ(text, "abc\r\nEDIT\r\n\r\nh\r\ni\r\nj\r\nk\r\nl\r\n");
  EXPECT_EQ(d.progress->shown.back(), "ﾌｧｲﾙ読み込み中");
}

// A final CR LF ends the last line and adds no blank record, while an empty line inside the text
// does become one. Empty text still leaves one blank record.
TEST(WordSave, TheNewTextIsTheWholeFile) {
  struct Case {
    const char* what;
    QString text;
    std::vector<std::string> records;
  } cases[] = {
      {"cut lines, an empty line, a final CR LF", "0123456789abcdefghijklmno\r\n\r\nあ\r\n",
       {"0123456789", "abcdefghij", "klmno", "", "\x82\xa0"}},
      {"no final CR LF", "x\r\ny", {"x", "y"}},
      {"empty text", "", {""}},
  };
  for (const Case& c : cases) {
    WordDoc d;
    ASSERT_EQ(saveWordText(d.p, c.text, 10), WordSaveEnd::Saved) << c.what;
    std::string want;
    for (const std::string& r : c.records) want += d.rec(r);
    EXPECT_EQ(d.file(), want) << c.what;  // no old record after the new text
    EXPECT_EQ(d.p.store.recordCount(), static_cast<int64_t>(c.records.size())) << c.what;
  }
}

TEST(WordSave, AChangedWidthReachesTheLayoutFile) {
  WordDoc d;
  ASSERT_EQ(saveWordText(d.p, "0123456789ab\r\n", 12), WordSaveEnd::Saved);
  EXPECT_EQ(d.file(), d.rec("0123456789ab"));
  ParsedLayout pl;
  // The layout is read back from disk here, apart from the copy in the store, because the save
  // must change both to 12.
  ASSERT_TRUE(readKfileInto(d.p, d.data, pl));
  EXPECT_EQ(pl.layout.itemWidth[0], 12);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 12);
}

// Both passes ask for width 12, so a layout changed too early would show as 12 in the store or as
// a different layout file. The first pass stops the save midway; the second makes the rename of
// the data file fail with EIO.
TEST(WordSave, AStopOrAFailureLeavesTheOldPair) {
  for (bool stop : {true, false}) {
    WordDoc d;
    const std::string before = d.file(), layout = d.layoutFile();
    if (stop)
      d.stopAt = 50;
    else
      setRewriteFaultHook([](RewriteStep s) { return s == RewriteStep::RenameData ? EIO : 0; });
    const WordSaveEnd end = saveWordText(d.p, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", 12);
    // Cleared before the checks, so that the injected fault cannot reach a later save.
    setRewriteFaultHook(nullptr);
    EXPECT_EQ(end, stop ? WordSaveEnd::Stopped : WordSaveEnd::Failed);
    EXPECT_EQ(d.file(), before);
    EXPECT_EQ(d.layoutFile(), layout);
    EXPECT_EQ(d.p.store.layout.itemWidth[0], 10);
    EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
  }
}

// Positions count CR and LF, so the text is 12 long: position 1 gives 100/12, spoken as 8, and
// position 4 gives 400/12, spoken as 33. The first and last lines are announced by name instead of
// a percentage. The caret line keeps its CR, and at position 0 it is empty although the move still
// speaks "ab".
TEST(WordSpeech, CaretLineAndVerticalMoves) {
  const QString t = QStringLiteral("ab\r\n  \r\ncdef");
  struct Case {
    int pos;
    const char* line;
    const char* move;
  } cases[] = {
      {0, "", "先頭ぎょうab"},
      {1, "ab\r", "ab 8パーセント位置"},
      {4, "  \r", "空行 33パーセント位置"},
      {10, "cdef", "最終ぎょうcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wordCaretLine(t, c.pos), QString::fromUtf8(c.line)) << c.pos;
    EXPECT_EQ(wordMoveSpeech(t, c.pos, QString()), QString::fromUtf8(c.move)) << c.pos;
  }
}

// The rows sit on both sides of the steps at 80 and 140 characters. From 80 to 81 the box widens
// by 105 while the window narrows from 10770 to 10333; past 140 the box stays at 14823.
TEST(WordBoxWide, WidthsOfTheTable) {
  struct Case {
    int chars;
    double width, window;
  } cases[] = {{0, 100, 10770}, {80, 8628, 10770}, {81, 8733, 10333}, {140, 14823, 16423}, {141, 14823, 15540}};
  for (const Case& c : cases) {
    double form = 0;
    const std::optional<double> w = boxWide(c.chars, 1, &form);
    ASSERT_TRUE(w) << c.chars;
    EXPECT_DOUBLE_EQ(*w, c.width) << c.chars;
    EXPECT_DOUBLE_EQ(form, c.window) << c.chars;
  }
  // 254 is the most a record can hold before its CR LF. The window width is an optional result, so
  // null is accepted for it.
  EXPECT_TRUE(boxWide(254, 1, nullptr));
  EXPECT_FALSE(boxWide(255, 1, nullptr));
}

struct WordWindow : WordDoc {
  FrmWord* w = nullptr;
  WordWindow() {
    installFilesWindows(p);
    QString text;
    // EXPECT, because a gtest ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(loadWordText(p, text));
    p.files->showWordEditor({text});
    w = FrmWord::existing(p);
  }
  // The tests still ask the window whether it is loaded after it closes, so the fixture deletes it
  // only here, before the document in the base class goes.
  ~WordWindow() { delete w; }
};

TEST(WordWindowTest, SaveWritesTheBoxAndClosesWithButtonsInertMeanwhile) {
  WordWindow d;
  ASSERT_TRUE(d.w && d.w->loaded());
  EXPECT_EQ(d.w->RichTextBox1->toPlainText(), "abc\ndefg\n\nh\ni\nj\nk\nl\n");
  d.w->RichTextBox1->setPlainText(QStringLiteral("new\n"));
  std::vector<bool> enabled;
  // Runs from the event pump during the save, and notes whether any of the three controls is still
  // enabled.
  d.events->step = [&] {
    enabled.push_back(d.w->Command2->isEnabled() || d.w->Command3->isEnabled() || d.w->RichTextBox1->isEnabled());
    d.w->Command3->click();  // refused while the save runs
  };
  d.w->Command2->click();
  EXPECT_FALSE(d.w->loaded());
  // Without at least one step the comparison below would hold for an empty list and prove nothing.
  ASSERT_FALSE(enabled.empty());
  EXPECT_EQ(enabled, std::vector<bool>(enabled.size(), false));
  EXPECT_EQ(d.file(), d.rec("new"));
}

TEST(WordWindowTest, RefusedWidthAndCancelKeepTheFile) {
  WordWindow d;
  const std::string before = d.file();
  d.w->RichTextBox1->setPlainText(QStringLiteral("other\n"));
  // The values just outside the accepted range of 1 to 254. A refusal beeps once and leaves the
  // window open with its text.
  for (const char* width : {"0", "255"}) {
    d.beeps = 0;
    d.w->Text1->setText(QString::fromUtf8(width));
    d.w->Command2->click();
    EXPECT_TRUE(d.w->loaded()) << width;
    EXPECT_EQ(d.beeps, 1) << width;
  }
  d.w->Command3->click();
  EXPECT_FALSE(d.w->loaded());
  EXPECT_EQ(d.file(), before);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 10);
}


TEST(WordWindowTest, VerticalMovesSpeakTheLine) {
  WordWindow d;
  d.p.speechEngine = std::make_shared<RecordingSpeechEngine>();
  QStringList spoken;
  // Declared after the list, so it is destroyed first and the connection ends before the list it
  // fills. Speech is observed through the clipboard, and empty clipboard contents are skipped.
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&] {
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty()) spoken << t;
  });
  d.p.talkLevel = 2;
  d.w->RichTextBox1->setFocus();
  QTextCursor c = d.w->RichTextBox1->textCursor();
  c.setPosition(0);
  d.w->RichTextBox1->setTextCursor(c);
  QTest::keyClick(d.w->RichTextBox1, Qt::Key_Down);
  ASSERT_FALSE(spoken.isEmpty());
  // The percentage counts line ends as CR LF, though the box holds one character for each. The
  // text is 28 long and "defg" starts at 5, so 500/28 is spoken as 18; the blank line starts at
  // 11, giving 39.
  EXPECT_EQ(spoken.last(), QStringLiteral("defg") + numText(static_cast<long long>(std::nearbyint(500.0 / 28))) +
                               QStringLiteral("パーセント位置"));
  QTest::keyClick(d.w->RichTextBox1, Qt::Key_Down);
  EXPECT_EQ(spoken.last(), QStringLiteral("空行") + numText(static_cast<long long>(std::nearbyint(1100.0 / 28))) +
                               QStringLiteral("パーセント位置"));
}

TEST(WordWindowTest, ReloadDropsTheEditsAndAStopClosesTheWindow) {
  WordWindow d;
  d.w->RichTextBox1->setPlainText(QStringLiteral("edited\n"));
  d.w->Command1->click();
  EXPECT_EQ(d.w->RichTextBox1->toPlainText(), "abc\ndefg\n\nh\ni\nj\nk\nl\n");
  // The second reload is stopped midway. The window closes rather than stay open with part of the
  // text, and the item width is still 10.
  d.stopAt = 50;
  d.w->Command1->click();
  EXPECT_FALSE(d.w->loaded());
  EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
  EXPECT_EQ(d.p.store.layout.itemWidth[0], 10);
}

}  // namespace
}  // namespace vok::test
