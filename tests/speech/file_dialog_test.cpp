// The toolkit's open-file dialog by real keys, heard on the clipboard
// route: it speaks as it opens, as the focus and the file list's entry move
// and as a name is typed, describes itself, and says a cancellation.
#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "SpeechFixture.h"
#include "platform/OpenDialog.h"
#include "speech/FileDialogSpeech.h"

namespace vok::test {
namespace {

class FileDialog : public SpeechTest {
 protected:
  ModalDriver driver;
  QStringList heard;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    SpeechTest::SetUp();
    installFileDialogSpeech(p);
    tick = 1;
    writeBytes(tp.path(QStringLiteral("KEKKA.txt")), "1\r\n");
    writeBytes(tp.path(QStringLiteral("other.csv")), "1\r\n");
    QDir(tp.dir.path()).mkdir(QStringLiteral("sub"));
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) heard << t;
    });
  }
  void TearDown() override { guard.reset(); }
  QString last() const { return heard.value(heard.size() - 1); }
  // The key to the focused control, and what it said.
  QString key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    heard.clear();
    QTest::keyClick(QApplication::focusWidget(), k, m);
    QApplication::processEvents();
    return heard.join(u'|');
  }
  QString open() {
    return openFileDialog(nullptr, QStringLiteral("KEKKA.txtを指定してください"),
                          QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*"), tp.dir.path());
  }
  // Once the dialog's file list holds the folder's entries.
  std::function<bool()> listed() {
    return [] {
      QWidget* d = QApplication::activeModalWidget();
      auto* v = d ? d->findChild<QAbstractItemView*>(QStringLiteral("treeView")) : nullptr;
      return v && v->model()->rowCount(v->rootIndex()) == 2;
    };
  }
};

TEST_F(FileDialog, SpeaksAsTabMovesAndSaysTheCancellation) {
  QString opening;
  QStringList walk;
  driver.whenShown([&](QWidget*) {
    opening = last();
    walk << key(Qt::Key_Tab) << key(Qt::Key_Tab) << key(Qt::Key_Tab, Qt::ShiftModifier)
         << key(Qt::Key_Tab, Qt::ShiftModifier) << key(Qt::Key_Tab, Qt::ShiftModifier)
         << key(Qt::Key_Escape);
  }, listed());
  EXPECT_EQ(open(), QString());
  // Caption and the focused box with its label as seen.
  EXPECT_EQ(opening, QStringLiteral("KEKKA.txtを指定してください､ファイル名(N)､ﾃｷｽﾄﾎﾞｯｸｽ"));
  EXPECT_EQ(walk, (QStringList{
                      // The file type as the program named it, without the dialog's own patterns.
                      QStringLiteral("ファイルの種類(T)､ﾃｷｽﾄﾌｧｲﾙ(*.txt)､ｺﾝﾎﾞﾎﾞｯｸｽ"),
                      QStringLiteral("ｷｬﾝｾﾙｺﾏﾝﾄﾞﾎﾞﾀﾝ"),
                      QStringLiteral("ファイルの種類(T)､ﾃｷｽﾄﾌｧｲﾙ(*.txt)､ｺﾝﾎﾞﾎﾞｯｸｽ"),
                      QStringLiteral("ファイル名(N)､ﾃｷｽﾄﾎﾞｯｸｽ"),
                      // The list's first entry once the list is entered, said once.
                      QStringLiteral("sub､フォルダ､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"),
                      QStringLiteral("ｷｬﾝｾﾙしました"),
                  }));
}

TEST_F(FileDialog, ListTypingAndDescriptionSpeakAndEnterChooses) {
  QStringList said;
  driver.whenShown([&](QWidget* d) {
    said << key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    said << key(Qt::Key_K);
    said << key(Qt::Key_Tab, Qt::ShiftModifier) << key(Qt::Key_Down);
    // The name box took the chosen file's name as the list moved.
    said << d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    key(Qt::Key_Return);
  }, listed());
  EXPECT_EQ(open(), QDir(tp.dir.path()).filePath(QStringLiteral("KEKKA.txt")));
  ASSERT_EQ(said.size(), 5);
  EXPECT_EQ(said[0], QStringLiteral("KEKKA.txtを指定してください。ファイルの場所") + QDir::toNativeSeparators(tp.dir.path()));
  EXPECT_EQ(said[1], QStringLiteral("ｺﾓｼﾞｹｰ"));  // the typed letter by its reading
  EXPECT_EQ(said[2], QStringLiteral("sub､フォルダ､ﾌｧｲﾙﾘｽﾄﾎﾞｯｸｽ"));
  EXPECT_EQ(said[3], QStringLiteral("KEKKA.txt"));
  EXPECT_EQ(said[4], QStringLiteral("KEKKA.txt"));
}

}  // namespace
}  // namespace vok::test
