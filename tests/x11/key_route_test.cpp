// The keyboard's route under a real X server, keys typed as a keyboard types
// them: keys typed ahead of a window act in the window the key before them
// opened, box or not, or in the window the keyboard comes back to once that
// key closed its own; keys sent on keep their order behind keys typed
// meanwhile; what is kept has a bound; a key the toolkit gives to a window
// that has gone, or types as its window unmaps, reaches the window the
// keyboard comes back to. A key reaches the toolkit once the toolkit counts
// its window as active and what was posted in answer to the key before it
// (as an input method answers) has been delivered. A run's window takes
// only the keys typed once it has the keyboard.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "TestSupport.h"
#include "platform/InputHold.h"
#include "platform/KeyRoute.h"
#include "x11/Typist.h"
#include "x11/XServer.h"

namespace vok::test {
namespace {

// Keys typed at the moment the program hears of something, before it acts
// on it: as a window of the program gets the keyboard (the server's focus
// event), or as it unmaps (its hide, after the toolkit has unmapped it).
class Moments : public QObject, public QAbstractNativeEventFilter {
 public:
  std::function<void(xcb_window_t)> keyboardCame;
  std::function<void(QWindow*)> hidden;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_FOCUS_IN && keyboardCame)
      keyboardCame(static_cast<const xcb_focus_in_event_t*>(message)->event);
    return false;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && o->isWindowType() && hidden) hidden(static_cast<QWindow*>(o));
    return false;
  }
};

class KeyRouteX : public ::testing::Test {
 protected:
  OutsidePort port;
  Typist typist;
  Moments moments;
  // The main window: F3 opens a window, Ctrl+J a box; Esc asks to end.
  QLineEdit main;
  QLineEdit window;
  QString boxText;
  int boxAnswers = 0;
  int asked = 0;
  int windowReturns = 0;
  int beeps = 0;
  // Typed while the key that opens a window or a box runs, before it shows.
  QStringList inOpener;
  // Called with the box's text box as Ctrl+J opens it.
  std::function<void(QLineEdit*)> boxUp;

  void SetUp() override {
    if (!noXServer().empty()) GTEST_SKIP() << noXServer();
    followUserInput();
    // After the route's own: they see each event first.
    qApp->installNativeEventFilter(&moments);
    qApp->installEventFilter(&moments);
    fakeOutside(port).onBeep = [this] { ++beeps; };
    main.setWindowTitle(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("window"));
    main.move(0, 0);
    window.move(400, 0);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F3), &main), &QShortcut::activated, [this] {
      typist.type(std::exchange(inOpener, {}));
      window.show();
      window.activateWindow();
    });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &main), &QShortcut::activated, [this] { ++asked; });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &window), &QShortcut::activated, &window, &QWidget::hide);
    QObject::connect(&window, &QLineEdit::returnPressed, [this] { ++windowReturns; });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), &main), &QShortcut::activated, [this] {
      typist.type(std::exchange(inOpener, {}));
      QDialog box;
      box.setWindowTitle(QStringLiteral("box"));
      auto* edit = new QLineEdit(&box);
      QObject::connect(edit, &QLineEdit::returnPressed, &box, &QDialog::accept);
      if (boxUp) boxUp(edit);
      // A box that never hears its Return fails the test rather than hanging it.
      QTimer::singleShot(kWaitMs, &box, &QDialog::reject);
      if (box.exec() == QDialog::Accepted) ++boxAnswers;
      boxText = edit->text();
    });
    main.show();
    activate(&main);
  }

  void TearDown() override {
    moments.keyboardCame = nullptr;
    moments.hidden = nullptr;
    boxUp = nullptr;
    fakeOutside(port).onBeep = nullptr;
  }

  static void activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kWaitMs));
  }
};

