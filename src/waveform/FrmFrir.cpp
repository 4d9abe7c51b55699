/*
 * Draws the values of the current item, read from the records as a series, as a graph, and starts
 * the analyses on it from a popup menu. The state they share is st_: load fills it, buttons, mouse
 * and menu entries change it, ReDraw paints it with its labels, and P1draw paints a result into a
 * second window, hokan_, made when needed. Many handlers do nothing or beep until load has set
 * loaded_, and running_ keeps one analysis from starting inside another. The window can be closed
 * during longer work, so gone() is tested before the work's outcome is used.
 */
#include "waveform/FrmFrir.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "app/WindowOf.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "platform/PlainInput.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "printing/PrintingState.h"
#include "printing/WindowPrint.h"
#include "speech/MenuSpeech.h"
#include "speech/SpeakingWindow.h"
#include "speech/WindowRelease.h"
#include "stats/frmKEKKA.h"
#include "store/TextHelpers.h"
#include "waveform/PictureFile.h"
#include "waveform/SeriesFourier.h"
#include "waveform/SeriesGraph.h"
#include "waveform/SeriesLagrange.h"
#include "waveform/SeriesResultGraph.h"
#include "waveform/SeriesSmoothing.h"
#include "waveform/SeriesView.h"
#include "waveform/SeriesWriteBack.h"
#include "waveform/frmHOKAN.h"

