// The results viewer: the caret line, save and read back, failures heard,
// a save that never removes what it did not show, the menu entry with and
// without a results file, and the factor-plot link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "TestSupport.h"
#include "platform/Codec.h"
#include "platform/FdWrite.h"
#include "stats/ResultsFile.h"
#include "stats/frmKEKKA.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

// Waits for a child process, for a generous while; a child still running
// then is killed and the test fails.
void awaitChild(pid_t child) {
  int status = 0;
  if (waitForChild(child, status))
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy failed: " << status;
}

// What another copy of the program does, run in a process of its own.
void inOtherCopy(const std::function<bool()>& act) {
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(act() ? 0 : 1);
  awaitChild(child);
}

struct Viewer : ::testing::Test {
  Doc d{{3, 3}, {{"1", "a"}}};
  frmKEKKA* w = frmKEKKA::instance(d.p);
  void TearDown() override { delete frmKEKKA::existing(d.p); }
  QStringList heard;
  QObject guard;
  double now = 1000;
  // The two-line results file opened from the menu, its opening heard; every
  // announcement after that is in heard.
  void openByMenu() {
    d.p.appDir = d.dir.path() + "/";
    d.p.talkLevel = 1;
    d.p.talkInterval = 0;
    fakeOutside(d.p).clock = [this] { return now += 1; };
    writeBytes(d.path(QStringLiteral("kekka.txt")), sj("line one\r\nline two\r\n"));
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &guard, [this] {
      if (!QGuiApplication::clipboard()->text().isEmpty()) heard << QGuiApplication::clipboard()->text();
    });
    mnuKEKKA_Click(d.p);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kWaitMs));
    // The keys come once the opening has been said.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.filter(w->windowTitle()).isEmpty(); }, kWaitMs));
    ASSERT_TRUE(w->RichTextBox1->hasFocus());
  }
  void caretAt(int lfPos) {
    QTextCursor c = w->RichTextBox1->textCursor();
    c.setPosition(lfPos);
    w->RichTextBox1->setTextCursor(c);
  }
};

TEST_F(Viewer, CaretLine) {
  struct Case {
    const char* text;
    int caret;  // characters before the caret, a line end counting one
    const char* line;
  };
  const Case cases[] = {
      {"ab\r\ncd", 0, "ab\r"},
      {"ab\r\ncd", 4, "cd"},
      {"abcd", 0, "abcd"},
      {"abcd", 2, "abcd"},
  };
  for (const Case& c : cases) {
    w->setText(QString::fromUtf8(c.text));
    caretAt(c.caret);
    EXPECT_EQ(w->getCLineString().toStdString(), c.line) << c.text << " " << c.caret;
  }
}

TEST_F(Viewer, SaveAndReadBack) {
  const QString path = d.path(QStringLiteral("out.txt"));
  w->setText(QStringLiteral("ﾃﾞｰﾀ頻度集計\r\n男女"));
  w->Text1->setText(path);
  ASSERT_TRUE(w->save());
  EXPECT_EQ(readBytes(path), sj("ﾃﾞｰﾀ頻度集計\r\n男女"));
  w->setText({});
  ASSERT_TRUE(w->openFile(path));
  EXPECT_EQ(w->text(), QStringLiteral("ﾃﾞｰﾀ頻度集計\r\n男女"));

  // A target that cannot be written and a file that cannot be read are
  // heard; the text stays.
  const size_t before = d.messages.size();
  w->Text1->setText(d.path(QStringLiteral("no/such/folder/x.txt")));
  EXPECT_FALSE(w->save());
  EXPECT_FALSE(w->openFile(d.path(QStringLiteral("missing.txt"))));
  EXPECT_EQ(d.messages.size(), before + 2);
  EXPECT_EQ(w->text(), QStringLiteral("ﾃﾞｰﾀ頻度集計\r\n男女"));
}

