// A standard-score run over scores and over the same scores shifted by 1e6:
// SD and SD1 agree with expected_shifted.py to 9 significant digits, and
// every person's Z, z text and level are the same text, also for persons
// exactly on the mean or on a level's bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scoring/ScoringRun.h"
#include "store/Items.h"
#include "store/TextHelpers.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

struct Person {
  const char* Z;
  const char* z;  // nullptr: as a z of 0 is written
  const char* level;
};

TEST(ShiftedData, StandardScores) {
  struct Case {
    const char* name;
    std::vector<double> scores;
    double sd, sd1;
    std::vector<Person> persons;
  };
  const Case cases[] = {
      {"on the steps",
       {0.2, 0.4, 0.4, 0.4, 0.5, 0.5, 0.7, 0.9},
       0.2,
       0.21380899352994,
       {{"35", "-1.5000", "2"},
        {"45", "-.5000", "3"},
        {"45", "-.5000", "3"},
        {"45", "-.5000", "3"},
        {"50", nullptr, "3"},
        {"50", nullptr, "3"},
        {"60", "1.0000", "4"},
        {"70", "2.0000", "5"}}},
      {"decimals",
       {1.5, 2.25, 0.5, 0.75, 3.1, 2.7, 4.4, 1.35},
       1.22319701499799,
       1.30765261332774,
       {{"45", "-.4649", "3"},
        {"51", ".1481", "3"},
        {"37", "-1.2824", "2"},
        {"39", "-1.0781", "2"},
        {"58", ".8430", "4"},
        {"55", ".5160", "4"},
        {"69", "1.9058", "5"},
        {"44", "-.5875", "2"}}},
  };
  for (const Case& c : cases)
    for (double shift : {0.0, 1e6}) {
      const std::string what = std::string(c.name) + (shift != 0 ? " shifted" : "");
      // Items: 0 ID, 1 the score, 2 Z, 3 z, 4 level.
      std::vector<std::vector<std::string>> recs;
      for (double v : c.scores) recs.push_back({"id", QString::number(v + shift, 'f', 6).toStdString()});
      Doc f({4, 16, 4, 8, 2}, recs);
      ScoringRequest q;
      q.mode = ScoringMode::Hensa;
      q.rawItem = 1;
      q.bigZItem = 2;
      q.zItem = 3;
      q.levelItem = 4;
      q.showStats = false;
      scoringRange(f.p, q.first, q.last);
      const ScoringResult r = calcScores(f.p, q);
      ASSERT_EQ(r.end, ScoringEnd::Done) << what;
      EXPECT_NEAR(r.stats.sd, c.sd, 1e-9 * c.sd) << what;
      EXPECT_NEAR(r.stats.sd1, c.sd1, 1e-9 * c.sd1) << what;
      for (size_t k = 0; k < c.persons.size(); ++k) {
        const Person& e = c.persons[k];
        const auto rec = static_cast<int64_t>(k + 1);
        auto item = [&](int i) { return trimHalfBlanks(getItemR(f.p, rec, i)); };
        const std::string who = what + " person " + std::to_string(rec);
        EXPECT_EQ(item(2), QString::fromUtf8(e.Z)) << who;
        EXPECT_EQ(item(3), e.z ? QString::fromUtf8(e.z) : zText(0)) << who;
        EXPECT_EQ(item(4), QString::fromUtf8(e.level)) << who;
      }
    }
}

}  // namespace
}  // namespace vok::test
