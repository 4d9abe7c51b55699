/*
 * Collects two ranges of items, two options and a results folder, then runs a rank correlation
 * over them while speaking every focus and change. Input flows from the boxes through run() into
 * rsItems() or rsr(), and the bounds, the refused box and the report path come back through
 * writeBack() and finish(). The analysis runs on the UI thread and pumps events through its hooks,
 * so the window's handlers can fire while run() is still on the stack. running_ bars a second
 * start, and opMode carries the stop request from cancel() to the run. Closing only hides the
 * window; the next showWindow() resets its fields.
 */
#include "stats/correlation/frmRS.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsReading.h"
#include "stats/correlation/Spearman.h"
#include "stats/correlation/SpearmanItems.h"
#include "stats/correlation/frmRP.h"
#include "stats/frmOUTF.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Also decides the analysis: run() searches the window title for 項目間, which this caption contains.
// Changing the wording can switch the calculation.
const QString kRsCaption = QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:項目間)");
const QString kLabel1 = QStringLiteral(
    "ｸﾞﾙｰﾌﾟ１、ｸﾞﾙｰﾌﾟ２で指定するすべての項目間の各記録のﾃﾞｰﾀをNとした順位相関係数を求めます。計算結果は指定するﾃﾞｨﾚｸﾄﾘのKEKKA.TXTに出力されます.各群の項目範囲､ﾃﾞｨﾚｸﾄﾘ及びオプションを指定して下さい.(ﾃﾞｰﾀ数は500以下に押さえて下さい)");

// Each group box: its name on focus, the request after a change, its
// caller code for the item list.
struct BoxTexts {
  const char16_t* name;
  const char16_t* request;
  int callerCode;
};
// Indexed by boxIndex(), so the rows must stay in the order Text1 to Text4: first and last item of
// group 1, then of group 2.
const BoxTexts kBoxes[4] = {
    {u"ｸﾞﾙｰﾌﾟ1項目の先頭項目番号", u"ｸﾞﾙｰﾌﾟ1項目の先頭項目番号を入力してください", 90},
    {u"ｸﾞﾙｰﾌﾟ1項目の最終項目番号", u"ｸﾞﾙｰﾌﾟ1項目の最終項目番号を入力してください", 89},
    {u"ｸﾞﾙｰﾌﾟ２項目の先頭項目番号", u"ｸﾞﾙｰﾌﾟ２の項目の先頭項目番号を入力してください", 88},
    {u"ｸﾞﾙｰﾌﾟ２項目の最終項目番号", u"ｸﾞﾙｰﾌﾟ２項目の最終項目番号を入力してください", 87},
};

// Base is the palette role Qt uses behind editable text; the Window role would not colour a line
// edit's field.
void paintBackRs(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, c);
  w->setPalette(pal);
}


}  // namespace

frmRS* frmRS::existing(Program& p) { return existingWindow<frmRS>(p); }

frmRS* frmRS::instance(Program& p) { return windowOf<frmRS>(p); }

