// The start window's ready-made files and imports, driven through the real
// window: its pictures, labels, menus and the .CSV, .TXT and .WAV buttons
// with the open-file dialog answered by keys.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "TestSupport.h"
#include "app/WindowOf.h"
#include "ImportFixture.h"
#include "ModalAnswers.h"
#include "files/ModelFiles.h"
#include "platform/OpenDialog.h"

namespace vok::test {
namespace {

const QString kRes = QStringLiteral(VOK_RESOURCE_DIR) + "/";
const QString kModelMsg = u("モデルファイルがインストールされてないなどの理由で、モデルファイルが開けません");
const QString kSampleMsg = u("サンプルファイルが削除されたなどの理由で、サンプルファイルが開けません");

class LunchChoices : public ImportTest {
 public:
  // Puts the data and layout file of each model into the test folder under their packed names,
  // where the start window can find them.
  void installPackaged() {
    for (const ModelFile& m : modelFiles())
      for (const char* n : {m.packedData, m.packedLayout}) put(u(n), readBytes(kRes + u(n)));
  }
  // The start window again, as after a start, with the focus on its first
  // button.
  FrmLunch* standAgain() {
    // A start window that has closed may still wait for its deferred deletion. It is carried out
    // first, so that instance() does not hand back a window about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmLunch* w = FrmLunch::instance(p);
    w->show();
    w->activateWindow();
    // Focus and key presses need an active window, so the test waits for it here.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, test::kWaitMs));
    w->Command2->setFocus();
    return w;
  }
  // A button pressed by the space bar.
  static void press(QPushButton* b) {
    // The key goes to the button directly; the press and release of the space bar together click
    // it.
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
  }
  QAction* menuEntry(FrmLunch* w, const char* name) {
    // Finds the entry by its object name. A name that is not found fails the test and gives null,
    // which the caller has to allow for before it uses the result.
    auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
};

// A test of its own for each picture, label and menu entry: each opens its
// file from a start window of its own.
struct LunchChoice {
  const char* how;  // "picture N", "label N" or a menu entry's name
  const char* file;
  const char* after = nullptr;  // the choice made before, with its own file: the
                                // test scores sample comes back only with the address book's
};
class LunchChoiceOpens : public LunchChoices, public ::testing::WithParamInterface<LunchChoice> {
 public:
  // Makes one choice on a start window that stands anew. The text decides the way: a picture by
  // the Return key, a label by two mouse clicks, anything else as a menu entry.
  void choose(const char* how) {
    SCOPED_TRACE(how);
    FrmLunch* w = standAgain();
    const QString h = QString::fromLatin1(how);
    if (h.startsWith(QLatin1String("picture "))) {
      // "picture " is 8 characters long and "label " is 6, so mid() leaves the number that serves
      // as the index.
      QTest::keyClick(w->Picture[h.mid(8).toInt()], Qt::Key_Return);
    } else if (h.startsWith(QLatin1String("label "))) {
      QLabel* label = w->PictureLabel[h.mid(6).toInt()];
      QTest::mouseClick(label, Qt::LeftButton);  // grey: the focus goes to its picture
      // The first click must not have opened a file yet: the same start window still stands.
      ASSERT_EQ(existingWindow<FrmLunch>(p), w);
      EXPECT_TRUE(w->Picture[h.mid(6).toInt()]->hasFocus());
      QTest::mouseClick(label, Qt::LeftButton);  // white: it opens
    } else if (QAction* a = menuEntry(w, how)) {
      a->trigger();
    }
  }
};

TEST_P(LunchChoiceOpens, EveryPictureAndMenuOpensItsFileFromThePackagedCopies) {
  const LunchChoice& c = GetParam();
  // The packaged copies must be there before the first choice, which opens its file from them.
  installPackaged();
  if (c.after) {
    choose(c.after);
    // The earlier choice must have closed its start window, or the next one would not begin from a
    // window of its own.
    ASSERT_EQ(existingWindow<FrmLunch>(p), nullptr) << c.after;
  }
  choose(c.how);
  EXPECT_EQ(p.store.dataPath, at(u(c.file) + ".txt"));
  // The layout stands beside the data file under the same name with a "k" in front.
  EXPECT_TRUE(QFile::exists(at("k" + u(c.file) + ".txt")));
  EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);
  EXPECT_TRUE(existingWindow<Form1>(p)->isVisible());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(beepCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LunchChoices, LunchChoiceOpens,
                         ::testing::Values(LunchChoice{"picture 1", "家計簿"},
                                           LunchChoice{"picture 2", "アドレス帖"},
                                           LunchChoice{"picture 3", "20バイト10項目集計表"},
                                           LunchChoice{"picture 4", "4バイト50項目集計表"},
                                           LunchChoice{"picture 5", "10バイト150項目集計表"},
                                           LunchChoice{"label 6", "1行40バイト原稿用紙"},
                                           LunchChoice{"mnuKAKEI", "家計簿"},
                                           LunchChoice{"mnuS100", "2バイト100項目集計表"},
                                           LunchChoice{"mnuM40", "10バイト40項目集計表"},
                                           LunchChoice{"mnuM50", "50バイト20項目集計表"},
                                           LunchChoice{"mnuM150", "10バイト150項目集計表"},
                                           LunchChoice{"mnuL100", "20バイト100項目集計表"},
                                           LunchChoice{"mnuL50", "40バイト50項目集計表"},
                                           LunchChoice{"mnuE1", "サンプル住所録"},
                                           LunchChoice{"mnuE2", "サンプル試験結果", "mnuE1"}),
                         [](const ::testing::TestParamInfo<LunchChoice>& i) {
                           // Test names may not hold blanks, so "picture 1" becomes "Picture1"; a
                           // menu entry's name stays as it is.
                           std::string n = i.param.how;
                           if (n.find(' ') != std::string::npos) {
                             // toupper needs a value in the range of unsigned char; a negative
                             // char would be undefined behaviour.
                             n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
                             n.erase(n.find(' '), 1);
                           }
                           return n;
                         });

TEST_F(LunchChoices, AMissingPackagedCopyKeepsTheStartWindowWithTheCallersMessage) {
  // Nothing packaged: the picture tells the model-file message, a menu that
  // opens its kind itself the sample-file one.
  FrmLunch* w = standAgain();
  QTest::keyClick(w->Picture[1], Qt::Key_Return);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], std::make_pair(kModelMsg, u("ファイル読み込みエラー")));
  // ASSERT, because w is used again below and must still be the standing window.
  ASSERT_EQ(existingWindow<FrmLunch>(p), w);
  EXPECT_TRUE(w->isVisible());
  menuEntry(w, "mnuE1")->trigger();
  menuEntry(w, "mnuKAKEI")->trigger();
  // One more message for each of the two menu entries, which makes three with the picture's.
  ASSERT_EQ(messages().size(), 3u);
  EXPECT_EQ(messages()[1].first, kSampleMsg);
  EXPECT_EQ(messages()[2].first, kModelMsg);
  EXPECT_EQ(p.store.dataPath, QString());
  // The failed opening must not leave a layout file without its data file.
  EXPECT_FALSE(QFile::exists(at(u("k家計簿.txt"))));
}

TEST_F(LunchChoices, ImportButtonsSpeakWhenTheyGetTheFocus) {
  p.talkLevel = 2;  // the clipboard route
  FrmLunch* w = standAgain();
  // The button before the import buttons, so that Tab brings the focus to .CSV by the keyboard.
  w->Command3->setFocus();
  QTest::keyClick(w->Command3, Qt::Key_Tab);
  // The cast gives both sides the same pointer type for the comparison.
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->Command7));
  EXPECT_EQ(clip(), u(".CSV(C)ｺﾏﾝﾄﾞぼたん"));
  QTest::keyClick(w->Command7, Qt::Key_Tab);
  EXPECT_EQ(clip(), u(".TXT(T)ｺﾏﾝﾄﾞぼたん"));
  // This key speaks the focused button again, in a wording that differs from the one spoken when
  // the focus arrives.
  QTest::keyClick(w->Command8, Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(clip(), u(".TXT(T)コマンドﾎﾞﾀﾝ"));
}

