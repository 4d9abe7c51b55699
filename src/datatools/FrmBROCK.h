#pragma once
// The window "多記録、項目ﾌﾞﾛｯｸ指定": blocks of records and of items written
// as texts ("10-15/80-100/3"), checked and handed to the command that asked:
// the block extraction, the print window, or a graph window (modal; the
// texts come back in msgVar(0) and msgVar(1), both "" when cancelled).
#include <QPointer>
#include <QWidget>

#include "app/Program.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class SpeakingWindow;

class FrmBROCK : public QWidget {
 public:
  static FrmBROCK* instance(Program& p);
  // The instance when it exists, without creating it.
  static FrmBROCK* existing(Program& p);
  explicit FrmBROCK(Program& p);
  ~FrmBROCK() override;

  // Loads the window for the caller opMode names, fills the boxes from a
  // marked range and shows it; for a graph window it returns when closed.
  void open();
  void unload();
  bool isLoaded() const { return loaded_; }
  // 実行(CR) and 中止(ESC).
  void execute();
  void cancel();

  static const QString kBlockInstructions;
  // The window that asked in "PRINT" mode: it gets the focus back after a
  // successful check.
  QPointer<QWidget> handBackTo;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text1 = nullptr;  // record blocks
  QLabel* Label3 = nullptr;
  QLineEdit* Text2 = nullptr;  // item blocks
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool graphMode() const;
  // A box's text made half width and trimmed as it is typed; spoken.
  void normalise(QLineEdit* box);
  // Writes a box without speaking it.
  void setQuietly(QLineEdit* box, const QString& text);
  void speakControl(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool quiet_ = false;
  bool normalising_ = false;
};

}  // namespace vok
