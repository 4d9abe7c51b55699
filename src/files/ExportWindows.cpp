/*
 * Runs the two exports from windows that stay open beside the main one. The base class owns the
 * run and asks the derived window for the output name, the record range, the text of a record, the
 * progress display and the closing words. writeExport drives the loop and calls back before each
 * record; that callback lets events run, so a cancel click arrives in the middle of Command1_Click
 * and is passed on through stop_. Afterwards the window is hidden and the main window shows its
 * current record again.
 */
#include "files/ExportWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/WindowOf.h"
#include "files/Exports.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/DueWords.h"
#include "speech/SpeakingDialog.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/DataFile.h"
#include "store/Rewrite.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

void place(QWidget* w, int l, int t, int wd, int h) {
  w->setGeometry(twipsToPx(l), twipsToPx(t), twipsToPx(wd), twipsToPx(h));
}

// " 12": the number as the platform prints it, with its sign blank.
QString blankLed(int64_t n) { return numText(static_cast<long long>(n)); }

}  // namespace

// Builds what both windows share; the derived constructor adds the text of Command2, the positions
// and the tab order. speaking_ has to exist by the end of this constructor, because the derived
// ones set their own handlers on it and register their controls.
ExportWindow::ExportWindow(Program& p, const char* name) : QWidget(nullptr), p_(p) {
  setObjectName(QString::fromLatin1(name));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFont(gothicFont(true));
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(this);
  Label2 = new QLabel(this);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  speaking_ = new SpeakingWindow(p_, this);
  speaking_->describeControl = [this](QWidget* w) {
    talkS(p_, this, qobject_cast<QCheckBox*>(w) ? kCheckBoxWord : kButtonWord);
  };
  speaking_->focused = [this](QWidget* w) {
    talkS(p_, this, qobject_cast<QCheckBox*>(w) ? kCheckBoxWord : kButtonWord);
  };
}

// The loop lets events run, so this method could be entered again while a run is under way;
// running_ and the disabled button prevent a second run. stop_ is cleared at the start because a
// cancelled run leaves it set and the window object can be shown again.
void ExportWindow::Command1_Click() {
  if (running_ || !Command1->isEnabled()) return;
  running_ = true;
  stop_ = false;
  Command1->setEnabled(false);
  int64_t first = 1, last = 0;
  range(first, last);
  const ExportEnd end = writeExport(
      p_, outputName(), first, last, [this](std::string_view rec) { return line(rec); },
      [this, last](int64_t r) {
        // The number is set before events run, so that the label can be repainted with it while
        // the loop goes on.
        showProgress(r, last);
        p_.processEvents();
        return !stop_;
      });
  running_ = false;
  Command1->setEnabled(true);
  // Command2_Click has already hidden the window and restored the main one, from inside the loop's
  // event processing; doing it again here would repeat that work.
  if (end == ExportEnd::Stopped) return;  // the cancel has closed the window
  // After a failure the window closes as well, but without the closing words, since writeExport
  // has already shown a message.
  if (end == ExportEnd::Written) announceEnd();
  unload();
  backToMain();
}

void ExportWindow::Command2_Click() {
  if (running_) {
    // The run sees the flag before its next record, drops what it wrote and
    // the window goes.
    stop_ = true;
  }
  unload();
  backToMain();
}

// The window is hidden and not deleted: on a cancel this runs beneath Command1_Click, which still
// uses the members when the loop returns.
void ExportWindow::unload() {
  speaking_->reset();
  hide();
}

void ExportWindow::backToMain() {
  RecordStore& s = p_.store;
  loadWIN(p_, s.curREC);
  p_.dispREC(s.curItem);
  p_.setTitle();
  p_.dispItemInfo();
}

// The close box counts as a cancel. The event is ignored so that Qt does not close the window by
// itself, and Command2_Click stops a run and hides it.
void ExportWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  Command2_Click();
}

// ---------------------------------------------------------------------------

frmCSV* frmCSV::instance(Program& p) { return windowOf<frmCSV>(p); }

