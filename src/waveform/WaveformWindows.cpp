/*
 * Ties the viewer to its menu command and lets Enter click the push buttons of its windows.
 */
#include "waveform/WaveformWindows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "mainwindow/MenuCommands.h"
#include "waveform/FrmGSR.h"

namespace vok {

void showWaveformViewer(Program& p) { FrmGSR::instance(p)->load(); }

void wireWaveformViewerMenus(MenuCommands& m, Program& p) {
  // The command keeps a reference to p, so the Program must outlive it.
  m.setCommand(QStringLiteral("mnuGSR"), [&p] { showWaveformViewer(p); });
}

namespace {
// Returning true uses up the key after the click; other events, and Enter on a disabled button, go
// on as usual.
class EnterPresses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    auto* b = qobject_cast<QPushButton*>(o);
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
  }
};
}  // namespace

void enterPressesButtons(QWidget* window) {
  // The window owns the filter. Buttons added after this call do not get it.
  auto* f = new EnterPresses(window);
  for (QPushButton* b : window->findChildren<QPushButton*>()) b->installEventFilter(f);
}

}  // namespace vok
