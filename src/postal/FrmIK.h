#pragma once
// The window "A地点からの距離": the distance of place B from place A out of
// their latitudes and longitudes, read from the rows of a file that holds
// one place per item, and written in kilometres into a distance row, one
// item or every following item in turn. Speaks nothing.
#include <QWidget>
#include <array>

#include "app/Program.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class FrmIK : public QWidget {
 public:
  static FrmIK* instance(Program& p);
  static FrmIK* existing(const Program& p);
  explicit FrmIK(Program& p);
  ~FrmIK() override;

  // 緯度経度から距離: shown modeless, the places' names and coordinates loaded.
  void open();
  // The names and the four coordinates from the file.
  void loadCoordinates();
  void CalcDistance();
  // Command1 距離行に書き込み実行.
  void writeDistances();

  int32_t distM = 0;
  std::array<QLabel*, 4> Label1{};
  std::array<QLineEdit*, 4> Text1{};  // A lon, A lat, B lon, B lat
  QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
         *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
  QLineEdit *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr;
  QCheckBox* Check1 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void itemBoxChanged(QLineEdit* box);
  void backTo(int64_t rec, int item);

  Program& p_;
  bool loading_ = false;
};

}  // namespace vok
