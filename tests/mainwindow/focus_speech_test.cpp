// What the main window says as the focus moves by keys, leaves for a menu or
// a box and comes back: each control once, by its name, only while it has
// the focus, and the return from a box told.
#include <QMenu>
#include <QMessageBox>

#include "form1_fixture_test.h"
#include "platform/Outside.h"
#include "mainwindow/JumpCommands.h"
#include "speech/MessageBoxes.h"

namespace vok::test {
namespace {

class FocusSpeech : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    p.talkLevel = 1;
    open({4, 6, 6}, {"1   abc   de    ", "2   x     y     "});
  }
  // What was heard after a step, once its late words have come.
  QStringList heardAfter(const std::function<void()>& step) {
    spoken.clear();
    step();
    settle();
    return spoken;
  }
  // A key struck in the next box the program opens, once it has the keyboard.
  // The box goes with the key's press, and the window manager gives the
  // keyboard back to the main window then, where the key comes up.
  void strikeInNextBox(Qt::Key key) {
    QTimer::singleShot(0, [this, key] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(QApplication::activeModalWidget() && QApplication::activeModalWidget()->isActiveWindow()); }, test::kWaitMs));
      QObject::connect(QApplication::activeModalWidget()->windowHandle(), &QWindow::visibleChanged, f,
                       [this](bool shown) {
                         if (!shown) f->activateWindow();
                       });
      strike(key);
    });
  }
  QString controls(const QList<QWidget*>& ws) const {
    QStringList out;
    for (QWidget* w : ws) out << (w ? w->objectName() : QStringLiteral("(none)"));
    return out.join(u' ');
  }
};

// Tab and Shift+Tab visit the same controls, one order both ways: the
// input box, the status fields, the item name and the memo (NOTE), the five
// buttons. Each stop is heard once, in its own words.
TEST_F(FocusSpeech, TabAndShiftTabWalkOneOrderAndEachStopIsHeardOnce) {
  const QList<QWidget*> order = {f->txtinputbox, f->txtREC,       f->txtItemnum,  f->Text1,    f->txtWIDTH,
                                 f->txtLR,       f->RichTextBox1, f->RichTextBox2, f->Command1, f->Command2,
                                 f->Command3,    f->Command4,     f->Command5};
  for (const bool back : {false, true}) {
    QList<QWidget*> walked;
    QStringList twice;
    for (int i = 0; i < order.size(); ++i) {
      const QStringList heard = heardAfter([back] { strike(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier); });
      walked << QApplication::focusWidget();
      if (heard.size() != 1) twice << QApplication::focusWidget()->objectName() + u':' + heard.join(u'|');
    }
    QList<QWidget*> expected;
    for (int i = 1; i <= order.size(); ++i) expected << order[(back ? order.size() - i : i) % order.size()];
    EXPECT_EQ(controls(walked), controls(expected)) << (back ? "Shift+Tab" : "Tab");
    EXPECT_TRUE(twice.isEmpty()) << (back ? "Shift+Tab: " : "Tab: ") << twice.join(u' ').toStdString();
  }
}

TEST_F(FocusSpeech, TheItemListButtonIsHeardAsItIsShown) {
  f->Command2->setFocus();
  const QStringList heard = heardAfter([] { strike(Qt::Key_Tab); });
  ASSERT_EQ(QApplication::focusWidget(), f->Command3);
  EXPECT_EQ(heard, QStringList{QStringLiteral("項目参照(L) 項目めい一覧フォームが開かれます")});
}

// A command chosen from a menu speaks for itself: the focus that goes back
// to the input box as the menu closes names nothing.
TEST_F(FocusSpeech, AMenuCommandIsNotPrecededByTheInputBox) {
  const QStringList heard = heardAfter([] {
    strike(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(QApplication::activePopupWidget()); }, test::kWaitMs));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_G);
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(!QApplication::activePopupWidget()); }, test::kWaitMs));
  });
  ASSERT_FALSE(heard.isEmpty());
  for (const QString& s : heard) EXPECT_FALSE(s.contains(QStringLiteral("データ入力"))) << s.toStdString();
  EXPECT_TRUE(heard.last().startsWith(QStringLiteral("項目 0､item0"))) << heard.join(u'|').toStdString();
}

// Out of the menu bar by its keys, with no entry chosen, the keyboard is
// back in the input box, which says so once, as the last words; a key
// typed then lands there and is heard. A stay in the bar (keys it does not
// take, titles walked by the arrows and by Tab) leaves it the same.
TEST_F(FocusSpeech, LeavingTheMenuBarByItsKeysIsHeardBackInTheInputBox) {
  using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const struct {
    const char* name;
    Keys keys;
  } cases[] = {
      {"Alt+S, Esc, Esc", {{Qt::Key_S, Qt::AltModifier}, {Qt::Key_Escape, none}, {Qt::Key_Escape, none}}},
      {"a stay in the bar",
       {{Qt::Key_S, Qt::AltModifier},
        {Qt::Key_Escape, none},
        {Qt::Key_PageDown, Qt::ShiftModifier},
        {Qt::Key_1, none},
        {Qt::Key_Backspace, none},
        {Qt::Key_Right, none},
        {Qt::Key_Tab, none},
        {Qt::Key_Tab, Qt::ShiftModifier},
        {Qt::Key_Escape, none}}},
      {"Alt, Alt", {{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Alt, Qt::AltModifier}}},
  };
  const QString inputBox = QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  for (const auto& c : cases) {
    const QStringList heard = heardAfter([&] {
      for (const auto& [key, mods] : c.keys) {
        strike(key, mods);
        settle();
      }
    });
    ASSERT_FALSE(QApplication::activePopupWidget()) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), box()) << c.name;
    EXPECT_EQ(heard.value(heard.size() - 1), inputBox) << c.name << ": " << heard.join(u'|').toStdString();
    EXPECT_EQ(heard.count(inputBox), 1) << c.name << ": " << heard.join(u'|').toStdString();
    const QStringList typed = heardAfter([] { strike(Qt::Key_7); });
    EXPECT_EQ(box()->text(), QStringLiteral("7")) << c.name;
    EXPECT_EQ(typed.size(), 1) << c.name << ": " << typed.join(u'|').toStdString();
    box()->clear();
  }
}