TEST_F(KeyRouteX, KeysActInTheWindowTheyWereTypedFor) {
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklmn");
  QStringList forty;
  for (const QChar c : letters) forty << QString(c);
  struct Case {
    const char* what;
    bool windowUp;        // F3's window has the keyboard first
    QStringList first;    // typed at once
    QStringList opener;   // typed while F3 or Ctrl+J runs, before its window shows
    QStringList atBox;    // typed as the box gets the keyboard
    QStringList asItGoes; // typed as F3's window unmaps
    QString inMain, inWindow, inBox;
    int returns, asked;
    bool beeped;
  };
  const Case cases[] = {
      {"typed ahead of a window, as the key that opens it runs", false, {"F3"}, {"s", "a", "t", "o", "Return"}, {},
       {}, "", "sato", "", 1, 0, false},
      {"typed ahead of a window, all at once", false, {"F3", "s", "a", "t", "o", "Return"}, {}, {}, {}, "", "sato",
       "", 1, 0, false},
      {"Esc typed ahead of a window closes it; the key after it acts where the keyboard comes back", false,
       {"F3"}, {"Escape", "7"}, {}, {}, "7", "", "", 0, 0, false},
      {"typed ahead of a box", false, {"ctrl+j"}, {"7", "Return"}, {}, {}, "", "", "7", 0, 0, false},
      {"typed as the keys kept for a box are sent on: after them", false, {"ctrl+j"}, {"7"}, {"Return"}, {}, "",
       "", "7", 0, 0, false},
      {"beyond the keys kept, beeped, never acting elsewhere", false, {"ctrl+j"}, forty, {}, {}, "", "", "", 0, 0,
       true},
      {"given to a window closed by the key before it", true, {"Escape", "7"}, {}, {}, {}, "7", "", "", 0, 0, false},
      {"typed as its window unmaps", true, {"Escape"}, {}, {}, {"7"}, "7", "", "", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.hide();
    main.clear();
    window.clear();
    boxText.clear();
    boxAnswers = asked = windowReturns = beeps = 0;
    activate(&main);
    if (c.windowUp) {
      typist.type({"F3"});
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWaitMs));
    }
    inOpener = c.opener;
    bool typedAtBox = false;
    moments.keyboardCame = [&](xcb_window_t at) {
      QWindow* box = QGuiApplication::modalWindow();
      if (typedAtBox || !box || box->winId() != at) return;
      typedAtBox = true;
      typist.type(c.atBox);
    };
    moments.hidden = [&](QWindow* w) {
      if (w == window.windowHandle()) typist.type(c.asItGoes);
    };
    // Once the keys kept have gone to the box (its text still a while),
    // Return answers it.
    QTimer settled;
    settled.setSingleShot(true);
    QObject::connect(&settled, &QTimer::timeout, [this] { typist.type({"Return"}); });
    if (c.beeped)
      boxUp = [&settled](QLineEdit* edit) {
        QObject::connect(edit, &QLineEdit::textChanged, &settled, [&settled] { settled.start(300); });
      };
    typist.type(c.first);
    const bool boxCase = !c.inBox.isEmpty() || c.beeped;
    auto done = [&] {
      return main.text() == c.inMain && window.text() == c.inWindow && windowReturns == c.returns &&
             (!boxCase || boxAnswers == 1) && !QGuiApplication::modalWindow() &&
             (c.windowUp || c.returns == 0 || window.isActiveWindow());
    };
    EXPECT_TRUE(QTest::qWaitFor(done, kWaitMs))
        << "main [" << main.text().toStdString() << "] window [" << window.text().toStdString() << "] box ["
        << boxText.toStdString() << "] returns " << windowReturns << " answers " << boxAnswers;
    // Nothing more comes.
    QTest::qWait(300);
    EXPECT_EQ(main.text(), c.inMain);
    EXPECT_EQ(window.text(), c.inWindow);
    EXPECT_EQ(asked, c.asked) << "a key typed after the window opened acted in the main window";
    if (c.beeped) {
      EXPECT_GT(beeps, 0);
      EXPECT_LT(boxText.size(), letters.size());
      EXPECT_TRUE(letters.startsWith(boxText)) << boxText.toStdString();
    } else {
      EXPECT_EQ(beeps, 0);
      if (boxCase) {
        EXPECT_EQ(boxText, c.inBox);
      }
    }
    if (c.windowUp || !c.inMain.isEmpty()) {
      EXPECT_FALSE(window.isVisible()) << "the window stayed";
    }
    moments.keyboardCame = nullptr;
    moments.hidden = nullptr;
    boxUp = nullptr;
  }
}

// Each Return in the window is answered as an input method answers a key:
// by an event posted while it is handled, which the next key must find
// delivered. Every key reaches the window while the toolkit counts it as
// active (the input method composes for the toolkit's focus).
TEST_F(KeyRouteX, EachKeyComesAfterTheAnswerToTheOneBefore) {
  QStringList atReturn;
  int inactive = 0;
  QObject::connect(&window, &QLineEdit::returnPressed, [this, &atReturn] {
    atReturn << window.text();
    QMetaObject::invokeMethod(&window, [this] { window.insert(QStringLiteral("+")); }, Qt::QueuedConnection);
  });
  struct KeyWatch : QObject {
    QLineEdit* w;
    int* inactive;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && QGuiApplication::focusWindow() != w->windowHandle()) ++*inactive;
      return false;
    }
  } watch;
  watch.w = &window;
  watch.inactive = &inactive;
  window.installEventFilter(&watch);
  // F4 in the window types the keys while it is handled: they queue up.
  QStringList whileBusy;
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_F4), &window), &QShortcut::activated,
                   [this, &whileBusy] { typist.type(std::exchange(whileBusy, {})); });
  struct Case {
    const char* what;
    bool windowUp;
    QStringList first, opener, busy;
  };
  const Case cases[] = {
      {"typed ahead of the window, kept and sent on", false, {"F3"}, {"Return", "Return", "Return"}, {}},
      {"typed ahead of the window, all at once", false, {"F3", "Return", "Return", "Return"}, {}, {}},
      {"typed into the window while a key before them is handled", true, {"F4"}, {}, {"Return", "Return", "Return"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.hide();
    window.clear();
    atReturn.clear();
    inactive = 0;
    activate(&main);
    if (c.windowUp) {
      typist.type({"F3"});
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWaitMs));
    }
    inOpener = c.opener;
    whileBusy = c.busy;
    typist.type(c.first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return atReturn.size() == 3 && window.text() == QStringLiteral("+++"); }, kWaitMs))
        << atReturn.join(QLatin1Char('|')).toStdString() << " [" << window.text().toStdString() << "]";
    EXPECT_EQ(atReturn, QStringList({"", "+", "++"}));
    EXPECT_EQ(inactive, 0) << "a key reached the window before the toolkit counted it active";
  }
  window.removeEventFilter(&watch);
}

