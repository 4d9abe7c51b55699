/*
 * Draws item values against item numbers on one picture box and lets the menus rescale, restyle,
 * select, print and save the result. Scale commands go through loadStep, which reads the record
 * and item range again, then change graph and redraw through overlayRedraw. graph is the shared
 * state: the plot draws with it, and the title boxes write into it and are refilled from it.
 * Selections draw onto the current picture and keep the result in the second thumbnail, while mean
 * series are handed to frmCDMES. Unloading hides the window but keeps the object with its graph
 * and thumbnails.
 */
#include "stats/descriptive/frmLINE.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "datatools/FrmBROCK.h"
#include "datatools/frmSRCH.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "printing/WindowPrint.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "stats/ReportText.h"
#include "stats/ResultsFile.h"
#include "stats/descriptive/MeanSeries.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/frmBMP.h"
#include "stats/frmOUTF.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// Takes a position and size in twips, the unit of the whole layout below, and converts each of the
// four values on its own.
QRect twRect(int left, int top, int w, int h) { return {twipsToPx(left), twipsToPx(top), twipsToPx(w), twipsToPx(h)}; }

// A number in a caption or a question: decimal text, a leading blank when
// not negative.
QString spaced(double v) { return numText(v); }
// The same number without the leading blank, for use inside a sentence: 120 gives "120" here and "
// 120" from spaced.
QString bareNum(double v) { return numText(v).trimmed(); }

}  // namespace

frmLINE* frmLINE::existing(Program& p) {
  return existingWindow<frmLINE>(p);
}

// Creates and registers the window on first use but neither loads nor shows it, so the range
// fields keep their empty defaults until loadStep runs.
frmLINE* frmLINE::instance(Program& p) {
  frmLINE* w = existing(p);
  if (!w) {
    w = new frmLINE(p);
    keepWindow(p, w);
  }
  return w;
}

