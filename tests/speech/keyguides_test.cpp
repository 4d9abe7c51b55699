// The four key guides by real keys: what each button speaks, the focus
// order, and the closing buttons that hand the focus back to a stand-in
// main window's input box.
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "SpeechFixture.h"
#include "speech/KeyGuides.h"

namespace vok::test {
namespace {

// The main window of the test: its input box takes the focus when asked,
// and the order of the redraw and the focus request is kept.
struct StandInMain : RecordingMainWindow {
  StandInMain(Program& p, QMainWindow* w, QLineEdit* box) : RecordingMainWindow(p), window(w), box(box) {}
  QMainWindow* window;
  QLineEdit* box;
  QStringList calls;
  void redisplay(int item) override {
    RecordingMainWindow::redisplay(item);
    calls << QStringLiteral("dispREC");
  }
  void focusInputBox() override {
    ++inputFocus;
    calls << QStringLiteral("focus");
    window->activateWindow();
    box->setFocus();
  }
};

class KeyGuideTest : public SpeechTest {
 protected:
  std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
  QLineEdit* box = new QLineEdit;
  StandInMain* mw = nullptr;

  void SetUp() override {
    SpeechTest::SetUp();
    p.talkOut = 1;  // the recording engine hears every announcement
    tick = 1;
    main->setCentralWidget(box);
    main->menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"))->addAction(QStringLiteral("新規作成"));
    mw = install(p.mainWindow, std::make_unique<StandInMain>(p, main.get(), box));
    p.store.curItem = 3;
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kWaitMs));
  }
  void TearDown() override {
    for (KeyGuideKind k : {KeyGuideKind::ALT, KeyGuideKind::CTRLK, KeyGuideKind::FUNC, KeyGuideKind::SFUNC})
      delete loadedKeyGuide(p, k);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
    SpeechTest::TearDown();
  }
  KeyGuide* open(KeyGuideKind k) {
    KeyGuide* g = showKeyGuide(p, k);
    EXPECT_TRUE(QTest::qWaitForWindowActive(g, test::kWaitMs));
    return g;
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  }
  QStringList heard() {
    QStringList s = engine->spoken;
    engine->spoken.clear();
    return s;
  }
};

TEST_F(KeyGuideTest, EachGuideSpeaksItsButtonsInFocusOrder) {
  const QString ret = QStringLiteral("戻る(CR)こまんどぼたん");
  const QString close = QStringLiteral("消去戻る(esc)こまんどぼたん");
  struct Case {
    KeyGuideKind kind;
    std::vector<std::pair<int, QString>> at;  // place in the focus order, spoken text
    int buttons;
  } cases[] = {
      {KeyGuideKind::ALT,
       {{0, "ｱﾙﾄﾌﾟﾗｽ  F。ﾌｧｲﾙﾒﾆｭｰ(読み込み.印字等)"},
        {15, "ｱﾙﾄﾌﾟﾗｽｼﾀﾔｼﾞﾙｼ。記録範囲指定開始"},
        {16, "ｱﾙﾄﾌﾟﾗｽｳｴﾔｼﾞﾙｼ。記録範囲指定開始"},
        {17, "ﾌｧﾝｸｼｮﾝ  F12。現在入力ﾃｷｽﾄｷｬﾚｯﾄ位置"},
        {18, "ｼﾌﾄﾌﾟﾗｽｺﾝﾄﾛｰﾙ  A。ﾌｫｰｶｽのあるﾌｫｰﾑのﾀｲﾄﾙ読み上げ､ﾌｫｰﾑの説明｡全ﾌｫｰﾑでｻﾎﾟｰﾄ"},
        {25, close},
        {26, ret}},
       27},
      {KeyGuideKind::CTRLK,
       {{0, ret},
        {1, close},
        {2, "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ↑。記録先頭へ"},
        {21, "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　0。現項目迄のﾃﾞｰﾀ横合計"},
        {24, "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　3から9。ﾕｰｻﾞ定義式値入力"},
        {25, "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ　3から9。ﾕｰｻﾞ定義式値入力"},
        {27, "ｼﾌﾄﾌﾟﾗｽ  ｐａｇｅＤｏｗｎ。いまのﾌｫｰｶｽｺﾝﾄﾛｰﾙの入力案内ctrl+alt+Sと同機能"},
        {33, "ｼﾌﾄﾌﾟﾗｽ  →。対角範囲指定開始"},
        {36, "ｼﾌﾄﾌﾟﾗｽ  space。項目幅広げる"}},
       37},
      {KeyGuideKind::FUNC,
       {{0, ret}, {1, close}, {2, "f1。ID自働"}, {11, "f11。ﾃﾞｰﾀ読み上げ"}, {13, "f10。未使用"}},
       14},
      {KeyGuideKind::SFUNC,
       {{0, ret}, {1, close}, {2, "ｼﾌﾄﾌﾟﾗｽ  f1。ｺ-ﾄﾞﾌｧｲﾙによる置換"}, {12, "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  f12。読み上げon/off"}},
       13},
  };
  for (const Case& c : cases) {
    heard();
    KeyGuide* g = open(c.kind);
    ASSERT_EQ(static_cast<int>(g->focusOrder.size()), c.buttons);
    for (int i = 1; i <= c.buttons; ++i) key(Qt::Key_Tab);  // once round, back to the first
    const QStringList s = heard();
    ASSERT_EQ(s.size(), c.buttons + 1) << g->objectName().toStdString();
    EXPECT_EQ(s.front(), s.back());
    for (const auto& [i, text] : c.at) EXPECT_EQ(s[i], text) << g->objectName().toStdString() << " " << i;
    g->closeGuide();
  }
}

