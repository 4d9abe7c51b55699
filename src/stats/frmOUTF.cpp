/*
 * Keeps the folder the results file goes to and whether that file starts afresh, in a window that
 * other code reads through folder() and fresh(). One object is reused: instance() runs load() when
 * the window is not loaded, which puts the choices back to their defaults, while merely hiding it
 * keeps them. A move to another folder ends in folderChanged, which may rewrite the path shown in
 * another window, depending on opMode. filling_ mutes the control handlers while load() sets the
 * controls.
 */
#include "stats/frmOUTF.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "stats/ResultsFile.h"
#include "stats/correlation/frmRP.h"
#include "stats/descriptive/frmCDMES.h"

namespace vok {
namespace {

const QString kOutfCaption = QStringLiteral("KEKKA.txtの") + QStringLiteral("ﾃﾞﾚｸﾄﾘ");

bool isDescribe(const QKeyEvent* k) { return isDescribeKey(k); }

}  // namespace

namespace {
}  // namespace

frmOUTF* frmOUTF::existing(Program& p) {
  return existingWindow<frmOUTF>(p);
}

// May also reset the choices: after unload() the next caller, even one that just asks for
// folder(), gets the program folder and an unticked Check1.
frmOUTF* frmOUTF::instance(Program& p) {
  frmOUTF* w = existing(p);
  if (!w) {
    w = new frmOUTF(p);
    keepWindow(p, w);
  }
  if (!w->loaded()) w->load();
  return w;
}

frmOUTF::frmOUTF(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmOUTF"));
  setWindowTitle(QStringLiteral("Form6"));
  lists_ = new DriveFolderLists(this);
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  File1->hide();
  Command1 = new QPushButton(QStringLiteral("戻る(esc)"), this);
  Check1 = new QCheckBox(QStringLiteral("新規"), this);
  Label1 = new QLabel(QStringLiteral("新規チェックでKEKKA.TXTはクリアした上で作成されます。"), this);
  Label1->setWordWrap(true);
  Command2 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  auto* lay = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, Command1, Check1, Label1, Command2}) lay->addWidget(w);
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, Command1);
  setTabOrder(Command1, Check1);
  setTabOrder(Check1, Command2);
  resize(360, 380);

  // Hiding leaves loaded_ set, so the folder and the tick stay readable through folder() and
  // fresh().
  connect(Command1, &QPushButton::clicked, this, [this] { hide(); });
  connect(Command2, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_ || p_.talkLevel == 0) return;
    talkMain(p_, p_.talkMark[2] + (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + u'､' +
                     Check1->text() + kCheckBoxWord);
  });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) driveChanged();
  });
  // The focus test keeps quiet the row changes that come from refilling the list while the user is
  // in Drive1.
  connect(Dir1, &QListWidget::currentRowChanged, this, [this] {
    if (!filling_ && Dir1->hasFocus())
      talkTimed(p_, p_.talkMark[2] + entry() + QStringLiteral("､") + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkS(p_, this, p_.talkMark[3] + windowTitle()); };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Check1) talkS(p_, this, kCheckBoxWord);
    if (w == Command1 || w == Command2) talkS(p_, this, kButtonWord);
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    if ((w == Dir1 || w == Drive1) && !isDescribe(k)) speakKeyUp(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && (w == Command1 || w == Command2)) {
      static_cast<QPushButton*>(w)->click();
      return true;
    }
    if (k->key() != Qt::Key_Escape) return false;
    Command1->click();
    return true;
  };
  speaking_->watchAll();
  // Qt runs the most recently installed filter first, so this one sees keys and focus changes
  // ahead of any filter already on these controls.
  for (QWidget* w : std::initializer_list<QWidget*>{Dir1, Drive1, Check1}) w->installEventFilter(this);
}

frmOUTF::~frmOUTF() {
  forgetWindow(p_, this);
}

// driveChanged is held off while filling_ is set, so a reset does not rewrite the results path
// shown in other windows.
void frmOUTF::load() {
  loaded_ = true;
  filling_ = true;
  Check1->setChecked(false);
  // The lists start where the viewer looks for the results file.
  lists_->start(p_.appDir);
  filling_ = false;
}

// The object survives and is refilled by the next load(). loaded_ is cleared ahead of hide()
// because eventFilter tests it: a focus-out brought on by the hiding must not commit the
// highlighted folder.
void frmOUTF::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
}

// Gives the open folder; a highlighted one counts once Enter, or leaving the list, has opened it.
QString frmOUTF::folder(Program& p) { return instance(p)->Dir1->path(); }
bool frmOUTF::fresh(Program& p) { return instance(p)->Check1->isChecked(); }

void frmOUTF::showFor(Program& p) {
  frmOUTF* w = instance(p);
  w->setWindowTitle(kOutfCaption);
  w->show();
  bringForward(w);
}

