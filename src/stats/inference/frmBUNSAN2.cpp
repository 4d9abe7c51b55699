#include "stats/inference/frmBUNSAN2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

#include "platform/Beep.h"

namespace vok {
namespace {

std::map<const Program*, frmBUNSAN2*>& windows() {
  static std::map<const Program*, frmBUNSAN2*> w;
  return w;
}

}  // namespace

frmBUNSAN2* frmBUNSAN2::existing(Program& p) {
  auto it = windows().find(&p);
  return it == windows().end() ? nullptr : it->second;
}

frmBUNSAN2* frmBUNSAN2::instance(Program& p) {
  frmBUNSAN2* w = existing(p);
  if (!w) {
    w = new frmBUNSAN2(p);
    windows()[&p] = w;
  }
  return w;
}

frmBUNSAN2::frmBUNSAN2(Program& p)
    : AnovaWindow(p, QStringLiteral("frmBUNSAN2"), QStringLiteral("2元配置分散分析"), 5) {
  setAttribute(Qt::WA_DeleteOnClose);
  Frame1 = new QGroupBox(QStringLiteral("ケース"), this);
  Option1 = new QRadioButton(QStringLiteral("被験体×処理　練習､時間効果など"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("処理×処理ｾﾙ内検体が1"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("処理×処理ｾﾙ内検体が複数"), Frame1);
  auto* box = new QVBoxLayout(Frame1);
  for (QRadioButton* o : {Option1, Option2, Option3}) {
    box->addWidget(o);
    connect(o, &QRadioButton::clicked, this, [this] { gridtitle(); });
  }
  Option1->setChecked(true);
  Check1 = new QCheckBox(QStringLiteral("ｾﾙ内被験者数が異なる"), this);
  Label2 = new QLabel(QStringLiteral("ｸﾞﾘｯﾄﾞﾗｲﾝをﾄﾞﾗｯｸﾞすればｾﾙ幅を調整できます"), this);
  resultTitle->setObjectName(QStringLiteral("Label1"));
  const int w = p.charW;
  for (int c = 0; c < 5; ++c) Grid1->setColumnWidth(c, (c <= 2 ? 10 : 20) * w);
  gridtitle();
  auto* lay = new QGridLayout(this);
  lay->addWidget(Frame1, 0, 0, 1, 3);
  lay->addWidget(Check1, 0, 3, 1, 2);
  lay->addWidget(resultTitle, 1, 0, 1, 5);
  lay->addWidget(Grid1, 2, 0, 1, 5);
  lay->addWidget(Label2, 3, 0, 1, 5);
  lay->addWidget(Command1, 4, 0);
  lay->addWidget(Command2, 4, 1);
  lay->addWidget(Command3, 4, 2);
  lay->addWidget(Command4, 4, 3);
  lay->addWidget(Command5, 4, 4);
  resize(720, 340);
}

frmBUNSAN2::~frmBUNSAN2() {
  auto it = windows().find(&p_);
  if (it != windows().end() && it->second == this) windows().erase(it);
}

TwoWayDesign frmBUNSAN2::design() const {
  if (Option3->isChecked()) return TwoWayDesign::Replicated;
  return Option2->isChecked() ? TwoWayDesign::Treatments : TwoWayDesign::Subjects;
}

void frmBUNSAN2::gridtitle() {
  const AnovaTable t = twoWayHeadings(design());
  Grid1->setRowCount(static_cast<int>(t.size()));
  const auto title = [this](int r, int c, const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsSelectable);
    Grid1->setItem(r, c, it);
  };
  for (int c = 0; c < 5; ++c) title(0, c, t[0][static_cast<size_t>(c)]);
  for (size_t r = 1; r < t.size(); ++r) title(static_cast<int>(r), 0, t[r][0]);
  Check1->setVisible(design() == TwoWayDesign::Replicated);
}

bool frmBUNSAN2::outputReady() const { return ran_ && design() == ranDesign_ && hasTable(); }

void frmBUNSAN2::execute() {
  const TwoWayDesign d = design();
  // Several values per cell are not analysed here yet.
  if (d == TwoWayDesign::Replicated) {
    beep();
    return;
  }
  const AnovaRegion region = anovaRegion(p_, 1, p_.store.layout.itemCount);
  if (anovaTooManyRows(p_, region)) return;
  const TwoWayResult res = twoWay(readAnovaCells(p_, region));
  if (res.error) {
    const AnovaCellError& e = *res.error;
    anovaDataError(p_, this,
                   anovaCellMessage(e.start, region.firstRec + e.row, region.firstItem + e.column,
                                    QStringLiteral(")。なおデータの範囲指定可能です。")),
                   QStringLiteral("ﾃﾞｰﾀの見直し"), region.firstRec + e.row, region.firstItem + e.column);
    return;
  }
  AnovaTable t = table();
  for (size_t row = 0; row < res.rows.size(); ++row)
    for (size_t c = 1; c < 5; ++c) t[row + 1][c] = res.rows[row][c];
  showTable(t);
  ran_ = true;
  ranDesign_ = d;
  region_ = region;
}

void frmBUNSAN2::writeLines(ResultsFile& out) { writeTwoWayLines(out, ranDesign_, region_, table()); }

QString frmBUNSAN2::helpText() const {
  const QString table = QStringLiteral(
      "　　　　　　　　平方和(SS)　自由度(df)　平均平方(MS)　F\r\n"
      "%1　　①　　　　　②　　　　　③　　　　　④\r\n"
      "%2　　⑤　　　　　⑥　　　　　⑦　　　　　⑧\r\n"
      "残差(誤差)　　　⑨　　　　　⑩　　　　　⑪\r\n"
      "全体　　　　　　⑫　　　　　⑬");
  QStringList lines;
  if (design() == TwoWayDesign::Treatments) {
    lines << QStringLiteral("●処理×処理(各処理セル内に異なる被験者が1名割り当てられる場合）")
          << QStringLiteral("行も列も実験条件で、各セルには無作為に選んだ被験者が1名ずつ入ります。各群のデータは正規分布に従うことが前提です。")
          << QStringLiteral("例: 投薬量(列)と投薬法(行)による身長の伸び(mm)")
          << QStringLiteral("　　　　1g　2g　3g　4g")
          << QStringLiteral("注射　　 3　 5　 6　 8")
          << QStringLiteral("外用　　 2　 3　 5　 6")
          << QStringLiteral("内服　　 3　 4　 6　 7")
          << QStringLiteral("併用　　 4　 6　 8　 9")
          << QStringLiteral("編集中のファイルで、このようなデータの部分を範囲指定してから実行してください。")
          << QStringLiteral("範囲指定がなければ、項目1から最終項目まで(項目0は除く)が処理Aの区分、第1行から最終行までが処理Bの区分です。")
          << QStringLiteral("分散分析結果")
          << table.arg(QStringLiteral("処理A(投薬量)"), QStringLiteral("処理B(投薬法)"))
          << QStringLiteral("①行数×(各列平均-総平均)の2乗の和(列は投薬量)　②列数-1　③①/②　④③/⑪")
          << QStringLiteral("⑤列数×(各行平均-総平均)の2乗の和(行は投薬法)　⑥行数-1　⑦⑤/⑥　⑧⑦/⑪");
  } else {
    lines << QStringLiteral("●被験体×処理")
          << QStringLiteral("各項目(列)が実験条件、各行が被験者です。同じ被験者を列の条件で繰り返し測った場合の分散分析で、学習実験の試行を列に並べた場合などに向きます。")
          << QStringLiteral("例: 被験者5名の4試行")
          << QStringLiteral("　　　試行1　試行2　試行3　試行4")
          << QStringLiteral("Ss1　　 8　　 10　　 12　　 13")
          << QStringLiteral("Ss2　　 5　　　7　　　9　　 11")
          << QStringLiteral("Ss3　　 6　　　6　　 10　　 12")
          << QStringLiteral("Ss4　　 9　　 11　　 12　　 15")
          << QStringLiteral("Ss5　　 4　　　6　　　8　　　9")
          << QStringLiteral("編集中のファイルで、このようなデータの部分を範囲指定してから実行してください。")
          << QStringLiteral("範囲指定がなければ、項目1から最終項目まで(項目0は除く)が実験条件、第1行から最終行までが被験者です。")
          << QStringLiteral("分散分析結果")
          << table.arg(QStringLiteral("処理A(試行)"), QStringLiteral("被験者B(個体)"))
          << QStringLiteral("①行数(被験者数)×(各列平均-総平均)の2乗の和　②列数-1　③①/②　④③/⑪")
          << QStringLiteral("⑤列数(試行数)×(各行平均-総平均)の2乗の和　⑥行数-1　⑦⑤/⑥　⑧⑦/⑪");
  }
  lines << QStringLiteral("⑨(値-列平均-行平均+総平均)の2乗の和　⑩(列数-1)×(行数-1)　⑪⑨/⑩")
        << QStringLiteral("⑫(値-総平均)の2乗の和　⑬行数×列数-1");
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace vok
