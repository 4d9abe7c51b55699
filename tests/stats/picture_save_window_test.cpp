// The picture save window by real keys: the name rule, the name box as the
// folder lists move, the first 実行 that only opens a folder, the save of
// the handed picture box, replacing a file only when asked, the disk and
// drive errors, the answers of the name-only use, the close, the speech,
// and the port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/FileLists.h"
#include "platform/PictureBox.h"
#include "platform/SpeechEngine.h"
#include "stats/StatsPort.h"
#include "stats/frmBMP.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

class PictureSave : public ::testing::Test {
 protected:
  std::unique_ptr<Doc> d;
  Program* p = nullptr;
  RecordingMainWindow* main = nullptr;
  QStringList spoken;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
  QString oldCurrent = QDir::currentPath();
  std::unique_ptr<PictureBox> box;

  void SetUp() override {
    d = std::make_unique<Doc>(std::vector<int>{3}, std::vector<std::vector<std::string>>{{"1"}});
    p = &d->p;
    main = install(p->mainWindow, std::make_unique<RecordingMainWindow>(*p));
    installStatsWindows(*p);
    p->talkLevel = 1;
    p->speechEngine = std::make_shared<RecordingSpeechEngine>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
    QDir dir(d->dir.path());
    for (const char* f : {"pics", "empty", "a.b"}) dir.mkdir(QString::fromLatin1(f));
    for (const char* f : {"pics/b.bmp", "pics/a.BMP", "pics/c.txt"}) writeBytes(d->path(QString::fromLatin1(f)), "x");
    QDir::setCurrent(d->dir.path());
    box = std::make_unique<PictureBox>(nullptr, 1500, 900);
    box->setBackColor(0xFFFFFF);
    box->cls();
    box->filledBox(150, 150, 600, 600, 255);
  }
  void TearDown() override {
    guard.reset();
    delete frmBMP::existing(*p);
    QDir::setCurrent(oldCurrent);
  }
  QString folder() const { return QDir(d->dir.path()).absolutePath(); }
  frmBMP* w() const { return frmBMP::existing(*p); }
  // Shown modeless for the box, active.
  void openFor(PictureBox* b) {
    frmBMP::saveFrom(*p, b, false);
    ASSERT_NE(w(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  }
  int rowOf(const QString& name) const {
    for (int i = 0; i < w()->Dir1->count(); ++i)
      if (w()->Dir1->item(i)->text().trimmed() == name || w()->Dir1->item(i)->text().endsWith(name)) return i;
    return -1;
  }
  // Enter on a sub-folder in the folder list.
  void openFolder(const QString& name) {
    w()->Dir1->setFocus();
    const int r = rowOf(name);
    ASSERT_GE(r, 0) << name.toStdString();
    w()->Dir1->setCurrentRow(r);
    QTest::keyClick(w()->Dir1, Qt::Key_Return);
    ASSERT_EQ(w()->Dir1->path(), folder() + u'/' + name);
  }
  void setName(const QString& text) {
    w()->Text1->setFocus();
    w()->Text1->selectAll();
    QTest::keyClicks(w()->Text1, text);
  }
  // Typed after the folder the box already names.
  void typeAtEnd(const QString& text) {
    w()->Text1->setFocus();
    w()->Text1->end(false);
    QTest::keyClicks(w()->Text1, text);
  }
  void run() { QTest::keyClick(w()->Command1, Qt::Key_Return); }
  QImage saved(const QString& path) const { return QImage(path, "BMP").convertToFormat(QImage::Format_RGB32); }
};

TEST_F(PictureSave, NameRule) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"/pic/graph1", "/pic/graph1.bmp"},
      {"/pic/graph1.BMP", "/pic/graph1.BMP"},
      {"/pic/graph1.png", "/pic/graph1.png"},
      {"/a.b/graph1", "/a.b/graph1.bmp"},  // a "." in a folder name adds nothing
      {"  /pic/g  ", "/pic/g.bmp"},
      {"graph1", "/cur/graph1.bmp"},  // a bare name lies in the current folder
  };
  for (const Case& c : cases)
    EXPECT_EQ(frmBMP::pictureFileName(QString::fromUtf8(c.text), QStringLiteral("/cur")), QString::fromUtf8(c.name))
        << c.text;
}

