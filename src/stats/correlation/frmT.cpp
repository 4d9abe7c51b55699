/*
 * Recomputes a two-group t and F test while the user types. A change in a box is spoken if
 * talkGuard() allows it, then calcTF() reads all six boxes and rewrites the result labels, which
 * readT() later speaks as they stand. The position in boxes_ ties everything together: it selects
 * the spoken names and the grid cell, and Text1 to Text6 are the same widgets under other names.
 * loaded_ makes a reopened window start blank, and the speech helper is reset only after the
 * window is hidden.
 */
#include "stats/correlation/frmT.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QHideEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/WindowOf.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "stats/correlation/TwoGroupTest.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The name each box speaks on change and focus, and the one its key
// releases give the caret speech.
const char16_t* const kNames[6] = {u"ｸﾞﾙｰﾌﾟ１の平均値", u"ｸﾞﾙｰﾌﾟ１の標準偏差", u"ｸﾞﾙｰﾌﾟ１のﾃﾞｰﾀｽｳ",
                                   u"ｸﾞﾙｰﾌﾟ２の平均値", u"ｸﾞﾙｰﾌﾟ2の標準偏差",  u"ｸﾞﾙｰﾌﾟ2のﾃﾞｰﾀｽｳ"};
// Both name tables follow the order of boxes_ and must keep it. They differ only in the fourth
// name, whose group digit is full width above and half width here.
const char16_t* const kKeyNames[6] = {u"ｸﾞﾙｰﾌﾟ１の平均値", u"ｸﾞﾙｰﾌﾟ１の標準偏差", u"ｸﾞﾙｰﾌﾟ１のﾃﾞｰﾀｽｳ",
                                      u"ｸﾞﾙｰﾌﾟ2の平均値",  u"ｸﾞﾙｰﾌﾟ2の標準偏差",  u"ｸﾞﾙｰﾌﾟ2のﾃﾞｰﾀｽｳ"};

const QString kHelp = QStringLiteral(
    "ctrl+ ページダウン キーで　現在の２ｸﾞﾙｰﾌﾟの平均値、標準偏差、ﾃﾞｰﾀすう　を　もとに　した　Ｔ値、Ｆ値、とそれぞれの自由度、が　読み上げられます。統計表から、確率を調べてください。");


}  // namespace

frmT* frmT::existing(Program& p) { return existingWindow<frmT>(p); }

frmT* frmT::instance(Program& p) { return windowOf<frmT>(p); }

