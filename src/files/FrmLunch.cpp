/*
 * Shows the start window and turns its buttons, pictures and menus into requests: a new file goes
 * to the design port, an existing one to the files port, a ready-made one to openModelFile, and a
 * foreign one to its import. The constructor builds and wires the widgets, and eventFilter adds
 * what they lack, such as clicks on pictures, the Y and N keys and speech on focus. Focus also
 * sets the look of a picture, which pictureWhite_ remembers for labelClick. Closing has two
 * meanings, told apart by programUnload_: unload() just removes the window, while the user's close
 * ends the program.
 */
#include "files/FrmLunch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/WindowOf.h"
#include "design/DesignPort.h"
#include "files/CsvImport.h"
#include "files/FilesPort.h"
#include "files/ModelFiles.h"
#include "files/TextImport.h"
#include "files/WavImport.h"
#include "platform/OpenDialog.h"
#include "platform/ProgramStart.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Grey is the resting look and white marks the focused picture; pictureFocus switches frame and
// label together.
constexpr const char* kGrey = "background-color: #c0c0c0;";
constexpr const char* kWhite = "background-color: #ffffff;";

// The number is the index into Picture and PictureLabel, while the place in the table sets the
// screen position and the tab stop. Moving an entry therefore moves the picture without changing
// the file it opens, since pictureKind gets the number. Numbers must stay within 1 to 6, the range
// of the loops in eventFilter.
struct PictureSpec {
  int number;  // PictureN
  // UTF-8 text, shown on the label and also spoken, because pictureFocus and describeControl read
  // it back from there.
  const char* caption;
};
// In tab order.
constexpr PictureSpec kPictures[] = {
    {6, "1行40バイト原稿用紙"}, {3, "20バイト10項目集計表"}, {4, "4バイト50項目集計表"},
    {5, "10バイト150項目集計表"}, {2, "アドレス帖"}, {1, "家計簿"},
};


}  // namespace

FrmLunch* FrmLunch::instance(Program& p) {
  return windowOf<FrmLunch>(p);
}

// Does nothing when no start window exists. The flag has to be set before close(), which runs
// closeEvent at once and would otherwise end the program. deleteLater keeps the object alive until
// control is back in the event loop, so a click handler of this window that led here can still
// finish.
void FrmLunch::unload(Program& p) {
  FrmLunch* w = existingWindow<FrmLunch>(p);
  if (!w) return;
  forgetWindow(p, w);
  w->programUnload_ = true;
  w->close();
  w->deleteLater();
}

QString FrmLunch::description() {
  return QStringLiteral("vokｶﾙｸは､1行2558文字までの行を任意項目に区切り､項目単位にﾃｷｽﾄﾃﾞｰﾀを管理､編集します｡") +
         QStringLiteral("ｽﾀｰﾄ画面が表示されています｡") +
         QStringLiteral("ﾀﾌﾞｷｰでﾒﾆｭｰ項目が移動します Enterで選択です｡新規作成､既存ﾌｧｲﾙ読み込みﾒﾆｭｰとともに､"
                        "項目区切りを予め設定したﾌｧｲﾙの選択ﾒﾆｭｰもあります｡これらを選択すると､すぐに編集､閲覧画面が現れます.") +
         QStringLiteral("編集画面では､矢印ｷｰで書き込みセルが移動｡項目ﾃﾞｰﾀとｺｳﾓｸﾒｲ､ｷﾞｮｳﾊﾞﾝｺﾞｳが音声案内されます｡"
                        "ﾃｷｽﾄを入力しﾘﾀｰﾝｷｰを押すと､入力ﾃﾞｰﾀが上書きされ､次項目に移動します｡終了はｴｽｹｰﾌﾟｷｰ｡"
                        "保存操作は必要ありません｡ctrl+shift+SやAで､案内が繰り返されます｡");
}

