// The file menu: opening what a cell names, the desktop launcher, write
// protection, new and read, the word-processor load, and the help texts.
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTextStream>
#include <map>

#include "app/OpMode.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/HelpCommands.h"
#include "mainwindow/LinkOpen.h"
#include "mainwindow/WindowCommands.h"
#include "platform/DesktopLauncher.h"
#include "platform/ProgramStart.h"
#include "platform/WriteProtect.h"
#include "speech/DialogPort.h"
#include "speech/MenuSpeech.h"
#include "speech/ProgressPort.h"
#include "speech/TextViewer.h"
#include "store/restructure_fixture.h"

namespace vok::test {
namespace {

struct Menus : MenuCommands {
  std::map<QString, std::function<void()>> commands;
  void setCommand(const QString& name, std::function<void()> command) override { commands[name] = std::move(command); }
  QAction* menuAction(const QString&) const override { return nullptr; }
  void run(const char* name) { commands.at(QString::fromUtf8(name))(); }
};

// A document whose other windows are recorded and whose program starts are
// caught.
struct FileDoc : Doc {
  RecordingWindows* w = installRecordingWindows(p);
  std::vector<QStringList> starts;  // the arguments of each start
  bool startOk = true;
  Menus menus;

  FileDoc(std::vector<int> widths, std::vector<std::vector<std::string>> records,
          const QString& name = QStringLiteral("data.txt"))
      : Doc(std::move(widths), std::move(records), {}, name) {
    fakeOutside(p).starter = [this](const QString& program, const QStringList& args) {
      EXPECT_EQ(program, ownProgramPath());
      starts.push_back(args);
      return startOk;
    };
    wireFileMenus(menus, p);
    wireHelpMenus(menus, p);
    wireWindowMenus(menus, p);
  }
  ~FileDoc() {
    setWriteProtectFaultHook(nullptr);
    setDesktopFolderForTest(QString());
    delete frmHelp::loaded(p);
  }
  // Another data file with its layout (or without: layout false).
  void makeFile(const QString& name, bool layout = true) {
    const QString path = this->path(name);
    ItemLayout L = makeLayout({6});
    writeDataFile(path, L, recordBytes(L, {"x"}));
    if (!layout) QFile::remove(kFileName(path));
  }
  // Text typed into item i of the current record, not yet written.
  void type(const QString& text, int i) { storeItemBytes(p, p.store.curRow(), i, textToSjis(text)); }
  mode_t mode() const {
    struct stat st {};
    ::stat(data.toLocal8Bit().constData(), &st);
    return st.st_mode & 07777;
  }
};

// Shift+F5 on each kind of cell: what is started, asked, opened or refused.
TEST(LinkOpen, CellTable) {
  struct Case {
    const char* cell;
    const char* present;   // data file made beside the document ("" none)
    bool layout;           // with its layout file
    std::deque<int> ync;   // answers to the creation question
    const char* model;     // what the model dialog makes ("" cancelled)
    const char* started;   // the one argument started with ("" no start)
    const char* web;       // the address opened ("" none)
    int beeps;
    int asked;             // creation questions
  } cases[] = {
      {"abc", "abc.txt", true, {}, "", "abc.txt", "", 0, 0},
      {"my \"x\" file.txt", "my \"x\" file.txt", true, {}, "", "my \"x\" file.txt", "", 0, 0},
      {"abc", "abc.txt", false, {7}, "", "", "", 1, 1},  // layout missing, No
      {"new", "", false, {7}, "", "", "", 1, 1},
      {"new", "", false, {6}, "new.txt", "new.txt", "", 0, 1},  // made by the model dialog
      {"new", "", false, {6}, "", "", "", 1, 1},               // the model dialog cancelled
      {"see http://example.org/a?b=1 here", "", false, {}, "", "", "http://example.org/a?b=1", 0, 0},
      {"https://example.org/x", "", false, {}, "", "", "https://example.org/x", 0, 0},
      {"tool.EXE", "tool.EXE", true, {}, "", "", "", 1, 0},  // never run
      {"rm -rf x;.exe", "", false, {}, "", "", "", 1, 0},
  };
  for (const Case& c : cases) {
    FileDoc d({40}, {{c.cell}});
    if (*c.present) d.makeFile(QString::fromUtf8(c.present), c.layout);
    d.yncAnswers.assign(c.ync.begin(), c.ync.end());
    if (*c.model) d.w->modelDialogAnswer = d.path(QString::fromUtf8(c.model));
    d.menus.run("mnuLINK1");
    if (*c.started) {
      ASSERT_EQ(d.starts.size(), 1u) << c.cell;
      // The full path of the file that was checked or made, as one argument.
      EXPECT_EQ(d.starts[0], QStringList{d.path(QString::fromUtf8(c.started))}) << c.cell;
    } else {
      EXPECT_TRUE(d.starts.empty()) << c.cell;
    }
    if (*c.web) {
      ASSERT_EQ(d.w->webLinks.size(), 1u) << c.cell;
      EXPECT_EQ(d.w->webLinks[0].toString(), QString::fromUtf8(c.web));
    } else {
      EXPECT_TRUE(d.w->webLinks.empty()) << c.cell;
    }
    EXPECT_EQ(d.beeps, c.beeps) << c.cell;
    EXPECT_EQ(static_cast<int>(d.dialogs->yncAsked.size()), c.asked) << c.cell;
  }
}

TEST(LinkOpen, AsksInTheFolderAndUsesTheStoredCell) {
  FileDoc d({40}, {{"abc"}, {"def"}});
  d.makeFile(QStringLiteral("def.txt"));
  d.yncAnswers = {7};
  // Typed into the window but not yet written: the file's text counts.
  d.type(QStringLiteral("def"), 0);
  d.menus.run("mnuLINK1");
  ASSERT_EQ(d.dialogs->yncAsked.size(), 1u);
  EXPECT_EQ(d.dialogs->yncAsked[0],
            QStringLiteral("[") + d.dir.path() + QStringLiteral("/]フォルダ内にvokカルクで扱える「abc.txt」はありません新規作成しますか？"));
  EXPECT_TRUE(d.starts.empty());

  // A name from "/" is looked up as it stands; a failed start beeps.
  d.makeFile(QStringLiteral("abs.txt"));
  d.startOk = false;
  d.beeps = 0;
  EXPECT_EQ(LinkOpen(d.p, d.path(QStringLiteral("abs.txt"))), 99);
  ASSERT_EQ(d.starts.size(), 1u);
  EXPECT_EQ(d.starts[0], QStringList{d.path(QStringLiteral("abs.txt"))});

  // A blank cell only beeps.
  d.p.store.curREC = 3;
  d.menus.run("mnuLINK1");
  EXPECT_EQ(d.beeps, 1);
  EXPECT_EQ(d.starts.size(), 1u);
}

// The Exec value read back as a desktop would: value escapes, then quoting,
// then "%%".
QStringList parseExec(const QString& value) {
  QString s;
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const QChar n = value[++i];
      s += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n == u'r' ? QChar(u'\r') : n;
    } else {
      s += value[i];
    }
  }
  QStringList words;
  QString word;
  bool inWord = false, quoted = false;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (quoted) {
      if (c == u'\\' && i + 1 < s.size()) {
        word += s[++i];
      } else if (c == u'"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == u'"') {
      quoted = inWord = true;
    } else if (c == u' ') {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words << word;
  // "%%" is a percent sign; any other "%" would be a field code.
  for (QString& w : words) {
    QString plain;
    for (int i = 0; i < w.size(); ++i) {
      if (w[i] != u'%') {
        plain += w[i];
      } else if (i + 1 < w.size() && w[i + 1] == u'%') {
        plain += w[++i];
      } else {
        ADD_FAILURE() << "field code in " << w.toStdString();
      }
    }
    w = plain;
  }
  return words;
}

// The Exec line of a launcher, read back.
QStringList execOf(const QString& launcher) {
  QFile f(launcher);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << launcher.toStdString();
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.startsWith(QStringLiteral("Exec="))) return parseExec(line.mid(5));
  }
  return {};
}

