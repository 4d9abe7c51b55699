/*
 * Plots two chosen factors of a loading table read from a results file and links the plot to a
 * table window. draw() is the centre: it reads the file into facMat and n_, paints the points,
 * places a number label at each and fills the frmKEKKA window with the rows. That window calls
 * back through its credraw hook, and credraw() marks the point of the chosen row from the same
 * facMat and n_. The hook captures this window, so it has to be cleared before the window goes
 * away. The labels can be dragged, which eventFilter() handles.
 */
#include "stats/multivariate/frmFDSP.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/WindowOf.h"
#include "platform/OpenDialog.h"
#include "platform/PictureBox.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "stats/ResultsReading.h"
#include "stats/frmKEKKA.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

void setBack(QLineEdit* e, uint32_t color) {
  QPalette pal = e->palette();
  pal.setColor(QPalette::Base, colorOf(color));
  e->setPalette(pal);
}

}  // namespace

frmFDSP* frmFDSP::existing(Program& p) {
  return existingWindow<frmFDSP>(p);
}

// Creates and registers the window but does not show it; that is left to the caller.
frmFDSP* frmFDSP::instance(Program& p) {
  frmFDSP* w = existing(p);
  if (!w) {
    w = new frmFDSP(p);
    keepWindow(p, w);
  }
  return w;
}

