// A key held down past the keyboard's repeat delay, on the real main window:
// the repeats come as the platform gives them (presses and releases marked
// as repeats, each where the keyboard is at that moment). Steps and typing
// go on; a key that does one thing, or whose press took the keyboard to
// another window, acts once.
#include <functional>

#include "form1_fixture_test.h"
#include "root/Composition.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "stats/descriptive/frmDISP.h"
#include "views/frmHANI.h"

namespace vok::test {
namespace {

class KeyRepeat : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    installSubsystemWindows(p);
    // Eight records of twelve items two bytes wide: item i of record r is
    // a letter for the item and the record's digit.
    std::vector<std::string> recs;
    for (int r = 1; r <= 8; ++r) {
      std::string rec = std::to_string(r) + "   ";
      for (int i = 1; i <= 12; ++i) rec += std::string(1, static_cast<char>('a' + i - 1)) + std::to_string(r);
      recs.push_back(rec);
    }
    open(std::vector<int>{4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, recs);
    p.talkLevel = 1;
    p.talkInterval = 0;
  }
  void TearDown() override {
    delete frmDISP::existing(p);
    MainWindowTest::TearDown();
  }

  // The cursor on a cell of the main window, its box holding text with the
  // caret at its start, nothing marked and nothing said.
  void at(int64_t rec, int item, const QString& text = QString()) {
    if (frmHANI* h = existingWindow<frmHANI>(p); h && h->loaded()) h->clear();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, kWaitMs));
    saveREC(p);
    p.store.curREC = rec;
    p.store.curItem = item;
    p.refreshALL(0);
    {
      SpeechOff quiet(p);
      box()->setText(text);
    }
    box()->setCursorPosition(0);
    box()->setFocus();
    drain();
    spoken.clear();
    okcanAsked.clear();
  }
  // One key event where the keyboard is now; false when no window has it.
  static bool send(bool press, int key, Qt::KeyboardModifiers mods, const QString& text, bool repeat) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!to) {
      ADD_FAILURE() << "no window has the keyboard";
      return false;
    }
    QTest::simulateEvent(to, press, key, mods, text, repeat);
    return true;
  }
  // Holds k down for `repeats` repeats, its modifiers struck first and let
  // go last; the repeats start once `ready` holds (the keyboard repeats
  // only after its delay, when a window the press opened has come up).
  void hold(Qt::Key k, Qt::KeyboardModifiers mods, int repeats, const QString& text = QString(),
            const std::function<bool()>& ready = {}) {
    struct Mod {
      Qt::KeyboardModifier mod;
      Qt::Key key;
    };
    const Mod order[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                         {Qt::ControlModifier, Qt::Key_Control},
                         {Qt::AltModifier, Qt::Key_Alt}};
    Qt::KeyboardModifiers down;
    for (const Mod& m : order)
      if (mods & m.mod) {
        if (!send(true, m.key, down, QString(), false)) return;
        down |= m.mod;
      }
    if (!send(true, k, mods, text, false)) return;
    drain();
    if (ready) ASSERT_TRUE(QTest::qWaitFor(ready, kWaitMs)) << "the key's window did not come up";
    for (int i = 0; i < repeats; ++i) {
      if (!send(false, k, mods, text, true) || !send(true, k, mods, text, true)) return;
      drain();
    }
    if (!send(false, k, mods, text, false)) return;
    for (auto m = std::rbegin(order); m != std::rend(order); ++m)
      if (mods & m->mod) {
        down &= ~m->mod;
        if (!send(false, m->key, down, QString(), false)) return;
      }
    drain();
  }
  int heard(const QString& part) const {
    int n = 0;
    for (const QString& s : spoken) n += s.contains(part);
    return n;
  }
};