FrmLunch::FrmLunch(Program& p) : QMainWindow(nullptr), p_(p) {
  setWindowTitle(QStringLiteral("ようこそvokカルク"));
  auto* central = new QWidget(this);
  setCentralWidget(central);
  // Positions are in twips and relative to the widget's parent, so the three import buttons are
  // placed inside Frame1 and not inside the window.
  const auto place = [](QWidget* w, int l, int t, int wd, int h) {
    w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
  };

  Label1 = new QLabel(QStringLiteral("vokカルク"), central);
  QFont big = Label1->font();
  big.setPointSize(20);
  big.setBold(true);
  Label1->setFont(big);
  place(Label1, 240, 120, 3600, 600);
  Label2 = new QLabel(QStringLiteral("音声案内付きﾃｷｽﾄﾃﾞｰﾀ管理・編集・集計"), central);
  place(Label2, 240, 760, 5400, 300);
  Label11 = new QLabel(QStringLiteral("1536ﾊﾞｲﾄNew!"), central);
  place(Label11, 4000, 240, 1800, 300);

  Command2 = new QPushButton(QStringLiteral("既存ファイル(N)"), central);
  place(Command2, 240, 1800, 2400, 480);
  Command1 = new QPushButton(QStringLiteral("新規作成(Y)"), central);
  place(Command1, 240, 2520, 2400, 480);
  Command3 = new QPushButton(QStringLiteral("終了(ESC)"), central);
  place(Command3, 240, 4560, 2400, 480);

  Text1 = new QPlainTextEdit(QStringLiteral("新規作成です！！\nリターンキーを叩\nいてください\n↓"), central);
  place(Text1, 2760, 1800, 1800, 1200);
  Text3 = new QPlainTextEdit(QStringLiteral("終了します！！\n↓"), central);
  place(Text3, 2760, 3960, 1800, 600);
  // The bubbles are plain hints: without a focus policy they stay out of the tab order and cannot
  // take the focus from the button whose buttonFocus call shows them.
  for (QPlainTextEdit* t : {Text1, Text3}) {
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->hide();
  }

  // The model-file pictures, two rows of three.
  int k = 0;
  // k counts places, spec.number names the picture. The fifth entry has k = 4, so col = 1 and row
  // = 1: Picture[2] stands at 6600, 3360 and its label at 6360, 4120.
  for (const PictureSpec& spec : kPictures) {
    auto* pic = new QFrame(central);
    pic->setFrameShape(QFrame::Box);
    pic->setStyleSheet(QLatin1String(kGrey));
    // A QFrame takes no focus by default; without this the Tab key would pass the pictures by and
    // pictureFocus would not speak for them.
    pic->setFocusPolicy(Qt::StrongFocus);
    pic->setObjectName(QStringLiteral("Picture%1").arg(spec.number));
    auto* label = new QLabel(QString::fromUtf8(spec.caption), central);
    label->setStyleSheet(QLatin1String(kGrey));
    label->setWordWrap(true);
    const int col = k % 3, row = k / 3;
    place(pic, 4800 + col * 1800, 1800 + row * 1560, 720, 720);
    place(label, 4560 + col * 1800, 2560 + row * 1560, 1680, 480);
    Picture[spec.number] = pic;
    PictureLabel[spec.number] = label;
    // Frames and labels have no clicked signal, so eventFilter makes the click out of their mouse
    // events.
    pic->installEventFilter(this);
    label->installEventFilter(this);
    ++k;
  }

  Frame1 = new QGroupBox(QStringLiteral("他形式ﾌｧｲﾙ変換-＞読み込み"), central);
  place(Frame1, 4560, 5040, 5400, 720);
  Command7 = new QPushButton(QStringLiteral(".CSV(&C)"), Frame1);
  Command8 = new QPushButton(QStringLiteral(".TXT(&T)"), Frame1);
  Command9 = new QPushButton(QStringLiteral(".WAV(&W)"), Frame1);
  place(Command7, 120, 300, 1500, 360);
  place(Command8, 1800, 300, 1500, 360);
  place(Command9, 3480, 300, 1500, 360);

  for (QPushButton* b : {Command1, Command2, Command3, Command7, Command8, Command9}) {
    b->setAutoDefault(false);
    b->installEventFilter(this);
  }
  connect(Command1, &QPushButton::clicked, this, [this] { newFile(); });
  connect(Command2, &QPushButton::clicked, this, [this] { existingFile(); });
  connect(Command3, &QPushButton::clicked, this, [this] { quitProgram(); });
  connect(Command7, &QPushButton::clicked, this, [this] { importCsv(); });
  connect(Command8, &QPushButton::clicked, this, [this] { importText(); });
  connect(Command9, &QPushButton::clicked, this, [this] { importWav(); });

  // Each call puts its second widget right after its first, so the chain must be built from front
  // to back: Command2, Command1, the pictures in table order, Command3, then the three imports. It
  // starts at Command2, which startUp also gives the first focus.
  setTabOrder(Command2, Command1);
  QWidget* prev = Command1;
  for (const PictureSpec& spec : kPictures) {
    setTabOrder(prev, Picture[spec.number]);
    prev = Picture[spec.number];
  }
  setTabOrder(prev, Command3);
  setTabOrder(Command3, Command7);
  setTabOrder(Command7, Command8);
  setTabOrder(Command8, Command9);

  // Being a direct child of the window, it is deleted with it, so the callbacks that capture this
  // do not outlive the window. buttonFocus finds it again by that parentage, not through a field.
  auto* speaking = new SpeakingWindow(p, this);
  speaking->cellKeys = false;
  speaking->describeWindow = [this] { describeWindow(); };
  speaking->describeControl = [this](QWidget* w) { describeControl(w); };
  for (QPushButton* b : {Command1, Command2, Command3, Command7, Command8, Command9}) speaking->watch(b);
  for (const PictureSpec& spec : kPictures) speaking->watch(Picture[spec.number]);

  buildMenus();
  // The widgets are laid out in the central area alone, so the height of the menu bar comes on
  // top.
  resize(twipsToPx(10200), twipsToPx(6300) + menuBar()->sizeHint().height());
  lunchDesc = description();
}

