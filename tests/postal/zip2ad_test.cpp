// One cell's postal code turned into an address, on the fixture dictionary.
#include <gtest/gtest.h>

#include "postal/ZipToAddress.h"
#include "postal_fixture.h"

namespace vok::test {
namespace {

// Runs ZIP2AD over single cell texts and checks both the outcome and the text that comes back.
// Three outcomes are told apart: a converted code, a text that is not a code, and a well-formed
// code with no entry. In the last two the input must return unchanged, so a caller can tell from
// the outcome alone whether there is something to write.
TEST(ZIP2AD, Table) {
  UsePostalFixture fixture;
  const PostalDictionary* d = postalDictionary();
  ASSERT_NE(d, nullptr);
  const QString yokohama = QStringLiteral("神奈川県横浜市中区山下町");
  struct Case {
    const char* name;
    QString text;
    // drop removes the prefecture by its real length, four characters for 神奈川県 and three for 東京都,
    // and leaves an entry without one whole. prefix puts the code in front in half width, even
    // when it was typed in full width.
    bool drop, prefix;
    ZipOutcome outcome;
    // Text after the code is kept as it stands. The code is the first eight characters, so in
    // "123-45678" the last 8 is carried over behind the address.
    QString result;  // empty: the text unchanged
  } cases[] = {
      {"half width", "123-4567", false, false, ZipOutcome::Converted, yokohama},
      {"full width digits and hyphen", "１２３－４５６７", false, false, ZipOutcome::Converted, yokohama},
      {"leading blanks", "   123-4567", false, false, ZipOutcome::Converted, yokohama},
      {"house number follows", "123-4567 3-5", false, false, ZipOutcome::Converted, yokohama + " 3-5"},
      {"blanks then house number", "  123-4567 3-5", false, false, ZipOutcome::Converted, yokohama + " 3-5"},
      {"a further digit follows", "123-45678", false, false, ZipOutcome::Converted, yokohama + "8"},
      {"no hyphen", "1234567", false, false, ZipOutcome::NotACode, {}},
      {"six digits", "123-456", false, false, ZipOutcome::NotACode, {}},
      {"a letter among the digits", "123-45a7", false, false, ZipOutcome::NotACode, {}},
      {"hyphen misplaced", "1234-567", false, false, ZipOutcome::NotACode, {}},
      {"a name", "山田太郎", false, false, ZipOutcome::NotACode, {}},
      {"empty", "", false, false, ZipOutcome::NotACode, {}},
      {"four-character prefecture dropped", "123-4567", true, false, ZipOutcome::Converted, "横浜市中区山下町"},
      {"three-character prefecture dropped", "100-0001", true, false, ZipOutcome::Converted, "千代田区千代田"},
      {"no prefecture to drop", "222-0000", true, false, ZipOutcome::Converted, "横浜市港北区"},
      {"code in front", "123-4567", false, true, ZipOutcome::Converted, "123-4567" + yokohama},
      {"code in front, half width", "１２３－４５６７", true, true, ZipOutcome::Converted, "123-4567横浜市中区山下町"},
      {"first of two candidates", "530-0001", false, false, ZipOutcome::Converted, "大阪府大阪市北区梅田"},
      {"a code the dictionary lacks", "765-4321", false, false, ZipOutcome::NotFound, {}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as the loop's line number is the same for all rows.
    SCOPED_TRACE(c.name);
    ZipOptions o;
    o.dropPrefecture = c.drop;
    o.prefixCode = c.prefix;
    const ZipResult r = ZIP2AD(c.text, o, d);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.text, c.result.isEmpty() ? c.text : c.result);
  }
}

TEST(ZIP2AD, WithoutADictionaryNothingConverts) {
  // A null dictionary is a permitted argument and counts as a failed lookup, not as a malformed
  // code.
  const ZipResult r = ZIP2AD(QStringLiteral("123-4567"), ZipOptions{}, nullptr);
  EXPECT_EQ(r.outcome, ZipOutcome::NotFound);
  EXPECT_EQ(r.text, QStringLiteral("123-4567"));
}

}  // namespace
}  // namespace vok::test
