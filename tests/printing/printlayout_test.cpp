// The free print layout: units and rounding, the current element, the
// default layout, the layout file byte for byte and its refusals, and the
// designer window on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <map>

#include "app/WindowOf.h"
#include "PrintFixture.h"
#include "files/FilesPort.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "mainwindow/MenuCommands.h"
#include "printing/LayoutPrint.h"
#include "printing/PrintMenus.h"
#include "speech/MenuSpeech.h"
#include "printing/PrintLayout.h"
#include "printing/PrintLayoutFile.h"
#include "printing/frmI.h"
#include "printing/frmLAYOUT.h"

using namespace vok;
using namespace vok::test;

namespace {

// The text ends with a line break, so the split leaves one empty string after it. Just that one is
// dropped: a blank caption on the last line survives, which keeps the line counts in the tests
// below exact.
std::vector<QString> fileLines(const std::string& bytes) {
  QStringList l = sjisToText(bytes).split(QStringLiteral("\r\n"));
  if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return {l.begin(), l.end()};
}

// Each additional label gets its own number in its caption, so a reader that slips by one record
// shows up at once. The item captions stay empty, so an item record of this set ends in a blank
// line.
LayElemSet sampleSet() {
  LayElemSet s;
  for (size_t j = 0; j < s.add.size(); ++j) {
    s.add[j].size = 12;
    s.add[j].caption = QStringLiteral("ラベル%1").arg(j);
  }
  for (size_t i = 0; i < s.item.size(); ++i) {
    s.item[i].size = 10;
    s.item[i].left = 980;
  }
  return s;
}

}  // namespace

TEST(PrintLayoutUnits, ConvertAndRoundHalfToEven) {
  // A millimetre is 56.7 twips, so 567 twips make exactly 10 mm.
  EXPECT_DOUBLE_EQ(twipToMm(567), 10.0);
  EXPECT_EQ(mmToTwip(10), 567);
  // 0.01 mm is 0.567 twip and rounds up to 1 rather than vanishing to 0.
  EXPECT_EQ(mmToTwip(0.01), 1);
  EXPECT_FALSE(mmToTwip(1e9).has_value());  // outside 32 bits
  // A half goes to the even neighbour, so 1234.5 goes down while 1235.5 goes up. Rounding halves
  // upward would give 1235 for the first.
  EXPECT_EQ(roundEven(1234.5), 1234);
  EXPECT_EQ(roundEven(1235.5), 1236);
  // The second argument is the screen scale, which is divided out before the conversion: 1000 /
  // 0.6 / 56.7 = 29.394, shown with two decimals.
  EXPECT_EQ(mmText(1000, 0.6f), QStringLiteral("29.39"));
}

// Getting copies an element into the current one with a whole-number width, and storing writes
// that width back. The stored left must come through the same round trip with its fraction.
TEST(PrintLayoutElements, GetAndStoreRoundTheFrameButKeepThePosition) {
  PrintLayout L;
  struct Case {
    double width;
    int32_t whole;
  };
  for (Case c : {Case{1234.5, 1234}, Case{1235.5, 1236}}) {
    L.elems.item[3].width = c.width;
    // The fraction is there to be lost: if storing rounded the position as it does the width,
    // 100.4 would come back as 100.
    L.elems.item[3].left = 100.4;
    ASSERT_TRUE(getElemA(L, 3));
    EXPECT_EQ(L.cur.width, c.whole);
    ASSERT_TRUE(storeElemA(L, 3));
    EXPECT_EQ(L.elems.item[3].width, c.whole);
    EXPECT_DOUBLE_EQ(L.elems.item[3].left, 100.4);
  }
  // Marks both current elements, so that a refused index which still overwrote one of them would
  // be noticed.
  L.cur.caption = QStringLiteral("x");
  L.qcur.caption = QStringLiteral("y");
  // Items run from 0 to 255, so 256 is the first index past the end. The B pair has its own range,
  // where 200 is still accepted and 201 and -1 are not.
  EXPECT_FALSE(getElemA(L, 256));
  EXPECT_FALSE(storeElemA(L, 256));
  EXPECT_FALSE(getElemB(L, 201));
  EXPECT_FALSE(storeElemB(L, -1));
  EXPECT_EQ(L.cur.caption, QStringLiteral("x"));
  EXPECT_EQ(L.qcur.caption, QStringLiteral("y"));
  EXPECT_TRUE(getElemB(L, 200));
}

