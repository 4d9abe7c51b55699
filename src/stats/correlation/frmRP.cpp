#include "stats/correlation/frmRP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <map>
#include <QTableWidget>

#include "app/OpMode.h"
#include "platform/Beep.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "speech/TypingSpeech.h"
#include "stats/ResultsFile.h"
#include "stats/correlation/Pearson.h"
#include "stats/frmOUTF.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kGuide = QStringLiteral(
    "上下矢印でｺｳﾓｸを移動して､ぐん１指定　ﾉ　場合　１、ぐん２指定の場合は　２　を、指定しない時は　もう一度　なにかﾉ　ｷｰを叩いてください");

bool isAnalysis(const QString& m) {
  return m == OpMode::RP || m == OpMode::CROS || m == OpMode::FACTOR || m == OpMode::CLUS;
}

}  // namespace

namespace {
// The one window of each program (tests run several programs one after
// the other).
std::map<const Program*, frmRP*>& thefrmRP() {
  static std::map<const Program*, frmRP*> windows;
  return windows;
}
}  // namespace

frmRP* frmRP::existing(Program& p) {
  auto it = thefrmRP().find(&p);
  return it == thefrmRP().end() ? nullptr : it->second;
}

frmRP* frmRP::instance(Program& p) {
  frmRP* w = existing(p);
  if (!w) {
    w = new frmRP(p);
    thefrmRP()[&p] = w;
  }
  if (!w->loaded()) w->load();
  return w;
}

frmRP::frmRP(Program& p) : QWidget(nullptr), p_(p) {
  setObjectName(QStringLiteral("frmRP"));
  setWindowTitle(QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"));
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Grid1 = new QTableWidget(this);
  Grid1->setColumnCount(2);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1->setColumnWidth(0, 36);
  Grid1->setColumnWidth(1, 400);
  Check1 = new QCheckBox(QStringLiteral("指定項目群内部相関ﾏﾄﾘｸｽ /異なる指定項目群(群1,群2)間の全組合わせ相関ﾏﾄﾘｸｽ"), this);
  Check2 = new QCheckBox(QStringLiteral("ﾃﾞｰﾀを偏差値変換後Rp計算/原ﾃﾞｰﾀを用いて計算 "), this);
  Check2->setToolTip(QStringLiteral("未ﾁｪｯｸ時はXY編量を偏差値に変換後計算"));
  Label2 = new QLabel(QStringLiteral("必要に応じてﾁｴｯｸして下さい　　無ﾁｴｯｸ／ﾁｴｯｸ"), this);
  Label3 = new QLabel(
      QStringLiteral("項目ｾﾙにｶ-ｿﾙを移動し項目指定/解除て下さい｡群1項目に対する指定は[1]を入力かクリック,群２指定必要の場合は[2]を入力します.既指定項目に対するｸﾘｯｸは指定取り消しになります."),
      this);
  Label3->setWordWrap(true);
  Label4 = new QLabel(this);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command3 = new QPushButton(QStringLiteral("出力ﾌｫﾙﾀﾞ指定"), this);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Label1, 0, 0, 1, 3);
  lay->addWidget(Grid1, 1, 0, 1, 3);
  lay->addWidget(Label3, 2, 0, 1, 3);
  lay->addWidget(Label2, 3, 0, 1, 3);
  lay->addWidget(Check1, 4, 0, 1, 3);
  lay->addWidget(Check2, 5, 0, 1, 3);
  lay->addWidget(Label4, 6, 0, 1, 3);
  lay->addWidget(Command1, 7, 0);
  lay->addWidget(Command2, 7, 1);
  lay->addWidget(Command3, 7, 2);
  resize(520, 560);

  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  connect(Command3, &QPushButton::clicked, this, [this] { frmOUTF::showFor(p_); });
  for (QCheckBox* c : {Check1, Check2}) {
    connect(c, &QCheckBox::toggled, this, [this, c](bool on) {
      if (p_.talkLevel == 0) return;
      talkMain(p_, p_.talkMark[2] + (on ? QStringLiteral("チェック") : QStringLiteral("ノーチェック")) + u'､' +
                       c->text() + kCheckBoxWord);
    });
  }

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle() + QStringLiteral("。") + Label1->text()); };
  speaking_->focused = [this](QWidget* w) {
    if (w == Grid1) {
      if (isAnalysis(p_.opMode)) talkActive(p_, QStringLiteral("項目指定グリッドコントロール.") + kGuide);
    } else if (w == Check1 || w == Check2) {
      talkS(p_, this, kCheckBoxWord);
    } else if (w == Command1 || w == Command2 || w == Command3) {
      talkS(p_, this, kButtonWord);
    }
  };
  speaking_->describeControl = [this](QWidget* w) {
    if (w == Check1 || w == Check2) talkS(p_, this, kCheckBoxWord);
    if (w == Command1 || w == Command2 || w == Command3) talkS(p_, this, kButtonWord);
  };
  speaking_->keyPress = [this](QWidget* w, QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape) {
      Command2->click();
      return true;
    }
    if (enter && (w == Check1 || w == Check2)) {
      auto* c = static_cast<QCheckBox*>(w);
      c->setChecked(!c->isChecked());
      return true;
    }
    if (enter) {
      // A focused button presses itself; elsewhere 実行 is the default.
      (w == Command2 ? Command2 : w == Command3 ? Command3 : Command1)->click();
      return true;
    }
    return false;
  };
  speaking_->watchAll();
  Grid1->installEventFilter(this);
  Grid1->viewport()->installEventFilter(this);
}

