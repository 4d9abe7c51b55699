/*
 * Asks for the name of an output file in a speaking window and then starts the run that the
 * request carries. open() stores the request and load() fills the folder, drive and name boxes
 * from the document's folder; later folder, drive and list choices all end in setName, which
 * rewrites the name box without change speech. Command1_Click checks the folder, then the name,
 * then the target, and calls the run with the one Session, through which the run reads the path
 * and steers the window. Command2_Click is the way out for the button, Esc and the title bar's
 * close alike. quiet_ marks the window's own changes, and loaded_ tells whether the window is in
 * use, as the object itself outlives each use.
 */
#include "files/formHOZON.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/WindowOf.h"
#include "files/FilesPort.h"
#include "files/OutputTarget.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "platform/Paths.h"
#include "platform/Twips.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/Readings.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "speech/WindowRelease.h"
#include "store/DataFile.h"
#include "store/RestructureCommon.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

constexpr unsigned kHozonYellow = 0xFFFF;
constexpr unsigned kHozonWhite = 0xFFFFFF;

const QString kHozonCaption = QStringLiteral("出力ﾌｧｲﾙ名");
const QString kNoDrive = QStringLiteral("ドライブが 用意されていないのでは ないですか");

const char* const kOpening =
    "出力ファイル名を指定するフォームが開かれました。出力ファイル名を拡張子なしで、入力してください。"
    "実行コマンドボタンをおすと、拡張子がつけられて､もう一度ファイル名テキストボックスにフォーカスがかえってくるので、"
    "再度、実行ボタンを押して下さい。実行コマンドボタンはデフォルト設定になっていいるので、フォーカス移動操作をしなくても、"
    "テキスト入力のあと、リターンきーを叩くだけで、実行ボタンを押したことになります。"
    "フォームには、既存ファイルを指定するためのファイルボックス等が配置されています。"
    "ファイルボックスで既存ファイルを指定した場合は、追加の形で変換データが出力されます。"
    "なおファイル指定テキストボックスには、ケースによっては、元のファイル名の後に_VOKをつけたファイル名が自動的に設定されている場合もあります。";
const char* const kHozonDescription =
    "出力ファイル名を拡張子なしで、入力してください。なお、ケースによっては、デフォルトで末尾に_VOKが付加されたファイル名が設定されている場合があります。"
    "実行コマンドボタンをおすと、拡張子がつけられて,もう一度ファイル名テキストボックスにフォーカスがかえってくるので、再度、実行ボタンを押して下さい。"
    "実行コマンドボタンはデフォルト設定になっていますので、フォーカス移動操作をしなくても、テキスト入力のあと、リターンきーを叩くだけで、"
    "実行ボタンを押したことになります。フォームには、既存ファイルを指定するためのファイルボックス等が配置されています。";
const char* const kNameBoxHelp =
    "出力ファイル名を入力するリッチテキストボックスです";
const char* const kNameBoxHelpTail =
    "　リッチテキストボックス なお既にあるファイルと同一のファイル名を指定した場合は、追加される形で作成されます、"
    "従って、この場合操作の結果は最後の方にあります。";

QString withSlashHozon(const QString& f) { return f.endsWith(u'/') ? f : f + u'/'; }
// A lone "/" is kept, so the root folder does not turn into an empty path.
QString withoutSlash(const QString& f) { return f.size() > 1 && f.endsWith(u'/') ? f.chopped(1) : f; }

// The lowest byte is red: 0xFFFF gives red 255, green 255, blue 0, which is yellow.
QColor bgrColorHozon(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
void setBackHozon(QWidget* w, unsigned bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, bgrColorHozon(bgr));
  w->setPalette(pal);
}
void placeHozon(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}
// Drops the keypad flag, so that a keypad key compares equal to Qt::NoModifier just as its twin on
// the main keys does.
Qt::KeyboardModifiers modsHozon(const QKeyEvent* k) {
  return k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// The name box's tail from its last "/" on (the name part), or "/".
QString nameTail(const QString& text) {
  // "/a/b/x.txt" gives "/x.txt" and "x.txt" gives "/x.txt". An empty text or one that ends in "/"
  // has no name part and gives "/", which the callers test for.
  const QString t = text.trimmed();
  if (t.isEmpty() || t.endsWith(u'/')) return QStringLiteral("/");
  const int slash = t.lastIndexOf(u'/');
  return slash < 0 ? u'/' + t : t.mid(slash);
}


}  // namespace

