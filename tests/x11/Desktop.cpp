/*
 * Acts on the X server as a separate client with one small window, which stands for the other
 * program. Focus changes carry a server time from now(), which gets it by touching that window, so
 * the window must exist first. Methods that change something finish with XSync: the server has
 * processed the requests when they return, and keys typed or queries made next find the new state.
 * All but the constructor and destructor need an open connection.
 */
#include "x11/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vok::test {

namespace {
Display* d(void* p) { return static_cast<Display*>(p); }
}  // namespace

Desktop::Desktop() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  other_ = XCreateSimpleWindow(d(display_), DefaultRootWindow(d(display_)), 600, 300, 100, 100, 0, 0, 0);
  // Selected before mapping, or the event awaited below could be missed. The property events serve
  // now().
  XSelectInput(d(display_), other_, PropertyChangeMask | StructureNotifyMask);
  XMapWindow(d(display_), other_);
  XEvent e;
  // Focusing a window that is not viewable is an X error, so wait for the server's report first.
  XWindowEvent(d(display_), other_, StructureNotifyMask, &e);
}

Desktop::~Desktop() {
  if (!display_) return;
  XDestroyWindow(d(display_), other_);
  XCloseDisplay(d(display_));
}

void Desktop::goElsewhere() {
  XSetInputFocus(d(display_), other_, RevertToParent, now());
  XSync(d(display_), False);
}

void Desktop::comeBackTo(unsigned long w, bool takeFocus) {
  // One time serves both the focus change and the message.
  const Time t = now();
  XSetInputFocus(d(display_), w, RevertToParent, t);
  if (!takeFocus) {
    XSync(d(display_), False);
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d(display_), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d(display_), "WM_TAKE_FOCUS", False));
  e.xclient.data.l[1] = static_cast<long>(t);
  // With an empty event mask the server sends the event to the client that created w.
  XSendEvent(d(display_), w, False, NoEventMask, &e);
  XSync(d(display_), False);
}

void Desktop::minimise(unsigned long w) {
  XUnmapWindow(d(display_), w);
  XSetInputFocus(d(display_), None, RevertToParent, now());
  XSync(d(display_), False);
}

void Desktop::restore(unsigned long w) {
  XMapWindow(d(display_), w);
  XSync(d(display_), False);
}

unsigned long Desktop::focus() const {
  Window f = None;
  int revert = 0;
  XGetInputFocus(d(display_), &f, &revert);
  return f;
}

bool Desktop::elsewhere() const { return focus() == other_; }

bool Desktop::viewable(unsigned long w) const {
  XWindowAttributes a{};
  // A mapped window with an unmapped ancestor is not viewable.
  return XGetWindowAttributes(d(display_), w, &a) && a.map_state == IsViewable;
}

std::optional<unsigned long> Desktop::userTime(unsigned long w) const {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, left = 0;
  unsigned char* data = nullptr;
  std::optional<unsigned long> t;
  if (XGetWindowProperty(d(display_), w, XInternAtom(d(display_), "_NET_WM_USER_TIME", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &n, &left, &data) == Success &&
      n == 1 && format == 32)
    t = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return t;
}

bool Desktop::takesKeyboard(unsigned long w) const {
  // Without hints, or without the input flag in them, the window counts as taking input.
  bool input = true;
  if (XWMHints* h = XGetWMHints(d(display_), w)) {
    if (h->flags & InputHint) input = h->input;
    XFree(h);
  }
  Atom* protocols = nullptr;
  int n = 0;
  bool takeFocus = false;
  if (XGetWMProtocols(d(display_), w, &protocols, &n)) {
    const Atom wanted = XInternAtom(d(display_), "WM_TAKE_FOCUS", False);
    for (int i = 0; i < n; ++i) takeFocus = takeFocus || protocols[i] == wanted;
    XFree(protocols);
  }
  return input && takeFocus;
}

unsigned long Desktop::now() {
  // Appending nothing leaves the name as it was, but still makes the server send a PropertyNotify
  // with its time.
  XChangeProperty(d(display_), other_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  XWindowEvent(d(display_), other_, PropertyChangeMask, &e);
  return e.xproperty.time;
}

}  // namespace vok::test
