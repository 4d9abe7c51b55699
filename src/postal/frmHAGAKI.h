#pragma once
// The horizontal postcard window "ZIP位置と差出人": where the postal-code
// frames lie on the card, the sender's address, postal code and name, the
// font, one card at a time or not, and the record printed next; "印刷実行"
// prints (HorizontalPostcard.h). Opened by the address-label command and,
// in the hand-over run, by the search-and-print; modeless.
#include <QWidget>

#include "app/Program.h"
#include "postal/HorizontalPostcard.h"
#include "postal/PostalPort.h"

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

class frmHAGAKI : public QWidget {
 public:
  // The one window of the program, created and loaded on first use.
  static frmHAGAKI* instance(Program& p);
  // The window when it was ever created, else nullptr.
  static frmHAGAKI* existing(Program& p);
  explicit frmHAGAKI(Program& p);
  ~frmHAGAKI() override;

  // The label command's opening: the item numbers, then shown.
  void openForItems(const PostcardItems& items);
  // "横書きに変更" of the vertical window.
  void showWindow();
  // The hand-over opening: the found record in the tall sender box's layout.
  FoundCardValues openForFound(const FoundCardRequest& r);

  bool loaded() const { return loaded_; }
  bool handOverLayout() const { return handOver_; }
  int64_t printFirstREC = 1, printLastREC = 0;
  // How the last press of "印刷実行" ended (NotStarted also after a refused check).
  PostcardRunEnd lastRun = PostcardRunEnd::NotStarted;

  QRadioButton* Option1 = nullptr;  // 普通葉書
  QPushButton* Command2 = nullptr;  // 印刷実行
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QPlainTextEdit* RichTextBox4 = nullptr;  // sender's postal code
  QPlainTextEdit* RichTextBox1 = nullptr;  // sender's address, lines 1 to 3
  QPlainTextEdit* RichTextBox2 = nullptr;
  QPlainTextEdit* RichTextBox3 = nullptr;
  QLineEdit* Text5 = nullptr;  // item numbers: postal code, name, address, honorific
  QLineEdit* Text6 = nullptr;
  QLineEdit* Text7 = nullptr;
  QLineEdit* Text8 = nullptr;
  QPushButton* Command3 = nullptr;  // 中止(esc)
  QFrame* Picture1 = nullptr;       // the drawing of the card
  QCheckBox* Check1 = nullptr;      // 一枚づつ印刷
  QRadioButton* Option2 = nullptr;  // お年玉付年賀葉書
  QRadioButton* Option3 = nullptr;  // 設定値による
  QPushButton* Command4 = nullptr;  // 今の設定値保存
  QLineEdit* Text9 = nullptr;       // the record printed next
  QPushButton* Command1 = nullptr;  // 縦書きに変更
  QComboBox* Combo1 = nullptr;      // font
  QPlainTextEdit* RichTextBox5 = nullptr;  // sender's name
  QLabel* sampleAddress = nullptr;  // the drawing's three sample labels
  QLabel* sampleName = nullptr;
  QLabel* sampleSama = nullptr;

  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void readSettings();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void unload();
  void setFrames(const FramePositions& f);
  void setHandOverLayout(bool on);
  QLineEdit* textBox(int n) const;
  QWidget* boxOf(HagakiBox b) const;
  HagakiBoxes boxes() const;
  void presetChosen(QRadioButton* o);
  void speakOption(QRadioButton* o);
  void fontChosen(const QString& text);
  void speakFocus(QWidget* w);
  void describe(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  QString senderWord(QWidget* w) const;
  QString senderDescription(QWidget* w) const;

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool loading_ = false;
  bool handOver_ = false;
  bool running_ = false;
  int senderHeight_ = 0;
  QRadioButton* pendingOption_ = nullptr;
  int lastKey_ = 0;  // the last key pressed in the window, or kWindowDescribed
};

}  // namespace vok
