#pragma once
// For the fuzz targets that drive a window: one application object on the
// offscreen platform for the whole run, and the texts every viewer must
// keep.
#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <cstdlib>

#include "FuzzSupport.h"

namespace fuzz {

// The application, and what the last input left posted handled: without
// an event loop the posted events would pile up from input to input.
inline void app() {
  static QApplication* a = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)a;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every line of a viewer's text ends in CR LF: no lone CR, no lone LF.
inline bool crlfOnly(const QString& t) {
  for (qsizetype k = 0; k < t.size(); ++k) {
    if (t[k] == u'\r' && (k + 1 >= t.size() || t[k + 1] != u'\n')) return false;
    if (t[k] == u'\n' && (k == 0 || t[k - 1] != u'\r')) return false;
  }
  return true;
}

// The caret at a few places of the pane, and what lineAt(text) answers
// there must be a piece of the text.
template <class LineAt>
void caretLines(const char* target, QPlainTextEdit& pane, const QString& text, LineAt lineAt) {
  const int end = pane.document()->characterCount() - 1;
  for (int at : {0, end / 2, end}) {
    QTextCursor c = pane.textCursor();
    c.setPosition(at);
    pane.setTextCursor(c);
    if (!text.contains(lineAt())) fail(target, "the caret line is not in the text");
  }
}

}  // namespace fuzz
