// The entry settings of the edit menu by their keys on the real main
// window: the always-shown item (its question, its window and what it adds
// to the announcements), the entry-item window, and the date and time typed
// into the input box.
#include "form1_fixture_test.h"

#include <QAction>
#include <QWindow>
#include <functional>

#include "app/WindowOf.h"
#include "design/DesignWindows.h"
#include "design/Form5.h"
#include "mainwindow/EntrySettings.h"
#include "platform/Clock.h"
#include "speech/DialogPort.h"
#include "speech/Readings.h"
#include "views/ViewsWindows.h"
#include "views/frmSPITEM.h"

using namespace vok;
using vok::test::MainWindowTest;

namespace {

class EntrySettings : public MainWindowTest {
 protected:
  std::deque<QString>& tinAnswers = tp.dialogs->tinAnswers;
  std::vector<QString>& tinAsked = tp.dialogs->tinAsked;

  void SetUp() override {
    MainWindowTest::SetUp();
    installViewsWindows(p);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
  }
  // Three records of items 0..2 (item 1 of record 2 blank).
  void openNames() {
    open({4, 6, 3}, {"0001tanaka 80", "0002       75", "0003suzuki 90"}, {}, {"番号", "氏名", "点"});
  }
  frmSPITEM* window() const { return existingWindow<frmSPITEM>(p); }
  bool windowShown() const { return window() && window()->isVisible(); }
  void ctrlA() { key(Qt::Key_A, Qt::ControlModifier); }
};

}  // namespace

TEST_F(EntrySettings, AlwaysShownItemAsksUntilTheNumberIsAnItem) {
  struct Case {
    std::vector<const char*> answers;
    int spItem;  // -1: nothing chosen
    int beeps;
  } cases[] = {
      {{"4", "-1", "1"}, 1, 2},  // above itemCount, below 0, then an item
      {{""}, -1, 0},             // cancelled
      {{"３"}, 0, 0},            // a full-width digit is no number: item 0
      {{"2.5"}, 2, 0},           // a half goes to the even neighbour
      {{"1.5"}, 2, 0},
      {{"0.5"}, 0, 0},
      {{"3.4", "0"}, 0, 1},      // above itemCount before rounding: asked again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    open({4, 6, 3, 2}, {"0001tanaka 80"});
    tinAsked.clear();
    for (const char* a : c.answers) tinAnswers.push_back(QString::fromUtf8(a));
    ctrlA();
    EXPECT_EQ(p.spItem, c.spItem);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(tinAsked.size(), c.answers.size());
    EXPECT_EQ(windowShown(), c.spItem != -1);
    EXPECT_TRUE(box()->hasFocus());
    p.spItem = -1;
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
  }
  openNames();
  ctrlA();
  ASSERT_FALSE(tinAsked.empty());
  EXPECT_EQ(tp.dialogs->tinTitles.back(), QStringLiteral("常時ﾃﾞｰﾀ表示項目の設定"));
  EXPECT_EQ(tp.dialogs->tinDefaults.back(), QStringLiteral("0"));
  EXPECT_EQ(tinAsked.back(),
            QStringLiteral("指定項目ﾃﾞｰﾀを｡常時表示します｡ﾃﾞｰﾀ入力時参照のために使って下さい｡この機能は｢項目番号｣ﾗﾍﾞﾙをWｸﾘｯｸしても実行できます｡\r"
                           "項目番号を入力してください(ctrl+Lで項目参照)。なお、常時表示項目は､alt+Gｷｰ操作で読み上げられます。"));
}

TEST_F(EntrySettings, WindowShowsTheItemOfTheCurrentRecordAndCtrlAClosesIt) {
  openNames();
  p.store.layout.itemName[1] = QStringLiteral("  ") + QString(36, u'氏') + QStringLiteral("  tail");
  tinAnswers = {QStringLiteral("1")};
  ctrlA();
  ASSERT_TRUE(windowShown());
  // The first 40 characters of the name, trimmed.
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("項目 1:") + QString(36, u'氏'));
  EXPECT_EQ(window()->Label1->text(), QStringLiteral("tanaka"));
  EXPECT_EQ(frmSPITEM::reading(p), QStringLiteral("tanaka。項目 1:") + QString(15, u'氏'));
  EXPECT_TRUE(box()->hasFocus());
  // The offscreen platform activates a window shown without taking the
  // keyboard; a window manager leaves the keyboard in the main window.
  test::settle();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));

  // The label follows the cursor; a blank value shows nothing.
  for (int k = 0; k < 3; ++k) key(Qt::Key_Return);
  ASSERT_EQ(p.store.curREC, 2);
  EXPECT_EQ(window()->Label1->text(), QString());
  for (int k = 0; k < 3; ++k) key(Qt::Key_Return);
  EXPECT_EQ(window()->Label1->text(), QStringLiteral("suzuki"));

  // Ctrl+A again closes it without a question. The event loop turns before
  // it, as between the user's keys: the pointer's entry into the window,
  // held while the window's opening waited, is given out first.
  test::settle();
  tinAsked.clear();
  ctrlA();
  EXPECT_TRUE(tinAsked.empty());
  EXPECT_EQ(p.spItem, -1);
  EXPECT_FALSE(windowShown());
  EXPECT_TRUE(box()->hasFocus());
}

