#pragma once
// The file chooser "vokｶﾙｸﾌｧｲﾙ指定": a drive list, a folder list and the
// data files of the folder (or all files, print layouts, CSV files), worked
// by keyboard and ear. opMode at its load tells the request: "" and
// "YOMIKOMI" open a data file, "delfile" deletes, "REF" adds a reference
// file, "LAYOUT" picks a print layout, "CVVOKF" hands a text file to
// conversion; its own CSV button reads a CSV ("SVCread").
#include <QDialog>

#include "app/Program.h"
#include "files/FilesPort.h"
#include "speech/FolderListWindow.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vok {

class DriveList;
class FolderList;
class FileList;
class SpeakingWindow;

class frmDISK : public QDialog, public FolderListWindow {
  Q_OBJECT
 public:
  // The single instance, created (not shown) on first use.
  static frmDISK* instance(Program& p);
  explicit frmDISK(Program& p);
  ~frmDISK() override;

  // Loads the window for the request in opMode and shows it: modal for
  // "REF" and "LAYOUT" (it returns when the window has closed), not modal
  // otherwise.
  void open(const ChooserRequest& r);
  bool loaded() const { return loaded_; }
  // Closes the window and the item list, enables the main window and the
  // views, and leaves the document's data file open as file 1.
  void unload();

  // The buttons.
  void confirm();         // Command1, Enter
  void cancel();          // Command3, Esc
  void toggleAllFiles();  // cmdNOTVOK
  void csvRead();         // Command2
  // The items of the highlighted file (Space, right click).
  void dispItem();   // File1
  void dispOItem();  // List1

  // The table designer's ends of the CSV read: its layout committed (the
  // new data file open), or cancelled.
  void csvLayoutCommitted();
  void csvLayoutCancelled();

  // For the folder routines: the highlighted folder, and the lists moved to
  // a folder (false when it cannot be read; nothing changes then).
  QString selectedFolder() const override;
  bool showFolder(const QString& path) override;

  // Controls, in tab order.
  QListWidget* List1 = nullptr;  // the data files with a layout partner
  FileList* File1 = nullptr;
  FolderList* Dir1 = nullptr;
  DriveList* Drive1 = nullptr;
  QPushButton* Command1 = nullptr;  // 読込(CR) / 削除(CR)
  QPlainTextEdit* Text1 = nullptr;  // the chosen file's full path
  QPushButton* Command3 = nullptr;  // 中止(ESC) / 作業終(esc)
  QLabel* Label2 = nullptr;         // the hint line
  QPushButton* cmdNOTVOK = nullptr;
  QPushButton* Command2 = nullptr;  // the CSV read
  QPlainTextEdit* Text2 = nullptr;  // help of Command2
  QPlainTextEdit* Text3 = nullptr;  // help of cmdNOTVOK
  QPushButton* Command4 = nullptr;  // never shown

  int inLoad = 0;    // 1 while the load runs: the lists keep quiet
  int focusBox = 0;  // the list that last had the focus: 1 drive, 2 folder, 3 files
  QString prevDrive;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void changeEvent(QEvent* e) override;
  void reject() override;  // Esc and the close box

 private:
  // The dialog's own window-modal open is not this window's way of opening.
  using QDialog::open;
  void build();
  void designState();
  void load();
  void setDataFiles(const QString& pattern);
  void setAllFiles();
  QListWidget* shownList() const;
  bool layoutEntries() const;
  QString entryPath(QListWidget* list) const;
  void setText1();
  void fillLists();
  bool moveTo(const QString& folder);
  void enterFolder(const QString& folder);
  void driveChanged();
  void shownEntryChanged(QListWidget* list);
  void entryReached();
  QString focusText(QWidget* w) const;
  void gotFocus(QWidget* w, Qt::FocusReason why);
  void lostFocus(QWidget* w, Qt::FocusReason why);
  void activated();
  void describeWindow();
  void summary();
  bool keyDown(QWidget* w, QKeyEvent* k);
  void showHelp(QPlainTextEdit* box, bool show);
  void setMainEnabled(bool on);
  void showMain();
  void openChosenFile();
  void openChosen();
  void deleteChosen();
  void handOver();
  void addReference();
  void deleteLayoutFile();
  void preview(FileList* fromFile1);
  void paintBack(unsigned bgr);
  void talkD(const QString& kind);

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  bool loaded_ = false;
  bool dataState_ = true;   // List1 shown over File1
  bool csvPending_ = false; // the CSV read's first press done
  bool quietLists_ = false; // the program itself moves the lists
  QString loadMode_;        // opMode at the load
  bool opening_ = false;    // shown, its activation not yet announced
};

}  // namespace vok
