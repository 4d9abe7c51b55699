// The factor analysis of records: the between-record block read back and
// its refusals (the file left as it was), the labels cut to 10 bytes, and
// the report appended with its labelled rows. Values from numpy
// (expected.py).
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/PlainFile.h"
#include "stats/correlation/Spearman.h"
#include "speech/TextViewer.h"
#include "stats/multivariate/RsFactor.h"
#include "stats/multivariate/frmRSKEKKA.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

const double kRs[4][4] = {{1, .6, .5, .3}, {.6, 1, .4, .2}, {.5, .4, 1, .25}, {.3, .2, .25, 1}};
const int kRecords[4] = {3, 5, 7, 9};
const char* const kIds[4] = {"abc", "de", "あいうえおかきくけ", "aあいうえおかきく"};

// The ID of a record as item 0 holds it: 9 characters, so that the nine
// characters before "Rs(一致)=" are the partner's ID alone.
QString id(int k) { return QString::fromUtf8(kIds[k]).leftJustified(9, u' '); }

// One entry as the between-record run writes it: several on a line when
// oneALine is false (fewer than 20 values), else one a line.
QString entry(int i, int k, double v, bool oneALine) {
  SpearmanPair s;
  s.n = 5;
  s.rs1 = s.rs2 = v;
  const QString e = spearmanEntry(kRecords[i], kRecords[k], id(i), id(k), s);
  return oneALine ? e + "\r\n" : e;
}

// A results file with a head before the block and another block after it.
std::string kekka(bool oneALine, const std::function<double(int, int)>& value = {}) {
  QString t = QStringLiteral("ｽﾍﾟｱﾏﾝ順位関係数(記録間）\r\n/Access 記録 \r\n/ 3 / 5 / 7 / 9 \r\n");
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) t += entry(i, k, value ? value(i, k) : kRs[i][k], oneALine);
  if (!oneALine) t += "\r\n";
  t += QStringLiteral("因子分析（主因子法）\r\n/記録00001×00001 Rs(一致)=0.5000\r\n");
  return textToSjis(t);
}

TEST(RsBlock, ReadsTheFirstBlock) {
  for (bool oneALine : {true, false}) {
    // The (2, 1) entry differs from (1, 2): the upper triangle counts.
    const RsBlock b = readRsBlock(kekka(oneALine, [](int i, int k) { return i == 1 && k == 0 ? -0.9 : kRs[i][k]; }));
    ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_EQ(b.n, 4);
    EXPECT_EQ(b.firstRecord, QStringLiteral("00003"));
    EXPECT_EQ(b.lastRecord, QStringLiteral("00009"));
    EXPECT_EQ(b.labels, (std::vector<QString>{"abc", "de", QString::fromUtf8(kIds[2]), QString::fromUtf8(kIds[3])}));
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(b.R(i, k), kRs[i][k]) << oneALine << " " << i << "," << k;
  }
}