TEST_F(EntrySettings, AnnouncementCarriesTheItemUntilTheCloseBox) {
  openNames();
  p.talkLevel = 1;
  p.spItemTalk = 1;
  tinAnswers = {QStringLiteral("1")};
  ctrlA();
  key(Qt::Key_Return);
  EXPECT_EQ(spoken.last(), QStringLiteral("tanaka tanaka､"));
  key(Qt::Key_Return);
  EXPECT_EQ(spoken.last(), QStringLiteral("tanaka 80､"));

  // Shift+Ctrl+A in the window speaks its caption, no leading blank.
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window(), test::kWaitMs));
  QTest::keyClick(window(), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spoken.last(), QStringLiteral("項目 1:氏名"));

  window()->close();
  EXPECT_EQ(p.spItem, -1);
  EXPECT_FALSE(windowShown());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  EXPECT_TRUE(box()->hasFocus());
  EXPECT_EQ(frmSPITEM::reading(p), QStringLiteral("常時表示項目はありません。"));
  key(Qt::Key_Return);
  EXPECT_EQ(spoken.last(), QStringLiteral("0002 ､"));
}

TEST_F(EntrySettings, ItemNumberLabelOpensTheCurrentItemAndClosesIt) {
  openNames();
  QTest::mouseDClick(f->Label3, Qt::LeftButton);
  EXPECT_EQ(beeps, 1);  // item 0 is not shown this way
  EXPECT_FALSE(windowShown());
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  QTest::mouseDClick(f->Label3, Qt::LeftButton);
  EXPECT_EQ(p.spItem, 2);
  ASSERT_TRUE(windowShown());
  EXPECT_EQ(window()->windowTitle(), QStringLiteral("項目 2:点"));
  EXPECT_EQ(window()->Label1->text(), QStringLiteral("80"));
  QTest::mouseDClick(f->Label3, Qt::LeftButton);
  EXPECT_EQ(p.spItem, -1);
  EXPECT_FALSE(windowShown());
}

TEST_F(EntrySettings, EntryItemWindowOrTheOldChoice) {
  openNames();
  test::RecordingWindows* windows = test::installRecordingWindows(p);
  key(Qt::Key_F7);
  EXPECT_EQ(windows->entryItemWindows, 1);
  EXPECT_EQ(p.store.allItemEntry, 0);
  key(Qt::Key_F6);
  EXPECT_EQ(p.store.allItemEntry, 1);
  EXPECT_EQ(f->Label11->text(), QStringLiteral("全項目(0～ 2)"));
  // With the real windows F7 opens the choice.
  installDesignWindows(p);
  key(Qt::Key_F7);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(p.store.allItemEntry, 0);
  Form5* w = Form5::existing(p);
  ASSERT_TRUE(w && w->loaded());
  delete w;
}

