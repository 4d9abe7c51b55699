/*
 * Colours a map of Japan by the values that one record holds for the 47 prefectures. A change of
 * record, the paint button, Return or the window's activation leads to paint(), which reads the
 * boxes, sorts the values into classes and fills each prefecture from a seed point inside it. The
 * colour travels through colR, colG and colB, which getRGBinto sets just before they are used. Two
 * kinds of flag keep the events in hand: selfChange_ while a handler corrects its own box, and
 * inMessage_ with afterMessage_ around message boxes.
 */
#include "postal/frmJAPAN.h"

#include <QCloseEvent>
#include <cmath>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/FloodFill.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "platform/PlainMessage.h"
#include "platform/Twips.h"
#include "printing/WindowPrint.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "stats/StatsPort.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kTitle = QStringLiteral("Form4");
// The seed points of the traditional map, in twips; the outline file
// carries the seeds that fit its outlines.
constexpr std::array<std::array<int, 2>, 47> kSeedTw{{
    {7980, 1395}, {7020, 3090}, {7215, 3810}, {6945, 4500}, {6690, 3690}, {6525, 4515}, {6630, 5280},
    {6660, 5895}, {6330, 5685}, {5865, 5850}, {6150, 6120}, {6615, 6405}, {6225, 6315}, {6135, 6450},
    {5850, 5340}, {4965, 5730}, {4680, 5880}, {4320, 6375}, {5685, 6360}, {5415, 6015}, {4950, 6150},
    {5415, 6705}, {4995, 6765}, {4575, 7080}, {4455, 6705}, {4140, 6690}, {4065, 7020}, {3720, 6720},
    {4290, 7215}, {4005, 7365}, {3330, 6480}, {2715, 6550}, {3165, 6810}, {2685, 6990}, {1905, 7335},
    {3390, 7425}, {3225, 7245}, {2670, 7530}, {2940, 7650}, {1485, 7620}, {1170, 7860}, {1215, 8145},
    {1575, 8310}, {1935, 7995}, {1845, 8550}, {1380, 8760}, {3465, 2190},
}};

// Where the column beside the map starts (twips).
constexpr int kSideLeft = 9600;

// Trimmed so that the result can be compared with a box's text, as openAt does.
QString japanNumBox(long long v) { return trimHalfBlanks(numText(v)); }

void placeTw(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

}  // namespace

frmJAPAN* frmJAPAN::instance(Program& p) {
  return windowOf<frmJAPAN>(p);
}

frmJAPAN* frmJAPAN::existing(const Program& p) { return existingWindow<frmJAPAN>(p); }

