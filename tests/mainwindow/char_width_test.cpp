// The windows that size themselves from the sheet's character width and row
// height, opened with the sizes the sheet measures on its own font (held
// in twips): each window fits a 1024 x 768 screen, and each grid column
// set in characters is neither wider than the screen nor too narrow to
// read.
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <functional>

#include "app/OpMode.h"
#include "datatools/DataWindows.h"
#include "datatools/Form7.h"
#include "design/DesignPort.h"
#include "design/DesignWindows.h"
#include "design/Form5.h"
#include "editing/EditingWindows.h"
#include "editing/frmFOMULA.h"
#include "form1_fixture_test.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "scoring/ScoringMenus.h"
#include "scoring/frmSAITEN.h"
#include "stats/StatsMenus.h"
#include "stats/StatsPort.h"
#include "stats/descriptive/LineGraph.h"
#include "stats/descriptive/RecordSeries.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/descriptive/frmLINE.h"
#include "views/ViewsWindows.h"
#include "views/frmKOJIND.h"

namespace vok::test {
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kTitleBar = 30;  // the window manager's, absent offscreen
// The narrowest readable character: a column of n characters is at least
// this many pixels per character wide.
constexpr int kMinCharPx = 4;

class CharWidth : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installViewsWindows(p);
    installDesignWindows(p);
    installEditingWindows(p);
    installDataToolWindows(p);
    installStatsWindows(p);
    installScoringWindows(p);
    defaultCharW = p.charW;
    defaultRowH = p.rowH;
  }
  int defaultCharW = 0, defaultRowH = 0;
};

// A window, how it is opened, and its grid's columns as the window sets
// them in sheet characters.
struct SizedWindow {
  const char* name;
  std::function<QWidget*(Program&)> open;
  std::function<QTableWidget*(QWidget*)> grid;
  std::vector<std::pair<int, int>> columns;  // column, characters
};

template <class W>
std::function<QTableWidget*(QWidget*)> gridOf() {
  return [](QWidget* w) { return static_cast<W*>(w)->Grid1; };
}

TEST_F(CharWidth, WindowsSizedInSheetCharactersFitTheScreen) {
  open({4, 6, 4, 4, 4, 4}, {"0001alpha  12  15  11  13", "0002beta   14  16  12  15", "0003gamma  11  18  10  14"});
  const QWidgetList initial = QApplication::topLevelWidgets();
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  ASSERT_TRUE(sheet);
  sheet->measure(p.charW, p.rowH);
  // Held in twips: many twips to a pixel, and the defaults of the same unit.
  ASSERT_GT(p.charW, 2 * kTwipsPerPixel);
  ASSERT_GT(p.rowH, p.charW);
  EXPECT_LT(defaultCharW, 2 * p.charW);
  EXPECT_GT(2 * defaultCharW, p.charW);
  EXPECT_LT(defaultRowH, 2 * p.rowH);
  EXPECT_GT(2 * defaultRowH, p.rowH);

  const SizedWindow windows[] = {
      {"item tally",
       [](Program& q) -> QWidget* {
         mnuFREQ_Click(q);
         return frmDISP::existing(q);
       },
       gridOf<frmDISP>(), {{0, 3}, {1, 100}}},
      {"conditions",
       [](Program& q) -> QWidget* {
         showForm7(q);
         return Form7::instance(q);
       },
       gridOf<Form7>(), {{0, 3}, {4, 40}}},
      {"entry items",
       [](Program& q) -> QWidget* {
         q.design->showEntryItemWindow();
         return Form5::existing(q);
       },
       gridOf<Form5>(), {{1, 2}, {2, 50}}},
      {"formulas",
       [](Program& q) -> QWidget* {
         showFormulaWindow(q);
         return frmFOMULA::instance(q);
       },
       gridOf<frmFOMULA>(), {{0, 8}, {1, 100}}},
      {"card",
       [](Program& q) -> QWidget* {
         frmKOJIND::showCardView(q);
         return frmKOJIND::instance(q);
       },
       gridOf<frmKOJIND>(), {{0, 6}, {1, 20}, {2, 55}}},
      {"scoring board",
       [](Program& q) -> QWidget* {
         frmSAITEN::instance(q)->openFromMenu(OpMode::SAITEN);
         return frmSAITEN::existing(q);
       },
       gridOf<frmSAITEN>(), {{1, 9}, {2, 19}, {3, 6}, {4, 6}}},
      {"line graph",
       [](Program& q) -> QWidget* {
         q.opMode = OpMode::MLINE;
         return recordSeries(q) ? frmLINE::existing(q) : nullptr;
       },
       nullptr, {}},
  };
  for (const SizedWindow& c : windows) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.open(p);
    ASSERT_TRUE(w);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    QSize frame = w->frameGeometry().size();
    if (frame == w->size()) frame.rheight() += kTitleBar;
    EXPECT_LE(frame.width(), kScreenW);
    EXPECT_LE(frame.height(), kScreenH);
    if (c.grid) {
      QTableWidget* g = c.grid(w);
      for (const auto& [col, chars] : c.columns) {
        SCOPED_TRACE(col);
        EXPECT_LE(g->columnWidth(col), kScreenW);
        EXPECT_GE(g->columnWidth(col), chars * kMinCharPx);
      }
    }
    w->close();
    QApplication::processEvents();
  }
  // The line graph's margins, ten characters at the left and three rows
  // below, leave the plot most of the picture.
  const frmLINE* line = frmLINE::existing(p);
  const LineGraph& g = line->graph;
  EXPECT_GE(twipsToPx(static_cast<int>(g.marginX)), 10 * kMinCharPx);
  EXPECT_LT(g.marginX, line->Picture1->scaleWidth() / 4);
  EXPECT_LT(g.marginY, line->Picture1->scaleHeight() / 4);
  EXPECT_GT(g.p1, 0);
  // The windows the test made go with it.
  QList<QPointer<QWidget>> made;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!initial.contains(w)) made << w;
  for (const QPointer<QWidget>& w : made) delete w.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vok::test
