// The continuous replace and the distribution over a generated data file,
// each beside a reference tool doing the same byte work in the same run:
// - a continuous replace of "abc" by "xyz" over all items but the ID,
//   in place, against `sed -i 's/abc/xyz/g'` on a copy (LC_ALL=C);
// - a distribution into five text files by five strings against GNU awk
//   writing the same lines (LC_ALL=C).
// Each pair's outputs are compared once.
//   replace_bench [records (1000000)]
#include <QGuiApplication>

#include "datatools/Distribute.h"
#include "datatools/Replace.h"
#include "restructure_bench_common.h"

namespace {

// Items: ID (8), a name (12), a text (20), Shift-JIS letters and a word
// (24), all left-justified: 64 bytes in records of 256.
const int kWidths[] = {8, 12, 20, 24};
constexpr int kLastEnd = 64;
const char* const kNames[] = {"yamada", "suzuki", "tanaka", "sato", "ito", "watanabe", "takahashi"};
const char* const kTexts[] = {"abc", "x abc abc", "none", "abcabc", "zz", "qabcq", "nothing here"};
// Trail bytes outside a..c, so that no character holds "abc" across its
// bytes and the byte-wise reference finds what we find.
const char* const kKanji[] = {"\x8e\x81", "\x96\xbc", "\x8a\xbf", "\x8e\x9a", "\x83\x65", "\x83\x58", "\x83\x67"};

vok::ItemLayout layout() {
  vok::ItemLayout L;
  L.itemCount = 3;
  for (int i = 0; i <= 3; ++i) {
    L.itemWidth[static_cast<size_t>(i)] = kWidths[i];
    L.itemLR[static_cast<size_t>(i)] = QStringLiteral("L");
    L.itemName[static_cast<size_t>(i)] = QStringLiteral("item%1").arg(i);
  }
  L.computeStarts();
  return L;
}

bool generate(const std::string& path, int64_t records) {
  const vok::ItemLayout L = layout();
  if (!vok::writeLayoutTo(vok::kFileName(QString::fromStdString(path)), QStringLiteral("bench"), L, L.itemCount))
    return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 rng(20261213);
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(254, ' ');
    const std::string id = std::to_string(n);
    rec.replace(0, id.size(), id);
    const std::string name = kNames[rng() % 7];
    rec.replace(8, name.size(), name);
    const std::string text = kTexts[rng() % 7];
    rec.replace(20, text.size(), text);
    std::string letters;
    for (int k = 0; k < 4; ++k) letters += kKanji[rng() % 7];
    letters += rng() % 3 == 0 ? "abc" : "def";
    rec.replace(40, letters.size(), letters);
    chunk += rec + "\r\n";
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
  const int64_t records = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : bench::kMinRuns;
  if (records < 1 || runs < 1) {
    std::fprintf(stderr, "usage: replace_bench [records] [runs]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  QGuiApplication app(qargc, qargv);

  const std::string dir = bench::workFolder("replace_bench");
  const std::string path = dir + "/data.txt";
  const std::string copy = dir + "/copy.txt";
  auto cleanup = [&] { std::filesystem::remove_all(dir); };

  auto t0 = std::chrono::steady_clock::now();
  if (!generate(path, records)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    cleanup();
    return 1;
  }
  std::printf("generated %lld records of 256 bytes (%.1f MB) in %.2f s\n\n", static_cast<long long>(records),
              static_cast<double>(records) * 256 / 1e6, bench::secondsSince(t0));

  vok::Program p;
  if (!bench::openDocument(p, path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    cleanup();
    return 1;
  }

  // 1. The distribution, before the replace changes the strings: five
  // names into five text files.
  {
    const std::string out = dir + "/out";
    const std::string ref = dir + "/ref";
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(ref);
    std::string script = "{ l = substr($0, 1, " + std::to_string(kLastEnd) + "); sub(/ +$/, \"\", l)";
    vok::DistributeRequest r;
    r.folder = QString::fromStdString(out);
    r.text = true;
    for (int k = 0; k < 5; ++k) {
      const std::string name = kNames[k];
      r.pairs.push_back({QString::fromStdString(name), QString::fromStdString(name)});
      script += "; if (index(l, \"" + name + "\")) printf \"%s\\r\\n\", l > \"" + ref + "/" + name + ".txt\"";
    }
    script += " }";
    // Ours flushes its five files to disk before it ends: gawk's are
    // flushed too.
    std::string syncAll = "sync";
    for (int k = 0; k < 5; ++k) syncAll += " '" + ref + "/" + kNames[k] + ".txt'";
    std::vector<double> ours, theirs, theirsSynced;
    for (int run = 0; run < runs; ++run) {
      {
        const auto t = std::chrono::steady_clock::now();
        theirs.push_back(bench::timeCommand("LC_ALL=C gawk '" + script + "' '" + path + "'"));
        bench::timeCommand(syncAll);
        theirsSynced.push_back(bench::secondsSince(t));
      }
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      t0 = std::chrono::steady_clock::now();
      const vok::DistributeOutcome o = vok::distribute(p, r);
      ours.push_back(bench::secondsSince(t0));
      if (o.kind != vok::DistributeOutcome::Kind::Done) {
        std::fprintf(stderr, "the distribution failed: %s\n", o.message.toStdString().c_str());
        cleanup();
        return 1;
      }
      for (int k = 0; run == 0 && k < 5; ++k) {
        const std::string f = std::string("/") + kNames[k] + ".txt";
        if (bench::readAll(out + f) != bench::readAll(ref + f)) {
          std::fprintf(stderr, "the distribution and gawk wrote different lines into %s\n", f.c_str());
          cleanup();
          return 1;
        }
      }
    }
    bench::compare("distribution into five files (gawk + sync)", "distribution into five text files:", ours,
                   "LC_ALL=C gawk (the same lines into five files); sync:", theirsSynced, 0.2);
    bench::aside("gawk without the sync:", theirs);
  }

  // 2. The continuous replace over all items but the ID, in place, each
  // run on the file as it was generated.
  {
    const std::string pristine = dir + "/pristine.txt";
    bench::copyFile(path, pristine);
    std::vector<double> ours, theirs;
    int64_t count = 0;
    for (int run = 0; run < runs; ++run) {
      bench::copyFile(pristine, copy);
      theirs.push_back(bench::timeCommand("LC_ALL=C sed -i 's/abc/xyz/g' '" + copy + "'"));
      bench::copyFile(pristine, path);
      if (!bench::openDocument(p, path)) return 1;
      vok::ReplaceOptions o;
      o.allItems = true;
      o.caseSensitive = true;
      o.continuous = true;
      p.store.curREC = 1;
      p.store.curItem = 1;
      t0 = std::chrono::steady_clock::now();
      const vok::ReplaceEnd end = vok::replaceRun(p, QStringLiteral("abc"), QStringLiteral("xyz"), o, count);
      ours.push_back(bench::secondsSince(t0));
      if (end != vok::ReplaceEnd::Done || (run == 0 && bench::readAll(path) != bench::readAll(copy))) {
        std::fprintf(stderr, "the replace and sed gave different files\n");
        cleanup();
        return 1;
      }
    }
    std::printf("%lld cells changed\n", static_cast<long long>(count));
    bench::compare("continuous replace, in place (sed -i)", "continuous replace, all items:", ours,
                   "LC_ALL=C sed -i 's/abc/xyz/g' COPY:", theirs, 1.5);
  }
  cleanup();
  return 0;
}