namespace vok {
namespace {

void placeTw(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

int tw(int px) { return pxToTwips(px); }

// Twips. kPicTop is counted from below the menu bar, whose height the constructor adds.
constexpr int kPicLeft = 1400, kPicTop = 700, kPicW = 10500, kPicH = 4500;
constexpr int kLabelH = 255, kButtonH = 330;

QLabel* label(QWidget* parent, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  return l;
}

QLineEdit* box(QWidget* parent) { return new QLineEdit(parent); }

QPushButton* button(QWidget* parent, const QString& caption, const QString& tip = QString()) {
  auto* b = new QPushButton(caption, parent);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

}  // namespace

// An earlier graph is unloaded first, so that one window at a time holds the series. The new one
// is shown before load, as reading the records may take a while and load may unload the window
// again.
void showSeriesGraph(Program& p) {
  if (p.busy) return beep();
  if (FrmFrir* old = FrmFrir::existing(p)) old->unload();
  auto* w = new FrmFrir(p);
  w->show();
  bringForward(w);
  w->load();
}

// A window can still be held after it was unloaded; here that counts as none.
FrmFrir* FrmFrir::existing(Program& p) {
  FrmFrir* w = existingWindow<FrmFrir>(p);
  return w && !isUnloaded(w) ? w : nullptr;
}

// Only builds the controls; the series comes later, through load. keepWindow here is matched by
// forgetWindow in the destructor.
FrmFrir::FrmFrir(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmFrir"));
  keepWindow(p, this);
  setWindowTitle(QStringLiteral("行が時系列データのグラフ"));
  buildMenu();
  const int menuH = tw(menuBar->sizeHint().height());
  const int top = kPicTop + menuH;

  Picture1 = new PictureBox(this, kPicW, kPicH);
  Picture1->setBackColor(SysColor::Window);
  Picture1->setToolTip(QStringLiteral("左右に左ドラッグでX軸表示範囲を限定できます"));
  Picture1->setGeometryTw(kPicLeft, top, kPicW, kPicH);

  Label28 = label(this);
  placeTw(Label28, kPicLeft, menuH + 150, 4500, kLabelH);
  Check1 = new QCheckBox(QStringLiteral("ドット表示"), this);
  placeTw(Check1, kPicLeft + 4700, menuH + 120, 1600, kButtonH);
  Label22 = label(this, QStringLiteral("+"));
  Label22->setToolTip(QStringLiteral("極性逆転"));
  placeTw(Label22, kPicLeft + 6500, menuH + 150, 300, kLabelH);

  // Beside the picture: the centre line's and the zero line's labels and
  // the buttons that move the zero line; ReDraw places them.
  Label15 = label(this);
  Label15->setToolTip(QStringLiteral("水色線はデータ値が「0」の灰色線からの距離を表示します。"));
  Label24 = label(this);
  Label23 = label(this);
  Label25 = label(this);
  const QString zeroTip = QStringLiteral(
      "0ﾗｲﾝを%1。shift<ctrl<shift+ctrl<altｷｰを押しながらｸﾘｯｸすると変化率が大きくなります。");
  Command7 = button(this, QStringLiteral("↑"), zeroTip.arg(QStringLiteral("上げる")));
  Command6 = button(this, QStringLiteral("↓"), zeroTip.arg(QStringLiteral("下げる")));
  Command13 = button(this, QStringLiteral("■"), QStringLiteral("ｾﾝﾀｰﾗｲﾝ縦倍率自動設定"));

  const int under = top + kPicH;
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  HScroll1->setRange(0, 32767);
  // Entries of below_ hold a fixed left and a distance down from the picture's lower edge, so
  // layoutBelow can move all the rows together when the picture's height changes.
  below_.push_back({HScroll1, kPicLeft, 0, kPicW, kLabelH});
  Label9 = label(this);
  Label11 = label(this);
  Label10 = label(this);
  Label12 = label(this);
  Label20 = label(this);
  Label21 = label(this);
  Label20->hide();
  Label21->hide();

  // The boxes and buttons under the picture, in rows.
  int row = kLabelH + 2 * kLabelH + 120;
  int x = 200;
  // Adds a widget to the current row and moves x on: a width of 1000 at x 200 puts the next one at
  // 1260. row and x are captured by reference, so changing them below starts a new row.
  auto put = [&](QWidget* w, int width, int h = kButtonH) {
    below_.push_back({w, x, row, width, h});
    x += width + 60;
  };
  // A label put before its box names it: the box is heard by it.
  auto caption = [&](const QString& text, int width) {
    QLabel* l = label(this, text);
    put(l, width, kLabelH);
    return l;
  };
  // The caption is put in the row while the arguments are evaluated, before this body runs, so the
  // label stands left of its box.
  auto named = [&](QLabel* l, QLineEdit* b, int width) {
    l->setBuddy(b);
    put(b, width);
    return b;
  };
  Text3 = named(caption(QStringLiteral("サンプル数"), 1000), box(this), 1100);
  Text1 = named(caption(QStringLiteral("展開式の項数"), 1200), box(this), 900);
  Text2 = named(caption(QStringLiteral("関数の周期"), 1000), box(this), 1100);
  Label5 = caption(QStringLiteral("サンプル間々隔"), 1400);
  Text4 = named(Label5, box(this), 1100);

  row += 420;
  x = 200;
  Text7 = named(caption(QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞ周波数"), 1500), box(this), 1000);
  put(label(this, QStringLiteral("Hz")), 300, kLabelH);
  Text9 = box(this);
  put(Text9, 600);
  caption(QStringLiteral("bit"), 300)->setBuddy(Text9);
  put(label(this, QStringLiteral("縦倍率")), 700, kLabelH);
  Label14 = label(this);
  put(Label14, 1500, kLabelH);
  put(label(this, QStringLiteral("横倍率")), 700, kLabelH);
  Label17 = label(this);
  put(Label17, 1500, kLabelH);
  put(label(this, QStringLiteral("twips")), 500, kLabelH);

  row += 420;
  x = 200;
  Text5 = named(caption(QStringLiteral("行"), 300), box(this), 1100);
  Text5->setToolTip(QStringLiteral("ﾏｳｽｶｰｿﾙx位置(行位置)"));
  Text6 = named(caption(QStringLiteral("値"), 300), box(this), 1500);
  Text6->setToolTip(QStringLiteral("ﾏｳｽｶｰｿﾙy位置(ﾃﾞｰﾀ値)"));
  Text8 = named(caption(QStringLiteral("ﾌｧｲﾙ開始より"), 1300), box(this), 1300);
  put(label(this, QStringLiteral("秒")), 300, kLabelH);
  put(label(this, QStringLiteral("時点")), 500, kLabelH);
  for (QLineEdit* t : {Text5, Text6, Text8}) t->setReadOnly(true);

  row += 480;
  x = 200;
  Command3 = button(this, QStringLiteral("▲"), QStringLiteral("縦表示倍率を1.5倍"));
  Command4 = button(this, QStringLiteral("▼"), QStringLiteral("縦表示倍率2/3に"));
  Command5 = button(this, QStringLiteral("×1"));
  Command8 = button(this, QStringLiteral("←"), QStringLiteral("1データ間のtwips数を変更します。1以下は設定できません。"));
  Command9 = button(this, QStringLiteral("→"), QStringLiteral("1データ間のtwips数を変更します"));
  for (QPushButton* b : {Command3, Command4, Command5, Command8, Command9}) put(b, 500);
  Command10 = button(this, QStringLiteral("初期値状態"));
  put(Command10, 1300);
  Command11 = button(this, QStringLiteral("保存(&S)"),
                     QStringLiteral("グラフ部のみをBMP形式でセーブします。.bmpは自動的に附加されるので付けないでください"));
  put(Command11, 1100);
  Command12 = button(this, QStringLiteral("印刷(&P)"));
  put(Command12, 1100);
  Command2 = button(this, QStringLiteral("閉じる(esc)"));
  put(Command2, 1300);
  // The height needed under the picture: the last row starts at 885 + 420 + 420 + 480 = 2205, and
  // with the button and a margin that makes 2735. resizeEvent takes it off the window's height to
  // find the picture's.
  belowTw_ = row + kButtonH + 200;
  layoutBelow();
  resize(twipsToPx(kPicLeft + kPicW + 1400), twipsToPx(under + belowTw_));
  wireControls();
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
  // The menu "pop", the only way to the analyses, is heard entry by entry
  // as the highlight moves (the window is made afresh at each opening).
  new MenuSpeech(p, this);
}

void FrmFrir::wireControls() {
  connect(Command2, &QPushButton::clicked, this, [this] { unload(); });
  connect(Command13, &QPushButton::clicked, this, [this] { fitHeight(); });
  // Back to the state after loading; the result window goes too, as its curve belongs to the view
  // just dropped.
  connect(Command10, &QPushButton::clicked, this, [this] {
    init();
    show();
    raise();
    unloadWindow(hokan_);
  });
  connect(Check1, &QCheckBox::toggled, this, [this] { repaintPair(); });
  // Connects a button to an operation on st_ that returns false when it can't be carried out; then
  // there is a beep and no repaint.
  auto view = [this](QPushButton* b, bool (*op)(SeriesState&)) {
    connect(b, &QPushButton::clicked, this, [this, op] {
      if (!loaded_ || !op(st_)) return beep();
      repaintPair();
    });
  };
  view(Command3, magnifyUp);
  view(Command4, magnifyDown);
  view(Command8, stepNarrower);
  view(Command9, stepWider);
  connect(Command5, &QPushButton::clicked, this, [this] {
    st_.vScale = 1.0;
    ReDraw();
  });
  // The zero line moves by a step chosen by the keys held as the button is
  // let go (or pressed from the keyboard).
  for (QPushButton* b : {Command6, Command7}) b->installEventFilter(this);
  // y grows downward, so the ↓ button adds to zeroLineY and the ↑ button subtracts from it.
  connect(Command6, &QPushButton::clicked, this, [this] { moveZeroLine(1); });
  connect(Command7, &QPushButton::clicked, this, [this] { moveZeroLine(-1); });
  Label15->installEventFilter(this);
  Label22->installEventFilter(this);
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(v); });
  connect(Command11, &QPushButton::clicked, this, [this] { savePictures(); });
  connect(Command12, &QPushButton::clicked, this, [this] { printWindows(); });
  // Without tracking, Qt reports moves only while a button is held, and the row and value boxes
  // would not follow the pointer.
  Picture1->setMouseTracking(true);
  Picture1->mouseDown = [this](const PictureMouse& m) { pictureDown(m); };
  Picture1->mouseMove = [this](const PictureMouse& m) { pictureMove(m); };
  Picture1->mouseUp = [this](const PictureMouse& m) { pictureUp(m); };
}

FrmFrir::~FrmFrir() {
  forgetWindow(p_, this);
}

void FrmFrir::buildMenu() {
  menuBar = new QMenuBar(this);
  pop1 = menuBar->addMenu(QStringLiteral("pop"));
  QMenu* kd = pop1->addMenu(QStringLiteral("欠損ﾃﾞｰﾀ補完"));
  mnuKD = kd->menuAction();
  mnuLG = kd->addAction(QStringLiteral("ラグランジェ"));
  mnuRGman = kd->addAction(QStringLiteral("上記任意のX点入力による値"));
  mnuSP = kd->addAction(QStringLiteral("2次スプライン"));
  QMenu* sm = pop1->addMenu(QStringLiteral("平滑化"));
  mnuSM = sm->menuAction();
  mnuIH = sm->addAction(QStringLiteral("移動平均"));
  mnuLimit = sm->addAction(QStringLiteral("境界値による"));
  mnuM2 = sm->addAction(QStringLiteral("最小二乗法による"));
  mnuFrir = pop1->addAction(QStringLiteral("フーリエ変換"));
  QMenu* kk = pop1->addMenu(QStringLiteral("回帰"));
  mnuKK = kk->menuAction();
  kk->addAction(QStringLiteral("直線回帰"))->setVisible(false);
  kk->addAction(QStringLiteral("幾何曲線による回帰"));
  pop1->addSeparator();
  mnuRAW = pop1->addAction(QStringLiteral("素ﾃﾞｰﾀ表示"));
  mnuX = pop1->addAction(QStringLiteral("任意のX点による計算"));
  mnuP = pop1->addAction(QStringLiteral("計算値記入"));
  mnuReSet = pop1->addAction(QStringLiteral("範囲解除"));
  // Being invisible is what keeps these out of the menu: menuSW enables mnuKK again later, and it
  // still doesn't appear.
  for (QAction* a : {mnuSP, mnuKK, mnuX, mnuReSet}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  // Not connected through entry: mnuFrirClick tests and sets running_ itself, and inside runEntry
  // it would find it set and only beep.
  connect(mnuFrir, &QAction::triggered, this, [this] { mnuFrirClick(); });
  auto entry = [this](QAction* a, std::function<void()> f) {
    connect(a, &QAction::triggered, this, [this, f] { runEntry(f); });
  };
  // The result is drawn only when the completion ran to its end; otherwise the graph and any
  // earlier result are left as they are.
  entry(mnuLG, [this] {
    if (completeMissing(p_, st_) == CompletionEnd::Done) P1draw(1);
  });
  entry(mnuRGman, [this] { estimateAt(p_, st_); });
  for (auto [a, smooth] : {std::pair{mnuIH, &mnuIH_Click}, std::pair{mnuLimit, &mnuLimit_Click},
                           std::pair{mnuM2, &mnuM2_Click}})
    entry(a, [this, smooth = smooth] {
      if (smooth(p_, st_)) P1draw(st_.resultKind);
    });
  entry(mnuP, [this] {
    writeBack(p_, st_);
    // The window may have been closed while the values were written; it must not be brought
    // forward then.
    if (gone()) return;
    bringForward(this);
  });
  entry(mnuRAW, [this] {
    const std::optional<QString> text = rawListing(p_, st_);
    if (!text) return;
    frmKEKKA* k = frmKEKKA::instance(p_);
    k->setText(*text);
    k->show();
    k->raise();
  });
}

// Runs a menu entry with running_ set, so that a second one is refused with a beep and changeEvent
// doesn't redraw meanwhile. running_ is written after the entry returns, so the object has to
// outlive an unload made during it.
void FrmFrir::runEntry(const std::function<void()>& entry) {
  if (!loaded_ || running_) return beep();
  HandlerRun run(this);
  running_ = true;
  entry();
  running_ = false;
}

bool FrmFrir::gone() const { return isUnloaded(this); }

void FrmFrir::load() {
  HandlerRun run(this);
  running_ = true;
  // The former value is put back afterwards instead of false, so that a caller's own busy state
  // survives. While it is set, showSeriesGraph refuses to open another graph.
  const bool wasBusy = p_.busy;
  p_.busy = true;
  SeriesIntake in;
  in.item = p_.store.curItem;
  in.cutLimit = cutLimit_;
  in.pumpEveryMs = pumpEveryMs_;
  // Lets the reading find out that the window was closed in the meantime and stop.
  in.closed = [this] { return gone(); };
  const IntakeEnd end = readSeries(p_, st_, in);
  p_.busy = wasBusy;
  running_ = false;
  // Tested only after busy and running_ are restored, so that closing the window during the
  // reading can't leave the program marked busy.
  if (gone()) return;
  if (end == IntakeEnd::NoRecords || end == IntakeEnd::Closed) return unload();
  // From here on the handlers act. It is set before the drawing below because fitHeight would
  // otherwise only beep.
  loaded_ = true;
  Text3->setText(numText(static_cast<long long>(st_.count)));
  const ItemLayout& L = p_.store.layout;
  Text7->setText(L.wavRate ? numText(static_cast<long long>(L.wavRate)) : QStringLiteral("?"));
  Text9->setText(L.wavBits ? numText(static_cast<long long>(L.wavBits)) : QStringLiteral("?"));
  initialView(st_, Picture1->scaleWidth(), Picture1->scaleHeight());
  ReDraw();
  fitHeight();
}

void FrmFrir::init() {
  if (!loaded_) return;
  // Without the block, setValue would call scrollTo, which would redraw the old view and its
  // result before resetView has run. The picture's own offset is therefore set by hand.
  HScroll1->blockSignals(true);
  HScroll1->setValue(0);
  HScroll1->blockSignals(false);
  Picture1->setScaleLeft(0);
  resetView(p_, st_, cutLimit_, Picture1->scaleWidth(), Picture1->scaleHeight());
  Text3->setText(numText(static_cast<long long>(st_.count)));
  ReDraw();
  fitHeight();
}

void FrmFrir::fitHeight() {
  if (!loaded_) return beep();
  fitToHeight(st_, Picture1->scaleHeight());
  ReDraw();
}

void FrmFrir::setBL() {
  // The qualifier is needed: inside the class the plain name finds this member, which takes no
  // arguments.
  vok::setBL(st_, Picture1->scaleHeight());
}

frmHOKAN* FrmFrir::resultWindow() const { return hokan_; }

bool FrmFrir::dots() const { return Check1->isChecked(); }

// Read from the box and not from the layout, so a rate typed over the loaded one counts.
double FrmFrir::sampleRate() const { return Val(Text7->text()); }

bool FrmFrir::resultShown() const { return hokan_ && !isUnloaded(hokan_) && hokan_->isVisible(); }

// Brings the menu into line with the result: writing values back needs some result, and mnuRGman
// needs the one of kind 1, which mnuLG draws, on the screen. It has to run again whenever
// resultKind or the result window's visibility changes.
void FrmFrir::menuSW() {
  for (QAction* a : {mnuKD, mnuSM, mnuRAW}) a->setEnabled(true);
  mnuKK->setEnabled(true);
  mnuX->setEnabled(false);
  mnuP->setEnabled(st_.resultKind >= 1);
  mnuRGman->setEnabled(st_.resultKind == 1 && resultShown());
}

// Paints the graph and everything that depends on it. The drag labels are hidden here, so a redraw
// after a drag also clears them away; pictureMove shows them again on the next move.
void FrmFrir::ReDraw() {
  menuSW();
  showLabels();
  Label20->hide();
  Label21->hide();
  drawSeries(*Picture1, st_, dots());
  placeLabels();
}

void FrmFrir::showLabels() {
  const double H = Picture1->scaleHeight();
  const SeriesLabels L = seriesLabels(st_, H, Val(Text4->text()));
  Label22->setText(L.polarity);
  // The item number indexes itemName, so a number outside the table leaves the label as it was.
  if (st_.item >= 0 && st_.item < kMaxItems)
    Label28->setText(numText(static_cast<long long>(st_.item)) + u':' +
                     p_.store.layout.itemName[static_cast<size_t>(st_.item)]);
  Label9->setText(L.first);
  Label11->setText(L.last);
  Label10->setText(L.firstTime);
  Label12->setText(L.lastTime);
  Label14->setText(L.vScale);
  Label15->setText(L.centreY);
  Label23->setText(L.zeroY);
  Label25->setText(L.zero);
  Label24->setText(L.centreValue);
  Label17->setText(L.twipsPerSample);
  Text2->setText(L.shownCount);
}

// For changes that affect both curves: the graph first, then the result, but only if its window is
// on the screen, so that a repaint doesn't open it.
void FrmFrir::repaintPair() {
  if (!loaded_) return;
  ReDraw();
  if (resultShown()) P1draw(st_.resultKind);
}

void FrmFrir::layoutBelow() {
  const int bottom = tw(Picture1->y()) + static_cast<int>(Picture1->outerHeight());
  for (const Below& b : below_) placeTw(b.w, b.left, bottom + b.dy, b.width, b.height);
}

void FrmFrir::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (below_.empty()) return;
  // The spectrum keeps the picture's height; a window too small for any
  // picture keeps the last one.
  if (st_.resultKind != 5) {
    // What the rows underneath leave over: a window 9000 high with the picture at 1000 and
    // belowTw_ 2735 gives 5265.
    const int h = tw(height()) - tw(Picture1->y()) - belowTw_;
    if (h > 0) Picture1->setOuterSize(Picture1->outerWidth(), h);
  }
  // The order matters: placeLabels, reached through repaintPair, measures from the scroll bar that
  // layoutBelow has just moved.
  layoutBelow();
  repaintPair();
}

bool FrmFrir::eventFilter(QObject* o, QEvent* e) {
  // The filter sees the event before the button does, so the held keys are stored by the time
  // clicked calls moveZeroLine. The event then goes on to the button as usual.
  if (o == Command6 || o == Command7) {
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease || e->type() == QEvent::KeyPress)
      zeroKeys_ = static_cast<QInputEvent*>(e)->modifiers();
  } else if ((o == Label15 || o == Label22) && e->type() == QEvent::MouseButtonRelease && loaded_) {
    if (o == Label15) {
      // A click on the centre line's label brings the zero line back to the middle of the picture.
      st_.zeroLineY = Picture1->scaleHeight() / 2;
      ReDraw();
    } else {
      st_.polarity = -st_.polarity;
      repaintPair();
    }
    return true;
  }
  return QWidget::eventFilter(o, e);
}

void FrmFrir::moveZeroLine(double sign) {
  if (!loaded_) return beep();
  st_.zeroLineY += sign * zeroLineStep(zeroKeys_);
  // The keys count for one step only; a click that comes without such an event then moves by the
  // plain step.
  zeroKeys_ = {};
  repaintPair();
}

// Moves the graph and, with a result present, its window to the same place. Kind 5, the spectrum,
// doesn't scroll with the series: its window is held at 0 and isn't redrawn.
void FrmFrir::scrollTo(int value) {
  if (!loaded_) return;
  Picture1->setScaleLeft(value);
  ReDraw();
  const int k = st_.resultKind;
  if (k == 0) return;
  // A result whose window is gone gets a new one here, so that its scroll position can be set
  // before P1draw shows it.
  if (k != 5 && (!hokan_ || isUnloaded(hokan_))) hokan_ = new frmHOKAN(this);
  if (hokan_ && !isUnloaded(hokan_)) {
    const int v = k == 5 ? 0 : value;
    hokan_->VScroll1->setValue(v);
    hokan_->Picture1->setScaleLeft(v);
  }
  if (k != 5) P1draw(k);
}

void FrmFrir::pictureDown(const PictureMouse& m) {
  if (dragOn_) {
    // A second button during a drag ends it.
    dragOn_ = false;
    return;
  }
  dragOn_ = true;
  dragStartX_ = m.x;
}

void FrmFrir::pictureMove(const PictureMouse& m) {
  if (!loaded_) return;
  // The read-out follows the pointer with or without a drag; only the band further down needs one.
  const GraphReadOut r = graphReadOut(st_, m.x, m.y, Val(Text7->text()));
  Text5->setText(r.row);
  Text8->setText(r.time);
  Text6->setText(r.value);
  if (hokan_ && !isUnloaded(hokan_)) {
    hokan_->Text1->setText(r.position);
    hokan_->Text2->setText(r.result);
  }
  // Past one sample beyond the shown span the band stays where it was: at 10 twips per sample and
  // 500 samples the limit is 5010.
  if (!dragOn_ || m.x > st_.twipsPerSample * static_cast<double>(st_.shown() + 1)) return;
  drawDragBand(*Picture1, st_, dots(), dragStartX_, m.x);
  const DragLabels d = dragLabels(st_, dragStartX_, m.x);
  const int picLeft = tw(Picture1->x()), picW = static_cast<int>(Picture1->outerWidth());
  const int top = tw(Picture1->y()) + 30;
  Label20->setText(d.startText);
  Label21->setText(d.endText);
  Label20->adjustSize();
  Label21->adjustSize();
  const int w20 = tw(Label20->width()), w21 = tw(Label21->width());
  // Converting a double outside the range of int is undefined in C++, so the position is limited
  // before the cast.
  const auto sx = static_cast<int>(std::clamp(dragStartX_, -1.0e6, 1.0e6));
  const auto ex = static_cast<int>(std::clamp(m.x, -1.0e6, 1.0e6));
  // The start label goes left of the start if it fits there: 600 wide at 2000 it begins at 1400,
  // at 300 it begins at 300. The end label goes right of the pointer, or left of it where it would
  // pass the picture's edge.
  placeTw(Label20, picLeft + (sx > w20 ? sx - w20 : sx), top, w20, kLabelH);
  placeTw(Label21, picLeft + (ex + w21 > picW ? ex - w21 : ex), top, w21, kLabelH);
  Label20->show();
  Label21->show();
  showLabels();
}

void FrmFrir::pictureUp(const PictureMouse& m) {
  const bool wasDragging = dragOn_;
  dragOn_ = false;
  if (!loaded_) return;
  // A drag ended by a second button, or a span narrowTo refuses, leaves the view unchanged; the
  // redraw wipes the band off.
  if (!wasDragging || !narrowTo(st_, dragStartX_, m.x, Picture1->scaleWidth())) {
    beep();
    ReDraw();
    if (st_.resultKind != 0) P1draw(st_.resultKind);
  } else {
    Text3->setText(numText(static_cast<long long>(st_.shown())));
    // The old result no longer matches the view.
    st_.resultKind = 0;
    ReDraw();
    unloadWindow(hokan_);
  }
  // The right button drags like the others and then opens the menu. Coming after the narrowing,
  // menuSW already sees resultKind 0 and disables writing back.
  if (m.button == Qt::RightButton && !gone()) {
    menuSW();
    pop1->popup(QCursor::pos());
  }
}

QString FrmFrir::pictureBase() const {
  const QString path = p_.store.dataDrive.isEmpty() ? p_.store.dataPath : p_.store.dataDrive + u':' + p_.store.dataPath;
  // The extension is the file name's: a folder's "." is no extension.
  const int slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  // The name is cut at its first dot after the last slash: "C:/data.d/wave.a.dat" becomes
  // "C:/data.d/wave".
  const int dot = path.indexOf(u'.', slash + 1);
  return dot < 0 ? path : path.left(dot);
}

// Asks for the graph's name, then for the result's if one is shown. An empty answer skips only
// that picture. Either window may be closed while a question is open, so both are tested again
// before hokan_ is used.
void FrmFrir::savePictures() {
  if (!loaded_) return beep();
  const QString title = QStringLiteral("表示画面の保存");
  const QString base = pictureBase();
  QString answer = plainInput(pictureNameQuestion(QStringLiteral("ファイル名を入力してください。")), title, base);
  if (!answer.isEmpty()) savePictureAs(p_, Picture1->image(), answer);
  if (gone() || !resultShown()) return;
  answer = plainInput(
      pictureNameQuestion(QStringLiteral("計算結果を示すグラフを保存しますか?ファイル名を入れてください。")), title,
      base + QStringLiteral("fig"));
  if (!answer.isEmpty() && resultShown()) savePictureAs(p_, hokan_->Picture1->image(), answer);
}

void FrmFrir::printWindows() {
  if (!loaded_ || refuseWhilePrinting(p_)) return;
  HandlerRun run(this);
  bool ok = true;
  if (!resultShown()) {
    ok = printWindow(p_, this);
  } else {
    QString choice;
    for (;;) {
      choice = p_.inputTin(QStringLiteral("1:両方印刷\r2:原波形ﾌｫｰﾑのみ\r3:計算結果ﾌｫｰﾑのみ"), QStringLiteral("印刷"),
                           QStringLiteral("1"));
      // An empty answer cancels the printing. It is tested before trimming, so an answer of blanks
      // alone beeps and asks again.
      if (choice.isEmpty() || gone()) return;
      choice = choice.trimmed();
      if (choice == u"1" || choice == u"2" || choice == u"3") break;
      beep();
    }
    if (choice != u"3") ok = printWindow(p_, this);
    // The result is printed even if the graph failed, as ok is combined last. A result window
    // closed in the meantime counts as a failure.
    if (choice != u"2") ok = (resultShown() && printWindow(p_, hokan_)) && ok;
  }
  if (!ok) p_.msgOK(QStringLiteral("印刷できませんでした"), QStringLiteral("印刷"));
}

void FrmFrir::placeLabels() {
  const double H = Picture1->scaleHeight();
  // Only positions are used here, so the sample interval, which showLabels passes for the times,
  // can be 0.
  const SeriesLabels L = seriesLabels(st_, H, 0);
  const int picLeft = tw(Picture1->x()), picTop = tw(Picture1->y()), picRight = picLeft + tw(Picture1->width());
  // Taken from where the scroll bar stands now, so layoutBelow must have run after a change of the
  // picture's height.
  const int under = tw(HScroll1->y() + HScroll1->height());
  auto clampTw = [](double v) { return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)); };
  placeTw(Label9, clampTw(picLeft + L.firstX), under, 900, kLabelH);
  placeTw(Label11, clampTw(picLeft + L.lastX), under, 900, kLabelH);
  placeTw(Label10, clampTw(picLeft + L.firstX), under + kLabelH, 1200, kLabelH);
  placeTw(Label12, clampTw(picLeft + L.lastX), under + kLabelH, 1200, kLabelH);
  const int centreTop = clampTw(picTop + L.centreLineY - tw(Label5->height()) / 2);
  placeTw(Label15, 60, centreTop, 700, kLabelH);
  placeTw(Label24, picRight + 60, centreTop, 1300, kLabelH);
  placeTw(Command7, 60, centreTop - kButtonH, 500, kButtonH);
  placeTw(Command6, 60, centreTop + kLabelH, 500, kButtonH);
  placeTw(Command13, 800, centreTop, 400, kButtonH);
  // The zero line's labels stay beside the picture, at its edge when the
  // line lies beyond it, never down among the boxes under it; and never on
  // the centre line's labels nor the button beside them: with the two lines
  // closer than that, they go just below them (above, at the bottom edge).
  const int picBottom = picTop + tw(Picture1->height());
  int zeroTop = std::clamp(clampTw(picTop + L.zeroLineTop), picTop, picBottom - kLabelH);
  // With centreTop 3000 the span from 2745 to 3330 is taken: a label at 3100 moves down to 3330 if
  // it still ends inside the picture, one at 2900 moves up to 2745.
  if (zeroTop > centreTop - kLabelH && zeroTop < centreTop + kButtonH)
    zeroTop = zeroTop >= centreTop && centreTop + kButtonH + kLabelH <= picBottom ? centreTop + kButtonH
                                                                                  : centreTop - kLabelH;
  placeTw(Label23, picRight + 60, zeroTop, 900, kLabelH);
  placeTw(Label25, picLeft - 300, zeroTop, 250, kLabelH);
}

