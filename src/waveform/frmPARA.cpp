/*
 * Fills the viewer's parameter window from a GsrState and takes the typed values back into it.
 * Cells are edited through Text1, which writes into the grid's current cell without checking; the
 * check comes in gsrReadParams. apply works on the viewer's own state in a fixed order: it must be
 * ready, the values are read, the header is read again, the smoothing blocks are restarted and the
 * screen is drawn. A refusal on the way ends it there.
 */
#include "waveform/frmPARA.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <limits>

#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "store/TextHelpers.h"
#include "waveform/FrmGSR.h"
#include "waveform/WaveformWindows.h"
#include "waveform/frmCAL.h"

namespace vok {
namespace {

// A typed value as a whole number within [lo, hi]; nullopt outside.
std::optional<int64_t> wholeIn(const QString& text, double lo, double hi) {
  const double v = wholeNumber(Val(text));
  // Written as a negated inside test so that NaN, which fails both comparisons, is refused too.
  // The cast below is then reached just with values in bounds.
  if (!(v >= lo && v <= hi)) return std::nullopt;
  return static_cast<int64_t>(v);
}

// A double holds every int32_t exactly, so comparing with these limits loses nothing.
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();

}  // namespace

// viewer is kept by reference and has to outlive this window.
frmPARA::frmPARA(FrmGSR& viewer) : QWidget(nullptr), viewer_(viewer) {
  setObjectName(QStringLiteral("frmPARA"));
  setWindowTitle(QStringLiteral("表示ﾊﾟﾗﾒﾀ"));
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  lblFILE = label("Label1");
  lblDATE = label("Label2");
  lblRANGE = label("Label3");
  lblSIGS = label("Label4");
  lblSUMPLES = label("Label5");
  lblINTERVAL = label("Label6");
  lblSM = label("Label7");
  lblSW = label("Label8");
  txtSW = new QLineEdit(QStringLiteral("Text3"), this);
  lblSH = label("Label9");
  txtSH = new QLineEdit(QStringLiteral("Text4"), this);
  lblHPOINTST = new QLabel(this);
  label2 = label("表示先頭点");
  Text2 = new QLineEdit(QStringLiteral("Text2"), this);
  lblHW = label("Label12");
  Label11 = label("～");
  lblTEXT3 = label("Label13");
  Grid1 = new QTableWidget(this);
  // Row 0 is for titles and column 0 for channel names; values lie in the rows from 1 and the
  // columns 1 to 3. gsrShowParams sets the row count to suit the file.
  Grid1->setColumnCount(4);
  Grid1->setRowCount(2);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  // The cells are typed through Text1.
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  Command1 = new QPushButton(QStringLiteral("設定"), this);
  cmdCAL = new QPushButton(QStringLiteral("CAL設定"), this);
  lblSW->setBuddy(txtSW);
  lblSH->setBuddy(txtSH);
  label2->setBuddy(Text2);

  auto* lay = new QGridLayout(this);
  int row = 0;
  for (QLabel* l : {lblFILE, lblDATE, lblRANGE, lblSIGS, lblSUMPLES, lblINTERVAL, lblSM}) lay->addWidget(l, row++, 0, 1, 4);
  lay->addWidget(lblSW, row, 0, 1, 2);
  lay->addWidget(txtSW, row++, 2, 1, 2);
  lay->addWidget(lblSH, row, 0, 1, 2);
  lay->addWidget(txtSH, row++, 2, 1, 2);
  lay->addWidget(lblHPOINTST, row++, 0, 1, 4);
  lay->addWidget(label2, row, 0, 1, 2);
  lay->addWidget(Text2, row++, 2, 1, 2);
  lay->addWidget(lblHW, row, 0);
  lay->addWidget(Label11, row, 1);
  lay->addWidget(lblTEXT3, row++, 2, 1, 2);
  lay->addWidget(Grid1, row++, 0, 1, 4);
  lay->addWidget(Text1, row++, 0, 1, 4);
  lay->addWidget(Command1, row, 0, 1, 2);
  lay->addWidget(cmdCAL, row++, 2, 1, 2);
  resize(360, 560);

  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
    const int r = Grid1->currentRow(), c = Grid1->currentColumn();
    // The fixed row and column are headings, not values.
    if (r >= 1 && c >= 1) setCell(r, c, t);
  });
  // Sent for typing and for setText alike, so lblHW also follows when showUnits fills the box.
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { lblHW->setText(t); });
  connect(Command1, &QPushButton::clicked, this, [this] { apply(); });
  connect(cmdCAL, &QPushButton::clicked, this, [this] { openCal(); });
  enterPressesButtons(this);
}

void frmPARA::setCell(int row, int col, const QString& text) {
  // item() is null for a cell not yet filled or emptied by clearContents. The table takes
  // ownership of the new item.
  if (QTableWidgetItem* it = Grid1->item(row, col))
    it->setText(text);
  else
    Grid1->setItem(row, col, new QTableWidgetItem(text));
}

QString frmPARA::cell(int row, int col) const {
  const QTableWidgetItem* it = Grid1->item(row, col);
  return it ? it->text() : QString();
}