TEST_F(LunchChoices, CsvButtonImportsTheChosenFileAndEscChangesNothing) {
  put(u("names.list.csv"), "a,b,c\r\nx, y ,\"z\"\r\n");
  FrmLunch* w = standAgain();
  const auto before = snapshot();
  // An empty path stands for leaving the dialog with Esc. The answer is set before the press,
  // because press() does not return until the dialog is closed.
  answerOpenDialog(QString());
  press(w->Command7);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(existingWindow<FrmLunch>(p), w);

  QString title;
  answerOpenDialog(at(u("names.list.csv")), &title);
  press(w->Command7);
  EXPECT_EQ(title, u("CSVファイル名"));
  // The name is cut at the first dot, so names.list.csv gives names.Txt and not names.list.Txt.
  EXPECT_EQ(p.store.dataPath, at(u("names.Txt")));
  EXPECT_EQ(p.store.layout.itemName[1], u("a"));
  EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);
  EXPECT_TRUE(messages().empty());
}

TEST_F(LunchChoices, TextButtonAsksThenOpensTheConvertedFile) {
  put(u("memo.txt"), "first line\r\nsecond\r\n");
  FrmLunch* w = standAgain();
  QString title;
  answerOpenDialog(at(u("memo.txt")), &title);
  press(w->Command8);
  EXPECT_EQ(title, u(".TXTファイル名"));
  ASSERT_EQ(asked.size(), 1u);
  // The question names the file to be made, memo_VOK.txt, so that the text file itself is not
  // replaced.
  EXPECT_TRUE(asked[0].contains(at(u("memo_VOK.txt"))));
  EXPECT_EQ(p.store.dataPath, at(u("memo_VOK.txt")));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, u("作業終了ﾒｯｾ-ｼﾞ"));
  EXPECT_EQ(existingWindow<FrmLunch>(p), nullptr);
}