TEST(PrintLayoutElements, DefaultLayoutStacksItemsAndStartsANewColumnPastThePage) {
  PrintLayout L;
  L.layTextH = 255;
  L.layCharW = 120;
  // 40 widths go with a last index of 39: the count passed below is the number of the last item,
  // not how many there are.
  std::vector<int> widths(40, 10);
  std::vector<QString> lr(40, QStringLiteral("L"));
  // A lower-case r must count as right alignment, which the element holds as 1; L gives 0.
  lr[2] = QStringLiteral("r");
  setDefaultLayout(L, {39, widths.data(), lr.data(), 240, 300});
  // The step down is the 240 passed in plus a gap of 100. The width 720 equals 10 characters * 120
  // * the 0.6 scale, and the first top, 555, equals 255 + 300.
  const double step = 240 + 100, w = 720;
  for (int i = 0; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(L.elems.item[static_cast<size_t>(i)].left, 980);
    EXPECT_DOUBLE_EQ(L.elems.item[static_cast<size_t>(i)].top, 555 + i * step);
  }
  EXPECT_DOUBLE_EQ(L.elems.item[0].width, w);
  EXPECT_EQ(L.elems.item[2].align, 1);
  EXPECT_EQ(L.elems.item[1].align, 0);
  // 555 + 25 * 340 = 9055; the next top, 9395, passes 9135.
  EXPECT_DOUBLE_EQ(L.elems.item[25].top, 555 + 25 * step);
  EXPECT_DOUBLE_EQ(L.elems.item[26].top, 555);
  // The new column starts one label width and a gap of 100 to the right: 980 + 720 + 100 = 1800,
  // with the top back at 555.
  EXPECT_DOUBLE_EQ(L.elems.item[26].left, 980 + w + 100);
  EXPECT_EQ(L.elems.item[0].font, QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(L.elems.item[0].size, 12);
  // The default layout places the additional labels but leaves them hidden; the user has to bring
  // each one up.
  for (const LayElem& e : L.elems.add) EXPECT_FALSE(e.visible);
  EXPECT_DOUBLE_EQ(L.elems.add[0].left, 4000);
  EXPECT_DOUBLE_EQ(L.elems.add[0].width, 1000);
}

// Checks the text form of the values. A number has a leading blank in place of a plus sign, a
// trailing blank, no zero before the decimal point and at most 15 significant digits.
TEST(PrintLayoutFile, WritesOneValueALineAsThePlatformPrintsNumbers) {
  LayElemSet s = sampleSet();
  // More digits than the file keeps: 1000.2000397443771 is written as 1000.20003974438, so a
  // position can change slightly over a save and a load.
  s.add[0].left = 1000.2000397443771;
  s.add[0].top = 0.5;
  s.add[0].bold = true;
  s.add[0].width = -0.25;
  const auto lines = fileLines(formatPrintLayout(s, 2));
  // 51 additional labels of 13 lines, one line with the item count, then the item records. A count
  // of 2 means items 0 to 2, hence three records: 663 + 1 + 39 = 703 lines.
  ASSERT_EQ(lines.size(), 51u * 13 + 1 + 3u * 13);
  EXPECT_EQ(lines[0], QStringLiteral("True"));
  EXPECT_EQ(lines[1], QStringLiteral("False"));
  EXPECT_EQ(lines[4], QStringLiteral(" 12 "));
  EXPECT_EQ(lines[5], QStringLiteral(" 1000.20003974438 "));
  EXPECT_EQ(lines[6], QStringLiteral(" .5 "));
  EXPECT_EQ(lines[7], QStringLiteral("-.25 "));
  EXPECT_EQ(lines[12], QStringLiteral("ラベル0"));
  EXPECT_EQ(lines[51 * 13], QStringLiteral(" 2 "));
}

TEST(PrintLayoutFile, ReadsBackEveryValueButTheFontNames) {
  LayElemSet s = sampleSet();
  // The element has 14 values but its record only 13 lines, because the font name is not written.
  // Every flag is true here, so one that was skipped or left at false is caught.
  s.add[7] = {QStringLiteral("ＭＳ 明朝"), true, true, true, true, 14, 1000.25, 700, 1500, 210, 2, true, true,
              QStringLiteral("御中")};
  // Captions that a value reader would cut or strip.
  s.add[8].caption = QStringLiteral("東京都,港区");
  s.add[9].caption = QStringLiteral("\"引用\"の後");
  s.add[10].caption = QStringLiteral("   前の空白");
  s.item[2].caption = QStringLiteral("a,b");
  LayElemSet base;
  // The parser starts from this set, so what the file does not hold must come from here. The font
  // name is the witness.
  base.add[7].font = QStringLiteral("kept");
  auto back = parsePrintLayout(formatPrintLayout(s, 2), base);
  ASSERT_TRUE(back.has_value());
  const LayElem& e = back->add[7];
  EXPECT_EQ(e.font, QStringLiteral("kept"));
  EXPECT_TRUE(e.bold && e.italic && e.under && e.strike && e.visible && e.autoSize);
  EXPECT_EQ(e.size, 14);
  EXPECT_DOUBLE_EQ(e.left, 1000.25);
  EXPECT_EQ(e.align, 2);
  EXPECT_EQ(e.caption, QStringLiteral("御中"));
  for (size_t j : {8u, 9u, 10u}) EXPECT_EQ(back->add[j].caption, s.add[j].caption);
  EXPECT_EQ(back->item[2].caption, QStringLiteral("a,b"));
  // A line break never goes into a caption.
  s.add[0].caption = QStringLiteral("一行目\r\n二行目");
  // The carriage return and the line feed become one blank each, so the caption comes back with
  // two. Kept as a break, they would split the record and shift every later value by a line.
  back = parsePrintLayout(formatPrintLayout(s, 2), base);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->add[0].caption, QStringLiteral("一行目  二行目"));
}

// Each case spoils a single line of an otherwise good file, so a refusal can only come from that
// line. The parser must give back nothing at all rather than a partly filled layout.
TEST(PrintLayoutFile, RefusesWhatDoesNotHoldAWholeLayout) {
  const LayElemSet s = sampleSet();
  const auto good = fileLines(formatPrintLayout(s, 2));
  // Puts a line break after every line, the last one included, just as the writer does, so the
  // unchanged lines would be accepted.
  auto join = [](std::vector<QString> l) {
    QString t;
    for (const QString& x : l) t += x + QStringLiteral("\r\n");
    return textToSjis(t);
  };
  struct Case {
    const char* what;
    size_t line;
    const char* text;
  };
  const Case cases[] = {
      {"a Boolean that is text", 0, "yes"},
      {"a size beyond 16 bits", 4, " 40000 "},
      {"a left that is no number", 5, "abc"},
      {"an alignment beyond 16 bits", 9, "-40000"},
      {"an item count beyond the item labels", 51 * 13, " 300 "},
      {"an item count below -1", 51 * 13, "-2"},
      {"a fractional item count", 51 * 13, " 1.5 "},
  };
  for (const Case& c : cases) {
    auto l = good;
    l[c.line] = QString::fromUtf8(c.text);
    EXPECT_FALSE(parsePrintLayout(join(l), s).has_value()) << c.what;
  }
  // Ends after the additional labels, or inside an item record.
  EXPECT_FALSE(parsePrintLayout(join({good.begin(), good.begin() + 51 * 13}), s).has_value());
  // Drops just the final line, the caption of item 2. That line is blank, and its absence must
  // still count as a truncated record.
  EXPECT_FALSE(parsePrintLayout(join({good.begin(), good.end() - 1}), s).has_value());
  // A count of -1 holds no item records: the items keep their values.
  auto l = good;
  // Keeps the 663 label lines and the count line, so the last line is the one to set.
  l.resize(51 * 13 + 1);
  l.back() = QStringLiteral("-1 ");
  LayElemSet base = s;
  // A value that s does not have, so that finding it in the result proves it came from the base
  // set.
  base.item[0].left = 4321;
  auto back = parsePrintLayout(join(l), base);
  ASSERT_TRUE(back.has_value());
  EXPECT_DOUBLE_EQ(back->item[0].left, 4321);
  // A number on a Boolean line counts: 0 is False, any other True.
  l = good;
  l[0] = QStringLiteral(" 0 ");
  l[1] = QStringLiteral("-1");
  back = parsePrintLayout(join(l), s);
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->add[0].bold);
  EXPECT_TRUE(back->add[0].italic);
}