// Each key held for five repeats does what one stroke does: reads once,
// toggles once, opens its window once.
TEST_F(KeyRepeat, AKeyThatDoesOneThingActsOnce) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    QString heard;  // said once
    std::function<bool()> ready;
  } cases[] = {
      {"Alt+N reads the cell", Qt::Key_N, Qt::AltModifier, QString(), QStringLiteral("ギョウ1 項目1"), {}},
      {"Shift+Ctrl+A describes the window", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, QString(),
       QStringLiteral("ベースWindowです"), {}},
      // Space in the blank box lifts the input limit; again, it gives it
      // back.
      {"Space lifts the input limit", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
       QStringLiteral("入力字数制限"), {}},
      // The item tally opens on its grid, whose row is read.
      {"Shift+F6 opens the item tally", Qt::Key_F6, Qt::ShiftModifier, QString(), QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"),
       [&] { return frmDISP::existing(p) && frmDISP::existing(p)->isActiveWindow(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at(1, 1);
    p.store.inputLimit = 10;
    hold(c.key, c.mods, 5, c.text, c.ready);
    EXPECT_EQ(heard(c.heard), 1) << spoken.join(u'|').toStdString();
    if (c.key == Qt::Key_Space) EXPECT_EQ(p.store.inputLimit, 0);
    if (frmDISP* w = frmDISP::existing(p)) w->close();
  }
}

// Esc empties the box; a repeat in the blank box would ask whether to end
// the program.
TEST_F(KeyRepeat, EscEmptiesTheBoxAndAsksNothing) {
  at(1, 1, QStringLiteral("x"));
  hold(Qt::Key_Escape, Qt::NoModifier, 5);
  EXPECT_TRUE(box()->text().isEmpty());
  EXPECT_TRUE(okcanAsked.empty()) << okcanAsked.front().toStdString();
  EXPECT_FALSE(ended);
}

// Shift+Down marks a range from the box and opens the range window: held,
// it neither moves the cursor on in that window nor marks more. Enter held
// in the range window confirms the range, and its repeats do not step the
// main window's box on (nor clear the range just confirmed).
TEST_F(KeyRepeat, AKeyThatOpensAWindowActsOnce) {
  auto marking = [this] {
    const frmHANI* h = existingWindow<frmHANI>(p);
    return h && h->loaded() && h->isActiveWindow();
  };
  at(2, 1);
  hold(Qt::Key_Down, Qt::ShiftModifier, 5, QString(), marking);
  ASSERT_TRUE(marking());
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_EQ(p.store.rangeLastREC, 2);
  EXPECT_EQ(heard(QStringLiteral("ﾀｲｶｸﾊﾝｲ指定中")), 1) << spoken.join(u'|').toStdString();

  QTest::keyClick(existingWindow<frmHANI>(p)->Text5, Qt::Key_Down);
  ASSERT_EQ(p.store.rangeLastREC, 3);
  hold(Qt::Key_Return, Qt::NoModifier, 5, QStringLiteral("\r"), [this] { return f->isActiveWindow(); });
  EXPECT_FALSE(existingWindow<frmHANI>(p)->isVisible());
  EXPECT_EQ(p.store.rangeMode, 1);
  EXPECT_EQ(p.store.rangeLastREC, 3);
  EXPECT_EQ(p.store.curItem, 1);
}

// Held in the main window's box: the moves, the typing and the deleting go
// on at each repeat, and so do the box's own steps from cell to cell (one
// stroke and three repeats are four steps). Delete that has emptied the box
// shifts no data.
TEST_F(KeyRepeat, StepsAndTypingGoOn) {
  struct Case {
    const char* name;
    QString boxText;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    int64_t rec;
    int item;
    std::string items12;  // items 1 and 2 of record 1 in the file after
  } cases[] = {
      {"Down", QString(), Qt::Key_Down, Qt::NoModifier, QString(), 5, 1, "a1b1"},
      {"Enter", QString(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 1, 5, "a1b1"},
      {"Ctrl+T", QString(), Qt::Key_T, Qt::ControlModifier, QString(), 1, 12, "a1b1"},
      {"Delete", QStringLiteral("x"), Qt::Key_Delete, Qt::NoModifier, QString(), 1, 1, "a1b1"},
      // Two characters fill an item and move on to the next.
      {"a character", QString(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 1, 3, "aaaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at(1, 1, c.boxText);
    hold(c.key, c.mods, 3, c.text);
    EXPECT_EQ(p.store.curREC, c.rec);
    EXPECT_EQ(p.store.curItem, c.item);
    EXPECT_TRUE(box()->text().isEmpty()) << box()->text().toStdString();
    saveREC(p);
    EXPECT_EQ(file().substr(4, 4), c.items12);
    EXPECT_EQ(heard(QStringLiteral("ﾃﾞｰﾀｶﾞｲﾁｺｳﾓｸﾋﾀﾞﾘｼﾌﾄｼﾏｼﾀ")), 0);
  }
}

}  // namespace
}  // namespace vok::test
