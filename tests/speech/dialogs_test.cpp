// The speaking boxes, answered by real key events on the real windows.
#include <QLineEdit>
#include <QTest>

#include "SpeechFixture.h"
#include "design/DesignPort.h"
#include "speech/MessageBoxes.h"
#include "speech/Talk.h"
#include "store/TextHelpers.h"

namespace vok::test {
namespace {

class DialogTest : public SpeechTest {
 protected:
  ModalDriver driver;
  QStringList heard;  // every announcement in order
  void SetUp() override {
    SpeechTest::SetUp();
    installDialogWindows(p);
    p.talkOut = 1;  // the recording engine hears everything
    tick = 1;       // every clock reading is a new second: no guard drops
  }
  QStringList spoken() const { return engine->spoken; }
  // Keys on the control of the open box that has the focus.
  void keys(std::function<void(QWidget* target, QWidget* box)> f, std::function<bool()> ready = {}) {
    driver.whenShown([f](QWidget* box) { f(ModalDriver::keyTarget(box), box); }, std::move(ready));
  }
};

TEST_F(DialogTest, YesNoCancelByKeys) {
  struct Case {
    const char* name;
    std::function<void(QWidget*, QWidget*)> press;
    int answer;
  } cases[] = {
      {"Y", [](QWidget* t, QWidget*) { QTest::keyClick(t, 'Y'); }, 6},
      {"y", [](QWidget* t, QWidget*) { QTest::keyClick(t, 'y'); }, 6},
      {"N", [](QWidget* t, QWidget*) { QTest::keyClick(t, 'N'); }, 7},
      {"n", [](QWidget* t, QWidget*) { QTest::keyClick(t, 'n'); }, 7},
      {"Esc", [](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Escape); }, 2},
      {"Enter on yes", [](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Return); }, 6},
      {"Enter on no",
       [](QWidget*, QWidget* b) {
         auto* box = static_cast<frmCMSG*>(b);
         QTest::keyClick(box->cmdYES, Qt::Key_Tab);
         QTest::keyClick(ModalDriver::keyTarget(box), Qt::Key_Return);
       },
       7},
      {"Enter on cancel",
       [](QWidget*, QWidget* b) {
         auto* box = static_cast<frmCMSG*>(b);
         box->Command1->setFocus();
         QTest::keyClick(box->Command1, 'Y');  // typed Y does nothing there
         QTest::keyClick(box->Command1, Qt::Key_Return);
       },
       2},
      {"close box", [](QWidget*, QWidget* b) { b->close(); }, 2},
  };
  for (const Case& c : cases) {
    p.dlgCode = 99;
    keys(c.press);
    EXPECT_EQ(p.msgYNC(QStringLiteral("保存しますか")), c.answer) << c.name;
    EXPECT_EQ(p.dlgCode, c.answer) << c.name;
  }
}