// The window as a run started from 実行 sees it.
class formHOZON::Session : public OutputSession {
 public:
  explicit Session(formHOZON& w) : w_(w) {}
  void setPath(const QString& path) { path_ = path; }
  QString outputPath() const override { return path_; }
  // A run may still report after the window was unloaded; a caption that comes then is dropped.
  void setCaption(const QString& text) override {
    if (w_.loaded_) w_.setWindowTitle(text);
  }
  // For a run that ends without close(): the two buttons work again and the name box waits for
  // another name. Other controls that were locked are not touched here.
  void allowRetry() override {
    if (!w_.loaded_) return;
    w_.Command1->setEnabled(true);
    w_.Command2->setEnabled(true);
    w_.RichTextBox1->setFocus();
  }
  void close() override { w_.unload(); }

 private:
  formHOZON& w_;
  QString path_;
};

formHOZON* formHOZON::existing(Program& p) { return existingWindow<formHOZON>(p); }

formHOZON* formHOZON::instance(Program& p) { return windowOf<formHOZON>(p); }

// The Session just keeps the reference to the window, so it may be made here before the controls
// exist.
formHOZON::formHOZON(Program& p) : QWidget(nullptr), session_(std::make_unique<Session>(*this)), p_(p) {
  setObjectName(QStringLiteral("formHOZON"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  build();
}

// Defaulted here and not in the header, because unique_ptr needs the complete Session type to
// destroy it.
formHOZON::~formHOZON() = default;

void formHOZON::build() {
  setFont(gothicFont(true));
  setWindowTitle(kHozonCaption);
  Label1 = new QLabel(QStringLiteral("出力ﾌｧｲﾙ名は?"), this);
  Label2 = new QLabel(this);
  Label3 = new QLabel(QStringLiteral("既存ﾌｧｲﾙ"), this);
  RichTextBox1 = new QLineEdit(this);
  Drive1 = new DriveList(this);
  Dir1 = new FolderList(this);
  File1 = new FileList(this);
  Command1 = new QPushButton(QStringLiteral("実行(CR)"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(ESC)"), this);
  Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  List1 = new QListWidget(this);
  placeHozon(Label1, 120, 120, 6855, 3855);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeHozon(Label2, 360, 840, 6255, 255);
  placeHozon(Label3, 240, 1080, 3375, 2775);
  Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeHozon(RichTextBox1, 240, 360, 6495, 495);
  placeHozon(Drive1, 360, 1320, 1695, 315);
  placeHozon(Dir1, 360, 1680, 3135, 2115);
  placeHozon(File1, 3720, 1080, 3015, 2040);
  placeHozon(Command1, 3840, 3360, 1455, 375);
  placeHozon(Command2, 5280, 3360, 1455, 375);
  placeHozon(Command3, 2160, 1200, 1335, 495);
  placeHozon(List1, 3720, 1080, 3015, 2010);
  QFont f1 = Command1->font();
  f1.setPointSize(12);
  f1.setBold(true);
  Command1->setFont(f1);
  QFont f2 = Command2->font();
  f2.setPointSize(9);
  f2.setBold(true);
  Command2->setFont(f2);
  // File1 stays out of sight and does the directory reading; setFlist picks from its entries what
  // List1 shows.
  File1->hide();
  File1->setPattern(QStringLiteral("?*.txt"));
  // Without this a button would become the default merely by having the focus; gotFocus decides
  // about the default itself.
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  resize(twipsToPx(7100), twipsToPx(4300));
  setTabOrder(RichTextBox1, Drive1);
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, List1);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { createFolder(); });
  connect(RichTextBox1, &QLineEdit::textChanged, this, [this] { nameChanged(); });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { driveChanged(); });
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { listChosen(); });
  connect(List1, &QListWidget::currentRowChanged, this, [this] {
    if (quiet_ || focusListNo != 0 || !List1->currentItem()) return;
    if (talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + List1->currentItem()->text().trimmed() + p_.talkTouten +
                       QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
  });
  connect(Dir1, &QListWidget::itemClicked, this, [this] {
    if (talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + Dir1->highlighted() + p_.talkTouten + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });

  // The window's own filter handles loss of focus; gaining focus and the keys come through the
  // SpeakingWindow callbacks set below.
  for (QWidget* w : std::initializer_list<QWidget*>{RichTextBox1, Drive1, Dir1, Command1, Command2, Command3, List1})
    w->installEventFilter(this);
  speaking_ = new SpeakingWindow(p_, this);
  speaking_->cellKeys = false;
  speaking_->describeWindow = [this] {
    talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + QString::fromUtf8(kHozonDescription));
  };
  speaking_->focused = [this](QWidget* w) { gotFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == RichTextBox1)
      talkActive(p_, p_.talkKuten + QString::fromUtf8(kNameBoxHelp) + p_.talkTouten + QString::fromUtf8(kNameBoxHelpTail));
    else if (qobject_cast<QPushButton*>(w))
      talkS(p_, this, kButtonWord);
  };
  speaking_->firstActivation = [this] { activated(); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyDown(w, k); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) { keyUp(w, k); };
  for (QWidget* w : std::initializer_list<QWidget*>{RichTextBox1, Drive1, Dir1, Command1, Command2, Command3, List1})
    speaking_->watch(w);
}