frmRP::~frmRP() {
  auto it = thefrmRP().find(&p_);
  if (it != thefrmRP().end() && it->second == this) thefrmRP().erase(it);
}

void frmRP::load() {
  loaded_ = true;
  busy_ = true;
  const ItemLayout& L = p_.store.layout;
  Grid1->clearContents();
  Grid1->setRowCount(L.itemCount + 1);
  for (int i = 0; i <= L.itemCount; ++i) {
    Grid1->setItem(i, 0, new QTableWidgetItem(QString()));
    Grid1->setItem(i, 1,
                   new QTableWidgetItem(numText(static_cast<long long>(i)) + u':' + L.itemName[static_cast<size_t>(i)]));
  }
  Grid1->setCurrentCell(0, 0);
  Label4->setText(resultsFilePath(frmOUTF::folder(p_)));
  busy_ = false;
}

void frmRP::unload() {
  loaded_ = false;
  hide();
  speaking_->reset();
  p_.dlgResult.clear();
}

void frmRP::showWindow() {
  show();
  raise();
  activateWindow();
}

QString frmRP::mark(int row) const {
  const QTableWidgetItem* it = Grid1->item(row, 0);
  return it ? it->text().trimmed() : QString();
}

void frmRP::setMark(int row, const QString& m) {
  if (QTableWidgetItem* it = Grid1->item(row, 0)) it->setText(m);
}

std::vector<int> frmRP::marks() const {
  std::vector<int> out(static_cast<size_t>(Grid1->rowCount()), 0);
  for (int i = 0; i < Grid1->rowCount(); ++i) {
    const QString m = mark(i);
    out[static_cast<size_t>(i)] = m == u"1" ? 1 : m == u"2" ? 2 : 0;
  }
  return out;
}

bool frmRP::refuseGroupTwo() {
  if (Check1->isChecked()) return false;
  beep();
  p_.msgOK(QStringLiteral("内部相関計算(チェｯｸﾎﾞｯｸｽ2)のため群2項目を指定できません"), QStringLiteral("注意"));
  return true;
}

void frmRP::markKey(int key) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  busy_ = true;
  Grid1->setCurrentCell(row, 0);
  busy_ = false;
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定解除"));
  } else if (key == 97) {
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("1 指定"));
  } else if (key == 98) {
    if (refuseGroupTwo()) return;
    setMark(row, QStringLiteral("2"));
    talkS(p_, this, QStringLiteral("2　指定"));
  }
}

