#pragma once
// The standard sheet view "vokカルク標準形式表示": the record window as a
// table under a fixed entry cell. It never keeps the keyboard; typing
// happens in the main window's input box, and the view hands the focus back.
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "app/Program.h"
#include "views/frmSHEETDraw.h"
#include "views/frmSHEETPicture.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmSHEET : public QWidget {
 public:
  // The one sheet window, created on first use (and held per program).
  static frmSHEET* instance(Program& p);
  explicit frmSHEET(Program& p);
  ~frmSHEET() override;

  // The sheet drawing of the central redisplay.
  void drawSheet(int item);
  // The input box's text echoed into the entry cell while the user types.
  void echoEntry(const QString& text);
  // charW (twips per byte) and rowH (twips per row) of the sheet font, as
  // the start-up measures them.
  void measure(int& charW, int& rowH) const;
  // Width of the main window, top just under it.
  void placeUnder(const QWidget* main);
  // The window's height in twips.
  int heightTw() const;
  // Whether the window has been on the screen (its close box only hides it).
  bool wasShown() const { return shown_; }
  // The main window's state followed. Minimised with it, the sheet is put
  // away rather than minimised; back with it, it is shown again without
  // the keyboard: a window manager takes a minimised window's return as a
  // request to activate it, and would hand it the user's next key.
  void followMainWindow(Qt::WindowStates st);

  // Shift+Ctrl+A: the window and what its keys do.
  void describeWindow();
  // A key released in the window sends the focus back to the input box.
  void formKeyUp(int key, Qt::KeyboardModifiers mods);

  // Mouse gestures, positions in twips inside the picture box.
  void picture1Down(Qt::MouseButton b, int x, int y);
  void picture1Up(Qt::MouseButton b, int x, int y);
  void picture2Click();
  void picture3Down(int x, int y);
  void picture3Move(int y);
  void picture3Up(int y);
  void picture5Down(int x);
  void picture5Move(int x);
  void picture5Up(int y);

  // Rows from the height; called on every size change.
  void formResize();

  // Parts of the window that other windows read or set.
  SheetPicture* Picture1 = nullptr;  // the sheet
  SheetPicture* Picture2 = nullptr;  // the entry cell
  SheetPicture* Picture3 = nullptr;  // the record-number column
  SheetPicture* Picture4 = nullptr;  // the current record's number
  SheetPicture* Picture5 = nullptr;  // the top strip
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Command1 = nullptr;   // 文字大↑
  QPushButton* Command2 = nullptr;   // ↓文字小
  QPushButton* Command3 = nullptr;   // 表示: the card view
  QPushButton* Command4 = nullptr;   // "-" numbers shown, "+" hidden
  QFrame* lblmusk = nullptr;         // range masks on the sheet
  QFrame* lblPmusk = nullptr;
  QMenu* mnuPOP = nullptr;           // popup menu "pop"
  int Line1 = -1, Line2 = -1;        // lines of Picture2
  int Line3 = -1;                    // line of Picture3
  int Line4 = -1;                    // line of Picture4
  int Line5 = -1, Line6 = -1;        // lines of Picture1

  // After a cursor move made on the sheet while a range is marked: during
  // the marking the range follows the cursor and the range window shows
  // the bounds and takes the focus; otherwise the window is brought to the
  // cursor and the marks are redrawn.
  void HkeyUP();
  // A movement button's arrow (37..40) on a marked range: the range
  // operation it starts, or the range cleared.
  void afterH(int key);
  // A movement button's key event for the point of a pending item or
  // record move; the key-up half has no effect.
  void MkDownUp(int key, int shift);
  void Mkdown(int key, int shift);
  void MkUP(int key, int shift);

  // The range marks: the outline of the marked block (lblmusk) or of where
  // it goes (lblPmusk), in a colour &HBBGGRR; nothing: not drawn.
  void showMark(QFrame* mark, const std::optional<SheetRect>& r, unsigned colour);
  // The outline of the block hidden; all: every mark, and the entry cell
  // shown again.
  void hideMarks(bool all);

  // Which of the movement and range buttons may be used: the record moves
  // (Command5..10), the item moves (Command11..16), the range starts
  // (Command17..19), the confirm (Command20) and the clear (Command21).
  struct Buttons {
    bool recordMoves = true, itemMoves = true, rangeStarts = true, confirm = false, clear = false;
  };
  Buttons buttons;
  void setButtons(const Buttons& b);  // views/SheetButtons.cpp
  // Button n (5..21) of the strip: "▲" 5 .. "×" 21.
  QPushButton* button(int n) const { return n >= 5 && n <= 21 ? commands_[static_cast<size_t>(n)] : nullptr; }
  std::array<QPushButton*, 22> commands_{};

  int panPending = 0;
  double dragX = 0;
  int dragY = 0;
  int savedTalkLevel = 0;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void pan(int x);
  void showPopup();
  void selectRecordAt(int y);
  void moveTo();                // loadWIN, dispREC, dispItemInfo
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool resizing_ = false;
  bool shown_ = false;
  bool awayWithMain_ = false;  // put away by the main window's minimising
};

}  // namespace vok
