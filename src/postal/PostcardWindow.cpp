/*
 * Runs what the two postcard windows have in common, from filling the boxes to closing. A derived
 * window builds its controls and then calls connectControls; load fills the boxes while loading_
 * keeps the change handlers quiet, and showWindow brings the window forward. Focus changes and
 * keys arrive through the hooks of speaking_, which use lastKey_, pendingOption_ and opening_ to
 * keep one action from being announced twice. Printing passes the derived window's check and run
 * to pressPrint, and settings travel between the boxes and PostcardFile as a list in line order.
 */
#include "postal/PostcardWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <map>
#include <utility>

#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "postal/PostcardFile.h"
#include "postal/SenderBoxKeys.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {

PostcardWindow::PostcardWindow(Program& p, const QString& objectName, const QString& caption)
    : QWidget(nullptr), p_(p) {
  setObjectName(objectName);
  setWindowTitle(caption);
}

// The speech hooks call into the window: they go before its parts do.
PostcardWindow::~PostcardWindow() { delete speaking_; }

// Needs the options and the buttons 2 to 4 to exist already, as it connects them without a null
// check. Command1 is not connected here.
void PostcardWindow::connectControls(std::initializer_list<QLineEdit*> spoken) {
  for (QLineEdit* t : spoken) {
    connect(t, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (!loading_) talkTimed(p_, text);
    });
  }
  for (QRadioButton* o : {Option1, Option2}) {
    connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
      // Both options signal when the choice moves between them, and testing on lets only the newly
      // chosen one set the frames. While loading neither does, so the frames then have to come
      // from loadValues.
      if (on && !loading_) setFrames(o == Option1 ? plainCardFrames() : newYearCardFrames());
    });
    // Arrow keys move the focus onto an option and then choose it: the focus
    // announcement, made once the choice is done, says it.
    connect(o, &QRadioButton::clicked, this, [this, o] {
      if (pendingOption_ != o) speakOption(o);
    });
  }
  // Choosing "設定値による" again reads the file again.
  connect(Option3, &QRadioButton::clicked, this, [this] { readSettings(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

  speaking_ = new SpeakingWindow(p_, this);
  speaking_->describeWindow = [this] {
    lastKey_ = kWindowDescribed;
    talkActive(p_, windowDescription());
  };
  speaking_->focused = [this](QWidget* w) { speakFocus(w); };
  speaking_->describeControl = [this](QWidget* w) {
    lastKey_ = kWindowDescribed;
    describe(w);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* e) { return keyPress(w, e); };
  speaking_->keyRelease = [this](QWidget* w, QKeyEvent* e) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) senderBoxKeyUp(p_, box, e, lastKey_ != kWindowDescribed);
  };
  // Comes last, when every hook above is in place.
  speaking_->watchAll();
}

// The number must lie in 0 to 9, as nothing checks it; 0 gives null.
QLineEdit* PostcardWindow::textBox(int n) const {
  QLineEdit* const boxes[] = {nullptr, Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9};
  return boxes[n];
}

QString PostcardWindow::boxText(const QPlainTextEdit* b) { return b->toPlainText(); }

// Runs again after each unload, so it resets what the last use left behind. The range is worked
// out before Text9 shows its first record, and loadValues follows the defaults so that it can
// override them. The focus moves only after loading_ is off.
void PostcardWindow::load() {
  loading_ = true;
  postcardPrintRange(p_, printFirstREC, printLastREC);
  Text9->setText(QString::number(printFirstREC));
  for (int n = 5; n <= 8; ++n) textBox(n)->clear();
  for (QPlainTextEdit* b : {RichTextBox1, RichTextBox2, RichTextBox3, RichTextBox4, RichTextBox5}) b->clear();
  Option1->setChecked(true);
  Check1->setChecked(true);
  loadValues();
  lastRun = PostcardRunEnd::NotStarted;
  loaded_ = true;
  loading_ = false;
  Option1->setFocus(Qt::OtherFocusReason);
}

