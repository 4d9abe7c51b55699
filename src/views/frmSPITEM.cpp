/*
 * Keeps one chosen item of the current record in view in a small window and gives its spoken form.
 * The choice is p.spItem, with -1 for none; open shows it, follow refreshes the value as the
 * cursor moves, and closing resets it. The window object outlives a close: unload only hides it
 * and clears its contents, so that a later open can use it again.
 */
#include "views/frmSPITEM.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "mainwindow/Status.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {

namespace {

const QString kDesignCaption = QStringLiteral("特定項目の表示");

// The item's value in the current record, trimmed; "" without one.
QString currentValue(Program& p) {
  // Valid items run from 0 to itemCount inclusive; -1, a number beyond the layout or a closed file
  // gives an empty value.
  const int n = p.spItem;
  if (n < 0 || n > p.store.layout.itemCount || !p.store.file1.isOpen()) return QString();
  return trimHalfBlanks(getItemC(p, n));
}

}  // namespace

frmSPITEM* frmSPITEM::instance(Program& p) {
  return windowOf<frmSPITEM>(p, [&p] { return new frmSPITEM(p, mainWindow(p)); });
}

frmSPITEM::frmSPITEM(Program& p, QWidget* parent) : QWidget(parent, Qt::Window), p_(p) {
  setObjectName(QStringLiteral("frmSPITEM"));
  setWindowTitle(kDesignCaption);
  setFocusPolicy(Qt::StrongFocus);
  // Shown beside the work, never taking the keyboard from the input box.
  setAttribute(Qt::WA_ShowWithoutActivating);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSize(std::max(big.pointSize(), 14));
  Label1->setFont(big);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  resize(twipsToPx(4800), twipsToPx(900));
  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, p_.talkMark[3] + windowTitle()); };
}

frmSPITEM::~frmSPITEM() {
  forgetWindow(p_, this);
}

void frmSPITEM::open() {
  setWindowTitle(alwaysShownCaption(p_, p_.spItem));
  Label1->setText(currentValue(p_));
  show();
}

void frmSPITEM::unload() {
  hide();
  Label1->clear();
  setWindowTitle(kDesignCaption);
  speaking_->reset();
}

// Uses only a window that already exists, so a cursor move never creates one.
void frmSPITEM::follow(Program& p) {
  frmSPITEM* w = existingWindow<frmSPITEM>(p);
  if (!w) return;
  if (p.spItem == -1) {
    if (w->isVisible()) w->unload();
    return;
  }
  // Only the value changes with the record; the caption stays as open set it.
  w->Label1->setText(currentValue(p));
}

QString frmSPITEM::reading(Program& p) {
  if (p.spItem == -1) return QStringLiteral("常時表示項目はありません") + QStringLiteral("。");
  frmSPITEM* w = existingWindow<frmSPITEM>(p);
  // A visible window is read as it stands, so that speech and screen agree; otherwise both parts
  // are worked out afresh.
  const QString caption = w && w->isVisible() ? w->windowTitle() : alwaysShownCaption(p, p.spItem);
  const QString value = w && w->isVisible() ? w->Label1->text() : currentValue(p);
  return p.talkMark[3] + value + QStringLiteral("。") + caption.left(20);
}

void frmSPITEM::closeEvent(QCloseEvent* e) {
  e->accept();
  // Closed by its close box: the choice is dropped and the main window shows
  // the cell without it.
  p_.spItem = -1;
  // spItem is already -1 and the window hidden before the redisplay below, which therefore finds
  // no item chosen.
  unload();
  RecordStore& s = p_.store;
  p_.dispItemInfo(s.curREC, s.curItem, QString());
  p_.dispREC(s.curItem);
  p_.mainWindow->focusInputBox();
}

}  // namespace vok
