#pragma once
// The window "データフォーマットの取得": the cells of the marked range are
// rewritten through a format pattern, read as numbers, texts or dates. A
// live example shows what the pattern makes of a sample value, a list
// offers ready-made patterns for the chosen type, and ヘルプ shows the
// help text of the patterns.
#include <QWidget>

#include "app/Program.h"
#include "store/FormatPattern.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vok {

class SpeakingWindow;

class frmFMT : public QWidget {
 public:
  // The one reformatting window, created on first use (held per program).
  static frmFMT* instance(Program& p);
  explicit frmFMT(Program& p);
  ~frmFMT() override;

  // Loads the window (every control at its starting value, the sample the
  // current cell) and shows it modeless with the focus on the pattern.
  void open();
  // Hidden; the main window is shown again with the range kept.
  void unload();
  bool loaded() const { return loaded_; }

  // The type the option buttons choose.
  FormatKind kind() const;
  // OK: rewrites the range, or refuses an invalid pattern.
  void execute();

  // The example text of a failed example.
  static inline const QString kInvalid = QStringLiteral("invalid!!");

  QLabel* Label1 = nullptr;  // the description
  QLabel* Label2 = nullptr;  // "書式入力"
  QLabel* Label3 = nullptr;  // the example
  QLabel* Label4 = nullptr;  // "実行例"
  QLineEdit* Text1 = nullptr;  // the pattern
  QLineEdit* Text2 = nullptr;  // the sample value
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QComboBox* Combo1 = nullptr;
  QPushButton* Command1 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // 中止(ESC)
  QPushButton* Command3 = nullptr;  // ヘルプ
  QPushButton* Command4 = nullptr;  // 参照

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The examples of the chosen type, the list's text "書式例一覧".
  void fillExamples();
  // The sample read for the chosen type and written through the pattern;
  // false (and "invalid!!") when that fails.
  bool computeExample();
  void patternChanged();
  void exampleChosen(int index);
  void showHelp();
  // The window's own speak procedure.
  void talkS(const QString& kind);
  void speakControl(QWidget* w);
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool loading_ = false;  // the load step writes the pattern box
};

}  // namespace vok