TEST_F(EntrySettings, DateAndTimeTypedIntoTheInputBox) {
  test::fakeOutside(p).now = [] { return QDateTime(QDate(2024, 12, 20), QTime(21, 5, 7)); };
  open({12, 3}, {"", ""});
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(box()->text(), QStringLiteral("12-20-2024"));
  EXPECT_EQ(p.store.curItem, 0);  // not committed
  key(Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(box()->text(), QStringLiteral("21:05:07"));

  // Into an item narrower than the text: what fits is committed at once
  // and the cursor moves on once.
  key(Qt::Key_Return);
  ASSERT_EQ(p.store.curItem, 1);
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(file().substr(0, 15), "21:05:07    12-");
  EXPECT_EQ(p.store.curItem, 0);
  EXPECT_TRUE(box()->text().isEmpty());
}

TEST(EntryTexts, DateAndTimeKeepTheirWidth) {
  const QDateTime t(QDate(2025, 1, 2), QTime(3, 4, 5));
  EXPECT_EQ(dateText(t), QStringLiteral("01-02-2025"));
  EXPECT_EQ(timeText(t), QStringLiteral("03:04:05"));
}

TEST_F(EntrySettings, ActivatingTheMainWindowGivesItTheKeysWhileTheItemWindowIsOpen) {
  openNames();
  tinAnswers = {QStringLiteral("1")};
  ctrlA();
  ASSERT_TRUE(windowShown());
  struct Case {
    const char* name;
    std::function<void()> before;  // where the keyboard was
  } cases[] = {
      {"from the item window", [this] { window()->activateWindow(); }},
      {"from the main window itself", [] {}},
      {"from the item window clicked", [this] {
         window()->activateWindow();
         QTest::mouseClick(window()->Label1, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    QApplication::processEvents();
    // The window manager's request: the main window's own activation (it
    // is not counted active while its item window is: the item window is a
    // window of its own, no tool window sharing its activation).
    f->windowHandle()->requestActivate();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), f);
    EXPECT_TRUE(box()->hasFocus());
    box()->clear();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(box()->text(), QStringLiteral("x"));
  }
  EXPECT_TRUE(windowShown());
}

namespace {

// Records the shows of the windows it watches.
class WindowWatch : public QObject {
 public:
  struct Seen {
    QWidget* window;
    QEvent::Type type;
    bool withoutActivating;
  };
  std::vector<Seen> seen;
  void watch(QWidget* w) { w->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && e->type() == QEvent::Show)
      seen.push_back({w, e->type(), w->testAttribute(Qt::WA_ShowWithoutActivating)});
    return false;
  }
};

}  // namespace

TEST_F(EntrySettings, ViewsComeBackWithTheMainWindowWithoutTakingTheKeyboard) {
  openNames();
  tinAnswers = {QStringLiteral("1")};
  ctrlA();
  ASSERT_TRUE(windowShown());
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  ASSERT_TRUE(sheet && sheet->isVisible());
  struct Case {
    const char* name;
    Qt::WindowStates state;  // the main window's state before and after
  } cases[] = {
      {"normal", Qt::WindowNoState},
      {"maximised", Qt::WindowMaximized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->setWindowState(c.state);
    QApplication::processEvents();
    f->setWindowState(c.state | Qt::WindowMinimized);
    QApplication::processEvents();
    // Put away, not left as a minimised window: a window manager takes the
    // return of a minimised window as a request to activate it.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(sheet->isMinimized());
    WindowWatch watch;
    watch.watch(sheet);
    watch.watch(window());
    // Back from the task bar: the window manager restores the main window
    // and gives it the keyboard.
    f->setWindowState(c.state);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowState(), c.state);
    for (const WindowWatch::Seen& s : watch.seen)
      if (s.type == QEvent::Show) EXPECT_TRUE(s.withoutActivating) << "a view shown to be activated";
    EXPECT_EQ(QApplication::activeWindow(), f);
    // Typed at once, both keys reach the input box and both are heard.
    box()->clear();
    spoken.clear();
    p.talkLevel = 1;
    typeChar(QStringLiteral("7"), QApplication::focusWidget());
    typeChar(QStringLiteral("8"), QApplication::focusWidget());
    EXPECT_EQ(box()->text(), QStringLiteral("78"));
    EXPECT_EQ(spoken, (QStringList{charYomi(QStringLiteral("7")) + QStringLiteral(" ざん3バイト"),
                                   charYomi(QStringLiteral("8")) + QStringLiteral(" ざん2バイト")}));
  }
}

TEST_F(EntrySettings, RestoredTheKeyboardIsWhereTheWindowManagerGivesIt) {
  openNames();
  tinAnswers = {QStringLiteral("1")};
  ctrlA();
  ASSERT_TRUE(windowShown());
  frmSHEET* sheet = existingWindow<frmSHEET>(p);
  // The user picks a window of the program in the task bar: the window
  // manager restores the main window with it and gives that one the
  // keyboard; the main window does not take it from the one picked.
  struct Case {
    const char* name;
    QWidget* picked;
  } cases[] = {
      {"the main window picked", f},
      {"the item window picked", window()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Minimised, the keyboard goes to the window still shown: the item window.
    f->setWindowState(Qt::WindowMinimized);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(), test::kWaitMs));
    f->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    c.picked->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.picked, test::kWaitMs));
    QApplication::processEvents();
    EXPECT_FALSE(sheet->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), c.picked);
    if (c.picked == f) {
      EXPECT_TRUE(box()->hasFocus());
      box()->clear();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
      EXPECT_EQ(box()->text(), QStringLiteral("x"));
    }
  }
  EXPECT_TRUE(windowShown());
}
