#pragma once
// What the two chi-square windows share: controls placed where the
// design puts them (in twips), and the stop request a run tests before
// each table.
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <functional>

#include "app/Program.h"
#include "platform/EventPump.h"
#include "platform/Twips.h"

namespace vok {

// Before each table: the event loop runs (the window stays usable), then a
// stop request ends the run and is used up.
inline std::function<bool(int64_t)> untilStopped(Program& p, QString& stopFlag) {
  return [&p, &stopFlag](int64_t) {
    p.events->poll();
    if (stopFlag == u"stop") {
      stopFlag.clear();
      return false;
    }
    return true;
  };
}

inline void placeTw(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

inline QLabel* labelTw(QWidget* parent, const QString& text, int l, int t, int wd, int h, const QString& tip = {}) {
  auto* w = new QLabel(text, parent);
  placeTw(w, l, t, wd, h);
  if (!tip.isEmpty()) w->setToolTip(tip);
  return w;
}

inline QLineEdit* boxTw(QWidget* parent, const char* name, int l, int t, int wd, int h) {
  auto* w = new QLineEdit(parent);
  w->setObjectName(QString::fromLatin1(name));
  placeTw(w, l, t, wd, h);
  return w;
}

}  // namespace vok
