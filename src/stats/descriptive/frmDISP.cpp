/*
 * Tallies how often each distinct value occurs in the items the user marks, and runs as a spoken
 * dialog. Marks live as "1" in column 0 of the grid, where row number equals item number; run()
 * collects them and hands them to runTally with hooks that feed the viewer and Label3. The tally
 * runs on the caller's stack while its hooks keep processing events, so cancel(), closing and
 * other input can arrive in the middle of it. Stopping is therefore a request, passed through
 * p_.msgVar[0] or p_.opMode. The flags filling_ and gridBusy keep changes made by the code itself
 * from being spoken like the user's.
 */
#include "stats/descriptive/frmDISP.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsFile.h"
#include "stats/descriptive/Tally.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kGuide = QStringLiteral(
    "矢印でｺｳﾓｸを移動して,指定　ﾉ　場合　１　を、指定しない時は　もう一度　１や、その他ﾉ　ｷｰを叩いてください");

// Qt reports the main Return key and the keypad Enter as two different keys; both confirm here.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The folder with one "/" at its end.
QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

frmDISP* frmDISP::existing(Program& p) { return existingWindow<frmDISP>(p); }

frmDISP* frmDISP::instance(Program& p) {
  frmDISP* w = existing(p);
  if (!w) {
    w = new frmDISP(p);
    keepWindow(p, w);
  }
  // unload() only hides the window and clears loaded_, so the first instance() after it refills
  // the grid, drops the old marks, unchecks Check1 and restarts the folder lists.
  if (!w->loaded()) w->load();
  return w;
}

frmDISP::frmDISP(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmDISP"));
  setWindowTitle(QStringLiteral("項目ﾃﾞｰﾀ単純集計"));
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Grid1 = new QTableWidget(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setColumnCount(2);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the grid for the next control; the arrows move its cell.
  Grid1->setTabKeyNavigation(false);
  Check1 = new QCheckBox(QStringLiteral("kekka.text追加/新規"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Label2 = new QLabel(QStringLiteral("kekka.txtのパス"), this);
  lists_ = new DriveFolderLists(this);
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  File1->hide();
  Command1 = new QPushButton(QStringLiteral("実行(CR)"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(ESC)"), this);
  Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3->setObjectName(QStringLiteral("Command3"));
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  Label3 = new QLabel(this);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 4);
  lay->addWidget(Grid1, 1, 0, 4, 3);
  lay->addWidget(Label2, 1, 3);
  lay->addWidget(Drive1, 2, 3);
  lay->addWidget(Dir1, 3, 3);
  lay->addWidget(Command3, 4, 3);
  lay->addWidget(Check1, 5, 0, 1, 3);
  lay->addWidget(Label3, 6, 0, 1, 3);
  lay->addWidget(Command1, 7, 0);
  lay->addWidget(Command2, 7, 1);
  QWidget* order[] = {Grid1, Check1, Command1, Command2, Drive1, Dir1, Command3};
  // Chains each control to its successor; the seven entries need six calls, hence the test on i +
  // 1.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  resize(640, 520);

  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  // toggled also fires when load() unchecks the box, which filling_ keeps silent.
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_ || p_.talkLevel == 0) return;
    talkMain(p_, (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + p_.talkTouten + Check1->text() +
                     kCheckBoxWord);
  });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) driveChanged();
  });
  // Only a row change under the user's focus is spoken; rows that change because the list is
  // refilled by code while focus is elsewhere stay silent.
  connect(Dir1, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_ && Dir1->hasFocus())
      talkTimed(p_, p_.talkMark[2] + Dir1->highlighted().trimmed() + QStringLiteral("､") + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });
  // Moves made by the window itself raise gridBusy first. Without that test speakRow, which
  // changes the cell, would trigger itself again through this signal.
  connect(Grid1, &QTableWidget::currentCellChanged, this, [this] {
    if (gridBusy == 0 && !filling_) speakRow(QStringLiteral("1 指定ずみ"));
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkS(p_, this, p_.talkMark[3] + windowTitle() + p_.talkKuten + Label1->text());
  };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Check1) talkS(p_, this, kCheckBoxWord);
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    if (k->key() == Qt::Key_Escape) {
      Command2->click();
      return true;
    }
    if (!isEnter(k)) return false;
    if (w == Check1) {
      // The check box holds the focus: Enter is its own, not 実行's.
      Check1->setChecked(!Check1->isChecked());
      return true;
    }
    if (w == Dir1) {
      setFolder(Dir1->highlighted().trimmed());
      return true;
    }
    // Enter on the drive list is used up here without effect; falling through would press 実行.
    if (w == Drive1) return true;
    // A focused button presses itself; elsewhere 実行 is the default.
    auto* b = qobject_cast<QPushButton*>(w);
    (b ? b : Command1)->click();
    return true;
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    if ((w == Drive1 || w == Dir1) && !isDescribeKey(k)) speakListKeyUp(w);
  };
  // Qt calls the event filter installed last first, so the installs below have to stay after this
  // call.
  speaking_->watchAll();
  // The window's own handlers see the lists and the grid first.
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, Grid1, Grid1->viewport()}) w->installEventFilter(this);
}

