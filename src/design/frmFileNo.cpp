/*
 * Lets the user pick a layout file by drive, folder and name, and then one item of that file.
 * run() loads the window, shows it modally and answers the item number or -1. Choosing a file goes
 * through zdispItem(), which reads its layout into store.oth and fills List1; finish() or cancel()
 * then leaves the answer in msgVar[0] and sets closed_. quiet_ holds back the list signals while
 * the code itself moves rows. Enter changes its meaning once List1 has had the focus, which
 * designateDefault_ records.
 */
#include "design/frmFileNo.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/Chooser.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("他ﾌｧｲﾙ項目番号の指定");
const QString kItemHint = QStringLiteral("。矢印ｷｰで項目を選択し、CRｷｰを叩くと項目が選択指定され");
const QString kItemHintEnd = QStringLiteral("次のﾌﾟﾛｸﾞﾗﾑが実行されます､項目指定ﾘｽﾄﾎﾞｯｸｽ");

bool isEnter(const QKeyEvent* k) {
  return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
}

}  // namespace

QString frmFileNo::itemRow(const ItemLayout& L, int i) {
  const auto k = static_cast<size_t>(i);
  // The number is padded on the left to five characters, so the colons line up. A longer number is
  // not cut.
  return numText(static_cast<long long>(i)).rightJustified(5, u' ') + QStringLiteral(":") + L.itemName[k].trimmed() +
         QStringLiteral("(") + numText(static_cast<long long>(L.itemWidth[k])) + QStringLiteral("/") + L.itemLR[k] +
         QStringLiteral(")");
}

