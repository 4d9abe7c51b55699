// Conversion of cells in place: what each option makes of a cell as stored
// bytes, the cells a run covers, the one-by-one questions and their answers,
// the refusal of a read-only file and a write that fails during the run;
// and the window's exclusive option pairs.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "app/WindowOf.h"
#include "datatools/Conversion.h"
#include "datatools/DataWindows.h"
#include "datatools/frmEOCR.h"
#include "speech/DialogPort.h"
#include "store/restructure_fixture.h"

using namespace vok;
using vok::test::Doc;
using vok::test::readBytes;
using vok::test::writeBytes;
using vok::test::sj;

namespace {

// Ends a run that went through its cells, even if each question was answered no. A cancelled,
// refused or failed run must not show it, and the tests use it to tell these apart.
const QString kDone = QStringLiteral("編集終わりました");

// One letter stands for one option, and case matters: k makes kana half width, K full width. The
// order of the letters means nothing, since runConversion fixes the order of the steps.
ConvertOptions opts(const char* which) {
  ConvertOptions o;
  const QString w = QString::fromLatin1(which);
  o.delSpace = w.contains('s');
  o.toHan = w.contains('h');
  o.toZen = w.contains('z');
  o.kanaHan = w.contains('k');
  o.kanaZen = w.contains('K');
  o.lower = w.contains('l');
  o.upper = w.contains('u');
  return o;
}

struct ConvCase {
  const char* name;
  const char* options;
  // L or R, the side item 1 is justified to.
  const char* mark;
  // Width of item 1 in bytes; a full-width character takes two of them.
  int width;
  std::string text;      // the cell as stored before
  std::string expected;  // the item text after (justified by the fixture)
};

// Each case runs on one record. In width 6 the five letters ABCDE would need 10 bytes at full
// width, so only ＡＢＣ is stored. With "suz", "a b" loses its blank, becomes "AB" and then ＡＢ; the
// steps keep that order however many are chosen.
TEST(Conversion, EachOptionStoresTheConvertedTextFittedToTheItem) {
  const std::vector<ConvCase> cases = {
      {"blanks removed", "s", "L", 12, sj("山田 太郎"), sj("山田太郎")},
      {"full width cut to the width", "z", "L", 6, "ABCDE", sj("ＡＢＣ")},
      {"a blank becomes two", "z", "L", 12, "A B", sj("Ａ") + "  " + sj("Ｂ")},
      {"voiced kana joined", "K", "L", 12, sj("ｶﾞｷﾞ"), sj("ガギ")},
      {"semi-voiced kana joined", "K", "L", 12, sj("ﾊﾟﾝ"), sj("パン")},
      {"voiced kana split", "k", "L", 12, sj("ガパ"), sj("ｶﾞﾊﾟ")},
      {"half-width long mark stays", "K", "L", 12, sj("ｰ"), sj("ｰ")},
      {"full-width long mark stays", "k", "L", 12, sj("ー"), sj("ー")},
      {"full-width letters upper", "u", "L", 12, sj("ａｂｃ"), sj("ＡＢＣ")},
      {"blanks, then case, then width", "suz", "L", 12, "a b", sj("ＡＢ")},
      {"lower before half width", "lh", "L", 12, sj("ＡＢ"), "ab"},
      {"right item stays right", "u", "R", 6, "ab", "AB"},
  };
  for (const ConvCase& c : cases) {
    Doc d({2, c.width}, {{"1", c.text}}, {"L", c.mark});
    d.p.store.curItem = 1;
    // The two flags are all items and continuous: only the cursor's item is converted, and no
    // question is asked.
    EXPECT_EQ(runConversion(d.p, opts(c.options), false, true), ConvertEnd::Completed) << c.name;
    // The expected record is padded by the same fixture, so the comparison covers the
    // justification too, as with "AB" at the right of a 6-byte item.
    EXPECT_EQ(d.file(), d.record({"1", c.expected})) << c.name;
  }
}

// Removing blanks turns "  ab" into "ab", which differs only at the ends of the cell. That counts
// as no change, so there is no question and the leading blanks stay in the file.
TEST(Conversion, ADifferenceOnlyInEndBlanksIsNotOffered) {
  Doc d({2, 8}, {{"1", "  ab"}});
  d.p.store.curItem = 1;
  EXPECT_EQ(runConversion(d.p, opts("s"), false, false), ConvertEnd::Completed);
  EXPECT_TRUE(d.dialogs->yncAsked.empty());
  EXPECT_EQ(d.file(), d.record({"1", "  ab"}));
}

// Three rules meet here: all items without a range skip item 0, a marked block converts exactly
// its items, item 0 included, and otherwise only the cursor's item is converted.
TEST(Conversion, TheScopeFollowsTheItemChoiceAndTheRange) {
  struct Case {
    const char* name;
    bool allItems;
    int rangeMode;
    int curItem;
    std::vector<std::string> expected;  // record 1
  };
  const std::vector<Case> cases = {
      {"all items leave the ID out", true, 0, 1, {"a", "B", "C"}},
      {"a block from item 0 takes it", true, 1, 1, {"A", "B", "c"}},
      {"the cursor's item, also item 0", false, 0, 0, {"A", "b", "c"}},
  };
  for (const Case& c : cases) {
    Doc d({2, 4, 4}, {{"a", "b", "c"}});
    RecordStore& s = d.p.store;
    s.curItem = c.curItem;
    s.rangeMode = c.rangeMode;
    // The limits are set only together with a range mode; with mode 0 the run must not depend on
    // them.
    if (c.rangeMode) {
      s.rangeFirstREC = s.rangeLastREC = 1;
      s.rangeFirstItem = 0;
      s.rangeLastItem = 1;
    }
    runConversion(d.p, opts("u"), c.allItems, true);
    EXPECT_EQ(d.file(), d.record(c.expected)) << c.name;
  }
}

// Eight records "ab1" to "ab8". Upper case leaves the digit alone, so each record can still be
// told apart after a run.
Doc lettersDoc() {
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= 8; ++r) recs.push_back({std::to_string(r), "ab" + std::to_string(r)});
  return Doc({2, 4}, recs);
}

