// The road of one cell entry, driven by key events on the real main window
// and sheet view: typing, the commit at the item width, Enter, the moves,
// the record reaching the file, the announcements and the title.
#include "form1_fixture_test.h"

#include "app/WindowOf.h"
#include "mainwindow/CellEntry.h"
#include "speech/DialogPort.h"
#include "speech/Readings.h"
#include "speech/TypingSpeech.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

using namespace vok;
using vok::test::MainWindowTest;

namespace {

class CellEntry : public MainWindowTest {};

}  // namespace

TEST_F(CellEntry, TypingIsEchoedAndSpokenWithTheBytesLeft) {
  open({8, 6}, {"", ""});
  p.talkLevel = 1;
  typeChar(QStringLiteral("a"));
  EXPECT_EQ(existingWindow<frmSHEET>(p)->Picture2->lastText(), QStringLiteral("a"));
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), charYomi(QStringLiteral("a")) + QStringLiteral(" ざん7バイト"));

  typeChar(QStringLiteral("あ"));
  EXPECT_EQ(spoken.last(), charYomi(QStringLiteral("あ")) + QStringLiteral(" ざん5バイト"));

  // Inserting before the end says so; nothing reaches the cell yet.
  box()->setCursorPosition(1);
  typeChar(QStringLiteral("x"));
  EXPECT_EQ(box()->text(), QStringLiteral("axあ"));
  EXPECT_EQ(spoken.last(), charYomi(QStringLiteral("x")) + QStringLiteral(" 挿入 ざん4バイト"));
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "        ");
}

TEST_F(CellEntry, FullItemCommitsAndMovesOnSilently) {
  open({8, 6}, {"", ""});
  p.talkLevel = 1;
  type(QStringLiteral("abcdefg"));
  spoken.clear();
  typeChar(QStringLiteral("h"));
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "abcdefgh");
  // Neither the last character nor the new cell is spoken.
  EXPECT_TRUE(spoken.isEmpty()) << spoken.join(u'|').toStdString();
  EXPECT_EQ(beeps, 0);
  // Committed into the window only: the file is as it was.
  EXPECT_EQ(file().substr(0, 8), "        ");
}

TEST_F(CellEntry, DoubleByteCharacterCrossingTheWidthIsRefused) {
  open({8, 6}, {"", ""});
  type(QStringLiteral("1234567"));
  typeChar(QStringLiteral("あ"));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "1234567 ");
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_TRUE(box()->text().isEmpty());
}

TEST_F(CellEntry, PasteFillsTheItemAndMovesOnce) {
  open({4, 6, 3}, {"", ""});
  // What runs past the item is dropped: a paste is no typing to go on with.
  QGuiApplication::clipboard()->setText(QStringLiteral("漢字かな"));
  box()->paste();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(getItemC(p, 0), QStringLiteral("漢字"));
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(textToSjis(getItemC(p, 1)), "      ");
}

TEST_F(CellEntry, EnterCommitsAndMovesAndBlankBoxLeavesTheCell) {
  open({4, 6, 3}, {"0001alpha ABC", "0002beta  DEF"}, {"R", "L", "L"});
  enter(QStringLiteral("7"));
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "   7");  // right-justified
  EXPECT_EQ(p.store.curItem, 1);
  key(Qt::Key_Return);  // blank box: the cell stays
  EXPECT_EQ(textToSjis(getItemC(p, 1)), "alpha ");
  EXPECT_EQ(p.store.curItem, 2);
  enter(QStringLiteral(" "));  // one blank: the cell becomes blank
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(file().substr(0, 256), rec("   7alpha    "));
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_TRUE(box()->hasFocus());
}

TEST_F(CellEntry, RecordReachesTheFileWhenTheCursorLeavesIt) {
  open({4, 6}, {"0001alpha", "0002beta"});
  enter(QStringLiteral("9"));
  EXPECT_EQ(file().substr(0, 4), "0001");  // still on record 1
  enter(QStringLiteral("omega"));           // the last item: on to record 2
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(file().substr(0, 256), rec("9   omega"));
  EXPECT_EQ(file().substr(256), rec("0002beta"));
}

