#pragma once
// The main data-entry window: the input box of the current cell, the status
// fields around it, the buttons and label-buttons, and the menu bar. It lives
// for the whole run; closing it ends the program.
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <functional>

#include "app/Program.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/MenuCommands.h"
#include "mainwindow/Status.h"

class QAction;
class QMenu;
class QInputMethodEvent;

namespace vok {

class SpeakingWindow;
class StatusFields;

// A label that also acts as a button.
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 Q_SIGNALS:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class Form1 : public QMainWindow, public MenuCommands {
  Q_OBJECT
 public:
  // The single instance, created (not shown) on first use.
  static Form1* instance(Program& p);
  explicit Form1(Program& p, QWidget* parent = nullptr);
  ~Form1() override;

  Program& program() { return p_; }

  // Controls (public: the views and other windows read and write them).
  QLineEdit* txtinputbox = nullptr;
  QLineEdit* txtREC = nullptr;
  QLineEdit* txtItemnum = nullptr;
  QLineEdit* txtWIDTH = nullptr;
  QLineEdit* txtLR = nullptr;
  QLineEdit* Text1 = nullptr;  // item count
  QTextEdit* RichTextBox1 = nullptr;  // item name
  QTextEdit* RichTextBox2 = nullptr;  // file memo
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  ClickLabel* Label1 = nullptr;  // "ReadOnly!"
  ClickLabel* Label2 = nullptr;
  ClickLabel* Label3 = nullptr;
  ClickLabel* Label4 = nullptr;
  ClickLabel* Label5 = nullptr;
  ClickLabel* Label6 = nullptr;
  ClickLabel* Label7 = nullptr;
  ClickLabel* Label8 = nullptr;  // input limit
  ClickLabel* Label9 = nullptr;
  ClickLabel* Label10 = nullptr;
  ClickLabel* Label11 = nullptr;  // entry items
  ClickLabel* Label12 = nullptr;
  ClickLabel* Label13 = nullptr;  // status text set by the views
  ClickLabel* Label14 = nullptr;
  ClickLabel* lblflen = nullptr;
  ClickLabel* lblJITEM = nullptr;
  ClickLabel* lblSpeek = nullptr;
  ClickLabel* lblWIDTH = nullptr;

  // A menu entry by its name ("mnuEND", "mnuFILE" for a top-level menu...).
  QAction* menuAction(const QString& name) const override { return actions_.value(name); }
  QMenu* menu(const QString& name) const { return menus_.value(name); }
  // Names of every menu entry in the order of the tree (separators omitted).
  const QStringList& menuNames() const { return menuOrder_; }
  // Connects a menu entry to a command (replacing any earlier one). A name
  // the menu tree does not hold, or an entry the design leaves without a
  // command, is refused: nothing is connected, and the name is kept in
  // refusedCommands() (a misspelt name would leave its entry beeping).
  void setCommand(const QString& name, std::function<void()> command) override;
  const QStringList& refusedCommands() const { return refused_; }
  // How an entry is wired: a menu that opens entries, an entry with a
  // command, one the design leaves without a command, or one whose window is
  // not built yet. The last two beep when chosen.
  enum class Wiring { Menu, Command, LeftWithoutCommand, NotBuilt };
  Wiring menuWiring(const QString& name) const;

  // Status, labels and title (the main-window port calls these).
  void dispItemInfo(int64_t rec, int item, const QString& boxText);
  void setTitle();
  void refreshALL(int keep);
  void dispStatus();
  void showReadOnlyLabel(bool visible);
  void updateSpeekLabel();
  // The labels of the input limit and of the entry items after a file was
  // opened or its layout changed, and after a switch.
  void showLayoutLabels();
  void showEntrySetting(EntrySetting what);
  // Clears the input box with speech held off; focus: give it the focus.
  void clearInputBox(bool focus);
  void showBoxText(const QString& text);
  // Text into the input box as if typed (the entry road commits a full item).
  void typeIntoInputBox(const QString& text);
  void focusInputBox();

  // The closing and unload steps, then the end of the program.
  void endProgram();
  // The end asked for by Esc at the start of data entry: with speech on as
  // endProgram, with speech off at once.
  void endOnEscape();
  // Set at the first activation of a hand-over run.
  bool firstActivated() const { return firstActivation_; }

  // Typing state of the input box.
  QString inputPrev;
  int inputPrevLen = 0;
  // 1 while the user types in a status field.
  int fieldTyping = 0;
  // The key commands of the input box (mainwindow/InputKeys.cpp): the input
  // limit while Space has lifted it, and whether Shift is down alone.
  int heldLimit = 0;
  bool shiftAlone = false;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  // Its words of where the keyboard is (the cell reached).
  SpeakingWindow* speaking_ = nullptr;
  void buildControls();
  void buildMenus();
  void releaseClashingAccessKeys();
  void describeWindow();
  // The words of a control of the window as it gets the focus.
  void speakFocus(QWidget* w);
  void setLimitLabel(const LimitLabel& l);
  void loadStep();
  void activationStep();
  void closingStep();
  void unloadStep();
  // The speech settings written for the next run; a failure said.
  void saveSpeechSettings();

  // Input box.
  void inputChanged(const QString& text);
  void inputEnter();
  void inputGotFocus(bool back);
  bool inputKeyDown(QKeyEvent* e);
  bool inputMethodCommit(QInputMethodEvent* e);
  void echoIntoSheet(const QString& text);
  void sizeInputBox();

  // Record and item number fields.
  void announceCell(bool fromRecordField);
  void sayCell(bool fromRecordField);
  // A cell as a commit that runs on fills it: its text, its item number and name.
  QString cellWords(const QString& text, int item) const;
  void recChanged();
  void itemChanged();
  void recEnter();
  void itemEnter();

  // Label and button commands.
  void itemListButton();
  void toggleAlwaysShown();
  void toggleLR();
  void widthLabel(bool dbl);
  void speechLabel();

  Program& p_;
  StatusFields* statusFields_ = nullptr;  // count, width, justification, name, memo
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QStringList menuOrder_;
  QSet<QString> submenus_, withoutCommand_, commands_;  // by entry name
  QStringList refused_;
  QSet<QKeyCombination> shortcutKeys_;
  bool firstActivation_ = false;
  bool autoCommitting_ = false;  // a commit at the item width is under way
  bool committing_ = false;      // an input method's commit goes into the box
  QString commitRest_;           // what of it runs past the item just filled
  bool commitFlows_ = false;     // the commit runs on past the item it began in
  QString commitPut_;            // what the commit put where, said once it is all in
  bool quietItemField_ = false;  // the item field changes without its announcement
  bool ending_ = false;
  bool unloaded_ = false;
};

}  // namespace vok
