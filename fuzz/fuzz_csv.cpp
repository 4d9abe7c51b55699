// Fuzz target for the CSV field splitter. Any line must split without a
// crash; the fields, written out again as a careful CSV writer would (each
// in quotes, quotes doubled), must split back into the same fields; and no
// field is longer than its line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "files/CsvImport.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "csv splitter: %s\n", what);
  std::abort();
}

void checkLine(std::string_view line) {
  vok::CsvFields f;
  const size_t n = f.split(line);
  if (n < 1 || n != f.size()) fail("field count");
  size_t commas = 0;
  for (char c : line) commas += c == ',';
  if (n > commas + 1) fail("more fields than commas allow");
  std::string again;
  std::vector<std::string> fields;
  for (size_t i = 0; i < n; ++i) {
    const std::string_view v = f[i];
    if (v.size() > line.size()) fail("field longer than its line");
    fields.emplace_back(v);
    if (i) again += ',';
    again += '"';
    for (char c : v) {
      if (c == '"') again += '"';
      again += c;
    }
    again += '"';
  }
  vok::CsvFields g;
  if (g.split(again) != n) fail("round trip: field count");
  for (size_t i = 0; i < n; ++i)
    if (g[i] != fields[i]) fail("round trip: field");
  if (!f[n].empty()) fail("field past the end");
}

}  // namespace

VOK_FUZZ_TARGET(data, size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Lines as the import reads them: ended by LF, CR LF or CR.
  size_t start = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\n' || input[i] == '\r') {
      checkLine(input.substr(start, i - start));
      if (i + 1 < input.size() && input[i] == '\r' && input[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return 0;
}
