// The factor analysis's questions answered in their order, as the benches
// that run it want them: 3 factors, SMC, iterated, at most 25 cycles,
// eps 0.0001, varimax eps 0.00001; no cycles, no sweeps, the scores. A
// message the run puts up goes to stderr, where a failed run says why.
#pragma once

#include <cstdio>
#include <deque>

#include "speech/DialogPort.h"

namespace bench {

struct FactorAnswers : vok::DialogPort {
  std::deque<QString> tin{"3", "1", "2", "25", "0.0001", "0.00001"};
  std::deque<int> ync{7, 7, 6};
  void msgOK(const QString& text, const QString&) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  int msgOKCAN(const QString&, const QString&) override { return 1; }
  int msgYNC(const QString&, bool, bool) override {
    const int a = ync.empty() ? 2 : ync.front();
    if (!ync.empty()) ync.pop_front();
    return a;
  }
  QString inputTin(const QString&, const QString&, const QString&) override {
    const QString a = tin.empty() ? QString() : tin.front();
    if (!tin.empty()) tin.pop_front();
    return a;
  }
};

}  // namespace bench
