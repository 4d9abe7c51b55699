#pragma once
// The window "検索文字列を含む記録の抽出": the records of the open data file
// that hold a search string are written into an output data file, all at
// once or one by one at the user's choice; at the end the user stays with
// the open file, goes to the output file or searches again.
#include <QWidget>

#include "app/Program.h"
#include "datatools/StringExtract.h"
#include "files/FilesPort.h"
#include "datatools/ExtractionRun.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vok {

class OutputSession;
class SpeakingWindow;

class Form2 : public QWidget {
 public:
  // The window's work, held explicitly (never read from the focus).
  enum class State {
    Idle,       // 検索 enabled
    Searching,  // a pass runs
    Paused,     // at a found record, or stopped before record curREC
  };

  static Form2* instance(Program& p);
  static Form2* loaded(Program& p);
  explicit Form2(Program& p);
  ~Form2() override;

  // Loads (opMode "srch", the choice buttons disabled) and shows the
  // window with the focus on the search box; shows it again when loaded.
  void open();
  // The same, the search box then holding text (not spoken as typing).
  void open(const QString& text);
  // Closes the window and ends the work's output file.
  void unload();
  bool isLoaded() const { return loaded_; }
  State state() const { return state_; }
  const StringExtraction& work() const { return run_.x; }

  // The run behind the output-file window's 実行: opens the output file,
  // writes its layout file and runs the first pass.
  void startWork(OutputSession& s);

  static inline const QString kDefaultStatus = QStringLiteral("検索条件ﾃﾞﾌｫﾙﾄ(無印)／ｵﾌﾟｼｮﾝ(印あり)");
  static inline const QString kInstruction =
      QStringLiteral("記録を抽出する時は抽出ｷｰを,\n抽出しないときはSKIP(ALT+N)､\n又以後の検索条件変更も可能です");

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;  // all items
  QCheckBox* Check2 = nullptr;  // equals
  QCheckBox* Check3 = nullptr;  // case counts
  QCheckBox* Check4 = nullptr;  // automatic
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Command1 = nullptr;  // 検索(CR)
  QPushButton* Command4 = nullptr;  // 抽出(CR)
  QPushButton* Command3 = nullptr;  // SKIP(&N)
  QPushButton* Command2 = nullptr;  // 終了(ESC)

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void load();
  void showWindow();
  void search();
  void extract();
  void skip();
  void step(bool write);  // 抽出 (write) or SKIP
  void finish();
  MatchOptions options() const;
  void runPass();
  PassEnd searchOnce();
  void showFound();
  void pause();
  void endOfFile(bool viaExtract);
  void paused(PassEnd why);
  // The end dialog of "終了(ESC)" while no pass runs.
  void askEnd();
  void act(int answer);
  void stay();
  void goToOutput();
  void toIdle();
  void closeOutput();
  void speakControl(QWidget* w);
  bool speakFound();
  bool keyPress(QWidget* w, QKeyEvent* e);
  void keyRelease(QWidget* w, QKeyEvent* e);
  void talkS(const QString& kind);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  State state_ = State::Idle;
  ExtractionRun run_{p_};
  bool firstPass_ = false;
  bool endPending_ = false;  // 終了 pressed during a pass: asked when it stops
};

}  // namespace vok
