#pragma once
// The file chooser on a folder of small data files of the test's own: the
// real chooser and main window, the other subsystems' windows recorded,
// speech on the recording engine, beeps counted, the clock stepped by hand
// and the end of the program caught.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/WindowOf.h"
#include "TestSupport.h"
#include "app/OpMode.h"
#include "design/frmItemList.h"
#include "files/FilesPort.h"
#include "files/FrmLunch.h"
#include "files/OpenFile.h"
#include "files/frmDISK.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowEvents.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/FileLists.h"
#include "platform/SpeechEngine.h"
#include "store/LayoutFile.h"
#include "views/frmSHEET.h"

namespace vok::test {

class ChooserTest : public ::testing::Test {
 public:
  TestProgram tp;
  Program& p = tp.p;
  RecordingWindows* w = nullptr;
  std::shared_ptr<RecordingSpeechEngine> engine = std::make_shared<RecordingSpeechEngine>();
  std::vector<int> quits;
  int beeps = 0;
  double now = 1000;
  QString dir;  // the data folder
  frmDISK* d = nullptr;

  void SetUp() override {
    fakeOutside(p).onBeep = [this] { ++beeps; };
    fakeOutside(p).clock = [this] { return now += 1; };
    installMainWindowEvents(p);
    w = installRecordingWindows(p);
    // The real chooser; the output-file window it hands over to recorded.
    struct Files : FilesPort {
      Program* p;
      RecordingWindows* w;
      void showChooser(const ChooserRequest& r) override { frmDISK::instance(*p)->open(r); }
      void showOutputFile(const OutputFileRequest& r) override { w->showOutputFile(r); }
      void showWordEditor(const WordEditorRequest& r) override { w->showWordEditor(r); }
      QString showModelDialog(const ModelDialogRequest& r) override { return w->showModelDialog(r); }
      void navigate(const WebRequest& r) override { w->navigate(r); }
    };
    auto files = std::make_unique<Files>();
    files->p = &p;
    files->w = w;
    p.files.install(std::move(files));
    p.speechEngine = engine;
    p.talkOut = 1;  // the speaking character: the engine records
    Form1::instance(p);
    fakeOutside(p).onQuit = [this](int code) { quits.push_back(code); };
    dir = tp.path(QStringLiteral("data"));
    QDir().mkpath(dir);
    pair(dir, QStringLiteral("abc.txt"), {4, 10}, {"0001first", "0002second"});
    pair(dir, QStringLiteral("def.txt"), {4, 6, 6}, {"0001x"}, "k");
    writeBytes(dir + QStringLiteral("/Korphan.txt"), layoutBytes({4}));
    writeBytes(dir + QStringLiteral("/note.csv"), "a,b\r\n1,2\r\n");
    writeBytes(dir + QStringLiteral("/readme.md"), "hello\r\n");
    QDir().mkpath(dir + QStringLiteral("/sub"));
    QDir().mkpath(dir + QStringLiteral("/empty"));
    pair(dir + QStringLiteral("/sub"), QStringLiteral("x.txt"), {4}, {"0001"});
  }

  void TearDown() override {
    if (frmDISK* w = existingWindow<frmDISK>(p)) w->hide();
    delete existingWindow<frmItemList>(p);
    delete existingWindow<frmDISK>(p);
    delete existingWindow<FrmLunch>(p);
    delete existingWindow<Form1>(p);
    delete existingWindow<frmSHEET>(p);
    p.agentWindow.reset();
    p.store.file1.close();
  }

  static std::string layoutBytes(const std::vector<int>& widths, const QString& memo = QStringLiteral("memo")) {
    const ItemLayout L = makeLayout(widths);
    return formatLayout(memo, L, L.itemCount);
  }
  // A data file with its layout file (k + name), its records padded to the
  // record length of the widths.
  QString pair(const QString& folder, const QString& name, const std::vector<int>& widths,
               const std::vector<std::string>& records, const char* k = "K") {
    writeBytes(folder + "/" + QString::fromLatin1(k) + name, layoutBytes(widths));
    const ItemLayout L = makeLayout(widths);
    const size_t recLen = static_cast<size_t>(256 * recClassFor(L.totalWidth()));
    std::string bytes;
    for (std::string r : records) {
      r.resize(recLen - 2, ' ');
      bytes += r + "\r\n";
    }
    writeBytes(folder + "/" + name, bytes);
    return folder + "/" + name;
  }
  // Opens path as the document, as the main window has it.
  void openDocument(const QString& path) {
    OpenOptions o;
    o.backup = false;
    ASSERT_EQ(openDataFile(p, path, o), OpenResult::Opened);
    // The keyboard in the main window, as a window manager leaves it: the
    // offscreen platform hands it to every window shown, the sheet too.
    Form1* main = existingWindow<Form1>(p);
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, test::kWaitMs));
  }
  // The File menu's 読み込み: the files closed, then the chooser.
  void readMenu() {
    p.store.file1.close();
    show(OpMode::YOMIKOMI);
  }
  // Shows the chooser for a modeless request and waits until it is active.
  void show(const QString& mode, bool fromStart = false) {
    p.opMode = mode;
    ChooserRequest r;
    r.fromStart = fromStart;
    p.files->showChooser(r);
    d = existingWindow<frmDISK>(p);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d, test::kWaitMs));
    QApplication::processEvents();
  }
  // A modal request: inside runs while the chooser waits; afterwards the
  // chooser is closed in any case.
  void modal(const QString& mode, const std::function<void()>& inside) {
    p.opMode = mode;
    QTimer::singleShot(0, [this, inside] {
      d = existingWindow<frmDISK>(p);
      if (QTest::qWaitForWindowActive(d, test::kWaitMs)) {
        QApplication::processEvents();
        inside();
      }
      if (d->isVisible()) d->unload();
    });
    p.files->showChooser(ChooserRequest{});
    d = existingWindow<frmDISK>(p);
  }
  void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(target, k, m); }
  QWidget* focus() const { return QApplication::focusWidget(); }
  // What the engine was given since the last clear.
  QStringList spoken() const { return engine->spoken; }
  QString lastSpoken() const { return engine->spoken.isEmpty() ? QString() : engine->spoken.last(); }
  QStringList entries(QListWidget* l) const {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
};

}  // namespace vok::test
