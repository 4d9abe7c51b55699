// A cell committed in the main window counts in a factor analysis: the run
// writes the current record before it reads the file, and the redisplay
// after a data error keeps it.
#include "app/WindowOf.h"
#include "form1_fixture_test.h"
#include "stats/multivariate/FactorAnalysis.h"

namespace vok::test {
namespace {

class FactorRunTest : public MainWindowTest {};

TEST_F(FactorRunTest, CommittedCellCounts) {
  for (const bool dataError : {false, true}) {
    open({2, 3, 3}, {" 1  1  5", " 2  2  4", " 3  3  6", dataError ? " 4  4abc" : " 4  4  1"});
    key(Qt::Key_Right);  // to item 1 of record 1
    enter(QStringLiteral("50"));
    // One factor, SMC, non-iterated, varimax to 0.001.
    tp.dialogs->tinAnswers = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.001")};
    const AnalysisRun run = factorAnalysis(p, {0, 1, 1}, tp.dir.path(), true, {});
    if (dataError) p.refreshALL(1);
    EXPECT_EQ(run.end, dataError ? AnalysisEnd::Failed : AnalysisEnd::Done);
    const std::string f = file();
    EXPECT_EQ(f.substr(0, 8), " 150   5") << f;
    if (!dataError) {
      const std::string report = readBytes(run.path);
      EXPECT_NE(report.find("    50.000"), std::string::npos) << report;
    }
    delete existingWindow<frmHANI>(p);
    delete existingWindow<frmMSSG>(p);
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
  }
}

}  // namespace
}  // namespace vok::test
