/*
 * Builds the window that shows a series graph's result and ties its controls to redraws. The
 * magnifications live as text in Label1 and Label2: the buttons parse that text, change it, write
 * it back and call P1draw, which parses it again for drawSpectrum. A window function goes another
 * way, into the SeriesState shared with the graph, whose data is expanded before the redraw. The
 * graph is held through a QPointer, so drawing, choosing a window and reading out do nothing once
 * it is gone.
 */
#include "waveform/frmHOKAN.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/Beep.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/WindowRelease.h"
#include "store/TextHelpers.h"
#include "waveform/FrmFrir.h"
#include "waveform/SeriesFourier.h"
#include "waveform/SeriesResultGraph.h"

namespace vok {
namespace {

void placeTwHokan(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

constexpr int kHokanPicLeft = 100, kHokanPicTop = 100, kBarTw = 255;

}  // namespace

// graph must not be null here, since its program is taken below for the speech. Later the graph
// may be destroyed first, and graph_ then turns null by itself.
frmHOKAN::frmHOKAN(FrmFrir* graph) : QWidget(nullptr), graph_(graph) {
  setObjectName(QStringLiteral("frmHOKAN"));
  Picture1 = new PictureBox(this, 10500, 4500);
  Picture1->setBackColor(SysColor::Window);
  // Without tracking, Qt sends moves only while a button is held, and the read-out would stand
  // still under a plain hover.
  Picture1->setMouseTracking(true);
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  HScroll1->setRange(0, 32767);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setRange(0, 32767);
  Label3 = new QLabel(QStringLiteral("縦倍率"), this);
  Label1 = new QLabel(this);
  Label4 = new QLabel(QStringLiteral("横倍率"), this);
  Label4->setToolTip(QStringLiteral(
      "左右ドラッグすると周波数範囲を拡大表示.restボタンで元に戻ります。縦横の表示拡大・縮小は原波形ﾌｫｰﾑの倍率ﾎﾞﾀﾝで操作"));
  Label2 = new QLabel(this);
  Command1 = new QPushButton(QStringLiteral("▲"), this);
  Command2 = new QPushButton(QStringLiteral("▼"), this);
  Command3 = new QPushButton(QStringLiteral("←"), this);
  Command4 = new QPushButton(QStringLiteral("→"), this);
  Command6 = new QPushButton(QStringLiteral("reset"), this);
  Text1 = new QLineEdit(this);
  Text2 = new QLineEdit(this);
  // The read-outs under the mouse have no label: they are heard by what they show.
  Text1->setAccessibleName(QStringLiteral("位置"));
  Text2->setAccessibleName(QStringLiteral("値"));
  Label5 = new QLabel(QStringLiteral("Hz."), this);
  Label5->setToolTip(QStringLiteral("原波形幅を1秒とした場合の周波数"));
  Frame1 = new QGroupBox(QStringLiteral("窓関数"), this);
  Option1 = new QRadioButton(QStringLiteral("無し"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("Hamming"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("Hanning"), Frame1);
  Command5 = new QPushButton(QStringLiteral("適用"), Frame1);
  auto* frameLay = new QVBoxLayout(Frame1);
  for (QWidget* w : std::initializer_list<QWidget*>{Option1, Option2, Option3, Command5}) frameLay->addWidget(w);
  // Hidden explicitly, these stay hidden when the window is shown, until something shows them;
  // readOut does so for Label5.
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Command4, Command6, Frame1, Label5})
    w->hide();
  for (QLineEdit* t : {Text1, Text2}) t->setReadOnly(true);

  // The picture gets its size first, because layoutAround measures it.
  Picture1->setGeometryTw(kHokanPicLeft, kHokanPicTop, 10500, 4500);
  layoutAround();
  resize(twipsToPx(kHokanPicLeft + 10500 + kBarTw + 100), twipsToPx(kHokanPicTop + 4500 + kBarTw + 1500));

  connect(Command1, &QPushButton::clicked, this, [this] { magnifyUp(); });
  connect(Command2, &QPushButton::clicked, this, [this] { magnifyDown(); });
  connect(Command3, &QPushButton::clicked, this, [this] { stepLeft(); });
  connect(Command4, &QPushButton::clicked, this, [this] { stepRight(); });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
    Picture1->setScaleLeft(v);
    P1draw();
  });
  // clicked, unlike toggled, is not sent by setChecked, so preselecting an option in code
  // recomputes nothing. The numbers do not follow the order of the buttons: the second sends 2 and
  // the third 1.
  connect(Option1, &QRadioButton::clicked, this, [this] { chooseWindow(0); });
  connect(Option2, &QRadioButton::clicked, this, [this] { chooseWindow(2); });
  connect(Option3, &QRadioButton::clicked, this, [this] { chooseWindow(1); });
  Picture1->mouseMove = [this](const PictureMouse& m) { readOut(m.x, m.y); };
  // The window says which result it shows as it opens and at Shift+Ctrl+A;
  // Esc closes it as its close box does.
  auto* speaking = new SpeakingWindow(graph->program(), this);
  speaking->sayOpening();
  speaking->describeWindow = [this] {
    if (graph_) talkActive(graph_->program(), windowTitle());
  };
  speaking->escCloses([this] { close(); });
  speaking->watchAll();
}

