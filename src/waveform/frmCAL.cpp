/*
 * Sets a channel's baseline from the mean of its samples between two points. Focus drives the
 * form: entering Command1 opens the range boxes, Command2 computes the mean, and the result goes
 * to Text1 and the marker line. The state is shared with the viewer through viewer_.gsr, where
 * calLineY holds the marker's position and calFocus1 tells whether Text1 has the focus. Whoever
 * moves the marker toggles the old position before storing the new one.
 */
#include "waveform/frmCAL.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Beep.h"
#include "platform/PlainMessage.h"
#include "store/TextHelpers.h"
#include "waveform/FrmGSR.h"
#include "waveform/WaveformWindows.h"

namespace vok {

frmCAL::frmCAL(FrmGSR& viewer) : QWidget(nullptr), viewer_(viewer) {
  setObjectName(QStringLiteral("frmCAL"));
  setWindowTitle(QStringLiteral("ﾍﾞｰｽラインとcal値の設定"));
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  auto box = [this](const char* text) { return new QLineEdit(QString::fromLatin1(text), this); };
  auto frame = [this](QFrame::Shape shape) {
    auto* f = new QFrame(this);
    f->setFrameShape(shape);
    return f;
  };
  Label10 = label(QStringLiteral("設定ﾁｬﾝﾈﾙ"));
  txtCH = box("Text7");
  Label10->setBuddy(txtCH);
  Label14 = label(QStringLiteral(
      "横軸範囲をﾄﾞﾗｯｸﾞして下さい｡「計算」ﾎﾞﾀﾝで指定範囲のﾃﾞｰﾀの平均値がﾍﾞｰｽﾗｲﾝ値として設定されます。"));
  Label14->setWordWrap(true);
  Label1 = label(QStringLiteral("ﾍﾞｰｽﾗｲﾝ(０ﾚﾍﾞﾙ）"));
  Text1 = box("Text1");
  Label12 = label(QStringLiteral("Label12"));
  // The frame comes before the widgets inside it, as it is their parent.
  Shape1 = frame(QFrame::Box);
  Command1 = new QPushButton(QStringLiteral("2点間平均値による設定/解除"), Shape1);
  Text2 = new QLineEdit(QStringLiteral("Text2"), Shape1);
  Label2 = new QLabel(QStringLiteral("～"), Shape1);
  Text3 = new QLineEdit(QStringLiteral("Text3"), Shape1);
  Command2 = new QPushButton(QStringLiteral("計算"), Shape1);
  Check1 = new QCheckBox(QStringLiteral("ｻﾝﾌﾟﾙ点/時点"), this);
  Label3 = label(QStringLiteral("cal換算率"));
  Command3 = new QPushButton(QStringLiteral("ﾏｳｽ操作による設定"), this);
  Label6 = label(QStringLiteral("縦軸幅を"));
  Text4 = box("Text4");
  Label11 = label(QStringLiteral("Label11"));
  Label4 = label(QStringLiteral("が"));
  Text5 = box("Text5");
  Label5 = label(QStringLiteral("単位を"));
  Text6 = box("Text6");
  Shape2 = frame(QFrame::Box);
  Label7 = new QLabel(QStringLiteral("Label7"), Shape2);
  Label9 = new QLabel(QStringLiteral("|"), Shape2);
  Label8 = new QLabel(QStringLiteral("Label8"), Shape2);
  Label13 = new QLabel(QStringLiteral("基準縦軸範囲をﾄﾞﾗｯｸﾞして下さい"), Shape2);
  Line1 = frame(QFrame::HLine);

  auto* range = new QGridLayout(Shape1);
  range->addWidget(Command1, 0, 0, 1, 3);
  range->addWidget(Text2, 1, 0);
  range->addWidget(Label2, 1, 1);
  range->addWidget(Text3, 1, 2);
  range->addWidget(Command2, 2, 0, 1, 3);
  auto* second = new QGridLayout(Shape2);
  second->addWidget(Label7, 0, 0);
  second->addWidget(Label9, 0, 1);
  second->addWidget(Label8, 0, 2);
  second->addWidget(Label13, 1, 0, 1, 3);

  auto* lay = new QGridLayout(this);
  // The last widget placed in a grid row raises row, so a new widget must keep the increment at
  // the end of its line.
  int row = 0;
  lay->addWidget(Label10, row, 0);
  lay->addWidget(txtCH, row++, 1);
  lay->addWidget(Label14, row++, 0, 1, 4);
  lay->addWidget(Label1, row++, 0, 1, 2);
  lay->addWidget(Text1, row, 0, 1, 2);
  lay->addWidget(Label12, row++, 2);
  lay->addWidget(Shape1, row++, 0, 1, 4);
  lay->addWidget(Check1, row++, 0, 1, 2);
  lay->addWidget(Label3, row, 0);
  lay->addWidget(Command3, row++, 1, 1, 2);
  lay->addWidget(Label6, row, 0);
  lay->addWidget(Text4, row, 1);
  lay->addWidget(Label11, row, 2);
  lay->addWidget(Label4, row++, 3);
  lay->addWidget(Text5, row, 0);
  lay->addWidget(Label5, row, 1);
  lay->addWidget(Text6, row++, 2);
  lay->addWidget(Shape2, row++, 0, 1, 4);
  lay->addWidget(Line1, row++, 0, 1, 4);

  // Connected after the box got its first text, so that text does not reach the viewer. Later
  // changes do, whether typed or set by code.
  connect(txtCH, &QLineEdit::textChanged, this, [this](const QString& t) { viewer_.setChannelText(t); });
  connect(Check1, &QCheckBox::clicked, this, [this] {
    if (viewer_.gsr.calFocus1 == 1) Text1->setFocus();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { compute(); });
  Command1->installEventFilter(this);
  Text1->installEventFilter(this);
  // Has to follow the creation of the buttons, since it looks for those that exist.
  enterPressesButtons(this);
}

// Watches Command1 and Text1. Focus events are passed on after the handling here, so the widgets
// still react to them as usual.
bool frmCAL::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    // Coming back to the window is no move of the focus inside it.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    // Without this, switching to another window and back with the cursor in Text1 would toggle the
    // marker a second time.
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
    GsrState& s = viewer_.gsr;
    if (o == Command1 && e->type() == QEvent::FocusIn) {
      startRange();
    } else if (o == Text1 && e->type() == QEvent::FocusIn) {
      viewer_.toggleMarker(s.calLineY);
      s.calFocus1 = 1;
    } else if (o == Text1) {
      s.calFocus1 = 0;
    }
  }
  return QWidget::eventFilter(o, e);
}

