// The two chi-square windows by real key events: the n x m grid with its
// cell editor, totals and statistics; the 2 x 2 boxes with their labels and
// speech; and the simulations of both with a scripted generator, their
// rates, refusals, and a close without a run or during one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "platform/Clock.h"
#include "platform/SpeechEngine.h"
#include "speech/Talk.h"
#include "stats/correlation/frmKAI.h"
#include "stats/correlation/frmRCkai.h"
#include "stats/correlation/scripted_uniform.h"
#include "store/restructure_fixture.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

const QString kRunError = QStringLiteral("シミレーション中にオーバフローなどのエラーが出ました");

class ChiWindows : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  RecordingMainWindow* main = nullptr;
  QStringList spoken;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    d = std::make_unique<Doc>(std::vector<int>{3, 3}, std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "4"}});
    p = &d->p;
    fakeOutside(*p).clock = [this] { return now += 1; };
    main = install(p->mainWindow, std::make_unique<RecordingMainWindow>(*p));
    p->talkLevel = 1;
    p->speechEngine = std::make_shared<RecordingSpeechEngine>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }
  void TearDown() override {
    guard.reset();
    delete frmRCkai::existing(*p);
    delete frmKAI::existing(*p);
  }

  // A box's text replaced by typing.
  static void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  frmRCkai* openNm() {
    frmRCkai* w = frmRCkai::instance(*p);
    w->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    return w;
  }
  static QString cell(const frmRCkai* w, int r, int c) {
    const QTableWidgetItem* it = w->Grid1->item(r, c);
    return it ? it->text() : QString();
  }
  // Categories set in the boxes, then the cells typed from (1, 1) on,
  // Enter after each.
  static void typeTable(frmRCkai* w, const std::vector<std::vector<int>>& rows) {
    type(w->Text1, QString::number(rows[0].size()));
    type(w->Text2, QString::number(rows.size()));
    w->Grid1->setCurrentCell(1, 1);
    w->Text4->setFocus();
    for (const auto& row : rows)
      for (int v : row) {
        type(w->Text4, QString::number(v));
        QTest::keyClick(w->Text4, Qt::Key_Return);
      }
  }

  frmKAI* open22() {
    frmKAI* w = frmKAI::instance(*p);
    w->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    return w;
  }
  // Rows (a, c) and (b, d).
  static void type22(frmKAI* w, int a, int c, int b, int d) {
    type(w->Text1, QString::number(a));
    type(w->Text3, QString::number(c));
    type(w->Text2, QString::number(b));
    type(w->Text4, QString::number(d));
  }
};

TEST_F(ChiWindows, NmStartsWithTitlesAndBlankResults) {
  frmRCkai* w = openNm();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("n×ｍカイ自乗検定"));
  EXPECT_EQ(w->Grid1->rowCount(), 5);
  EXPECT_EQ(w->Grid1->columnCount(), 6);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(cell(w, 0, c), numText(static_cast<long long>(c)));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell(w, r, 0), numText(static_cast<long long>(r)));
  EXPECT_EQ(cell(w, 0, 5), QStringLiteral("合計"));
  EXPECT_EQ(cell(w, 4, 0), QStringLiteral("合計"));
  for (QLabel* l : {w->Label6, w->Label17, w->Label19, w->Label21, w->Label24, w->Label15, w->Label8})
    EXPECT_TRUE(l->text().isEmpty());

  // 10 at (1, 1): the cell and its totals; the empty rows leave no test.
  w->Text4->setFocus();
  QTest::keyClicks(w->Text4, QStringLiteral("10"));
  EXPECT_EQ(cell(w, 1, 1), QStringLiteral(" 10"));
  EXPECT_EQ(cell(w, 1, 5), QStringLiteral(" 10"));
  EXPECT_EQ(cell(w, 4, 1), QStringLiteral(" 10"));
  EXPECT_EQ(cell(w, 4, 5), QStringLiteral(" 10"));
  EXPECT_EQ(cell(w, 4, 2), QStringLiteral(" 0"));
  EXPECT_EQ(w->Label8->text(), QStringLiteral("error"));
  EXPECT_TRUE(w->Label6->text().isEmpty());
}