// Works in twips from the picture's outer size, so it has to run again when that changes. With a
// picture 4500 high, bottom is 4600, the first row 4600 + 255 + 60 = 4915 and the second 5315.
void frmHOKAN::layoutAround() {
  const int picW = static_cast<int>(Picture1->outerWidth()), picH = static_cast<int>(Picture1->outerHeight());
  const int bottom = kHokanPicTop + picH;
  placeTwHokan(HScroll1, kHokanPicLeft, bottom, picW, kBarTw);
  placeTwHokan(VScroll1, kHokanPicLeft + picW, kHokanPicTop, kBarTw, picH);
  const int row = bottom + kBarTw + 60;
  placeTwHokan(Text1, kHokanPicLeft, row, 1500, 300);
  placeTwHokan(Label5, kHokanPicLeft + 1560, row, 500, 300);
  placeTwHokan(Text2, kHokanPicLeft + 2100, row, 1800, 300);
  const int row2 = row + 400;
  placeTwHokan(Label3, kHokanPicLeft, row2, 700, 300);
  placeTwHokan(Label1, kHokanPicLeft + 700, row2, 1500, 300);
  placeTwHokan(Command1, kHokanPicLeft + 2300, row2, 400, 300);
  placeTwHokan(Command2, kHokanPicLeft + 2750, row2, 400, 300);
  placeTwHokan(Label4, kHokanPicLeft + 3400, row2, 700, 300);
  placeTwHokan(Label2, kHokanPicLeft + 4100, row2, 1000, 300);
  placeTwHokan(Command3, kHokanPicLeft + 5200, row2, 400, 300);
  placeTwHokan(Command4, kHokanPicLeft + 5650, row2, 400, 300);
  placeTwHokan(Command6, kHokanPicLeft + 6200, row2, 800, 300);
  placeTwHokan(Frame1, kHokanPicLeft + 7200, row2, 2000, 1400);
}

void frmHOKAN::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutAround();
}

// Closed by the user, the window is unloaded: the next result opens a fresh
// one, which says itself as it opens.
void frmHOKAN::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  unloadWindow(this);
}

// The labels are the store of the magnifications, so a caller changes their text first and then
// calls this. A failed drawing is reported to the graph.
void frmHOKAN::P1draw() {
  if (!graph_) return;
  const double v = Val(Label1->text());
  specStep_ = Val(Label2->text());
  if (!drawSpectrum(*Picture1, graph_->state(), v, specStep_, graph_->dots(), graph_->sampleRate()))
    graph_->drawFailed(5);
}

// The limit is tested before the step: 1000000 still grows to 1500000, and the next press beeps
// and changes nothing.
void frmHOKAN::magnifyUp() {
  const double v = Val(Label1->text());
  if (v > 1000000) return beep();
  Label1->setText(numText(v * 1.5));
  P1draw();
}

void frmHOKAN::magnifyDown() {
  const double v = Val(Label1->text());
  if (v < 0.0000001) return beep();
  Label1->setText(numText(v / 1.5));
  P1draw();
}

// Below 1 the step is refused, so the value does not go negative: 1 becomes 0, and 0 beeps.
void frmHOKAN::stepLeft() {
  const double h = Val(Label2->text());
  if (h < 1) return beep();
  Label2->setText(numText(h - 1));
  P1draw();
}

void frmHOKAN::stepRight() {
  bool overflow = false;
  const double h = Val(Label2->text(), &overflow);
  if (overflow || !std::isfinite(h + 1)) return beep();
  Label2->setText(numText(h + 1));
  P1draw();
}

void frmHOKAN::chooseWindow(int window) {
  if (!graph_) return;
  SeriesState& s = graph_->state();
  // Stored first, because expandWaveData is given the state and not the choice. Both ends of the
  // range count: 10 to 19 makes 10 samples.
  s.waveWindow = window;
  expandWaveData(s, s.waveTo - s.waveFrom + 1);
  P1draw();
}

void frmHOKAN::readOut(double X, double Y) {
  if (!graph_) return;
  const SeriesState& s = graph_->state();
  ReadOut r;
  // The window's title decides how the point is read: a spectrum's title has to keep this word, or
  // the curve's read-out is used.
  if (windowTitle().contains(QStringLiteral("フーリエ")))
    r = spectrumReadOut(s, X, Y, Picture1->scaleHeight(), Val(Label1->text()), Val(Label2->text()),
                        graph_->sampleRate());
  else
    r = curveReadOut(s, X, Y);
  Label5->setVisible(r.hertz);
  Text1->setText(r.position);
  Text2->setText(r.value);
}

}  // namespace vok