// The file name is the trimmed layout name followed by the data file's name in brackets, without
// folder or extension. For a.b.txt the name ends at the first dot and gives a. The bracketed part
// is what ties a layout to its data file.
TEST(PrintLayoutFile, NamesAndFolderFollowTheDataFile) {
  EXPECT_EQ(layoutFileName(QStringLiteral(" 請求書 "), QStringLiteral("/名簿/住所録.txt")), QStringLiteral("請求書(住所録).LAY"));
  EXPECT_EQ(layoutFileName(QStringLiteral("見積"), QStringLiteral("/d/a.b.txt")), QStringLiteral("見積(a).LAY"));
  EXPECT_TRUE(layoutBelongsTo(QStringLiteral("xyz(meibo).LAY"), QStringLiteral("/d/meibo.txt")));
  EXPECT_FALSE(layoutBelongsTo(QStringLiteral("xyz(meibo).LAY"), QStringLiteral("/d/other.txt")));
}

TEST(PrintLayoutFile, SaveMakesTheFolderAndAFailedLoadChangesNothing) {
  Doc d({4, 6}, {{"1", "a"}}, {}, QStringLiteral("meibo.txt"));
  PrintLayout L;
  L.elems = sampleSet();
  // The folder must not exist yet, or the save below would not show that it creates it.
  ASSERT_FALSE(QDir(layoutFolder(d.p)).exists());
  ASSERT_TRUE(saveLAY(d.p, L, QStringLiteral(" abc ")));
  const QString file = layoutFolder(d.p) + QStringLiteral("abc(meibo).LAY");
  ASSERT_TRUE(QFile::exists(file));
  // The document has two columns, so the last item is number 1 and the file holds two item
  // records.
  EXPECT_EQ(readBytes(file), formatPrintLayout(L.elems, 1));

  // A broken file: the message, and the layout in use as it was.
  std::string broken = readBytes(file);
  // Half a file ends long before the count line, so the parser refuses it.
  broken.resize(broken.size() / 2);
  writeBytes(layoutFolder(d.p) + QStringLiteral("bad(meibo).LAY"), broken);
  // Differs from the saved caption, so a load that touched the layout before it had parsed the
  // whole file would show here.
  L.elems.add[0].caption = QStringLiteral("in use");
  EXPECT_FALSE(loadLAY(d.p, L, QStringLiteral("bad(meibo).LAY")));
  EXPECT_FALSE(loadLAY(d.p, L, QStringLiteral("missing(meibo).LAY")));
  EXPECT_EQ(L.elems.add[0].caption, QStringLiteral("in use"));
  // One message for the broken file and one for the missing file.
  ASSERT_EQ(d.messages.size(), 2u);
  EXPECT_EQ(d.messages[0].first, QStringLiteral("何らかの理由で指定ファイルが開けません。読み込みを中止します｡"));
  EXPECT_FALSE(QFile::exists(QStringLiteral("back")));
  ASSERT_TRUE(loadLAY(d.p, L, QStringLiteral("abc(meibo).LAY")));
  EXPECT_EQ(L.elems.add[0].caption, QStringLiteral("ラベル0"));
}

