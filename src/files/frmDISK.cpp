/*
 * Lets the user choose a file to open, delete, convert, add as a reference or take as a layout,
 * and speaks what is chosen. open() notes the mode in loadMode_, resets the controls with
 * designState and fills them with load; while the window stands, its buttons may change p_.opMode,
 * and confirm() acts on that. dataState_ tells which of two stacked lists is shown, List1 or
 * File1, and quietLists_, inLoad and opening_ hold back handlers or speech during the window's own
 * changes. The document's windows are disabled from open() until unload(), which also reopens the
 * document's file. A CSV read takes two presses of Command2 with the layout designer in between.
 */
#include "files/frmDISK.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "files/Chooser.h"
#include "files/CsvImport.h"
#include "files/FilesPort.h"
#include "files/FrmLunch.h"
#include "files/OpenFile.h"
#include "files/OutputRun.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "platform/Paths.h"
#include "platform/ProgramStart.h"
#include "platform/Twips.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/LayoutFile.h"
#include "store/TextConvert.h"
#include "store/TextHelpers.h"
#include "views/DocumentWindows.h"
#include "views/FrmGR.h"
#include "views/frmKOJIND.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

constexpr unsigned kDiskYellow = 0xFFFF;
constexpr unsigned kDiskWhite = 0xFFFFFF;
constexpr unsigned kLightGreen = 0xC0FFC0;
constexpr unsigned kDesignBack = 0x400000;
constexpr unsigned kOpenBack = 0x404040;
constexpr unsigned kDeleteBack = 255;

const QString kDiskCaption = QStringLiteral("vokｶﾙｸﾌｧｲﾙ指定");
const QString kHint = QStringLiteral("スペースで選択されているﾌｧｲﾙの項目内容が表示されます。");
const QString kAllFilesButton = QStringLiteral("すべてのファイルを表示する");
const QString kVokOnlyButton = QStringLiteral("vokカルクファイルだけを表示する");
const QString kNoFileHere = QStringLiteral("現在のﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありませんﾌｫﾙﾀﾞを変更してください");
const QString kCannotOpen = QStringLiteral("ﾌｧｲﾙがオープンできません。ﾌｧｲﾙ名を確認してください");
const QString kLayoutFolder = QStringLiteral("ﾚｲｱｳﾄ");

const char* const kDiskDescription[] = {
    "タブキーで ファイルリストコントロールに、フォーカスを移し、矢印キーを操作すると、リスト内の、ファイルリストが　読まれます。",
    "目的のリストのところで、リターンを叩いて　選択してください。",
    "ドライブボックスコントロールやフォルダボックスコントロールでも、同じように、矢印キー操作をして、リターンキーを叩くことによって、ドライブやフォルダを選択でき、これらが変化すると、連動して、ファイルリストも変化します。 必要におおじて、ドライブやフォルダの指定を　まず行って、ファイルを指定して下さい。",
    "ただし、以下の点に注意してください。すなわち、タブキーで　ドライブや、フォルダや、ファイルリストコントロールに、フォーカスが移った　ちょくご、や、フォルダやドライブの変更が行われた　ちょくご　では、ＣＲキーを叩くと、その時点の ファイルリストボックスの、先頭のﾌｧｲﾙが　読み込まれ、次のプログラムに進みます。なお、フォーカスが移った直後や フォルダ変更があった場合には、どのようなﾌｧｲﾙが先頭にあり、選択されているかが、読み上げられますので。そのファイルを選択したい場合は、CRをたたいてください。直ちに、ファイルのアクセスが始まります。ファイルリストボックスに、フォーカスを移す必要はありません。",
    "　また、コントロール　プラス　アルト　プラス　Ｓキー操作をすると、現在、選択されているﾌｧｲﾙ名が読み上げられます。",
    "また､readme、vokカルクについて､音声案内について、ﾃｷｽﾄﾃﾞｰﾀ入力などはヘルプのためのファイルです。読み取り専用属性がセットされていて、すぐにエラーがでます。",
};

const char* const kAllFilesHelp =
    "vokカルクﾌｧｲﾙでないﾌｧｲﾙもテキストﾌｧｲﾙなら読み込めます.このボタンを押すと、ﾌｧｲﾙﾘｽﾄボックスにはvokカルクファイルでないﾌｧｲﾙも一覧されるようになります。非vokカルクﾌｧｲﾙを指定すると、そのﾌｧｲﾙをvokカルクﾌｧｲﾙに変換したﾌｧｲﾙ名を指定する出力ファイル名指定Windowが現れます。このWindowで指定された出力ファイルが編集対象になります。元のﾌｧｲﾙはなんら変化しません。なお出力ﾌｧｲﾙWindowの出力ファイルヲ指定するテキストボックスには、デフォルトで、元のファイル名に_VOKが付されたテキストが用意されて開かれます。";
const char* const kVokOnlyHelp = "ﾌｧｲﾙの指定をvokカルクﾌｧｲﾙに限定します";
const char* const kCsvHelp =
    "CSVファイルをvokファイルに変化出力し、変換されたファイルを読み込みます。ボタンを押すとCSV１行の各項目の区切りはばやコウモクめい等を措定するフォームが開かれるので、記入して下さい。更に出力ファイルめいも記入して下さい。決定コマンドボタンを押すと、再度読み込みファイルを指定するフォームに戻るので、読み込むCSVファイルを選んで再度CSVファイルの読み込みボタンを押して下さい。";

const char* const kCsvBox[] = {
    "●クリックすると項目区切", "り設定ウインドウが開か", "れます。CSV１行の項目", "数と､各項目の項目幅等",
    "を設定してください。", "●設定後読み込むCSVフ", "ァイルを指定。", "●指定後、再度CSVファ",
    "イルの読み込みボタンを", "クリックしてください。", "", "CSV1行項目数が設定項", "目数を超える場合、超過",
    "項目データは読み込まれ", "ず、項目幅を超える文字", "列部分はカットされます。", "　　　　　　↓",
};
const char* const kAllFilesBox[] = {
    "クリックでキートップが「vok", "カルクファイルを表示する」", "⇔「すべてのファイルを表示", "する」間で変化し、これに対",
    "応して、上のファイル表示欄", "の表示も変化します。通常", "のテキストファイルを指定し", "た場合、vokカルクファイル",
    "に変換出力した上で、変換", "されたファイルを読み込みま", "す。", "クリックすると出力ファイル",
    "を指定するウインドウが開", "かれ、指定後変換出力した", "ファイルが読み込まれて編", "集画面が現れます。",
    "　　　　　　↓",
};

