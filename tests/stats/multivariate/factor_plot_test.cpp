// The factor loading plot: a table row read into the loadings, the table
// found in a results file and its refusals, the drawing through the
// recording painter, the window's labels, sizes and viewer, and the
// viewer's caret row marked on the plot.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <cmath>

#include "files/ModalAnswers.h"
#include "mainwindow/MenuCommands.h"
#include "platform/Codec.h"
#include "platform/PictureBox.h"
#include "platform/PlainFile.h"
#include "platform/PlainMessage.h"
#include "stats/StatsMenus.h"
#include "stats/frmKEKKA.h"
#include "stats/multivariate/FactorAnalysis.h"
#include "stats/multivariate/FactorPlot.h"
#include "stats/multivariate/frmFDSP.h"
#include "stats/multivariate/frmRSKEKKA.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// The plain message boxes said, in order.
struct PlainMessages {
  OutsidePort port;
  QStringList said;
  // The handler captures this, so the object has to stay at one address, uncopied and unmoved, for
  // as long as the handler can be called.
  PlainMessages() {
    fakeOutside(port).onMessage = [this](const QString& text, const QString&) { said << text; };
  }
};

// Writes k numbers whose digit is j % 10, so the sequence runs .1 to .9, then .0, then .1 again.
// values(50) therefore starts .1 .2, the pair the 50-value case expects to find stored.
QString values(int k) {
  QString s;
  for (int j = 1; j <= k; ++j) s += QStringLiteral(" .%1").arg(j % 10);
  return s;
}

// Pins what each refusal leaves behind as well as its status. Fifty-one values leave the row at
// zero, while a single value is stored before the row is refused, hence 0.7 in the first column. A
// colon ahead of the bar is refused without a message.
TEST(FactorPlot, GetFcdata) {
  struct Case {
    const char* name;
    QString line;
    RowStatus status;
    const char* says;  // "" for none
    std::vector<double> stored;
  };
  const Case cases[] = {
      {"no bar", "  0001  I    .8123  -.1234 :    .6751", RowStatus::NoTable, "因子分析結果がありません", {0, 0}},
      {"no colon", "  0001  I abc_______|   .8123", RowStatus::NoTable, "因子分析結果がありません", {0, 0}},
      {"two values", "  0001  I abc_______|   .8123  -.5000 :    .6751", RowStatus::Ok, "", {0.8123, -0.5}},
      {"51 values", "x|" + values(51) + " :", RowStatus::TooMany, "因子数が多すぎます（50以下のこと", {0, 0}},
      {"50 values", "x|" + values(50) + " :", RowStatus::Ok, "", {0.1, 0.2}},
      {"one value", "x|  .7  : .49", RowStatus::TooFew, "因子数が2以下（2以上のこと", {0.7, 0}},
      {"colon before bar", "x: .5 .5 | .25", RowStatus::Unreadable, "", {0, 0}},
  };
  // Matrix and message list are new for each case, so an expected zero shows that nothing was
  // stored and a message cannot carry over from the case before.
  for (const Case& c : cases) {
    PlainMessages m;
    FacMat f;
    EXPECT_EQ(getFcdata(c.line, 7, f), c.status) << c.name;
    // An empty says stands for no message at all, so it is compared with an empty list and not
    // with a list holding one empty string.
    EXPECT_EQ(m.said, *c.says ? QStringList{QString::fromUtf8(c.says)} : QStringList{}) << c.name;
    EXPECT_DOUBLE_EQ(f.at(7, 1), c.stored[0]) << c.name;
    EXPECT_DOUBLE_EQ(f.at(7, 2), c.stored[1]) << c.name;
  }
}

