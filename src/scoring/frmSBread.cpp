/*
 * Picks a board file by list or by typing, reads it and hands the result to the callback given at
 * construction. The name box and the digits box together form the path; a change of the name box
 * also refilters the file list through nameChanged. A click in the list fills both boxes, and
 * readBoard checks the digits, reads the file, closes the window and then calls read_. selfChange
 * at 1 mutes the announcements while code, not the user, changes the boxes.
 */
#include "scoring/frmSBread.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "speech/Talk.h"
#include "store/LayoutFile.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kReadTitle = QStringLiteral("採点盤ﾃﾞｰﾀ読み込みｴﾗ-");
const QString kAdvice = QStringLiteral(
    "もし､目的の採点ﾌｧｲﾙでないばあいは、タブキーでフォーカスを移動して、ﾌｧｲﾙを指定する操作を行った上で、「読み込み」ﾎﾞﾀﾝを押して"
    "ください。");

}  // namespace

frmSBread::frmSBread(Program& p, std::function<void(const Board&)> read) : BoardChooser(p), read_(std::move(read)) {
  setObjectName(QStringLiteral("frmSBread"));
  setWindowTitle(QStringLiteral("採点盤の読み出し"));
  Command1->setText(QStringLiteral("読込(CR)"));
  Command1->setDefault(true);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  for (QLineEdit* e : {Text1, Text2}) e->setStyleSheet(QStringLiteral("background-color: #c0ffc0"));
  Label1 = new QLabel(QStringLiteral(
                          "[ﾌｧｲﾙ名.0??](0??は000などの数字)で示される採点盤ﾌｧｲﾙから、採点項目、正答、配点、記入項目を読みだします。"),
                      this);
  Label1->setWordWrap(true);
  Label3 = new QLabel(QStringLiteral("~ ~ ~"), this);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(File1, 1, 0, 3, 1);
  lay->addWidget(Dir1, 1, 1, 2, 2);
  lay->addWidget(Drive1, 3, 1, 1, 2);
  lay->addWidget(Text2, 4, 0, 1, 2);
  lay->addWidget(Text1, 4, 2);
  lay->addWidget(Label3, 5, 2);
  lay->addWidget(Command1, 6, 0);
  lay->addWidget(Command2, 6, 1);
  QWidget* order[] = {File1, Dir1, Drive1, Text1, Command1, Command2, Text2};
  for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
  connect(Command1, &QPushButton::clicked, this, [this] { readBoard(); });
  // Connected before the box is first filled, so the setText below already runs nameChanged;
  // selfChange has to be 1 by then or the window would speak while it is being built.
  connect(Text2, &QLineEdit::textChanged, this, [this] { nameChanged(); });
  // Load: silent until the window is activated.
  selfChange = 1;
  Text1->clear();
  Text2->setText(boardNameStem(Dir1->path(), dataBase()));
  // Has to follow the setText above: nameChanged has just narrowed the list to the open file's
  // base, and this widens it to the boards of every base in the folder.
  File1->setPattern(QStringLiteral("*.0??"));
  speaking_->watchAll();
}

void frmSBread::onActivated() {
  File1->setFocus(Qt::OtherFocusReason);
  selfChange = 0;
}

// Changing the text runs nameChanged, so the file list is refiltered as well.
void frmSBread::setStem(const QString& stem) { Text2->setText(stem); }

void frmSBread::nameChanged() {
  // The setText in the branch below comes back here. Without this test the nested call would find
  // the base empty again and beep a second time.
  if (resetting_) return;
  const QString base = baseName(trimHalfBlanks(Text2->text()));
  if (base.trimmed().isEmpty()) {
    // Only a folder is left: the box goes back to it, and the user hears it.
    resetting_ = true;
    // A folder such as C:/ already ends in a slash and gets no second one; C:/data becomes
    // C:/data/.
    Text2->setText(Dir1->path() + (Dir1->path().endsWith(u'/') ? QString() : QStringLiteral("/")));
    resetting_ = false;
    beep();
    return;
  }
  {
    // The old value is put back rather than 0, because the constructor and fileClicked call in
    // here with selfChange already 1 and must stay silent afterwards.
    const int kept = selfChange;
    selfChange = 1;
    File1->setPattern(base + QStringLiteral(".???"));
    selfChange = kept;
  }
  if (selfChange != 1 && listFocus == 0)
    speak(Text2->text() + QStringLiteral("､") + QStringLiteral("採点盤ﾌｧｧｲﾙ名テｷストボックス"));
}

// Tests the length before the characters, so 01 gets the short message and only a text of three
// characters can get the letter message. The callers pass the wording because a clicked file and a
// pressed button are refused in different words. The trimmed text is tested, and the box itself is
// not changed.
bool frmSBread::checkDigits(const QString& shortMessage, const QString& shortTitle, const QString& letterMessage) {
  const QString d = trimHalfBlanks(Text1->text());
  if (d.size() != 3) {
    beep();
    p_.msgOK(shortMessage, shortTitle);
    return false;
  }
  if (!isBoardDigits(d)) {
    beep();
    p_.msgOK(letterMessage, kReadTitle);
    return false;
  }
  return true;
}

void frmSBread::fileClicked(const QString& entry) {
  // Mutes nameChanged, which would otherwise read out the whole name box before speakChosen says
  // the chosen file.
  selfChange = 1;
  const QString name = entry.trimmed();
  Text2->setText(boardNameStem(Dir1->path(), baseName(name).trimmed()));
  const int dot = static_cast<int>(name.indexOf(u'.'));
  if (dot >= 0 && dot < name.size() - 1) Text1->setText(name.mid(dot + 1));
  selfChange = 0;
  if (!checkDigits(QStringLiteral("採点盤ﾌｧｲﾙではないようです"), kReadTitle,
                   QStringLiteral("数字以外の文字があります。採点盤ﾌｧｲﾙではないようです")))
    return;
  speakChosen(name);
}