frmFDSP::frmFDSP(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmFDSP"));
  // A caption that says what the window is: the screen reader reads it.
  setWindowTitle(QStringLiteral("因子負荷プロット"));
  // Closing deletes the window, which is why closeEvent() has to take it out of the registry.
  setAttribute(Qt::WA_DeleteOnClose);
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  // The box holds the results file the plot is drawn from (KEKKA参照 fills it).
  Text1->setAccessibleName(QStringLiteral("KEKKAファイル"));
  const auto button = [this](const QString& t, const QString& tip) {
    auto* b = new QPushButton(t, this);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    return b;
  };
  Command2 = button(QStringLiteral("KEKKA参照"), QStringLiteral("記録間RS相関係数の書かれたKEKKA.TXTファイルを指定してください"));
  Command1 = button(QStringLiteral("図示"),
                    QStringLiteral("図を描画・再描画します。画面上方別画面に元になった因子負荷表が表示されます。表中の任意行をクリック、キータッチすると各変量に該当する点の色が変わります。"));
  Check1 = new QCheckBox(QStringLiteral("varimax"), this);
  Check1->setToolTip(QStringLiteral("Varimax回転後の図表はチェック"));
  Command4 = button(QStringLiteral("図×1"), QStringLiteral("図の大きさを初期値に戻します"));
  Command3 = button(QStringLiteral("図×2"), QStringLiteral("図を最大表示します"));
  auto* frame2 = new QGroupBox(QStringLiteral("XY軸因子"), this);
  auto* l2 = new QHBoxLayout(frame2);
  auto* labelX = new QLabel(QStringLiteral("X"), frame2);
  Text3 = new QLineEdit(QStringLiteral("1"), frame2);
  auto* labelY = new QLabel(QStringLiteral("Y"), frame2);
  Text4 = new QLineEdit(QStringLiteral("2"), frame2);
  labelX->setBuddy(Text3);
  labelY->setBuddy(Text4);
  for (QWidget* w : std::initializer_list<QWidget*>{labelX, Text3, labelY, Text4}) l2->addWidget(w);
  auto* frame1 = new QGroupBox(QStringLiteral("変量番号表示"), this);
  auto* l1 = new QHBoxLayout(frame1);
  Option2 = new QRadioButton(QStringLiteral("番号表示"), frame1);
  Option3 = new QRadioButton(QStringLiteral("なし"), frame1);
  Option2->setChecked(true);
  l1->addWidget(Option2);
  l1->addWidget(Option3);
  // Built without a parent because the scroll area takes ownership in setWidget() below.
  Picture1 = new PictureBox(nullptr, 14895, 14775);
  Picture1->setBackColor(0xFFFFFF);
  // The template of the number labels.
  Text2.push_back(new QLineEdit(QStringLiteral("123"), Picture1));
  // Entry 0 stays hidden and is never placed, so the label of variable i is simply Text2[i],
  // counted from 1.
  Text2[0]->hide();
  auto* scroll = new QScrollArea(this);
  scroll->setAccessibleName(windowTitle());
  scroll->setWidget(Picture1);
  auto* strip = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Text1, Command2, Command1, Check1, Command4, Command3, frame2, frame1})
    strip->addWidget(w);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(strip);
  lay->addWidget(scroll, 1);
  // The picture scrolls: the window itself fits a 1024 x 768 screen.
  resize(1000, 700);
  connect(Command1, &QPushButton::clicked, this, [this] { draw(); });
  connect(Command2, &QPushButton::clicked, this, [this] { browse(); });
  connect(Command3, &QPushButton::clicked, this, [this] { enlarge(); });
  connect(Command4, &QPushButton::clicked, this, [this] { normalSize(); });
  // The clicked signal fires on user action only, so a setChecked() from code would not redraw.
  connect(Check1, &QCheckBox::clicked, this, [this] { draw(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { draw(); });
  connect(Option3, &QRadioButton::clicked, this, [this] { draw(); });
  // Every control is heard as Tab reaches it; the window says itself as it
  // opens and at Shift+Ctrl+A, and Esc closes it.
  auto* speaking = new SpeakingWindow(p, this);
  speaking->sayOpening();
  speaking->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking->escCloses([this] { close(); });
  speaking->watchAll();
}

frmFDSP::~frmFDSP() {
  // The hook holds this pointer, and a row chosen after the deletion would call into a dead
  // window. closeEvent() clears it too; this covers a deletion without a close.
  if (frmKEKKA* k = frmKEKKA::existing(p_)) k->credraw = nullptr;
  forgetWindow(p_, this);
}

void frmFDSP::closeEvent(QCloseEvent* e) {
  // Unloaded: the next use makes a new window.
  forgetWindow(p_, this);
  // The table window is only hidden, not unloaded, and draw() shows it again through instance().
  if (frmKEKKA* k = frmKEKKA::existing(p_)) {
    k->credraw = nullptr;
    k->hide();
  }
  e->accept();
}

void frmFDSP::browse() {
  const QString path = openFileDialog(this, QStringLiteral("KEKKA.txtを指定してください"),
                                      QStringLiteral("KEKKA.txtファイル KEKKA.txt|KEKKA.txt|"));
  // A cancelled dialog gives an empty path and leaves the old one standing. Choosing a file does
  // not draw; the user still has to press a drawing control.
  if (!path.isEmpty()) Text1->setText(path);
}

void frmFDSP::readFailure() {
  plainMessage(QStringLiteral("KEKKAファイルを読み込めません。有効なKEKKA.TXTファイルを指定してください"), QString());
  Command2->setFocus();
  browse();
}

// Makes labels on demand, up to and including index i. With only the template present, label(3)
// adds entries 1, 2 and 3 and returns the last. Labels are kept for later drawings, and each gets
// the event filter that makes it draggable.
QLineEdit* frmFDSP::label(int i) {
  while (static_cast<int>(Text2.size()) <= i) {
    auto* e = new QLineEdit(Picture1);
    e->setFixedSize(375 / kTwipsPerPixel, 165 / kTwipsPerPixel + 6);
    e->setFrame(false);
    e->installEventFilter(this);
    Text2.push_back(e);
  }
  return Text2[static_cast<size_t>(i)];
}

// Every drawing reads the file again, so a changed path, file or varimax choice takes effect here.
// Labels that were dragged return to their computed places.
void frmFDSP::draw() {
  int x = 0, y = 0;
  if (!plotFactors(Text3->text(), Text4->text(), x, y)) return readFailure();
  // Cleared only once the two factor numbers are accepted, so a wrong axis entry leaves the
  // previous plot standing.
  Picture1->cls();
  const PlotTable t = readPlotTable(Text1->text(), Check1->isChecked(), facMat);
  // A row refused has said why; the picture stays blank.
  if (t.end == PlotTable::End::RowRefused) return;
  if (t.end == PlotTable::End::Refused) {
    // Said as every reader of the results file says it; another file may
    // be chosen.
    sayResultsRefusal(p_, Text1->text(), t.err);
    Command2->setFocus();
    browse();
    return;
  }
  if (t.end != PlotTable::End::Ok) return readFailure();
  // Kept beyond this call: credraw() checks the chosen row against n_ and repaints from facMat
  // without reading the file.
  n_ = t.n;
  p_.msgVar[0] = n_;
  drawFactorPlot(*Picture1, facMat, n_, x, y);
  const PlotFrame f(*Picture1);
  for (int i = 1; i <= n_; ++i) {
    if (Option3->isChecked()) {
      // The size check matters because no labels are created in this mode, so fewer than n_ may
      // exist.
      if (i < static_cast<int>(Text2.size())) Text2[static_cast<size_t>(i)]->hide();
      continue;
    }
    QLineEdit* e = label(i);
    const QPointF at = f.place(facMat, i, x, y);
    // The label stands 100 units off its point on both axes. The border width is then added
    // because move() counts from the outer corner of the box.
    const QPoint px = Picture1->toPixel(at.x() + 100, at.y() - 100);
    e->move(px.x() + Picture1->borderPx(), px.y() + Picture1->borderPx());
    e->setText(QString::number(i));
    e->show();
    // Raised in turn, so where labels overlap the higher number lies on top.
    e->raise();
  }
  frmKEKKA* k = frmKEKKA::instance(p_);
  k->setWindowTitle(t.title);
  k->setText(t.rows);
  k->RichTextBox1->setReadOnly(true);
  k->resize(Picture1->width() * 4 / 5, Picture1->height() / 5);
  k->Command1->hide();
  k->Command2->hide();
  k->Text1->hide();
  // The caption is found by its text, so changing that text in frmKEKKA would leave it visible
  // here.
  for (QLabel* l : k->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("ファイル名")) l->hide();
  k->Label4->setText(QStringLiteral("行をクリックすると対応する因子位置マークが色づけされます"));
  k->Label4->show();
  // Set anew on each successful drawing, since closing this window clears it.
  k->credraw = [this](frmKEKKA& v) { credraw(v); };
  k->show();
}

void frmFDSP::enlarge() {
  // Twice the 14775 of normalSize(). Points and labels are placed from the box's current size, so
  // a redraw has to follow the change.
  Picture1->setOuterSize(29550, 29550);
  draw();
}

void frmFDSP::normalSize() {
  Picture1->setOuterSize(14775, 14775);
  draw();
}

void frmFDSP::credraw(frmKEKKA& k) {
  const QString line = k.getCLineString();
  // The row number is taken from the first five characters after leading blanks. A line that
  // starts with text, such as a heading, gives 0 and is turned away below.
  const int sel = static_cast<int>(Val(line.trimmed().left(5)));
  int x = 0, y = 0;
  // A row beyond the table, or factors that cannot be plotted, change
  // nothing.
  if (sel < 1 || sel > n_ || !plotFactors(Text3->text(), Text4->text(), x, y)) return;
  drawMarkedPlot(*Picture1, facMat, n_, x, y, sel);
  // All labels are recoloured, not just the chosen one, so the mark of the previous row
  // disappears. The second bound keeps the loop within the labels that exist.
  if (Option2->isChecked())
    for (int i = 1; i <= n_ && i < static_cast<int>(Text2.size()); ++i)
      setBack(Text2[static_cast<size_t>(i)], i == sel ? kMarkColor : SysColor::Window);
  k.Label4->setText(line);
  k.Label4->show();
  k.Text1->hide();
  k.Command1->hide();
  k.Command2->hide();
}

bool frmFDSP::eventFilter(QObject* o, QEvent* e) {
  auto* label = qobject_cast<QLineEdit*>(o);
  // Only labels lying directly on the picture are handled; other events go to the base class.
  if (!label || label->parentWidget() != Picture1) return QWidget::eventFilter(o, e);
  // A label follows the mouse while dragged and stays where it is dropped
  // on the picture; dropped elsewhere it goes back.
  if (e->type() == QEvent::MouseButtonPress) {
    // Both starting points are needed to turn mouse movement into label movement. Returning false
    // lets the label handle the press as usual.
    dragFrom_ = label->pos();
    dragStart_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    return false;
  }
  if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
    // Global coordinates are used because local ones would shift as the label moves. A label at
    // (40, 30) pressed at (500, 400) and dragged to (520, 390) goes to (60, 20).
    label->move(dragFrom_ + static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - dragStart_);
    return true;
  }
  // A release without movement is a plain click and falls through to the normal handling.
  if (e->type() == QEvent::MouseButtonRelease && label->pos() != dragFrom_) {
    // The label's top left corner decides, not the mouse position.
    if (Picture1->rect().contains(label->pos())) {
      label->setFocus();
    } else {
      label->move(dragFrom_);
    }
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace vok
