/*
 * Shows the frequency distribution of one numeric item as a bar chart or a table, together with
 * its statistics. load() fixes the record range, calcDistribution() reads the item's values,
 * askChartRange() settles the chart limits and sorts the values into classes, and draw() paints
 * the picture and fills the labels. All of them work on dist_, so a button changes a setting there
 * and repeats only the steps it affects. p_.opMode tells chart from table: empty means the chart
 * is showing. The spoken summary is put together from the labels.
 */
#include "stats/descriptive/frmDIST.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTime>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "mainwindow/RangeMarks.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "printing/WindowPrint.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "stats/frmBMP.h"
#include "store/DataFile.h"
#include "stats/Analysis.h"
#include "stats/ReportText.h"
#include "store/FormatPattern.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

QString single(float v) { return numText(static_cast<double>(v), 7); }

const QString kMaxQuestion = QStringLiteral("図表作成のため任意の最大値を入力して下さい。");
const QString kMaxTitle = QStringLiteral("図表描記のためのﾃﾞｰﾀ最大値の入力");
const QString kMinQuestion = QStringLiteral("同じく、任意の最小値を入力して下さい。");
const QString kMinTitle = QStringLiteral("図表描記のためのﾃﾞｰﾀ最小値の入力");

}  // namespace

frmDIST* frmDIST::existing(Program& p) {
  return existingWindow<frmDIST>(p);
}

// A window already open is only brought forward and keeps its item and range. A new one is
// registered before load(), which calculates at once and may put questions to the user.
frmDIST* frmDIST::open(Program& p) {
  if (frmDIST* w = existing(p)) {
    w->show();
    bringForward(w);
    return w;
  }
  auto* w = new frmDIST(p);
  keepWindow(p, w);
  w->load();
  return w;
}

