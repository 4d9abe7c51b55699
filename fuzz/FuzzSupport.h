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

namespace fuzz {

// A target's body, given the input; the executable started by the source
// file's name runs it (FuzzTargets.cpp).
using Target = int (*)(const uint8_t* data, size_t size);
bool registerTarget(const char* sourceFile, Target target);

#define VOK_FUZZ_TARGET(data, size)                                                           \
  static int vokFuzzTarget(const uint8_t* data, size_t size);                                 \
  [[maybe_unused]] static const bool vokFuzzRegistered = fuzz::registerTarget(__FILE__, vokFuzzTarget); \
  static int vokFuzzTarget(const uint8_t* data, size_t size)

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
