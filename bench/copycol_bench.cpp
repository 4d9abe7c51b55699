// Copies one item of every record of a generated data file to the clipboard
// (copyColCR) and compares the time with `cut -b` (LC_ALL=C) of the same
// columns into a file, in the same run. The first run checks that both give
// the same lines.
//   copycol_bench [records (1000000)] [runs (3)]
#include <unistd.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "editing/ClipboardCopies.h"
#include "platform/Clipboard.h"
#include "platform/Codec.h"
#include "restructure_bench_common.h"
#include "store/DataFile.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kRecLen = 256;
// Items: 0 the record number (10 bytes), 1 a Shift-JIS name (10 bytes), 2 a
// value (8 bytes, "R"). The copy takes item 1: bytes 11 to 20.
const std::vector<int> kWidths = {10, 10, 8};

bool writeDataFile(const std::string& path, int64_t records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string names[] = {"\x8e\x81\x96\xbc\x83\x65\x83\x58\x83\x67",  // 氏名テスト
                               "yamada    ", "\x8d\xb2\x93\xa1 hana "};        // 佐藤 hana
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(kRecLen, ' ');
    const std::string num = std::to_string(n);
    std::copy(num.begin(), num.end(), rec.begin());
    const std::string& name = names[n % 3];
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

double timeCut(const std::string& path, const std::string& outPath) {
  const std::string cmd = "LC_ALL=C cut -b 11-20 '" + path + "' > '" + outPath + "'";
  auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "cut failed\n");
    std::exit(1);
  }
  return secondsSince(t0);
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::kMinRuns;
  if (records < 1 || runs < 1) {
    std::fprintf(stderr, "usage: copycol_bench [records] [runs]\n");
    return 2;
  }
  // The clipboard of the offscreen platform: in-process, no display needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  QGuiApplication app(qargc, qargv);

  const auto dir = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const std::string path = (dir / ("copycol_bench_" + tag + ".dat")).string();
  const std::string cutOut = (dir / ("copycol_bench_" + tag + ".cut")).string();

  auto t0 = std::chrono::steady_clock::now();
  if (!writeDataFile(path, records)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("generated %lld records of %d bytes (%.1f MB) in %.2f s: %s\n", static_cast<long long>(records), kRecLen,
              static_cast<double>(records) * kRecLen / 1e6, secondsSince(t0), path.c_str());

  vok::Program p;
  vok::ItemLayout& L = p.store.layout;
  L.itemCount = static_cast<int>(kWidths.size()) - 1;
  for (size_t i = 0; i < kWidths.size(); ++i) {
    L.itemWidth[i] = kWidths[i];
    L.itemLR[i] = i == 2 ? QStringLiteral("R") : QStringLiteral("L");
  }
  p.store.recClass = 1;
  p.store.dataPath = QString::fromStdString(path);
  if (!vok::openDataFileSteps(p)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  p.store.curItem = 1;

  std::vector<double> ours, cut;
  for (int run = 0; run < runs; ++run) {
    // Both start from a warm page cache.
    cut.push_back(timeCut(path, cutOut));
    vok::clipClear();
    t0 = std::chrono::steady_clock::now();
    vok::copyColCR(p);
    ours.push_back(secondsSince(t0));
    if (run == 0) {
      // Our text is the cells with CR LF and one empty line more; cut's the
      // same bytes with LF.
      std::string mine = vok::textToSjis(vok::clipText().value_or(QString()));
      std::string lf;
      lf.reserve(mine.size());
      for (size_t k = 0; k < mine.size(); ++k)
        if (!(mine[k] == '\r' && k + 1 < mine.size() && mine[k + 1] == '\n')) lf += mine[k];
      if (!lf.empty() && lf.back() == '\n') lf.pop_back();
      if (lf != readAll(cutOut)) {
        std::fprintf(stderr, "copyColCR and cut gave different lines\n");
        return 1;
      }
    }
  }
  p.store.file1.close();
  std::filesystem::remove(path);
  std::filesystem::remove(cutOut);

  bench::compare("column copy to the clipboard (cut)", "copyColCR, one item of every record:", ours,
                 "LC_ALL=C cut -b 11-20 FILE > OUT:", cut, 1.0);
  return 0;
}