namespace {

// A document with five columns, items 0 to 4, of which the first is right-aligned. The designer
// window is created on first use and belongs to the program's windows, not to this struct.
struct Designer : Doc {
  frmLAYOUT* w = nullptr;
  Designer()
      : Doc({4, 6, 8, 10, 6}, {{"1", sj("山田"), sj("東京"), sj("港区"), "x"}, {"2", sj("鈴木"), sj("大阪"), sj("北区"), "y"}}, {"R", "L", "L", "L", "L"},
                 QStringLiteral("meibo.txt")) {
    p.store.layout.itemName[3] = QStringLiteral("住所");
  }
  // The window works on the program in the Doc base. This body runs before the base is destroyed,
  // so the window goes first.
  ~Designer() { delete existingWindow<frmLAYOUT>(p); }
  void open() {
    w = frmLAYOUT::instance(p);
    w->open();
    // Returns from open() alone when it fails; the calling test runs on. Keys and speech need the
    // active window, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  PrintLayout& L() { return printingState(p).layout; }
};

}  // namespace

TEST(PrintLayoutDesigner, OpensOnTheDefaultLayoutWithItsMenusAndGuides) {
  Designer t;
  t.open();
  EXPECT_EQ(t.w->windowTitle(), QStringLiteral("レイアウト印刷デザイン"));
  EXPECT_EQ(t.L().layTextH, 255);
  ASSERT_EQ(t.w->ILB.size(), 5u);
  EXPECT_EQ(t.w->ILB[1]->text(), QStringLiteral("山田"));
  EXPECT_EQ(t.L().elems.item[0].align, 1);
  // The alignments come from the document's R and L marks.
  EXPECT_EQ(t.L().elems.item[1].align, 0);
  for (QLabel* l : t.w->Alb) EXPECT_FALSE(l->isVisible());
  EXPECT_EQ(t.w->mnuI[3]->text(), QStringLiteral("項目3:住所"));
  EXPECT_TRUE(t.w->mnuI[4]->isVisible());
  // Menu entries past the last item exist but are hidden and carry a filler text, so entry 5 is
  // the first hidden one for five columns.
  EXPECT_FALSE(t.w->mnuI[5]->isVisible());
  EXPECT_EQ(t.w->mnuI[5]->text(), QStringLiteral("項目5:番外項目"));
  EXPECT_EQ(t.w->mnuLBL[0]->text(), QStringLiteral("ラベル0"));
  // The guides are paper outlines at the 0.6 scale: 11907 twips, which is 210 mm, * 0.6 = 7144.2,
  // and 16840 * 0.6 = 10104. Shapes 1 and 3 share the length 10319 * 0.6 = 6191.4, once as a width
  // and once as a height.
  EXPECT_NEAR(t.w->Shape[0]->property("twipW").toDouble(), 7144.2, 0.01);
  EXPECT_NEAR(t.w->Shape[0]->property("twipH").toDouble(), 10104, 0.01);
  EXPECT_NEAR(t.w->Shape[1]->property("twipW").toDouble(), 6191.4, 0.01);
  EXPECT_NEAR(t.w->Shape[3]->property("twipH").toDouble(), 6191.4, 0.01);
  EXPECT_EQ(t.w->frameGeometry().width(), twipsToPx(11104));

  // Leaves a picture for a person to look at; nothing is checked on it.
  const QImage img = t.w->grab().toImage();
  QDir().mkpath(QStringLiteral(VOK_ARTIFACT_DIR));
  img.save(QStringLiteral(VOK_ARTIFACT_DIR "/layout-designer.png"));
}

TEST(PrintLayoutDesigner, SavesUnderAnAskedNameThenAgainWithoutAsking) {
  Designer t;
  t.open();
  t.tinAnswers = {QStringLiteral(" abc ")};
  t.w->saveAs();
  const QString file = layoutFolder(t.p) + QStringLiteral("abc(meibo).LAY");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(t.w->Label8->text(), QStringLiteral("abc(meibo).LAY"));
  EXPECT_EQ(t.L().layFileName, QStringLiteral("abc(meibo).LAY"));
  // Removed so that its return proves that save() wrote it, under the remembered name and without
  // a second question.
  QFile::remove(file);
  t.w->save();
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(t.tinAsked.size(), 1u);
  // A blank name beeps and writes nothing.
  const int beeps = t.beeps;
  t.tinAnswers = {QStringLiteral("  ")};
  t.w->saveAs();
  // The refused name must also leave the current file name alone, so a later save still goes to
  // the earlier file.
  EXPECT_EQ(t.beeps, beeps + 1);
  EXPECT_EQ(t.L().layFileName, QStringLiteral("abc(meibo).LAY"));

  // "新規" reopens on the saved layout, not the default one.
  t.L().elems.add[4].visible = true;
  t.L().elems.add[4].caption = QStringLiteral("変更");
  t.w->save();
  // Wipes the label in memory only. If its caption and visibility return, they can only have been
  // read from the file.
  t.L().elems.add[4] = LayElem{};
  t.w->newLayout();
  EXPECT_TRUE(t.L().elems.add[4].visible);
  EXPECT_EQ(t.w->Alb[4]->text(), QStringLiteral("変更"));
  EXPECT_EQ(t.w->mnuLBL[4]->text(), QStringLiteral("ラベル4変更"));
}

TEST(PrintLayoutDesigner, OpensALayoutFromTheChooserAndKeepsItsOwnOnAFailure) {
  Designer t;
  auto* rec = installRecordingWindows(t.p);
  (void)rec;
  t.open();
  // A copy of the designer's layout, so the file can be prepared without changing what the window
  // shows.
  PrintLayout other = t.L();
  other.elems.add[2].caption = QStringLiteral("御中");
  other.elems.add[2].visible = true;
  ASSERT_TRUE(saveLAY(t.p, other, QStringLiteral("xyz")));
  // One line of 703: the loader finds the file but has to refuse it.
  writeBytes(layoutFolder(t.p) + QStringLiteral("bad(meibo).LAY"), "True\r\n");
  // Stands in for the file chooser. It answers at once by putting the name into dlgResult, where
  // the designer looks for the choice after the call.
  struct Files : FilesPort {
    Program* p;
    QString answer;
    void showChooser(const ChooserRequest&) override { p->dlgResult = answer; }
    void showOutputFile(const OutputFileRequest&) override {}
    void showWordEditor(const WordEditorRequest&) override {}
    QString showModelDialog(const ModelDialogRequest&) override { return {}; }
    void navigate(const WebRequest&) override {}
  };
  auto* files = install(t.p.files, std::make_unique<Files>());
  files->p = &t.p;
  files->answer = QStringLiteral("bad(meibo).LAY");
  t.w->mOPEN_Click();
  // The name must be taken over only after a successful load. Otherwise the next save would go to
  // the broken file.
  EXPECT_EQ(t.L().layFileName, QString());
  EXPECT_EQ(t.w->Alb[2]->text(), QString());
  files->answer = QStringLiteral("xyz(meibo).LAY");
  t.w->mOPEN_Click();
  EXPECT_EQ(t.L().layFileName, QStringLiteral("xyz(meibo).LAY"));
  EXPECT_EQ(t.w->Label8->text(), QStringLiteral("xyz(meibo).LAY"));
  EXPECT_EQ(t.w->Alb[2]->text(), QStringLiteral("御中"));
  EXPECT_TRUE(t.w->Alb[2]->isVisibleTo(t.w));
  // Closed without a choice: nothing happens, whatever dlgResult held.
  files->answer.clear();
  t.p.dlgResult = QStringLiteral("stale(meibo).LAY");
  t.w->mOPEN_Click();
  EXPECT_EQ(t.L().layFileName, QStringLiteral("xyz(meibo).LAY"));
}

TEST(PrintLayoutDesigner, ALayoutOfAnotherDataFileIsNotWrittenOver) {
  Designer t;
  // Set before the window opens, as if left over from work on another data file. Opening has to
  // compare it with meibo.txt and drop it, since a plain save writes to the remembered name
  // without asking.
  t.L().layFileName = QStringLiteral("abc(other).LAY");
  t.open();
  EXPECT_EQ(t.L().layFileName, QString());
  EXPECT_EQ(t.w->Label8->text(), QString());
}

TEST(PrintLayoutDesigner, AdditionalLabelEntryShowsTheLabelAndOpensItsDialog) {
  Designer t;
  t.open();
  t.w->mnuLBL_Click(5);
  EXPECT_TRUE(t.w->Alb[5]->isVisible());
  EXPECT_TRUE(t.L().elems.add[5].visible);
  EXPECT_EQ(t.L().layLabelNo, 5);
  // Kind 1 means an additional label and kind 0 an item. Together with the number it tells which
  // element is being edited.
  EXPECT_EQ(t.L().layLabelKind, 1);
  frmI* d = t.w->dialogFor(1, 5);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("ラベル 5"));
  d->cancel();
  EXPECT_FALSE(d->isVisible());

  t.p.talkLevel = 1;
  t.p.talkOut = 0;
  t.p.talkInterval = 0;
  t.p.talkMark[3] = QStringLiteral("@");
  // Each reading of the clock is a second later, so no message is held back as following too soon
  // after another.
  double now = 1000;
  fakeOutside(t.p).clock = [&now] { return now += 1; };
  t.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, test::kWaitMs));
  QTest::keyClick(t.w->Command1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(clipText().value_or(QString()).startsWith(QStringLiteral("@レイアウト印刷デザイン。対象項目の印字位置")));
  // The clock holds a reference to the local variable, which is gone before the fixture is taken
  // down, so it has to be removed here.
  fakeOutside(t.p).clock = nullptr;

  QTest::keyClick(t.w->Command1, Qt::Key_Escape);
  EXPECT_FALSE(t.w->isVisible());
  // Hiding is not enough: Escape must also unload the designer.
  EXPECT_FALSE(t.w->loaded());
}

