// The telephone window from the main window's menu, with a pseudo-terminal
// as the modem: the number taken from the current cell, dialling and
// hanging up, what is refused before the port is touched, a failing port,
// the settings kept between runs, and the keys.
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include "mainwindow/form1_fixture_test.h"
#include "platform/PolledSerialPort.h"
#include "platform/pty_fixture_test.h"
#include "postal/frmTEL.h"

namespace vok::test {
namespace {

// The first text is the caption of Command1 while a call is up, the second is what is spoken at
// that moment.
const QString kDialled = QStringLiteral("ダイアル後受話器をとりＥＳＣを");
const QString kPickUp = QStringLiteral("受話器をとり､ＥＳＣを叩いてください。");

class TelWindow : public MainWindowTest {
 protected:
  // The window opens the slave end as its serial port, and the test reads from the pair what a
  // modem would receive.
  PtyPair pty;

  void SetUp() override {
    MainWindowTest::SetUp();
    // All three port names lead to the same terminal, so a test that does not care about the port
    // works with any option. The variables belong to the process and are unset in TearDown, or
    // later tests would see them.
    for (const char* v : {"VOK_COM1", "VOK_COM2", "VOK_COM3"}) qputenv(v, pty.slave.toLocal8Bit());
    // Item 0 a telephone number, item 1 a name.
    open({14, 12}, {"03-1234-5678  yamada taro", "090-1234-5678 hanako"});
  }
  void TearDown() override {
    delete frmTEL::existing(p);
    for (const char* v : {"VOK_COM1", "VOK_COM2", "VOK_COM3"}) qunsetenv(v);
    MainWindowTest::TearDown();
  }
  // This is null until openTel() has run, so the helpers below need an opened window.
  frmTEL* w() const { return frmTEL::existing(p); }
  void openTel() {
    f->menuAction(QStringLiteral("mnuTEL"))->trigger();
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  }
  // Back to the main window, the cursor moved, and back to the window.
  void reactivateAt(int64_t rec, int item) {
    // The number is taken when the window becomes active. The main window must therefore come to
    // the front first, or the later activation would change nothing and the new cell would not be
    // read.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
    p.store.curREC = rec;
    p.store.curItem = item;
    p.refreshALL(1);
    w()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  }
  // The key goes straight to the given widget, whichever one has the focus.
  void press(QWidget* c) { QTest::keyClick(c, Qt::Key_Return); }
  void settingsFile(const char* bytes) { writeBytes(tp.path(QStringLiteral("vokTEL")), bytes); }
  std::pair<QString, QString> captions() const { return {w()->Command1->text(), w()->Command2->text()}; }
  // These are the captions when no call is up; tests compare with them to see that the window can
  // dial again.
  std::pair<QString, QString> ready() const { return {QStringLiteral("ダイアル"), QStringLiteral("中止(ESC)")}; }
};

TEST_F(TelWindow, EveryActivationTakesTheCurrentCellsNumber) {
  openTel();
  EXPECT_FALSE(w()->isHidden());
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("0312345678"));
  // Typed text does not outlive an activation, even when the new cell holds no number: the box is
  // then emptied.
  w()->Text1->setText(QStringLiteral("999"));
  reactivateAt(1, 1);
  EXPECT_EQ(w()->Text1->text(), QString());  // a name is no number
  reactivateAt(2, 0);
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("09012345678"));
}

TEST_F(TelWindow, DialsOnTheChosenPortAndHangsUp) {
  struct Case {
    bool tone;
    int option;
    const char* command;
  };
  // The two cases cover pulse on the third port and tone on the first; neither port is the
  // default, so the option must really be used.
  for (const Case& c : {Case{false, 3, "ATDP0312345678;\r"}, Case{true, 1, "ATDT0312345678;\r"}}) {
    SCOPED_TRACE(c.command);
    // Every port is made unusable and then only the chosen one gets the terminal, so bytes
    // arriving there prove which port was opened.
    for (const char* v : {"VOK_COM1", "VOK_COM2", "VOK_COM3"}) qputenv(v, "/nonexistent/tty");
    qputenv(c.option == 3 ? "VOK_COM3" : "VOK_COM1", pty.slave.toLocal8Bit());
    openTel();
    w()->Check1->setChecked(c.tone);
    (c.option == 3 ? w()->Option3 : w()->Option1)->setChecked(true);
    p.talkLevel = 1;
    spoken.clear();
    press(w()->Text1);
    // The command is exactly 16 bytes: ATDP or ATDT, ten digits, the semicolon and CR. The
    // semicolon keeps the modem in command mode after dialling, so that it can still take the ATH.
    EXPECT_EQ(pty.read(16), c.command);
    EXPECT_EQ(captions(), std::make_pair(kDialled, QStringLiteral("ESC")));
    EXPECT_TRUE(spoken.contains(kPickUp)) << spoken.join(u'|').toStdString();
    spoken.clear();
    // The same button now hangs up, because a call is up; pressed in the ready state it would
    // dial.
    press(w()->Command1);
    EXPECT_EQ(pty.read(4), "ATH\r");
    EXPECT_EQ(captions(), ready());
    EXPECT_EQ(spoken, QStringList{QStringLiteral("ダイアルｺﾏﾝﾄﾞﾎﾞﾀﾝ")});
    EXPECT_TRUE(tp.messages.empty());
    // Closing here lets the next case open the window again and start from the ready state.
    w()->close();
  }
}

