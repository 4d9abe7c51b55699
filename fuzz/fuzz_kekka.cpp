// Fuzz target for the readers of a results file that a user may have
// edited: the between-record rank correlation block read back for the
// factor analysis of records, and the loadings table of the factor plot.
// Any bytes read without a crash; a block accepted is a square matrix of
// values in -1..1 with one label a record, and a table no longer than 500
// rows.
#include <cmath>
#include <memory>

#include "FuzzSupport.h"
#include "platform/Outside.h"
#include "platform/OutsidePort.h"
#include "stats/multivariate/FactorPlot.h"
#include "stats/multivariate/RsFactor.h"

namespace {
const char* kName = "kekka";

// The plot's messages are boxes: here they say nothing.
struct Silent : vok::Outside {
  void plainMessage(const QString&, const QString&) override {}
};
}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static vok::OutsidePort quiet;
  if (!quiet.hasDouble()) quiet.install(std::make_unique<Silent>());
  const vok::RsBlock b = vok::readRsBlock(bytes);
  if (b.error.isEmpty()) {
    if (b.n < 1 || b.n > vok::kMaxRsRecords || b.R.size() != b.n || static_cast<int>(b.labels.size()) != b.n)
      fuzz::fail(kName, "block sizes");
    for (int i = 0; i < b.n; ++i)
      for (int j = 0; j < b.n; ++j) {
        if (!(std::fabs(b.R(i, j)) <= 1)) fuzz::fail(kName, "a value beyond -1..1");
        if (b.R(i, j) != b.R(j, i)) fuzz::fail(kName, "not symmetric");
      }
  }
  const std::string path = fuzz::scratch() + "KEKKA.TXT";
  fuzz::writeFile(path, bytes);
  // One table for every input, as the plot keeps one: the reader clears it.
  static vok::FacMat m;
  for (bool varimax : {false, true}) {
    const vok::PlotTable t = vok::readPlotTable(QString::fromStdString(path), varimax, m);
    if (t.n < 0 || t.n > vok::kMaxPlotRows) fuzz::fail(kName, "table rows");
    for (int f = 0; f <= vok::kMaxPlotFactors; ++f)
      if (m.at(0, f) != 0) fuzz::fail(kName, "row 0 written");
  }
  return 0;
}
