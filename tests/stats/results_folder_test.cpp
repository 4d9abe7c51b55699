// The results viewer's folder chooser: the name it hands over, its keys and
// speech, and the results menu's path through it.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/form1_fixture_test.h"
#include "platform/FileLists.h"
#include "stats/frmKEKF.h"
#include "stats/frmKEKKA.h"

namespace vok::test {
namespace {

class ResultsFolder : public MainWindowTest {
 protected:
  QString folder;
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = QDir(tp.dir.path()).absolutePath();
    QDir(folder).mkdir(QStringLiteral("out"));
    QDir(folder).mkdir(QStringLiteral("empty"));
    writeBytes(folder + QStringLiteral("/out/kekka.txt"), sj("前の結果\r\n"));
    writeBytes(folder + QStringLiteral("/out/memo.TXT"), "m\r\n");
    p.talkLevel = 1;
  }
  void TearDown() override {
    delete frmKEKKA::existing(p);
    MainWindowTest::TearDown();
  }
  int rowOf(QListWidget* l, const QString& name) {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text().trimmed().endsWith(name)) return i;
    return -1;
  }
  // Enter on the folder list with name highlighted.
  void enterFolder(frmKEKF& w, const QString& name) {
    w.Dir1->setFocus();
    const int row = rowOf(w.Dir1, name);
    ASSERT_GE(row, 0) << name.toStdString();
    w.Dir1->setCurrentRow(row);
    QTest::keyClick(w.Dir1, Qt::Key_Return);
  }
};

TEST_F(ResultsFolder, NameOfTheResultsFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/out", "/home/u/out/KEKKA.TXT"},
      {"/", "/KEKKA.TXT"},
      {"/home/u/", "/home/u/KEKKA.TXT"},
  };
  for (const auto& [dir, name] : cases) EXPECT_EQ(frmKEKF::resultsNameIn(QString::fromUtf8(dir)), QString::fromUtf8(name));
}

