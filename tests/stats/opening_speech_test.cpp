// The windows that opened without a word, by real keys: each says its
// caption and the control that has the focus as it opens, answers
// Shift+Ctrl+A, and closes by Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <functional>

#include "platform/Clock.h"
#include "platform/FileLists.h"
#include "platform/PictureBox.h"
#include "speech/TextViewer.h"
#include "stats/frmBMP.h"
#include "stats/frmKEKKA.h"
#include "stats/inference/frmVanalysis.h"
#include "stats/multivariate/frmFDSP.h"
#include "store/restructure_fixture.h"
#include "waveform/FrmFrir.h"
#include "waveform/frmHOKAN.h"

namespace vok::test {
namespace {

// Speech is observed through the clipboard: each non-empty text placed there is appended to
// spoken, in order. SetUp connects the listener, and TearDown cuts it before it removes the
// windows a case may have left behind.
class OpeningSpeech : public ::testing::Test {
 protected:
  // Item 1 a short series.
  Doc d{{4, 6}, {{"1", "2"}, {"2", "5"}, {"3", "3"}, {"4", "8"}, {"5", "6"}, {"6", "7"}}};
  // Refers into d, so d must stay declared above it.
  Program& p = d.p;
  QStringList spoken;
  double now = 1000;
  // Context object of the clipboard connection: destroying it disconnects the lambda, which
  // captures this.
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
  PictureBox box{nullptr, 1500, 900};

  void SetUp() override {
    // Each reading moves the clock on by 1, the first giving 1001, so no two readings are equal.
    fakeOutside(p).clock = [this] { return now += 1; };
    p.talkLevel = 1;
    p.store.curItem = 1;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      // Emptying the clipboard also signals a change, and that is not counted as speech.
      if (!t.isEmpty()) spoken << t;
    });
  }
  void TearDown() override {
    // Goes first, so that nothing the closing windows put on the clipboard reaches spoken.
    guard.reset();
    if (FrmFrir* w = FrmFrir::existing(p)) w->unload();
    delete frmBMP::existing(p);
    delete frmFDSP::existing(p);
    delete frmVanalysis::existing(p);
    delete frmKEKKA::existing(p);
    if (frmHelp* h = frmHelp::loaded(p)) h->unload();
    // Deferred deletions wait for an event loop, which a test does not return to, so they are
    // carried out here while d still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(OpeningSpeech, EveryWindowSaysItselfAnswersShiftCtrlAAndClosesByEsc) {
  // Has to exist before the results viewer opens, since that case expects its first line to be
  // spoken.
  writeBytes(p.appDir + QStringLiteral("KEKKA.TXT"), "line one\r\nline two\r\n");
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    QString opening, described;
  } cases[] = {
      {"picture save",
       [&] {
         frmBMP::saveFrom(p, &box, false);
         return frmBMP::existing(p);
       },
       QStringLiteral("BMPﾌｧｲﾙ保存､ドライブ､ｺﾝﾎﾞﾎﾞｯｸｽ､%drive"), QStringLiteral("BMPﾌｧｲﾙ保存")},
      {"factor plot",
       [&] {
         frmFDSP* w = frmFDSP::instance(p);
         w->show();
         w->activateWindow();
         return w;
       },
       QStringLiteral("因子負荷プロット､KEKKAファイル､ﾃｷｽﾄﾎﾞｯｸｽ､Text1"), QStringLiteral("因子負荷プロット")},
      {"one-way analysis of variance",
       [&] {
         frmVanalysis* w = frmVanalysis::instance(p);
         w->showWindow();
         return w;
       },
       QStringLiteral("1元配置分散分析､実行(cr)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"), QStringLiteral("1元配置分散分析")},
      {"results viewer",
       [&] {
         mnuKEKKA_Click(p);
         return frmKEKKA::existing(p);
       },
       QStringLiteral("KEKKA表示・編集､本文､line one､ﾃｷｽﾄﾎﾞｯｸｽ"), QStringLiteral("KEKKA表示・編集")},
      {"text viewer",
       [&] {
         frmHelp* v = frmHelp::instance(p);
         v->setWindowTitle(QStringLiteral("help.txt"));
         v->setText(QStringLiteral("about\r\nmore"));
         v->showModeless();
         return v;
       },
       QStringLiteral("help.txt､about､ﾃｷｽﾄﾎﾞｯｸｽ"), QStringLiteral("help.txt")},
      {"moving average graph",
       [&] {
         showSeriesGraph(p);
         // Queued before the trigger, which asks for the width; the 3 comes back in the expected
         // caption as "w= 3".
         d.tinAnswers = {QStringLiteral("3")};
         FrmFrir* series = FrmFrir::existing(p);
         series->mnuIH->trigger();
         // The case checks the result window, not the series window it was started from.
         return series->resultWindow();
       },
       QStringLiteral("移動平均グラフw= 3､位置､ﾃｷｽﾄﾎﾞｯｸｽ"), QStringLiteral("移動平均グラフw= 3")},
  };
  for (const Case& c : cases) {
    spoken.clear();
    // Turns null if the window is deleted on closing, which the last check of the loop relies on.
    QPointer<QWidget> w = c.open();
    ASSERT_TRUE(w) << c.name;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs)) << c.name;
    QApplication::processEvents();
    // The drive list, which has the focus, is heard by its name, its kind
    // and the drive it shows.
    QString opening = c.opening;
    // The drive shown depends on the machine, so it is read from the list; comparing b with w
    // limits this to the picture save case.
    if (frmBMP* b = frmBMP::existing(p); b && b == w) opening.replace(QStringLiteral("%drive"), b->Drive1->currentText());
    // Joined with "|", which no expected text holds, so a window that speaks twice as it opens
    // fails.
    EXPECT_EQ(spoken.join(u'|').toStdString(), opening.toStdString()) << c.name;
    spoken.clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == w) << c.name;
    QTest::keyClick(focus, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(spoken.join(u'|').toStdString(), c.described.toStdString()) << c.name;
    QTest::keyClick(focus, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window closed by Esc may be either deleted or just hidden; both pass.
    EXPECT_TRUE(!w || !w->isVisible()) << c.name;
  }
}

}  // namespace
}  // namespace vok::test
