/*
 * Saves the board handed to the constructor as a file named after the open data file, with digits
 * as its extension. The constructor fills the stem label and the digits box, setStem and
 * fileClicked change them, and save joins the two into the path for writeBoardFile. Digits and
 * folder are kept for each Program outside the window, so the next window starts from them.
 * selfChange keeps the save button silent from construction until onActivated.
 */
#include "scoring/frmSBHOZ.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "platform/Beep.h"
#include "platform/FileLists.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

// The digits and the folder of the last save, kept while the program runs.
QString& lastDigits(const Program& p) {
  // The first lookup creates an empty string, which the constructor shows as 000. A std::map
  // leaves its elements in place when others are added, so the returned reference stays valid and
  // save can assign through it.
  static std::map<const Program*, QString> kept;
  return kept[&p];
}
QString& lastFolder(const Program& p) {
  static std::map<const Program*, QString> kept;
  return kept[&p];
}

}  // namespace

frmSBHOZ::frmSBHOZ(Program& p, Board board) : BoardChooser(p), board_(std::move(board)) {
  setObjectName(QStringLiteral("frmSBHOZ"));
  setWindowTitle(QStringLiteral("採点盤の保存"));
  Command1->setText(QStringLiteral("保存"));
  Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setAutoDefault(false);
  Label1 = new QLabel(
      QStringLiteral("記入した採点項目、配点、正答を保存します。ﾌｧｲﾙ名は[ﾌｧｲﾙ名.0??]で0??は000などの数字のこと)を指定して下さい"), this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(this);
  Label3 = new QLabel(QStringLiteral("0??"), this);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(Command1, 1, 0);
  lay->addWidget(Drive1, 2, 0);
  lay->addWidget(Dir1, 3, 0, 2, 1);
  lay->addWidget(File1, 2, 1, 3, 2);
  lay->addWidget(Label2, 5, 0, 1, 2);
  lay->addWidget(Text1, 5, 2);
  lay->addWidget(Label3, 6, 2);
  lay->addWidget(Command2, 7, 0);
  lay->addWidget(Command3, 7, 1);
  QWidget* order[] = {Command1, Drive1, Dir1, File1, Text1, Command2, Command3};
  for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
  connect(Command1, &QPushButton::clicked, this, [this] { save(); });
  connect(Command3, &QPushButton::clicked, this, [this] { makeFolder(p_); });
  // Load: the lists start where the last save went, so that its digits
  // are proposed again unless the caller moves them.
  if (!lastFolder(p).isEmpty() && Dir1->setPath(lastFolder(p))) {
    // Drive1 and File1 follow only once Dir1 has taken the kept folder, so the three lists do not
    // part when setPath refuses it.
    Drive1->rememberFolder(Dir1->path());
    Drive1->showDriveOf(Dir1->path());
    File1->setFolder(Dir1->path());
  }
  selfChange = 1;
  // Must come after the folder was restored, because the stem is built from the path Dir1 holds
  // now.
  Label2->setText(boardNameStem(Dir1->path(), dataBase()));
  File1->setPattern(dataBase() + QStringLiteral(".0??"));
  Text1->setText(lastDigits(p).isEmpty() ? QStringLiteral("000") : lastDigits(p));
  speaking_->watchAll();
}

void frmSBHOZ::onActivated() {
  Command1->setFocus(Qt::OtherFocusReason);
  // Cleared after the focus call, so an onFocus that runs during it still finds 1 and says
  // nothing.
  selfChange = 0;
}

void frmSBHOZ::setStem(const QString& stem) { Label2->setText(stem); }

void frmSBHOZ::fileClicked(const QString& entry) {
  const QString name = entry.trimmed();
  const int dot = static_cast<int>(name.indexOf(u'.'));
  // Only the digits are taken over, the stem stays: TEST.012 has its dot at 3 and puts 012 in the
  // box. A name without a dot, or ending in one, leaves the box as it is.
  if (dot >= 0 && dot < name.size() - 1) Text1->setText(name.mid(dot + 1));
  speakChosen(name);
}

// Enter moves to the save button without saving, so the user hears the full file name, and that it
// will be overwritten, before pressing it.
void frmSBHOZ::digitsEnter() { Command1->setFocus(Qt::TabFocusReason); }

void frmSBHOZ::save() {
  QString& digits = lastDigits(p_);
  digits = trimHalfBlanks(Text1->text());
  if (!isBoardDigits(digits)) {
    beep();
    p_.msgOK(QStringLiteral("数字以外の文字が使われています。001の様に指定して下さい"), QStringLiteral("採点盤ﾌｧｲﾙ名の不正"));
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The label already ends with the dot, so a stem ending in TEST. and the digits 001 give
  // TEST.001.
  const QString path = trimHalfBlanks(Label2->text()) + digits;
  if (const int err = writeBoardFile(p_, path, board_)) {
    // The old board, if any, is whole; the window stays for another try.
    p_.msgOK(path + QStringLiteral(" に採点盤を書き込めませんでした。") + writeFailureCause(err, otherNameWords()),
             windowTitle());
    return;
  }
  // Reached only after a successful write, so a folder that could not be written to is not
  // proposed next time.
  lastFolder(p_) = Dir1->path();
  closeWindow();
}

QString frmSBHOZ::describeText() const {
  return windowTitle() + QStringLiteral("。") +
         QStringLiteral("ﾌｧｲﾙ名に000､001､002などの拡張子のついた採点盤ﾌｧｲﾙに､採点項目､正解､配点ﾃﾞｰﾀを保存します。") +
         QStringLiteral(
             "ﾄﾞﾗｲﾌﾞ､ﾌｫﾙﾀﾞ､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽですでにある該当採点盤ﾌｧｲﾙを選択するか、ﾌｧｲﾙﾒｲ入力ﾎﾞｯｸｽにﾌｧｲﾙﾒｲ､拡張し入力ﾎﾞｯｸｽ"
             "に､000や001などを入力してﾌｧｲﾙ名を指定した上で｡保存ﾎﾞﾀﾝｦ押してください｡") +
         QStringLiteral("なお､現在ﾃﾞﾌｫﾙﾄで") + Label2->text() + Text1->text() + QStringLiteral("。") +
         QStringLiteral(
             "という採点版ﾌｧｲﾙがﾌｧﾙ名ﾎﾞｯｸｽと拡張し入力ﾎﾞｯｸｽにｾｯﾄされています。これでよければ保存ﾎﾞﾀﾝｦ押してください。保存中止は"
             "escキーを");
}

void frmSBHOZ::onFocus(QWidget* w) {
  if (w == Command1) {
    if (selfChange == 1 || listFocus != 0 || p_.talkLevel == 0) return;
    speaking_->sayControl(
        [this] {
          // The text is put together inside the callback, so it names the stem and digits as they
          // are when it runs.
          speak(QStringLiteral("､保存こまんどぼたん。") + Label2->text() + trimHalfBlanks(Text1->text()) +
                QStringLiteral("。もし､目的の採点ﾌｧｲﾙでないばあいは、タブキーでフォーカスを移動して、ﾌｧｲﾙを指定する操作を行った上で"
                               "、「保存」ﾎﾞﾀﾝを押してください。この場合上書きされます。"));
        });
  } else if (w == Command3) {
    talkS(p_, this, QStringLiteral("フォルダ作成コマンドボタン(F)"));
  } else if (w != Command2) {
    BoardChooser::onFocus(w);
  }
}

}  // namespace vok
