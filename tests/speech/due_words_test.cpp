// Words that tell where the keyboard is or what a run did wait for the
// speech interval rather than being dropped by it: said once it allows, if
// they still hold then, by a timer of the time left and never by a loop
// that spins meanwhile.
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <memory>

#include "SpeechFixture.h"
#include "speech/DueWords.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

class DueWordsTest : public SpeechTest {
 protected:
  QObject owner;
  int said = 0;
  std::function<void()> say() {
    return [this] {
      if (talkGuard(p)) {
        ++said;
        talkMain(p, QStringLiteral("due"));
      }
    };
  }
  // An announcement at the clock's present time, as a guarded one makes it.
  void announce() {
    p.lastTalkTime = now;
    talkMain(p, QStringLiteral("before"));
  }
};

TEST_F(DueWordsTest, SaidAtOnceOutsideTheIntervalAndOnceItHasPassedWithin) {
  p.talkInterval = 1;
  announce();
  now += 5;
  sayWhenAllowed(p, &owner, {}, say());
  EXPECT_EQ(said, 1) << "outside the interval the words come at once";

  announce();
  sayWhenAllowed(p, &owner, {}, say());
  QTest::qWait(20);
  EXPECT_EQ(said, 1) << "within the interval the words wait";
  now += 0.6;
  QTest::qWait(20);
  EXPECT_EQ(said, 1) << "the interval is not over yet";
  now += 0.5;
  EXPECT_TRUE(QTest::qWaitFor([&] { return said == 2; }, kWaitMs)) << "the words never came once it was over";
  QTest::qWait(20);
  EXPECT_EQ(said, 2) << "said once";
  EXPECT_EQ(clip(), QStringLiteral("due"));
}

// The words come only while they still hold; an owner gone, speech turned
// off or the words replaced by newer ones of the same kind leave nothing.
TEST_F(DueWordsTest, NothingOnceTheyNoLongerHold) {
  p.talkInterval = 1;
  struct Case {
    const char* what;
    std::function<void(DueWords& due, bool& holds, std::unique_ptr<QObject>& other)> meanwhile;
  };
  const Case cases[] = {
      {"no longer true", [](DueWords&, bool& holds, std::unique_ptr<QObject>&) { holds = false; }},
      {"owner gone", [](DueWords&, bool&, std::unique_ptr<QObject>& o) { o.reset(); }},
      {"speech off", [this](DueWords&, bool&, std::unique_ptr<QObject>&) { p.talkLevel = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.talkLevel = 1;
    said = 0;
    bool holds = true;
    auto other = std::make_unique<QObject>();
    auto* due = new DueWords(p, other.get());
    QPointer<DueWords> alive(due);
    announce();
    due->sayWhenAllowed([&holds] { return holds; }, say());
    c.meanwhile(*due, holds, other);
    now += 2;
    QTest::qWait(50);
    EXPECT_EQ(said, 0);
    if (alive) EXPECT_FALSE(alive->pending());
  }
}

// Words said once leave nothing behind on their owner, said or dropped.
TEST_F(DueWordsTest, WordsSaidOnceLeaveNothingBehind) {
  p.talkInterval = 1;
  announce();
  now += 5;
  sayWhenAllowed(p, &owner, {}, say());
  bool holds = true;
  announce();
  sayWhenAllowed(p, &owner, [&holds] { return holds; }, say());
  holds = false;
  now += 2;
  EXPECT_TRUE(QTest::qWaitFor([&] { return owner.findChildren<DueWords*>().isEmpty(); }, kWaitMs))
      << owner.findChildren<DueWords*>().size() << " left";
  EXPECT_EQ(said, 1);
}

TEST_F(DueWordsTest, NewerWordsOfTheSameKindReplaceTheEarlier) {
  p.talkInterval = 1;
  DueWords due(p, &owner);
  QStringList heard;
  announce();
  due.sayWhenAllowed({}, [&] { heard << QStringLiteral("first"); });
  due.sayWhenAllowed({}, [&] { heard << QStringLiteral("second"); });
  now += 2;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }, kWaitMs));
  QTest::qWait(20);
  EXPECT_EQ(heard, QStringList{QStringLiteral("second")});
}

// A wait paces the words of the step that waits: due words come after it,
// not in its middle.
TEST_F(DueWordsTest, WordsDueDuringAWaitComeAfterIt) {
  p.talkInterval = 0.2;
  tick = 0.01;
  announce();
  sayWhenAllowed(p, &owner, {}, say());
  int saidInWait = -1;
  QTimer::singleShot(0, [&] {
    waitSec(1);
    saidInWait = said;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return saidInWait >= 0; }, kWaitMs));
  EXPECT_EQ(saidInWait, 0) << "said in the middle of a wait";
  EXPECT_TRUE(QTest::qWaitFor([&] { return said == 1; }, kWaitMs)) << "never said after the wait";
}

// Neither the words' wait nor a wait of the program turns the processor
// round and round: they sleep until their time or an event.
TEST_F(DueWordsTest, WaitingSpinsNothing) {
  fakeOutside(p).clock = nullptr;  // the real clock: sleeps are real
  p.talkInterval = 0.4;
  p.lastTalkTime = clockSeconds();
  int asked = 0;
  bool done = false;
  sayWhenAllowed(p, &owner, [&] {
    ++asked;
    return true;
  }, [&] { done = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
  EXPECT_LE(asked, 4) << "the words were looked at " << asked << " times while they waited";

  // A wait's turns of the event loop: each one an event or its end.
  int turns = 0;
  QObject counter;
  QTimer probe;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counter, [&] { ++turns; });
  QElapsedTimer took;
  took.start();
  waitSec(0.3);
  EXPECT_GE(took.elapsed(), 300);
  EXPECT_LT(turns, 30) << "the wait woke " << turns << " times in 0.3 s";
}

}  // namespace
}  // namespace vok::test
