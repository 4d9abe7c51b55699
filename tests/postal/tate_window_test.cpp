// The vertical postcard window by real keys and clicks: opened hidden beside
// the horizontal one and switched to and back, its load values and presets,
// the settings file with the no-change rule, its checks with messages, a
// vertical card, and what it speaks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "PostalFixture.h"
#include "platform/Clock.h"
#include "platform/PlainMessage.h"
#include "postal/PostalPort.h"
#include "postal/PostcardFile.h"
#include "printing/AddressLabels.h"

using namespace vok;
using namespace vok::test;

namespace {

// Opening the horizontal window creates the vertical one as well, so v is looked up rather than
// opened. Tests that need v in front call toVertical() first.
struct Tate : PostalDoc {
  frmHAGAKI* h = nullptr;
  FrmHAGAKItate* v = nullptr;
  double now = 1000;
  std::vector<std::pair<QString, QString>> plain;
  Tate() {
    // The clock moves on by one at each reading (1001, 1002 and so on), so code that waits for
    // time to pass gets on without a real delay.
    fakeOutside(p).clock = [this] { return now += 1; };
    // Plain messages are kept apart from those that messageTexts() lists, so a test can tell which
    // of the two ways a text was shown.
    fakeOutside(p).onMessage = [this](const QString& t, const QString& ti) { plain.emplace_back(t, ti); };
    // said() reads speech from the clipboard, so text left there by an earlier test has to go
    // first.
    clipClear();
    h = open();
    v = FrmHAGAKItate::existing(p);
  }
  ~Tate() {
  }
  // To the vertical window by its button on the horizontal one.
  void toVertical() {
    // Keys go to the focused widget, so the window must be active before a test types. A failed
    // ASSERT in here leaves this helper only, not the test that called it.
    QTest::mouseClick(h->Command1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(v, test::kWaitMs));
  }
  static QWidget* focus() { return QApplication::focusWidget(); }
  static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(focus(), static_cast<Qt::Key>(k), m);
  }
  // A radio button takes clicks on its indicator and label only. In a wide widget the centre can
  // lie beside both, so the click goes near the left edge.
  static void choose(QRadioButton* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2)); }
  static QString said() { return clipText().value_or(QString()); }
};

TEST(TateWindow, OpensHiddenBesideTheHorizontalOneAndTheTwoSwitch) {
  Tate t;
  ASSERT_NE(t.v, nullptr);
  EXPECT_FALSE(t.v->isVisible());
  EXPECT_EQ(t.v->Text5->text(), QStringLiteral(" 2"));
  EXPECT_EQ(t.v->Text8->text(), QStringLiteral(" 4"));
  // The load values: not the preset, although 普通葉書 is on.
  const QStringList loaded = {t.v->Text1->text(), t.v->Text2->text(), t.v->Text3->text(), t.v->Text4->text(),
                              t.v->Combo1->currentText(), t.v->Combo3->currentText(), t.v->Text10->text(),
                              t.v->Text11->text(), t.v->Text9->text()};
  EXPECT_EQ(loaded, QStringList({"132", "8.9", "41", "3.2", "13", "23", "30", "30", "1"}));
  EXPECT_TRUE(t.v->Option1->isChecked());
  // The list starts with "既定", but another font is selected at load. That alone keeps the fresh
  // window from counting as unchanged when it is saved.
  EXPECT_EQ(t.v->Combo2->itemText(0), QStringLiteral("既定"));
  EXPECT_EQ(t.v->Combo2->currentText(), QStringLiteral("ＭＳ 明朝"));

  // These edits differ from the load values, so they would be lost if switching reloaded a window
  // instead of hiding and showing it.
  t.h->Text1->setText(QStringLiteral("140"));
  t.toVertical();
  EXPECT_FALSE(t.h->isVisible());
  t.v->Text10->setText(QStringLiteral("35"));
  QTest::mouseClick(t.v->Command1, Qt::LeftButton);
  EXPECT_TRUE(t.h->isVisible());
  EXPECT_FALSE(t.v->isVisible());
  EXPECT_EQ(t.h->Text1->text(), QStringLiteral("140"));
  EXPECT_EQ(t.v->Text10->text(), QStringLiteral("35"));

  // A second label command rewrites the item numbers only.
  t.v->Text9->setText(QStringLiteral("3"));
  // The first number goes to Text5 and the last to Text8, while Text9 keeps the 3 typed above
  // instead of going back to its load value 1.
  t.p.postal->showPostcards({1, 2, 3, 0});
  EXPECT_EQ(t.v->Text5->text(), QStringLiteral(" 1"));
  EXPECT_EQ(t.v->Text8->text(), QStringLiteral(" 0"));
  EXPECT_EQ(t.v->Text9->text(), QStringLiteral("3"));
  EXPECT_EQ(t.v->Text10->text(), QStringLiteral("35"));
}