TEST(RsBlock, Refusals) {
  struct Case {
    const char* name;
    std::function<std::string()> file;
    const char* says;
  };
  const auto replaced = [](const char* from, const char* to) {
    std::string f = kekka(true);
    const std::string a = sj(from);
    f.replace(f.find(a), a.size(), sj(to));
    return f;
  };
  const Case cases[] = {
      {"no block", [] { return sj("ｽﾍﾟｱﾏﾝ順位関係数(記録間）\r\n/Access 記録 \r\n"); }, "/記録）がありません"},
      {"an entry not computed",
       [] {
         std::string f = kekka(true);
         SpearmanPair s;
         s.refusal = QStringLiteral("Ｎ＜２のため計算不能");
         const std::string bad = textToSjis(spearmanEntry(5, 7, id(1), id(2), s));
         const std::string at = sj("/記録00005×00007");
         const size_t k = f.find(at);
         return f.replace(k, f.find("\r\n", k) - k + 2, bad);
       },
       "/記録00005×00007に順位相関係数がありません"},
      {"lo is 0", [&] { return replaced("Rs(一致)=0.4000", "lo is 0 include"); }, "に順位相関係数がありません"},
      {"a value beyond 1", [&] { return replaced("Rs(一致)=0.4000", "Rs(一致)=1.5000"); }, "範囲外"},
      {"a shorter last block",
       [] {
         std::string f = kekka(true);
         const std::string last = sj("/記録00009×00009");
         const size_t k = f.find(last);
         return f.erase(k, f.find("\r\n", k) - k + 2);
       },
       "記録00009の組の数が記録数と違う"},
      {"two record ranges",
       [] {
         QString t;
         for (int i = 0; i < 2; ++i)
           for (int k = 2; k < 4; ++k) t += entry(i, k, 0.5, true);
         return textToSjis(t);
       },
       "の相手が記録00003でない"},
      {"more than 500 records",
       [] {
         QString t;
         SpearmanPair s;
         s.n = 5;
         for (int i = 1; i <= 501; ++i) t += spearmanEntry(i, 1, id(0), id(0), s) + "\r\n";
         return textToSjis(t);
       },
       "500を超えて"},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.file();
    EXPECT_TRUE(readRsBlock(bytes).error.contains(QString::fromUtf8(c.says)))
        << c.name << ": " << readRsBlock(bytes).error.toStdString();
    // The run refuses it and leaves the file as it was.
    Doc d({1}, {{"0"}});
    const QString path = d.path("KEKKA.TXT");
    writeBytes(path, bytes);
    const RsFactorRun r = rsFactorAnalysis(d.p, path, {});
    EXPECT_EQ(r.end, AnalysisEnd::Refused) << c.name;
    ASSERT_EQ(d.messages.size(), 1u) << c.name;
    EXPECT_TRUE(d.messages[0].first.contains(QString::fromUtf8(c.says))) << c.name;
    EXPECT_EQ(d.beeps, 1) << c.name;
    EXPECT_EQ(readBytes(path), bytes) << c.name;
  }
  // A blank or unreadable path.
  for (const QString& path : {QStringLiteral("  "), QStringLiteral("/nonexistent/KEKKA.TXT")}) {
    Doc d({1}, {{"0"}});
    EXPECT_EQ(rsFactorAnalysis(d.p, path, {}).end, AnalysisEnd::Refused);
    EXPECT_EQ(d.messages.size(), 1u);
  }
}

TEST(RsBlock, Labels) {
  struct Case {
    const char* label;
    const char* cut;
  };
  const Case cases[] = {
      {"abc", "abc_______"},
      {"abcdefghijkl", "abcdefghij"},
      {"あいうえおかきくけ", "あいうえお"},
      // The sixth double-byte character would take bytes 10 and 11.
      {"aあいうえおかきく", "aあいうえ_"},
      {"", "__________"},
  };
  for (const Case& c : cases) {
    const QString got = cLetter(10, QString::fromUtf8(c.label));
    EXPECT_EQ(got, QString::fromUtf8(c.cut)) << c.label;
    EXPECT_EQ(textToSjis(got).size(), 10u) << c.label;
  }
}

TEST(RsBlock, MatrixSection) {
  for (int n : {8, 9}) {
    RsBlock b;
    b.n = n;
    b.R = SquareMatrix(n);
    for (int r = 0; r < n; ++r) {
      b.labels.push_back(QStringLiteral("L%1").arg(r + 1));
      for (int c = 0; c < n; ++c) b.R(r, c) = r == c ? 1 : -0.25;
    }
    const QStringList L = rsMatrixSection(b);
    EXPECT_EQ(L[1], QStringLiteral("  相関係数(上段)　と　共分散(下段)　マトリクス") + (n == 8 ? "" : "   No. 1 "));
    EXPECT_EQ(L[2], QStringLiteral("      ") + QStringLiteral("    X(00%1)").arg(1) + "    X(002)    X(003)    X(004)    X(005)    X(006)    X(007)    X(008)");
    EXPECT_EQ(L[3], QString(78, u'-'));
    EXPECT_EQ(L[4], QStringLiteral("X(001)L1     1.000") + QStringLiteral("    -0.250").repeated(7));
    EXPECT_EQ(L[5], QStringLiteral("X(002)L2    -0.250     1.000") + QStringLiteral("    -0.250").repeated(6));
    if (n == 9) {
      const qsizetype k = 4 + 9;
      EXPECT_EQ(L.mid(k, 4), (QStringList{"", QStringLiteral("  相関係数(上段)　と　共分散(下段)　マトリクス   No. 2 "),
                                          "          X(009)", QString(15, u'-')}));
      EXPECT_EQ(L[k + 4], QStringLiteral("X(001)L1    -0.250"));
      EXPECT_EQ(L[k + 12], QStringLiteral("X(009)L9     1.000"));
    }
    EXPECT_EQ(L.back(), QStringLiteral("[NOTE:分散．共分散はｎ－１で除した]"));
  }
}

