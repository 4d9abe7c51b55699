// The formula evaluator: values, formula errors and the references to cells.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "editing/Formula.h"
#include "store/Items.h"
#include "store/restructure_fixture.h"

using namespace vok;

namespace {

const QString kRecPart = QString::fromUtf8(
    "記録番号指定部（??_**の??部)が不適切。1より小さいか、総記録数より多い。今の記録番号に置き換えて計算を続けます");
const QString kItemPart = QString::fromUtf8(
    "項目番号指定部（??_**の**部)が不適切。0より小さいか、総記項目数より多い。今の綱目番号に置き換えて計算を続けます");
const QString kAt = QString::fromUtf8(
    "項目番号指定項（@）に誤りがあります。＠が全角、指定する項目番号がないなど｡今の綱目番号に置き換えて計算を続けます");
const QString kHash = QString::fromUtf8(
    "記録番号指定項（#）に誤りがあります。#が全角、指定する記録番号がないなど。今の記録番号に置き換えて計算を続けます");

// 130 records of items 0..6. Record n item i holds n*100+i unless given
// below; the cursor is on record 2, item 4.
struct Cells : FormulaCells {
  std::map<int64_t, std::vector<QString>> given{
      {1, {"1", "10", "abc", "12,500", " 4 5", "6", "1E999"}},
      {2, {"2", "-2", ".5", "8", "4", "3", "abc"}},
  };
  std::vector<QString> messages;
  int64_t recordCount() override { return 130; }
  int itemCount() override { return 6; }
  int64_t curREC() override { return 2; }
  int curItem() override { return 4; }
  QString recordItem(int64_t rec, int item) override {
    auto it = given.find(rec);
    if (it != given.end()) return it->second.at(static_cast<size_t>(item));
    return QString::number(rec * 100 + item);
  }
  QString currentItem(int item) override { return recordItem(2, item); }
  void message(const QString& text) override { messages.push_back(text); }
};

struct Case {
  const char* formula;
  std::optional<double> value;  // none: a formula error
  std::vector<QString> messages = {};
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    Cells cells;
    QString text = QString::fromUtf8(c.formula);
    const auto v = calcFormula(cells, text);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(text, c.value ? QString::fromUtf8(c.formula) : QStringLiteral("error"));
    EXPECT_EQ(cells.messages, c.messages);
  }
}

}  // namespace

TEST(Formula, Arithmetic) {
  check({
      {"", 0},
      {"42", 42},
      {"abc", 0},
      {"+5", 5},
      {"-7", -7},
      {"10-2*-3", 16},
      {"10+2*-3", 4},
      {"5-(2-7)", 10},
      {"5+(2-7)", 0},
      {"2*(3-5)", -4},
      {"1/3", 0.3333333},
      {"2/3", 0.6666667},
      {"2*3", 6},
      {"8/2*2", 8},
      {"7\\2", 3},
      {"2.5\\1", 2},   // halves round to the even neighbour
      {"3.5\\1", 4},
      {"-7\\2", -3},   // the quotient is cut toward zero
      {"-2^2", 4},     // a leading sign belongs to the first operand
      {"3-2^2", -1},
      {"2^3^2", 64},
      {"2^-1", 0.5},
      {"0^0", 1},
      {"((2+3)*4)", 20},
      {"(1)(2)", 12},  // a number before a group joins its digits
      {"2(3)", 23},
      {"1.5+1.25", 2.75},
      {"1000.1*1", 1000.1},
      {".00000015*1", 0.0000002},
  });
}

TEST(Formula, FormulaErrors) {
  check({
      {"3)", {}},
      {"(3", {}},
      {")(", {}},
      {"5+", {}},
      {"*5", {}},
      {"^2", {}},
      {"2^^3", {}},
      {"2*/3", {}},
      {"1 +2", {}},  // a blank beside an operator leaves the operand without digits
      {"1+ 2", {}},
      // A "+", "-" or "^" result written in exponent form reads as an
      // operator without its left operand.
      {"9999999+1", {}},
      {"2^24", {}},
      {".00000001+0", {}},
      // The same magnitudes as "*" results are written with all digits.
      {"5000000*2", 10000000},
      {".0000001+0", 0.0000001},
  });
}

TEST(Formula, ArithmeticFaultsAreFormulaErrors) {
  check({
      {"1/0", {}},
      {"0/0", {}},
      {"5\\0.4", {}},  // the divisor rounds to 0
      {"3000000000\\1", {}},
      {"1\\-3000000000", {}},
      // Operands are held in single precision: 2147483647 becomes 2^31.
      {"2147483647\\1", {}},
      // The quotient 2^31 is written with the seven digits a single shows.
      {"-2147483648\\-1", 2147484000.0},
      {"340000000000000000000000000000000000000*10", {}},
      {"400000000000000000000000000000000000000*1", {}},
      {"10^39", {}},
      {"(0-8)^(1/3)", {}},
      {"0^-1", {}},
      {"1_6", {}},       // record 1 item 6 holds "1E999"
      {"1E400", {}},
  });
}

TEST(Formula, References) {
  check({
      {"@5+@*12", 51},
      {"(@5+@)*12", 84},
      {"@", 4},
      {"@0", 2},
      {"@1*@2", -1},
      {"2@5", 23},
      {"@9", 4, {kAt}},
      {"#12", 1204},
      {"#", 4},
      {"#0", 4, {kHash}},
      {"#131", 4, {kHash}},
      {"125_6", 12506},
      {"_6", 0},
      {"125_", 12504},
      {"_", 4},
      {"1_3", 12},
      {"1_4", 45},
      {"125_99", 12504, {kItemPart}},
      {"0_1", -2, {kRecPart}},
      {"999_99", 4, {kRecPart, kItemPart}},
      {"99999999999999999999999_1", -2, {kRecPart}},
      {"@6", 0},
      {"#1+@1+1_1", 53},
  });
}

TEST(Formula, ReadsTheDataFileOfTheProgram) {
  test::Doc d({3, 4, 4}, {{"1", "5", "7"}, {"2", "10", "20"}});
  Program& p = d.p;
  p.store.curREC = 2;
  p.store.curItem = 2;
  // An edit not yet written does not count: "@" reads the file's copy.
  storeItemBytes(p, p.store.curRow(), 1, "99");

  QString f = QStringLiteral("@1+#1+2_");
  EXPECT_EQ(calcFormula(p, f), 10 + 7 + 20);
  EXPECT_EQ(getItem1(p, 1).trimmed(), "10");  // the working record holds record 2
  EXPECT_TRUE(d.messages.empty());

  f = QStringLiteral("@9+3_1");
  EXPECT_EQ(calcFormula(p, f), 20 + 10);
  ASSERT_EQ(d.messages.size(), 2u);
  EXPECT_EQ(d.messages[0], std::make_pair(kRecPart, QString()));
  EXPECT_EQ(d.messages[1], std::make_pair(kAt, QString()));
}