TEST_F(CellEntry, NewRecordGrowsTheFileAndTheTitle) {
  open({4, 6}, {"0001alpha"});
  key(Qt::Key_Return);
  key(Qt::Key_Return);  // past the last item: the new record 2
  ASSERT_EQ(p.store.curREC, 2);
  EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral("/記録数: 1)")));
  type(QStringLiteral("0002"));  // fills item 0: on to item 1 by itself
  EXPECT_EQ(p.store.curItem, 1);
  enter(QStringLiteral("beta"));
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(file(), rec("0001alpha") + rec("0002beta"));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("vokカルク (") + data + QStringLiteral("/記録数: 2)"));
  // Enter through the untouched new record 3 does not go further.
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(file().size(), 512u);
}

TEST_F(CellEntry, NewCellIsAnnouncedAtLevelOneAndTwo) {
  open({4, 6}, {"0001alpha", "0002"}, {}, {"番号", "名前"});
  p.talkLevel = 1;
  key(Qt::Key_Return);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("alpha､"));

  p.talkLevel = 2;
  spoken.clear();
  key(Qt::Key_Return);  // record 2, item 0: both numbers change
  // One announcement, naming the cell the cursor reached.
  ASSERT_EQ(spoken.size(), 1) << spoken.join(u'|').toStdString();
  EXPECT_EQ(spoken[0], QStringLiteral("0002 ､  ｷﾞｮｳ 2 ｺｳﾓｸ 0 番号 .ﾃﾞｰﾀﾆｭｳﾘｮｸﾃｷｽﾄﾎﾞｯｸｽ"));

  spoken.clear();
  key(Qt::Key_Return);  // a blank cell
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.last(), QStringLiteral("ﾌﾞﾗﾝｸ､  ｷﾞｮｳ 2 ｺｳﾓｸ 1,名前 .ﾃﾞｰﾀﾆｭｳﾘｮｸﾃｷｽﾄﾎﾞｯｸｽ"));
}

TEST_F(CellEntry, InputLimitCommitsAndSpeaksTheClearing) {
  open({8, 6}, {"", ""});
  p.store.inputLimit = 3;
  p.talkLevel = 1;
  type(QStringLiteral("ab"));
  spoken.clear();
  typeChar(QStringLiteral("c"));
  EXPECT_EQ(textToSjis(getItemC(p, 0)), "abc     ");
  EXPECT_EQ(p.store.curItem, 1);
  ASSERT_GE(spoken.size(), 2);
  EXPECT_EQ(spoken[0], QStringLiteral("ab 削除 ざん8バイト"));
  EXPECT_EQ(spoken[1], QStringLiteral("ﾌﾞﾗﾝｸ､"));

  // Blanks around the text do not count toward the limit.
  box()->clear();
  type(QStringLiteral(" ab "));
  EXPECT_EQ(p.store.curItem, 1);
  typeChar(QStringLiteral("c"));
  EXPECT_EQ(p.store.curREC, 2);
}

TEST_F(CellEntry, StatusFieldsOfTheFirstCell) {
  open({4, 12, 3}, {"0001"}, {"R", "L", "L"}, {"番号", "氏名", "年"});
  EXPECT_EQ(f->txtREC->text(), QStringLiteral(" 1"));
  EXPECT_EQ(f->txtItemnum->text(), QStringLiteral(" 0"));
  EXPECT_EQ(f->Text1->text(), QStringLiteral(" 2"));
  EXPECT_EQ(f->txtWIDTH->text(), QStringLiteral("4"));
  EXPECT_EQ(f->txtLR->text(), QStringLiteral("R"));
  EXPECT_EQ(f->RichTextBox1->toPlainText(), QStringLiteral("番号"));
  EXPECT_EQ(f->RichTextBox2->toPlainText(), QStringLiteral("memo"));
  EXPECT_EQ(f->lblflen->text(), QStringLiteral(" 256"));
  EXPECT_EQ(f->Label8->text(), QStringLiteral("字数制限:項目幅"));
  f->dispStatus();  // the window half of opening
  EXPECT_EQ(f->Label11->text(), QStringLiteral("全項目(0～ 2)"));
  key(Qt::Key_Return);
  EXPECT_EQ(f->Label11->text(), QStringLiteral("全項目"));
  EXPECT_EQ(f->RichTextBox1->toPlainText(), QStringLiteral("氏名"));
}

TEST_F(CellEntry, InputBoxNeverRunsPastTheWindow) {
  open({4, 200}, {""});
  const int right = f->txtinputbox->x() + f->txtinputbox->width();
  EXPECT_EQ(f->txtinputbox->width(), 4 * 136 / 15);
  key(Qt::Key_Return);
  EXPECT_LE(f->txtinputbox->x() + f->txtinputbox->width(), f->width() - 200 / 15);
  EXPECT_GT(f->txtinputbox->x() + f->txtinputbox->width(), right);
}