// A results file with a labelled report: the unrotated and the rotated
// table of n variables.
std::string labelledReport(int n, bool labelled = true) {
  Table A(static_cast<size_t>(n), std::vector<double>{0.5, -0.25});
  Table B(static_cast<size_t>(n), std::vector<double>{0.75, 0.125});
  // Row 1 of the unrotated table differs from the rows below it, so a read that is off by one row
  // shows up: row 1 must give 1 and row 2 must give 0.5.
  A[0] = {1, 0};
  std::vector<double> comm(static_cast<size_t>(n), 0.3);
  RowForm form;
  // Labels are padded with underscores to ten characters, so r1 becomes r1________. Without labels
  // the form stays empty, and the reader then refuses the very first row with a count of 0.
  if (labelled)
    for (int i = 0; i < n; ++i) form.labels.push_back(QStringLiteral("r%1").arg(i + 1).leftJustified(10, u'_'));
  QStringList L{"因子分析（主因子法）", "Non-iterated estimates of factor loadings"};
  L << printLoadings(A, comm, form) << "Final Varimax criterion              V= .5 " << printLoadings(B, comm, form);
  return textToSjis(L.join("\r\n") + "\r\n");
}

// Covers both tables, the limit of 500 rows and the ways a read can end. With 501 rows the result
// is Unreadable, yet the count stays at the 500 rows already taken, so callers have to look at the
// end status and not at n alone.
TEST(FactorPlot, ReadTable) {
  Doc d({1}, {{"0"}});
  const QString path = d.path("KEKKA.TXT");
  struct Case {
    const char* name;
    std::string file;
    bool varimax;
    PlotTable::End end;
    int n;
    const char* says;
  };
  const Case cases[] = {
      {"unrotated", labelledReport(3), false, PlotTable::End::Ok, 3, ""},
      {"varimax", labelledReport(3), true, PlotTable::End::Ok, 3, ""},
      {"500 rows", labelledReport(500), false, PlotTable::End::Ok, 500, ""},
      {"after more earlier results than a whole-file read takes", earlierResults(kMostWholeFile + 1) + labelledReport(3),
       true, PlotTable::End::Ok, 3, ""},
      {"501 rows", labelledReport(501), false, PlotTable::End::Unreadable, 500, ""},
      {"the marked-item analysis", labelledReport(3, false), false, PlotTable::End::RowRefused, 0,
       "因子分析結果がありません"},
      {"no table", "因子分析（主因子法）\r\n", false, PlotTable::End::Unreadable, 0, ""},
  };
  for (const Case& c : cases) {
    writeBytes(path, c.file);
    PlainMessages m;
    FacMat f;
    f.v[2][1] = 9;  // cleared by the reading
    const PlotTable t = readPlotTable(path, c.varimax, f);
    EXPECT_EQ(t.end, c.end) << c.name;
    EXPECT_EQ(t.n, c.n) << c.name;
    EXPECT_EQ(m.said, *c.says ? QStringList{QString::fromUtf8(c.says)} : QStringList{}) << c.name;
    // Title, loadings and row text are compared for complete reads; a refused one is judged by its
    // status, count and message.
    if (c.end != PlotTable::End::Ok) continue;
    EXPECT_EQ(t.title, c.varimax ? "Final Varimax criterion              V= .5 " : "Non-iterated estimates of factor loadings");
    // Row 2 tells the two tables apart: 0.5 comes from the unrotated one and 0.75 from the rotated
    // one.
    EXPECT_DOUBLE_EQ(f.at(2, 1), c.varimax ? 0.75 : 0.5) << c.name;
    EXPECT_DOUBLE_EQ(f.at(1, 1), c.varimax ? 0.75 : 1) << c.name;
    EXPECT_TRUE(t.rows.startsWith("  0001  I r1________|")) << c.name;
    // Each row keeps its line end, the last one included, so the number of line ends equals the
    // number of rows.
    EXPECT_EQ(t.rows.count("\r\n"), c.n) << c.name;
  }
  // A missing file has an end status of its own and carries the system error number, which keeps
  // it apart from a file that opens but holds no table.
  FacMat f;
  const PlotTable none = readPlotTable(d.path("none.TXT"), false, f);
  EXPECT_EQ(none.end, PlotTable::End::Refused);
  EXPECT_EQ(none.err, ENOENT);
}

