#pragma once
// The move-point window of a pending item move, record move, block copy or
// block move: the instruction, the description of the operation with its
// point, a small key box that holds the focus, the execute button (Enter)
// and "中止(ESC)". The command that sets the operation up fills it.
#include <QWidget>

#include "app/Program.h"
#include "editing/EditingPort.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmMSSG : public QWidget {
 public:
  // The one move-point window, created on first use (held per program).
  static frmMSSG* instance(Program& p);
  explicit frmMSSG(Program& p);
  ~frmMSSG() override;

  // Fills the texts and shows the window, modeless.
  void open(const MovePointRequest& r);
  void focusKeyBox();
  // Hidden and set back, to be opened anew.
  void unload();
  bool loaded() const { return loaded_; }

  // The execute button: the pending operation is carried out and the
  // window closed; an item or record move whose point lies on the block is
  // refused with a message and keeps waiting.
  void execute();
  // "中止(ESC)": the pending operation and the range are dropped. While a
  // rewrite started here runs, it asks that rewrite to stop instead.
  void cancel();

  QLabel* Label1 = nullptr;     // the instruction
  QLineEdit* Text1 = nullptr;   // the operation and its point
  QLineEdit* Text2 = nullptr;   // the key box
  QPushButton* Command1 = nullptr;  // execute
  QPushButton* Command2 = nullptr;  // 中止(ESC)

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool executing_ = false;
};

}  // namespace vok
