// The clip file as lines of text on the clipboard, and in its view.
#include <QHeaderView>
#include <QTest>

#include "ClipFixture.h"
#include "editing/ClipText.h"
#include "editing/frmDISPclip.h"
#include "platform/Twips.h"
#include "speech/frmAGENT.h"

using namespace vok;
using vok::test::clipBytes;
using vok::test::Doc;

namespace {

// In the first row "ab" is padded to four, "1" is set right in two and "xyz" follows, so three
// blanks stand between ab and 1. Blanks at the end of a line are dropped: the second row is just
// "cd", and the blank third row still gives an empty line.
TEST(ClipText, EachRowIsALineOfItsCellsSideBySide) {
  // Widths 4, 2 ("R") and 6 holding ab, 1 and xyz; a second row whose last
  // cells are blank; a third all blank.
  Doc d({4, 2, 6}, {{"ab", "1", "xyz"}, {"cd", "", ""}, {"", "", ""}}, {"L", "R", "L"});
  test::markRange(d.p, 1, 1, 3, 0, 2);
  makeClipFile(d.p);
  // Older text on the clipboard shows that the copy replaces what is there and does not append to
  // it.
  clipSetText(QStringLiteral("old"));
  clipFileToText(d.p);
  EXPECT_EQ(test::clipboardText(), QStringLiteral("ab   1xyz\r\ncd\r\n\r\n"));
  EXPECT_EQ(d.p.userClip, QStringLiteral("ab   1xyz\r\ncd\r\n\r\n"));

  // On the speaking character's route the character gets it too.
  d.p.talkOut = 1;
  d.p.speechEngine = std::make_shared<RecordingSpeechEngine>();
  // Emptied again, so that the text found below must come from the second call and not be left
  // over from the first.
  clipClear();
  clipFileToText(d.p);
  EXPECT_EQ(test::clipboardText(), QStringLiteral("ab   1xyz\r\ncd\r\n\r\n"));
  ASSERT_NE(agentWindow(d.p, false), nullptr);
  EXPECT_EQ(agentWindow(d.p, false)->text1(), QStringLiteral("ab   1xyz\r\ncd\r\n\r\n"));
}

TEST(ClipView, ShowsTheCellsTrimmedInAGridOfFixedWidth) {
  struct Case {
    int rows;
    int heightTwips;  // 0: the header and 700 twips
  };
  // The case of 2 rows gives -1, which skips the exact height and leaves just the upper bound; 200
  // rows must be cut to 4000 twips.
  for (const Case c : {Case{2, -1}, Case{0, 0}, Case{200, 4000}}) {
    SCOPED_TRACE(c.rows);
    Doc d({3}, test::grid(1));
    std::vector<std::string> cells;
    // The cells run row by row, two to a row, with blanks around them: "  a0" must show as "a0"
    // and "b  " as "b".
    for (int r = 0; r < c.rows; ++r) cells.insert(cells.end(), {"  a" + std::to_string(r), "b  "});
    test::writeBytes(clipFilePath(d.p), clipBytes(c.rows, 2, cells));
    showClipFile(d.p);
    frmDISPclip* w = clipFileWindow(d.p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("今のclipﾌｧｲﾙ"));
    EXPECT_EQ(w->Grid1->rowCount(), c.rows);
    EXPECT_EQ(w->Grid1->columnCount(), 2);
    EXPECT_EQ(w->Grid1->width(), twipsToPx(6000));
    EXPECT_LE(w->Grid1->height(), twipsToPx(4000));
    if (c.rows > 0) {
      EXPECT_EQ(w->Grid1->item(0, 0)->text(), QStringLiteral("a0"));
      EXPECT_EQ(w->Grid1->item(0, 1)->text(), QStringLiteral("b"));
    }
    if (c.heightTwips > 0) {
      EXPECT_EQ(w->Grid1->height(), twipsToPx(c.heightTwips));
    } else if (c.heightTwips == 0) {
      // The header's height goes to twips before 700 is added, and the sum goes back to pixels
      // once; adding pixels converted apart could round to another height.
      EXPECT_EQ(w->Grid1->height(), twipsToPx(pxToTwips(w->Grid1->horizontalHeader()->sizeHint().height()) + 700));
    }
    EXPECT_EQ(w->width(), twipsToPx(6000 + 150));
    EXPECT_TRUE(d.messages.empty());
    // The window goes before the Doc of this pass, and the next case starts without it.
    delete w;
  }
}

}  // namespace

namespace {

TEST(ClipView, ArrowKeysSpeakTheCellsAndClosingGoesBackToTheData) {
  Doc d({3}, test::grid(1));
  test::SteppingClock clock(d.p);
  d.p.talkLevel = 1;
  // With talkOut 0 the spoken text lands on the clipboard, where the test can read it: Down goes
  // from a0 to a1, then Right to the cell of blanks, which is spoken as a word of its own.
  d.p.talkOut = 0;
  test::writeBytes(clipFilePath(d.p), clipBytes(2, 2, {"a0", "b0", "a1", "   "}));
  showClipFile(d.p);
  frmDISPclip* w = clipFileWindow(d.p);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  ASSERT_TRUE(w->Grid1->hasFocus());
  QTest::keyClick(w->Grid1, Qt::Key_Down);
  EXPECT_EQ(test::clipboardText(), QStringLiteral("a1"));
  QTest::keyClick(w->Grid1, Qt::Key_Right);
  EXPECT_EQ(test::clipboardText(), QStringLiteral("ブランク"));
  // Closing hides the window but leaves the object alive, so it can still be asked and must be
  // deleted here.
  w->close();
  EXPECT_FALSE(w->isVisible());
  delete w;
}

}  // namespace
