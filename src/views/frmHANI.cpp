/*
 * Runs the marking of a range by keyboard. open() fills the boxes and draws the outline; after
 * that, key presses in Text5 go through eventFilter() to rangeWindowKeyDown(), and the key's
 * release makes the range follow the cursor, refills the boxes from the store and speaks a
 * reading. The marking ends in confirm(), clear() or the close box, and all three pass through
 * unload(), which hides the window for reuse. loaded_ is true between open() and unload() and
 * holds off late key releases and focus requests.
 */
#include "views/frmHANI.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/OpMode.h"
#include "app/WindowOf.h"
#include "editing/ClipFile.h"
#include "editing/FormulaKeys.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/RangeMarks.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/KeyRepeat.h"
#include "speech/CellSpeech.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"
#include "store/TextHelpers.h"
#include "views/RangeWindow.h"
#include "views/ViewsPort.h"
#include "views/frmSHEET.h"

namespace vok {
namespace {

const QString kQuestion = QStringLiteral("どこから？（ｶｰｿﾙ移動+CR）");

void setBack(QLineEdit* e, const char* colour) { e->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour))); }

}  // namespace

frmHANI* frmHANI::instance(Program& p) {
  return windowOf<frmHANI>(p);
}

frmHANI::frmHANI(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmHANI"));
  setWindowTitle(QStringLiteral("範囲の指定"));
  auto label = [this](const QString& text, int x, int y, int w, int h = 20) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, h);
    // Labels are filtered so that a click on one can send the focus to the box that belongs to it.
    l->installEventFilter(this);
    return l;
  };
  auto box = [this](const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 24);
    e->installEventFilter(this);
    return e;
  };
  Label1 = label(QStringLiteral("記録(行)"), 10, 12, 70);
  Text1 = box("Text1", 80, 10, 80);
  Label2 = label(QStringLiteral("～"), 166, 12, 20);
  Text2 = box("Text2", 186, 10, 80);
  Label3 = label(QStringLiteral("項目(列)"), 10, 44, 70);
  Text3 = box("Text3", 80, 42, 80);
  Label4 = label(QStringLiteral("～"), 166, 44, 20);
  Text4 = box("Text4", 186, 42, 80);
  Label6 = label(kQuestion, 10, 78, 260);
  Text5 = box("Text5", 10, 100, 120);
  letRepeat(Text5, {Qt::SHIFT | Qt::CTRL | Qt::Key_T});
  Command2 = new QPushButton(QStringLiteral("範囲確定"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("enter"));
  Command2->setGeometry(140, 98, 100, 28);
  Command1 = new QPushButton(QStringLiteral("範囲解除"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setToolTip(QStringLiteral("escape"));
  Command1->setGeometry(250, 98, 100, 28);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setGeometry(10, 134, 400, 4);
  Label5 = label(QStringLiteral("範囲確定後deleteｷｰで項目や記録の範囲を削除したり対角範囲のﾃﾞｰﾀを消去します。確定後矢印キーを続けて操作すると範囲内ﾃﾞｰﾀを移動する事ができます。その他、ﾒﾆｭｰに実行時、処理対象を範囲内ﾃﾞｰﾀに限定させる事ができます。  また、単一項目の行範囲又は単一行の項目範囲指定中や確定後に、ｃｔｒｌ+1で範囲データ縦合計,ctrl+0で横合計値が得られます。"),
                 10, 140, 400, 110);
  Label5->setWordWrap(true);
  Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  resize(420, 260);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Text3);
  setTabOrder(Text3, Text4);
  setTabOrder(Text4, Text5);
  setTabOrder(Text5, Command2);
  setTabOrder(Command2, Command1);
  // Outside a dialog a Qt push button answers Space but not Enter by default; the filter adds
  // Enter and Esc for both buttons.
  Command1->installEventFilter(this);
  Command2->installEventFilter(this);
  QObject::connect(Command2, &QPushButton::clicked, this, [this] { confirm(); });
  QObject::connect(Command1, &QPushButton::clicked, this, [this] { clear(); });

  speaking_ = new SpeakingWindow(p, this);
  // Alt+N, Alt+M and Shift+Ctrl+A are readings of the entry box's key
  // release here.
  speaking_->cellKeys = false;
  speaking_->focused = [this](QWidget* w) {
    if (w == Command1) talkActive(p_, QStringLiteral("､ﾊﾝｲｼﾃｲﾄﾘｹｼ(esc)") + kButtonWord);
    if (w == Command2) talkActive(p_, QStringLiteral("､ﾊﾝｲｼﾃｲ ｵﾜﾘ") + kButtonWord);
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Command1 || w == Command2) talkActive(p_, kButtonWord);
  };
  // The marking is heard as the window takes the keyboard, in the words
  // each key released in the entry box says after: the key that opened
  // the window came up in another one (or before this one had the
  // keyboard) and reads nothing here.
  speaking_->firstActivation = [this] {
    // Once the activation is over, and once the speech interval allows:
    // within it the status waits for the rest of it rather than being
    // dropped, and a key read meanwhile has said where the range is.
    QTimer::singleShot(0, this, [this] {
      speaking_->sayPlace([this] {
        yomiMode = 0;
        RangeYOMi();
      });
    });
  };
  speaking_->watchAll();
}

