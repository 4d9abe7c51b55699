#include "waveform/frmM.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "waveform/WaveformWindows.h"

namespace vok {

frmM::frmM() : QWidget(nullptr) {
  setObjectName(QStringLiteral("frmM"));
  setWindowTitle(QStringLiteral("描画中"));
  // The keys stay with the viewer while a screen is drawn.
  setAttribute(Qt::WA_ShowWithoutActivating);
  Label1 = new QLabel(QStringLiteral("作業中"), this);
  Command1 = new QPushButton(QStringLiteral("中止(esc)"), this);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Command1);
  connect(Command1, &QPushButton::clicked, this, [this] {
    hide();
    if (stopped) stopped();
  });
  // The window's cancel button.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, Command1, &QPushButton::click);
  enterPressesButtons(this);
}

}  // namespace vok