TEST_F(DialogTest, YesNoBoxWithoutCancel) {
  keys([](QWidget* t, QWidget* b) {
    auto* box = static_cast<frmCMSG*>(b);
    EXPECT_FALSE(box->Command1->isEnabled());
    QTest::keyClick(t, Qt::Key_Escape);  // nothing
    box->close();                        // nothing either
    EXPECT_TRUE(box->isVisible());
    QTest::mouseClick(box->Command1, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(ModalDriver::keyTarget(box), 'n');
  });
  EXPECT_EQ(p.msgYNC2(QStringLiteral("続けますか")), 7);
  // The next box has a working cancel button.
  keys([](QWidget*, QWidget* b) {
    auto* box = static_cast<frmCMSG*>(b);
    EXPECT_TRUE(box->Command1->isEnabled());
    QTest::mouseClick(box->Command1, Qt::LeftButton);
  });
  EXPECT_EQ(p.msgYNC(QStringLiteral("続けますか")), 2);
}

TEST_F(DialogTest, DisabledNoStillAnswersToATypedN) {
  keys([](QWidget* t, QWidget* b) {
    EXPECT_FALSE(static_cast<frmCMSG*>(b)->cmdNO->isEnabled());
    QTest::keyClick(t, 'N');
  });
  EXPECT_EQ(p.msgYNC(QStringLiteral("x"), false, true), 7);
}

TEST_F(DialogTest, YesNoCancelSpeech) {
  keys([this](QWidget* t, QWidget* b) {
    auto* box = static_cast<frmCMSG*>(b);
    QTest::keyClick(t, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(box->cmdYES, Qt::Key_PageDown, Qt::ShiftModifier);
    QTest::keyClick(box->cmdYES, Qt::Key_Tab);  // to いいえ(N)
    QTest::keyClick(box->cmdNO, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(box->cmdNO, Qt::Key_Tab);  // to ｷｬﾝｾﾙ(ESC)
    QTest::keyClick(box->Command1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    heard = engine->spoken;
    QTest::keyClick(box->Command1, Qt::Key_Escape);
  }, [this] { return !engine->spoken.empty(); });  // the opening heard first
  EXPECT_EQ(p.msgYNC(QStringLiteral("消しますか")), 2);
  const QString caption = QStringLiteral("はい／いいえ／ｷｬﾝｾﾙ");
  // The opening is one announcement: the question, its keys and the
  // focused button. Shift+Ctrl+A is heard once, on its press, on いいえ
  // too.
  EXPECT_EQ(heard, (QStringList{
                       caption + "消しますか。はい､はＹ、いいえ、はＮ、ｷｬﾝｾﾙ　わ　esc　を　叩きます､[はい](Y)ｺﾏﾝﾄﾞぼたん",
                       caption + "。消しますか。はい､わＹ、いいえ、わＮ、ｷｬﾝｾﾙ　わ　esc　を　叩きます",
                       "はい(Y)消しますかはい(Y)ｺﾏﾝﾄﾞﾎﾞﾀﾝ",
                       "いいえ(N)ｺﾏﾝﾄﾞﾎﾞﾀﾝ",
                       caption + "。消しますか。はい､わＹ、いいえ、わＮ、ｷｬﾝｾﾙ　わ　esc　を　叩きます",
                       "ｷｬﾝｾﾙ(ESC)ｺﾏﾝﾄﾞﾎﾞﾀﾝ",
                       "ｷｬﾝｾﾙ(ESC)消しますかｺﾏﾝﾄﾞﾎﾞﾀﾝ",
                   }));
}

TEST_F(DialogTest, OkCancelAnswersAndSpeech) {
  keys([this](QWidget* t, QWidget* b) {
    auto* box = static_cast<frmOKCAN*>(b);
    QTest::keyClick(t, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    heard = engine->spoken;
    QTest::keyClick(box->Command1, Qt::Key_Return);
  }, [this] { return !engine->spoken.empty(); });  // the opening heard first
  EXPECT_EQ(p.msgOKCAN(QStringLiteral("上書きします"), QStringLiteral("確認")), 1);
  EXPECT_EQ(p.msgVar[0].toInt(), 1);
  // The opening is one announcement: the question with its focused button.
  EXPECT_EQ(heard, (QStringList{
                       "上書きします。OKならCRを､キャンセルならESCを叩いてください。OKコマンドボタン",
                       "上書きします､OKコマンドﾎﾞﾀﾝ",
                       "確認。上書きします。okならCRを叩いてください。",
                   }));

  struct Case {
    const char* name;
    std::function<void(QWidget*, QWidget*)> press;
    int answer;
  } cases[] = {
      {"Esc", [](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Escape); }, 2},
      {"Enter on cancel",
       [](QWidget* t, QWidget* b) {
         QTest::keyClick(t, Qt::Key_Tab);
         QTest::keyClick(static_cast<frmOKCAN*>(b)->Command2, Qt::Key_Return);
       },
       2},
      {"click OK",
       [](QWidget*, QWidget* b) { QTest::mouseClick(static_cast<frmOKCAN*>(b)->Command1, Qt::LeftButton); },
       1},
      // After an OK, a close by the window frame still answers cancel.
      {"close box", [](QWidget*, QWidget* b) { b->close(); }, 2},
  };
  for (const Case& c : cases) {
    keys(c.press);
    EXPECT_EQ(p.msgOKCAN(QStringLiteral("m"), QStringLiteral("t")), c.answer) << c.name;
    EXPECT_EQ(p.msgVar[0].toInt(), c.answer) << c.name;
  }
}

// Esc at a question says so on its way back, on the clipboard route.
TEST_F(DialogTest, EscAtAQuestionSaysCancelled) {
  p.talkOut = 0;
  const std::pair<const char*, std::function<void()>> asks[] = {
      {"yes/no/cancel", [this] { EXPECT_EQ(p.msgYNC(QStringLiteral("保存しますか")), 2); }},
      {"OK/cancel", [this] { EXPECT_EQ(p.msgOKCAN(QStringLiteral("上書きします"), QStringLiteral("確認")), 2); }},
      {"input", [this] { EXPECT_EQ(p.inputTin(QStringLiteral("名前"), QString(), QStringLiteral("a")), QString()); }},
  };
  for (const auto& [name, ask] : asks) {
    keys([](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Escape); });
    ask();
    EXPECT_EQ(clip(), QStringLiteral("ｷｬﾝｾﾙしました")) << name;
  }
}

// An answer given while a box's opening waits for the speech interval is
// the last word heard: the box says nothing of itself once it has gone, also
// once the interval is over.
TEST_F(DialogTest, AnAnswerBeforeTheOpeningIsHeardIsTheLastWordHeard) {
  p.talkOut = 0;
  p.talkInterval = 1;
  const std::pair<const char*, std::function<void()>> asks[] = {
      {"yes/no/cancel", [this] { EXPECT_EQ(p.msgYNC(QStringLiteral("保存しますか")), 2); }},
      {"OK/cancel", [this] { EXPECT_EQ(p.msgOKCAN(QStringLiteral("上書きします"), QStringLiteral("確認")), 2); }},
      {"input", [this] { EXPECT_EQ(p.inputTin(QStringLiteral("名前"), QString(), QStringLiteral("a")), QString()); }},
  };
  for (const auto& [name, ask] : asks) {
    // Something was said just now, and the clock stands still: the
    // opening waits until the answer.
    tick = 0;
    p.lastTalkTime = now;
    talkMain(p, QStringLiteral("the command"));
    keys([](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Escape); });
    ask();
    EXPECT_EQ(clip(), QStringLiteral("ｷｬﾝｾﾙしました")) << name;
    tick = 1;
    settle();
    EXPECT_EQ(clip(), QStringLiteral("ｷｬﾝｾﾙしました")) << name << ": the box spoke after it had gone";
  }
}

TEST_F(DialogTest, OkBoxSpeaksAndIgnoresEsc) {
  keys([this](QWidget* t, QWidget* b) {
    QTest::keyClick(t, Qt::Key_Escape);
    EXPECT_TRUE(b->isVisible());
    QTest::keyClick(t, Qt::Key_PageDown, Qt::ShiftModifier);
    heard = engine->spoken;
    QTest::keyClick(t, Qt::Key_Return);
  }, [this] { return !engine->spoken.isEmpty(); });  // the opening heard first
  p.msgOK(QStringLiteral("保存しました"), QStringLiteral("完了"));
  EXPECT_EQ(heard, (QStringList{"保存しました。OKならCRを叩いてください。",
                                "保存しました､OKコマンドﾎﾞﾀﾝ"}));
}

// Back in a box from another program, the box says which it is: its
// caption and message with its button, not the button alone.
TEST_F(DialogTest, BackInABoxItSaysWhichBoxItIs) {
  const struct {
    const char* what;
    std::function<void()> ask;
    QString words;
  } cases[] = {
      {"ok", [this] { p.msgOK(QStringLiteral("見つかりません"), QStringLiteral("検索終了")); },
       QStringLiteral("検索終了。見つかりません､OKｺﾏﾝﾄﾞﾎﾞﾀﾝ")},
      {"ok or cancel", [this] { p.msgOKCAN(QStringLiteral("消しますか"), QStringLiteral("削除")); },
       QStringLiteral("削除。消しますか､OKｺﾏﾝﾄﾞﾎﾞﾀﾝ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    keys([this](QWidget* t, QWidget* b) {
      // Away to another program, and back by the window manager.
      QApplicationStateChangeEvent left(Qt::ApplicationInactive);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &left);
      QApplication::setActiveWindow(nullptr);
      settle();
      engine->spoken.clear();
      QApplication::setActiveWindow(b);
      EXPECT_TRUE(QTest::qWaitFor([this] { return !engine->spoken.isEmpty(); }, kWaitMs));
      heard = engine->spoken;
      QTest::keyClick(t, Qt::Key_Return);
    }, [this] { return !engine->spoken.isEmpty(); });  // the opening heard first
    c.ask();
    EXPECT_EQ(heard, QStringList{c.words});
  }
}

TEST_F(DialogTest, OkBoxGrowsWithItsMessage) {
  FrmOK one(p, QStringLiteral("1"), QString());
  FrmOK five(p, QStringLiteral("1\n2\n3\n4\n5"), QString());
  EXPECT_GT(five.height(), one.height());
  for (FrmOK* b : {&one, &five})
    EXPECT_EQ(b->Command1->y() - (b->Label1->y() + b->Label1->height()), 400 / 15);
}

TEST_F(DialogTest, OkCancelShowsWhatFitsButSpeaksTheWholeMessage) {
  const QString longText = QString(40, QChar(u'長')) + QStringLiteral("終わり") +
                           QString(250, QChar(u'続'));
  keys([this](QWidget* t, QWidget* b) {
    auto* box = static_cast<frmOKCAN*>(b);
    EXPECT_LT(box->Label1->height(), box->Label1->heightForWidth(box->Label1->width()));
    heard = engine->spoken;
    QTest::keyClick(t, Qt::Key_Escape);
  }, [this] { return !engine->spoken.isEmpty(); });  // the opening heard first
  EXPECT_EQ(p.msgOKCAN(longText, QString()), 2);
  ASSERT_FALSE(heard.isEmpty());
  EXPECT_EQ(heard[0], longText + QStringLiteral("。OKならCRを､キャンセルならESCを叩いてください。OKコマンドボタン"));
}

TEST_F(DialogTest, SilentWithSpeechOffAndAnswersTheSame) {
  p.talkLevel = 0;
  p.talkInterval = 1;  // a wait of a second would read the clock a thousand times
  tick = 0.001;
  const double before = now;
  keys([](QWidget* t, QWidget*) { QTest::keyClick(t, 'y'); });
  EXPECT_EQ(p.msgYNC(QStringLiteral("x")), 6);
  keys([](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Return); });
  EXPECT_EQ(p.msgOKCAN(QStringLiteral("x"), QString()), 1);
  EXPECT_TRUE(engine->calls.isEmpty());
  EXPECT_LT(now - before, 0.5) << "no wait";
}

