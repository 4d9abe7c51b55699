// The viewer beside the main window: reading its own file leaves the
// document open for reading and writing, and "終了" ends the program the
// way the main window ends it.
#include <QAction>
#include <QPushButton>

#include "WaveformFixture.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/PlainMessage.h"
#include "store/DataFile.h"
#include "waveform/FrmGSR.h"
#include "waveform/WaveformWindows.h"
#include "waveform/frmPARA.h"

namespace vok::test {
namespace {

class ViewerBesideMain : public MainWindowTest {
 protected:
  FrmGSR* w = nullptr;
  // The viewer goes before the base class takes down the program it works on. The End test relies
  // on this too: ending the program must leave the viewer for this delete.
  void TearDown() override {
    delete w;
    MainWindowTest::TearDown();
  }
  void openViewer() {
    showWaveformViewer(p);
    w = FrmGSR::existing(p);
    ASSERT_NE(w, nullptr);
  }
};

TEST_F(ViewerBesideMain, TheDocumentStaysOpenWhileTheViewerReadsItsFile) {
  open({2, 6, 6}, {"1   Taro  12", "2   Jiro  34"});
  openViewer();
  const QString wave = tp.path(QStringLiteral("wave.txt"));
  // Two channels of ten samples, both holding the sample number.
  writeBytes(wave, waveFile(2, 10, [](int i, int) { return i; }));
  w->Text1->setText(wave);
  QTest::mouseClick(w->Command5, Qt::LeftButton);  // prepares
  QTest::mouseClick(w->Command5, Qt::LeftButton);  // re-reads
  QTest::mouseClick(w->Command15, Qt::LeftButton); // prepares again
  ASSERT_EQ(w->gsr.ready, 1);
  // The viewer has now gone through its file three times; had it used or closed the document's own
  // file, this check or the reads and writes below would fail.
  ASSERT_TRUE(p.store.file1.isOpen());
  EXPECT_EQ(getREC(p, 2).substr(0, 8), "2   Jiro");
  std::string rec = getREC(p, 1);
  // Four bytes replace four, so the record keeps its length and the next record its place.
  rec.replace(4, 4, "Hana");
  ASSERT_TRUE(putREC(p, 1, rec));
  EXPECT_EQ(readBytes(data).substr(0, 8), "1   Hana");
}

TEST_F(ViewerBesideMain, TheHiddenEntryOpensTheViewer) {
  open({2, 6, 6}, {"1   Taro  12"});
  // The entry is not shown in the menu, yet triggering it must open both the viewer and its
  // parameter window without a beep.
  QAction* a = f->menuAction(QStringLiteral("mnuGSR"));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isVisible());
  a->trigger();
  w = FrmGSR::existing(p);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->para()->isVisible());
  EXPECT_EQ(beeps, 0);
}

TEST_F(ViewerBesideMain, EndClosesTheProgramTheNormalWay) {
  open({2, 6, 6}, {"1   Taro  12"});
  openViewer();
  QTest::mouseClick(w->Command8, Qt::LeftButton);
  // Ending must also close the data file, not merely set the flag.
  EXPECT_TRUE(ended);
  EXPECT_FALSE(p.store.file1.isOpen());
}

}  // namespace
}  // namespace vok::test