TEST_F(KeyGuideTest, ArrowsMoveLikeTabAndShiftCtrlADescribesTheWindow) {
  KeyGuide* g = open(KeyGuideKind::FUNC);
  heard();
  key(Qt::Key_Down);
  key(Qt::Key_Right);
  key(Qt::Key_Up);
  key(Qt::Key_Left);
  key(Qt::Key_Left);  // from the first button round to the last
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(heard(), (QStringList{"消去戻る(esc)こまんどぼたん", "f1。ID自働", "消去戻る(esc)こまんどぼたん",
                                  "戻る(CR)こまんどぼたん", "f10。未使用", "f12。キャレット"}));
  key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(heard(), QStringList{g->windowTitle() + "。" + "f1からf12のファンクションｷｰ機能を音声案内します。ﾀﾌﾞｷｰや矢印を押すたびに､それぞれのファンクションｷｰの機能が読み上げられます。"});
  EXPECT_EQ(g->windowTitle(), QStringLiteral("functionキｰ機能"));
}

TEST_F(KeyGuideTest, EscClosesFromAnyButtonAndTheInputBoxGetsTheFocus) {
  for (KeyGuideKind k : {KeyGuideKind::ALT, KeyGuideKind::CTRLK, KeyGuideKind::FUNC, KeyGuideKind::SFUNC}) {
    QPointer<KeyGuide> g = open(k);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    mw->calls.clear();
    key(Qt::Key_Escape);
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(loadedKeyGuide(p, k), nullptr);
    EXPECT_EQ(mw->calls, (QStringList{"dispREC", "focus"}));
    EXPECT_EQ(mw->redisplays.back(), 3);
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g.isNull());
  }
}

TEST_F(KeyGuideTest, KeyButtonsDoNothingAndTheReturnButtonKeepsTheGuideLoaded) {
  KeyGuide* g = open(KeyGuideKind::ALT);
  QWidget* first = QApplication::focusWidget();
  ASSERT_EQ(first, g->button("Command1"));
  key(Qt::Key_Return);
  key(Qt::Key_Space);
  key(Qt::Key_F, Qt::AltModifier);  // opens no menu here nor in the main window
  key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), first);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
  EXPECT_TRUE(mw->calls.isEmpty());

  // 戻る by Enter: frmALT gives the focus first and redraws second.
  g->returnButton->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(mw->calls, (QStringList{"focus", "dispREC"}));
  EXPECT_EQ(loadedKeyGuide(p, KeyGuideKind::ALT), g);
  // The menu command brings the same window forward, unchanged.
  EXPECT_EQ(open(KeyGuideKind::ALT), g);
  EXPECT_EQ(g->focusWidget(), g->returnButton);

  // frmSFUNC redraws first; Space presses its return button too.
  KeyGuide* s = open(KeyGuideKind::SFUNC);
  mw->calls.clear();
  key(Qt::Key_Space);
  EXPECT_EQ(mw->calls, (QStringList{"dispREC", "focus"}));
  // Enter on the close button closes.
  s = open(KeyGuideKind::SFUNC);
  key(Qt::Key_Tab);
  key(Qt::Key_Return);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(loadedKeyGuide(p, KeyGuideKind::SFUNC), nullptr);
}

TEST_F(KeyGuideTest, SilentWithSpeechOffAndWithinTheInterval) {
  p.talkLevel = 0;
  KeyGuide* g = open(KeyGuideKind::CTRLK);
  key(Qt::Key_Tab);
  key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(heard(), QStringList{});
  g->closeGuide();

  p.talkLevel = 1;
  p.talkInterval = 5;
  tick = 0;
  p.lastTalkTime = 0;
  open(KeyGuideKind::CTRLK);  // speaks on opening
  key(Qt::Key_Tab);           // too soon
  now += 6;
  key(Qt::Key_Tab);
  EXPECT_EQ(heard(), (QStringList{"戻る(CR)こまんどぼたん", "ｺﾝﾄﾛｰﾙﾌﾟﾗｽ  ↑。記録先頭へ"}));
}

}  // namespace
}  // namespace vok::test