void FrmFrir::ctrlON() {
  if (!hokan_) return;
  for (QWidget* w : std::initializer_list<QWidget*>{hokan_->Frame1, hokan_->Command1, hokan_->Command2,
                                                     hokan_->Command3, hokan_->Command4, hokan_->Command5,
                                                     hokan_->Option1, hokan_->Option2, hokan_->Option3})
    w->setVisible(true);
}

void FrmFrir::mnuFrirClick() {
  if (!loaded_ || running_) return beep();
  HandlerRun run(this);
  running_ = true;
  // Works on the shown span only, and is told through the callback when the window has been
  // closed.
  const FourierEnd end = expandShownSpan(p_, st_, [this] { return gone(); });
  running_ = false;
  if (end != FourierEnd::Done || gone()) return;
  if (hokan_ && !isUnloaded(hokan_)) {
    // A spectrum is shown from its start, whatever position an earlier result was scrolled to.
    hokan_->VScroll1->setValue(0);
    hokan_->Picture1->setScaleLeft(0);
  }
  P1draw(5);
}

// Shows result k in its window, making the window if there is none; 0 means no result and does
// nothing. Other kinds than 5 get a picture of the same size as the graph's, so that the two
// curves can be compared point by point; for 5 the window is sized from this one's frame.
void FrmFrir::P1draw(int k) {
  if (k == 0) return;
  menuSW();
  if (!hokan_ || isUnloaded(hokan_)) hokan_ = new frmHOKAN(this);
  frmHOKAN* h = hokan_;
  h->show();
  h->Picture1->show();
  const QRect g = frameGeometry();
  if (k != 5) {
    h->Picture1->setOuterSize(Picture1->outerWidth(), Picture1->outerHeight());
    const int picH = static_cast<int>(Picture1->outerHeight()), picW = static_cast<int>(Picture1->outerWidth());
    h->resize(twipsToPx(tw(h->VScroll1->width()) + picW + tw(h->Picture1->x()) + 100),
              twipsToPx(tw(h->HScroll1->height()) + picH + 500));
    h->layoutAround();
    for (QLabel* l : {h->Label1, h->Label2, h->Label3, h->Label4}) l->hide();
  }
  h->setWindowTitle(resultCaption(k, st_.resultSuffix));
  h->VScroll1->setEnabled(k != 5);
  // The drawing itself can fail; drawFailed then tells the user and closes the window that was
  // just shown.
  if (!drawResult(*h->Picture1, st_, k, dots(), sampleRate())) return drawFailed(k);
  // Needed a second time: mnuRGman depends on the result window being visible, which may not have
  // been so at the first call.
  menuSW();
  if (k == 5) {
    h->resize(twipsToPx(tw(g.width()) + 900), twipsToPx(tw(g.height()) - tw(Picture1->y()) + tw(h->HScroll1->height())));
    h->Label1->setText(Label14->text());
    h->Label2->setText(Label17->text());
    for (QPushButton* b : {h->Command1, h->Command2, h->Command3, h->Command4}) b->show();
  } else {
    Command11->setFocus();
  }
  // Placed once its size is final.
  placeUnder(h, this);
}