TEST(PrintLayoutDesigner, RefusesAFileWithMoreItemsThanItHolds) {
  Designer t;
  // The count is the number of the last item, so 256 would need an element past index 255. The
  // window object is still created, but it must refuse to load and say so once.
  t.p.store.layout.itemCount = 256;
  frmLAYOUT::instance(t.p)->open();
  EXPECT_FALSE(existingWindow<frmLAYOUT>(t.p)->loaded());
  ASSERT_EQ(t.messages.size(), 1u);
  // Back to the value that fits the five columns before the fixture is taken down.
  t.p.store.layout.itemCount = 4;
}

TEST(PrintLayoutDesigner, MenusSpeakUntilALabelEntryRemovesTheSpeechAndAgainAfterActivation) {
  Designer t;
  t.open();
  t.p.talkLevel = 1;
  t.p.talkOut = 0;
  t.p.talkInterval = 0;
  double now = 1000;
  fakeOutside(t.p).clock = [&now] { return now += 1; };
  // Emits the hover signal by hand and returns what was spoken. The clipboard is emptied first, so
  // silence gives an empty string and not the previous text.
  auto hover = [&t](QAction* a) {
    clipClear();
    emit t.w->menuBar->hovered(a);
    return clipText().value_or(QString());
  };
  EXPECT_EQ(hover(t.w->mnuFile->menuAction()), QStringLiteral("ファイル(f)トップメニュー"));
  EXPECT_EQ(hover(t.w->mnuItems->menuAction()), QStringLiteral("対象項目ラベル(O)トップメニュー"));
  // Opening an item's entry removes the menu speech, so the next hover stays silent until the
  // window is activated again.
  t.w->mnuI_Click(2);
  EXPECT_EQ(hover(t.w->mnuLabels->menuAction()), QString());
  // The window becomes active again.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  t.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w, test::kWaitMs));
  EXPECT_EQ(hover(t.w->mnuLabels->menuAction()), QStringLiteral("追加ラベル(a)トップメニュー"));
  fakeOutside(t.p).clock = nullptr;
}

// The frame is turned back from screen to page units: left 600 / 0.6 = 1000, width 1200 / 0.6 =
// 2000 and top (555 - 255) / 0.6 = 500. For a text 900 wide, right alignment gives 1000 + 2000 -
// 900 = 2100 and centring 1000 + 1100 / 2 = 1550.
TEST(LayoutPrint, PlacesTheTextInItsFrameByAlignment) {
  LayElem e;
  e.left = 600;
  e.top = 255 + 300;
  e.width = 1200;
  struct Case {
    int16_t align;
    double x;
  };
  // The 7 stands for an alignment outside 0 to 2; it is treated as centred.
  for (Case c : {Case{0, 1000}, Case{1, 2100}, Case{2, 1550}, Case{7, 1550}}) {
    e.align = c.align;
    const QPointF at = alignedPos(e, 0.6f, 255, 900);
    EXPECT_NEAR(at.x(), c.x, 0.01) << c.align;
    EXPECT_NEAR(at.y(), 500, 0.01);
  }
  // Wider than its frame: starts left of it by the whole excess.
  e.align = 1;
  EXPECT_NEAR(alignedPos(e, 0.6f, 255, 3500).x(), 3000 - 3500, 0.01);
}