// Halves round to the even number, so 2.5 and 1.5 both become 2. The axes are not treated alike:
// text that is no number counts as factor 0 on x but is refused on y. Factor 50 is accepted and 51
// is not.
TEST(FactorPlot, FactorNumbers) {
  struct Case {
    const char* x;
    const char* y;
    bool ok;
    int fx, fy;
  };
  const Case cases[] = {{"1", "2", true, 1, 2},    {"0", "50", true, 0, 50}, {"2.5", "1.5", true, 2, 2},
                        {"1", "x", false, 0, 0},   {"1", "", false, 0, 0},   {"51", "1", false, 0, 0},
                        {"1", "-1", false, 0, 0},  {"abc", "2", true, 0, 2}};
  for (const Case& c : cases) {
    int x = 0, y = 0;
    EXPECT_EQ(plotFactors(QString::fromUtf8(c.x), QString::fromUtf8(c.y), x, y), c.ok) << c.x << " " << c.y;
    if (c.ok) {
      EXPECT_EQ(std::pair(x, y), std::pair(c.fx, c.fy)) << c.x << " " << c.y;
    }
  }
}

// The origin is the centre of the picture and a loading of 1 spans half of it, here 2250 across
// and 1500 down. The first tick therefore lies at 2250 + 225 = 2475 on one axis and 1500 + 150 =
// 1650 on the other.
TEST(FactorPlot, Drawing) {
  RecordingPicture pic(4500, 3000);  // whole pixels
  FacMat m;
  m.v[1][1] = 1;
  m.v[1][2] = 0;
  m.v[2][1] = -0.5;
  m.v[2][2] = 0.25;
  m.v[3][1] = 0.2;
  m.v[3][2] = -1;
  drawFactorPlot(pic, m, 3, 1, 2);
  const auto lines = pic.callsOf(PictureCall::Kind::Line);
  // Each axis is one line followed by its 20 ticks, which makes 2 × 21 = 42 and puts the second
  // axis at index 21.
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0].from, QPointF(0, 1500));
  EXPECT_EQ(lines[0].to, QPointF(4500, 1500));
  EXPECT_EQ(lines[1].from, QPointF(2475, 1550));  // ticks 0.1 apart, 50 long
  EXPECT_EQ(lines[1].to, QPointF(2475, 1500));
  EXPECT_EQ(lines[21].from, QPointF(2250, 0));
  EXPECT_EQ(lines[21].to, QPointF(2250, 3000));
  EXPECT_EQ(lines[22].from, QPointF(2300, 1650));
  EXPECT_EQ(lines[22].to, QPointF(2250, 1650));
  const auto circles = pic.callsOf(PictureCall::Kind::Circle);
  ASSERT_EQ(circles.size(), 3u);
  // A loading of 1 reaches the edge.
  EXPECT_EQ(circles[0].from, QPointF(4500, 1500));
  // Picture y grows downwards, so a positive loading is subtracted: -0.5 and 0.25 give 2250 - 1125
  // = 1125 and 1500 - 375 = 1125.
  EXPECT_EQ(circles[1].from, QPointF(1125, 1125));
  EXPECT_EQ(circles[2].from, QPointF(2700, 3000));
  for (const auto& c : circles) EXPECT_EQ(c.radius, 100);
  // The same factor on both axes: every circle on the diagonal.
  RecordingPicture square(3000, 3000);
  // The picture is square so that both axes have the same scale, 1500 per unit. Loading -0.5 then
  // lands at (750, 2250), equally far from the centre both ways.
  drawFactorPlot(square, m, 3, 1, 1);
  for (const auto& c : square.callsOf(PictureCall::Kind::Circle)) EXPECT_DOUBLE_EQ(c.from.x() - 1500, 1500 - c.from.y());
}

class FactorPlotWindow : public ::testing::Test {
 protected:
  Doc d{{1}, {{"0"}}};
  PlainMessages messages;
  frmFDSP* w = nullptr;
  QString path;
  std::vector<PictureCall> log;

