/*
 * Runs a dialog that picks a scoring board file by drive, folder, list entry or typed digits, and
 * speaks as the user moves. A new drive or folder goes through folderChanged(), which resets the
 * stem, the file pattern and the digits; a picked entry goes to fileClicked(). Two shared values
 * steer the handlers: selfChange is 1 while the code itself alters the controls, so that their
 * signals are ignored, and listFocus tells which list has the focus (1 drives, 2 folders, 3 files,
 * 0 none).
 */
#include "scoring/BoardChooser.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/FileLists.h"
#include "scoring/BoardFile.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kDigitsBox = QStringLiteral("採点盤ﾌｧｲﾙ拡張子ボックス");

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
// Drops the keypad flag, so that Enter on the keypad still compares equal to NoModifier.
Qt::KeyboardModifiers mods(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

BoardChooser::BoardChooser(Program& p) : SpeakingDialog(p) {
  setModal(true);
  // This first pattern takes names such as x.001 whatever their base; folderChanged() narrows it
  // to the data file's own base name.
  lists_ = new DriveFolderLists(this, QStringLiteral("*.0??"));
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(esc)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  // Push buttons in a QDialog are auto-default, so Enter in a list or the digits box could press
  // one; onKeyPress() decides what Enter does instead.
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  // The starting folder is set before the signals are connected, so it runs none of the handlers
  // below.
  lists_->moveTo(QDir::currentPath());
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)}) {
    w->installEventFilter(this);
    setListColour(w, false);
  }
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (selfChange != 1) driveChanged();
  });
  // The row is -1 when the choice is cleared, as folderChanged() does, and there is no item to
  // read then.
  connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (selfChange != 1 && row >= 0) fileClicked(File1->item(row)->text());
  });
  // A click on the entry that is already current (the list makes its first
  // entry current when it gets the focus) changes no row, yet the user
  // picked it: the click runs for it as for any other.
  File1->viewport()->installEventFilter(this);
  // pressRow_ is the row that was current before the press. With row 0 current, a click on row 2
  // is handled by the row change, and 2 differs from 0 here; a second click on row 2 changes no
  // row and is handled here.
  connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (selfChange != 1 && item && File1->row(item) == pressRow_) fileClicked(item->text());
  });
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    if (selfChange != 1 && listFocus == 0) speak(Text1->text() + QStringLiteral("､") + kDigitsBox);
  });
}

QString BoardChooser::dataBase() const { return trimHalfBlanks(baseName(p_.store.dataPath)); }

void BoardChooser::speak(const QString& text) {
  if (talkGuard(p_)) talkMain(p_, text);
}

// While a list has the focus this stays silent; onKeyRelease() reads the highlighted file there.
void BoardChooser::speakChosen(const QString& entry) {
  if (listFocus == 0) speak(fileListWords(entry));
}

void BoardChooser::setFolder(const QString& folder) {
  // Closing slashes are cut so that "/data/" compares equal to "/data"; the size test keeps the
  // root "/" whole.
  QString f = folder;
  while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
  // The folder already shown, or one that cannot be opened, leaves the stem, the list and the
  // digits as they are.
  if (f == Dir1->path() || !lists_->moveTo(f)) return;
  folderChanged();
}

void BoardChooser::folderChanged() {
  // The caller's change before the window is activated stays silent: the
  // silence of the loading is kept, not ended here.
  const int kept = selfChange;
  selfChange = 1;
  setStem(boardNameStem(Dir1->path(), dataBase()));
  // For a data file with the base name abc this lists abc.001, but also abc with any other
  // three-character extension.
  File1->setPattern(dataBase() + QStringLiteral(".???"));
  // No entry is chosen: one shown as chosen while the digits box still
  // says 000 would read a board the user did not pick.
  File1->setCurrentRow(-1);
  Text1->setText(QStringLiteral("000"));
  selfChange = kept;
  // Without a list in focus, as when a caller sets the folder beforehand, the change is not
  // announced.
  if (listFocus == 0) return;
  const QString first = File1->count() > 0 ? File1->item(0)->text().trimmed() : QString();
  speak(QStringLiteral("。") + folderChangedWords(Dir1->path(), first, listFocus));
}

void BoardChooser::driveChanged() {
  // A mount point that cannot be read: the drive list shows the drive it
  // had.
  if (!lists_->openChosenDrive(p_)) return;
  folderChanged();
  // folderChanged() leaves no entry chosen. The row signal is muted here because chooseFirstFile()
  // calls fileClicked() itself. Ending at 0 is right, since this handler is not entered with
  // selfChange at 1.
  selfChange = 1;
  chooseFirstFile();
  selfChange = 0;
}