// Load: the current folder and "/"; a folder with pictures proposes its
// first; one without leaves the folder and "/" with the focus in the box.
TEST_F(PictureSave, NameBoxFollowsTheFolderLists) {
  openFor(box.get());
  EXPECT_EQ(w()->windowTitle(), QStringLiteral("BMPﾌｧｲﾙ保存"));
  EXPECT_EQ(w()->Dir1->path(), folder());
  EXPECT_EQ(w()->Text1->text(), folder() + u'/');
  openFolder(QStringLiteral("pics"));
  EXPECT_EQ(w()->File1->count(), 2);  // the bitmaps only, whatever their case
  EXPECT_EQ(w()->Text1->text(), folder() + QStringLiteral("/pics/a.BMP"));
  QTest::keyClick(w()->File1, Qt::Key_Down);
  w()->File1->setCurrentRow(1);
  EXPECT_EQ(w()->Text1->text(), folder() + QStringLiteral("/pics/b.bmp"));
  w()->Dir1->setFocus();
  w()->Dir1->setCurrentRow(rowOf(folder().section(u'/', -1)));
  QTest::keyClick(w()->Dir1, Qt::Key_Return);
  openFolder(QStringLiteral("empty"));
  EXPECT_EQ(w()->Text1->text(), folder() + QStringLiteral("/empty/"));
  EXPECT_EQ(QApplication::focusWidget(), w()->Text1);
}

// The first 実行 after moving the folder highlight opens that folder; the
// second saves the handed box's picture, closes and shows the status again.
TEST_F(PictureSave, FirstRunOpensTheFolderThenSaves) {
  openFor(box.get());
  w()->Dir1->setFocus();
  w()->Dir1->setCurrentRow(rowOf(QStringLiteral("a.b")));
  run();
  EXPECT_EQ(w()->Dir1->path(), folder() + QStringLiteral("/a.b"));
  EXPECT_TRUE(w()->isVisible());
  EXPECT_EQ(w()->Text1->text(), folder() + QStringLiteral("/a.b/"));
  typeAtEnd(QStringLiteral("graph1"));
  const int statuses = main->statuses;
  spoken.clear();
  run();
  EXPECT_FALSE(w()->isVisible());
  const QString file = folder() + QStringLiteral("/a.b/graph1.bmp");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(saved(file), box->image());
  EXPECT_EQ(main->statuses, statuses + 1);
  // The save says what it saved.
  EXPECT_EQ(spoken.join(u'|').toStdString(), "graph1.bmpを保存しました");
}

// An existing file: replaced only after OK; cancel keeps it byte for byte.
TEST_F(PictureSave, ReplacesAFileOnlyWhenTheUserAgrees) {
  const QString file = folder() + QStringLiteral("/pics/b.bmp");
  openFor(box.get());
  openFolder(QStringLiteral("pics"));
  w()->File1->setCurrentRow(1);
  d->okcanAnswers.push_back(2);
  run();
  ASSERT_EQ(d->okcanAsked.size(), 1u);
  EXPECT_EQ(d->okcanAsked[0], file + QStringLiteral("は既にあります。置き換えますか？"));
  EXPECT_EQ(readBytes(file), "x");
  EXPECT_TRUE(w()->isVisible());
  d->okcanAnswers.push_back(1);
  run();
  EXPECT_EQ(saved(file), box->image());
  EXPECT_FALSE(w()->isVisible());
}

