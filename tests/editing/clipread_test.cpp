// Clip files that are short, malformed or miscounted: every reader refuses
// them before anything is written, the view copes, nothing goes to the
// clipboard.
#include "ClipFixture.h"
#include "editing/ClipText.h"
#include "editing/frmDISPclip.h"

using namespace vok;
using vok::test::clipBytes;
using vok::test::Doc;

namespace {

// Each case opens a document and the clip file's window: the cases are
// dealt out to so many tests, in turn.
constexpr int kFaultyFileParts = 2;
class ClipReadFaulty : public ::testing::TestWithParam<int> {};

TEST_P(ClipReadFaulty, FilesAreRefusedByEveryReader) {
  struct Case {
    const char* name;
    std::string bytes;
    ClipRead read;
  };
  const std::string good = clipBytes(2, 2, {"a1", "b1", "a2", "b2"});
  const std::vector<Case> cases = {
      {"ends in the record numbers", " 2 \r\n 1 \r\n", ClipRead::BadHeader},
      {"a count that is no number", " 2x \r\n 1 \r\n 2 \r\n 1 \r\n 0 \r\n\"a1\"\r\n\"a2\"\r\n", ClipRead::BadHeader},
      {"a negative count", " -1 \r\n 1 \r\n 0 \r\n", ClipRead::BadHeader},
      {"too few cells", clipBytes(2, 2, {"a1", "b1", "a2"}), ClipRead::Short},
      {"an unclosed quote", " 1 \r\n 1 \r\n 2 \r\n 0 \r\n 1 \r\n\"a1\"\r\n\"b1\r\n", ClipRead::BadCells},
      {"more cells than counted", good + "\"c3\"\r\n", ClipRead::BadCells},
      {"a cell without quotes", " 1 \r\n 1 \r\n 1 \r\n 0 \r\nplain\r\n", ClipRead::BadCells},
  };
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kFaultyFileParts) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Doc d({3, 3}, test::grid(3));
    test::writeBytes(clipFilePath(d.p), c.bytes);
    ClipBlock b;
    EXPECT_EQ(readClip(clipFilePath(d.p), b), c.read);

    const std::string before = d.file();
    pasteOver(d.p);
    pasteIns(d.p);
    EXPECT_EQ(d.file(), before);
    EXPECT_FALSE(QFile::exists(pasteUndoPath(d.p)));
    ASSERT_EQ(d.messages.size(), 2u);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));
    EXPECT_EQ(d.messages[1].second, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));

    clipSetText(QStringLiteral("mine"));
    clipFileToText(d.p);
    EXPECT_EQ(test::clipboardText(), QStringLiteral("mine"));

    // The view shows the whole rows it could read, after saying so, or
    // nothing but the message.
    d.messages.clear();
    showClipFile(d.p);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].second, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙ不良"));
    if (c.read == ClipRead::Short) {
      ASSERT_NE(clipFileWindow(d.p), nullptr);
      EXPECT_EQ(clipFileWindow(d.p)->Grid1->rowCount(), 1);
    }
    delete clipFileWindow(d.p);
  }
}
INSTANTIATE_TEST_SUITE_P(Parts, ClipReadFaulty, ::testing::Range(0, kFaultyFileParts));

TEST(ClipRead, NoClipFile) {
  Doc d({3}, test::grid(2));
  const std::string before = d.file();
  pasteOver(d.p);
  pasteIns(d.p);
  showClipFile(d.p);
  EXPECT_EQ(d.file(), before);
  ASSERT_EQ(d.messages.size(), 3u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("クリップファイルなし"));
  EXPECT_EQ(d.messages[1].second, QStringLiteral("ｸﾘｯﾌﾟ範囲の指定"));
  EXPECT_EQ(d.messages[2].second, QStringLiteral("ｸﾘｯﾌﾟﾌｧｲﾙなし"));
  EXPECT_EQ(clipFileWindow(d.p), nullptr);
}

}  // namespace
