#pragma once
// Shared by the whole-file operation benchmarks: a generated data file with
// its layout, the current document opened on it, timings and medians.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Program.h"
#include "platform/FdWrite.h"
#include "store/DataFile.h"
#include "store/LayoutFile.h"

namespace bench {

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs a command through the shell and returns its wall time.
inline double timeCommand(const std::string& cmd) {
  auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    std::exit(1);
  }
  return secondsSince(t0);
}

// The whole content of a file (outputs are compared once per pair).
inline std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One figure of ours beside the reference's, and their ratio.
inline void report(const char* ours, double o, const char* theirs, double t) {
  std::printf("%-58s %8.3f s\n%-58s %8.3f s\nratio: %.2f\n\n", ours, o, theirs, t, o / t);
}

// Each side runs at least this often in one run of a benchmark.
constexpr int kMinRuns = 3;

inline double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Both sides' times (min and median), the ratio of the medians and whether
// it meets the goal; a line "SUMMARY<tab>what<tab>ours<tab>ref<tab>ratio
// <tab>goal" lets bench/run gather one table of every benchmark.
inline void compare(const char* what, const char* ours, const std::vector<double>& o, const char* theirs,
                    const std::vector<double>& t, double goal) {
  const double mo = median(o), mt = median(t), r = mo / mt;
  std::printf("%s\n  %-56s min %7.3f s  median %7.3f s  max %7.3f s (%zu runs)\n"
              "  %-56s min %7.3f s  median %7.3f s  max %7.3f s (%zu runs)\n"
              "  ratio of medians %.2f (goal <= %.2f: %s)\n\n",
              what, ours, minimum(o), mo, maximum(o), o.size(), theirs, minimum(t), mt, maximum(t), t.size(), r, goal,
              r <= goal ? "met" : "not met");
  std::printf("SUMMARY\t%s\t%.3f\t%.3f\t%.2f\t%.2f\n\n", what, mo, mt, r, goal);
  std::fflush(stdout);
}

// The times a reference script printed on its first line ("times" and the
// seconds of each run, measured inside it without its start-up).
inline std::vector<double> scriptTimes(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  std::vector<double> t;
  if (!(in >> word) || word != "times") return t;
  std::string line;
  std::getline(in, line);
  std::istringstream s(line);
  for (double v; s >> v;) t.push_back(v);
  return t;
}

// A figure beside the pairing, not gathered into the table (a reference
// that does more or less than ours, shown for scale).
inline void aside(const char* what, const std::vector<double>& v) {
  std::printf("  (%s min %.3f s, median %.3f s, max %.3f s)\n\n", what, minimum(v), median(v), maximum(v));
}

// A reference command timed as it is and with its output flushed to disk
// (sync FILE), for the passes of ours that flush theirs.
inline std::pair<double, double> timeCommandSynced(const std::string& cmd, const std::string& out) {
  auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    std::exit(1);
  }
  const double plain = secondsSince(t0);
  const std::string sync = "sync '" + out + "'";
  if (std::system(sync.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", sync.c_str());
    std::exit(1);
  }
  return {plain, secondsSince(t0)};
}

// The floor of any rewrite that changes the bytes: the same file read and
// written through user space in blocks of 4 MiB, then flushed to disk (cp
// copies inside the kernel, which a rewrite cannot).
inline double readWriteSync(const std::string& from, const std::string& to) {
  auto t0 = std::chrono::steady_clock::now();
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    std::fprintf(stderr, "cannot copy %s\n", from.c_str());
    std::exit(1);
  }
  std::vector<char> buf(size_t{4} << 20);
  for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;)
    if (!vok::writeAll(out, buf.data(), static_cast<size_t>(n))) {
      std::fprintf(stderr, "cannot write %s\n", to.c_str());
      std::exit(1);
    }
  if (::fsync(out) != 0) std::exit(1);
  ::close(in);
  ::close(out);
  return secondsSince(t0);
}

