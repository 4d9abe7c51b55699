/*
 * Lets the user choose a folder and file name for a graph's picture, and writes that picture as a
 * BMP file. Each request goes through openFor(), which stores what is wanted, refills the lists
 * and name box and then runs the window modally or just shows it. In one mode save() writes the
 * picture of the box handed over; in the other it only leaves the name in dlgResult for the
 * caller. save() and cancel() both close through finish(). The port class near the top passes
 * requests from the statistics code to this window, the clipboard viewer, the tally window and the
 * results file.
 */
#include "stats/frmBMP.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <string_view>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "speech/DriveFolderLists.h"
#include "speech/SharedRoutines.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsFile.h"
#include "stats/StatsPort.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/frmKEKKA.h"
#include "store/Rewrite.h"

namespace vok {
namespace {

const QString kCaption = QStringLiteral("BMPﾌｧｲﾙ保存");
const QString kCancel = QStringLiteral("cancel");

// An empty name leaves the folder with its closing slash, ready for a name to be typed: "/a" gives
// "/a/". The root keeps a single slash, so "/" and "x.bmp" give "/x.bmp".
QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Keeps the file as a public member because openResults() must open it, and test the outcome,
// before handing it on as a plain sink.
class ResultsFileSink : public ResultsSink {
 public:
  explicit ResultsFileSink(Program& p) : file(p) {}
  void head(const QString& title, const QString& dataPath) override { file.head(title, dataPath); }
  void line(const QString& text) override { file.line(text); }
  bool close() override { return file.close(); }
  ResultsFile file;
};

class StatsWindows : public StatsPort {
 public:
  explicit StatsWindows(Program& p) : p_(p) {}
  void showPictureSave(const PictureSaveRequest& r) override { frmBMP::saveFrom(p_, r.box, r.modal); }
  void showClipboard() override { showClipboardText(p_, false); }
  // The place-name counts borrow the tally window's folder and choice.
  std::optional<TallyChoice> openTally(const TallyRequest& r) override {
    frmDISP* w = frmDISP::instance(p_);
    w->setWindowTitle(r.caption);
    w->Label1->setText(r.label1);
    if (r.show) w->showWindow();
    // Folder and file choice are read from the window whether or not it was shown.
    return TallyChoice{w->resultsFolderPath(), w->freshResultsFile()};
  }
  std::unique_ptr<ResultsSink> openResults(const QString& folder, bool fresh) override {
    auto sink = std::make_unique<ResultsFileSink>(p_);
    // A null result tells the caller that the file could not be opened; the sink is destroyed
    // here.
    if (!sink->file.open(resultsFilePath(folder), fresh)) return nullptr;
    return sink;
  }

