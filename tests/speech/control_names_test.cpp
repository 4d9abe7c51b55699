// A Tab stop the window says nothing of is heard by its name, its kind and
// what it holds: the name from the control's accessible name or the label
// whose buddy it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "speech/SpeakingWindow.h"

namespace vok::test {
namespace {

// Real Tab presses walk the focus through one window holding each kind of control, and the
// clipboard text after each press is compared with the words expected for that stop.
TEST(ControlNames, ATabStopIsHeardByItsNameKindAndContent) {
  TestProgram tp;
  tp.p.talkLevel = 1;
  tp.p.talkInterval = 0;
  double now = 1000;
  // Each reading is a second later than the last, so with an interval of 0 no announcement comes
  // too soon after another.
  fakeOutside(tp.p).clock = [&now] { return now += 1; };

  QWidget w;
  auto* lay = new QVBoxLayout(&w);
  auto add = [&](QWidget* c) {
    lay->addWidget(c);
    return c;
  };
  // Has the focus before the first Tab, so it has no case of its own.
  auto* start = static_cast<QLineEdit*>(add(new QLineEdit(&w)));
  auto* labelled = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("1"), &w)));
  (new QLabel(QStringLiteral("ﾃﾞｰﾀのある記録番号"), &w))->setBuddy(labelled);
  // Its label's & marks the shortcut key and is not heard: 語句(&G): becomes 語句(G).
  auto* colon = static_cast<QLineEdit*>(add(new QLineEdit(&w)));
  (new QLabel(QStringLiteral("語句(&G):"), &w))->setBuddy(colon);
  auto* named = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("30"), &w)));
  named->setAccessibleName(QStringLiteral("宛名部 上端から"));
  auto* unnamed = static_cast<QLineEdit*>(add(new QLineEdit(QStringLiteral("3"), &w)));
  auto* combo = static_cast<QComboBox*>(add(new QComboBox(&w)));
  combo->addItem(QStringLiteral("20"));
  (new QLabel(QStringLiteral("宛名部"), &w))->setBuddy(combo);
  auto* grid = static_cast<QTableWidget*>(add(new QTableWidget(2, 2, &w)));
  grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("変動因")));
  grid->setCurrentCell(0, 0);
  grid->setAccessibleName(QStringLiteral("結果"));
  auto* picture = static_cast<QScrollArea*>(add(new QScrollArea(&w)));
  picture->setAccessibleName(QStringLiteral("因子負荷プロット"));
  (new SpeakingWindow(tp.p, &w))->watchAll();

  QStringList heard;
  // Declared after heard and so destroyed before it, which ends the connection while the list
  // still exists; the clipboard outlives both.
  QObject guard;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [&heard] {
    if (!QGuiApplication::clipboard()->text().isEmpty()) heard << QGuiApplication::clipboard()->text();
  });
  start->setFocus();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  QApplication::processEvents();

  struct Case {
    QWidget* to;
    const char* heard;
  };
  // In the order the controls were created, which is the Tab order; the labels take no focus and
  // are passed over.
  const Case cases[] = {
      {labelled, "ﾃﾞｰﾀのある記録番号､ﾃｷｽﾄﾎﾞｯｸｽ､1"},
      {colon, "語句(G)､ﾃｷｽﾄﾎﾞｯｸｽ"},  // no content, no colon
      {named, "宛名部 上端から､ﾃｷｽﾄﾎﾞｯｸｽ､30"},
      {unnamed, "3､ﾃｷｽﾄﾎﾞｯｸｽ"},  // nothing names it: its content and kind
      {combo, "宛名部､ｺﾝﾎﾞﾎﾞｯｸｽ､20"},
      {grid, "結果､ｸﾞﾘｯﾄﾞ､変動因"},
      {picture, "因子負荷プロット､ﾋﾟｸﾁｬｰﾎﾞｯｸｽ"},
  };
  for (const Case& c : cases) {
    // Drops the opening's words or those of the stop before.
    heard.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    // Stops the test here, since each Tab starts from the stop before and later cases would be off
    // too.
    ASSERT_EQ(QApplication::focusWidget(), c.to) << c.heard;
    // Compares the whole list, so a stop heard twice fails as well.
    EXPECT_EQ(heard, QStringList{QString::fromUtf8(c.heard)});
  }
}

}  // namespace
}  // namespace vok::test