TEST(EntrySpeech, DescribesTheChangeWithTheBytesLeft) {
  struct Case {
    const char* from;
    const char* to;
    int width;
    const char* said;
  } cases[] = {
      {"abc", "abXc", 8, "X 挿入 ざん4バイト"}, {"abc", "abcX", 8, "X ざん4バイト"},
      {"abcd", "ad", 8, "bc 削除 ざん6バイト"}, {"abc", "aXc", 8, "X うわがき ざん5バイト"},
      {"あ", "あい", 4, "い ざん0バイト"},       {"あい", "あいう", 4, "う ざん-2バイト"},
  };
  for (const Case& c : cases) {
    test::TestProgram t;
    t.p.store.layout.itemWidth[0] = c.width;
    EXPECT_EQ(editSpeech(t.p, QString::fromUtf8(c.from), QString::fromUtf8(c.to)), QString::fromUtf8(c.said))
        << c.from << " -> " << c.to;
  }
}

TEST_F(CellEntry, AutomaticIdLandsOnItemOneByTypingAsByEnter) {
  open({4, 6, 3}, {"0001alpha ab"}, {"R", "L", "L"});
  p.talkLevel = 2;
  tp.dialogs->tinAnswers = {QStringLiteral("7")};
  f->menuAction(QStringLiteral("mnuIDAUTO"))->trigger();
  // By Enter after the last item.
  p.store.curItem = 2;
  f->dispItemInfo(p.store.curREC, 2, QString());
  spoken.clear();
  enter(QStringLiteral("x"));
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.curItem, 1);
  const QString byEnter = spoken.last();
  // By typing that fills the last item.
  type(QStringLiteral("bb"));
  key(Qt::Key_Return);
  spoken.clear();
  type(QStringLiteral("xyz"));
  EXPECT_EQ(p.store.curREC, 3);
  EXPECT_EQ(p.store.curItem, 1);
  EXPECT_EQ(f->txtItemnum->text(), QStringLiteral(" 1"));
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.last().contains(QStringLiteral("ｺｳﾓｸ 1"))) << spoken.last().toStdString();
  EXPECT_TRUE(byEnter.contains(QStringLiteral("ｺｳﾓｸ 1"))) << byEnter.toStdString();
  // Both new records carry their IDs.
  EXPECT_EQ(file().substr(256, 4), "   8");
}

TEST_F(CellEntry, FractionsInTheNumberFieldsAreRounded) {
  open({4, 6, 3}, {"0001", "0002", "0003", "0004"});
  struct Case {
    const char* typed;
    int64_t rec;
  } cases[] = {{"2.6", 3}, {"1.5", 2}, {"2.5", 2}, {"0.4", 2}};  // halves to even; 0.4 is refused
  for (const Case& c : cases) {
    f->txtREC->setFocus();
    f->txtREC->setText(QString::fromLatin1(c.typed));
    QTest::keyClick(f->txtREC, Qt::Key_Return);
    EXPECT_EQ(p.store.curREC, c.rec) << c.typed;
  }
  f->txtItemnum->setFocus();
  f->txtItemnum->setText(QStringLiteral("1.6"));
  QTest::keyClick(f->txtItemnum, Qt::Key_Return);
  EXPECT_EQ(p.store.curItem, 2);
}

