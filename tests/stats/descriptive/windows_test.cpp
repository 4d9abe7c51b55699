// The distribution and tally windows: what the distribution window shows
// and how its buttons and the graph/table switch behave; a tally run from
// the window into the results file and the viewer.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/PictureBox.h"
#include "speech/TextViewer.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/descriptive/frmDIST.h"
#include "stats/ResultsFile.h"
#include "stats/StatsPort.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

struct Windows : ::testing::Test {
  std::unique_ptr<Doc> d;
  void open(std::vector<std::vector<std::string>> recs, int item = 1) {
    d = std::make_unique<Doc>(std::vector<int>{3, 4, 4}, std::move(recs));
    d->p.store.curItem = item;
  }
  void TearDown() override {
    if (!d) return;
    delete frmDIST::existing(d->p);
    delete frmDISP::existing(d->p);
    delete frmOUTF::existing(d->p);
    delete frmHelp::loaded(d->p);
  }
};

TEST_F(Windows, DistributionLabels) {
  open({{"1", "1", "a"}, {"2", "2", ""}, {"3", "3", "x"}, {"4", "4", ""}, {"5", "5", ""}, {"6", "", ""}});
  frmDIST* w = frmDIST::open(d->p);
  EXPECT_EQ(w->lblN->text(), QStringLiteral(" 5"));
  EXPECT_EQ(w->lblWIDTH->text(), QStringLiteral(" .2844445"));
  EXPECT_EQ(w->lblMEAN->text(), QStringLiteral(" 3"));
  EXPECT_EQ(w->lblTOTAL->text(), QStringLiteral(" 合計= 15"));
  EXPECT_EQ(w->Label12->text(), QStringLiteral("= 1"));  // six records, five values
  EXPECT_EQ(w->lblFST->text(), QStringLiteral("1"));
  EXPECT_EQ(w->lblLST->text(), QStringLiteral("6"));
  EXPECT_TRUE(w->lblITEM->text().startsWith(QStringLiteral("項目 1:")));

  // The next item has no numbers: the message, the stars, every record
  // excluded; after the last item comes item 0.
  w->nextItem();
  EXPECT_EQ(w->item(), 2);
  ASSERT_FALSE(d->messages.empty());
  EXPECT_EQ(d->messages.back().second, QStringLiteral("データ個数不足"));
  EXPECT_EQ(w->lblN->text(), QStringLiteral("0"));
  EXPECT_EQ(w->lblMEAN->text(), QStringLiteral(" *  "));
  EXPECT_EQ(w->lblWIDTH->text(), QStringLiteral(" * "));
  EXPECT_EQ(w->Label12->text(), QStringLiteral("= 6"));
  w->nextItem();
  EXPECT_EQ(w->item(), 0);
  EXPECT_TRUE(w->lblITEM->text().startsWith(QStringLiteral("項目 :")));
}

// A value out of range in the item: refused naming its cell, no statistics
// shown; the next item is drawn as usual.
TEST_F(Windows, DistributionOfAValueOutOfRange) {
  d = std::make_unique<Doc>(std::vector<int>{3, 6, 6},
                            std::vector<std::vector<std::string>>{{"1", "1e99", "1"}, {"2", "-1e999", "2"}, {"3", "4", "3"}});
  d->p.store.curItem = 1;
  frmDIST* w = frmDIST::open(d->p);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_TRUE(d->messages[0].first.endsWith(QStringLiteral("( 2記録 1項目)"))) << d->messages[0].first.toStdString();
  EXPECT_EQ(w->lblN->text(), QStringLiteral("0"));
  EXPECT_EQ(w->lblMEAN->text(), QStringLiteral(" *  "));
  w->nextItem();
  EXPECT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(w->lblN->text(), QStringLiteral(" 3"));
}