TEST_F(DialogTest, OpeningAnnouncementWaitsTheIntervalFirst) {
  p.talkInterval = 0.5;
  tick = 0.001;
  double before = 0;
  p.lastTalkTime = now;
  keys(
      [&](QWidget* t, QWidget*) {
        heard = engine->spoken;
        QTest::keyClick(t, Qt::Key_Return);
      },
      [&] { return !engine->spoken.isEmpty(); });
  before = now;
  p.msgOK(QStringLiteral("済"), QString());
  EXPECT_GE(now - before, 0.5);
  EXPECT_EQ(heard, QStringList{"済。OKならCRを叩いてください。"});
}

TEST_F(DialogTest, InputBox) {
  struct Case {
    const char* name;
    std::function<void(QWidget*, QWidget*)> press;
    const char* answer;
  } cases[] = {
      {"Enter", [](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Return); }, "abc"},
      {"Esc", [](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Escape); }, ""},
      {"cleared",
       [](QWidget* t, QWidget*) {
         for (int i = 0; i < 3; ++i) QTest::keyClick(t, Qt::Key_Backspace);
         QTest::keyClick(t, Qt::Key_Return);
       },
       ""},
      {"typed",
       [](QWidget* t, QWidget*) {
         QTest::keyClick(t, Qt::Key_End);
         QTest::keyClicks(t, QStringLiteral(" d "));
         QTest::keyClick(t, Qt::Key_Return);
       },
       "abc d "},
      {"Enter on cancel",
       [](QWidget* t, QWidget* b) {
         QTest::keyClick(t, Qt::Key_Tab);
         QTest::keyClick(t, Qt::Key_Tab);
         auto* box = static_cast<frmTin*>(b);
         EXPECT_TRUE(box->Command2->hasFocus());
         QTest::keyClick(box->Command2, Qt::Key_Return);
       },
       ""},
      {"close box", [](QWidget*, QWidget* b) { b->close(); }, ""},
  };
  for (const Case& c : cases) {
    p.tinResult = QStringLiteral("earlier answer");
    keys([&c](QWidget* t, QWidget* b) {
      EXPECT_EQ(static_cast<frmTin*>(b)->Text1, t) << "the text box has the focus";
      c.press(t, b);
    });
    EXPECT_EQ(p.inputTin(QStringLiteral("名前"), QStringLiteral("入力"), QStringLiteral("abc")),
              QString::fromUtf8(c.answer))
        << c.name;
    EXPECT_EQ(p.tinResult, QString::fromUtf8(c.answer)) << c.name;
  }
}

