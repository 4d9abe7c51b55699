#pragma once
// "記入項目の指定": the items typed into are marked one by one; the main
// window's next-item move then goes to the marked items only.
#include "app/Program.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace vok {

// The item the cursor goes to after the choice: the first marked item from
// from on, wrapping past the last; -1 when none of 0..itemCount is marked.
int firstEntryItemFrom(const RecordStore& s, int from);

class Form5 : public SpeakingDialog {
  Q_OBJECT
 public:
  // p's window, created on first use; existing: nullptr when p has none.
  static Form5* instance(Program& p);
  static Form5* existing(const Program& p);
  explicit Form5(Program& p);
  ~Form5() override;

  // Fills the grid from the marks and shows the window, modeless, the
  // focus in the grid.
  void open() override;
  bool loaded() const { return loaded_; }

  void ok();      // Command1 "ＯＫ"
  void cancel();  // Command2 "キャンセル"

  QTableWidget* Grid1 = nullptr;
  QPushButton* Command1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;  // Esc and the close box: as "キャンセル"

 private:
  QString rowText(int row) const;
  void mark(bool on, bool moveOn);
  void unload();

  bool loaded_ = false;
  int gridReady = 0;
};

}  // namespace vok