// Opening speaks "being made" and then "made": the second waits out the
// speech interval, so that the reader takes the first off the clipboard.
TEST_F(Windows, DistributionAnnouncementsStayForTheReader) {
  open({{"1", "1", ""}, {"2", "2", ""}, {"3", "9", ""}});
  d->p.talkLevel = 1;
  d->p.talkInterval = 0.5;
  double now = 1000;
  fakeOutside(d->p).clock = [&now] { return now += 0.01; };
  std::vector<std::pair<double, QString>> heard;
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&] {
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty()) heard.emplace_back(now, t);
  });
  frmDIST::open(d->p);
  const auto at = [&](const QString& words) {
    for (const auto& [t, text] : heard)
      if (text.contains(words)) return t;
    return -1.0;
  };
  const QString madeWords = QStringLiteral("ﾌﾞﾝﾌﾟﾋｮｳｻｸｾｲ完了");
  ASSERT_TRUE(QTest::qWaitFor([&] { return at(madeWords) > 0; }, test::kWaitMs)) << "the end was never heard";
  const double making = at(QStringLiteral("ﾉﾌﾞﾝﾌﾟﾋｮｳｻｸｾｲﾁｭｳ")), made = at(madeWords);
  ASSERT_GT(making, 0);
  EXPECT_GE(made - making, d->p.talkInterval);
}

// The window manager closes the window while its words wait for the
// speech interval (the window deletes itself on close): the window goes,
// and nothing of it is heard after the close.
TEST_F(Windows, DistributionClosedFromOutsideBeforeItsWordsAreHeard) {
  open({{"1", "1", ""}, {"2", "2", ""}, {"3", "9", ""}});
  d->p.talkLevel = 1;
  d->p.talkInterval = 0.5;
  double now = 1000;
  fakeOutside(d->p).clock = [&now] { return now += 0.01; };
  QStringList heard;
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&] {
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty()) heard << t;
  });
  QPointer<frmDIST> w = frmDIST::open(d->p);
  ASSERT_TRUE(w);
  // As the window manager's close comes: through the event loop.
  QTimer::singleShot(0, w, [&w] {
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w; }, test::kWaitMs)) << "the close was lost";
  settle();
  EXPECT_EQ(heard.filter(QStringLiteral("ﾌﾞﾝﾌﾟﾋｮｳｻｸｾｲ完了")).size(), 0) << heard.join(u'|').toStdString();
}

TEST_F(Windows, EqualValuesAskForTheRange) {
  open({{"1", "7", ""}, {"2", "7", ""}});
  d->tinAnswers = {QString()};
  frmDIST* w = frmDIST::open(d->p);
  EXPECT_EQ(w->distribution().min, 6);
  EXPECT_EQ(w->distribution().max, 7);
  EXPECT_EQ(w->distribution().freq[15], 2);
}

// The class buttons' two ends and the switch are tests of their own: each
// step up to the most classes draws the whole chart anew.
TEST_F(Windows, FewerClassesStopsAtTwoWithABeep) {
  open({{"1", "1", ""}, {"2", "2", ""}, {"3", "9", ""}});
  frmDIST* w = frmDIST::open(d->p);
  const auto classes = [&] { return w->distribution().classCount; };
  for (int i = 0; i < 13; ++i) w->fewerClasses();
  EXPECT_EQ(classes(), 2);
  const int beeps = d->beeps;
  w->fewerClasses();
  EXPECT_EQ(classes(), 2);
  EXPECT_EQ(d->beeps, beeps + 1);
}

TEST_F(Windows, MoreClassesStopsAtTheMostWithABeep) {
  open({{"1", "1", ""}, {"2", "2", ""}, {"3", "9", ""}});
  frmDIST* w = frmDIST::open(d->p);
  const auto classes = [&] { return w->distribution().classCount; };
  while (classes() < kMaxClasses) w->moreClasses();
  const int beeps = d->beeps;
  w->moreClasses();
  EXPECT_EQ(classes(), kMaxClasses);
  EXPECT_EQ(d->beeps, beeps + 1);
}