// ---------------------------------------------------------------------------
// Loading

void formHOZON::open(const OutputFileRequest& r) {
  // The new request counts at once, even when the window is already loaded. In that case load() is
  // skipped, so the boxes keep what the user has put into them, while the buttons are enabled
  // again in case an earlier run locked them.
  request_ = r;
  if (!loaded_) {
    loaded_ = true;
    load();
  }
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  show();
  bringForward(this);
  RichTextBox1->setFocus();
}

void formHOZON::load() {
  focusListNo = 1;
  const OutputMode mode = request_.mode;
  const QString doc = p_.store.dataPath.trimmed();
  // The window fills its boxes in silence.
  SpeechOff quietSpeech(p_);
  // Keeps the drive, list and name handlers from taking the filling of the boxes for actions of
  // the user.
  quiet_ = true;
  setWindowTitle(kHozonCaption);
  RichTextBox1->setReadOnly(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Drive1, Dir1, File1, List1})
    w->setEnabled(true);
  // Starts in the document's folder, or in the current directory when there is no document or its
  // folder cannot be shown.
  QString folder = doc.isEmpty() ? QDir::currentPath() : folderOf(doc);
  if (folder.isEmpty() || !Dir1->setPath(folder)) Dir1->setPath(QDir::currentPath());
  Drive1->rememberFolder(Dir1->path());
  {
    // Showing the drive would otherwise signal a change of index, as if the user had chosen
    // another drive.
    const QSignalBlocker b(Drive1);
    Drive1->showDriveOf(Dir1->path());
  }
  File1->setFolder(Dir1->path());
  setName(withSlashHozon(Dir1->path()));
  if (mode == OutputMode::SaveAs && !doc.isEmpty()) {
    Label2->setText(QStringLiteral("同名の既存ファイルがある場合、出力記録は既存記録の後に追加されます"));
  } else if (mode == OutputMode::Conversion) {
    QString src = fileNameOf(request_.source);
    // The name is cut at its first dot, not its last: "data.v1.csv" becomes "data", and the box
    // then offers "data_VOK" in the shown folder.
    const int dot = src.indexOf(u'.');
    if (dot >= 0) src = src.left(dot);
    setName(withSlashHozon(Dir1->path()) + src + QStringLiteral("_VOK"));
    Label2->setText(QStringLiteral("同名の既存ファイルがある場合上書きされます"));
  } else {
    Label2->setText(QStringLiteral("既存ﾌｧｲﾙ指定の場合、出力記録は既存記録の後に追加されます"));
  }
  quiet_ = false;
  // folderChanged speaks when this is not 0. It becomes 1 on the drive box, 2 on the folder box
  // and 3 on the list as these get the focus, and names the box in that speech.
  focusListNo = mode == OutputMode::SaveAs && !doc.isEmpty() ? 1 : 0;
}

