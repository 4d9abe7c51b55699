#pragma once
// The range window "範囲の指定": a small modeless window in which a range
// is marked by keyboard and spoken back. Its entry box takes the cursor
// keys (the range's moving corner follows the cursor), reads the range,
// the cell or the block on request, and the window ends the marking with
// "範囲確定" (Enter) or "範囲解除" (Esc).
#include <QWidget>

#include "app/Program.h"
#include "views/ViewsPort.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

namespace vok {

class SpeakingWindow;

class frmHANI : public QWidget {
 public:
  // The one range window, created on first use (held per program).
  static frmHANI* instance(Program& p);
  explicit frmHANI(Program& p);
  ~frmHANI() override;

  // Loads and shows the window for a marking: caption, usable boxes, the
  // question, the bounds, the outline; the focus goes to the entry box.
  void open(const RangeWindowRequest& r);
  // The boxes show the range's bounds; the entry box is emptied and takes
  // the focus.
  void showBounds();
  void focusEntry();
  bool loaded() const { return loaded_; }

  // "範囲確定": the boxes become the range. False when a box holds a number
  // too large to store (a beep; the window stays).
  bool confirm();
  // "範囲解除": the range is dropped.
  void clear();
  // The reading chosen by yomiMode.
  void RangeYOMi();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;  // the help text
  QLabel* Label6 = nullptr;  // the question
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text5 = nullptr;  // the entry box
  QPushButton* Command1 = nullptr;  // 範囲解除
  QPushButton* Command2 = nullptr;  // 範囲確定
  int yomiMode = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void entryKeyDown(QKeyEvent* e);
  void entryKeyUp(int key, int shift);
  void followAndRead(int readMode);
  void totals(int key);
  // The window's unload: automatic IDs off, the view redrawn, no marking.
  void unload();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vok