TEST(DesktopLauncher, NamedAfterTheFileAndStartsItExactly) {
  struct Case {
    const char* file;
    const char* launcher;
  } cases[] = {
      {"meibo.txt", "meibo.desktop"},
      {"my list.txt", "my list.desktop"},
      {"a $HOME 100% \"q\" `b` back\\slash.v2.dat", "a $HOME 100% \"q\" `b` back\\slash.v2.desktop"},
  };
  for (const Case& c : cases) {
    FileDoc d({4}, {{"a"}}, QString::fromUtf8(c.file));
    const QString desk = d.path(QStringLiteral("desk"));
    setDesktopFolderForTest(desk);
    d.menus.run("makeSC");
    const QString launcher = desk + u'/' + QString::fromUtf8(c.launcher);
    ASSERT_TRUE(QFileInfo(launcher).isFile()) << c.launcher;
    EXPECT_TRUE(QFileInfo(launcher).isExecutable());
    EXPECT_EQ(execOf(launcher), (QStringList{ownProgramPath(), d.data})) << c.file;
    EXPECT_TRUE(d.messages.empty());
    // Made again: replaced, not doubled.
    d.menus.run("makeSC");
    EXPECT_EQ(QDir(desk).entryList(QDir::Files).size(), 1);
  }
  // A desktop that cannot take it: told with its cause, not silent.
  FileDoc d({4}, {{"a"}}, QStringLiteral("meibo.txt"));
  writeBytes(d.path(QStringLiteral("blocked")), "x");
  setDesktopFolderForTest(d.path(QStringLiteral("blocked")));
  d.menus.run("makeSC");
  EXPECT_EQ(d.beeps, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("ｼｮｰﾄｶｯﾄ作成"));
  EXPECT_TRUE(d.messages[0].first.endsWith(QStringLiteral("を作成できませんでした。途中にﾌｫﾙﾀﾞでない名前があります。")))
      << d.messages[0].first.toStdString();
}

