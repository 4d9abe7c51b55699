#pragma once
// Where a window opens that stands directly under another: left edge under
// the other's left edge, top just below its bottom edge, as the window
// manager's frames show them. A window that would run off the bottom of
// the screen there is moved up until it fits (over the lower part of the
// window above, if need be), and never above the screen's top: every
// window stays where the user can reach it.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vok {

// The top-left corner of a frame of frameSize placed under aboveFrame on a
// screen whose usable area is screen.
QPoint placedUnder(const QRect& aboveFrame, const QSize& frameSize, const QRect& screen);

// Moves w (a top-level window, shown or not) directly under above, kept on
// above's screen.
void placeUnder(QWidget* w, const QWidget* above);

}  // namespace vok