frmHANI::~frmHANI() {
  forgetWindow(p_, this);
}

void frmHANI::open(const RangeWindowRequest& r) {
  RecordStore& s = p_.store;
  // loaded_ must be true and the window shown before focusEntry() at the end, which otherwise
  // returns without taking the focus.
  loaded_ = true;
  s.idAuto = 0;
  setWindowTitle(r.caption.isEmpty() ? QStringLiteral("範囲の指定") : r.caption);
  Label6->setText(r.question.isEmpty() ? kQuestion : r.question);
  // A disabled box is still filled below, and confirm() still reads it, so the fixed axis keeps
  // its proposed bounds.
  Text1->setEnabled(r.recBoxes);
  Text2->setEnabled(r.recBoxes);
  Text3->setEnabled(r.itemBoxes);
  Text4->setEnabled(r.itemBoxes);
  // The outline is given copies; the boxes below are filled from the request itself.
  int64_t f = r.firstREC, l = r.lastREC;
  int fi = r.firstItem, li = r.lastItem;
  showSelection(p_, f, l, fi, li, static_cast<unsigned>(r.color));
  Text1->setText(QString::number(r.firstREC));
  Text2->setText(QString::number(r.lastREC));
  Text3->setText(QString::number(r.firstItem));
  Text4->setText(QString::number(r.lastItem));
  Text5->clear();
  show();
  focusEntry();
}

// Unlike open(), this takes the bounds from the store, so it has to run after rangeFollow() has
// updated them.
void frmHANI::showBounds() {
  const RecordStore& s = p_.store;
  Text1->setText(QString::number(s.rangeFirstREC));
  Text2->setText(QString::number(s.rangeLastREC));
  Text3->setText(QString::number(s.rangeFirstItem));
  Text4->setText(QString::number(s.rangeLastItem));
  Text5->clear();
  focusEntry();
}

void frmHANI::focusEntry() {
  if (!loaded_ || !isVisible()) return;
  bringForward(this);
  Text5->setFocus(Qt::OtherFocusReason);
}

void frmHANI::unload() {
  loaded_ = false;
  p_.store.idAuto = 0;
  p_.opMode.clear();
  hide();
  speaking_->reset();
  // Redrawn last, when the marking state is already gone.
  p_.dispREC(p_.store.curItem);
}

bool frmHANI::confirm() {
  RecordStore& s = p_.store;
  // The box texts are the source here, not the store, so bounds typed by hand count. On refusal
  // nothing has been unloaded and the marking goes on.
  if (!confirmRangeBounds(p_, {Text1->text(), Text2->text(), Text3->text(), Text4->text()})) {
    beep();
    return false;
  }
  p_.opMode.clear();
  // Runs before the outline is drawn, because unload() redraws the view through dispREC.
  unload();
  // The outline shows the range as confirmed, also where the boxes were
  // edited by hand.
  showSelection(p_, s.rangeFirstREC, s.rangeLastREC, s.rangeFirstItem, s.rangeLastItem, rangeColour(s.rangeMode));
  if (frmSHEET* sheet = existingWindow<frmSHEET>(p_)) {
    frmSHEET::Buttons b;
    // Mode 1 offers record and item moves, mode 2 record moves alone, mode 3 item moves alone.
    b.recordMoves = s.rangeMode == 1 || s.rangeMode == 2;
    b.itemMoves = s.rangeMode != 2;
    b.rangeStarts = true;
    b.confirm = false;
    b.clear = true;
    sheet->setButtons(b);
  }
  p_.mainWindow->focusInputBox();
  return true;
}

void frmHANI::clear() {
  RecordStore& s = p_.store;
  p_.opMode.clear();
  p_.views->hideRangeMarks();
  // Bounds and mode are zeroed before unload(), so its redraw already finds no range.
  s.rangeFirstREC = s.rangeLastREC = 0;
  s.rangeFirstItem = s.rangeLastItem = 0;
  s.rangeMode = 0;
  unload();
  if (frmSHEET* sheet = existingWindow<frmSHEET>(p_)) sheet->setButtons(frmSHEET::Buttons{});
  p_.mainWindow->focusInputBox();
}

void frmHANI::RangeYOMi() {
  switch (yomiMode) {
    case 0:
      // Outside modes 1 to 3 no range is being marked and the status stays silent.
      if (p_.store.rangeMode >= 1 && p_.store.rangeMode <= 3) talkTimed(p_, rangeStatusText(p_));
      break;
    case 1:
    // Two key combinations, Shift+Ctrl+D and Alt+N, lead to this same reading.
    case 5:
      talkCell(p_);
      break;
    case 2:
      talkTimed(p_, blockReadingText(p_));
      break;
    case 3:
      talkTimed(p_, rangeGuideText(windowTitle()));
      break;
    case 4:
      talkLine(p_);
      break;
    default:
      break;
  }
}

