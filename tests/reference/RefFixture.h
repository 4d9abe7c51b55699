#pragma once
// A document with reference files beside it: each reference file is written
// from its widths and records and added through the chooser's open routine,
// as the chooser adds it.
#include <gtest/gtest.h>

#include <ostream>

#include "TestSupport.h"
#include "editing/RefData.h"
#include "files/Chooser.h"
#include "files/FilesPort.h"
#include "store/restructure_fixture.h"

namespace vok::test {

struct RefDoc : Doc {
  RecordingWindows* windows = installRecordingWindows(p);

  explicit RefDoc(std::vector<int> widths = {4, 6, 6})
      : Doc(std::move(widths), {{"1", "main", "x"}, {"2", "abc", "y"}}) {}

  // Writes name (a data file of these widths and records) and adds it as the
  // next reference file; returns its path.
  QString writeRef(const QString& name, const std::vector<int>& widths,
                   const std::vector<std::vector<std::string>>& recs) {
    const QString path = this->path(name);
    const ItemLayout L = makeLayout(widths);
    std::string bytes;
    for (const auto& r : recs) bytes += recordBytes(L, r);
    writeDataFile(path, L, bytes);
    return path;
  }
  RefFile& addRef(const QString& name, const std::vector<int>& widths,
                  const std::vector<std::vector<std::string>>& recs) {
    const QString path = writeRef(name, widths, recs);
    ++p.refs.refCount;
    EXPECT_EQ(refFileacs(p, path), RefResult::Added);
    return *p.refs.slot[static_cast<size_t>(p.refs.refCount)];
  }
  // The chooser of the add: picks path, or cancels when it is empty.
  void chooserPicks(std::deque<QString> paths) {
    picks = std::move(paths);
    windows->onChooser = [this](const ChooserRequest&) {
      QString next = picks.empty() ? QString() : picks.front();
      if (!picks.empty()) picks.pop_front();
      if (next.isEmpty() || refFileacs(p, next) != RefResult::Added) {
        p.opMode.clear();
        p.refs.refStatus = QStringLiteral("tyusi");
      }
    };
  }
  std::deque<QString> picks;
};

}  // namespace vok::test
