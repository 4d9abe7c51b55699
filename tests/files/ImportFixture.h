#pragma once
// The start window standing, as when an import or a model file is chosen,
// with the progress window recorded.
#include <QCoreApplication>
#include <deque>
#include <map>

#include "app/WindowOf.h"
#include "StartFixture.h"
#include "speech/DialogPort.h"
#include "store/LayoutFile.h"

namespace vok::test {

class ImportTest : public StartTest {
 public:
  // The questions: answered from this queue (OK when it is empty).
  std::deque<int>& answers = tp.dialogs->okcanAnswers;
  std::vector<QString>& asked = tp.dialogs->okcanAsked;
  RecordingProgress* progress = nullptr;

  void SetUp() override {
    StartTest::SetUp();
    quiet();
    lunchLoadStep(p);
    FrmLunch::instance(p)->show();
    progress = install(p.progress, std::make_unique<RecordingProgress>(p));
    resetBeepCount();
  }
  void TearDown() override {
    // A start window that an open unloaded is deleted now, before the
    // program it served goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StartTest::TearDown();
  }
  // The stop button is pressed when this percentage shows.
  void stopAt(int percent) { progress->stopAt = percent; }

  const std::vector<std::pair<QString, QString>>& messages() const { return tp.messages; }
  bool lunchStands() const { return existingWindow<FrmLunch>(p) != nullptr; }
  QString at(const QString& name) const { return tp.path(name); }
  // Every file of the program folder with its bytes, to show that nothing
  // was written.
  std::map<QString, std::string> snapshot() const {
    std::map<QString, std::string> out;
    QDir d(tp.dir.path());
    for (const QString& n : d.entryList(QDir::Files | QDir::Hidden)) out[n] = readBytes(tp.path(n));
    return out;
  }
  // The record texts (without CR LF) of a data file of record length recLen.
  static std::vector<std::string> records(const QString& path, int recLen) {
    const std::string f = readBytes(path);
    std::vector<std::string> out;
    for (size_t k = 0; k + static_cast<size_t>(recLen) <= f.size(); k += static_cast<size_t>(recLen))
      out.push_back(f.substr(k, static_cast<size_t>(recLen) - 2));
    return out;
  }
  // Item i of a record text by the current layout, blanks trimmed at the end.
  std::string item(const std::string& rec, int i) const {
    const ItemLayout& L = p.store.layout;
    std::string t = rec.substr(static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1),
                               static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

}  // namespace vok::test