TEST_F(PictureSave, RefusalsKeepTheWindowOpen) {
  // A name in a folder that is not there: the disk error, nothing saved.
  openFor(box.get());
  openFolder(QStringLiteral("empty"));
  setName(folder() + QStringLiteral("/missing/g"));
  run();
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0], std::make_pair(QStringLiteral("ディスクエラーです。ﾌｧｲﾙかﾌｫﾙﾀﾞが見つかりません。"),
                                           QStringLiteral("ﾃﾞｨｽｸｴﾗｰ")));
  EXPECT_TRUE(w()->isVisible());
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/missing")));

  // The graph window went away meanwhile: a beep, nothing saved.
  openFolder(QStringLiteral("empty"));
  typeAtEnd(QStringLiteral("g"));
  box.reset();
  const int beeps = d->beeps;
  run();
  EXPECT_EQ(d->beeps, beeps + 1);
  EXPECT_TRUE(w()->isVisible());
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/empty/g.bmp")));
}

TEST_F(PictureSave, ADriveThatCannotBeReadGoesBack) {
  openFor(box.get());
  if (w()->Drive1->count() < 2) GTEST_SKIP() << "one drive only";
  const QString other = w()->Drive1->itemText(1);
  w()->Drive1->rememberFolder(other + QStringLiteral("/no such folder here"));
  const QString before = w()->Drive1->drive();
  w()->Drive1->setFocus();
  w()->Drive1->setCurrentIndex(1);
  ASSERT_EQ(d->messages.size(), 1u);
  EXPECT_EQ(d->messages[0],
            std::make_pair(QStringLiteral("ドライブが 用意されていないのでは ないですか"), QStringLiteral("ﾄﾞﾗｲﾌﾞｴﾗｰ")));
  EXPECT_EQ(w()->Drive1->drive(), before);
  EXPECT_EQ(w()->Dir1->path(), folder());
  EXPECT_TRUE(w()->isVisible());
}

// The name-only use: the name or "cancel", from ｷｬﾝｾﾙ and the close box
// alike; nothing is written here; every closing shows the status again.
TEST_F(PictureSave, NameOnlyAnswers) {
  struct Case {
    const char* name;
    std::function<void(frmBMP*)> act;
    QString answer;
  } cases[] = {
      {"実行",
       [](frmBMP* b) {
         b->Text1->setFocus();
         b->Text1->selectAll();
         QTest::keyClicks(b->Text1, QStringLiteral("group1"));
         QTest::keyClick(b->Command1, Qt::Key_Return);
       },
       QDir::current().absoluteFilePath(QStringLiteral("group1.bmp"))},
      {"ｷｬﾝｾﾙ", [](frmBMP* b) { QTest::keyClick(b->Command2, Qt::Key_Return); }, QStringLiteral("cancel")},
      {"close box", [](frmBMP* b) { b->close(); }, QStringLiteral("cancel")},
      {"Esc", [](frmBMP* b) { QTest::keyClick(b->Text1, Qt::Key_Escape); }, QStringLiteral("cancel")},
  };
  for (const Case& c : cases) {
    p->dlgResult = QStringLiteral("older");
    const int statuses = main->statuses;
    QTimer::singleShot(0, [&] {
      frmBMP* b = w();
      ASSERT_TRUE(QTest::qWaitForWindowActive(b, test::kWaitMs));
      c.act(b);
    });
    EXPECT_EQ(frmBMP::askName(*p), c.answer) << c.name;
    EXPECT_EQ(p->dlgResult, c.answer) << c.name;
    EXPECT_FALSE(w()->isVisible()) << c.name;
    EXPECT_EQ(main->statuses, statuses + 1) << c.name;  // the main window's status shown again
  }
  EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/group1.bmp")));
}