FrmLunch::~FrmLunch() {
  forgetWindow(p_, this);
}

void FrmLunch::buildMenus() {
  QMenu* f = menuBar()->addMenu(QStringLiteral("ファイル"));
  f->setObjectName(QStringLiteral("mnuF"));
  f->addAction(QStringLiteral("新規作成"), this, [this] { newFile(); })->setObjectName(QStringLiteral("mnuSINKI"));
  f->addAction(QStringLiteral("既存ファイル"), this, [this] { existingFile(); })
      ->setObjectName(QStringLiteral("mnuKiSON"));
  f->addAction(QStringLiteral("終了"), this, [this] { quitProgram(); })->setObjectName(QStringLiteral("mnuSYURYOU"));

  // The entries before the separator run the pictures' clicks (the
  // model-file message), the others open their kind themselves.
  const char* const modelNames[] = {"mnuKAKEI", "mnuad",  "mnuS10", "mnuS50",  "mnuS100", "mnuG1",
                                    nullptr,    "mnuM40", "mnuM50", "mnuM150", "mnuL100", "mnuL50"};
  // The names run parallel to the choices by index. A choice without a caption becomes a separator
  // but still uses up its index, which is why modelNames holds a nullptr at that place; a choice
  // added to modelMenu or sampleMenu needs its name at the same index here.
  const auto addChoices = [this](QMenu* menu, const std::vector<ModelChoice>& choices, const char* const* names) {
    for (size_t i = 0; i < choices.size(); ++i) {
      // Copied, so that the action's handler keeps its own kind and message flag after the loop
      // has moved on.
      const ModelChoice c = choices[i];
      if (!c.caption) {
        menu->addSeparator();
        continue;
      }
      menu->addAction(QString::fromUtf8(c.caption), this, [this, c] { openModel(c.kind, c.sampleMessage); })
          ->setObjectName(QString::fromLatin1(names[i]));
    }
  };
  QMenu* m = menuBar()->addMenu(QStringLiteral("モデルファイル"));
  m->setObjectName(QStringLiteral("mnuKISEI"));
  addChoices(m, modelMenu(), modelNames);
  QMenu* k = menuBar()->addMenu(QStringLiteral("記入済みファイル例"));
  k->setObjectName(QStringLiteral("mnuK"));
  const char* const sampleNames[] = {"mnuE1", "mnuE2"};
  addChoices(k, sampleMenu(), sampleNames);
  // An action directly on the menu bar, without a menu below it: choosing it shows the text at
  // once.
  QAction* h = menuBar()->addAction(QStringLiteral("ヘルプ"), this, [this] { showAbout(); });
  h->setObjectName(QStringLiteral("mnuH"));
}

// The designer and the chooser show their own window first and then unload
// this one, so that the program never stands without a visible window.
void FrmLunch::newFile() {
  DesignerRequest r;
  r.newFile = true;
  p_.design->showDesigner(r);
}