// The switch decides by opMode alone.
TEST_F(Windows, SwitchDecidesByTheModeAlone) {
  open({{"1", "1", ""}, {"2", "2", ""}, {"3", "9", ""}});
  frmDIST* w = frmDIST::open(d->p);
  struct Step {
    const char* action;
    const char* modeAfter;
  };
  const Step steps[] = {
      {"switch", "TABLE"}, {"switch", ""}, {"switch", "TABLE"}, {"stretch", "TABLE"}, {"switch", ""},
  };
  for (const Step& s : steps) {
    if (QByteArray(s.action) == "switch") w->switchView(); else w->stretch();
    EXPECT_EQ(d->p.opMode, QString::fromLatin1(s.modeAfter)) << s.action;
  }
}

TEST_F(Windows, TallyRun) {
  open({{"1", "b", ""}, {"2", "a", ""}, {"3", "b", ""}});
  fakeOutside(d->p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
  d->p.appDir = d->dir.path() + "/";
  frmDISP* w = frmDISP::instance(d->p);
  w->setMark(1, QStringLiteral("1"));
  w->Command1->click();
  const std::string file = readBytes(d->dir.path() + "/KEKKA.TXT");
  EXPECT_NE(file.find("[a         ]         1       33.33%"), std::string::npos) << file;
  EXPECT_NE(file.find("[b         ]         2       66.67%"), std::string::npos) << file;
  frmHelp* v = frmHelp::loaded(d->p);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->text().contains(QStringLiteral("b") + QString(18, u' ') + QStringLiteral("2       66.67%"))) << v->text().toStdString();
  EXPECT_FALSE(w->loaded());
  EXPECT_TRUE(d->p.opMode.isEmpty());
}

TEST_F(Windows, TallyStoppedByTheViewersClose) {
  open({{"1", "b", ""}, {"2", "a", ""}, {"3", "b", ""}});
  d->p.appDir = d->dir.path() + "/";
  d->p.opMode = QStringLiteral("X");
  frmDISP* w = frmDISP::instance(d->p);
  w->setMark(0, QStringLiteral("1"));
  int pumps = 0;
  d->events->step = [&] {
    if (++pumps == 2)
      if (frmHelp* v = frmHelp::loaded(d->p)) v->cancel();
  };
  w->Command1->click();
  d->events->step = nullptr;
  const std::string file = readBytes(d->dir.path() + "/KEKKA.TXT");
  EXPECT_TRUE(file.ends_with(sj("強制終了!!\r\n"))) << file;
  EXPECT_FALSE(w->loaded());
  // The mode before the run comes back and the stop flag is cleared.
  EXPECT_EQ(d->p.opMode, QStringLiteral("X"));
  EXPECT_EQ(d->p.msgVar[0].toInt(), 0);
}

// The tally has one group: either mouse button marks an unmarked row and
// unmarks a marked one.
TEST_F(Windows, TallyGridMarksByEitherButton) {
  open({{"1", "a", ""}});
  frmDISP* w = frmDISP::instance(d->p);
  w->show();
  QTableWidget* g = w->Grid1;
  for (const Qt::MouseButton b : {Qt::RightButton, Qt::LeftButton}) {
    const QRect cell = g->visualRect(g->model()->index(1, 1));
    QTest::mouseClick(g->viewport(), b, {}, cell.center());
    EXPECT_EQ(g->item(1, 0)->text().trimmed(), QStringLiteral("1")) << b;
    QTest::mouseClick(g->viewport(), b, {}, cell.center());
    EXPECT_EQ(g->item(1, 0)->text().trimmed(), QString()) << b;
  }
  EXPECT_EQ(d->beeps, 0);
}

TEST_F(Windows, PlaceCountsBorrowTheTallyWindow) {
  open({{"1", "a", ""}});
  d->p.appDir = d->dir.path() + "/";
  installStatsWindows(d->p);
  const std::optional<TallyChoice> c = d->p.stats->openTally({QStringLiteral("集計"), QStringLiteral("府県別"), false});
  ASSERT_TRUE(c);
  EXPECT_EQ(resultsFilePath(c->folder), resultsFilePath(d->p.appDir));
  EXPECT_FALSE(c->fresh);
  frmDISP* w = frmDISP::existing(d->p);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("集計"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("府県別"));
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace vok::test
