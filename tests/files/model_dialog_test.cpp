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

// Tests the modal model dialog and the hidden window behind web links. A modal dialog blocks its
// caller, so each test first sets up the answers with whenModal or answerOpenDialog and then calls
// show(), which runs the dialog through p.files. The outcome is read from the returned path, from
// p.msgVar[1] and from the recorded messages. SetUp installs the windows and the packaged files
// that the dialog's models come from, and openWithCell then supplies the cell that names the new
// file.
const QString kDialogRes = QStringLiteral(VOK_RESOURCE_DIR) + "/";
class ModelDialogWindow : public ImportTest {
 public:
  QString docs, cur;  // the open file's folder and the current folder
  void SetUp() override {
    ImportTest::SetUp();
    installFilesWindows(p);
    for (const ModelFile& m : modelFiles())
      for (const char* n : {m.packedData, m.packedLayout}) put(u(n), readBytes(kDialogRes + u(n)));
    // The document's folder and the current folder are kept apart so that a test can tell in which
    // of the two a file landed.
    docs = at(u("docs")) + "/";
    cur = at(u("cur")) + "/";
    QDir().mkpath(docs);
    QDir().mkpath(cur);
    QDir::setCurrent(cur);
  }
  // A document whose current cell holds text.
  void openWithCell(const std::string& text) {
    const ItemLayout L = makeLayout({4, 20});
    // The four characters "1   " fill item 0, so text begins item 1, the one curItem selects
    // below.
    writeDataFile(docs + "links.txt", L, recordText(L, "1   " + text));
    openDoc(p, docs + "links.txt");
    p.store.curREC = 1;
    p.store.curItem = 1;
    // Both slots are emptied so that a result left from before cannot pass for the dialog's own.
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
    // Two tabs walk the focus from OKButton over CancelButton to Command1, which fixes the tab
    // order.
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
  // The cell's "abc" gains .txt and goes beside the open document, not into the current folder.
  EXPECT_EQ(newFile, docs + "abc.txt");
  EXPECT_EQ(browseTitle, u("k+*.TXTファイル名"));
  EXPECT_EQ(chosen, cur + u("k家計簿.txt"));
  EXPECT_EQ(made, docs + "abc.txt");
  EXPECT_EQ(p.msgVar[1].toString(), "");
  // The layout is named after the new file with a K in front. Its bytes equal km1.___ because the
  // chosen k家計簿.txt is a copy of that packaged file.
  EXPECT_EQ(readBytes(docs + "Kabc.txt"), readBytes(at(u("km1.___"))));
  EXPECT_TRUE(QFile::exists(cur + u("サンプル住所録.txt")));
  EXPECT_TRUE(messages().empty());
}

// A test of its own for each way out: each opens the dialog over a
// document of its own.
struct WayOut {
  const char* label;
  std::function<void(Dialog*, const QString& cur)> act;  // cur: the current folder
  std::vector<const char*> titles;                       // the messages shown
};
class ModelDialogWayOut : public ModelDialogWindow, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ModelDialogWayOut, EveryWayOutWithoutAModelGivesErr) {
  const WayOut& c = GetParam();
  put(u("cur/notlayout.txt"), "just text\r\n");
  openWithCell("abc");
  // Drops anything recorded while the document was opened, so the titles compared below are the
  // dialog's own.
  tp.messages.clear();
  bool closed = false;
  whenModal<Dialog>([&](Dialog* d) {
    c.act(d, cur);
    // Read inside the callback, straight after the keys, to show that the keys themselves closed
    // the dialog.
    closed = !d->isVisible();
  });
  EXPECT_EQ(show(), "");
  EXPECT_TRUE(closed);
  EXPECT_EQ(p.msgVar[1].toString(), "err");
  std::vector<QString> titles, expected;
  for (const auto& m : messages()) titles.push_back(m.second);
  for (const char* t : c.titles) expected.push_back(u(t));
  // Comparing whole lists checks the number and order of the messages too; an empty list demands
  // silence.
  EXPECT_EQ(titles, expected);
  EXPECT_FALSE(QFile::exists(docs + "Kabc.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    ModelDialogWindow, ModelDialogWayOut,
    ::testing::Values(
        WayOut{"Cancel", [](Dialog* d, const QString&) { QTest::keyClick(d->CancelButton, Qt::Key_Space); }, {}},
        WayOut{"Esc", [](Dialog* d, const QString&) { QTest::keyClick(d->OKButton, Qt::Key_Escape); }, {}},
        WayOut{"TheBrowseClosed",
               [](Dialog* d, const QString&) {
                 // A null name plays a file dialog closed without a choice. No further key
                 // follows, so this alone must end the model dialog.
                 answerOpenDialog(QString());
                 QTest::keyClick(d->Command1, Qt::Key_Space);
               },
               {}},
        WayOut{"OKWithoutAModelThenTheBrowseClosed",
               [](Dialog* d, const QString&) {
                 answerOpenDialog(QString());
                 QTest::keyClick(d->OKButton, Qt::Key_Space);
               },
               {"注意"}},
        WayOut{"AModelThatIsNoLayoutFile",
               [](Dialog* d, const QString& cur) {
                 answerOpenDialog(cur + "notlayout.txt");
                 QTest::keyClick(d->Command1, Qt::Key_Space);
                 QTest::keyClick(d->OKButton, Qt::Key_Space);
               },
               {"項目ﾌｧｲﾙ読込エラー"}}),
    [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.label); });

TEST_F(ModelDialogWindow, ACellThatNamesNoPlainFileShowsNoDialog) {
  openWithCell("../x");
  // Shared with the timer's lambda, so the flag stays valid even if the timer fires after this
  // function has returned.
  auto shown = std::make_shared<bool>(false);
  QTimer::singleShot(0, [shown] {
    if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      *shown = true;
      // Closes a dialog that should not have come up, so that a failure ends the test instead of
      // blocking it.
      d->reject();
    }
  });
  EXPECT_EQ(show(), "");
  // If show() returned without running an event loop, the timer is still pending and fires here.
  QCoreApplication::processEvents();
  EXPECT_FALSE(*shown);
  EXPECT_EQ(p.msgVar[1].toString(), "err");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, u("注意"));
  // Taken literally, ../x would put the layout in the folder above docs, so the check looks there.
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
  // The same pointer shows that the second link reused the first window.
  EXPECT_EQ(existingWindow<frmIE>(p), ie);
  EXPECT_FALSE(ie->isVisible());
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(u("http://example.com/a")), QUrl(u("https://example.jp/b"))}));
  delete ie;
  // The lookup must forget a deleted window, or it would hand out a dangling pointer.
  EXPECT_EQ(existingWindow<frmIE>(p), nullptr);
}

}  // namespace
}  // namespace vok::test