// Enter walks the boxes and the cells (wrapping to (1, 1)); a key on the
// grid goes back to the editor.
TEST_F(ChiWindows, NmEnterWalksTheTable) {
  frmRCkai* w = openNm();
  w->Text1->setFocus();
  QTest::keyClick(w->Text1, Qt::Key_Return);
  EXPECT_TRUE(w->Text2->hasFocus());
  QTest::keyClick(w->Text2, Qt::Key_Return);
  EXPECT_TRUE(w->Text4->hasFocus());

  typeTable(w, {{10, 20}, {30, 40}});
  EXPECT_EQ(w->Grid1->currentRow(), 1);
  EXPECT_EQ(w->Grid1->currentColumn(), 1);
  EXPECT_EQ(w->Text4->text(), QStringLiteral(" 10"));
  EXPECT_EQ(cell(w, 3, 3), QStringLiteral(" 100"));
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" .79365079"));
  for (QLabel* l : {w->Label7, w->Label17, w->Label19, w->Label21}) EXPECT_EQ(l->text(), QStringLiteral(" .08908708"));
  EXPECT_EQ(w->Label24->text(), QStringLiteral(" 100"));
  EXPECT_EQ(w->Label15->text(), QStringLiteral(" 1"));
  EXPECT_TRUE(w->Label8->text().startsWith(QStringLiteral("0.372998483613"))) << w->Label8->text().toStdString();

  w->Grid1->setFocus();
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  EXPECT_TRUE(w->Text4->hasFocus());
}

TEST_F(ChiWindows, NmStatisticsAgainstReference) {
  frmRCkai* w = openNm();
  // Proportional rows: 0 and a probability of 1, not an error.
  typeTable(w, {{2, 1}, {4, 2}});
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" 0"));
  EXPECT_EQ(w->Label8->text(), QStringLiteral("1."));

  typeTable(w, {{12, 5, 9, 7}, {3, 14, 6, 10}, {8, 6, 11, 2}});
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" 16.741661"));
  EXPECT_EQ(w->Label19->text(), QStringLiteral(" .30001488"));
  EXPECT_EQ(w->Label17->text(), QStringLiteral(" .24496112"));
  EXPECT_EQ(w->Label21->text(), QStringLiteral(" .27109405"));
  EXPECT_EQ(w->Label15->text(), QStringLiteral(" 6"));
  EXPECT_NEAR(Val(w->Label8->text()), 0.01028107152143867, 1e-15);

  // 19 rows of 20 categories: 342 degrees of freedom and a probability.
  type(w->Text1, QStringLiteral("20"));
  type(w->Text2, QStringLiteral("19"));
  for (int r = 1; r <= 19; ++r)
    for (int c = 1; c <= 20; ++c)
      w->Grid1->setItem(r, c, new QTableWidgetItem(numText(static_cast<long long>(1 + ((r - 1) * 7 + (c - 1) * 3) % 5))));
  w->cellSum();
  w->nmchiphi();
  EXPECT_EQ(w->Label15->text(), QStringLiteral(" 342"));
  EXPECT_NEAR(Val(w->Label8->text()), 0.999906996122871, 1e-13);
}

// The old totals never become data when the table grows.
TEST_F(ChiWindows, NmGrowingTableKeepsItsTotals) {
  frmRCkai* w = openNm();
  typeTable(w, {{10, 20}, {30, 40}});
  type(w->Text1, QStringLiteral("3"));
  EXPECT_EQ(cell(w, 0, 3), QStringLiteral(" 3"));
  EXPECT_EQ(cell(w, 1, 3), QString());
  EXPECT_EQ(cell(w, 1, 4), QStringLiteral(" 30"));
  EXPECT_EQ(cell(w, 3, 4), QStringLiteral(" 100"));
  // Counts the grid cannot take leave it as it is; a count too large for
  // it is heard.
  const int beeps = d->beeps;
  for (const char* t : {"0", "-2", "x", "1000"}) w->Text2->setText(QString::fromLatin1(t));
  EXPECT_EQ(w->Grid1->rowCount(), 4);
  EXPECT_EQ(d->beeps, beeps + 1);
}