// 保存 (a click) after another copy changed the file the viewer read:
// nothing is written, the change is said by what it was, and the edits
// stay. A file unchanged, or removed since, takes the edited text, and
// each later save too.
TEST_F(Viewer, SaveNeverRemovesWhatItDidNotShow) {
  struct Case {
    const char* name;
    std::function<bool(const QString& path)> change;  // in another copy
    const char* said;  // nullptr: saved
  };
  Program& p = d.p;
  const Case cases[] = {
      {"unchanged", nullptr, nullptr},
      {"a block appended",
       [&p](const QString& path) {
         ResultsFile out(p);
         if (!out.open(path, false)) return false;
         out.line(QStringLiteral("another copy's block"));
         return out.close();
       },
       "大きさが変わっています"},
      {"a new results file",
       [&p](const QString& path) {
         ResultsFile out(p);
         if (!out.open(path, true)) return false;
         out.line(QStringLiteral("another copy's new file"));
         return out.close();
       },
       "別のファイルに置き換わっています"},
      {"its time changed, its length kept",
       [](const QString& path) {
         const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
         return ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0) == 0;
       },
       "更新されています"},
      // What a file system of one-second times, or a copy that keeps the
      // time (cp -p, touch -r), leaves: only the text tells.
      {"rewritten in place, its length and its time kept",
       [](const QString& path) {
         const QByteArray name = path.toLocal8Bit();
         struct stat st {};
         if (::stat(name.constData(), &st) != 0) return false;
         const std::string other = "another block\r\n";
         const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
         const bool written = fd >= 0 && ::write(fd, other.data(), other.size()) == static_cast<ssize_t>(other.size());
         if (fd >= 0) ::close(fd);
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         return written && ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0 && readBytes(path).size() == 15u;
       },
       "更新されています"},
      {"removed", [](const QString& path) { return ::unlink(path.toLocal8Bit().constData()) == 0; }, nullptr},
  };
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  w->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, "earlier block\r\n");
    d.messages.clear();
    ASSERT_TRUE(w->openFile(path));
    QTest::keyClicks(w->RichTextBox1, "edit ");
    const QString edited = w->text();
    if (c.change) ASSERT_NO_FATAL_FAILURE(inOtherCopy([&] { return c.change(path); }));
    const std::string before = readBytes(path);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    if (c.said) {
      EXPECT_EQ(readBytes(path), before);
      ASSERT_EQ(d.messages.size(), 1u);
      const QString heard = d.messages[0].first;
      EXPECT_TRUE(heard.contains(path) && heard.contains(QString::fromUtf8(c.said)) &&
                  heard.contains(QStringLiteral("保存しませんでした")))
          << heard.toStdString();
      EXPECT_EQ(w->text(), edited);
    } else {
      EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
      EXPECT_EQ(readBytes(path), edited.toStdString());
      QTest::keyClicks(w->RichTextBox1, "again ");
      QTest::mouseClick(w->Command2, Qt::LeftButton);
      EXPECT_TRUE(d.messages.empty());
      EXPECT_EQ(readBytes(path), w->text().toStdString());
    }
  }
}

// 保存 after the first line was edited: every other line keeps its bytes
// and its line end, whatever they are, and the edited line its own end.
// The lines the viewer cannot show as their bytes are named as the file is
// opened.
TEST_F(Viewer, SaveKeepsTheBytesOfTheLinesNotEdited) {
  struct Case {
    const char* name;
    std::string line;  // the second line of the file, with its end
    bool unshown;
  };
  const std::string kanji = sj("漢");
  const Case cases[] = {
      {"CR LF", "crlf line\r\n", false},
      {"LF only", "lf line\n", false},
      {"a lone CR", "cr line\r", false},
      {"a byte 0xFF", "ff \xff byte\r\n", true},
      {"a double-byte character cut at the line end", "cut " + kanji.substr(0, 1) + "\r\n", true},
      {"UTF-8", "utf-8 \xe6\xbc\xa2\xe5\xad\x97\r\n", true},
      {"an empty line", "\r\n", false},
      {"Shift-JIS", sj("ｼﾌﾄJIS 漢字\r\n"), false},
      {"the last line, without a line end", "no end", false},
  };
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  w->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ended = c.line.back() == '\n' || c.line.back() == '\r';
    const std::string file = "edit me\n" + c.line + (ended ? "tail\r\n" : "");
    writeBytes(path, file);
    d.messages.clear();
    ASSERT_TRUE(w->openFile(path));
    if (c.unshown) {
      ASSERT_EQ(d.messages.size(), 1u);
      const QString told = d.messages[0].first;
      EXPECT_TRUE(told.contains(path) && told.contains(QStringLiteral(" の2行目には")) &&
                  told.contains(QStringLiteral("表示できない文字")) && told.contains(QStringLiteral("別の名前で保存")))
          << told.toStdString();
    } else {
      EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
    }
    d.messages.clear();
    caretAt(0);
    QTest::keyClicks(w->RichTextBox1, "edited ");
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
    EXPECT_EQ(readBytes(path), "edited " + file);
  }
}