frmRS::frmRS(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmRS"));
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(255, 224, 192));
  setPalette(back);
  setAutoFillBackground(true);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(this);
  Label4 = new QLabel(this);
  Label3 = new QLabel(QStringLiteral("kekka.txtのパス"), this);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new QLineEdit(this);
    boxes_[i]->setObjectName(QStringLiteral("Text") + QString::number(i + 1));
    paintBackRs(boxes_[i], QColor(224, 224, 224));
  }
  // The named pointers and boxes_ refer to the same four widgets, which belong to this window as
  // their Qt parent.
  Text1 = boxes_[0], Text2 = boxes_[1], Text3 = boxes_[2], Text4 = boxes_[3];
  Check1 = new QCheckBox(QStringLiteral("0排除/含める"), this);
  Check2 = new QCheckBox(QStringLiteral("kekka.text追加/新規"), this);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  lists_ = new DriveFolderLists(this);
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  File1->hide();
  Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 4);
  lay->addWidget(Label2, 1, 0, 1, 3);
  lay->addWidget(Text1, 2, 0);
  lay->addWidget(new QLabel(QStringLiteral("～"), this), 2, 1);
  lay->addWidget(Text2, 2, 2);
  lay->addWidget(Label4, 3, 0, 1, 3);
  lay->addWidget(Text3, 4, 0);
  lay->addWidget(new QLabel(QStringLiteral("～"), this), 4, 1);
  lay->addWidget(Text4, 4, 2);
  lay->addWidget(Label3, 1, 3);
  lay->addWidget(Drive1, 2, 3);
  lay->addWidget(Dir1, 3, 3, 3, 1);
  lay->addWidget(Check1, 5, 0, 1, 3);
  lay->addWidget(Check2, 6, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command2}) buttons->addWidget(b);
  lay->addLayout(buttons, 7, 0, 1, 3);
  lay->addWidget(Command3, 7, 3);
  QWidget* order[] = {Text1, Text2, Text3, Text4, Check1, Check2, Command1, Command2, Drive1, Dir1, Command3};
  // Links neighbours pairwise, so the bound stops one short of the end: 11 widgets make 10 links.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  resize(620, 420);

  for (size_t i = 0; i < boxes_.size(); ++i) {
    // textChanged fires for setText() and clear() as well as for typing, so the corrections made
    // by writeBack() also reach this handler.
    connect(boxes_[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
      if (talkGuard(p_)) talkMain(p_, text + p_.talkKuten + QString::fromUtf16(kBoxes[i].request));
    });
  }
  for (QCheckBox* c : {Check1, Check2}) {
    connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
      if (p_.talkLevel == 0) return;
      talkMain(p_, (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + c->text() +
                       kCheckBoxWord);
    });
  }
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  // filling_ is true while load() sets up the lists, so that setup is not taken for a user
  // choosing a drive.
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) driveChanged();
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + p_.talkKuten + Label1->text()); };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Check1 || w == Check2) talkS(p_, this, kCheckBoxWord);
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
      // Goes through the button, so Escape and the mouse share the one path into cancel().
      Command2->click();
      return true;
    }
    // Qt toggles a check box with Space; this adds Enter. setChecked() raises toggled, which
    // speaks the new state.
    if (enter && (w == Check1 || w == Check2)) {
      auto* c = static_cast<QCheckBox*>(w);
      c->setChecked(!c->isChecked());
      return true;
    }
    const int box = boxIndex(w);
    // Ctrl alone with L opens the item list for the focused box. The box is passed as target, and
    // its code goes both into the request and into dlgCode.
    if (box >= 0 && k->key() == Qt::Key_L && vbShift(k) == 2) {
      p_.dlgCode = kBoxes[box].callerCode;
      ItemListRequest r;
      r.callerCode = kBoxes[box].callerCode;
      r.target = w;
      p_.design->showItemList(r);
      return true;
    }
    return false;
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    // Read on release because the line edit copies on the key press; by now the clipboard holds
    // the new text.
    if (vbKeyCode(k) == 45 && vbShift(k) == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
    const int box = boxIndex(w);
    if (box >= 0) boxKeyUp(box, k);
    if ((w == Drive1 || w == Dir1) && !isDescribeKey(k)) speakListKeyUp(w);
  };
  speaking_->watchAll();
  // Qt calls the filter installed last first, so eventFilter() sees Enter on the two lists before
  // filters installed earlier on them.
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1}) w->installEventFilter(this);
}

frmRS::~frmRS() = default;

// Resets every input to its starting state. The resets raise the same change signals as a user's
// edits, so quiet is created before them and lives until the function returns.
void frmRS::load() {
  loaded_ = true;
  filling_ = true;
  SpeechOff quiet(p_);
  itemsMode();
  for (QLineEdit* b : boxes_) b->clear();
  Check1->setChecked(false);
  Check2->setChecked(false);
  // The lists start at the program's current folder.
  lists_->start(QDir::currentPath());
  selLenPrev_ = 0;
  filling_ = false;
}