frmCSV::frmCSV(Program& p) : ExportWindow(p, "frmCSV") {
  setWindowTitle(QStringLiteral("CSVファイルの作成"));
  Command2->setText(QStringLiteral("キャンセル"));
  Label3 = new QLabel(QStringLiteral("/"), this);
  Label4 = new QLabel(this);
  Label1->setText(QStringLiteral("編集中のファイルを\"data1\",\"data2\"．．．改行復帰の形式のCSVファイルに変換します。"
                                 "ファイルは、今のフォルダに、「今のファイル名.．CSV」で作成されます。"
                                 "エクセルなどに読ませるために使ってください。"));
  place(Label1, 120, 120, 4800, 1500);
  place(Command1, 360, 1800, 1455, 495);
  place(Command2, 2040, 1800, 1455, 495);
  place(Label2, 360, 2400, 1200, 300);
  place(Label3, 1600, 2400, 200, 300);
  place(Label4, 1840, 2400, 1200, 300);
  resize(twipsToPx(5100), twipsToPx(2900));
  setTabOrder(Command1, Command2);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + p_.talkKuten + Label1->text()); };
  speaking_->keyPress = [this](QWidget*, QKeyEvent* k) {
    if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
    Command2_Click();
    return true;
  };
  speaking_->watch(Command1);
  speaking_->watch(Command2);
}

QString frmCSV::outputName() const { return exportName(p_.store.dataPath, QStringLiteral(".csv")); }

// Covers the whole file whatever range is marked. The total goes into Label4 here, once per run,
// which is why showProgress can ignore its second argument.
void frmCSV::range(int64_t& first, int64_t& last) const {
  first = 1;
  last = p_.store.recordCount();
  Label4->setText(blankLed(last));
}

Bytes frmCSV::line(std::string_view record) const { return csvLine(record, p_.store.layout); }

void frmCSV::showProgress(int64_t r, int64_t) { Label2->setText(blankLed(r)); }

// The lambda captures the Program and not this window, because the words may be spoken after the
// window has been hidden.
void frmCSV::announceEnd() {
  // The run's result, heard once the speech interval allows, after the
  // window has gone.
  sayResult(p_, p_.life.get(), [&p = p_] { talkActive(p, p.talkKuten + QStringLiteral("作業終了しました")); });
}

// ---------------------------------------------------------------------------

frmWPC* frmWPC::instance(Program& p) { return windowOf<frmWPC>(p); }

frmWPC::frmWPC(Program& p) : ExportWindow(p, "frmWPC") {
  setWindowTitle(QStringLiteral("行末スペースカットﾌｧｲﾙ作成"));
  Command2->setText(QStringLiteral("ｷｬﾝｾﾙ(esc)"));
  Check1 = new QCheckBox(QStringLiteral("すべて改行復帰はつけない"), this);
  Check2 = new QCheckBox(QStringLiteral("すべて記録末に改行復帰"), this);
  Label3 = new QLabel(QStringLiteral("上記オプション"), this);
  Label4 = new QLabel(QStringLiteral("行末ｽﾍﾟｰｽｶｯﾄの上"), this);
  Label1->setText(QStringLiteral(
      "実行ﾎﾞﾀﾝを押しますと、ﾜｰﾌﾟﾛで編集しやすい体裁のﾌｧｲﾙに変換します。すなわち、行末に2文字以上のｽﾍﾟｰｽがあればスペースをカットし改行復帰ﾏｰｸをつけ、"
      "なければ,行末ｽﾍﾟｰｽｶｯﾄのうえ、複数行を続けて出力します。出来上がりﾌｧｲﾙ名は、｛今のﾌｧｲﾙ名．ＤＯＣ｝になります。行範囲指定は可能です。"));
  place(Label1, 120, 120, 5400, 1700);
  place(Command1, 360, 1900, 1455, 495);
  place(Command2, 2040, 1900, 1455, 495);
  place(Label2, 3720, 1900, 1800, 495);
  place(Check1, 360, 2500, 3600, 300);
  place(Check2, 360, 2850, 3600, 300);
  place(Label4, 360, 3200, 1800, 300);
  place(Label3, 2280, 3200, 1800, 300);
  resize(twipsToPx(5700), twipsToPx(3700));
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Check1);
  setTabOrder(Check1, Check2);
  // clicked is used because Qt does not emit it for setChecked. Unticking the other box in toggled
  // therefore does not call toggled again, and the Enter handling below has to call it itself.
  connect(Check1, &QCheckBox::clicked, this, [this] { toggled(Check1); });
  connect(Check2, &QCheckBox::clicked, this, [this] { toggled(Check2); });
  speaking_->describeWindow = [this] {
    talkActive(p_, windowTitle() + p_.talkKuten + Label1->text().trimmed() +
                       QStringLiteral("なお改行復帰挿入に関して、オプション指定が可能です。"));
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    // Return and Enter flip a focused check box here, with the same follow-up as a click.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (w == Check1 || w == Check2)) {
      auto* box = static_cast<QCheckBox*>(w);
      box->setChecked(!box->isChecked());
      toggled(box);
      return true;
    }
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
      Command2_Click();
      return true;
    }
    return false;
  };
  for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Check1, Check2}) speaking_->watch(w);
}

