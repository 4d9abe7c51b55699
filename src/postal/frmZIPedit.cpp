/*
 * Asks whether a converted text is to be written for one cell and lets the user edit that text
 * first. ask() fills the labels and the box, runs the dialog and returns one of three answers;
 * buttons and keys report through answer(), the close box through reject(). The answer travels in
 * answer_, because the dialog's own result here tells only accepted from rejected. Speech reads
 * the box as it stands at that moment, so edits are heard.
 */
#include "postal/frmZIPedit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Twips.h"
#include "speech/Talk.h"

namespace vok {
namespace {

// Takes twips, so the layout numbers in the constructor are not pixels.
void place(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

}  // namespace

frmZIPedit::frmZIPedit(Program& p, QWidget* parent) : SpeakingDialog(p) {
  // setParent() without flags would clear the window flags and embed the dialog in its parent;
  // passing Qt::Dialog keeps it a window of its own.
  setParent(parent, windowFlags() | Qt::Dialog);
  setObjectName(QStringLiteral("frmZIPedit"));
  setWindowTitle(QStringLiteral("変換ﾃﾞｰﾀを記入しますか"));
  setFont(gothicFont(false));
  setModal(true);
  Label6 = new QLabel(QStringLiteral("現ﾃﾞｰﾀ"), this);
  Label2 = new QLabel(QStringLiteral("記録："), this);
  Label3 = new QLabel(this);
  Label4 = new QLabel(QStringLiteral("項目："), this);
  Label5 = new QLabel(this);
  Label1 = new QLabel(this);
  Label7 = new QLabel(QStringLiteral("記入ﾃﾞｰﾀ(編集可能)"), this);
  Label7->setToolTip(QStringLiteral("番地を付け加えるなど編集可能です。記入ボタンで書き込まれます"));
  Text1 = new QLineEdit(this);
  Command1 = new QPushButton(QStringLiteral("記入"), this);
  Command2 = new QPushButton(QStringLiteral("記入しない"), this);
  Command2->setToolTip(QStringLiteral("元のままにします"));
  Command3 = new QPushButton(QStringLiteral("中止"), this);
  Command3->setToolTip(QStringLiteral("今の行で作業を終了します"));
  place(Label6, 120, 120, 1200, 300);
  place(Label2, 1440, 120, 720, 300);
  place(Label3, 2160, 120, 1200, 300);
  place(Label4, 3480, 120, 720, 300);
  place(Label5, 4200, 120, 960, 300);
  place(Label1, 120, 480, 5040, 300);
  place(Label7, 120, 900, 5040, 300);
  place(Text1, 120, 1200, 5040, 360);
  place(Command1, 120, 1740, 1560, 420);
  place(Command2, 1860, 1740, 1560, 420);
  place(Command3, 3600, 1740, 1560, 420);
  resize(twipsToPx(5400), twipsToPx(2400));
  Command1->setDefault(true);
  // Buttons in a QDialog are auto-default, so a focused one would otherwise take the default mark
  // from Command1.
  for (QPushButton* b : {Command2, Command3}) b->setAutoDefault(false);
  setTabOrder(Text1, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command3);
  connect(Command1, &QPushButton::clicked, this, [this] { answer(Answer::Write); });
  connect(Command2, &QPushButton::clicked, this, [this] { answer(Answer::Skip); });
  connect(Command3, &QPushButton::clicked, this, [this] { answer(Answer::Stop); });
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command1, Command2, Command3}) watch(w);
}

// Returns only when the dialog has ended. text receives the content of the box after all three
// answers, so the caller must look at the answer before using it. p_.dlgResult becomes "6" for
// Write, "7" for Skip and "0" for Stop, while p_.hgArg1 is set only for Write and otherwise keeps
// its earlier value.
frmZIPedit::Answer frmZIPedit::ask(int64_t r, int i, const QString& cell, const QString& conversion, QString& text) {
  Label3->setText(QString::number(r));
  Label5->setText(QString::number(i));
  Label1->setText(cell);
  Text1->setText(conversion);
  // Closing by the window's close box stops the run like 中止: an answer of
  // an earlier record never counts for this one.
  answer_ = Answer::Stop;
  speaking_->reset();
  exec();
  text = Text1->text();
  // The shared slots carry the answer as the other windows expect it.
  p_.dlgResult = answer_ == Answer::Write ? QStringLiteral("6") : answer_ == Answer::Skip ? QStringLiteral("7") : QStringLiteral("0");
  if (answer_ == Answer::Write) p_.hgArg1 = text;
  return answer_;
}

// answer_ is set before done(), which ends the exec() in ask(). Skip and Stop both finish as
// Rejected and differ only in answer_; done() does not pass through reject(), so a Skip is not
// turned into a Stop.
void frmZIPedit::answer(Answer a) {
  answer_ = a;
  done(a == Answer::Write ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog's handling of the close box calls this.
void frmZIPedit::reject() {
  answer_ = Answer::Stop;
  QDialog::reject();
}

// The cursor goes to the end with nothing selected, so typing adds to the converted text instead
// of replacing it.
void frmZIPedit::onActivated() {
  Text1->setFocus(Qt::OtherFocusReason);
  Text1->end(false);
}

// On focus Command1 names the text it would write; when repeat is true it falls through to the
// plain button announcement like the other two.
void frmZIPedit::speak(QWidget* w, bool repeat) {
  if (w == Text1) {
    talkS(p_, this, Text1->text() + QStringLiteral("記入データ編集") + QStringLiteral("テキストボックス"));
  } else if (w == Command1 && !repeat) {
    talkS(p_, this, Text1->text() + QStringLiteral("を記入します") + QStringLiteral("　記入コマンドボタン"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p_, this, kButtonWord);
  }
}

void frmZIPedit::onFocus(QWidget* w) { speak(w, false); }
void frmZIPedit::onDescribeKey(QWidget* w) { speak(w, true); }

void frmZIPedit::onWindowDescribe() {
  talkActive(p_, windowTitle() + QStringLiteral("。") + Text1->text() + QStringLiteral("を記入しますか") +
                     QStringLiteral("記入する場合は記入ボタンを、スキップする場合は記入しないボタンを、作業を中止の場合は中止ボタンを押してください"));
}

// The describe key is tested before the modifiers, so it works in Text1 whatever modifiers it
// carries. Enter answers for the focused button, and in Text1 it means Write. Other keys, and keys
// with Shift, Ctrl or Alt, return false.
bool frmZIPedit::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (isDescribeKey(e) && w == Text1) {
    speak(w, true);
    return true;
  }
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (m != Qt::NoModifier) return false;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (w == Command2) answer(Answer::Skip);
    else if (w == Command3) answer(Answer::Stop);
    else answer(Answer::Write);
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    answer(Answer::Stop);
    return true;
  }
  return false;
}

}  // namespace vok