// A line the viewer cannot show, changed or removed: the file read is not
// saved over, for that line's bytes would be gone; said in words, the file
// byte for byte and the edits kept. Under another name the text is saved,
// every line left as it was byte for byte.
TEST_F(Viewer, ASaveThatWouldChangeALineNotShownIsRefused) {
  struct Case {
    const char* name;
    std::string line;  // the second line, the one the viewer cannot show
    std::function<void(QWidget* box)> change;
    std::string other;  // what the other name holds
  };
  const std::string kanji = sj("漢");
  const Case cases[] = {
      {"0xFF, typed before", "ff \xff\r\n", [](QWidget* box) { QTest::keyClicks(box, "x"); },
       "first\n" "xff ?\r\n" "last\r\n"},
      {"a cut character, typed after", "cut " + kanji.substr(0, 1) + "\r\n",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_End);
         QTest::keyClicks(box, "x");
       },
       "first\n" "cut ?x\r\n" "last\r\n"},
      {"UTF-8, removed", "utf-8 \xe6\xbc\xa2\xe5\xad\x97\r\n",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(box, Qt::Key_Delete);
       },
       "first\n" "last\r\n"},
      {"0xFF, joined to the next line", "ff \xff\r\n",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_End);
         QTest::keyClick(box, Qt::Key_Delete);
       },
       "first\n" "ff ?last\r\n"},
  };
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  const QString other = d.path(QStringLiteral("other.txt"));
  w->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "first\n" + c.line + "last\r\n";
    writeBytes(path, file);
    QFile::remove(other);
    ASSERT_TRUE(w->openFile(path));
    d.messages.clear();
    caretAt(6);
    c.change(w->RichTextBox1);
    const QString edited = w->text();
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_EQ(d.messages.size(), 1u);
    const QString said = d.messages[0].first;
    EXPECT_TRUE(said.contains(path) && said.contains(QStringLiteral("保存できません")) &&
                said.contains(QStringLiteral("2行目")) && said.contains(QStringLiteral("別の名前で保存")))
        << said.toStdString();
    EXPECT_EQ(readBytes(path), file);
    EXPECT_EQ(w->text(), edited);

    d.messages.clear();
    w->Text1->setText(other);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
    EXPECT_EQ(readBytes(other), c.other);
    EXPECT_EQ(readBytes(path), file);
  }
}

