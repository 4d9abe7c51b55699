// The extractions and the in-place conversion over a generated data file,
// each beside a reference tool doing the same byte work in the same run:
// - the automatic string extraction against `grep -F` (LC_ALL=C) writing the
//   same lines;
// - the condition extraction with one numeric condition against GNU awk
//   (LC_ALL=C) selecting the same records by the same byte columns;
// - the continuous upper-case conversion of one item against GNU awk
//   upper-casing the same byte columns into a new file.
// Each pair's outputs are compared once.
//   extract_bench [records (1000000)] [runs (3)]
#include <unistd.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "datatools/CondTable.h"
#include "datatools/Conversion.h"
#include "datatools/StringExtract.h"
#include "store/DataFile.h"
#include "restructure_bench_common.h"

namespace {

constexpr int kRecLen = 256;
// Items: 0 the record number (10 bytes), 1 a name (10 bytes), 2 a value
// (8 bytes, "R").
const std::vector<int> kWidths = {10, 10, 8};

bool writeDataFile(const std::string& path, int64_t records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string names[] = {"yamada", "suzuki", "tanaka", "sato", "takahashi", "ito", "watanabe"};
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(kRecLen, ' ');
    const std::string num = std::to_string(n);
    std::copy(num.begin(), num.end(), rec.begin());
    const std::string& name = names[n % 7];
    std::copy(name.begin(), name.end(), rec.begin() + 10);
    const std::string val = std::to_string(n * 7 % 100000);
    std::copy(val.begin(), val.end(), rec.begin() + 28 - static_cast<long>(val.size()));
    rec[kRecLen - 2] = '\r';
    rec[kRecLen - 1] = '\n';
    chunk += rec;
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

bool openDoc(vok::Program& p, const std::string& path) {
  vok::ItemLayout& L = p.store.layout;
  L.itemCount = static_cast<int>(kWidths.size()) - 1;
  for (size_t i = 0; i < kWidths.size(); ++i) {
    L.itemWidth[i] = kWidths[i];
    L.itemLR[i] = i == 2 ? QStringLiteral("R") : QStringLiteral("L");
  }
  p.store.recClass = 1;
  p.store.recLen = kRecLen;
  p.store.dataPath = QString::fromStdString(path);
  return vok::openDataFileSteps(p);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : bench::kMinRuns;
  if (records < 1 || runs < 1) {
    std::fprintf(stderr, "usage: extract_bench [records] [runs]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  QGuiApplication app(qargc, qargv);

  const auto dir = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const std::string path = (dir / ("extract_bench_" + tag + ".dat")).string();
  const std::string ourOut = (dir / ("extract_bench_" + tag + ".out")).string();
  const std::string refOut = (dir / ("extract_bench_" + tag + ".ref")).string();
  auto cleanup = [&] {
    for (const std::string& f : {path, ourOut, refOut, (dir / ("Kextract_bench_" + tag + ".out")).string()})
      std::filesystem::remove(f);
  };

  auto t0 = std::chrono::steady_clock::now();
  if (!writeDataFile(path, records)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("generated %lld records of %d bytes (%.1f MB) in %.2f s\n\n", static_cast<long long>(records), kRecLen,
              static_cast<double>(records) * kRecLen / 1e6, bench::secondsSince(t0));

  vok::Program p;
  if (!openDoc(p, path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }

  // An extraction pass into ourOut beside a reference command writing
  // refOut (timed as it is and with a sync of its output), each side runs
  // times; the first run compares the two outputs.
  auto extractionRuns = [&](const std::string& refCmd, const std::function<void(vok::StringExtraction&)>& pass,
                            std::vector<double>& ours, std::vector<double>& ref, std::vector<double>& refSynced) {
    for (int run = 0; run < runs; ++run) {
      const auto [plain, synced] = bench::timeCommandSynced(refCmd + " > '" + refOut + "'", refOut);
      ref.push_back(plain);
      refSynced.push_back(synced);
      std::filesystem::remove(ourOut);
      vok::StringExtraction x;
      const auto t = std::chrono::steady_clock::now();
      if (!vok::openExtractOutput(p, x, QString::fromStdString(ourOut))) return false;
      p.store.curREC = 1;
      pass(x);
      x.out.close();
      ours.push_back(bench::secondsSince(t));
      if (run == 0 && bench::readAll(ourOut) != bench::readAll(refOut)) return false;
    }
    return true;
  };

  // 1. The automatic string extraction, every item, case told apart, as
  // grep -F matches bytes.
  {
    std::vector<double> ours, ref, refSynced;
    const bool same = extractionRuns(
        "LC_ALL=C grep -F 'tanaka' '" + path + "'",
        [&](vok::StringExtraction& x) {
          p.store.curItem = 0;
          vok::MatchOptions o;
          o.allItems = true;
          o.caseSensitive = true;
          vok::searchPass(p, x, QStringLiteral("tanaka"), o, true, {});
        },
        ours, ref, refSynced);
    if (!same) {
      std::fprintf(stderr, "the string extraction and grep -F wrote different records\n");
      cleanup();
      return 1;
    }
    // Neither flushes its output to disk.
    bench::compare("string extraction (grep -F)", "automatic, all items:", ours, "LC_ALL=C grep -F tanaka FILE > OUT:", ref,
                   1.5);
    bench::aside("grep -F with sync OUT, which ours does not do:", refSynced);
  }

  // 2. The condition extraction: item 2 greater than 50000.
  {
    std::vector<double> ours, ref, refSynced;
    std::vector<vok::CondRow> rows = {{QStringLiteral("N"), QStringLiteral("2"), QStringLiteral(">"), QStringLiteral("50000")}};
    if (!vok::checkCondTable(rows, 2, false).isEmpty()) return 1;
    const vok::CondOptions o;
    const bool same = extractionRuns(
        "LC_ALL=C gawk 'substr($0,21,8)+0 > 50000' '" + path + "'",
        [&](vok::StringExtraction& x) {
          const vok::RecordTest test = [&](const vok::Bytes& rec) {
            return vok::testRecord(p, rec, p.store.curREC, rows, o);
          };
          vok::extractPass(p, x, test, true, {});
        },
        ours, ref, refSynced);
    if (!same) {
      std::fprintf(stderr, "the condition extraction and gawk selected different records\n");
      cleanup();
      return 1;
    }
    // Neither flushes its output to disk.
    bench::compare("condition extraction (gawk)", "automatic, one numeric row:", ours,
                   "LC_ALL=C gawk 'substr($0,21,8)+0 > 50000' FILE > OUT:", ref, 1.5);
    bench::aside("gawk with sync OUT, which ours does not do:", refSynced);
  }

  // 3. The continuous upper-case conversion of item 1, in place, each run on
  // the file as it was generated.
  {
    const std::string pristine = path + ".orig";
    bench::copyFile(path, pristine);
    std::vector<double> ours, ref;
    for (int run = 0; run < runs; ++run) {
      ref.push_back(bench::timeCommand(
          "LC_ALL=C gawk '{ print substr($0,1,10) toupper(substr($0,11,10)) substr($0,21) }' '" + pristine + "' > '" +
          refOut + "'"));
      bench::copyFile(pristine, path);
      if (!openDoc(p, path)) return 1;
      p.store.curREC = 1;
      p.store.curItem = 1;
      vok::ConvertOptions o;
      o.upper = true;
      t0 = std::chrono::steady_clock::now();
      const vok::ConvertEnd end = vok::runConversion(p, o, false, true);
      ours.push_back(bench::secondsSince(t0));
      if (end != vok::ConvertEnd::Completed || (run == 0 && bench::readAll(path) != bench::readAll(refOut))) {
        std::fprintf(stderr, "the conversion and gawk gave different files\n");
        std::filesystem::remove(pristine);
        cleanup();
        return 1;
      }
    }
    std::filesystem::remove(pristine);
    bench::compare("conversion of an item, in place (gawk)", "upper case of one item, continuous:", ours,
                   "LC_ALL=C gawk (toupper of the same columns) FILE > OUT:", ref, 1.5);
  }

  p.store.file1.close();
  cleanup();
  return 0;
}