// F6 pops up a menu, as Alt and a menu's letter do; a letter typed ahead of
// the menu (while the key that opens it is still handled, as on a busy
// machine) chooses the menu's entry, and a key after it acts in its turn,
// never in the window under the menu.
TEST_F(KeyRouteX, KeysTypedAheadOfAMenuActInTheMenu) {
  QMenu menu;
  QString chosen;
  for (const char* entry : {"&first", "&tally"})
    QObject::connect(menu.addAction(QString::fromLatin1(entry)), &QAction::triggered,
                     [&chosen, entry] { chosen += QString::fromLatin1(entry); });
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_F6), &main), &QShortcut::activated, [&] {
    typist.type(std::exchange(inOpener, {}));
    menu.popup(main.mapToGlobal(QPoint(0, main.height())));
    // As a menu bar opens its menu: on its first entry.
    menu.setActiveAction(menu.actions().first());
  });
  struct Case {
    const char* what;
    QStringList first, opener;
    QString chosen, inMain;
  };
  const Case cases[] = {
      {"typed as the key that opens the menu runs", {"F6"}, {"t"}, "&tally", ""},
      {"typed as it runs, a key after it", {"F6"}, {"t", "7"}, "&tally", "7"},
      {"typed at once after the key", {"F6", "t", "7"}, {}, "&tally", "7"},
      {"Return typed ahead chooses the first entry", {"F6"}, {"Return", "7"}, "&first", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.clear();
    chosen.clear();
    activate(&main);
    inOpener = c.opener;
    typist.type(c.first);
    auto done = [&] { return chosen == c.chosen && main.text() == c.inMain && !menu.isVisible(); };
    EXPECT_TRUE(QTest::qWaitFor(done, kWaitMs))
        << "chosen [" << chosen.toStdString() << "] main [" << main.text().toStdString() << "] menu "
        << (menu.isVisible() ? "open" : "closed");
    menu.hide();
  }
}

// F5 opens the window and runs under a run's window that follows it; Esc
// in the run's window stops the run, and the run ends on its own once the
// keys it waits for have been typed. A key typed before the run's window
// has the keyboard, though after it came up, acts in the window once the
// run is over; a key typed once it has, stops the run.
TEST_F(KeyRouteX, ARunsWindowTakesOnlyTheKeysTypedOnceItHasTheKeyboard) {
  QWidget run;
  run.setWindowTitle(QStringLiteral("run"));
  run.move(0, 300);
  run.resize(200, 50);
  run.winId();
  followsRun(run.windowHandle());
  bool stopped = false;
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &run), &QShortcut::activated, [&] { stopped = true; });
  QStringList asItComes, onceItHas;
  QString windowTextAfterRun;
  int runs = 0;
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), &main), &QShortcut::activated, [&] {
    typist.type(std::exchange(inOpener, {}));
    window.show();
    window.activateWindow();
    run.show();
    run.activateWindow();
    typist.type(std::exchange(asItComes, {}));
    // Until stopped, or until the run's window has had the keyboard a
    // while and the keys typed then have come.
    QElapsedTimer since;
    bool typedOnce = false;
    while (!stopped) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (!run.isActiveWindow()) continue;
      if (!since.isValid()) since.start();
      if (!typedOnce && since.elapsed() > 100) {
        typedOnce = true;
        typist.type(onceItHas);
        since.restart();
      }
      if (typedOnce && since.elapsed() > 300) break;
    }
    windowTextAfterRun = window.text();
    run.hide();
    ++runs;
  });
  struct Case {
    const char* what;
    QStringList opener, asItComes, onceItHas;
    bool stopped;
    QString inWindow;
    bool windowStays;
  };
  const Case cases[] = {
      {"typed ahead of both windows", {"7", "Escape"}, {}, {}, false, "7", false},
      {"typed as the run's window comes up", {}, {"7", "Escape"}, {}, false, "7", false},
      {"typed once the run's window has the keyboard", {"7"}, {}, {"Escape"}, true, "7", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window.hide();
    window.clear();
    stopped = false;
    runs = 0;
    windowTextAfterRun.clear();
    activate(&main);
    inOpener = c.opener;
    asItComes = c.asItComes;
    onceItHas = c.onceItHas;
    typist.type({"F5"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1 && window.isVisible() == c.windowStays; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(stopped, c.stopped);
    // Nothing typed ahead acted in the window while the run went on.
    EXPECT_EQ(windowTextAfterRun, QString());
    EXPECT_EQ(window.text(), c.inWindow);
    EXPECT_EQ(window.isVisible(), c.windowStays);
    EXPECT_EQ(asked, 0);
  }
}

}  // namespace
}  // namespace vok::test