TEST_F(ChiWindows, NmSimulationRefusals) {
  frmRCkai* w = openNm();
  type(w->Text1, QStringLiteral("98"));
  const int beeps = d->beeps;
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages.back(), std::make_pair(QStringLiteral("カテゴリ数は97以下にしてください"), QStringLiteral("注意")));
  EXPECT_EQ(d->beeps, beeps + 1);

  // 97 is accepted; the blank table then has nothing to compare with.
  type(w->Text1, QStringLiteral("97"));
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 2u);
  EXPECT_EQ(d->messages.back(), std::make_pair(kRunError, QStringLiteral("エラー")));

  typeTable(w, {{2, 1}, {1, 2}});
  type(w->Text3, QStringLiteral("0"));
  w->Command1->click();
  ASSERT_EQ(d->messages.size(), 3u);
  EXPECT_EQ(d->messages.back(), std::make_pair(QStringLiteral("回数を指定してください"), QStringLiteral("注意")));
  EXPECT_TRUE(w->Text3->hasFocus());
}

// Observed (2, 1) / (1, 2), 6 units: every table above it, equal to it, or
// with an empty row (which adds nothing and does not end the run).
std::vector<double> nmTable(char kind) {
  switch (kind) {
    case '>':
      return units({1, 1, 1, 4, 4, 4});
    case '=':
      return units({4, 4, 3, 2, 1, 1});
    default:
      return units({1, 1, 1, 2, 2, 2});
  }
}

TEST_F(ChiWindows, NmSimulationRates) {
  const struct {
    const char* tables;
    const char* rate;
    const char* exceeding;
  } cases[] = {
      {"==", "0.%", " 0"},
      {">0", "50.%", " 1"},
      // 10 of 81.
      {">>>>>>>>>>0000000000000000000000000000000000000000000000000000000000000000000000=", "12.3457%", " 10"},
  };
  frmRCkai* w = openNm();
  typeTable(w, {{2, 1}, {1, 2}});
  for (const auto& c : cases) {
    const std::string tables = c.tables;
    w->makeUniform = [tables] {
      std::vector<double> all;
      for (char k : tables) {
        const auto t = nmTable(k);
        all.insert(all.end(), t.begin(), t.end());
      }
      return scripted(all);
    };
    type(w->Text3, QString::number(tables.size()));
    w->Command1->click();
    EXPECT_EQ(w->Label13->text(), QString::fromLatin1(c.rate)) << c.tables;
    EXPECT_EQ(w->Label11->text(), QString::fromLatin1(c.exceeding)) << c.tables;
    EXPECT_EQ(w->Label25->text(), numText(static_cast<long long>(tables.size()))) << c.tables;
    EXPECT_EQ(w->Label12->text(), QStringLiteral("X2値が .66666666以上の出現率"));
    EXPECT_EQ(w->Grid1->currentRow(), 3);
    EXPECT_EQ(w->Grid1->currentColumn(), 2);
  }
  EXPECT_TRUE(d->messages.empty());
}

// A close without a run leaves no stop behind; a close during a run ends
// it at its next table, with the start button usable again.
TEST_F(ChiWindows, NmCloseAndRun) {
  frmRCkai* w = openNm();
  w->Command2->click();
  EXPECT_FALSE(w->isVisible());
  w = openNm();
  EXPECT_EQ(w->Text1->text(), QStringLiteral("4"));
  typeTable(w, {{2, 1}, {1, 2}});
  type(w->Text3, QStringLiteral("5"));
  w->makeUniform = [] { return scripted({}); };
  w->Command1->click();
  EXPECT_EQ(w->Label25->text(), QStringLiteral(" 5"));

  int seen = 0;
  bool startUsable = true;
  d->events->step = [&] {
    startUsable = startUsable && w->Command1->isEnabled();
    if (++seen == 3) w->close();
  };
  type(w->Text3, QStringLiteral("1000"));
  w->Command1->click();
  d->events->step = nullptr;
  EXPECT_EQ(seen, 3);
  EXPECT_FALSE(startUsable);
  EXPECT_FALSE(w->running());
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_EQ(frmRCkai::existing(*p), w);
}

