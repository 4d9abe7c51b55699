/*
 * Runs the two-way analyses of variance and shows their table in a grid whose headings follow the
 * selected design. execute passes a block with one value per cell straight to twoWay, while
 * runReplicated first asks for the analysis and group items and then makes one table per analysis
 * item. A completed run records its design and data in members. outputReady and writeLines work
 * from that record, so changing the option afterwards cannot print a table under another design's
 * name.
 */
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
#include <algorithm>
#include <cmath>

#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/TextHelpers.h"

namespace vok {
frmBUNSAN2* frmBUNSAN2::existing(Program& p) { return anovaWindowOf<frmBUNSAN2>(p, false); }

frmBUNSAN2* frmBUNSAN2::instance(Program& p) { return anovaWindowOf<frmBUNSAN2>(p, true); }

frmBUNSAN2::frmBUNSAN2(Program& p)
    : AnovaWindow(p, QStringLiteral("frmBUNSAN2"), QStringLiteral("2元配置分散分析"), 5) {
  // Closing destroys the window together with the record of its last run, so a reopened window
  // starts without a table to print.
  setAttribute(Qt::WA_DeleteOnClose);
  Frame1 = new QGroupBox(QStringLiteral("ケース"), this);
  Option1 = new QRadioButton(QStringLiteral("被験体×処理　練習､時間効果など"), Frame1);
  Option2 = new QRadioButton(QStringLiteral("処理×処理ｾﾙ内検体が1"), Frame1);
  Option3 = new QRadioButton(QStringLiteral("処理×処理ｾﾙ内検体が複数"), Frame1);
  auto* box = new QVBoxLayout(Frame1);
  for (QRadioButton* o : {Option1, Option2, Option3}) {
    box->addWidget(o);
    // The clicked signal comes from the user and not from setChecked, which is why the constructor
    // calls gridtitle itself after choosing the first option.
    connect(o, &QRadioButton::clicked, this, [this] { gridtitle(); });
  }
  Option1->setChecked(true);
  Check1 = new QCheckBox(QStringLiteral("ｾﾙ内被験者数が異なる"), this);
  Label2 = new QLabel(QStringLiteral("ｸﾞﾘｯﾄﾞﾗｲﾝをﾄﾞﾗｯｸﾞすればｾﾙ幅を調整できます"), this);
  resultTitle->setObjectName(QStringLiteral("Label1"));
  sizeColumns({10, 10, 10, 20, 20});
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

// Option1 is the fallback: with neither of the other two checked the design is Subjects.
TwoWayDesign frmBUNSAN2::design() const {
  if (Option3->isChecked()) return TwoWayDesign::Replicated;
  return Option2->isChecked() ? TwoWayDesign::Treatments : TwoWayDesign::Subjects;
}

// Row 0 of the headings supplies the five column titles and column 0 the row titles. The row count
// follows the design, so a shorter design drops the rows beyond its own, with their texts.
void frmBUNSAN2::gridtitle() {
  const AnovaTable t = twoWayHeadings(design());
  Grid1->setRowCount(static_cast<int>(t.size()));
  const auto title = [this](int r, int c, const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsSelectable);
    // The table takes ownership of the new item and deletes the one it replaces.
    Grid1->setItem(r, c, it);
  };
  for (int c = 0; c < 5; ++c) title(0, c, t[0][static_cast<size_t>(c)]);
  for (size_t r = 1; r < t.size(); ++r) title(static_cast<int>(r), 0, t[r][0]);
  Check1->setVisible(design() == TwoWayDesign::Replicated);
}

// The selected design must still be the one that ran, because clicking another option has already
// changed the headings around the old numbers.
bool frmBUNSAN2::outputReady() const { return ran_ && design() == ranDesign_ && hasTable(); }

void frmBUNSAN2::execute() {
  const TwoWayDesign d = design();
  // Several values per cell need group items as well as a region, so this design leaves the common
  // path before a region is taken.
  if (d == TwoWayDesign::Replicated) {
    runReplicated();
    return;
  }
  // Without a marked range the region is meant to run from item 1 to the last item, which leaves
  // out item 0.
  const AnovaRegion region = anovaRegion(p_, 1, p_.store.layout.itemCount);
  if (anovaTooManyRows(p_, region)) return;
  const TwoWayResult res = twoWay(readAnovaCells(p_, region));
  if (res.error) {
    cellError(region, *res.error);
    return;
  }
  // The run is recorded after the checks above. A refused run returns early and leaves the
  // previous table and its record as they were.
  showRows(res.rows);
  ran_ = true;
  ranDesign_ = d;
  region_ = region;
}

void frmBUNSAN2::showRows(const AnovaTable& rows) {
  AnovaTable t = table();
  // Result row 0 belongs under the headings, in grid row 1. Column 0 is skipped to keep the row
  // titles, and the second condition stops at the last titled row if the result has more.
  for (size_t row = 0; row < rows.size() && row + 1 < t.size(); ++row)
    for (size_t c = 1; c < 5; ++c) t[row + 1][c] = rows[row][c];
  showTable(t);
}

int frmBUNSAN2::askItem(const QString& message, const QString& title, int def,
                        const std::function<QString(int)>& refusal) {
  // numText leaves a place for the sign, so the default is trimmed before it appears in the
  // question.
  return anovaAskItem(p_, message, title, numText(static_cast<long long>(def)).trimmed(), refusal);
}

void frmBUNSAN2::runReplicated() {
  const RecordStore& s = p_.store;
  const int itemCount = s.layout.itemCount;
  // The current item is only the fallback here, in contrast to the one-value designs, which fall
  // back on the whole width of the file.
  AnovaRegion region = anovaRegion(p_, s.curItem, s.curItem);
  if (anovaTooManyRows(p_, region)) return;
  const QString outside = QStringLiteral("1以上、項目数範囲の値を入力してください");
  const QString inRegion = QStringLiteral("分析対象項目に含まれます");
  // With no range marked, the user names a single analysis item. A marked range already gives the
  // items, possibly several, and the question is left out.
  if (s.rangeMode == 0) {
    const int ana = askItem(QStringLiteral("対象となるデータの項目番号を指定してください。(ctrl+Lで項目選択できます)"),
                            QStringLiteral("分析対象項目の指定"), s.curItem,
                            [&](int v) { return v < 1 || v > itemCount ? outside : QString(); });
    if (ana == 0) return;
    // This must come before the group questions, because groupRefusal reads the region by
    // reference and would otherwise test against the wrong item.
    region.firstItem = region.lastItem = ana;
  }
  // An empty text accepts the number. A group item may not lie among the analysis items, so with
  // items 3 to 5 under analysis the answer 4 is refused.
  const auto groupRefusal = [&](int v) {
    if (v >= region.firstItem && v <= region.lastItem) return inRegion;
    return v < 1 || v > itemCount ? outside : QString();
  };
  const int grpA = askItem(
      QStringLiteral("処理A群の帰属を示す項目番号を指定してください。群分けデータは1-255の連続するデータであること(ctrl+Lで項目選択できます)"),
      QStringLiteral("処理A群分け項目の指定"), itemCount, groupRefusal);
  if (grpA == 0) return;
  const int grpB = askItem(
      QStringLiteral("処理B群の帰属を示す項目番号を指定してください群分けデータは1-255の連続するデータであること(ctrl+Lで項目選択できます)"),
      QStringLiteral("処理B群分け項目の指定"), itemCount, [&](int v) {
        const QString no = groupRefusal(v);
        // The shared checks go first, and then the two treatments must use different items.
        if (!no.isEmpty()) return no;
        return v == grpA ? QStringLiteral("処理A帰属指定項目と同じです") : QString();
      });
  if (grpB == 0) return;

  const AnovaCells cells = readAnovaCells(p_, region);
  std::vector<QString> textA, textB;
  // The texts are gathered from the region's first record on, so index 0 belongs to firstRec.
  // groupLevels needs that record number to name the record of a refused code.
  for (int64_t rec = region.firstRec; rec <= region.lastRec; ++rec) {
    const Bytes row = getREC(p_, rec);
    textA.push_back(itemText(p_, row, grpA));
    textB.push_back(itemText(p_, row, grpB));
  }
  const GroupLevels levels = groupLevels(textA, textB, region.firstRec, grpA, grpB);
  if (levels.refusal) {
    anovaDataError(p_, this, levels.refusal->message, levels.refusal->title, levels.refusal->rec, levels.refusal->item);
    return;
  }
  // The group codes are checked before the values, so a fault in the codes is shown first.
  // replicated expects texts already checked as numbers, and this is where that is done.
  if (const std::optional<AnovaCellError> e = anovaFirstNonNumber(cells)) {
    cellError(region, *e);
    return;
  }
  // From here on the members describing the last run are overwritten. The returns above come
  // before this point, so a cancelled question or refused data leaves the earlier run printable.
  items_.grpItemA = grpA;
  items_.grpItemB = grpB;
  items_.nameA = s.layout.itemName[static_cast<size_t>(grpA)];
  items_.nameB = s.layout.itemName[static_cast<size_t>(grpB)];
  for (int item = region.firstItem; item <= region.lastItem; ++item) {
    std::vector<QString> values;
    values.reserve(cells.size());
    // Columns of cells count from the region's first item: with items 3 to 5, item 4 is column 1.
    for (const auto& row : cells) values.push_back(row[static_cast<size_t>(item - region.firstItem)]);
    // The result and the item names must be in the members before the block is written, since the
    // writer reads them through this.
    replicated_ = replicated(levels, values);
    items_.anaItem = item;
    items_.nameAna = s.layout.itemName[static_cast<size_t>(item)];
    showRows(replicated_.rows);
    ran_ = true;
    ranDesign_ = TwoWayDesign::Replicated;
    region_ = region;
    // Every table but the last is written at once, where the folder
    // choice says; the last waits for KEKKA出力.
    if (item < region.lastItem)
      writeAnovaBlock(p_, replicatedTitle(), [this](ResultsFile& out) { writeReplicatedLines(out, items_, replicated_); },
                      true);
  }
}

void frmBUNSAN2::writeLines(ResultsFile& out) {
  // The recorded design decides, not the option now selected. The replicated block is built from
  // the stored result because it also carries cell totals, which the grid does not show. The other
  // designs print the texts of the grid.
  if (ranDesign_ == TwoWayDesign::Replicated) {
    writeReplicatedLines(out, items_, replicated_);
  } else {
    writeTwoWayLines(out, ranDesign_, region_, table());
  }
}

QString frmBUNSAN2::helpText() const {
  // Shared by the two designs with one value per cell, which differ here only in the names put in
  // for %1 and %2. The circled numbers tie each place in the table to its formula further down.
  const QString table = QStringLiteral(
      "　　　　　　　　平方和(SS)　自由度(df)　平均平方(MS)　F\r\n"
      "%1　　①　　　　　②　　　　　③　　　　　④\r\n"
      "%2　　⑤　　　　　⑥　　　　　⑦　　　　　⑧\r\n"
      "残差(誤差)　　　⑨　　　　　⑩　　　　　⑪\r\n"
      "全体　　　　　　⑫　　　　　⑬");
  QStringList lines;
  // This design returns its own text, because its interaction and within-cell rows need another
  // table and other formulas than the ending shared by the other two. In its example K = 156 * 156
  // / 18 = 1352, and ① is (44 * 44 + 76 * 76 + 36 * 36) / 6 - 1352, about 149.33.
  if (design() == TwoWayDesign::Replicated) {
    lines << QStringLiteral("●処理A×処理B(各処理セル内に複数の被験者が割り当てられる場合）")
          << QStringLiteral("例: 教授法(α､β､γ:処理A､列)と性別(処理B､行)による20点満点の得点。各セル3名")
          << QStringLiteral("　　　　α　　　　β　　　　γ")
          << QStringLiteral("男　7,10,12(29)　15,14,16(45)　2,3,4(9)　　T1.=83")
          << QStringLiteral("女　5,6,4(15)　　10,12,9(31)　 10,9,8(27)　T2.=73")
          << QStringLiteral("　　T.1=44　　　 T.2=76　　　　T.3=36　　　T..=156")
          << QStringLiteral("教授法ごとに男女3名ずつ無作為に選んだ18名の別々の被験者です。セル内のデータは正規分布に従うことが前提です。")
          << QStringLiteral("分散分析結果")
          << QStringLiteral("　　　　　　　　　　　平方和(SS)　自由度(df)　平均平方(MS)　F")
          << QStringLiteral("処理A(教授法)　　　　　①　　　　　②　　　　　③　　　　　④")
          << QStringLiteral("処理B(性別)　　　　　　⑤　　　　　⑥　　　　　⑦　　　　　⑧")
          << QStringLiteral("交互作用(教授法×性別)　⑨　　　　　⑩　　　　　⑪　　　　　⑫")
          << QStringLiteral("セル内誤差　　　　　　　⑬　　　　　⑭　　　　　⑮")
          << QStringLiteral("全体　　　　　　　　　　⑯　　　　　⑰")
          << QStringLiteral("K=(全データの和)の2乗/被験者数")
          << QStringLiteral("①列合計の2乗の和/(B区分数×セル内人数)-K　②A区分数-1　③①/②　④③/⑮")
          << QStringLiteral("⑤行合計の2乗の和/(A区分数×セル内人数)-K　⑥B区分数-1　⑦⑤/⑥　⑧⑦/⑮")
          << QStringLiteral("SSc=セル合計の2乗の和/セル内人数-K　⑨SSc-(①+⑤)　⑩(A区分数-1)×(B区分数-1)　⑪⑨/⑩　⑫⑪/⑮")
          << QStringLiteral("SSt=全データの2乗の和-K　⑬SSt-SSc　⑭A区分数×B区分数×(セル内人数-1)　⑮⑬/⑭")
          << QStringLiteral("⑯SSt　⑰A区分数×B区分数×セル内人数-1")
          << QStringLiteral("データファイルは1記録が被験者1名で、測定項目と2つの所属項目(例 性別 男=1 女=2､教授法 α=1 β=2 γ=3)を持たせます。")
          << QStringLiteral("所属項目は1から続く番号にしてください。記録の順序は問いません。")
          << QStringLiteral("実行すると分析項目と2つの所属項目を尋ねます。分析項目を範囲指定してあれば分析項目は尋ねません。")
          << QStringLiteral("範囲指定した分析項目が複数あれば、項目ごとに表を順に作ります。")
          << QStringLiteral("群ごとの平均値は「群別平均値等計算」、推移は「項目データ推移」で見られます。");
    return lines.join(QStringLiteral("\r\n"));
  }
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
  // The residual and total formulas hold for both remaining designs. In the example of 5 subjects
  // and 4 trials ⑩ is 3 * 4 = 12 and ⑬ is 19, which equals 3 + 4 + 12.
  lines << QStringLiteral("⑨(値-列平均-行平均+総平均)の2乗の和　⑩(列数-1)×(行数-1)　⑪⑨/⑩")
        << QStringLiteral("⑫(値-総平均)の2乗の和　⑬行数×列数-1");
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace vok
