// Alt+N and Alt+M, the reading of a marked range and the status of the
// current cell, on a small file of the test's own.
#include <QTest>

#include "SpeechFixture.h"
#include "speech/CellSpeech.h"
#include "speech/MessageBoxes.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"
#include "views/RangeWindow.h"

namespace vok::test {
namespace {

class CellSpeechTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    tick = 1;  // every announcement passes the interval
  }
  // Items of the given widths and names; records as texts per item.
  void open(const std::vector<int>& widths, const std::vector<std::vector<std::string>>& records,
            const std::vector<const char*>& names = {}) {
    ItemLayout L = makeLayout(widths);
    for (size_t i = 0; i < names.size(); ++i) L.itemName[i] = QString::fromUtf8(names[i]);
    const QString data = tp.path(QStringLiteral("d.txt"));
    ASSERT_TRUE(writeLayoutTo(kFileName(data), QStringLiteral("memo"), L, L.itemCount));
    const int recLen = 256 * recClassFor(L.totalWidth());
    std::string bytes;
    for (const auto& r : records) {
      std::string t;
      for (int i = 0; i <= L.itemCount; ++i) {
        std::string v = i < static_cast<int>(r.size()) ? r[static_cast<size_t>(i)] : std::string();
        v.resize(static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]), ' ');
        t += v;
      }
      t.resize(static_cast<size_t>(recLen - 2), ' ');
      bytes += t + "\r\n";
    }
    writeBytes(data, bytes);
    openDoc(p, data);
  }
  void at(int64_t rec, int item) {
    p.store.curREC = rec;
    p.store.curItem = item;
    loadWIN(p, rec);
  }
  void mark(int mode, int64_t f, int64_t l, int fi, int li) {
    RecordStore& s = p.store;
    s.rangeMode = mode;
    s.rangeFirstREC = f;
    s.rangeLastREC = l;
    s.rangeFirstItem = fi;
    s.rangeLastItem = li;
  }
};

TEST_F(CellSpeechTest, CellWithItsRecordItemAndName) {
  std::vector<std::vector<std::string>> recs(5, {"1", "", ""});
  recs[4] = {"5", "", sj("山田")};
  open({2, 3, 6}, recs, {"ID", "年", "氏名"});
  at(5, 2);
  talkCell(p);
  EXPECT_EQ(clip(), QStringLiteral("山田  。ギョウ5 項目2氏名"));
  at(5, 1);
  talkCell(p);
  EXPECT_EQ(clip(), QStringLiteral("ブランク。ギョウ5 項目1年"));
}

TEST_F(CellSpeechTest, RecordOrItsMarkedItems) {
  open({2, 3, 3, 3}, {{"1", "abc", "def", "ghi"}});
  at(1, 0);
  talkLine(p);
  EXPECT_EQ(clip(), QStringLiteral("ギョウ1 1 abcdefghi"));
  mark(3, 1, 1, 3, 1);  // items 3 to 1, marked backwards
  talkLine(p);
  EXPECT_EQ(clip(), QStringLiteral("ギョウ1 abcdefghiｺｳﾓｸﾊﾝｲ指定ｱﾘ"));
  mark(2, 1, 1, 0, 3);  // whole records: the record itself
  talkLine(p);
  EXPECT_EQ(clip(), QStringLiteral("ギョウ1 1 abcdefghi"));
}

TEST_F(CellSpeechTest, AltMInAMessageBoxSpeaksTheMarkedItems) {
  installDialogWindows(p);
  open({2, 3, 3, 3}, {{"1", "abc", "def", "ghi"}});
  at(1, 0);
  mark(3, 1, 1, 3, 1);
  ModalDriver driver;
  QString heard;
  driver.whenShown([&](QWidget* box) {
    QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_M, Qt::AltModifier);
    heard = clip();
    QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Return);
  });
  p.msgOK(QStringLiteral("x"), QStringLiteral("t"));
  EXPECT_EQ(heard, QStringLiteral("ギョウ1 abcdefghiｺｳﾓｸﾊﾝｲ指定ｱﾘ"));
}

TEST_F(CellSpeechTest, RangeReadAloud) {
  open({2, 4, 4}, {{"1", " ab", "cd "}, {"2", "ef", "gh"}, {"3", "ij", "kl"}});
  mark(1, 3, 2, 2, 1);  // a block, marked upwards
  EXPECT_EQ(rangeReadingText(p), QStringLiteral("ef  gh次記録ij  kl次記録たいかく範囲あり"));
  // Its ends are in order afterwards.
  EXPECT_EQ(p.store.rangeFirstREC, 2);
  EXPECT_EQ(p.store.rangeFirstItem, 1);
  mark(3, 1, 3, 2, 2);  // an item range: every record
  EXPECT_EQ(rangeReadingText(p), QStringLiteral("cd次記録gh次記録kl次記録項目範囲あり"));
  mark(2, 1, 1, 0, 2);
  EXPECT_TRUE(rangeReadingText(p).startsWith(QStringLiteral("1  ab cd")));
  EXPECT_TRUE(rangeReadingText(p).endsWith(QStringLiteral("次記録記録範囲あり")));
  Hread(p);
  EXPECT_TRUE(clip().startsWith(QStringLiteral("1  ab cd")));
  // With speech off nothing is read, and the range is left as it is.
  p.talkLevel = 0;
  mark(1, 3, 2, 2, 1);
  Hread(p);
  EXPECT_EQ(p.store.rangeFirstREC, 3);
}

// Every reading of many records ends once its text passes the limit, with
// the overflow message once, in every range mode and in the range window.
TEST_F(CellSpeechTest, ReadingsStopPastTheLimit) {
  const std::string full(2000, 'x');
  std::vector<std::vector<std::string>> recs(40, {full});
  open({2000}, recs);
  const QString overflow = QStringLiteral("50000文字の読み込みバッファがオーバしました");
  for (int mode : {1, 2, 3}) {
    mark(mode, 1, 40, 0, 0);
    const QString t = rangeReadingText(p);
    EXPECT_TRUE(t.endsWith(overflow)) << mode;
    EXPECT_EQ(t.count(overflow), 1) << mode;
    const int records = static_cast<int>(t.count(QStringLiteral("次記録")));
    EXPECT_GT(records * 2000, 51000 - 2100) << mode;
    EXPECT_LT(records, 40) << mode;
  }
  mark(1, 1, 40, 0, 0);
  const QString block = blockReadingText(p);
  EXPECT_TRUE(block.endsWith(overflow));
  EXPECT_EQ(block.count(overflow), 1);
  EXPECT_LT(block.count(QStringLiteral("ｷﾞｮｳ")), 40);
}

TEST_F(CellSpeechTest, StatusOfTheCurrentCell) {
  open({2, 3}, {{"1", "ab"}, {"2", ""}}, {"ID", "名"});
  at(1, 1);
  EXPECT_EQ(currentCellGuide(p, QStringLiteral("xy")),
            QStringLiteral("項目 1､名｡既存データ ab､入力ボックスは､xy､先頭ｷﾞｮｳです､ｷﾞｮｳ 1､ｾﾞﾝｷﾞｮｳｽｳﾊ 2､ﾌｧｲﾙ名は") +
                p.store.dataPath);
  at(3, 1);
  EXPECT_TRUE(currentCellGuide(p, QString()).contains(QStringLiteral("既存データ ブランク､入力ボックスは､ブランク､新規ｷﾞｮｳです､ｷﾞｮｳ 3､ｾﾞﾝｷﾞｮｳｽｳﾊ 2")));
}

}  // namespace
}  // namespace vok::test
