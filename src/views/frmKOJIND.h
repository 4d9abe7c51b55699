#pragma once
// The card view "vokカルクカード形式表示": one record as a card, one item
// per row, with a pile of turned pages in front and bars for the records
// after it. It takes no typing: its moves and clicks hand the keyboard back
// to the input box, whose edits the card follows.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/Program.h"
#include "views/CardLogic.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vok {

class frmKOJIND : public QWidget {
 public:
  // The one card window, created on first use (held per program).
  static frmKOJIND* instance(Program& p);
  // Switches the open file's view to the card: the card set up and shown
  // in the sheet's place, drawn, the keyboard back in the input box.
  static void showCardView(Program& p);
  explicit frmKOJIND(Program& p);
  ~frmKOJIND() override;

  // The card's rows, names and header for the current layout.
  void setUp();
  // The card branch of the central redisplay.
  void drawCard();
  // The picture for the current record; a page turns when the record
  // changed since the last drawing.
  void drawCardFrame();
  // A running page turn ended at once (before the next one starts).
  void finishTurn();
  bool turnRunning() const { return !steps_.empty(); }
  // The input box's text echoed over the current item's value (blank text
  // hides the box).
  void echoEntry(const QString& text);
  void cardEditBox(int item);

  // The moves; each commits typed text first and leaves the keyboard in
  // the input box.
  void nextRecord();
  void prevRecord();
  void firstRecord();
  void lastRecord();
  void newRecord();
  void jump();
  void fontLarger();
  void fontSmaller();
  void toGrid();
  void search();
  void printRecord();
  void toSheet();
  // The record and clip file commands of the popup.
  void eraseCells();
  void deleteRecord();
  void insertRecord();
  void makeClip();
  void clipToClipboard();
  // The popup's entries enabled for the cursor, then shown.
  void preparePopup();

  // The grid's first and last selected item rows.
  int firstSelectedItem() const;
  int lastSelectedItem() const;
  double fontSize() const;

  QTableWidget* Grid1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Txt = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr,
              *Command9 = nullptr;
  QMenu* mnuPOP = nullptr;

  // The picture as last drawn: the pile and bars, the turning page's
  // position (0 none, 1 high, 2 middle, 3 low) and the bars' shades.
  CardPicture picture;
  int pagePos = 0;
  std::array<unsigned, 4> shades{};
  int64_t lastDrawnREC = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // One step of the card font through the size table; a refused step beeps.
  void fontStepBy(bool larger);
  void turnCardPage(PageTurn dir);
  void waveStep(int step, bool outwards);
  void resetCardShades();
  void runStep();
  void setContentVisible(bool on);
  void markIdItem(bool on);
  // Commits non-blank typed text to the current item; true when it did.
  bool commitTyped();
  void afterJump();
  void clearRangeMarks();
  QString boxText() const;
  void slide(int times, int dx, int dy);
  Program& p_;
  std::vector<std::function<void()>> steps_;
  QTimer* timer_ = nullptr;
};

}  // namespace vok
