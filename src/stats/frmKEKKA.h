#pragma once
// The results viewer "KEKKA表示・編集": any text file (a results file, by
// default) shown editable, saved under the name in its name box, printed
// (the selection, or the whole text), closed by 終了(esc). A save keeps
// the bytes and line ends of the lines of the file shown that the user
// left as they were; what the user changed or added is written in CP932
// with CR LF (stats/ViewerLines.h). Lines the viewer cannot show as their
// bytes are named as the file is shown, and the file read is not saved
// over once one of them has changed: its bytes would be gone for good.
//
// 保存 is a writer of the results file like a run (its lock, its links,
// plain files only, a new file renamed into place) and never removes what
// it did not show: the file it read is replaced only while it holds the
// text it was read with, never when only its newest blocks were shown, and
// an existing file whose text was not shown here only when the user says
// so. Whatever stops a save leaves the edits in the window.
//
// Other windows reuse it: frmKEKKA::instance(p), then openFile(path) to
// show a file (false, after a message, when it cannot be read), or
// setText() to show a text of their own, and show(). While the caption
// holds "criterion" or "Non-iterated" (the factor loading table), a click
// or a key in the text calls credraw, which marks the caret line's variable
// in the factor plot.
#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/Program.h"
#include "stats/ResultsFile.h"
#include "stats/ViewerLines.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vok {

class SpeakingWindow;

class frmKEKKA : public QWidget {
 public:
  // The one window, created hidden on first use.
  static frmKEKKA* instance(Program& p);
  static frmKEKKA* existing(Program& p);
  explicit frmKEKKA(Program& p);
  ~frmKEKKA() override;

  // Text1 = path and the file shown; a file that cannot be read is
  // reported and the text left as it was.
  bool openFile(const QString& path);
  // Text1 = path and the bytes read from it shown; seen is the file as it
  // was read, which 保存 may replace only while it is still so. Fills the
  // window without a word: the caller then calls sayUnshownLines.
  void showFile(const QString& path, const QByteArray& bytes, const ResultsSeen& seen);
  // The lines of the file shown that the viewer cannot show as their bytes,
  // in words (msgOK), when there are any.
  void sayUnshownLines();
  // Another text: the file last read no longer stands behind it.
  void setText(const QString& crlfText);
  // Text1 = path: a file of the program's own (the clipboard's), which
  // 保存 replaces without asking.
  void setOwnFile(const QString& path);
  QString text() const;  // CR LF line ends
  // 参照, 保存, 印刷, 終了(esc).
  void browse();
  bool save();
  void print();
  void finish();

  // The line that holds the caret, with its CR LF (the whole text when it
  // has no CR).
  QString getCLineString() const;
  // Redraws the factor plot with the caret line's variable marked; the
  // factor plot installs it (nothing until then).
  std::function<void(frmKEKKA&)> credraw;
  // Whether the caption asks for credraw.
  bool plotsFactors() const;

  QLineEdit* Text1 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command6 = nullptr;
  QPushButton* Command9 = nullptr;  // 読み込: hidden; nothing presses it
  QPlainTextEdit* RichTextBox1 = nullptr;
  QLabel* Label4 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  // Closing unloads: the next use starts from the design state.
  void closeEvent(QCloseEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  // The file the text was read from, as it was then.
  std::optional<ResultsSeen> shown_;
  // Its lines as read and as shown (none for a text of another window's).
  ViewerLines lines_;
  QString ownFile_;
};

// The results viewer menu entry: "KEKKA.TXT" of the program folder (found
// whatever the case of its name) shown with speech silent meanwhile; when
// there is none, the offer to choose another folder.
void mnuKEKKA_Click(Program& p);
// The clipboard's text in the viewer, captioned "現在のクリップボード", to be
// saved as "くりっぷぼーど.txt" in the program folder; the main window's
// display also gives the hidden clear button its tool tip.
void showClipboardText(Program& p, bool mainWindow);

}  // namespace vok