frmLINE::frmLINE(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmLINE"));
  auto* client = new QWidget(this);
  client->setFixedSize(twipsToPx(10890), twipsToPx(7335));
  Picture1 = new PictureBox(client, 10650, 6012);
  Picture1->move(twipsToPx(120), 0);
  Picture1->setBackColor(SysColor::Window);
  Picture1->setForeColor(0);
  Picture1->setFocusPolicy(Qt::StrongFocus);
  const auto box = [client](const QRect& r, const QString& font) {
    auto* t = new QLineEdit(client);
    t->setGeometry(r);
    if (!font.isEmpty()) t->setFont(QFont(font));
    return t;
  };
  Text1 = box(twRect(600, 6240, 5172, 372), QStringLiteral("ＭＳ ゴシック"));
  Text2 = box(twRect(240, 360, 372, 3972), QStringLiteral("ＭＳ ゴシック"));
  Text3 = box(twRect(2280, 5760, 4815, 255), QStringLiteral("ＭＳ Ｐゴシック"));
  Text4 = box(twRect(0, 4680, 735, 510), {});
  const auto thumb = [client, this](const QRect& r) {
    auto* l = new QLabel(client);
    l->setGeometry(r);
    l->setScaledContents(true);
    l->setFrameShape(QFrame::Box);
    l->setFocusPolicy(Qt::StrongFocus);
    // A QLabel has no click signal, so its mouse presses are caught in eventFilter; the strong
    // focus policy above lets the keyPress handler below receive Space and Enter for it.
    l->installEventFilter(this);
    return l;
  };
  Image1 = thumb(twRect(6120, 6240, 1335, 615));
  Image2 = thumb(twRect(7560, 6240, 1215, 615));
  Image3 = thumb(twRect(8880, 6240, 1215, 615));
  const auto legend = [client](const QString& t, const QRect& r) {
    auto* l = new QLabel(t, client);
    l->setGeometry(r);
    return l;
  };
  Label1 = legend(QStringLiteral("重ね書"), twRect(6120, 6960, 1335, 255));
  Label2 = legend(QStringLiteral("選択表示:A"), twRect(7560, 6960, 1215, 255));
  Label3 = legend(QStringLiteral("平均推移:B"), twRect(8880, 6960, 1215, 255));
  // Text2 and Text4 lie over the left part of the picture, which starts at 120 twips, so they have
  // to stay above it in the stacking order.
  Text2->raise();
  Text4->raise();

  buildMenu();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setMenuBar(menuBar);
  lay->addWidget(client);

  // Typing in a title box changes graph at once, and so does setText when it changes the text.
  // Code that sets a box therefore needs no separate assignment to graph, but it must do so before
  // the redraw that should show it.
  connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) { graph.title1 = fixedTitle(t); });
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { graph.title2 = fixedTitle(t); });
  connect(Text4, &QLineEdit::textChanged, this, [this](const QString& t) { graph.unit = t.trimmed(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking_->focused = [this](QWidget* w) {
    if (qobject_cast<QLineEdit*>(w)) talkS(p_, this, kTextBoxWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    // F10 opens the menu bar from the keyboard.
    if (k->key() == Qt::Key_F10 && k->modifiers() == Qt::NoModifier) {
      menuBar->setFocus();
      menuBar->setActiveAction(mnuMx);
      return true;
    }
    // A thumbnail is pressed by Space or Enter as well as by a click.
    const bool press = k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!press) return false;
    const int t = w == Image1 ? 1 : w == Image2 ? 2 : w == Image3 ? 3 : 0;
    // Returning false leaves Space and Enter to the widget that has the focus, such as a title
    // box.
    if (t == 0) return false;
    thumbnailClicked(t);
    return true;
  };
  speaking_->watchAll();
  adjustSize();
}

// Takes the window out of the register filled by instance, so that existing cannot hand out a dead
// pointer.
frmLINE::~frmLINE() {
  forgetWindow(p_, this);
}

void frmLINE::buildMenu() {
  menuBar = new QMenuBar(this);
  // A null menu puts the action directly on the menu bar; otherwise it goes into that submenu.
  const auto item = [this](QMenu* m, const char* name, const QString& caption, std::function<void()> f) {
    QAction* a = m ? m->addAction(caption) : menuBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, std::move(f));
    return a;
  };
  const auto sub = [this](const char* name, const QString& caption) {
    QMenu* m = menuBar->addMenu(caption);
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
  };
  mnuMx = item(nullptr, "mnuMx", QStringLiteral("最大値"), [this] { mnuMx_Click(); });
  mnuMIN = item(nullptr, "mnuMIN", QStringLiteral("最小値"), [this] { mnuMIN_Click(); });
  mnuYS = item(nullptr, "mnuYS", QStringLiteral("横縮小"), [this] { zoom(true, 0.9); });
  mnuYK = item(nullptr, "mnuYK", QStringLiteral("横拡大"), [this] { zoom(true, 1.1); });
  mnuTS = item(nullptr, "mnuTS", QStringLiteral("縦縮小"), [this] { zoom(false, 0.9); });
  mnuTK = item(nullptr, "mnuTK", QStringLiteral("縦拡大"), [this] { zoom(false, 1.1); });
  QMenu* g = sub("mnuG", QStringLiteral("グラフ"));
  // Keeps the submenu's own action, so that setScaleMenus can disable the lines and dots choice as
  // a whole.
  mnuG = g->menuAction();
  mnuORSEN = item(g, "mnuORSEN", QStringLiteral("折れ線"), [this] { setDots(false); });
  mnuDOT = item(g, "mnuDOT", QStringLiteral("ドット"), [this] { setDots(true); });
  QMenu* tt = sub("mnuTT", QStringLiteral("タイトル等設定"));
  mnuT = item(tt, "mnuT", QStringLiteral("タイトル"), [this] { Text1->setFocus(); });
  mnuYTT = item(tt, "mnuYTT", QStringLiteral("横軸タイトル"), [this] { Text3->setFocus(); });
  mnuTTl = item(tt, "mnuTTl", QStringLiteral("縦軸タイトル"), [this] { Text2->setFocus(); });
  mnuUN = item(tt, "mnuUN", QStringLiteral("単位記述"), [this] { Text4->setFocus(); });
  mnuSYOKI = item(nullptr, "mnuSYOKI", QStringLiteral("初期状態"), [this] { mnuSYOKI_Click(); });
  mnuCLS = item(nullptr, "mnuCLS", QStringLiteral("画面クリア"), [this] { mnuCLS_Click(); });
  QMenu* sel = sub("mnuSEL", QStringLiteral("特定記録の項目推移重ね書き"));
  mnuKS = item(sel, "mnuKS", QStringLiteral("記録/項目ﾌﾞﾛｯｸ指定"), [this] { mnuKS_Click(); });
  mnuKST = item(sel, "mnuKST", QStringLiteral("検索指定"), [this] { mnuKST_Click(); });
  QMenu* ghs = sub("mnuGHS", QStringLiteral("特定記録項目平均値推移（KEKKA出力あり）:"));
  mnuGH = item(ghs, "mnuGH", QStringLiteral("全記録の平均"), [this] { meanMenu(0); });
  mnuGWH = item(ghs, "mnuGWH", QStringLiteral("群分け項目による群別平均"), [this] { meanMenu(1); });
  mnuKGG = item(ghs, "mnuKGG", QStringLiteral("記録/項目ﾌﾞﾛｯｸ指定による群平均"), [this] { meanMenu(2); });
  mnuKSGH = item(ghs, "mnuKSGH", QStringLiteral("検索指定群平均"), [this] { meanMenu(3); });
  mnuPRINT = item(nullptr, "mnuPRINT", QStringLiteral("印刷"), [this] { mnuPRINT_Click(); });
  mnuPSAVE = item(nullptr, "mnuPSAVE", QStringLiteral("ピクチャー保存"), [this] { mnuPSAVE_Click(); });
  mnuE = item(nullptr, "mnuE", QStringLiteral("終了(&E)"), [this] { mnuE_Click(); });
}

// The plot is a short-lived object built for each drawing. It is bound to the live Picture1 and
// graph and carries a callback that refills the title boxes, so it must not outlive the window.
LinePlot frmLINE::plot() {
  LinePlot L{*Picture1, graph, charWTw(p_), rowHTw(p_), [this] { updateTitleBoxes(); }};
  return L;
}

// Setting a box fires its textChanged handler, which writes the text back to graph. The loop ends
// there, because the handlers do not set the boxes.
void frmLINE::updateTitleBoxes() {
  Text3->setText(graph.title1);
  Text2->setText(graph.title2);
  Text4->setText(graph.unit);
}

void frmLINE::setScaleMenus(bool on) {
  for (QAction* a : {mnuMx, mnuMIN, mnuYS, mnuYK, mnuTS, mnuTK, mnuG}) a->setEnabled(on);
}

// Reads the range afresh on each call, so a scale command follows a range changed since the last
// drawing. Only the first call after an unload resets selStarted; later calls leave a running
// selection alone.
void frmLINE::loadStep() {
  const LineRange r = lineRange(p_);
  firstRec = r.firstRec;
  lastRec = r.lastRec;
  firstItem = r.firstItem;
  lastItem = r.lastItem;
  setScaleMenus(true);
  if (!loaded_) {
    loaded_ = true;
    selStarted = false;
  }
}

void frmLINE::showWindow() {
  if (!loaded_) loadStep();
  show();
  bringForward(this);
}

// Hides the window without deleting it. Clearing loaded_ makes the next showWindow run loadStep
// again, while graph and the thumbnails stay as they are.
void frmLINE::unload() {
  p_.opMode.clear();
  loaded_ = false;
  hide();
  speaking_->reset();
}

void frmLINE::closeEvent(QCloseEvent* e) {
  unload();
  e->accept();
}

double frmLINE::plotHeight() const { return Picture1->scaleHeight() - 8 * rowHTw(p_); }

// Leaves 18 character widths free. firstScale uses 10 of them as the left margin, so 8 remain on
// the right.
double frmLINE::plotWidth() const { return Picture1->scaleWidth() - 18 * charWTw(p_); }

// Starts a fresh scale: margins, vertical fit, an even share of the width for each item, and lines
// instead of dots. With a plot width of 9000 and 10 items, p1 becomes 900.
void frmLINE::firstScale(double hi, double lo, int count, double height) {
  // An empty range gives a count of 0, as the defaults 1 and 0 do; the lower bound of 1 keeps the
  // division for p1 valid.
  graph.count = std::max(1, count);
  graph.marginX = 10 * charWTw(p_);
  graph.marginY = 3 * rowHTw(p_);
  fitScale(graph, hi, lo, height);
  graph.p1 = plotWidth() / graph.count;
  graph.p7 = 0;
}

// Each number brings its own leading blank, so records 1 to 20 and items 3 to 8 read "記録 1- 20の項目(
// 3- 8)推移" after the data path.
void frmLINE::setRangeCaption(int64_t first, int64_t last, int fItem, int lItem) {
  setWindowTitle(p_.store.dataPath + QStringLiteral("記録") + spaced(static_cast<double>(first)) + u'-' +
                 spaced(static_cast<double>(last)) + QStringLiteral("の項目(") + spaced(fItem) + u'-' + spaced(lItem) +
                 QStringLiteral(")推移"));
}

// Refits the vertical scale after dataMax or yLow has changed. It also recomputes p1 from the full
// width, so an earlier horizontal zoom is lost. The item range must be current, hence loadStep
// before it.
void frmLINE::rescale() {
  graph.count = std::max(1, lastItem - firstItem + 1);
  rescaleTo(graph, plotHeight());
  graph.p1 = plotWidth() / graph.count;
}

void frmLINE::overlayRedraw() {
  // What was just typed is drawn too.
  saveREC(p_);
  Picture1->cls();
  // The axes carry the overlay's own items, whatever a selection left.
  graph.count = std::max(1, lastItem - firstItem + 1);
  LinePlot L = plot();
  drawRecLines(p_, L, Picture1->foreColor(), firstRec, lastRec, firstItem, lastItem);
  copyToThumbnail(1);
}

// Numbers outside 1 to 3 are ignored here, whereas thumbnail clamps them, so 0 reads the first and
// 9 the third.
void frmLINE::copyToThumbnail(int k) {
  if (k < 1 || k > 3) return;
  thumbs_[k - 1] = Picture1->image();
  QLabel* l = k == 1 ? Image1 : k == 2 ? Image2 : Image3;
  l->setPixmap(QPixmap::fromImage(thumbs_[k - 1]));
}

const QImage& frmLINE::thumbnail(int k) const { return thumbs_[std::clamp(k, 1, 3) - 1]; }

void frmLINE::thumbnailClicked(int k) {
  // The scale commands redraw the overlay, so they are offered only with the overlay's own
  // thumbnail, not with a selection or a mean series.
  setScaleMenus(k == 1);
  Picture1->setPicture(thumbnail(k));
}

bool frmLINE::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    const int k = o == Image1 ? 1 : o == Image2 ? 2 : o == Image3 ? 3 : 0;
    if (k != 0) {
      thumbnailClicked(k);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void frmLINE::workStart() { frmCDMES::instance(p_)->workStart(); }

void frmLINE::workEnd() { frmCDMES::instance(p_)->workEnd(); }

void frmLINE::mnuMx_Click() {
  const QString a = p_.inputTin(QStringLiteral("今の最大値は表示の通り(Y軸)") + bareNum(graph.dataMax) +
                                    QStringLiteral("ですが,任意の値を設定して下さい。但し32767以下のこと｡") + u'\r' +
                                    QStringLiteral("最大値は"),
                                QStringLiteral("縦軸上端値"), spaced(graph.dataMax));
  if (a.trimmed().isEmpty()) return;
  const double v = Val(a);
  // The new maximum must lie above the current lower end and be at most 32767: with yLow at 0,
  // both 0 and 40000 only beep. The check comes before loadStep, so a refused value changes
  // nothing.
  if (v <= graph.yLow || v > 32767) {
    beep();
    return;
  }
  loadStep();
  graph.dataMax = v;
  rescale();
  overlayRedraw();
}

void frmLINE::mnuMIN_Click() {
  const QString a = p_.inputTin(QStringLiteral("今の最小値は表示の通り(Y軸)") + bareNum(graph.yLow) +
                                    QStringLiteral("ですが,任意の値を設定して下さい。") + u'\r' + QStringLiteral("最小値は"),
                                QStringLiteral("縦軸下端値"), spaced(graph.yLow));
  if (a.trimmed().isEmpty()) return;
  const double v = Val(a);
  // Only the upper side is checked, as the scale needs yLow below dataMax; negative values are
  // accepted.
  if (v >= graph.dataMax) {
    beep();
    return;
  }
  loadStep();
  graph.yLow = v;
  rescale();
  overlayRedraw();
}

// Multiplies the horizontal or vertical scale value by the factor and redraws.
void frmLINE::zoom(bool horizontal, double factor) {
  const double product = (horizontal ? graph.p1 : graph.p0) * factor;
  // Each limit applies only in the direction of the zoom. Shrinking 110 by 0.9 gives 99 and is
  // refused, and enlarging 12000 by 1.1 gives 13200 and is refused, but a value of 14000 may still
  // shrink to 12600.
  if ((factor < 1 && product < 100) || (factor > 1 && product > 13000)) {
    beep();
    return;
  }
  loadStep();
  (horizontal ? graph.p1 : graph.p0) = product;
  overlayRedraw();
}

void frmLINE::setDots(bool dots) {
  loadStep();
  const int mode = dots ? 1 : 0;
  // Choosing the style already in use draws nothing again.
  if (graph.p7 != mode) {
    graph.p7 = mode;
    saveREC(p_);
    Picture1->cls();
    graph.count = std::max(1, lastItem - firstItem + 1);
    LinePlot L = plot();
    drawRecLines(p_, L, Picture1->foreColor(), firstRec, lastRec, firstItem, lastItem);
  }
  // Dots drawn here leave the first thumbnail as it was; overlayRedraw, by contrast, copies
  // whichever style is set.
  if (!dots) copyToThumbnail(1);
}

void frmLINE::mnuSYOKI_Click() {
  setScaleMenus(true);
  loadStep();
  // The record being edited is saved first, so that the scan for the extremes includes what was
  // just typed.
  saveREC(p_);
  const QString r = dataRange(p_, firstItem, lastItem, firstRec, lastRec);
  // A stop during the scan ends the command quietly.
  if (r.isEmpty()) return;
  if (r == QStringLiteral("error")) {
    beep();
    p_.msgOK(QStringLiteral("指定範囲のﾃﾞｰﾀに数値と解釈できるﾃﾞｰﾀはありません"), QStringLiteral("ﾃﾞｰﾀなし"));
    unload();
    if (frmCDMES* c = frmCDMES::existing(p_)) c->unload();
    p_.refreshALL(1);
    return;
  }
  // The scan returns both extremes in one string, the highest before the bracket and the lowest
  // inside it.
  firstScale(beforeBracket(r), afterBracket(r), lastItem - firstItem + 1, plotHeight());
  setRangeCaption(firstRec, lastRec, firstItem, lastItem);
  Text3->setText(QStringLiteral("項目番号"));
  Text2->setText(QStringLiteral("記録値"));
  overlayRedraw();
}

// Removes both the background picture and the drawing on it. The scale and the thumbnails remain,
// so a later command can draw again.
void frmLINE::mnuCLS_Click() {
  Picture1->clearPicture();
  Picture1->cls();
}

void frmLINE::mnuKS_Click() {
  setScaleMenus(false);
  p_.opMode = OpMode::MLINE;
  FrmBROCK::instance(p_)->open();
  const QString recs = p_.msgVar[0].toString().trimmed(), items = p_.msgVar[1].toString().trimmed();
  // One of the two lists is enough to go on; with both blank it returns before anything is cleared
  // or drawn.
  if (recs.isEmpty() && items.isEmpty()) return;
  saveREC(p_);
  // The first selection after a load clears the overlay away, and later ones are drawn over the
  // earlier ones so that they can be compared.
  if (!selStarted) {
    Picture1->cls();
    selStarted = true;
  }
  workStart();
  LinePlot L = plot();
  drawBlockLines(p_, L, 255, recs, items);
  p_.opMode = OpMode::MLINE;
  workEnd();
  copyToThumbnail(2);
}

void frmLINE::mnuKST_Click() {
  if (!selStarted) {
    Picture1->cls();
    selStarted = true;
  }
  setScaleMenus(false);
  // The search window leaves its text only when it searched: closing it
  // without searching draws nothing.
  p_.opMode = OpMode::MLINE;
  // The block selection uses the same slot, so it is emptied first; a leftover value must not pass
  // for a search.
  p_.msgVar[0] = QVariant();
  frmSRCH::instance(p_)->openParameters();
  p_.opMode = OpMode::MLINE;
  std::optional<SearchRequest> s = handedSearch(p_);
  if (!s) return;
  s->text = s->text.trimmed();
  saveREC(p_);
  workStart();
  graph.count = std::max(1, lastItem - firstItem + 1);
  LinePlot L = plot();
  for (int64_t r = firstRec; r <= lastRec; ++r) {
    // Lets waiting events run at every tenth record number, which is what gives a stop request the
    // chance to set BREAK before the next line tests it.
    if (r % 10 == 0) p_.processEvents();
    if (p_.opMode == OpMode::BREAK) break;
    if (!recordMatches(p_, getREC(p_, r), *s)) continue;
    // Draws one matching record at a time, and a false result ends the whole search. What was
    // drawn up to then is still copied to the thumbnail.
    if (!drawRecLines(p_, L, 255, r, r, firstItem, lastItem)) break;
  }
  copyToThumbnail(2);
  workEnd();
  // Puts the mode back, since a stopped search would otherwise leave BREAK behind for the next
  // command.
  p_.opMode = OpMode::MLINE;
}

// Prepares frmCDMES for one of the four kinds of mean: sets the mode, the explanation with the
// results path, and the title, then shows it. Nothing is drawn here. A kind outside 0 to 3 is
// clamped.
void frmLINE::meanMenu(int kind) {
  static const QString modes[] = {OpMode::MLINE0, OpMode::MLINE1, OpMode::MLINE2, OpMode::MLINE3};
  const int k = std::clamp(kind, 0, 3);
  p_.opMode = modes[k];
  setScaleMenus(false);
  const QString path = resultsFilePath(frmOUTF::folder(p_));
  const QString note = QStringLiteral("KEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡");
  QString label;
  switch (k) {
    case 0:
      label = QStringLiteral("全記録の各項目における平均値の推移をグラフ表示します。") + u'\r' +
              QStringLiteral("また、グラフを描くと同時に") + path +
              QStringLiteral("に各項目における平均値、SD、Ｎ等も追加出力されます.") + u'\r' +
              QStringLiteral("なお、") + note;
      break;
    case 1:
      label = QStringLiteral(" 指定項目のﾃﾞｰﾀをを群分ﾃﾞｰﾀ(1～n迄の数字が入っていること。但しｎ<=30)とし各群の各項目における平均値の推移を色分け表示します。") +
              QStringLiteral("グラフを描くと同時にﾌｧｲﾙに各群平均値、SD、Ｎ等も") + path +
              QStringLiteral("に追加出力されます.") + QStringLiteral("KEKKA.TXTのﾃﾞﾚｸﾄは変更できます。");
      break;
    case 2:
      label = QStringLiteral(" ﾌﾞﾛｯｸ指定によって選択される記録/項目の各項目における平均値の推移を示します。") + u'\r' +
              QStringLiteral("グラフを描くと同時にﾌｧｲﾙに各群平均値、SD、Ｎ等も") + path +
              QStringLiteral("に追加出力されます.") + u'\r' + note;
      break;
    default:
      label = QStringLiteral(" 検索によって選択される記録の各項目における平均値の推移を表示します。") + u'\r' +
              QStringLiteral("なお、グラフを描くと同時にﾌｧｲﾙに各群平均値、SD、Ｎ等も") + path +
              QStringLiteral("に追加出力されます.") + u'\r' + note;
      break;
  }
  frmCDMES* w = frmCDMES::instance(p_);
  w->setWindowTitle(k == 0 ? QStringLiteral("平均値推移") : QStringLiteral("群別平均値推移"));
  w->Label1->setText(label);
  w->showWindow();
}

void frmLINE::mnuPRINT_Click() {
  if (p_.msgOKCAN(QStringLiteral("現在表示中の画面を印刷します。準備が出来たらリターンキーを叩いて下さい"),
                  QStringLiteral("グラフの印刷")) == 2)
    return;
  // Makes the current drawing the background picture while the window prints. Afterwards the
  // background is dropped and the overlay drawn again, so a selection or mean series on display
  // gives way to the overlay, even when printing fails.
  Picture1->setPicture(Picture1->image());
  if (!printWindow(p_, this)) beep();
  Picture1->clearPicture();
  loadStep();
  overlayRedraw();
}

void frmLINE::mnuPSAVE_Click() {
  p_.opMode = OpMode::MLINE;
  frmBMP::saveFrom(p_, Picture1, true);
}

// Unlike closing the window by its frame, this also unloads the group statistics window, if there
// is one, and refreshes the rest of the program.
void frmLINE::mnuE_Click() {
  unload();
  if (frmCDMES* c = frmCDMES::existing(p_)) c->unload();
  p_.refreshALL(1);
}

}  // namespace vok
