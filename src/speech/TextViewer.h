#pragma once
// The shared text viewer: help texts, result files, the running output of
// the frequency tally and texts that commands build. The pane is read by
// the screen reader; above it sit a word box with a find button, a print
// button, a cancel button and a return button. The viewer never writes its
// text back to a file.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <functional>

#include "app/Program.h"

class QKeyEvent;

namespace vok {

class SpeakingWindow;

class frmHelp : public QDialog {
  Q_OBJECT
 public:
  // p's viewer, created (hidden) on first use.
  static frmHelp* instance(Program& p);
  // p's loaded viewer, or nullptr.
  static frmHelp* loaded(Program& p);
  explicit frmHelp(Program& p);
  Program& program() { return p_; }

  QPlainTextEdit* RichTextBox1;  // the text
  QLineEdit* Text1;              // the find word
  QPushButton* Command1;         // "検索"
  QPushButton* Command2;         // "印刷"
  QPushButton* Command3;         // "ｷｬﾝｾﾙ" (Esc)
  QPushButton* Command4;         // "戻る"
  QLabel* Label1;                // "語句"
  QLabel* Label2;                // "選択範囲がある場合は選択範囲を印刷"

  // The text with its lines ended by CR LF, as positions count them.
  QString text() const;
  // Replaces the text; CR LF, LF and lone CR all end lines.
  void setText(const QString& text);
  // Adds text at the end (a running report).
  void appendText(const QString& text);
  // Loads a help text file (Shift-JIS), a plain file of no more than the
  // whole-file bound (readPlainFile). False when it cannot be read; the
  // text is then unchanged.
  bool loadFile(const QString& path);
  // Shown beside the other windows, the pane focused.
  void showModeless();

  // Where the next find starts (from 1; 0 the start of the text).
  int findFrom = 0;
  // "検索".
  void find();
  // "印刷": the selection, or the whole text when nothing is selected.
  void printSelection();
  // "ｷｬﾝｾﾙ" and Esc: the viewer unloaded; while the frequency tally writes
  // into it (opMode SFCC) the tally is stopped and its window unloaded.
  void cancel();
  // "戻る": the focus back to the main window's input box, when it can go
  // there; the viewer stays open.
  void goBack();
  // Unloads the viewer: hidden now, released once no handler of it runs.
  void unload();

  // The line the caret stands in, with its line end; on the last line the
  // part before the caret.
  QString getCLineString() const;
  // The last start of sought in text at or after low (from 1); 0 when none.
  static int rinstrS(const QString& text, const QString& sought, int low);

  // Set by the frequency tally while it writes here: unloads its window.
  std::function<void()> unloadTally;
  // Set by a caller that has said what the viewer shows, or has it said
  // in its turn: its next opening says nothing more.
  bool openingSpoken = false;

 protected:
  void reject() override { cancel(); }
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool unloaded_ = false;
};

// A long text pane in words as the focus reaches it: the line the caret
// stands in, not the whole text, and its kind.
QString paneWords(const Program& p, const QPlainTextEdit& pane);
// A key released in a long text pane, read as the caret moves: the line
// that Up, Down, PageUp, PageDown, Ctrl+Home and Ctrl+End reach, the
// character that Left and Right reach, the selection that Shift with a
// caret key makes, the caret's place at F12.
void speakPaneKey(Program& p, QPlainTextEdit& pane, const QKeyEvent* k);

// Prints the selection of box, or its whole text when nothing is selected;
// a printer failure is reported.
void printSelectionOf(Program& p, const QPlainTextEdit& box);

// Loads the text file at path into the viewer, titled title, and shows it
// modeless. False (and nothing shown) when the file cannot be read.
bool showTextFile(Program& p, const QString& path, const QString& title);

// Shows the bytes of the result file at path modal, titled with its path,
// every line ended by CR LF. A text too large to be built is reported with
// msgOK and the viewer is not shown.
void showResult(Program& p, const QString& path, const QByteArray& bytes);

}  // namespace vok
