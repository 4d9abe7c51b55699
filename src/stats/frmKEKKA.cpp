#include "stats/frmKEKKA.h"

#include "stats/frmKEKF.h"

#include <QCloseEvent>
#include <cerrno>
#include <QDir>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/OpenDialog.h"
#include "platform/Codec.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "speech/TypingSpeech.h"
#include "stats/frmKEKF.h"
#include "stats/ResultsFile.h"
#include "stats/ResultsReading.h"

namespace vok {
namespace {

// What changed in the file since it was seen, as the user is told.
QString changeWords(ResultsChange c) {
  switch (c) {
    case ResultsChange::Replaced:
      return QStringLiteral("別のファイルに置き換わっています");
    case ResultsChange::Resized:
      return QStringLiteral("大きさが変わっています");
    case ResultsChange::Touched:
      return QStringLiteral("更新されています");
    case ResultsChange::Appeared:
      return QStringLiteral("新しく作られています");
    case ResultsChange::None:
      break;
  }
  return {};
}

}  // namespace

frmKEKKA* frmKEKKA::existing(Program& p) {
  return existingWindow<frmKEKKA>(p);
}

frmKEKKA* frmKEKKA::instance(Program& p) {
  frmKEKKA* w = existing(p);
  if (!w) {
    w = new frmKEKKA(p);
    keepWindow(p, w);
  }
  return w;
}

frmKEKKA::frmKEKKA(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmKEKKA"));
  setWindowTitle(QStringLiteral("KEKKA表示・編集"));
  Text1 = new QLineEdit(this);
  const auto button = [this](const QString& t, const QString& tip) {
    auto* b = new QPushButton(t, this);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    return b;
  };
  Command1 = button(QStringLiteral("参照"), QStringLiteral("左欄ファイル名を参照によって入力します"));
  Command2 = button(QStringLiteral("保存"), QStringLiteral("左欄ﾌｧｲﾙ名で指定した名前で保存します"));
  Command3 = button(QStringLiteral("印刷"), {});
  Command6 = button(QStringLiteral("終了(esc)"), {});
  Command9 = button(QStringLiteral("読み込"), QStringLiteral("左欄ファイル名のﾌｧｲﾙを読み込み表示します。"));
  Command9->hide();
  RichTextBox1 = new QPlainTextEdit(this);
  RichTextBox1->setFont(QFont(QStringLiteral("ＭＳ ゴシック")));
  RichTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab goes on to the next control as in every text box of the program.
  RichTextBox1->setTabChangesFocus(true);
  Label4 = new QLabel(this);
  Label4->hide();
  auto* lay = new QGridLayout(this);
  lay->addWidget(Command6, 0, 0);
  lay->addWidget(Command3, 0, 1);
  lay->addWidget(new QLabel(QStringLiteral("選択範囲がある場合は選択範囲を印刷"), this), 0, 2, 1, 2);
  // The name box is heard by the label before it; the text shown is the body.
  auto* nameLabel = new QLabel(QStringLiteral("ファイル名"), this);
  nameLabel->setBuddy(Text1);
  RichTextBox1->setAccessibleName(QStringLiteral("本文"));
  lay->addWidget(nameLabel, 1, 0);
  lay->addWidget(Text1, 1, 1, 1, 1);
  lay->addWidget(Command1, 1, 2);
  lay->addWidget(Command2, 1, 3);
  lay->addWidget(Command9, 2, 3);
  lay->addWidget(Label4, 2, 0, 1, 4);
  lay->addWidget(RichTextBox1, 3, 0, 1, 4);
  resize(640, 600);
  connect(Command1, &QPushButton::clicked, this, [this] { browse(); });
  connect(Command2, &QPushButton::clicked, this, [this] { save(); });
  connect(Command3, &QPushButton::clicked, this, [this] { print(); });
  connect(Command6, &QPushButton::clicked, this, [this] { finish(); });
  RichTextBox1->installEventFilter(this);
  RichTextBox1->viewport()->installEventFilter(this);
  // The window says itself as it opens and at Shift+Ctrl+A, the text by
  // the line the caret stands in, whose caret keys read what they reach.
  speaking_ = new SpeakingWindow(p, this);
  // The text is heard by its name before its line, as every named box is.
  const auto bodyWords = [this] {
    return RichTextBox1->accessibleName() + p_.talkTouten + paneWords(p_, *RichTextBox1);
  };
  speaking_->sayOpening([this, bodyWords](QWidget* w) { return w == RichTextBox1 ? bodyWords() : QString(); });
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking_->focused = [this, bodyWords](QWidget* w) {
    if (w == RichTextBox1) talkMain(p_, bodyWords());
  };
  speaking_->keyPress = [this](QWidget*, QKeyEvent* k) {
    if (k->key() != Qt::Key_Escape) return false;
    finish();
    return true;
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    if (w == RichTextBox1) speakPaneKey(p_, *RichTextBox1, k);
  };
  speaking_->watchAll();
}

frmKEKKA::~frmKEKKA() {
  forgetWindow(p_, this);
}

bool frmKEKKA::openFile(const QString& path) {
  // Only a plain file is read (a pipe would hold the window up for good,
  // a device fill the memory), and a torn block is not shown as a result.
  QByteArray bytes;
  ResultsSeen seen;
  if (!readShownResults(p_, path, bytes, &seen)) return false;
  showFile(path, bytes, seen);
  sayUnshownLines();
  return true;
}

void frmKEKKA::showFile(const QString& path, const QByteArray& bytes, const ResultsSeen& seen) {
  Text1->setText(path);
  ViewerLines lines = splitViewerLines(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  setText(lines.shown.join(u'\n'));
  // What a save compares with is the text as the box holds it.
  takeShownLines(lines, RichTextBox1->toPlainText().split(u'\n'));
  lines_ = std::move(lines);
  shown_ = seen;
}

void frmKEKKA::sayUnshownLines() {
  if (!shown_ || lines_.unshown.empty()) return;
  const auto count = lines_.unshown.size();
  p_.msgOK(Text1->text() + QStringLiteral(" の") + QString::number(lines_.unshown.front() + 1) + QStringLiteral("行目") +
               (count > 1 ? QStringLiteral("ほか") + QString::number(count - 1) + QStringLiteral("行") : QString()) +
               QStringLiteral("には、この画面で表示できない文字があります。変えなければそのまま保存します。") +
               QStringLiteral("変えたときは元に戻せないので、別の名前で保存してください。"),
           QStringLiteral("結果ファイル"));
}

void frmKEKKA::setText(const QString& crlfText) {
  shown_.reset();
  lines_ = {};
  ownFile_.clear();
  QString t = crlfText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  RichTextBox1->setPlainText(t);
}

void frmKEKKA::setOwnFile(const QString& path) {
  Text1->setText(path);
  ownFile_ = path;
}

QString frmKEKKA::text() const { return toCrLf(RichTextBox1->toPlainText()); }

void frmKEKKA::browse() {
  const QString path = openFileDialog(this, QStringLiteral("出力(KEKKA.TXT)フォルダの指定"),
                                      QStringLiteral("KEKKA.TXT|KEKKA.TXT"), Text1->text());
  if (path.isEmpty()) return;
  openFile(path);
}

bool frmKEKKA::save() {
  const QString path = Text1->text().trimmed();
  if (path.isEmpty()) {
    beep();
    p_.msgOK(path + QStringLiteral(" に保存できません。"), QStringLiteral("ファイルエラー"));
    return false;
  }
  // What the save may replace: the file read, as it was read; else what is
  // there now, once the user has agreed to replace text never shown here.
  // A name that cannot be followed is refused by the writer.
  ResultsSeen expected;
  const bool wasRead = lookAtResultsFile(path, expected) && shown_ && shown_->name == expected.name;
  // A save refused before anything is written: why, and the edits kept.
  const auto refuse = [&](const QString& why, bool otherName) {
    beep();
    p_.msgOK(path + QStringLiteral(" に保存できません。") + why + QStringLiteral("編集した内容はそのまま残っています。") +
                 (otherName ? QStringLiteral("別の名前で保存してください。") : QString()),
             QStringLiteral("ファイルエラー"));
    return false;
  };
  // Only the newest blocks are shown: the text would replace the others.
  if (wasRead && shown_->readFrom > 0 && expected.present && expected.size > 0)
    return refuse(QStringLiteral("表示していない前の結果が消えてしまいます。"), true);
  ViewerSave toSave = viewerSave(lines_, RichTextBox1->toPlainText().split(u'\n'));
  // It would be written as "?": the file would not hold what is heard.
  if (toSave.unwritableLine >= 0)
    return refuse(QString::number(toSave.unwritableLine + 1) + QStringLiteral("行目の｢") + toSave.unwritable +
                      QStringLiteral("｣はシフトJISで表せない文字なので、ﾌｧｲﾙに書けません。") +
                      QStringLiteral("その文字を消すか別の文字に変えてから保存してください。"),
                  false);
  // Lines that show the same text hold other bytes or line ends, and the
  // text cannot tell which of them the user kept.
  if (wasRead && toSave.unsureLine >= 0)
    return refuse(QString::number(toSave.unsureLine + 1) +
                      QStringLiteral("行目と同じに見える行がほかにもあり、行末の改行か文字のｺｰﾄﾞが違うため、") +
                      QStringLiteral("どの行を残せばよいか決められません。"),
                  true);
  // A line whose bytes the text shown does not hold was changed.
  if (wasRead && toSave.lostLine >= 0)
    return refuse(QStringLiteral("ファイルの") + QString::number(toSave.lostLine + 1) +
                      QStringLiteral("行目にはこの画面で表示できない文字があり、その行を変えたり消したりすると元に戻せません。"),
                  true);
  if (wasRead) {
    expected = *shown_;
  } else if (path != ownFile_ && expected.present && expected.size > 0 &&
             p_.msgOKCAN(path + QStringLiteral("は既にあります。この画面に読み込んだﾌｧｲﾙではありません。置き換えますか？"),
                         QStringLiteral("上書きの確認")) != 1) {
    return false;
  }
  ResultsFile out(p_);
  if (!out.openToReplace(path, expected)) {
    if (out.change() != ResultsChange::None) {
      beep();
      p_.msgOK(path + QStringLiteral(" は") + (wasRead ? QStringLiteral("読み込んだ後に") : QString()) +
                   changeWords(out.change()) +
                   QStringLiteral("。保存しませんでした。編集した内容はそのまま残っています。別の名前で保存するか、") +
                   (Command1->isHidden() ? QString() : QStringLiteral("参照で")) +
                   QStringLiteral("読み込み直してください。"),
               QStringLiteral("ファイルエラー"));
    }
    return false;
  }
  out.bytes(toSave.bytes);
  const bool closed = out.close();
  // The text shown is now what the file holds, also when its folder did not
  // reach the disk (said by the close): the next save replaces this one.
  if (out.leftFile().present) {
    shown_ = out.leftFile();
    shown_->digest = resultsDigest(toSave.bytes);
    lines_ = std::move(toSave.left);
  }
  return closed;
}

void frmKEKKA::print() { printSelectionOf(p_, *RichTextBox1); }

void frmKEKKA::finish() {
  // Only what this window opened closes: a running report keeps its file.
  p_.msgVar[0] = 0;
  close();
}

QString frmKEKKA::getCLineString() const {
  const QString t = text();
  int p = crlfPos(RichTextBox1->toPlainText(), RichTextBox1->textCursor().position());
  const int q = static_cast<int>(t.indexOf(u'\r', p)) + 1;  // the CR ending the line, from 1
  int d = q - p;
  if (d < 1) {
    // The last line, or no CR: up to the end (a caret at the very start
    // then gives the whole text).
    if (p == 0) p = 1;
    d = static_cast<int>(t.size()) - p + 1;
  }
  const QString after = t.mid(p, d);
  QString before = t.left(p);
  if (const int r = frmHelp::rinstrS(before, QStringLiteral("\r"), 1); r != 0) before = before.mid(r + 1);
  if (before.startsWith(u'\r')) before.remove(0, 2);
  if (before.startsWith(u'\n')) before.remove(0, 1);
  return before + after;
}

bool frmKEKKA::plotsFactors() const {
  const QString c = windowTitle();
  return c.contains(QStringLiteral("criterion")) || c.contains(QStringLiteral("Non-iterated"));
}

bool frmKEKKA::eventFilter(QObject* o, QEvent* e) {
  const bool click = o == RichTextBox1->viewport() && e->type() == QEvent::MouseButtonRelease;
  const bool key = o == RichTextBox1 && e->type() == QEvent::KeyRelease;
  if ((click || key) && plotsFactors() && credraw) credraw(*this);
  return QWidget::eventFilter(o, e);
}

void frmKEKKA::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Shown again, it opens anew.
  if (!e->spontaneous()) speaking_->reset();
}

void frmKEKKA::closeEvent(QCloseEvent* e) {
  hide();
  // What the factor plot and the clipboard display hid or changed comes back.
  setWindowTitle(QStringLiteral("KEKKA表示・編集"));
  for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
    w->show();
  Label4->hide();
  Command9->hide();
  Command9->setText(QStringLiteral("読み込"));
  Command9->setToolTip(QStringLiteral("左欄ファイル名のﾌｧｲﾙを読み込み表示します。"));
  e->accept();
}

void showClipboardText(Program& p, bool mainWindow) {
  const int level = p.talkLevel;
  p.talkLevel = 0;
  p.noChangeTalk = 1;
  frmKEKKA* w = frmKEKKA::instance(p);
  w->setWindowTitle(QStringLiteral("現在のクリップボード"));
  w->show();
  w->raise();
  if (mainWindow) w->Command9->setToolTip(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞをｸﾘｱします。"));
  w->Command1->hide();
  w->Command9->setText(QStringLiteral("クリア"));
  w->setText(userClipboardText(p));
  w->setOwnFile(p.appDir + QStringLiteral("くりっぷぼーど.txt"));
  w->RichTextBox1->setFocus();
  p.noChangeTalk = 0;
  p.talkLevel = level;
}

void mnuKEKKA_Click(Program& p) {
  const QString found = resultsFileIn(QDir(p.appDir), QStringLiteral("KEKKA.TXT"));
  frmKEKKA* w = frmKEKKA::instance(p);
  // A results file that cannot be shown is refused out loud.
  QByteArray bytes;
  ResultsSeen seen;
  const bool opened = !found.isEmpty() && readShownResults(p, found, bytes, &seen);
  if (opened) {
    {
      // Filling the viewer is the program's own doing: not announced.
      SpeechOff quiet(p);
      p.noChangeTalk = 1;
      w->showFile(found, bytes, seen);
      p.noChangeTalk = 0;
    }
    // What the user needs to know of the text is said as every box is.
    w->sayUnshownLines();
    SpeechOff quiet(p);
    w->show();
    w->raise();
    w->RichTextBox1->setFocus();
    return;
  }
  // The question and the folder chooser are operated by the user: they
  // speak as every box does.
  if (p.msgOKCAN(QStringLiteral("vokカルクのあるフォルダにはKEKKA.TXTがありません。OKで別のフォルダを指定できます"),
                 QStringLiteral("KEKKA.TXTない")) == 1) {
    {
      SpeechOff quiet(p);
      p.noChangeTalk = 1;
      w->setText({});
      w->show();
      p.noChangeTalk = 0;
    }
    chooseResultsFolder(p);
  } else {
    w->hide();
  }
}

}  // namespace vok
