/*
 * Runs a modal dialog in which the user walks drives and folders by ear and hands the results file
 * name for the open folder to the viewer. A successful move through the lists ends in
 * folderChanged, which highlights the first file and speaks the new place. The event filter keeps
 * lastBox, which goes into that announcement and silences it until a list has had the focus.
 * chooseResultsFolder runs the dialog, reads back chosen(), then loads the file into the viewer
 * with speech off.
 */
#include "stats/frmKEKF.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsReading.h"
#include "stats/frmKEKKA.h"

namespace vok {
namespace {

const QString kKekfGuide = QStringLiteral(
    "KEKKAファイルのあるフォルダを指定するフォームが開かれました。フォルダを指定して、指定ボタンを押してください");

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
// Enter on the numeric keypad arrives with KeypadModifier set; masking it off lets onKeyPress
// treat that key as an unmodified Enter.
Qt::KeyboardModifiers mods(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void setMark(QWidget* w, bool focused) {
  w->setStyleSheet(focused ? QStringLiteral("background-color: yellow") : QStringLiteral("background-color: white"));
}

}  // namespace

frmKEKF::frmKEKF(Program& p, const QString& folder) : SpeakingDialog(p) {
  setModal(true);
  setObjectName(QStringLiteral("frmKEKF"));
  setWindowTitle(QStringLiteral("KEKKAフォルダの指定"));
  lists_ = new DriveFolderLists(this, QStringLiteral("?*.txt"));
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  Label1 = new QLabel(QStringLiteral("フォルダ内のファイル"), this);
  Command1 = new QPushButton(QStringLiteral("指定"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command3 = new QPushButton(QStringLiteral("フォルダの作成(&F)"), this);
  // In a QDialog an auto-default button can be pressed by Enter typed in another control; here
  // onKeyPress decides what Enter does.
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Drive1, 0, 0);
  lay->addWidget(Dir1, 1, 0);
  lay->addWidget(Label1, 0, 1);
  lay->addWidget(File1, 1, 1);
  lay->addWidget(Command1, 2, 0);
  lay->addWidget(Command2, 2, 1);
  lay->addWidget(Command3, 3, 0);
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, File1);
  setTabOrder(File1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);

  selfChange_ = true;
  lists_->start(folder.isEmpty() ? QDir::currentPath() : folder);
  if (File1->count() > 0) File1->setCurrentRow(0);
  selfChange_ = false;

  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1),
                     static_cast<QWidget*>(Command1)}) {
    w->installEventFilter(this);
    setMark(w, false);
  }
  speaking_->cellKeys = false;
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1),
                     static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                     static_cast<QWidget*>(Command3)})
    watch(w);
  // The opening sentence and the list the focus lands on are one
  // announcement: said one after the other, the list would cut the
  // sentence off before the window's name was heard.
  speaking_->sayOpening([this](QWidget* w) { return focusWords(w); }, [this] { return windowTitle() + kKekfGuide; });

  connect(Command1, &QPushButton::clicked, this, [this] { choose(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!selfChange_) driveChanged();
  });
  // Mouse clicks are announced here; a highlight moved by keys is announced in onKeyRelease.
  connect(Dir1, &QListWidget::itemClicked, this, [this] {
    speak(folderEntry() + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });
}

// A root already ends in a slash: "D:/" gives "D:/KEKKA.TXT", "D:/data" gives "D:/data/KEKKA.TXT".
// Whether the file exists is looked at later, in chooseResultsFolder.
QString frmKEKF::resultsNameIn(const QString& folder) {
  return folder.endsWith(u'/') ? folder + QStringLiteral("KEKKA.TXT") : folder + QStringLiteral("/KEKKA.TXT");
}

// Takes the open folder, not the highlighted one: a folder merely highlighted is opened by
// eventFilter as the focus moves on from Dir1 to another control.
void frmKEKF::choose() {
  chosen_ = resultsNameIn(Dir1->path());
  frmKEKKA::instance(p_)->Text1->setText(chosen_);
  accept();
}

// An empty chosen_ is what makes chooseResultsFolder return without touching the viewer.
void frmKEKF::cancel() {
  chosen_.clear();
  reject();
}

void frmKEKF::speak(const QString& text) {
  if (talkGuard(p_)) talkMain(p_, text);
}

QString frmKEKF::fileEntry() const { return highlightedEntry(File1); }
QString frmKEKF::folderEntry() const { return highlightedEntry(Dir1); }

QString frmKEKF::selectedFolder() const {
  const QString h = Dir1->highlighted();
  return h.isEmpty() ? Dir1->path() : h;
}

// folderChanged runs before setFocus, so its words are built with the lastBox of the list the user
// came from; the focus event on Dir1 then sets it to 2.
bool frmKEKF::showFolder(const QString& path) {
  if (!lists_->moveTo(path)) return false;
  folderChanged();
  Dir1->setFocus();
  return true;
}

void frmKEKF::folderChanged() {
  selfChange_ = true;
  if (File1->count() > 0) File1->setCurrentRow(0);
  selfChange_ = false;
  // The first change after opening, before any list had the focus, is the
  // window's own setting up and goes unheard.
  if (lastBox == 0) return;
  speak(QStringLiteral("。") + folderChangedWords(Dir1->path(), fileEntry(), lastBox));
}

void frmKEKF::driveChanged() {
  if (lists_->openChosenDrive(p_)) folderChanged();
}

// Reached by Enter in Dir1 and by the focus leaving it. The comparison with the open folder
// matters for the second: tabbing past the list must not announce the same folder again.
void frmKEKF::openHighlighted() {
  const QString h = Dir1->highlighted().trimmed();
  if (!h.isEmpty() && h != Dir1->path() && lists_->moveTo(h)) folderChanged();
}

