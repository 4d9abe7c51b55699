#include "editing/frmDISPclip.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>

#include <algorithm>

#include "app/WindowOf.h"
#include "mainwindow/MainWindowPort.h"
#include "mainwindow/Redisplay.h"
#include "platform/Foreground.h"
#include "platform/Twips.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"

namespace vok {
namespace {

constexpr int kGridWidth = 6000;    // twips, whatever the columns need
constexpr int kGridMaxHeight = 4000;

}  // namespace

frmDISPclip::frmDISPclip(Program& p) : QWidget(nullptr, Qt::Window), p_(p) {
  setObjectName(QStringLiteral("frmDISPclip"));
  setWindowTitle(QStringLiteral("今のclipﾌｧｲﾙ"));
  Grid1 = new QTableWidget(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->move(0, 0);
  // One fixed row that stays blank, no fixed column.
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setTabKeyNavigation(false);
  connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { speakCell(); });

  speaking_ = new SpeakingWindow(p, this);
  speaking_->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking_->firstActivation = [this] { speaking_->sayPlace([this] { talkActive(p_, windowTitle()); }); };
  speaking_->watchAll();
}

frmDISPclip::~frmDISPclip() = default;

void frmDISPclip::fill(const ClipViewData& d) {
  const int rows = static_cast<int>(std::min<int64_t>(d.rows, 1 << 24));
  Grid1->clear();
  Grid1->setColumnCount(d.cols);
  Grid1->setRowCount(rows);
  Grid1->setHorizontalHeaderLabels(QStringList(d.cols, QString()));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < d.cols; ++c) {
      const size_t k = static_cast<size_t>(r) * static_cast<size_t>(d.cols) + static_cast<size_t>(c);
      Grid1->setItem(r, c, new QTableWidgetItem(k < d.cells.size() ? d.cells[k] : QString()));
    }
  // Down to the end of the next-to-last clip row (the fixed row counting as
  // the first) and 700 twips more, at most 4000 twips; then it scrolls.
  int height = pxToTwips(Grid1->horizontalHeader()->sizeHint().height());
  for (int r = 0; r + 1 < rows && height < kGridMaxHeight; ++r) height += pxToTwips(Grid1->rowHeight(r));
  height = std::min(height + 700, kGridMaxHeight);
  Grid1->resize(twipsToPx(kGridWidth), twipsToPx(height));
  resize(twipsToPx(kGridWidth + 150), twipsToPx(height + 500));
  if (rows > 0 && d.cols > 0) Grid1->setCurrentCell(0, 0);
}

void frmDISPclip::speakCell() {
  const QTableWidgetItem* it = Grid1->currentItem();
  if (!it || !Grid1->hasFocus()) return;
  const QString t = it->text();
  talkTimed(p_, t.isEmpty() ? QStringLiteral("ブランク") : t);
}

void frmDISPclip::closeEvent(QCloseEvent* e) {
  e->accept();
  // Gone before the main window takes the keyboard back, so that the main
  // window hears it as the user's return.
  hide();
  speaking_->reset();
  p_.mainWindow->focusInputBox();
}

void showClipFile(Program& p) {
  ClipViewData d;
  if (!clipViewData(p, d)) return;
  frmDISPclip* w = windowOf<frmDISPclip>(p);
  w->fill(d);
  w->show();
  bringForward(w);
  w->Grid1->setFocus();
}

frmDISPclip* clipFileWindow(const Program& p) { return existingWindow<frmDISPclip>(p); }

}  // namespace vok