// N is taken from the array itself, so lines can be added to a help text without keeping a count.
template <size_t N>
QString joinLines(const char* const (&lines)[N]) {
  QString s;
  for (const char* l : lines) s += QString::fromUtf8(l) + u'\n';
  return s;
}

// The lowest byte is red, so kDeleteBack (255) is pure red and kDiskYellow (0xFFFF) is red plus
// green.
QColor bgrColorDisk(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void setBackDisk(QWidget* w, unsigned bgr) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, bgrColorDisk(bgr));
  w->setPalette(pal);
}

void placeDisk(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

QFont sized(QFont f, double pt, bool bold) {
  f.setPointSizeF(pt);
  f.setBold(bold);
  return f;
}

QString withSlashDisk(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// The keypad flag is left out, so keypad Enter counts as a key without modifiers; keyDown asks for
// the flag itself where it matters.
Qt::KeyboardModifiers modsDisk(const QKeyEvent* k) {
  return k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

frmDISK* frmDISK::instance(Program& p) {
  return windowOf<frmDISK>(p);
}

frmDISK::frmDISK(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmDISK"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // The object is kept after closing, since instance() hands the same window out again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setSizeGripEnabled(true);
  build();
}

// Takes the window out of the program's record, so that a later instance() cannot return a dead
// pointer.
frmDISK::~frmDISK() {
  forgetWindow(p_, this);
}

// Makes the controls once. Whatever a mode changes later, such as captions, visibility or the
// place of File1, is set back in designState and not here.
void frmDISK::build() {
  setFont(sized(gothicFont(true), 12, true));
  List1 = new QListWidget(this);
  File1 = new FileList(this);
  Dir1 = new FolderList(this);
  Drive1 = new DriveList(this);
  Command1 = new QPushButton(this);
  Text1 = new QPlainTextEdit(this);
  Command3 = new QPushButton(this);
  Label2 = new QLabel(this);
  cmdNOTVOK = new QPushButton(this);
  Command2 = new QPushButton(QStringLiteral("CSVファイルの読み込み"), this);
  Text2 = new QPlainTextEdit(joinLines(kCsvBox), this);
  Text3 = new QPlainTextEdit(joinLines(kAllFilesBox), this);
  Command4 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);

  for (auto [w, name] : {std::pair<QWidget*, const char*>{List1, "List1"}, {File1, "File1"}, {Dir1, "Dir1"},
                         {Drive1, "Drive1"}, {Command1, "Command1"}, {Text1, "Text1"}, {Command3, "Command3"},
                         {Label2, "Label2"}, {cmdNOTVOK, "cmdNOTVOK"}, {Command2, "Command2"}, {Text2, "Text2"},
                         {Text3, "Text3"}, {Command4, "Command4"}})
    w->setObjectName(QLatin1String(name));
  placeDisk(List1, 120, 2280, 4695, 2595);
  placeDisk(Dir1, 120, 600, 4695, 1560);
  placeDisk(Drive1, 120, 120, 2775, 405);
  placeDisk(Command1, 120, 5760, 2415, 495);
  placeDisk(Text1, 120, 6480, 4695, 1215);
  placeDisk(Command3, 2640, 5760, 2175, 495);
  placeDisk(Label2, 120, 5040, 4695, 495);
  placeDisk(cmdNOTVOK, 480, 6720, 1815, 495);
  placeDisk(Command2, 2760, 6840, 1455, 375);
  placeDisk(Text2, 1920, 7440, 2895, 4335);
  placeDisk(Text3, -480, 7440, 3135, 4215);
  placeDisk(Command4, 3000, 120, 1815, 375);
  Drive1->setFont(sized(font(), 14.25, true));
  cmdNOTVOK->setFont(sized(font(), 8.25, true));
  Command2->setFont(sized(font(), 8.25, true));
  Label2->setWordWrap(true);
  Text1->setTabChangesFocus(true);
  Label2->setAutoFillBackground(true);
  {
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::Window, bgrColorDisk(kLightGreen));
    Label2->setPalette(pal);
  }
  // The two help texts are for reading on screen and stay out of the focus order; showHelp brings
  // them up over the other controls.
  for (QPlainTextEdit* box : {Text2, Text3}) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
  }
  for (QPushButton* b : {Command1, Command3, cmdNOTVOK, Command2, Command4}) b->setAutoDefault(false);
  Command1->setDefault(true);
  // Reached with the mouse and not with Tab, as getting the focus opens the button's help box.
  cmdNOTVOK->setFocusPolicy(Qt::ClickFocus);
  Command2->setFocusPolicy(Qt::ClickFocus);
  List1->raise();  // over File1

  setTabOrder(List1, File1);
  setTabOrder(File1, Dir1);
  setTabOrder(Dir1, Drive1);
  setTabOrder(Drive1, Command1);
  setTabOrder(Command1, Text1);
  setTabOrder(Text1, Command3);
  // At this height the window ends above Text1 (top at 6480 twips) and the two buttons further
  // down; they come into view when the window is enlarged.
  resize(twipsToPx(4935), twipsToPx(6465));

  connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
  connect(Command3, &QPushButton::clicked, this, [this] { cancel(); });
  connect(cmdNOTVOK, &QPushButton::clicked, this, [this] { toggleAllFiles(); });
  connect(Command2, &QPushButton::clicked, this, [this] { csvRead(); });
  connect(Command4, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  // Both lists report, and shownEntryChanged sorts out the one that is not shown.
  connect(List1, &QListWidget::currentRowChanged, this, [this] { shownEntryChanged(List1); });
  connect(File1, &QListWidget::currentRowChanged, this, [this] { shownEntryChanged(File1); });
  connect(Dir1, &QListWidget::currentRowChanged, this, [this] {
    // Silent while lists are being filled or loaded, as the highlight then moves without the user.
    if (quietLists_ || inLoad || loadMode_ == OpMode::LAYOUT) return;
    talkTimed(p_, p_.talkMark[2] + Dir1->highlighted() + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { driveChanged(); });

  for (QWidget* w : std::initializer_list<QWidget*>{List1, File1, Dir1, Drive1, Command1, Text1, Command3, cmdNOTVOK,
                                                    Command2, Text2, Text3})
    w->installEventFilter(this);
  // The filter must sit on the viewports as well, since that is where Qt delivers the mouse events
  // of a scroll area.
  for (QAbstractScrollArea* a : std::initializer_list<QAbstractScrollArea*>{List1, File1, Text1, Text2, Text3})
    a->viewport()->installEventFilter(this);

  speaking_ = new SpeakingWindow(p_, this);
  speaking_->cellKeys = false;
  speaking_->describeWindow = [this] { describeWindow(); };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) { return keyDown(w, k); };
  for (QWidget* w : std::initializer_list<QWidget*>{List1, File1, Dir1, Drive1, Command1, Text1, Command3, cmdNOTVOK,
                                                    Command2})
    speaking_->watch(w);
}

// ---------------------------------------------------------------------------
// Loading and unloading

void frmDISK::designState() {
  // Brings back the state that a former use may have changed: hidden or disabled buttons,
  // captions, colours, the list shown and a pending CSV read. load() relies on it and sets just
  // what its mode needs differently.
  setWindowTitle(kDiskCaption);
  paintBack(kDesignBack);
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, List1, File1, Command1, cmdNOTVOK, Command2})
    w->setVisible(true);
  Text2->hide();
  Text3->hide();
  Command4->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command3, cmdNOTVOK, Command2}) w->setEnabled(true);
  // Puts File1 back under List1, as the layout mode stretches it over the places of the drive and
  // folder boxes.
  placeDisk(File1, 120, 2280, 4695, 2625);
  List1->raise();
  File1->setFocusPolicy(Qt::ClickFocus);
  Text1->setFocusPolicy(Qt::ClickFocus);
  Label2->setText(kHint);
  Command1->setText(QStringLiteral("読み込み(CR)"));
  Command3->setText(QStringLiteral("中止(ESC)"));
  cmdNOTVOK->setText(kAllFilesButton);
  for (QWidget* w : std::initializer_list<QWidget*>{List1, File1, Dir1, Drive1}) setBackDisk(w, kDiskWhite);
  setBackDisk(Text1, kLightGreen);
  dataState_ = true;
  csvPending_ = false;
}

