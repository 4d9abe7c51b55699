// Text files made data files, and the data-file list of a folder.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "restructure_fixture.h"
#include "store/TextConvert.h"

using namespace vok;
using vok::test::readBytes;
using vok::test::sj;
using vok::test::writeBytes;

namespace {

// The text part of each record (without padding and CR LF).
std::vector<std::string> pieces(const std::string& data) {
  std::vector<std::string> out;
  for (size_t k = 0; k + 256 <= data.size(); k += 256) {
    EXPECT_EQ(data.substr(k + 254, 2), "\r\n");
    std::string t = data.substr(k, 254);
    t.erase(t.find_last_not_of(' ') + 1);
    out.push_back(t);
  }
  return out;
}

TEST(LineToRecords, SplitsOnlyBetweenCharacters) {
  struct Case {
    const char* label;
    std::string line;
    std::vector<size_t> lengths;  // text bytes of each record
  };
  const std::string kana = sj("ン");  // 0x83 0x93: both bytes look like first halves
  std::string evenKana;
  for (int k = 0; k < 200; ++k) evenKana += kana;
  const std::vector<Case> cases = {
      {"empty line", "", {0}},
      {"600 single bytes", std::string(600, 'x'), {253, 253, 94}},
      {"exactly 253 bytes", std::string(253, 'y'), {253, 0}},
      {"253rd byte begins a character", std::string(252, 'a') + sj("あい"), {252, 4}},
      {"double-byte characters only", evenKana, {252, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Bytes> recs = lineToRecords(c.line);
    ASSERT_EQ(recs.size(), c.lengths.size());
    std::string joined;
    for (size_t k = 0; k < recs.size(); ++k) {
      ASSERT_EQ(recs[k].size(), 256u);
      std::string t = recs[k].substr(0, 254);
      t.erase(t.find_last_not_of(' ') + 1);
      EXPECT_EQ(t.size(), c.lengths[k]) << k;
      // Every record decodes on its own: no character was cut.
      EXPECT_FALSE(sjisToText(t).contains(QChar(0xFFFD))) << k;
      joined += t;
    }
    std::string line = c.line;
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(joined, line);
  }
}

TEST(ConvToCalc, ThreeLinesAndTheLayoutFile) {
  test::TestProgram t;
  writeBytes(t.path("src.txt"), "one\r\ntwo\nthree");
  const QString target = t.path("out.txt");
  QString result = "x";
  convToCalc(t.p, t.path("src.txt"), target, result);
  EXPECT_EQ(result, "");
  const std::string data = readBytes(target);
  EXPECT_EQ(data.size(), 768u);
  EXPECT_EQ(pieces(data), (std::vector<std::string>{"one", "two", "three"}));
  // Written by the one layout writer: no memo, the source as line 1's note,
  // item 0 named " 0", "L", 254 bytes.
  EXPECT_EQ(readBytes(kFileName(target)),
            "100  ' 0,," + target.toStdString() + ", 0\r\n1000 ' 0,L\r\n2000 ' 254\r\n");
  EXPECT_EQ(t.p.store.dataPath, target);
  EXPECT_EQ(t.p.store.layout.itemCount, 0);
  EXPECT_EQ(t.p.store.layout.itemWidth[0], 254);
  EXPECT_EQ(t.p.store.recClass, 1);
  // The layout reads back: item 0 named " 0", mark L, width 254.
  Program fresh;
  ASSERT_TRUE(readKfile(fresh, target));
  EXPECT_EQ(fresh.store.layout.itemName[0], " 0");
  EXPECT_EQ(fresh.store.layout.itemLR[0], "L");
  EXPECT_EQ(fresh.store.layout.itemWidth[0], 254);
}

// A converted file's layout written with blanks around its fields (line 1's
// memo two blanks and the count " 0 ", the mark " L" after ", ") is read by
// every reader exactly as the form the program writes: the readers skip a
// field's leading blanks and read numbers past blanks.
TEST(ConvToCalc, TheBlankPaddedLayoutFormReadsAsOurs) {
  test::TestProgram t;
  writeBytes(t.path("src.txt"), "one\r\n");
  const QString target = t.path("out.txt");
  QString result;
  convToCalc(t.p, t.path("src.txt"), target, result);
  ASSERT_EQ(result, "");
  const std::string ours = readBytes(kFileName(target));
  const std::string padded = "100  ' ,  ," + target.toStdString() + ", 0 \r\n1000 ' 0,  L\r\n2000 ' 254\r\n";
  for (const std::string& form : {ours, padded}) {
    SCOPED_TRACE(form);
    ParsedLayout parsed;
    ASSERT_EQ(parseLayout(form, parsed), LayoutError::None);
    writeBytes(kFileName(target), form);
    Program current;
    ASSERT_TRUE(readKfile(current, target));
    Program other;
    other.store.recLen = 256;
    ASSERT_TRUE(readKfileOther(other, target));
    for (const ItemLayout* l : {&parsed.layout, &current.store.layout, &other.store.oth}) {
      EXPECT_EQ(l->memo, "");
      EXPECT_EQ(l->itemCount, 0);
      EXPECT_EQ(l->itemName[0], " 0");
      EXPECT_EQ(l->itemLR[0], "L");
      EXPECT_EQ(l->itemWidth[0], 254);
    }
    EXPECT_EQ(parsed.recClass, 1);
    EXPECT_EQ(current.store.recLen, 256);
  }
}

TEST(ConvToCalc, ALongerOldTargetIsReplacedWhole) {
  test::TestProgram t;
  writeBytes(t.path("src.txt"), "a\n");
  writeBytes(t.path("out.txt"), std::string(2000, 'Z'));
  QString result;
  convToCalc(t.p, t.path("src.txt"), t.path("out.txt"), result);
  EXPECT_EQ(readBytes(t.path("out.txt")), "a" + std::string(253, ' ') + "\r\n");
}

TEST(ConvToCalc, StopLeavesNoTargetAndAnOldOneUntouched) {
  test::TestProgram t;
  std::string src;
  for (int k = 0; k < 5000; ++k) src += "line " + std::to_string(k) + "\n";
  writeBytes(t.path("src.txt"), src);
  writeBytes(t.path("old.txt"), "old");
  test::install(t.p.progress, std::make_unique<test::RecordingProgress>(t.p))->stopAt = 50;
  QString result;
  convToCalc(t.p, t.path("src.txt"), t.path("new.txt"), result);
  EXPECT_EQ(result, "");
  EXPECT_FALSE(QFileInfo::exists(t.path("new.txt")));
  EXPECT_FALSE(QFileInfo::exists(t.path("Knew.txt")));
  t.p.msgVar[0] = 0;
  convToCalc(t.p, t.path("src.txt"), t.path("old.txt"), result);
  EXPECT_EQ(readBytes(t.path("old.txt")), "old");
  EXPECT_TRUE(t.p.store.dataPath.isEmpty());  // nothing switched
}

TEST(ConvToCalc, TargetThatCannotBeMade) {
  test::TestProgram t;
  writeBytes(t.path("src.txt"), "a\n");
  QString result;
  convToCalc(t.p, t.path("src.txt"), t.path("no/such/folder/out.txt"), result);
  EXPECT_EQ(result, QStringLiteral("出力ﾌｧｲﾙが開けない"));
  ASSERT_FALSE(t.messages.empty());
  EXPECT_EQ(t.messages.back().second, QStringLiteral("出力ﾌｧｲﾙが開けない"));
}

TEST(ListCalcFiles, OnlyFilesWithAnExactLayoutPartner) {
  test::TestProgram t;
  for (const char* n : {"a.txt", "Ka.txt", "b.txt", "Kc.txt", "d.txt", "KD.txt", "e.txt", "ke.txt"})
    writeBytes(t.path(n), "x");
  EXPECT_EQ(listCalcFiles(t.dir.path()), (QStringList{"a.txt", "e.txt"}));
}

}  // namespace
