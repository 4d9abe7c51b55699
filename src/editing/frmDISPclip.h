#pragma once
// The clip-file view "今のclipﾌｧｲﾙ": the block the clip file holds, in a
// small grid, cells trimmed. Created on first use and filled anew each time.
#include <QTableWidget>
#include <QWidget>

#include "app/Program.h"
#include "editing/ClipText.h"

namespace vok {

class SpeakingWindow;

class frmDISPclip : public QWidget {
  Q_OBJECT
 public:
  explicit frmDISPclip(Program& p);
  ~frmDISPclip() override;
  Program& program() { return p_; }

  // Fills the grid from the view's data and sizes grid and window.
  void fill(const ClipViewData& d);

  QTableWidget* Grid1;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void speakCell();

  Program& p_;
  SpeakingWindow* speaking_;
};

// Shows the clip file in the view, modeless and in front; a missing or
// unreadable clip file is told by a message instead.
void showClipFile(Program& p);
// p's view while it exists (for the program's end and for tests).
frmDISPclip* clipFileWindow(const Program& p);

}  // namespace vok
