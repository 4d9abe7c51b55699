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
  });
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
  });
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

}  // namespace
}  // namespace vok::test