// Items of the generated file: an ID (8, L), a key number (10, R), a name in
// Shift-JIS (40, L) and a note (100, L): 158 bytes, records of 256 bytes.
constexpr int kKeyStart = 9, kKeyWidth = 10;

inline vok::ItemLayout layout() {
  vok::ItemLayout L;
  L.itemCount = 3;
  const int widths[] = {8, 10, 40, 100};
  const char* marks[] = {"L", "R", "L", "L"};
  const char* names[] = {"ID", "key", "name", "note"};
  for (int i = 0; i < 4; ++i) {
    L.itemWidth[static_cast<size_t>(i)] = widths[i];
    L.itemLR[static_cast<size_t>(i)] = marks[i];
    L.itemName[static_cast<size_t>(i)] = names[i];
  }
  L.computeStarts();
  return L;
}

inline bool generate(const std::string& path, int64_t records) {
  const vok::ItemLayout L = layout();
  if (!vok::writeLayoutTo(vok::kFileName(QString::fromStdString(path)), QStringLiteral("bench"), L, L.itemCount))
    return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 rng(20261213);
  const std::string kanji[] = {"\x8e\x81", "\x96\xbc", "\x8a\xbf", "\x8e\x9a", "\x83\x65", "\x83\x58", "\x83\x67"};
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(254, ' ');
    std::string id = std::to_string(n);
    rec.replace(0, id.size(), id);
    std::string key = std::to_string(rng() % 1000000000ULL);
    rec.replace(static_cast<size_t>(kKeyStart - 1 + kKeyWidth) - key.size(), key.size(), key);
    std::string name;
    for (int k = 0; k < 6; ++k) name += kanji[rng() % 7];
    rec.replace(18, name.size(), name);
    std::string note = "note " + std::to_string(n * 31);
    rec.replace(58, note.size(), note);
    chunk += rec + "\r\n";
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

// Opens path as the current document of p.
// A generated file of numeric items: its layout (an ID of 8 bytes, left,
// and items 1..count of width bytes, right-aligned) written beside path,
// and the records made by row(n, record) (record: recLen - 2 blanks, the ID
// already in place) written in large chunks, each with CR LF.
template <class Row>
bool writeNumericFile(const std::string& path, int count, int width, int recLen, int64_t records, Row row) {
  vok::ItemLayout L;
  L.itemCount = count;
  L.itemWidth[0] = 8;
  L.itemName[0] = QStringLiteral("ID");
  L.itemLR[0] = QStringLiteral("L");
  for (int i = 1; i <= count; ++i) {
    L.itemWidth[static_cast<size_t>(i)] = width;
    L.itemName[static_cast<size_t>(i)] = QStringLiteral("v%1").arg(i);
    L.itemLR[static_cast<size_t>(i)] = QStringLiteral("R");
  }
  L.computeStarts();
  if (!vok::writeLayoutTo(vok::kFileName(QString::fromStdString(path)), QStringLiteral("bench"), L, L.itemCount))
    return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string chunk, rec;
  for (int64_t n = 1; n <= records; ++n) {
    rec.assign(static_cast<size_t>(recLen - 2), ' ');
    const std::string id = std::to_string(n);
    rec.replace(0, id.size(), id);
    row(n, rec);
    chunk += rec + "\r\n";
    if (chunk.size() >= (1u << 22)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  return static_cast<bool>(out.flush());
}

inline bool openDocument(vok::Program& p, const std::string& path) {
  if (!vok::readKfile(p, QString::fromStdString(path))) return false;
  p.store.dataPath = QString::fromStdString(path);
  return vok::openDataFileSteps(p);
}

inline std::string workFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void copyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Writes a file's pages still in memory to disk, so that their write-back
// does not run inside a later timed pass (a user's data file has long been
// on disk when it is rewritten).
inline void settle(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::fprintf(stderr, "cannot flush %s\n", path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

}  // namespace bench