void FrmLunch::existingFile() {
  ChooserRequest r;
  r.fromStart = true;
  p_.files->showChooser(r);
}

// A successful open unloads this window (deleted later, so the handler
// that called it may still return through it).
void FrmLunch::openModel(int kind, bool sampleMessage) { openModelFile(p_, kind, sampleMessage); }

void FrmLunch::importCsv() {
  // The filter string alternates label and pattern, parted by bars. The file type chosen there is
  // not passed on; the import gets the path alone.
  const QString path = openFileDialog(
      this, QStringLiteral("CSVファイル名"),
      QStringLiteral("CSVﾌｧｲﾙ(*.csv)|*.csv|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*"));
  // An empty path means that no file was chosen; the start window simply stays.
  if (path.isEmpty()) return;
  csvImport(p_, path);
}

void FrmLunch::importText() {
  const QString path = openFileDialog(this, QStringLiteral(".TXTファイル名"),
                                      QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|ﾘｯﾁﾃｷｽﾄﾌｧｲﾙ(*.rtf)|*.rtf|"
                                                     "htmﾌｧｲﾙ(*.htm)|*.htm|htmlﾌｧｲﾙ(*.html)|*.html|全てのﾌｧｲﾙ(*.*)|*"));
  if (path.isEmpty()) return;
  textImport(p_, path);
}

void FrmLunch::importWav() {
  const QString path = openFileDialog(this, QStringLiteral(".WAVファイル名"),
                                      QStringLiteral("WAVﾌｧｲﾙ(*.WAV)|*.WAV|全てのﾌｧｲﾙ(*.*)|*"));
  if (path.isEmpty()) return;
  wavImport(p_, path);
}

// The orderly end, shared by Command3, the menu entry and the Escape key: the wait and the end of
// speech come before the program is ended. The last call must keep its vok:: prefix, because
// inside the class the plain name finds this method.
void FrmLunch::quitProgram() {
  waitSec(p_.talkInterval);
  talkEnd(p_);
  vok::quitProgram(0);
}

void FrmLunch::showAbout() {
  const QString name = QStringLiteral("vokカルクについて.txt");
  // Joined without a separator: this relies on lunchLoadStep having given appDir its trailing
  // slash. If the file is absent the command does nothing.
  const QString path = p_.appDir + name;
  if (!QFile::exists(path)) return;
  showTextFile(p_, path, name);
}

void FrmLunch::buttonFocus(QPushButton* b, bool in) {
  // Only the new-file and the end button have a bubble; for the other buttons the pointer is null
  // and focus brings speech alone.
  QPlainTextEdit* bubble = b == Command1 ? Text1 : b == Command3 ? Text3 : nullptr;
  if (!in) {
    if (bubble) bubble->hide();
    return;
  }
  if (auto* s = findChild<SpeakingWindow*>(QString(), Qt::FindDirectChildrenOnly))
    s->sayControl([this, b] { talkActive(p_, p_.talkTouten + shownCaption(b->text()) + QStringLiteral("ｺﾏﾝﾄﾞぼたん")); });
  if (bubble) bubble->show();
}

void FrmLunch::pictureFocus(int k, bool in) {
  // Kept apart from the style sheet so that labelClick can ask for the state without reading
  // colours back.
  pictureWhite_[k] = in;
  const char* colour = in ? kWhite : kGrey;
  Picture[k]->setStyleSheet(QLatin1String(colour));
  PictureLabel[k]->setStyleSheet(QLatin1String(colour));
  if (in)
    talkS(p_, this, PictureLabel[k]->text() + QStringLiteral(" ピクチャーボックス.") +
                        QStringLiteral(" リターンまたはクリックで実行します"));
}

