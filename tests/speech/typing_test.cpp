// Caret, selection and typing speech.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "SpeechFixture.h"
#include "speech/Talk.h"
#include "speech/TypingSpeech.h"

namespace vok::test {
namespace {

// The results are what is left when the common start and end of both texts are taken off: "abcd"
// to "ad" leaves "bc". A longer text is an insertion, said without the remark when it stands at
// the end; a shorter one is a deletion, and one of equal length an overwrite.
TEST(ChgText, KindOfChange) {
  struct Case {
    const char* oldText;
    const char* newText;
    const char* out;
  } cases[] = {
      {"abc", "abXc", "X 挿入"},   {"abc", "abcX", "X"},          {"", "あ", "あ"},
      {"abc", "Xabc", "X 挿入"},   {"abcd", "ad", "bc 削除"},     {"abc", "ab", "c 削除"},
      {"abc", "aXc", "X うわがき"}, {"abc", "XYc", "XY うわがき"}, {"aba", "aca", "c うわがき"},
      {"aab", "abb", "b うわがき"}, {"abc", "abc", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chgText(QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText)),
              QString::fromUtf8(c.out))
        << c.oldText << " -> " << c.newText;
}

// One key in a one-line box: a key typed over a selection says what it
// typed; erasing a selection says what went.
TEST(TypedText, TypingOverASelection) {
  // The selection is needed because lengths mislead: ten characters replaced by "k" make the text
  // shorter, which chgText would call a deletion. A single typed letter is spoken by its reading,
  // with its case in front, while erased text is given as it stands.
  struct Case {
    const char* before;
    int selStart, selLength;
    const char* now;
    const char* out;
  } cases[] = {
      {"/tmp/pics/", 0, 10, "k", "ｺﾓｼﾞｹｰ"},         // the whole name typed over
      {"abcdef", 2, 2, "abXef", "ｵｵﾓｼﾞｴｯｸｽ 挿入"},  // a middle part
      {"abcdef", 2, 2, "abef", "cd 削除"},          // a selection erased
      {"abc", 0, 0, "abck", "ｺﾓｼﾞｹｰ"},              // no selection: as chgText
      {"abc", 1, 1, "aXc", "ｵｵﾓｼﾞｴｯｸｽ うわがき"},    // one for one stays an overwrite
      {"abc", 0, 3, "abc", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(typedText(QString::fromUtf8(c.before), c.selStart, c.selLength, QString::fromUtf8(c.now)),
              QString::fromUtf8(c.out))
        << c.before << " -> " << c.now;
}

TEST(EditSpeech, BytesLeftInTheCurrentItem) {
  TestProgram tp;
  tp.p.store.curItem = 2;
  // The width belongs to the current item, 2, and is counted in bytes, two for each hiragana. "あい"
  // fills all 4 and leaves 0; one more "a" gives -1, as the rest is not held at zero.
  tp.p.store.layout.itemWidth[2] = 4;
  EXPECT_EQ(editSpeech(tp.p, QStringLiteral("あ"), QStringLiteral("あい")),
            QStringLiteral("い ざん0バイト"));
  EXPECT_EQ(editSpeech(tp.p, QStringLiteral("あい"), QStringLiteral("あいa")),
            QStringLiteral("a ざん-1バイト"));
  EXPECT_EQ(editSpeech(tp.p, QStringLiteral("あい"), QStringLiteral("い")),
            QStringLiteral("あ 削除 ざん2バイト"));
  tp.p.store.layout.itemWidth[2] = 10;
  EXPECT_EQ(editSpeech(tp.p, QString(), QStringLiteral("あ")), QStringLiteral("あ ざん8バイト"));
}

TEST(CaretLine, PlaceOfTheCaret) {
  const QString five = QStringLiteral("one\r\ntwo\r\nabcdef\r\nfour\r\nfive");
  struct Case {
    QString text;
    int p;
    QString out;
  } cases[] = {
      {five, 13, QStringLiteral("3ぎょう4もじめabcキャレットdef\r")},
      {five, 0, QStringLiteral("先頭ぎょう1ぎょう1もじめキャレットone\r")},
      {five, 27, QStringLiteral("最終ぎょう4もじめfivキャレットe")},
      {five, 10, QStringLiteral("3ぎょう1もじめキャレットabcdef\r")},
      {QStringLiteral("abc"), 0, QStringLiteral("先頭ぎょう1もじめキャレットabc")},
      {QStringLiteral("abc"), 3, QStringLiteral("4もじめabcキャレット")},
      {QStringLiteral("0123456789abcdefghij"), 15,
       QStringLiteral("16もじめ56789abcdeキャレットfghij")},
  };
  for (const Case& c : cases) EXPECT_EQ(caretLineText(c.text, c.p), c.out) << c.p;
}

TEST(CrLf, PositionsMapBothWays) {
  const QString lf = QStringLiteral("ab\ncd\n\ne");
  const QString crlf = toCrLf(lf);
  EXPECT_EQ(crlf, QStringLiteral("ab\r\ncd\r\n\r\ne"));
  // Runs up to and including the size, since a caret can also stand behind the last character. The
  // "c" at 3, for example, lies at 4 in the CR LF text.
  for (int i = 0; i <= lf.size(); ++i) {
    const int c = crlfPos(lf, i);
    // A line end maps to its CR, not its LF, so only the first character of the converted piece is
    // compared.
    EXPECT_EQ(crlf.mid(c, 1), toCrLf(lf.mid(i, 1)).left(1)) << i;
    EXPECT_EQ(lfPos(crlf, c), i) << i;
  }
}

class CursorTest : public SpeechTest {
 protected:
  QLineEdit box;
  // The leading 。 is heard as a pause after the box's text: talkMain drops such a mark only at the
  // very front.
  QString desc = QStringLiteral("。氏名ﾃｷｽﾄﾎﾞｯｸｽ");
  void SetUp() override {
    SpeechTest::SetUp();
    box.show();
    box.activateWindow();
    box.setFocus();
  }
  // Presses and releases a key on the box, then runs the key-up handler as
  // the window's handler would; returns what was spoken ("" for nothing).
  QString keyUp(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    now += 1;
    clipSetText(QString());
    // The box handles the key first, so talkCursor sees the caret and the selection as the key
    // left them.
    QTest::keyClick(&box, key, m);
    talkCursor(p, &box, vbKeyCode(key), vbShift(m), desc);
    return clip();
  }
};

// The remark tells at which end of the selection the caret stands. From position 2 the selection
// grows to the right and has the caret at its end, also while it shrinks from "cd" to "c". Once it
// is empty, going on to the left selects "b" with the caret at its start.
TEST_F(CursorTest, SelectionRemarksFollowTheDirectionOfTheChange) {
  box.setText(QStringLiteral("abcdef"));
  box.setCursorPosition(2);
  EXPECT_EQ(keyUp(Qt::Key_Right, Qt::ShiftModifier),
            QStringLiteral("c。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ  ｵﾜﾘﾆ ｱﾘﾏｽ"));
  EXPECT_EQ(keyUp(Qt::Key_Right, Qt::ShiftModifier),
            QStringLiteral("cd。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ  ｵﾜﾘﾆ ｱﾘﾏｽ"));
  EXPECT_EQ(p.workText, QStringLiteral("cd"));
  EXPECT_EQ(keyUp(Qt::Key_Left, Qt::ShiftModifier),
            QStringLiteral("c。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ  ｵﾜﾘﾆ ｱﾘﾏｽ"));
  EXPECT_EQ(keyUp(Qt::Key_Left, Qt::ShiftModifier), QString());  // nothing selected
  // Back to zero with the selection gone, so the next one is judged afresh and not against the old
  // length.
  EXPECT_EQ(p.keptSelLength, 0);
  EXPECT_EQ(keyUp(Qt::Key_Left, Qt::ShiftModifier),
            QStringLiteral("b。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ.ｶｰｿﾙﾜ ﾖﾐｱｹﾞｹﾞﾝｺｳﾉ  ﾊｼﾞﾒﾆ ｱﾘﾏｽ"));
}

TEST_F(CursorTest, EmptyBoxSaysNothingOnShiftArrow) {
  // A length left from an earlier selection must be cleared even though nothing is spoken.
  p.keptSelLength = 3;
  EXPECT_EQ(keyUp(Qt::Key_Right, Qt::ShiftModifier), QString());
  EXPECT_EQ(p.keptSelLength, 0);
}

TEST_F(CursorTest, OtherKeys) {
  box.setText(QStringLiteral("aｶ!"));
  box.setCursorPosition(0);
  // The arrow has moved the caret from 0 to 1, so the "ｶ" now behind it is read and not the "a" it
  // passed.
  EXPECT_EQ(keyUp(Qt::Key_Right), QStringLiteral("ﾊﾝｶｸｶﾀｶﾅｶ"));  // the character after the caret
  EXPECT_EQ(keyUp(Qt::Key_Right), QStringLiteral("ﾊﾝｶｸ 感嘆符"));
  EXPECT_EQ(keyUp(Qt::Key_Right), QString());  // at the end: a blank text
  EXPECT_EQ(keyUp(Qt::Key_PageDown, Qt::ShiftModifier), QStringLiteral("aｶ!。氏名ﾃｷｽﾄﾎﾞｯｸｽ"));
  EXPECT_EQ(keyUp(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier),
            QStringLiteral("aｶ!。氏名ﾃｷｽﾄﾎﾞｯｸｽ"));
  // The caret is still at 3, behind the last character, which counts as the fourth place.
  EXPECT_EQ(keyUp(Qt::Key_F12), QStringLiteral("4もじめaｶ!キャレット"));
  // Shift alone reads the text without the description; a text of blanks alone is replaced by a
  // word, as it could not be heard.
  EXPECT_EQ(keyUp(Qt::Key_Shift), QStringLiteral("aｶ!"));
  box.setText(QStringLiteral("  "));
  EXPECT_EQ(keyUp(Qt::Key_Shift), QStringLiteral("ブランク"));
  EXPECT_EQ(keyUp(Qt::Key_Up), QString());
}

TEST_F(CursorTest, MultiLineBoxCountsCrLf) {
  QPlainTextEdit edit;
  edit.setPlainText(QStringLiteral("one\ntwo\nabcdef\nfour"));
  QTextCursor c = edit.textCursor();
  c.setPosition(11);  // after "abc" on the third line
  edit.setTextCursor(c);
  const std::optional<TextBoxState> s = readTextBox(&edit);
  ASSERT_TRUE(s);
  // The document counts a line end as one character. Two of them lie before the caret, so 11
  // becomes 13.
  EXPECT_EQ(s->selStart, 13);
  now += 1;
  talkCaretLine(p, &edit);
  EXPECT_EQ(clip(), QStringLiteral("3ぎょう4もじめabcキャレットdef\r"));
  c.setPosition(9);
  c.setPosition(16, QTextCursor::KeepAnchor);  // "bcdef" and the line end and "f"
  edit.setTextCursor(c);
  const std::optional<TextBoxState> sel = readTextBox(&edit);
  EXPECT_EQ(sel->selText, QStringLiteral("bcdef\r\nf"));
  // The document holds 7 characters between 9 and 16; the line end inside counts double, which
  // makes 8.
  EXPECT_EQ(sel->selLength, 8);
}

}  // namespace
}  // namespace vok::test
