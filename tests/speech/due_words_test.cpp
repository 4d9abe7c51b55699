// Words that wait for the speech interval rather than being dropped by it.
// A run's words come in order, none dropped for another. Where the keyboard
// is comes from one slot, told by the window that has the keyboard when the
// words are said, once for each arrival: never a place the keyboard has
// left, never one place twice. Nothing spins meanwhile.
#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "SpeechFixture.h"
#include "speech/DueWords.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

class DueWordsTest : public SpeechTest {
 protected:
  QObject owner;
  QStringList said;
  std::function<void()> say(const QString& words) {
    return [this, words] {
      if (!talkGuard(p)) return;
      said << words;
      talkMain(p, words);
    };
  }
  // An announcement at the clock's present time, as a guarded one makes it.
  void announce() {
    p.lastTalkTime = now;
    talkMain(p, QStringLiteral("before"));
  }
};

TEST_F(DueWordsTest, ResultsComeInOrderEachInItsTurn) {
  p.talkInterval = 1;
  announce();
  now += 5;
  sayResult(p, &owner, say(QStringLiteral("first")));
  EXPECT_EQ(said, QStringList{QStringLiteral("first")}) << "outside the interval the words come at once";

  // Within the interval: none dropped, none before its turn.
  sayResult(p, &owner, say(QStringLiteral("second")));
  sayResult(p, &owner, say(QStringLiteral("third")));
  settle();
  EXPECT_EQ(said.size(), 1) << said.join(u'|').toStdString();
  now += 0.6;
  settle();
  EXPECT_EQ(said.size(), 1) << "the interval is not over yet";
  now += 0.5;
  settle();
  EXPECT_EQ(said, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
  now += 1.1;
  settle();
  EXPECT_EQ(said, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
  EXPECT_EQ(clip(), QStringLiteral("third"));
  EXPECT_FALSE(dueWordsPending());
}

TEST_F(DueWordsTest, ResultsThatNoLongerHoldAreNotSaidAndHoldUpNoOther) {
  p.talkInterval = 1;
  struct Case {
    const char* what;
    std::function<void(bool& holds, std::unique_ptr<QObject>& other)> meanwhile;
    bool laterSaid;
  };
  const Case cases[] = {
      {"no longer true", [](bool& holds, std::unique_ptr<QObject>&) { holds = false; }, true},
      {"owner gone", [](bool&, std::unique_ptr<QObject>& o) { o.reset(); }, true},
      {"speech off", [this](bool&, std::unique_ptr<QObject>&) { p.talkLevel = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.talkLevel = 1;
    said.clear();
    bool holds = true;
    auto other = std::make_unique<QObject>();
    announce();
    sayResult(p, other.get(), say(QStringLiteral("gone")), [&holds] { return holds; });
    sayResult(p, &owner, say(QStringLiteral("later")));
    c.meanwhile(holds, other);
    now += 1.1;
    settle();
    EXPECT_EQ(said, c.laterSaid ? QStringList{QStringLiteral("later")} : QStringList{});
    EXPECT_FALSE(dueWordsPending());
    now += 2;
  }
}

// A wait paces the words of the step that waits: due words come after it,
// not in its middle.
TEST_F(DueWordsTest, WordsDueDuringAWaitComeAfterIt) {
  p.talkInterval = 0.2;
  tick = 0.01;
  announce();
  sayResult(p, &owner, say(QStringLiteral("due")));
  qsizetype saidInWait = -1;
  QTimer::singleShot(0, [&] {
    waitSec(1);
    saidInWait = said.size();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return saidInWait >= 0; }, kWaitMs));
  EXPECT_EQ(saidInWait, 0) << "said in the middle of a wait";
  EXPECT_TRUE(QTest::qWaitFor([&] { return said.size() == 1; }, kWaitMs)) << "never said after the wait";
}

// Neither the words' wait for the interval nor a wait of the program turns
// the event loop round and round: they sleep until their time or an event.
TEST_F(DueWordsTest, WaitingSpinsNothing) {
  fakeOutside(p).clock = nullptr;  // the real clock: sleeps are real
  // The turns of the event loop: each one an event or a timer's end.
  int turns = 0;
  QObject counter;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counter, [&] { ++turns; });

  p.talkInterval = 0.4;
  p.lastTalkTime = clockSeconds();
  sayResult(p, &owner, say(QStringLiteral("due")));
  QElapsedTimer took;
  took.start();
  turns = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, kWaitMs));
  EXPECT_GE(took.elapsed(), 350);
  // qWaitFor itself wakes every 10 ms or so: about 40 turns in 0.4 s.
  EXPECT_LT(turns, 80) << "the words' wait woke the event loop " << turns << " times in 0.4 s";

  turns = 0;
  took.restart();
  waitSec(0.3);
  EXPECT_GE(took.elapsed(), 300);
  EXPECT_LT(turns, 30) << "the wait woke " << turns << " times in 0.3 s";
}