// A save the text cannot tell (a line removed among lines that show the
// same text but end otherwise) and a character Shift-JIS has not, typed:
// refused in words that name the line, the file byte for byte and the edits
// kept. Under another name the first is saved, the second refused again.
TEST_F(Viewer, ASaveThatWouldWriteWhatTheUserDidNotMeanIsRefused) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(QWidget* box)> change;  // with the caret after the second character
    const char* said;
    const char* other;  // what the other name holds; nullptr: refused there too
  };
  const Case cases[] = {
      {"the second of lines with other ends removed", "X\nX\r\nX\rZ\r\nX\nX\r\n",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(box, Qt::Key_Delete);
       },
       "1行目と同じに見える行がほかにもあり", "X\nX\r\nZ\r\nX\nX\r\n"},
      {"a Hangul syllable typed", "first\r\nsecond\r\n",
       [](QWidget* box) {
         QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("\uD55C"), Qt::NoModifier);
       },
       "1行目の｢한｣はシフトJISで表せない文字", nullptr},
  };
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  const QString other = d.path(QStringLiteral("other.txt"));
  w->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, c.file);
    QFile::remove(other);
    ASSERT_TRUE(w->openFile(path));
    d.messages.clear();
    caretAt(2);
    c.change(w->RichTextBox1);
    const QString edited = w->text();
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_EQ(d.messages.size(), 1u);
    const QString said = d.messages[0].first;
    EXPECT_TRUE(said.startsWith(path + QStringLiteral(" に保存できません。")) && said.contains(QString::fromUtf8(c.said)) &&
                said.contains(QStringLiteral("編集した内容はそのまま残っています。")))
        << said.toStdString();
    EXPECT_EQ(readBytes(path), c.file);
    EXPECT_EQ(w->text(), edited);

    d.messages.clear();
    w->Text1->setText(other);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(d.messages.size(), c.other ? 0u : 1u);
    EXPECT_EQ(readBytes(other), c.other ? std::string(c.other) : std::string());
    EXPECT_EQ(readBytes(path), c.file);
  }
}

// A save whose folder did not reach the disk is said as it is; the file
// then holds the text shown, and the next save replaces it without a word
// of another copy's change.
TEST_F(Viewer, ASaveWhoseFolderDidNotReachTheDiskIsTheFileShownThen) {
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "earlier block\r\n");
  w->show();
  ASSERT_TRUE(w->openFile(path));
  d.messages.clear();
  const QByteArray name = path.toLocal8Bit();
  setFlushFaultHook([&](Flush what, const char* synced) { return what == Flush::Folder && name == synced ? EIO : 0; });
  QTest::keyClicks(w->RichTextBox1, "edit ");
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  setFlushFaultHook(nullptr);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(d.messages[0].first.startsWith(path + QStringLiteral(" に保存しましたが、ﾌｫﾙﾀﾞの記録をﾃﾞｨｽｸに書き込めませんでした。")))
      << d.messages[0].first.toStdString();
  EXPECT_EQ(readBytes(path), "edit earlier block\r\n");

  d.messages.clear();
  QTest::keyClicks(w->RichTextBox1, "again ");
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  EXPECT_TRUE(d.messages.empty()) << d.messages[0].first.toStdString();
  EXPECT_EQ(readBytes(path), "edit again earlier block\r\n");
}

// A results file beyond the shown bound: its newest whole blocks are shown
// and the user is told so, with the way to a new file. 保存 under its name
// would cut the blocks not shown: refused in words, the file byte for byte
// and the edits kept. Under another name the text shown is saved.
TEST_F(Viewer, ALargeFileShowsItsNewestBlocksAndIsNotCutBySave) {
  const std::string block = earlierResults(1);
  constexpr int kShownBlocks = 3;
  const int64_t bound = static_cast<int64_t>(block.size()) * kShownBlocks + static_cast<int64_t>(block.size()) / 2;
  setResultsShownBound(bound);
  struct Restore {
    ~Restore() { setResultsShownBound(0); }
  } restore;
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  const std::string file = earlierResults(static_cast<int64_t>(block.size()) * 20);
  writeBytes(path, file);
  w->show();
  ASSERT_TRUE(w->openFile(path));
  ASSERT_EQ(d.messages.size(), 1u);
  const QString told = d.messages[0].first;
  EXPECT_TRUE(told.contains(path) && told.contains(QStringLiteral("新しい結果だけを表示します")) &&
              told.contains(QStringLiteral("名前を変える")))
      << told.toStdString();
  std::string shown;
  for (int k = 0; k < kShownBlocks; ++k) shown += block;
  EXPECT_EQ(w->text(), sjisToText(shown));

  QTest::keyClicks(w->RichTextBox1, "edit ");
  const QString edited = w->text();
  d.messages.clear();
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(d.messages[0].first.contains(QStringLiteral("保存できません")) &&
              d.messages[0].first.contains(QStringLiteral("表示していない前の結果")) &&
              d.messages[0].first.contains(QStringLiteral("別の名前で保存")))
      << d.messages[0].first.toStdString();
  EXPECT_EQ(readBytes(path), file);
  EXPECT_EQ(w->text(), edited);

  const QString other = d.path(QStringLiteral("newest.txt"));
  w->Text1->setText(other);
  d.messages.clear();
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  EXPECT_TRUE(d.messages.empty());
  EXPECT_EQ(readBytes(other), textToSjis(edited));
  EXPECT_EQ(readBytes(path), file);
}

