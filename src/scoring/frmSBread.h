#pragma once
// "採点盤の読み出し": a board file into the scoring board. The name box
// holds everything before the digits, so a board of another data file is
// read by editing it.
#include <QLabel>
#include <functional>

#include "scoring/BoardChooser.h"
#include "scoring/BoardFile.h"

namespace vok {

class frmSBread : public BoardChooser {
  Q_OBJECT
 public:
  // read: hands a board read whole to the scoring board.
  frmSBread(Program& p, std::function<void(const Board&)> read);
  void readBoard();  // 読込(CR)

  QLineEdit* Text2 = nullptr;  // the name box
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;

 protected:
  void setStem(const QString& stem) override;
  void fileClicked(const QString& entry) override;
  QString describeText() const override;
  void digitsEnter() override;
  void onActivated() override;
  void onFocus(QWidget* w) override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;

 private:
  void nameChanged();
  bool checkDigits(const QString& shortMessage, const QString& shortTitle, const QString& letterMessage);

  std::function<void(const Board&)> read_;
  bool resetting_ = false;
};

}  // namespace vok
