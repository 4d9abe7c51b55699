// The plain system boxes by real keys, heard on the clipboard route: they
// speak as they open and as the focus moves, and their buttons read in
// Japanese whatever the locale.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTest>

#include "SpeechFixture.h"
#include "platform/Outside.h"
#include "speech/MessageBoxes.h"

namespace vok::test {
namespace {

class PlainBoxes : public SpeechTest {
 protected:
  ModalDriver driver;
  QStringList heard;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
  Outside real;  // the real boxes; the program's double stays for the clock
  QLocale kept;

  void SetUp() override {
    SpeechTest::SetUp();
    installDialogWindows(p);
    tick = 1;
    QLocale::setDefault(QLocale::c());
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) heard << t;
    });
  }
  void TearDown() override {
    guard.reset();
    QLocale::setDefault(kept);
  }
  static QStringList captions(QWidget* box) {
    QStringList out;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) out << b->text();
    out.sort();
    return out;
  }
};

TEST_F(PlainBoxes, QuestionSpeaksAndAnswersByKeys) {
  QStringList shown;
  QString opening, moved;
  driver.whenShown([&](QWidget* box) {
    shown = captions(box);
    opening = heard.value(heard.size() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    moved = heard.value(heard.size() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }, [this] { return !heard.isEmpty(); });  // the opening heard first
  const int answer = real.plainQuestion(QStringLiteral("素データですか？"), QStringLiteral("データファイルの種類"), false);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)"), QStringLiteral("ｷｬﾝｾﾙ")}));
  // Caption, text and the focused button as seen, without its marker.
  EXPECT_EQ(opening, QStringLiteral("データファイルの種類。素データですか？､はい(Y)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  EXPECT_EQ(moved, QStringLiteral("いいえ(N)ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  EXPECT_EQ(answer, 7);
}

TEST_F(PlainBoxes, MessageSpeaksItsTextAndRepeatsIt) {
  QString opening, again;
  QStringList shown;
  driver.whenShown([&](QWidget* box) {
    shown = captions(box);
    opening = heard.value(heard.size() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    again = heard.value(heard.size() - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }, [this] { return !heard.isEmpty(); });
  real.plainMessage(QStringLiteral("47都道府県分の項目がありません。"), QStringLiteral("白地図"));
  EXPECT_EQ(shown, QStringList{QStringLiteral("OK")});
  EXPECT_EQ(opening, QStringLiteral("白地図。47都道府県分の項目がありません。､OKｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  EXPECT_EQ(again, QStringLiteral("白地図。47都道府県分の項目がありません。"));
}

TEST_F(PlainBoxes, SilentWithSpeechOff) {
  p.talkLevel = 0;
  driver.whenShown([](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
  EXPECT_FALSE(real.plainYesNo(QStringLiteral("続けますか"), QString()));
  EXPECT_TRUE(heard.isEmpty()) << heard.join(u'|').toStdString();
}

// Leaving a question by Esc or by its cancel button is heard, as the
// program's own boxes tell it; an answer, or Esc at a box without a cancel
// button, is not a cancellation.
TEST_F(PlainBoxes, CancellingIsHeard) {
  const QString cancelled = QStringLiteral("ｷｬﾝｾﾙしました");
  struct Case {
    const char* how;
    std::function<int()> ask;
    std::function<void()> act;
    int answer;
    bool said;
  };
  const auto strikeKey = [](Qt::Key k) { return [k] { QTest::keyClick(QApplication::focusWidget(), k); }; };
  const auto question = [this] { return real.plainQuestion(QStringLiteral("素データですか？"), QStringLiteral("種類"), false); };
  const auto input = [this] {
    return real.plainInput(QStringLiteral("名前"), QStringLiteral("保存"), QStringLiteral("a")).isEmpty() ? 2 : 1;
  };
  const Case cases[] = {
      {"Esc at the question", question, strikeKey(Qt::Key_Escape), 2, true},
      {"the cancel button", question,
       [] {
         for (QAbstractButton* b : QApplication::activeModalWidget()->findChildren<QAbstractButton*>())
           if (b->text() == QStringLiteral("ｷｬﾝｾﾙ")) b->click();
       },
       2, true},
      {"an answer", question, strikeKey(Qt::Key_Return), 6, false},
      {"Esc at the input box", input, strikeKey(Qt::Key_Escape), 2, true},
      {"an answer at the input box", input, strikeKey(Qt::Key_Return), 1, false},
      {"Esc at a yes/no box", [this] { return real.plainYesNo(QStringLiteral("続けますか"), QString()) ? 6 : 7; },
       strikeKey(Qt::Key_Escape), 7, false},
  };
  for (const Case& c : cases) {
    driver.whenShown([&c](QWidget*) { c.act(); });
    const int answer = c.ask();
    EXPECT_EQ(answer, c.answer) << c.how;
    EXPECT_EQ(heard.count(cancelled), c.said ? 1 : 0) << c.how << ": " << heard.join(u'|').toStdString();
    heard.clear();
  }
}

}  // namespace
}  // namespace vok::test
