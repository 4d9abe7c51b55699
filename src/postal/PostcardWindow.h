#pragma once
// The base of the horizontal and the vertical postcard window: the controls
// both have with one meaning, loading and closing, the presets, the item
// numbers, the print button's run, the settings file's writing and reading,
// the keys and the speech of focus and describe keys. Each window builds
// its controls at its own places and then connects them here; what only it
// means (the order of its sender boxes and how they speak, its font list,
// sizes and checks) stays in it.
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/Program.h"
#include "app/WindowOf.h"
#include "postal/HorizontalPostcard.h"
#include "postal/PostalPort.h"
#include "postal/PostcardWindowParts.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class SpeakingWindow;

class PostcardWindow : public QWidget {
 public:
  ~PostcardWindow() override;

  bool loaded() const { return loaded_; }
  // In front: the label command, and the other window's switch button.
  void showWindow();
  // The label command's item numbers into Text5 .. Text8.
  void setItems(const PostcardItems& items);

  int64_t printFirstREC = 1, printLastREC = 0;
  // How the last press of "印刷実行" ended (NotStarted also after a refused check).
  PostcardRunEnd lastRun = PostcardRunEnd::NotStarted;

  // Frames (mm): sender's top, addressee's top and left, sender's left.
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* Text3 = nullptr;
  QLineEdit* Text4 = nullptr;
  QLineEdit* Text5 = nullptr;  // item numbers: postal code, name, address, honorific
  QLineEdit* Text6 = nullptr;
  QLineEdit* Text7 = nullptr;
  QLineEdit* Text8 = nullptr;
  QLineEdit* Text9 = nullptr;  // the record printed next
  // The sender boxes: RichTextBox4 the postal code; which of the others
  // holds the address lines and which the name is each window's own.
  QPlainTextEdit* RichTextBox1 = nullptr;
  QPlainTextEdit* RichTextBox2 = nullptr;
  QPlainTextEdit* RichTextBox3 = nullptr;
  QPlainTextEdit* RichTextBox4 = nullptr;
  QPlainTextEdit* RichTextBox5 = nullptr;
  QRadioButton* Option1 = nullptr;  // 普通葉書
  QRadioButton* Option2 = nullptr;  // お年玉付年賀葉書
  QRadioButton* Option3 = nullptr;  // 設定値による
  QCheckBox* Check1 = nullptr;      // 一枚づつ印刷
  QPushButton* Command1 = nullptr;  // to the other window
  QPushButton* Command2 = nullptr;  // 印刷実行
  QPushButton* Command3 = nullptr;  // 中止(esc)
  QPushButton* Command4 = nullptr;  // 今の設定値保存
  QFrame* Picture1 = nullptr;       // the drawing of the card

  virtual void Command2_Click() = 0;
  void Command3_Click();
  virtual void Command4_Click() = 0;
  // "設定値による": the settings file into the boxes.
  virtual void readSettings() = 0;

 protected:
  PostcardWindow(Program& p, const QString& objectName, const QString& caption);
  void closeEvent(QCloseEvent* e) override;

  // The program's window of kind W, made and loaded on first use.
  template <class W>
  static W* loadedWindow(Program& p) {
    W* w = windowOf<W>(p);
    if (!w->loaded()) static_cast<PostcardWindow*>(w)->load();
    return w;
  }

  // Once the controls are built: the typing of the boxes in spoken (spoken
  // unless loading), the presets, Option3, the buttons 2 to 4, and the keys
  // and speech of the window.
  void connectControls(std::initializer_list<QLineEdit*> spoken);
  // The values that only this window loads (frames, fonts, sizes, layout);
  // called while loading, so the boxes do not speak.
  virtual void loadValues() = 0;

  void setFrames(const FramePositions& f);
  FramePositions frames() const;
  static QString boxText(const QPlainTextEdit* b);
  // What both cards read, with the window's own sender boxes and font list.
  HagakiBoxes cardBoxes(const QPlainTextEdit* line1, const QPlainTextEdit* line2, const QPlainTextEdit* line3,
                        const QPlainTextEdit* name, const QComboBox* font) const;
  // The box a check failed on (Text1 .. Text9, the sender's code).
  virtual QWidget* boxOf(HagakiBox b) const;

  // The print button (pressPrint); the run's end is kept in lastRun.
  void print(const std::function<PrintCheck()>& check, const std::function<PostcardRunEnd()>& run);
  // A check's outcome for print: once the check has reached the sender's
  // code, the box shows the code as the check normalised it.
  PrintCheck checked(HagakiBox failed, const QString& senderZip, const QString& text = QString(),
                     const QString& title = QString());

  // Writes the settings file; a failed write is said. True when written.
  bool saveSettings(const QStringList& values);
  // The values read, in order, into their boxes and lists (a list takes a
  // position). A short file, or a position past its list (which ends the
  // reading), beeps.
  void putSettings(const SettingsRead& r, const std::vector<QWidget*>& targets);

  // Shift+Ctrl+A: the caption and the help.
  virtual QString windowDescription() const = 0;
  // The spoken name of a line box that has the focus (empty: silent).
  virtual QString textBoxWord(const QString& objectName) const;
  // A sender box that has the focus (its cursor already at its start), and
  // its describe keys.
  virtual void speakSenderBox(QPlainTextEdit* box) = 0;
  virtual void describeSenderBox(QPlainTextEdit* box) = 0;
  // Whether Enter may break the line in this sender box.
  virtual bool takesLineBreak(const QWidget* box) const;

  Program& p_;
  bool loading_ = false;

 private:
  void load();
  void unload();
  QLineEdit* textBox(int n) const;
  void speakOption(QRadioButton* o);
  void speakFocus(QWidget* w);
  void describe(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);

  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool running_ = false;
  QRadioButton* pendingOption_ = nullptr;
  // Shown again and its first stop not said yet.
  bool opening_ = false;
  int lastKey_ = 0;  // the last key pressed in the window, or kWindowDescribed
};

}  // namespace vok
