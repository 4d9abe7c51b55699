// The fuzz executable's entry points: the name it was started by (the link
// fuzz_board, say) picks the target that every input goes to.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"

// The flushes of the libraries too (Qt's QSaveFile flushes each file it
// commits): these definitions take the place of the system's in the fuzz
// executable. Nothing a fuzz run writes needs to outlast a power cut, and a
// flush on a disk costs more than the input itself.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }

namespace fuzz {

namespace {
std::map<std::string, Target>& targets() {
  static auto* all = new std::map<std::string, Target>;
  return *all;
}
Target chosen = nullptr;
}  // namespace

bool registerTarget(const char* sourceFile, Target target) {
  targets()[std::filesystem::path(sourceFile).stem().string()] = target;
  return true;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc;
  const std::string name = std::filesystem::path((*argv)[0]).filename().string();
  const auto found = fuzz::targets().find(name);
  if (found == fuzz::targets().end()) {
    std::fprintf(stderr, "%s: no fuzz target of that name; start it as one of:\n", name.c_str());
    for (const auto& [target, run] : fuzz::targets()) std::fprintf(stderr, "  %s\n", target.c_str());
    std::exit(2);
  }
  fuzz::chosen = found->second;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::chosen(data, size); }