TEST_F(LunchChoices, WavButtonRefusesANonSoundFileAndKeepsTheStartWindow) {
  put(u("noise.WAV"), "not a sound file at all");
  // A text file of the same base name already stands in the folder; the refusal must come before
  // it is touched.
  put(u("noise.txt"), "kept");
  FrmLunch* w = standAgain();
  QString title;
  answerOpenDialog(at(u("noise.WAV")), &title);
  press(w->Command9);
  EXPECT_EQ(title, u(".WAVファイル名"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], std::make_pair(u("wavﾌｧｲﾙではないと思われます"), u("確認")));
  EXPECT_EQ(readBytes(at(u("noise.txt"))), "kept");
  EXPECT_EQ(existingWindow<FrmLunch>(p), w);
  EXPECT_EQ(p.store.dataPath, QString());
}

// The dialog's file list matches with the file system's case, as this
// does; the filters must find the user's files in either case.
bool matches(const QString& qtFilter, const QString& name) {
  // The last bracket is taken because the label before it may hold brackets of its own; chopped(1)
  // removes the closing one.
  const QString inside = qtFilter.mid(qtFilter.lastIndexOf(u'(') + 1).chopped(1);
  for (const QString& pat : inside.split(u' ', Qt::SkipEmptyParts))
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pat)).match(name).hasMatch()) return true;
  return false;
}

TEST(OpenDialogFilters, PatternsMatchWithoutRegardToCase) {
  // The text holds pairs of label and pattern divided by "|", so four parts give two filters.
  const QStringList f = qtNameFilters(u("WAVﾌｧｲﾙ(*.WAV)|*.WAV|全てのﾌｧｲﾙ(*.*)|*"));
  ASSERT_EQ(f.size(), 2);
  for (const char* name : {"a.wav", "B.WAV", "c.Wav"}) EXPECT_TRUE(matches(f[0], u(name))) << name;
  EXPECT_FALSE(matches(f[0], u("a.txt")));
  // A pattern has to cover the whole name, so ".wav" in the middle is not enough.
  EXPECT_FALSE(matches(f[0], u("a.wav.txt")));
  // The bare "*" also takes a name without a dot, which "*.*" as a wildcard would not.
  EXPECT_TRUE(matches(f[1], u("README")));
  // The pattern is the part after the "|", with a capital K; it must still find a layout file that
  // starts with a small k.
  EXPECT_TRUE(matches(qtNameFilters(u("k+*.txt|K*.txt"))[0], u("k家計簿.txt")));
}

}  // namespace
}  // namespace vok::test