// Sets the title that run() tests, and puts the introductory text back in Label1, which
// folderChanged() may have replaced by the results path.
void frmRS::itemsMode() {
  setWindowTitle(kRsCaption);
  Label1->setText(kLabel1);
  Label2->setText(QStringLiteral("群1の項目"));
  Label4->setText(QStringLiteral("群2の項目"));
}

// A window that is still loaded keeps its entries and is only brought forward; after unload() it
// starts afresh.
void frmRS::showWindow() {
  if (!loaded_) load();
  show();
  bringForward(this);
}

// loaded_ is cleared before hide(), because hiding can take the focus from the folder list, and
// eventFilter() would then open the highlighted folder.
void frmRS::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

void frmRS::closeEvent(QCloseEvent* e) {
  // The close box leaves a run and opMode alone.
  unload();
  e->accept();
}

// Returns -1 for a widget that is not one of the four boxes; callers must test this before
// indexing kBoxes or boxes_.
int frmRS::boxIndex(const QWidget* w) const {
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i] == w) return static_cast<int>(i);
  return -1;
}

// Starts the analysis and returns only when it has ended. The title picks the routine: with 項目間 in
// it rsItems() runs, otherwise rsr().
void frmRS::run() {
  if (running_) {
    // A second run would open the results file under the first.
    beep();
    return;
  }
  // Must precede the run: an earlier cancel() leaves BREAK here, and the stop hook would report a
  // stop at once.
  p_.opMode = OpMode::RS;
  running_ = true;
  AnalysisHooks hooks;
  hooks.pump = [this] {
    // The viewer is made at the first pump, so a run that ends before pumping opens none. Its
    // buttons stay disabled until finish() enables them again.
    if (!viewer_) {
      // The run is under way: its viewer shows each pair.
      viewer_ = frmHelp::instance(p_);
      for (QPushButton* b : {viewer_->Command1, viewer_->Command2, viewer_->Command3, viewer_->Command4})
        b->setEnabled(false);
      viewer_->showModeless();
    }
    p_.processEvents();
  };
  // Progress told before the first pump is dropped, as there is no viewer to show it.
  hooks.tell = [this](const QString& shown, const QString&) {
    if (viewer_) viewer_->setText(shown);
  };
  hooks.stop = [this] { return p_.opMode == OpMode::BREAK; };
  const std::array<double, 4> bounds = {Val(Text1->text()), Val(Text2->text()), Val(Text3->text()), Val(Text4->text())};
  // Takes the opened folder, not the highlighted one; eventFilter() opens the highlighted folder
  // when the focus leaves the list.
  const QString folder = Dir1->path().trimmed();
  if (windowTitle().contains(QStringLiteral("項目間"))) {
    RsItemsRequest r{bounds, Check1->isChecked(), Check2->isChecked(), folder};
    const RsItemsRun done = rsItems(p_, r, hooks);
    writeBack(done.bounds);
    // A negative index means no box was refused. rsr() returns a list instead, and the last box in
    // it gets the focus.
    if (done.refused >= 0) boxes_[static_cast<size_t>(done.refused)]->setFocus();
    finish(done.end, done.path);
  } else {
    RsrRequest r{bounds, Check1->isChecked(), Check2->isChecked(), folder};
    const RsrRun done = rsr(p_, r, hooks);
    writeBack(done.bounds);
    if (!done.refused.empty()) boxes_[static_cast<size_t>(done.refused.back())]->setFocus();
    finish(done.end, done.path);
  }
}

