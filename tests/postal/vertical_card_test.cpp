// The vertical card: the addressee's code in its frame, the address columns
// on whole millimetres, the name column with its wrap and the three places
// of the honorific, and the sender's block above its code frame.
#include <gtest/gtest.h>

#include <cmath>

#include "postal/VerticalPostcard.h"
#include "store/TextHelpers.h"

using namespace vok;

namespace {

bool near(double a, double b) { return std::fabs(a - b) < 1e-3; }

VerticalBoxes boxes() {
  VerticalBoxes v;
  HagakiBoxes& b = v.common;
  b.text[1] = QStringLiteral("137");
  b.text[2] = QStringLiteral("14.5");
  b.text[3] = QStringLiteral("43.5");
  b.text[4] = QStringLiteral("6");
  b.font = QStringLiteral("既定");
  v.nameTop = v.addressTop = QStringLiteral("30");
  v.addressSize = QStringLiteral("12");
  v.nameSize = QStringLiteral("23");
  return v;
}

CardAddressee to(const QString& name, const QString& honorific = {}, const QString& line1 = {},
                 const QString& line2 = {}, const QString& zip = {}) {
  CardAddressee a;
  a.zip = zip;
  a.address.line2 = line1;
  a.address.line3 = line2;
  a.name = name;
  a.honorific = honorific;
  return a;
}

// The texts of one size, in order, as "text@x,y" with one decimal.
QStringList at(const std::vector<CardText>& card, double size) {
  QStringList out;
  for (const CardText& t : card)
    if (t.size == size)
      out << t.text + u'@' + QString::number(t.x, 'f', 1) + u',' + QString::number(t.y, 'f', 1);
  return out;
}

TEST(VerticalCard, TheAddresseesCodeFollowsTheFrame) {
  const auto card = verticalCard(boxes(), to(QString(), QString(), QString(), QString(), QStringLiteral("123-4567")));
  EXPECT_EQ(at(card, 15), QStringList({"1@45.0,16.0", "2@52.0,16.0", "3@59.0,16.0", "4@66.6,16.0", "5@73.4,16.0",
                                       "6@80.2,16.0", "7@87.0,16.0"}));
  for (const CardText& t : card)
    if (t.size == 15) {
      EXPECT_EQ(t.font, QStringLiteral("ＭＳ ゴシック"));
    }
}

TEST(VerticalCard, AddressRowsLieOnWholeMillimetres) {
  struct Case {
    const char* size;
    const char* top;
    std::vector<double> rows;
  } cases[] = {{"12", "30", {30, 34, 38, 42}}, {"13", "30", {30, 35, 40, 45}}, {"12", "30.6", {31, 35, 39, 43}}};
  for (const Case& c : cases) {
    VerticalBoxes v = boxes();
    v.addressSize = QString::fromLatin1(c.size);
    v.addressTop = QString::fromLatin1(c.top);
    const double size = Val(v.addressSize);
    const auto card = verticalCard(v, to(QString(), QString(), QStringLiteral("12-4"), QStringLiteral("(株)")));
    std::vector<const CardText*> first, second;
    for (const CardText& t : card)
      if (t.size == size) (near(t.x, 85) ? first : second).push_back(&t);
    ASSERT_EQ(first.size(), 4u) << c.size << " " << c.top;
    const QString vertical = QStringLiteral("一二丨四");
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(first[k]->y, c.rows[k]) << c.size << " " << c.top << " row " << k;
      EXPECT_EQ(first[k]->text, vertical.mid(static_cast<qsizetype>(k), 1));
      EXPECT_EQ(first[k]->font, QStringLiteral("ＭＳ 明朝"));
    }
    ASSERT_EQ(second.size(), 1u) << "the company mark is one character";
    EXPECT_EQ(second[0]->text, QStringLiteral("㈱"));
    EXPECT_TRUE(near(second[0]->x, 85 - size * 25.4 / 72 - 1)) << second[0]->x;
  }
}