namespace {

// An input method's commit that runs past the item, and the same text typed
// key by key where a keyboard can give it that way.
struct Overflow {
  const char* name;
  std::vector<int> widths;
  int startItem;
  const char* typedFirst;  // in the box before the commit
  const char* commit;
  const char* preedit;
  std::vector<const char*> cells;  // record 1 afterwards, trimmed
  int64_t rec;
  int item;
  const char* box;
  int beeps;
  const char* lastSaid;  // after a commit: "" for nothing said
  bool typedAlike;       // typing the text gives the same cells, cursor, box and bells
};

const Overflow kOverflows[] = {
    {"FitsExactly", {10, 6, 4}, 0, "", "東京都千代", "", {"東京都千代", "", ""}, 1, 1, "", 0, "", true},
    {"RestGoesToTheNextItem", {10, 6, 4}, 0, "", "東京都千代田区", "", {"東京都千代", "", ""}, 1, 1, "田区", 0,
     "東京都千代､ ｺｳﾓｸ 0,item0 田区 ざん2バイト", true},
    // Typed, the crossing character is refused; a commit sends it on whole.
    {"OneByteOverAtADoubleByteCharacter", {9, 6, 4}, 0, "", "東京都千代田", "", {"東京都千", "", ""}, 1, 1, "代田", 1,
     "東京都千､ ｺｳﾓｸ 0,item0 代田 ざん2バイト", false},
    {"OverTwoItems", {4, 6, 4}, 0, "", "abcdefghijklm", "", {"abcd", "efghij", ""}, 1, 2, "klm", 0,
     "abcd､ ｺｳﾓｸ 0,item0 efghij､ ｺｳﾓｸ 1,item1 klm ざん1バイト", true},
    {"PastTheLastItemIntoTheNextRecord", {4, 4, 4}, 1, "", "abcdefghij", "", {"", "abcd", "efgh"}, 2, 0, "ij", 0,
     "abcd､ ｺｳﾓｸ 1,item1 efgh､ ｺｳﾓｸ 2,item2 ｷﾞｮｳ 2 追加 ij ざん2バイト", true},
    // Sent on, a character no item takes would go round the records.
    {"WiderThanAnyItem", {1, 1}, 0, "", "東a", "", {"", "a"}, 2, 0, "", 1, "a､ ｺｳﾓｸ 1,item1 ｷﾞｮｳ 2 追加", true},
    {"AfterTypedText", {6, 6, 4}, 0, "ab", "東京都", "", {"ab東京", "", ""}, 1, 1, "都", 0,
     "ab東京､ ｺｳﾓｸ 0,item0 都 ざん4バイト", true},
    {"WithAPreedit", {4, 6, 4}, 0, "", "東京都庁", "ちよ", {"東京", "", ""}, 1, 1, "都庁", 0,
     "東京､ ｺｳﾓｸ 0,item0 都庁 ざん2バイト", true},
};

void PrintTo(const Overflow& c, std::ostream* os) { *os << c.name; }

class CommitOverflow : public MainWindowTest, public ::testing::WithParamInterface<std::tuple<Overflow, bool>> {
 protected:
  void start(const Overflow& c) {
    open(c.widths, {""});
    p.talkLevel = 1;
    p.store.curItem = c.startItem;
    f->dispItemInfo(p.store.curREC, c.startItem, QString());
    type(QString::fromUtf8(c.typedFirst));
    spoken.clear();
  }
  void expectOutcome(const Overflow& c) {
    EXPECT_EQ(box()->text(), QString::fromUtf8(c.box));
    EXPECT_EQ(p.store.curREC, c.rec);
    EXPECT_EQ(p.store.curItem, c.item);
    EXPECT_EQ(beeps, c.beeps);
    saveREC(p);
    for (size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_EQ(trimHalfBlanks(getItemR(p, 1, static_cast<int>(i))), QString::fromUtf8(c.cells[i])) << "item " << i;
  }
};

}  // namespace

TEST_P(CommitOverflow, WhatFitsStaysAndTheRestGoesOnInOrder) {
  const auto& [c, typed] = GetParam();
  start(c);
  if (typed) {
    type(QString::fromUtf8(c.commit));
    expectOutcome(c);
    return;
  }
  QInputMethodEvent e(QString::fromUtf8(c.preedit), {});
  e.setCommitString(QString::fromUtf8(c.commit));
  QApplication::sendEvent(box(), &e);
  expectOutcome(c);
  // A commit that runs on is heard once, whole: each item it filled with
  // its text, the record it went on to (added at the end), then what the
  // box holds; one that only fills its item is not heard, as typing.
  const QStringList said = *c.lastSaid ? QStringList{QString::fromUtf8(c.lastSaid)} : QStringList{};
  EXPECT_EQ(spoken, said) << spoken.join(u'|').toStdString();
  // A preedit stands where the typing goes on: placed again, it stays put.
  const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QInputMethodEvent again(QString::fromUtf8(c.preedit), {});
  QApplication::sendEvent(box(), &again);
  EXPECT_EQ(box()->inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitOverflow,
    ::testing::ValuesIn([] {
      std::vector<std::tuple<Overflow, bool>> runs;
      for (const Overflow& c : kOverflows) {
        runs.emplace_back(c, false);
        if (c.typedAlike) runs.emplace_back(c, true);
      }
      return runs;
    }()),
    [](const ::testing::TestParamInfo<std::tuple<Overflow, bool>>& i) {
      return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "_Typed" : "_Committed");
    });