void frmDISK::open(const ChooserRequest& r) {
  // A second request while the window is open just brings it to the front; the first one's mode
  // stays in force.
  if (loaded_) {
    bringForward(this);
    return;
  }
  loaded_ = true;
  // Kept apart from p_.opMode, which the window's own buttons overwrite: what was asked for at
  // opening stays known for the lists, the cancel and the speech.
  loadMode_ = p_.opMode;
  designState();
  setMainEnabled(false);
  load();
  // For a reference or a layout the caller waits: exec() returns when unload() calls done(0). In
  // the other modes open() returns at once and the window works on beside the main one.
  const bool modal = loadMode_ == OpMode::REF || loadMode_ == OpMode::LAYOUT;
  setModal(modal);
  // From here until activated() the controls' focus speech is held back, so that the opening is
  // told in one sentence.
  opening_ = true;
  if (modal) {
    exec();
    return;
  }
  show();
  bringForward(this);
  // The start window goes only once this one stands.
  if (r.fromStart) FrmLunch::unload(p_);
}

void frmDISK::load() {
  // The layout choice uses one fixed folder under the program's directory, so drive, folder and
  // data lists go away and File1 alone is shown. It does its own filling and focus and returns
  // before the steps for data files.
  if (loadMode_ == OpMode::LAYOUT) {
    inLoad = 1;
    Drive1->hide();
    Dir1->hide();
    List1->hide();
    dataState_ = false;
    File1->setFocusPolicy(Qt::StrongFocus);
    // File1 starts at the top and takes over the height of the hidden boxes: 2625 + 405 + 1560 +
    // 200 = 4790 twips.
    placeDisk(File1, 120, 120, 4695, 2625 + 405 + 1560 + 200);
    Label2->setText(QStringLiteral("レイアウトファイルを指定してください。なおDeleteキーでファイル削除です"));
    const QString folder = p_.appDir + kLayoutFolder;
    QDir().mkpath(folder);  // an existing folder is fine
    File1->setPattern(QStringLiteral("*(*).LAY"));
    Dir1->setPath(folder);
    fillLists();
    setWindowTitle(QStringLiteral("ﾚｲｱｳﾄﾌｧｲﾙ指定"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNOTVOK, Command2, Command4}) w->hide();
    inLoad = 0;
    File1->setFocus();
    return;
  }
  inLoad = 1;
  const QString& doc = p_.store.dataPath;
  // Without a document the folder of the last use is kept, as Dir1 survives the closing of the
  // window.
  QString folder = !doc.trimmed().isEmpty() ? folderOf(doc) : Dir1->path();
  // If that folder is gone, the current directory is shown instead, so the lists have a folder to
  // read.
  if (folder.isEmpty() || !Dir1->setPath(folder)) Dir1->setPath(QDir::currentPath());
  Drive1->rememberFolder(Dir1->path());
  Drive1->showDriveOf(Dir1->path());
  prevDrive = Drive1->drive();
  // These are the layout partners, one for each data file by name, so File1 is a list of "k" names
  // here and entryPath has to tell chosenPath so.
  File1->setPattern(QStringLiteral("k?*.txt"));
  if (loadMode_ == OpMode::delfile) {
    setWindowTitle(QStringLiteral("削除ﾌｧｲﾙ指定"));
    paintBack(kDeleteBack);
    Command1->setText(QStringLiteral("削除(CR)"));
    // The File menu's deletion names its end so.
    Command3->setText(QStringLiteral("作業終(esc)"));
  } else if (loadMode_ != OpMode::CVVOKF) {
    setWindowTitle(kDiskCaption);
    paintBack(kOpenBack);
    Command1->setText(QStringLiteral("読込(CR)"));
  }
  // Only the conversion takes a typed path.
  Text1->setFocusPolicy(loadMode_ == OpMode::CVVOKF ? Qt::StrongFocus : Qt::ClickFocus);
  fillLists();
  // Switches to File1 with every file listed and fills the lists a second time, now under the wide
  // pattern.
  if (loadMode_ == OpMode::CVVOKF) setAllFiles();  // what its menu entry sets after showing
  // Deleting and adding a reference work on data files alone, so the buttons that would switch the
  // mode stay off. confirm() can therefore still find that mode in p_.opMode.
  const bool others = loadMode_ != OpMode::delfile && loadMode_ != OpMode::REF;
  cmdNOTVOK->setEnabled(others);
  Command2->setEnabled(others);
  inLoad = 0;
  // Comes after the mode has settled which of the two lists is shown.
  shownList()->setFocus();
}