// Unticking a box leaves the other one alone, so both can be off, which means line ends by record.
// The new state is spoken unless talkLevel is 0.
void frmWPC::toggled(QCheckBox* box) {
  // At most one of the two is ticked: the clicked one wins.
  if (box->isChecked()) (box == Check1 ? Check2 : Check1)->setChecked(false);
  if (p_.talkLevel != 0)
    talkMain(p_, p_.talkMark[2] + (box->isChecked() ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) +
                     p_.talkTouten + box->text() + kCheckBoxWord);
}

QString frmWPC::outputName() const { return exportName(p_.store.dataPath, QStringLiteral(".doc")); }

// With rangeMode 2 the two ends may be given in either order and are clamped to the file: ends 30
// and 12 in a file of 20 records give 12 to 20. Ends 30 and 40 in that file give first 30 and last
// 20, an empty range for which writeExport writes no records.
void frmWPC::range(int64_t& first, int64_t& last) const {
  const RecordStore& s = p_.store;
  first = 1;
  last = s.recordCount();
  if (s.rangeMode == 2) {
    first = std::max<int64_t>(1, std::min(s.rangeFirstREC, s.rangeLastREC));
    last = std::min(last, std::max(s.rangeFirstREC, s.rangeLastREC));
  }
}

// The boxes are read again for each record, after the events that precede it, so a box changed
// during a run counts from the record about to be written.
Bytes frmWPC::line(std::string_view record) const {
  const LineEnds ends = Check1->isChecked() ? LineEnds::Never : Check2->isChecked() ? LineEnds::Always : LineEnds::ByRecord;
  return wpcText(record, p_.store.layout, ends);
}

// Both numbers keep their leading blank, so record 12 of 40 shows as " 12/ 40".
void frmWPC::showProgress(int64_t r, int64_t last) { Label2->setText(blankLed(r) + u'/' + blankLed(last)); }

void frmWPC::announceEnd() {
  sayResult(p_, p_.life.get(), [&p = p_] { talkActive(p, p.talkKuten + QStringLiteral("作業終了")); });
}

// ---------------------------------------------------------------------------

namespace {

// Common to both menu commands. The busy check comes first, then the check for an open file, and
// the window is fetched only when both pass. The focus goes to Command1, so the export can be
// started from the keyboard at once.
template <class W>
void showExport(Program& p) {
  if (refuseWhenBusy(p)) return;
  if (p.store.dataPath.isEmpty()) {
    beep();
    return;
  }
  W* w = W::instance(p);
  w->show();
  bringForward(w);
  w->Command1->setFocus();
}

}  // namespace

void showCsvExport(Program& p) { showExport<frmCSV>(p); }
void showWpcExport(Program& p) { showExport<frmWPC>(p); }

// The commands keep a reference to p, so the Program has to outlive the menu commands set here.
void wireExportMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuCSV"), [&p] { showCsvExport(p); });
  m.setCommand(QStringLiteral("mnuWPF"), [&p] { showWpcExport(p); });
}

}  // namespace vok