namespace {

// Seven records of three columns, with printing recorded instead of sent to a printer.
struct PrintingDesigner : PrintDoc {
  frmLAYOUT* w = nullptr;
  PrintingDesigner() : PrintDoc({4, 6, 6}, {{"1", "a1", "b1"}, {"2", "a2", "b2"}, {"3", "a3", "b3"}, {"4", "a4", "b4"},
                                            {"5", "a5", "b5"}, {"6", "a6", "b6"}, {"7", "a7", "b7"}}) {}
  ~PrintingDesigner() { delete existingWindow<frmLAYOUT>(p); }
  void open() {
    w = frmLAYOUT::instance(p);
    w->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  PrintLayout& L() { return printingState(p).layout; }
};

}  // namespace

TEST(LayoutPrint, OnePageOfTheVisibleLabelsItemsFirst) {
  PrintingDesigner t;
  t.open();
  // Item 2 is hidden, so b1 must be missing from the page. The additional label comes after the
  // items in the printed order.
  t.L().elems.item[2].visible = false;
  t.L().elems.item[1].under = true;
  t.L().elems.add[3].visible = true;
  t.L().elems.add[3].caption = QStringLiteral("御中");
  t.w->labelDISP(0);
  t.w->Command1_Click();
  ASSERT_EQ(t.rec->printed().size(), 1u);
  const auto& doc = t.printed();
  EXPECT_EQ(doc.pages, 1);
  EXPECT_EQ(doc.texts(), (QStringList{QStringLiteral("1"), QStringLiteral("a1"), QStringLiteral("御中")}));
  const auto& item0 = doc.items[0];
  EXPECT_NEAR(item0.pos.x(), t.L().elems.item[0].left / 0.6f, 0.5);
  // The text height is part of the stored top on screen and is taken off before scaling back to
  // the page.
  EXPECT_NEAR(item0.pos.y(), (t.L().elems.item[0].top - t.L().layTextH) / 0.6f, 0.5);
}

TEST(LayoutPrint, ARecordRangePrintsAPageARecordEitherWay) {
  PrintingDesigner t;
  t.open();
  t.p.store.rangeMode = 2;
  // The range is given backwards on purpose: the pages must still run from record 5 up to 7.
  t.p.store.rangeFirstREC = 7;
  t.p.store.rangeLastREC = 5;
  t.w->Command1_Click();
  ASSERT_EQ(t.rec->printed().size(), 1u);
  const auto& doc = t.printed();
  EXPECT_EQ(doc.pages, 3);
  EXPECT_EQ(doc.texts(0).first(), QStringLiteral("5"));
  EXPECT_EQ(doc.texts(2).first(), QStringLiteral("7"));

  // Reaching past the last record prints existing records only.
  t.p.store.rangeFirstREC = 6;
  // Record 8 does not exist, so 6 to 8 gives two pages and not a blank third one.
  t.p.store.rangeLastREC = 8;
  t.w->Command1_Click();
  ASSERT_EQ(t.rec->printed().size(), 2u);
  EXPECT_EQ(t.printed(1).pages, 2);

  // A block prints one page, as without a range.
  t.p.store.rangeMode = 1;
  t.w->Command1_Click();
  ASSERT_EQ(t.rec->printed().size(), 3u);
  EXPECT_EQ(t.printed(2).pages, 1);
}

TEST(LayoutPrint, TheCancelKillsTheJobAndKeepsTheDesignerOpen) {
  PrintingDesigner t;
  t.open();
  t.p.store.rangeMode = 2;
  t.p.store.rangeFirstREC = 1;
  t.p.store.rangeLastREC = 7;
  t.events = 0;
  // The fixture's own counter hides the member of the same name in Doc, which has to be named in
  // full. The hook cancels on its tenth call, when the job is already under way.
  t.Doc::events->step = [&t] {
    if (++t.events == 10) t.w->cancel();
  };
  t.w->Command1_Click();
  EXPECT_TRUE(t.rec->printed().empty());
  ASSERT_FALSE(t.rec->docs.empty());
  EXPECT_TRUE(t.rec->docs[0].killed);
  EXPECT_TRUE(t.messageTexts().contains(QStringLiteral("プリンタジョブを取り消しました")));
  EXPECT_TRUE(t.w->loaded());
  EXPECT_FALSE(t.w->printing());
  // The same call has two meanings: during a job it stops the printing, and otherwise it closes
  // the designer.
  t.w->cancel();
  EXPECT_FALSE(t.w->loaded());
}

TEST(LayoutPrint, NoPrinterIsSaidBeforeAnythingIsSent) {
  PrintingDesigner t;
  t.open();
  t.rec->unavailableText = QStringLiteral("none");
  t.w->Command1_Click();
  // No document may even be started, so a missing printer leaves no half-made job behind.
  EXPECT_TRUE(t.rec->docs.empty());
  EXPECT_TRUE(t.messageTexts().contains(QStringLiteral("printerが検知されません")));
}

TEST(LayoutPrint, ArrowsAndResetChooseTheRecordShown) {
  PrintingDesigner t;
  t.open();
  const int beeps = t.beeps;
  // Stepping back from the first record beeps and stays there. Six steps forward then reach record
  // 7, where one more beeps as well.
  t.w->Command3_Click();  // from record 1
  EXPECT_EQ(t.beeps, beeps + 1);
  EXPECT_EQ(t.w->Label9->text(), QStringLiteral("1"));
  for (int k = 0; k < 6; ++k) t.w->Command4_Click();
  EXPECT_EQ(t.w->Label9->text(), QStringLiteral("7"));
  EXPECT_EQ(t.w->ILB[1]->text(), QStringLiteral("a7"));
  t.w->Command4_Click();
  EXPECT_EQ(t.beeps, beeps + 2);
  EXPECT_EQ(t.w->Label9->text(), QStringLiteral("7"));
  // Home shows record 1 again but empties the number, unlike stepping, which writes it.
  QTest::keyClick(t.w->Command1, Qt::Key_Home);
  EXPECT_EQ(t.w->Label9->text(), QString());
  EXPECT_EQ(t.w->ILB[1]->text(), QStringLiteral("a1"));
  // With Shift held the key must not step. The plain key then goes to record 2, which shows that
  // the position after Home counts as record 1.
  QTest::keyClick(t.w->Command1, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(t.w->Label9->text(), QString());
  QTest::keyClick(t.w->Command1, Qt::Key_PageDown);
  EXPECT_EQ(t.w->Label9->text(), QStringLiteral("2"));
}

namespace {

struct Dialog : Designer {
  frmI* d = nullptr;
  // Kind 0 is an item. The designer is opened first because it owns the dialogs and the layout
  // they edit.
  void openItem(int n) {
    open();
    w->openDialog(0, n);
    d = w->dialogFor(0, n);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d, test::kWaitMs));
  }
  // Position and size in millimetres, in the order left, top, width, height.
  void boxes(const char* x, const char* y, const char* wd, const char* h) {
    d->Text1->setText(QString::fromUtf8(x));
    d->Text2->setText(QString::fromUtf8(y));
    d->Text3->setText(QString::fromUtf8(wd));
    d->Text4->setText(QString::fromUtf8(h));
  }
  // Speech on, by the clipboard, at the interval.
  void speakByClipboard(double interval) {
    p.talkLevel = 1;
    p.talkOut = 0;
    p.talkInterval = interval;
  }
};

}  // namespace

TEST(LabelDialog, ChecksTheFrameAgainstThePage) {
  Dialog t;
  t.openItem(1);
  t.speakByClipboard(0);
  double now = 1000;
  fakeOutside(t.p).clock = [&now] { return now += 1; };
  struct Case {
    const char *x, *y, *w, *h;
    const char* message;  // "" passes
    // The box that must receive the focus after the refusal, as a member pointer so the table does
    // not depend on a dialog.
    QLineEdit* frmI::*box;
  };
  // The right edge may reach 297 mm: 290 + 7 passes and 297 + 0.9 does not. A width or height of
  // 0.8 is too small even where it fits. With two bad values the position is reported before the
  // size, as the rows with 300 and 0 and with 0 and 0 show.
  const Case cases[] = {
      {"0", "10", "10", "5", "x位置設定値が範囲を超えています", &frmI::Text1},
      {"0.02", "10", "10", "5", "", nullptr},
      {"297", "10", "0.9", "5", "枠幅設定値が範囲を超えています", &frmI::Text3},
      {"290", "10", "7", "5", "", nullptr},
      {"10", "10", "0.8", "5", "枠幅設定値が範囲を超えています", &frmI::Text3},
      {"10", "300", "10", "0", "y位置設定値が範囲を超えています", &frmI::Text2},
      {"0", "10", "0", "5", "x位置設定値が範囲を超えています", &frmI::Text1},
      {"10", "10", "10", "0.8", "枠高設定値が範囲を超えています", &frmI::Text4},
  };
  for (const Case& c : cases) {
    t.boxes(c.x, c.y, c.w, c.h);
    // Cleared after the boxes are filled, so only what the check itself says is compared.
    clipClear();
    const int beeps = t.beeps;
    // The check returns 0 when the frame is accepted and 99 when it is refused.
    const int r = t.d->chkAPP();
    if (*c.message == 0) {
      EXPECT_EQ(r, 0) << c.x << " " << c.w;
      EXPECT_EQ(t.beeps, beeps);
    } else {
      EXPECT_EQ(r, 99) << c.x << " " << c.w;
      EXPECT_EQ(t.beeps, beeps + 1);
      EXPECT_TRUE(clipText().value_or(QString()).contains(QString::fromUtf8(c.message))) << c.message;
      EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(t.d->*c.box)) << c.message;
    }
  }
  // With speech off the beep and the focus remain.
  t.p.talkLevel = 0;
  t.boxes("0", "10", "10", "5");
  const int beeps = t.beeps;
  EXPECT_EQ(t.d->chkAPP(), 99);
  EXPECT_EQ(t.beeps, beeps + 1);
  fakeOutside(t.p).clock = nullptr;
}