TEST(WriteProtect, TwiceConfirmedGivesBackTheFileAsItWas) {
  FileDoc d({4, 4}, {{"1", "a"}, {"2", "b"}});
  ::chmod(d.data.toLocal8Bit().constData(), 0664);
  // A cell typed just before: it reaches the file before the protection.
  d.type(QStringLiteral("zz"), 1);
  d.menus.run("mnuFbt");
  EXPECT_EQ(d.okcanAsked.back(), QStringLiteral("編集中のﾌｧｲﾙを読み取り専用にセットします｡解除しない限り編集できません。"));
  EXPECT_EQ(d.mode() & 0222, 0u);
  EXPECT_TRUE(d.p.readOnlyShown);
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_EQ(d.texts()[0].substr(4, 4), "zz  ");
  EXPECT_FALSE(putREC(d.p, 2, d.record({"2", "no"})));

  d.menus.run("mnuFbt");
  EXPECT_EQ(d.okcanAsked.back(), QStringLiteral("編集中の読み取り専用指定を解除します。"));
  EXPECT_EQ(d.mode(), 0664u);
  EXPECT_FALSE(d.p.readOnlyShown);
  ASSERT_TRUE(d.p.store.file1.isOpen());
  EXPECT_TRUE(putREC(d.p, 2, d.record({"2", "ok"})));
  EXPECT_EQ(getREC(d.p, 2).substr(0, 8), "2   ok  ");

  // Cancelled: nothing changes.
  d.okcanAnswers = {2};
  d.menus.run("mnuFbt");
  EXPECT_EQ(d.mode(), 0664u);
  EXPECT_FALSE(d.p.readOnlyShown);
}

TEST(WriteProtect, ARefusedChangeIsToldAndTheFileStaysOpen) {
  FileDoc d({4}, {{"1"}});
  ::chmod(d.data.toLocal8Bit().constData(), 0644);
  setWriteProtectFaultHook([](const QString&, bool) { return EPERM; });
  d.menus.run("mnuFbt");
  EXPECT_EQ(d.beeps, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].second, QStringLiteral("書き込み禁止のセット"));
  EXPECT_EQ(d.mode(), 0644u);
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_FALSE(d.p.readOnlyShown);
  EXPECT_TRUE(putREC(d.p, 1, d.record({"9"})));

  // A file protected outside the program: the label shows it even when the
  // change back is refused.
  setWriteProtectFaultHook(nullptr);
  ::chmod(d.data.toLocal8Bit().constData(), 0444);
  setWriteProtectFaultHook([](const QString&, bool) { return EPERM; });
  d.menus.run("mnuFbt");
  EXPECT_EQ(d.okcanAsked.back(), QStringLiteral("編集中の読み取り専用指定を解除します。"));
  EXPECT_TRUE(d.p.readOnlyShown);
  EXPECT_TRUE(d.p.store.file1.isOpen());
  // Without a remembered mark the owner's write bit comes back.
  setWriteProtectFaultHook(nullptr);
  d.menus.run("mnuFbt");
  EXPECT_EQ(d.mode(), 0644u);
  EXPECT_FALSE(d.p.readOnlyShown);
}

