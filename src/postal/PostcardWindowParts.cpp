/*
 * Holds the pieces both postcard windows are put together from: functions that make controls,
 * speak about them, handle keys and carry out a press of the print button. They keep no state of
 * their own; the window passes in its Program, its controls and, for pressPrint, its running flag.
 * A print press goes from the refusal test through saving and checking to the run, and each stage
 * can end it before the next begins.
 */
#include "postal/PostcardWindowParts.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Beep.h"
#include "platform/Printer.h"
#include "printing/PrintingState.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/TextHelpers.h"

namespace vok {

// The parent owns the control. The object name is more than a label: PostcardWindow::textBoxWord
// looks up the spoken name by it.
QLineEdit* postcardTextBox(QWidget* parent, const char* name, int x, int y, int w) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QLatin1String(name));
  t->setGeometry(x, y, w, 24);
  return t;
}

QPlainTextEdit* postcardSenderBox(QWidget* parent, const char* name, int x, int y, int w) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(QLatin1String(name));
  t->setGeometry(x, y, w, 28);
  // Without this, Tab would type a tab character into the text instead of moving the focus.
  t->setTabChangesFocus(true);
  // A long value stays on one visible line and scrolls sideways, as the box is only one line high.
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return t;
}

QPushButton* postcardButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(x, y, w, 30);
  b->setAutoDefault(false);
  return b;
}

QRadioButton* postcardOption(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* o = new QRadioButton(text, parent);
  o->setObjectName(QLatin1String(name));
  o->setGeometry(x, y, 160, 24);
  return o;
}

QLabel* postcardLabel(QWidget* parent, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

QFrame* postcardPicture(QWidget* parent, int x, int y, int height) {
  auto* picture = new QFrame(parent);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setFrameShape(QFrame::Box);
  picture->setGeometry(x, y, 220, height);
  auto* title = new QLabel(QStringLiteral("郵　便　は　が　き"), picture);
  title->setGeometry(40, 40, 160, 22);
  for (int k = 0; k < 7; ++k) {
    auto* box = new QFrame(picture);
    box->setFrameShape(QFrame::Box);
    // Boxes stand 19 pixels apart, with 4 more from the fourth on to part the code into three and
    // four digits: k = 2 starts at 118, k = 3 at 141. The last ends at 214, inside the width of
    // 220.
    box->setGeometry(80 + 19 * k + (k >= 3 ? 4 : 0), 8, 16, 22);
  }
  return picture;
}

// With no records and no marked range this gives 1 to 0, an empty range. A range marked from 12 up
// to 5 gives 5 to 12.
void postcardPrintRange(const Program& p, int64_t& first, int64_t& last) {
  const RecordStore& s = p.store;
  first = 1;
  last = s.recordCount();
  if (s.rangeMode == 2) {
    // A range marked upwards is the same records.
    first = std::min(s.rangeFirstREC, s.rangeLastREC);
    last = std::max(s.rangeFirstREC, s.rangeLastREC);
  }
}

QString postcardHelp() {
  return QStringLiteral("宛先の郵便番号コード枠1字目の上端、左端からの距離をミリ単位で設定してください。実際の官製はがきの値"
                        "が記入されていますが、プリンタによっては、ずれる場合があります。適当な値を記入しなおしてください。設"
                        "定値保存ボタンで保存されます。設定値によるオプションボタンを選択すると保存された位置データ-が呼び出"
                        "されます。") +
         QStringLiteral("差出人原稿と差出人郵便番号を所定の位置に記入してください。空白のままの時はそのまま空欄が印刷されます。") +
         QStringLiteral("「一枚ずつ印刷」をチェックした場合と第一枚目を印刷した場合、印字位置がOKか？を聞いてきます、OKまたは"
                        "ｷｬﾝｾﾙを選択してください。") +
         QStringLiteral("印刷実行ボタンでプリンタ設定確認メッセージが出て、印刷が始まります。");
}

QString senderLineDescription(int line) {
  // Every number other than 1 and 2 is described as the third line.
  const QString nth = line == 1 ? QStringLiteral("第一行目") : line == 2 ? QStringLiteral("第二行目") : QStringLiteral("第三行目");
  return QStringLiteral("差出人記述位置に記述する3ぎょうの原稿のうちの") + nth + QStringLiteral("を記入する　");
}

// Reads the state at the moment of the call, so it must come after the choice has taken effect.
void speakPostcardOption(Program& p, QWidget* window, QRadioButton* o) {
  talkS(p, window, (o->isChecked() ? QStringLiteral("オン") : QStringLiteral("オフ")) + p.talkTouten + o->text() + kOptionWord);
}

bool describePostcardControl(Program& p, QWidget* window, QWidget* w, QPushButton* print, QPushButton* save,
                             const QString& nextRecord) {
  // The print and save buttons are compared first, since the general button test further down
  // would match them too and say only the kind word.
  if (w == print) {
    talkS(p, window, QStringLiteral("記録") + trimHalfBlanks(nextRecord) + QStringLiteral("印刷実行　コマンドボタン"));
  } else if (w == save) {
    talkS(p, window,
          kButtonWord + QStringLiteral(",今のZIP位置と差出人データを保存します。「設定値による」ｵﾌﾟｼｮﾝを選択した場合に呼び出されます。"));
  } else if (qobject_cast<QPushButton*>(w)) {
    talkS(p, window, kButtonWord);
  } else if (qobject_cast<QCheckBox*>(w)) {
    talkS(p, window, kCheckBoxWord);
  } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
    speakPostcardOption(p, window, o);
  } else {
    return false;
  }
  return true;
}