frmJAPAN::frmJAPAN(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmJAPAN"));
  setWindowTitle(kTitle);
  // Closing deletes the window together with what was typed into its boxes.
  setAttribute(Qt::WA_DeleteOnClose);
  // The map with its legend, and beside it (not under it: the window must
  // fit a 1024 x 768 screen) the colours, the three boxes and the buttons.
  placeTw(this, 0, 0, kSideLeft + 5400, 10080);
  Picture1 = new PictureBox(this, 9495, 9735);
  Picture1->setGeometryTw(0, 0, 9495, 9735);
  Picture1->setBackColor(0xFFFFFF);
  Picture1->setFillStyle(FillStyle::Solid);
  // An empty result does not stop the window from opening; paint() reports it when the map is to
  // be coloured.
  shapes_ = loadPrefectureShapes(p_.appDir + QString::fromLatin1(kMapFileName));
  if (!shapes_.empty()) Picture1->setPicture(drawBlankMap(shapes_));
  Picture1->mouseUp = [this](const PictureMouse& m) { mapReleased(m.x, m.y); };

  auto label = [this](const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, this);
    placeTw(l, left, top, width, height);
    return l;
  };
  auto box = [this](const char* name, const QString& text, int left, int top, int width) {
    auto* t = new QLineEdit(text, this);
    t->setObjectName(QString::fromLatin1(name));
    placeTw(t, left, top, width, 285);
    t->installEventFilter(this);
    return t;
  };
  auto button = [this](const char* name, const QString& text, int left) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    placeTw(b, kSideLeft + left, 3720, 855, 375);
    return b;
  };
  // Over the bottom of the map.
  Label7 = label({}, 3360, 8760, 600, 255);
  Label8 = label(QStringLiteral("～"), 3960, 8760, 240, 255);
  Label9 = label({}, 4200, 8760, 720, 255);
  Label10 = label({}, 4920, 8760, 360, 255);
  Label11 = label(QStringLiteral("段階"), 5280, 8760, 480, 255);
  Label13 = label(QStringLiteral("段階幅"), 6000, 8760, 600, 255);
  Label12 = label({}, 6600, 8760, 840, 255);
  Label6 = label({}, 3360, 9120, 3975, 255);
  // The legend row.
  Text1 = box("Text1", QStringLiteral("13"), 0, 9720, 480);
  Label1 = label(QStringLiteral("段階"), 480, 9720, 360, 255);
  // The legend cells stand 600 twips apart from 840 on. They start hidden except the first, and
  // drawLegend shows as many as there are classes.
  for (size_t i = 0; i < lblcol.size(); ++i) {
    lblcol[i] = label({}, 840 + static_cast<int>(i) * 600, 9720, 600, 255);
    lblcol[i]->setAutoFillBackground(true);
    lblcol[i]->hide();
  }
  lblcol[0]->show();
  Frame1 = new QGroupBox(QStringLiteral("色調"), this);
  placeTw(Frame1, kSideLeft, 120, 3855, 1335);
  const char* const names[] = {"白黒", "赤", "青", "黄色", "緑", "茶色"};
  const QColor tints[] = {QColor(240, 240, 240), QColor(255, 220, 230), QColor(220, 220, 255),
                          QColor(255, 255, 210), QColor(220, 255, 220), QColor(240, 215, 200)};
  // Three buttons to a row: i = 4 falls in column 1 of row 1, at x = 92 and y = 48. Sharing Frame1
  // as parent makes them exclude one another. A click is not connected to a repaint; scheme()
  // reads the choice when the legend or map is next drawn.
  for (int i = 0; i < 6; ++i) {
    Option[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf8(names[i]), Frame1);
    QRadioButton* o = Option[static_cast<size_t>(i)];
    o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    o->setGeometry(8 + (i % 3) * 84, 20 + (i / 3) * 28, 80, 24);
    QPalette pal = o->palette();
    pal.setColor(QPalette::Window, tints[i]);
    o->setPalette(pal);
    o->setAutoFillBackground(true);
  }
  Option[0]->setChecked(true);
  Label3 = label(QStringLiteral("ﾃﾞｰﾀのある記録番号"), kSideLeft, 1620, 5300, 255);
  Text2 = box("Text2", QStringLiteral("3"), kSideLeft, 1875, 960);
  Label4 = label(QStringLiteral("北海道の項目番号(以降県コード順に各県ﾃﾞｰﾀが並んでいること)"), kSideLeft, 2280, 5300, 255);
  Text3 = box("Text3", QStringLiteral("2"), kSideLeft, 2535, 960);
  Label5 = label(QStringLiteral("地図下端灰色部に表示させたいﾃﾞｰﾀのある項目"), kSideLeft, 2940, 5300, 255);
  Text4 = box("Text4", QStringLiteral("1"), kSideLeft, 3195, 960);
  // Each box is heard by the label over it (the stages box by the word after it).
  Label1->setBuddy(Text1);
  Label3->setBuddy(Text2);
  Label4->setBuddy(Text3);
  Label5->setBuddy(Text4);
  Command4 = button("Command4", QStringLiteral("paint"), 0);
  Command1 = button("Command1", QStringLiteral("保存"), 960);
  Command3 = button("Command3", QStringLiteral("印刷"), 1920);
  Command2 = button("Command2", QStringLiteral("消す"), 2880);
  Command4->setDefault(true);
  Label2 = label({}, kSideLeft + 3840, 3780, 1200, 255);

  connect(Command4, &QPushButton::clicked, this, [this] { paint(); });
  connect(Command1, &QPushButton::clicked, this, [this] { save(); });
  connect(Command3, &QPushButton::clicked, this, [this] { printMap(); });
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  // Connected only now, after the boxes have their first texts and the labels and legend cells
  // exist, because these handlers use them and one of them paints.
  connect(Text1, &QLineEdit::textChanged, this, [this] { text1Changed(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { text2Changed(); });
  connect(Text3, &QLineEdit::textChanged, this, [this] { text3Changed(); });
  connect(Text4, &QLineEdit::textChanged, this, [this] { text4Changed(); });
  setTabOrder(Text1, Command4);
  setTabOrder(Command4, Command1);
  setTabOrder(Command1, Command3);
  setTabOrder(Command3, Command2);
  setTabOrder(Command2, Text2);
  setTabOrder(Text2, Text3);
  setTabOrder(Text3, Text4);
  // Every control is heard as Tab reaches it; the window says its caption
  // and the control the keyboard is in as it opens, and its caption by
  // Shift+Ctrl+A.
  auto* speaking = new SpeakingWindow(p, this);
  speaking->sayOpening();
  speaking->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking->watchAll();
}

frmJAPAN::~frmJAPAN() = default;

// Another number reaches paint() through text2Changed, which also bounds it: 500 in a store of 120
// records becomes 120. An unchanged text sends no signal, hence the direct call.
void frmJAPAN::openAt(int64_t record) {
  show();
  bringForward(this);
  // The record change repaints; the same number again repaints as well.
  const QString t = japanNumBox(record);
  if (Text2->text() == t)
    paint();
  else
    Text2->setText(t);
}

void frmJAPAN::getRGBinto(int scheme, double n, int i) {
  // When getRGB gives no colour, the three members keep the previous one.
  if (auto c = getRGB(scheme, n, i)) colR = c->r, colG = c->g, colB = c->b;
}

int frmJAPAN::scheme() const {
  for (size_t i = 0; i < Option.size(); ++i)
    if (Option[i]->isChecked()) return static_cast<int>(i) + 1;
  return 1;
}

double frmJAPAN::typedClassCount() const {
  // Classes come whole: a typed fraction is cut once here, so the class
  // width, the legend and the colours all divide by the same count.
  return std::trunc(Val(Text1->text()));
}

void frmJAPAN::placeStatistics() {
  // From the design's places on, each label at least as wide as its text,
  // so that long numbers neither get cut nor print over the next label.
  int x = 0;
  // Listed from left to right, which puts Label13 before Label12. x carries the end of the last
  // label: if that is 300 and the next was designed to start at 264, it moves to 300.
  for (QLabel* l : {Label7, Label8, Label9, Label10, Label11, Label13, Label12}) {
    const int left = std::max(x, statisticsLeft_.value(l, l->x()));
    const int width = std::max(statisticsWidth_.value(l, l->width()), l->fontMetrics().horizontalAdvance(l->text()) + 4);
    // On the first call value() falls back to the label's present place, which is still the
    // designed one, and stores it. Later calls read it from the map, so a label widened for a long
    // number shrinks back for a short one.
    statisticsLeft_.insert(l, statisticsLeft_.value(l, l->x()));
    statisticsWidth_.insert(l, statisticsWidth_.value(l, l->width()));
    l->setGeometry(left, l->y(), width, l->height());
    x = left + width;
  }
}

void frmJAPAN::drawLegend() {
  const int n = static_cast<int>(classCount);
  for (int i = 0; i < static_cast<int>(lblcol.size()); ++i) {
    QLabel* l = lblcol[static_cast<size_t>(i)];
    // With 5 classes cells 0 to 4 are coloured and the others hidden. The first cell stays even
    // when the count is 0.
    if (i > n - 1 && i > 0) {
      l->hide();
      continue;
    }
    getRGBinto(scheme(), classCount, i);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(colR, colG, colB));
    l->setPalette(pal);
    l->show();
  }
}

