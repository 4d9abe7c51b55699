#pragma once
// The print layout designer "レイアウト印刷デザイン": the page at 0.6 of its
// size with A4 and B5 guides, one label per item showing that item of the
// current record, 51 labels with texts of their own, the layout-file
// commands, and the menus that open a label's settings.
#include <QWidget>
#include <array>
#include <vector>

#include "app/Program.h"
#include "printing/PrintLayout.h"

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace vok {

class MenuSpeech;
class SpeakingWindow;
class frmI;

class frmLAYOUT : public QWidget {
 public:
  // The one designer, created on first use.
  static frmLAYOUT* instance(Program& p);
  explicit frmLAYOUT(Program& p);
  ~frmLAYOUT() override;

  // The main window's entry: loads the window (a new load starts from the
  // layout file in use or the default layout) and shows it.
  void open();
  bool loaded() const { return loaded_; }

  // Every element onto its label; create 1 makes the labels first.
  void labelDISP(int create);
  // The item labels show the items of record rec.
  void setILBfromRec(int64_t rec);
  // The current record into element i, shown on its label and in the
  // status boxes; false when i lies outside the set.
  bool applyElemA(int i);
  bool applyElemB(int i);

  // The file menu.
  void newLayout();
  void mOPEN_Click();
  void saveAs();
  void save();
  // "印刷実行": one page per record of a marked record range, else one page
  // of the labels as they stand.
  void Command1_Click();
  // "中止(esc)": cancels a print run in progress, else closes the window.
  void cancel();
  // "←", "→", "!": the record the item labels show.
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  bool printing() const { return layPrinting_; }
  // The menus' label entries.
  void mnuI_Click(int i);
  void mnuLBL_Click(int j);

  PrintLayout& layout();

  // The label of kind (0 item, 1 additional) and number n, its frame in
  // twips, and the element it shows now (its dialog's previews included).
  QLabel* labelOf(int kind, int n) const;
  QRect labelTwips(int kind, int n) const;
  const LayElem& shownOf(int kind, int n) const;
  // Shows e on the label.
  void showOn(int kind, int n, const LayElem& e);
  // Moves the label to e's left and top.
  void moveLabel(int kind, int n, const LayElem& e);
  // The status boxes show the label's frame ("###0.0#").
  void showStatusBoxes(int kind, int n);
  // The frame that marks the label being edited.
  void setEditing(int kind, int n, bool on);
  // Opens the label's dialog: filled from the element, its snapshot taken.
  void openDialog(int kind, int n);
  // The label's dialog, made on first use.
  frmI* dialogFor(int kind, int n);

  QMenuBar* menuBar = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuItems = nullptr;
  QMenu* mnuLabels = nullptr;
  std::vector<QAction*> mnuI;    // 0..255
  std::vector<QAction*> mnuLBL;  // 0..50
  QAction* mNEW = nullptr;
  QAction* mOPEN = nullptr;
  QAction* mSAVE = nullptr;
  QAction* mSAVEAS = nullptr;
  QAction* mPRINT = nullptr;
  QAction* mEND = nullptr;

  QWidget* client = nullptr;  // the client area under the menu bar
  QPushButton* Command1 = nullptr;  // 印刷実行
  QPushButton* Command2 = nullptr;  // 中止(esc)
  QPushButton* Command3 = nullptr;  // ←
  QPushButton* Command4 = nullptr;  // →
  QPushButton* Command5 = nullptr;  // !
  QLabel* Label9 = nullptr;   // the record shown
  QLabel* Label8 = nullptr;   // the layout file in use
  QLabel* lblINDEX = nullptr;
  QLabel* lblX = nullptr;
  QLabel* lblY = nullptr;
  QLabel* Label1 = nullptr;   // frame width
  QLabel* Label2 = nullptr;   // frame height
  QLabel* Label10 = nullptr;  // the help text
  std::array<QFrame*, 4> Shape{};  // A4, B5, A4 turned, B5 turned
  std::vector<QLabel*> ILB;        // item labels 0..itemCount
  std::array<QLabel*, kLayAddLabels> Alb{};

  int64_t layShowRec = 0;
  QString layName;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void load();
  void unload();
  void activate();
  void setMenus();
  void showElem(QLabel* l, const LayElem& e, bool item);
  LayElem& shownRef(int kind, int n);
  void showStatus(QLabel* l, int index);
  bool keyPress(QKeyEvent* e);
  void askName(bool beepOnBlank);
  void speakButton(QWidget* w, bool describing);
  void showRec();

  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
  MenuSpeech* menuSpeech_ = nullptr;
  bool loaded_ = false;
  double textH_ = 0;  // h: the height of a line of text, twips
  bool layPrinting_ = false;
  std::array<LayElem, kLayItemSlots> shownItem_;
  std::array<LayElem, kLayAddLabels> shownAdd_;
  std::array<frmI*, kLayItemSlots> itemDlg_{};
  std::array<frmI*, kLayAddSlots> addDlg_{};
};

}  // namespace vok