void BoardChooser::chooseFirstFile() {
  if (File1->count() == 0) {
    // A folder without a matching file shows an empty digits box, not the 000 that folderChanged()
    // put there.
    Text1->clear();
    return;
  }
  File1->setCurrentRow(0);
  const int kept = selfChange;
  // fileClicked() has to run as it does for an entry the user picked, so the mute is lifted around
  // it and the caller's value put back.
  selfChange = 0;
  fileClicked(File1->item(0)->text());
  selfChange = kept;
}

void BoardChooser::cancel() { closeWindow(); }

void BoardChooser::closeWindow() { done(0); }

// A folder that is highlighted but not yet opened counts before the one whose files are listed.
QString BoardChooser::selectedFolder() const {
  const QString h = Dir1->highlighted();
  return h.isEmpty() ? Dir1->path() : h;
}

// Unlike setFolder(), this refreshes even when path is already shown, moves the focus to the
// folder list and reports failure.
bool BoardChooser::showFolder(const QString& path) {
  if (!lists_->moveTo(path)) return false;
  folderChanged();
  Dir1->setFocus();
  return true;
}

void BoardChooser::setListColour(QWidget* list, bool focused) {
  list->setStyleSheet(focused ? QStringLiteral("background-color: yellow") : QStringLiteral("background-color: white"));
}

bool BoardChooser::eventFilter(QObject* o, QEvent* e) {
  // The filter sees the press before the list does, so this is still the old row.
  if (o == File1->viewport() && e->type() == QEvent::MouseButtonPress) pressRow_ = File1->currentRow();
  auto* w = qobject_cast<QWidget*>(o);
  if (w != Drive1 && w != Dir1 && w != File1) return SpeakingDialog::eventFilter(o, e);
  if (e->type() == QEvent::FocusIn) {
    setListColour(w, true);
    if (w == Drive1) {
      lists_->keepDrive();
      listFocus = 1;
    } else if (w == Dir1) {
      listFocus = 2;
    } else {
      listFocus = 3;
      // An entry chosen earlier, say row 3, gives way to the first one. Unless selfChange is 1,
      // the row change runs fileClicked(); listFocus is already 3, so a resulting change of the
      // digits is not read out.
      if (File1->currentRow() > 0) File1->setCurrentRow(0);
    }
  } else if (e->type() == QEvent::FocusOut) {
    setListColour(w, false);
    // Leaving the folder list opens the folder it highlights.
    if (w == Dir1 && focusMovedOn(e)) {
      const QString h = Dir1->highlighted();
      if (!h.isEmpty() && h != Dir1->path() && lists_->moveTo(h)) folderChanged();
      // This runs even if the folder stayed the same: moving on from the folder list chooses its
      // first file.
      if (File1->count() > 0) chooseFirstFile();
    }
    // Reset only after the folder work above, because folderChanged() speaks only while listFocus
    // is not 0.
    listFocus = 0;
  }
  return SpeakingDialog::eventFilter(o, e);
}