frmDISP::~frmDISP() { forgetWindow(p_, this); }

void frmDISP::load() {
  loaded_ = true;
  // Both flags go up before anything is touched: setCurrentCell, setChecked and the start of the
  // lists emit the same signals as user input and would otherwise speak or change the drive. They
  // come down together at the end.
  filling_ = true;
  gridBusy = 1;
  const ItemLayout& L = p_.store.layout;
  Grid1->clearContents();
  // Items are numbered from 0 to itemCount inclusive, so 20 items give 21 rows. The tally relies
  // on row i being item i.
  Grid1->setRowCount(L.itemCount + 1);
  Grid1->setColumnWidth(0, twipsToPx(p_.charW * 3));
  Grid1->setColumnWidth(1, twipsToPx(p_.charW * 100));
  for (int i = 0; i <= L.itemCount; ++i) {
    Grid1->setItem(i, 0, new QTableWidgetItem(QString()));
    Grid1->setItem(i, 1,
                   new QTableWidgetItem(numText(static_cast<long long>(i)) + u':' + L.itemName[static_cast<size_t>(i)]));
  }
  Grid1->setCurrentCell(0, 0);
  Check1->setChecked(false);
  Label3->clear();
  // The lists start where the results viewer looks for the results file.
  lists_->start(p_.appDir);
  gridBusy = 0;
  filling_ = false;
}

void frmDISP::unload() {
  // Cleared before hide(): hiding can take the focus from Dir1, and the focus-out branch of
  // eventFilter opens the highlighted folder only while loaded_ is true.
  loaded_ = false;
  hide();
  speaking_->reset();
}

void frmDISP::closeEvent(QCloseEvent* e) {
  // The close box stops a run under way as ｷｬﾝｾﾙ does; otherwise it only
  // closes.
  if (running_)
    cancel();
  else
    unload();
  e->accept();
}

void frmDISP::showWindow() {
  if (!loaded_) load();
  show();
  bringForward(this);
}

// A row without a cell, such as one out of range, reads as unmarked; setMark ignores such a row in
// the same way.
QString frmDISP::mark(int row) const {
  const QTableWidgetItem* it = Grid1->item(row, 0);
  return it ? it->text().trimmed() : QString();
}

void frmDISP::setMark(int row, const QString& m) {
  if (QTableWidgetItem* it = Grid1->item(row, 0)) it->setText(m);
}

QString frmDISP::resultsFolderPath() const { return Dir1->path(); }
bool frmDISP::freshResultsFile() const { return Check1->isChecked(); }

// True means the folder really changed and Label1 was rewritten. An empty path, the folder already
// open and a failed move all give false and leave the description alone.
bool frmDISP::setFolder(const QString& path) {
  if (path.isEmpty() || path == Dir1->path() || !lists_->moveTo(path)) return false;
  folderChanged();
  return true;
}

void frmDISP::folderChanged() {
  // Whoever opened the window, its description now names the file a run
  // writes.
  QString folder = Dir1->path();
  while (folder.endsWith(u'/')) folder.chop(1);
  // The slashes were stripped because this text brings its own: "/data/" reads as
  // "/data/KEKKA.TXT", and the root, stripped to nothing, still gives "/KEKKA.TXT".
  Label1->setText(QStringLiteral("指定項目のﾃﾞｰﾀを種類別にｶｳﾝﾄし頻度を表示します.") + folder +
                  QStringLiteral("/KEKKA.TXTに出力されます。"));
}

// The drive is opened only when its folder differs from the one shown, so choosing the current
// drive again leaves the list where it is.
void frmDISP::driveChanged() {
  if (lists_->chosenDriveFolder() != Dir1->path() && lists_->openChosenDrive(p_)) folderChanged();
}

QString frmDISP::selectedFolder() const { return Dir1->highlighted(); }

// Unlike setFolder this accepts the folder already open, so the caller still gets the focus on the
// list and a fresh description.
bool frmDISP::showFolder(const QString& path) {
  if (!lists_->moveTo(path)) return false;
  Dir1->setFocus();
  folderChanged();
  return true;
}