 private:
  Program& p_;
};

}  // namespace

void installStatsWindows(Program& p) { p.stats.install(std::make_unique<StatsWindows>(p)); }

frmBMP* frmBMP::existing(Program& p) {
  return existingWindow<frmBMP>(p);
}

// One window serves all requests, so anything left from the previous one must be reset in
// openFor() or load().
frmBMP* frmBMP::instance(Program& p) {
  frmBMP* w = existing(p);
  if (!w) {
    w = new frmBMP(p);
    keepWindow(p, w);
  }
  return w;
}

frmBMP::frmBMP(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmBMP"));
  setWindowTitle(kCaption);
  lists_ = new DriveFolderLists(this, QStringLiteral("*.bmp"));
  Drive1 = lists_->drive, Dir1 = lists_->folder, File1 = lists_->files;
  Label1 = new QLabel(QStringLiteral("既存ﾌｧｲﾙ"), this);
  Label2 = new QLabel(QStringLiteral("ﾌｧｲﾙ名を入力"), this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  // The file list and the name box are heard by their labels.
  Label1->setBuddy(File1);
  Label2->setBuddy(Text1);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  // In a QDialog an auto-default button would be clicked by Enter in the name box. With that off,
  // Enter on a button itself is handled in keyPress below.
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Drive1, 0, 0);
  lay->addWidget(Dir1, 1, 0);
  lay->addWidget(Label1, 0, 1);
  lay->addWidget(File1, 1, 1);
  lay->addWidget(Label2, 2, 0, 1, 2);
  lay->addWidget(Text1, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
  lay->addLayout(buttons, 4, 0, 1, 2);
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, File1);
  setTabOrder(File1, Text1);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  resize(480, 360);

  connect(Command1, &QPushButton::clicked, this, [this] { save(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) driveChanged();
  });
  connect(File1, &QListWidget::currentRowChanged, this, [this] {
    // Moving through the file list overwrites the name box with the full path, which save() then
    // asks about before replacing the file.
    if (!filling_ && !File1->highlighted().isEmpty()) Text1->setText(joined(Dir1->path(), File1->highlighted()));
  });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->sayOpening();
  speaking_->describeWindow = [this] { talkS(p_, this, p_.talkMark[3] + windowTitle()); };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Command1 || w == Command2 || w == Command3) talkS(p_, this, kButtonWord);
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    const int key = vbKeyCode(k), shift = vbShift(k);
    if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
    if (w != Text1) return;
    talkCursor(p_, Text1, key, shift, QStringLiteral("出力ﾌｧｲﾙ名") + kTextBoxWord);
    // What the key typed or erased.
    const QString now = Text1->text();
    // Keys that leave the text alone, such as the arrows, end here; talkCursor has already had its
    // turn.
    if (now == typedFrom_) return;
    const QString said = typedText(typedFrom_, typedSel_.first, typedSel_.second, now);
    typedFrom_ = now;
    typedSel_ = {};
    if (!said.isEmpty()) talkTimed(p_, p_.talkMark[5] + said);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    // Takes the text and selection before the key acts, for keyRelease to compare. Repeats of a
    // held key take no new snapshot.
    if (w == Text1 && !k->isAutoRepeat()) {
      typedFrom_ = Text1->text();
      // The whole name stands selected when Tab brings the focus here.
      typedSel_ = {Text1->hasSelectedText() ? Text1->selectionStart() : Text1->cursorPosition(),
                   static_cast<int>(Text1->selectedText().size())};
    }
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && (w == Command1 || w == Command2 || w == Command3)) {
      static_cast<QPushButton*>(w)->click();
      return true;
    }
    return false;
  };
  speaking_->watchAll();
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, Text1}) w->installEventFilter(this);
}

frmBMP::~frmBMP() {
  forgetWindow(p_, this);
}

void frmBMP::saveFrom(Program& p, PictureBox* box, bool modal) { instance(p)->openFor(box, false, modal); }

// Works because exec() blocks: save() or cancel() has written dlgResult before the window closes
// and the call returns.
QString frmBMP::askName(Program& p) {
  instance(p)->openFor(nullptr, true, true);
  return p.dlgResult;
}

void frmBMP::openFor(PictureBox* box, bool nameOnly, bool modal) {
  // A new request replaces one still open: the window starts again for it.
  if (isVisible()) hide();
  box_ = box;
  nameOnly_ = nameOnly;
  load();
  setModal(modal);
  if (modal) {
    exec();
    return;
  }
  show();
  bringForward(this);
}

void frmBMP::load() {
  // While filling_ is set, the drive and file list handlers do nothing, so refilling the lists
  // cannot change the folder or overwrite the name box.
  filling_ = true;
  lists_->start(QDir::currentPath());
  Text1->setText(joined(Dir1->path(), QString()));
  for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, Text1}) markFocus(w, false);
  filling_ = false;
  speaking_->reset();
}

// With folder "/home/u", "graph" becomes "/home/u/graph.bmp" and "graph.txt" keeps its ending.
// Only the part after the last slash is searched for a dot, so "/a.b/graph" still gets ".bmp".
QString frmBMP::pictureFileName(const QString& text, const QString& folder) {
  QString name = text.trimmed();
  if (!name.mid(name.lastIndexOf(u'/') + 1).contains(u'.')) name += QStringLiteral(".bmp");
  if (!name.startsWith(u'/')) name = QDir(folder).absoluteFilePath(name);
  return name;
}

void frmBMP::save() {
  const QString highlighted = Dir1->highlighted().trimmed();
  if (!highlighted.isEmpty() && QDir(highlighted) != QDir(Dir1->path())) {
    // The first press after moving through the folder list opens it.
    setFolder(highlighted);
    return;
  }
  if (!nameOnly_ && !box_) {
    beep();  // the graph window has gone: there is no picture to save
    return;
  }
  // Names filled in from the lists carry their folder already; a bare typed name goes to the
  // current directory of the process.
  const QString name = pictureFileName(Text1->text(), QDir::currentPath());
  const QFileInfo info(name);
  if (info.exists() && !info.isDir() &&
      p_.msgOKCAN(name + QStringLiteral("は既にあります。置き換えますか？"), kCaption) != 1) {
    Text1->setFocus();
    return;
  }
  // The name is settled and any replacement agreed by now; writing is left to the caller.
  if (nameOnly_) {
    p_.dlgResult = name;
    finish();
    return;
  }
  // A directory of that name is reported as EISDIR without trying to write. On failure the window
  // stays open, with the focus in the name box for another try.
  if (const int err = info.isDir() ? EISDIR : writePicture(p_, box_->image(), name)) {
    p_.msgOK(pictureFailure(err), QStringLiteral("ﾃﾞｨｽｸｴﾗｰ"));
    Text1->setFocus();
    return;
  }
  // Must follow the write, since finish() lets go of box_.
  finish();
  sayPictureSaved(p_, name);
}

