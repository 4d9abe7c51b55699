#pragma once
// The vertical postcard window "縦書きZIP位置と差出人": the frame positions,
// the sender, the font and the two sizes and top positions of the vertical
// name and address, one card at a time or not, and the record printed next;
// "印刷実行" prints the vertical card (VerticalPostcard.h). Opened hidden
// beside the horizontal window by the label command; the two windows switch
// with their "縦書きに変更" and "横書きに変更" buttons.
#include <QWidget>

#include "app/Program.h"
#include "postal/PostalPort.h"
#include "postal/VerticalPostcard.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class SpeakingWindow;

class FrmHAGAKItate : public QWidget {
 public:
  static FrmHAGAKItate* instance(Program& p);
  static FrmHAGAKItate* existing(Program& p);
  explicit FrmHAGAKItate(Program& p);
  ~FrmHAGAKItate() override;

  // The label command: the item numbers (the window stays as it is shown).
  void setItems(const PostcardItems& items);
  // "縦書きに変更" of the horizontal window.
  void showWindow();

  bool loaded() const { return loaded_; }
  int64_t printFirstREC = 1, printLastREC = 0;
  PostcardRunEnd lastRun = PostcardRunEnd::NotStarted;

  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text5 = nullptr;
  QLineEdit* Text6 = nullptr;
  QLineEdit* Text7 = nullptr;
  QLineEdit* Text8 = nullptr;
  QLineEdit* Text9 = nullptr;
  QLineEdit* Text10 = nullptr;  // name top, mm
  QLineEdit* Text11 = nullptr;  // address top, mm
  QComboBox* Combo2 = nullptr;  // font
  QComboBox* Combo3 = nullptr;  // name size
  QComboBox* Combo1 = nullptr;  // address size
  QPlainTextEdit* RichTextBox3 = nullptr;  // sender's address, lines 1 to 3
  QPlainTextEdit* RichTextBox2 = nullptr;
  QPlainTextEdit* RichTextBox5 = nullptr;
  QPlainTextEdit* RichTextBox4 = nullptr;  // sender's postal code
  QPlainTextEdit* RichTextBox1 = nullptr;  // sender's name
  QCheckBox* Check1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QPushButton* Command4 = nullptr;  // 今の設定値保存
  QPushButton* Command2 = nullptr;  // 印刷実行
  QPushButton* Command3 = nullptr;  // 中止(esc)
  QPushButton* Command1 = nullptr;  // 横書きに変更
  QFrame* Picture1 = nullptr;
  QLabel* Label14 = nullptr;  // the preview's name, address and 様
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;

  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void readSettings();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void unload();
  QLineEdit* textBox(int n) const;
  QWidget* boxOf(HagakiBox b) const;
  VerticalBoxes boxes() const;
  VerticalSettings settings() const;
  void speakOption(QRadioButton* o);
  void fontChosen(const QString& text);
  void speakFocus(QWidget* w);
  void describe(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool loading_ = false;
  bool running_ = false;
  QRadioButton* pendingOption_ = nullptr;
  int lastKey_ = 0;  // the last key pressed in the window, or kWindowDescribed
};

}  // namespace vok