TEST(VerticalCard, TheNameColumnWrapsAndTheHonorificFindsItsPlace) {
  // 23 pt: the pitch is 9.819 mm, the column wraps from 117.18 mm on.
  const double pitch = 25 * 25.4 / 72 + 1, colX = 50 - 23 * 25.4 / 72 / 2, step = 23 * 25.4 / 72;
  const double foot = 125 - 2.7 * pitch;  // the block " 様" at the foot
  struct Case {
    const char* name;
    const char* honorific;
    std::vector<std::pair<double, double>> last2;  // where the block's blank and last character land
  } cases[] = {
      // Short: after one blank row in the same column.
      {"山田太郎", "", {{colX, 30 + 4 * pitch}, {colX, 30 + 5 * pitch}}},
      {"山田太郎", "殿", {{colX, 30 + 4 * pitch}, {colX, 30 + 5 * pitch}}},
      // Wrapped with room: at the foot of the second column.
      {"一二三四五六七八九十", "", {{colX - step, foot}, {colX - step, foot + pitch}}},
      // No room below the name: one column further left, at its foot.
      {"一二三四五六七八", "", {{colX - step, foot}, {colX - step, foot + pitch}}},
  };
  for (const Case& c : cases) {
    const auto card = verticalCard(boxes(), to(QString::fromUtf8(c.name), QString::fromUtf8(c.honorific)));
    std::vector<const CardText*> name;
    for (const CardText& t : card)
      if (t.size == 23) name.push_back(&t);
    const QString n = QString::fromUtf8(c.name);
    ASSERT_EQ(name.size(), static_cast<size_t>(n.size() + 2)) << c.name;
    EXPECT_TRUE(near(name[0]->x, colX) && near(name[0]->y, 30)) << c.name;
    EXPECT_TRUE(near(name[1]->y, 30 + pitch)) << c.name;
    EXPECT_TRUE(near(name[2]->y, 30 + 2 * pitch)) << c.name;
    const CardText& blank = *name[name.size() - 2];
    const CardText& mark = *name.back();
    EXPECT_EQ(blank.text, QStringLiteral("　")) << c.name;
    EXPECT_EQ(mark.text, QString::fromUtf8(*c.honorific ? c.honorific : "様")) << c.name;
    EXPECT_TRUE(near(blank.x, c.last2[0].first) && near(blank.y, c.last2[0].second))
        << c.name << " blank at " << blank.x << "," << blank.y;
    EXPECT_TRUE(near(mark.x, c.last2[1].first) && near(mark.y, c.last2[1].second))
        << c.name << " mark at " << mark.x << "," << mark.y;
  }
  // The wrap: the tenth character starts the second column at the top.
  const auto card = verticalCard(boxes(), to(QStringLiteral("一二三四五六七八九十")));
  std::vector<const CardText*> name;
  for (const CardText& t : card)
    if (t.size == 23) name.push_back(&t);
  EXPECT_TRUE(near(name[8]->y, 30 + 8 * pitch) && near(name[8]->x, colX));
  EXPECT_TRUE(near(name[9]->y, 30) && near(name[9]->x, colX - step));
}

TEST(VerticalCard, TheSenderBlockEndsAboveItsCodeFrame) {
  VerticalBoxes v = boxes();
  v.common.sender1 = QStringLiteral("（株）東京");
  v.common.sender2 = QStringLiteral("1-2");
  v.common.senderName = QStringLiteral("山田はな子");
  v.common.senderZip = QStringLiteral("1050011");
  const double m10 = 10 * 25.4 / 72, m14 = 14 * 25.4 / 72;
  const auto card = verticalCard(v, to(QString()));
  const double t = 137 - 5 * m10;  // the longest of the four is the five-character name
  QStringList ten;
  for (const CardText& c : card)
    if (c.size == 10) ten << c.text;
  EXPECT_EQ(ten, QStringList({"㈱", "東", "京", "一", "丨", "二"}));
  for (const CardText& c : card) {
    if (c.text == QStringLiteral("㈱")) {
      EXPECT_TRUE(near(c.x, 27) && near(c.y, t));
    }
    if (c.text == QStringLiteral("一")) {
      EXPECT_TRUE(near(c.x, 27 - m10 - 1) && near(c.y, t));
    }
    if (c.text == QStringLiteral("二")) {
      EXPECT_TRUE(near(c.y, t + 2 * m10));
    }
    if (c.text == QStringLiteral("山")) {
      EXPECT_EQ(c.size, 14);
      EXPECT_TRUE(near(c.x, 27 - 3 * m14) && near(c.y, 137 - 5 * m14)) << c.x << "," << c.y;
      EXPECT_TRUE(near(137 - c.y, 24.694));
    }
  }
  EXPECT_EQ(at(card, 12), QStringList({"1@6.5,140.1", "0@10.5,140.1", "5@14.5,140.1", "0@18.5,140.1", "0@23.1,140.1",
                                       "1@27.1,140.1", "1@31.1,140.1"}));
}

}  // namespace