// Hides the window but keeps the object; with loaded_ false, the next loadedWindow call loads it
// afresh.
void PostcardWindow::unload() {
  loaded_ = false;
  opening_ = false;
  hide();
  speaking_->reset();
}

void PostcardWindow::showWindow() {
  // Only a hidden window counts as opening; one already on screen announces its focus without the
  // delay in speakFocus.
  if (!isVisible()) opening_ = true;
  show();
  bringForward(this);
}

void PostcardWindow::setItems(const PostcardItems& items) {
  const int numbers[] = {items.zip, items.name, items.address, items.honorific};
  // Text5 to Text8 take k = 0 to 3, so the address (k = 2) lands in Text7. This has to follow
  // load, which clears these four boxes.
  for (int k = 0; k < 4; ++k) textBox(5 + k)->setText(numText(static_cast<long long>(numbers[k])));
}

void PostcardWindow::setFrames(const FramePositions& f) {
  Text1->setText(f.senderTop);
  Text2->setText(f.destTop);
  Text3->setText(f.destLeft);
  Text4->setText(f.senderLeft);
}

FramePositions PostcardWindow::frames() const { return {Text1->text(), Text2->text(), Text3->text(), Text4->text()}; }

HagakiBoxes PostcardWindow::cardBoxes(const QPlainTextEdit* line1, const QPlainTextEdit* line2,
                                      const QPlainTextEdit* line3, const QPlainTextEdit* name,
                                      const QComboBox* font) const {
  HagakiBoxes b;
  // Element 0 is not filled, so that the index equals the number in the box's name.
  for (int n = 1; n <= 9; ++n) b.text[n] = textBox(n)->text();
  b.sender1 = boxText(line1);
  b.sender2 = boxText(line2);
  b.sender3 = boxText(line3);
  b.senderName = boxText(name);
  b.senderZip = boxText(RichTextBox4);
  b.font = font->currentText();
  b.oneCard = Check1->isChecked();
  b.printFirstREC = printFirstREC;
  b.printLastREC = printLastREC;
  return b;
}

QWidget* PostcardWindow::boxOf(HagakiBox b) const {
  switch (b) {
    case HagakiBox::None:
      return nullptr;
    case HagakiBox::SenderZip:
      return RichTextBox4;
    default:
      // Relies on the enumerators of the line boxes having the box numbers as their values, Text1
      // as 1 up to Text9 as 9.
      return textBox(static_cast<int>(b));
  }
}

void PostcardWindow::print(const std::function<PrintCheck()>& check, const std::function<PostcardRunEnd()>& run) {
  lastRun = pressPrint(p_, running_, Command2, check, run);
}

PrintCheck PostcardWindow::checked(HagakiBox failed, const QString& senderZip, const QString& text,
                                   const QString& title) {
  // A check that failed earlier, say on Text1, leaves the sender's code as the user typed it.
  if (failed == HagakiBox::None || failed == HagakiBox::SenderZip || failed == HagakiBox::Text9)
    RichTextBox4->setPlainText(senderZip);
  return PrintCheck{boxOf(failed), text, title};
}

void PostcardWindow::Command3_Click() {
  // A second call after closing does nothing, so the progress display and the refresh are not
  // touched twice.
  if (!loaded_) return;
  unload();
  closeProgress(p_);
  p_.refreshALL(0);
}

void PostcardWindow::closeEvent(QCloseEvent* e) {
  // Qt must not close the window itself: Command3_Click hides it and does the rest of the closing,
  // the same way as the button.
  e->ignore();
  Command3_Click();
}

bool PostcardWindow::saveSettings(const QStringList& values) {
  const QString path = postcardSettingsPath(p_);
  // The program's one settings file: another user's stays theirs.
  if (const int err = writePostcardSettings(p_, path, values)) {
    p_.msgOK(QStringLiteral("書き込み時にエラーが出ました。") + path + QStringLiteral(" に設定を保存できません。") +
                 writeFailureCause(err, QString()),
             QStringLiteral("書き込みエラー"));
    return false;
  }
  return true;
}

