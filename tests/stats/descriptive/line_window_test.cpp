// The line graph window: the first drawing and its refusals, the scale and
// mode commands, the thumbnails, the selections by block and by search,
// the mean series started from the group statistics window, printing and
// saving the picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "../../printing/PrintFixture.h"
#include "app/OpMode.h"
#include "datatools/FrmBROCK.h"
#include "datatools/frmSRCH.h"
#include "platform/PictureBox.h"
#include "stats/ResultsFile.h"
#include "stats/StatsMenus.h"
#include "stats/descriptive/RecordSeries.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/descriptive/frmLINE.h"
#include "stats/frmBMP.h"
#include "stats/frmOUTF.h"

namespace vok::test {
namespace {

using Kind = PictureCall::Kind;

// Drives the line graph window through a whole Program built on a PrintDoc and reads back what it
// drew. open makes the records and the settings drawing depends on, draw attaches log to the
// window's picture and makes the first graph, and calls, texts and segments filter log into lines
// and labels to compare. The tests then issue menu commands or fill in dialogs, often clearing log
// first so that it holds only the drawing of the command under test. A test opens data before it
// draws, and the windows, found through p, are deleted in TearDown while d is still alive.
struct LineWindow : ::testing::Test {
  std::unique_ptr<PrintDoc> d;
  Program* p = nullptr;
  std::vector<PictureCall> log;