bool frmKEKF::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w != Drive1 && w != Dir1 && w != File1 && w != Command1) return SpeakingDialog::eventFilter(o, e);
  if (e->type() == QEvent::FocusIn) {
    setMark(w, true);
    if (w == Drive1) {
      lists_->keepDrive();
      lastBox = 1;
    } else if (w == Dir1) {
      lastBox = 2;
    } else if (w == File1) {
      lastBox = 3;
      // Coming into the file list starts at its top again; -1, no current row, is left alone.
      if (File1->currentRow() > 0) File1->setCurrentRow(0);
    }
  } else if (e->type() == QEvent::FocusOut) {
    setMark(w, false);
    // Leaving the folder list opens the folder it highlights.
    if (w == Dir1 && focusMovedOn(e)) {
      // Qt sends FocusOut before the next control's FocusIn, so lastBox is still 2 while
      // folderChanged builds its words.
      openHighlighted();
      if (File1->count() > 0) File1->setCurrentRow(0);
    }
  }
  return SpeakingDialog::eventFilter(o, e);
}

// Shared by the opening announcement and onFocus, which adds its own lead-in mark for some
// controls. A widget not named here gives an empty string.
QString frmKEKF::focusWords(QWidget* w) const {
  if (w == Drive1)
    return QStringLiteral("ドライブ") + Drive1->drive().trimmed() + QStringLiteral("。矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します､ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ");
  if (w == Dir1)
    return folderEntry() + QStringLiteral("。フォルダ。矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  if (w == File1) return QStringLiteral("ファイル") + fileListWords(fileEntry());
  if (w == Command1 || w == Command2) return shownCaption(static_cast<QPushButton*>(w)->text()) + kButtonWord;
  if (w == Command3) return QStringLiteral("フォルダ作成コマンドボタン(F)");
  return QString();
}

void frmKEKF::onFocus(QWidget* w) {
  if (w == Drive1 || w == File1) {
    speak(QStringLiteral("。") + focusWords(w));
  } else if (w == Dir1) {
    speak(focusWords(w));
  } else if (w == Command1) {
    speak(QStringLiteral("､") + focusWords(w));
  } else if (w == Command2) {
    // Cancel is heard whenever speech is on, however soon.
    if (p_.talkLevel != 0) talkMain(p_, QStringLiteral("､") + focusWords(w));
  } else if (w == Command3) {
    talkS(p_, this, focusWords(w));
  }
}

void frmKEKF::onDescribeKey(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmKEKF::onWindowDescribe() { talkActive(p_, windowTitle() + kKekfGuide); }

bool frmKEKF::onKeyPress(QWidget* w, QKeyEvent* e) {
  const Qt::KeyboardModifiers m = mods(e);
  if ((e->key() == Qt::Key_N || e->key() == Qt::Key_M) && m == Qt::AltModifier) {
    beep();
    return true;
  }
  if (e->key() == Qt::Key_Escape && m == Qt::NoModifier) {
    // Going through the button runs cancel(), so Esc also empties chosen_ before the dialog
    // closes.
    Command2->click();
    return true;
  }
  // A character typed in the file list sends the user back to the folders.
  if (w == File1 && !e->text().isEmpty() && e->text().at(0).isPrint() && (m & ~Qt::ShiftModifier) == 0) {
    // Shift alone does not prevent this, as it is part of typing a capital: "a" and "A" both come
    // here, Ctrl+C does not.
    Dir1->setFocus();
    return true;
  }
  if (!isEnter(e) || m != Qt::NoModifier) return false;
  if (w == Dir1) {
    openHighlighted();
    return true;
  }
  // A changed drive index has already gone to driveChanged, so Enter has nothing left to do and is
  // just reported as handled.
  if (w == Drive1 || w == File1) return true;
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->click();
    return true;
  }
  return false;
}

void frmKEKF::onKeyRelease(QWidget* w, QKeyEvent* e) {
  SpeakingDialog::onKeyRelease(w, e);
  if (vbKeyCode(e) == 45 && vbShift(e) == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  // Keys whose press was heard already (Enter opened a folder) stay quiet.
  if (isWindowDescribeKey(e) || isDescribeKey(e) || e->key() == Qt::Key_Escape || isEnter(e)) return;
  // Spoken on release, when the press has already moved the highlight, so the entry read is the
  // new one.
  if (w == Dir1) {
    speak(QStringLiteral("。フォルダ") + folderEntry() + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == File1) {
    speak(QStringLiteral("。ファイル") + fileListWords(fileEntry()));
  }
}

void chooseResultsFolder(Program& p) {
  frmKEKF chooser(p);
  chooser.exec();
  const QString name = chooser.chosen();
  if (name.isEmpty()) return;
  frmKEKKA* viewer = frmKEKKA::instance(p);
  // The chosen folder's results file is shown when it is there: an empty
  // text under the name of an existing file would replace it with nothing
  // at the next 保存.
  const QFileInfo info(name);
  const QString found = resultsFileIn(info.absoluteDir(), info.fileName());
  // With no such file, the viewer keeps the name that choose() put in its name box, and a later
  // save can create the file there.
  if (found.isEmpty()) return;
  // A file that cannot be shown is refused out loud, and its name does not
  // stay over the empty text either.
  QByteArray bytes;
  ResultsSeen seen;
  if (!readShownResults(p, found, bytes, &seen)) {
    // With the name cleared, save() refuses until the user enters another one.
    viewer->Text1->clear();
    return;
  }
  {
    // The silence is bounded by this block, so that sayUnshownLines below it can be heard.
    SpeechOff quiet(p);
    p.noChangeTalk = 1;
    viewer->showFile(found, bytes, seen);
    p.noChangeTalk = 0;
  }
  viewer->sayUnshownLines();
}

}  // namespace vok