void frmPARA::showUnits(const GsrState& s) {
  lblSW->setText(QStringLiteral("横表示単位(twip)"));
  txtSW->setText(numText(static_cast<long long>(s.twipX)));
  lblSH->setText(QStringLiteral("縦表示単位(twip)"));
  txtSH->setText(numText(static_cast<long long>(s.twipY)));
  lblHPOINTST->setText(QStringLiteral("表示範囲(ｻﾝﾌﾟﾙ番号) "));
  Text2->setText(numText(static_cast<long long>(s.from)));
}

void frmPARA::gsrShowParams(const GsrState& s) {
  const WaveformHeader& h = s.head;
  lblINTERVAL->setText(QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞ間隔:") + numText(static_cast<double>(h.interval), 7) + h.horzUnit);
  lblSIGS->setText(QStringLiteral("信号数:") + numText(static_cast<double>(h.numSigs), 7));
  lblRANGE->setText(QStringLiteral("ﾋﾟｰｸtoﾋﾟｰｸﾞ:") + numText(static_cast<double>(s.peak), 7) + h.vertUnit);
  lblSUMPLES->setText(QStringLiteral("ｻﾝﾌﾟﾙ数:") + numText(static_cast<double>(h.numSamps), 7) + QStringLiteral("点"));
  lblFILE->setText(QStringLiteral("ﾌｧｲﾙ名:") + s.file);
  lblDATE->setText(h.date + h.time);
  lblSM->setText(h.storage);
  const int n = s.channels();
  // Removes the items shown before, so no value of a channel that is gone remains; setCell then
  // makes new ones. Eight channels need nine rows.
  Grid1->clearContents();
  Grid1->setRowCount(n + 1);
  setCell(0, 1, QStringLiteral("倍率"));
  setCell(0, 2, QStringLiteral("ｾﾝﾀｰ"));
  setCell(0, 3, QStringLiteral("ｽﾑｰｽﾞ"));
  for (int k = 1; k <= n; ++k) setCell(k, 0, QStringLiteral("信号") + numText(static_cast<long long>(k)));
  for (int k = 1; k <= n; ++k) {
    setCell(k, 1, numText(static_cast<long long>(s.scale[k])));
    setCell(k, 2, numText(static_cast<long long>(s.center[k])));
    setCell(k, 3, numText(static_cast<long long>(s.smooth[k])));
  }
  // Puts the current cell on the first magnification, so that typing in Text1 reaches a value and
  // not a heading.
  Grid1->setCurrentCell(1, 1);
}

// All or nothing: the values are gathered in copies and locals, and s is written once the last
// test has passed.
bool frmPARA::gsrReadParams(GsrState& s) {
  auto refuse = [](QWidget* w) {
    beep();
    w->setFocus();
    return false;
  };
  // The rows the grid has; channels a later file added keep their values.
  const int n = std::min(s.channels(), Grid1->rowCount() - 1);
  // Copied from s rather than started empty, so entries above n come back unchanged. A grid with 3
  // rows gives n = 2, even if s now has 4 channels.
  std::array<int16_t, kMaxChannels + 1> scale = s.scale, center = s.center, smooth = s.smooth;
  for (int k = 1; k <= n; ++k) {
    for (int c = 1; c <= 3; ++c) {
      // Smoothing starts at 1, the other two at the lowest int16_t; within these bounds the
      // narrowing below loses nothing.
      const auto v = wholeIn(cell(k, c), c == 3 ? 1 : -32768, 32767);
      if (!v) {
        // Makes the refused cell current, so the next typing in Text1 goes into it.
        Grid1->setCurrentCell(k, c);
        return refuse(Grid1);
      }
      (c == 1 ? scale : c == 2 ? center : smooth)[k] = static_cast<int16_t>(*v);
    }
  }
  const auto twipX = wholeIn(txtSW->text(), 1, kInt32Max);
  if (!twipX) return refuse(txtSW);
  const auto twipY = wholeIn(txtSH->text(), 1, kInt32Max);
  if (!twipY) return refuse(txtSH);
  const auto from = wholeIn(Text2->text(), kInt32Min, kInt32Max);
  if (!from) return refuse(Text2);
  s.scale = scale;
  s.center = center;
  s.smooth = smooth;
  s.twipX = static_cast<int32_t>(*twipX);
  s.twipY = static_cast<int32_t>(*twipY);
  s.from = static_cast<int32_t>(*from);
  lblHW->setText(Text2->text());
  return true;
}

void frmPARA::apply() {
  GsrState& s = viewer_.gsr;
  // Before a preparation there is no file and no band to draw in.
  if (s.ready == 0) {
    beep();
    return;
  }
  if (!gsrReadParams(s)) return;
  // s already holds the new values here. When reading the header fails they stay in it, and
  // nothing is redrawn.
  if (!viewer_.gsrReadHeader()) return;
  // New smoothings start with empty blocks.
  gsrRestartBlocks(s);
  viewer_.drawScreen();
  bringForward(&viewer_);
}

void frmPARA::openCal() {
  frmCAL* c = viewer_.cal(true);
  c->show();
  bringForward(c);
  c->setEnabled(true);
  // Carries the viewer's channel over at each opening, replacing what stood in the box.
  c->txtCH->setText(viewer_.lblCH->text());
}

}  // namespace vok