// Replaces a pair only when its last item is below its first. With 9 and 4 typed, 4 >= 9 fails and
// both boxes take the run's bounds; with 4 and 9, or two equal numbers, the typed text stays. g is
// 0 for group 1 and 2 for group 2.
void frmRS::writeBack(const std::array<int64_t, 4>& bounds) {
  for (size_t g = 0; g < 4; g += 2) {
    if (Val(boxes_[g + 1]->text()) >= Val(boxes_[g]->text())) continue;
    boxes_[g]->setText(boundText(bounds[g]));
    boxes_[g + 1]->setText(boundText(bounds[g + 1]));
  }
}

// Clears the run's state before anything else, so that every way out leaves the window ready for
// another run. The viewer is kept in a local because viewer_ must be null for the next run's first
// pump.
void frmRS::finish(AnalysisEnd end, const QString& path) {
  running_ = false;
  frmHelp* v = viewer_;
  viewer_ = nullptr;
  if (v)
    for (QPushButton* b : {v->Command1, v->Command2, v->Command3, v->Command4}) b->setEnabled(true);
  if (end == AnalysisEnd::Stopped) {
    if (v) v->unload();
    return;
  }
  // An end that is neither a stop nor a success leaves this window open with its entries, so the
  // bounds can be corrected.
  if (end != AnalysisEnd::Done) return;
  unload();
  // A run that never pumped has no viewer yet, but its report still needs one.
  if (!v) v = frmHelp::instance(p_);
  if (!loadResults(p_, *v, path)) return;
  v->setWindowTitle(path);
  v->showModeless();
}

// Does not end a run itself: it sets opMode to BREAK, and the run ends when it next asks the stop
// hook. Without a run the value simply stays until run() overwrites it.
void frmRS::cancel() {
  unload();
  // A value just typed in the main window is kept before it is redrawn.
  saveREC(p_);
  p_.refreshALL(2);
  p_.opMode = OpMode::BREAK;
}