void frmHANI::followAndRead(int readMode) {
  // The order matters: the range's corner follows the cursor first, then the boxes show the new
  // bounds, then the reading describes them. yomiMode goes back to 0 so that a later reading
  // starts from the range status.
  rangeFollow(p_);
  showBounds();
  yomiMode = readMode;
  RangeYOMi();
  yomiMode = 0;
}

// Sums the marked range and then drops it. If the range does not suit the key, there is a beep and
// the marking stays as it was.
void frmHANI::totals(int key) {
  if (!rangeTotalsFit(p_, key)) {
    beep();
    return;
  }
  // callMode is borrowed for the one call and put back before clear(), so the redraw there runs
  // with the caller's value.
  const double keptCallMode = p_.callMode;
  p_.callMode = kRangeCallMode;
  sumTateYoko(p_, key, 0);
  p_.callMode = keptCallMode;
  clear();
}

// Acts on what rangeWindowKeyDown() made of the press. Moved needs nothing here, because the
// release of the same key runs followAndRead(); Jumped is followed and read at once.
void frmHANI::entryKeyDown(QKeyEvent* e) {
  switch (rangeWindowKeyDown(p_, vbKeyCode(e), vbShift(e))) {
    case RangeKey::Jumped:
      followAndRead(0);
      break;
    case RangeKey::ClipAndClear:
      // The clip file is made first: clear() zeroes the bounds that mark the block.
      makeClipFile(p_);
      clear();
      break;
    case RangeKey::Totals:
      totals(vbKeyCode(e));
      break;
    case RangeKey::ClearBox:
      Text5->clear();
      break;
    case RangeKey::Nothing:
    case RangeKey::Moved:
      break;
  }
}

void frmHANI::entryKeyUp(int key, int shift) {
  // 45 with shift 2 is Ctrl+Insert. The line edit copies on the press, so by the release the
  // clipboard holds the new text. This stands before the loaded_ test and so works without a
  // marking.
  if (key == 45 && shift == 2) p_.userClip = QGuiApplication::clipboard()->text();
  // The release of Shift, Ctrl or Alt themselves ends a combination whose
  // own key has been read already.
  if (key == 16 || key == 17 || key == 18 || !loaded_) return;
  int mode = 0;
  // shift adds up 1 for Shift, 2 for Ctrl and 4 for Alt, so 3 is Shift+Ctrl; key is the letter's
  // code, 68 for D.
  if (shift == 3 && key == 68) mode = 1;       // Shift+Ctrl+D: the cell
  else if (shift == 3 && key == 81) mode = 2;  // Shift+Ctrl+Q: the block's data
  else if (shift == 3 && key == 65) mode = 3;  // Shift+Ctrl+A: the window
  else if (shift == 4 && key == 77) mode = 4;  // Alt+M: the record
  else if (shift == 4 && key == 78) mode = 5;  // Alt+N: the cell
  // A release that matches none of the combinations keeps mode 0, so a plain cursor key reads the
  // range status.
  followAndRead(mode);
}

bool frmHANI::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  if (o == Text5 && t == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    // Enter and Esc are left for the common handling further down, which presses the buttons.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
      entryKeyDown(k);
      // False lets the line edit have the key as well, so typed characters still reach the box.
      return false;
    }
  }
  if (o == Text5 && t == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Auto-repeat sends a release for each repeat; skipping those makes a held cursor key follow
    // and read once, when it is really let go.
    if (!k->isAutoRepeat()) entryKeyUp(vbKeyCode(k), vbShift(k));
    return false;
  }
  if (t == QEvent::MouseButtonRelease) {
    if (o == Label1) Text1->setFocus();
    else if (o == Label2) Text2->setFocus();
    else if (o == Label3) Text3->setFocus();
    else if (o == Label4) Text4->setFocus();
    else if (o == Label5) Text5->setFocus();
    return false;
  }
  if (o == Text1 || o == Text2 || o == Text3 || o == Text4) {
    if (t == QEvent::FocusIn) setBack(static_cast<QLineEdit*>(o), "#FFFF00");
    if (t == QEvent::FocusOut) setBack(static_cast<QLineEdit*>(o), "#FFFFFF");
  }
  if (t == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Reached from any filtered child. Returning true afterwards keeps the key from being handled
    // a second time.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // The focused button, or the default "範囲確定".
      if (auto* b = qobject_cast<QPushButton*>(o)) b->click();
      else Command2->click();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      Command1->click();
      return true;
    }
  }
  return false;
}

void frmHANI::closeEvent(QCloseEvent* e) {
  // The close box unloads the window; the range stays as marked.
  e->ignore();
  if (!loaded_) return;
  // Qt's own close was ignored above, so hiding the window is left to unload().
  unload();
  p_.mainWindow->focusInputBox();
}

}  // namespace vok