// Where the keyboard is, between a window of three boxes and a box that
// comes over it, with real keys. Each control's words name it; the box says
// its question as it opens.
class PlaceTest : public DueWordsTest {
 protected:
  QWidget main;
  QLineEdit* a = box(&main, "a");
  QLineEdit* b = box(&main, "b");
  QLineEdit* c = box(&main, "c");
  SpeakingWindow* mainSpeaks = new SpeakingWindow(p, &main);
  QWidget question;
  QLineEdit* answer = box(&question, "answer");
  SpeakingWindow* questionSpeaks = new SpeakingWindow(p, &question);
  QStringList heard;  // what reached the clipboard, as a screen reader hears it
  QObject clipGuard;

  static QLineEdit* box(QWidget* in, const char* name) {
    if (!in->layout()) new QVBoxLayout(in);
    auto* e = new QLineEdit(in);
    e->setObjectName(QLatin1String(name));
    in->layout()->addWidget(e);
    return e;
  }
  void SetUp() override {
    DueWordsTest::SetUp();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &clipGuard, [this] {
      if (!QGuiApplication::clipboard()->text().isEmpty()) heard << QGuiApplication::clipboard()->text();
    });
    for (SpeakingWindow* s : {mainSpeaks, questionSpeaks}) {
      s->focused = [this](QWidget* w) {
        if (talkGuard(p)) talkMain(p, w->objectName());
      };
      s->returned = [this](QWidget* w) { talkMain(p, QStringLiteral("back ") + w->objectName()); };
      s->watchAll();
    }
    questionSpeaks->openingNamesFocus = true;
    questionSpeaks->firstActivation = [this] {
      questionSpeaks->sayPlace([this] {
        if (talkGuard(p)) talkMain(p, QStringLiteral("question"));
      });
    };
    p.talkInterval = 1;
    a->setFocus();
    answer->setFocus();
    open(&main);
    later();
    heard.clear();
  }
  void open(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kWaitMs));
    settle();
  }
  // The box answered: it goes and the window under it gets the keyboard
  // back, as the window manager gives it.
  void close(QWidget* w) {
    w->hide();
    settle();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kWaitMs));
    settle();
  }
  // The interval over.
  void later() {
    now += 1.1;
    settle();
  }
  QString joined() const { return heard.join(u'|'); }
};

TEST_F(PlaceTest, ATabWalkFasterThanTheIntervalSaysWhereItStopped) {
  struct Case {
    const char* walk;
    std::vector<Qt::Key> keys;
    QStringList heard;
  };
  const Case cases[] = {
      {"on to c", {Qt::Key_Tab, Qt::Key_Tab}, {"b", "c"}},
      {"round to where it started", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}, {"b", "a"}},
      {"there and back", {Qt::Key_Tab, Qt::Key_Backtab}, {"b", "a"}},
  };
  for (const Case& w : cases) {
    SCOPED_TRACE(w.walk);
    a->setFocus();
    later();
    heard.clear();
    for (Qt::Key k : w.keys) {
      strike(k == Qt::Key_Backtab ? Qt::Key_Tab : k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      now += 0.1;
      settle();
    }
    later();
    later();
    EXPECT_EQ(heard, w.heard) << joined().toStdString();
  }
}

TEST_F(PlaceTest, WordsOfAPlaceAreSaidOnlyWhileTheKeyboardIsThere) {
  struct Case {
    const char* what;
    std::function<void()> due;  // while the box is up, within the interval
    QStringList heard;          // after the box's question, once the box has gone
  };
  const auto cell = [this] { talkMain(p, QStringLiteral("cell 9")); };
  const Case cases[] = {
      // The cell reached is the return's words: told once, the return not.
      {"the window's words for its control", [&] { mainSpeaks->sayControl(cell); }, {"cell 9"}},
      // The control they were made for has lost the focus: the control
      // the keyboard comes to is told, once.
      {"words of a control the focus has left",
       [&] {
         mainSpeaks->sayControl(cell);
         b->setFocus();
       },
       {"b"}},
      {"the window's opening words",
       [this] { mainSpeaks->sayPlace([this] { talkMain(p, QStringLiteral("opened")); }); },
       {"opened"}},
      {"nothing of its own", [] {}, {"back a"}},
  };
  for (const Case& w : cases) {
    SCOPED_TRACE(w.what);
    a->setFocus();
    later();
    heard.clear();
    questionSpeaks->reset();
    open(&question);
    w.due();
    now += 0.5;
    settle();
    later();
    EXPECT_EQ(heard, QStringList{QStringLiteral("question")}) << "while the box has the keyboard: " << joined().toStdString();
    heard.clear();
    close(&question);
    later();
    later();
    EXPECT_EQ(heard, w.heard) << joined().toStdString();
  }
}

