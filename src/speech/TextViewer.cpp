#include "speech/TextViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <cerrno>
#include <new>
#include <utility>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "platform/Codec.h"
#include "platform/Foreground.h"
#include "platform/PlainFile.h"
#include "platform/Twips.h"
#include "printing/PrintPort.h"
#include "speech/DialogPort.h"
#include "speech/SpeakingDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextForms.h"
#include "speech/TypingSpeech.h"
#include "speech/WindowRelease.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

QRect viewerTwips(int left, int top, int width, int height) {
  return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

constexpr int kPaneTop = 600;     // twips: the pane stands below the button row
constexpr int kMinWidth = 6735;   // twips: the viewer is never narrower

// CR LF and lone CR as LF, the pane's own line end.
QString lfLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}

}  // namespace

frmHelp* frmHelp::instance(Program& p) { return windowOf<frmHelp>(p); }

frmHelp* frmHelp::loaded(Program& p) { return existingWindow<frmHelp>(p); }

frmHelp::frmHelp(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QString());
  setFont(gothicFont(true));
  RichTextBox1 = new QPlainTextEdit(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  RichTextBox1->setReadOnly(true);
  // Read-only, but the caret moves and selects as in any text.
  RichTextBox1->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  RichTextBox1->setTabChangesFocus(true);
  RichTextBox1->setFont(gothicFont(false));
  Label1 = new QLabel(QStringLiteral("語句"), this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  // The search box is heard by its label; the text shown is the body.
  Label1->setBuddy(Text1);
  RichTextBox1->setAccessibleName(QStringLiteral("本文"));
  Command1 = new QPushButton(QStringLiteral("検索"), this);
  Command2 = new QPushButton(QStringLiteral("印刷"), this);
  Label2 = new QLabel(QStringLiteral("選択範囲がある場合は選択範囲を印刷"), this);
  Label2->setWordWrap(true);
  Command3 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command4 = new QPushButton(QStringLiteral("戻る"), this);
  const char* names[] = {"Command1", "Command2", "Command3", "Command4"};
  int k = 0;
  for (QPushButton* b : {Command1, Command2, Command3, Command4}) {
    b->setObjectName(QLatin1String(names[k++]));
    // There is no default button: Enter acts only on the focused button.
    b->setAutoDefault(false);
    b->installEventFilter(this);
  }
  for (QLabel* l : {Label1, Label2}) l->setFocusPolicy(Qt::NoFocus);
  Label1->setGeometry(viewerTwips(120, 150, 480, 300));
  Text1->setGeometry(viewerTwips(600, 120, 1800, 360));
  Command1->setGeometry(viewerTwips(2460, 90, 855, 420));
  Command2->setGeometry(viewerTwips(3375, 90, 855, 420));
  Label2->setGeometry(viewerTwips(4290, 30, 1785, 540));
  Command3->setGeometry(viewerTwips(6135, 90, 855, 420));
  Command4->setGeometry(viewerTwips(7050, 90, 855, 420));
  setTabOrder(RichTextBox1, Text1);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  setTabOrder(Command3, Command4);
  connect(Command1, &QPushButton::clicked, this, &frmHelp::find);
  connect(Command2, &QPushButton::clicked, this, &frmHelp::printSelection);
  connect(Command3, &QPushButton::clicked, this, &frmHelp::cancel);
  connect(Command4, &QPushButton::clicked, this, &frmHelp::goBack);
  setMinimumWidth(twipsToPx(kMinWidth));
  resize(twipsToPx(8040), twipsToPx(6375));
  RichTextBox1->setFocus();
  // Every control is heard as Tab reaches it, the pane by the line the
  // caret stands in; the pane's caret keys read what they reach. The
  // viewer says itself as it opens, unless its caller has just said what
  // it shows, and at Shift+Ctrl+A.
  speaking_ = new SpeakingWindow(p, this);
  speaking_->sayOpening([this](QWidget* w) { return w == RichTextBox1 ? paneWords(p_, *RichTextBox1) : QString(); });
  const std::function<void()> opening = speaking_->firstActivation;
  speaking_->firstActivation = [this, opening] {
    if (!std::exchange(openingSpoken, false)) opening();
  };
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking_->focused = [this](QWidget* w) {
    if (w == RichTextBox1) talkMain(p_, paneWords(p_, *RichTextBox1));
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    if (w == RichTextBox1) speakPaneKey(p_, *RichTextBox1, k);
  };
  speaking_->watchAll();
}

QString frmHelp::text() const { return toCrLf(RichTextBox1->toPlainText()); }

void frmHelp::setText(const QString& text) { RichTextBox1->setPlainText(lfLines(text)); }

void frmHelp::appendText(const QString& text) {
  QTextCursor c(RichTextBox1->document());
  c.movePosition(QTextCursor::End);
  c.insertText(lfLines(text));
}

bool frmHelp::loadFile(const QString& path) {
  // Only a plain file: a pipe would hold the program up for good.
  QByteArray bytes;
  if (!readPlainFile(path.toLocal8Bit(), bytes)) return false;
  setText(sjisToText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  return true;
}

void frmHelp::showModeless() {
  show();
  bringForward(this);
  RichTextBox1->setFocus();
}

void frmHelp::find() {
  RichTextBox1->setFocus();
  for (;;) {
    if (findFrom == 0) findFrom = 1;
    const QString t = text();
    const WordHit hit = findWordForms(t, Text1->text(), findFrom);
    if (hit.pos != 0) {
      RichTextBox1->setFocus();
      // The hit as the form that matched it spells it: its length may
      // differ from the word's (ｶﾞ against ガ).
      QTextCursor c = RichTextBox1->textCursor();
      c.setPosition(lfPos(t, hit.pos - 1));
      c.setPosition(lfPos(t, hit.pos - 1 + hit.length), QTextCursor::KeepAnchor);
      RichTextBox1->setTextCursor(c);
      findFrom = hit.pos + hit.length;
      if (findFrom >= t.size()) findFrom = 0;
      return;
    }
    findFrom = 1;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("最初から再検索"),
                    QStringLiteral("今のキャレット位置以後のテキストに検索文字列が見つかりません。文頭から再検索します"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Ok);
    int answer;
    {
      HandlerRun run(this);  // the box lets the event loop run
      answer = box.exec();
    }
    if (unloaded_) return;
    if (answer != QMessageBox::Ok) {
      Text1->setFocus();
      return;
    }
    findFrom = 0;
  }
}

void frmHelp::printSelection() { printSelectionOf(p_, *RichTextBox1); }

void printSelectionOf(Program& p_, const QPlainTextEdit& box) {
  const QTextCursor c = box.textCursor();
  QString t = c.hasSelection() ? c.selectedText() : box.toPlainText();
  t.replace(QChar::ParagraphSeparator, u'\n');
  t.replace(QChar::LineSeparator, u'\n');
  if (t.endsWith(u'\n')) t.chop(1);
  // Heard once it is printed, as a print run's end is; a failure was said.
  if (p_.printing->printText(t)) p_.dialogs->announceResult(p_, p_.talkKuten + kPrintedWords);
}

void frmHelp::cancel() {
  const bool tally = p_.opMode == OpMode::SFCC;
  const std::function<void()> unloadTallyWindow = std::move(unloadTally);
  unloadTally = nullptr;
  unload();
  if (!tally) return;
  // The frequency tally stops at its next step; its window goes too.
  p_.msgVar[0] = 1;
  if (unloadTallyWindow) unloadTallyWindow();
  p_.setTitle();
  p_.dispREC(p_.store.curItem);
}

void frmHelp::goBack() {
  // While a box (this viewer shown modal, or another) holds the focus, it
  // cannot leave: nothing happens.
  if (QApplication::activeModalWidget()) return;
  p_.mainWindow->focusInputBox();
}

void frmHelp::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  forgetWindow(p_, this);
  unloadWindow(this);
}

QString frmHelp::getCLineString() const {
  const QString t = text();
  const int caret = crlfPos(RichTextBox1->toPlainText(), RichTextBox1->textCursor().position());
  int start = rinstrS(t.left(caret), QStringLiteral("\r\n"), 1);  // the CR before the line, from 1
  while (start < caret && (t[start] == u'\r' || t[start] == u'\n')) ++start;
  const qsizetype end = t.indexOf(QStringLiteral("\r\n"), caret);
  if (end < 0) return t.mid(start, caret - start);
  return t.mid(start, end + 2 - start);
}

int frmHelp::rinstrS(const QString& text, const QString& sought, int low) {
  return rinstrFrom(text, sought, low);
}

void frmHelp::closeEvent(QCloseEvent* e) {
  // The close box closes as the cancel button does: a tally writing here
  // must not go on without its viewer.
  cancel();
  e->accept();
}

void frmHelp::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Shown again, it opens anew.
  if (e->spontaneous()) return;
  openingSpoken = false;
  speaking_->reset();
}