int frmBMP::writePicture(Program& p, const QImage& image, const QString& path) {
  QByteArray bytes;
  // The picture is encoded in memory first, so a failed conversion returns before the file is
  // touched.
  if (!pictureBytes(image, bytes)) return EIO;
  return writeWholeFile(p, path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString frmBMP::pictureFailure(int err) {
  return QStringLiteral("ディスクエラーです。") + writeFailureCause(err, otherNameWords());
}

void frmBMP::sayPictureSaved(Program& p, const QString& file, const QString& backIn) {
  QString said = QFileInfo(file).fileName() + QStringLiteral("を保存しました");
  if (!backIn.isEmpty()) said += p.talkTouten + backIn;
  talkMain(p, said);
}

void frmBMP::cancel() {
  // frmMDIST::saveGraph compares the answer with this exact word, so the two must stay the same.
  p_.dlgResult = kCancel;
  finish();
}

// QDialog calls this on Esc; going through cancel() makes sure dlgResult is set then too.
void frmBMP::reject() { cancel(); }

void frmBMP::closeEvent(QCloseEvent* e) {
  // The test keeps a close of the hidden window from overwriting an earlier answer in dlgResult.
  if (isVisible()) cancel();
  e->accept();
}

void frmBMP::finish() {
  box_.clear();
  // Saving also ends with Rejected, so the dialog's result code says nothing; the outcome is in
  // dlgResult.
  if (isVisible()) done(QDialog::Rejected);
  p_.dispItemInfo();
}

bool frmBMP::setFolder(const QString& path) {
  // If the move fails, the name box and file list selection are not touched here.
  if (path.isEmpty() || !lists_->moveTo(path)) return false;
  folderChanged();
  return true;
}

void frmBMP::folderChanged() {
  // Selecting the first row would fire the file list's handler; it is silenced so the name box is
  // set once, below.
  filling_ = true;
  const bool any = File1->count() > 0;
  if (any) File1->setCurrentRow(0);
  filling_ = false;
  if (any) {
    Text1->setText(joined(Dir1->path(), File1->highlighted()));
  } else {
    Text1->setText(joined(Dir1->path(), QString()));
    Text1->setFocus();
  }
}

void frmBMP::driveChanged() {
  // When no drive was opened, the name box keeps its text.
  if (!lists_->openChosenDrive(p_)) return;
  folderChanged();
  // A drive's folder names its first picture, or nothing.
  if (File1->count() == 0) Text1->clear();
}

void frmBMP::speakFocus(QWidget* w) {
  if (w == Command1 || w == Command2)
    talkS(p_, this, kButtonWord);
  else if (w == Command3)
    talkS(p_, this, QStringLiteral("フォルダ作成コマンドボタン(F)"));
}

QString frmBMP::selectedFolder() const { return Dir1->highlighted(); }

bool frmBMP::showFolder(const QString& path) {
  if (!setFolder(path)) return false;
  // Comes after setFolder(), which moves the focus to the name box when the folder has no
  // pictures.
  Dir1->setFocus();
  return true;
}

bool frmBMP::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && o == Dir1) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const QString h = Dir1->highlighted().trimmed();
      // The folder already open is not opened again, as that would replace a name the user has
      // typed. Enter is consumed either way.
      if (!h.isEmpty() && QDir(h) != QDir(Dir1->path())) setFolder(h);
      return true;
    }
  } else if (e->type() == QEvent::FocusIn) {
    if (o != Text1) markFocus(static_cast<QWidget*>(o), true);
    if (o == Drive1) lists_->keepDrive();
  } else if (e->type() == QEvent::FocusOut) {
    markFocus(static_cast<QWidget*>(o), false);
  }
  return false;
}

}  // namespace vok