frmT::frmT(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmT"));
  setWindowTitle(QStringLiteral("t,F検定"));
  Label1 = new QLabel(QStringLiteral("2群の平均値、散布度の差を検定します.平均値,sd､Nを入力して下さい。"), this);
  Label1->setWordWrap(true);
  // The order is mean, SD and N of group 1, then the same of group 2. The name tables, the grid
  // and calcTF() rely on it.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = new QLineEdit(this);
    boxes_[i]->setObjectName(QStringLiteral("Text") + QString::number(i + 1));
  }
  Text1 = boxes_[0], Text2 = boxes_[1], Text3 = boxes_[2], Text4 = boxes_[3], Text5 = boxes_[4], Text6 = boxes_[5];
  lblT = new QLabel(this);
  lblTDF = new QLabel(this);
  Label7 = new QLabel(this);
  lblF = new QLabel(this);
  lblFDF = new QLabel(this);
  Label9 = new QLabel(this);
  Command1 = new QPushButton(QStringLiteral("ESC"), this);
  Command1->setAutoDefault(false);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 5);
  lay->addWidget(new QLabel(QStringLiteral("群１"), this), 1, 1);
  lay->addWidget(new QLabel(QStringLiteral("群2"), this), 1, 2);
  lay->addWidget(new QLabel(QStringLiteral("ｔ値/df/p"), this), 1, 3);
  lay->addWidget(new QLabel(QStringLiteral("Ｆ値/df/p"), this), 1, 4);
  const char16_t* rows[3] = {u"M", u"SD", u"N"};
  // The results share the rows of the inputs but not their meaning: t and F stand in row M, their
  // degrees of freedom in row SD, and the p column ends in row N.
  QLabel* results[3][2] = {{lblT, lblF}, {lblTDF, lblFDF}, {Label7, Label9}};
  for (int r = 0; r < 3; ++r) {
    lay->addWidget(new QLabel(QString::fromUtf16(rows[r]), this), r + 2, 0);
    lay->addWidget(boxes_[static_cast<size_t>(r)], r + 2, 1);
    // Group 2 lies three places after group 1: r = 1 puts boxes 1 and 4, the two SDs, side by
    // side.
    lay->addWidget(boxes_[static_cast<size_t>(r + 3)], r + 2, 2);
    lay->addWidget(results[r][0], r + 2, 3);
    lay->addWidget(results[r][1], r + 2, 4);
  }
  lay->addWidget(Command1, 5, 4);
  // Tab runs down group 1 and then down group 2, not across the rows as the grid is filled.
  for (size_t i = 0; i + 1 < boxes_.size(); ++i) setTabOrder(boxes_[i], boxes_[i + 1]);
  setTabOrder(Text6, Command1);

  for (size_t i = 0; i < boxes_.size(); ++i) {
    // i is captured by value, as the loop variable is gone when the signal comes. The calculation
    // stands outside the talkGuard() test, so the results follow the typing even when nothing is
    // spoken.
    connect(boxes_[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
      if (talkGuard(p_)) talkMain(p_, p_.talkMark[0] + text + p_.talkKuten + QString::fromUtf16(kNames[i]));
      calcTF();
    });
  }
  connect(Command1, &QPushButton::clicked, this, [this] { close(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkActive(p_, p_.talkMark[3] + windowTitle() + p_.talkKuten + kHelp);
  };
  speaking_->focused = [this](QWidget* w) {
    const int i = boxIndex(w);
    if (i >= 0) talkS(p_, this, QString::fromUtf16(kNames[i]) + kTextBoxWord);
    if (w == Command1) talkS(p_, this, kButtonWord);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Command1) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget*, QKeyEvent* k) {
    if (k->key() != Qt::Key_Escape) return false;
    // Escape closes through the button, so key and mouse share one path into closeEvent().
    Command1->click();
    return true;
  };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* k) {
    const int key = vbKeyCode(k), shift = vbShift(k);
    // This stands before the box test, so it also works with the focus on the button. It runs on
    // the release, after the press has had its chance to fill the clipboard.
    if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();  // Ctrl+Insert
    const int i = boxIndex(w);
    if (i < 0) return;
    talkCursor(p_, w, key, shift, p_.talkKuten + QString::fromUtf16(kKeyNames[i]) + kTextBoxWord);
    // Ctrl+PageDown; the results are requested after the caret speech of the same key release.
    if (key == 34 && shift == 2) readT();
  };
  speaking_->watchAll();
  // No textChanged has fired yet, so the labels are filled here once for the empty boxes.
  calcTF();
}

frmT::~frmT() = default;

// -1 means "not one of the six boxes", which the callers test before indexing the name tables.
int frmT::boxIndex(QWidget* w) const {
  for (size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i] == w) return static_cast<int>(i);
  return -1;
}

void frmT::showWindow() {
  if (!loaded_) {
    // Opened afresh: the boxes blank again, nothing said of it.
    SpeechOff quiet(p_);
    for (QLineEdit* b : boxes_) b->clear();
    // Clearing a box that is already empty emits no textChanged, so the labels are brought up to
    // date explicitly.
    calcTF();
    loaded_ = true;
  }
  show();
  bringForward(this);
}

// All six values are read afresh on each call, so no result can mix old and new input.
void frmT::calcTF() {
  TwoGroups g;
  g.m1 = Val(Text1->text());
  g.s1 = Val(Text2->text());
  g.n1 = Val(Text3->text());
  g.m2 = Val(Text4->text());
  g.s2 = Val(Text5->text());
  g.n2 = Val(Text6->text());
  const TFLabels l = tfLabels(g);
  lblT->setText(l.t);
  lblTDF->setText(l.tdf);
  lblF->setText(l.f);
  lblFDF->setText(l.fdf);
  Label7->setText(l.p);
}

void frmT::readT() {
  if (!talkGuard(p_)) return;
  // The text is taken from the labels rather than computed again, so what is heard matches what is
  // shown.
  p_.workText = QStringLiteral("ｔ値は｡") + lblT->text() + QStringLiteral("｡自由度｡") + lblTDF->text() +
                QStringLiteral("｡F値は｡") + lblF->text() + QStringLiteral("｡自由度｡") + lblFDF->text();
  talkMain(p_, p_.talkKuten + p_.workText);
}

void frmT::closeEvent(QCloseEvent* e) {
  loaded_ = false;
  // A value just typed in the main window is kept before it is redrawn.
  saveREC(p_);
  p_.refreshALL(1);
  e->accept();
}

void frmT::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Reset once hidden, not as it closes: the hiding still counts as leaving
  // the window the user was in, so the window the user goes back to says
  // where the focus is.
  if (!e->spontaneous()) speaking_->reset();
}

}  // namespace vok