// The block read back and the report appended, also after more earlier
// results than a whole-file read takes.
TEST(RsFactor, ReportAppended) {
  for (const int64_t earlier : {int64_t{0}, int64_t{kMostWholeFile} + 1}) {
    SCOPED_TRACE(earlier);
    Doc d({1}, {{"0"}});
    const QString path = d.path("KEKKA.TXT");
    const std::string before = (earlier > 0 ? earlierResults(earlier) : std::string()) + kekka(false);
    writeBytes(path, before);
    d.p.opMode = QStringLiteral("X");
    // One factor, SMC, non-iterated, varimax to 0.001 without its sweeps.
    d.tinAnswers = {"1", "1", "1", "0.001"};
    d.yncAnswers = {7};
    QString shown;
    AnalysisHooks h;
    h.tell = [&](const QString& s, const QString&) { shown = s; };
    fakeOutside(d.p).now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    const RsFactorRun r = rsFactorAnalysis(d.p, path, h);
    EXPECT_EQ(r.end, AnalysisEnd::Done);
    const std::string file = readBytes(path);
    ASSERT_TRUE(std::string_view(file).starts_with(before));
    const std::string report = file.substr(before.size());
    EXPECT_EQ(report.find(sj("因子分析（主因子法）\r\nﾌｧｲﾙ名:") + path.toStdString() + "\r\n"), 0u);
    EXPECT_NE(report.find("03:04:05\r\n\r\n\r\n" + sj("  相関係数(上段)")), std::string::npos);
    EXPECT_NE(report.find(sj("X(003)あいうえおかきくけ     0.500     0.400     1.000     0.250\r\n")), std::string::npos);
    // Eigenvalues of the matrix (numpy: 2.166, .849, .608, .377; with SMC
    // 1.519 first).
    EXPECT_NE(report.find(" 2.166  .849  .608  .377\r\n"), std::string::npos);
    EXPECT_NE(report.find(" 1.519  .008 -.107 -.209\r\n"), std::string::npos);
    // The loadings (numpy: .763, .671, .596, .362 up to the sign) with the
    // labels cut to 10 bytes and "|".
    EXPECT_NE(report.find("  0001  I abc_______|   .7630 :    .5821\r\n"), std::string::npos);
    EXPECT_NE(report.find(sj("  0003  I あいうえお|   .5959 :    .3550\r\n")), std::string::npos);
    EXPECT_NE(report.find(sj("  0004  I aあいうえ_|   .3619 :    .1309\r\n")), std::string::npos);
    EXPECT_NE(report.find("\r\nX(001)    1.000\r\n"), std::string::npos);
    EXPECT_NE(report.find("Final Varimax criterion"), std::string::npos);
    EXPECT_EQ(report.find("BASIC"), std::string::npos);
    EXPECT_EQ(report.find("factor scores"), std::string::npos);
    EXPECT_TRUE(d.dialogs->yncAsked.size() == 1u);  // no scores question
    EXPECT_TRUE(shown.contains(QStringLiteral("因子数を指定して下さい")));
    EXPECT_EQ(d.p.opMode, QStringLiteral("X"));
    EXPECT_TRUE(d.p.store.outPath.isEmpty());
  }
}

// From the window: the record numbers shown, the progress kept in the
// viewer, the window left open.
TEST(RsFactor, FromTheWindow) {
  Doc d({1}, {{"0"}});
  const QString path = d.path("KEKKA.TXT");
  writeBytes(path, kekka(true));
  d.tinAnswers = {"1", "1", "1", "0.001"};
  d.yncAnswers = {7};
  frmRSKEKKA* w = frmRSKEKKA::instance(d.p);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("KEKKA.txtフォルダ指定"));
  w->show();
  w->Text3->setText(path);
  w->Command1->click();
  EXPECT_EQ(w->Text1->text(), QStringLiteral("00003"));
  EXPECT_EQ(w->Text2->text(), QStringLiteral("00009"));
  EXPECT_TRUE(w->isVisible());
  frmHelp* v = frmHelp::loaded(d.p);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->text().contains(QStringLiteral("上記相関マトリクスの固有値を参考に、因子数を指定して下さい。")));
  EXPECT_NE(v->windowTitle(), path);
  EXPECT_NE(readBytes(path).find("Final Varimax criterion"), std::string::npos);
  w->Command2->click();  // unloads it
  EXPECT_FALSE(frmRSKEKKA::existing(d.p));
  v->unload();
}

}  // namespace
}  // namespace vok::test