TEST_F(ChiWindows, TwoByTwoStartState) {
  frmKAI* w = open22();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("２×２カイ自乗検定"));
  for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4}) EXPECT_EQ(l->text(), QStringLiteral("0"));
  EXPECT_EQ(w->Label7->text(), QStringLiteral("1"));
  for (QLabel* l : {w->Label5, w->Label6, w->Label12, w->Label13}) EXPECT_TRUE(l->text().isEmpty());
}

TEST_F(ChiWindows, TwoByTwoStatistics) {
  const struct {
    int a, c, b, d;
    const char *chi, *phi, *prob, *mark;
  } cases[] = {
      {10, 20, 30, 40, ".7936507937", "-.089087081", ".372998484", ""},
      {3, 7, 8, 2, "3.2323232323", "-.502518908", ".072198198", "Yete's修正済"},
      // A zero cell with every total above 0.
      {0, 5, 5, 0, "6.4000000000", "-1.000000000", ".011412036", "Yete's修正済"},
      // The correction does not push a table near independence away.
      {5, 5, 5, 6, ".0000000000", ".045454545", "1.000000000", "Yete's修正済"},
      {6, 8, 21, 7, "4.2000000000", "-.316227766", ".040423979", ""},
      // A row without units: nothing to show.
      {0, 0, 3, 4, "", "", "", ""},
      // Far in the tail: a probability, not an error.
      {2000, 0, 0, 2000, "3996.0010000000", "1.000000000", ".000000000", "Yete's修正済"},
  };
  frmKAI* w = open22();
  for (const auto& c : cases) {
    type22(w, c.a, c.c, c.b, c.d);
    const std::string name = std::to_string(c.a) + "," + std::to_string(c.c) + "/" + std::to_string(c.b) + "," +
                             std::to_string(c.d);
    EXPECT_EQ(w->Label5->text(), QString::fromUtf8(c.chi)) << name;
    EXPECT_EQ(w->Label6->text(), QString::fromUtf8(c.phi)) << name;
    EXPECT_EQ(w->Label12->text(), QString::fromUtf8(c.prob)) << name;
    EXPECT_EQ(w->Label13->text(), QString::fromUtf8(c.mark)) << name;
    EXPECT_EQ(w->Label7->text(), QStringLiteral("1")) << name;
    EXPECT_EQ(w->Label1->text(), QString::number(c.a + c.c)) << name;
    EXPECT_EQ(w->Label2->text(), QString::number(c.b + c.d)) << name;
    EXPECT_EQ(w->Label3->text(), QString::number(c.a + c.b)) << name;
    EXPECT_EQ(w->Label4->text(), QString::number(c.c + c.d)) << name;
  }
  // A frequency beyond 32 bits.
  const int beeps = d->beeps;
  type(w->Text1, QStringLiteral("3000000000"));
  EXPECT_EQ(w->Label13->text(), QStringLiteral("error !!"));
  EXPECT_GT(d->beeps, beeps);
}

TEST_F(ChiWindows, TwoByTwoSpeaks) {
  frmKAI* w = open22();
  type22(w, 10, 20, 30, 40);
  spoken.clear();
  type(w->Text1, QStringLiteral("7"));
  EXPECT_TRUE(spoken.contains(QStringLiteral("7。ｾﾙ　１　の　１の頻度"))) << spoken.join(u'|').toStdString();

  spoken.clear();
  QTest::keyClick(w->Text1, Qt::Key_Return);
  EXPECT_TRUE(w->Text3->hasFocus());
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.back().endsWith(QStringLiteral("20､ｾﾙ　１　の　２　の　頻度？ﾃｷｽﾄﾎﾞｯｸｽ")))
      << spoken.back().toStdString();

  type(w->Text1, QStringLiteral("10"));
  spoken.clear();
  QTest::keyClick(w->Text1, Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), QStringLiteral("ｶｲ､ｼﾞｼﾞｮｳﾁﾊ｡.7936507937｡連関値は｡-.089087081｡自由度は｡1｡確率は.372998484"));
  EXPECT_EQ(p->workText, QStringLiteral("ｶｲ､ｼﾞｼﾞｮｳﾁﾊ｡.7936507937｡連関値は｡-.089087081｡自由度は｡1｡確率は.372998484"));

  spoken.clear();
  QTest::keyClick(w->Text1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  // (Releasing Shift then reads the box.)
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.front().startsWith(QStringLiteral("２×２カイ自乗検定。ctrl+pageDownで"))) << spoken.front().toStdString();
}

