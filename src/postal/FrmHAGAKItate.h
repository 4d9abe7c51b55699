#pragma once
// The vertical postcard window "縦書きZIP位置と差出人": the frame positions,
// the sender, the font and the two sizes and top positions of the vertical
// name and address, one card at a time or not, and the record printed next;
// "印刷実行" prints the vertical card (VerticalPostcard.h). Opened hidden
// beside the horizontal window by the label command; the two windows switch
// with their "縦書きに変更" and "横書きに変更" buttons.
#include "app/Program.h"
#include "postal/PostalPort.h"
#include "postal/PostcardWindow.h"
#include "postal/VerticalPostcard.h"

class QComboBox;
class QLabel;

namespace vok {

// Sender boxes: RichTextBox3, 2 and 5 the address lines 1 to 3, RichTextBox1
// the name.
class FrmHAGAKItate : public PostcardWindow {
 public:
  static FrmHAGAKItate* instance(Program& p);
  static FrmHAGAKItate* existing(Program& p);
  explicit FrmHAGAKItate(Program& p);
  ~FrmHAGAKItate() override;

  QLineEdit* Text10 = nullptr;  // name top, mm
  QLineEdit* Text11 = nullptr;  // address top, mm
  QComboBox* Combo2 = nullptr;  // font
  QComboBox* Combo3 = nullptr;  // name size
  QComboBox* Combo1 = nullptr;  // address size
  QLabel* Label14 = nullptr;  // the preview's name, address and 様
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;

  void Command2_Click() override;
  void Command4_Click() override;
  void readSettings() override;

 private:
  void loadValues() override;
  QWidget* boxOf(HagakiBox b) const override;
  VerticalBoxes boxes() const;
  VerticalSettings settings() const;
  void fontChosen(const QString& text);
  QString windowDescription() const override;
  void speakSenderBox(QPlainTextEdit* box) override;
  void describeSenderBox(QPlainTextEdit* box) override;
};

}  // namespace vok
