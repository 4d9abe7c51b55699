#include "platform/X11Keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <array>
#include <bitset>

#include <xcb/xcb.h>
// Last: the X headers define names (KeyPress, Bool, None) that Qt's use.
#include <X11/XKBlib.h>

namespace vok {

namespace {

class KeyWatch : public QAbstractNativeEventFilter {
 public:
  explicit KeyWatch(Display* display) : display_(display) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // A key the program sends on again (its send-event bit set) says
    // nothing of the keys held down: the server's own press and release
    // of it were seen when they came.
    if (event->response_type & 0x80) return false;
    switch (event->response_type & 0x7f) {
      case XCB_KEY_PRESS: {
        const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (down_.test(k->detail)) repeats_[next_++ % repeats_.size()] = {k->detail, k->time};
        down_.set(k->detail);
        break;
      }
      case XCB_KEY_RELEASE:
        down_.reset(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
        break;
      case XCB_FOCUS_IN:
        resync();
        break;
      default:
        break;
    }
    return false;
  }

  bool repeat(quint32 keycode, quint32 time) const {
    for (const Repeat& r : repeats_)
      if (r.time != 0 && r.keycode == keycode && r.time == time) return true;
    return false;
  }

 private:
  // A key let go while another program had the keyboard came up there: as
  // the keyboard comes back, the keys still held are asked of the server.
  void resync() {
    if (down_.none()) return;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    for (size_t c = 0; c < down_.size(); ++c)
      if (down_.test(c) && !(static_cast<unsigned char>(keys[c / 8]) & (1u << (c % 8)))) down_.reset(c);
  }

  struct Repeat {
    quint32 keycode = 0;
    quint32 time = 0;
  };
  Display* display_;
  std::bitset<256> down_;
  // The repeats of late: a key held during a wait is given out after it.
  std::array<Repeat, 128> repeats_{};
  size_t next_ = 0;
};

KeyWatch* keyWatch = nullptr;

}  // namespace

bool watchX11KeyRepeats() {
  if (keyWatch) return true;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return false;
  Bool supported = False;
  if (!XkbSetDetectableAutoRepeat(x11->display(), True, &supported) || !supported) return false;
  // Lives as long as the program.
  keyWatch = new KeyWatch(x11->display());
  QCoreApplication::instance()->installNativeEventFilter(keyWatch);
  return true;
}

bool isX11Repeat(quint32 keycode, quint64 time) {
  return keyWatch && keyWatch->repeat(keycode, static_cast<quint32>(time));
}

}  // namespace vok
