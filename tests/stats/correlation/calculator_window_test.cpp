// The probability calculator and the test of no correlation by real keys:
// each mode's results against scipy (expected_calculator.py), the
// refusals, the colour of the result and the modes the menu entries set.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "stats/StatsMenus.h"
#include "stats/correlation/FrmCPr.h"
#include "stats/correlation/frmRttest.h"

namespace vok::test {
namespace {

// Deletes the old text with a key of its own before typing, so that an empty text really empties
// the box. The window sees each key as a separate edit, so half-typed values such as "1/" pass
// through its checks too.
void typeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

class Calculator : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  FrmCPr* w = nullptr;
  int beeps = 0;

  void SetUp() override {
    fakeOutside(p).onBeep = [this] { ++beeps; };
    w = FrmCPr::instance(p);
    w->showWindow();
    // The focus checks and key events below need an active window, so a test does not start
    // without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  void TearDown() override {
    delete FrmCPr::existing(p);
  }
  void mode(const char* entry) { w->setMode(calculatorMode(QString::fromLatin1(entry))); }
  QColor back() const { return w->Label1->palette().color(QPalette::Window); }
};

TEST_F(Calculator, Normal) {
  // The first figure is the area between 0 and z, the one in brackets the tail beyond it, so the
  // two add up to 0.5: 0.47500 + 0.02500 for 1.96. The sign of z makes no difference.
  const std::pair<const char*, const char*> cases[] = {
      {"1.96", "0.47500 (0.02500)"}, {"-1.96", "0.47500 (0.02500)"}, {"0", "0.00000 (0.50000)"},
      {"6", "0.50000 (0.00000)"},    {"-7.5", "0.50000 (0.00000)"},
  };
  for (const auto& [z, shown] : cases) {
    typeInto(w->Text1, QString::fromLatin1(z));
    EXPECT_EQ(w->Label1->text(), QString::fromLatin1(shown)) << z;
  }
  // A raw score: z shown and used as shown.
  w->Check1->setFocus();
  // Space ticks the box, which brings up the boxes for the standard deviation and the mean and
  // clears the result of the last z.
  QTest::keyClick(w->Check1, Qt::Key_Space);
  ASSERT_TRUE(w->Text2->isVisible());
  EXPECT_EQ(w->Label1->text(), QString());
  typeInto(w->Text2, QStringLiteral("10"));
  typeInto(w->Text3, QStringLiteral("45"));
  typeInto(w->Text1, QStringLiteral("50"));
  // (50 - 45) / 10 = 0.5, and the result is then that of z = 0.5.
  EXPECT_EQ(w->Label3->text(), QStringLiteral(".5"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0.19146 (0.30854)"));
  EXPECT_EQ(w->Label7->text(), QStringLiteral("素点入力"));

  struct Refusal {
    const char *sd, *mean, *message;
    QLineEdit* focus;
  };
  const Refusal refusals[] = {
      {"0", "45", "標準偏差の値が不正です", w->Text2},
      {"", "45", "標準偏差の値が不正です", w->Text2},
      {"10", "", "平均値が不正です", w->Text3},
      {"10", "x4", "平均値が不正です", w->Text3},
  };
  for (const Refusal& r : refusals) {
    typeInto(w->Text2, QString::fromLatin1(r.sd));
    typeInto(w->Text3, QString::fromUtf8(r.mean));
    // Cleared after the two settings are typed, so that what is found below comes from typing the
    // score. Its keys can raise the message more than once, hence the look at the last one instead
    // of a count.
    tp.messages.clear();
    typeInto(w->Text1, QStringLiteral("51"));
    ASSERT_FALSE(tp.messages.empty()) << r.sd << r.mean;
    EXPECT_EQ(tp.messages.back(), std::make_pair(QString::fromUtf8(r.message), QStringLiteral("設定値エラー")));
    EXPECT_EQ(w->Label3->text(), QString());
    EXPECT_TRUE(r.focus->hasFocus());
  }
}

TEST_F(Calculator, Binomial) {
  mode("mnuBiN");
  EXPECT_FALSE(w->Check1->isVisible());
  EXPECT_TRUE(w->Text2->hasFocus());
  typeInto(w->Text2, QStringLiteral("0.5"));
  typeInto(w->Text3, QStringLiteral("10"));
  // The first figure is the probability of exactly r, the one in brackets that of r or fewer. With
  // 10 trials at 0.5, r = 2 gives 45/1024 = 0.0439453125 and (1 + 10 + 45)/1024 = 0.0546875; for r
  // = 0 both are 1/1024.
  const std::pair<const char*, const char*> cases[] = {
      {"2", " 0.04394531250000000\r(0.05468750000000000)"},
      {"0", " 0.00097656250000000\r(0.00097656250000000)"},
  };
  for (const auto& [r, shown] : cases) {
    typeInto(w->Text1, QString::fromLatin1(r));
    EXPECT_EQ(w->Label1->text(), QString::fromLatin1(shown)) << r;
  }
  // Terms that would underflow a power of 0.5.
  typeInto(w->Text3, QStringLiteral("10000"));
  typeInto(w->Text1, QStringLiteral("5000"));
  EXPECT_TRUE(w->Label1->text().startsWith(QStringLiteral(" 0.0079786461"))) << w->Label1->text().toStdString();
  // By symmetry the sum up to the middle is 0.5 plus half the middle term: 0.5 + 0.00797865 / 2 =
  // 0.50398932.
  EXPECT_TRUE(w->Label1->text().contains(QStringLiteral("\r(0.503989323"))) << w->Label1->text().toStdString();
  // A rate typed as an expression.
  typeInto(w->Text3, QStringLiteral("100"));
  typeInto(w->Text2, QStringLiteral("1/6"));
  typeInto(w->Text1, QStringLiteral("20"));
  EXPECT_TRUE(w->Label1->text().startsWith(QStringLiteral(" 0.06786"))) << w->Label1->text().toStdString();

  // Silent refusals: the result cleared, a beep.
  for (const char* r : {"-1", "2.5"}) {
    beeps = 0;
    typeInto(w->Text1, QString::fromLatin1(r));
    // At least one beep, not exactly one, since each key of the text is an edit and may be refused
    // in its turn.
    EXPECT_GE(beeps, 1) << r;
    EXPECT_EQ(w->Label1->text(), QString()) << r;
  }

  struct Refusal {
    const char *rate, *trials, *r, *message, *title;
    QLineEdit* focus;
  };
  const QString longRate = QStringLiteral("出現率の値が不正です.式又は数値の＞＝0～＜1を設定してください.");
  // An empty message stands for longRate. An empty trials box is not refused as a bad number,
  // unlike "x": the complaint is that 1 occurrence exceeds the trials. That row must stay last,
  // because the checks after the loop look at the state it leaves.
  const Refusal refusals[] = {
      {"0", "10", "2", "", "設定値エラー", w->Text2},
      {"1", "10", "2", "", "設定値エラー", w->Text2},
      {"1/", "10", "2", "", "設定値エラー", w->Text2},
      {"(1/6", "10", "2", "", "設定値エラー", w->Text2},
      {"", "10", "2", "出現率の値が不正です", "設定値エラー", w->Text2},
      {"0.5", "10001", "2", "試行回は1万回以下に設定してください", "設定値エラー", w->Text3},
      {"0.5", "x", "0", "試行回の値が不正です", "設定値エラー", w->Text3},
      {"0.5", "", "1", "生起回数入力値が試行回を越しています", "入力値エラー", w->Text1},
  };
  for (const Refusal& f : refusals) {
    typeInto(w->Text2, QString::fromLatin1(f.rate));
    typeInto(w->Text3, QString::fromLatin1(f.trials));
    // Leaves out the last character, which is typed after the messages are cleared. Exactly one
    // message can then be expected, from that single key.
    typeInto(w->Text1, QString::fromLatin1(f.r).chopped(1));
    tp.messages.clear();
    QTest::keyClicks(w->Text1, QString::fromLatin1(f.r).right(1));
    ASSERT_EQ(tp.messages.size(), 1u) << f.rate << " " << f.trials;
    const QString message = *f.message ? QString::fromUtf8(f.message) : longRate;
    EXPECT_EQ(tp.messages[0], std::make_pair(message, QString::fromUtf8(f.title)));
    EXPECT_TRUE(f.focus->hasFocus()) << f.rate << " " << f.trials;
  }
  // r above n: the value box cleared, the result too.
  EXPECT_EQ(w->Text1->text(), QString());
  EXPECT_EQ(w->Label1->text(), QString());
}

TEST_F(Calculator, TailsOfTFAndChiSquare) {
  struct Case {
    const char* entry;
    const char *df1, *df2, *value, *shown;
  };
  // Some rows can be worked by hand: F = 1.005 with 2 and 2 degrees of freedom gives 1 / (1 +
  // 1.005) = 0.498753117. The t probabilities are two-sided, and t takes fractional degrees of
  // freedom as the nearest whole number, halves going to the even one: 2.5 gives the value for 2,
  // 3.5 that for 4. F does not round: 2 and 8 in place of 2.5 and 7.5 would give 0.14341, not
  // 0.142504169.
  const Case cases[] = {
      {"mnuFprob", "5", "10", "3.33", "0.049831276"},
      {"mnuFprob", "5", "10", "25", "0.000023777"},
      {"mnuFprob", "1", "10", "4.965", "0.049992444"},
      {"mnuFprob", "1", "10", "0.0205", "0.888993415"},
      {"mnuFprob", "1", "10", "150", "0.000000241"},
      {"mnuFprob", "2", "2", "1.005", "0.498753117"},
      {"mnuFprob", "1", "1", "3", "0.333333333"},
      {"mnuFprob", "2.5", "7.5", "2.5", "0.142504169"},
      {"mnuKD", "1", "", "3.841", "0.05001"},
      {"mnuKD", "10", "", "18.307", "0.05000"},
      {"mnuKD", "10", "", "500", "0.00000"},
      {"mnuKD", "10", "", "1000", "0.00000"},
      {"mnuKD", "3", "", "0", "1.00000"},
      {"mnuKD", "3", "", "-2", ""},
      {"mnuCt", "2.5", "", "2", "0.18350"},
      {"mnuCt", "3.5", "", "2", "0.11612"},
      {"mnuCt", "40000", "", "2", "0.04551"},
  };
  for (const Case& c : cases) {
    mode(c.entry);
    typeInto(w->Text2, QString::fromLatin1(c.df1));
    // The value goes in last, when the degrees of freedom it is judged by are already in place.
    // Modes with one such box leave Text3 as an earlier row filled it.
    if (*c.df2) typeInto(w->Text3, QString::fromLatin1(c.df2));
    typeInto(w->Text1, QString::fromLatin1(c.value));
    EXPECT_EQ(w->Label1->text(), QString::fromLatin1(c.shown)) << c.entry << " " << c.value;
  }

  struct Refusal {
    const char *entry, *df1, *df2, *message, *title;
    QLineEdit* focus;
  };
  const Refusal refusals[] = {
      {"mnuCt", "", "", "正しく自由度を入力してください", "自由度エラー", w->Text2},
      {"mnuCt", "0.5", "", "1以上の自由度を入力してください", "自由度エラー", w->Text2},
      {"mnuKD", "x", "", "正しく自由度を入力してください", "自由度エラー", w->Text2},
      {"mnuKD", "-2", "", "1以上の自由度を入力してください", "自由度エラー", w->Text2},
      {"mnuFprob", "0", "10", "自由度(分子)の値が不正です", "設定値エラー", w->Text2},
      {"mnuFprob", "5", "", "自由度(分母)の値が不正です", "設定値エラー", w->Text3},
  };
  for (const Refusal& r : refusals) {
    mode(r.entry);
    typeInto(w->Text2, QString::fromLatin1(r.df1));
    typeInto(w->Text3, QString::fromLatin1(r.df2));
    w->Text1->setFocus();
    // Typing the settings and moving the focus may raise messages of their own; dropping them here
    // ties the one expected below to the key 2.
    tp.messages.clear();
    QTest::keyClick(w->Text1, Qt::Key_2);
    ASSERT_EQ(tp.messages.size(), 1u) << r.entry << " " << r.df1;
    EXPECT_EQ(tp.messages[0], std::make_pair(QString::fromUtf8(r.message), QString::fromUtf8(r.title)));
    EXPECT_TRUE(r.focus->hasFocus());
  }
  // An F of 0 or less beeps and leaves the result.
  mode("mnuFprob");
  typeInto(w->Text2, QStringLiteral("5"));
  typeInto(w->Text3, QStringLiteral("10"));
  typeInto(w->Text1, QStringLiteral("3.33"));
  beeps = 0;
  // Home and then minus turn 3.33 into -3.33 with a single edit, so one beep is expected. The old
  // result stays, whereas a chi-square of -2 above ends with an empty one.
  QTest::keyClick(w->Text1, Qt::Key_Home);
  QTest::keyClick(w->Text1, Qt::Key_Minus);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0.049831276"));
}

TEST_F(Calculator, ColourAndModes) {
  mode("mnuKD");
  typeInto(w->Text2, QStringLiteral("1"));
  typeInto(w->Text1, QStringLiteral("3.841"));  // 0.05001
  // 0.05001 is just over the 5% limit, so the background stays white.
  EXPECT_EQ(back(), QColor(255, 255, 255));
  mode("mnuCt");
  typeInto(w->Text2, QStringLiteral("1"));
  // 2 tan(pi/2 * 0.95) for 0.05 and 2 tan(pi/2 * 0.99) for 0.01, to 5 decimals.
  typeInto(w->Text1, QStringLiteral("12.7062"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0.05000"));
  // The exact 5% point is 12.7062047, so 12.7062 has a probability of about 0.05000002. The colour
  // expected here therefore fits the rounded figure on show, not the unrounded one.
  EXPECT_EQ(back(), QColor(255, 255, 192));
  typeInto(w->Text1, QStringLiteral("63.657"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0.01000"));
  EXPECT_EQ(back(), QColor(255, 255, 0));
  // A change of the degrees of freedom clears the result, which is white.
  QTest::keyClick(w->Text2, Qt::Key_0);
  EXPECT_EQ(w->Label1->text(), QString());
  EXPECT_EQ(back(), QColor(255, 255, 255));
  EXPECT_EQ(w->Text1->text(), QStringLiteral("63.657"));

  // Every entry keeps the boxes; Check1 comes back only in a window opened
  // afresh.
  mode("mnuFprob");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("F値から確率を求める"));
  EXPECT_TRUE(w->Text3->isVisible());
  EXPECT_EQ(w->Text2->text(), QStringLiteral("10"));
  // Showing a window that is already open must not reset its mode; only after the close below does
  // it start again as the normal distribution with empty boxes.
  w->showWindow();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("F値から確率を求める"));
  EXPECT_FALSE(w->Check1->isVisible());
  w->close();
  w->showWindow();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("正規分布偏差値より確率(素点より偏差値)"));
  EXPECT_TRUE(w->Check1->isVisible());
  EXPECT_EQ(w->Text2->text(), QString());
}

class NoCorrelationTest : public ::testing::Test {
 protected:
  TestProgram tp;
  frmRttest* w = nullptr;
  void SetUp() override {
    w = frmRttest::instance(tp.p);
    w->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
  }
  // Runs before the members are destroyed, so the window goes while the program it was made from
  // still exists.
  void TearDown() override { delete frmRttest::existing(tp.p); }
};

TEST_F(NoCorrelationTest, ByTheButton) {
  struct Case {
    const char *r, *n, *t, *df, *p;
  };
  // t is r * sqrt(n - 2) / sqrt(1 - r * r): for 0.5 and 30, 0.5 * 5.2915 / 0.8660 = 3.05505 with
  // 28 degrees of freedom. An n of 10.5 keeps 8.5 in t but shows 8 degrees of freedom. With r of 1
  // or -1 the divisor is 0, and n = 2 leaves no degrees of freedom; such rows and blank boxes must
  // empty all three results, including those left by the row before.
  const Case cases[] = {
      {"0.5", "30", " 3.05505046330389", " 28", "0.004899934"},
      {"-0.3", "12", "-.994490316197694", " 10", "0.343438571"},
      {"0.9", "5", " 3.57623736407562", " 3", "0.037386073"},
      {"0.1", "3", " .100503781525921", " 1", "0.936231439"},
      {"0", "8", " 0", " 6", "1."},
      {"0.5", "10.5", " 1.68325082306035", " 8", "0.130824679"},
      {"1", "10", "", "", ""},
      {"-1", "10", "", "", ""},
      {"0.5", "2", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    typeInto(w->Text1, QString::fromLatin1(c.r));
    typeInto(w->Text2, QString::fromLatin1(c.n));
    w->Command1->setFocus();
    // Return on the focused button starts the calculation; the typing alone is not relied on.
    QTest::keyClick(w->Command1, Qt::Key_Return);
    EXPECT_EQ((QStringList{w->Label3->text(), w->Label4->text(), w->Text3->text()}),
              (QStringList{QString::fromLatin1(c.t), QString::fromLatin1(c.df), QString::fromLatin1(c.p)}))
        << c.r << " " << c.n;
  }
}

TEST_F(NoCorrelationTest, FocusChecks) {
  typeInto(w->Text1, QStringLiteral("1.2"));
  // Tab takes the focus away, which is when the range is checked; after the message the focus must
  // be back in the box.
  QTest::keyClick(w->Text1, Qt::Key_Tab);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0], std::make_pair(QStringLiteral("-1～1の範囲を入力してください"), QStringLiteral("不適当な相関値です")));
  EXPECT_TRUE(w->Text1->hasFocus());
  typeInto(w->Text1, QStringLiteral("-1"));
  // Moving to Text2 makes Text1 lose the focus, so this line also runs the range check on -1. The
  // limit itself is accepted here, although the button gives no result for it.
  typeInto(w->Text2, QStringLiteral("2"));
  ASSERT_EQ(tp.messages.size(), 1u);  // -1 passes
  QTest::keyClick(w->Text2, Qt::Key_Tab);
  ASSERT_EQ(tp.messages.size(), 2u);
  EXPECT_EQ(tp.messages[1], std::make_pair(QStringLiteral("3以上の値を入力してください"), QStringLiteral("不適当なNです")));
  // An n of 2 is below the minimum of 3, so the focus returns here just as it did for the
  // correlation.
  EXPECT_TRUE(w->Text2->hasFocus());
}

}  // namespace
}  // namespace vok::test
