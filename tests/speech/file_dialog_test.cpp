// The toolkit's open-file dialog by real keys, heard on the clipboard
// route: it speaks as it opens, as the focus and the file list's entry move
// and as a name is typed, describes itself, and says a cancellation.
#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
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
  // Once the dialog's file list holds the folder's entries and its opening
  // has been said (keys sent while the opening waits would reach the
  // controls before their focus can be announced).
  std::function<bool()> listed() {
    return [this] {
      QWidget* d = QApplication::activeModalWidget();
      auto* v = d ? d->findChild<QAbstractItemView*>(QStringLiteral("treeView")) : nullptr;
      return v && v->model()->rowCount(v->rootIndex()) == 2 && !heard.isEmpty();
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

// The labels' access keys take the focus to their controls, Alt+N to the
// name box (not the main window's cell); a name typed over the selected
// one is heard as typed; the completion list under the name box speaks.
TEST_F(FileDialog, AccessKeysTypingOverAndCompletionSpeak) {
  QStringList said;
  QString labels;
  driver.whenShown([&](QWidget* d) {
    for (const char* l : {"lookInLabel", "fileTypeLabel"}) labels += d->findChild<QLabel*>(QLatin1String(l))->text();
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    said << key(Qt::Key_I, Qt::AltModifier) << key(Qt::Key_T, Qt::AltModifier);
    name->setText(QStringLiteral("abc"));
    said << key(Qt::Key_N, Qt::AltModifier) << QApplication::focusWidget()->objectName();
    // Alt+N selected the name: the first letter replaces it.
    heard.clear();
    QTest::keyClick(name, 'K');
    QApplication::processEvents();
    said << heard.join(u'|') << name->text();
    // The completion list offers KEKKA.txt; Down moves into it.
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, test::kWaitMs)) {
      ADD_FAILURE() << "no completion list";
      return;
    }
    heard.clear();
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
    QApplication::processEvents();
    said << heard.join(u'|');
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    key(Qt::Key_Escape);
  }, listed());
  EXPECT_EQ(open(), QString());
  // Shown as access keys, not as a literal "(&I)".
  EXPECT_EQ(labels, QStringLiteral("ファイルの場所(&I):ファイルの種類(&T):"));
  EXPECT_EQ(said, (QStringList{
                      QStringLiteral("ファイルの場所(I)､") + QDir::toNativeSeparators(tp.dir.path()) +
                          QStringLiteral("､ｺﾝﾎﾞﾎﾞｯｸｽ"),
                      QStringLiteral("ファイルの種類(T)､ﾃｷｽﾄﾌｧｲﾙ(*.txt)､ｺﾝﾎﾞﾎﾞｯｸｽ"),
                      QStringLiteral("ファイル名(N)､abc､ﾃｷｽﾄﾎﾞｯｸｽ"),
                      QStringLiteral("fileNameEdit"),
                      QStringLiteral("ｵｵﾓｼﾞｹｰ"),
                      QStringLiteral("K"),
                      QStringLiteral("KEKKA.txt"),
                  }));
}

// The list's column names, the file types and the places are the
// program's own words, whatever the locale.
TEST_F(FileDialog, ListColumnsAndTypesInTheProgramsWords) {
  QStringList columns, types, places;
  driver.whenShown([&](QWidget* d) {
    if (auto* s = d->findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
      for (int r = 0; r < s->model()->rowCount(); ++r) places << s->model()->index(r, 0).data().toString();
    auto* v = d->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    QAbstractItemModel* m = v->model();
    for (int c = 0; c < 4; ++c) columns << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
      types << m->index(r, 0, v->rootIndex()).data().toString() + u'=' + m->index(r, 2, v->rootIndex()).data().toString();
    key(Qt::Key_Escape);
  }, listed());
  EXPECT_EQ(open(), QString());
  EXPECT_EQ(columns, (QStringList{QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("種類"),
                                  QStringLiteral("更新日時")}));
  types.sort();
  EXPECT_EQ(types, (QStringList{QStringLiteral("KEKKA.txt=TXTファイル"), QStringLiteral("sub=フォルダ")}));
  // The computer among the places, not the toolkit's English for it.
  EXPECT_TRUE(places.contains(QStringLiteral("コンピュータ"))) << places.join(u'|').toStdString();
  EXPECT_FALSE(places.contains(QStringLiteral("Computer"))) << places.join(u'|').toStdString();
}

}  // namespace
}  // namespace vok::test