// Needs at least as many targets as there are values, in the same order, as the index is not
// checked. Values set before a bad position or a missing line stay in their boxes.
void PostcardWindow::putSettings(const SettingsRead& r, const std::vector<QWidget*>& targets) {
  bool ok = r.complete;
  for (qsizetype k = 0; k < r.values.size(); ++k) {
    QWidget* target = targets[static_cast<size_t>(k)];
    if (auto* t = qobject_cast<QLineEdit*>(target)) {
      t->setText(r.values[k]);
    } else if (auto* b = qobject_cast<QPlainTextEdit*>(target)) {
      b->setPlainText(r.values[k]);
    } else {
      // Whatever is neither kind of text box is taken to be a list, so targets may hold no other
      // control.
      auto* c = static_cast<QComboBox*>(target);
      int position = -1;
      readListPosition(r.values[k], position);
      // A list of 10 entries accepts -1 (nothing selected) to 9; a 10 ends the loop and leads to
      // the beep.
      if (position < -1 || position >= c->count()) {
        ok = false;
        break;
      }
      c->setCurrentIndex(position);
    }
  }
  if (!ok) beep();
}

void PostcardWindow::speakOption(QRadioButton* o) { speakPostcardOption(p_, this, o); }

QString PostcardWindow::textBoxWord(const QString& objectName) const {
  static const std::map<QString, QString> words = {
      {QStringLiteral("Text1"), QStringLiteral("差出人郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text2"), QStringLiteral("あてさき郵便番号枠、上端からの位置、ミリメートル単位")},
      {QStringLiteral("Text3"), QStringLiteral("あてさき郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text4"), QStringLiteral("差出人郵便番号枠、ひだり端からの位置、ミリメートル単位")},
      {QStringLiteral("Text9"), QStringLiteral("次印刷行表示　")}};
  auto it = words.find(objectName);
  return it != words.end() ? it->second : QString();
}

void PostcardWindow::speakFocus(QWidget* w) {
  // The opener has just said what it wrote into the window (the item
  // numbers of the label command): the window's first stop is said once
  // that has had its interval, or the guard would drop it and the user
  // would hear a bare number for the window.
  if (std::exchange(opening_, false) && p_.talkLevel != 0 && p_.talkInterval > 0) {
    // The guarded pointer turns null if the control is destroyed before its turn; speakFocus then
    // matches no kind of control and says nothing.
    speaking_->sayControl([this, c = QPointer<QWidget>(w)] { speakFocus(c); });
    return;
  }
  if (qobject_cast<QLineEdit*>(w)) {
    const QString word = textBoxWord(w->objectName());
    if (!word.isEmpty()) talkS(p_, this, word + kTextBoxWord);
    return;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::Start);
    box->setTextCursor(c);
    speakSenderBox(box);
    return;
  }
  if (auto* o = qobject_cast<QRadioButton*>(w)) {
    // Speak the option once the key that brought the focus has chosen it.
    pendingOption_ = o;
    // The zero timer runs after the current key event is done, when isChecked has its new value.
    // If the focus moves to another option before that, the first timer speaks the later one and
    // the second finds null.
    QTimer::singleShot(0, this, [this] {
      if (pendingOption_) speakOption(pendingOption_);
      pendingOption_ = nullptr;
    });
    return;
  }
  describe(w);
}

void PostcardWindow::describe(QWidget* w) {
  if (describePostcardControl(p_, this, w, Command2, Command4, Text9->text())) return;
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) describeSenderBox(box);
}

bool PostcardWindow::takesLineBreak(const QWidget*) const { return false; }

bool PostcardWindow::keyPress(QWidget* w, QKeyEvent* e) {
  // A new key drops an option still waiting, so a click made by this key is not mistaken for the
  // one the focus announcement covers.
  pendingOption_ = nullptr;
  lastKey_ = e->key();
  return postcardKey(w, e, Command3, Check1, takesLineBreak(w));
}

}  // namespace vok