  // Item 0 the ID ("r1", "r2", ...), then the given items.
  void open(const std::vector<std::vector<std::string>>& values) {
    // The widest row sets the number of items, and one more width is added for the ID, so the
    // value at values[r][i] becomes item i + 1 of record r + 1. Shorter rows are passed on short.
    std::vector<std::vector<std::string>> recs;
    size_t items = 0;
    for (size_t r = 0; r < values.size(); ++r) {
      std::vector<std::string> rec{"r" + std::to_string(r + 1)};
      rec.insert(rec.end(), values[r].begin(), values[r].end());
      items = std::max(items, values[r].size());
      recs.push_back(rec);
    }
    log.clear();
    d = std::make_unique<PrintDoc>(std::vector<int>(items + 1, 6), recs);
    p = &d->p;
    p->charW = 120;
    p->rowH = 240;
    p->opMode = OpMode::MLINE;
  }
  // 3 records x 5 items holding 0..14.
  void openFifteen() {
    // Row k / 5 takes value k: 7 goes to the second record as its third value, so it is item 3 of
    // "r2". Item 5 therefore holds 4, 9 and 14.
    std::vector<std::vector<std::string>> v(3);
    for (int k = 0; k < 15; ++k) v[static_cast<size_t>(k / 5)].push_back(std::to_string(k));
    open(v);
  }
  frmLINE* w() const { return frmLINE::existing(*p); }
  // The first drawing, recorded.
  bool draw() {
    // The log has to be attached before recordSeries, or the first drawing would go unrecorded;
    // instance is used because the window need not exist yet.
    frmLINE::instance(*p)->Picture1->setLog(&log);
    return recordSeries(*p);
  }
  void TearDown() override {
    // p stays null if a test never opened data. The log is detached before the windows go, and
    // since p belongs to d, this must run before d is replaced or destroyed.
    if (!p) return;
    if (w()) w()->Picture1->setLog(nullptr);
    delete frmLINE::existing(*p);
    delete frmCDMES::existing(*p);
    delete frmOUTF::existing(*p);
    delete frmBMP::existing(*p);
    delete FrmBROCK::existing(*p);
    delete frmSRCH::existing(*p);
  }
  std::vector<PictureCall> calls(Kind k) const {
    std::vector<PictureCall> v;
    for (const PictureCall& c : log)
      if (c.kind == k) v.push_back(c);
    return v;
  }
  QStringList texts() const {
    QStringList t;
    for (const PictureCall& c : calls(Kind::Text)) t << c.text;
    return t;
  }
  // Lines running left to right from the first point on: the segments of
  // the series (the value ticks start on the vertical axis).
  std::vector<PictureCall> segments(std::optional<uint32_t> color = {}) const {
    // The first point's position is taken from the graph as it stands now, so call this before the
    // scale changes again. The one unit of slack allows for rounding, and asking for to.x beyond
    // from.x + 1 drops vertical lines such as ticks and bars.
    const double first = xPos(w()->graph, 1) - 1;
    std::vector<PictureCall> v;
    for (const PictureCall& c : calls(Kind::Line))
      if (c.from.x() >= first && c.to.x() > c.from.x() + 1 && (!color || c.color == *color)) v.push_back(c);
    return v;
  }
};

TEST_F(LineWindow, FirstDrawingOfThreeRecords) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  EXPECT_TRUE(l->isVisible());
  const LineGraph& g = l->graph;
  EXPECT_EQ(g.count, 5);
  EXPECT_EQ(g.yBottom, 0);
  EXPECT_EQ(g.yTop, 14);
  // The axis fills the plot: its top on the top of the picture box.
  EXPECT_DOUBLE_EQ(yPos(g, *l->Picture1, 14), 0);
  const QStringList t = texts();
  // The eleven value labels come first, at 0 to 10, followed by the item numbers from 11 on. Zero
  // is written as "." with no digit before the point.
  EXPECT_EQ(t.first(), QStringLiteral("."));
  EXPECT_EQ(t[10], QStringLiteral("14."));
  EXPECT_EQ(t.mid(11, 5), QStringList({"1", "2", "3", "4", "5"}));
  // Five points make four segments, for each of the three records.
  EXPECT_EQ(segments().size(), 3u * 4u);
  EXPECT_FALSE(l->thumbnail(1).isNull());
  EXPECT_EQ(l->thumbnail(1), l->Picture1->image());
  EXPECT_EQ(l->windowTitle(), p->store.dataPath + QStringLiteral("記録 1- 3の項目( 1- 5)推移"));
  // Both titles are padded to 20 characters: 4 + 16 here and 3 + 17 for the vertical one.
  EXPECT_EQ(l->Text3->text(), QStringLiteral("項目番号") + QString(16, u' '));
  EXPECT_EQ(l->Text2->text(), QStringLiteral("記録値") + QString(17, u' '));
  // After the first scale the last point lies 8 characters from the right.
  EXPECT_DOUBLE_EQ(l->Picture1->scaleWidth() - xPos(g, g.count), 8 * 120);
}

TEST_F(LineWindow, FirstDrawingRefusalsAndWideData) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> values;
    const char* title;  // the refusal's title; "" draws
  };
  // The limits are those of a signed 16-bit number: 32767 and -32768 draw, one step beyond either
  // is refused. The last case spans 32768, more than such a number holds, and must still draw.
  const Case cases[] = {
      {"no numbers", {{"a", ""}, {"-", "x"}}, "ﾃﾞｰﾀなし"},
      {"too large", {{"1", "32768"}}, "データ値範囲エラー"},
      {"too small", {{"-32769", "1"}}, "データ範囲エラー"},
      {"all negative", {{"-32768", "-1"}}, ""},
      {"16-bit span", {{"-1", "32767"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.values);
    const bool drawn = draw();
    // An empty title in the table means that the graph is expected to be drawn, so the window's
    // visibility and the return value must both agree with it.
    EXPECT_EQ(drawn, *c.title == '\0');
    EXPECT_EQ(w()->isVisible(), drawn);
    if (drawn) {
      EXPECT_TRUE(d->messages.empty());
      EXPECT_EQ(segments().size(), 1u);
    } else {
      ASSERT_EQ(d->messages.size(), 1u);
      EXPECT_EQ(d->messages[0].second, QString::fromUtf8(c.title));
      EXPECT_EQ(d->refreshed, std::vector<int>{1});
    }
    // Run by hand because open replaces d for the next case, and the windows of the old Program
    // have to be gone before that.
    TearDown();
  }
  // -1..32767: both ends on the axis, nothing above it.
  open({{"-1", "32767"}});
  ASSERT_TRUE(draw());
  const auto seg = segments().at(0);
  EXPECT_DOUBLE_EQ(seg.from.y(), yPos(w()->graph, *w()->Picture1, -1));
  EXPECT_DOUBLE_EQ(seg.to.y(), 0);
}

TEST_F(LineWindow, FractionsAndManyItems) {
  // Fractions must reach the picture unrounded: 0.4 and 2.5 are compared at their exact heights.
  // 300 items give 299 segments, so index 298 ends at the last point.
  std::vector<std::string> many(300, "1");
  many[0] = "0.4";
  many[1] = "2.5";
  open({many});
  ASSERT_TRUE(draw());
  const LineGraph& g = w()->graph;
  EXPECT_EQ(g.count, 300);
  const auto seg = segments();
  ASSERT_EQ(seg.size(), 299u);
  EXPECT_DOUBLE_EQ(seg[0].from.y(), yPos(g, *w()->Picture1, 0.4));
  EXPECT_DOUBLE_EQ(seg[0].to.y(), yPos(g, *w()->Picture1, 2.5));
  EXPECT_DOUBLE_EQ(seg[298].to.x(), xPos(g, 300));
  EXPECT_TRUE(texts().contains(QStringLiteral("300")));
}

TEST_F(LineWindow, AStopClosesTheWindow) {
  openFifteen();
  int pumps = 0;
  // Doc:: selects the base class's events. The step runs on each pump, and the fifth sets BREAK,
  // which must make the drawing return false and hide the window.
  d->Doc::events->step = [&] {
    if (++pumps == 5) p->opMode = OpMode::BREAK;  // during the drawing
  };
  EXPECT_FALSE(draw());
  EXPECT_FALSE(w()->isVisible());
  EXPECT_EQ(d->refreshed, std::vector<int>{1});
}

TEST_F(LineWindow, ScaleCommands) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  // A reference, so cases can set p0 and p1 directly to sit just inside a limit: 110 * 0.9 = 99
  // falls below 100, and 12000 * 1.1 = 13200 passes 13000. The first argument of zoom picks the
  // direction, false for p0 and true for p1.
  LineGraph& g = l->graph;
  struct Case {
    const char* name;
    std::function<void()> act;
    bool accepted;
  };
  const Case cases[] = {
      {"最大値 32767", [&] { d->tinAnswers = {QStringLiteral("32767")}; l->mnuMx_Click(); }, true},
      {"最大値 32768", [&] { d->tinAnswers = {QStringLiteral("32768")}; l->mnuMx_Click(); }, false},
      {"最大値 at the lower value", [&] { d->tinAnswers = {QStringLiteral("0")}; l->mnuMx_Click(); }, false},
      {"最小値 at the upper value", [&] { d->tinAnswers = {QStringLiteral("14")}; l->mnuMIN_Click(); }, false},
      {"最小値 -5", [&] { d->tinAnswers = {QStringLiteral("-5")}; l->mnuMIN_Click(); }, true},
      {"縦縮小 below 100", [&] { g.p0 = 110; l->zoom(false, 0.9); }, false},
      {"縦拡大 above 13000", [&] { g.p0 = 12000; l->zoom(false, 1.1); }, false},
      {"横縮小 below 100", [&] { g.p1 = 110; l->zoom(true, 0.9); }, false},
      {"横拡大 above 13000", [&] { g.p1 = 12000; l->zoom(true, 1.1); }, false},
      {"横拡大", [&] { g.p1 = 1000; l->zoom(true, 1.1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh LineGraph drops the zoom and limits left by the previous case, and the initial state
    // command then works them out from the data again. The log is cleared only after that, so its
    // redraw is not counted.
    g = LineGraph{};
    l->mnuSYOKI_Click();
    const LineGraph before = l->graph;
    log.clear();
    d->beeps = 0;
    c.act();
    // A refused command beeps once and draws nothing; an accepted one is silent and clears the
    // picture exactly once.
    EXPECT_EQ(d->beeps, c.accepted ? 0 : 1);
    EXPECT_EQ(calls(Kind::Clear).size(), c.accepted ? 1u : 0u);
    if (!c.accepted) EXPECT_EQ(g.dataMax, before.dataMax);
  }
  // The axis after 最大値 and 最小値 spans the values set.
  l->mnuSYOKI_Click();
  d->tinAnswers = {QStringLiteral("40")};
  l->mnuMx_Click();
  d->tinAnswers = {QStringLiteral("5")};
  l->mnuMIN_Click();
  EXPECT_EQ(g.yBottom, 5);
  EXPECT_EQ(g.yTop, 40);
  // The distance between the two ends of the axis is the height of the picture less 8 rows of 240,
  // that is 1920 units.
  EXPECT_DOUBLE_EQ(yPos(g, *l->Picture1, 5) - yPos(g, *l->Picture1, 40),
                   l->Picture1->scaleHeight() - 8 * 240);
  // The questions show the values as they stand.
  EXPECT_EQ(d->tinAsked.back(), QStringLiteral("今の最小値は表示の通り(Y軸)0ですが,任意の値を設定して下さい。\r最小値は"));
  // The default offered is the lower value from before this answer, 0, with a leading space; the 5
  // just entered does not show yet.
  EXPECT_EQ(d->dialogs->tinDefaults.back(), QStringLiteral(" 0"));
  // A blank answer changes nothing.
  log.clear();
  // A null string stands for the blank answer; an empty log proves that not even a redraw took
  // place.
  d->tinAnswers = {QString()};
  l->mnuMx_Click();
  EXPECT_TRUE(log.empty());
}

TEST_F(LineWindow, LinesDotsThumbnailsAndTitles) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  log.clear();
  // Asking for dots twice clears only once: the second call finds the mode already set. The 15
  // circles are 3 records of 5 points.
  l->setDots(true);
  l->setDots(true);
  EXPECT_EQ(calls(Kind::Clear).size(), 1u);
  EXPECT_EQ(calls(Kind::Circle).size(), 15u);
  EXPECT_NE(l->thumbnail(1), l->Picture1->image());  // ドット keeps the overlay's copy
  l->setDots(false);
  EXPECT_EQ(l->thumbnail(1), l->Picture1->image());
  // 折れ線 with lines shown only copies.
  log.clear();
  l->setDots(false);
  EXPECT_TRUE(calls(Kind::Clear).empty());

  // The thumbnails switch the scale menus and put their graph back.
  l->copyToThumbnail(2);
  // Going from 2 to 1 and then to 3 makes the menus switch on and off again, so code that only
  // ever disables them would fail here.
  for (int k : {2, 1, 3}) {
    l->thumbnailClicked(k);
    EXPECT_EQ(l->mnuMx->isEnabled(), k == 1) << k;
    EXPECT_EQ(l->mnuG->isEnabled(), k == 1) << k;
    EXPECT_EQ(l->Picture1->picture(), l->thumbnail(k)) << k;
  }

  // A title is cut to 20 characters, or padded, when the axes are drawn.
  l->Text3->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  l->Text2->setText(QStringLiteral("  cm  "));
  l->setDots(true);
  EXPECT_EQ(l->Text3->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  EXPECT_EQ(l->Text2->text(), QStringLiteral("cm") + QString(18, u' '));
}

TEST_F(LineWindow, InitialStateCaptionAndRefusal) {
  std::vector<std::vector<std::string>> v(50, std::vector<std::string>(12, "3"));
  // Index 9 is item 10 of record 10, as item 0 is the ID. It is the last item of the range set
  // below, so a range one item short would miss the 12 and give a top of 3.
  v[9][9] = "12";
  open(v);
  ASSERT_TRUE(draw());
  RecordStore& s = p->store;
  s.rangeMode = 1;
  s.rangeFirstREC = 1;
  s.rangeLastREC = 50;
  s.rangeFirstItem = 1;
  s.rangeLastItem = 10;
  w()->mnuSYOKI_Click();
  EXPECT_EQ(w()->windowTitle(), p->store.dataPath + QStringLiteral("記録 1- 50の項目( 1- 10)推移"));
  EXPECT_EQ(w()->graph.yTop, 12);
  EXPECT_EQ(w()->graph.count, 10);
  EXPECT_TRUE(w()->mnuMx->isEnabled());

  // A range without numbers closes the window.
  s.rangeFirstItem = s.rangeLastItem = 0;
  w()->mnuSYOKI_Click();
  EXPECT_EQ(d->messages.back().second, QStringLiteral("ﾃﾞｰﾀなし"));
  EXPECT_FALSE(w()->isVisible());
}

TEST_F(LineWindow, BlockSelectionInRedWithIDs) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  log.clear();
  // Queued before the command because mnuKS_Click does not return until its dialog is done; the
  // timer fires inside it, when FrmBROCK exists.
  QTimer::singleShot(0, [&] {
    FrmBROCK* b = FrmBROCK::existing(*p);
    b->Text1->setText(QStringLiteral("1/3"));
    b->Text2->setText(QStringLiteral("2-4"));
    b->execute();
  });
  l->mnuKS_Click();
  EXPECT_EQ(calls(Kind::Clear).size(), 1u);  // the first selection clears
  const auto red = segments(255u);
  // "1/3" lists records 1 and 3, while "2-4" is a run of three items: two segments for each of two
  // records. 255 is the red they are drawn in.
  ASSERT_EQ(red.size(), 2u * 2u);
  for (const PictureCall& c : red) EXPECT_EQ(c.style, LineStyle::Dash);
  EXPECT_TRUE(texts().contains(QStringLiteral("r1")));
  EXPECT_TRUE(texts().contains(QStringLiteral("r3")));
  EXPECT_FALSE(texts().contains(QStringLiteral("r2")));
  EXPECT_EQ(l->thumbnail(2), l->Picture1->image());
  EXPECT_FALSE(l->mnuMx->isEnabled());
  EXPECT_EQ(p->opMode, OpMode::MLINE);
  EXPECT_FALSE(frmCDMES::instance(*p)->isVisible());

  // Cancelled: nothing drawn.
  log.clear();
  QTimer::singleShot(0, [&] { FrmBROCK::existing(*p)->cancel(); });
  l->mnuKS_Click();
  EXPECT_TRUE(log.empty());
}

TEST_F(LineWindow, AStopBetweenRecordsKeepsWhatIsDrawn) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  log.clear();
  // Set only once the block is filled in, so that pumps while the dialog waits cannot press the
  // stop. The step then watches the log for the first record's label.
  bool drawing = false;
  d->Doc::events->step = [&] {
    // The second record's turn: the progress window's stop.
    if (drawing && texts().contains(QStringLiteral("r1"))) frmCDMES::instance(*p)->Command2->click();
  };
  QTimer::singleShot(0, [&] {
    FrmBROCK* b = FrmBROCK::existing(*p);
    b->Text1->setText(QStringLiteral("1-3"));
    b->Text2->setText(QStringLiteral("1-5"));
    drawing = true;
    b->execute();
  });
  l->mnuKS_Click();
  EXPECT_EQ(texts().filter(QRegularExpression(QStringLiteral("^r"))), QStringList({"r1"}));
  // The stopped picture is still copied to thumbnail 2, and the mode returns to MLINE instead of
  // staying at a break.
  EXPECT_EQ(l->thumbnail(2), l->Picture1->image());
  EXPECT_EQ(p->opMode, OpMode::MLINE);
}

TEST_F(LineWindow, SearchSelection) {
  open({{"1", "abc"}, {"2", "xABCx"}, {"3", "zzz"}});
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  log.clear();
  QTimer::singleShot(0, [&] {
    frmSRCH* s = frmSRCH::existing(*p);
    s->Text1->setText(QStringLiteral("abc"));
    s->Command1_Click();
  });
  l->mnuKST_Click();
  QStringList ids = texts().filter(QRegularExpression(QStringLiteral("^r")));
  // The match ignores case and accepts a part of the text: "abc" finds "xABCx" as well.
  EXPECT_EQ(ids, QStringList({"r1", "r2"}));
  EXPECT_EQ(segments(255u).size(), 2u);
  EXPECT_EQ(l->thumbnail(2), l->Picture1->image());
  EXPECT_EQ(p->opMode, OpMode::MLINE);

  // Closed without searching: nothing drawn.
  log.clear();
  QTimer::singleShot(0, [&] { frmSRCH::existing(*p)->Command3_Click(); });
  l->mnuKST_Click();
  // Only lines are looked for here, a narrower check than the empty log asked of a cancelled
  // block.
  EXPECT_TRUE(calls(Kind::Line).empty());
}

TEST_F(LineWindow, MeanSeriesFromTheGroupStatisticsWindow) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  const QString kekka = d->path(QStringLiteral("KEKKA.TXT"));
  // The folder must be set before meanMenu, whose window names the results file in Label1.
  frmOUTF::instance(*p)->setFolder(d->dir.path());
  frmCDMES* c = frmCDMES::instance(*p);

  // Choosing the menu only prepares the window and sets MLINE0; the calculation waits for run,
  // which puts MLINE back and hides the window.
  l->meanMenu(0);
  EXPECT_EQ(p->opMode, OpMode::MLINE0);
  EXPECT_EQ(c->windowTitle(), QStringLiteral("平均値推移"));
  EXPECT_TRUE(c->Label1->text().contains(resultsFilePath(frmOUTF::folder(*p))));
  c->run();
  // Item 5 holds 4, 9 and 14, mean 27 / 3 = 9.
  EXPECT_NE(readBytes(kekka).find(sj("#項目 5M= 9")), std::string::npos);
  EXPECT_EQ(l->thumbnail(3), l->Picture1->image());
  EXPECT_EQ(p->opMode, OpMode::MLINE);
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(c->Label1->text().left(6), QStringLiteral("全記録の各項"));

  // The search series closed without searching writes and draws nothing.
  QFile::remove(kekka);
  log.clear();
  l->meanMenu(3);
  QTimer::singleShot(0, [&] { frmSRCH::existing(*p)->Command3_Click(); });
  c->run();
  EXPECT_FALSE(QFile::exists(kekka));
  EXPECT_TRUE(log.empty());

  // The group series: a number beyond the items is asked again.
  l->meanMenu(1);
  // There are 5 items, so 9 is rejected with a beep and asked again; the blank answer ends the run
  // without a second beep.
  d->tinAnswers = {QStringLiteral("9"), QString()};
  d->beeps = 0;
  c->run();
  EXPECT_EQ(d->beeps, 1);
  EXPECT_FALSE(QFile::exists(kekka));
}