void frmSBread::readBoard() {
  if (!checkDigits(QStringLiteral("採点盤ﾌｧｲﾙでは無いようです"), QStringLiteral("採点盤ﾃﾞｰﾀ読み込みｴﾗ-)"),
                   QStringLiteral("数字以外の文字があります。採点盤ﾌｧｲﾙでは,無いようです")))
    return;
  // Read into a board of its own: the scoring board changes only when the
  // whole file was read.
  const std::optional<Board> b = readBoardFile(trimHalfBlanks(Text2->text()) + trimHalfBlanks(Text1->text()));
  if (!b) {
    p_.msgOK(QStringLiteral("採点盤ではない可能性有り"), kReadTitle);
    return;
  }
  // Closed first, so that the scoring board can take the focus when it applies the board. read_ is
  // a member used after this call, so closing must not destroy the window at once.
  closeWindow();
  // Calling an empty std::function would throw, hence the test.
  if (read_) read_(*b);
}

// Goes through the button, so Enter in the digits box takes the same path as a click and does
// nothing while the button is disabled.
void frmSBread::digitsEnter() { Command1->click(); }

void frmSBread::onKeyRelease(QWidget* w, QKeyEvent* e) {
  BoardChooser::onKeyRelease(w, e);
  // The key that describes the whole window is left to the base class, so the name box adds no
  // words of its own after it.
  if (w != Text2 || isWindowDescribeKey(e)) return;
  const QString standard =
      QStringLiteral("なお、今、編集中のﾌｧｲﾙ名に000や001などの拡張子をつけた形式が標準的な採点盤ﾌｧｲﾙです。､採点盤ﾌｧｲﾙﾒｲ入力ボックス");
  BoxSpeech s;
  s.blank = QStringLiteral("。ｲﾏ ﾆｭｳﾘｮｸﾎﾞｯｸｽﾆﾜ ｹﾞﾝｺｳｶﾞｱﾘﾏｾﾝ。採点盤ﾌｧｲﾙ名を拡張し無しで入れてください。") + standard;
  s.plain = QStringLiteral("採点盤ﾌｧｲﾙ名を拡張し無し、で入れてください。") + standard;
  s.arrows = false;
  boxRelease(Text2, e, s);
}

bool frmSBread::onKeyPress(QWidget* w, QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // The keypad's Enter counts too: its KeypadModifier is not among the modifiers tested here.
  if (enter && w == Text2 && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
    Command1->click();
    return true;
  }
  // The describe key on the read button names the file about to be read instead of giving the base
  // class's answer.
  if (w == Command1 && isDescribeKey(e)) {
    talkS(p_, this,
          trimHalfBlanks(Text2->text()) + trimHalfBlanks(Text1->text()) +
              QStringLiteral("。が採点盤ﾌｧｲﾙとしてﾌｧｲﾙ入力ﾎﾞｯｸｽにｾｯﾄされています。もしこれでよければ、現在ﾌｫｰｶｽのある「読み込み」ﾎﾞﾀﾝを押してください｡") +
              kAdvice + QStringLiteral("､読み込みコマンドﾎﾞﾀﾝ"));
    return true;
  }
  return BoardChooser::onKeyPress(w, e);
}

QString frmSBread::describeText() const {
  return windowTitle() + QStringLiteral("。") +
         QStringLiteral("ﾌｧｲﾙ名に000､001､002などの拡張子のついた採点盤ﾌｧｲﾙから､採点項目､正解､配点ﾃﾞｰﾀを読み込みます。") +
         QStringLiteral(
             "ﾄﾞﾗｲﾌﾞ､ﾌｫﾙﾀﾞ､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽで該当採点盤ﾌｧｲﾙを選択するか､ﾌｧｲﾙﾒｲ入力ﾎﾞｯｸｽにﾌｧｲﾙﾒｲ､拡張し入力ﾎﾞｯｸｽに､000や00"
             "1などを入力し｡読み込みﾎﾞﾀﾝｦ押してください｡") +
         QStringLiteral("なお､現在ﾃﾞﾌｫﾙﾄで") + Text2->text() + Text1->text() + QStringLiteral("。") +
         QStringLiteral("という採点版ﾌｧｲﾙが選択されています。");
}

void frmSBread::onFocus(QWidget* w) {
  if (w == Text2) {
    talkS(p_, this, QStringLiteral("ﾌｧｲﾙﾒｲ") + kTextBoxWord);
  } else if (w == Command1) {
    // Silent while the window opens and while listFocus is set, as the button's long text would
    // cover what the lists say.
    if (selfChange == 1 || listFocus != 0) return;
    speaking_->sayControl(
        [this] {
          speak(QStringLiteral("､読み込みこまんどぼたん。") + trimHalfBlanks(Text2->text()) +
                trimHalfBlanks(Text1->text()) +
                QStringLiteral("。が採点盤ﾌｧｲﾙとしてﾌｧｲﾙ入力ﾎﾞｯｸｽにｾｯﾄされています。もしこれでよければ、いま、ﾌｫｰｶｽのある「読み込み」ﾎﾞﾀﾝを押してください｡") +
                kAdvice);
        });
  } else if (w == Command2) {
    talkS(p_, this, kButtonWord);
  } else {
    BoardChooser::onFocus(w);
  }
}

}  // namespace vok