TEST(LabelDialog, AppliesEveryValueAndCancelGoesBackToTheOpening) {
  Dialog t;
  t.openItem(2);
  // A copy, because the live element changes below and the cancel is compared with the values from
  // the opening.
  const LayElem before = t.L().elems.item[2];
  t.boxes("10", "10", "20", "5");
  t.d->Combo3->setCurrentText(QStringLiteral("斜体太字"));
  t.d->Combo6->setCurrentText(QStringLiteral("中央揃え"));
  t.d->Combo2->setCurrentText(QStringLiteral("12"));
  // The label shows the new size before Apply, at the screen scale: 12 * 0.6 = 7.2 points.
  EXPECT_NEAR(t.w->ILB[2]->font().pointSizeF(), 7.2, 0.01);
  t.d->Combo10->setCurrentText(QStringLiteral("非表示"));
  EXPECT_TRUE(t.w->ILB[2]->isVisible());  // only on Apply
  ASSERT_TRUE(t.d->apply());
  const LayElem& e = t.L().elems.item[2];
  // 10 mm is 567 twips, and 567 * 0.6 = 340.2. The top gets the text height on top of that.
  EXPECT_NEAR(e.left, 340.2, 0.01);
  EXPECT_NEAR(e.top, 340.2 + t.L().layTextH, 0.01);
  EXPECT_TRUE(e.bold && e.italic);
  EXPECT_EQ(e.align, 2);
  EXPECT_FALSE(e.visible);
  EXPECT_FALSE(t.w->ILB[2]->isVisible());
  EXPECT_TRUE(t.d->isVisible());

  // Another label's dialog meanwhile does not change what can puts back.
  t.d->cancel();
  // Cancel undoes even what Apply had already stored, because it goes back to the state at opening
  // and not to the last Apply.
  EXPECT_DOUBLE_EQ(t.L().elems.item[2].left, before.left);
  EXPECT_TRUE(t.L().elems.item[2].visible);
  EXPECT_FALSE(t.d->isVisible());
}

TEST(LabelDialog, StepsThroughTheLabelsAndStopsAtARefusal) {
  Dialog t;
  t.openItem(4);  // the last item
  int beeps = t.beeps;
  // There is no item after 4: the dialog beeps and closes, and the current label stays the same.
  // Going back from item 0 below does likewise.
  t.d->next();
  EXPECT_EQ(t.beeps, beeps + 1);
  EXPECT_FALSE(t.d->isVisible());
  EXPECT_EQ(t.L().layLabelNo, 4);

  t.w->openDialog(0, 0);
  frmI* d0 = t.w->dialogFor(0, 0);
  beeps = t.beeps;
  d0->prior();
  EXPECT_EQ(t.beeps, beeps + 1);
  EXPECT_EQ(t.L().layLabelNo, 0);

  // A refused value: heard once, the dialog stays with its edits.
  t.w->openDialog(0, 1);
  frmI* d1 = t.w->dialogFor(0, 1);
  // A left of 0 is refused, so next() must neither close this dialog nor open the following one.
  d1->Text1->setText(QStringLiteral("0"));
  beeps = t.beeps;
  d1->next();
  EXPECT_EQ(t.beeps, beeps + 1);
  EXPECT_TRUE(d1->isVisible());
  EXPECT_EQ(d1->Text1->text(), QStringLiteral("0"));
  EXPECT_FALSE(t.w->dialogFor(0, 2)->isVisible());
  d1->Text1->setText(QStringLiteral("10"));
  d1->next();
  EXPECT_FALSE(d1->isVisible());
  EXPECT_TRUE(t.w->dialogFor(0, 2)->isVisible());
  EXPECT_EQ(t.L().layLabelNo, 2);

  // Next onto a hidden additional label shows it.
  t.w->openDialog(1, 0);
  t.w->dialogFor(1, 0)->next();
  EXPECT_TRUE(t.L().elems.add[1].visible);
  EXPECT_TRUE(t.w->Alb[1]->isVisible());
}

TEST(LabelDialog, AlignXMovesTheFollowingLabelsOnly) {
  Dialog t;
  t.openItem(3);
  // Kept as a value to show that a label before the current one does not move.
  const double left0 = t.L().elems.item[0].left;
  t.d->Text1->setText(QStringLiteral("50"));
  t.d->alignX();
  const double left3 = t.L().elems.item[3].left;
  // 50 mm is 2835 twips, and 2835 * 0.6 = 1701 on screen. Item 4 takes the same left.
  EXPECT_NEAR(left3, 0.6 * 2835, 0.01);
  EXPECT_DOUBLE_EQ(t.L().elems.item[4].left, left3);
  EXPECT_DOUBLE_EQ(t.L().elems.item[0].left, left0);
  EXPECT_FALSE(t.d->isVisible());
}

TEST(LabelDialog, TheCaptionHoldsOneLineAndShowsAtOnce) {
  Dialog t;
  t.openItem(1);
  // Each of the two line break characters becomes a blank, the same replacement the layout file
  // makes. The label follows at once, before Apply.
  t.d->RichTextBox1->setText(QStringLiteral("氏名\r\n様"));
  EXPECT_EQ(t.w->ILB[1]->text(), QStringLiteral("氏名  様"));
  ASSERT_TRUE(t.d->apply());
  EXPECT_EQ(t.L().elems.item[1].caption, QStringLiteral("氏名  様"));
}