TEST_F(ResultsFolder, ChooseByKeysAndHear) {
  frmKEKKA* viewer = frmKEKKA::instance(p);
  viewer->Text1->setText(QStringLiteral("before"));
  frmKEKF w(p, folder);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("KEKKAフォルダの指定"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  // The user works the window once its opening has been said.
  ASSERT_TRUE(QTest::qWaitFor([&] { return spoken.filter(w.windowTitle()).size() == 1; }, test::kWaitMs));

  enterFolder(w, QStringLiteral("out"));
  EXPECT_EQ(w.Dir1->path(), folder + QStringLiteral("/out"));
  // Only text files, the first chosen.
  ASSERT_EQ(w.File1->count(), 2);
  EXPECT_EQ(w.File1->currentRow(), 0);
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_EQ(spoken.back(), folder + QStringLiteral("/outにﾌｫﾙﾀﾞが変更されました.kekka.txt等があります､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));

  // A character typed in the file list goes back to the folders.
  w.File1->setFocus();
  EXPECT_EQ(spoken.back(), QStringLiteral("ファイルkekka.txt､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
  QTest::keyClick(w.File1, Qt::Key_A);
  EXPECT_EQ(QApplication::focusWidget(), w.Dir1);

  // The cell keys only beep here.
  beeps = 0;
  QTest::keyClick(w.Dir1, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(beeps, 1);

  w.Command1->setFocus();
  EXPECT_EQ(spoken.back(), QStringLiteral("指定ｺﾏﾝﾄﾞﾎﾞﾀﾝ"));
  QTest::keyClick(w.Command1, Qt::Key_Return);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.chosen(), folder + QStringLiteral("/out/KEKKA.TXT"));
  EXPECT_EQ(viewer->Text1->text(), folder + QStringLiteral("/out/KEKKA.TXT"));
}

// The opening is one announcement: the window's name and guide, then the
// drive list the focus lands on; the list is not said again after it, which
// would cut the name off before it was heard.
TEST_F(ResultsFolder, TheOpeningNamesTheWindowAndItsFirstList) {
  frmKEKF w(p, folder);
  spoken.clear();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spoken.isEmpty(); }, test::kWaitMs)) << "the opening was not heard";
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w.Drive1);
  ASSERT_EQ(spoken.size(), 1) << spoken.join(u'|').toStdString();
  EXPECT_TRUE(spoken[0].startsWith(QStringLiteral("KEKKAフォルダの指定KEKKAファイルのあるフォルダを指定するフォームが開かれました。")))
      << spoken[0].toStdString();
  EXPECT_TRUE(spoken[0].contains(QStringLiteral("ﾄﾞﾗｲﾌﾞﾎﾞｯｸｽ"))) << spoken[0].toStdString();
  QTest::keyClick(w.Drive1, Qt::Key_Escape);
}

// Every stop is heard once, by Tab and by Shift+Tab struck as a keyboard
// strikes it: the file list not again on the release of Tab or of Shift.
TEST_F(ResultsFolder, EachStopIsHeardOnceBothWays) {
  frmKEKF w(p, folder + QStringLiteral("/out"));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  w.Drive1->setFocus();
  QApplication::processEvents();
  for (const bool back : {false, true}) {
    EXPECT_EQ(stopsNotHeardOnce(spoken, 6, back), QStringList()) << (back ? "Shift+Tab" : "Tab");
    EXPECT_EQ(QApplication::focusWidget(), w.Drive1);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

TEST_F(ResultsFolder, EscapeLeavesTheViewer) {
  frmKEKKA* viewer = frmKEKKA::instance(p);
  viewer->Text1->setText(QStringLiteral("before"));
  frmKEKF w(p, folder);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::kWaitMs));
  enterFolder(w, QStringLiteral("empty"));
  EXPECT_EQ(spoken.back(), folder + QStringLiteral("/emptyにﾌｫﾙﾀﾞが変更されました.ﾌｫﾙﾀﾞには該当ﾌｧｲﾙはありません､ﾌｫﾙﾀﾞﾎﾞｯｸｽ"));
  QTest::keyClick(w.Dir1, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.chosen().isEmpty());
  EXPECT_EQ(viewer->Text1->text(), QStringLiteral("before"));
}

// Without a results file in the program folder, OK leads through the
// chooser, which speaks as the user works it; the chosen folder's file is
// shown (so 保存 can't blank it), and a folder without one leaves the
// viewer empty under the new name.
TEST_F(ResultsFolder, MenuWithoutResultsFile) {
  p.appDir = folder + QStringLiteral("/empty/");
  const QString kept = QDir::currentPath();
  QDir::setCurrent(folder);
  for (const auto& [sub, text] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("out"), QStringLiteral("前の結果\r\n")}, {QStringLiteral("empty"), QString()}}) {
    okcanAnswers = {1};
    QTimer::singleShot(0, [&, sub = sub] {
      auto* w = qobject_cast<frmKEKF*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
      EXPECT_EQ(p.talkLevel, 1);
      spoken.clear();
      enterFolder(*w, sub);
      EXPECT_TRUE(spoken.value(spoken.size() - 1)
                      .startsWith(folder + QStringLiteral("/") + sub + QStringLiteral("にﾌｫﾙﾀﾞが変更されました")))
          << spoken.join(u'|').toStdString();
      spoken.clear();
      QTest::keyClick(w->Dir1, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
      EXPECT_EQ(spoken.value(0), QStringLiteral("KEKKAフォルダの指定KEKKAファイルのあるフォルダを指定するフォームが開かれました。"
                                                "フォルダを指定して、指定ボタンを押してください"));
      w->Command1->click();
    });
    mnuKEKKA_Click(p);
    frmKEKKA* viewer = frmKEKKA::existing(p);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->text(), text) << sub.toStdString();
    const QString expected =
        sub == QStringLiteral("out") ? folder + QStringLiteral("/out/kekka.txt") : folder + QStringLiteral("/empty/KEKKA.TXT");
    EXPECT_EQ(viewer->Text1->text(), expected);
    EXPECT_EQ(p.talkLevel, 1);
  }
  QDir::setCurrent(kept);
}

// A chosen folder whose results file cannot be shown: the refusal is heard
// at the user's speech level (only the filling of the viewer is silent),
// and the viewer stays empty, naming no file that 保存 would blank.
TEST_F(ResultsFolder, AChosenFileThatCannotBeShownIsRefusedOutLoud) {
  LevelNotingDialogs* dialogs = install(p.dialogs, std::make_unique<LevelNotingDialogs>(p));
  QDir(folder).mkdir(QStringLiteral("huge"));
  const QString path = folder + QStringLiteral("/huge/KEKKA.TXT");
  writeBytes(path, "");
  ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), off_t{64} << 30), 0);
  frmKEKKA* viewer = frmKEKKA::instance(p);
  const QString kept = QDir::currentPath();
  QDir::setCurrent(folder);
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<frmKEKF*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    enterFolder(*w, QStringLiteral("huge"));
    w->Command1->click();
  });
  chooseResultsFolder(p);
  QDir::setCurrent(kept);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].first,
            path + QStringLiteral(" を開けません。ﾌｧｲﾙが大きすぎます。結果を新しいﾌｧｲﾙに書くには、このﾌｧｲﾙの名前を変えるか、別のﾌｫﾙﾀﾞに出力してください。"));
  EXPECT_EQ(dialogs->levels, std::vector<int>{1});
  EXPECT_TRUE(viewer->text().isEmpty());
  EXPECT_EQ(p.talkLevel, 1);
  EXPECT_EQ(p.noChangeTalk, 0);
  EXPECT_TRUE(viewer->Text1->text().isEmpty());
  EXPECT_FALSE(viewer->save());
  EXPECT_EQ(QFileInfo(path).size(), qint64{64} << 30);
}

}  // namespace
}  // namespace vok::test
