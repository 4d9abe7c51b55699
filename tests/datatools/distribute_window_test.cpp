// The distribution window from the main window's menu by real keys: blank
// pairs, the folder chosen through the open-file dialog, a text run with
// its counts and plain end box, a pair without a file name, and Esc.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "datatools/frmFRIWAKE.h"
#include "mainwindow/form1_fixture_test.h"
#include "platform/PlainMessage.h"

namespace vok::test {
namespace {

class DistributeWindow : public MainWindowTest {
 protected:
  std::vector<std::pair<QString, QString>> plain;
  void SetUp() override {
    MainWindowTest::SetUp();
    fakeOutside(p).onMessage = [this](const QString& t, const QString& ti) { plain.emplace_back(t, ti); };
  }
  void TearDown() override {
    delete frmFRIWAKE::existing(p);
    MainWindowTest::TearDown();
  }
  frmFRIWAKE* w() { return frmFRIWAKE::existing(p); }
  void menu() {
    f->menuAction(QStringLiteral("mnuFIWAKE"))->trigger();
    QApplication::processEvents();
  }
  // Chooses a file in the folder through the real dialog.
  void chooseFolder(const QString& file) {
    QTimer::singleShot(0, [file] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), QStringLiteral("出力フォルダの指定"));
      d->selectFile(file);
      static_cast<QDialog*>(d)->accept();  // the dialog's own accept checks the file
    });
    w()->Command3->setFocus();
    QTest::keyClick(w()->Command3, Qt::Key_Return);
  }
};

TEST_F(DistributeWindow, TextRunByKeys) {
  open({2, 4}, {"1 abc", "2 xbc", "3 abc"});
  QDir(tp.dir.path()).mkpath(QStringLiteral("out"));
  writeBytes(tp.path(QStringLiteral("out/any.txt")), "");
  menu();
  ASSERT_NE(w(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  EXPECT_EQ(w()->windowTitle(), QStringLiteral("文字列包含行振り分け出力"));
  for (int i = 0; i < frmFRIWAKE::kRows; ++i) EXPECT_TRUE(w()->Text1[static_cast<size_t>(i)]->text().isEmpty());
  EXPECT_EQ(w()->Label1->text(), QDir::currentPath() + "/");

  chooseFolder(tp.path(QStringLiteral("out/any.txt")));
  EXPECT_EQ(w()->Label1->text(), tp.path(QStringLiteral("out/")));
  type(QStringLiteral("abc"), w()->Text1[0]);
  type(QStringLiteral("A"), w()->Text2[0]);
  w()->Option5->setFocus();
  QTest::keyClick(w()->Option5, Qt::Key_Return);
  EXPECT_TRUE(w()->Option5->isChecked());
  w()->Command1->setFocus();
  spoken.clear();
  QTest::keyClick(w()->Command1, Qt::Key_Return);
  EXPECT_EQ(readBytes(tp.path(QStringLiteral("out/A.txt"))), "1 abc\r\n3 abc\r\n");
  EXPECT_EQ(w()->lblC[0]->text(), QStringLiteral("2"));
  EXPECT_EQ(w()->Label9->text(), QStringLiteral("/3"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], std::make_pair(QStringLiteral("振り分け終了しました"), QStringLiteral("確認")));
  EXPECT_TRUE(tp.messages.empty());

  // A string without a file name: said, and the focus on its name box.
  type(QStringLiteral("x"), w()->Text1[1]);
  QTest::keyClick(w()->Command1, Qt::Key_Return);
  ASSERT_EQ(tp.messages.size(), 1u);
  EXPECT_EQ(tp.messages[0].first, QStringLiteral("ファイル名を指定してください"));
  EXPECT_EQ(w()->focusWidget(), w()->Text2[1]);
  EXPECT_EQ(plain.size(), 1u);

  // Esc closes; the menu opens it again with every pair blank.
  QTest::keyClick(w()->Text2[1], Qt::Key_Escape);
  EXPECT_FALSE(w()->isVisible());
  menu();
  EXPECT_TRUE(w()->Text1[0]->text().isEmpty());
  EXPECT_TRUE(w()->Text2[1]->text().isEmpty());
  EXPECT_EQ(w()->lblC[0]->text(), QStringLiteral("0"));
}

TEST_F(DistributeWindow, FocusIsAnnouncedWithTheRow) {
  open({2, 4}, {"1 abc"});
  p.talkLevel = 1;
  menu();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w(), test::kWaitMs));
  QApplication::processEvents();
  spoken.clear();
  w()->Text1[2]->setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(spoken.isEmpty());
  EXPECT_TRUE(spoken.last().contains(QStringLiteral("3番目の文字列"))) << spoken.last().toStdString();
  w()->Option4->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(spoken.last().contains(QStringLiteral("出力")) && spoken.last().contains(QStringLiteral("追加")))
      << spoken.last().toStdString();
}

}  // namespace
}  // namespace vok::test
