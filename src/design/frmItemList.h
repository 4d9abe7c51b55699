#pragma once
// The item list "項目一覧": every item of a layout, one line each, with the
// file's path, memo and item count, spoken. A picker writes the chosen item
// number into the box of the window that asked; a viewer is only read.
#include <QPointer>

#include "app/Program.h"
#include "design/DesignPort.h"
#include "speech/SpeakingDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vok {

class frmItemList : public SpeakingDialog {
  Q_OBJECT
 public:
  static frmItemList* instance(Program& p);
  explicit frmItemList(Program& p);
  ~frmItemList() override;

  // Closes a loaded list, fills it for the request and shows it; a modal
  // list returns when it has closed.
  void openList(const ItemListRequest& r);
  void unload();
  bool loaded() const { return loaded_; }

  void apply();      // 適用・閉じる
  void closeList();  // 閉じる(esc)

  QLabel* Label1 = nullptr;  // "項目数"
  QLabel* Label2 = nullptr;  // the path
  QLabel* Label3 = nullptr;  // the item count
  QLabel* Label4 = nullptr;  // the memo
  QListWidget* List1 = nullptr;
  QPushButton* Command2 = nullptr;  // 適用・閉じる
  QPushButton* Command1 = nullptr;  // 閉じる(esc)

 protected:
  void onFocus(QWidget* w) override;
  void onDescribeKey(QWidget* w) override;
  void onWindowDescribe() override;
  bool onKeyPress(QWidget* w, QKeyEvent* e) override;
  void onKeyRelease(QWidget* w, QKeyEvent* e) override;
  void reject() override;  // Esc and the close box

 private:
  void lineChosen();
  QString summaryText() const;
  bool loaded_ = false;
  bool filling_ = false;
  QPointer<QWidget> target_;
};

}  // namespace vok
