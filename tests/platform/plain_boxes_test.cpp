// The plain input box and the Abort/Retry/Ignore box, answered by keys
// (the real boxes: tests otherwise never see them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "platform/Outside.h"

namespace vok {
namespace {

// Runs act on the modal box once it is the active window.
void whenShown(std::function<void(QWidget*)> act) {
  // The caller queues this before it opens the box, since that call blocks until the box closes;
  // the timer then fires in the box's own event loop. The lambda copies act because whenShown has
  // returned by that time.
  QTimer::singleShot(0, [act] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, test::kWaitMs));
    act(QApplication::activeModalWidget());
  });
}

TEST(PlainBoxes, TheInputBoxGivesTheConfirmedTextOrNothing) {
  whenShown([](QWidget* box) {
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("/data/a.txt"));
    // With everything selected, the typed keys replace the preset path, so the result is "pic"
    // alone and not a mix of both.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("pic"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(Outside().plainInput(QStringLiteral("name?"), QStringLiteral("save"), QStringLiteral("/data/a.txt")),
            QStringLiteral("pic"));
  whenShown([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
  // Escape must drop the preset "x". QString compares null and empty as equal, so this check
  // accepts either.
  EXPECT_EQ(Outside().plainInput(QStringLiteral("name?"), QStringLiteral("save"), QStringLiteral("x")), QString());
}

TEST(PlainBoxes, AbortRetryIgnoreByItsButtonsEscapeAborts) {
  const std::pair<QMessageBox::StandardButton, AbortRetryIgnore> cases[] = {
      {QMessageBox::Retry, AbortRetryIgnore::Retry},
      {QMessageBox::Ignore, AbortRetryIgnore::Ignore},
      {QMessageBox::Abort, AbortRetryIgnore::Abort},
  };
  for (const auto& c : cases) {
    const QMessageBox::StandardButton button = c.first;
    whenShown([button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      // The button is found by its standard code, so the label's wording does not matter; the
      // click closes the box and lets the blocked call below return.
      box->button(button)->click();
    });
    EXPECT_EQ(Outside().plainAbortRetryIgnore(QStringLiteral("text"), QStringLiteral("title")), c.second);
  }
  // No button is clicked here: Escape itself must close the box and count as Abort, never as Retry
  // or Ignore.
  whenShown([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(Outside().plainAbortRetryIgnore(QStringLiteral("text"), QStringLiteral("title")), AbortRetryIgnore::Abort);
}

}  // namespace
}  // namespace vok