// 保存 pressed while another copy appends a block: the save waits for the
// block (said in the progress window), then finds the file grown and
// writes nothing; the block stays whole.
TEST_F(Viewer, SaveDuringAnAppendWaitsThenWritesNothing) {
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  const std::string old = "earlier block\r\n";
  writeBytes(path, old);
  ASSERT_TRUE(w->openFile(path));
  w->show();
  QTest::keyClicks(w->RichTextBox1, "edit ");
  const QString edited = w->text();
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(go[1]);
    ResultsFile out(d.p);
    if (!out.open(path, false)) _exit(2);
    out.line(QStringLiteral("first line of the block"));
    char b = 0;
    if (write(ready[1], "r", 1) != 1 || read(go[0], &b, 1) != 1) _exit(3);
    out.line(QStringLiteral("last line of the block"));
    _exit(out.close() ? 0 : 4);
  }
  close(ready[1]);
  close(go[0]);
  char b = 0;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  // The other copy ends its block only once the save is waiting for it.
  bool waited = false;
  d.events->step = [&] {
    if (!waited) waited = write(go[1], "g", 1) == 1;
  };
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  d.events->step = nullptr;
  if (!waited) EXPECT_EQ(write(go[1], "g", 1), 1);
  awaitChild(child);
  close(ready[0]);
  close(go[1]);
  EXPECT_TRUE(waited);
  ASSERT_FALSE(d.progress->shown.empty());
  EXPECT_TRUE(d.progress->shown[0].contains(path)) << d.progress->shown[0].toStdString();
  EXPECT_EQ(readBytes(path), old + "first line of the block\r\nlast line of the block\r\n");
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_TRUE(d.messages[0].first.contains(QStringLiteral("大きさが変わっています"))) << d.messages[0].first.toStdString();
  EXPECT_EQ(w->text(), edited);
}

// 保存 to a name whose text the viewer does not show: an existing file
// with something in it is replaced only when the user says so; nothing to
// lose, or the clipboard display's own file, is saved without a question.
TEST_F(Viewer, SaveOverAFileNotShownAsksFirst) {
  enum Given { Other, ReadThenOtherText, Empty, Missing, Clipboard };
  struct Case {
    const char* name;
    Given given;
    int answer;  // to the question, when asked
    bool asked, replaced;
  };
  const Case cases[] = {
      {"a file never shown, kept", Other, 2, true, false},
      {"a file never shown, replaced", Other, 1, true, true},
      {"the file read, then another text put in", ReadThenOtherText, 2, true, false},
      {"an empty file", Empty, 1, false, true},
      {"no file yet", Missing, 1, false, true},
      {"the clipboard display's own file", Clipboard, 1, false, true},
  };
  d.p.appDir = d.dir.path() + "/";
  w->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.given == Clipboard ? d.p.appDir + QStringLiteral("くりっぷぼーど.txt") : d.path(QStringLiteral("other.txt"));
    QFile::remove(path);
    if (c.given != Missing) writeBytes(path, c.given == Empty ? "" : "kept\r\n");
    const std::string before = readBytes(path);
    d.messages.clear();
    d.okcanAsked.clear();
    d.okcanAnswers = {c.answer};
    if (c.given == Clipboard) {
      QGuiApplication::clipboard()->setText(QStringLiteral("new text"));
      showClipboardText(d.p, true);
    } else {
      if (c.given == ReadThenOtherText) ASSERT_TRUE(w->openFile(path));
      w->setText(QStringLiteral("new text"));
      w->Text1->setText(path);
    }
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_EQ(d.okcanAsked.size(), c.asked ? 1u : 0u);
    if (c.asked) EXPECT_TRUE(d.okcanAsked[0].contains(path)) << d.okcanAsked[0].toStdString();
    EXPECT_EQ(readBytes(path), c.replaced ? "new text" : before);
    EXPECT_TRUE(d.messages.empty());
  }
}