  // The file box names a readable report before any draw, so a test that leaves it alone gets its
  // table without the file dialog.
  void SetUp() override {
    path = d.path("KEKKA.TXT");
    writeBytes(path, labelledReport(3));
    w = frmFDSP::instance(d.p);
    w->Text1->setText(path);
    w->Picture1->setLog(&log);
  }
  void TearDown() override {
    // The log is detached first, so nothing is recorded while the windows are being taken down.
    // Both windows are then deleted here, ahead of the document they were opened for, which is a
    // member and goes later.
    w->Picture1->setLog(nullptr);
    delete frmFDSP::existing(d.p);
    delete frmKEKKA::existing(d.p);
  }
  // Expected position of label i for factors 1 and 2: the circle's centre moved 100 units right
  // and 100 up, turned into pixels, plus the picture's border on both sides because a widget
  // position counts from the outer edge.
  QPoint labelPixel(int i) const {
    const PlotFrame f(*w->Picture1);
    const QPointF at = f.place(w->facMat, i, 1, 2);
    return w->Picture1->toPixel(at.x() + 100, at.y() - 100) + QPoint(w->Picture1->borderPx(), w->Picture1->borderPx());
  }
};

TEST_F(FactorPlotWindow, DrawsLabelsAndTheViewer) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("因子負荷プロット"));
  w->draw();
  EXPECT_EQ(w->plotted(), 3);
  EXPECT_EQ(d.p.msgVar[0].toInt(), 3);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const PictureCall& c) { return c.kind == PictureCall::Kind::Circle; }), 3);
  // Labels are indexed from 1 like the table rows, so three rows need four elements.
  ASSERT_EQ(w->Text2.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(w->Text2[static_cast<size_t>(i)]->isHidden()) << i;
    EXPECT_EQ(w->Text2[static_cast<size_t>(i)]->text(), QString::number(i));
    EXPECT_EQ(w->Text2[static_cast<size_t>(i)]->pos(), labelPixel(i)) << i;
  }
  // The viewer was opened by draw itself; the later click on the check box puts the other table
  // into this same window.
  frmKEKKA* k = frmKEKKA::existing(d.p);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->windowTitle(), QStringLiteral("Non-iterated estimates of factor loadings"));
  EXPECT_TRUE(k->text().startsWith(QStringLiteral("  0001  I r1________|")));
  EXPECT_TRUE(k->RichTextBox1->isReadOnly());
  EXPECT_TRUE(k->Text1->isHidden());

  // The check box: the rotated table.
  w->Check1->click();
  EXPECT_TRUE(k->windowTitle().contains(QStringLiteral("criterion")));
  EXPECT_DOUBLE_EQ(w->facMat.at(1, 1), 0.75);
  // "なし": the labels hidden.
  w->Option3->click();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(w->Text2[static_cast<size_t>(i)]->isHidden()) << i;
  // The sizes.
  w->Command3->click();
  EXPECT_EQ(w->Picture1->outerWidth(), 29550);
  EXPECT_EQ(w->Picture1->outerHeight(), 29550);
  w->Command4->click();
  EXPECT_EQ(w->Picture1->outerWidth(), 14775);
  EXPECT_TRUE(messages.said.isEmpty());
}

