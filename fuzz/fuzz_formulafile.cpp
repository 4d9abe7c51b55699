// Fuzz target for the formula file reader ("*.sik"): any bytes read without
// a crash; never more than seven rows, a success means all seven, no row
// holds a line break, and rows saved again read back as seven rows.
#include "FuzzSupport.h"
#include "app/Program.h"
#include "editing/FormulaFile.h"

namespace {
const char* kName = "formulafile";
}

VOK_FUZZ_TARGET(data, size) {
  const std::string path = fuzz::scratch() + "f.sik";
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  vok::FormulaRows rows;
  int read = -1;
  const bool ok = vok::loadFormulaFile(QString::fromStdString(path), rows, read);
  if (read < 0 || read > 7 || (ok && read != 7)) fuzz::fail(kName, "row count");
  for (int i = 0; i < read; ++i)
    if (rows[static_cast<size_t>(i)].contains(u'\n')) fuzz::fail(kName, "a row over two lines");
  if (!ok) return 0;
  const std::string again = fuzz::scratch() + "g.sik";
  vok::Program p;
  if (vok::saveFormulaFile(p, QString::fromStdString(again), rows) != 0) fuzz::fail(kName, "save");
  vok::FormulaRows back;
  if (!vok::loadFormulaFile(QString::fromStdString(again), back, read) || read != 7) fuzz::fail(kName, "saved rows");
  return 0;
}