// Back from a box the input box is heard once, after what the box said on
// leaving; Esc at a plain question box says the cancellation first.
TEST_F(FocusSpeech, TheReturnFromABoxIsHeard) {
  installDialogWindows(p);
  Outside real;
  const QString inputBox = QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ");
  // The window manager gives the keyboard back to the main window.
  const auto back = [this] {
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  };
  strikeInNextBox(Qt::Key_Return);
  QStringList heard = heardAfter([&] {
    msgOK(p, QStringLiteral("保存しました"), QStringLiteral("確認"));
    back();
  });
  EXPECT_EQ(heard.value(heard.size() - 1), inputBox) << heard.join(u'|').toStdString();
  EXPECT_EQ(heard.count(inputBox), 1);

  strikeInNextBox(Qt::Key_Escape);
  heard = heardAfter([&] {
    EXPECT_EQ(real.plainQuestion(QStringLiteral("素データですか？"), QStringLiteral("データファイルの種類"), false), 2);
    back();
  });
  ASSERT_GE(heard.size(), 2);
  EXPECT_EQ(heard.mid(heard.size() - 2), (QStringList{QStringLiteral("ｷｬﾝｾﾙしました"), inputBox}));
}

// Under a speech interval the return after a box waits for the rest of
// it after the box's words; a key typed meanwhile is not held for the
// return: it acts as it is typed (its echo, within the interval, is not
// heard). The return comes once, after the interval, and says what the box
// now holds.
TEST_F(FocusSpeech, AKeyTypedWhileTheReturnWaitsActsAsItIsTyped) {
  installDialogWindows(p);
  // From the box's going on, the clock moves only as the test moves it.
  double typedAt = 0;
  QString typedThen;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(QApplication::activeModalWidget()); }, test::kWaitMs));
    QObject::connect(QApplication::activeModalWidget()->windowHandle(), &QWindow::visibleChanged, f, [&](bool shown) {
      if (shown) return;
      now = p.lastTalkTime;  // the box's words were said just now
      fakeOutside(p).clock = [this] { return now; };
      p.talkInterval = 1;
      spoken.clear();
      QTimer::singleShot(100, [&] {
        now += 0.2;
        typedAt = now;
        // As the keyboard gives it: to the window that has it.
        QTest::keyClick(f->windowHandle(), Qt::Key_7);
        typedThen = box()->text();
        now += 1;
      });
    });
  });
  strikeInNextBox(Qt::Key_Return);
  msgOK(p, QStringLiteral("保存しました"), QStringLiteral("確認"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return typedAt > 0; }, test::kWaitMs));
  settle();
  EXPECT_EQ(typedThen, QStringLiteral("7"));
  EXPECT_EQ(spoken, QStringList{QStringLiteral("7､データ入力ﾃｷｽﾄﾎﾞｯｸｽ")});
}

// Under a speech interval, a record number typed into the jump box before
// the box could be heard moves to that record, and the cell reached is what
// is heard once the interval allows: not the box that went, and not a bare
// return to the input box after the cell.
TEST_F(FocusSpeech, AJumpAnsweredBeforeItsBoxIsHeardSaysTheCellReached) {
  installDialogWindows(p);
  p.talkInterval = 1;
  fakeOutside(p).clock = [this] { return now; };
  p.lastTalkTime = now;  // something was said just now
  QTimer::singleShot(0, [this] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(QApplication::activeModalWidget()); }, test::kWaitMs));
    QWidget* b = QApplication::activeModalWidget();
    QObject::connect(b->windowHandle(), &QWindow::visibleChanged, f, [this](bool shown) {
      if (!shown) f->activateWindow();
    });
    QTest::keyClick(b->focusWidget(), Qt::Key_2);
    QTest::keyClick(b->focusWidget(), Qt::Key_Return);
  });
  spoken.clear();
  recordJump(p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
  settle();
  EXPECT_EQ(p.store.curREC, 2);
  EXPECT_TRUE(spoken.isEmpty()) << "heard within the interval: " << spoken.join(u'|').toStdString();
  now += 1.1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, test::kWaitMs));
  settle();
  ASSERT_EQ(spoken.size(), 1) << spoken.join(u'|').toStdString();
  EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("2 "))) << spoken[0].toStdString();
}

}  // namespace
}  // namespace vok::test
