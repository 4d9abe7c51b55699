// The statistics menus: what the entries write into their windows, the
// correlation window opened in its modes, the cluster analysis's question
// and refusals, and the entries that only beep.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include "app/OpMode.h"
#include "mainwindow/MenuCommands.h"
#include "platform/PlainMessage.h"
#include "stats/StatsMenus.h"
#include "stats/correlation/frmKAI.h"
#include "stats/correlation/frmRCkai.h"
#include "stats/correlation/frmRP.h"
#include "stats/descriptive/frmDIST.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/frmOUTF.h"
#include "stats/inference/FrmBunsan3.h"
#include "stats/inference/FrmU.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Items 0..12, 57 records.
std::unique_ptr<Doc> wide() {
  // The two counts differ on purpose: 13 items give a last item number of 12, while 57 records
  // give a last record number of 57, so a range taken from the wrong axis shows at once.
  std::vector<std::vector<std::string>> recs(57, std::vector<std::string>(13, "1"));
  return std::make_unique<Doc>(std::vector<int>(13, 2), recs);
}

TEST(StatsMenus, SpearmanStart) {
  auto d = wide();
  // The second argument picks what is correlated. With false, the ranges run over items and both
  // groups start as 1 to 12, leaving out item 0; with true, they run over records, 1 to 57.
  const SpearmanStart items = spearmanStart(d->p, false);
  EXPECT_EQ((QStringList{items.text1, items.text2, items.text3, items.text4}), (QStringList{"1", "12", "1", "12"}));
  EXPECT_TRUE(items.caption.isEmpty());
  const SpearmanStart records = spearmanStart(d->p, true);
  EXPECT_EQ((QStringList{records.text1, records.text2, records.text3, records.text4}), (QStringList{"1", "57", "1", "57"}));
  // The folder carries its closing slash, so a file name can be put straight after it.
  EXPECT_EQ(records.folder, d->dir.path() + QStringLiteral("/"));
  EXPECT_EQ(records.caption, QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:記録間)"));
  EXPECT_EQ(records.label2, QStringLiteral("群1の記録"));
}

TEST(StatsMenus, WindowTexts) {
  // The root folder is the edge case of joining: it already ends in a slash, and a second one
  // would give "//KEKKA.TXT", which the text looked for below would not match.
  const WindowTexts root = groupMeansTexts(resultsFilePath(QStringLiteral("/")));
  EXPECT_TRUE(root.label1.contains(QStringLiteral("限り/KEKKA.TXTに追加")));
  EXPECT_EQ(root.label1.count(u'\r'), 2);
  const CalculatorMode t = calculatorMode(QStringLiteral("mnuCt"));
  EXPECT_EQ(t.label7, QStringLiteral("t入力"));
  // A t probability needs one degree of freedom, an F probability two, so only the F mode turns
  // the second parameter on and labels its denominator.
  EXPECT_FALSE(t.twoParameters);
  const CalculatorMode f = calculatorMode(QStringLiteral("mnuFprob"));
  EXPECT_EQ(f.label8, QStringLiteral("自由度n(分母)"));
  EXPECT_TRUE(f.twoParameters);
}

// The commands a wiring sets.
struct Recorder : MenuCommands {
  // Keyed by entry name; wiring a name twice would keep the later command.
  std::map<QString, std::function<void()>> commands;
  void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
  // There is no real menu behind the recorder, so the entries have to work with a null action.
  QAction* menuAction(const QString&) const override { return nullptr; }
};

// Six items and one record, with the menus wired to a recorder in place of the main window. A test
// calls choose() with an entry's name and then looks at the windows through existing(), at the
// beeps and messages kept by the document, and at the program's mode.
class StatsMenusWindow : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  Recorder menus;
  std::vector<std::pair<QString, bool>> asked;  // the plain question: title, default no
  // As the cluster cases below use it, 6 takes the data as raw, 7 takes it as a matrix and 2
  // cancels.
  int answer = 6;

  void SetUp() override {
    d = std::make_unique<Doc>(std::vector<int>{3, 3, 3, 3, 3, 3},
                              std::vector<std::vector<std::string>>{{"1", "1", "2", "3", "4", "5"}});
    p = &d->p;
    wireStatsMenus(menus, *p);
    // The lambda reads answer when the question is asked, not when it is installed, so a test can
    // change the reply between two choices.
    fakeOutside(*p).question = [this](const QString&, const QString& title, bool defaultNo) {
      asked.emplace_back(title, defaultNo);
      return answer;
    };
  }
  void TearDown() override {
    // The windows go while the document still lives: p points into d, and existing() needs it to
    // find them. Deleting a null pointer does nothing, so windows a test never opened do no harm.
    delete frmRP::existing(*p);
    delete FrmU::existing(*p);
    delete frmDISP::existing(*p);
    delete frmDIST::existing(*p);
    delete frmOUTF::existing(*p);
    delete FrmBunsan3::existing(*p);
  }
  // at() throws for a name that was not wired, where operator[] would quietly add an empty
  // command.
  void choose(const char* name) { menus.commands.at(QString::fromLatin1(name))(); }
  frmRP* rp() { return frmRP::existing(*p); }
  // One digit per item, item 0 first: items 2 to 4 marked 1 out of six read "001110".
  QString marks() {
    QString s;
    for (int m : rp()->marks()) s += QString::number(m);
    return s;
  }
};