void FrmFrir::drawFailed(int k) {
  beep();
  if (k == 1)
    p_.msgOK(QStringLiteral("オーバフロウしました計算に使用する範囲を狭くしてください"), QStringLiteral("オーバーフロウ"));
  else
    p_.msgOK(QStringLiteral("エラー。計算範囲を狭くしてください"), QStringLiteral("エラー"));
  unloadWindow(hokan_);
}

// resultKind is cleared and the result window closed first, so that nothing of the result is left
// when this window goes.
void FrmFrir::unload() {
  st_.resultKind = 0;
  unloadWindow(hokan_);
  unloadWindow(this);
}

void FrmFrir::closeEvent(QCloseEvent* e) {
  // Qt is kept from closing the window on its own; the close box, the close button and Esc all end
  // in unload.
  e->ignore();
  unload();
}

void FrmFrir::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Coming back to the window refreshes graph, labels and menu, but not while a reading or an
  // analysis is still changing st_.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && !running_) ReDraw();
}

void FrmFrir::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return Command2->click();
  // The analysis menu from the keyboard, as the right button opens it.
  if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
    menuSW();
    // Opened over the middle of the picture, as the mouse pointer may be anywhere when the
    // keyboard is used.
    pop1->popup(mapToGlobal(Picture1->geometry().center()));
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace vok