TEST(TateWindow, TheNewYearPresetSpeaksItself) {
  Tate t;
  t.p.talkLevel = 1;
  t.toVertical();
  Tate::choose(t.v->Option2);
  // Pending events are handled before the clipboard is read, so speech that is queued by the click
  // has arrived.
  QApplication::processEvents();
  EXPECT_EQ(QStringList({t.v->Text1->text(), t.v->Text2->text(), t.v->Text3->text(), t.v->Text4->text()}),
            QStringList({"126", "14.5", "43.5", "6"}));
  EXPECT_EQ(Tate::said(), QStringLiteral("オン､お年玉付年賀葉書ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
}

TEST(TateWindow, TheSettingsFileWithTheNoChangeRule) {
  Tate t;
  t.toVertical();
  const QString path = postcardSettingsPath(t.p);
  // Right after load the font is not "既定": all 14 lines, then read back.
  QTest::mouseClick(t.v->Command4, Qt::LeftButton);
  EXPECT_TRUE(t.plain.empty());
  const SettingsRead r = readPostcardSettings(path, kVerticalSettingsLines);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.values.mid(0, 4), QStringList({"132", "8.9", "41", "3.2"}));
  // The comparison starts at index 10 and so passes over the font position at index 9. Combo3
  // shows 23 at position 13 and Combo1 shows 13 at position 3: the file holds positions, not
  // sizes.
  EXPECT_EQ(r.values.mid(10), QStringList({" 13 ", " 3 ", "30", "30"}));
  // Saving also moves the choice from the preset to the option that stands for the stored values.
  EXPECT_TRUE(t.v->Option3->isChecked());

  // The plain preset with the defaults: nothing saved.
  QFile::remove(path);
  Tate::choose(t.v->Option1);
  // The preset sets the frames but the font is still the loaded one; only position 0 completes the
  // defaults and brings the no-change rule into play.
  t.v->Combo2->setCurrentIndex(0);
  QTest::mouseClick(t.v->Command4, Qt::LeftButton);
  EXPECT_EQ(t.plain, (std::vector<std::pair<QString, QString>>{
                         {QStringLiteral("普通または年賀葉書のデフォルト値と同じなので設定値は保存されません"),
                          QStringLiteral("設定値は保存されません")}}));
  EXPECT_FALSE(QFile::exists(path));

  // The horizontal window's nine lines: applied, a beep, sizes and font kept.
  t.v->Combo3->setCurrentIndex(5);
  // The file was removed above, so there are no vertical lines for this save to keep and it ends
  // after nine. Size position 5, shown as 15, is not the load value, so a reset would be seen.
  ASSERT_EQ(writePostcardSettings(t.p, path, {"120", "10", "40", "5", "a", "b", "c", "1234567", "name"}), 0);
  Tate::choose(t.v->Option3);
  EXPECT_EQ(t.beeps, 1);
  EXPECT_EQ(t.v->Text1->text(), QStringLiteral("120"));
  EXPECT_EQ(t.v->RichTextBox3->toPlainText(), QStringLiteral("a"));
  EXPECT_EQ(t.v->RichTextBox1->toPlainText(), QStringLiteral("name"));
  EXPECT_EQ(t.v->Combo3->currentText(), QStringLiteral("15"));
  EXPECT_TRUE(t.v->Option3->isChecked());

  // A font position past the list: a beep, the sizes after it kept.
  writeBytes(path, readBytes(path) + "9999\r\n 0 \r\n 0 \r\n40\r\n40\r\n");
  // Option3 is already on here, so reading the file has to follow from the click itself and not
  // from a change of the button's state.
  Tate::choose(t.v->Option3);
  EXPECT_EQ(t.beeps, 2);
  EXPECT_EQ(t.v->Combo3->currentText(), QStringLiteral("15"));
  // The file offers 40 for this box, but the bad font position comes first and ends the applying
  // there.
  EXPECT_EQ(t.v->Text10->text(), QStringLiteral("30"));

  // A folder that cannot be written: said, and the window keeps its values.
  t.p.appDir = t.path(QStringLiteral("gone/"));
  t.v->Text1->setText(QStringLiteral("150"));
  QTest::mouseClick(t.v->Command4, Qt::LeftButton);
  EXPECT_EQ(t.messageTexts(), QStringList{QStringLiteral("書き込み時にエラーが出ました。") + postcardSettingsPath(t.p) +
                                          QStringLiteral(" に設定を保存できません。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。")});
  EXPECT_EQ(t.v->Text1->text(), QStringLiteral("150"));
  EXPECT_EQ(t.beeps, 2);
}

// A test of its own for each box and value: each opens the window anew.
struct TateCheck {
  const char* box;
  const char* value;
  const char* message;  // nullptr: passes; "": a beep only
};
class TateChecks : public ::testing::TestWithParam<TateCheck> {};

TEST_P(TateChecks, TheChecksSayWhatIsWrong) {
  const TateCheck& c = GetParam();
  Tate t;
  t.toVertical();
  auto* box = t.v->findChild<QLineEdit*>(QString::fromLatin1(c.box));
  ASSERT_NE(box, nullptr);
  box->setText(QString::fromLatin1(c.value));
  // This answers the question that comes once the checks have passed. A refused value must not get
  // that far, which the empty okcanAsked shows.
  t.okcanAnswers = {2};
  QTest::mouseClick(t.v->Command2, Qt::LeftButton);
  if (!c.message) {
    EXPECT_EQ(t.beeps, 0);
    EXPECT_EQ(t.okcanAsked.size(), 1u);
    return;
  }
  EXPECT_EQ(t.beeps, 1);
  // The focus goes to the box at fault, so the user can correct it at once.
  EXPECT_EQ(Tate::focus(), box);
  EXPECT_TRUE(t.okcanAsked.empty());
  if (*c.message) {
    EXPECT_EQ(t.messageTexts(), QStringList{QString::fromUtf8(c.message)});
  } else {
    EXPECT_TRUE(t.messages.empty());
  }
}

// The limits themselves are allowed: 20 and 150 pass, 19.9 and 150.1 do not. Test names in gtest
// take only letters, digits and underscores and must be unique, so boxCaseName builds them from
// the box and its value.
INSTANTIATE_TEST_SUITE_P(
    TateWindow, TateChecks,
    ::testing::Values(TateCheck{"Text3", "101", "宛先郵便番号記述位置が不正です(-10～100ミリのこと)"},
                      TateCheck{"Text4", "31", "差出人郵便番号記述位置が不正です(-10～30ミリのこと)"},
                      TateCheck{"Text8", "5", "敬称項目番号が不正です"},
                      TateCheck{"Text10", "19.9", "宛先記述位置(上端からの距離）が不正です(20～150ミリのこと)"},
                      TateCheck{"Text10", "150.1", "宛先記述位置(上端からの距離）が不正です(20～150ミリのこと)"},
                      TateCheck{"Text10", "20", nullptr}, TateCheck{"Text10", "150", nullptr},
                      TateCheck{"Text11", "151", "宛先住所記述位置(上端からの距離）が不正です(20～150ミリのこと)"},
                      TateCheck{"Text9", "0", ""}),
    [](const ::testing::TestParamInfo<TateCheck>& i) { return boxCaseName(i.param.box, i.param.value); });

TEST(TateWindow, ACardIsPrintedCharacterByCharacter) {
  Tate t;
  t.toVertical();
  t.v->RichTextBox3->setPlainText(QStringLiteral("(株)東京"));
  QTest::mouseClick(t.v->Command2, Qt::LeftButton);
  EXPECT_EQ(t.v->lastRun, PostcardRunEnd::NextCard);
  ASSERT_EQ(t.rec->printed().size(), 1u);
  const QStringList texts = t.docTexts(0);
  // Vertical writing places the characters one at a time, so each text sent to the printer is one
  // long. "(株)" must therefore become the single character "㈱" first.
  for (const QString& s : texts) EXPECT_EQ(s.size(), 1) << s.toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("㈱")));
  EXPECT_TRUE(texts.contains(QStringLiteral("様")));
  // After the card the record number has moved from 1 to 2, ready for the next one.
  EXPECT_EQ(t.v->Text9->text(), QStringLiteral(" 2"));
}