// Esc closes: the record just typed is written, the main window redrawn
// keeping its range; the window opens again with its design texts.
TEST_F(ChiWindows, TwoByTwoEscWritesTheRecord) {
  frmKAI* w = open22();
  type22(w, 1, 2, 3, 4);
  loadWIN(*p, 1);
  p->store.curREC = 1;
  p->store.curItem = 1;
  setItemFromEdit(*p, QStringLiteral("9"));
  QTest::keyClick(w->Text1, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(main->refreshes, std::vector<int>{1});
  EXPECT_EQ(d->texts()[0].substr(3, 3), "9  ");
  w = open22();
  EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
  EXPECT_TRUE(w->Label5->text().isEmpty());
}

TEST_F(ChiWindows, TwoByTwoSimulation) {
  frmKAI* w = open22();
  // All boxes 0: refused at once.
  w->Command2->click();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages.back(), std::make_pair(kRunError, QStringLiteral("エラー")));

  // (10, 20) / (30, 40): the value without correction, phi without its sign.
  type22(w, 10, 20, 30, 40);
  type(w->Text5, QStringLiteral("2"));
  w->makeUniform = [] { return scripted({}); };
  w->Command2->click();
  EXPECT_EQ(w->Label5->text(), QStringLiteral(" .793650793650794"));
  EXPECT_EQ(w->Label6->text(), QStringLiteral(" .0890870806374748"));
  EXPECT_EQ(w->Label17->text(), QStringLiteral("X2値が .793以上の出現率"));
  EXPECT_EQ(w->Label20->text(), QStringLiteral(" 2"));

  // (1, 1) / (1, 1), 4 units: above, empty, above; the share of the three
  // planned tables grows during the run.
  type22(w, 1, 1, 1, 1);
  type(w->Text5, QStringLiteral("3"));
  const double lo = 0.1, hi = 0.9;
  w->makeUniform = [=] {
    return scripted({lo, lo, lo, lo, hi, hi, hi, hi, lo, lo, lo, lo, lo, lo, lo, lo, lo, lo, lo, lo, hi, hi, hi, hi});
  };
  QStringList shares;
  d->events->step = [&] { shares << w->Label14->text(); };
  w->Command2->click();
  d->events->step = nullptr;
  EXPECT_EQ(shares, (QStringList{QString(), QStringLiteral(" 33.3333333333333%"), QStringLiteral(" 33.3333333333333%")}));
  EXPECT_EQ(w->Label14->text(), QStringLiteral(" 66.6666666666667%"));
  EXPECT_EQ(w->Label19->text(), QStringLiteral(" 2"));
  EXPECT_EQ(w->Label20->text(), QStringLiteral(" 3"));
  EXPECT_EQ(d->messages.size(), 1u);
}

TEST_F(ChiWindows, TwoByTwoCloseAndRun) {
  frmKAI* w = open22();
  w->Command1->click();
  w = open22();
  type22(w, 10, 20, 30, 40);
  type(w->Text5, QStringLiteral("4"));
  w->makeUniform = [] { return scripted({}); };
  w->Command2->click();
  EXPECT_EQ(w->Label20->text(), QStringLiteral(" 4"));

  int seen = 0;
  bool startUsable = true;
  d->events->step = [&] {
    startUsable = startUsable && w->Command2->isEnabled();
    if (++seen == 2) w->close();
  };
  type(w->Text5, QStringLiteral("1000"));
  w->Command2->click();
  d->events->step = nullptr;
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(startUsable);
  EXPECT_FALSE(w->running());
  EXPECT_TRUE(w->Command2->isEnabled());
  EXPECT_EQ(frmKAI::existing(*p), w);
}

}  // namespace
}  // namespace vok::test
