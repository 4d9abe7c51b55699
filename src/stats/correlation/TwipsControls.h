/*
 * Creates labels and text boxes at positions given in twips; labelTw and boxTw both pass their
 * control to placeTw, which converts the measures to pixels.
 */
#pragma once
// Controls placed where a window's design puts them, in twips.
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "platform/Twips.h"

namespace vok {

inline void placeTw(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

inline QLabel* labelTw(QWidget* parent, const QString& text, int l, int t, int wd, int h, const QString& tip = {}) {
  // The parent owns the control by Qt's rule, so callers must not delete it.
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
