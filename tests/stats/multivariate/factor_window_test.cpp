// The end of a factor analysis run from the correlation window: the whole
// report in the viewer titled with its path, the closing sentence spoken,
// the mode cleared, the results file remembered, the windows unloaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTableWidget>

#include "app/OpMode.h"
#include "platform/Codec.h"
#include "platform/SpeechEngine.h"
#include "speech/TextViewer.h"
#include "stats/correlation/frmRP.h"
#include "stats/frmOUTF.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

TEST(FactorWindow, EndOfTheRun) {
  std::vector<std::vector<std::string>> recs;
  const int x[6][3] = {{2, 1, 9}, {4, 3, 8}, {4, 2, 9}, {5, 6, 4}, {10, 7, 0}, {3, 5, 6}};
  for (const auto& r : x) recs.push_back({"", std::to_string(r[0]), std::to_string(r[1]), std::to_string(r[2])});
  Doc d({1, 3, 3, 3}, recs);
  Program& p = d.p;
  p.talkLevel = 1;
  p.speechEngine = std::make_shared<RecordingSpeechEngine>();
  QStringList spoken;
  auto guard = std::make_unique<QObject>();
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [&] {
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty()) spoken << t;
  });
  // One factor, SMC, non-iterated, no sweeps reported, the scores.
  d.tinAnswers = {"1", "1", "1", "0.001"};
  d.yncAnswers = {7, 6};
  p.opMode = OpMode::FACTOR;
  frmRP* rp = frmRP::instance(p);
  for (int row : {1, 2, 3}) rp->Grid1->item(row, 0)->setText(QStringLiteral("1"));
  const QString path = QDir(d.dir.path()).absolutePath() + QStringLiteral("/KEKKA.TXT");
  frmOUTF::instance(p)->setFolder(QDir(d.dir.path()).absolutePath());
  rp->run();
  const std::string report = readBytes(path);
  ASSERT_NE(report.find(" <<<  Estimation of factor scores  >>>\r\n\r\n"), std::string::npos);
  frmHelp* viewer = frmHelp::loaded(p);
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->windowTitle(), path);
  EXPECT_EQ(textToSjis(viewer->text()), report);
  EXPECT_TRUE(p.opMode.isEmpty());
  EXPECT_EQ(p.store.outPath, path);
  EXPECT_FALSE(rp->loaded());
  EXPECT_FALSE(frmOUTF::existing(p)->loaded());
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.back().contains(QStringLiteral("因子分析終了！結果ﾌｧｲﾙが表示されています"))) << spoken.back().toStdString();
  guard.reset();
  delete frmRP::existing(p);
  delete frmOUTF::existing(p);
  viewer->unload();
}

}  // namespace
}  // namespace vok::test