void frmOUTF::unloadIfLoaded(Program& p) {
  // instance() would not do here: it would create or reload the window just to unload it.
  if (frmOUTF* w = frmOUTF::existing(p); w && w->loaded()) w->unload();
}

QString frmOUTF::entry() const { return Dir1->highlighted().trimmed(); }

// moveTo comes last in the test because it does the actual move, once the empty and unchanged
// paths are ruled out. After false, folderChanged has not run.
bool frmOUTF::setFolder(const QString& path) {
  if (path.isEmpty() || path == Dir1->path() || !lists_->moveTo(path)) return false;
  folderChanged();
  return true;
}

// The mode picks at most one label: OpMode::CLUS writes the bare path to frmRP, OpMode::UTEST
// writes nothing, and a mode not named here puts a whole sentence into frmCDMES.
void frmOUTF::folderChanged() {
  const QString path = resultsFilePath(Dir1->path());
  const QString& m = p_.opMode;
  if (m == OpMode::RP || m == OpMode::CROS || m == OpMode::FACTOR || m == OpMode::CLUS) {
    frmRP::instance(p_)->Label4->setText(path);
  } else if (m != OpMode::UTEST && m != OpMode::BUNSAN) {
    // The group statistics window and its series ("", "MLINE..."); "UTEST"
    // and "BUNSAN" read the folder at their run.
    frmCDMES::instance(p_)->Label1->setText(QStringLiteral("結果は") + path +
                                            QStringLiteral("に追加出力されます.いいですね。？") + u'\r' +
                                            QStringLiteral("KEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡"));
  }
}

// When the chosen drive's folder is already the open one, nothing is reopened and the labels are
// left alone.
void frmOUTF::driveChanged() {
  if (lists_->chosenDriveFolder() != Dir1->path() && lists_->openChosenDrive(p_)) folderChanged();
}

void frmOUTF::speakFocus(QWidget* w) {
  const QString& k = p_.talkKuten;
  const QString& m2 = p_.talkMark[2];
  if (w == Drive1) {
    talkTimed(p_, k + QStringLiteral("ドライブ") + m2 + Drive1->drive() + k +
                      QStringLiteral("矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します") + QStringLiteral("､") +
                      QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    talkTimed(p_, k + QStringLiteral("フォルダ") + m2 + entry() + k +
                      QStringLiteral("矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます") +
                      QStringLiteral("､") + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == Check1) {
    talkS(p_, this, kCheckBoxWord);
  } else if (w == Command1) {
    talkS(p_, this, kButtonWord);
  } else if (w == Command2) {
    talkS(p_, this, QStringLiteral("フォルダ作成コマンドボタン(F)"));
  }
}

// The keyRelease handler calls this for Dir1 and Drive1 alone, so the else branch means Drive1.
void frmOUTF::speakKeyUp(QWidget* w) {
  const QString& k = p_.talkKuten;
  const QString& m2 = p_.talkMark[2];
  if (w == Dir1)
    talkTimed(p_, k + QStringLiteral("フォルダ") + m2 + entry() + QStringLiteral("､") + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ") + k +
                      QStringLiteral("KEKKA.TXTﾉ　ﾌｫﾙﾀﾞを指定してください"));
  else
    talkTimed(p_, k + QStringLiteral("ドライブ") + m2 + Drive1->drive() + QStringLiteral("､") +
                      QStringLiteral("ドライブﾎﾞｯｸｽ") + k + QStringLiteral("KEKKA.TXTﾉ　ﾄﾞﾗｲﾌﾞを指定してください"));
}

QString frmOUTF::selectedFolder() const { return Dir1->highlighted(); }

// Goes round lists_, so File1 has to be given the new folder by hand. Unlike setFolder, it has no
// early return for the folder already open.
bool frmOUTF::showFolder(const QString& path) {
  if (!Dir1->setPath(path)) return false;
  File1->setFolder(Dir1->path());
  Dir1->setFocus();
  folderChanged();
  return true;
}

bool frmOUTF::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && o == Dir1) {
      // Enter opens the highlighted folder.
      setFolder(entry());
      return true;
    }
    if (enter && o == Check1) {
      // setChecked emits toggled, so the new state is spoken by the same handler as after a mouse
      // click.
      Check1->setChecked(!Check1->isChecked());
      return true;
    }
    // Taken without action: a changed drive index has already gone to driveChanged.
    if (enter && o == Drive1) return true;
  } else if (e->type() == QEvent::FocusIn) {
    if (o == Drive1 || o == Dir1) markFocus(static_cast<QWidget*>(o), true);
    if (o == Drive1) lists_->keepDrive();
  } else if (e->type() == QEvent::FocusOut) {
    if (o == Drive1 || o == Dir1) markFocus(static_cast<QWidget*>(o), false);
    // Leaving the folder list commits the highlighted folder.
    if (o == Dir1 && loaded_ && focusMovedOn(e)) setFolder(entry());
  }
  // What was not taken above, focus events included, goes on to the control itself.
  return false;
}

}  // namespace vok
