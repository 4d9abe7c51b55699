#pragma once
// "採点盤の保存": the scoring board's board into <base>.<three digits> in a
// folder chosen by drive, folder and file lists.
#include <QLabel>

#include "scoring/BoardChooser.h"
#include "scoring/BoardFile.h"

namespace vok {

class frmSBHOZ : public BoardChooser {
  Q_OBJECT
 public:
  // The window over the board to save; its lists at the current folder.
  frmSBHOZ(Program& p, Board board);
  void save();  // 保存

  QPushButton* Command3 = nullptr;  // フォルダ作成(&F)
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;  // folder, base and "."
  QLabel* Label3 = nullptr;

 protected:
  void setStem(const QString& stem) override;
  void fileClicked(const QString& entry) override;
  QString describeText() const override;
  void digitsEnter() override;
  void onActivated() override;
  void onFocus(QWidget* w) override;

 private:
  Board board_;
};

}  // namespace vok
