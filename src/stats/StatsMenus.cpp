/*
 * Connects the statistics entries of the menu to the windows that do the work, and prepares those
 * windows. Several entries share one window class, so a handler typically puts its mode into
 * p.opMode, fetches the window, writes the caption and labels of its entry into it and shows it.
 * The texts come from functions that touch no window, kept apart from the code that applies them.
 * Entries with preconditions check them first and return before the mode or a window is changed.
 * wireStatsMenus() ties the entry names to the handlers.
 */
#include "stats/StatsMenus.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableWidget>

#include "app/OpMode.h"
#include "mainwindow/MenuCommands.h"
#include "platform/Beep.h"
#include "platform/Foreground.h"
#include "platform/PlainMessage.h"
#include "speech/MenuSpeech.h"
#include "speech/Talk.h"
#include "stats/ReportText.h"
#include "stats/correlation/frmKAI.h"
#include "stats/correlation/frmRCkai.h"
#include "stats/correlation/frmRP.h"
#include "stats/correlation/FrmCPr.h"
#include "stats/correlation/frmRS.h"
#include "stats/correlation/frmRttest.h"
#include "stats/correlation/frmT.h"
#include "stats/descriptive/frmCDMES.h"
#include "stats/descriptive/frmDISP.h"
#include "stats/descriptive/frmDIST.h"
#include "stats/ResultsFile.h"
#include "stats/frmKEKKA.h"
#include "stats/frmOUTF.h"
#include "stats/inference/FrmBunsan3.h"
#include "stats/inference/FrmU.h"
#include "stats/inference/frmBUNSAN2.h"
#include "stats/inference/frmVanalysis.h"
#include "stats/multivariate/frmFDSP.h"
#include "stats/multivariate/frmRSKEKKA.h"

