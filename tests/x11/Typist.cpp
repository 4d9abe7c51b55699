/*
 * Sends each key as a fake press and release through XTest, synced before the next one. Without a
 * connection, typing does nothing.
 */
#include "x11/Typist.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace vok::test {

Typist::Typist() : display_(XOpenDisplay(nullptr)) {}

Typist::~Typist() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

void Typist::type(const QStringList& keys) {
  auto* d = static_cast<Display*>(display_);
  if (!d) return;
  auto press = [d](const char* name, bool down) {
    // Only a keycode is sent, with no Shift, so a capital letter types as its small one.
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(name)), down ? True : False, CurrentTime);
  };
  for (const QString& key : keys) {
    const bool ctrl = key.startsWith(QLatin1String("ctrl+"));
    // "ctrl+" has five characters: "ctrl+j" leaves "j".
    const QByteArray name = (ctrl ? key.mid(5) : key).toLatin1();
    if (ctrl) press("Control_L", true);
    press(name.constData(), true);
    press(name.constData(), false);
    if (ctrl) press("Control_L", false);
    XSync(d, False);
    // The server's clock counts milliseconds: each key at a time of its own.
    usleep(2000);
  }
}

}  // namespace vok::test