frmFileNo::frmFileNo(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmFileNo"));
  setWindowTitle(kCaption);
  lists_ = new DriveFolderLists(this, QStringLiteral("k?*.txt"));
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  Command1 = new QPushButton(QStringLiteral("項目指定"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("中止(ESC)"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3 = new QPushButton(QStringLiteral("指定終了"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(Drive1);
  left->addWidget(Dir1);
  left->addWidget(File1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(List1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command3);
  buttons->addWidget(Command2);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(buttons);
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, File1);
  setTabOrder(File1, List1);
  setTabOrder(List1, Command1);
  // The Tab order takes Command2 before Command3, although the row of buttons shows Command3 in
  // the middle.
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);

  connect(Command1, &QPushButton::clicked, this, [this] { designate(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { finish(); });
  // Moving to a file is enough to list its items; no Enter is needed.
  connect(File1, &QListWidget::currentRowChanged, this, [this] {
    if (!quiet_) zdispItem();
  });
  // The folder and item lists speak a row change only while they hold the focus, so refilling them
  // from elsewhere stays silent.
  connect(Dir1, &QListWidget::currentRowChanged, this, [this] {
    if (!quiet_ && Dir1->hasFocus()) talkTimed(p_, highlightedEntry(Dir1) + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });
  connect(List1, &QListWidget::currentRowChanged, this, [this] {
    if (!quiet_ && List1->hasFocus()) talkTimed(p_, highlightedEntry(List1) + kItemHint + kItemHintEnd);
  });
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { finish(); });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { driveChanged(); });
  File1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(File1, &QWidget::customContextMenuRequested, this, [this] { listOwnItems(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, List1}) w->installEventFilter(this);

  speaking_ = new SpeakingWindow(p_, this);
  speaking_->describeWindow = [this] {
    talkActive(p_, windowTitle() + QStringLiteral("。") +
                       QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽでｸﾘｯｸやCRｷｰを叩いて、ﾌｧｲﾙを選択すると､項目ﾘｽﾄﾎﾞｯｸｽに指定ﾌｧｲﾙ内の項目が一覧されます、"
                                      "矢印キーで項目を選択して､ﾘﾀｰﾝｷｰを叩くか、ｸﾘｯｸして項目を指定してください。"
                                      "その後､他ﾌｧｲﾙ項目のﾃﾞｰﾀを参照する、ﾌﾟﾛｸﾞﾗﾑが､実行されます"));
  };
  speaking_->focused = [this](QWidget* w) { focused(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyPress(w, k); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) { keyRelease(w, k); };
  speaking_->watchAll();
}

frmFileNo::~frmFileNo() = default;

void frmFileNo::load() {
  // Held until the lists are filled, or moving to the current folder would already read a layout
  // and speak.
  quiet_ = true;
  closed_ = false;
  // Zero means that no list has been visited yet, and folderNews() stays silent until one has.
  focusBox_ = 0;
  lists_->forgetDrive();
  List1->clear();
  designateDefault_ = true;
  Command1->setDefault(true);
  lists_->moveTo(QDir::currentPath());
  File1->setCurrentRow(-1);
  quiet_ = false;
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, List1}) markFocus(w, false);
  speaking_->reset();
}

int frmFileNo::run() {
  load();
  exec();
  // closed_ tells an answer given in this run from a value that msgVar[0] still holds from earlier
  // use.
  return closed_ ? p_.msgVar[0].toInt() : -1;
}

QString frmFileNo::selectedFolder() const { return Dir1->highlighted(); }

bool frmFileNo::showFolder(const QString& path) {
  if (!lists_->moveTo(path)) return false;
  Dir1->setFocus();
  return true;
}

void frmFileNo::openFolder(const QString& folder) {
  // Staying in the open folder is not a change, so nothing is reloaded or announced.
  if (folder.isEmpty() || folder == Dir1->path()) return;
  if (!lists_->moveTo(folder)) {
    beep();
    return;
  }
  folderNews();
}

void frmFileNo::selectFirstFile() {
  if (File1->count() == 0) return;
  // Setting the row that is already current emits no signal, so the items have to be listed
  // directly in that case.
  if (File1->currentRow() == 0)
    zdispItem();
  else
    File1->setCurrentRow(0);
}

void frmFileNo::driveChanged() {
  if (quiet_ || !lists_->openChosenDrive(p_)) return;
  // Only the automatic choice of the first file is silenced; it would otherwise talk over the
  // drive change.
  SpeechOff quietLists(p_);
  selectFirstFile();
}

void frmFileNo::folderNews() {
  if (focusBox_ == 0) return;
  const QString first = File1->count() > 0 ? File1->item(0)->text().trimmed() : QString();
  talkTimed(p_, folderChangedWords(Dir1->path(), first, focusBox_));
}

QString frmFileNo::fileEntry() const { return File1->highlighted(); }
QString frmFileNo::itemEntry() const { return highlightedEntry(List1); }

void frmFileNo::zdispItem() {
  const QString entry = fileEntry();
  const QString path = chosenPath(Dir1->path(), entry, true);
  // The path is stored before the entry is checked, so outPath changes even when the call ends
  // with a beep. The item list, by contrast, keeps its old rows in that case.
  p_.store.outDrive.clear();
  p_.store.outPath = path;
  if (entry.trimmed().isEmpty() || path.endsWith(u'/')) {
    beep();
    return;
  }
  List1->clear();
  // A layout that cannot be read was told; the document and every other
  // open file stay as they are.
  if (!readKfileOther(p_, path)) return;
  // The earlier value is put back rather than false, so a caller that was already quiet stays
  // quiet.
  const bool q = quiet_;
  quiet_ = true;
  // Item 0 is listed too, so an itemCount of 12 gives 13 rows and each row index equals its item
  // number. finish() depends on that.
  for (int i = 0; i <= p_.store.oth.itemCount; ++i) List1->addItem(itemRow(p_.store.oth, i));
  quiet_ = q;
}

void frmFileNo::listOwnItems() {
  const ItemLayout& L = p_.store.layout;
  List1->clear();
  // With no data file open the list is left empty.
  if (p_.store.dataPath.isEmpty()) return;
  for (int i = 0; i <= L.itemCount; ++i) {
    const auto k = static_cast<size_t>(i);
    const Bytes name = textToSjis(L.itemName[k]);
    // The name is measured in Shift-JIS bytes, not characters, so the width column lines up: ten
    // double-byte characters take 20 bytes and get 10 blanks.
    Bytes cut = name.substr(0, static_cast<size_t>(sjisFitLen(name, 30)));
    cut.resize(30, ' ');
    List1->addItem(numText(static_cast<long long>(i)).leftJustified(4, u' ', true) + sjisToText(cut) +
                   numText(static_cast<long long>(L.itemWidth[k])).leftJustified(4, u' ', true) + QStringLiteral(" ") +
                   L.itemLR[k]);
  }
}

// Works in two stages. If another folder is highlighted, that folder is opened and the focus
// stays; otherwise the chosen file's items are listed and the focus moves on to them.
void frmFileNo::designate() {
  const QString h = Dir1->highlighted();
  if (!h.isEmpty() && h != Dir1->path()) {
    openFolder(h);
    zdispItem();
    return;
  }
  zdispItem();
  if (List1->count() > 0) List1->setFocus();
}

void frmFileNo::finish() {
  const int sel = List1->currentItem() ? List1->currentRow() : -1;
  // Stored before the checks below, so msgVar[0] may change although the window stays open; run()
  // reads it only after closing.
  p_.msgVar[0] = sel;
  // The open data file is recognised through links and other spellings.
  if (!p_.store.dataPath.isEmpty() && sameFile(p_.store.outPath, p_.store.dataPath)) {
    p_.msgOK(QStringLiteral("編集中のﾌｧｲﾙは指定できません"), QStringLiteral("確認"));
    // The focus goes back to the files, because another file has to be chosen before finishing can
    // succeed.
    File1->setFocus();
    return;
  }
  if (sel < 0) {
    List1->setFocus();
    return;
  }
  // Must be set before the window closes: the focus leaving Dir1 on the way out would otherwise
  // open a folder and read a file.
  closed_ = true;
  done(QDialog::Accepted);
}

void frmFileNo::cancel() {
  p_.msgVar[0] = -1;
  closed_ = true;
  // The base class is named outright because this class's reject() calls cancel(), which would
  // recurse without end.
  QDialog::reject();
  p_.refreshALL(0);
}

void frmFileNo::reject() { cancel(); }

bool frmFileNo::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (w && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    const bool in = e->type() == QEvent::FocusIn;
    markFocus(w, in);
    if (w == List1) {
      // From the item list's first focus on, Enter works in each list.
      designateDefault_ = false;
      Command1->setDefault(false);
    }
    // Leaving the folder list opens the highlighted folder, so Tab does the same as Enter there.
    // The folder change may be spoken; speech is turned off only for the file selection that
    // follows.
    if (w == Dir1 && !in && !closed_ && isVisible()) {
      openFolder(Dir1->highlighted());
      SpeechOff quietLists(p_);
      selectFirstFile();
    }
  }
  return QDialog::eventFilter(o, e);
}

void frmFileNo::focused(QWidget* w) {
  if (w == Drive1) {
    focusBox_ = 1;
    lists_->keepDrive();
    talkTimed(p_, Drive1->drive() + QStringLiteral("。矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します､ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    focusBox_ = 2;
    talkTimed(p_, highlightedEntry(Dir1) + QStringLiteral("。矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == File1) {
    focusBox_ = 3;
    talkTimed(p_, fileListWords(fileEntry()));
  } else if (w == List1) {
    talkTimed(p_, itemEntry() + kItemHint + QStringLiteral("､") + kItemHintEnd);
  } else if (w == Command3) {
    // There is nothing to finish without an item, so the focus is sent back to the file list
    // instead of announcing the button.
    if (itemEntry().isEmpty()) {
      beep();
      File1->setFocus();
      return;
    }
    speaking_->sayControl([this] {
      talkTimed(p_, QStringLiteral("､指定終了ｺﾏﾝﾄﾞﾎﾞﾀﾝ。") + itemEntry() +
                        QStringLiteral("が選択されています。crを叩くと次のﾌﾟﾛｸﾞﾗﾑが実行されます"));
    });
  } else if (w == Command2) {
    talkS(p_, this, kButtonWord);
  }
}

bool frmFileNo::keyPress(QWidget* w, QKeyEvent* k) {
  if (!isEnter(k)) return false;
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->click();
    return true;
  }
  if (w == List1) {
    finish();
    return true;
  }
  // Until List1 first gets the focus, Enter in any of the three left-hand lists acts as Command1.
  // Afterwards it opens the folder in Dir1 and moves from File1 to List1.
  if (designateDefault_) {
    if (w == Drive1 || w == Dir1 || w == File1) {
      designate();
      return true;
    }
    return false;
  }
  if (w == Dir1) {
    openFolder(Dir1->highlighted());
    return true;
  }
  if (w == File1) {
    List1->setFocus();
    return true;
  }
  // In the drive box Enter is consumed without effect; for other controls it is passed on.
  return w == Drive1;
}

void frmFileNo::keyRelease(QWidget* w, QKeyEvent* k) {
  // Enter and Tab move the focus or open something, which has its own announcement. The drive and
  // file boxes speak on release, when the key has already moved the selection.
  if (isEnter(k) || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return;
  if (w == Drive1) talkTimed(p_, Drive1->drive() + QStringLiteral("､ドライブﾎﾞｯｸｽ"));
  if (w == File1) talkTimed(p_, fileListWords(fileEntry()));
}

}  // namespace vok
