/*
 * Lets the user pick a model layout for a new data file in a modal dialog. run copies the models
 * in, works out the target name, shows the dialog and reads the outcome from msgVar, not from
 * exec(). The three buttons and Esc end in unloadWith when they close the dialog, which marks a
 * run without a new file by setting msgVar(1) to "err".
 */
#include "files/Dialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "files/ModelFiles.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/OpenDialog.h"
#include "platform/Paths.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"

namespace vok {

Dialog::Dialog(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("Dialog"));
  setWindowTitle(QStringLiteral("モデルファイルの指定"));
  const auto place = [](QWidget* w, int l, int t, int wd, int h) {
    w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
  };
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command1 = new QPushButton(QStringLiteral("参照"), this);
  place(OKButton, 4680, 120, 1215, 375);
  place(CancelButton, 4680, 600, 1215, 375);
  place(Command1, 4680, 1560, 1215, 375);
  // Neither a default nor a cancel button.
  for (QPushButton* b : {OKButton, CancelButton, Command1}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  Label3 = new QLabel(QStringLiteral("●作成ファイル"), this);
  place(Label3, 120, 120, 4400, 255);
  Label2 = new QLabel(this);
  place(Label2, 240, 420, 4300, 495);
  Label2->setWordWrap(true);
  Label5 = new QLabel(QStringLiteral("●"), this);
  place(Label5, 120, 1080, 255, 255);
  Label1 = new QLabel(QStringLiteral(">参照を押し項目数、項目幅などのモデルとなるファイルを指定してください"), this);
  place(Label1, 360, 1080, 4200, 495);
  Label1->setWordWrap(true);
  Label6 = new QLabel(QStringLiteral("（参照で一覧されるファイル名はK+fファイル名で表されます）"), this);
  place(Label6, 360, 1620, 4200, 255);
  Label4 = new QLabel(this);
  place(Label4, 240, 2040, 5600, 495);
  Label4->setWordWrap(true);
  setTabOrder(OKButton, CancelButton);
  setTabOrder(CancelButton, Command1);
  connect(OKButton, &QPushButton::clicked, this, [this] { okClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { cancelClick(); });
  connect(Command1, &QPushButton::clicked, this, [this] { browse(); });
  resize(twipsToPx(6030), twipsToPx(2760));
  // Every control is heard as Tab reaches it.
  (new SpeakingWindow(p, this))->watchAll();
}

// msgVar(1) is not cleared here, so the caller has to empty it first: an "err" left from earlier
// would make a successful run return "".
QString Dialog::run(Program& p) {
  // The models to pick, in the current folder, where they are missing.
  mfcopy(p, QDir::currentPath());
  const QString target = modelDialogTarget(p);
  if (target.isEmpty()) return {};  // the cell names no plain file; told, "err"
  Dialog d(p);
  d.Label2->setText(target);
  d.OKButton->setFocus();
  d.exec();
  if (p.msgVar[1].toString() == QLatin1String("err")) return {};
  return p.msgVar[0].toString();
}

// The base class reject() is named in full because the override below leads back through
// cancelClick to this method, and a plain reject() would recurse without end.
void Dialog::unloadWith(bool made) {
  if (!made) p_.msgVar[1] = QStringLiteral("err");
  if (made)
    accept();
  else
    QDialog::reject();
}

void Dialog::browse() {
  const QString chosen = openFileDialog(this, QStringLiteral("k+*.TXTファイル名"), QStringLiteral("k+*.txt|K*.txt"),
                                        folderOf(p_.store.dataPath));
  // Leaving the file chooser without a name ends the whole dialog as not made, also when the
  // chooser was opened from okClick.
  if (chosen.isEmpty()) {
    unloadWith(false);
    return;
  }
  Label4->setText(chosen);
}

// Without a model the user is told and taken straight to the chooser. Nothing is committed on that
// pass: after a file is chosen, OK has to be pressed again.
void Dialog::okClick() {
  if (Label4->text().trimmed().isEmpty()) {
    p_.msgOK(QStringLiteral("項目数、項目幅などに関してモデルになるファイルを指定してください"), QStringLiteral("注意"));
    browse();
    return;
  }
  // A failed copy has been told and has set "err".
  unloadWith(modelDialogCommit(p_, Label2->text().trimmed(), Label4->text().trimmed()));
}

void Dialog::cancelClick() {
  unloadWith(false);
  p_.mainWindow->focusInputBox();
}

// QDialog calls this for Esc and for the title bar's close box, so both set "err" and return the
// focus to the input box.
void Dialog::reject() { cancelClick(); }

}  // namespace vok
