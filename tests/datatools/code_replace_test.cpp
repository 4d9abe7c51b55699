// Codes turned into texts through a code file, the picker played by the
// test: the dictionary, the first of two codes, the case question, a right
// justified target, a code file of another record length, the record being
// typed, and the refusals.
#include <gtest/gtest.h>

#include "datatools/CodeReplace.h"
#include "speech/DialogPort.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

struct CodeDoc : Doc {
  RecordingWindows* windows = installRecordingWindows(p);
  QString codes = path(QStringLiteral("codes.txt"));
  explicit CodeDoc(std::vector<std::vector<std::string>> records, std::vector<const char*> marks = {},
                   std::vector<int> widths = {2, 8, 8})
      : Doc(widths, std::move(records), marks) {}
  // A code file: code (2), text (6), records of 256 bytes.
  void writeCodes(std::vector<std::vector<std::string>> recs) {
    ItemLayout L = makeLayout({2, 6});
    std::string bytes;
    for (auto& r : recs) bytes += recordBytes(L, r);
    writeDataFile(codes, L, bytes);
    windows->onFileNoPicker = [this] {
      p.store.outPath = codes;
      EXPECT_TRUE(readKfileOther(p, codes));
      return 1;
    };
  }
  std::string cell(int64_t rec, int item) {
    const std::string r = texts()[static_cast<size_t>(rec - 1)];
    const ItemLayout& L = p.store.layout;
    return r.substr(static_cast<size_t>(L.itemStart[static_cast<size_t>(item)] - 1),
                    static_cast<size_t>(L.itemWidth[static_cast<size_t>(item)]));
  }
};

TEST(CodeReplace, CodesBecomeTexts) {
  struct Case {
    const char* name;
    bool wide;
    int answer;  // 6: case counts
    std::vector<std::string> cells;
  } cases[] = {
      {"dictionary", false, 6, {sj("東京  ") + "  ", sj("大阪  ") + "  ", "03      ", "ab      "}},
      {"a code file of another record length", true, 6,
       {sj("東京  ") + "  ", sj("大阪  ") + "  ", "03      ", "ab      "}},
      {"case ignored", false, 7, {sj("東京  ") + "  ", sj("大阪  ") + "  ", "03      ", "AB      "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wide data file has records of 512 bytes, the code file of 256.
    CodeDoc d({{"1", "01", "x"}, {"2", "02", "x"}, {"3", "03", "x"}, {"4", "ab", "x"}}, {},
              c.wide ? std::vector<int>{2, 8, 8, 300} : std::vector<int>{2, 8, 8});
    d.writeCodes({{"01", sj("東京")}, {"02", sj("大阪")}, {"01", "XX"}, {"AB", "AB"}});
    d.p.store.curItem = 1;
    d.yncAnswers = {c.answer};
    codeReplace(d.p);
    ASSERT_EQ(d.dialogs->yncAsked, (std::vector<QString>{QStringLiteral("大文字小文字を区別しますか")}));
    for (int64_t r = 1; r <= 4; ++r) EXPECT_EQ(d.cell(r, 1), c.cells[static_cast<size_t>(r - 1)]) << r;
    EXPECT_EQ(d.cell(1, 2), "x       ");
  }
}

TEST(CodeReplace, OnlyTheFirstCodedItemOfARecord) {
  CodeDoc d({{"1", "01", "02"}});
  d.writeCodes({{"01", "A"}, {"02", "B"}});
  d.p.store.rangeMode = 1;
  d.p.store.rangeFirstREC = 1;
  d.p.store.rangeLastREC = 1;
  d.p.store.rangeFirstItem = 2;
  d.p.store.rangeLastItem = 1;  // marked leftwards
  d.yncAnswers = {6};
  codeReplace(d.p);
  EXPECT_EQ(d.cell(1, 1), "A       ");
  EXPECT_EQ(d.cell(1, 2), "02      ");
}

TEST(CodeReplace, RightJustifiedTargetKeepsTheFillBlanks) {
  CodeDoc d({{"1", "01", "x"}}, {"L", "R", "L"});
  d.writeCodes({{"01", "ab"}});
  d.p.store.curItem = 1;
  d.yncAnswers = {6};
  codeReplace(d.p);
  EXPECT_EQ(d.cell(1, 1), "  ab    ");
}

TEST(CodeReplace, TheRecordBeingTypedIsWrittenFirst) {
  CodeDoc d({{"1", "01", "x"}, {"2", "zz", "x"}});
  d.writeCodes({{"02", "B"}});
  d.p.store.curREC = 2;
  d.p.store.curItem = 1;
  loadWIN(d.p, 2);
  storeItemBytes(d.p, d.p.store.curRow(), 1, "02");  // typed, not yet in the file
  d.yncAnswers = {6};
  codeReplace(d.p);
  EXPECT_EQ(d.cell(2, 1), "B       ");
}

TEST(CodeReplace, Refusals) {
  {
    CodeDoc d({{"1", "01", "x"}});
    const std::string before = d.file();
    codeReplace(d.p);  // the picker cancelled
    EXPECT_TRUE(d.dialogs->yncAsked.empty());
    d.writeCodes({{"01", "A"}});
    d.yncAnswers = {2};
    codeReplace(d.p);  // the case question cancelled
    d.writeCodes({});
    d.yncAnswers = {6};
    codeReplace(d.p);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QStringLiteral("コードﾌｧｲﾙには記入が有りません"));
    EXPECT_EQ(d.file(), before);
  }
  {
    Doc empty({2, 4}, {});
    installRecordingWindows(empty.p);
    mnuDICT_Click(empty.p);
    EXPECT_EQ(empty.beeps, 1);
    ASSERT_EQ(empty.messages.size(), 1u);
    EXPECT_EQ(empty.messages[0].first, QStringLiteral("現在編集中のﾌｧｲﾙは全く未記入です"));
  }
}

}  // namespace
}  // namespace vok::test
