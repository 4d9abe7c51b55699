#pragma once
// The search window "文字列の検索": a text is looked for in the cells of the
// open data file, one item or all, part or whole of a cell, with or without
// case, towards the end or the start; each hit puts the cursor on the cell
// and is spoken. Opened modeless from the main window's search menu; opened
// modal by windows that only want a text and its conditions ("MLINE",
// "MLINE3"), which read them from msgVar(0..3) and Program::srchItem.
#include "app/Program.h"
#include "datatools/Search.h"
#include "speech/SpeakingDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vok {

class frmSRCH : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmSRCH* instance(Program& p);
  // The instance when it exists, without creating it.
  static frmSRCH* existing(Program& p);
  explicit frmSRCH(Program& p);
  ~frmSRCH() override;

  // The ordinary search, modeless; backward: Check4 as the menu sets it.
  void openSearch(bool backward);
  // The parameter modes (opMode "MLINE" / "MLINE3"): modal, returns when
  // the window has closed.
  void openParameters();
  bool loaded() const { return loaded_; }
  bool searching() const { return running_; }

  void Command1_Click();  // 検索
  void Command2_Click();  // 検索前状態
  void Command3_Click();  // 検索終(ESC)
  // Timer1's tick: the record being searched, spoken.
  void timerTick();
  // The spoken conditions.
  QString infG() const;

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QCheckBox* Check1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* LabelIX = nullptr;
  QTimer* Timer1 = nullptr;

  // The window's own values, kept between openings.
  int64_t srchOpenRec = 0;
  int srchOpenItem = 0;
  bool srchStop = false;
  bool srchFocusFlag = false;  // a found announcement is pending
  SearchCycle cycle;

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool parameterMode() const;
  void load();
  void unload();
  void activationStep();
  void frm1lock(int mode);
  SearchConditions conditions() const;
  void check1Clicked();
  void checkClicked(QCheckBox* box);
  void askItem();
  void hit();
  void cycleDone(bool backward);
  void stopped();
  void speakFound();
  void text1Focus();
  void setChecked(QCheckBox* box, bool on);
  QString checkWord(const QCheckBox* box) const;

  bool loaded_ = false, running_ = false, quiet_ = false;
  bool handOverPending_ = false;
};

// "検索" of the main window: refuses the untouched new record, writes a new
// record with data, then opens the search window.
void mnuSEARCH_Click(Program& p);
// The same from a view's pop-up menu: a file without records beeps, and the
// view's range marks are hidden too.
void searchFromView(Program& p);

// What the menu decides before the window opens: refused (the untouched new
// record, told to the user), or the direction Check4 starts with.
struct SearchOpening {
  bool refused = false;
  bool backward = false;
};
SearchOpening prepareSearchOpening(Program& p);

}  // namespace vok
