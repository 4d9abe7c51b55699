#include "stats/inference/AnovaWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/OpMode.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "speech/SpeakingWindow.h"
#include "speech/Talk.h"
#include "speech/TextViewer.h"
#include "stats/frmOUTF.h"
#include "store/DataFile.h"

namespace vok {

AnovaWindow::AnovaWindow(Program& p, const QString& name, const QString& caption, int rows)
    : QDialog(nullptr), p_(p) {
  setObjectName(name);
  setWindowTitle(caption);
  setModal(false);
  Command1 = new QPushButton(QStringLiteral("実行(cr)"), this);
  Command2 = new QPushButton(QStringLiteral("中止(esc)"), this);
  Command3 = new QPushButton(QStringLiteral("KEKKA出力"), this);
  Command4 = new QPushButton(QStringLiteral("ホルダ変更"), this);
  Command5 = new QPushButton(QStringLiteral("ヘルプ"), this);
  Command1->setDefault(true);
  for (QPushButton* b : {Command2, Command3, Command4, Command5}) b->setAutoDefault(false);
  resultTitle = new QLabel(QStringLiteral("結果"), this);
  Grid1 = new QTableWidget(rows, 5, this);
  // The result table is heard by the label over it.
  resultTitle->setBuddy(Grid1);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setTabKeyNavigation(false);
  connect(Command1, &QPushButton::clicked, this, [this] { run(); });
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  connect(Command3, &QPushButton::clicked, this, [this] { output(); });
  connect(Command4, &QPushButton::clicked, this, [this] { chooseFolder(); });
  connect(Command5, &QPushButton::clicked, this, [this] { help(); });
  // Every control is heard as Tab reaches it; the window says itself as it
  // opens and at Shift+Ctrl+A.
  auto* speaking = new SpeakingWindow(p, this);
  speaking->sayOpening();
  speaking->describeWindow = [this] { talkActive(p_, windowTitle()); };
  speaking->watchAll();
}

void AnovaWindow::reject() {
  QDialog::reject();
  close();
}

void AnovaWindow::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);
  if (e->isAccepted()) releaseAfterRuns(this);
}

void AnovaWindow::showWindow() {
  show();
  bringForward(this);
}

void AnovaWindow::showTable(const AnovaTable& t) {
  // One repaint for the whole table.
  Grid1->setUpdatesEnabled(false);
  if (Grid1->rowCount() < static_cast<int>(t.size())) Grid1->setRowCount(static_cast<int>(t.size()));
  for (size_t r = 0; r < t.size(); ++r)
    for (size_t c = 0; c < t[r].size(); ++c) {
      auto* it = new QTableWidgetItem(t[r][c]);
      if (r == 0 || c == 0) it->setFlags(it->flags() & ~Qt::ItemIsSelectable);
      Grid1->setItem(static_cast<int>(r), static_cast<int>(c), it);
    }
  Grid1->setUpdatesEnabled(true);
}

AnovaTable AnovaWindow::table() const {
  AnovaTable t(static_cast<size_t>(Grid1->rowCount()));
  for (int r = 0; r < Grid1->rowCount(); ++r)
    for (int c = 0; c < 5; ++c)
      if (const QTableWidgetItem* it = Grid1->item(r, c)) t[static_cast<size_t>(r)][static_cast<size_t>(c)] = it->text();
  return t;
}

bool AnovaWindow::hasTable() const {
  const QTableWidgetItem* it = Grid1->item(1, 1);
  return it && !it->text().trimmed().isEmpty();
}

int sizeAnovaColumns(QTableWidget* grid, const std::array<int, 5>& chars) {
  // Measured on the grid's font: a width in the sheet's units would leave
  // the numbers scrolled out of view.
  const int charW = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('0'));
  int total = 0;
  for (int c = 0; c < 5; ++c) {
    const int w = chars[static_cast<size_t>(c)] * charW + 8;
    grid->setColumnWidth(c, w);
    total += w;
  }
  return total + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
}

void AnovaWindow::sizeColumns(const std::array<int, 5>& chars) {
  Grid1->setMinimumWidth(sizeAnovaColumns(Grid1, chars));
}

void AnovaWindow::run() {
  // A run of several items writes a block for each as it goes, and a wait
  // for another run's block lets the event loop run: a close then leaves
  // the window to the rest of the run.
  HandlerRun hold(this);
  // A value just typed counts.
  saveREC(p_);
  execute();
}

void AnovaWindow::output() {
  if (!outputReady()) {
    beep();
    return;
  }
  // The wait for another run's block lets the event loop run: a close then
  // leaves the window to the lines written from it.
  HandlerRun run(this);
  writeAnovaBlock(p_, outputTitle(), [this](ResultsFile& out) { writeLines(out); });
}

void AnovaWindow::chooseFolder() {
  p_.opMode = OpMode::BUNSAN;
  frmOUTF::showFor(p_);
  if (frmOUTF* f = frmOUTF::existing(p_)) f->move(x() + Command4->x() + Command4->width(), y());
}

void AnovaWindow::cellError(const AnovaRegion& region, const AnovaCellError& e) {
  const int64_t rec = region.firstRec + e.row;
  const int item = region.firstItem + e.column;
  anovaDataError(p_, this, anovaCellMessage(e.start, rec, item, QStringLiteral(")。なおデータの範囲指定可能です。")),
                 QStringLiteral("ﾃﾞｰﾀの見直し"), rec, item);
}

void AnovaWindow::help() {
  frmHelp* h = frmHelp::instance(p_);
  h->setText(helpText());
  h->showModeless();
}

}  // namespace vok
