#pragma once
// The working indicator of the waveform viewer: shown while a screen is
// drawn, left open when the screen filled the picture. Its button (also
// Esc) closes it and hands the focus to the parameter window.
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vok {

class frmM : public QWidget {
 public:
  frmM();
  QLabel* Label1 = nullptr;         // 作業中
  QPushButton* Command1 = nullptr;  // 中止(esc)
  // What the button does after closing the window.
  std::function<void()> stopped;
};

}  // namespace vok
