#pragma once
// The prefecture map "Form4": one record's 47 prefecture values coloured
// in 2 to 13 classes of equal width on a map of Japan, with the legend and
// the statistics over the bottom of the map; printed with the window or
// saved as a picture. Says itself as it opens and by Shift+Ctrl+A.
#include <QHash>
#include <QWidget>
#include <array>
#include <vector>

#include "app/Program.h"
#include "postal/JapanMap.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class PictureBox;

class frmJAPAN : public QWidget {
 public:
  static frmJAPAN* instance(Program& p);
  static frmJAPAN* existing(const Program& p);
  explicit frmJAPAN(Program& p);
  ~frmJAPAN() override;

  // 白地図: shown modeless with the map of the record.
  void openAt(int64_t record);

  // The paint (Command4 "paint"): the classes of the record's values, the
  // labels and the legend, each prefecture filled in its class colour.
  void paint();
  void save();      // Command1 保存
  void printMap();  // Command3 印刷
  // The region of the point (twips) filled with the picture's fill colour.
  void fillAt(int xTw, int yTw);
  // A mouse button released over the map at the point (twips).
  void mapReleased(double xTw, double yTw);

  // The colour last made by getRGB.
  int colR = 0, colG = 0, colB = 0;
  double classCount = 0;
  std::array<double, 48> kenValue{};  // 1..47
  std::array<int, 61> seedX{}, seedY{};  // twips, 1..47

  PictureBox* Picture1 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
         *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
  std::array<QLabel*, 14> lblcol{};
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 6> Option{};  // Option1..Option6
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void getRGBinto(int scheme, double n, int i);
  // The number of classes Text1 gives, a whole number.
  double typedClassCount() const;
  int scheme() const;
  void drawLegend();
  // The statistics row over the map laid out after its texts changed.
  void placeStatistics();
  QHash<QLabel*, int> statisticsLeft_, statisticsWidth_;
  void text1Changed();
  void text2Changed();
  void text3Changed();
  void text4Changed();
  void message(const QString& text);

  Program& p_;
  std::vector<PrefectureShape> shapes_;
  bool selfChange_ = false;
  bool inMessage_ = false;     // a message box is up
  bool afterMessage_ = false;  // the activation that follows a message box repaints nothing
};

}  // namespace vok
