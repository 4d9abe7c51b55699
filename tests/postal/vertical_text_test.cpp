// The vertical forms of text: kanji numerals, the vertical stroke, corner
// brackets and the one-character company marks, from half- or full-width input.
#include <gtest/gtest.h>

#include "postal/VerticalText.h"

using namespace vok;

namespace {

TEST(VerticalText, KansujiAndCoMark) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
    bool coMarkFirst;  // CoMark, then kansuji
  } cases[] = {
      {u"123-4567", u"一二三丨四五六七", false},
      {u"１２３－４５６７", u"一二三丨四五六七", false},
      {u"(3)", u"「三」", false},
      {u"[A]", u"「Ａ」", false},
      {u"ビール", u"ビ丨ル", false},
      {u"ﾋﾞｰﾙ", u"ビ丨ル", false},
      {u"ｰ", u"丨", false},
      {u"10", u"一〇", false},
      {u"a‐b", u"ａ丨ｂ", false},
      {u"", u"", false},
      {u" ", u"　", false},
      {u"(株)商店", u"㈱商店", true},
      {u"（有）（有）", u"㈲㈲", true},
      {u"（有限）", u"「有限」", true},
      {u"（株）１－２", u"㈱一丨二", true},
      {u"(代) 9", u"㈹　九", true},
  };
  for (const Case& c : cases) {
    const QString in = QString::fromUtf16(c.in);
    const QString out = c.coMarkFirst ? kansuji(CoMark(in)) : kansuji(in);
    EXPECT_EQ(out, QString::fromUtf16(c.out)) << in.toStdString();
    EXPECT_EQ(kansuji(out), out) << "again: " << in.toStdString();
  }
  EXPECT_EQ(CoMark(QStringLiteral("（有限）")), QStringLiteral("（有限）"));
  EXPECT_EQ(CoMark(QString()), QString());
}

}  // namespace