// Hides the window but keeps the object and its Session, so a run that still holds the Session can
// go on using it. The second of two calls does nothing.
void formHOZON::unload() {
  if (!loaded_) return;
  loaded_ = false;
  speaking_->reset();
  hide();
}

// The close is refused and turned into a cancel, so that the request's cancel callback is not
// skipped. While Command2 is disabled, as during a lock, closing has no effect at all.
void formHOZON::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (loaded_ && Command2->isEnabled()) Command2_Click();
}

void formHOZON::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // On a return to the window the list is read again, since files may have come or gone while
  // another window was in front.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && speaking_->activated()) {
    RichTextBox1->end(false);
    setFlist();
  }
}

void formHOZON::activated() {
  RichTextBox1->end(false);
  speaking_->sayPlace(
      [this] { talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + QString::fromUtf8(kOpening)); });
  setFlist();
}

// Shows a file when its name with "k" in front is also in the folder, upper and lower case
// counting as equal: "abc.txt" is listed if "KABC.TXT" exists. "kabc.txt" itself would need a
// "kkabc.txt" to be listed.
void formHOZON::setFlist() {
  // Clearing and refilling would otherwise signal row changes, which are spoken.
  const QSignalBlocker b(List1);
  List1->clear();
  File1->refresh();
  QStringList names;
  for (int i = 0; i < File1->count(); ++i) names << File1->item(i)->text();
  // The names are put into a set first, so that each partner is one lookup and not another pass
  // over the folder.
  QSet<QString> upper;
  for (const QString& n : names) upper.insert(n.toUpper());
  for (const QString& a : names)
    if (upper.contains((QStringLiteral("k") + a).toUpper())) List1->addItem(a);
}

void formHOZON::nameChanged() {
  const QString line = RichTextBox1->text();
  // Even when nothing is to be spoken, oldText_ must follow the box; otherwise the next typed
  // character would be compared with a stale text and too much would be read out.
  if (quiet_ || p_.noChangeTalk == 1 || line == oldText_) {
    oldText_ = line;
    return;
  }
  QString said = chgText(oldText_, line);
  // A single character typed or erased is read by its reading.
  if (std::abs(line.size() - oldText_.size()) <= 1 && !said.isEmpty()) said = charYomi(said.left(1)) + said.mid(1);
  oldText_ = line;
  if (!said.isEmpty()) talkTimed(p_, p_.talkMark[5] + said);
}

// The way for the window itself to write the name box. setText signals at once, while quiet_ is
// set, so nameChanged stays silent. The former value of quiet_ is put back and not simply false,
// because load() calls this inside its own quiet stretch.
void formHOZON::setName(const QString& text) {
  const bool was = quiet_;
  quiet_ = true;
  RichTextBox1->setText(text);
  RichTextBox1->end(false);
  oldText_ = text;
  quiet_ = was;
}

// ---------------------------------------------------------------------------
// Folder, drive, list

QString formHOZON::selectedFolder() const { return Dir1->highlighted(); }

// A folder that cannot be shown leaves the boxes as they were; the caller learns it from the
// result.
bool formHOZON::showFolder(const QString& path) {
  if (!Dir1->setPath(path)) return false;
  folderChanged();
  Dir1->setFocus();
  return true;
}

QWidget* formHOZON::outputNameBox() const { return RichTextBox1; }

// Command2 is among them, and with it Esc and the title bar's close, as both test whether it is
// enabled.
QList<QWidget*> formHOZON::controlsLockedWhileWriting() const {
  return {Command1, Command2, Command3, Drive1, Dir1, File1};
}