TEST_F(StatsMenusWindow, EveryEntryWired) {
  // Only the presence of each command is checked here; running them is left to the rest of the
  // tests.
  for (const char* name : {"mnuFREQ", "mnuDIST", "mnuGMEAN", "mnuSUII", "mnuRS", "mnuRSR", "mnuRSK", "mnuFdsp", "mnuRP",
                           "mnuFCTOR", "mnuCLUS", "mnuCROS", "mnu1", "mnu2", "mnu3", "mnuProb", "mnuCt", "mnuFprob",
                           "mnuKD", "mnuBiN", "mnuRttest", "mnuT", "mnuKAI", "mnunm", "mnuU", "mnuKEKKA"})
    EXPECT_TRUE(menus.commands.count(QString::fromLatin1(name))) << name;
  // The U-test window opens modeless, and the same window comes forward.
  const int before = d->beeps;
  choose("mnuU");
  FrmU* u = FrmU::existing(*p);
  ASSERT_TRUE(u);
  EXPECT_TRUE(u->isVisible());
  choose("mnuU");
  EXPECT_EQ(FrmU::existing(*p), u);
  EXPECT_EQ(d->beeps, before);
  EXPECT_TRUE(p->opMode.isEmpty());
}

// The chi-square entries show their windows, created once.
TEST_F(StatsMenusWindow, ChiSquareWindows) {
  choose("mnunm");
  choose("mnuKAI");
  frmRCkai* nm = frmRCkai::existing(*p);
  frmKAI* two = frmKAI::existing(*p);
  ASSERT_TRUE(nm && two);
  EXPECT_TRUE(nm->isVisible() && two->isVisible());
  choose("mnunm");
  EXPECT_EQ(frmRCkai::existing(*p), nm);
  // TearDown does not delete these two windows, so they are deleted here, before the document
  // goes.
  delete nm;
  delete two;
}

// The three-way window shows modeless; chosen again, it comes forward
// with its table.
TEST_F(StatsMenusWindow, ThreeWayWindow) {
  choose("mnu3");
  FrmBunsan3* w = FrmBunsan3::existing(*p);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  // A value put in by hand acts as a marker: if choosing the entry again reloaded or cleared the
  // table, it would be lost.
  w->Grid1->item(1, 1)->setText(QStringLiteral("      1.0000"));
  choose("mnu3");
  EXPECT_EQ(FrmBunsan3::existing(*p), w);
  EXPECT_EQ(w->Grid1->item(1, 1)->text(), QStringLiteral("      1.0000"));
}

TEST_F(StatsMenusWindow, TallyAndDistribution) {
  choose("mnuFREQ");
  frmDISP* tally = frmDISP::existing(*p);
  ASSERT_TRUE(tally);
  EXPECT_EQ(tally->windowTitle(), itemTallyTexts().caption);
  EXPECT_EQ(tally->Label1->text(), itemTallyTexts().label1);
  EXPECT_TRUE(tally->isVisible());
  // The distribution of the current item, computed as the window loads.
  p->store.curItem = 2;
  choose("mnuDIST");
  frmDIST* dist = frmDIST::existing(*p);
  ASSERT_TRUE(dist);
  EXPECT_EQ(dist->item(), 2);
  // The document has one record, so the count is 1.
  EXPECT_EQ(dist->distribution().n, 1);
  EXPECT_TRUE(dist->isVisible());
  // Chosen again, the same window comes to the front.
  choose("mnuDIST");
  EXPECT_EQ(frmDIST::existing(*p), dist);
}

TEST_F(StatsMenusWindow, CorrelationModes) {
  choose("mnuRP");
  ASSERT_TRUE(rp());
  EXPECT_EQ(p->opMode, OpMode::RP);
  EXPECT_EQ(rp()->windowTitle(), QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"));
  EXPECT_FALSE(rp()->Check1->isHidden());
  EXPECT_FALSE(rp()->Check2->isHidden());

  choose("mnuCROS");
  EXPECT_EQ(p->opMode, OpMode::CROS);
  EXPECT_EQ(rp()->windowTitle(), QStringLiteral("ｸﾛｽ集計"));
  EXPECT_EQ(rp()->Check1->text(), QStringLiteral("指定項目群内部の連関 /異なる指定項目群(群1,群2)間のｸﾛｽ,連関 "));
  EXPECT_FALSE(rp()->Check1->isHidden());
  // CROS hides Check2 after RP showed it; the factor step below depends on this order to tell
  // "left alone" from "shown again".
  EXPECT_TRUE(rp()->Check2->isHidden());

  // mnuFCTOR leaves the visibility as it was.
  choose("mnuFCTOR");
  EXPECT_EQ(p->opMode, OpMode::FACTOR);
  EXPECT_TRUE(rp()->Check2->isHidden());
  // 実行 runs the factor analysis: one record is refused, and the window
  // closes as after any run.
  const int before = d->beeps;
  // The pointer stays valid after the run: the window is unloaded, not deleted, which is why
  // loaded() can still be asked below.
  rp()->run();
  EXPECT_EQ(d->beeps, before + 1);
  ASSERT_FALSE(d->messages.empty());
  // Each message is a pair of text and title; this is the title.
  EXPECT_EQ(d->messages.back().second, QStringLiteral("ﾃﾞｰﾀの見直し"));
  EXPECT_FALSE(rp()->loaded());
  EXPECT_TRUE(p->opMode.isEmpty());
}

TEST_F(StatsMenusWindow, CrossNeedsItems) {
  p->store.layout.itemCount = 0;
  choose("mnuCROS");
  // No window at all, so the count is checked before one is created.
  EXPECT_FALSE(rp());
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0], std::make_pair(QStringLiteral("項目数が0でクロス集計はできません"), QStringLiteral("確認")));
}

