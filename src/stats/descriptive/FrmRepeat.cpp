/*
 * Lets the user hear p_.dlgResult again until the dialog is ended. Both buttons and the keys lead
 * to repeat() or finish(): the key handler clicks the buttons instead of calling these itself.
 * Only finish() empties dlgResult, so the text stays available for each repeat.
 */
#include "stats/descriptive/FrmRepeat.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"

namespace vok {

FrmRepeat::FrmRepeat(Program& p) : SpeakingDialog(p) {
  setWindowTitle(QStringLiteral("結果読み上げ"));
  Label1 = new QLabel(
      QStringLiteral("計算が終了しています。読み上げボタン(CR)で読み上げが繰り返します。終了ボタンでKEKKA.TXTが表示されます"), this);
  Label1->setWordWrap(true);
  Command1 = new QPushButton(QStringLiteral("再読み上げ(CR)"), this);
  Command2 = new QPushButton(QStringLiteral("終了(esc)"), this);
  Command1->setDefault(true);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Command1);
  lay->addWidget(Command2);
  connect(Command1, &QPushButton::clicked, this, [this] { repeat(); });
  connect(Command2, &QPushButton::clicked, this, [this] { finish(); });
  watch(Command1);
  watch(Command2);
  Command1->setFocus();
}

void FrmRepeat::showModal(Program& p) {
  // The dialog lives on the stack and is gone once exec() returns; the text it speaks is kept in
  // Program.
  FrmRepeat w(p);
  w.exec();
}

void FrmRepeat::repeat() {
  if (talkGuard(p_)) talkMain(p_, p_.dlgResult);
}

void FrmRepeat::finish() {
  p_.dlgResult.clear();
  accept();
}

void FrmRepeat::onFocus(QWidget* /*w*/) { talkS(p_, this, kButtonWord); }

void FrmRepeat::onDescribeKey(QWidget* /*w*/) { talkS(p_, this, kButtonWord); }

void FrmRepeat::onWindowDescribe() { talkS(p_, this, p_.talkMark[3] + windowTitle() + p_.talkKuten + Label1->text()); }

bool FrmRepeat::onKeyPress(QWidget* w, QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Handled here because a dialog's own Escape would close it without finish() and leave
    // dlgResult filled.
    Command2->click();
    return true;
  }
  // Enter repeats from any control except the end button, which keeps Enter for itself.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && w != Command2) {
    Command1->click();
    return true;
  }
  return false;
}

}  // namespace vok
