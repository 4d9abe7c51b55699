#pragma once
// Small X helpers that the keyboard's route and the window in front share.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace vok {

// A popup (a menu) or a tooltip: never a window the keyboard goes to or
// comes back to on its own.
inline bool isPopup(const QWindow* w) { return w->type() == Qt::Popup || w->type() == Qt::ToolTip; }

// The program's window that the X server knows by id, if any.
inline QWindow* windowWithId(xcb_window_t id) {
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && w->winId() == id) return w;
  return nullptr;
}

// The atom of a name; with onlyIfExists, none unless some client made it.
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

}  // namespace vok
