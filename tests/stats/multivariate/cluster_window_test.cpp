// The cluster window over a data file, started as the cluster menu leaves
// the correlation window: intake of raw records and of a distance matrix,
// the refusals, repeated runs, 中止, and the dendrogram window's print.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../printing/PrintFixture.h"
#include "app/OpMode.h"
#include "platform/Clock.h"
#include "platform/PictureBox.h"
#include "platform/PlainMessage.h"
#include "speech/TextViewer.h"
#include "stats/correlation/frmRP.h"
#include "stats/frmBMP.h"
#include "stats/frmOUTF.h"
#include "stats/multivariate/FrmCLUS.h"
#include "stats/multivariate/FrmDENDR.h"
#include "store/Items.h"

namespace vok::test {
namespace {

using Records = std::vector<std::vector<std::string>>;

class ClusterWindow : public ::testing::Test {
 public:
  std::unique_ptr<PrintDoc> d;
  std::vector<std::pair<QString, QString>> plain;  // plain message boxes: (text, title)

  void TearDown() override {
    closeAll();
  }
  void closeAll() {
    if (!d) return;
    delete FrmCLUS::existing(d->p);
    delete FrmDENDR::existing(d->p);
    delete frmRP::existing(d->p);
    delete frmOUTF::existing(d->p);
    if (frmHelp* h = frmHelp::loaded(d->p)) h->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A file of items 0..k (item 0 an id of width 4, the others 8 wide).
  void open(const Records& recs) {
    closeAll();
    const size_t items = recs.empty() ? 3 : recs[0].size();
    std::vector<int> widths(items + 1, 8);
    widths[0] = 4;
    Records withId;
    int id = 0;
    for (auto r : recs) {
      r.insert(r.begin(), std::to_string(++id));
      withId.push_back(r);
    }
    d = std::make_unique<PrintDoc>(widths, withId);
    fakeOutside(d->p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    fakeOutside(d->p).onMessage = [this](const QString& t, const QString& title) { plain.emplace_back(t, title); };
    frmOUTF::instance(d->p)->setFolder(folder());
  }
  QString folder() const { return QDir(d->dir.path()).absolutePath(); }
  QString kekkaPath() const { return folder() + QStringLiteral("/KEKKA.TXT"); }
  std::string kekka() const { return readBytes(kekkaPath()); }
  void markRange(int mode, int64_t r1, int64_t r2, int i1, int i2) {
    RecordStore& s = d->p.store;
    s.rangeMode = mode;
    s.rangeFirstREC = r1;
    s.rangeLastREC = r2;
    s.rangeFirstItem = i1;
    s.rangeLastItem = i2;
  }
  // The correlation window with the items marked, and its 実行.
  FrmCLUS* start(bool matrix, const std::vector<int>& items) {
    Program& p = d->p;
    p.clusInput = matrix ? QStringLiteral("mat") : QStringLiteral("raw");
    p.opMode = OpMode::CLUS;
    frmRP* rp = frmRP::instance(p);
    for (int k : items) rp->setMark(k, QStringLiteral("1"));
    rp->showWindow();
    rp->Command1->click();
    return FrmCLUS::existing(p);
  }
  bool found(const char* utf8) const { return kekka().find(sj(utf8)) != std::string::npos; }
};

// The main window's sample: four records of four items hold the upper
// triangle of five objects; the cells left of the triangle are not read.
TEST_F(ClusterWindow, DistanceMatrixInTheSampleLayout) {
  open({{"43.593", "17.433", "21.943", "30.345"},
        {"x", "28.874", "29.344", "35.968"},
        {"abc", "abc", "8.536", "12.806"},
        {"", "-", "?", "6.645"}});
  markRange(1, 1, 4, 1, 4);
  FrmCLUS* w = start(true, {1, 2, 3, 4});
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Frame1->isEnabled());
  EXPECT_FALSE(w->Option1->isEnabled());
  EXPECT_TRUE(w->Text1->isEnabled());
  w->Command1->click();
  EXPECT_TRUE(plain.empty()) << plain[0].first.toStdString();
  EXPECT_TRUE(found(" 対象記録 1～ 4\r\n 対象項目1/2/3/4/\r\n データ種類　距離マトリクス\r\n01-02-2026    03:04:05\r\n"
                    "　クラスタリング法最短距離法\r\n"));
  EXPECT_TRUE(found(" Minimum dissilarity  O( 4 )-O( 5 )= 6.645 \r\n"));
  EXPECT_TRUE(found(" n           O(02)   O(03)   O(04)   O(05) \r\n"));
  EXPECT_TRUE(found("01  O(01) 043.593 017.433 021.943 030.345 \r\n"));
  EXPECT_TRUE(found("  04  ：  O(01) - O(02) "));  // four merges: five objects
  EXPECT_EQ(d->p.opMode, OpMode::CLUS);
  frmHelp* viewer = frmHelp::loaded(d->p);
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->text().contains(QStringLiteral("　データ種類 距離マトリクス\r\n　クラスタリング法：最短距離法\r\n")));
  ASSERT_TRUE(FrmDENDR::existing(d->p));
  EXPECT_TRUE(FrmDENDR::existing(d->p)->isVisible());
}

// Records 10 to 12 are objects 1 to 3; the records before the range are not
// read (they would make the closest pair). Without a range every record is
// an object.
TEST_F(ClusterWindow, RawRecordsOfAMarkedRange) {
  Records recs(9, {"5", "5", "5"});
  recs.push_back({"1", "2", "3"});
  recs.push_back({"1", "2", "4"});
  recs.push_back({"9", "9", "9"});
  open(recs);
  markRange(2, 10, 12, 0, 0);
  FrmCLUS* w = start(false, {1, 2, 3});
  w->Command1->click();
  EXPECT_TRUE(found(" 対象記録 10～ 12\r\n 対象項目1/2/3/\r\n データ種類  素点  距離マトリクス算出方式：ユークリッド平方距離\r\n"));
  EXPECT_TRUE(found(" Minimum dissilarity  O( 1 )-O( 2 )= 1 \r\n"));
  EXPECT_TRUE(found("01  O(01) 001.000 149.000 \r\n"));
  markRange(0, 0, 0, 0, 0);
  w->Command1->click();
  EXPECT_TRUE(found(" 対象記録 1～ 12\r\n"));
  EXPECT_TRUE(found(" n           O(10)   O(11)   O(12) \r\n"));
}

// Every refusal comes in the cluster error box before anything is written
// or shown.
TEST_F(ClusterWindow, Refusals) {
  const Records three = {{"1", "2", "3"}, {"2", "4", "1"}, {"5", "1", "0"}};
  struct Case {
    const char* name;
    Records recs;
    std::vector<int> items;
    std::function<void(ClusterWindow&)> range;
    bool matrix;
    std::function<void(FrmCLUS&)> choose;
    QString message;
  } cases[] = {
      {"blank cell", {{"1", "2", "3"}, {"2", "", "1"}, {"5", "1", "0"}}, {1, 2, 3}, {}, false, {},
       QStringLiteral("ファイルデータに未記入個所があります")},
      {"not a number", {{"1", "2", "3"}, {"2", "abc", "1"}, {"5", "1", "0"}}, {1, 2, 3}, {}, false, {},
       QStringLiteral("ファイルデータに数字又は.以外のデータが記述されています")},
      {"two variables", three, {1, 3}, {}, false, {}, QStringLiteral("変数の数が少なすぎます＞2のこと")},
      {"two objects", three, {1, 2, 3}, [](ClusterWindow& t) { t.markRange(2, 2, 3, 0, 0); }, false, {},
       QStringLiteral("データの数が少なすぎます＞2のこと")},
      {"201 records", Records(201, {"1", "2", "3"}), {1, 2, 3}, {}, false, {},
       QStringLiteral("対象（記録）の数が 200を超えています。記録の範囲を指定してください")},
      {"matrix items unmarked", {{"1", "2", "3"}, {"", "4", "5"}, {"", "", "6"}}, {1, 2},
       [](ClusterWindow& t) { t.markRange(1, 1, 3, 1, 3); }, true, {},
       QStringLiteral("距離行列の指定項目の数が記録の数と一致しません。範囲の項目がすべて指定されているか確かめてください")},
      {"constant variable", {{"1", "7", "3"}, {"2", "7", "1"}, {"5", "7", "0"}}, {1, 2, 3}, {}, false,
       [](FrmCLUS& w) { w.Option2->setChecked(true); },
       QStringLiteral("項目 2の値がすべての対象で同じ（分散0）のため、この距離は計算できません")},
      {"singular covariance", three, {1, 2, 3}, {}, false, [](FrmCLUS& w) { w.Option3->setChecked(true); },
       QStringLiteral("分散共分散行列の逆行列が求められません。同じ内容の項目があるか、項目数が対象数に比べ多すぎます")},
      {"negative exponent", three, {1, 2, 3}, {}, false,
       [](FrmCLUS& w) {
         w.Option4->setChecked(true);
         w.Text1->setText(QStringLiteral("-1"));
       },
       QStringLiteral("ミンコフスキー距離の定数には正の数を入力してください")},
  };
  for (const Case& c : cases) {
    open(c.recs);
    plain.clear();
    if (c.range) c.range(*this);
    FrmCLUS* w = start(c.matrix, c.items);
    ASSERT_TRUE(w) << c.name;
    if (c.choose) c.choose(*w);
    w->Command1->click();
    ASSERT_EQ(plain.size(), 1u) << c.name;
    EXPECT_EQ(plain[0].first, c.message) << c.name;
    EXPECT_EQ(plain[0].second, QStringLiteral("クラスタ分析エラー")) << c.name;
    EXPECT_FALSE(QFile::exists(kekkaPath())) << c.name;
    EXPECT_FALSE(frmHelp::loaded(d->p)) << c.name;
    EXPECT_FALSE(FrmDENDR::existing(d->p)) << c.name;
    EXPECT_TRUE(w->isVisible()) << c.name;
  }
}

// An exponent whose value is 0 becomes "1" (the city-block distance); others
// stay as typed.
TEST_F(ClusterWindow, MinkowskiExponent) {
  struct Case {
    const char* typed;
    const char* kept;
    const char* minimum;
  } cases[] = {
      {"0", "1", "O( 1 )-O( 2 )= 4 "},
      {"", "1", "O( 1 )-O( 2 )= 4 "},
      {"abc", "1", "O( 1 )-O( 2 )= 4 "},
      {"2", "2", "O( 1 )-O( 2 )= 2.44948974278318 "},
  };
  for (const Case& c : cases) {
    open({{"1", "2", "3"}, {"2", "4", "2"}, {"9", "1", "0"}});
    FrmCLUS* w = start(false, {1, 2, 3});
    w->Option4->setChecked(true);
    w->Text1->setText(QString::fromUtf8(c.typed));
    w->Command1->click();
    EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_TRUE(found((std::string("距離マトリクス算出方式：ミンコフスキー距離 定数=") + c.kept + "\r\n").c_str())) << c.typed;
    EXPECT_TRUE(found(c.minimum)) << c.typed;
  }
}

// The window stays: a second run with another method appends its block;
// the standardised distances come out the same both times. Step 1 is
// always listed, every step with プロセス出力.
TEST_F(ClusterWindow, SecondRunAppendsABlock) {
  open({{"1", "2", "3"}, {"2", "4", "2"}, {"9", "1", "0"}, {"4", "4", "4"}});
  FrmCLUS* w = start(false, {1, 2, 3});
  w->Option2->setChecked(true);
  w->Command1->click();
  w->Option11->setChecked(true);
  w->Check1->setChecked(true);
  w->Command1->click();
  const std::string k = kekka();
  const QString report = QString::fromLatin1(QByteArray::fromStdString(k));  // only ASCII lines are compared
  EXPECT_NE(k.find(sj("クラスタリング法最短距離法")), std::string::npos);
  EXPECT_NE(k.find(sj("クラスタリング法Ward法")), std::string::npos);
  const QStringList minimum = report.split(QStringLiteral("\r\n")).filter(QStringLiteral(" Minimum dissilarity"));
  ASSERT_EQ(minimum.size(), 4);  // one step, then three
  EXPECT_EQ(minimum[0], minimum[1]);
  EXPECT_EQ(report.count(QStringLiteral(" Step 1 ")), 2);
  EXPECT_EQ(report.count(QStringLiteral(" Step 3 ")), 1);
  EXPECT_EQ(frmHelp::loaded(d->p)->text().count(QStringLiteral("Summary : process of merging of clusters")), 2);
  // Esc is 中止.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(FrmCLUS::existing(d->p));
  EXPECT_FALSE(frmHelp::loaded(d->p));
}

// 中止: the window, the viewer and the tree go, the main window is redrawn
// without the range; a value typed before the run is in the file.
TEST_F(ClusterWindow, CancelUnloadsAndRedisplays) {
  open({{"1", "2", "3"}, {"2", "4", "2"}, {"9", "1", "0"}});
  FrmCLUS* w = start(false, {1, 2, 3});
  d->p.store.curREC = 2;
  d->p.store.curItem = 2;
  setItemFromEdit(d->p, QStringLiteral("7"));
  w->Command1->click();
  EXPECT_TRUE(found("01  O(01) 027.000 "));  // (1-2)² + (2-7)² + (3-2)²
  ASSERT_TRUE(FrmDENDR::existing(d->p));
  d->refreshed.clear();
  w->Command2->click();
  EXPECT_EQ(d->p.msgVar[0].toString(), QStringLiteral("cancel"));
  EXPECT_EQ(d->refreshed, std::vector<int>{0});
  EXPECT_FALSE(FrmCLUS::existing(d->p));
  EXPECT_FALSE(FrmDENDR::existing(d->p));
  EXPECT_FALSE(frmHelp::loaded(d->p));
  EXPECT_FALSE(frmRP::existing(d->p)->loaded());
  EXPECT_EQ(getItemR(d->p, 2, 2).trimmed(), QStringLiteral("7"));
}

// The dendrogram window prints itself on one page; a printer that fails
// is reported in a plain box; a PDF is kept as an artefact; bmp保存 opens
// the picture save window.
TEST_F(ClusterWindow, DendrogramPrint) {
  open({{"1", "2", "3"}, {"2", "4", "2"}, {"9", "1", "0"}, {"4", "4", "4"}});
  start(false, {1, 2, 3})->Command1->click();
  FrmDENDR* tree = FrmDENDR::existing(d->p);
  ASSERT_TRUE(tree);
  tree->Command2->click();
  ASSERT_EQ(d->rec->printed().size(), 1u);
  EXPECT_EQ(d->printed().pages, 1);
  EXPECT_TRUE(tree->Picture1->picture().isNull());
  EXPECT_TRUE(plain.empty());

  d->rec->unavailableText = QStringLiteral("none");
  tree->Command2->click();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].first, QStringLiteral("フォームの印刷ができません。"));

  const QString pdf = d->path("dendrogram.pdf");
  d->printToPdf(pdf);
  tree->Command2->click();
  EXPECT_EQ(pdfPages(pdf), 1);
  QDir().mkpath(QStringLiteral(VOK_ARTIFACT_DIR));
  QFile::remove(QStringLiteral(VOK_ARTIFACT_DIR "/dendrogram.pdf"));
  QFile::copy(pdf, QStringLiteral(VOK_ARTIFACT_DIR "/dendrogram.pdf"));

  // bmp保存 opens the picture save window for this picture box.
  tree->Command1->click();
  ASSERT_TRUE(frmBMP::existing(d->p));
  EXPECT_TRUE(frmBMP::existing(d->p)->isVisible());
  delete frmBMP::existing(d->p);
}

}  // namespace
}  // namespace vok::test