// Reads the current row with its mark and the key guide. The current cell is first brought to the
// text column, under gridBusy so that the move is not announced a second time. An empty grid has
// current row -1 and says nothing.
void frmDISP::speakRow(const QString& markedWords) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  const QString m = mark(row);
  if (Grid1->currentColumn() != 1) {
    gridBusy = 1;
    Grid1->setCurrentCell(row, 1);
    gridBusy = 0;
  }
  const QTableWidgetItem* it = Grid1->item(row, 1);
  talkS(p_, this,
        p_.talkMark[2] + (it ? it->text() : QString()) + (m == u"1" ? markedWords : QStringLiteral("指定ﾅｼ")) +
            p_.talkKuten + kGuide + p_.talkTouten + QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"));
}

// On a marked row whatever key arrives here removes the mark; on an unmarked row only key 97 sets
// one, and other keys change and say nothing. The current cell goes to the mark column, and the
// key's release brings it back through speakRow.
void frmDISP::markKey(int key) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  gridBusy = 1;
  Grid1->setCurrentCell(row, 0);
  gridBusy = 0;
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定解除"));
  } else if (key == 97) {  // the keypad's 1, not the main keyboard's
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("指定"));
  }
}

// The mouse version is a plain toggle and works on the current row, so the caller has to move the
// current cell to the clicked row first.
void frmDISP::markClick() {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定ｶｲｼﾞｮ"));
  } else {
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("指定"));
  }
}