TEST_F(FactorPlotWindow, CaretRowMarked) {
  w->draw();
  frmKEKKA* k = frmKEKKA::existing(d.p);
  // The viewer's redraw callback is in place once draw has run, so draw has to come first.
  ASSERT_TRUE(k && k->credraw);
  // Down moves by displayed line, so row numbers match as long as no row wraps. With three rows,
  // row 4 is the empty line after the last line end.
  const auto caretOn = [&](int row) {
    QTextCursor c = k->RichTextBox1->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, row - 1);
    k->RichTextBox1->setTextCursor(c);
  };
  caretOn(3);
  // Drops the calls of the first draw, so the three circles counted below belong to the redraw.
  log.clear();
  k->credraw(*k);
  const auto circles = [&] {
    std::vector<PictureCall> c;
    for (const PictureCall& x : log)
      if (x.kind == PictureCall::Kind::Circle) c.push_back(x);
    return c;
  }();
  ASSERT_EQ(circles.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(circles[static_cast<size_t>(i)].color, i == 2 ? kMarkColor : 0u) << i;
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(w->Text2[static_cast<size_t>(i)]->palette().color(QPalette::Base),
              colorOf(i == 3 ? kMarkColor : SysColor::Window))
        << i;
  EXPECT_TRUE(k->Label4->text().startsWith(QStringLiteral("  0003  I r3")));
  // A line beyond the table changes nothing.
  caretOn(4);
  log.clear();
  k->credraw(*k);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w->Text2[3]->palette().color(QPalette::Base), colorOf(kMarkColor));
}

// Factor numbers that cannot be plotted: the read failure; a file that
// cannot be read: its refusal, as every reader of the results file says
// it. Then the file dialog, whose choice becomes the file.
TEST_F(FactorPlotWindow, ReadFailureOpensTheDialog) {
  struct Case {
    const char* x;
    const char* y;
    bool refused;
  };
  // The last: the file box as the window starts, naming no file.
  const Case cases[] = {{"1", "x", false}, {"51", "2", false}, {"1", "-1", false}, {"1", "2", true}};
  for (const Case& c : cases) {
    messages.said.clear();
    d.messages.clear();
    // The previous case ended with the dialog's choice in this box, so the unreadable name has to
    // be put back each time.
    w->Text1->setText(QStringLiteral("Text1"));
    w->Text3->setText(QString::fromUtf8(c.x));
    w->Text4->setText(QString::fromUtf8(c.y));
    QString title;
    // The answer is queued before draw because the dialog opens inside that call, which also fills
    // in title.
    answerOpenDialog(path, &title);
    w->draw();
    // The two failures use different message channels. Bad factor numbers give the plain message
    // and no file refusal, although the file named here cannot be opened either, so the numbers
    // are what gets reported.
    if (c.refused) {
      EXPECT_TRUE(messages.said.isEmpty());
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0].first, QStringLiteral("Text1 を開けません。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"));
    } else {
      EXPECT_EQ(messages.said,
                QStringList{QStringLiteral("KEKKAファイルを読み込めません。有効なKEKKA.TXTファイルを指定してください")})
          << c.x << " " << c.y;
      EXPECT_TRUE(d.messages.empty());
    }
    EXPECT_EQ(title, QStringLiteral("KEKKA.txtを指定してください"));
    EXPECT_EQ(w->Text1->text(), path);
  }
}

// The two menu entries show their windows, each with nothing set.
TEST(FactorMenus, EntriesShowTheWindows) {
  // Stands in for the real menu by keeping each handler under its entry's name, so the test can
  // run an entry directly. Looking up a name that was not wired throws, which fails the test.
  struct Recorder : MenuCommands {
    std::map<QString, std::function<void()>> commands;
    void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
    QAction* menuAction(const QString&) const override { return nullptr; }
  } menus;
  Doc d({1}, {{"0"}});
  wireStatsMenus(menus, d.p);
  menus.commands.at(QStringLiteral("mnuRSK"))();
  frmRSKEKKA* rs = frmRSKEKKA::existing(d.p);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isVisible());
  EXPECT_TRUE(rs->Text3->text().isEmpty());
  menus.commands.at(QStringLiteral("mnuFdsp"))();
  frmFDSP* plot = frmFDSP::existing(d.p);
  ASSERT_TRUE(plot);
  EXPECT_TRUE(plot->isVisible());
  EXPECT_EQ(plot->Text1->text(), QStringLiteral("Text1"));
  EXPECT_EQ(d.beeps, 0);
  // The windows are deleted by hand while the document they belong to still exists.
  delete rs;
  delete plot;
}

}  // namespace
}  // namespace vok::test