// The caption box by real keys: F12 tells the caret's place, Up and Down
// the whole text, Shift with an arrow the selection, each once.
TEST(LabelDialog, TheCaptionBoxSpeaksTheCaretTheTextAndTheSelection) {
  Dialog t;
  t.openItem(1);
  // Keys come well apart; a key's own release and the Shift key's follow
  // within the interval.
  t.speakByClipboard(5);
  double now = 1000;
  fakeOutside(t.p).clock = [&now] { return now; };
  QLineEdit* box = t.d->RichTextBox1;
  box->setFocus();
  box->setText(QStringLiteral("氏名様"));
  // The caret stands before the third character. The F12 case and the Shift+Left case, which
  // selects the character just before the caret, both depend on it, so the order of the cases
  // matters.
  box->setCursorPosition(2);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString said;
  };
  const Case cases[] = {
      {Qt::Key_F12, Qt::NoModifier, QStringLiteral("3もじめ氏名キャレット様")},
      {Qt::Key_Down, Qt::NoModifier, QStringLiteral("氏名様") + t.p.clipSuffix},
      {Qt::Key_Up, Qt::NoModifier, QStringLiteral("氏名様") + t.p.clipSuffix},
      {Qt::Key_Left, Qt::ShiftModifier, t.p.talkMark[2] + QStringLiteral("名") + t.p.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.")},
  };
  for (const Case& c : cases) {
    clipClear();
    // 10 seconds pass between keys, more than the interval of 5, while the clock stands still
    // during a key. A second message from the same key would therefore be held back.
    now += 10;
    QTest::keyClick(box, c.key, c.mods);
    EXPECT_EQ(clipText().value_or(QString()), c.said) << c.key;
  }
  // An empty box has no text to read, so a fixed phrase is spoken in its place.
  box->clear();
  clipClear();
  now += 10;
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(clipText().value_or(QString()), QStringLiteral("空行") + t.p.clipSuffix);
  fakeOutside(t.p).clock = nullptr;
}

// The main window's entry first takes menu speech from the window that
// carries it, then opens the designer.
TEST(PrintLayoutDesigner, TheMainEntryRemovesMenuSpeechAndOpensTheDesigner) {
  Designer t;
  QWidget other;
  auto* bar = new QMenuBar(&other);
  bar->addMenu(QStringLiteral("ファイル"))->addAction(QStringLiteral("新規"));
  auto* speech = new MenuSpeech(t.p, &other);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  ASSERT_TRUE(speech->installed());
  // Collects the commands by name so that the test can run one directly. It offers no menu
  // actions, so the wiring has to cope with a null one.
  struct Menus : MenuCommands {
    std::map<QString, std::function<void()>> commands;
    void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
    QAction* menuAction(const QString&) const override { return nullptr; }
  } menus;
  wirePrintMenus(menus, t.p);
  // at() throws when the entry was never wired, which fails the test instead of calling an empty
  // function.
  menus.commands.at(QStringLiteral("mnuLAY"))();
  EXPECT_FALSE(speech->installed());
  ASSERT_NE(existingWindow<frmLAYOUT>(t.p), nullptr);
  EXPECT_TRUE(existingWindow<frmLAYOUT>(t.p)->loaded());
}

namespace {

// Sends a mouse event straight to the widget, at a place in twips counted from its own corner. A
// move carries no button of its own; the buttons held down come in the last argument, and that is
// how a drag differs from a hover.
void mouse(QWidget* w, QEvent::Type type, int xTwips, int yTwips, Qt::MouseButtons buttons) {
  const QPointF at(twipsToPx(xTwips), twipsToPx(yTwips));
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(LabelDragging, TheEdgeSetsTheWidthElsewhereTheLabelMoves) {
  Designer t;
  t.open();
  LayElem e = t.L().elems.item[1];
  e.left = 600;
  e.top = 900;
  e.width = 600;
  e.height = 150;
  // Clears what opening left in the current element, so the drag cannot work on values from there.
  t.L().cur = {};
  t.L().elems.item[1] = e;
  t.w->showOn(0, 1, e);
  QLabel* l = t.w->ILB[1];
  // Near the right edge: the size arrow, and a drag sets the width.
  mouse(l, QEvent::MouseMove, 585, 30, Qt::NoButton);
  EXPECT_EQ(l->cursor().shape(), Qt::SizeHorCursor);
  mouse(l, QEvent::MouseButtonPress, 585, 30, Qt::LeftButton);
  mouse(l, QEvent::MouseMove, 900, 30, Qt::LeftButton);
  // The width becomes the pointer's distance from the label's left edge, 900. The box shows 900 /
  // 0.6 / 56.7 = 26.46 mm, while the left stays at 600, shown as 17.64 mm.
  EXPECT_DOUBLE_EQ(t.L().elems.item[1].width, 900);
  EXPECT_EQ(t.w->Label1->text(), QStringLiteral("26.46"));
  EXPECT_EQ(t.w->lblX->text(), QStringLiteral("17.64"));
  // The dialog, made hidden, follows in its boxes.
  EXPECT_FALSE(t.w->dialogFor(0, 1)->isVisible());
  EXPECT_EQ(t.w->dialogFor(0, 1)->Text3->text(), QStringLiteral("26.46"));

  // Inside the bottom 40: the default arrow, and a drag moves.
  mouse(l, QEvent::MouseMove, 885, 120, Qt::NoButton);
  EXPECT_EQ(l->cursor().shape(), Qt::ArrowCursor);
  mouse(l, QEvent::MouseButtonPress, 105, 45, Qt::LeftButton);
  // The label moves by the pointer's way since the press: 150 - 105 = 45 to the right and 75 - 45
  // = 30 down, giving 645 and 930.
  mouse(l, QEvent::MouseMove, 150, 75, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(t.L().elems.item[1].left, 645);
  EXPECT_DOUBLE_EQ(t.L().elems.item[1].top, 930);
  EXPECT_DOUBLE_EQ(t.L().elems.item[1].width, 900);

  // Another button only shows where the label stands.
  mouse(l, QEvent::MouseMove, 300, 45, Qt::RightButton);
  EXPECT_DOUBLE_EQ(t.L().elems.item[1].left, 645);
}

TEST(LayoutPrint, ATwoRecordLayoutOnPdfHasAPageARecord) {
  PrintingDesigner t;
  t.open();
  t.L().elems.add[0].visible = true;
  t.L().elems.add[0].caption = QStringLiteral("御中");
  t.w->labelDISP(0);
  const QString pdf = t.path("layout.pdf");
  t.printToPdf(pdf);
  t.p.store.rangeMode = 2;
  // Starts at record 2, so a first page with a1 would show that the range was ignored.
  t.p.store.rangeFirstREC = 2;
  t.p.store.rangeLastREC = 3;
  t.w->Command1_Click();
  QDir().mkpath(QStringLiteral(VOK_ARTIFACT_DIR));
  // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
  QFile::remove(QStringLiteral(VOK_ARTIFACT_DIR "/layout-two-records.pdf"));
  QFile::copy(pdf, QStringLiteral(VOK_ARTIFACT_DIR "/layout-two-records.pdf"));
  ASSERT_EQ(pdfPages(pdf), 2);
  EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("a2")));
  EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("a3")));
  // An additional label belongs to the layout and not to a record, so its text must be on the
  // second page too.
  EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("御中")));
}
