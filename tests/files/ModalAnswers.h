#pragma once
// Answers a modal window from inside its own event loop: the open-file
// dialog by typed keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace vok::test {

// Runs inside as soon as a modal window of type T is up and active (the
// dialog's own event loop runs the posted call).
template <class T>
void whenModal(std::function<void(T*)> inside, int tries = 5000) {
  QTimer::singleShot(0, [inside, tries] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w->isVisible() && w->isActiveWindow()) {
      inside(w);
      return;
    }
    if (tries > 0)
      whenModal<T>(inside, tries - 1);
    else
      ADD_FAILURE() << "no modal window came up";
  });
}

// The open-file dialog answered: the path typed into its name box and
// Enter, or Esc when path is empty. title receives the dialog's title.
inline void answerOpenDialog(const QString& path, QString* title = nullptr) {
  whenModal<QFileDialog>([path, title](QFileDialog* d) {
    if (title) *title = d->windowTitle();
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    if (path.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Escape);
      return;
    }
    edit->clear();
    // One key per character, non-ASCII ones (a Japanese file name) too.
    for (const QChar c : path) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    // A completion list open under the box takes the first Enter.
    if (d->isVisible()) QTest::keyClick(edit, Qt::Key_Return);
  });
}

}  // namespace vok::test