TEST_F(Viewer, MenuEntry) {
  d.p.appDir = d.dir.path() + "/";
  d.p.talkLevel = 2;
  writeBytes(d.path(QStringLiteral("kekka.txt")), sj("結果\r\n"));
  mnuKEKKA_Click(d.p);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->text(), QStringLiteral("結果\r\n"));
  EXPECT_EQ(d.p.talkLevel, 2);
  // Without a results file: the offer, and speech back as it was.
  QFile::remove(d.path(QStringLiteral("kekka.txt")));
  d.okcanAnswers = {2};
  mnuKEKKA_Click(d.p);
  ASSERT_EQ(d.okcanAsked.size(), 1u);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(d.p.talkLevel, 2);
  EXPECT_EQ(d.p.noChangeTalk, 0);
}

// A results file in the program folder that cannot be shown is refused in
// words heard at the user's speech level (only the filling of the viewer is
// silent); then the offer of another folder.
TEST_F(Viewer, MenuEntrySaysARefusalOutLoud) {
  LevelNotingDialogs* dialogs = install(d.p.dialogs, std::make_unique<LevelNotingDialogs>(d.p));
  d.p.appDir = d.dir.path() + "/";
  d.p.talkLevel = 2;
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "");
  ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), off_t{64} << 30), 0);
  dialogs->okcanAnswers = {2};
  mnuKEKKA_Click(d.p);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].first,
            path + QStringLiteral(" を開けません。ﾌｧｲﾙが大きすぎます。結果を新しいﾌｧｲﾙに書くには、このﾌｧｲﾙの名前を変えるか、別のﾌｫﾙﾀﾞに出力してください。"));
  EXPECT_EQ(dialogs->levels, std::vector<int>{2});
  EXPECT_EQ(dialogs->okcanAsked.size(), 1u);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(d.p.talkLevel, 2);
  EXPECT_EQ(d.p.noChangeTalk, 0);
}

// The lines the viewer cannot show, named at the user's speech level as
// the menu entry shows the results file (only the filling is silent).
TEST_F(Viewer, MenuEntrySaysTheLinesNotShownOutLoud) {
  LevelNotingDialogs* dialogs = install(d.p.dialogs, std::make_unique<LevelNotingDialogs>(d.p));
  d.p.appDir = d.dir.path() + "/";
  d.p.talkLevel = 2;
  const QString path = d.path(QStringLiteral("KEKKA.TXT"));
  writeBytes(path, "one\r\ntwo\r\n\xff\r\n");
  mnuKEKKA_Click(d.p);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].first,
            path + QStringLiteral(" の3行目には、この画面で表示できない文字があります。変えなければそのまま保存します。"
                                  "変えたときは元に戻せないので、別の名前で保存してください。"));
  EXPECT_EQ(dialogs->levels, std::vector<int>{2});
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(d.p.talkLevel, 2);
  EXPECT_EQ(d.p.noChangeTalk, 0);
}

// The caret keys of the text by real keys: each says the line it reaches,
// Ctrl+End the blank line after the last one as Up does on it.
TEST_F(Viewer, CaretKeysSayTheLineReached) {
  ASSERT_NO_FATAL_FAILURE(openByMenu());
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* said;
  } cases[] = {
      {Qt::Key_End, Qt::ControlModifier, "空行"},
      {Qt::Key_Up, Qt::NoModifier, "line two"},
      {Qt::Key_Home, Qt::ControlModifier, "line one"},
      {Qt::Key_End, Qt::ControlModifier, "空行"},
  };
  for (const auto& c : cases) {
    heard.clear();
    QTest::keyClick(w->RichTextBox1, c.key, c.mods);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(heard.join(u'|'), QString::fromUtf8(c.said)) << QKeySequence(c.key | c.mods).toString().toStdString();
  }
}

