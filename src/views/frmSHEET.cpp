/*
 * Draws the open file as a grid of records and items beside the main window, and turns mouse
 * actions on it into cursor moves. drawSheet gathers the widgets' present positions, lets
 * computeSheetDraw work out the layout and applies the result. The entry cell, Picture2, is the
 * anchor: panning and resizing shift it, and the next drawing starts from there. Handlers that
 * change the record save first, then move the cursor in the store shared through the program, and
 * only then reload and redraw. While a range is marked, the range routines take over the
 * follow-up. Positions are in twips, converted to pixels for plain Qt widgets.
 */
#include "views/frmSHEET.h"
#include "app/OpMode.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/RangeOps.h"
#include "mainwindow/Redisplay.h"
#include "platform/PlainMessage.h"
#include "platform/Beep.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/Cursor.h"
#include "store/DataFile.h"
#include "views/RangeWindow.h"
#include "views/SheetButtons.h"
#include "views/SheetMoveButtons.h"
#include "views/SheetPopup.h"
#include "views/TargetStep.h"
#include "views/frmHANI.h"

namespace vok {
namespace {

// These colours hold blue in the high byte and red in the low one: 0xFFC0C0 is blue 255, green
// 192, red 192, and 0xC0FFFF is blue 192, green 255, red 255. Read as ordinary RGB the two tints
// would come out wrong; white and grey are the same either way.
constexpr unsigned kLightBlue = 0xFFC0C0;    // &HFFC0C0
constexpr unsigned kLightYellow = 0xC0FFFF;  // &HC0FFFF
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kSheetGrey = 0xC0C0C0;
// In twips, 1440 to the inch, so 17 pixels at 96 dpi. The labels are placed from this height too,
// so that they start just under the strip.
constexpr int kStripH = 255;


QFont sheetFont() {
  // The sheet's design font is a 9-point bold gothic; IPAGothic stands in.
  QFont f(QStringLiteral("IPAGothic"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(9);
  f.setBold(true);
  return f;
}

}  // namespace

frmSHEET* frmSHEET::instance(Program& p) {
  return windowOf<frmSHEET>(p);
}

frmSHEET::frmSHEET(Program& p) : QWidget(nullptr), p_(p) {
  setWindowTitle(QStringLiteral("vokカルク標準形式表示"));
  setFocusPolicy(Qt::ClickFocus);
  // Shown beside the work, never taking the keyboard from the input box.
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFont font = sheetFont();
  auto* speaking = speaking_ = new SpeakingWindow(p, this);
  speaking->describeWindow = [this] { describeWindow(); };
  // The user who comes here (the window manager's Alt+Tab may bring the
  // keyboard here first) hears where they are and how to get back.
  speaking->firstActivation = [this] { speaking_->sayPlace([this] { describeWindow(); }); };
  speaking->returned = [this](QWidget*) { describeWindow(); };
  // Any key that comes up here, Shift or Ctrl after Shift+Ctrl+A too, sends
  // the focus back to the input box.
  speaking->everyRelease = true;

  Picture1 = new SheetPicture(this);
  Picture1->setFont(font);
  Picture1->setBack(kWhite);
  Picture1->setToolTip(QStringLiteral("シートを右ドラッグすると左右位置を調整できます"));
  Picture1->setFocusPolicy(Qt::ClickFocus);
  Line5 = Picture1->addLine();
  Line6 = Picture1->addLine();
  lblmusk = new QFrame(Picture1);
  lblmusk->setStyleSheet(QStringLiteral("border: 2px solid red; background: transparent;"));
  lblmusk->hide();
  lblPmusk = new QFrame(Picture1);
  lblPmusk->setStyleSheet(QStringLiteral("border: 2px solid green; background: transparent;"));
  lblPmusk->hide();

  Picture3 = new SheetPicture(this);
  Picture3->setFont(font);
  Picture3->setBack(kLightBlue);
  Picture3->setToolTip(QStringLiteral("上下方向へドラッグするとスクロールします"));
  Line3 = Picture3->addLine();

  Picture4 = new SheetPicture(this);
  Picture4->setFont(font);
  Picture4->setBack(kLightYellow);
  Line4 = Picture4->addLine();
  Picture4->setLine(Line4, {0, 0, 0, 600});  // fixed: the left edge

  Picture2 = new SheetPicture(this);
  Picture2->setFont(font);
  Picture2->setBack(kLightBlue);
  Line1 = Picture2->addLine();
  Line2 = Picture2->addLine();

  Label1 = new QLabel(this);
  Label2 = new QLabel(QStringLiteral("記録番号"), this);
  Label3 = new QLabel(QStringLiteral("ｾﾙ指定=左ｸﾘｯｸ　ｼｰﾄ移動=右ﾄﾞﾗｯｸﾞ"), this);

  Picture5 = new SheetPicture(this);
  Picture5->setBack(kSheetGrey);
  Picture5->setToolTip(QStringLiteral("左右方向へドラッグすると左右すスクロールします"));
  Picture5->setFocusPolicy(Qt::ClickFocus);
  Command4 = new QPushButton(QStringLiteral("-"), Picture5);
  Command4->setToolTip(QStringLiteral("行番号非表示"));
  Command4->setFocusPolicy(Qt::NoFocus);
  Command4->setGeometry(0, 0, twipsToPx(300), twipsToPx(kStripH));
  QObject::connect(Command4, &QPushButton::clicked, this, [this] {
    // The caption is the only record of whether the number column is shown: "-" means shown.
    // drawSheet reads it as well, so it is changed before the redisplay is asked for.
    bool shown = Command4->text() == QLatin1String("-");
    Command4->setText(shown ? QStringLiteral("+") : QStringLiteral("-"));
    Command4->setToolTip(shown ? QStringLiteral("行番号表示") : QStringLiteral("行番号非表示"));
    p_.refreshALL(1);  // the marked range stays
    Picture3->setVisible(!shown);
    Picture4->setVisible(!shown);
  });

  // The view buttons; a describe key speaks the button.
  struct ViewButton {
    // Points at the member rather than holding a button, because the loop below creates each
    // button and stores it through this pointer.
    QPushButton** button;
    const char* caption;
    const char* tip;
  };
  const ViewButton viewButtons[] = {
      {&Command1, "文字大↑", "表示ﾌｫﾝﾄが大きくなります。"},
      {&Command2, "↓文字小", "表示ﾌｫﾝﾄが小さくなります。"},
      {&Command3, "表示", "表示法を変更します。ｸﾘｯｸで1記録のみを表示するｶｰﾄﾞﾀｲﾌﾟ表示になります。"}};
  // Placed after the move buttons (buildSheetButtons).
  for (const ViewButton& b : viewButtons) {
    *b.button = new QPushButton(QString::fromUtf8(b.caption), Picture5);
    (*b.button)->setToolTip(QString::fromUtf8(b.tip));
  }
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { sheetFontStep(p_, *this, true); });
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { sheetFontStep(p_, *this, false); });
  QObject::connect(Command3, &QPushButton::clicked, this, [this] { sheetCardButton(p_, *this); });
  speaking->describeControl = [this](QWidget* w) {
    if (qobject_cast<QPushButton*>(w)) talkS(p_, this, QStringLiteral("ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  };

  mnuPOP = new QMenu(QStringLiteral("pop"), this);

  // Design positions (twips).
  const int width = 12000, height = 6000;
  resize(twipsToPx(width), twipsToPx(height));
  Picture5->setTwips(0, 0, width, kStripH);
  Label2->setGeometry(twipsToPx(240), twipsToPx(kStripH + 15), twipsToPx(1200), twipsToPx(240));
  Label3->setGeometry(twipsToPx(1700), twipsToPx(kStripH + 15), twipsToPx(6000), twipsToPx(240));
  Label1->setGeometry(twipsToPx(8000), twipsToPx(kStripH + 15), twipsToPx(1000), twipsToPx(240));
  int charW = 0, rowH = 0;
  measure(charW, rowH);
  // These are starting boxes. drawSheet later replaces the sizes but reads the left and top of
  // Picture2, and the left and width of Picture3, back from the widgets, so the values set here
  // carry on into the first drawing.
  Picture2->setTwips(3000, 1920, 10 * charW, rowH);
  Picture3->setTwips(240, 1920, 1200, rowH);
  Picture4->setTwips(240, 1920, 1200, rowH);
  Picture1->setTwips(3000, 1920, 10 * charW, rowH + 10);
  // Stacking: the sheet at the bottom, the number column over it, the
  // entry cell over both, the labels and the strip on top.
  Picture1->lower();
  Picture3->raise();
  Picture4->raise();
  Picture2->raise();
  Label1->raise();
  Label2->raise();
  Label3->raise();
  Picture5->raise();

  Picture1->onDown = [this](Qt::MouseButton b, int x, int y) { picture1Down(b, x, y); };
  Picture1->onUp = [this](Qt::MouseButton b, int x, int y) { picture1Up(b, x, y); };
  Picture2->onUp = [this](Qt::MouseButton b, int, int) {
    if (b == Qt::LeftButton) picture2Click();
  };
  Picture3->onDown = [this](Qt::MouseButton, int x, int y) { picture3Down(x, y); };
  Picture3->onMove = [this](Qt::MouseButtons, int, int y) { picture3Move(y); };
  Picture3->onUp = [this](Qt::MouseButton, int, int y) { picture3Up(y); };
  Picture5->onDown = [this](Qt::MouseButton, int x, int) { picture5Down(x); };
  Picture5->onMove = [this](Qt::MouseButtons, int x, int) { picture5Move(x); };
  Picture5->onUp = [this](Qt::MouseButton, int, int y) { picture5Up(y); };
  buildSheetButtons(*this, p);
  buildSheetPopup(*this, p);
  // Comes last, once the move buttons and the popup have been built along with the rest of the
  // window.
  speaking->watchAll();
}

frmSHEET::~frmSHEET() {
  forgetWindow(p_, this);
}

void frmSHEET::followMainWindow(Qt::WindowStates st) {
  if (st & Qt::WindowMinimized) {
    // awayWithMain_ is set only if the sheet was visible, so that a sheet already hidden for
    // another reason is not brought up when the main window returns. Testing it also keeps a
    // repeated minimise from running the steps twice.
    if (isVisible() && !awayWithMain_) {
      awayWithMain_ = true;
      // Not a window the user leaves: nothing is said of a return to it.
      speaking_->setAside();
      hide();
    }
    // Recorded only: the hidden window is not handed to the window manager.
    if (windowState() != st) overrideWindowState(st);
    return;
  }
  // The minimised flag was only recorded, so it is taken off the same way, before the comparison
  // below. If the remaining state already equals the wanted one, the window manager is not
  // troubled at all.
  if (windowState() & Qt::WindowMinimized) overrideWindowState(windowState() & ~Qt::WindowMinimized);
  if (windowState() != st) setWindowState(st);
  if (awayWithMain_) {
    awayWithMain_ = false;
    show();
  }
}

void frmSHEET::measure(int& charW, int& rowH) const {
  const QFontMetrics fm(sheetFont());
  // Measures 21 digits at once and divides, so that pixel rounding is spread over the whole run
  // instead of being repeated for each column. A run of 1890 twips gives a column of 90.
  const int w = pxToTwips(fm.horizontalAdvance(QStringLiteral("012345678901234567890")));
  charW = static_cast<int>(std::lround(w / 21.0));
  rowH = pxToTwips(fm.height());
}

void frmSHEET::placeUnder(const QWidget* main) {
  if (!main) return;
  resize(main->width(), height());
  // The qualifier is needed: the member of the same name hides the free function that does the
  // placing.
  vok::placeUnder(this, main);
}

int frmSHEET::heightTw() const { return pxToTwips(height()); }

void frmSHEET::drawSheet(int item) {
  SheetFrame f;
  // The frame is read from the live widgets before anything is moved, so the calculation sees one
  // consistent state. Picture2's left and top are handed back unchanged below; its size comes from
  // the calculation.
  f.pic2Left = Picture2->leftTw();
  f.pic2Top = Picture2->topTw();
  f.pic3Left = Picture3->leftTw();
  f.pic3Width = Picture3->widthTw();
  f.windowHeight = heightTw();
  f.pic1Height = Picture1->heightTw();
  f.line5X1 = Picture1->line(Line5).x1;
  f.numbersShown = Command4->text() == QLatin1String("-");
  SheetDraw d = computeSheetDraw(p_, item, f);

  Picture4->setVisible(d.numbersVisible);
  Picture3->setVisible(d.numbersVisible);
  Picture4->setTwips(d.pic4Left, d.pic4Top, d.pic4Width, d.pic4Height);
  Picture2->setTwips(f.pic2Left, f.pic2Top, d.pic2Width, d.pic2Height);
  Picture2->setLine(Line1, d.line1);
  Picture2->setLine(Line2, d.line2);
  Picture1->setLine(Line5, d.line5);
  Picture1->setLine(Line6, d.line6);
  Picture1->setTwips(d.pic1Left, d.pic1Top, d.pic1Width, d.pic1Height);
  Picture3->setTwips(d.pic3Left, d.pic3Top, f.pic3Width, d.pic3Height);
  // The column's edge line, down to just above its bottom.
  Picture3->setLine(Line3, {f.pic3Width - 15, 0, f.pic3Width - 15, d.line3Y2});
  // An unset value means the calculation has no say, and the entry cell stays shown or hidden as
  // it was, for example hidden under a range mark.
  if (d.pic2Visible) Picture2->setVisible(*d.pic2Visible);
  Picture2->setBack(d.pic2Back);
  Picture2->cls();
  if (d.pic2Text) Picture2->print(1, 0, *d.pic2Text);
  Picture4->setTexts({{1, 0, d.pic4Text}});
  // The number and cell lists are moved out of d, so d.numbers and d.cells must not be used after
  // these two calls.
  Picture3->setTexts(std::move(d.numbers));
  Picture1->setTexts(std::move(d.cells));
}

void frmSHEET::echoEntry(const QString& text) {
  Picture2->setBack(kLightYellow);
  Picture2->cls();
  Picture2->print(1, 0, text);
}

// ---- size and keys -------------------------------------------------------

void frmSHEET::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Picture5->setTwips(0, 0, std::max(pxToTwips(width()), 300), kStripH);
  formResize();
}

void frmSHEET::formResize() {
  // The steps below move windows and change their states, which can bring a further resize while
  // this one is still running. The flag drops such nested calls, and is cleared only at the very
  // end, after the last change of state.
  if (resizing_) return;
  resizing_ = true;
  RecordStore& s = p_.store;
  QWidget* main = mainWindow(p_);
  // The row height can still be zero here, and it is the divisor below.
  if (p_.rowH > 0) {
    const int old = s.winSize;
    // Four rows more than fit; the record window holds at most 300 rows.
    s.winSize = std::clamp(heightTw() / p_.rowH + 4, 1, 299);
    // Half of the change in rows goes above the entry cell, which keeps its relative place. With
    // rows of 240 twips, growing from 29 to 35 rows gives d = -6, and the cell moves down by 720
    // twips; shrinking moves it up.
    const int d = old - s.winSize;
    Picture2->setTopTw(Picture2->topTw() - (d * p_.rowH) / 2);
    if (s.file1.isOpen()) {
      loadWIN(p_, s.curREC);
      dispREC(p_, s.curItem);
      rangeOp(p_);
    }
    // With the sheet maximised, the main window is set 1000 twips in from the screen's corner; at
    // normal size it goes to the corner itself, and with the sheet minimised it is left where it
    // is.
    if (main) {
      if (isMaximized())
        main->move(twipsToPx(1000), twipsToPx(1000));
      else if (!isMinimized())
        main->move(0, 0);
    }
    if (s.file1.isOpen() && isVisible()) p_.mainWindow->focusInputBox();
  }
  // Clears just the minimised and maximised bits of the main window, leaving its other state flags
  // as they are.
  if (main && !isMinimized() && (main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    main->setWindowState(main->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  resizing_ = false;
}

void frmSHEET::showEvent(QShowEvent* e) {
  shown_ = true;
  QWidget::showEvent(e);
}

void frmSHEET::keyReleaseEvent(QKeyEvent* e) {
  // A held key sends repeated releases; only the real one, when the key comes up, may move the
  // focus.
  if (e->isAutoRepeat()) return;
  formKeyUp(e->key(), e->modifiers());
}

void frmSHEET::describeWindow() {
  talkActive(p_, windowTitle() + p_.talkKuten +
                     QStringLiteral("ﾃﾞｰﾀ入力ボックスの下にあるｽﾌﾟﾚｯﾄﾞｼｰﾄにﾌｫｰｶｽがあります。表示の外観を変化してください。"
                                    "何かのキーを叩くとﾃﾞｰﾀ入力ﾌｫｰﾑにﾌｫｰｶｽが戻り、データ入力可能になります。"));
}

void frmSHEET::formKeyUp(int key, Qt::KeyboardModifiers) {
  // The A of Shift+Ctrl+A keeps the focus here so the description is heard;
  // any other key sends it back to the input box.
  if (key != Qt::Key_A) p_.mainWindow->focusInputBox();
}

// ---- mouse -----------------------------------------------------------------

void frmSHEET::moveTo() {
  RecordStore& s = p_.store;
  // The record window has to be loaded around the cursor before it is drawn, so the order matters.
  // Callers set curREC and curItem first.
  loadWIN(p_, s.curREC);
  dispREC(p_, s.curItem);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
}

void frmSHEET::selectRecordAt(int y) {
  RecordStore& s = p_.store;
  const int rowH = std::max(1, p_.rowH);
  // Rows count from winTop: with rows of 240 twips, y = 500 is row 2, giving winTop + 2. A release
  // above the widget gives a negative row, which the next line brings back to winTop.
  int64_t r = s.winTop + static_cast<int64_t>(std::floor(static_cast<double>(y) / rowH));
  r = std::max<int64_t>(r, s.winTop);
  // Never further than the new record that follows the last one.
  placeCursor(p_, r, RecordRule::WithNewRecord);
}

void frmSHEET::picture1Down(Qt::MouseButton b, int x, int y) {
  if (b != Qt::RightButton) return;
  // A right press may become either a pan or a popup click; picture1Up decides by the distance
  // moved.
  panPending = 1;
  dragX = x;
  dragY = y;
}

void frmSHEET::picture1Up(Qt::MouseButton b, int x, int y) {
  RecordStore& s = p_.store;
  const bool right = b == Qt::RightButton;
  if (right && panPending == 1) {
    const double dx = std::abs(dragX - x);
    const int dy = std::abs(dragY - y);
    panPending = 0;
    // Less than one column across and one row down counts as a plain right click and falls through
    // to the cursor move and popup. Only the horizontal distance is passed on to pan.
    if (dx >= p_.charW || dy >= p_.rowH) {
      pan(x);
      return;
    }
  } else if (p_.opMode.isEmpty() && s.rangeMode != 0) {
    beep();
    plainMessage(QStringLiteral("マウス操作不可。範囲を移動、削除、挿入、コピーする場合は矢印、DEL、INSキー操作してください。"
                                  "範囲解除は×ボタンまたはescapeキーを。"),
                   QStringLiteral("範囲確定後のクリック不可"));
    p_.mainWindow->focusInputBox();
    return;
  }
  if (!s.file1.isOpen()) return;
  panPending = 0;
  // The click in columns, counted from 0, while itemStart counts from 1. The loop keeps the last
  // item starting at or before it: with starts 1, 9 and 21, column 10 passes 0 and 8 but not 20,
  // so item 1 is chosen. A click beyond the last start gives the last item, whose index is
  // itemCount itself.
  const double col = static_cast<double>(x) / std::max(1, p_.charW);
  int item = 0;
  for (int i = 0; i <= s.layout.itemCount; ++i)
    if (s.layout.itemStart[static_cast<size_t>(i)] - 1 <= col) item = i;
  // Has to run while the cursor is still on the record being left, since it is given only the
  // program and no record number.
  saveREC(p_);
  s.curItem = item;
  selectRecordAt(y);
  moveTo();
  // With a range active the click has also moved one of its ends or its target, so the matching
  // routine redraws the marks. Any other mode beeps and returns before the popup.
  if (s.rangeMode != 0) {
    if (p_.opMode == OpMode::HTYU) {
      HkeyUP();
    } else if (p_.opMode == OpMode::moveitem || p_.opMode == OpMode::moverecord ||
               p_.opMode == OpMode::copy) {
      rangeOp(p_);
    } else {
      beep();
      return;
    }
  }
  if (right) showPopup();
}

void frmSHEET::picture2Click() { showPopup(); }

void frmSHEET::showPopup() {
  // The popup's commands come with their own windows; an empty menu is not
  // shown.
  if (mnuPOP->actions().isEmpty()) return;
  // Two rows below the top of the entry cell, so that the menu leaves the cell itself uncovered.
  QPoint at(twipsToPx(Picture2->leftTw()), twipsToPx(Picture2->topTw() + 2 * p_.rowH));
  mnuPOP->popup(mapToGlobal(at));
}

void frmSHEET::pan(int x) {
  int left = Picture2->leftTw() + static_cast<int>(std::lround(x - dragX));
  const int w = Picture2->widthTw();
  // At least 100 twips of the entry cell stay inside the window. A cell 900 wide can go no further
  // left than -800, and on the right its left edge stops 100 short of the window's width.
  if (left + w < 100) left = 100 - w;
  const int W = pxToTwips(width());
  if (left >= W - 100) left = W - 100;
  Picture2->setLeftTw(left);
  p_.refreshALL(1);
}

void frmSHEET::picture3Down(int x, int y) {
  dragX = x;
  dragY = y;
}

void frmSHEET::picture3Move(int y) {
  RecordStore& s = p_.store;
  if (!s.file1.isOpen()) return;
  const int rowH = std::max(1, p_.rowH);
  // dragY stays at the press point while curREC moves, so the offset is added anew on each move
  // event: held two rows below the press, record 10 becomes 12, then 14. Dragging upwards counts
  // down in the same way.
  int64_t n = s.curREC + static_cast<int64_t>(std::floor(static_cast<double>(y - dragY) / rowH));
  const int64_t count = s.recordCount();
  if (n < 1) {
    beep();
    n = 1;
  }
  if (n >= count) {
    beep();
    n = count;
  }
  // An empty file keeps the cursor on its first (new) record, whose row
  // then holds a blank record rather than the no-record line.
  n = std::max<int64_t>(n, 1);
  saveREC(p_);
  placeCursor(p_, n, RecordRule::Existing);
  moveTo();
}

void frmSHEET::picture3Up(int y) {
  RecordStore& s = p_.store;
  // A right press on the sheet that is still pending is only cleared here; the cursor does not
  // move.
  if (panPending == 1) {
    panPending = 0;
    return;
  }
  if (!s.file1.isOpen()) return;
  saveREC(p_);
  selectRecordAt(y);
  // The range follow-up reloads the window itself; without it the window
  // must still be brought to the new record.
  if (s.rangeMode != 0)
    HkeyUP();
  else
    moveTo();
}

void frmSHEET::picture5Down(int x) { dragX = x; }

void frmSHEET::picture5Move(int x) {
  RecordStore& s = p_.store;
  if (!s.file1.isOpen()) return;
  // Halves go to the even number, as the platform rounds.
  int m = s.curItem + static_cast<int>(std::nearbyint((x - dragX) / std::max(1, p_.charW)));
  if (m < 0) {
    beep();
    m = 0;
  }
  // itemCount is itself a valid index, so the last item is kept, not passed. Reaching it beeps as
  // well as going beyond it.
  if (m >= s.layout.itemCount) {
    beep();
    m = s.layout.itemCount;
  }
  s.curItem = m;
  // Only the item changes during this drag, so the loaded record window still fits and is redrawn
  // without a reload.
  dispREC(p_, s.curItem);
  p_.dispItemInfo(s.curREC, s.curItem, QString());
}

void frmSHEET::picture5Up(int y) {
  RecordStore& s = p_.store;
  if (!s.file1.isOpen()) return;
  saveREC(p_);
  selectRecordAt(y);
  moveTo();
}

// ---- range marks and range keys -------------------------------------------

void frmSHEET::showMark(QFrame* mark, const std::optional<SheetRect>& r, unsigned colour) {
  // Without a rectangle the mark is left exactly as it was, not hidden; hiding is the work of
  // hideMarks.
  if (!r) return;
  mark->setStyleSheet(QStringLiteral("border: 2px solid rgb(%1,%2,%3); background: transparent;")
                          .arg(bgrRed(colour))
                          .arg(bgrGreen(colour))
                          .arg(bgrBlue(colour)));
  // Very thin rectangles could round to zero pixels, so each side is kept at one or more.
  mark->setGeometry(twipsToPx(r->left), twipsToPx(r->top), std::max(1, twipsToPx(r->width)),
                    std::max(1, twipsToPx(r->height)));
  mark->raise();
  mark->show();
  // The entry cell gives way to the mark. It comes back through hideMarks with all set; hiding the
  // first mark alone leaves it hidden.
  Picture2->hide();
}

void frmSHEET::hideMarks(bool all) {
  lblmusk->hide();
  if (!all) return;
  lblPmusk->hide();
  Picture2->show();
}

void frmSHEET::HkeyUP() {
  RecordStore& s = p_.store;
  if (s.rangeMode == 0) return;
  if (p_.opMode != OpMode::HTYU) {
    // A confirmed range or a pending move: the window comes to the cursor
    // and the marks follow it.
    loadWIN(p_, s.curREC);
    dispREC(p_, s.curItem);
    if (p_.opMode.isEmpty()) {
      showSelection(p_, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem, rangeColour(s.rangeMode));
      p_.dispItemInfo(s.curREC, s.curItem, QString());
    } else {
      rangeOp(p_);
    }
    return;
  }
  // The range is brought up to date first, so that the bounds window then shows the new bounds.
  // That window is refreshed only if it already exists and is not created here.
  rangeFollow(p_);
  if (frmHANI* w = existingWindow<frmHANI>(p_)) w->showBounds();
}

void frmSHEET::afterH(int key) {
  // The qualifier picks the free function over this member of the same name; the member only adds
  // the text now in the input box.
  vok::afterH(p_, key, p_.mainWindow->inputBoxText());
}

void frmSHEET::MkDownUp(int key, int shift) {
  Mkdown(key, shift);
  MkUP(key, shift);
}

void frmSHEET::Mkdown(int key, int shift) { moveTarget(p_, key, shift); }

// A move is completed in Mkdown, so the release has nothing to do; MkDownUp still calls both in
// key order.
void frmSHEET::MkUP(int, int) {}

}  // namespace vok