TEST(ConversionQuestions, NoToEveryQuestionChangesNothingAndStillEnds) {
  Doc d({2, 4}, {{"1", "ab"}, {"2", "cd"}});
  // Installed before the run, so that it catches the proposals shown for each question.
  test::RecordingMainWindow* mw = install(d.p.mainWindow, std::make_unique<test::RecordingMainWindow>(d.p));
  const std::string before = d.file();
  d.p.store.curItem = 1;
  d.yncAnswers = {7, 7};
  EXPECT_EQ(runConversion(d.p, opts("u"), false, false), ConvertEnd::Completed);
  EXPECT_EQ(d.file(), before);
  // One question for each cell that would change, and the run goes on to the next after a no.
  ASSERT_EQ(d.dialogs->yncAsked.size(), 2u);
  EXPECT_EQ(d.dialogs->yncAsked[0], QStringLiteral("ぎょう 1.項目 1ab.該当します。変換しますか"));
  // The proposal is shown, never typed into the box (where a full item
  // would commit it before the answer).
  EXPECT_EQ(mw->boxTexts, (std::vector<QString>{QStringLiteral("AB"), QStringLiteral("CD")}));
  EXPECT_TRUE(mw->typedTexts.empty());
  EXPECT_EQ(d.messages.back().first, kDone);
}