// Follows each successful change of Dir1: the hidden file list, the drive's remembered folder and
// the name box are brought in line with the new path, then the change is spoken.
void formHOZON::folderChanged() {
  File1->setFolder(Dir1->path());
  Drive1->rememberFolder(Dir1->path());
  // A conversion keeps the name it proposes and swaps just the folder: with "/x/foo_VOK" in the
  // box, moving to "/a/b" gives "/a/b/foo_VOK". In the other modes the name is dropped and the
  // folder with its slash remains.
  if (request_.mode == OutputMode::Conversion) {
    const QString tail = nameTail(RichTextBox1->text());
    SpeechOff quiet(p_);
    setName(withoutSlash(Dir1->path()) + (tail == QLatin1String("/") ? QString() : tail));
  } else {
    setName(withSlashHozon(Dir1->path()));
  }
  if (focusListNo != 0 && talkGuard(p_)) {
    // The file named as an example comes from File1, so it need not have a layout partner and may
    // be absent from List1.
    const QString first = File1->count() > 0 ? File1->item(0)->text().trimmed() : QString();
    QString text = Dir1->path() + QStringLiteral("にﾌｫﾙﾀﾞが変更されました.") +
                   (first.isEmpty() ? QStringLiteral("ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません") : first + QStringLiteral("等があります"));
    if (focusListNo == 1) text += p_.talkTouten + QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ");
    if (focusListNo == 2) text += p_.talkTouten + QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
    talkMain(p_, p_.talkKuten + text);
  }
}

