/*
 * Checks the boxes of the vertical postcard window and lays the card out as separate characters,
 * with positions in millimetres and sizes in points. The check comes first, because it writes the
 * normalised sender's code back into the boxes that the layout then reads. The layout puts down
 * the addressee's code, the address, the name, the sender's block and the sender's code, in that
 * order. Address, name and sender texts pass through CoMark before kansuji, which would otherwise
 * change the brackets CoMark looks for.
 */
#include "postal/VerticalPostcard.h"

#include <algorithm>
#include <cmath>

#include "postal/VerticalText.h"
#include "printing/SearchPrint.h"
#include "app/Program.h"
#include "store/TextHelpers.h"

namespace vok {
namespace {

const QString kVerticalGothic = QStringLiteral("ＭＳ ゴシック");

// Blanks of both widths off both ends: the name line has been widened, so
// the blank before its honorific is a full-width one.
QString trimBlanks(const QString& s) {
  qsizetype a = 0, b = s.size();
  auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.mid(a, b - a);
}

}  // namespace

TateCheck checkTateBoxes(const Program& p, VerticalBoxes& v) {
  HagakiBoxes& b = v.common;
  const double items = p.store.layout.itemCount;
  // Each row points at a text in the caller's boxes, and the first row out of range decides the
  // answer, so the row order is the order of the messages. A low bound of -10 makes sense because
  // a position is the distance from the card's edge less the printer's margin: 5 mm with a margin
  // of 8 mm gives -3.
  const struct {
    HagakiBox box;
    const QString* text;
    double low, high;
    const char16_t* message;
    const char16_t* title;
  } order[] = {
      {HagakiBox::Text5, &b.text[5], 0, items, u"郵便コード項目番号が不正です", u"郵便コード項目番号不正"},
      {HagakiBox::Text6, &b.text[6], 0, items, u"宛名項目番号が不正です", u"宛名項目番号不正"},
      {HagakiBox::Text7, &b.text[7], 0, items, u"住所項目番号が不正です", u"住所項目番号不正"},
      {HagakiBox::Text8, &b.text[8], 0, items, u"敬称項目番号が不正です", u"敬称項目番号不正"},
      {HagakiBox::Text1, &b.text[1], 50, 200, u"差出人郵便番号記述位置が不正です(50～200ミリのこと)", u"差出人ZIP位置不正"},
      {HagakiBox::Text10, &v.nameTop, 20, 150, u"宛先記述位置(上端からの距離）が不正です(20～150ミリのこと)", u"宛先位置不正"},
      {HagakiBox::Text11, &v.addressTop, 20, 150, u"宛先住所記述位置(上端からの距離）が不正です(20～150ミリのこと)",
       u"宛先住所位置不正"},
      {HagakiBox::Text2, &b.text[2], -10, 100, u"宛先郵便番号記述位置が不正です(-10～100ミリのこと)", u"宛先ZIP位置不正"},
      {HagakiBox::Text3, &b.text[3], -10, 100, u"宛先郵便番号記述位置が不正です(-10～100ミリのこと)", u"宛先ZIP位置不正"},
      {HagakiBox::Text4, &b.text[4], -10, 30, u"差出人郵便番号記述位置が不正です(-10～30ミリのこと)", u"差出人ZIP位置不正"},
  };
  for (const auto& c : order)
    if (!boxWithin(*c.text, c.low, c.high)) return {c.box, QString::fromUtf16(c.message), QString::fromUtf16(c.title)};
  // Written back into the caller's boxes. A range failure above returns before the code is
  // touched.
  b.senderZip = normalSenderZip(b.senderZip);
  if (b.senderZip.size() > 7)
    return {HagakiBox::SenderZip, QStringLiteral("差出人郵便番号が不正です7桁より多い"), QStringLiteral("差出人郵便番号不正")};
  if (!nextRecordValid(p, b.text[9])) return {HagakiBox::Text9, QString(), QString()};
  return {};
}

QString verticalFont(const QString& comboText) {
  return comboText == QStringLiteral("既定") ? QStringLiteral("ＭＳ 明朝") : comboText;
}

std::vector<CardText> verticalCard(const VerticalBoxes& v, const CardAddressee& to) {
  const HagakiBoxes& b = v.common;
  std::vector<CardText> card;
  auto add = [&card](double x, double y, const QString& text, const QString& font, double size) {
    if (!text.isEmpty()) card.push_back({x, y, text, font, size});
  };
  const QString font = verticalFont(b.font);

  // The addressee's code follows the printed frame: 7 mm steps, then a
  // wider gap and 6.8 mm steps for the last four boxes.
  const double destTop = Val(b.text[2]), destLeft = Val(b.text[3]);
  const QString digits = postcardDigits(to.zip).left(7);
  // Offsets from destLeft are 1.5, 8.5 and 15.5 for the first three digits, then 23.1, 29.9, 36.7
  // and 43.5.
  for (int i = 0; i < digits.size(); ++i)
    add(i < 3 ? destLeft + 1.5 + 7 * i : destLeft + 23.1 + 6.8 * (i - 3), destTop + 1.5, digits.mid(i, 1), kVerticalGothic, 15);

  // Address columns: rows on whole millimetres.
  const double a = Val(v.addressSize);
  double x = 85;
  for (const QString& line : {to.address.line2, to.address.line3}) {
    double y = std::nearbyint(Val(v.addressTop));
    for (const QChar c : CoMark(line)) {
      add(x, y, kansuji(QString(c)), font, a);
      // Rounded at each row, not only at the first: 12 points are 4.23 mm, so from 30 the rows
      // fall on 34, 38 and 42.
      y = std::nearbyint(y + pointsMm(a));
    }
    // Taken for an empty line too, so line3 keeps the second column; at 12 points x goes from 85
    // to about 79.8.
    x -= pointsMm(a) + 1;
  }

  // The name column wraps to the left above the card's foot; the honorific
  // goes to the foot of its column when the name has wrapped or when it
  // would not fit below the name.
  const double n = Val(v.nameSize);
  const double top = Val(v.nameTop);
  // Rows stand a little wider than the type: 24 points give 9.17 + 1 = 10.17 mm.
  const double pitch = pointsMm(n + 2) + 1;
  const QString block = to.honorific.isEmpty() ? QStringLiteral(" 様") : u' ' + to.honorific;
  const QString nameLine = CoMark(to.name + block);
  x = 50 - pointsMm(n) / 2;
  double y = top;
  bool wrapped = false;
  auto atFoot = [&] {
    // Counted back from 125 mm: two characters at a pitch of 10.17 start at about 97.5.
    double fy = 125 - (block.size() + 0.7) * pitch;
    for (const QChar c : block) {
      add(x, fy, kansuji(QString(c)), font, n);
      fy += pitch;
    }
  };
  for (qsizetype c = 0; c < nameLine.size(); ++c) {
    // True once only the honorific is left. Both sides are trimmed because nameLine was widened
    // and block was not, so their blanks differ.
    if (trimBlanks(nameLine.mid(c)) == trimBlanks(block)) {
      const double h = block.size() * pitch;
      if (y + h > 125) {
        x -= pointsMm(n);
        atFoot();
        break;
      }
      if (wrapped && y + h < 125) {
        atFoot();
        break;
      }
    }
    add(x, y, kansuji(nameLine.mid(c, 1)), font, n);
    y += pitch;
    // At 24 points the limit is 116.8 mm: from a top of 30 the ninth character stands at 111.4,
    // and the tenth opens a new column.
    if (y >= 126 - pointsMm(n + 2)) {
      y = top;
      x -= pointsMm(n);
      wrapped = true;
    }
  }

  // The sender's block ends at the top of the sender's code frame.
  const double senderTop = Val(b.text[1]);
  const QString lines[] = {kansuji(CoMark(b.sender1)), kansuji(CoMark(b.sender2)), kansuji(CoMark(b.sender3))};
  const QString name = kansuji(CoMark(b.senderName));
  qsizetype longest = name.size();
  for (const QString& l : lines) longest = std::max(longest, l.size());
  const double m10 = pointsMm(10), m14 = pointsMm(14);
  // The longest text, the name included, sets one common top for the address lines: 15 characters
  // above a senderTop of 120 start at 67.1.
  const double t = senderTop - static_cast<double>(longest) * m10;
  for (int k = 0; k < 3; ++k)
    for (qsizetype j = 0; j < lines[k].size(); ++j)
      add(27 - k * (m10 + 1), t + static_cast<double>(j) * m10, lines[k].mid(j, 1), font, 10);
  // The name is set from its last character upwards, so it ends at senderTop whatever its length.
  for (qsizetype j = 0; j < name.size(); ++j)
    add(27 - 3 * m14, senderTop - static_cast<double>(name.size() - j) * m14, name.mid(j, 1), font, 14);

  addSenderZip(b, card);
  return card;
}

}  // namespace vok