TEST(ConversionQuestions, CancelStopsOnThatCellWithoutAMessage) {
  Doc d({2, 4}, {{"1", "ab"}, {"2", "cd"}, {"3", "ef"}});
  d.p.store.curItem = 1;
  // Yes to the first cell, cancel at the second. The first change stays in the file, and the third
  // record is never asked about.
  d.yncAnswers = {6, 2};
  EXPECT_EQ(runConversion(d.p, opts("u"), false, false), ConvertEnd::Cancelled);
  EXPECT_EQ(d.file(), d.record({"1", "AB"}) + d.record({"2", "cd"}) + d.record({"3", "ef"}));
  // The cursor stays on the cell the run stopped at, where the user can go on by hand.
  EXPECT_EQ(d.p.store.curREC, 2);
  EXPECT_EQ(d.p.store.curItem, 1);
  EXPECT_TRUE(d.messages.empty());
}

// The cursor sits at record 2, outside the marked records 5 to 7, and must be back there
// afterwards. Only "ab5" to "ab7" become upper case.
TEST(ConversionQuestions, ContinuousOverARecordRangeTouchesOnlyThoseRecords) {
  Doc d = lettersDoc();
  RecordStore& s = d.p.store;
  s.rangeMode = 2;
  s.rangeFirstREC = 5;
  s.rangeLastREC = 7;
  s.rangeFirstItem = 0;
  s.rangeLastItem = 1;
  s.curREC = 2;
  s.curItem = 1;
  EXPECT_EQ(runConversion(d.p, opts("u"), false, true), ConvertEnd::Completed);
  std::string expected;
  for (int r = 1; r <= 8; ++r)
    expected += d.record({std::to_string(r), (r >= 5 && r <= 7 ? "AB" : "ab") + std::to_string(r)});
  EXPECT_EQ(d.file(), expected);
  EXPECT_TRUE(d.dialogs->yncAsked.empty());
  EXPECT_EQ(s.curREC, 2);
  EXPECT_EQ(d.messages.back().first, kDone);
}

TEST(ConversionQuestions, TheRecordBeingTypedIsConvertedWithItsLastEdit) {
  Doc d({2, 4}, {{"1", "ab"}, {"2", "cd"}});
  RecordStore& s = d.p.store;
  s.curREC = 2;
  s.curItem = 1;
  loadWIN(d.p, 2);
  // The edit is put into the row in memory and not into the file, which still holds "cd". The run
  // has to take the typed text first, or it would store "CD" and lose the edit.
  storeItemBytes(d.p, s.curRow(), 1, "xy");
  runConversion(d.p, opts("u"), false, true);
  EXPECT_EQ(d.file(), d.record({"1", "AB"}) + d.record({"2", "XY"}));
}

TEST(ConversionQuestions, AReadOnlyFileIsRefusedBeforeAnything) {
  Doc d({2, 4}, {{"1", "ab"}});
  QFile::setPermissions(d.data, QFileDevice::ReadOwner);
  // Opened again after the permission change, so the store meets the file as read-only from the
  // start.
  d.open();
  d.p.store.curItem = 1;
  EXPECT_EQ(runConversion(d.p, opts("u"), false, false), ConvertEnd::Refused);
  EXPECT_TRUE(d.dialogs->yncAsked.empty());
  EXPECT_EQ(d.file(), d.record({"1", "ab"}));
  EXPECT_FALSE(d.messages.empty());
  EXPECT_NE(d.messages.back().first, kDone);
}

TEST(ConversionQuestions, AFailedWriteStopsTheRunWithoutTheEndMessage) {
  Doc d({2, 4}, {{"1", "ab"}, {"2", "cd"}});
  d.p.store.curItem = 1;
  // The file can no longer be written once the first question is asked.
  d.dialogs->onAsk = [&] { d.p.store.file1.openRead(d.data.toStdString()); };
  // The second yes stays unused: the first write fails, and the run stops after one question with
  // both records as they were.
  d.yncAnswers = {6, 6};
  EXPECT_EQ(runConversion(d.p, opts("u"), false, false), ConvertEnd::WriteFailed);
  EXPECT_EQ(d.dialogs->yncAsked.size(), 1u);
  EXPECT_EQ(d.file(), d.record({"1", "ab"}) + d.record({"2", "cd"}));
  ASSERT_FALSE(d.messages.empty());
  // Each message is checked, not just the last, since the end message must not appear anywhere.
  for (const auto& m : d.messages) EXPECT_NE(m.first, kDone);
}