TEST_F(TelWindow, OnlyANumberReachesTheModem) {
  openTel();
  // The last text begins with a good number but carries a second modem command. It is refused
  // whole, not cut down to its digits.
  for (const char* text : {"", "abc", "0312345678;ATZ"}) {
    SCOPED_TRACE(text);
    w()->Text1->setText(QString::fromUtf8(text));
    beeps = 0;
    press(w()->Command1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(pty.read(), "");
    EXPECT_EQ(captions(), ready());
  }
}

TEST_F(TelWindow, AFailingPortLeavesTheWindowReadyToDialAgain) {
  // With no settings file the window starts on the second port, so this is the one that has to
  // fail.
  qputenv("VOK_COM2", "/nonexistent/tty");
  openTel();
  press(w()->Command1);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0], std::make_pair(QStringLiteral("ダイアル時のエラーです、電話回線や設定を確認してください"),
                                           QStringLiteral("ダイアルエラー")));
  EXPECT_EQ(captions(), ready());
  // The variable is changed while the window stays open, so the port has to be looked up anew for
  // each call. The second attempt adds no message, and the count stays at 1.
  qputenv("VOK_COM2", pty.slave.toLocal8Bit());
  press(w()->Command1);
  EXPECT_EQ(pty.read(16), "ATDT0312345678;\r");
  EXPECT_EQ(tp.messages.size(), 1u);
}

TEST_F(TelWindow, SettingsShownAtLoad) {
  struct Case {
    const char* file;  // nullptr: no file
    bool tone;
    int option;
  };
  // A file counts only as a whole. An unknown port, a lower-case word or a missing second line
  // gives tone and the second port, even where the other line is good: PULSE with COM9 does not
  // keep the pulse.
  const Case cases[] = {{nullptr, true, 2}, {"PULSE\r\nCOM3\r\n", false, 3}, {"PULSE\r\nCOM9\r\n", true, 2},
                        {"tone\r\nCOM1\r\n", true, 2},   {"PULSE\r\n", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "none");
    QFile::remove(tp.path(QStringLiteral("vokTEL")));
    if (c.file) settingsFile(c.file);
    openTel();
    EXPECT_EQ(w()->Check1->isChecked(), c.tone);
    const QRadioButton* options[] = {w()->Option1, w()->Option2, w()->Option3};
    EXPECT_TRUE(options[c.option - 1]->isChecked());
    // Closing this way writes no settings, so the file of the next case is not disturbed.
    w()->close();
  }
}

// Tab enters the port options at the chosen one, announced as on, and
// leaves them from it; Shift+Tab likewise.
TEST_F(TelWindow, TabStopsOnlyAtTheChosenPort) {
  p.talkLevel = 1;
  openTel();
  ASSERT_TRUE(w()->Option2->isChecked());
  w()->Check1->setFocus();
  spoken.clear();
  QTest::keyClick(w()->Check1, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w()->Option2);
  // This must stop the test, since back() may not be called on an empty list.
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), QStringLiteral("オン､COM2ｵﾌﾟｼｮﾝﾎﾞﾀﾝ"));
  QTest::keyClick(w()->Option2, Qt::Key_Tab);
  QWidget* after = QApplication::focusWidget();
  EXPECT_FALSE(qobject_cast<QRadioButton*>(after)) << after->objectName().toStdString();
  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), w()->Option2);
  QTest::keyClick(w()->Option2, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), w()->Check1);
}

