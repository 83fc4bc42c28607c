#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/machine.h"

namespace fuzz {

namespace {

std::string g_root;

void RemoveMachineRoot() {
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
}

}  // namespace

const std::string& MachineRoot() {
  if (g_root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      Fail(__FILE__, __LINE__, "a temporary machine root can be made");
    g_root = pattern;
    setenv("CORVANE_MACHINE", g_root.c_str(), 1);
    std::string error;
    if (!platform::InitializeMachine(g_root, &error)) {
      std::fprintf(stderr, "machine root: %s\n", error.c_str());
      Fail(__FILE__, __LINE__, "InitializeMachine");
    }
    std::atexit(&RemoveMachineRoot);
  }
  return g_root;
}

void WriteHostFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Fail(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace fuzz