// 新規作成 and 読み込み keep the typed cell and hand over to their windows;
// the output and the chooser modes are set for the windows that read them.
TEST(FileMenu, HandsOverWithTheTypedCellSaved) {
  struct Case {
    const char* entry;
    const char* opMode;
    int designers, choosers, outputs;
    bool closed, saved;
  } cases[] = {
      {"mnuNEW", "", 1, 0, 0, true, true},
      {"mnuREAD", "YOMIKOMI", 0, 1, 0, true, true},
      {"mnuRESAS", "saveas", 0, 0, 1, false, true},
      {"mnuDel", "delfile", 0, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    FileDoc d({4, 4}, {{"1", "a"}});
    d.p.store.rangeMode = 2;
    d.p.store.rangeFirstREC = 1;
    d.p.store.idAuto = 1;
    d.type(QStringLiteral("typed"), 1);
    d.menus.run(c.entry);
    if (c.saved) {
      EXPECT_EQ(d.texts()[0].substr(4, 4), "type") << c.entry;
    }
    EXPECT_EQ(d.p.opMode, QString::fromUtf8(c.opMode)) << c.entry;
    EXPECT_EQ(static_cast<int>(d.w->designers.size()), c.designers) << c.entry;
    EXPECT_EQ(static_cast<int>(d.w->choosers.size()), c.choosers) << c.entry;
    EXPECT_EQ(static_cast<int>(d.w->outputFiles.size()), c.outputs) << c.entry;
    EXPECT_EQ(!d.p.store.file1.isOpen(), c.closed) << c.entry;
    if (c.closed) {
      EXPECT_EQ(d.p.store.rangeMode, 0) << c.entry;
    }
  }
  // A new file the designer does not take: the document stays open.
  FileDoc d({4}, {{"1"}});
  d.w->designerShown = false;
  d.menus.run("mnuNEW");
  ASSERT_EQ(d.w->designers.size(), 1u);
  EXPECT_TRUE(d.w->designers[0].newFile);
  EXPECT_TRUE(d.p.store.file1.isOpen());
  EXPECT_EQ(d.p.store.idAuto, 0);
}

// While a whole-file operation runs, the file commands refuse and touch
// nothing.
TEST(FileMenu, RefusedWhileBusy) {
  for (const char* entry : {"mnuNEW", "mnuREAD", "mnuRESAS", "mnuCVOK", "mnuDel", "mnuFbt", "mnuW", "mnuLINK1"}) {
    FileDoc d({10}, {{"abc"}});
    d.makeFile(QStringLiteral("abc.txt"));
    d.p.busy = true;
    d.menus.run(entry);
    EXPECT_EQ(d.beeps, 1) << entry;
    EXPECT_TRUE(d.p.store.file1.isOpen()) << entry;
    EXPECT_TRUE(d.p.opMode.isEmpty()) << entry;
    EXPECT_TRUE(d.okcanAsked.empty()) << entry;
    EXPECT_TRUE(d.w->designers.empty() && d.w->choosers.empty() && d.w->outputFiles.empty() &&
                d.w->wordEditors.empty() && d.starts.empty())
        << entry;
  }
}

TEST(FileMenu, TextImportAsksFirst) {
  for (int answer : {1, 2}) {
    FileDoc d({4}, {{"1"}});
    d.okcanAnswers = {answer};
    d.menus.run("mnuCVOK");
    ASSERT_EQ(d.okcanAsked.size(), 1u);
    EXPECT_EQ(d.p.opMode, answer == 1 ? OpMode::CVVOKF : QString());
    EXPECT_EQ(d.w->choosers.size(), answer == 1 ? 1u : 0u);
  }
}

TEST(WordEdit, CollectsTheRecordsAsRunningText) {
  {
    FileDoc d({4, 4}, {{"1", "a"}});
    d.menus.run("mnuW");
    EXPECT_EQ(d.beeps, 1);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].first, QStringLiteral("このﾒﾆｭｰは、項目区切り０個の場合のみ有効です。"));
    EXPECT_TRUE(d.w->wordEditors.empty());
  }
  {
    FileDoc d({10}, {});
    d.menus.run("mnuW");
    ASSERT_EQ(d.w->wordEditors.size(), 1u);
    EXPECT_EQ(d.w->wordEditors[0].text, QString());
  }
  {
    FileDoc d({10}, {{"ab  cd"}, {""}, {sj("漢字 ")}});
    d.p.noChangeTalk = 0;
    d.menus.run("mnuW");
    ASSERT_EQ(d.w->wordEditors.size(), 1u);
    EXPECT_EQ(d.w->wordEditors[0].text, QStringLiteral("ab  cd\r\n\r\n漢字\r\n"));
    EXPECT_EQ(d.progress->shown, std::vector<QString>{QStringLiteral("ﾌｧｲﾙ読み込み中")});
    EXPECT_EQ(d.progress->closed, 1);
    EXPECT_EQ(d.p.noChangeTalk, 0);  // the editor is not left silent
    EXPECT_FALSE(d.p.busy);
  }
  {
    FileDoc d({10}, grid(20));
    d.stopAt = 50;
    d.menus.run("mnuW");
    EXPECT_TRUE(d.w->wordEditors.empty());
    EXPECT_EQ(d.p.msgVar[0].toInt(), 0);
    EXPECT_EQ(d.p.noChangeTalk, 0);
    EXPECT_EQ(d.progress->closed, 1);
  }
}