namespace vok {
namespace {

// The layout the cluster analysis expects of a distance matrix.
const char16_t* const kMatrixExample[] = {
    u"    　    対象2   対象3   対象4   対象5",
    u"対象1   43.593  17.433  21.943  30.345",
    u"対象2           28.874  29.344  35.968",
    u"対象3                    8.536  12.806",
    u"対象4                            6.645",
    u"●距離行列より実行する場合、上のデータ部を範囲指定した後、本メニュー選択してください",
};

// The mode is set before the window is fetched and shown, so whatever those calls run already
// finds the new mode in p.
void openCorrelation(Program& p, const CorrelationTexts& t) {
  p.opMode = t.mode;
  frmRP* w = frmRP::instance(p);
  applyCorrelationTexts(*w, t);
  w->showWindow();
}

}  // namespace

WindowTexts itemTallyTexts() { return {QStringLiteral("項目ﾃﾞｰﾀ単純集計"), QStringLiteral("指定項目のﾃﾞｰﾀを種類別にｶｳﾝﾄし頻度を表示します.結果はKEKKA.TXTに出力されます。集計項目の指定はｸﾘｯｸか数字「１」入力です。")}; }

// The path is spliced into the sentence as it stands, so the caller passes the full file name, not
// the folder. The CR characters break the label into lines.
WindowTexts groupMeansTexts(const QString& resultsPath) {
  return {QStringLiteral("群別平均値の計算"), QStringLiteral(" 今の項目のﾃﾞｰﾀを､ｸﾞﾙｰﾌﾟわけﾃﾞｰﾀ(1からn迄の数字が入っていること.但しｎは30以下)とし,今の項目のﾃﾞｰﾀのｸﾞﾙ-ﾌﾟ別　M,SD,群間差を検定します。") + u'\r' + QStringLiteral("結果はﾃﾞｨﾚｸﾄﾘ変更ﾌｫｰﾑで[新規]指定をしない限り") + resultsPath + QStringLiteral("に追加出力されます.") + u'\r' + QStringLiteral("KEKKA.TXTのﾃﾞﾚｸﾄは変更できます｡")};
}

WindowTexts itemSeriesTexts() { return {QStringLiteral("項目ﾃﾞｰﾀ推移.重ね書き"), QStringLiteral(" 項目番号を横軸として各記録のﾃﾞｰﾀを折れ線グラフで重ね書きします。") + QStringLiteral("例えば、各個人１記録の各項目に月別身長を印したﾌｧｲﾙ等では成長の足どりが示されます。") + u'\r' + QStringLiteral("また、全記録を重ね書き表示するだけでなく、特定記録のみや、群別平均値での表示も可能です。")}; }

// Picks the texts of the probability calculator by menu entry name; an unknown name gives a
// default CalculatorMode.
CalculatorMode calculatorMode(const QString& entry) {
  const auto mode = [](QString caption, QString l10, QString l7, QString l6, QString l8) {
    // The last member follows from l8: it is true for the F and binomial entries, which take a
    // second parameter, and false for t and chi-square, which pass an empty text.
    CalculatorMode m{caption, l10, l7, l6, l8, !l8.isEmpty()};
    return m;
  };
  if (entry == u"mnuCt") return mode(QStringLiteral("t値から確率(両側分布)を求める"), QStringLiteral("t分布における、入力t値の確率を求めます.自由度vを入力した上でｔ値を入力してください"), QStringLiteral("t入力"), QStringLiteral("自由度v"), {});
  if (entry == u"mnuFprob") return mode(QStringLiteral("F値から確率を求める"), QStringLiteral("入力F値の上側確率(入力値より大きい値の確率）を求めます.自由度m(分子),n(分母)を入力した上でF値を入力してください"), QStringLiteral("F入力"), QStringLiteral("自由度m(分子)"), QStringLiteral("自由度n(分母)"));
  if (entry == u"mnuKD") return mode(QStringLiteral("ｶｲ自乗値から確率を求める"), QStringLiteral("カイ自乗分布における、入力カイ自乗値の確率を求めます.自由度vを入力した上でカイ自乗値を入力してください"), QStringLiteral("カイ自乗入力"), QStringLiteral("自由度v"), {});
  if (entry == u"mnuBiN") return mode(QStringLiteral("2項分布事象生起確率"), QStringLiteral("p%の2項分布事象がｎ回の試行においてｒ回出現する確率を求めます。例､ｻｲｺﾛ6の目が100回振って70回出る確率.　　6が出る確率p--＞1/6　r-->70　n---＞100 ( )は0回よりの累積%"), QStringLiteral("出現回数(r)"), QStringLiteral("事象出現率ｐ"), QStringLiteral("試行回数n"));
  return {};
}

// Gives the starting texts of the rank correlation window without touching it. Caption and labels
// are filled in for the run between records only; for items they stay as SpearmanStart has them,
// and openSpearman() does not use them.
SpearmanStart spearmanStart(const Program& p, bool betweenRecords) {
  const RecordStore& s = p.store;
  SpearmanStart v;
  if (betweenRecords) {
    v.caption = QStringLiteral("ｽﾍﾟｱﾏﾝ順位相関係数(Rs:記録間)");
    v.label1 = QStringLiteral("ｸﾞﾙｰﾌﾟ１、ｸﾞﾙｰﾌﾟ２で指定するすべての記録間の連続するN個の項目をﾃﾞｰﾀ対とした順位相関係数を求めます。計算結果は指定するﾃﾞｨﾚｸﾄﾘのKEKKA.TXTに出力されます.各群の記録範囲､ﾃﾞｨﾚｸﾄﾘ及びオプションを指定して下さい.(ﾃﾞｰﾀ数は500以下に押さえて下さい!!!データにしない不要項目がある場合項目範囲指定をしたうえでこのメニューを実行してください!!!)");
    v.label2 = QStringLiteral("群1の記録");
    v.label4 = QStringLiteral("群2の記録");
  }
  // Both groups start out covering everything: with 40 records the ranges between records read 1
  // to 40, and with 12 items the ranges between items read 1 to 12.
  const long long last = betweenRecords ? static_cast<long long>(s.recordCount()) : s.layout.itemCount;
  v.text1 = v.text3 = QStringLiteral("1");
  v.text2 = v.text4 = QString::number(last);
  v.drive = s.dataDrive;
  // Keeps the folder with its trailing slash: "/data/a.dat" gives "/data/". Without a slash
  // lastIndexOf() returns -1, so left(0) gives an empty folder.
  v.folder = s.dataPath.left(s.dataPath.lastIndexOf(u'/') + 1);
  return v;
}

// Texts and settings by menu entry name, for applyCorrelationTexts(). A name that matches no
// branch gives a default CorrelationTexts.
CorrelationTexts correlationTexts(const QString& entry) {
  CorrelationTexts t;
  if (entry == u"mnuRP") {
    t = {OpMode::RP, QStringLiteral("ﾋﾟｱｿﾝ積率相関係数"), QStringLiteral("指定項目間のﾋﾟｱｿﾝ積率相関係数マトリクスが得られます指定ﾃﾞﾚｸﾄﾘの[KEKKA.TXT]に結果が得られます) .なおﾃﾞｰﾀ値０のサンプルはＮより排除され計算されます。"), QStringLiteral("指定項目群内部相関ﾏﾄﾘｸｽ /異なる指定項目群(群1,群2)間の全組合わせ相関ﾏﾄﾘｸｽ "), QStringLiteral("ﾃﾞｰﾀを偏差値変換後Rp計算/原ﾃﾞｰﾀを用いて計算  "), true, true, true};
  } else if (entry == u"mnuFCTOR") {
    // The three empty values at the end are not the same as false: they leave the visibility of
    // the controls as it is, where false would hide them.
    t = {OpMode::FACTOR, QStringLiteral("因子分析（主成分法）"), QStringLiteral("指定項目間の積率相関係数を用い主成分法による因子分析を行います。指定ﾃﾞﾚｸﾄﾘの[KEKKA.TXT]に結果が得られます) .なおﾃﾞｰﾀ値０のサンプルはＮより排除され計算されます。"), QStringLiteral("指定項目群内部相関ﾏﾄﾘｸｽ /異なる指定項目群(群1,群2)間の全組合わせ相関ﾏﾄﾘｸｽ "), QStringLiteral("ﾃﾞｰﾀを偏差値変換後Rp計算/原ﾃﾞｰﾀを用いて計算  "), {}, {}, {}};
  } else if (entry == u"mnuCROS") {
    t = {OpMode::CROS, QStringLiteral("ｸﾛｽ集計"), QStringLiteral("指定項目間のｸﾛｽ､連関値ﾋｮｳとｶｲ検定が行われます｡指定ﾃﾞﾚｸﾄﾘのKEKKA.TXTﾌｧｲﾙに結果が得られます｡他のｴﾃﾞｨﾀで閲覧編集して下さい。ﾃﾞｰﾀは1から30までの数字で入っていること｡ﾃﾞｰﾀ０は別に集計されｶｲ連関値計算のﾃﾞｰﾀになりません｡データを十分ﾁｪｯｸして下さい｡KEKKA表示ﾌｫｰﾑが長く続く場合はｴｽｹｰﾌﾟで終了してください｡"), QStringLiteral("指定項目群内部の連関 /異なる指定項目群(群1,群2)間のｸﾛｽ,連関 "), QStringLiteral("プリンタに出力しない/出力する  "), true, false, {}};
  }
  return t;
}

// The two empty check box texts leave the present wording alone, which does not matter to the user
// since the three false values hide both boxes and Label2. Only the instruction text depends on
// matrix.
CorrelationTexts clusterTexts(bool matrix) {
  return {OpMode::CLUS, QStringLiteral("クラスタ分析"), matrix ? QStringLiteral("実行ボタンをクリックしてください。観察対象間の距離マトリクスを用いて、クラスタ分析を行います。指定ﾃﾞﾚｸﾄﾘの[KEKKA.TXT]に結果が得られます) 。") : QStringLiteral("行に観察対象、項目に測定メジャーを設定したファイルデータを元に、観察対象をクラスタ分析します。観察対象間の各メジャー値を元に算出した距離係数を計算後、クラスタ分析を行います。範囲指定があれば、指定内の行が分析対象になります。測定メジャー項目を指定してください。指定ﾃﾞﾚｸﾄﾘの[KEKKA.TXT]に結果が得られます) 。"), {}, {}, false, false, false};
}

// An empty check box text or an unset visibility means "leave as it is", so a new entry must set
// whatever it relies on. Label1 and the caption are written in any case, even when empty.
void applyCorrelationTexts(frmRP& w, const CorrelationTexts& t) {
  w.Label1->setText(t.label1);
  w.setWindowTitle(t.caption);
  if (!t.check1.isEmpty()) w.Check1->setText(t.check1);
  if (!t.check2.isEmpty()) w.Check2->setText(t.check2);
  if (t.check1Shown) w.Check1->setVisible(*t.check1Shown);
  if (t.check2Shown) w.Check2->setVisible(*t.check2Shown);
  if (t.label2Shown) w.Label2->setVisible(*t.label2Shown);
  w.useGrid();
}

// Opens the one rank correlation window for either kind of run. It is shown first and filled
// afterwards, so the values written here stand over any that showing it puts in; quiet lasts to
// the end of the function and so covers these writes too.
void openSpearman(Program& p, bool betweenRecords) {
  const SpearmanStart s = spearmanStart(p, betweenRecords);
  frmRS* w = frmRS::instance(p);
  // What the menu writes into the window is not announced.
  SpeechOff quiet(p);
  w->showWindow();
  if (betweenRecords) {
    w->setWindowTitle(s.caption);
    w->Label1->setText(s.label1);
    w->Label2->setText(s.label2);
    w->Label4->setText(s.label4);
  } else {
    // A window left in the records mode would run between records.
    w->itemsMode();
  }
  p.opMode = OpMode::RS;
  w->Text1->setFocus();
  w->Text1->setText(s.text1);
  w->Text2->setText(s.text2);
  w->Text3->setText(s.text3);
  w->Text4->setText(s.text4);
  w->setFolder(s.folder);
}

void mnuRP_Click(Program& p) { openCorrelation(p, correlationTexts(QStringLiteral("mnuRP"))); }

void mnuFCTOR_Click(Program& p) { openCorrelation(p, correlationTexts(QStringLiteral("mnuFCTOR"))); }

// Refused before openCorrelation() is reached, so with no items the mode and the window stay as
// they were.
void mnuCROS_Click(Program& p) {
  if (p.store.layout.itemCount == 0) {
    p.msgOK(QStringLiteral("項目数が0でクロス集計はできません"), QStringLiteral("確認"));
    return;
  }
  openCorrelation(p, correlationTexts(QStringLiteral("mnuCROS")));
}

// Asks whether the data are raw or a distance matrix and, for a matrix, checks the selected block.
// clusInput, the mode and the window are changed only after the last check, so a cancelled or
// refused start leaves them alone.
void mnuCLUS_Click(Program& p) {
  const RecordStore& s = p.store;
  const bool block = s.rangeMode == 1;
  const int answer = plainQuestion(QStringLiteral("素データですか？　距離行列ファイルの場合は「いいえ」を"),
                                   QStringLiteral("データファイルの種類"), block);
  // 6 is Yes (raw data) and 7 is No (distance matrix), as the Windows message box numbers them;
  // any other answer gives up.
  if (answer != 6 && answer != 7) return;
  const bool matrix = answer == 7;
  if (matrix) {
    // A matrix is taken from a selected block, so without one the user is shown the expected
    // layout and has to select and start again.
    if (!block) {
      QStringList lines;
      for (const char16_t* l : kMatrixExample) lines << QString::fromUtf16(l);
      p.msgOK(lines.join(u'\r'), QStringLiteral("確認"));
      return;
    }
    // Compares the spans, not the positions, since the block need not start at the same record and
    // item: records 1 to 4 with items 2 to 5 give 3 and 3 and pass.
    if (s.rangeLastREC - s.rangeFirstREC != s.rangeLastItem - s.rangeFirstItem) {
      p.msgOK(QStringLiteral("行、列範囲数が一致しません"), QStringLiteral("確認"));
      return;
    }
    // Rows and columns are known to be equal here, so counting the rows is enough. Both ends
    // count: records 1 to 3 make 3 and pass, 1 to 2 make 2 and are refused. In the example layout
    // a block of 4 by 4 describes 5 objects, as the diagonal is left out.
    if (s.rangeLastREC - s.rangeFirstREC + 1 < 3) {
      p.msgOK(QStringLiteral("行、列数は3以上設定してください"), QStringLiteral("確認"));
      return;
    }
  }
  p.clusInput = matrix ? QStringLiteral("mat") : QStringLiteral("raw");
  p.opMode = OpMode::CLUS;
  frmRP* w = frmRP::instance(p);
  applyCorrelationTexts(*w, clusterTexts(matrix));
  // Comes after applyCorrelationTexts(), whose last step is useGrid(), and before the window is
  // shown.
  fillRPgrid(p, *w);
  w->showWindow();
}

void mnuFREQ_Click(Program& p) {
  frmDISP* w = frmDISP::instance(p);
  const WindowTexts t = itemTallyTexts();
  w->setWindowTitle(t.caption);
  w->Label1->setText(t.label1);
  w->showWindow();
}

// Shares frmCDMES with mnuSUII_Click(), which sets the mode to MLINE; clearing the mode here keeps
// that setting from carrying over into the group means.
void mnuGMEAN_Click(Program& p) {
  p.opMode.clear();
  // The label names the results file in the folder frmOUTF gives at this moment: "/data/" becomes
  // "/data/KEKKA.TXT".
  const WindowTexts t = groupMeansTexts(resultsFilePath(frmOUTF::folder(p)));
  frmCDMES* w = frmCDMES::instance(p);
  w->setWindowTitle(t.caption);
  w->Label1->setText(t.label1);
  w->showWindow();
}

void mnuSUII_Click(Program& p) {
  // The question comes up only while speech is on; any answer but 6 (Yes) leaves with the mode
  // unchanged.
  if (p.talkLevel != 0 && p.msgYNC(QStringLiteral("このメニューは音声案内をサポートしていません、実行しますか？")) != 6) return;
  p.opMode = OpMode::MLINE;
  const WindowTexts t = itemSeriesTexts();
  frmCDMES* w = frmCDMES::instance(p);
  w->setWindowTitle(t.caption);
  w->Label1->setText(t.label1);
  w->showWindow();
  // Done after showing, so that nothing showWindow() does can enable the button again.
  w->Command1->setEnabled(false);
}

// The commands hold p by reference and fetch their windows when run, not when wired, so p has to
// outlive the commands kept in m.
void wireStatsMenus(MenuCommands& m, Program& p) {
  m.setCommand(QStringLiteral("mnuU"), [&p] {
    // The U-test window installs the menu speech on itself.
    removeMenuSpeech(p);
    FrmU::showWindow(p);
  });
  m.setCommand(QStringLiteral("mnuFREQ"), [&p] { mnuFREQ_Click(p); });
  m.setCommand(QStringLiteral("mnuDIST"), [&p] { frmDIST::open(p); });
  m.setCommand(QStringLiteral("mnuKEKKA"), [&p] { mnuKEKKA_Click(p); });
  m.setCommand(QStringLiteral("mnuclpD"), [&p] { showClipboardText(p, true); });
  m.setCommand(QStringLiteral("mnuRP"), [&p] { mnuRP_Click(p); });
  m.setCommand(QStringLiteral("mnuFCTOR"), [&p] { mnuFCTOR_Click(p); });
  m.setCommand(QStringLiteral("mnuFdsp"), [&p] {
    frmFDSP* w = frmFDSP::instance(p);
    w->show();
    bringForward(w);
  });
  m.setCommand(QStringLiteral("mnuRSK"), [&p] {
    frmRSKEKKA* w = frmRSKEKKA::instance(p);
    w->show();
    bringForward(w);
  });
  m.setCommand(QStringLiteral("mnuCROS"), [&p] { mnuCROS_Click(p); });
  m.setCommand(QStringLiteral("mnuCLUS"), [&p] { mnuCLUS_Click(p); });
  m.setCommand(QStringLiteral("mnuGMEAN"), [&p] { mnuGMEAN_Click(p); });
  m.setCommand(QStringLiteral("mnuSUII"), [&p] { mnuSUII_Click(p); });
  m.setCommand(QStringLiteral("mnu1"), [&p] { frmVanalysis::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnu2"), [&p] { frmBUNSAN2::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnu3"), [&p] { FrmBunsan3::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnuT"), [&p] { frmT::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnuRS"), [&p] { openSpearman(p, false); });
  m.setCommand(QStringLiteral("mnuRSR"), [&p] { openSpearman(p, true); });
  m.setCommand(QStringLiteral("mnuRttest"), [&p] { frmRttest::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnuProb"), [&p] { FrmCPr::instance(p)->showWindow(); });
  for (const char* entry : {"mnuCt", "mnuFprob", "mnuKD", "mnuBiN"}) {
    const QString name = QString::fromLatin1(entry);
    // name is captured by value because the loop's variable is gone by the time the command runs;
    // the four entries differ only in the mode looked up from it.
    m.setCommand(name, [&p, name] { FrmCPr::instance(p)->setMode(calculatorMode(name)); });
  }
  m.setCommand(QStringLiteral("mnunm"), [&p] { frmRCkai::instance(p)->showWindow(); });
  m.setCommand(QStringLiteral("mnuKAI"), [&p] { frmKAI::instance(p)->showWindow(); });
}

}  // namespace vok