TEST_F(LineWindow, PrintAndSave) {
  openFifteen();
  ASSERT_TRUE(draw());
  frmLINE* l = w();
  l->copyToThumbnail(3);
  // Showing the thumbnail puts a background picture behind the graph, which is what the null
  // picture after printing is checked against.
  l->thumbnailClicked(3);
  // Answer 2 drops the print after one question, and 1 below lets it go ahead.
  d->okcanAnswers = {2};
  l->mnuPRINT_Click();
  EXPECT_TRUE(d->rec->docs.empty());
  EXPECT_EQ(d->okcanAsked.size(), 1u);
  log.clear();
  d->okcanAnswers = {1};
  l->mnuPRINT_Click();
  ASSERT_EQ(d->rec->docs.size(), 1u);
  EXPECT_EQ(d->rec->docs[0].pages, 1);
  // The overlay is drawn again afterwards, without a background picture.
  EXPECT_EQ(calls(Kind::Clear).size(), 1u);
  EXPECT_EQ(segments().size(), 12u);
  EXPECT_TRUE(l->Picture1->picture().isNull());

  // ピクチャー保存 saves this window's picture whatever opMode holds.
  p->opMode = OpMode::JAP;
  const QString bmp = QDir(d->dir.path()).absolutePath() + QStringLiteral("/line.bmp");
  QTimer::singleShot(0, [&] {
    frmBMP* b = frmBMP::existing(*p);
    b->Text1->setText(bmp);
    b->save();
  });
  l->mnuPSAVE_Click();
  ASSERT_TRUE(QFile::exists(bmp));
  // Both sides are brought to one pixel format, so the comparison is about the pixels and not
  // about how the file stores them.
  EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32),
            l->Picture1->image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(LineWindow, ItemSeriesMenu) {
  openFifteen();
  p->talkLevel = 1;
  // At talkLevel 1 the menu asks first: 7 leaves no window behind, 6 goes on to open it.
  d->yesNo = {7};
  mnuSUII_Click(*p);
  EXPECT_EQ(frmCDMES::existing(*p), nullptr);
  // open left MLINE here, so without the clear the check of opMode below would pass even if the
  // menu never set it.
  p->opMode.clear();
  d->yesNo = {6};
  mnuSUII_Click(*p);
  frmCDMES* c = frmCDMES::existing(*p);
  ASSERT_TRUE(c);
  EXPECT_EQ(p->opMode, OpMode::MLINE);
  EXPECT_EQ(c->windowTitle(), QStringLiteral("項目ﾃﾞｰﾀ推移.重ね書き"));
  EXPECT_FALSE(c->Command1->isEnabled());
  p->talkLevel = 0;
  // The graph window is created ahead of run just to attach the log; run then draws in this same
  // window.
  frmLINE::instance(*p)->Picture1->setLog(&log);
  c->run();
  EXPECT_TRUE(w()->isVisible());
  EXPECT_FALSE(c->isVisible());
  EXPECT_EQ(segments().size(), 12u);
}

}  // namespace
}  // namespace vok::test