void frmJAPAN::message(const QString& text) {
  // event() ignores activations while inMessage_ is set, and afterMessage_ makes it skip one more,
  // the return from the box. Messages that bypass this method would lose that protection.
  inMessage_ = true;
  plainMessage(text, kTitle);
  inMessage_ = false;
  afterMessage_ = true;
}

// Called on request, not by Qt's paint event; the result stays in Picture1. The steps run from
// seeds and class count through legend, store checks and values to the fills, and each failed
// check returns before the map is touched, though the legend may already be new.
void frmJAPAN::paint() {
  Picture1->setFillStyle(FillStyle::Solid);
  // Reset from the table on every run, then overridden below by the outline file, so a prefecture
  // the file leaves out still has a seed. Both arrays count from 1, like the shapes' codes.
  for (size_t k = 1; k <= 47; ++k) seedX[k] = kSeedTw[k - 1][0], seedY[k] = kSeedTw[k - 1][1];
  // The outline file's seeds fit its outlines.
  for (const auto& s : shapes_) seedX[static_cast<size_t>(s.code)] = pxToTwips(s.seed.x()), seedY[static_cast<size_t>(s.code)] = pxToTwips(s.seed.y());
  classCount = typedClassCount();
  // An empty box reads as 0 and ends here as well.
  if (classCount < 2) {
    beep();
    message(QStringLiteral("段階数は2以上を指定してください"));
    Text1->setFocus();
    return;
  }
  if (classCount > 13) classCount = 13;
  const int sch = scheme();
  drawLegend();
  // Comes before the count, the layout and the items are read; moved lower, the map could be drawn
  // from the state before this call.
  saveREC(p_);
  const int64_t count = p_.store.recordCount();
  const int items = p_.store.layout.itemCount;
  if (count < 1) {
    message(QStringLiteral("地図に塗るデータの記録がありません。"));
    return;
  }
  // Item numbers start at 0, so an item count of 46 already means 47 items, 0 to 46.
  if (items < 46) {
    message(QStringLiteral("47都道府県分の項目がありません。"));
    return;
  }
  if (shapes_.empty()) {
    message(QStringLiteral("地図の輪郭ファイル") + QString::fromLatin1(kMapFileName) + QStringLiteral("が読めません。"));
    return;
  }
  // std::clamp needs a low bound not above the high one; the checks on count and items above
  // guarantee that for these three lines.
  const int64_t record = std::clamp<int64_t>(static_cast<int64_t>(Val(Text2->text())), 1, count);
  // Leaves room for 47 items in a row: with an item count of 60 the last possible start is 14,
  // which covers items 14 to 60.
  const int first = std::clamp(static_cast<int>(Val(Text3->text())), 0, items - 46);
  const int shown = std::clamp(static_cast<int>(Val(Text4->text())), 0, items);
  std::array<double, 47> values{};
  for (int k = 1; k <= 47; ++k) {
    // k counts from 1, as kenValue does, while values counts from 0. With first = 2, k = 13 reads
    // item 14.
    kenValue[static_cast<size_t>(k)] = Val(getItemR(p_, record, first + k - 1));
    values[static_cast<size_t>(k - 1)] = kenValue[static_cast<size_t>(k)];
  }
  const MapClasses m = divideIntoClasses(values, static_cast<int>(classCount));
  Label7->setText(m.maxText);
  Label9->setText(m.minText);
  Label10->setText(m.countText);
  Label12->setText(m.widthText);
  Label6->setText(getItemR(p_, record, shown));
  // After the texts are set, since the widths are measured from them.
  placeStatistics();
  for (size_t k = 1; k <= 47; ++k) {
    getRGBinto(sch, classCount, m.classOf[k - 1]);
    // Red sits in the lowest byte, then green, then blue: 255, 128, 0 gives 33023.
    Picture1->setFillColor(static_cast<uint32_t>(colR + 256 * colG + 65536 * colB));
    fillAt(seedX[k], seedY[k]);
  }
}