void frmRP::markClick(bool left) {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  Grid1->setCurrentCell(row, 0);
  if (!mark(row).isEmpty()) {
    setMark(row, QString());
    talkS(p_, this, QStringLiteral("指定解除"));
  } else if (left) {
    setMark(row, QStringLiteral("1"));
    talkS(p_, this, QStringLiteral("１　指定"));
  } else if (!refuseGroupTwo()) {
    setMark(row, QStringLiteral("2"));
    talkS(p_, this, QStringLiteral("２　指定"));
  }
}

void frmRP::speakRow() {
  const int row = Grid1->currentRow();
  if (row < 0) return;
  const QString m = mark(row);
  const QString s = m == u"1"   ? QStringLiteral("１　指定ずみ")
                    : m == u"2" ? QStringLiteral("2　指定ずみ")
                                : QStringLiteral("指定ﾅｼ");
  const QTableWidgetItem* it = Grid1->item(row, 1);
  talkActive(p_, (it ? it->text() : QString()) + s + QStringLiteral("。") + kGuide + QStringLiteral("､") +
                     QStringLiteral("ｺｳﾓｸｼﾃｲｸﾞﾘｯﾄﾞ"));
}

bool frmRP::eventFilter(QObject* o, QEvent* e) {
  if (o == Grid1->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    const int row = Grid1->rowAt(static_cast<int>(m->position().y()));
    if (row < 0) return false;
    Grid1->setCurrentCell(row, 0);
    markClick(m->button() == Qt::LeftButton);
    return true;
  }
  if (o != Grid1) return false;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // The arrows and the page keys move the grid's cell.
    if ((key >= 37 && key <= 40) || key == 33 || key == 34) return false;
    if (key == 9 || key == 13 || key == 27 || k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    markKey(key);
    return true;
  }
  if (e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = vbKeyCode(k);
    // The row reached is spoken; a marking key has said what it did.
    if (!busy_ && !k->isAutoRepeat() && key >= 35 && key <= 40) speakRow();
  }
  return false;
}

void frmRP::run() {
  if (running_) return;
  const QString mode = p_.opMode;
  if (mode == OpMode::RP) {
    runPearson();
    return;
  }
  // The cross tabulation and the factor and cluster analyses come with
  // their own runs; until then the window closes.
  unload();
  frmOUTF::unloadIfLoaded(p_);
}

void frmRP::cancel() {
  p_.opMode = OpMode::BREAK;
  if (running_) return;  // the run ends at its next test and unloads
  unload();
  frmOUTF::unloadIfLoaded(p_);
}

void frmRP::runPearson() {
  running_ = true;
  PearsonRequest r;
  r.marks = marks();
  r.betweenGroups = Check1->isChecked();
  frmHelp* viewer = frmHelp::instance(p_);
  viewer->setWindowTitle(QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"));
  for (QPushButton* b : {viewer->Command1, viewer->Command2, viewer->Command3, viewer->Command4}) b->setEnabled(false);
  viewer->showModeless();
  PearsonHooks hooks;
  hooks.progress = [this, viewer](const QString& text) {
    p_.processEvents();
    viewer->setText(text);
    talkActive(p_, text);
  };
  hooks.stop = [this] { return p_.opMode == OpMode::BREAK; };
  const PearsonRun result = calcRp(p_, r, frmOUTF::folder(p_), frmOUTF::fresh(p_), hooks);
  for (QPushButton* b : {viewer->Command1, viewer->Command2, viewer->Command3, viewer->Command4}) b->setEnabled(true);
  running_ = false;
  unload();
  frmOUTF::unloadIfLoaded(p_);
  if (result.end != PearsonEnd::Done) {
    // A stop or a failure: no report is shown as if it were complete.
    viewer->unload();
    if (result.end == PearsonEnd::Stopped) p_.refreshALL(1);
    p_.opMode.clear();
    return;
  }
  p_.opMode.clear();
  viewer->unload();
  showTextFile(p_, result.path, result.path);
}

}  // namespace vok