TEST_F(PictureSave, Speech) {
  openFor(box.get());
  struct Case {
    const char* name;
    std::function<void()> act;
    QString said;
  } cases[] = {
      {"実行 focused", [this] { w()->Command1->setFocus(); }, QStringLiteral("実行ｺﾏﾝﾄﾞﾎﾞﾀﾝ")},
      {"ｷｬﾝｾﾙ focused", [this] { w()->Command2->setFocus(); }, QStringLiteral("ｷｬﾝｾﾙｺﾏﾝﾄﾞﾎﾞﾀﾝ")},
      {"folder button focused", [this] { w()->Command3->setFocus(); },
       QStringLiteral("フォルダ作成コマンドボタン(F)")},
      {"window", [this] { QTest::keyClick(w()->Command3, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier); },
       QStringLiteral("BMPﾌｧｲﾙ保存")},
      {"name box", [this] {
         setName(QStringLiteral("g1"));
         QTest::keyClick(w()->Text1, Qt::Key_PageDown, Qt::ShiftModifier);
       },
       QStringLiteral("g1出力ﾌｧｲﾙ名ﾃｷｽﾄﾎﾞｯｸｽ")},
  };
  for (const Case& c : cases) {
    spoken.clear();
    c.act();
    QApplication::processEvents();
    // ("､" before a caption is not spoken.)
    EXPECT_TRUE(std::any_of(spoken.begin(), spoken.end(), [&](const QString& s) { return s.endsWith(c.said); }))
        << c.name << ": " << spoken.join(u'|').toStdString();
  }
  // The lists turn yellow with the focus and white again without it.
  w()->Dir1->setFocus();
  EXPECT_EQ(w()->Dir1->palette().color(QPalette::Base), QColor(255, 255, 0));
  w()->Text1->setFocus();
  EXPECT_EQ(w()->Dir1->palette().color(QPalette::Base), QColor(255, 255, 255));
  // Speech off: nothing.
  p->talkLevel = 0;
  spoken.clear();
  w()->Command1->setFocus();
  QTest::keyClick(w()->Command1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(spoken.isEmpty());
}

// Each key typed or erased in the name box is heard at its release, a
// single character by its reading.
TEST_F(PictureSave, TypingTheNameIsHeard) {
  double now = 1000;
  fakeOutside(*p).clock = [&now] { return now += 1; };
  openFor(box.get());
  w()->Text1->setFocus();
  w()->Text1->end(false);
  const struct {
    Qt::Key key;
    QString said;
  } cases[] = {
      {Qt::Key_Period, QStringLiteral("ﾊﾝｶｸ ﾋﾟﾘｵﾄﾞ")},
      {Qt::Key_Backspace, QStringLiteral("ﾊﾝｶｸ ﾋﾟﾘｵﾄﾞ 削除")},
  };
  for (const auto& c : cases) {
    spoken.clear();
    QTest::keyClick(w()->Text1, c.key);
    ASSERT_FALSE(spoken.isEmpty()) << c.said.toStdString();
    EXPECT_EQ(spoken.back(), c.said);
  }
  // A key that types nothing says nothing of its own.
  spoken.clear();
  QTest::keyClick(w()->Text1, Qt::Key_Home);
  EXPECT_TRUE(spoken.isEmpty()) << spoken.join(u'|').toStdString();
  // Shift+Tab back into the box selects the name it holds: the first letter
  // typed replaces it and is heard as typed, not as the name erased.
  w()->Command1->setFocus();
  QTest::keyClick(w()->Command1, Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), w()->Text1);
  QApplication::processEvents();
  spoken.clear();
  QTest::keyClicks(w()->Text1, QStringLiteral("kokugo"));
  EXPECT_EQ(w()->Text1->text(), QStringLiteral("kokugo"));
  EXPECT_EQ(spoken.join(u'|').toStdString(), "ｺﾓｼﾞｹｰ|ｺﾓｼﾞｵｰ|ｺﾓｼﾞｹｰ|ｺﾓｼﾞﾕｰ|ｺﾓｼﾞｼﾞｰ|ｺﾓｼﾞｵｰ");
}

// A lower subsystem opens the window through the port: modeless, with its
// box; without the statistics windows the port beeps.
TEST_F(PictureSave, ThePortShowsTheWindowForTheHandedBox) {
  p->stats->showPictureSave({box.get(), false});
  ASSERT_NE(w(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  EXPECT_FALSE(w()->isModal());
  openFolder(QStringLiteral("empty"));
  typeAtEnd(QStringLiteral("map"));
  run();
  EXPECT_EQ(saved(folder() + QStringLiteral("/empty/map.bmp")), box->image());

  p->stats.reset();
  const int beeps = d->beeps;
  p->stats->showPictureSave({box.get(), false});
  EXPECT_EQ(d->beeps, beeps + 1);
}

}  // namespace
}  // namespace vok::test