void BoardChooser::onFocus(QWidget* w) {
  if (w == Drive1) {
    speak(QStringLiteral("。ドライブ") + Drive1->drive().trimmed() + QStringLiteral("。矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します､ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    speak(QStringLiteral("。フォルダ") + highlightedEntry(Dir1) +
          QStringLiteral("。矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == File1) {
    if (selfChange != 1) speak(QStringLiteral("。ファイル") + fileListWords(highlightedEntry(File1)));
  } else if (w == Text1) {
    if (selfChange != 1 && listFocus == 0) speak(Text1->text() + QStringLiteral("､") + kDigitsBox);
  }
}

void BoardChooser::onDescribeKey(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void BoardChooser::onWindowDescribe() { talkS(p_, this, describeText()); }

bool BoardChooser::onKeyPress(QWidget* w, QKeyEvent* e) {
  const Qt::KeyboardModifiers m = mods(e);
  // The keypad flag is tested separately, because mods() removes it from m.
  if (e->key() == Qt::Key_1 && (e->modifiers() & Qt::KeypadModifier) && m == (Qt::ShiftModifier | Qt::ControlModifier)) {
    onWindowDescribe();
    return true;
  }
  if (e->key() == Qt::Key_Escape && m == Qt::NoModifier) {
    Command2->click();
    return true;
  }
  if (!isEnter(e) || m != Qt::NoModifier) return false;
  if (w == Dir1) {
    const QString h = Dir1->highlighted();
    // Enter is used up even when the highlighted folder is already open or cannot be opened, so it
    // goes no further.
    if (!h.isEmpty() && h != Dir1->path() && lists_->moveTo(h)) folderChanged();
    return true;
  }
  if (w == File1) {
    // Enter changes no row, so the current entry has to be passed on directly.
    if (File1->currentItem()) fileClicked(File1->currentItem()->text());
    return true;
  }
  // Nothing is left to do: the drive was changed when its entry became current.
  if (w == Drive1) return true;
  if (w == Text1) {
    digitsEnter();
    return true;
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->click();
    return true;
  }
  return false;
}

void BoardChooser::onKeyRelease(QWidget* w, QKeyEvent* e) {
  SpeakingDialog::onKeyRelease(w, e);
  if (vbKeyCode(e) == 45 && vbShift(e) == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  // The window's own keys have been heard on their press.
  if (isWindowDescribeKey(e) || ((vbKeyCode(e) == 78 || vbKeyCode(e) == 77) && vbShift(e) == 4)) return;
  if (isDescribeKey(e)) {
    // Only the digits box answers the describe key on release; the return keeps the lists from
    // being read again.
    if (w == Text1) digitsRelease(e);
    return;
  }
  if (w == Drive1 && talkGuard(p_)) {
    Drive1->setFocus();
    talkMain(p_, QStringLiteral("。ドライブ") + Drive1->drive().trimmed() + QStringLiteral("､ドライブﾎﾞｯｸｽ"));
  } else if (w == Dir1 && selfChange != 1) {
    speak(QStringLiteral("。フォルダ") + highlightedEntry(Dir1) + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == File1 && selfChange != 1) {
    speak(QStringLiteral("。ファイル") + fileListWords(highlightedEntry(File1)));
  } else if (w == Text1) {
    digitsRelease(e);
  }
}

void BoardChooser::digitsRelease(QKeyEvent* e) {
  const QString hint = QStringLiteral("。000や001といった数字３文字のﾃﾞｰﾀを入れてください､");
  BoxSpeech s;
  s.blank = QStringLiteral("。ｲﾏ ﾆｭｳﾘｮｸﾎﾞｯｸｽﾆﾜ ｹﾞﾝｺｳｶﾞｱﾘﾏｾﾝ。") + hint + QStringLiteral("拡張子を") + kDigitsBox;
  s.plain = hint + kDigitsBox;
  s.selected = QStringLiteral("､") + kDigitsBox;
  boxRelease(Text1, e, s);
}

void BoardChooser::boxRelease(QLineEdit* box, QKeyEvent* e, const BoxSpeech& s) {
  const Qt::KeyboardModifiers m = mods(e);
  const QString text = box->text();
  const int len = static_cast<int>(box->selectedText().size());
  // Without a selection the next Shift+arrow counts from 0 and is taken as growing.
  if (len == 0) lastSelLen = 0;
  const bool left = e->key() == Qt::Key_Left, right = e->key() == Qt::Key_Right;
  if ((left || right) && m == Qt::ShiftModifier && !text.isEmpty()) {
    if (len > 0) {
      // Comparing lengths shows which end the cursor is on. Growing from 1 to 2 with Left, or
      // shrinking from 2 to 1 with Right, puts it at the start; the opposite pairs put it at the
      // end. An unchanged length, as at the edge of the text, names neither.
      const bool grew = len > lastSelLen, shrank = len < lastSelLen;
      QString where;
      if ((grew && left) || (shrank && right)) where = QStringLiteral(" ﾊｼﾞﾒﾆ ｱﾘﾏｽ");
      if ((shrank && left) || (grew && right)) where = QStringLiteral(" ｵﾜﾘﾆ ｱﾘﾏｽ");
      speak(box->selectedText() + QStringLiteral("。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ ") + where);
    }
    lastSelLen = len;
  } else if (isDescribeKey(e)) {
    if (text.isEmpty()) {
      speak(s.blank);
    } else if (len == 0) {
      speak(QStringLiteral("。") + text + s.plain);
    } else {
      // With "001" and its middle digit selected, start is 1 and len is 1: the speech is "。00。1",
      // then the words about the selection.
      const int start = box->selectionStart();
      speak(QStringLiteral("。") + text.left(start) + box->selectedText() + QStringLiteral("。") + text.mid(start + len) +
            QStringLiteral("､ﾆｭｳﾘｮｸﾎﾞｯｸｽﾅｲｹﾞﾝｺｳｦ ﾖﾐｱｹﾞﾏｼﾀ､ｵﾄｺｺﾞｴﾜ ｾﾝﾀｸｻﾚﾀ ﾃｷｽﾄﾌﾞﾃﾞｽ") + s.selected);
    }
  } else if (s.arrows && (left || right) && m == Qt::NoModifier && talkGuard(p_)) {
    talkChar(p_, box);
  }
}

}  // namespace vok