void frmDISK::unload() {
  // Shared end of the window, whether a file was opened, a reference added or the choice
  // cancelled. The document's windows are enabled before its file is reopened, and done(0) comes
  // last because it ends the exec() of a modal use.
  p_.design->closeItemList();
  setMainEnabled(true);
  // Whatever way it closes, the document's data file is open.
  reopenDocument(p_);
  loaded_ = false;
  Text2->hide();
  Text3->hide();
  done(0);
}

void frmDISK::setMainEnabled(bool on) {
  // Every window of the document: the chooser may replace it.
  enableDocumentWindows(p_, on);
}

void frmDISK::showMain() {
  p_.mainWindow->showMainWindow();
  // The chooser keeps the keys while it is open.
  bringForward(this);
}

// Colours the window's own background by its Window role; white and yellow on the boxes use the
// Base role and are not affected.
void frmDISK::paintBack(unsigned bgr) {
  // The lists, boxes and the hint line keep their own colours.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, bgrColorDisk(bgr));
  setPalette(pal);
  setAutoFillBackground(true);
}

// ---------------------------------------------------------------------------
// The lists

QListWidget* frmDISK::shownList() const { return dataState_ ? List1 : static_cast<QListWidget*>(File1); }

// True for "k?*.txt" and "K*.TXT", where an entry names the layout partner; false for "*.*",
// "*.csv" and the layout pattern, where it names the file itself.
bool frmDISK::layoutEntries() const { return File1->pattern().startsWith(u'k', Qt::CaseInsensitive); }

// The callers take a path that ends in "/" as meaning that no file is chosen, and test for it
// before they go on.
QString frmDISK::entryPath(QListWidget* list) const {
  const QString entry = list->currentItem() ? list->currentItem()->text() : QString();
  return chosenPath(Dir1->path(), entry, list == File1 && layoutEntries());
}

// Shows the path of the chosen entry, or the folder with a slash when there is none; handOver()
// reads its source from this box, so it has to follow every change of the shown list.
void frmDISK::setText1() {
  QListWidget* l = shownList();
  Text1->setPlainText(l->currentItem() ? entryPath(l) : withSlashDisk(Dir1->path()));
}

void frmDISK::fillLists() {
  // The row changes made while filling are muted, so Text1 is not updated by their handler;
  // setText1() at the end does it once for the final state.
  quietLists_ = true;
  File1->setFolder(Dir1->path());
  if (File1->count() > 0) File1->setCurrentRow(0);
  // The layout mode has no data list, so List1 keeps whatever it held and stays hidden.
  if (loadMode_ != OpMode::LAYOUT) {
    List1->clear();
    List1->addItems(listCalcFiles(Dir1->path()));
    if (List1->count() > 0) List1->setCurrentRow(0);
  }
  quietLists_ = false;
  setText1();
}

// Shared by drive, folder list and showFolder. When the folder cannot be shown it returns false
// before anything else is touched, so lists and path box still fit the old folder.
bool frmDISK::moveTo(const QString& folder) {
  if (!Dir1->setPath(folder)) return false;
  Drive1->rememberFolder(Dir1->path());
  Drive1->showDriveOf(Dir1->path());
  fillLists();
  return true;
}

