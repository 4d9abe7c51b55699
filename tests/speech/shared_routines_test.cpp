// The small shared routines: a folder made from the active window's folder
// list, the output-file window's lock, the silent End key and web
// addresses.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "SpeechFixture.h"
#include "speech/DialogPort.h"
#include "speech/FolderListWindow.h"
#include "speech/SharedRoutines.h"
#include "speech/Talk.h"

namespace vok::test {
namespace {

// A window with a folder list and a file list fed from the file system.
class StandInLists : public QWidget, public FolderListWindow {
 public:
  explicit StandInLists(const QString& folder) : current(folder) {
    Dir1 = new QListWidget(this);
    File1 = new QListWidget(this);
    Command3 = new QPushButton(QStringLiteral("フォルダ作成(&F)"), this);
    RichTextBox1 = new QTextEdit(this);
    Dir1->move(0, 0);
    File1->move(0, 120);
    // fill() writes to both lists, so it has to come after they are made.
    fill();
  }
  QListWidget* Dir1;
  QListWidget* File1;
  QPushButton* Command3;
  QTextEdit* RichTextBox1;
  QString current;
  QString refused;  // a folder the lists will not show

  QString selectedFolder() const override { return current; }
  bool showFolder(const QString& path) override {
    // A refusal returns before current or the lists change, which is what lets the failure test
    // expect them untouched. The refused path stands for a folder that exists but cannot be shown.
    if (!QDir(path).exists() || path == refused) return false;
    current = path;
    fill();
    Dir1->setFocus();
    return true;
  }
  QWidget* outputNameBox() const override { return RichTextBox1; }
  // RichTextBox1 is left out because the lock makes it read-only instead of disabling it.
  QList<QWidget*> controlsLockedWhileWriting() const override { return {Command3, Dir1, File1}; }

 private:
  void fill() {
    Dir1->clear();
    File1->clear();
    const QDir d(current);
    // Without the dot entries the list holds real subfolders only, so the fixture's base folder
    // gives one row, "old".
    Dir1->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    File1->addItems(d.entryList(QDir::Files));
  }
};

class MakeFolderTest : public SpeechTest {
 protected:
  QString base;
  std::unique_ptr<StandInLists> w;
  // Bound while the fixture is constructed, so tp.dialogs must exist by then and must not be
  // replaced during a test.
  std::deque<QString>& answers = tp.dialogs->tinAnswers;
  int beeps = 0;

  void SetUp() override {
    SpeechTest::SetUp();
    p.talkOut = 1;
    tick = 0.01;
    fakeOutside(p).onBeep = [this] { ++beeps; };
    base = tp.path(QStringLiteral("data"));
    QDir().mkdir(base);
    QDir().mkdir(base + QStringLiteral("/old"));
    w = std::make_unique<StandInLists>(base);
    w->show();
    w->activateWindow();
    // makeFolder() works on the active window, so no test may start before this one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), test::kWaitMs));
  }
  void TearDown() override {
    // The window would otherwise live until the fixture's destructor, which runs after the base
    // teardown.
    w.reset();
    SpeechTest::TearDown();
  }
};

TEST_F(MakeFolderTest, CreatesTheFolderAndPointsTheListsAtIt) {
  const QString made = base + QStringLiteral("/new");
  answers.push_back(made);
  makeFolder(p);
  EXPECT_EQ(tp.dialogs->tinAsked, std::vector<QString>{"フォルダ名を入力してください"});
  EXPECT_EQ(tp.dialogs->tinTitles, std::vector<QString>{"フォルダの作成"});
  // The prompt starts from the current folder with a slash added, so the answer is a full path and
  // not a bare name.
  EXPECT_EQ(tp.dialogs->tinDefaults, std::vector<QString>{base + "/"});
  EXPECT_TRUE(QDir(made).exists());
  EXPECT_EQ(w->current, made);
  EXPECT_EQ(QApplication::focusWidget(), w->Dir1);
  EXPECT_EQ(engine->spoken, QStringList{made + "フォルダ作成作成されました"});
  EXPECT_EQ(beeps, 0);
}

TEST_F(MakeFolderTest, FailuresBeepSayItAndLeaveTheLists) {
  struct Case {
    const char* name;
    // The first two answers cannot be made on disk: "old" exists since SetUp, and "none" is a
    // parent that does not exist. The third could be made, so its failure comes from showFolder()
    // returning false.
    QString answer;
    bool refusedByLists;
  } cases[] = {
      {"existing folder", base + "/old", false},
      {"missing parent", base + "/none/new", false},
      {"the lists cannot show it", base + "/shy", true},
  };
  for (const Case& c : cases) {
    engine->spoken.clear();
    beeps = 0;
    w->refused = c.refusedByLists ? c.answer : QString();
    answers.push_back(c.answer);
    const int dirs = w->Dir1->count();
    makeFolder(p);
    EXPECT_EQ(beeps, 1) << c.name;
    // Stops the test here on an empty list, because back() on the next line needs at least one
    // element.
    ASSERT_FALSE(engine->spoken.isEmpty()) << c.name;
    EXPECT_EQ(engine->spoken.back(), c.answer + "フォルダ作成失敗") << c.name;
    EXPECT_EQ(w->current, base) << c.name;
    EXPECT_EQ(w->Dir1->count(), dirs) << c.name;
  }
  // A missing parent must not be created on the way to the folder asked for.
  EXPECT_FALSE(QDir(base + "/none").exists());
}

TEST_F(MakeFolderTest, BlankAnswerDoesNothing) {
  answers.push_back(QString());
  // An answer of spaces counts as blank, just like the null string before it.
  answers.push_back(QStringLiteral("   "));
  makeFolder(p);
  makeFolder(p);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(engine->spoken.isEmpty());
  EXPECT_EQ(w->current, base);
  EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"old"});
}