// Quick fingers let the modifier go before the caret key: the key is read
// as it was struck, with the modifier held at its press.
TEST_F(Viewer, ModifierLetGoFirst) {
  ASSERT_NO_FATAL_FAILURE(openByMenu());
  const struct {
    Qt::Key key;
    Qt::Key modifierKey;
    Qt::KeyboardModifier mod;
    const char* said;
  } cases[] = {
      {Qt::Key_End, Qt::Key_Control, Qt::ControlModifier, "空行"},
      {Qt::Key_Home, Qt::Key_Control, Qt::ControlModifier, "line one"},
      // The selection Shift+Down made, not the line it reached.
      {Qt::Key_Down, Qt::Key_Shift, Qt::ShiftModifier, "line one\r\n。ｶﾞｾﾝﾀｸｻﾚﾃｲﾏｽ."},
  };
  for (const auto& c : cases) {
    heard.clear();
    QWidget* pane = w->RichTextBox1;
    QTest::keyPress(pane, c.key, c.mod);  // the modifier's press, then the key's
    QTest::keyRelease(pane, c.modifierKey, Qt::NoModifier);
    QTest::keyRelease(pane, c.key, Qt::NoModifier);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(heard.join(u'|'), QString::fromUtf8(c.said)) << QKeySequence(c.key | c.mod).toString().toStdString();
  }
}

// The clipboard shown to be saved in the program folder; closing brings the
// viewer's own face back for its next use.
TEST_F(Viewer, ClipboardDisplayAndBack) {
  d.p.appDir = d.dir.path() + "/";
  d.p.talkLevel = 2;
  QGuiApplication::clipboard()->setText(QStringLiteral("男\r\n女"));
  showClipboardText(d.p, true);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("現在のクリップボード"));
  EXPECT_EQ(w->Text1->text(), d.p.appDir + QStringLiteral("くりっぷぼーど.txt"));
  EXPECT_TRUE(w->Command1->isHidden());
  EXPECT_EQ(w->Command9->text(), QStringLiteral("クリア"));
  EXPECT_EQ(w->Command9->toolTip(), QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞをｸﾘｱします。"));
  EXPECT_EQ(w->text(), QStringLiteral("男\r\n女"));
  EXPECT_EQ(d.p.talkLevel, 2);
  ASSERT_TRUE(w->save());
  EXPECT_EQ(readBytes(d.path(QStringLiteral("くりっぷぼーど.txt"))), sj("男\r\n女"));

  w->finish();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("KEKKA表示・編集"));
  EXPECT_FALSE(w->Command1->isHidden());
  EXPECT_TRUE(w->Command9->isHidden());
}

TEST_F(Viewer, FactorPlotLink) {
  int redraws = 0;
  w->credraw = [&](frmKEKKA&) { ++redraws; };
  const auto key = [&] { QTest::keyClick(w->RichTextBox1, Qt::Key_Down); };
  for (const auto& [caption, calls] : std::vector<std::pair<QString, int>>{
           {QStringLiteral("KEKKA表示・編集"), 0},
           {QStringLiteral("Final Varimax criterion"), 1},
           {QStringLiteral("Non-iterated estimates of factor loadings"), 1}}) {
    redraws = 0;
    w->setWindowTitle(caption);
    key();
    EXPECT_EQ(redraws, calls) << caption.toStdString();
  }
}

// The folder button opens the program's own open-file dialog, the one that
// speaks, not a silent one of the toolkit's.
TEST_F(Viewer, BrowseOpensTheSpeakingFileDialog) {
  QString seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return;
    poll.stop();
    seen = m->objectName();
    m->close();
  });
  poll.start();
  // A dialog the poll never saw is closed after a generous limit, and the
  // guard goes with this test (owned by the poll), so it can never close a
  // later test's box.
  bool gaveUp = false;
  QTimer::singleShot(60000, &poll, [&] {
    gaveUp = true;
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  w->show();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(seen, QStringLiteral("CommonDialog1"));
}

}  // namespace
}  // namespace vok::test
