#pragma once
// The label properties dialog: one label of the layout designer, its font,
// size, style, alignment and visibility in lists, its frame in millimetres
// on paper, its text. Font, style, alignment and text show at once on the
// designer's label; 適用 checks and stores them all, OK applies and closes,
// can puts the label back as it was when the dialog opened. One instance
// per label, made on first use, hidden and reused.
#include <QWidget>

#include "app/Program.h"
#include "printing/PrintLayout.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vok {

class SpeakingWindow;
class frmLAYOUT;

class frmI : public QWidget {
 public:
  frmI(Program& p, frmLAYOUT* designer, int kind, int n);

  int kind() const { return kind_; }
  int number() const { return n_; }

  // Fills the lists, boxes and caption box from the element (the boxes of
  // an item label from its label as it stands) and places the dialog by
  // the label.
  void fill();
  // The four frame boxes, as the mouse leaves a label.
  void showFrame(const QString& x, const QString& y, const QString& w, const QString& h);
  // What can puts back: the element as the dialog opened (renewed by OK).
  void setSnapshot(const LayCurrent& c) { snapshot_ = c; }

  // 0 when the four boxes lie on the page, 99 after a refusal was heard.
  int chkAPP();
  // The dialog's values into the element and onto the label.
  void setLyoutOnCombo();

  // 適用, OK, can.
  bool apply();
  bool ok();
  void cancel();
  // Ctrl+PageDown, Ctrl+PageUp, Ctrl+Left, Ctrl+Up.
  void next();
  void prior();
  void alignX();
  void alignY();

  QLineEdit* Text1 = nullptr;  // x, mm
  QLineEdit* Text2 = nullptr;  // y, mm
  QLineEdit* Text3 = nullptr;  // frame width, mm
  QLineEdit* Text4 = nullptr;  // frame height, mm (read only)
  QComboBox* Combo1 = nullptr;   // font
  QComboBox* Combo2 = nullptr;   // size
  QComboBox* Combo3 = nullptr;   // style
  QComboBox* Combo4 = nullptr;   // strikethrough
  QComboBox* Combo5 = nullptr;   // underline
  QComboBox* Combo6 = nullptr;   // alignment
  QComboBox* Combo10 = nullptr;  // visibility
  QComboBox* Combo7 = nullptr;   // autosize (not shown)
  QPushButton* Command1 = nullptr;  // 適用
  QPushButton* Command3 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // can
  QLineEdit* RichTextBox1 = nullptr;  // the caption: one line
  QMenu* mnuPop = nullptr;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  LayElem fromControls() const;
  void preview(QComboBox* c);
  void measure(bool newText);
  void captionEdited();
  void captionKeyUp(QKeyEvent* e);
  void speakFocus(QWidget* w, bool describing);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void unload();
  void placeUnderLabel();
  void step(int delta);
  void align(bool x);

  Program& p_;
  frmLAYOUT* designer_;
  int kind_, n_;
  SpeakingWindow* speaking_ = nullptr;
  LayCurrent snapshot_;
  bool chkMsgShown_ = false;
  bool filling_ = false;  // workCnt: the lists are being set by the program
  QString listText_;      // dlgResult: a list's text at its focus or last change
  QString capLastLine_;
  bool capSpeaking_ = false;  // F12 is telling the caret's place
};

}  // namespace vok
