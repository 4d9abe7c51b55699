#pragma once
// A program about to start: its folder is a temporary one, the program's
// ends and plain message boxes are recorded instead of acted on, and every
// window it made is gone afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/WindowOf.h"
#include "TestSupport.h"
#include "files/FrmLunch.h"
#include "files/FrmLunchStartup.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowEvents.h"
#include "mainwindow/Redisplay.h"
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/SpeechEngine.h"
#include "views/frmSHEET.h"

namespace vok::test {

class StartTest : public ::testing::Test {
 public:
  TestProgram tp;
  Program& p = tp.p;
  std::vector<QString> plain;
  std::vector<int> quits;
  std::shared_ptr<RecordingSpeechEngine> engine = std::make_shared<RecordingSpeechEngine>();
  double now = 1000;
  QString oldCwd = QDir::currentPath();

  void SetUp() override {
    resetBeepCount();
    clipClear();
    installMainWindowEvents(p);
    p.speechEngine = engine;
    // Waits pass at once: every clock reading is a second later.
    fakeOutside(p).clock = [this] { return now += 1; };
    fakeOutside(p).onMessage = [this](const QString& t, const QString&) { plain.push_back(t); };
    fakeOutside(p).onQuit = [this](int code) { quits.push_back(code); };
    QDir::setCurrent(tp.dir.path());
  }
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    delete existingWindow<FrmLunch>(p);
    delete existingWindow<Form1>(p);
    delete existingWindow<frmSHEET>(p);
    p.store.file1.close();
  }

  void put(const QString& name, const std::string& bytes) { writeBytes(tp.path(name), bytes); }
  // The sample address book of the program's resources, under a name.
  void copySample(const QString& as = QStringLiteral("サンプル住所録.txt")) {
    const QString res = QStringLiteral(VOK_RESOURCE_DIR) + "/";
    put(as, readBytes(res + QStringLiteral("サンプル住所録.txt")));
    put("k" + as, readBytes(res + QStringLiteral("kサンプル住所録.txt")));
  }
  // Speech off through the settings file, unless a test wants it.
  void quiet() { put(QStringLiteral("vokTalk"), " 0 \r\n"); }
  QStringList spoken() const {
    QStringList out;
    for (const QString& c : engine->calls)
      if (c.startsWith(QLatin1String("speak "))) out << c.mid(6);
    return out;
  }
  QString clip() const { return clipText().value_or(QString()); }
};

}  // namespace vok::test