// The port options move by the arrows, as a set of options does: each
// option reached is chosen and heard; Esc keeps the last one.
TEST_F(TelWindow, ArrowsChooseThePort) {
  p.talkLevel = 1;
  openTel();
  w()->Option2->setFocus();
  // The path from the second option is 3, 2, 1 and 2 again, so Right is seen to move on just as
  // Down does.
  const std::pair<Qt::Key, QRadioButton*> steps[] = {
      {Qt::Key_Down, w()->Option3}, {Qt::Key_Up, w()->Option2}, {Qt::Key_Up, w()->Option1}, {Qt::Key_Right, w()->Option2}};
  for (const auto& [key, to] : steps) {
    spoken.clear();
    strike(key);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), to) << key;
    EXPECT_TRUE(to->isChecked()) << key;
    // The whole list is compared, so an option announced twice, or the one left behind being heard
    // as well, fails too.
    EXPECT_EQ(spoken, QStringList{QStringLiteral("オン､") + to->text() + QStringLiteral("ｵﾌﾟｼｮﾝﾎﾞﾀﾝ")}) << key;
  }
  strike(Qt::Key_Escape);
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("vokTEL"))), "TONE\r\nCOM2\r\n");
}

// Leaving the window by Esc, the user is told where the focus came back to.
TEST_F(TelWindow, TheReturnToTheMainWindowIsHeard) {
  p.talkLevel = 1;
  openTel();
  spoken.clear();
  strike(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(box()); }, test::kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(!spoken.isEmpty()); }, test::kWaitMs));
  // The wait above ends at the first words spoken. Later ones must have time to arrive, or the
  // checks for exactly one announcement, and for it being the last, would prove little.
  settle();
  EXPECT_EQ(spoken.count(QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ")), 1) << spoken.join(u'|').toStdString();
  EXPECT_EQ(spoken.last(), QStringLiteral("データ入力ﾃｷｽﾄﾎﾞｯｸｽ")) << spoken.join(u'|').toStdString();
}

TEST_F(TelWindow, EscKeepsTheSettingsAndTheCloseBoxDoesNot) {
  openTel();
  w()->Check1->setChecked(false);
  w()->Option1->setChecked(true);
  w()->close();
  EXPECT_FALSE(QFile::exists(tp.path(QStringLiteral("vokTEL"))));
  EXPECT_TRUE(w()->isHidden());

  openTel();
  // Tone is back because the changes were dropped at close and the settings are read again at each
  // opening.
  EXPECT_TRUE(w()->Check1->isChecked());  // as the file (none) has it
  w()->Check1->setChecked(false);
  w()->Option1->setChecked(true);
  QTest::keyClick(w()->Text1, Qt::Key_Escape);
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("vokTEL"))), "PULSE\r\nCOM1\r\n");
  EXPECT_TRUE(w()->isHidden());
  EXPECT_TRUE(tp.messages.empty());
}

TEST_F(TelWindow, SettingsThatCannotBeWrittenAreToldAndTheWindowCloses) {
  // A folder under the name of the settings file makes the write fail whatever rights the user
  // has.
  ASSERT_TRUE(QDir(tp.dir.path()).mkdir(QStringLiteral("vokTEL")));
  openTel();
  QTest::keyClick(w()->Text1, Qt::Key_Escape);
  EXPECT_EQ(tp.messages.size(), 1u);
  EXPECT_TRUE(w()->isHidden());
}

TEST_F(TelWindow, EnterOnTheCheckBoxTogglesWithoutDialling) {
  openTel();
  w()->Check1->setFocus();
  const bool before = w()->Check1->isChecked();
  press(w()->Check1);
  EXPECT_NE(w()->Check1->isChecked(), before);
  EXPECT_EQ(captions(), ready());
  // Enter dials from the number box and from the button, so an empty read shows that the check box
  // keeps the key to itself.
  EXPECT_EQ(pty.read(), "");
}

TEST_F(TelWindow, SetUpProcedureLeavesThePortAt14400) {
  openTel();
  w()->phoneseting();
  PolledSerialPort after;
  // A second port object on the same terminal reads the speed that the procedure left on the line.
  after.OpenComm(pty.slave, nullptr);
  EXPECT_EQ(after.DCB.BaudRate(), 14400);
  qputenv("VOK_COM2", "/nonexistent/tty");
  // Called directly, the procedure throws when the port cannot be opened, whereas a failed
  // dialling ends in a message.
  EXPECT_THROW(w()->phoneseting(), SerialError);
}

}  // namespace
}  // namespace vok::test
