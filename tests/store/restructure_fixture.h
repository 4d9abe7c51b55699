#pragma once
// A data file with its layout file, opened as the current document, for the
// tests of the whole-file operations: dialogs answered from queues, beeps
// and progress counted, the stop button pressed at a chosen percentage.
#include <gtest/gtest.h>

#include <QDir>

#include <deque>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Beep.h"
#include "store/DataFile.h"
#include "store/Items.h"
#include "store/LayoutFile.h"
#include "store/Rewrite.h"

namespace vok::test {

// Records of three items "a<n>", "b<n>", "c<n>", n = 1..count.
inline std::vector<std::vector<std::string>> grid(int count) {
  std::vector<std::vector<std::string>> recs;
  for (int r = 1; r <= count; ++r) {
    std::string s = std::to_string(r);
    recs.push_back({"a" + s, "b" + s, "c" + s});
  }
  return recs;
}

// Each record of a file of layout L as "item0|item1|..." with the items
// trimmed.
inline std::vector<std::string> trimmedRows(const ItemLayout& L, int recLen, const std::string& file) {
  std::vector<std::string> out;
  const size_t n = static_cast<size_t>(recLen);
  for (size_t k = 0; k + n <= file.size(); k += n) {
    std::string r;
    for (int i = 0; i <= L.itemCount; ++i) {
      std::string v = file.substr(k + static_cast<size_t>(L.itemStart[static_cast<size_t>(i)] - 1),
                                  static_cast<size_t>(L.itemWidth[static_cast<size_t>(i)]));
      v.erase(0, v.find_first_not_of(' '));
      v.erase(v.find_last_not_of(' ') + 1);
      r += (i ? "|" : "") + v;
    }
    out.push_back(r);
  }
  return out;
}

struct Doc : TestProgram {
  QString data;
  int beeps = 0;
  RecordingProgress* progress = install(p.progress, std::make_unique<RecordingProgress>(p));
  ScriptedEvents* events = install(p.events, std::make_unique<ScriptedEvents>());
  std::deque<QString>& tinAnswers = dialogs->tinAnswers;
  std::deque<int>& okcanAnswers = dialogs->okcanAnswers;
  std::deque<int>& yncAnswers = dialogs->yncAnswers;
  std::vector<QString>& tinAsked = dialogs->tinAsked;
  std::vector<QString>& okcanAsked = dialogs->okcanAsked;
  std::vector<int>& percents = progress->percents;
  int& stopAt = progress->stopAt;  // the stop button is pressed when this percentage shows

  // widths and marks of items 0.., records given as item texts (justified
  // into their widths here).
  Doc(std::vector<int> widths, std::vector<std::vector<std::string>> records, std::vector<const char*> marks = {},
      const QString& name = QStringLiteral("data.txt")) {
    fakeOutside(p).onBeep = [this] { ++beeps; };
    data = path(name);
    ItemLayout L = makeLayout(widths, marks);
    layout0 = L;
    recLen = 256 * recClassFor(L.totalWidth());
    std::string bytes;
    bytes.reserve(records.size() * static_cast<size_t>(recLen));
    for (const auto& r : records) bytes += recordBytes(L, r);
    writeDataFile(data, L, bytes);
    open();
  }

  void open() { openDoc(p, data); }

  // One record of this layout (see recordBytes).
  std::string record(const std::vector<std::string>& items) const { return recordBytes(layout0, items); }
  static std::string record(const ItemLayout& L, int recLen, const std::vector<std::string>& items) {
    std::string r = recordBytes(L, items);
    r.erase(r.size() - 2);
    r.resize(static_cast<size_t>(recLen - 2), ' ');
    return r + "\r\n";
  }

  std::string file() const { return readBytes(data); }
  std::string layoutFile() const { return readBytes(kFileName(data)); }
  // The record texts of the data file (without their CR LF).
  std::vector<std::string> texts() const {
    std::string f = file();
    std::vector<std::string> out;
    const size_t n = static_cast<size_t>(p.store.recLen);
    for (size_t k = 0; k + n <= f.size(); k += n) out.push_back(f.substr(k, n - 2));
    return out;
  }
  // Files an operation must not leave behind.
  QStringList leftovers() const {
    QDir d(dir.path());
    return d.entryList({QStringLiteral(".WORK-*"), QStringLiteral(".KWORK-*"), QStringLiteral(".vokcommit-*")},
                       QDir::Files | QDir::Hidden);
  }
  bool shown(const QString& title) const {
    for (const auto& m : messages)
      if (m.second == title) return true;
    return false;
  }

  ItemLayout layout0;
  int recLen = 256;
};

}  // namespace vok::test
