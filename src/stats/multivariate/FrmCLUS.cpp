/*
 * Gathers the choices for one cluster analysis, passes them to clusterRun and shows what comes
 * back. run() calls clus(), which fills a ClusterRequest from the controls and the shared Program,
 * appends the listing to the viewer and, if asked, has FrmDENDR draw the tree. An error travels
 * back as a string, and run() puts it in a message box. The window is registered with the Program
 * when opened and must be forgotten before it is unloaded. Leaving it also unloads the
 * correlation, output, viewer and dendrogram windows that belong to the run.
 */
#include "stats/multivariate/FrmCLUS.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/WindowOf.h"
#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/PlainMessage.h"
#include "speech/SpeakingWindow.h"
#include "speech/TextViewer.h"
#include "speech/WindowRelease.h"
#include "stats/correlation/frmRP.h"
#include "stats/frmOUTF.h"
#include "stats/multivariate/FrmDENDR.h"

namespace vok {

FrmCLUS* FrmCLUS::existing(Program& p) {
  return existingWindow<FrmCLUS>(p);
}

// A window already open is brought forward with its choices untouched. keepWindow registers a new
// one, so that the next call finds it through existing() and does not build a second.
FrmCLUS* FrmCLUS::open(Program& p) {
  FrmCLUS* w = existing(p);
  if (!w) {
    w = new FrmCLUS(p);
    keepWindow(p, w);
  }
  w->show();
  bringForward(w);
  return w;
}

FrmCLUS::FrmCLUS(Program& p) : QDialog(nullptr), p_(p) {
  setObjectName(QStringLiteral("FrmCLUS"));
  setWindowTitle(QStringLiteral("クラスタ分析法"));
  setModal(false);
  // The frame is made the parent of each button, and Qt makes radio buttons exclusive among
  // siblings. The distance and the method are therefore chosen independently, one in each frame.
  const auto option = [](QGroupBox* frame, QVBoxLayout* lay, const QString& caption) {
    auto* o = new QRadioButton(caption, frame);
    lay->addWidget(o);
    return o;
  };
  Frame1 = new QGroupBox(QStringLiteral("距離マトリックスの種類"), this);
  auto* l1 = new QVBoxLayout(Frame1);
  Option1 = option(Frame1, l1, QStringLiteral("ユークリッド平方距離"));
  Option2 = option(Frame1, l1, QStringLiteral("標準化ユークリッド平方距離"));
  Option3 = option(Frame1, l1, QStringLiteral("マハラノビス汎距離"));
  Option4 = option(Frame1, l1, QStringLiteral("ﾐﾝｺﾌｽｷ距離(1:市街地距離 2:ﾕｰｸﾘｯﾄﾞ距離)"));
  Option1->setChecked(true);
  // Beside the frame, not in it: it stays usable when the frame is
  // disabled.
  Text1 = new QLineEdit(QStringLiteral("1"), this);
  Text1->setMaximumWidth(60);
  Frame2 = new QGroupBox(QStringLiteral("クラスタ分析法"), this);
  auto* l2 = new QVBoxLayout(Frame2);
  Option5 = option(Frame2, l2, QStringLiteral("最短距離法"));
  Option7 = option(Frame2, l2, QStringLiteral("最長距離法"));
  Option8 = option(Frame2, l2, QStringLiteral("群平均法"));
  Option9 = option(Frame2, l2, QStringLiteral("重心法"));
  Option10 = option(Frame2, l2, QStringLiteral("メジアン法"));
  Option11 = option(Frame2, l2, QStringLiteral("Ward法"));
  Option12 = option(Frame2, l2, QStringLiteral("可変法"));
  Option5->setChecked(true);
  Check1 = new QCheckBox(QStringLiteral("プロセス出力"), this);
  Check1->setToolTip(QStringLiteral("対象記録が多い場合出力を指定すると大変時間がかかります"));
  Check2 = new QCheckBox(QStringLiteral("デンドログラム描記"), this);
  Check2->setChecked(true);
  Command1 = new QPushButton(QStringLiteral("実行"), this);
  Command2 = new QPushButton(QStringLiteral("中止"), this);
  // No default button: Enter presses the focused one.
  Command1->setAutoDefault(false);
  Command2->setAutoDefault(false);

  auto* lay = new QGridLayout(this);
  lay->addWidget(Frame1, 0, 0);
  lay->addWidget(Text1, 0, 1, Qt::AlignBottom);
  lay->addWidget(Frame2, 1, 0, 1, 2);
  lay->addWidget(Check1, 2, 0, 1, 2);
  lay->addWidget(Check2, 3, 0, 1, 2);
  lay->addWidget(Command1, 4, 0);
  lay->addWidget(Command2, 4, 1);
  // The Tab chain starts at the run button, which also gets the focus on opening, so a run with
  // the preset choices needs no tabbing. Text1 comes after the methods although it is laid out
  // beside the distance frame.
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Option1);
  setTabOrder(Option1, Option2);
  setTabOrder(Option2, Option3);
  setTabOrder(Option3, Option4);
  setTabOrder(Option4, Option5);
  setTabOrder(Option5, Option7);
  setTabOrder(Option7, Option8);
  setTabOrder(Option8, Option9);
  setTabOrder(Option9, Option10);
  setTabOrder(Option10, Option11);
  setTabOrder(Option11, Option12);
  setTabOrder(Option12, Text1);
  setTabOrder(Text1, Check1);
  setTabOrder(Check1, Check2);
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { cancel(); });
  Command1->setFocus();

  // The window speaks nothing of its own; the shared keys work in it.
  speaking_ = new SpeakingWindow(p, this);
  speaking_->watchAll();

  // A distance matrix is taken as it stands.
  if (p_.clusInput == u"mat") {
    // Disabling the frame disables the buttons in it but leaves Option1 checked, so distanceKind()
    // still returns a value. clus() later asks whether the frame is enabled to choose the distance
    // caption of the dendrogram.
    Frame1->setEnabled(false);
  }
}

