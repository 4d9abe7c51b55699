// The CSV import of a generated CSV of 1,000,000 lines and 10 columns, and
// GNU awk (LC_ALL=C) splitting the same file at its commas into the same
// fixed-width records, in the same run.
//   csvimport_bench [lines (1000000)] [runs (3)]
#include <QString>

#include <random>

#include "files/CsvImport.h"
#include "restructure_bench_common.h"

namespace {

constexpr int kColumns = 10;

bool generateCsv(const std::string& path, int64_t lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 rng(20260401);
  const std::string kanji[] = {"\x8e\x52", "\x93\x63", "\x97\xe9", "\x96\xd8", "\x8d\xb2", "\x8b\xe0", "\x92\x86", "\x8e\x71"};
  const char* words[] = {"apple", "pear", "plum", "cherry", "melon", "grape", "lemon", "fig"};
  std::string chunk = "id,number,name,date,fruit,price,code,place,count,note\r\n";
  for (int64_t n = 1; n <= lines; ++n) {
    std::string name, place;
    for (int k = 0, m = 2 + static_cast<int>(rng() % 4); k < m; ++k) name += kanji[rng() % 8];
    for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k) place += kanji[rng() % 8];
    chunk += std::to_string(n) + ',' + std::to_string(rng() % 100000000) + ',' + name + ",2026-" +
             std::to_string(1 + rng() % 12) + '-' + std::to_string(1 + rng() % 28) + ',' + words[rng() % 8] + ',' +
             std::to_string(rng() % 10000) + '.' + std::to_string(rng() % 100) + ",A" + std::to_string(rng() % 10000) +
             ',' + place + ',' + std::to_string(rng() % 1000) + ",note " + std::to_string(n % 977) + "\r\n";
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t lines = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  const std::string dir = bench::workFolder("csvimport_bench");
  const std::string csv = dir + "/in.csv", data = dir + "/in.Txt", awkOut = dir + "/awk.txt";
  auto t0 = std::chrono::steady_clock::now();
  if (!generateCsv(csv, lines)) {
    std::fprintf(stderr, "cannot write %s\n", csv.c_str());
    return 1;
  }
  std::printf("generated %lld lines of %d columns, %.1f MB, in %.2f s (%s)\n", static_cast<long long>(lines), kColumns,
              static_cast<double>(std::filesystem::file_size(csv)) / 1e6, bench::secondsSince(t0), dir.c_str());

  // awk is given the widths the import measures, and writes the same
  // records: item 0 blank, each field padded to its width, the record text
  // padded to its length, CR LF.
  vok::CsvShape shape;
  if (vok::measureCsv(QString::fromStdString(csv), shape) != vok::CsvMeasure::Ok) {
    std::fprintf(stderr, "cannot measure %s\n", csv.c_str());
    return 1;
  }
  const vok::ItemLayout L = vok::csvLayout(shape);
  const int recLen = 256 * vok::recClassFor(L.totalWidth());
  std::string fmt = "%-6s";
  for (int i = 1; i <= L.itemCount; ++i) fmt += "%-" + std::to_string(L.itemWidth[static_cast<size_t>(i)]) + "s";
  std::string fields = "\"\"";
  for (int i = 1; i <= L.itemCount; ++i) fields += ", $" + std::to_string(i);
  const std::string awk = "LC_ALL=C gawk -F, '{ sub(/\\r$/, \"\"); printf \"%-" + std::to_string(recLen - 2) +
                          "s\\r\\n\", sprintf(\"" + fmt + "\", " + fields + ") }' '" + csv + "' > '" + awkOut + "'";

  std::vector<double> ours, gnu, gnuSynced;
  for (int r = 0; r < runs; ++r) {
    std::filesystem::remove(data);
    std::filesystem::remove(dir + "/Kin.Txt");
    vok::Program p;
    t0 = std::chrono::steady_clock::now();
    const vok::ImportResult res =
        vok::writeCsvDataFile(p, QString::fromStdString(csv), QString::fromStdString(data));
    ours.push_back(bench::secondsSince(t0));
    if (res != vok::ImportResult::Written) {
      std::fprintf(stderr, "the import did not write %s\n", data.c_str());
      return 1;
    }
    const auto [plain, synced] = bench::timeCommandSynced(awk, awkOut);
    gnu.push_back(plain);
    gnuSynced.push_back(synced);
    if (r == 0 && std::filesystem::file_size(data) != std::filesystem::file_size(awkOut)) {
      std::fprintf(stderr, "the import and awk wrote files of different sizes\n");
      return 1;
    }
    if (r == 0 && std::system(("cmp -s '" + data + "' '" + awkOut + "'").c_str()) != 0) {
      std::fprintf(stderr, "the import and awk wrote different records\n");
      return 1;
    }
  }
  std::filesystem::remove_all(dir);
  // The import reads the file twice, measuring the widths first, and
  // flushes the new file to disk before it takes its name; awk is given the
  // widths, and is timed with a sync of its output.
  bench::compare("CSV import (gawk + sync)", "CSV import, widths measured, file flushed:", ours,
                 "LC_ALL=C gawk (the same records) > OUT; sync OUT:", gnuSynced, 1.5);
  bench::aside("gawk without the sync:", gnu);
  return 0;
}