void frmJAPAN::fillAt(int xTw, int yTw) {
  const int x = static_cast<int>(std::lround(static_cast<double>(xTw) / kTwipsPerPixel));
  const int y = static_cast<int>(std::lround(static_cast<double>(yTw) / kTwipsPerPixel));
  const QColor c = colorOf(Picture1->fillColor());
  // The fill spreads from the point up to the black outlines. Another colour inside them does not
  // stop it, so a prefecture can be coloured again over its last colour.
  borderFill(Picture1->surface(), QPoint(x, y), qRgb(0, 0, 0), c.rgb());
  // The fill works on the surface directly, so the picture has to be told that it changed.
  Picture1->changed();
}

void frmJAPAN::mapReleased(double xTw, double yTw) {
  // The click's position in twips replaces the texts of Label1 and Label2.
  Label1->setText(trimHalfBlanks(numText(xTw)));
  Label2->setText(trimHalfBlanks(numText(yTw)));
  // Pure red, since red is the lowest byte. The area keeps it until the next paint() fills it
  // anew.
  Picture1->setFillColor(0x0000FF);
  fillAt(static_cast<int>(std::lround(xTw)), static_cast<int>(std::lround(yTw)));
}

void frmJAPAN::save() {
  // The mode is set before the save window is asked for; closeEvent clears it again.
  p_.opMode = OpMode::JAP;
  p_.stats->showPictureSave({Picture1, false});
}

void frmJAPAN::printMap() {
  // Reported through message(), so coming back from the box does not repaint the map.
  if (!printWindow(p_, this)) message(QStringLiteral("フォームの印刷ができません。"));
}