// A window whose focus comes only after its activation (the window manager
// activates it after the program set its focus): that focus is its
// opening, said once the interval allows, not dropped for the interval;
// nor for what a key said of the place the keyboard left for it (the
// main window's return, due as the window opened).
TEST_F(PlaceTest, AnOpeningFocusThatComesAfterTheActivationWaitsForTheInterval) {
  for (const bool returnDue : {false, true}) {
    SCOPED_TRACE(returnDue ? "a key's words after a return due" : "nothing due before");
    QWidget plain;
    QLineEdit* first = box(&plain, "first");
    box(&plain, "second");
    auto* speaks = new SpeakingWindow(p, &plain);
    speaks->focused = [this](QWidget* w) {
      if (talkGuard(p)) talkMain(p, w->objectName());
    };
    speaks->watchAll();
    if (returnDue) {
      open(&question);
      later();
      announce();
      close(&question);
      talkMain(p, QStringLiteral("7 typed"));
    }
    announce();
    heard.clear();
    plain.show();
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain, kWaitMs));
    first->setFocus(Qt::ActiveWindowFocusReason);
    now += 0.5;
    settle();
    EXPECT_TRUE(heard.isEmpty()) << "within the interval: " << joined().toStdString();
    later();
    later();
    EXPECT_EQ(heard, QStringList{QStringLiteral("first")}) << joined().toStdString();
    plain.hide();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kWaitMs));
    later();
  }
}

// At no interval: the words of the return made when they are said are the
// last words heard, whatever the window said of the place on the way.
TEST_F(PlaceTest, TheLastWordHeardIsWhereTheKeyboardIs) {
  p.talkInterval = 0;
  tick = 0.001;
  open(&question);
  heard.clear();
  // Return in the box moves the cell and closes the box.
  mainSpeaks->sayControl([this] {
    if (talkGuard(p)) talkMain(p, QStringLiteral("cell 9"));
  });
  close(&question);
  EXPECT_EQ(heard, QStringList{QStringLiteral("cell 9")}) << joined().toStdString();
}

// The window manager's close of a window comes during a wait of its step
// (the mark's words heard out): the words its step makes due after the
// wait (the row the mark moved to) are never said, for the close comes
// first. The window the keyboard goes back to says where it is.
TEST_F(PlaceTest, WordsDueInAWindowClosedDuringAWaitAreNeverSaid) {
  p.talkInterval = 0;
  tick = 0.01;
  open(&question);
  heard.clear();
  bool stepDone = false;
  QTimer::singleShot(0, &question, [&] {
    QTimer::singleShot(0, [&] {
      QCloseEvent e;  // as the toolkit hands on the window manager's close
      QCoreApplication::sendEvent(question.windowHandle(), &e);
    });
    waitSec(0.3);
    questionSpeaks->sayControl([this] { talkMain(p, QStringLiteral("row 2")); });
    stepDone = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return stepDone && !question.isVisible(); }, kWaitMs));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kWaitMs));
  settle();
  EXPECT_EQ(heard, QStringList{QStringLiteral("back a")}) << joined().toStdString();
}

// A box answered before the interval let its opening be said: what it says
// as it goes is heard, then the return; the opening of the box that went
// holds nothing back.
TEST_F(PlaceTest, ABoxAnsweredBeforeItsOpeningWasSaidLeavesTheReturn) {
  if (talkGuard(p)) talkMain(p, QStringLiteral("menu"));
  open(&question);
  talkMain(p, QStringLiteral("cancelled"));
  close(&question);
  for (int i = 0; i < 3; ++i) later();
  EXPECT_EQ(heard, (QStringList{QStringLiteral("menu"), QStringLiteral("cancelled"), QStringLiteral("back a")}))
      << joined().toStdString();
}

// A run's words come before where the keyboard is, and the return after
// them is not dropped for them.
TEST_F(PlaceTest, ARunsWordsThenTheReturn) {
  open(&question);
  heard.clear();
  question.hide();
  sayResult(p, &owner, say(QStringLiteral("sorting")));
  sayResult(p, &owner, say(QStringLiteral("sorted")));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main, kWaitMs));
  for (int i = 0; i < 4; ++i) later();
  EXPECT_EQ(heard, (QStringList{QStringLiteral("sorting"), QStringLiteral("sorted"), QStringLiteral("back a")}))
      << joined().toStdString();
}

}  // namespace
}  // namespace vok::test