// The sender's lines follow one another by Tab in the order they stand,
// both ways: the third line between the second and the name.
TEST(TateWindow, TabGoesThroughTheSendersLinesInOrder) {
  Tate t;
  t.toVertical();
  // The numbers in the box names do not follow the order on the card: 3, 2, 5, then 1 for the
  // name.
  const std::pair<QWidget*, QWidget*> steps[] = {
      {t.v->RichTextBox3, t.v->RichTextBox2},
      {t.v->RichTextBox2, t.v->RichTextBox5},
      {t.v->RichTextBox5, t.v->RichTextBox1},
      {t.v->Command1, t.v->Combo2},
  };
  for (const auto& [from, to] : steps) {
    // Each step sets its own start, so one broken link does not make the following steps fail.
    from->setFocus();
    Tate::key(Qt::Key_Tab);
    EXPECT_EQ(Tate::focus(), to) << from->objectName().toStdString() << " Tab";
    Tate::key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Tate::focus(), from) << to->objectName().toStdString() << " Shift+Tab";
  }
}

TEST(TateWindow, ItSpeaksItsBoxesAndItsDescription) {
  Tate t;
  t.p.talkLevel = 1;
  t.toVertical();
  t.v->RichTextBox5->setFocus();
  EXPECT_EQ(Tate::said(), QStringLiteral("差出人データ3ぎょうめ　リッチテキストボックス"));
  Tate::key(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(Tate::said(),
            QStringLiteral("差出人記述位置に記述する3ぎょうの原稿のうちの第三行目を記入する　､　リッチテキストボックス"));
  t.v->RichTextBox1->setFocus();
  // With no description to speak, the last text has to stay in the clipboard, so the text from
  // before the key is what is compared.
  const QString before = Tate::said();
  Tate::key(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(Tate::said(), before) << "the name box has no description";
  Tate::key(Qt::Key_Return);
  EXPECT_EQ(t.beeps, 1) << "no line break in a sender box";
  Tate::key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(Tate::said().startsWith(QStringLiteral("縦書きZIP位置と差出人。宛先の郵便番号コード枠1字目")));
  t.v->Check1->setFocus();
  Tate::key(Qt::Key_Return);
  EXPECT_FALSE(t.v->Check1->isChecked());
  EXPECT_EQ(Tate::said(), QStringLiteral("ノーチェック､一枚づつ印刷ﾁｪｯｸﾎﾞｯｸｽ"));
  Tate::key(Qt::Key_Escape);
  EXPECT_FALSE(t.v->isVisible());
  // Closing by Esc refreshes the main window exactly once, with 0 as the argument.
  EXPECT_EQ(t.refreshed, std::vector<int>{0});
}

}  // namespace