// Covers a deletion that did not pass through release(): the Program must not keep a pointer to a
// destroyed window.
FrmCLUS::~FrmCLUS() {
  forgetWindow(p_, this);
}

// Option1 is not tested: it is what remains when the other three are unchecked, so the result is a
// valid kind in every case. A new option needs its own test here, or it would count as the squared
// Euclidean distance.
DistanceKind FrmCLUS::distanceKind() const {
  if (Option2->isChecked()) return DistanceKind::StdSquaredEuclid;
  if (Option3->isChecked()) return DistanceKind::Mahalanobis;
  if (Option4->isChecked()) return DistanceKind::Minkowski;
  return DistanceKind::SquaredEuclid;
}

// Option5 is missing from the table because single linkage is the fallback. With Option11 checked,
// for example, the loop passes four entries and returns Ward at the fifth.
ClusterMethod FrmCLUS::method() const {
  const std::pair<QRadioButton*, ClusterMethod> options[] = {
      {Option7, ClusterMethod::Complete}, {Option8, ClusterMethod::Average}, {Option9, ClusterMethod::Centroid},
      {Option10, ClusterMethod::Median},  {Option11, ClusterMethod::Ward},   {Option12, ClusterMethod::Flexible},
  };
  for (const auto& [o, m] : options)
    if (o->isChecked()) return m;
  return ClusterMethod::Single;
}

QString FrmCLUS::clus() {
  ClusterRequest r;
  // Any input kind other than "raw" is requested as a matrix.
  r.matrix = p_.clusInput != u"raw";
  // The marks of the correlation window; none when it was closed.
  if (frmRP* rp = frmRP::existing(p_); rp && rp->loaded()) r.marks = rp->marks();
  r.distance = distanceKind();
  r.minkowskiText = Text1->text();
  r.method = method();
  r.processOut = Check1->isChecked();
  r.folder = frmOUTF::folder(p_);
  r.fresh = frmOUTF::fresh(p_);
  const ClusterOutcome out = clusterRun(p_, r);
  // The box gets back whatever exponent text the request holds after the run. This comes before
  // the error check, so it happens for a failed run too.
  Text1->setText(r.minkowskiText);
  if (!out.error.isEmpty()) return out.error;
  // Returning the empty string keeps run() from showing a second message.
  if (out.tree.n == 0) return {};  // the results file could not be opened (reported)
  frmHelp* viewer = frmHelp::instance(p_);
  viewer->showModeless();
  viewer->appendText(out.viewer);
  viewer->RichTextBox1->moveCursor(QTextCursor::End);
  if (Check2->isChecked()) {
    DendrogramTexts t;
    t.dataPath = p_.store.dataPath;
    t.when = localNow();
    // With the frame disabled, the checked distance button had no part in the result, so the
    // caption names the matrix input instead.
    t.distance = Frame1->isEnabled() ? distanceShortName(r.distance) : QStringLiteral("距離マトリクスデータ");
    t.method = methodShortName(r.method);
    FrmDENDR::draw(p_, out.tree, t);
  }
  return {};
}

void FrmCLUS::run() {
  const QString error = clus();
  if (!error.isEmpty()) plainMessage(error, QStringLiteral("クラスタ分析エラー"));
}

// Differs from closing by the title bar: closeEvent() does the same unloading but neither leaves
// "cancel" in msgVar[0] nor refreshes.
void FrmCLUS::cancel() {
  p_.msgVar[0] = QStringLiteral("cancel");
  formUnload();
  release();
  p_.refreshALL(0);
}

// Each window is looked up without being created, so nothing is opened merely to be closed.
void FrmCLUS::formUnload() {
  if (frmRP* rp = frmRP::existing(p_)) rp->unload();
  frmOUTF::unloadIfLoaded(p_);
  if (frmHelp* viewer = frmHelp::loaded(p_)) viewer->unload();
  FrmDENDR::unloadIfLoaded(p_);
}

// Forgotten first, so that existing() no longer hands out the window while it is being unloaded.
void FrmCLUS::release() {
  forgetWindow(p_, this);
  unloadWindow(this);
}

void FrmCLUS::closeEvent(QCloseEvent* e) {
  formUnload();
  release();
  e->accept();
}

}  // namespace vok
