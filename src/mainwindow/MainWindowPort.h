#pragma once
// What the logic layer tells the main window and the current view. These are
// notifications, not pixels: the window composes its label texts from the
// program state itself.
#include <QString>
#include <cstdint>

namespace vok {

// Which entry setting changed (the labels read differently after a switch
// than after opening a file).
enum class EntrySetting { InputLimit, EntryItems };

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  // The status fields now show record rec, item item; the input box gets
  // boxText ("" clears it).
  virtual void statusChanged(int64_t rec, int item, const QString& boxText) = 0;
  // The caption (file name and record count).
  virtual void titleChanged() = 0;
  // The input limit or the entry-item choice was switched.
  virtual void entrySettingChanged(EntrySetting what) = 0;
  // The layout was read anew (labels of the limit and of all items).
  virtual void layoutChanged() = 0;
  virtual void readOnlyChanged(bool readOnly) = 0;
  // The reading menu's marks and the "Speek!" label.
  virtual void readingMenuChanged() = 0;
  // The current view drawn anew from the record window, aligned to item.
  virtual void redisplay(int item) = 0;
  // The input box emptied with speech held off; focus: it takes the focus.
  virtual void clearInputBox(bool focus) = 0;
  // The input box shows a cell's own text, silently and without committing
  // it into the cell however long it is: the cursor stays where it is.
  virtual void showBoxText(const QString& text) = 0;
  // The input box receives text as if it had been typed: the ordinary entry
  // road takes it, so a text that fills the item commits at once.
  virtual void typeIntoInputBox(const QString& text) = 0;
  // The window half of opening a file: caption, status fields for record
  // 1 item 0, labels, the view shown and drawn, the focus to the input box.
  virtual void fileOpened() = 0;
  // The full refresh: window reloaded, opMode cleared, the range cleared
  // unless keep is 1, status and view redrawn, caption.
  virtual void refreshALL(int keep) = 0;
  // The focus back to the input box (a window beside the main window hands
  // it back); nothing while the main window cannot take it.
  virtual void focusInputBox() {}
  // The input box's text as it stands ("" without a main window).
  virtual QString inputBoxText() const { return {}; }
  // The entry settings as the main window's labels show them: the entry
  // items and the input limit (each "" without a main window).
  virtual QString entryItemsLabel() const { return {}; }
  virtual QString inputLimitLabel() const { return {}; }
  // The current item's left/right alignment switched, as the main window's
  // alignment label does when clicked.
  virtual void toggleAlignment() {}
  // The program's end, as the main window's own end command runs it; false
  // without a main window (nothing ended).
  virtual bool endProgram() { return false; }
  // The main window made if it is not there yet and shown if it is hidden
  // (a window that works on the document wants it behind itself).
  virtual void showMainWindow() {}
  // The main window made, hidden still, at the top left of the screen with
  // its starting height.
  virtual void placeAtStart() {}
  // The item number field of the status fields ("" without a main window).
  virtual QString itemNumberText() const { return {}; }
  virtual void setItemNumberText(const QString&) {}
};

class NoMainWindow : public MainWindowPort {
 public:
  void statusChanged(int64_t, int, const QString&) override {}
  void titleChanged() override {}
  void entrySettingChanged(EntrySetting) override {}
  void layoutChanged() override {}
  void readOnlyChanged(bool) override {}
  void readingMenuChanged() override {}
  void redisplay(int) override {}
  void clearInputBox(bool) override {}
  void showBoxText(const QString&) override {}
  void typeIntoInputBox(const QString&) override {}
  void fileOpened() override {}
  void refreshALL(int) override {}
};

}  // namespace vok
