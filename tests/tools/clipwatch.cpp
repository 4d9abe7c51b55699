// Prints every change of the X clipboard's owner and text, one line each
// ("<ms since start> <text with line ends as \n>"), for the outside check:
// a screen reader hears every announcement that reaches the clipboard, so
// the check must see them all, not only the last. With an argument it first
// puts that text on the clipboard, as the user's own, and prints it.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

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
  // The user's own text is the first line: the watcher is ready then.
  if (argc > 1) QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
  return QGuiApplication::exec();
}
