// Prints every change of the X clipboard's owner and text, one line each
// ("<ms since start> <text with line ends as \n>"), for the outside check:
// a screen reader hears every announcement that reaches the clipboard, so
// the check must see them all, not only the last. With an argument it first
// puts that text on the clipboard, as the user's own, and prints it.
//
// It also prints "<ms> =unmap <window id>" as each top-level window created
// after its start is taken down by its program. Both come from the X
// server's one stream of events, in the order the server carried out the
// program's requests: a word printed after its window's unmap was said once
// the program had closed that window, one printed before it while the window
// was still up, however late the check itself saw either.
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

class Unmaps : public QAbstractNativeEventFilter {
 public:
  Unmaps(xcb_connection_t* c, const QElapsedTimer& since) : c_(c), since_(since) {
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Added to what the toolkit itself asks of the root window.
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const uint32_t mask = (a ? a->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    free(a);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    root_ = root;
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* g = static_cast<const xcb_generic_event_t*>(message);
    // A synthetic unmap (the toolkit's word to the window manager) is no
    // unmap.
    if (g->response_type & 0x80) return false;
    switch (g->response_type) {
      case XCB_CREATE_NOTIFY: {
        // A program's top-level window is created on the root; its own
        // unmaps are followed from then on, wherever a window manager puts
        // it.
        const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(g);
        if (e->parent != root_) return false;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, e->window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        return false;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(g);
        // The window's own unmap, not a window manager's frame's.
        if (e->event != e->window) return false;
        std::printf("%lld =unmap %u\n", static_cast<long long>(since_.elapsed()), e->window);
        std::fflush(stdout);
        return false;
      }
      default:
        return false;
    }
  }

 private:
  xcb_connection_t* c_;
  const QElapsedTimer& since_;
  xcb_window_t root_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QElapsedTimer since;
  since.start();
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&since] {
    QString t = QGuiApplication::clipboard()->text();
    t.replace(QStringLiteral("\r"), QString()).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    std::printf("%lld %s\n", static_cast<long long>(since.elapsed()), t.toUtf8().constData());
    std::fflush(stdout);
  });
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) {
    std::fprintf(stderr, "clipwatch: not on an X server\n");
    return 1;
  }
  Unmaps unmaps(x11->connection(), since);
  app.installNativeEventFilter(&unmaps);
  // The user's own text is the first line: the watcher is ready then.
  if (argc > 1) QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
  return QGuiApplication::exec();
}