// Corrects the count while it is typed: 20 becomes 13 and -1 becomes 2. A 1 or an empty box is
// left alone, because it may be the start of "12"; leaving the box with it is caught in
// eventFilter.
void frmJAPAN::text1Changed() {
  if (selfChange_) return;
  const double v = Val(Text1->text());
  // setText sends textChanged again; the flag makes that inner call return at once.
  selfChange_ = true;
  if (v > 13) {
    Text1->setText(QStringLiteral("13"));
  } else if (v < 0) {
    Text1->setText(QStringLiteral("2"));
  }
  selfChange_ = false;
  classCount = typedClassCount();
  // The legend follows at once; the map waits for the next paint.
  for (size_t i = 1; i <= 12; ++i) {
    // Cells 1 to 12 go back to the button colour first, so with a count below 2, when drawLegend
    // is not called, no old class colours remain in them.
    QPalette pal = lblcol[i]->palette();
    pal.setColor(QPalette::Window, colorOf(SysColor::ButtonFace));
    lblcol[i]->setPalette(pal);
  }
  if (classCount >= 2) drawLegend();
}

// Paints after each change, so typing 25 shows record 2 on the way. An empty box or 0 is not
// corrected here; paint() takes it as record 1.
void frmJAPAN::text2Changed() {
  if (selfChange_) return;
  const int64_t count = p_.store.recordCount();
  const double v = Val(Text2->text());
  selfChange_ = true;
  if (v > static_cast<double>(count))
    Text2->setText(japanNumBox(count));
  else if (v < 0)
    Text2->setText(QStringLiteral("1"));
  selfChange_ = false;
  paint();
}

void frmJAPAN::text3Changed() {
  if (selfChange_) return;
  // One correction: with fewer than 47 value items the bound is 0.
  const int top = std::max(0, p_.store.layout.itemCount - 46);
  const double v = Val(Text3->text());
  selfChange_ = true;
  if (v > top)
    Text3->setText(japanNumBox(top));
  else if (v < 0)
    Text3->setText(QStringLiteral("0"));
  selfChange_ = false;
}

void frmJAPAN::text4Changed() {
  if (selfChange_) return;
  // The item count itself is allowed, as the items run from 0 up to it.
  const int top = p_.store.layout.itemCount;
  const double v = Val(Text4->text());
  selfChange_ = true;
  if (v > top)
    Text4->setText(japanNumBox(top));
  else if (v < 0)
    Text4->setText(QStringLiteral("0"));
  selfChange_ = false;
}

bool frmJAPAN::event(QEvent* e) {
  // Activations while a message is up, and the return from it, repaint
  // nothing: a record that cannot be painted would bring its message back
  // at once, round and round.
  if (e->type() == QEvent::WindowActivate && !inMessage_) {
    // Skips one activation only; from the next one on, coming back to the window colours the map
    // from the store's present values.
    if (afterMessage_)
      afterMessage_ = false;
    else if (isVisible())
      paint();
  }
  return QWidget::event(e);
}

bool frmJAPAN::eventFilter(QObject* o, QEvent* e) {
  if (o == Text2 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const int64_t count = p_.store.recordCount();
    const auto v = static_cast<int64_t>(Val(Text2->text()));
    if (k->key() == Qt::Key_Down) {
      // Changing the text runs text2Changed, which repaints, so no paint() is needed here.
      // Returning true keeps the key from going further.
      if (v < count - 1) Text2->setText(japanNumBox(v + 1));
      return true;
    }
    if (k->key() == Qt::Key_Up) {
      if (v > 2) Text2->setText(japanNumBox(v - 1));
      return true;
    }
  }
  // The visibility test keeps the message away when the box loses the focus because the window is
  // closing or hidden.
  if (o == Text1 && e->type() == QEvent::FocusOut && Val(Text1->text()) < 2 && isVisible()) {
    message(QStringLiteral("2以上を指定してください"));
    Text1->setFocus();
  }
  return QWidget::eventFilter(o, e);
}

void frmJAPAN::keyPressEvent(QKeyEvent* e) {
  // Keys arrive here when the focused control has not used them; a line edit passes Return on, so
  // it paints from the boxes too. Key_Enter is the one on the number pad.
  if (e->key() == Qt::Key_Escape) {
    close();
  } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    paint();
  } else {
    QWidget::keyPressEvent(e);
  }
}

void frmJAPAN::closeEvent(QCloseEvent* e) {
  // Ends the mode that save() may have set, so it does not outlast the window.
  p_.opMode.clear();
  QWidget::closeEvent(e);
}

}  // namespace vok
