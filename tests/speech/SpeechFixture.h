#pragma once
// A program with speech on the clipboard route, a recording engine behind
// the speaking character and a clock the test sets by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QTimer>
#include <functional>
#include <ostream>
#include <memory>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/SpeechEngine.h"

namespace vok::test {

class SpeechTest : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  std::shared_ptr<RecordingSpeechEngine> engine = std::make_shared<RecordingSpeechEngine>();
  double now = 1000;
  double tick = 0;  // seconds the clock moves on at each reading (waits need > 0)

  void SetUp() override {
    p.speechEngine = engine;
    p.talkLevel = 1;
    p.talkOut = 0;
    fakeOutside(p).clock = [this] {
      now += tick;
      return now;
    };
    resetBeepCount();
    clipClear();
  }
  void TearDown() override {
  }
  static QString clip() { return clipText().value_or(QStringLiteral("<no text>")); }
};

// Runs action on the next modal box as soon as it is shown. A box still
// open after the tests' wait limit is closed so that no test can hang; the
// test then fails.
class ModalDriver {
 public:
  ModalDriver() {
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(kWaitMs);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        hung_ = true;
        w->hide();
      }
    });
  }
  ~ModalDriver() { EXPECT_FALSE(hung_) << "a modal box was left open"; }
  // ready: the user acts only once it holds (a box's waits let timers run,
  // while real keys wait until the wait is over).
  void whenShown(std::function<void(QWidget*)> action, std::function<bool()> ready = {}) {
    watchdog_.start();
    auto* t = new QTimer(&watchdog_);
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, action, ready] {
      QWidget* w = QApplication::activeModalWidget();
      // Keys go to the box once it is the active window, as for the user.
      if (!w || !w->isVisible() || !w->isActiveWindow()) return;
      if (ready && !ready()) return;
      t->stop();
      t->deleteLater();
      action(w);
    });
    t->start();
  }
  // The control that receives the keys of the open box.
  static QWidget* keyTarget(QWidget* box) {
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == box) return f;
    return box->focusWidget() ? box->focusWidget() : box;
  }

 private:
  QTimer watchdog_;
  bool hung_ = false;
};

}  // namespace vok::test