// Returning true consumes an event, returning false lets the widget handle it as usual. Buttons
// see their focus events and ordinary keys untouched; pictures and labels lose just the mouse and
// Enter events that are turned into actions here.
bool FrmLunch::eventFilter(QObject* obj, QEvent* ev) {
  auto* button = qobject_cast<QPushButton*>(obj);
  if (button && (button == Command7 || button == Command8 || button == Command9)) {
    // The import buttons have no bubble to hide, so leaving them needs no call.
    if (ev->type() == QEvent::FocusIn) buttonFocus(button, true);
    return false;
  }
  if (button && (button == Command1 || button == Command2 || button == Command3)) {
    switch (ev->type()) {
      case QEvent::FocusIn:
        buttonFocus(button, true);
        break;
      case QEvent::FocusOut:
        buttonFocus(button, false);
        break;
      case QEvent::KeyPress: {
        // The typed text is compared, not the key code, so both cases of the letter are listed.
        // The shortcuts work while one of Command1 to Command3 has the focus; on Command1, for
        // example, N opens the chooser although Enter would not.
        const QString t = static_cast<QKeyEvent*>(ev)->text();
        if (t == QLatin1String("Y") || t == QLatin1String("y")) {
          newFile();
          return true;
        }
        if (t == QLatin1String("N") || t == QLatin1String("n")) {
          existingFile();
          return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }
  for (int k = 1; k <= 6; ++k) {
    if (obj != Picture[k]) continue;
    // Focus events are acted on but not consumed: they run on to the base class at the end.
    if (ev->type() == QEvent::FocusIn) pictureFocus(k, true);
    if (ev->type() == QEvent::FocusOut) pictureFocus(k, false);
    const bool enter = ev->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Enter);
    if (ev->type() == QEvent::MouseButtonPress) return true;  // the release is the click
    // Enter and the mouse release take the same path, so keyboard and mouse open the same file.
    // The false selects the model-file message if the open fails.
    if (enter || ev->type() == QEvent::MouseButtonRelease) {
      openModel(pictureKind(k), false);
      return true;
    }
    break;
  }
  for (int k = 1; k <= 6; ++k) {
    if (obj != PictureLabel[k]) continue;
    if (ev->type() == QEvent::MouseButtonRelease) {
      labelClick(k);
      return true;
    }
    break;
  }
  return QMainWindow::eventFilter(obj, ev);
}

// A white label stands for its focused picture; a grey one first brings the
// focus there.
void FrmLunch::labelClick(int k) {
  // Clicking a grey label twice shows both branches: the first click moves the focus, whose
  // FocusIn event makes pictureFocus set pictureWhite_[k], and the second then opens the file.
  if (pictureWhite_[k])
    openModel(pictureKind(k), false);
  else
    Picture[k]->setFocus(Qt::MouseFocusReason);
}

void FrmLunch::describeWindow() { talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + lunchDesc); }

// Speaks a control on request, in nearly the words used when it gets the focus. It changes neither
// colours nor bubbles, so it may be called at any time.
void FrmLunch::describeControl(QWidget* w) {
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    talkActive(p_, p_.talkTouten + shownCaption(b->text()) + QStringLiteral("コマンドﾎﾞﾀﾝ"));
    return;
  }
  for (int k = 1; k <= 6; ++k) {
    if (w != Picture[k]) continue;
    // Picture 6 is spoken without the spaces that the other five have between the parts.
    const QString sep = k == 6 ? QString() : QStringLiteral(" ");
    talkS(p_, this, PictureLabel[k]->text() + sep + QStringLiteral("ピクチャーボックス.") + sep +
                        QStringLiteral("リターンまたはクリックで実行します"));
  }
}

void FrmLunch::keyPressEvent(QKeyEvent* e) {
  // The mask drops the keypad flag, which Qt reports as a modifier too. Shift+Ctrl with keypad 1
  // would otherwise not equal Shift+Ctrl exactly; the keypad is tested on its own in the next
  // line.
  const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool keypad1 = e->key() == Qt::Key_1 && (e->modifiers() & Qt::KeypadModifier);
  if (mods == (Qt::ShiftModifier | Qt::ControlModifier) && keypad1) {
    describeWindow();
    return;
  }
  // Escape counts only with no Shift, Ctrl or Alt held; other combinations go to the base class.
  if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    quitProgram();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

void FrmLunch::closeEvent(QCloseEvent* e) {
  e->accept();
  // The user's close ends the program at once, without the announcement.
  if (!programUnload_) vok::quitProgram(0);
}

void FrmLunch::changeEvent(QEvent* e) {
  // Each activation puts the standard text back, so a lunchDesc set from elsewhere lasts until the
  // window is next activated.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) lunchDesc = description();
  QMainWindow::changeEvent(e);
}

}  // namespace vok