void frmHelp::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (isMinimized()) return;
  RichTextBox1->setGeometry(0, twipsToPx(kPaneTop), std::max(0, width() - twipsToPx(50)),
                            std::max(0, height() - twipsToPx(kPaneTop)));
}

bool frmHelp::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* b = qobject_cast<QPushButton*>(o);
    if (b && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      b->click();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

QString paneWords(const Program& p, const QPlainTextEdit& pane) {
  const QString line = pane.textCursor().block().text();
  return (line.trimmed().isEmpty() ? QStringLiteral("空行") : line) + p.talkTouten + kTextBoxWord;
}

void speakPaneKey(Program& p, QPlainTextEdit& pane, const QKeyEvent* k) {
  const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = k->key();
  const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
  const bool lines = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  const bool ends = key == Qt::Key_Home || key == Qt::Key_End;
  if (m == Qt::ShiftModifier && across) {
    // The selection, and at which end of it the caret stands.
    talkCursor(p, &pane, vbKeyCode(k), 1, QString());
  } else if (m == Qt::ShiftModifier && (lines || ends)) {
    const QString sel = pane.textCursor().selectedText();
    if (!sel.isEmpty() && talkGuard(p))
      talkMain(p, p.talkMark[2] + toCrLf(sel) + p.talkKuten + QStringLiteral("ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."));
  } else if ((m == Qt::NoModifier && lines) || (m == Qt::ControlModifier && ends)) {
    const QString line = pane.textCursor().block().text();
    talkTimed(p, line.trimmed().isEmpty() ? QStringLiteral("空行") : line);
  } else if (m == Qt::NoModifier && across) {
    if (talkGuard(p)) talkChar(p, &pane);
  } else if (m == Qt::NoModifier && key == Qt::Key_F12) {
    talkCaretLine(p, &pane);
  }
}

bool showTextFile(Program& p, const QString& path, const QString& title) {
  frmHelp* v = frmHelp::instance(p);
  if (!v->loadFile(path)) return false;
  v->setWindowTitle(title);
  v->showModeless();
  return true;
}

namespace {

// The lines of a text file's bytes, each ended by CR LF; a line ends at CR
// LF, LF or a lone CR. False when the text cannot be built.
bool resultLines(const QByteArray& bytes, QString& out) {
  try {
    const char* d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
      qsizetype end = start;
      while (end < n && d[end] != '\r' && d[end] != '\n') ++end;
      out += sjisToText(std::string_view(d + start, static_cast<size_t>(end - start)));
      out += QStringLiteral("\r\n");
      if (end < n && d[end] == '\r' && end + 1 < n && d[end + 1] == '\n') ++end;
      start = end + 1;
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

void showResult(Program& p, const QString& path, const QByteArray& bytes) {
  QString text;
  if (!resultLines(bytes, text)) {
    p.msgOK(QStringLiteral("ﾌｧｲﾙが大きすぎるので、開けません。別のエディタで閲覧してください。"), QString());
    return;
  }
  frmHelp* v = frmHelp::instance(p);
  v->setWindowTitle(path);
  // Said in its turn, never dropped for the speech interval: the viewer
  // says nothing more as it opens.
  p.dialogs->announceResult(
      p, p.talkKuten + QStringLiteral("結果ﾌｧｲﾙが表示されています.ｼﾌﾄ矢印ｷｰテキスト範囲指定操作で範囲部が読まれます。"));
  v->setText(text);
  // Shown modal: a viewer already shown beside the other windows is shown
  // again as a box.
  if (v->isVisible()) v->hide();
  v->openingSpoken = true;
  HandlerRun run(v);
  v->RichTextBox1->setFocus();
  v->exec();
}

}  // namespace vok
