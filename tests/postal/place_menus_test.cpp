// The main window's entries of the map and the place tools: the map opens
// on the current record, the distance window on the current row, and the
// counts refuse with a beep while there is no tally window.
#include <QLineEdit>

#include "mainwindow/form1_fixture_test.h"
#include "platform/PlainMessage.h"
#include "postal/FrmIK.h"
#include "postal/frmJAPAN.h"

namespace vok::test {
namespace {

class PlaceMenus : public MainWindowTest {
 protected:
  QStringList plain;
  void SetUp() override {
    MainWindowTest::SetUp();
    fakeOutside(p).onMessage = [this](const QString& t, const QString&) { plain << t; };
    open({4, 6, 6}, {"0001", "0002", "0003"});
  }
  void TearDown() override {
    delete frmJAPAN::existing(p);
    delete FrmIK::existing(p);
    MainWindowTest::TearDown();
  }
};

TEST_F(PlaceMenus, MapAndDistanceOpenAtTheCursorCountsBeep) {
  p.store.curREC = 2;
  f->menuAction(QStringLiteral("mnuWhite"))->trigger();
  ASSERT_NE(frmJAPAN::existing(p), nullptr);
  EXPECT_EQ(frmJAPAN::existing(p)->Text2->text(), QStringLiteral("2"));
  EXPECT_FALSE(plain.isEmpty());  // two items: no map to paint, and why
  // Hidden and disabled as it comes; its command is there all the same.
  QAction* ek = f->menuAction(QStringLiteral("mnuEK"));
  EXPECT_FALSE(ek->isEnabled());
  ek->setEnabled(true);
  ek->trigger();
  ASSERT_NE(FrmIK::existing(p), nullptr);
  EXPECT_EQ(FrmIK::existing(p)->Text6->text(), QStringLiteral("2"));
  beeps = 0;
  for (const char* name : {"mnuTimei", "mnukasi"}) f->menuAction(QString::fromLatin1(name))->trigger();
  EXPECT_EQ(beeps, 2);
}

}  // namespace
}  // namespace vok::test
