#pragma once
// The main window and the sheet view on a small data file of the test's
// own, opened through the real open sequence; speech on the clipboard
// route recorded, beeps counted, the clock stepped by hand and the end of
// the program caught.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <memory>

#include "app/WindowOf.h"
#include "TestSupport.h"
#include "files/OpenFile.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowEvents.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/SpeechEngine.h"
#include "speech/DialogPort.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "editing/frmMSSG.h"
#include "views/frmHANI.h"
#include "views/frmSHEET.h"

namespace vok::test {

class MainWindowTest : public ::testing::Test {
 protected:
  TestProgram tp;
  Program& p = tp.p;
  QString data;
  Form1* f = nullptr;
  QStringList spoken;
  int beeps = 0;
  bool ended = false;
  std::deque<int>& okcanAnswers = tp.dialogs->okcanAnswers;
  std::vector<QString>& okcanAsked = tp.dialogs->okcanAsked;
  double now = 1000;
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();

  void SetUp() override {
    fakeOutside(p).clock = [this] { return now += 1; };
    fakeOutside(p).onBeep = [this] { ++beeps; };
    installMainWindowEvents(p);
    // The speaking character never reaches a speech server here.
    p.speechEngine = std::make_shared<RecordingSpeechEngine>();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, guard.get(), [this] {
      const QString t = QGuiApplication::clipboard()->text();
      if (!t.isEmpty()) spoken << t;
    });
  }

  void TearDown() override {
    guard.reset();
    delete existingWindow<frmHANI>(p);
    delete existingWindow<frmMSSG>(p);
    delete existingWindow<frmSHEET>(p);
    delete existingWindow<Form1>(p);
  }

  // Runs what the program put off, without waiting for time.
  static void drain() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }

  // Writes the layout (names item0.., all "L" unless marks say otherwise)
  // and the records, then opens the file and activates the main window.
  void open(std::vector<int> widths, std::vector<std::string> records, std::vector<const char*> marks = {},
            std::vector<const char*> names = {}) {
    data = tp.path(QStringLiteral("data.txt"));
    ItemLayout L;
    L.itemCount = static_cast<int>(widths.size()) - 1;
    for (size_t i = 0; i < widths.size(); ++i) {
      L.itemWidth[i] = widths[i];
      L.itemName[i] = i < names.size() ? QString::fromUtf8(names[i]) : QStringLiteral("item%1").arg(i);
      L.itemLR[i] = i < marks.size() ? QString::fromUtf8(marks[i]) : QStringLiteral("L");
    }
    L.computeStarts();
    std::string bytes;
    for (const auto& r : records) bytes += recordText(L, r);
    writeDataFile(data, L, bytes);
    f = Form1::instance(p);
    fakeOutside(p).onQuit = [this](int) { ended = true; };
    OpenOptions o;
    o.backup = false;
    o.sheetView = true;
    ASSERT_EQ(openDataFile(p, data, o), OpenResult::Opened);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, test::kWaitMs));
    f->txtinputbox->setFocus();
    QApplication::processEvents();
    spoken.clear();
    beeps = 0;
  }

  static std::string rec(std::string text) {
    text.resize(254, ' ');
    return text + "\r\n";
  }
  std::string file() const { return readBytes(data); }
  QLineEdit* box() const { return f->txtinputbox; }

  // One keystroke carrying text, as a keyboard or an input method gives it.
  void typeChar(const QString& ch, QWidget* w = nullptr) {
    QTest::sendKeyEvent(QTest::Click, w ? w : box(), Qt::Key_unknown, ch, Qt::NoModifier);
  }
  void type(const QString& text, QWidget* w = nullptr) {
    for (int i = 0; i < text.size(); ++i) typeChar(text.mid(i, 1), w);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget* w = nullptr) {
    QTest::keyClick(w ? w : box(), k, m);
  }
  void enter(const QString& text) {
    type(text);
    key(Qt::Key_Return);
  }
};

}  // namespace vok::test