void frmDISP::speakFocus(QWidget* w) {
  const QString& k = p_.talkKuten;
  const QString& m2 = p_.talkMark[2];
  if (w == Grid1) {
    if (gridBusy == 0) speakRow(QStringLiteral("指定ずみ"));
  } else if (w == Check1) {
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command3) {
    // Its caption as shown: the access key's "&" is no word to hear.
    talkS(p_, this, shownCaption(Command3->text()) + QStringLiteral("コマンドボタン"));
  } else if (w == Command1 || w == Command2) {
    talkS(p_, this, kButtonWord);
  } else if (w == Drive1) {
    talkTimed(p_, k + QStringLiteral("ドライブ") + m2 + Drive1->drive() + k +
                      QStringLiteral("矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します") + QStringLiteral("､") +
                      QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    talkTimed(p_, k + QStringLiteral("フォルダ") + m2 + Dir1->highlighted().trimmed() + k +
                      QStringLiteral("矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます") +
                      QStringLiteral("､") + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  }
}

void frmDISP::speakListKeyUp(QWidget* w) {
  const QString& k = p_.talkKuten;
  const QString& m2 = p_.talkMark[2];
  if (w == Dir1)
    talkTimed(p_, k + QStringLiteral("フォルダ") + m2 + Dir1->highlighted().trimmed() + QStringLiteral("､") +
                      QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ") + k + QStringLiteral("KEKKA.TXTﾉ　ﾌｫﾙﾀﾞを指定してください"));
  else
    talkTimed(p_, k + QStringLiteral("ドライブ") + m2 + Drive1->drive() + QStringLiteral("､") +
                      QStringLiteral("ドライブﾎﾞｯｸｽ") + k + QStringLiteral("KEKKA.TXTﾉ　ﾄﾞﾗｲﾌﾞを指定してください"));
}

// Mouse presses reach the table's viewport while keys and focus reach the table itself, hence the
// separate tests. Returning true ends the event here; false lets the normal handling go on.
bool frmDISP::eventFilter(QObject* o, QEvent* e) {
  if (o == Grid1->viewport() && e->type() == QEvent::MouseButtonPress) {
    // Either button marks an unmarked row and unmarks a marked one; the
    // click says what it did, the row it reached is not read out.
    const auto* m = static_cast<QMouseEvent*>(e);
    // rowAt gives -1 for a click below the last row, which is then left to Qt.
    const int row = Grid1->rowAt(static_cast<int>(m->position().y()));
    if (row < 0) return false;
    gridBusy = 1;
    Grid1->setCurrentCell(row, 0);
    gridBusy = 0;
    markClick();
    // Consumed, so the table's own press handling does not move the current cell again, which
    // would set off an announcement.
    return true;
  }
  if (o == Grid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // The arrows and the page keys move the cell; Tab leaves the grid;
    // Enter, Esc, the window's keys and a modifier on its own mark nothing.
    if ((key >= 37 && key <= 40) || key == 33 || key == 34) return false;
    if (key == 9 || key == 13 || key == 27 || (key >= 16 && key <= 18)) return false;
    if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    markKey(key);
    // Consumed even when nothing was marked: the table would otherwise take typed characters as a
    // search and jump to another row.
    return true;
  }
  if (o == Grid1 && e->type() == QEvent::KeyRelease) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // Every release but the page keys reads the row out, a marking key's
    // included: the user hears where the mark now stands. A key that took
    // the focus away (Tab) has nothing to read here.
    if (gridBusy == 0 && Grid1->hasFocus() && !k->isAutoRepeat() && key != 33 && key != 34) speakRow(QStringLiteral("指定ずみ"));
    return false;
  }
  if (o == Drive1 || o == Dir1) {
    if (e->type() == QEvent::FocusIn) {
      markFocus(static_cast<QWidget*>(o), true);
      if (o == Drive1) lists_->keepDrive();
    } else if (e->type() == QEvent::FocusOut) {
      markFocus(static_cast<QWidget*>(o), false);
      // Leaving the folder list opens the highlighted folder.
      if (o == Dir1 && loaded_ && focusMovedOn(e)) setFolder(Dir1->highlighted().trimmed());
    }
  }
  return false;
}

void frmDISP::run() {
  // Events are processed during a tally, so a second call can arrive while the first is still on
  // the stack; it must not start another.
  if (running_) return;
  tallyItemValues();
}

// Only asks the tally to stop: running_ stays true until runTally has returned to tallyItemValues.
// Without a run the 1 left in msgVar[0] does no harm to the next one, which resets it at its
// start.
void frmDISP::cancel() {
  // A run under way stops at its next record and takes its viewer along.
  p_.msgVar[0] = 1;
  const bool wasRunning = running_;
  unload();
  if (wasRunning && viewer_) viewer_->unload();
  p_.setTitle();
  p_.dispREC(p_.store.curItem);
}

// Runs one tally from start to end and returns only when it is finished or stopped. It borrows
// p_.opMode and p_.msgVar[0] for that time, putting the mode back and the flag to 0 however the
// run ends.
void frmDISP::tallyItemValues() {
  const QString savedMode = p_.opMode;
  p_.opMode = OpMode::SFCC;
  p_.msgVar[0] = 0;
  Command1->setEnabled(false);
  running_ = true;
  const QString folder = withSlash(Dir1->path().trimmed());
  const QString path = resultsFilePath(folder);
  viewer_ = frmHelp::instance(p_);
  const auto enableViewer = [](frmHelp* v, bool on) {
    for (QPushButton* b : {v->Command1, v->Command2, v->Command3, v->Command4}) b->setEnabled(on);
  };
  // The viewer is already visible while the report grows, so its buttons stay off until runTally
  // has returned.
  enableViewer(viewer_, false);
  viewer_->showModeless();
  p_.msgOK(QStringLiteral(" ﾃﾞｰﾀ頻度集計：指定項目(複数可)のﾃﾞｰﾀの種類別集計.例えば指定項目の男女別集計などに使って下さい(N<=130000こと)") +
               u'\r' + QStringLiteral("結果は大量になる可能性のため") + folder + QStringLiteral("KEKKA.txtに出力されます"),
           QStringLiteral("KEKKA.TXT確認"));
  // Rows are taken from top to bottom, so the items come in ascending order: marks on rows 5 and 2
  // give {2, 5}. With no mark the list is empty.
  ItemTallyRequest r;
  for (int i = 0; i < Grid1->rowCount(); ++i)
    if (mark(i) == u"1") r.items.push_back(i);

  QPointer<frmHelp> v = viewer_;
  if (v) {
    v->setWindowTitle(QStringLiteral("ｺｳﾓｸﾃﾞｰﾀ種類別頻度集計結果表示(") + path);
    v->setText({});
  }
  QPointer<frmDISP> self(this);
  // The viewer's close stops the tally and closes this window.
  if (v)
    v->unloadTally = [self] {
      if (self) self->unload();
    };
  AnalysisHooks hooks;
  // The viewer grows by what is new; the record under way shows in Label3.
  auto shownLength = std::make_shared<qsizetype>(0);
  hooks.tell = [v, shownLength](const QString& shown, const QString&) {
    if (!v) return;
    v->appendText(shown.mid(*shownLength));
    *shownLength = shown.size();
  };
  hooks.progress = [this, self](const QString& text) {
    if (self) Label3->setText(text);
    p_.processEvents();
  };
  hooks.pump = [this] { p_.processEvents(); };
  // Polled by the tally: cancel() sets the flag, and a mode of BREAK set elsewhere stops it as
  // well.
  hooks.stop = [this] { return p_.msgVar[0].toInt() == 1 || p_.opMode == OpMode::BREAK; };
  const AnalysisRun done = runTally(p_, r, folder, Check1->isChecked(), hooks);
  // The callback belongs to this run alone; left in place, a later close of the viewer would still
  // unload this window.
  if (frmHelp* shown = frmHelp::loaded(p_)) shown->unloadTally = nullptr;
  if (v) enableViewer(v, true);
  p_.msgVar[0] = 0;
  p_.opMode = savedMode;
  if (!self) return;
  running_ = false;
  Command1->setEnabled(true);
  unload();
  // Only a completed run moves the focus to the report; a stopped one leaves it alone.
  if (done.end == AnalysisEnd::Done && v) v->RichTextBox1->setFocus();
}

}  // namespace vok
