#pragma once
// The export windows: frmCSV (the open file as CSV text) and frmWPC (as
// running text for a word processor), both not modal, and the main
// window's two menu entries that show them.
#include <QWidget>

#include "app/Program.h"
#include "mainwindow/MenuCommands.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vok {

class SpeakingWindow;

// What the two windows share: the run with its stop flag, the buttons and
// the return to the main window.
class ExportWindow : public QWidget {
  Q_OBJECT
 public:
  ExportWindow(Program& p, const char* name);
  void Command1_Click();
  void Command2_Click();
  bool running() const { return running_; }
  void unload();

  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* Label1 = nullptr;  // the description
  QLabel* Label2 = nullptr;  // the record being written

 protected:
  virtual QString outputName() const = 0;
  // Records first..last to write, and the text of one record.
  virtual void range(int64_t& first, int64_t& last) const = 0;
  virtual Bytes line(std::string_view record) const = 0;
  virtual void showProgress(int64_t r, int64_t last) = 0;
  virtual void announceEnd() = 0;
  void closeEvent(QCloseEvent* e) override;
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;

 private:
  void backToMain();
  bool running_ = false, stop_ = false;
};

class frmCSV : public ExportWindow {
  Q_OBJECT
 public:
  static frmCSV* instance(Program& p);
  explicit frmCSV(Program& p);
  QLabel* Label3 = nullptr;  // "/"
  QLabel* Label4 = nullptr;  // the number of records

 protected:
  QString outputName() const override;
  void range(int64_t& first, int64_t& last) const override;
  Bytes line(std::string_view record) const override;
  void showProgress(int64_t r, int64_t last) override;
  void announceEnd() override;
};

class frmWPC : public ExportWindow {
  Q_OBJECT
 public:
  static frmWPC* instance(Program& p);
  explicit frmWPC(Program& p);
  QCheckBox* Check1 = nullptr;  // no line ends at all
  QCheckBox* Check2 = nullptr;  // a line end after every record
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;

 protected:
  QString outputName() const override;
  void range(int64_t& first, int64_t& last) const override;
  Bytes line(std::string_view record) const override;
  void showProgress(int64_t r, int64_t last) override;
  void announceEnd() override;

 private:
  void toggled(QCheckBox* box);
};

// Shows the window (refused with a beep without an open file or while a
// whole-file operation runs).
void showCsvExport(Program& p);
void showWpcExport(Program& p);

void wireExportMenus(MenuCommands& m, Program& p);

}  // namespace vok
