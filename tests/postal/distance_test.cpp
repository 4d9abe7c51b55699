// Distances from latitude and longitude: the degree texts, the result
// lines against a haversine reference on the same sphere
// (distance_expected.py), and the distance window loading and writing only
// real places of the file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "../store/restructure_fixture.h"
#include "platform/PlainMessage.h"
#include "postal/Distance.h"
#include "postal/FrmIK.h"
#include "store/Items.h"

namespace vok::test {
namespace {

TEST(Distance, DegreeTexts) {
  const struct {
    const char* text;
    double degrees;
  } cases[] = {
      {"-0.30", -0.5},  // the sign of "-0" still counts
      {"35.41.14.5", 35 + 41 / 60.0 + 14 / 3600.0 + 5 / 3600000.0},
      {"35", 35},
      {"", 0},
      {"-33.27", -33.45},
      {"abc.30", 0.5},
      {" 139.44.28  ", 139 + 44 / 60.0 + 28 / 3600.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseDegree(QString::fromUtf8(c.text)), c.degrees, 1e-12) << c.text;
  EXPECT_EQ(SplitString(QStringLiteral("a..b"), QStringLiteral(".")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(SplitString(QStringLiteral("ab"), QStringLiteral(".")), (QStringList{"ab"}));
}

QStringList lines(const DistanceResult& r) { return r.text.split(QStringLiteral("\r\n")); }

TEST(Distance, ResultLinesMatchTheReference) {
  const struct {
    const char *lonA, *latA, *lonB, *latB;
    int32_t metres;
    const char *m, *km, *degree;
  } cases[] = {
      {"135", "35", "135", "35", 0, "0 m ", "0. km ", "0. degree"},
      // 1 km apart: no longer lost to a single-precision cosine.
      {"135", "35", "135", "35.0.32.400", 1000, "1000 m ", "1. km ", "0.009 degree"},
      {"139.44.28", "35.41.22", "135.30", "34.41", 400988, "400988 m ", "401. km ", "3.6089 degree"},
      {"0", "0", "180", "0", 20000000, "20000000 m ", "20000. km ", "180. degree"},
      {"0", "0", "90", "0", 10000000, "10000000 m ", "10000. km ", "90. degree"},
      // Nearly a quarter circle: no band of one fixed answer around it.
      {"-70.30", "-33.27", "139.45", "35.41", 17232054, "17232054 m ", "17232.1 km ", "155.0885 degree"},
      {"0", "0", "89.30", "0", 9944444, "9944444 m ", "9944.4 km ", "89.5 degree"},
  };
  for (const auto& c : cases) {
    const DistanceResult r = CalcDistance(c.lonA, c.latA, c.lonB, c.latB);
    EXPECT_EQ(r.distM, c.metres) << c.lonB << " " << c.latB;
    const QStringList l = lines(r);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[2], QString());
    EXPECT_EQ(l[3], QString::fromLatin1(c.m));
    EXPECT_EQ(l[4], QString::fromLatin1(c.km));
    EXPECT_EQ(l[5], QString::fromLatin1(c.degree));
  }
  const QStringList l = lines(CalcDistance("135", "35", "139.45", "35.41"));
  EXPECT_EQ(l[0], QStringLiteral("Pos1 = ( -3687480 , 3687480 , 3651501 )"));
  EXPECT_TRUE(l[1].startsWith(QStringLiteral("Pos2 = ( "))) << l[1].toStdString();
}

// Item 1 Tokyo, item 2 Osaka, item 3 Sapporo; record 1 names, 2 latitudes,
// 3 longitudes, 4 the distance row.
struct IkDoc : Doc {
  IkDoc()
      : Doc({4, 10, 10, 10},
            {{"1", "Tokyo", "Osaka", "Sapporo"},
             {"2", "35.41.22", "34.41", "43.3.43"},
             {"3", "139.44.28", "135.30", "141.21.15"},
             {"4", "", "", ""}}) {
    fakeOutside(p).onMessage = [this](const QString& t, const QString&) { plain << t; };
    fakeOutside(p).question = [this](const QString& t, const QString&, bool) {
      asked << t;
      return answers.empty() ? 6 : answers.front();
    };
    p.store.curREC = 4;
  }
  ~IkDoc() {
    delete FrmIK::existing(p);
  }
  FrmIK* open() {
    FrmIK* w = FrmIK::instance(p);
    w->open();
    return w;
  }
  QString item(int64_t rec, int i) { return getItemR(p, rec, i).trimmed(); }
  QStringList plain, asked;
  std::vector<int> answers;
};

TEST(DistanceWindow, LoadsOnlyRealRowsAndItems) {
  IkDoc d;
  FrmIK* w = d.open();
  // The row boxes start blank: no row 0 is read, the sample places stay.
  EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("139.44.28"));
  EXPECT_EQ(w->Label9->text().trimmed(), QStringLiteral("Osaka"));
  w->Text3->setText(QStringLiteral("2"));
  w->Text5->setText(QStringLiteral("3"));
  w->Text4->setText(QStringLiteral("3"));
  EXPECT_EQ(w->Text1[2]->text().trimmed(), QStringLiteral("141.21.15"));
  EXPECT_EQ(w->Text1[3]->text().trimmed(), QStringLiteral("43.3.43"));
  EXPECT_EQ(w->Label10->text().trimmed(), QStringLiteral("Sapporo"));
  // A row past the file loads nothing; an item past the layout beeps back to 2.
  w->Text3->setText(QStringLiteral("9"));
  w->Text4->setText(QStringLiteral("1"));
  EXPECT_EQ(w->Text1[3]->text().trimmed(), QStringLiteral("43.3.43"));
  EXPECT_EQ(w->Text1[2]->text().trimmed(), QStringLiteral("139.44.28"));
  d.beeps = 0;
  w->Text4->setText(QStringLiteral("4"));
  EXPECT_EQ(w->Text4->text(), QStringLiteral("2"));
  EXPECT_EQ(d.beeps, 1);
}

TEST(DistanceWindow, WritesTheRowInTurnAndRefusesRowsOutsideTheFile) {
  IkDoc d;
  FrmIK* w = d.open();
  w->Text3->setText(QStringLiteral("2"));
  w->Text5->setText(QStringLiteral("3"));
  w->Text2->setText(QStringLiteral("1"));
  w->Text4->setText(QStringLiteral("1"));
  w->Check1->setChecked(true);
  for (const char* bad : {"0", "6", "-1"}) {
    w->Text6->setText(QString::fromLatin1(bad));
    w->writeDistances();
    ASSERT_EQ(d.plain.size(), 1u) << bad;
    d.plain.clear();
  }
  EXPECT_EQ(d.p.store.recordCount(), 4);
  w->Text6->setText(QStringLiteral("4"));
  w->writeDistances();
  EXPECT_EQ(d.item(4, 1), QStringLiteral("0."));
  EXPECT_EQ(d.item(4, 2), QStringLiteral("401."));
  EXPECT_FALSE(d.item(4, 3).isEmpty());
  EXPECT_TRUE(d.asked.empty());
  // Again: every filled item asks; cancel stops at once.
  QPointer<FrmIK> again = d.open();
  again->Text6->setText(QStringLiteral("4"));
  again->Text4->setText(QStringLiteral("1"));
  d.answers = {2};
  again->writeDistances();
  EXPECT_EQ(d.asked.size(), 1u);
  // The row after the last record is a new record.
  FrmIK* w3 = d.open();
  w3->Check1->setChecked(false);
  w3->Text3->setText(QStringLiteral("2"));
  w3->Text5->setText(QStringLiteral("3"));
  w3->Text6->setText(QStringLiteral("5"));
  w3->Text4->setText(QStringLiteral("2"));
  w3->writeDistances();
  EXPECT_EQ(d.p.store.recordCount(), 5);
  EXPECT_EQ(d.item(5, 2), QStringLiteral("401."));
}

}  // namespace
}  // namespace vok::test
