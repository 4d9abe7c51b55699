/*
 * Runs the one-way analysis of variance, with items as conditions and records as subjects. execute
 * reads the region, checks its cells, hands them to oneWay and puts the result under the headings.
 * It then records the region and the setting for unequal group sizes, and writeLines prints the
 * table with these recorded values rather than the present state of the window.
 */
#include "stats/inference/frmVanalysis.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

namespace vok {
frmVanalysis* frmVanalysis::existing(Program& p) { return anovaWindowOf<frmVanalysis>(p, false); }

frmVanalysis* frmVanalysis::instance(Program& p) { return anovaWindowOf<frmVanalysis>(p, true); }

frmVanalysis::frmVanalysis(Program& p)
    : AnovaWindow(p, QStringLiteral("frmVanalysis"), QStringLiteral("1元配置分散分析"), 4) {
  setAttribute(Qt::WA_DeleteOnClose);
  Check1 = new QCheckBox(QStringLiteral("標本の数が等しくない"), this);
  Label1 = new QLabel(QStringLiteral("ｸﾞﾘｯﾄﾞﾗｲﾝをﾄﾞﾗｯｸﾞすればｾﾙ幅を調整できます"), this);
  Label2 = new QLabel(QStringLiteral("ﾃﾞｰﾀ0値は無ﾃﾞｰﾀとして扱われます"), this);
  Label2->setVisible(false);
  // The note that 0 counts as no data applies to unequal group sizes, so it is shown just while
  // the box is checked.
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Label2->setVisible(on); });
  // The headings alone are shown at first. ran_ stays false until a run succeeds, which keeps this
  // empty table from being offered for output.
  showTable(oneWayHeadings());
  const int w = p.charW;
  // Widths are in characters times charW: 20, 10, 10, 20 and 20, or 80 characters in all.
  for (int c = 0; c < 5; ++c) Grid1->setColumnWidth(c, (c == 1 || c == 2 ? 10 : 20) * w);
  auto* lay = new QGridLayout(this);
  lay->addWidget(Check1, 0, 0, 1, 3);
  lay->addWidget(Label2, 0, 3, 1, 2);
  lay->addWidget(resultTitle, 1, 0, 1, 5);
  lay->addWidget(Grid1, 2, 0, 1, 5);
  lay->addWidget(Label1, 3, 0, 1, 5);
  lay->addWidget(Command1, 4, 0);
  lay->addWidget(Command2, 4, 1);
  lay->addWidget(Command3, 4, 2);
  lay->addWidget(Command4, 4, 3);
  lay->addWidget(Command5, 4, 4);
  resize(640, 260);
}

void frmVanalysis::execute() {
  const AnovaRegion region = anovaRegion(p_, 1, p_.store.layout.itemCount);
  if (anovaTooManyRows(p_, region)) return;
  OneWayRequest r;
  r.unequal = Check1->isChecked();
  r.cells = readAnovaCells(p_, region);
  // The cells are checked before oneWay sees them, and the first bad one is reported by its place
  // in the region.
  if (const std::optional<AnovaCellError> e = anovaFirstOutOfRange(r.cells)) {
    cellError(region, *e);
    return;
  }
  const OneWayResult res = oneWay(r);
  if (res.error) {
    cellError(region, *res.error);
    return;
  }
  // Starting from fresh headings leaves no number of an earlier run behind. Result row 0 goes to
  // grid row 1, and column 0 keeps its titles.
  AnovaTable t = oneWayHeadings();
  for (size_t row = 0; row < res.rows.size(); ++row)
    for (size_t c = 1; c < 5; ++c) t[row + 1][c] = res.rows[row][c];
  showTable(t);
  ran_ = true;
  region_ = region;
  // The setting is kept as it was at the run, so toggling the box later does not change what the
  // block says about this table.
  unequal_ = r.unequal;
}

void frmVanalysis::writeLines(ResultsFile& out) { writeOneWayLines(out, region_, unequal_, table()); }

QString frmVanalysis::helpText() const {
  const QStringList lines = {
      QStringLiteral("各項目(コラム）が実験条件、行が被験体（者）の分散分析。"),
      QStringLiteral("被験者は各群、互いに別の人を無作為に選んでください。"),
      QStringLiteral("各群のデータは正規分布に従い、群の間で分散に有意な差がないことが前提です。"),
      QString(15, u'-') + QStringLiteral("例") + QString(23, u'-'),
      QStringLiteral("　　　ｺﾝﾄﾛｰﾙ群　実験群1　実験群2　実験群3"),
      QStringLiteral("         11        13       21      10"),
      QStringLiteral("          4         9       18       4"),
      QStringLiteral("          6        14       15      19"),
      QStringLiteral("          5        　       15      19"),
      QStringLiteral("          6                         19"),
      QString(39, u'-'),
      QStringLiteral("編集中のファイルで、上の例のようなデータの部分を範囲指定してから実行してください。"),
      QStringLiteral("範囲指定がなければ、項目1から最終項目まで(項目0は除く)が実験条件、第1行から最終行までが被験体のデータです。"),
      QStringLiteral("各群の被験者数が違うときは、チェックボックスをチェックしてください。"),
      QStringLiteral("その場合、各群のデータは上から詰めて記入してください。"),
      QStringLiteral("被験者数が違う場合、データ0は空白とみなされます。0を測るときは結果に響かない程度の0に近い値を入れてください。"),
      QStringLiteral("同じ被験者を各群で繰り返し測った場合は、2元配置分散分析を選んでください。"),
  };
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace vok
