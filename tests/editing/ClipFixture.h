#pragma once
// A data file with its layout (the record store's Doc), with clip files
// written by hand, the marked range set directly and the clipboard read
// back as text.
#include <gtest/gtest.h>

#include <QFile>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ClipBytes.h"
#include "editing/ClipFile.h"
#include "editing/Paste.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/SpeechEngine.h"
#include "speech/Talk.h"
#include "store/restructure_fixture.h"

namespace vok::test {

inline void markRange(Program& p, int mode, int64_t r1, int64_t r2, int i1, int i2) {
  p.store.rangeMode = mode;
  p.store.rangeFirstREC = r1;
  p.store.rangeLastREC = r2;
  p.store.rangeFirstItem = i1;
  p.store.rangeLastItem = i2;
}

inline void setCursor(Program& p, int64_t rec, int item) {
  p.store.curREC = rec;
  p.store.curItem = item;
  loadWIN(p, rec);
}

inline QString clipboardText() { return clipText().value_or(QStringLiteral("<no text>")); }

// The whole data file expected: the records of the layout.
inline std::string records(const Doc& d, const std::vector<std::vector<std::string>>& recs) {
  std::string s;
  for (const auto& r : recs) s += d.record(r);
  return s;
}

// A clock that moves on a second at every reading, so that no announcement
// is held back by the suppression interval.
struct SteppingClock {
  Program& p;
  double now = 1000;
  explicit SteppingClock(Program& program) : p(program) {
    fakeOutside(p).clock = [this] { return now += 1; };
  }
  ~SteppingClock() { fakeOutside(p).clock = nullptr; }
};

}  // namespace vok::test