frmDIST::frmDIST(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmDIST"));
  setWindowTitle(QStringLiteral("項目ﾃﾞｰﾀ（数値）度数分布"));
  // Closing destroys the window, so the next open() builds a new one with fresh settings.
  setAttribute(Qt::WA_DeleteOnClose);
  Picture1 = new PictureBox(this, 6615, 5055);
  Picture1->setBackColor(colorNumber(QColor(192, 255, 192)));
  const auto label = [this](const QString& t) { return new QLabel(t, this); };
  lblITEM = label({});
  lblN = label({});
  Label12 = label({});
  lblTOTAL = label({});
  lblMEAN = label({});
  lblMAX = label({});
  lblMIN = label({});
  lblSD = label({});
  lblU = label({});
  lblWIDTH = label({});
  lblFILE = label({});
  lblFST = label({});
  lblLST = label({});
  Label5 = label(QStringLiteral("最大値="));
  // QLabel has no click signal; the filter turns a mouse press on this caption into askRange().
  Label5->installEventFilter(this);
  const auto button = [this](const QString& t) {
    auto* b = new QPushButton(t, this);
    b->setAutoDefault(false);
    return b;
  };
  cmdCLUP = button(QStringLiteral("増加"));
  Command1 = button(QStringLiteral("減少"));
  Command2 = button(QStringLiteral("伸張"));
  Command3 = button(QStringLiteral("縮小"));
  Command4 = button(QStringLiteral("ﾌｫｰﾑ印刷(&P)"));
  Command5 = button(QStringLiteral("棒ｸﾞﾗﾌ/表"));
  Command6 = button(QStringLiteral("終(ESC)"));
  Command7 = button(QStringLiteral("ﾋﾟｸﾁｬｰ保存(&S)"));
  lblCR = button(QStringLiteral("次項目(CR)"));

  auto* lay = new QGridLayout(this);
  lay->addWidget(lblITEM, 0, 0, 1, 2);
  lay->addWidget(new QLabel(QStringLiteral("N="), this), 0, 2);
  lay->addWidget(lblN, 0, 3);
  lay->addWidget(new QLabel(QStringLiteral("排除"), this), 0, 4);
  lay->addWidget(Label12, 0, 5);
  lay->addWidget(Picture1, 1, 0, 1, 6);
  lay->addWidget(Command7, 2, 5);
  lay->addWidget(lblTOTAL, 3, 0, 1, 2);
  lay->addWidget(new QLabel(QStringLiteral("SD="), this), 3, 2);
  lay->addWidget(lblSD, 3, 3);
  lay->addWidget(new QLabel(QStringLiteral("平均値="), this), 4, 0);
  lay->addWidget(lblMEAN, 4, 1);
  lay->addWidget(new QLabel(QStringLiteral("u="), this), 4, 2);
  lay->addWidget(lblU, 4, 3);
  lay->addWidget(Label5, 5, 0);
  lay->addWidget(lblMAX, 5, 1);
  lay->addWidget(new QLabel(QStringLiteral("階級幅="), this), 5, 2);
  lay->addWidget(lblWIDTH, 5, 3);
  lay->addWidget(new QLabel(QStringLiteral("最小値="), this), 6, 0);
  lay->addWidget(lblMIN, 6, 1);
  lay->addWidget(lblFILE, 7, 0, 1, 2);
  lay->addWidget(new QLabel(QStringLiteral("記録"), this), 7, 2);
  lay->addWidget(lblFST, 8, 2);
  lay->addWidget(new QLabel(QStringLiteral("～"), this), 8, 3);
  lay->addWidget(lblLST, 8, 4);
  lay->addWidget(new QLabel(QStringLiteral("横軸(階級)区切"), this), 9, 0);
  lay->addWidget(cmdCLUP, 9, 1);
  lay->addWidget(Command1, 10, 1);
  lay->addWidget(new QLabel(QStringLiteral("縦軸倍率"), this), 9, 2);
  lay->addWidget(Command2, 9, 3);
  lay->addWidget(Command3, 10, 3);
  lay->addWidget(Command4, 9, 4);
  lay->addWidget(Command5, 10, 4);
  lay->addWidget(Command6, 9, 5);
  lay->addWidget(lblCR, 10, 5);

  connect(cmdCLUP, &QPushButton::clicked, this, [this] { moreClasses(); });
  connect(Command1, &QPushButton::clicked, this, [this] { fewerClasses(); });
  connect(Command2, &QPushButton::clicked, this, [this] { stretch(); });
  connect(Command3, &QPushButton::clicked, this, [this] { shrink(); });
  connect(Command4, &QPushButton::clicked, this, [this] { printForm(); });
  connect(Command5, &QPushButton::clicked, this, [this] { switchView(); });
  connect(Command6, &QPushButton::clicked, this, [this] { finish(); });
  connect(Command7, &QPushButton::clicked, this, [this] { savePicture(); });
  connect(lblCR, &QPushButton::clicked, this, [this] { nextItem(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] {
    talkActive(p_, windowTitle() + p_.talkKuten + QStringLiteral("ﾅﾆｶﾉ　ｷｬﾗｸﾀｷｰ　ｦ　ｵｽﾄ　ﾅｲﾖｳｶﾞﾖﾏﾚﾏｽ"));
  };
  speaking_->focused = [this](QWidget* w) {
    if (w == cmdCLUP || w == Command1) {
      talkS(p_, this, QStringLiteral("横軸(階級)区切ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
    } else if (w == Command2 || w == Command3) {
      talkS(p_, this, QStringLiteral("縦軸倍率ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
    } else if (qobject_cast<QPushButton*>(w)) {
      talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
    }
  };
  speaking_->keyPress = [this](QWidget*, QKeyEvent* k) {
    const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Plain letters from E to Z read the results aloud. With speech off they are still used up.
    if (mods == Qt::NoModifier && k->key() >= Qt::Key_E && k->key() <= Qt::Key_Z) {
      if (p_.talkLevel != 0) talkTimed(p_, readupText());
      return true;
    }
    if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
      finish();
      return true;
    }
    // On a focused button Enter is left alone so that it acts on that button; elsewhere it moves
    // to the next item.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
        !qobject_cast<QPushButton*>(focusWidget())) {
      nextItem();
      return true;
    }
    return false;
  };
  speaking_->watchAll();
  resize(560, 680);
}

frmDIST::~frmDIST() {
  forgetWindow(p_, this);
}

void frmDIST::load() {
  const RecordStore& s = p_.store;
  // A first record of 0 means that no range was marked, and then all records count. finish()
  // writes these zeros back.
  if (s.rangeFirstREC != 0) {
    first_ = s.rangeFirstREC;
    last_ = s.rangeLastREC;
  } else {
    first_ = 1;
    last_ = s.recordCount();
  }
  // Copied, because the announcements may be spoken later, when the current item could already be
  // another.
  const int item = s.curItem;
  // Each announcement comes once the speech interval allows, so that the
  // reader has taken the one before it off the clipboard, in order.
  // Nothing once the window has gone.
  speaking_->sayResult([this, item] {
    talkActive(p_, p_.talkKuten + QStringLiteral("ｺｳﾓｸ") + numText(static_cast<long long>(item)) +
                       QStringLiteral("ﾉﾌﾞﾝﾌﾟﾋｮｳｻｸｾｲﾁｭｳ"));
  });
  calcDistribution(item);
  speaking_->sayResult([this, item] {
    talkActive(p_, p_.talkKuten + numText(static_cast<long long>(item)) +
                       QStringLiteral("ﾌﾞﾝﾌﾟﾋｮｳｻｸｾｲ完了｡ｷｬﾗｸﾀｷｰｦ ｵｽﾄ ﾅｲﾖｳｶﾞ ﾖﾐｱｹﾞﾗﾚﾏｽ｡"));
  });
}

// Starts an item from scratch: 15 classes and bar scale 1 each time, so adjustments made with the
// buttons do not carry over to the next item or survive a return from the table.
void frmDIST::calcDistribution(int item) {
  show();
  item_ = item;
  dist_.classCount = 15;
  dist_.barScale = 1;
  // A value just typed counts.
  saveREC(p_);
  // A value out of range is refused (and said) like an item without
  // numbers: the labels show no statistics.
  const bool fits = valuesFit(p_, {item_}, first_, last_);
  dist_.values = fits ? readValues(p_, item_, first_, last_) : std::vector<double>{};
  // Refused values arrive here as an empty list and take the same path as an item without numbers.
  if (findMinMax(dist_)) {
    askChartRange();
    draw();
    return;
  }
  dist_.values.clear();
  // Out-of-range values have already been reported, so only a real lack of numbers gets this
  // message.
  if (fits) {
    beep();
    p_.msgOK(QStringLiteral("数値データ数が０個なので分布表は描けません"), QStringLiteral("データ個数不足"));
  }
  setLabels();
  lblTOTAL->setText(QStringLiteral(" 合計=0"));
  lblN->setText(QStringLiteral("0"));
  for (QLabel* l : {lblMEAN, lblSD, lblU}) l->setText(QStringLiteral(" *  "));
  for (QLabel* l : {lblMAX, lblMIN, lblWIDTH}) l->setText(QStringLiteral(" * "));
  // Nothing was counted, so the whole range is excluded: records 1 to 120 show 120.
  Label12->setText(patterned(static_cast<double>(last_ - first_ + 1), QStringLiteral("= ###0")));
}

// Asks only when all values are equal, since the classes need a width; with differing limits it
// goes straight to classify(), which is how the class buttons use it. If every value is 5, a blank
// or 0 for the maximum gives 4 to 5. Typing 10 and then a blank minimum gives 5 to 10.
void frmDIST::askChartRange() {
  while (dist_.max == dist_.min) {
    const QString a = p_.inputTin(numText(dist_.max) + QStringLiteral("でﾃﾞｰﾀがみな同じです") + kMaxQuestion, kMaxTitle, {});
    if (a.trimmed().isEmpty() || Val(a) == 0) {
      dist_.min = dist_.max - 1;
      break;
    }
    dist_.max = Val(a);
    const QString b = p_.inputTin(kMinQuestion, kMinTitle, {});
    if (b.trimmed().isEmpty() || Val(b) == 0) break;
    dist_.min = Val(b);
  }
  // A typed maximum may lie below the data: 3 for values that are all 5 leaves minimum 5 and
  // maximum 3, swapped here to 3 to 5.
  if (dist_.min > dist_.max) swapV(dist_.min, dist_.max);
  classify(dist_);
}

// Asks for both limits even when they already differ. Unlike in askChartRange, 0 is taken as a
// limit here; two equal answers repeat the questions, and limits given in reverse, such as 10 then
// 50, are swapped.
void frmDIST::askRange() {
  do {
    dist_.max = Val(p_.inputTin(numText(dist_.max) + kMaxQuestion, kMaxTitle, {}));
    dist_.min = Val(p_.inputTin(kMinQuestion, kMinTitle, {}));
  } while (dist_.min == dist_.max);
  if (dist_.min > dist_.max) swapV(dist_.min, dist_.max);
  classify(dist_);
}

// Fills only what does not depend on the values, so the path without data can use it too. Item 0
// is shown without its number.
void frmDIST::setLabels() {
  const QString name = p_.store.layout.itemName[static_cast<size_t>(item_)].trimmed().left(70);
  lblITEM->setText(QStringLiteral("項目 ") + (item_ == 0 ? QString() : QString::number(item_)) + u':' + name);
  lblFILE->setText(p_.store.dataDrive + u':' + p_.store.dataPath);
  lblFST->setText(patterned(static_cast<double>(first_), QStringLiteral("####")));
  lblLST->setText(patterned(static_cast<double>(last_), QStringLiteral("####")));
}

void frmDIST::draw() {
  drawDistribution(*Picture1, dist_);
  setLabels();
  lblTOTAL->setText(QStringLiteral(" 合計=") + numText(dist_.total));
  lblN->setText(numText(static_cast<double>(dist_.n), 7));
  lblMEAN->setText(numText(dist_.mean));
  lblSD->setText(numText(dist_.sd));
  lblU->setText(numText(dist_.u));
  lblMAX->setText(numText(dist_.max));
  lblMIN->setText(numText(dist_.min));
  lblWIDTH->setText(single(dist_.classWidth));
  // Excluded records are those in the range that gave no counted value: records 1 to 120 with n =
  // 113 show 7.
  Label12->setText(patterned(static_cast<double>(last_ - first_ + 1 - dist_.n), QStringLiteral("= ###0")));
}

void frmDIST::moreClasses() {
  Picture1->cls();
  if (dist_.classCount >= kMaxClasses) {
    beep();
    // The picture was wiped on entry, so the unchanged chart has to be painted again.
    draw();
    return;
  }
  ++dist_.classCount;
  // The new count takes effect only through classify(), which this call reaches.
  askChartRange();
  draw();
}

void frmDIST::fewerClasses() {
  Picture1->cls();
  if (--dist_.classCount <= 1) {
    dist_.classCount = 2;
    beep();
    return;
  }
  askChartRange();
  draw();
}

void frmDIST::stretch() {
  Picture1->cls();
  // Only the bar height changes, so the classes stay as they are and drawing again is enough.
  dist_.barScale += 0.2f;
  draw();
}

void frmDIST::shrink() {
  Picture1->cls();
  dist_.barScale -= 0.2f;
  draw();
}

void frmDIST::nextItem() {
  Picture1->cls();
  int next = item_ + 1;
  // Item 0 belongs to the cycle: with 20 items, 20 is followed by 0 and then 1.
  if (next > p_.store.layout.itemCount) next = 0;
  calcDistribution(next);
}

void frmDIST::switchView() {
  Picture1->cls();
  // Any mode but the empty one counts as the table view. Going back reads and classifies the
  // values again instead of restoring the earlier chart.
  if (!p_.opMode.isEmpty()) {
    p_.opMode.clear();
    calcDistribution(item_);
    return;
  }
  p_.opMode = OpMode::TABLE;
  Picture1->cls();
  const QStringList lines = frequencyTable(dist_);
  Picture1->moveTo(0, 0);
  for (const QString& l : lines) Picture1->print(l);
  if (p_.talkLevel == 0) return;
  // The mode is put back after the viewer closes, so that the next press still finds the table
  // view and returns to the chart even if opMode was changed meanwhile.
  const QString kept = p_.opMode;
  frmHelp* v = frmHelp::instance(p_);
  v->setWindowTitle(QStringLiteral("度数ﾌﾞﾝﾌﾟﾋｮｳ"));
  v->setText(lines.join(QStringLiteral("\r\n")));
  v->exec();
  p_.opMode = kept;
  lblCR->setFocus();
}

void frmDIST::printForm() {
  // What has been drawn becomes the box's picture for the time of printing and is taken away again
  // afterwards, whether or not the print succeeded.
  Picture1->setPicture(Picture1->image());
  if (!printWindow(p_, this)) p_.msgOK(QStringLiteral("フォームの印刷ができません。"), {});
  Picture1->clearPicture();
  switchView();
}

void frmDIST::savePicture() { frmBMP::saveFrom(p_, Picture1, false); }

void frmDIST::finish() {
  // close() runs closeEvent at once, but Qt defers the deletion to the event loop, so the members
  // can still be used below.
  close();
  cancelRange(p_);
  p_.opMode.clear();
  RecordStore& s = p_.store;
  s.rangeMode = 0;
  // Zeros mean no range, so the next distribution covers all records unless a new range is marked.
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  loadWIN(p_, s.curREC);
  p_.dispItemInfo(s.curREC, s.curItem, {});
  p_.dispREC(s.curItem);
  p_.setTitle();
}

// Takes the label texts rather than dist_, so the speech matches the screen, including the "*"
// shown for an item without numbers.
QString frmDIST::readupText() const {
  return lblITEM->text() + QStringLiteral("ﾉ　ﾌﾞﾝﾌﾟ。ﾃﾞｰﾀｽｳ(N)は") + lblN->text() + QStringLiteral("。排除ﾃﾞｰﾀｽｳ") +
         Label12->text() + QStringLiteral("。") + lblTOTAL->text() + QStringLiteral("。平均値は") + lblMEAN->text() +
         QStringLiteral("。ｻｲﾀﾞｲﾁは") + lblMAX->text() + QStringLiteral("。最小値は") + lblMIN->text() +
         QStringLiteral("。標準偏差(SD)ﾜ") + lblSD->text() + QStringLiteral("。ｻﾝﾌﾟﾙﾄｼﾃﾉ標準偏差(u)ﾜ") + lblU->text() +
         QStringLiteral("。階級幅　ｽﾅﾜﾁ　横軸の区切り幅　は") + lblWIDTH->text() + p_.talkKuten +
         QStringLiteral("度数表示ｺﾏﾝﾄﾞﾎﾞﾀﾝのｸﾘｯｸで度数ﾋｮｳが　ﾖﾏﾚﾏｽ");
}

void frmDIST::unloaded() {
  p_.refreshALL(1);
  p_.opMode.clear();
}

void frmDIST::closeEvent(QCloseEvent* e) {
  unloaded();
  // Forgotten already at closing, not only in the destructor: deletion comes later, and until then
  // existing() would hand out a window that is on its way out.
  forgetWindow(p_, this);
  e->accept();
}

bool frmDIST::eventFilter(QObject* o, QEvent* e) {
  if (o == Label5 && e->type() == QEvent::MouseButtonPress) {
    askRange();
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vok
