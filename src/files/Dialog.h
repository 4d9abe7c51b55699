#pragma once
// "モデルファイルの指定": the new data file a cell names is given the layout of
// a model the user picks. The model and sample files are first copied into
// the current folder, where they are missing, so that there are models to
// pick.
#include <QDialog>

#include "app/Program.h"

class QLabel;
class QPushButton;

namespace vok {

class Dialog : public QDialog {
  Q_OBJECT
 public:
  explicit Dialog(Program& p);

  // Shows the dialog modally for the current cell; the new data file's full
  // path, or "" when none was made (msgVar(1) is "err" then).
  static QString run(Program& p);

  void okClick();      // OKButton
  void cancelClick();  // CancelButton
  void browse();       // Command1 参照

  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* Command1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;  // the new data file
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;  // the chosen model layout file
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;

  // Esc closes the dialog as ｷｬﾝｾﾙ does.
  void reject() override;

 private:
  void unloadWith(bool made);
  Program& p_;
};

}  // namespace vok
