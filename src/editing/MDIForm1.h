#pragma once
// The parent window "参照ファイル" of the reference windows: it shows, hides
// and closes them together, arranges them, and holds the menus of the
// active one in its own menu bar. The add, the close of one file and the
// close of all go through here, so that the windows follow the files.
// Other windows (the graphs of the statistics) live beside them as
// children of their own: each set closes without the other.
#include <QList>
#include <QMainWindow>
#include <array>

#include "app/Program.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;

namespace vok {

class frmREF;

// A child that is not a reference window: while it is active its menus
// stand in the parent's menu bar in place of the reference menus.
class MdiChild {
 public:
  virtual ~MdiChild() = default;
  virtual QList<QAction*> menuBarActions() const = 0;
};

class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // p's parent window, created (cascading its windows) on first use.
  static MDIForm1* instance(Program& p);
  // p's parent window while it exists.
  static MDIForm1* current(const Program& p);
  explicit MDIForm1(Program& p);
  ~MDIForm1() override;

  // Adds a reference file; fromMain: the main window's entry (a cancel
  // with no file open then closes the parent).
  void addReference(bool fromMain);
  // Closes the reference file of window k; the later windows move up.
  void closeReference(int k);
  // Closes every reference window and file and the parent itself (the
  // parent stays while other children remain); the focus goes back to the
  // main window's input box.
  static void unloadAll(Program& p);
  // The same; everything: the other children and the parent go too (the
  // parent's close box).
  static void unload(Program& p, bool everything);

  // Shows w (an MdiChild) inside the parent, with a close box.
  QMdiSubWindow* addChild(QWidget* w);
  // Closes the children other than the reference windows; the parent goes
  // too when no reference file is open (reference files stay open with
  // their windows). Safe from a command of one of those children: the
  // windows are deleted once the command has returned.
  static void closeOtherChildren(Program& p);

  // 0 cascade, 1 tiled horizontally (one above the other), 2 vertically,
  // 3 the minimised windows lined up at the bottom.
  void arrange(int how);
  frmREF* refForm(int k) const { return k >= 1 && k <= 10 ? refForm_[static_cast<size_t>(k)] : nullptr; }
  frmREF* activeRef() const;
  QMdiArea* area() const { return area_; }
  QAction* menuAction(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenus();
  // The menu bar of the active child (the reference menus for a reference
  // window or none).
  void showMenusOf(QMdiSubWindow* s);
  // Hides the parent and deletes it (with what it holds) once the running
  // command has returned; the next instance() makes a new one.
  void dispose();

  Program& p_;
  QMdiArea* area_;
  std::array<frmREF*, 11> refForm_{};
  QList<QAction*> refMenus_;
  bool unloading_ = false;
};

// The main window's 表示 entry of p: its check mark tells whether p's
// parent is shown (the wiring hands it over).
void setReferenceShownAction(const Program& p, QAction* a);
void setReferenceShown(const Program& p, bool shown);

}  // namespace vok
