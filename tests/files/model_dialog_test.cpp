// The model dialog through the files port, answered by keys, and the hidden
// browser host behind the web links.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "app/WindowOf.h"
#include "ImportFixture.h"
#include "ModalAnswers.h"
#include "files/Dialog.h"
#include "files/FilesPort.h"
#include "files/FilesWindows.h"
#include "files/ModelFiles.h"
#include "files/frmIE.h"
#include "speech/SharedRoutines.h"

namespace vok::test {
namespace {

const QString kDialogRes = QStringLiteral(VOK_RESOURCE_DIR) + "/";
class ModelDialogWindow : public ImportTest {
 public:
  QString docs, cur;  // the open file's folder and the current folder
  void SetUp() override {
    ImportTest::SetUp();
    installFilesWindows(p);
    for (const ModelFile& m : modelFiles())
      for (const char* n : {m.packedData, m.packedLayout}) put(u(n), readBytes(kDialogRes + u(n)));
    docs = at(u("docs")) + "/";
    cur = at(u("cur")) + "/";
    QDir().mkpath(docs);
    QDir().mkpath(cur);
    QDir::setCurrent(cur);
  }
  // A document whose current cell holds text.
  void openWithCell(const std::string& text) {
    const ItemLayout L = makeLayout({4, 20});
    writeDataFile(docs + "links.txt", L, recordText(L, "1   " + text));
    openDoc(p, docs + "links.txt");
    p.store.curREC = 1;
    p.store.curItem = 1;
    p.msgVar[0] = QString();
    p.msgVar[1] = QString();
  }
  QString show() { return p.files->showModelDialog(ModelDialogRequest{}); }
};

TEST_F(ModelDialogWindow, TheChosenModelsLayoutGoesBesideTheNewFile) {
  openWithCell("abc");
  QString newFile, browseTitle, chosen;
  bool okFirst = false;
  whenModal<Dialog>([&](Dialog* d) {
    newFile = d->Label2->text();
    okFirst = QApplication::focusWidget() == d->OKButton;
    QTest::keyClick(d->OKButton, Qt::Key_Tab);
    QTest::keyClick(d->CancelButton, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->Command1);
    // The models were copied into the current folder before it came up.
    answerOpenDialog(cur + u("k家計簿.txt"), &browseTitle);
    QTest::keyClick(d->Command1, Qt::Key_Space);
    chosen = d->Label4->text();
    QTest::keyClick(d->OKButton, Qt::Key_Space);
  });
  const QString made = show();
  EXPECT_TRUE(okFirst);
  EXPECT_EQ(newFile, docs + "abc.txt");
  EXPECT_EQ(browseTitle, u("k+*.TXTファイル名"));
  EXPECT_EQ(chosen, cur + u("k家計簿.txt"));
  EXPECT_EQ(made, docs + "abc.txt");
  EXPECT_EQ(p.msgVar[1].toString(), "");
  EXPECT_EQ(readBytes(docs + "Kabc.txt"), readBytes(at(u("km1.___"))));
  EXPECT_TRUE(QFile::exists(cur + u("サンプル住所録.txt")));
  EXPECT_TRUE(messages().empty());
}

TEST_F(ModelDialogWindow, EveryWayOutWithoutAModelGivesErr) {
  put(u("cur/notlayout.txt"), "just text\r\n");
  struct Case {
    const char* label;
    std::function<void(Dialog*)> act;
    std::vector<QString> titles;  // the messages shown
  };
  const std::vector<Case> cases = {
      {"ｷｬﾝｾﾙ", [](Dialog* d) { QTest::keyClick(d->CancelButton, Qt::Key_Space); }, {}},
      {"Esc", [](Dialog* d) { QTest::keyClick(d->OKButton, Qt::Key_Escape); }, {}},
      {"the browse closed",
       [](Dialog* d) {
         answerOpenDialog(QString());
         QTest::keyClick(d->Command1, Qt::Key_Space);
       },
       {}},
      {"OK without a model, then the browse closed",
       [](Dialog* d) {
         answerOpenDialog(QString());
         QTest::keyClick(d->OKButton, Qt::Key_Space);
       },
       {u("注意")}},
      {"a model that is no layout file",
       [this](Dialog* d) {
         answerOpenDialog(cur + "notlayout.txt");
         QTest::keyClick(d->Command1, Qt::Key_Space);
         QTest::keyClick(d->OKButton, Qt::Key_Space);
       },
       {u("項目ﾌｧｲﾙ読込エラー")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    openWithCell("abc");
    tp.messages.clear();
    bool closed = false;
    whenModal<Dialog>([&](Dialog* d) {
      c.act(d);
      closed = !d->isVisible();
    });
    EXPECT_EQ(show(), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(p.msgVar[1].toString(), "err");
    std::vector<QString> titles;
    for (const auto& m : messages()) titles.push_back(m.second);
    EXPECT_EQ(titles, c.titles);
    EXPECT_FALSE(QFile::exists(docs + "Kabc.txt"));
  }
}

TEST_F(ModelDialogWindow, ACellThatNamesNoPlainFileShowsNoDialog) {
  openWithCell("../x");
  auto shown = std::make_shared<bool>(false);
  QTimer::singleShot(0, [shown] {
    if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      *shown = true;
      d->reject();
    }
  });
  EXPECT_EQ(show(), "");
  QCoreApplication::processEvents();
  EXPECT_FALSE(*shown);
  EXPECT_EQ(p.msgVar[1].toString(), "err");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, u("注意"));
  EXPECT_FALSE(QFile::exists(at(u("Kx.txt"))));
}

TEST_F(ModelDialogWindow, WebLinksGoThroughOneHiddenHostWindow) {
  std::vector<QUrl> opened;
  fakeOutside(p).onWeb = [&opened](const QUrl& url) { opened.push_back(url); };
  showWeb(p, u("http://example.com/a"));
  frmIE* ie = existingWindow<frmIE>(p);
  ASSERT_NE(ie, nullptr);
  EXPECT_EQ(ie->windowTitle(), "Form4");
  showWeb(p, u("https://example.jp/b"));
  EXPECT_EQ(existingWindow<frmIE>(p), ie);
  EXPECT_FALSE(ie->isVisible());
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(u("http://example.com/a")), QUrl(u("https://example.jp/b"))}));
  delete ie;
  EXPECT_EQ(existingWindow<frmIE>(p), nullptr);
}

}  // namespace
}  // namespace vok::test
