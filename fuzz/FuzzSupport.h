#pragma once
// Shared by the fuzz targets: a scratch folder of their own (in memory where
// the system offers one), removed when the run ends, and a failed property
// reported and ended. A target that goes through real files skips the
// program's disk flushes: they would cost more than the input itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FdWrite.h"

// The flushes of the libraries too (Qt's QSaveFile flushes each file it
// commits): these definitions take the place of the system's in a fuzz
// executable. Nothing a fuzz run writes needs to outlast a power cut, and a
// flush on a disk costs more than the input itself.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }

namespace fuzz {

inline const std::string& scratch() {
  // Never destroyed: the handler that removes the folder at exit reads it.
  static const std::string* dir = [] {
    std::string t = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/vokfuzz-XXXXXX" : "/tmp/vokfuzz-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    vok::skipDiskFlushes(true);
    auto* d = new std::string(t + "/");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return d;
  }();
  return *dir;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

inline std::string readFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

[[noreturn]] inline void fail(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

}  // namespace fuzz