// Beside its opening, only a button's description key speaks: the same
// key in the text box says nothing.
TEST_F(DialogTest, InputBoxSpeaksItsOpeningAndOnlyAButtonsDescription) {
  keys([this](QWidget* t, QWidget* b) {
    auto* box = static_cast<frmTin*>(b);
    EXPECT_EQ(box->Text1->text(), QStringLiteral(".5"));
    QTest::keyClick(t, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);  // in the text box
    QTest::keyClick(t, Qt::Key_Tab);
    QTest::keyClick(box->Command1, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    heard = engine->spoken;
    QTest::keyClick(box->Command1, Qt::Key_Return);
  }, [this] { return !engine->spoken.empty(); });  // the opening heard first
  EXPECT_EQ(p.inputTin(QStringLiteral("秒"), QString(), QStringLiteral(".5")), QStringLiteral(".5"));
  EXPECT_EQ(heard, (QStringList{"秒､ﾃｷｽﾄﾎﾞｯｸｽ､.5", "OKOKｺﾏﾝﾄﾞﾎﾞﾀﾝ"}));
}

// The box says its caption and question as it opens unless its caller has
// just said the question; its text box is heard by the question whenever
// Tab comes back to it.
TEST_F(DialogTest, InputBoxSaysAQuestionOnceAndNamesItsTextBox) {
  const QString message = QStringLiteral("移動平均ためのポイント数を入力してください");
  const QString title = QStringLiteral("ポイント数の入力");
  const QString opening = title + QStringLiteral("､") + message + QStringLiteral("､ﾃｷｽﾄﾎﾞｯｸｽ､3");
  const QString box = message + QStringLiteral("､ﾃｷｽﾄﾎﾞｯｸｽ､3");
  // A box answered by Enter as soon as it is up; what it said is not the
  // next one's.
  const auto answered = [this, message, title] {
    keys([](QWidget* t, QWidget*) { QTest::keyClick(t, Qt::Key_Return); });
    p.inputTin(message, title, QStringLiteral("3"));
    engine->spoken.clear();
  };
  struct Case {
    const char* name;
    std::function<void()> before;  // what the caller did before it asked
    QStringList opening;           // what was heard up to the first key
  } cases[] = {
      {"the caller said nothing", [] {}, {opening}},
      {"the caller said the question",
       [this, message] { talkActive(p, p.talkKuten + message + QStringLiteral("？")); },
       {QStringLiteral("移動平均ためのポイント数を入力してください？")}},
      {"the caller said something else", [this] { talkActive(p, QStringLiteral("平滑化")); },
       {QStringLiteral("平滑化"), opening}},
      // Asked again after an answer it refused, without a word between.
      {"asked again after the box it said",
       [answered] { answered(); },
       {opening}},
      {"asked again after the caller said it",
       [this, message, answered] {
         talkActive(p, message);
         answered();
       },
       {opening}},
  };
  for (const Case& c : cases) {
    engine->spoken.clear();
    c.before();
    QStringList atOpening, back;
    keys([&](QWidget*, QWidget*) {
      settle();
      atOpening = engine->spoken;
      engine->spoken.clear();
      for (int i = 0; i < 3; ++i) {
        strike(Qt::Key_Tab);
        settle();
      }
      back = engine->spoken;
      // No window of the program is left for Enter's release: the box goes
      // with its press.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(p.inputTin(message, title, QStringLiteral("3")), QStringLiteral("3")) << c.name;
    EXPECT_EQ(atOpening, c.opening) << c.name;
    EXPECT_EQ(back.value(back.size() - 1), box) << c.name << ": " << back.join(u'|').toStdString();
  }
}

TEST_F(DialogTest, CellKeysAreTheWindowsOwnAndNotAnAnswer) {
  keys([](QWidget* t, QWidget* b) {
    QTest::keyClick(t, Qt::Key_N, Qt::AltModifier);  // not the N of いいえ
    QTest::keyClick(t, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(b->isVisible());
    QTest::keyClick(t, Qt::Key_Return);
  });
  EXPECT_EQ(p.msgYNC(QStringLiteral("x")), 6);
}

// Ctrl+L in the text box asks for the item list with caller 99 and the
// box as its target; the list's choice is the answer.
TEST_F(DialogTest, InputBoxOpensTheItemList) {
  RecordingWindows* lists = installRecordingWindows(p);
  lists->onItemList = [](const ItemListRequest& r) { static_cast<QLineEdit*>(r.target)->setText(QStringLiteral("3")); };
  QWidget* box = nullptr;
  keys([&box](QWidget* t, QWidget* b) {
    box = static_cast<frmTin*>(b)->Text1;
    QTest::keyClick(t, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Return);
  });
  EXPECT_EQ(p.inputTin(QStringLiteral("項目"), QString(), QStringLiteral("1")), QStringLiteral("3"));
  ASSERT_EQ(lists->itemLists.size(), 1u);
  EXPECT_EQ(lists->itemLists[0].callerCode, 99);
  EXPECT_EQ(lists->itemLists[0].target, box);
}

}  // namespace
}  // namespace vok::test