// Every help entry shows its shipped text, with its caption, in the one
// viewer.
TEST(HelpMenu, EachEntryShowsItsTextInTheOneViewer) {
  struct Case {
    const char* entry;
    const char* file;
    const char* caption;
  } cases[] = {
      {"menuGENERAL", "vokカルクについて.txt", "vokカルクについて.txt"},
      {"mnuWRITE", "ﾃｷｽﾄﾃﾞｰﾀの記入の仕方.txt", "ﾃｷｽﾄﾃﾞｰﾀの記入のしかた.txt"},
      {"mnuGUIDE", "音声案内について.txt", "音声案内について.txt"},
      {"mnuREDME", "readme.txt", "ReadMe.txt"},
      {"mnuSETU", "コードファイルを利用した置換機能について.txt", "コードファイルを利用した置換機能について.txt"},
      {"mnuOSETU", "他ファイルを参照して記録を並べ替える機能について.txt",
       "他ファイルを参照して記録を並べ替える機能について.txt"},
  };
  FileDoc d({4}, {{"1"}});
  frmHelp* first = nullptr;
  for (const Case& c : cases) {
    const QString file = QString::fromUtf8(c.file);
    const std::string bytes = readBytes(QStringLiteral(VOK_RESOURCE_DIR "/") + file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    writeBytes(d.path(file), bytes);
    for (int twice = 0; twice < 2; ++twice) {
      d.menus.run(c.entry);
      frmHelp* v = frmHelp::loaded(d.p);
      ASSERT_TRUE(v && v->isVisible()) << c.entry;
      if (!first) first = v;
      EXPECT_EQ(v, first);
      EXPECT_EQ(v->windowTitle(), QString::fromUtf8(c.caption));
      EXPECT_EQ(v->text().section(QStringLiteral("\r\n"), 0, 0), sjisToText(bytes).section(QStringLiteral("\r\n"), 0, 0));
    }
  }
  EXPECT_EQ(d.beeps, 0);
}

TEST(HelpMenu, AMissingTextShowsNothing) {
  FileDoc d({4}, {{"1"}});
  d.menus.run("mnuREDME");
  EXPECT_EQ(frmHelp::loaded(d.p) && frmHelp::loaded(d.p)->isVisible(), false);
  EXPECT_EQ(d.beeps, 1);
}

TEST(WindowMenu, ItemListOpensAsAViewerWithoutACallerCode) {
  FileDoc d({4}, {{"1"}});
  d.p.dlgCode = 84;
  d.menus.run("mnuItemList");
  EXPECT_EQ(d.w->itemListsClosed, 1);
  ASSERT_EQ(d.w->itemLists.size(), 1u);
  EXPECT_EQ(d.w->itemLists[0].callerCode, 0);
  EXPECT_FALSE(d.w->itemLists[0].modal);
  EXPECT_TRUE(d.w->itemLists[0].applyEnabled);
  EXPECT_EQ(d.p.dlgCode, 84);
}

TEST(Help, ZeroToBlankKeepsTheLength) {
  EXPECT_EQ(zeroToBlank(QStringLiteral("00120")), QStringLiteral("  120"));
  EXPECT_EQ(zeroToBlank(QStringLiteral("000")), QStringLiteral("   "));
  EXPECT_EQ(zeroToBlank(QStringLiteral("10")), QStringLiteral("10"));
}

}  // namespace
}  // namespace vok::test
