// Fuzz target for formula texts: the check and the evaluator take any text
// without a crash or undefined behaviour; a value is always a finite number
// with the text left as it was, and a failure leaves "error". The pattern
// matcher of the condition test takes any text and pattern as well.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "editing/Condition.h"
#include "editing/Formula.h"
#include "editing/NumberText.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "formula: %s\n", what);
  std::abort();
}

// Cells of every awkward kind, spread over 50 records of items 0..8.
struct Cells : vok::FormulaCells {
  int64_t recordCount() override { return 50; }
  int itemCount() override { return 8; }
  int64_t curREC() override { return 7; }
  int curItem() override { return 3; }
  QString recordItem(int64_t rec, int item) override {
    static const char* const texts[] = {"12",     " 4 5",  "abc",    "-2.5",  "",      "1E999",
                                        "-1E38",  "9999999", ".0000001", "12,500", "3E-39", "1E300"};
    if (rec < 1 || rec > 50 || item < 0 || item > 8) fail("reference out of range read");
    return QString::fromLatin1(texts[static_cast<size_t>(rec * 9 + item) % std::size(texts)]);
  }
  QString currentItem(int item) override { return recordItem(7, item); }
  void message(const QString&) override {}
};

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const QString complaint = vok::checkFormula(text, 8);
  (void)complaint;

  Cells cells;
  QString formula = text;
  const auto v = vok::calcFormula(cells, formula);
  if (v) {
    if (!std::isfinite(*v)) fail("value not finite");
    if (formula != text) fail("formula text changed on success");
    if (vok::generalTextDouble(*v).isEmpty()) fail("value without a text");
  } else if (formula != QLatin1String("error")) {
    fail("failure without \"error\"");
  }

  // The first half as the text, the rest as the pattern.
  const qsizetype half = text.size() / 2;
  (void)vok::matchPattern(text.left(half), text.mid(half));
  return 0;
}