TEST_F(StatsMenusWindow, Cluster) {
  RecordStore& s = p->store;
  struct Case {
    const char* name;
    int rangeMode;
    int64_t firstRec, lastRec;
    int firstItem, lastItem;
    int answer;
    // The default moves to "no" as soon as a block is set, since a block may be a distance matrix.
    bool defaultNo;
    const char* message;  // "" when the window opens
    const char* input;
    // Empty when no window may open; otherwise the digits marks() returns.
    const char* marks;
  };
  // A block's rows are its records and its columns its items. Records 1 to 3 by items 2 to 4 is 3
  // x 3 and passes; items 2 to 5 make 4 columns against 3 rows and are refused. The document holds
  // a single record, so the size comes from the block's bounds, not from the data. Raw data
  // without a block marks items 1 to 5 and leaves out item 0.
  const Case cases[] = {
      {"raw, no block: every item", 0, 0, 0, 0, 0, 6, false, "", "raw", "011111"},
      {"raw, a block: its items", 1, 1, 3, 2, 4, 6, true, "", "raw", "001110"},
      {"a 3 x 3 matrix", 1, 1, 3, 2, 4, 7, true, "", "mat", "001110"},
      {"2 x 2", 1, 1, 2, 2, 3, 7, true, "行、列数は3以上設定してください", "", ""},
      {"3 x 4", 1, 1, 3, 2, 5, 7, true, "行、列範囲数が一致しません", "", ""},
      {"no block: the example", 0, 0, 0, 0, 0, 7, false, "●距離行列より", "", ""},
      {"cancel", 1, 1, 3, 2, 4, 2, true, "", "", ""},
  };
  for (const Case& c : cases) {
    // Everything a round can leave behind is cleared first. A window kept from the round before
    // would break the check that a refusal opens none, and an old clusInput would hide whether
    // this round set it.
    delete frmRP::existing(*p);
    d->messages.clear();
    asked.clear();
    p->clusInput.clear();
    p->opMode.clear();
    s.rangeMode = c.rangeMode;
    s.rangeFirstREC = c.firstRec;
    s.rangeLastREC = c.lastRec;
    s.rangeFirstItem = c.firstItem;
    s.rangeLastItem = c.lastItem;
    answer = c.answer;
    choose("mnuCLUS");
    ASSERT_EQ(asked.size(), 1u) << c.name;
    EXPECT_EQ(asked[0], std::make_pair(QStringLiteral("データファイルの種類"), c.defaultNo)) << c.name;
    EXPECT_EQ(p->clusInput, QString::fromUtf8(c.input)) << c.name;
    if (*c.message) {
      ASSERT_EQ(d->messages.size(), 1u) << c.name;
      EXPECT_TRUE(d->messages[0].first.contains(QString::fromUtf8(c.message))) << c.name;
      // Only the example text starts with this mark; its five carriage returns make six lines.
      if (QString::fromUtf8(c.message).startsWith(u'●')) EXPECT_EQ(d->messages[0].first.count(u'\r'), 5) << c.name;
    } else {
      EXPECT_TRUE(d->messages.empty()) << c.name;
    }
    if (!*c.marks) {
      EXPECT_FALSE(rp()) << c.name;
      continue;
    }
    ASSERT_TRUE(rp()) << c.name;
    EXPECT_EQ(p->opMode, OpMode::CLUS) << c.name;
    EXPECT_EQ(marks(), QString::fromUtf8(c.marks)) << c.name;
    EXPECT_TRUE(rp()->Check1->isHidden() && rp()->Check2->isHidden() && rp()->Label2->isHidden()) << c.name;
    // For a matrix the marks must stay on the block's columns, so the grid is locked; raw data
    // leaves the choice of items open.
    EXPECT_EQ(rp()->Grid1->isEnabled(), p->clusInput == u"raw") << c.name;
  }
  // The grid is usable again in the next analysis.
  choose("mnuRP");
  EXPECT_TRUE(rp()->Grid1->isEnabled());
}

}  // namespace
}  // namespace vok::test
