#pragma once
// The windows of the table-design subsystem that other subsystems open. A
// window that is not built yet refuses with a beep.
#include <QString>

namespace vok {

// The table designer: for a new file, or for the open file's layout.
struct DesignerRequest {
  bool newFile = true;
};

// The item list; callerCode says where the chosen item goes (84 the item
// number field, 86 the sort key editor, 93 the formula editor, ...).
struct ItemListRequest {
  int callerCode = 0;
};

// The item width window, for the current item; step: the one-byte change
// the window makes as it opens (Shift+Space widens, Ctrl+Space narrows).
struct WidthWindowRequest {
  enum class Step { None, Widen, Narrow };
  int item = 0;
  Step step = Step::None;
};

class DesignPort {
 public:
  virtual ~DesignPort() = default;
  virtual void showDesigner(const DesignerRequest& r) = 0;
  virtual void showItemList(const ItemListRequest& r) = 0;
  // False when the window could not be shown (the caller keeps its state).
  virtual bool showEntryItemWindow() = 0;
  virtual void showWidthWindow(const WidthWindowRequest& r) = 0;
};

class NoDesign : public DesignPort {
 public:
  void showDesigner(const DesignerRequest&) override {}
  void showItemList(const ItemListRequest&) override {}
  bool showEntryItemWindow() override { return true; }
  void showWidthWindow(const WidthWindowRequest&) override {}
};

}  // namespace vok