// Opens a folder the user highlighted and speaks the outcome; a failure is reported and the
// highlight is put back.
void frmDISK::enterFolder(const QString& folder) {
  if (!moveTo(folder)) {
    waitSec(p_.talkInterval);
    p_.msgOK(QStringLiteral("ドライブが 用意されていないのでは ないですか?"), QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ"));
    // The highlight goes back to the folder the lists are at.
    quietLists_ = true;
    Dir1->setPath(Dir1->path());
    quietLists_ = false;
    return;
  }
  if (!inLoad) entryReached();
}

void frmDISK::driveChanged() {
  if (quietLists_) return;
  if (!moveTo(Drive1->currentFolderOn(Drive1->drive()))) {
    // The lists still show the old folder here; its path and the drive noted on focus are handed
    // over for the return to it.
    driveNotReady(p_, *Drive1, Dir1->path(), prevDrive);
    return;
  }
  const QString& m = loadMode_;
  if (m != OpMode::delfile && m != OpMode::YOMIKOMI && m != OpMode::CVVOKF && m != OpMode::REF) Drive1->setFocus();
  if (!inLoad) entryReached();
}

void frmDISK::shownEntryChanged(QListWidget* list) {
  // Moves in the hidden list do not count: both lists are filled together, and the path box must
  // follow the one on screen.
  if (quietLists_ || list != shownList()) return;
  setText1();
  if (!inLoad) entryReached();
}

// The shown list's entry, spoken as a file the user moved to, or, after a
// change from the drive or folder list, as the folder's news.
void frmDISK::entryReached() {
  QListWidget* l = shownList();
  const QString entry = l->currentItem() ? l->currentItem()->text().trimmed() : QString();
  // focusBox is 1 for the drive box and 2 for the folder box. It keeps its value while a button
  // has the focus, so it means the last of the boxes that was used.
  if (focusBox == 1 || focusBox == 2) {
    talkTimed(p_, QStringLiteral("。") + Dir1->path() + QStringLiteral("にﾌｫﾙﾀﾞが変更されました") +
                      (entry.isEmpty() ? QStringLiteral("ﾌｫﾙﾀﾞには該当と思われるﾌｧｲﾙはありません ")
                                       : entry + QStringLiteral("等があります ")) +
                      QStringLiteral("､") +
                      (focusBox == 1 ? QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ") : QStringLiteral("ﾌｫﾙﾀﾞﾎﾞｯｸｽ")));
    return;
  }
  talkTimed(p_, p_.talkMark[2] + (entry.isEmpty() ? kNoFileHere : entry) + QStringLiteral("､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
}

// Goes back to data files: List1 is shown again and the mode is cleared, so that confirm() opens
// the chosen file directly instead of converting it.
void frmDISK::setDataFiles(const QString& pattern) {
  p_.opMode.clear();
  dataState_ = true;
  List1->show();
  List1->raise();
  File1->setFocusPolicy(Qt::ClickFocus);
  File1->setPattern(pattern);
  Label2->setText(kHint);
  setWindowTitle(kDiskCaption);
  cmdNOTVOK->setText(kAllFilesButton);
  fillLists();
}

// The counterpart of setDataFiles: File1 is shown with all files and the mode becomes the
// conversion, so that confirm() hands the path over to the output-file window. loadMode_ is left
// as it was.
void frmDISK::setAllFiles() {
  p_.opMode = OpMode::CVVOKF;
  dataState_ = false;
  List1->hide();
  File1->setFocusPolicy(Qt::StrongFocus);
  File1->setPattern(QStringLiteral("*.*"));
  Label2->setText(QStringLiteral("vokカルクファイルでないファイルの読み込みへ"));
  setWindowTitle(QStringLiteral("vokｶﾙｸﾌｧｲﾙへの変換"));
  cmdNOTVOK->setText(kVokOnlyButton);
  fillLists();
}

QString frmDISK::selectedFolder() const { return Dir1->highlighted(); }

// The focus moves to the folder list after a successful change; a folder that cannot be shown
// changes nothing.
bool frmDISK::showFolder(const QString& path) {
  if (!moveTo(path)) return false;
  Dir1->setFocus();
  return true;
}

// ---------------------------------------------------------------------------
// Buttons

void frmDISK::confirm() {
  // A hidden Command1 means that the CSV layout has been made and the read is due; Enter and a
  // double click must not open a file then.
  if (!loaded_ || !Command1->isEnabled() || Command1->isHidden()) return;
  // Enter in the folder list opens the highlighted folder, nothing else.
  const QString h = Dir1->highlighted();
  // Tested first because Enter reaches this function from the lists and the path box alike. The
  // layout mode hides Dir1 and so skips the step.
  if (!Dir1->isHidden() && !h.isEmpty() && h != Dir1->path()) {
    enterFolder(h);
    return;
  }
  // An empty File1 or path box stops the action with a beep, whichever of the two lists is shown.
  if (File1->count() == 0 || Text1->toPlainText().trimmed().isEmpty()) {
    beep();
    return;
  }
  if (p_.opMode == OpMode::REF) {
    // Its refusals are heard.
    addReference();
    return;
  }
  if (p_.opMode == OpMode::LAYOUT) {
    // The result is the bare file name. cancel() closes the window without touching it, and the
    // caller finds it once exec() has returned.
    p_.dlgResult = File1->highlighted();
    cancel();
    return;
  }
  // The main window comes up silently; the open that follows is heard.
  if (p_.opMode != OpMode::CVVOKF && p_.opMode != OpMode::delfile) {
    // The silence ends with this block, before openChosenFile() runs.
    SpeechOff quiet(p_);
    showMain();
  }
  openChosenFile();
}

void frmDISK::openChosenFile() {
  // Conversion and deletion leave the chooser open, the first because the output-file window comes
  // next, the second so that more files can be deleted.
  if (p_.opMode == OpMode::CVVOKF) return handOver();
  if (p_.opMode == OpMode::delfile) return deleteChosen();
  openChosen();
}

void frmDISK::openChosen() {
  QListWidget* list = dataState_ ? List1 : static_cast<QListWidget*>(File1);
  // Taken before the main window is enabled and before the lists can be refilled.
  const QString path = entryPath(list);
  if (path.endsWith(u'/')) {
    beep();
    return;
  }
  // The open shows the main window and gives its input box the focus.
  setMainEnabled(true);
  const OpenResult r = openDataFile(p_, path);
  if (r == OpenResult::Opened) {
    // Closing comes before the focus is set, as a window that is still in front would keep the
    // keys.
    unload();
    p_.mainWindow->focusInputBox();
    return;
  }
  // The open failed, so the state from before the attempt is restored: document windows locked,
  // chooser in front, focus on the list. Only a failure of the data file itself also refills the
  // lists and shows the message here.
  setMainEnabled(false);
  bringForward(this);
  if (r == OpenResult::DataFailed) {
    fillLists();
    waitSec(p_.talkInterval);
    p_.msgOK(kCannotOpen, QString());
  }
  shownList()->setFocus();
}

void frmDISK::deleteChosen() {
  // Works on List1, whose entries name the data files themselves, hence false for the layout-name
  // flag. The path is built before fillLists() changes the current row.
  const QString path = chosenPath(Dir1->path(), List1->currentItem() ? List1->currentItem()->text() : QString(), false);
  const DeleteResult r = deleteDataFile(p_, path);
  if (r == DeleteResult::Failed) beep();
  // The lists are read again whatever the result, so they show what the folder now holds. The new
  // entry is spoken after a real deletion only.
  fillLists();
  if (r == DeleteResult::Deleted) entryReached();
}

void frmDISK::handOver() {
  // Takes the path box and not the list entry, so a typed path counts as well.
  const QString source = Text1->toPlainText().trimmed();
  // The source has to be an existing file; a folder or a mistyped name ends in a beep with the
  // chooser still open.
  if (source.endsWith(u'/') || !QFileInfo(source).isFile()) {
    beep();
    return;
  }
  SpeechOff quiet(p_);
  p_.files->showOutputFile(conversionRequest(p_, source));
}

void frmDISK::addReference() {
  QListWidget* list = dataState_ ? List1 : static_cast<QListWidget*>(File1);
  // A refusal leaves the window open on the same entry, so that another file can be chosen.
  if (refFileacs(p_, entryPath(list)) == RefResult::Added) {
    unload();
    return;
  }
  list->setFocus();
}

void frmDISK::cancel() {
  // Esc, the button and closing the window all arrive here; while Command3 is disabled, as during
  // the layout design for a CSV, none of them has an effect.
  if (!loaded_ || !Command3->isEnabled()) return;
  // Copied because the mode is cleared before its last use. The order of the tests below matters:
  // modal and deletion uses first, then the case without a document, then a finished CSV layout,
  // then the plain return to the document.
  const QString mode = p_.opMode;
  if (loadMode_ == OpMode::LAYOUT || mode == OpMode::delfile || mode == OpMode::REF) {
    p_.opMode.clear();
    if (mode == OpMode::REF) p_.refs.refStatus = QStringLiteral("tyusi");
    unload();
    // The layout choice skips this, as it leaves the shown record alone; loadMode_ is still valid
    // after unload().
    if (loadMode_ != OpMode::LAYOUT) p_.dispREC(p_.store.curItem);
    return;
  }
  if (p_.store.dataPath.isEmpty() && (mode.isEmpty() || mode == OpMode::CVVOKF)) {
    // The start window's request: there is nothing to go back to.
    unload();
    waitSec(p_.talkInterval);
    talkEnd(p_);
    quitProgram(0);
    return;
  }
  if (Command1->isHidden()) {
    // The CSV read's new file is open already.
    unload();
    p_.opMode.clear();
    csvPending_ = false;
    p_.msgVar[0] = 0;
  } else {
    // Back to the document as it was, on the same record and item.
    if (!reopenDocument(p_)) {
      waitSec(p_.talkInterval);
      p_.msgOK(kCannotOpen, QString());
      return;
    }
    p_.opMode.clear();
    unload();
  }
  p_.dispItemInfo(p_.store.curREC, p_.store.curItem, QString());
  p_.dispREC(p_.store.curItem);
  p_.setTitle();
}

// QDialog calls this for Esc and for the window's close button; passing it on to cancel() keeps
// the dialog from hiding itself without reopening the document and enabling its windows.
void frmDISK::reject() { cancel(); }

void frmDISK::toggleAllFiles() {
  showHelp(Text3, false);
  // The caption tells the present state, so it must be changed together with the lists, as
  // setAllFiles and setDataFiles do.
  if (cmdNOTVOK->text() == kAllFilesButton) {
    setAllFiles();
    File1->setFocus();
  } else {
    setDataFiles(QStringLiteral("K*.TXT"));
    List1->setFocus();
  }
}

// The first press opens the layout designer, the second reads the chosen CSV; csvPending_ tells
// them apart. In both cases File1 becomes the shown list, with the help box put away.
void frmDISK::csvRead() {
  List1->hide();
  dataState_ = false;
  File1->setFocusPolicy(Qt::StrongFocus);
  p_.opMode = OpMode::SVCread;
  showHelp(Text2, false);
  if (!csvPending_) {
    // First press: the new file's layout is designed beside this window.
    csvPending_ = true;
    p_.msgVar[0] = 1;
    showMain();
    File1->setPattern(QStringLiteral("*.csv"));
    fillLists();
    // Locked while the layout is being designed. csvLayoutCommitted or csvLayoutCancelled unlocks
    // them, which is why one of the two must follow each successful showDesigner.
    for (QPushButton* b : {Command1, Command2, Command3, cmdNOTVOK}) b->setEnabled(false);
    DesignerRequest r;
    r.newFile = true;
    if (!p_.design->showDesigner(r)) {
      // The designer did not open, so no later call would unlock the buttons; the cancel path is
      // taken at once.
      csvLayoutCancelled();
      File1->setFocus();
    }
    return;
  }
  // Second press: the highlighted CSV into the new file.
  csvPending_ = false;
  p_.msgVar[0] = 0;
  if (!File1->currentItem()) {
    beep();
    return;
  }
  // The path comes from the highlighted entry, so the read has to be done before unload(). The
  // display is refreshed last, once the document's windows are enabled again.
  csvREAD(p_, entryPath(File1));
  Command1->setEnabled(true);
  cmdNOTVOK->setEnabled(true);
  unload();
  p_.mainWindow->focusInputBox();
  p_.refreshALL(2);
}

// Continues the CSV read once the new layout stands. Command1 and cmdNOTVOK are hidden, which
// leaves reading or stopping as the choices; confirm() and cancel() recognise this stage by the
// hidden Command1.
void frmDISK::csvLayoutCommitted() {
  Command1->hide();
  cmdNOTVOK->hide();
  Command2->setEnabled(true);
  Command3->setEnabled(true);
  File1->setFocus();
  p_.opMode.clear();
}

// Undoes the first press. dataState_ stays false, so File1 remains the shown list and now holds
// "k" names; layoutEntries() sees that from the pattern, and entryPath passes them on as such.
void frmDISK::csvLayoutCancelled() {
  File1->setPattern(QStringLiteral("k?*.txt"));
  fillLists();
  for (QPushButton* b : {Command1, Command2, Command3, cmdNOTVOK}) b->setEnabled(true);
  csvPending_ = false;
  p_.msgVar[0] = 0;
  p_.opMode.clear();
}

void frmDISK::dispItem() { preview(File1); }

void frmDISK::dispOItem() { preview(nullptr); }

// The items of the highlighted file in the item list, only to be read. Its
// layout is read apart: the document keeps its own, and its files stay open.
void frmDISK::preview(FileList* fromFile1) {
  if (inLoad) return;
  // A list still open from a former preview is closed first, so that two never stand side by side.
  p_.design->closeItemList();
  QListWidget* list = fromFile1 ? static_cast<QListWidget*>(File1) : List1;
  const QString path = entryPath(list);
  if (path.endsWith(u'/')) {
    beep();
    return;
  }
  ParsedLayout parsed;
  // The layout goes into the local object and not into the document's store, so looking at another
  // file changes nothing of the open one.
  if (!readKfileInto(p_, path, parsed)) {
    beep();
    list->setFocus();
    return;
  }
  ItemListRequest r;
  r.applyEnabled = false;
  r.modal = true;
  // Points into the local parsed, which ends with this call; the request is modal so that the list
  // is finished with it by then.
  r.layout = &parsed.layout;
  r.path = path;
  p_.design->showItemList(r);
  list->setFocus();
}

void frmDISK::deleteLayoutFile() {
  const QString name = File1->highlighted();
  if (name.isEmpty()) {
    beep();
    return;
  }
  // Only the answer 1 goes on to delete.
  if (p_.msgOKCAN(QStringLiteral("現在選択されているfileを削除します"), QStringLiteral("ファイル削除")) != 1) return;
  if (!QFile::remove(withSlashDisk(Dir1->path()) + name)) {
    p_.msgOK(QStringLiteral("ﾌｧｲﾙを削除できませんでした。"), QStringLiteral("ファイル削除"));
    return;
  }
  fillLists();
  File1->setFocus();
  // Refilling and the message box may have moved the focus, so both the focus and its yellow mark
  // are set again.
  setBackDisk(File1, kDiskYellow);
}

// ---------------------------------------------------------------------------
// Speech and keys

void frmDISK::talkD(const QString& kind) { talkS(p_, this, kind); }

// Builds the sentence for a control without speaking it, so that gotFocus and activated can share
// it. A control without a sentence of its own, such as the path box, gives an empty string.
QString frmDISK::focusText(QWidget* w) const {
  const QString& m2 = p_.talkMark[2];
  const QString& m5 = p_.talkMark[5];
  if (w == Drive1)
    return m5 + QStringLiteral("ドライブ、") + m2 + Drive1->drive() +
           QStringLiteral("矢印ｷｰでﾄﾞﾗｲﾌﾞ変更 CRで確定します。､ドライブﾎﾞｯｸｽ");
  if (w == Dir1)
    return m5 + QStringLiteral("フォルダ、") + m2 + Dir1->highlighted() +
           QStringLiteral("矢印ｷｰでﾌｫﾙﾀﾞを選択し、CRｷｰを叩くとﾌｫﾙﾀﾞが変更されます。､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  if (w == List1 || w == File1) {
    auto* l = static_cast<QListWidget*>(w);
    const QString entry = l->currentItem() ? l->currentItem()->text().trimmed() : QString();
    return m5 + QStringLiteral("ファイル、") + m2 + (entry.isEmpty() ? kNoFileHere : entry) +
           QStringLiteral("､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ");
  }
  if (auto* b = qobject_cast<QPushButton*>(w)) return p_.talkTouten + shownCaption(b->text()) + kButtonWord;
  return QString();
}

void frmDISK::gotFocus(QWidget* w, Qt::FocusReason why) {
  // Yellow marks the box that has the focus; lostFocus turns it white again.
  if (w == List1 || w == File1 || w == Dir1 || w == Drive1 || w == Text1) setBackDisk(w, kDiskYellow);
  if (w == Drive1) {
    // Noted even while speech is held back, because entryReached and driveChanged need it later:
    // focusBox for the wording, prevDrive for the way back from a drive that cannot be read.
    focusBox = 1;
    prevDrive = Drive1->drive();
  } else if (w == Dir1) {
    focusBox = 2;
  } else if (w == List1 || w == File1) {
    focusBox = 3;
  }
  if (w == cmdNOTVOK) showHelp(Text3, true);
  if (w == Command2) showHelp(Text2, true);
  // The window's opening and a return to it are told by its activation.
  if (opening_ || why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return;
  if (w == Drive1 && inLoad) return;
  if (qobject_cast<QPushButton*>(w)) {
    talkD(kButtonWord);
    return;
  }
  const QString t = focusText(w);
  if (!t.isEmpty()) talkTimed(p_, t);
}

void frmDISK::lostFocus(QWidget* w, Qt::FocusReason why) {
  if (w == List1 || w == File1 || w == Dir1 || w == Drive1 || w == Text1) setBackDisk(w, kDiskWhite);
  if (w == cmdNOTVOK) showHelp(Text3, false);
  if (w == Command2) showHelp(Text2, false);
  // Leaving the folder list enters the folder it highlights.
  if (w == Dir1 && loaded_ && why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
    const QString h = Dir1->highlighted();
    if (!h.isEmpty() && h != Dir1->path()) enterFolder(h);
  }
}

// Raised on showing, as the help boxes overlap other controls.
void frmDISK::showHelp(QPlainTextEdit* box, bool show) {
  box->setVisible(show);
  if (show) box->raise();
}

void frmDISK::activated() {
  const QString& m = p_.opMode;
  // Runs at every activation, so the buttons are brought in line with the current mode each time.
  // During a CSV read they are left alone, because csvRead has locked them on purpose.
  if (m == OpMode::delfile || m == OpMode::REF) {
    cmdNOTVOK->setEnabled(false);
    Command2->setEnabled(false);
  } else if (m != OpMode::SVCread) {
    cmdNOTVOK->setEnabled(true);
    Command2->setEnabled(true);
  }
  // The sentence below tells the opening; from now on moves between the controls are spoken
  // singly.
  opening_ = false;
  // One announcement: the window and the control that has the focus.
  talkTimed(p_, p_.talkMark[1] + windowTitle() + QStringLiteral("フォームが開かれました。。 ﾌｧｲﾙを指定して下さい。") +
                    focusText(focusWidget()));
}

void frmDISK::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_) activated();
}

void frmDISK::describeWindow() {
  QString t = p_.talkMark[3] + windowTitle() + QStringLiteral("。 ﾌｧｲﾙを指定して下さい。");
  for (const char* d : kDiskDescription) t += QString::fromUtf8(d);
  talkTimed(p_, t);
}

void frmDISK::summary() {
  if (!talkGuard(p_)) return;
  QListWidget* l = shownList();
  QString sel = l->currentItem() ? l->currentItem()->text().trimmed() : QString();
  // An empty choice still gets words, so that the sentence about the list has no gap.
  if (sel.isEmpty()) sel = QStringLiteral("ｶﾞｲﾄｳ ﾌｧｲﾙなし｡");
  QString files = QStringLiteral("。。ファイルリストボックスでは、") + p_.talkMark[2] + sel +
                  QStringLiteral("。　が 選択されています。");
  QString control;
  QWidget* f = focusWidget();
  if (f == List1 || f == File1) {
    control = QStringLiteral("　ファイル");
    files += QStringLiteral("。フォルダは　") + p_.talkMark[1] + Dir1->highlighted() +
             QStringLiteral("。です。。なお、スペースキーをたたくと、選択ファイルの項目名一覧Windowが　開かれます。");
  } else if (f == Dir1) {
    control = QStringLiteral("。フォルダ") + p_.talkMark[2] + Dir1->highlighted() + QStringLiteral("､ﾌｫﾙﾀﾞﾎﾞｯｸｽ");
  } else if (f == Drive1) {
    control = QStringLiteral("。ドライブ") + p_.talkMark[2] + Drive1->drive() + QStringLiteral("､ドライブﾎﾞｯｸｽ");
  } else if (f == Command1) {
    control = QStringLiteral("読み込み（CR)コマンドボタン");
  } else if (f == Command3) {
    control = QStringLiteral("中止(ESC)コマンドボタン");
  } else if (f == cmdNOTVOK) {
    // The caption decides which explanation fits, as the button does one thing or the other
    // depending on the list shown.
    control = cmdNOTVOK->text() + QStringLiteral("コマンドボタン。") +
              QString::fromUtf8(cmdNOTVOK->text() == kAllFilesButton ? kAllFilesHelp : kVokOnlyHelp);
  } else if (f == Command2) {
    control = QStringLiteral("。") + QString::fromUtf8(kCsvHelp);
  }
  talkMain(p_, p_.talkTouten + control + files);
}

bool frmDISK::keyDown(QWidget* w, QKeyEvent* k) {
  const Qt::KeyboardModifiers m = modsDisk(k);
  const int key = k->key();
  // modsDisk drops the keypad flag, so it is asked for separately; the "1" of the main row does
  // not start the long description.
  if (key == Qt::Key_1 && (k->modifiers() & Qt::KeypadModifier) && m == (Qt::ShiftModifier | Qt::ControlModifier)) {
    describeWindow();
    return true;
  }
  if (isDescribeKey(k)) {
    // The summary names the control too: a button says nothing more on
    // the key's release.
    summary();
    return true;
  }
  // Keys with Shift, Ctrl or Alt go on to the control from here, so the plain commands below
  // cannot be set off by a combination.
  if (m != Qt::NoModifier) return false;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter on a button presses that button and not the default one. A disabled button swallows
    // the key, so it does not fall through to confirm().
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      if (b->isEnabled()) b->click();
    } else {
      confirm();
    }
    return true;
  }
  if (key == Qt::Key_Escape) {
    cancel();
    return true;
  }
  if (key == Qt::Key_Space && (w == List1 || w == File1)) {
    if (!inLoad) preview(w == File1 ? File1 : nullptr);
    return true;
  }
  // Deletion by key exists in the layout choice alone; in the other modes the key goes on to the
  // list.
  if (key == Qt::Key_Delete && w == File1 && loadMode_ == OpMode::LAYOUT) {
    if (!inLoad) deleteLayoutFile();
    return true;
  }
  return false;
}

bool frmDISK::eventFilter(QObject* obj, QEvent* ev) {
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w) return QDialog::eventFilter(obj, ev);
  // A list's mouse events reach its viewport.
  QWidget* owner = w;
  // Translates a viewport into the box it belongs to, so the cases below can compare with the
  // members. obj itself stays in w.
  for (QWidget* box : std::initializer_list<QWidget*>{List1, File1, Text1, Text2, Text3})
    if (w == static_cast<QAbstractScrollArea*>(box)->viewport()) owner = box;
  switch (ev->type()) {
    case QEvent::FocusIn:
      // Focus changes count for the control itself; one reported by its viewport would otherwise
      // be handled twice.
      if (owner == w) gotFocus(w, static_cast<QFocusEvent*>(ev)->reason());
      break;
    case QEvent::FocusOut:
      if (owner == w) lostFocus(w, static_cast<QFocusEvent*>(ev)->reason());
      break;
    case QEvent::Enter:
      if (owner == cmdNOTVOK) showHelp(Text3, true);
      if (owner == Command2) showHelp(Text2, true);
      // Moving the pointer onto the path box puts the help away again; so does a click on the help
      // box itself.
      if (owner == Text1) {
        showHelp(Text2, false);
        showHelp(Text3, false);
      }
      break;
    case QEvent::MouseButtonPress:
      if ((owner == List1 || owner == File1) && static_cast<QMouseEvent*>(ev)->button() == Qt::RightButton) {
        auto* list = static_cast<QListWidget*>(owner);
        // The right button does not rely on the list's own selection: the entry under the pointer
        // is made current first, so the preview shows that file. Over an empty place the old entry
        // is kept.
        if (QListWidgetItem* it = list->itemAt(static_cast<QMouseEvent*>(ev)->position().toPoint()))
          list->setCurrentItem(it);
        if (!inLoad) preview(owner == File1 ? File1 : nullptr);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(ev);
      if (owner == Text2 || owner == Text3) {
        showHelp(static_cast<QPlainTextEdit*>(owner), false);
      } else if (me->button() == Qt::RightButton && (owner == cmdNOTVOK || owner == Command2)) {
        QPlainTextEdit* box = owner == cmdNOTVOK ? Text3 : Text2;
        // A right click toggles the help box, while entering or focusing the button just opens it.
        showHelp(box, box->isHidden());
        return true;
      }
      break;
    }
    case QEvent::MouseButtonDblClick:
      // With Command1 hidden a CSV file is being picked, so a double click goes on to the list and
      // opens nothing.
      if ((owner == List1 || owner == File1) && (!Command1->isHidden() || loadMode_ == OpMode::LAYOUT)) {
        confirm();
        return true;
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(obj, ev);
}

}  // namespace vok