TEST_F(MakeFolderTest, WaitsTheIntervalAlwaysAndTwoSecondsOnlyWithSpeech) {
  p.talkInterval = 0.5;
  struct Case {
    int level;
    QString answer;
    // With an interval of 0.5, level 0 waits 0.5 seconds and level 1 waits 0.5 + 2 = 2.5. The
    // upper bounds leave half a second for the clock's own steps, yet stay too low for an extra
    // two-second wait.
    double least, most;  // seconds the clock moves on
  } cases[] = {
      {0, base + "/quiet", 0.5, 1.0},
      {1, base + "/loud", 2.5, 3.0},
      {0, base + "/old", 0.0, 0.1},  // a failure with speech off: no wait at all
  };
  for (const Case& c : cases) {
    p.talkLevel = c.level;
    answers.push_back(c.answer);
    // The fixture's clock keeps its value from case to case, so only the difference from this
    // start counts.
    const double start = now;
    makeFolder(p);
    EXPECT_GE(now - start, c.least) << c.answer.toStdString();
    EXPECT_LE(now - start, c.most) << c.answer.toStdString();
  }
}

TEST_F(MakeFolderTest, ActiveWindowWithoutListsIsRefused) {
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, test::kWaitMs));
  // The fixture's window with lists is still open but not active. The refusal shows that
  // makeFolder() does not fall back to it, and that it beeps before asking for a name.
  makeFolder(p);
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(tp.dialogs->tinAsked.empty());
}

TEST_F(MakeFolderTest, LockFreezesOnlyTheOutputFileWindow) {
  StandInLists output(base);
  // Both open windows offer the same lists and the same interface; the object name set here is
  // what marks this one for lockHOZON().
  output.setObjectName(QStringLiteral("formHOZON"));
  output.show();
  lockHOZON(p);
  EXPECT_TRUE(output.RichTextBox1->isReadOnly());
  for (QWidget* c : output.controlsLockedWhileWriting()) EXPECT_FALSE(c->isEnabled());
  EXPECT_FALSE(w->RichTextBox1->isReadOnly());  // another window with lists
  EXPECT_TRUE(w->Dir1->isEnabled());
}

TEST_F(MakeFolderTest, EndKeyMovesTheCaretSilently) {
  QLineEdit box(QStringLiteral("abcdef"));
  box.show();
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, test::kWaitMs));
  box.setFocus();
  ASSERT_EQ(QApplication::focusWidget(), &box);
  box.setCursorPosition(0);
  // The box's key handlers do their work only while endKeyFlag is 0.
  std::vector<int> flags;
  // Stands in for the box's key handlers: it notes the flag at each key event and would speak if
  // the flag were 0, so the check for silence at the end can really fail.
  struct Filter : QObject {
    std::function<bool(QEvent*)> f;
    bool eventFilter(QObject*, QEvent* e) override { return f(e); }
  } filter;
  filter.f = [&](QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      flags.push_back(p.endKeyFlag);
      if (p.endKeyFlag == 0) talkMain(p, QStringLiteral("key"));
    }
    // Passing the event on lets the box handle the key itself; otherwise the caret would stay at 0
    // and not reach 6, the end of "abcdef".
    return false;
  };
  box.installEventFilter(&filter);
  sendEndKey(p);
  EXPECT_EQ(box.cursorPosition(), 6);
  // Exactly one press and one release, both with the flag raised. It must be back at 0 afterwards,
  // or the box's handlers would stay silent for later keys.
  EXPECT_EQ(flags, (std::vector<int>{1, 1}));
  EXPECT_EQ(p.endKeyFlag, 0);
  EXPECT_TRUE(engine->spoken.isEmpty());
}

TEST(ShowWeb, OnlyHttpAndHttpsAddressesOpen) {
  TestProgram tp;
  std::vector<QUrl> opened;
  // Collects the addresses in a list, so the test can count what would be opened.
  fakeOutside(tp.p).onWeb = [&opened](const QUrl& u) { opened.push_back(u); };
  int beeps = 0;
  fakeOutside(tp.p).onBeep = [&beeps] { ++beeps; };
  struct Case {
    const char* text;
    bool opens;
  } cases[] = {
      {"http://example.com/a?b=1", true},
      {"https://example.jp/", true},
      {"HTTP://EXAMPLE.COM", true},
      {" https://example.jp/x ", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"http://", false},
      {"http:/example.com", false},
      {"see http://example.com", false},
      {"http://exa mple.com", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    beeps = 0;
    showWeb(tp.p, QString::fromUtf8(c.text));
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.text;
    // Opening and beeping exclude each other: a refused text beeps once, an accepted one not at
    // all.
    EXPECT_EQ(beeps, c.opens ? 0 : 1) << c.text;
  }
}

}  // namespace
}  // namespace vok::test