TEST(ConversionQuestions, NothingChosenAndNoRecordsAreTold) {
  Doc d({2, 4}, {});
  // The file has no records here either, so this also fixes the order of the checks: the missing
  // option is told first, the empty file second.
  EXPECT_EQ(runConversion(d.p, ConvertOptions{}, false, true), ConvertEnd::NothingChosen);
  EXPECT_EQ(d.messages.back().first, QStringLiteral("チｪックボックスをチェックしてください"));
  EXPECT_EQ(runConversion(d.p, opts("u"), false, true), ConvertEnd::NoRecords);
  EXPECT_EQ(d.messages.back().first, QStringLiteral("全く未記入です"));
}

TEST(ConversionWindow, RunByKeysRefusesAReadOnlyFileAndOtherwiseWritesWhatIsAccepted) {
  Doc d({2, 4}, {{"1", "ab"}, {"2", "cd"}});
  QFile::setPermissions(d.data, QFileDevice::ReadOwner);
  d.open();
  d.p.store.curItem = 1;
  showFrmEOCR(d.p);
  frmEOCR* w = existingWindow<frmEOCR>(d.p);
  // Check8 is the upper case option, as the "AB" written further down shows.
  w->Check8->setFocus();
  QTest::keyClick(w->Check8, Qt::Key_Space);
  ASSERT_TRUE(w->Check8->isChecked());
  w->Command1->setFocus();
  QTest::keyClick(w->Command1, Qt::Key_Return);
  EXPECT_TRUE(d.dialogs->yncAsked.empty());
  ASSERT_FALSE(d.messages.empty());
  EXPECT_EQ(d.messages.back().second, QStringLiteral("書き込み禁止の注意"));
  // A refused run gives the button back, and the second half of the test starts its run from the
  // same window.
  EXPECT_TRUE(w->Command1->isEnabled());

  QFile::setPermissions(d.data, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  d.open();
  // Set again because the file was opened anew; the conversion works on the cursor's item.
  d.p.store.curItem = 1;
  d.yncAnswers = {6, 7};
  QTest::keyClick(w->Command1, Qt::Key_Return);
  EXPECT_EQ(d.file(), d.record({"1", "AB"}) + d.record({"2", "cd"}));
  EXPECT_EQ(d.messages.back().first, kDone);
  EXPECT_TRUE(w->Command1->isEnabled());
  delete w;
}

TEST(ConversionWindow, ThePairsExcludeEachOtherAndEscClearsTheRange) {
  Doc d({2, 4}, {{"1", "ab"}});
  showFrmEOCR(d.p);
  frmEOCR* w = existingWindow<frmEOCR>(d.p);
  ASSERT_NE(w, nullptr);
  const std::pair<QCheckBox*, QCheckBox*> pairs[] = {{w->Check3, w->Check4}, {w->Check5, w->Check6}, {w->Check7, w->Check8}};
  // The second box of each pair is checked last, so it must be the one left on.
  for (auto [a, b] : pairs) {
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
  }
  d.p.store.rangeMode = 2;
  d.p.store.rangeFirstREC = 1;
  d.p.store.rangeLastREC = 1;
  // Esc unloads the window and drops the marked range as well, so a later command does not work on
  // a range the user has given up.
  QTest::keyClick(w->Check2, Qt::Key_Escape);
  EXPECT_FALSE(w->isLoaded());
  EXPECT_EQ(d.p.store.rangeMode, 0);
  showFrmEOCR(d.p);
  EXPECT_FALSE(w->Check4->isChecked());  // unloaded: every option starts unchecked
  delete w;
}

}  // namespace