void formHOZON::driveChanged() {
  if (quiet_) return;
  const QString drive = Drive1->drive();
  // Goes to the folder last remembered for that drive, not to its top.
  if (!Dir1->setPath(Drive1->currentFolderOn(drive))) {
    p_.msgOK(kNoDrive, QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ"));
    // Putting the old drive back must not signal, or this handler would run again for it.
    // oldDrive_ was taken when the box got the focus.
    const QSignalBlocker b(Drive1);
    Drive1->setCurrentText(oldDrive_);
    return;
  }
  folderChanged();
  // Offers the first file of the new folder as the target; saving under another name leaves the
  // name open instead.
  if (request_.mode != OutputMode::SaveAs && File1->count() > 0) {
    File1->setCurrentRow(0);
    setName(withSlashHozon(Dir1->path()) + File1->item(0)->text());
  }
}

void formHOZON::listChosen() {
  // A conversion writes a new file under its proposed name, so picking an existing one from the
  // list is ignored there.
  if (request_.mode == OutputMode::Conversion || !List1->currentItem()) return;
  SpeechOff quiet(p_);
  setName(withSlashHozon(Dir1->path()) + List1->currentItem()->text().trimmed());
}

void formHOZON::createFolder() {
  // Taken before makeFolder, because a change of folder in the meantime would clear the name
  // through folderChanged in the modes other than conversion.
  const QString tail = nameTail(RichTextBox1->text());
  makeFolder(p_);
  {
    SpeechOff quiet(p_);
    setName(withoutSlash(Dir1->path()) + (tail == QLatin1String("/") ? QStringLiteral("/") : tail));
  }
  RichTextBox1->setFocus();
  RichTextBox1->end(false);
}

// ---------------------------------------------------------------------------
// Focus and keys

void formHOZON::gotFocus(QWidget* w) {
  for (QWidget* b : std::initializer_list<QWidget*>{RichTextBox1, Drive1, Dir1, List1})
    setBackHozon(b, b == w ? kHozonYellow : kHozonWhite);
  // Return runs the command from the name box alone; elsewhere it would clash with opening a
  // folder or picking a file.
  Command1->setDefault(w == RichTextBox1);
  if (w == RichTextBox1) {
    if (talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + RichTextBox1->text() + p_.talkTouten + QStringLiteral("出力ﾌｧｲﾙ名リッチテキストボックス"));
  } else if (w == Drive1) {
    // Remembered as the drive to fall back to when the next choice turns out not to be readable.
    oldDrive_ = Drive1->drive();
    focusListNo = 1;
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + QStringLiteral("ドライブ") + p_.talkMark[2] + Drive1->drive().trimmed() +
                       p_.talkKuten + QStringLiteral("矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します") + p_.talkTouten +
                       QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"));
  } else if (w == Dir1) {
    focusListNo = 2;
    if (talkGuard(p_))
      talkMain(p_, p_.talkMark[2] + Dir1->highlighted() + p_.talkKuten + QStringLiteral("フォルダ") + p_.talkKuten +
                       QStringLiteral("矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます") + p_.talkTouten +
                       QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  } else if (w == List1) {
    focusListNo = 3;
    if (List1->count() > 0 && List1->currentRow() < 0) {
      // Selecting the first row is not to be spoken by itself, as the entry is part of the
      // sentence that follows.
      const QSignalBlocker b(List1);
      List1->setCurrentRow(0);
    }
    const QString entry = List1->currentItem() ? List1->currentItem()->text().trimmed() : QString();
    if (talkGuard(p_))
      talkMain(p_, p_.talkKuten + QStringLiteral("ファイル") + p_.talkMark[2] + entry + p_.talkTouten +
                       QStringLiteral("ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
  } else if (w == Command1) {
    if (talkGuard(p_)) talkMain(p_, p_.talkTouten + shownCaption(Command1->text()) + kButtonWord);
  } else if (w == Command2) {
    if (p_.talkLevel != 0) talkMain(p_, p_.talkTouten + shownCaption(Command2->text()) + kButtonWord);
  } else if (w == Command3) {
    talkS(p_, this, QStringLiteral("フォルダ作成コマンドボタン(F)"));
  }
}

// Returns true for a key that is used up here; false leaves it to the control. Esc and the plain
// Return keys on the name, folder and file boxes are used up even when they have no effect, so
// they cannot trigger anything further.
bool formHOZON::keyDown(QWidget* w, QKeyEvent* k) {
  const int key = k->key();
  const auto m = modsHozon(k);
  if (key == Qt::Key_Escape && m == Qt::NoModifier) {
    if (Command2->isEnabled()) Command2_Click();
    return true;
  }
  if (m == Qt::AltModifier && (key == Qt::Key_N || key == Qt::Key_M)) {
    beep();
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::NoModifier) {
    if (w == RichTextBox1) {
      if (Command1->isEnabled()) Command1_Click();
      return true;
    }
    if (w == Dir1) {
      const QString h = Dir1->highlighted();
      // The highlighted entry is opened if it differs from the current folder; Return on the
      // current folder changes nothing.
      if (!h.isEmpty() && h != Dir1->path() && Dir1->setPath(h)) folderChanged();
      return true;
    }
    if (w == List1) {
      listChosen();
      return true;
    }
  }
  return false;
}

void formHOZON::keyUp(QWidget* w, QKeyEvent* k) {
  const int key = k->key();
  const auto m = modsHozon(k);
  if (w == RichTextBox1) {
    // Speaking the caret line may let further key events in; while it runs, key releases in this
    // box are ignored.
    if (keyUpBusy_) return;
    const QString t = RichTextBox1->text();
    if (m == Qt::NoModifier && key == Qt::Key_F12) {
      keyUpBusy_ = true;
      talkCaretLine(p_, RichTextBox1);
      keyUpBusy_ = false;
    } else if (m == Qt::NoModifier &&
               (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
      talkMain(p_, (t.trimmed().isEmpty() ? QStringLiteral("空行") : t) + p_.clipSuffix);
    } else if (m == Qt::NoModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
      if (talkGuard(p_)) talkChar(p_, RichTextBox1);
    } else if (key == Qt::Key_Shift) {
      // Tested before the selection: releasing Shift itself reads the whole name, while releasing
      // another key with Shift still held reads the selected part.
      if (talkGuard(p_)) talkMain(p_, t);
    } else if (RichTextBox1->hasSelectedText() && m == Qt::ShiftModifier && !t.trimmed().isEmpty()) {
      if (talkGuard(p_))
        talkMain(p_, p_.talkMark[2] + RichTextBox1->selectedText() + p_.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
    } else if (key == Qt::Key_PageDown && m == Qt::ControlModifier) {
      if (talkGuard(p_)) talkMain(p_, t);
    }
    // Stands outside the chain above, so that it runs whatever was spoken for the key.
    if (key == Qt::Key_Insert && m == Qt::ControlModifier) keepUserClip(p_);
  } else if (w == Drive1 && talkGuard(p_)) {
    talkMain(p_, p_.talkKuten + QStringLiteral("ドライブ") + p_.talkMark[2] + Drive1->drive().trimmed() +
                     p_.talkTouten + QStringLiteral("ドライブﾎﾞｯｸｽ"));
  } else if (w == Dir1 && talkGuard(p_)) {
    talkMain(p_, p_.talkKuten + QStringLiteral("フォルダ") + p_.talkMark[2] + Dir1->highlighted() + p_.talkTouten +
                     QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  }
}

bool formHOZON::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::FocusOut) {
    if (auto* w = qobject_cast<QWidget*>(obj)) {
      setBackHozon(w, kHozonWhite);
      if (w == RichTextBox1) Command1->setDefault(false);
      if (w == Dir1) {
        // Leaving the folder box opens the folder highlighted in it, just as Return does, so that
        // the name box and the lists do not lag behind the highlight.
        const QString h = Dir1->highlighted();
        if (!h.isEmpty() && h != Dir1->path() && Dir1->setPath(h)) folderChanged();
      }
    }
  }
  // The event goes on to the control, which still needs it for its own focus handling.
  return QWidget::eventFilter(obj, ev);
}

// ---------------------------------------------------------------------------
// The buttons

void formHOZON::Command1_Click() {
  // Return in the name box calls this directly and not through a click, hence the test of the
  // button's state.
  if (!loaded_ || !Command1->isEnabled()) return;
  // A folder highlighted but not opened is opened first.
  const QString h = Dir1->highlighted();
  // Both sides are cleaned, so a mere difference such as a trailing slash does not count as
  // another folder. The press ends after opening the folder: the name has just been rebuilt, and
  // the user should hear it before a further press runs the command.
  if (!h.isEmpty() && QDir::cleanPath(h) != QDir::cleanPath(Dir1->path())) {
    if (Dir1->setPath(h)) folderChanged();
    return;
  }
  QString name = RichTextBox1->text();
  switch (checkOutputName(name)) {
    case OutputName::NoName:
      beep();
      p_.msgOK(QStringLiteral("ファイル名を指定してください"), QStringLiteral("ファイル名なし"));
      RichTextBox1->setFocus();
      return;
    // The completed name goes back into the box and is read out, and nothing is run yet. "out"
    // thus takes two presses: the first adds the extension, the second finds the name Ready.
    case OutputName::ExtensionAdded:
      beep();
      setName(name);
      talkMain(p_, name + p_.talkKuten + QStringLiteral("。OKなら再度CRをﾀﾀｲﾃｸﾀﾞｻｲ"));
      return;
    case OutputName::Ready:
      break;
  }
  // A bare name is taken relative to the shown folder; the cleaned result is what both the target
  // check and the run see.
  const QString out = QDir::cleanPath(resolveAgainst(withSlashHozon(Dir1->path()), name));
  if (!request_.run) {
    beep();
    return;
  }
  if (!mayStartWholeFileOp(p_)) return;
  // A run that writes has its target accepted first, so a refusal leaves record, title and
  // controls as they were. Then the record is saved and the controls are locked before the run
  // begins.
  if (request_.runWrites) {
    if (!acceptTarget(p_, out)) {
      RichTextBox1->setFocus();
      return;
    }
    saveREC(p_);
    setWindowTitle(out);
    lockHOZON(p_);
  }
  session_->setPath(out);
  // A copy: the run may ask for this window anew.
  const auto run = request_.run;
  run(*session_);
}

void formHOZON::Command2_Click() {
  if (!loaded_) return;
  // Copied because the cancel callback may open this window anew and so replace request_. unload()
  // comes first for the same reason: open() then finds the window not loaded and fills it afresh.
  const OutputFileRequest r = request_;
  unload();
  if (r.cancel) r.cancel();
}

}  // namespace vok