// Speaks after a key in a group box. For Shift with Left or Right it compares the selection length
// with the previous one to tell which end the cursor is at. Growing from 2 to 3 characters with
// Left, or shrinking from 3 to 2 with Right, puts it at the start; the opposite pairs put it at
// the end.
void frmRS::boxKeyUp(int box, QKeyEvent* k) {
  auto* b = boxes_[static_cast<size_t>(box)];
  const int key = vbKeyCode(k), shift = vbShift(k);
  const int selLen = static_cast<int>(b->selectedText().size());
  // A collapsed selection resets the baseline, so the next one counts as growing from 0.
  if (!b->hasSelectedText()) selLenPrev_ = 0;
  const bool leftRight = key == 37 || key == 39;
  if (shift == 1 && !b->text().isEmpty() && leftRight) {
    if (b->hasSelectedText() && talkGuard(p_)) {
      const bool grew = selLenPrev_ < selLen, shrank = selLenPrev_ > selLen;
      QString where;
      if ((key == 37 && grew) || (key == 39 && shrank)) where = QStringLiteral(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ");
      if ((key == 37 && shrank) || (key == 39 && grew)) where = QStringLiteral(" ｵﾜﾘﾆ ｱﾘﾏｽ");
      p_.workText = b->selectedText();
      talkMain(p_, p_.workText + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ") + where);
    }
    // Stored even when nothing was spoken, otherwise the next key would be compared with an
    // outdated length.
    selLenPrev_ = selLen;
  } else if (isDescribeKey(k)) {
    if (talkGuard(p_)) talkMain(p_, b->text() + p_.talkKuten + Label1->text());
  } else if (box > 0 && shift == 0 && leftRight) {
    if (talkGuard(p_)) talkChar(p_, b);
  }
}

void frmRS::speakFocus(QWidget* w) {
  const int box = boxIndex(w);
  if (box >= 0) {
    talkS(p_, this, QString::fromUtf16(kBoxes[box].name) + kTextBoxWord);
  } else if (w == Check1 || w == Check2) {
    // Command3 is tested before the general button case, which would also match it and speak only
    // the word for a button.
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command3) {
    talkS(p_, this, QStringLiteral("フォルダ作成コマンドボタン(F)"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  } else if (w == Drive1) {
    if (!talkGuard(p_)) return;
    p_.workText = p_.talkKuten + QStringLiteral("矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します");
    talkMain(p_, p_.talkKuten + QStringLiteral("ドライブ") + Drive1->drive().trimmed() + p_.workText + p_.talkTouten +
                     QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    if (!talkGuard(p_)) return;
    p_.workText = p_.talkKuten + QStringLiteral("矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます");
    talkMain(p_, p_.talkKuten + QStringLiteral("フォルダ") + Dir1->highlighted().trimmed() + p_.workText + p_.talkTouten +
                     QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  }
}

void frmRS::speakListKeyUp(QWidget* w) {
  if (!talkGuard(p_)) return;
  const QString& k = p_.talkKuten;
  if (w == Dir1)
    talkMain(p_, k + QStringLiteral("フォルダ") + Dir1->highlighted() + p_.talkTouten + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ") + k +
                     QStringLiteral("KEKKA.TXTﾉ　ﾌｫﾙﾀﾞを指定してください"));
  else
    talkMain(p_, k + QStringLiteral("ドライブ") + Drive1->drive() + p_.talkTouten + QStringLiteral("ドライブﾎﾞｯｸｽ") + k +
                     QStringLiteral("KEKKA.TXTﾉ　ﾄﾞﾗｲﾌﾞを指定してください"));
}

// Returns true only when the folder really changed. Paths are compared cleaned, so a trailing
// slash makes no difference, and leaving the list with the open folder highlighted does nothing.
bool frmRS::setFolder(const QString& path) {
  if (path.isEmpty() || QDir::cleanPath(path) == QDir::cleanPath(Dir1->path())) return false;
  if (!lists_->moveTo(path)) return false;
  folderChanged();
  return true;
}

void frmRS::folderChanged() {
  if (p_.opMode == OpMode::RP || p_.opMode == OpMode::CROS) {
    // The correlation window is in use: its label follows the results
    // folder window instead.
    frmRP::instance(p_)->Label4->setText(resultsFilePath(frmOUTF::folder(p_)));
    return;
  }
  // Label1 is also what describeWindow and the describe key in a box read out, so the new path is
  // heard there too.
  Label1->setText(QStringLiteral("結果は") + resultsFilePath(Dir1->path()) +
                  QStringLiteral("に追加出力されます.いいですね。？") + u'\r' +
                  QStringLiteral("KEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡"));
}

void frmRS::driveChanged() {
  // The drive's last folder; the process's own working folder stays.
  if (lists_->chosenDriveFolder() != Dir1->path() && lists_->openChosenDrive(p_)) folderChanged();
}

QString frmRS::selectedFolder() const { return Dir1->highlighted(); }

// Unlike setFolder(), does not skip a folder that is already open: the file list and the label are
// refreshed and the folder list takes the focus.
bool frmRS::showFolder(const QString& path) {
  if (!Dir1->setPath(path)) return false;
  File1->setFolder(Dir1->path());
  Dir1->setFocus();
  folderChanged();
  return true;
}

bool frmRS::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && o == Dir1) {
      // Enter is consumed even when setFolder() refuses the path.
      setFolder(Dir1->highlighted().trimmed());
      return true;
    }
    if (enter && o == Drive1) return true;
  } else if (e->type() == QEvent::FocusIn) {
    markFocus(static_cast<QWidget*>(o), true);
    // Called on entry, before the user can pick another drive.
    if (o == Drive1) lists_->keepDrive();
  } else if (e->type() == QEvent::FocusOut) {
    markFocus(static_cast<QWidget*>(o), false);
    // Leaving the folder list opens the highlighted folder.
    if (o == Dir1 && loaded_ && focusMovedOn(e)) setFolder(Dir1->highlighted().trimmed());
  }
  // Focus events and the other keys go on to the list itself.
  return false;
}

}  // namespace vok