void previewFont(const QString& comboText, std::initializer_list<QLabel*> labels) {
  for (QLabel* l : labels) {
    // Changes a copy of the label's own font, so size and weight stay and only the face differs.
    QFont f = l->font();
    f.setFamily(printFace(comboText == QStringLiteral("既定") ? QStringLiteral("ＭＳ 明朝") : comboText));
    l->setFont(f);
  }
}

bool postcardKey(QWidget* w, QKeyEvent* e, QPushButton* cancel, QCheckBox* check, bool lineBreak) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Stands before the modifier test below, which would otherwise let Ctrl+Enter through to the
  // box.
  if (enter && qobject_cast<QPlainTextEdit*>(w)) {
    if (lineBreak) return false;
    // A sender value is one line of the settings file (with any modifier:
    // Shift+Enter and Ctrl+Enter would break the line too).
    beep();
    return true;
  }
  // Combinations with Ctrl or Alt are left to others. Shift is not tested, so Shift+Esc cancels as
  // well.
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (e->key() == Qt::Key_Escape) {
    cancel->click();
    return true;
  }
  // From here on Enter is taken whatever has the focus; on a line box or an option it does
  // nothing.
  if (!enter) return false;
  if (auto* b = qobject_cast<QPushButton*>(w))
    b->click();
  else if (w == check)
    check->toggle();
  return true;
}

PostcardRunEnd pressPrint(Program& p, bool& running, QPushButton* print, const std::function<PrintCheck()>& check,
                          const std::function<PostcardRunEnd()>& run) {
  // A press while a run waits in its questions would start a second run.
  if (running || refuseWhilePrinting(p)) {
    if (running) beep();
    return PostcardRunEnd::NotStarted;
  }
  // A correction typed into the current record goes on the card.
  saveREC(p);
  // Runs after the save, so the checks see the record as corrected. A failure returns before
  // running is set, and the next press is free to try again.
  const PrintCheck failed = check();
  if (failed.box) {
    beep();
    if (!failed.text.isEmpty()) p.msgOK(failed.text, failed.title);
    failed.box->setFocus(Qt::OtherFocusReason);
    return PostcardRunEnd::NotStarted;
  }
  // The flag belongs to the window and outlives this call, which is how a second press made during
  // the run is recognised.
  running = true;
  PostcardRunEnd end;
  {
    // The block ends the scope before running is cleared and the focus moves, so neither happens
    // while the print run still counts as open.
    PrintRunScope scope(p);
    end = run();
  }
  running = false;
  // The focus goes back so that the next card needs only another press; a button that is hidden by
  // then is left alone.
  if (end == PostcardRunEnd::NextCard && print->isVisible()) print->setFocus(Qt::OtherFocusReason);
  return end;
}

}  // namespace vok
