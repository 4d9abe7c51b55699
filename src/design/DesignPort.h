#pragma once
// The windows of the table-design subsystem that other subsystems open. A
// window that is not built yet refuses with a beep.
#include <QString>

class QWidget;

namespace vok {

struct ItemLayout;

// The table designer: for a new file, or for the open file's layout.
struct DesignerRequest {
  bool newFile = true;
};

// The item list. As a picker (callerCode not 0, also left in dlgCode) the
// chosen item number goes into the caller's box: target, or for 84 the main
// window's item number field when target is null; 93 appends "@" and the
// number. As a viewer (callerCode 0) dlgCode is left alone.
struct ItemListRequest {
  int callerCode = 0;
  QWidget* target = nullptr;
  bool applyEnabled = true;  // "適用・閉じる" (off: the list is only read)
  bool modal = true;
  // Another file's layout and its path (the list copies them); null: the
  // open document's.
  const ItemLayout* layout = nullptr;
  QString path;
};

// The item width window, for the current item; step: the one-byte change
// the window makes as it opens (Shift+Space widens, Ctrl+Space narrows).
struct WidthWindowRequest {
  enum class Step { None, Widen, Narrow };
  int item = 0;
  Step step = Step::None;
};

// The other-file item picker, modal. On a choice it leaves the chosen data
// file in store.outDrive and store.outPath and its layout in store.oth.
struct FileNoRequest {};

class DesignPort {
 public:
  virtual ~DesignPort() = default;
  // False when the designer could not be shown (the caller keeps its state).
  virtual bool showDesigner(const DesignerRequest& r) = 0;
  virtual void showItemList(const ItemListRequest& r) = 0;
  // Closes the item list when it is open.
  virtual void closeItemList() = 0;
  // False when the window could not be shown (the caller keeps its state).
  virtual bool showEntryItemWindow() = 0;
  virtual void showWidthWindow(const WidthWindowRequest& r) = 0;
  // The split window for the current item (a marked range refuses).
  virtual void showSplitWindow() {}
  // The chosen item number (0 or more), or -1 when cancelled.
  virtual int showFileNoPicker(const FileNoRequest& r) = 0;
};

class NoDesign : public DesignPort {
 public:
  bool showDesigner(const DesignerRequest&) override { return true; }
  void showItemList(const ItemListRequest&) override {}
  void closeItemList() override {}
  bool showEntryItemWindow() override { return true; }
  void showWidthWindow(const WidthWindowRequest&) override {}
  int showFileNoPicker(const FileNoRequest&) override { return -1; }
};

}  // namespace vok
