#pragma once
// The horizontal postcard window "ZIP位置と差出人": where the postal-code
// frames lie on the card, the sender's address, postal code and name, the
// font, one card at a time or not, and the record printed next; "印刷実行"
// prints (HorizontalPostcard.h). Opened by the address-label command and,
// in the hand-over run, by the search-and-print; modeless.
#include "app/Program.h"
#include "postal/HorizontalPostcard.h"
#include "postal/PostalPort.h"
#include "postal/PostcardWindow.h"

class QComboBox;
class QLabel;

namespace vok {

// Sender boxes: RichTextBox1 to 3 the address lines, RichTextBox5 the name.
class frmHAGAKI : public PostcardWindow {
 public:
  // The one window of the program, created and loaded on first use.
  static frmHAGAKI* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmHAGAKI* existing(Program& p);
  explicit frmHAGAKI(Program& p);
  ~frmHAGAKI() override;

  // The label command's opening: the item numbers, then shown.
  void openForItems(const PostcardItems& items);
  // The hand-over opening: the found record in the tall sender box's layout.
  FoundCardValues openForFound(const FoundCardRequest& r);

  bool handOverLayout() const { return handOver_; }

  QComboBox* Combo1 = nullptr;      // font
  QLabel* sampleAddress = nullptr;  // the drawing's three sample labels
  QLabel* sampleName = nullptr;
  QLabel* sampleSama = nullptr;

  void Command2_Click() override;
  void Command4_Click() override;
  void readSettings() override;

 private:
  void loadValues() override;
  void setHandOverLayout(bool on);
  HagakiBoxes boxes() const;
  void fontChosen(const QString& text);
  QString windowDescription() const override;
  QString textBoxWord(const QString& objectName) const override;
  void speakSenderBox(QPlainTextEdit* box) override;
  void describeSenderBox(QPlainTextEdit* box) override;
  bool takesLineBreak(const QWidget* box) const override;
  QString senderWord(QWidget* w) const;
  QString senderDescription(QWidget* w) const;

  bool handOver_ = false;
  int senderHeight_ = 0;
};

}  // namespace vok