// Runs when Command1 receives the focus, by mouse or by key, and not on its click. Handing the
// focus on to Text2 lets the next visit to the button start a range again.
void frmCAL::startRange() {
  GsrState& s = viewer_.gsr;
  Check1->setEnabled(true);
  s.calFocus1 = 0;
  viewer_.toggleMarker(s.calLineY);
  // compute() leaves both boxes disabled, and a disabled box cannot take the focus, so they are
  // enabled before setFocus.
  Text2->setEnabled(true);
  Text3->setEnabled(true);
  Text2->setFocus();
}

// Works through its conditions in order: a finished preparation, a readable header, a valid
// channel, samples in the range. If one fails it returns with the baseline text, its unit and the
// marker as they were.
void frmCAL::compute() {
  GsrState& s = viewer_.gsr;
  // Before a preparation there are no bands to place a baseline in.
  if (s.ready == 0) {
    beep();
    return;
  }
  // Comes ahead of the channel check and the mean, which rely on the channel count and on the
  // viewer's reader.
  if (!viewer_.gsrReadHeader()) return;
  const double k = wholeNumber(Val(txtCH->text()));
  // With 4 channels, 1 to 4 pass, while 0 and 5 beep and put the cursor back in the channel box.
  // The negated form refuses a NaN as well.
  if (!(k >= 1 && k <= s.channels())) {
    beep();
    txtCH->setFocus();
    return;
  }
  const int ch = static_cast<int>(k);
  const auto mean = gsrChannelMean(s, viewer_.reader, ch, Val(Text2->text()), Val(Text3->text()));
  if (!mean) {
    plainMessage(QStringLiteral("指定範囲にｻﾝﾌﾟﾙがありません"), windowTitle());
    Text2->setFocus();
    return;
  }
  const GsrBaseline b = gsrBaseline(s, ch, *mean, viewer_.Check2->isChecked());
  Text1->setEnabled(true);
  Text1->setText(b.text);
  Label12->setText(b.unit);
  // The range is closed again until Command1 next receives the focus.
  Text2->setEnabled(false);
  Text3->setEnabled(false);
  // The old position is toggled first, then the new one, and calLineY changes last. Stored
  // earlier, both calls would name the new position and the old line would be left as it was.
  viewer_.toggleMarker(s.calLineY);
  viewer_.toggleMarker(b.yM);
  s.calLineY = b.yM;
}

}  // namespace vok
