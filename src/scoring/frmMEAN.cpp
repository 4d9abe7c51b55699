/*
 * Presents the finished texts of a scoring run in a modal dialog, speaks them as one long sentence
 * and prints the window. The constructor builds empty labels and three yellow boxes, fill() puts
 * the texts in, and summary() and printOut() then work from what the window holds, so fill() has
 * to come before exec(). No statistics are computed here. SpeakingDialog supplies the base
 * behaviour, and the overrides decide what is said and which keys act.
 */
#include "scoring/frmMEAN.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "printing/PrintingState.h"
#include "printing/WindowPrint.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"

namespace vok {

frmMEAN::frmMEAN(Program& p) : SpeakingDialog(p) {
  setObjectName(QStringLiteral("frmMEAN"));
  setWindowTitle(QStringLiteral("平均値、標準偏差"));
  setModal(true);
  auto* lay = new QGridLayout(this);
  int row = 0;
  auto heading = [this, lay](const char* text, int r) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    lay->addWidget(l, r, 0);
  };
  // The default span of 3 stretches a value over columns 1 to 3, because the two rows of boxes at
  // the top need four columns.
  auto value = [this, lay](int r, int c = 1, int span = 3) {
    auto* l = new QLabel(this);
    lay->addWidget(l, r, c, 1, span);
    return l;
  };
  auto box = [this, lay](int r, int c) {
    auto* e = new QLineEdit(this);
    e->setStyleSheet(QStringLiteral("background-color: yellow"));
    lay->addWidget(e, r, c);
    return e;
  };
  heading("項目", row);
  Text3 = box(row, 1);
  Label25 = value(row, 2, 2);
  // A heading advances the row with ++row and the fields after it reuse that number, so a new line
  // needs exactly one increment.
  heading("記録番号", ++row);
  Text1 = box(row, 1);
  lay->addWidget(new QLabel(QStringLiteral("～"), this), row, 2);
  Text2 = box(row, 3);
  heading("合計", ++row);
  Label13 = value(row);
  heading("平均", ++row);
  Label14 = value(row);
  heading("SD", ++row);
  Label15 = value(row);
  heading("SD-1", ++row);
  Label16 = value(row);
  heading("N", ++row);
  Label17 = value(row);
  heading("未記入", ++row);
  Label23 = value(row);
  heading("最大値－最小値", ++row);
  Label18 = value(row);
  heading("SD+.5 - SD-.5", ++row);
  Label19 = value(row);
  heading("SD+1.0 - SD-1.0", ++row);
  Label20 = value(row);
  heading("SD+1.5 - SD-1.5", ++row);
  Label21 = value(row);
  Label12 = value(++row, 0, 4);
  Command2 = new QPushButton(QStringLiteral("OK"), this);
  Command1 = new QPushButton(QStringLiteral("ﾌﾟﾘﾝﾄｱｳﾄ"), this);
  Command2->setDefault(true);
  // Without this a focused print button would take over as the dialog's default button.
  Command1->setAutoDefault(false);
  lay->addWidget(Command2, ++row, 0, 1, 2);
  lay->addWidget(Command1, row, 2, 1, 2);
  setTabOrder(Command2, Command1);
  setTabOrder(Command1, Text3);
  setTabOrder(Text3, Text1);
  setTabOrder(Text1, Text2);
  // accept() merely ends the exec() loop in showStats(), so the refresh here runs before
  // showStats() returns.
  connect(Command2, &QPushButton::clicked, this, [this] {
    accept();
    p_.refreshALL(1);
  });
  connect(Command1, &QPushButton::clicked, this, [this] { printOut(); });
  speaking_->watchAll();
  Command2->setFocus(Qt::OtherFocusReason);
}

void frmMEAN::showStats(Program& p, const MeanTexts& t) {
  // The dialog lives on the stack: exec() blocks until it is closed and it is destroyed on return,
  // so nothing carries over to the next run.
  frmMEAN w(p);
  w.fill(t);
  w.exec();
}

void frmMEAN::fill(const MeanTexts& t) {
  Text1->setText(t.Text1);
  Text2->setText(t.Text2);
  Text3->setText(t.Text3);
  Label25->setText(t.Label25);
  Label13->setText(t.Label13);
  Label14->setText(t.Label14);
  Label15->setText(t.Label15);
  Label16->setText(t.Label16);
  Label17->setText(t.Label17);
  Label23->setText(t.Label23);
  Label18->setText(t.Label18);
  Label19->setText(t.Label19);
  Label20->setText(t.Label20);
  Label21->setText(t.Label21);
  Label12->setText(t.Label12);
}

// Reads the widgets and not the MeanTexts, so the speech matches what is on screen at that moment,
// a changed box included. Label12 is left out.
QString frmMEAN::summary() const {
  auto v = [](const QString& s) { return trimHalfBlanks(s); };
  return windowTitle() + u' ' + v(Text3->text()) + u' ' + Label25->text() +
         QStringLiteral("項目の集計結果が表示されています. ") + QStringLiteral("集計対象記録ﾊﾝｲは") + v(Text1->text()) +
         QStringLiteral("から") + v(Text2->text()) + QStringLiteral(" 合計は") + v(Label13->text()) +
         QStringLiteral(" 平均は") + v(Label14->text()) + QStringLiteral(" SDは") + v(Label15->text()) +
         QStringLiteral(" nﾏｲﾅｽ1で割ったSDは") + v(Label16->text()) + QStringLiteral(" Nは") + v(Label17->text()) +
         QStringLiteral(" データ未記入は") + v(Label23->text()) + QStringLiteral(" 最大値と最小値は") +
         v(Label18->text()) + QStringLiteral(" SDﾌﾟﾗｽﾏｲﾅｽ0.5SDのハンイは") + v(Label19->text()) +
         QStringLiteral(" SDﾌﾟﾗｽﾏｲﾅｽ1.0SDのハンイは") + v(Label20->text()) +
         QStringLiteral(" SDﾌﾟﾗｽﾏｲﾅｽ1.5SDのハンイは") + v(Label21->text()) + u' ';
}

void frmMEAN::printOut() {
  // The printer is not looked at when a running print job already refuses the request.
  if (refuseWhilePrinting(p_) || !checkPrinter(p_)) return;
  // The window stays open whatever the printer did.
  if (!printWindow(p_, this)) reportPrinterError(p_);
}

void frmMEAN::onFocus(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) talkS(p_, this, kButtonWord);
}

void frmMEAN::onDescribeKey(QWidget* w) { onFocus(w); }

void frmMEAN::onWindowDescribe() { talkS(p_, this, summary()); }

bool frmMEAN::onKeyPress(QWidget* w, QKeyEvent* e) {
  // The keypad flag is masked out of m so that the keypad's Enter still counts as unmodified; the
  // keypad 1 test reads it from e->modifiers() instead.
  const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (e->key() == Qt::Key_1 && (e->modifiers() & Qt::KeypadModifier) && m == (Qt::ShiftModifier | Qt::ControlModifier)) {
    onWindowDescribe();
    return true;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m == Qt::NoModifier) {
    // A focused button presses itself; elsewhere OK is the default.
    (w == Command1 ? Command1 : Command2)->click();
    return true;
  }
  return false;
}

void frmMEAN::onKeyRelease(QWidget* w, QKeyEvent* e) {
  // Taken on the release, after the press has had its chance to fill the clipboard.
  if (vbKeyCode(e) == 45 && vbShift(e) == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
  SpeakingDialog::onKeyRelease(w, e);
}

}  // namespace vok
